#pragma once

#include "engine/runtime/Application.h"

namespace game {

/// The game as the platform sees it: start-up, background and foreground. Keeps no state of its own.
class GameApplication : public engine::Application {
public:
    /// Registers every screen of the screen table by name, so tools can start at any of them.
    GameApplication();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

} // namespace game
