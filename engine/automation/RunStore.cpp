#include "engine/automation/RunStore.h"

#include <filesystem>

namespace engine::automation {

std::unique_ptr<KeyValueStore> openRunStore(const Options& options, const std::string& saveFolder) {
    std::string path = options.storePath;
    if (path.empty() && !saveFolder.empty())
        path = (std::filesystem::path(saveFolder) / "furbellia.sqlite").string();
    std::unique_ptr<KeyValueStore> store;
    if (path.empty()) {
        store = std::make_unique<MemoryKeyValueStore>();
    } else {
        std::error_code ec;
        if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
            std::filesystem::create_directories(parent, ec);
        store = openSqliteStore(path);
    }
    for (const auto& [key, value] : options.sets)
        store->setIntegerForKey(key, value);
    return store;
}

} // namespace engine::automation
