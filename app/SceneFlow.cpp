/*
 * Holds the table of screens and carries out changes between them. A change is first looked up in
 * kSceneFlow, and only a pair found there reaches the director, with the next screen made from the
 * table row of that name. The same rows fill the engine's scene registry and answer which pictures
 * to load ahead.
 */
#include "app/SceneFlow.h"

#include "app/Animal.h"
#include "engine/base/Log.h"
#include "engine/runtime/SceneRegistry.h"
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

// The spa row reads the saved animal when its pictures are asked for, not when the table is set
// up, so the list follows the latest choice.
const Screen kScreens[] = {
    {screen::kHome, &Scene_Home::createScene, nullptr},
    {screen::kDailyBonus, &Scene_DailyBonus::createScene, nullptr},
    {screen::kSelection, &Scene_Selection::createScene, &Scene_Selection::pictures},
    {screen::kLoading, &Scene_Loading::createScene, nullptr},
    {screen::kSpa, &Scene_Spa::createScene, [] { return Scene_Spa::pictures(readAnimal()); }},
    {screen::kHairSalon, &Scene_HairSalon::createScene, nullptr},
    {screen::kDressUp, &Scene_DressUp::createScene, nullptr},
    {screen::kRewardVideo, &Reward_Video::createScene, nullptr},
};

const Screen* findScreen(std::string_view name) {
    for (const Screen& s : kScreens)
        if (s.name == name) return &s;
    return nullptr;
}

} // namespace

std::unique_ptr<engine::Scene> makeScreen(std::string_view name) {
    const Screen* s = findScreen(name);
    return s ? s->make() : nullptr;
}

std::span<const Screen> screens() {
    return kScreens;
}

std::vector<std::string> picturesAhead(std::string_view name) {
    const Screen* s = findScreen(name);
    return s && s->picturesAhead ? s->picturesAhead() : std::vector<std::string>{};
}

void registerScreens() {
    for (const Screen& s : kScreens)
        engine::SceneRegistry::add(std::string(s.name), s.make);
}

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
        // From dress-up to dress-up this makes a second, fresh scene to replace the running one.
        director->replaceScene(makeScreen(to), change->transition);
        break;
    case SceneMove::Push:
        director->pushScene(makeScreen(to));
        break;
    case SceneMove::Pop:
        // Here `to` only served the lookup: nothing is made, and the director uncovers the scene
        // that waits underneath.
        director->popScene();
        break;
    }
}

} // namespace game
