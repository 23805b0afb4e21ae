#include "engine/automation/RunStore.h"

#include "engine/base/ReachedFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <vector>

namespace engine::automation {

namespace {

/// The keys saved in a store file (its kv table, see openSqliteStore), read on a connection of its own that
/// only reads, beside the game's; none when the file is missing or cannot be read.
std::vector<std::string> savedKeysInFile(const std::string& path) {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    // The file the name reaches, as the store opened it, so its log beside it is read too.
    if (sqlite3_open_v2(reachFile(path).path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM kv ORDER BY key", -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                if (const unsigned char* key = sqlite3_column_text(statement, 0))
                    keys.emplace_back(reinterpret_cast<const char*>(key));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return keys;
}

} // namespace

void takeHeader(Options& options, const ScriptHeader& header) {
    if (options.startScene.empty()) options.startScene = header.startScene;
    if (!options.date) options.date = header.date;
    // Only absence counts as unset, so a seed of 0 given on the command line still beats the
    // header's.
    if (!options.seed) options.seed = header.seed;
}

std::string runStorePath(const Options& options, const ScriptHeader& header, const std::string& saveFolder,
                         const std::string& saveFileName) {
    if (header.saved && !options.writeStore) return {};
    if (!options.storePath.empty()) return options.storePath;
    if (saveFolder.empty()) return {};
    return (std::filesystem::path(saveFolder) / saveFileName).string();
}

std::unique_ptr<KeyValueStore> openRunStore(const Options& options, const ScriptHeader& header,
                                            const std::string& path) {
    std::unique_ptr<KeyValueStore> store;
    if (path.empty()) {
        store = std::make_unique<MemoryKeyValueStore>();
    } else {
        std::error_code ec;
        if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
            std::filesystem::create_directories(parent, ec);
        store = openSqliteStore(path);
    }
    // The header goes first so that --set wins on a shared key: a header value of 5 and --set's 9
    // leave 9.
    if (header.saved) store->setIntegersForKeys(KeyValues(header.saved->begin(), header.saved->end()));
    for (const auto& [key, value] : options.sets)
        store->setIntegerForKey(key, value);
    return store;
}

std::map<std::string, int32_t> savedValues(KeyValueStore& store, const std::string& path) {
    if (auto* memory = dynamic_cast<MemoryKeyValueStore*>(&store)) return memory->values();
    std::map<std::string, int32_t> values;
    for (const auto& key : savedKeysInFile(path))
        values[key] = store.getIntegerForKey(key);
    return values;
}

} // namespace engine::automation
