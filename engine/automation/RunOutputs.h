#pragma once

#include "engine/automation/Options.h"

#include <string>
#include <vector>

namespace engine::automation {

/// The files a run must not write over: the saved game and the files SQLite and the game keep beside it (its
/// write-ahead log, its index, its journal, its lock), the run's script and its other outputs. Every name is
/// taken to the file it reaches (links followed, a link to a file not made yet too), so no spelling, link or
/// second mount of a folder hides one from another.
class KeptFiles {
public:
    /// The store at `storePath` and the files beside the file it reaches; `shown` is how a message names it
    /// ("the saved game 'FILE'"). Nothing for an empty path (a run in memory).
    void addStore(const std::string& storePath, const std::string& shown);
    /// One file (the script, an output). Nothing for an empty name or "-" (stdout).
    void add(const std::string& path, const std::string& shown);
    /// What writing `path` would write over, as "SHOWN (both reach FILE)"; empty when nothing.
    std::string writtenOver(const std::string& path) const;

private:
    struct Kept {
        std::string path, shown;
    };
    std::vector<Kept> kept_;
};

/// Why the run's outputs would write over its saved game (`--trace`, `--record` or `--capture` reaching the
/// store or a file beside it, which also covers the store naming one of them) or the store over its script,
/// as a message for the command line naming both and the file they share; empty when they do not meet.
std::string outputOverStore(const Options& options, const std::string& storePath);

/// Why the run's outputs would write over its --script or over each other (`--trace` and `--record` reaching
/// one file, or a name a capture takes in the --capture folder), as a message for the command line; empty
/// when they do not meet.
std::string outputOverOwnFiles(const Options& options);

} // namespace engine::automation
