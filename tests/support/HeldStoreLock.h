#pragma once

// A saved store on disk whose writes can be made to fail the way they do on a device: another connection
// holds the write lock for longer than the store waits for it.

#include "engine/services/KeyValueStore.h"
#include "tests/support/ScratchDir.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

class HeldStoreLock {
public:
    /// How long the game's store waits for the lock here: short, so a blocked write fails within a frame.
    static constexpr int kBusyTimeoutMs = 20;

    explicit HeldStoreLock(const std::string& name) : dir_("held-" + name) {}
    ~HeldStoreLock() {
        release();
        sqlite3_close(other_);
    }
    std::string path() const { return dir_.file("store.sqlite"); }

    /// The store as the game opens it (made with `values` first).
    std::unique_ptr<engine::KeyValueStore> open(const engine::KeyValues& values = {}) {
        auto store = engine::openSqliteStore(path(), kBusyTimeoutMs);
        store->setIntegersForKeys(values);
        return store;
    }
    /// Another connection takes the write lock and keeps it until release().
    bool hold() {
        if (!other_ && sqlite3_open(path().c_str(), &other_) != SQLITE_OK) return false;
        held_ = sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        return held_;
    }
    void release() {
        if (held_) sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }
    /// What a fresh launch would read for a key (nothing when it was never saved).
    std::optional<long> saved(const std::string& key) {
        sqlite3* db = nullptr;
        std::optional<long> out;
        if (sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW) out = static_cast<long>(sqlite3_column_int64(st, 0));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }

private:
    ScratchDir dir_;
    sqlite3* other_ = nullptr;
    bool held_ = false;
};

} // namespace testsupport
