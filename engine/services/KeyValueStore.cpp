#include "engine/services/KeyValueStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace engine {

int32_t MemoryKeyValueStore::getIntegerForKey(const std::string& key, int32_t defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryKeyValueStore::setIntegerForKey(const std::string& key, int32_t value) {
    values_[key] = value;
}

namespace {

namespace fs = std::filesystem;

/// The store on disk. Values are cached after the first read; every change is committed at once (autocommit,
/// WAL, synchronous FULL), so a killed process loses nothing it has set.
class SqliteStore : public KeyValueStore {
public:
    SqliteStore(sqlite3* db, sqlite3_stmt* get, sqlite3_stmt* put) : db_(db), get_(get), put_(put) {}
    ~SqliteStore() override {
        sqlite3_finalize(get_);
        sqlite3_finalize(put_);
        sqlite3_close(db_);
    }

    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue) override {
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        sqlite3_reset(get_);
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(get_);
        if (rc == SQLITE_ROW) {
            auto value = static_cast<int32_t>(sqlite3_column_int64(get_, 0));
            sqlite3_reset(get_);
            cache_[key] = value;
            return value;
        }
        sqlite3_reset(get_);
        if (rc != SQLITE_DONE) reportOnce("cannot read the saved value of " + key);
        return defaultValue;
    }

    void setIntegerForKey(const std::string& key, int32_t value) override {
        if (auto it = cache_.find(key); it != cache_.end() && it->second == value) return;
        cache_[key] = value;
        sqlite3_reset(put_);
        sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(put_, 2, value);
        int rc = sqlite3_step(put_);
        sqlite3_reset(put_);
        // The game goes on with the value in memory; the log says the disk did not take it.
        if (rc != SQLITE_DONE) reportOnce(std::string("cannot save ") + key + ": " + sqlite3_errmsg(db_));
    }

private:
    void reportOnce(const std::string& text) {
        if (reported_) return;
        reported_ = true;
        log("store", text);
    }

    sqlite3* db_;
    sqlite3_stmt* get_;
    sqlite3_stmt* put_;
    std::map<std::string, int32_t> cache_;
    bool reported_ = false;
};

enum class OpenResult { Ok, NotAStore, CannotOpen };

OpenResult tryOpen(const std::string& path, std::unique_ptr<KeyValueStore>& out, std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return OpenResult::CannotOpen;
    }
    sqlite3_busy_timeout(db, 2000);
    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=FULL;"
                        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &get, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db,
                                "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &put, nullptr);
    // Read every row once: a damaged file shows here rather than in the middle of a game.
    if (rc == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM kv WHERE typeof(value) = 'integer'", -1, &check,
                                nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check);
            rc = (rc == SQLITE_ROW) ? SQLITE_OK : rc;
        }
        sqlite3_finalize(check);
    }
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        int code = sqlite3_extended_errcode(db) & 0xff;
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        sqlite3_close(db);
        bool cannotWrite = code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM ||
                           code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_BUSY ||
                           code == SQLITE_LOCKED;
        return cannotWrite ? OpenResult::CannotOpen : OpenResult::NotAStore;
    }
    out = std::make_unique<SqliteStore>(db, get, put);
    return OpenResult::Ok;
}

/// Moves a damaged store (and its journal files) to "<file>.corrupt-<n>" with the first free n.
bool moveAside(const std::string& path, std::string& movedTo) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (ec) return false;
        for (const char* side : {"-wal", "-shm"})
            if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
        movedTo = target;
        return true;
    }
    return false;
}

/// Reads every saved value of a store that cannot be written (a read-only file or folder), so a game that
/// cannot save still starts with what the child has. Returns false when the file cannot be read either.
bool readAllValues(const std::string& path, MemoryKeyValueStore& into) {
    // immutable: nothing else writes the file while we read it, and SQLite then needs no lock or WAL index
    // beside it (which a read-only folder could not hold).
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* all = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &all, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        if (key) into.setIntegerForKey(key, static_cast<int32_t>(sqlite3_column_int64(all, 1)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(all);
    sqlite3_close(db);
    return rc == SQLITE_DONE;
}

} // namespace

std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);

    std::unique_ptr<KeyValueStore> store;
    std::string why;
    OpenResult r = tryOpen(path, store, why);
    if (r == OpenResult::Ok) return store;
    if (r == OpenResult::NotAStore) {
        std::string movedTo;
        if (moveAside(path, movedTo)) {
            log("store", "saved store " + path + " is not readable (" + why + "); moved it to " + movedTo +
                             " and started a fresh one");
            if (tryOpen(path, store, why) == OpenResult::Ok) return store;
        }
    }
    auto memory = std::make_unique<MemoryKeyValueStore>();
    if (r == OpenResult::CannotOpen && fs::exists(path, ec) && readAllValues(path, *memory)) {
        log("store", "cannot write saved store " + path + " (" + why + "); playing with its " +
                         std::to_string(memory->values().size()) +
                         " saved values, changes are kept in memory for this run");
        return memory;
    }
    log("store",
        "cannot open saved store " + path + " (" + why + "); values are kept in memory for this run");
    return memory;
}

} // namespace engine
