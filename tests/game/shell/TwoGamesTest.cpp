// Two games in one process, each in a run of its own (a test host beside the window, or two tests at once):
// stepped in turn, neither sees the other's screen, save, application or music.
#include "app/BackgroundMusic.h"
#include "app/GameApplication.h"
#include "app/GameConstants.h"
#include "app/NativeEntry.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/services/Clock.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using shelltest::soundsOf;

namespace {

constexpr Vec2 kPlay{978, 370};
constexpr Vec2 kCollect{968, 100};

/// Launches the real game in `engine`'s run as the frame loop does: the native entry, the launch, the first
/// screen.
game::GameApplication* launch(HeadlessEngine& engine) {
    engine.use();
    setToday(Date{2026, 12, 23});
    furbellia_native_init(nullptr);
    game::GameApplication* app = game::currentApplication();
    EXPECT_TRUE(app->applicationDidFinishLaunching());
    engine.runScene(SceneRegistry::create(game::runConfig().firstScene));
    return app;
}

/// What one game did, read from its engine: what it shows, its coins, the loops of music it started.
struct Seen {
    std::string scene;
    int coins;
    std::vector<int> loops;
};

Seen seen(HeadlessEngine& engine) {
    Seen out{engine.scene() ? engine.scene()->getName() : "(none)",
             engine.store().getIntegerForKey(game::keys::kCoin, -1),
             {}};
    for (const auto& sound : soundsOf(engine, game::BackgroundMusic::kFile))
        out.loops.push_back(sound.id);
    return out;
}

bool stopped(const HeadlessEngine& engine, int id) {
    const auto& ids = engine.stoppedSounds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

TEST(TwoGames, SteppedInTurnEachKeepsItsScreenItsCoinsItsApplicationAndItsMusic) {
    // The saver has 120 coins and today's bonus behind it: play goes straight to the choice of animal, and
    // the back key home again. The newcomer's first play opens the daily bonus, which earns it 50 coins.
    HeadlessEngine saver;
    saver.store().setIntegerForKey(game::keys::kCoin, 120);
    saver.store().setIntegerForKey(game::keys::kBonusCount, 7);
    saver.store().setIntegerForKey(game::keys::kBonusLastDay, 20810);
    game::GameApplication* saverApp = launch(saver);
    HeadlessEngine newcomer; // made while the saver plays, as a second game in the same process
    game::GameApplication* newcomerApp = launch(newcomer);
    ASSERT_NE(saverApp, newcomerApp);

    struct Input {
        double t;
        HeadlessEngine* engine;
        bool back; // the back key, else a tap at `at`
        Vec2 at;
    };
    const Input input[] = {
        {6.5, &saver, false, kPlay},
        {6.6, &newcomer, false, kPlay},
        {8.5, &newcomer, false, kCollect},
        {9.0, &saver, true, {}},
    };
    double t = 0;
    for (const Input& in : input) {
        // Both games step up to the moment, a few frames at a time each, in turn.
        for (; t + 0.05 < in.t; t += 0.05) {
            saver.advanceTo(t + 0.05);
            newcomer.advanceTo(t + 0.05);
        }
        in.engine->advanceTo(in.t);
        if (in.back)
            in.engine->keyBack();
        else
            in.engine->tap(in.at);
    }
    for (; t < 12.5; t += 0.05) {
        saver.advanceTo(t + 0.05);
        newcomer.advanceTo(t + 0.05);
    }

    const Seen s = seen(saver);
    const Seen n = seen(newcomer);
    EXPECT_EQ(s.scene, "Scene_Home") << saver.describeTree();
    EXPECT_EQ(n.scene, "Scene_Selection") << newcomer.describeTree();
    EXPECT_EQ(s.coins, 120) << "the saver's coins moved with the other game's bonus";
    EXPECT_EQ(n.coins, 50);
    // Home again, the saver stopped its own first loop and started another; the newcomer's loop, begun on
    // its own player in between, plays on.
    ASSERT_EQ(s.loops.size(), 2u);
    ASSERT_EQ(n.loops.size(), 1u);
    EXPECT_TRUE(stopped(saver, s.loops[0])) << "the saver's first loop still plays beside its second";
    EXPECT_FALSE(stopped(saver, s.loops[1]));
    EXPECT_FALSE(stopped(newcomer, n.loops[0]));
    saver.use();
    EXPECT_EQ(game::BackgroundMusic::playingId(), s.loops[1]);
    EXPECT_EQ(game::currentApplication(), saverApp);
    EXPECT_EQ(Application::getInstance(), saverApp);
    newcomer.use();
    EXPECT_EQ(game::BackgroundMusic::playingId(), n.loops[0]);
    EXPECT_EQ(game::currentApplication(), newcomerApp);
    EXPECT_EQ(Application::getInstance(), newcomerApp);
}
