#include "engine/services/StoreLock.h"

#include "engine/base/ReachedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

StoreLock::StoreLock(const std::string& storePath) : path_(reachFile(storePath).path + ".lock") {
    const std::string& path = path_;
    // Close-on-exec: a program the game starts (a link opened in the browser) must not inherit the hold and
    // keep it after the game has gone. Non-blocking: whatever sits at that name, opening it never waits.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | flags); // flock needs no write access
    if (fd_ < 0) {
        why_ = path + ": " + std::strerror(errno);
        return;
    }
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldByAnother : State::Unusable;
    why_ = path + ": " + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace engine
