/*
 * Drives the daily bonus screen in a headless engine and checks what a press of the collect button
 * saves, shows and plays, and where it leads. A test seeds the saved state, runs the scene, picks
 * the nodes out of its children and moves the clock by hand, so that expectations are tied to a
 * moment before or after the press. The order matters: saved values go in before the scene is
 * created, and the node pointers are read before the scene gives way to the next. Further tests
 * cover odd saved values, a store that cannot save, the coin's flight and the back key.
 */
#include "MenuTestSupport.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/dressup/Scene_DressUp.h"
#include "scenes/menu/Scene_DailyBonus.h"
#include "tests/support/HeldStoreLock.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace menutest;

namespace {

constexpr float kCollectX = 973, kCollectY = 100; // the collect button wiggles between x 968 and 978
const engine::Vec2 kCounter(548, 580);            // where MyClass::coins lands the coin

// Borrowed pointers into the running screen: the scene owns the nodes, so nothing here may be read
// once that scene has been replaced. A pointer left null means that no child matched.
struct BonusNodes {
    std::vector<engine::Sprite*> ticks;
    engine::Sprite* coinIcon = nullptr;
    engine::Sprite* coinBar = nullptr;
    engine::Label* coinLabel = nullptr;
};

// Sprites are told apart by their texture file. For the single pointers the last match wins, while
// ticks are gathered in child order, which shownTicks relies on to number them.
BonusNodes findNodes(Scene_DailyBonus* bonus) {
    BonusNodes nodes;
    for (auto* child : bonus->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) nodes.coinLabel = label;
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite) continue;
        if (sprite->getTextureFile() == "sdb_tick.png") nodes.ticks.push_back(sprite);
        if (sprite->getTextureFile() == "c_coin.png") nodes.coinIcon = sprite;
        if (sprite->getTextureFile() == "c_coin_menu.png") nodes.coinBar = sprite;
    }
    // Ticks share their tile's z, so drawing order is tile order.
    return nodes;
}

// Turns positions into day numbers counted from 1: with the first two ticks visible the result is
// {1, 2}. A gap shows up too, as in {1, 3}, which a plain count would miss.
std::vector<int> shownTicks(const BonusNodes& nodes) {
    std::vector<int> shown;
    for (size_t i = 0; i < nodes.ticks.size(); ++i)
        if (nodes.ticks[i]->isVisible()) shown.push_back(static_cast<int>(i) + 1);
    return shown;
}

// Both ends are included, and a start above the end gives an empty list: range(1, 0) stands for a
// calendar without ticks.
std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

TEST(DailyBonus, CollectPaysTheDayAdvancesTheCalendarAndLeadsToTheSelection) {
    struct Case {
        std::optional<int> day; // saved "DAY", none for a first visit
        int coin;
        int arrivals;
        int pay;
        // Not always the day shown: a saved 9 is paid and ticked like 6, yet stays 9 in the store.
        int dayAfter;
        std::vector<int> ticksAfter;
    };
    const Case cases[] = {
        {std::nullopt, 0, 0, 50, 1, {1}},
        {1, 20, 1, 100, 2, {1, 2}},
        {5, 750, 5, 300, 6, range(1, 6)},
        // A full calendar still pays the seventh entry, with no tick to add.
        {6, 1050, 6, 45, 6, range(1, 6)},
        // Values the game never writes are read as the nearest end of the calendar.
        {-3, 0, 0, 50, 1, {1}},
        {9, 5, 7, 45, 9, range(1, 6)},
    };
    for (const Case& c : cases) {
        const std::string label = "DAY " + (c.day ? std::to_string(*c.day) : std::string("none"));
        engine::HeadlessEngine engine;
        if (c.day) engine.store().setIntegerForKey("DAY", *c.day);
        engine.store().setIntegerForKey("coin", c.coin);
        engine.store().setIntegerForKey("ARRVAL", c.arrivals);
        // Starts away from zero so that the reset can be seen. The read after the collect defaults
        // to -1, so a missing key would fail as well.
        engine.store().setIntegerForKey("DBCOUNT", 4);
        engine.runScene(Scene_DailyBonus::createScene());
        auto* bonus = screen<Scene_DailyBonus>(engine);
        ASSERT_NE(bonus, nullptr);
        const BonusNodes nodes = findNodes(bonus);
        ASSERT_EQ(nodes.ticks.size(), 6u);
        ASSERT_NE(nodes.coinIcon, nullptr);
        ASSERT_NE(nodes.coinLabel, nullptr);
        EXPECT_EQ(nodes.coinLabel->getString(), std::to_string(c.coin)) << label;
        // The ticks to expect before the press: a saved -3 becomes 0 and so an empty list, a saved
        // 9 becomes 6 and so a full calendar.
        const int before = c.day ? std::clamp(*c.day, 0, 6) : 0;
        EXPECT_EQ(shownTicks(nodes), range(1, before)) << label;

        engine.advanceTo(1.0);
        engine.tap(kCollectX, kCollectY);
        // The waits further down are measured from here. The flight takes 0.5 s, so the second
        // press at 1.2 s comes while the coin is still in the air.
        const double collected = engine.now();
        engine.advanceTo(1.2);
        engine.tap(kCollectX, kCollectY); // a second press pays nothing more

        EXPECT_EQ(engine.store().getIntegerForKey("coin", 0), c.coin + c.pay) << label;
        EXPECT_EQ(engine.store().getIntegerForKey("DAY", 0), c.dayAfter) << label;
        EXPECT_EQ(engine.store().getIntegerForKey("ARRVAL", 0), c.arrivals + 1) << label;
        EXPECT_EQ(engine.store().getIntegerForKey("DBCOUNT", -1), 0) << label;
        // The balance seeded above is not among these events, so the one expected entry is the
        // collect's own write. A second payment would add another.
        EXPECT_EQ(eventsWith(engine, "store", "key", "coin").size(), 1u) << label << ": paid once";
        EXPECT_EQ(soundCount(engine, "m_click.mp3"), 1) << label;
        EXPECT_EQ(soundCount(engine, "m_coin.mp3"), 1) << label;
        EXPECT_EQ(shownTicks(nodes), c.ticksAfter) << label;

        // The coin flies from the collected day to the counter, where the label shows the new balance.
        EXPECT_TRUE(nodes.coinIcon->isVisible()) << label;
        EXPECT_EQ(nodes.coinLabel->getString(), std::to_string(c.coin))
            << label << ": not before the coin lands";
        engine.advanceTo(collected + 0.5 + kFrame);
        EXPECT_FALSE(nodes.coinIcon->isVisible()) << label;
        EXPECT_EQ(nodes.coinIcon->getPosition(), kCounter) << label;
        EXPECT_EQ(nodes.coinLabel->getString(), std::to_string(c.coin + c.pay)) << label;

        // The scene change is due one second after the press; looking a frame before and a frame
        // after pins it to that moment.
        engine.advanceTo(collected + 1.0 - kFrame);
        EXPECT_EQ(transitionNow(engine), "") << label;
        engine.advanceTo(collected + 1.0 + kFrame);
        EXPECT_EQ(transitionNow(engine), "Scene_Selection fade 1.0") << label;
        // One second of waiting and one second of fade end at 2.0 s after the press; the remaining
        // 0.2 s is slack.
        engine.advanceTo(collected + 2.2);
        EXPECT_EQ(runningName(engine), "Scene_Selection") << label;
    }
}

/// The number the dress-up room's counter shows for the saved state once its timer has run.
std::string dressUpShows(const std::map<std::string, int>& saved) {
    engine::HeadlessEngine engine;
    for (const auto& [key, value] : saved)
        engine.store().setIntegerForKey(key, value);
    engine.runScene(Scene_DressUp::createScene());
    // The counter is filled in by a timer, so reading it straight after runScene would be too
    // early.
    engine.advance(0.5);
    auto* label = dynamic_cast<engine::Label*>(engine.findByName("coinLabel"));
    // A missing label yields a text that no expected number equals, so the caller's comparison
    // fails instead of a null pointer being read.
    return label ? label->getString() : "no label";
}

// Near the top the sum must saturate: 2147483600 + 50 would be 2147483650, above the largest
// 32-bit value 2147483647, so the latter is saved. At the other end a debt is not paid off first:
// -500 counts as 0, and the collect leaves 50, not -450.
TEST(DailyBonus, OneBalanceRuleOnEveryScreenNegativeReadsAsZeroAndSumsStopAtTheLargest) {
    struct Case {
        int saved;
        const char* shown;     // by the daily bonus and the dress-up room alike
        int afterCollect;      // saved once the first day's 50 coins are paid
        const char* shownThen; // by both screens afterwards
    };
    const Case cases[] = {
        {120, "120", 170, "170"},
        {-500, "0", 50, "50"},
        {INT32_MIN, "0", 50, "50"},
        {2147483600, "2147483600", INT32_MAX, "2147483647"},
        {INT32_MAX, "2147483647", INT32_MAX, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("coin " + std::to_string(c.saved));
        EXPECT_EQ(dressUpShows({{"coin", c.saved}}), c.shown);
        engine::HeadlessEngine engine;
        engine.store().setIntegerForKey("coin", c.saved);
        engine.runScene(Scene_DailyBonus::createScene());
        const BonusNodes nodes = findNodes(screen<Scene_DailyBonus>(engine));
        EXPECT_EQ(nodes.coinLabel->getString(), c.shown);
        engine.advanceTo(1.0);
        engine.tap(kCollectX, kCollectY);
        // Just past the 0.5 s flight, when the label has taken over the new balance, and well
        // before the scene change that would end the life of the nodes.
        engine.advance(0.6);
        EXPECT_EQ(engine.store().getIntegerForKey("coin", 0), c.afterCollect);
        EXPECT_EQ(nodes.coinLabel->getString(), c.shownThen);
        for (const auto& e : eventsWith(engine, "store", "key", "coin"))
            EXPECT_GE(e.num("value"), 0) << "a balance written is never negative";
        EXPECT_EQ(dressUpShows({{"coin", c.afterCollect}}), c.shownThen);
    }
}

// The count is brought into the range 0 to 7 before one is added: -4 becomes 0 and is written as
// 1, 3 is written as 4, and INT32_MAX becomes 7 and is written as 8. Adding one to INT32_MAX first
// would overflow.
TEST(DailyBonus, ACollectCountsFromTheNearestEndOfTheScheduleForOddSavedCounts) {
    struct Case {
        int arrval, written;
    };
    for (const Case& c : {Case{-4, 1}, Case{INT32_MIN, 1}, Case{0, 1}, Case{3, 4}, Case{INT32_MAX, 8}}) {
        engine::HeadlessEngine engine;
        engine.store().setIntegerForKey("ARRVAL", c.arrval);
        engine.runScene(Scene_DailyBonus::createScene());
        engine.advanceTo(1.0);
        engine.tap(kCollectX, kCollectY);
        EXPECT_EQ(engine.store().getIntegerForKey("ARRVAL", 0), c.written) << "ARRVAL " << c.arrval;
    }
}

// A collect is saved as a whole or not at all. The test holds the store's lock during the first
// press, checks that no value, tick or coin has moved, then releases the lock and expects the same
// button to work.
TEST(DailyBonus, ACollectTheStoreCannotSavePaysNothingAndCanBeMadeAgain) {
    engine::HeadlessEngine engine;
    testsupport::HeldStoreLock disk("bonus");
    // Follows the engine's construction, so that this file-backed store is the one in use when the
    // scene is created.
    engine::Services::setStore(disk.open({{"coin", 20}, {"DAY", 2}, {"ARRVAL", 2}, {"DBCOUNT", 4}}));
    engine.runScene(Scene_DailyBonus::createScene());
    const BonusNodes nodes = findNodes(screen<Scene_DailyBonus>(engine));
    engine.advanceTo(1.0);
    ASSERT_TRUE(disk.hold());
    engine.tap(kCollectX, kCollectY);
    // Two seconds after the press, long enough for a successful collect to have landed its coin
    // and changed the scene, so the unchanged screen below is not just a matter of waiting.
    engine.advanceTo(3.0);
    // Nothing of the collect is saved, so nothing of it is shown: the child may try again.
    const std::map<std::string, long> before = {{"coin", 20}, {"DAY", 2}, {"ARRVAL", 2}, {"DBCOUNT", 4}};
    for (const auto& [key, value] : before) {
        // Looks at both the file and the live store: a failed save that left the new values in
        // memory would pass the first check and fail the second.
        EXPECT_EQ(disk.saved(key), std::optional<long>(value)) << key;
        EXPECT_EQ(engine::Services::store().getIntegerForKey(key, -1), value) << key;
    }
    EXPECT_EQ(eventsWith(engine, "unsaved", "key", "coin").size(), 1u);
    EXPECT_FALSE(nodes.coinIcon->isVisible());
    EXPECT_EQ(nodes.coinLabel->getString(), "20");
    EXPECT_EQ(shownTicks(nodes), range(1, 2));
    EXPECT_EQ(soundCount(engine, "m_coin.mp3"), 0);
    EXPECT_EQ(soundCount(engine, "m_wrong.mp3"), 1);
    EXPECT_EQ(runningName(engine), "Scene_DailyBonus");
    EXPECT_EQ(transitionNow(engine), "");

    disk.release();
    engine.tap(kCollectX, kCollectY);
    // The retry pays the third entry: 20 + 150 = 170. At 0.6 s after the press the coin has
    // landed, but the screen is still there to be read.
    engine.advanceTo(3.6);
    const std::map<std::string, long> after = {{"coin", 170}, {"DAY", 3}, {"ARRVAL", 3}, {"DBCOUNT", 0}};
    for (const auto& [key, value] : after)
        EXPECT_EQ(disk.saved(key), std::optional<long>(value)) << key;
    EXPECT_EQ(nodes.coinLabel->getString(), "170");
    EXPECT_EQ(shownTicks(nodes), range(1, 3));
    engine.advanceTo(5.0);
    EXPECT_EQ(runningName(engine), "Scene_Selection");
    engine::Services::setStore(nullptr); // closes the file before the folder goes
}

TEST(DailyBonus, CoinFliesFromTheCollectedTile) {
    for (int day : {0, 3, 6}) {
        // Indexed by the saved day, so 0 is the first tile and 6 the seventh: two rows of three,
        // then one below the middle.
        static const engine::Vec2 positions[] = {{298, 350}, {548, 350}, {798, 350}, {298, 160},
                                                 {548, 160}, {798, 160}, {548, 80}};
        engine::HeadlessEngine engine;
        engine.store().setIntegerForKey("DAY", day);
        engine.runScene(Scene_DailyBonus::createScene());
        const BonusNodes nodes = findNodes(screen<Scene_DailyBonus>(engine));
        engine.advanceTo(1.0);
        // No advance follows the touch, because the coin would leave its tile with the first
        // frame.
        engine.touchDown(kCollectX, kCollectY);
        engine.touchUp(kCollectX, kCollectY);
        // The flight to the counter has not taken a frame yet.
        EXPECT_EQ(nodes.coinIcon->getPosition(), positions[day]) << "DAY " << day;
        EXPECT_FLOAT_EQ(nodes.coinIcon->getScale(), 2.0f) << "DAY " << day;
    }
}

TEST(DailyBonus, CoinCounterStandsWhereTheCoinLands) {
    engine::HeadlessEngine engine;
    engine.runScene(Scene_DailyBonus::createScene());
    const BonusNodes nodes = findNodes(screen<Scene_DailyBonus>(engine));
    ASSERT_NE(nodes.coinBar, nullptr);
    EXPECT_EQ(nodes.coinBar->getPosition(), kCounter);
    EXPECT_EQ(nodes.coinLabel->getPosition(), engine::Vec2(573, 578));
    EXPECT_LE(nodes.coinBar->getBoundingBox().getMaxY(), 640.0f) << "the counter must be on screen";
}

// The two exits must shut each other out: whichever comes first wins, and the later one may
// neither pay, click nor start another change. The single click expected in all three orders shows
// this, although the back key is pressed twice each time.
TEST(DailyBonus, BackKeyAndCollectLeadToExactlyOneSceneChange) {
    enum Order { BackOnly, CollectThenBack, BackThenCollect };
    for (Order order : {BackOnly, CollectThenBack, BackThenCollect}) {
        engine::HeadlessEngine engine;
        engine.runScene(Scene_DailyBonus::createScene());
        engine.advanceTo(1.0);
        if (order == CollectThenBack) engine.tap(kCollectX, kCollectY);
        // Half a second after a collect, its scene change is still pending, which is when a back
        // key could get in between.
        engine.advanceTo(1.5);
        engine.keyBack();
        engine.keyBack();
        // Same frame as the key: the fade home has not started yet, so the menu still gets the touch.
        if (order == BackThenCollect) {
            engine.touchDown(kCollectX, kCollectY);
            engine.touchUp(kCollectX, kCollectY);
        }
        EXPECT_EQ(soundCount(engine, "m_click.mp3"), 1) << "order " << order;
        engine.advanceFrames(1);
        if (order == CollectThenBack) {
            EXPECT_EQ(transitionNow(engine), "") << "the back key does nothing once collected";
            engine.advanceTo(4.0);
            EXPECT_EQ(runningName(engine), "Scene_Selection");
            EXPECT_EQ(engine.store().getIntegerForKey("coin", 0), 50);
        } else {
            EXPECT_EQ(transitionNow(engine), "Scene_Home fade 1.0") << "order " << order;
            engine.advanceTo(4.0);
            EXPECT_EQ(runningName(engine), "Scene_Home") << "order " << order;
            for (const char* key : {"coin", "DAY", "ARRVAL", "DBCOUNT"})
                EXPECT_TRUE(eventsWith(engine, "store", "key", key).empty())
                    << "order " << order << ": leaving by the back key pays nothing, yet " << key
                    << " was written";
        }
    }
}

} // namespace
