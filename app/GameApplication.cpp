/*
 * Connects the platform's life-cycle calls to the engine's director: launch sets up the view and
 * runs the first screen, while going to the background and coming back stop and start the
 * animation. The constructor fills the scene registry, so that is done before launch begins.
 */
#include "app/GameApplication.h"

#include "app/BackgroundMusic.h"
#include "app/BonusDay.h"
#include "app/GameConstants.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "scenes/dressup/Scene_DressUp.h"
#include "scenes/hairsalon/Scene_HairSalon.h"
#include "scenes/menu/Reward_Video.h"
#include "scenes/menu/Scene_DailyBonus.h"
#include "scenes/menu/Scene_Home.h"
#include "scenes/menu/Scene_Loading.h"
#include "scenes/menu/Scene_Selection.h"
#include "scenes/spa/Scene_Spa.h"

namespace game {

namespace {
constexpr double kFrameInterval = 1.0 / 60.0;
} // namespace

// A new screen needs a line here to be found by name and a branch in `makeScreen` to be reached by
// `changeScene`, which does not consult this registry.
void registerScenes() {
    engine::SceneRegistry::add("Scene_Home", &Scene_Home::createScene);
    engine::SceneRegistry::add("Scene_Selection", &Scene_Selection::createScene);
    engine::SceneRegistry::add("Scene_Loading", &Scene_Loading::createScene);
    engine::SceneRegistry::add("Scene_DailyBonus", &Scene_DailyBonus::createScene);
    engine::SceneRegistry::add("Scene_Spa", &Scene_Spa::createScene);
    engine::SceneRegistry::add("Scene_HairSalon", &Scene_HairSalon::createScene);
    engine::SceneRegistry::add("Scene_DressUp", &Scene_DressUp::createScene);
    engine::SceneRegistry::add("Reward_Video", &Reward_Video::createScene);
}

GameApplication::GameApplication() {
    registerScenes();
}

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    director->getOpenGLView().setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                                      engine::ResolutionPolicy::ExactFit);
    director->setAnimationInterval(kFrameInterval);

    // A loop id from an earlier launch in this process belongs to a sound player that is gone.
    BackgroundMusic::forget();
    // Runs before the home screen is made, so that screen is built on a store already brought up
    // to today. With "ARRVAL" 1 and "DBCOUNT" 2, a launch on a new day raises the count to 3, the
    // schedule's entry 1, and the bonus is due.
    countBonusDay(engine::Services::store(), daysSinceEpoch(engine::today()));

    director->runWithScene(Scene_Home::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

} // namespace game
