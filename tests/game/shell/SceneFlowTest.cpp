// The flow table is what the game does: each change in it, made from its screen, lands on the screen it names
// the way it says, and a change the table lacks leaves the screen alone.

#include "app/SceneFlow.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/scene/Scene.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using shelltest::events;

namespace {

/// Makes a bare stand-in named like a screen: the flow reads nothing of the scene it leaves.
std::unique_ptr<Scene> standIn(std::string_view name) {
    return Scene::create(std::string(name));
}

} // namespace

TEST(SceneFlow, EveryChangeInTheTableLandsOnItsScreenAsTheTableSays) {
    for (const game::SceneChange& change : game::kSceneFlow) {
        const std::string what = std::string(change.from) + " -> " + std::string(change.to);
        HeadlessEngine engine;
        if (change.move == game::SceneMove::Pop) {
            // A scene is popped back to the one it covered.
            engine.runScene(standIn(change.to));
            Director::getInstance()->pushScene(standIn(change.from));
        } else {
            engine.runScene(standIn(change.from));
        }
        engine.advanceFrames(2);
        const size_t before = events(engine, "scene").size();

        game::changeScene(change.from, change.to);
        engine.advance(change.transition.seconds + 0.1);

        ASSERT_NE(engine.scene(), nullptr) << what;
        EXPECT_EQ(engine.scene()->getName(), change.to) << what;
        const auto scenes = events(engine, "scene");
        ASSERT_EQ(scenes.size(), before + 1) << what;
        const auto& made = scenes.back();
        const char* op[] = {"replace", "push", "pop"};
        EXPECT_EQ(made.str("op"), op[static_cast<int>(change.move)]) << what;
        if (change.move == game::SceneMove::Replace) {
            EXPECT_EQ(made.str("transition"),
                      change.transition.kind == Transition::Kind::Fade ? "fade" : "pageturn")
                << what;
            EXPECT_NEAR(made.num("seconds"), change.transition.seconds, 1e-6) << what;
        }
    }
}

TEST(SceneFlow, AChangeTheTableLacksIsLoggedAndTheScreenStays) {
    struct Case {
        std::string_view from, to;
    };
    const Case cases[] = {
        {game::screen::kHome, game::screen::kSpa},         // no skipping the choice of animal
        {game::screen::kSpa, game::screen::kSelection},    // a table's edge backwards
        {game::screen::kHome, game::screen::kRewardVideo}, // the video covers only the dress-up room
        {"Scene_Nowhere", game::screen::kHome},            // an unknown screen
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.from) + " -> " + std::string(c.to);
        HeadlessEngine engine;
        engine.runScene(standIn(c.from));
        engine.advanceFrames(1);
        game::changeScene(c.from, c.to);
        engine.advance(2);
        EXPECT_EQ(engine.scene()->getName(), c.from) << what;
        EXPECT_EQ(events(engine, "scene").size(), 1u) << what; // the run only
        bool logged = false;
        for (const auto& e : events(engine, "log"))
            logged = logged || e.str("text").find("no change of screen") != std::string::npos;
        EXPECT_TRUE(logged) << what;
    }
}

TEST(ScreenTable, EveryScreenIsMadeUnderItsOwnNameAndStartsByItAndEveryMoveNamesOne) {
    HeadlessEngine engine;
    game::registerScreens();
    std::vector<std::string> names;
    for (const game::Screen& screen : game::screens()) {
        names.emplace_back(screen.name);
        auto made = SceneRegistry::create(std::string(screen.name));
        ASSERT_NE(made, nullptr) << screen.name;
        EXPECT_EQ(made->getName(), screen.name) << "the trace and --start would know it by another name";
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(SceneRegistry::names(), names);
    for (const game::SceneChange& change : game::kSceneFlow)
        for (std::string_view end : {change.from, change.to})
            EXPECT_NE(std::find(names.begin(), names.end(), end), names.end()) << end << " has no row";
    // The loading screen and the home screen load ahead what the spa and the choice of animal draw first.
    EXPECT_FALSE(game::picturesAhead(game::screen::kSpa).empty());
    EXPECT_FALSE(game::picturesAhead(game::screen::kSelection).empty());
    EXPECT_TRUE(game::picturesAhead("Scene_Nowhere").empty());
}
