#include "app/BonusDay.h"
#include "app/GameApplication.h"
#include "app/GameConstants.h"
#include "app/NativeEntry.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/services/Clock.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using shelltest::events;
using shelltest::soundsOf;

namespace {

/// Launches the game as the platform does, on a given day.
class AppTest : public ::testing::Test {
protected:
    // The day goes with the engine's run; the application is the game's own.
    void TearDown() override { game::releaseApplication(); }
    game::GameApplication* launch(Date day) {
        setToday(day);
        furbellia_native_init(nullptr);
        EXPECT_TRUE(game::currentApplication()->applicationDidFinishLaunching());
        // Then the engine opens the screen the game names first, as the frame loop's launch does.
        engine.runScene(SceneRegistry::create(game::runConfig().firstScene));
        return game::currentApplication();
    }

    HeadlessEngine engine;
};

} // namespace

// Two entries in a row must leave the second application as the engine's instance. Releasing that
// one then has to leave no instance at all, which shows the first was destroyed and not merely
// hidden.
TEST_F(AppTest, SecondNativeEntryReplacesTheApplication) {
    furbellia_native_init(nullptr);
    game::GameApplication* first = game::currentApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Application::getInstance(), first);
    furbellia_native_init(nullptr);
    game::GameApplication* second = game::currentApplication();
    EXPECT_EQ(Application::getInstance(), second);
    // Had the first survived, it would be the instance again once the second is gone.
    game::releaseApplication();
    EXPECT_EQ(Application::getInstance(), nullptr);

    // Each native entry writes one log line, so two entries give two.
    auto logs = events(engine, "log");
    ASSERT_EQ(logs.size(), 2u);
    for (const auto& line : logs)
        EXPECT_EQ(line.str("tag"), "main");
}

TEST_F(AppTest, LaunchSetsUpTheViewAndRunsHomeFirst) {
    engine.director().setDisplayStats(true);
    launch({2026, 12, 23});
    Director& director = engine.director();
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_EQ(director.getOpenGLView().getDesignResolutionSize(), Size(1096, 640));
    // The size the tests' engine runs at (the build's) is the game's own.
    EXPECT_EQ(game::runConfig().designSize, game::kDesignSize);
    EXPECT_EQ(HeadlessEngine().director().getView().getDesignResolutionSize(), game::kDesignSize);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
    engine.advance(0.1);
    ASSERT_NE(engine.scene(), nullptr);
    EXPECT_EQ(engine.scene()->getName(), "Scene_Home");
    auto scenes = events(engine, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("op"), "run");
    EXPECT_EQ(scenes[0].str("transition"), "none");
}

TEST_F(AppTest, BackgroundStopsTheFrameLoopAndForegroundResumesWithoutRestarting) {
    game::GameApplication* app = launch({2026, 12, 23});
    engine.advance(2.0);
    // Kept to compare by address later: the same scene object must still be running after the
    // return to the foreground.
    Scene* home = engine.scene();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(engine.director().isAnimating());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(engine.director().isAnimating());
    engine.advance(1.0);
    EXPECT_EQ(engine.scene(), home);
    EXPECT_EQ(soundsOf(engine, "m_bg.mp3").size(), 1u);
    EXPECT_TRUE(engine.stoppedSounds().empty());
}

TEST_F(AppTest, EveryScreenCanBeStartedByName) {
    furbellia_native_init(nullptr);
    const std::vector<std::string> screens = {"Scene_Home",       "Scene_Selection", "Scene_Loading",
                                              "Scene_DailyBonus", "Scene_Spa",       "Scene_HairSalon",
                                              "Scene_DressUp",    "Reward_Video"};
    // Only the native entry has run, so the names must be registered without the application
    // having finished launching.
    auto names = SceneRegistry::names();
    for (const auto& name : screens) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        auto scene = SceneRegistry::create(name);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->getName(), name);
    }
}

TEST_F(AppTest, LaunchCountsTheDayBeforeHomeReadsIt) {
    // The saved day 20809 is the day before 2026-12-23, which is day 20810. The launch therefore
    // sees a new day and raises the count from 2 to 3, the entry at which the bonus for "ARRVAL" 1
    // falls due.
    engine.store().setIntegerForKey(game::keys::kBonusCount, 1);
    engine.store().setIntegerForKey(game::keys::kBonusWait, 2);
    engine.store().setIntegerForKey(game::keys::kBonusLastDay, 20809);
    launch({2026, 12, 23});
    EXPECT_EQ(engine.store().getIntegerForKey(game::keys::kBonusWait, 0), 3);
    EXPECT_EQ(engine.store().getIntegerForKey(game::keys::kBonusLastDay, 0), 20810);
    // Home read the raised count: the bonus due at 3 opens on play.
    engine.advanceTo(6.5);
    // This is the play button, which takes touches from about 6.1 s, so the tap at 6.5 s is
    // answered.
    engine.tap(978, 370);
    engine.advanceTo(8.0);
    EXPECT_EQ(engine.scene()->getName(), "Scene_DailyBonus");
}

TEST(BonusDay, CountsOncePerNewDayAndNeverPassesTheSchedule) {
    // One player's launches: {day, "ARRVAL" set before the launch or -1 to keep it, expected "DBCOUNT"}.
    struct Launch {
        int64_t day;
        int arrval;
        int expected;
    };
    const Launch launches[] = {
        {20000, -1, 0}, // fresh install: the first bonus is due at 0 and stays due
        {20000, -1, 0}, {20001, -1, 0}, {20001, 1, 0}, // bonus collected: "ARRVAL" 1, "DBCOUNT" 0
        {20001, -1, 0},                                // same day again
        {20002, -1, 1}, {20002, -1, 1}, {20003, -1, 2},
        {20010, -1, 3}, {20011, -1, 3}, // due at 3: stays due however many days pass
        {19990, -1, 3},                 // clock set back: a new day, still capped
        {20012, 6, 4},  {20013, -1, 5}, {20020, 7, 5},
        {20021, -1, 5}, {20022, 12, 5}, // all collected: no more counting
    };
    // One store serves the whole table, so each row starts from what the row before it saved.
    // After day 19990 the saved day is 19990 too, which is why 20012 counts as new and lifts 3 to
    // 4.
    MemoryKeyValueStore store;
    for (const Launch& l : launches) {
        SCOPED_TRACE("day " + std::to_string(l.day));
        if (l.arrval >= 0) {
            // Collecting the first bonus also starts the count again from 0. The rows with 6, 7
            // and 12 change "ARRVAL" alone and carry the old count on.
            store.setIntegerForKey(game::keys::kBonusCount, l.arrval);
            if (l.arrval == 1) store.setIntegerForKey(game::keys::kBonusWait, 0);
        }
        game::countBonusDay(store, l.day);
        EXPECT_EQ(store.getIntegerForKey(game::keys::kBonusWait, 0), l.expected);
        // The day is saved even when the count stays put, as when it is already at its entry.
        EXPECT_EQ(store.getIntegerForKey(game::keys::kBonusLastDay, 0), l.day);
    }
}

TEST(BonusDay, OddSavedValuesStayBounded) {
    struct Case {
        int arrval, dbcount, expected;
    };
    // "ARRVAL" outside 0..7 counts as the nearest end; a count at or above its entry never rises.
    for (Case c : {Case{2, 9, 9}, Case{2, -3, -2}, Case{-1, 0, 0}, Case{3, 4, 5}, Case{1, 2, 3},
                   Case{1, 3, 3}, Case{1, 4, 4}, Case{-7, -1, 0}, Case{INT32_MIN, 0, 0}, Case{9, 2, 2},
                   Case{3, INT32_MAX, INT32_MAX}}) {
        // A new store has no saved day, so day 100 is new in each case and only the two seeded
        // values decide. With "ARRVAL" 2 a count of -3 rises by one to -2, while INT32_MAX is
        // already above its entry and must not overflow.
        MemoryKeyValueStore store;
        store.setIntegerForKey(game::keys::kBonusCount, c.arrval);
        store.setIntegerForKey(game::keys::kBonusWait, c.dbcount);
        game::countBonusDay(store, 100);
        EXPECT_EQ(store.getIntegerForKey(game::keys::kBonusWait, 0), c.expected)
            << "ARRVAL " << c.arrval << ", DBCOUNT " << c.dbcount;
    }
}

TEST(BonusDay, DaysAreCountedFromTheEpoch) {
    struct Case {
        Date date;
        int64_t days;
    };
    // The dates sit on the edges of the calendar: the day before the epoch is -1, and 29 February
    // 2000 has its own number. 1900 had no leap day, so 1 March is 59 days after 1 January, -25567
    // + 59 = -25508.
    for (Case c : {Case{{1970, 1, 1}, 0}, Case{{1969, 12, 31}, -1}, Case{{2000, 2, 29}, 11016},
                   Case{{2000, 3, 1}, 11017}, Case{{2024, 12, 31}, 20088}, Case{{2025, 1, 1}, 20089},
                   Case{{2026, 12, 23}, 20810}, Case{{1900, 3, 1}, -25508}}) {
        EXPECT_EQ(game::daysSinceEpoch(c.date), c.days)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}
