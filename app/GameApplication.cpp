/*
 * Gives the engine the game's settings and its answers to launch, background and foreground. The
 * constructor registers the screens, so their names are known before the launch handler runs. That
 * handler sets the view and frame pace, drops the remembered music loop and counts a bonus day,
 * and only then does the engine open the first screen.
 */
#include "app/GameApplication.h"

#include "app/BackgroundMusic.h"
#include "app/BonusDay.h"
#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "engine/runtime/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"

namespace game {

namespace {
constexpr double kFrameInterval = 1.0 / 60.0;
} // namespace

engine::RunConfig runConfig() {
    engine::RunConfig config;
    config.programName = "furbellia";
    config.version = FURBELLIA_VERSION;
    config.description =
        "Plays Furbellia in a window, or headless for tests, demos and screenshots (docs/automation.md).";
    config.designSize = kDesignSize;
    config.windowTitle = "Furbellia";
    config.saveFolderName = "furbellia";
    config.saveFileName = "furbellia.sqlite";
    config.firstScene = std::string(screen::kHome);
    return config;
}

GameApplication::GameApplication() {
    registerScreens();
}

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    director->getOpenGLView().setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                                      engine::ResolutionPolicy::ExactFit);
    director->setAnimationInterval(kFrameInterval);

    // A loop id from an earlier launch in this process belongs to a sound player that is gone.
    BackgroundMusic::forget();
    // Counted before the first screen opens, so the saved count already includes today. With one
    // bonus collected, a count of 2 becomes 3 and meets schedule entry 1.
    countBonusDay(engine::Services::store(), daysSinceEpoch(engine::today()));
    // The engine opens the first screen (runConfig) next.
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

} // namespace game
