#pragma once

#include "engine/runtime/RunConfig.h"
#include "engine/services/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::automation {

/// What the command line asks for (see docs/automation.md).
struct Options {
    std::string assetsDir;
    std::string storePath; // empty: the window's real save, a fresh store in memory headless
    std::vector<std::pair<std::string, int>> sets;
    /// --write-store: a recording that names its saved values replays on the --store file (those values
    /// written into it first) instead of a copy in memory.
    bool writeStore = false;
    bool headless = false;
    std::string scriptPath;
    std::string recordPath;
    std::string tracePath;
    std::string captureDir;
    std::optional<double> until;
    std::optional<Date> date;
    std::string startScene;
    std::optional<std::uint64_t> seed; // none: 1 headless, the wall clock in the window
    bool help = false;                 // --help: print helpText and exit 0, nothing runs
    bool version = false;              // --version: print the version and exit 0
};

/// Parses argv; on a bad option or value returns nothing and sets `error` to a message naming it.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

/// The synopsis printed with an error, for the program the game names in its config.
std::string usageText(const RunConfig& config);

/// The synopsis, the program's line and every option on a line of its own, for --help.
std::string helpText(const RunConfig& config);

/// What --version prints: the program's name and version.
std::string versionText(const RunConfig& config);

} // namespace engine::automation
