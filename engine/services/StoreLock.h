#pragma once

#include <string>

namespace engine {

/// The hold a running game keeps on its saved store, so two copies of the game never overwrite each other's
/// values: an exclusive advisory lock (flock) on "<store>.lock" beside the file the store's name reaches
/// (links followed), so two names of one file share one lock. The system drops it when the process ends in
/// any way, so a killed game never locks the child out. (A file of its own rather than the store itself:
/// SQLite's locks on the store must never meet this one.)
class StoreLock {
public:
    enum class State {
        Held,          // this process alone uses the store
        HeldByAnother, // another process holds it
        Unusable,      // the lock file cannot be made (a read-only folder); nobody can write there anyway
    };

    explicit StoreLock(const std::string& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    State state() const { return state_; }
    /// Why the lock is not held, for the log.
    const std::string& why() const { return why_; }
    /// The lock file.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::Unusable;
    std::string why_;
};

} // namespace engine
