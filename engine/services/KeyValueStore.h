#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {

/// Integers by case-sensitive string key. A set is durable at once; a key never set reads as the default.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) = 0;
    virtual void setIntegerForKey(const std::string& key, int32_t value) = 0;
};

/// The store on disk: SQLite, one table kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL), WAL, a commit per
/// set. A file that is not a readable store is moved aside (one log line) and a fresh store is started; a
/// path that cannot be written leaves the store working in memory (one log line) so the game still runs.
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path);

/// A store that lives only in memory (tests).
class MemoryKeyValueStore : public KeyValueStore {
public:
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) override;
    void setIntegerForKey(const std::string& key, int32_t value) override;
    const std::map<std::string, int32_t>& values() const { return values_; }

private:
    std::map<std::string, int32_t> values_;
};

} // namespace engine
