#pragma once

#include <string>
#include <sys/types.h>

namespace engine {

/// The file a name leads to, so that two names of one file are seen to be one: every link on the way is
/// followed, the last one too, even where its target does not exist yet (a dangling link names its target,
/// which a write would create).
struct ReachedFile {
    /// Absolute, without links, "." or ".."; below the first part that does not exist it is spelled out as
    /// given.
    std::string path;
    bool exists = false;
    /// The file's device and inode when it exists; else those of the deepest folder of `path` that does, with
    /// `rest` the part of `path` below it. So names that reach one folder by two ways (a bind mount, a link)
    /// still meet.
    dev_t device = 0;
    ino_t inode = 0;
    std::string rest;
    bool regular = false; // a regular file (not a folder, a FIFO, a device)
    nlink_t links = 0;    // the names a regular file has in its file system (hard links)
    uid_t owner = 0;
};

/// Follows `name` (relative to the current folder) to the file it reaches.
ReachedFile reachFile(const std::string& name);

/// Whether the two reach one file: the same device and inode where both exist, else the same place.
bool sameFile(const ReachedFile& a, const ReachedFile& b);
bool sameFile(const std::string& a, const std::string& b);

} // namespace engine
