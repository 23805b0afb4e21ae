#pragma once

#include "engine/base/Types.h"

#include <string>

namespace engine {

/// What the game tells the engine about itself for a run; the engine knows nothing of the game but this.
struct RunConfig {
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

} // namespace engine
