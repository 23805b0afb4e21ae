#pragma once

#include "engine/runtime/Application.h"
#include "engine/runtime/RunConfig.h"

namespace game {

/// What the game tells the engine of itself: its design size, its window's title, where its save lives and
/// the screen it opens on.
engine::RunConfig runConfig();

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
