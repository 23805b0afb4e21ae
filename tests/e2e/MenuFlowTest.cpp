/*
 * Starts the game directly on a menu screen, plays a tap script and checks what was stored, which
 * scenes followed and when. Both tests compare times with a tolerance of a few frames, since input
 * and scene changes take effect on frame boundaries.
 */
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string script(const std::string& name) {
    std::stringstream text;
    // The temporary file stream lives until the end of the full statement, so its buffer is still
    // valid while it is copied.
    text << std::ifstream(std::string(FURBELLIA_SOURCE_DIR) + "/tests/e2e/scripts/" + name).rdbuf();
    return text.str();
}

std::vector<e2e::TraceEvent> sceneChanges(const e2e::GameRunResult& run) {
    std::vector<e2e::TraceEvent> out;
    // Leaving out the opening "run" event makes index 0 the first real change of screen.
    for (const auto& e : run.events("scene"))
        if (e.str("op") != "run") out.push_back(e);
    return out;
}

constexpr double kFrame = 1.0 / 60.0;

TEST(MenuFlow, ZebraPickedInTheSelectionLeadsThroughLoadingToTheSpa) {
    auto run = e2e::runGame({"--start", "Scene_Selection", "--until", "11.5"}, script("menu_pick_zebra.txt"));
    ASSERT_EQ(run.status, 0) << run.errors;

    std::vector<e2e::TraceEvent> animal;
    for (const auto& e : run.events("store"))
        if (e.str("key") == "spa") animal.push_back(e);
    ASSERT_EQ(animal.size(), 1u) << "only the first touch picks";
    EXPECT_EQ(animal[0].str("value"), "2");
    EXPECT_NEAR(animal[0].t, 3.0, 2 * kFrame);

    auto changes = sceneChanges(run);
    ASSERT_EQ(changes.size(), 2u) << "the back key after a pick must not add a scene change";
    EXPECT_EQ(changes[0].str("scene"), "Scene_Loading");
    EXPECT_EQ(changes[0].str("transition"), "fade");
    EXPECT_NEAR(changes[0].num("seconds"), 0.8, 1e-6);
    EXPECT_NEAR(changes[0].t, 4.0, 2 * kFrame);
    EXPECT_EQ(changes[1].str("scene"), "Scene_Spa");
    EXPECT_EQ(changes[1].str("transition"), "pageturn");
    EXPECT_NEAR(changes[1].num("seconds"), 1.0, 1e-6);
    // The pick at 3.0 is followed by a one-second wait before loading at 4.0, and loading lasts
    // six seconds, hence 10.0.
    EXPECT_NEAR(changes[1].t, 10.0, 3 * kFrame);

    std::vector<std::string> loadingMessages;
    // The window keeps out the messages of the selection before and the spa after. It opens one
    // frame early so that messages traced just ahead of the scene event still count.
    for (const auto& e : run.events("message"))
        if (e.t > changes[0].t - kFrame && e.t < changes[1].t) loadingMessages.push_back(e.str("text"));
    EXPECT_EQ(loadingMessages,
              (std::vector<std::string>{"cacheSlot1", "loadSlotBT", "hideSlotBT", "showSlot1"}));
}

TEST(MenuFlow, DailyBonusPaysOnceAndFadesToTheSelection) {
    auto run =
        e2e::runGame({"--start", "Scene_DailyBonus", "--until", "3.5"}, script("menu_daily_bonus.txt"));
    ASSERT_EQ(run.status, 0) << run.errors;
    // The fallback of -1 tells a key that was never stored from a stored 0, which matters for
    // DBCOUNT below.
    EXPECT_EQ(run.lastStored("coin", -1), 50);
    EXPECT_EQ(run.lastStored("DAY", -1), 1);
    EXPECT_EQ(run.lastStored("ARRVAL", -1), 1);
    EXPECT_EQ(run.lastStored("DBCOUNT", -1), 0);
    int coinWrites = 0;
    for (const auto& e : run.events("store"))
        coinWrites += e.str("key") == "coin";
    // The final balance alone would not reveal a second write of the same 50, so the writes are
    // counted as well.
    EXPECT_EQ(coinWrites, 1);

    auto changes = sceneChanges(run);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].str("scene"), "Scene_Selection");
    EXPECT_EQ(changes[0].str("transition"), "fade");
    EXPECT_NEAR(changes[0].t, 2.0, 3 * kFrame);
    // These failures don't stop the test, so one run lists every missing asset.
    for (const auto& e : run.events("missing"))
        ADD_FAILURE() << "missing asset " << e.str("file");
}

} // namespace
