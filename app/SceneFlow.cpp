/*
 * Carries out changes of screen: a pair of names is looked up in the flow table, and the row found
 * decides whether the director replaces, pushes or pops the scene. The next screen is built only
 * after the row is found, so a refused change creates nothing.
 */
#include "app/SceneFlow.h"

#include "engine/base/Log.h"
#include "scenes/dressup/Scene_DressUp.h"
#include "scenes/hairsalon/Scene_HairSalon.h"
#include "scenes/menu/Reward_Video.h"
#include "scenes/menu/Scene_DailyBonus.h"
#include "scenes/menu/Scene_Home.h"
#include "scenes/menu/Scene_Loading.h"
#include "scenes/menu/Scene_Selection.h"
#include "scenes/spa/Scene_Spa.h"

#include <string>

namespace game {

namespace {

// Needs a branch for every screen that a Replace or Push row leads to; a name without one gives
// null.
std::unique_ptr<engine::Scene> makeScreen(std::string_view name) {
    if (name == screen::kHome) return Scene_Home::createScene();
    if (name == screen::kDailyBonus) return Scene_DailyBonus::createScene();
    if (name == screen::kSelection) return Scene_Selection::createScene();
    if (name == screen::kLoading) return Scene_Loading::createScene();
    if (name == screen::kSpa) return Scene_Spa::createScene();
    if (name == screen::kHairSalon) return Scene_HairSalon::createScene();
    if (name == screen::kDressUp) return Scene_DressUp::createScene();
    if (name == screen::kRewardVideo) return Reward_Video::createScene();
    return nullptr;
}

} // namespace

void changeScene(std::string_view from, std::string_view to) {
    const SceneChange* change = findSceneChange(from, to);
    if (!change) {
        engine::log("SceneFlow", "no change of screen from " + std::string(from) + " to " + std::string(to) +
                                     " in the game's flow; staying");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    switch (change->move) {
    case SceneMove::Replace:
        director->replaceScene(makeScreen(to), change->transition);
        break;
    case SceneMove::Push:
        director->pushScene(makeScreen(to));
        break;
    // Here `to` only helps to pick the row: going from "Reward_Video" back to "Scene_DressUp"
    // builds no new dress-up room, and the row's transition is not used.
    case SceneMove::Pop:
        director->popScene();
        break;
    }
}

} // namespace game
