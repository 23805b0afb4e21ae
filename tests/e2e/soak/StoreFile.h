#pragma once

// Reads a saved store file the way a fresh launch would find it, for checks after a run or a kill.

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>

namespace e2e {

struct StoreFile {
    bool opened = false;
    std::string integrity;              // "ok" when SQLite finds nothing wrong
    std::map<std::string, long> values; // every row of kv
    std::string error;

    std::optional<long> get(const std::string& key) const {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

/// Opens the file (read-write, so a write-ahead log left by a killed process is recovered as the game would),
/// runs SQLite's integrity check and reads the whole table.
inline StoreFile readStoreFile(const std::string& path) {
    StoreFile out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out.error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return out;
    }
    out.opened = true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
        out.integrity = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            out.values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                static_cast<long>(sqlite3_column_int64(st, 1));
    } else {
        out.error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace e2e
