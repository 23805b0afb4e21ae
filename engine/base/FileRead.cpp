/*
 * Reads whole files with a size cap and words the reason when it refuses one. readRegularFile
 * opens first and then checks type and size on the open descriptor before reading in blocks, and
 * each failure sets `why` and falls through to one shared close. notARegularFile only looks at the
 * path and opens nothing.
 */
#include "engine/base/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The shift drops any part of a MiB, so a limit of 72u << 20 reads "72 MiB".
std::string mib(size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

std::string notARegularFile(const std::string& path) {
    // A path that cannot be examined also gives an empty answer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return kindOf(st.st_mode);
}

bool readRegularFile(const std::string& path, size_t limit, std::vector<unsigned char>& out,
                     std::string& why) {
    out.clear();
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = errno == ENOENT ? "missing" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asking the descriptor instead of the path means the file checked is the one that is read,
    // even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) why = std::strerror(errno);
    if (ok && !S_ISREG(st.st_mode)) {
        why = kindOf(st.st_mode) + ", not a file";
        ok = false;
    }
    if (ok && static_cast<unsigned long long>(st.st_size) > limit) {
        why = "larger than " + mib(limit);
        ok = false;
    }
    if (ok) {
        out.reserve(static_cast<size_t>(st.st_size));
        unsigned char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::string("cannot be read: ") + std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            // A file growing while it is read stops at the limit too.
            if (out.size() + static_cast<size_t>(n) > limit) {
                why = "larger than " + mib(limit);
                ok = false;
                break;
            }
            out.insert(out.end(), buffer, buffer + n);
        }
    }
    ::close(fd);
    // A failure midway leaves no partial contents with the caller.
    if (!ok) out.clear();
    return ok;
}

} // namespace engine
