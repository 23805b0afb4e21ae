#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Values saved together, in the order they are written.
using KeyValues = std::vector<std::pair<std::string, int32_t>>;

/// Integers by case-sensitive string key. A set is durable at once; a key never set reads as the default.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) = 0;
    /// True once the value is saved. False when it could not be (the store says why in the log): the key then
    /// reads as it did before, so nobody goes on believing a value the disk never took.
    virtual bool setIntegerForKey(const std::string& key, int32_t value) = 0;
    /// Saves values that belong together, such as an item and the balance that paid for it: either all of
    /// them (true) or none (false, every key reading as before).
    virtual bool setIntegersForKeys(const KeyValues& values) = 0;
    /// A quiet moment (a scene change, going to the background, the end of the run): a store with a
    /// write-ahead log copies it into the main file, so the values do not live only in the log.
    virtual void checkpoint() {}
};

/// How long a write waits for a lock held by another connection before it fails.
inline constexpr int kStoreBusyTimeoutMs = 2000;

/// The store on disk: SQLite, one table kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL), WAL, a commit per
/// set (one transaction for values set together). `path` is taken to the file it reaches (links followed, the
/// last one too), and the store, its log, its index and its lock are that file's. A file that is not a
/// readable store is moved aside as .corrupt-N, one whose table the game did not make as .foreign-N (one log
/// line each), and a fresh store is started from the values that can still be read. A store this process
/// cannot write (a read-only file or folder, a file of another user, a place that cannot be made) or that has
/// more than one name (hard links) is played in memory from its saved values (one log line) so the game still
/// runs. A write that fails is logged (one line each, at most one a second of game time, the rest counted)
/// and reported to the caller. The store is held for as long as it is open (see StoreLock): a second copy of
/// the game opening it, by any name, gets its saved values in a memory store that writes nothing (one log
/// line).
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path,
                                               int busyTimeoutMs = kStoreBusyTimeoutMs);

/// A store that lives only in memory (tests).
class MemoryKeyValueStore : public KeyValueStore {
public:
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) override;
    bool setIntegerForKey(const std::string& key, int32_t value) override;
    bool setIntegersForKeys(const KeyValues& values) override;
    const std::map<std::string, int32_t>& values() const { return values_; }

private:
    std::map<std::string, int32_t> values_;
};

} // namespace engine
