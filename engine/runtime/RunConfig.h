#pragma once

#include "engine/base/Types.h"

#include <string>

namespace engine {

/// What the game tells the engine about itself for a run; the engine knows nothing of the game but this.
struct RunConfig {
    /// The program's name as a user types it: the command in the usage line, the prefix of its messages on
    /// stderr and, in upper case, of the environment variables it reads (programEnvironment).
    std::string programName;
    /// What --version prints after the name.
    std::string version;
    /// The one line --help says of the program.
    std::string description;
    /// The area the screens are laid out in, in design points (the window opens at this size in pixels).
    Size designSize;
    /// The window's (or page's) title.
    std::string windowTitle;
    /// The folder of the player's data folder the save lives in, and the save's file name in it.
    std::string saveFolderName;
    std::string saveFileName;
    /// The registered screen the launch runs first.
    std::string firstScene;
};

/// The environment variable `what` of this program: its name in upper case, an underscore, then `what`
/// ("RENDERER" for the program "game" is GAME_RENDERER).
std::string programEnvironment(const RunConfig& config, const std::string& what);

} // namespace engine
