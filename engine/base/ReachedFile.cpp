#include "engine/base/ReachedFile.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

/// As many links as the system itself follows in one name before it calls it a loop.
constexpr int kMaxLinks = 40;

/// The parts of a name, last first, to be taken from the back.
void pushParts(const std::string& name, std::vector<std::string>& todo) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (slash > start) parts.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string currentFolder() {
    std::vector<char> buffer(PATH_MAX);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

/// `name` with every link followed. `done` holds no link as long as nothing was missing on the way, so ".."
/// after it is its real parent; past a missing part the rest is only spelled out.
std::string resolve(const std::string& name) {
    std::vector<std::string> todo;
    pushParts(name, todo);
    if (name.empty() || name[0] != '/') pushParts(currentFolder(), todo);
    std::string done; // "" is the root
    bool missing = false;
    int links = 0;
    while (!todo.empty()) {
        const std::string part = std::move(todo.back());
        todo.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            done = parentOf(done);
            continue;
        }
        const std::string next = done + "/" + part;
        struct stat st {};
        if (!missing && ::lstat(next.c_str(), &st) != 0) missing = true;
        if (!missing && S_ISLNK(st.st_mode) && ++links <= kMaxLinks) {
            std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
            const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
            if (n > 0 && static_cast<size_t>(n) < target.size()) {
                const std::string to(target.data(), static_cast<size_t>(n));
                if (to[0] == '/') done.clear();
                pushParts(to, todo);
                continue;
            }
        }
        // A link loop is spelled out where it stands: nothing can be made through it.
        if (S_ISLNK(st.st_mode)) missing = true;
        done = next;
    }
    return done.empty() ? "/" : done;
}

} // namespace

ReachedFile reachFile(const std::string& name) {
    ReachedFile file;
    file.path = resolve(name);
    struct stat st {};
    if (::stat(file.path.c_str(), &st) == 0) {
        file.exists = true;
        file.regular = S_ISREG(st.st_mode);
        file.links = st.st_nlink;
        file.owner = st.st_uid;
    } else {
        std::string folder = file.path;
        do {
            folder = parentOf(folder);
        } while (::stat(folder.empty() ? "/" : folder.c_str(), &st) != 0 && !folder.empty());
        file.rest = file.path.substr(folder.size());
    }
    file.device = st.st_dev;
    file.inode = st.st_ino;
    return file;
}

bool sameFile(const ReachedFile& a, const ReachedFile& b) {
    if (a.exists != b.exists) return false;
    return a.device == b.device && a.inode == b.inode && a.rest == b.rest;
}

bool sameFile(const std::string& a, const std::string& b) {
    return sameFile(reachFile(a), reachFile(b));
}

} // namespace engine
