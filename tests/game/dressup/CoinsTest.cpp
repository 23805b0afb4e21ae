/*
 * Plays the dress-up room on the engine's own clock and checks that coins are neither lost,
 * invented nor spent twice. The balance is saved under "coin", while a reward waits under "COINS"
 * until the room's timer moves it over, and purchases draw on the balance in between. The tests
 * tap nodes, advance time, then compare the saved values, the trace of writes and what the screen
 * shows. Later tests run the same paths with a real store file, random input and a store that
 * refuses to save.
 */
#include "DressUpFixture.h"

#include "engine/services/Services.h"
#include "tests/support/HeldStoreLock.h"
#include "tests/support/ScratchDir.h"

#include <climits>
#include <filesystem>
#include <random>

namespace {

// One frame at 60 a second, used as the slack in timing checks, since things change only on frame
// boundaries.
constexpr double kFrame = 1.0 / 60;

// `item` is the slot in the open category. Slots from 2 up are the sold ones, so the price tag's
// index is item - 2: slot 4 of category 2 has tag 2 and key "cap3". `worn` is the picture expected
// on the figure afterwards.
struct Purchase {
    int category, item;
    const char* key;
    int price;
    const char* worn;
};

TEST_F(DressUpTest, BuyingWithExactlyThePriceSpendsEverythingUnlocksAndWearsOnTheNextTouch) {
    const Purchase cases[] = {
        {0, 2, "dress1", 50, "sd_bell_1_3.png"},  {1, 3, "glasses2", 60, "sd_shoes_1_4.png"},
        {2, 4, "cap3", 80, "sd_hat_1_5.png"},     {3, 5, "shoes4", 100, "sd_purse_1_6.png"},
        {3, 2, "shoes1", 50, "sd_purse_1_3.png"},
    };
    for (const Purchase& p : cases) {
        SCOPED_TRACE(p.key);
        fresh();
        startReady({{"coin", p.price}});
        openBuyPopup(p.category, p.item);
        tapNode("buyButton");
        EXPECT_EQ(saved("coin"), 0);
        EXPECT_EQ(saved(p.key), p.price);
        // The key is written once and holds the price paid, not a plain flag; the random test
        // below adds these values up as the money spent.
        EXPECT_EQ(writes(p.key), std::vector<int>{p.price});
        EXPECT_FALSE(shown("coinPopup"));
        EXPECT_FALSE(shown(tagName(p.category, p.item - 2)));
        EXPECT_TRUE(shown(itemName(p.category, p.item))) << "bought, not worn: the category stays open";
        EXPECT_TRUE(shown("coinIcon"));
        EXPECT_EQ(node("coinIcon")->getPosition(), D::itemSlots[p.item])
            << "the coin flies from the bought slot";

        eng().advance(0.3);
        EXPECT_EQ(text("coinLabel"), std::to_string(p.price)) << "the label waits for the coin to land";
        eng().advance(0.3);
        EXPECT_EQ(text("coinLabel"), "0");
        EXPECT_FALSE(shown("coinIcon"));

        // A second touch on the slot, now paid for, opens no popup and sends the item to the
        // figure instead.
        tapItem(p.item);
        EXPECT_FALSE(shown("coinPopup"));
        eng().advance(1.1);
        EXPECT_EQ(picture("worn_" + std::to_string(p.category + 1)), p.worn);
        for (int v : writes("coin"))
            EXPECT_GE(v, 0);
    }
}

TEST_F(DressUpTest, FourPurchasesInARowEachFlyACoinAndShowUnlockedInTheNextScene) {
    // The four prices add up to 290, so 7 must be left after all of them: 297, 247, 187, 107, 7.
    startReady({{"coin", 50 + 60 + 80 + 100 + 7}});
    tapCategory(3);
    int balance = 297;
    for (int i = 2; i < 6; ++i) {
        tapItem(i);
        eng().advance(1.1);
        tapNode("buyButton");
        balance -= D::priceOf(i);
        EXPECT_EQ(node("coinIcon")->getPosition(), D::itemSlots[i]);
        EXPECT_TRUE(shown("coinIcon"));
        EXPECT_EQ(saved("coin"), balance);
        eng().advance(0.6);
        EXPECT_FALSE(shown("coinIcon"));
        EXPECT_EQ(text("coinLabel"), std::to_string(balance));
    }
    EXPECT_EQ(soundCount("m_wrong.mp3"), 0u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(saved(D::itemKeyTable[3][k]), D::kPrices[k]);

    // The new scene has only the saved values to go by, so the label and the missing tags show
    // that the purchases were stored and not just drawn.
    eng().director().replaceScene(Scene_DressUp::createScene());
    eng().advance(kIntroDone);
    EXPECT_EQ(text("coinLabel"), "7");
    tapCategory(3);
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(shown(tagName(3, k)));
    tapCategory(0);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(shown(tagName(0, k))) << "the bell items are still locked";
    tapCategory(3);
    tapItem(5);
    EXPECT_FALSE(shown("coinPopup"));
    EXPECT_TRUE(shown("flyingItem"));
}

TEST_F(DressUpTest, APurchaseAndABankedGrantReachTheDiskInTheOrderThatNeverLosesCoins) {
    const testsupport::ScratchDir scratch("dressup");
    const std::string file = scratch.file("store.db");
    {
        auto disk = engine::openSqliteStore(file);
        disk->setIntegerForKey("coin", 50);
        disk->setIntegerForKey("COINS", 100);
        // The store must be in place before start(), so that the room finds these 50 coins and the
        // pending 100 when it opens.
        engine::Services::setStore(std::move(disk));
    }
    start();
    eng().advance(0.25); // the timer banks the grant: coin 150, COINS 0
    eng().advanceTo(kIntroDone);
    openBuyPopup(0, 5);
    tapNode("buyButton");
    const auto events = eng().traceLines("store");
    fresh(); // closes the store file

    auto reopened = engine::openSqliteStore(file);
    // 50 + 100 banked - 100 for the item in slot 5 leaves 50.
    EXPECT_EQ(reopened->getIntegerForKey("coin", -1), 50);
    EXPECT_EQ(reopened->getIntegerForKey("COINS", -1), 0);
    EXPECT_EQ(reopened->getIntegerForKey("dress4", -1), 100);
    // A crash between two writes may leave an item unpaid or a grant counted twice, never coins gone.
    auto index = [&](const std::string& key, int value) {
        // Finds the first write of this value to this key. One that never happened counts as later
        // than every real one, so a missing left side fails the comparisons below; the last check
        // makes sure the charge itself was written.
        for (size_t n = 0; n < events.size(); ++n)
            if (field(events[n], "key") == key && field(events[n], "value") == std::to_string(value))
                return n;
        return events.size();
    };
    // Cut off between these two writes, the file holds coin 150 with 100 still pending, which
    // banks again as 250. In the other order the 100 would be gone.
    EXPECT_LT(index("coin", 150), index("COINS", 0));
    EXPECT_LT(index("dress4", 100), index("coin", 50));
    EXPECT_LT(index("coin", 50), events.size());
}

TEST_F(DressUpTest, TooFewCoinsRefusesWritesNothingAndOffersTheStore) {
    // One coin short of the 80 that slot 4 costs, the closest balance that must be refused.
    startReady({{"coin", 79}});
    openBuyPopup(2, 4);
    // Counted before the tap, so that the later check sees only the writes made after the refusal.
    const size_t coinWrites = writes("coin").size();
    tapNode("buyButton");
    EXPECT_EQ(soundCount("m_wrong.mp3"), 1u);
    EXPECT_FALSE(shown("coinIcon"));
    eng().advance(1.1);
    EXPECT_TRUE(shown("storePopup"));
    EXPECT_FALSE(shown("coinPopup"));
    EXPECT_FALSE(shown("storeButton2"));
    EXPECT_TRUE(writes("cap3").empty());
    EXPECT_GT(writes("coin").size(), coinWrites) << "the timer keeps rewriting the balance";
    for (int v : writes("coin"))
        EXPECT_EQ(v, 79);

    tapCategory(0); // the store is up: the wardrobe waits
    EXPECT_TRUE(shown(itemName(2, 0)));
    tapNode("storeButton3");
    EXPECT_FALSE(shown("storePopup"));
    tapCategory(0);
    EXPECT_TRUE(shown(itemName(0, 0)));
    EXPECT_EQ(saved("coin"), 79);
}

TEST_F(DressUpTest, APaidSlotIsNeverChargedAgainWhileTheRefusedPopupFallsAway) {
    // 60 coins are too few for slot 4 at 80 but enough for slot 2 at 50, which is already paid. If
    // the falling popup's button acted on the slot touched last, it would charge 50 again and
    // leave 10.
    startReady({{"coin", 60}, {"cap1", 50}});
    openBuyPopup(2, 4);
    tapNode("buyButton"); // 60 < 80: refused, the popup starts to fall and the store to drop in
    eng().advanceFrames(3);
    clickNode("storeButton3"); // still above the screen: a tap no finger could make, but the code must hold
    EXPECT_FALSE(shown("storePopup"));
    tapItem(2); // the paid hat is touched and starts flying
    // The old popup's button is pressed after another slot was touched, so it must do nothing.
    clickNode("buyButton");
    eng().advance(1.5);
    EXPECT_EQ(saved("coin"), 60);
    EXPECT_TRUE(writes("cap1").empty());
    EXPECT_EQ(picture("worn_3"), "sd_hat_1_3.png");
}

TEST_F(DressUpTest, TheRewardVideoAddsExactlyOneHundredWithinAFifthOfASecond) {
    // 20 coins against a price of 100 bring up the store popup, where the video button is.
    startReady({{"coin", 20}});
    openBuyPopup(1, 5);
    tapNode("buyButton");
    eng().advance(1.1);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tapNode("storeButton1");
        eng().advanceFrames(1);
        ASSERT_EQ(runningScene(), "Reward_Video");
        double pushed = eng().now();
        // The time limit ends the loop if the video never returns, and the assertion after it then
        // fails instead of the test hanging.
        while (runningScene() != "Scene_DressUp" && eng().now() < pushed + 2)
            eng().advanceFrames(1);
        ASSERT_EQ(runningScene(), "Scene_DressUp");
        const double back = eng().now();
        EXPECT_NEAR(back - pushed, 0.5, 2 * kFrame);
        EXPECT_TRUE(shown("storePopup"));
        // Waits for the balance to move from what this round began with: 20 in the first, 120 in
        // the second.
        while (saved("coin") == 20 + 100 * (round - 1) && eng().now() < back + 1)
            eng().advanceFrames(1);
        // The timer may have ticked just before the return, so a whole interval of 0.2 seconds can
        // pass, plus the frame in which the change is seen.
        EXPECT_LE(eng().now() - back, 0.2 + kFrame);
        EXPECT_EQ(saved("coin"), 20 + 100 * round);
        EXPECT_EQ(saved("COINS"), 0);
        EXPECT_EQ(text("coinLabel"), std::to_string(20 + 100 * round));
    }
    tapNode("storeButton3");
    tapItem(5);
    eng().advance(1.1);
    tapNode("buyButton");
    // Two videos make 220, and the item in slot 5 takes 100.
    EXPECT_EQ(saved("coin"), 120);
    EXPECT_EQ(saved("glasses4"), 100);
}

TEST_F(DressUpTest, AGrantStillPendingWhenTheVideoStartsAgainIsKept) {
    startReady({{"coin", 0}});
    openBuyPopup(0, 2);
    tapNode("buyButton");
    eng().advance(1.1);
    // A grant not yet banked by the timer when the child presses the video button again.
    engine::Node* video = node("storeButton1");
    engine::Vec2 p = video->convertToWorldSpace(
        engine::Vec2(video->getContentSize().width / 2, video->getContentSize().height / 2));
    // The press and the release are sent apart with no frame between them, so the grant written in
    // the middle cannot be banked by the timer before the button acts.
    eng().touchDown(p.x, p.y);
    eng().store().setIntegerForKey("COINS", 100);
    eng().touchUp(p.x, p.y);
    eng().advance(1.0);
    ASSERT_EQ(runningScene(), "Scene_DressUp");
    // 100 pending and 100 from the video. Had the video's grant simply replaced the pending one,
    // only 100 would arrive.
    EXPECT_EQ(saved("coin"), 200);
    EXPECT_EQ(text("coinLabel"), "200");
}

TEST_F(DressUpTest, CoinTimerBanksPendingCoinsFiveTimesASecond) {
    startReady({{"coin", 5}});
    const size_t before = writes("COINS").size();
    eng().store().setIntegerForKey("COINS", 30);
    eng().advance(0.2 + kFrame);
    EXPECT_EQ(saved("coin"), 35);
    EXPECT_EQ(saved("COINS"), 0);
    EXPECT_EQ(text("coinLabel"), "35");
    eng().advance(1.0);
    // Ticks 0.2 seconds apart fit six times into the 1.2 seconds and a frame since the count was
    // taken. The balance stays at 35, so ticks with nothing pending add nothing.
    EXPECT_EQ(writes("COINS").size() - before, 6u);
    EXPECT_EQ(saved("coin"), 35);
}

TEST_F(DressUpTest, CorruptSavedCoinsNeverMakeTheBalanceNegativeOrWrap) {
    struct Case {
        int coin, pending, expected;
    };
    // A negative balance counts as 0 and a negative grant is ignored, so 40 stays 40. A sum beyond
    // INT_MAX stops there, while INT_MAX - 5 + 5 reaches it exactly and must not be cut.
    const Case cases[] = {
        {-30, 0, 0}, {-30, 100, 100}, {40, -50, 40}, {INT_MAX, 100, INT_MAX}, {INT_MAX - 5, 5, INT_MAX}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.coin) + " + " + std::to_string(tc.pending));
        fresh();
        start({{"coin", tc.coin}, {"COINS", tc.pending}});
        eng().advance(0.5);
        EXPECT_EQ(saved("coin"), tc.expected);
        EXPECT_EQ(saved("COINS"), 0);
        EXPECT_EQ(text("coinLabel"), std::to_string(tc.expected));
        for (int v : writes("coin"))
            EXPECT_GE(v, 0);
    }
}

// A child hammering the wardrobe: whatever the order of taps, videos, purchases and timer ticks, every coin
// is accounted for and the balance never dips below zero.
TEST_F(DressUpTest, NoInterleavingOfTimerVideoAndPurchasesLosesOrDuplicatesCoins) {
    // Each seed gives a run that can be repeated, with a starting balance from 30 to 180, so some
    // runs begin too poor for any item and others can buy at once.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        fresh();
        const int initial = 30 * static_cast<int>(seed);
        startReady({{"coin", initial}});
        std::mt19937 rng(seed);
        const std::vector<std::string> buttons{"buyButton", "cancelButton", "storeButton1", "storeButton3"};
        for (int step = 0; step < 1000; ++step) {
            // The wardrobe's nodes are not on screen while the video runs, so such a step only
            // lets one to ten frames pass.
            if (runningScene() != "Scene_DressUp") {
                eng().advanceFrames(1 + rng() % 10);
                continue;
            }
            // Only buttons now on screen are candidates, as these change with the popup that is
            // open.
            std::vector<std::string> live;
            for (const std::string& b : buttons)
                if (shown(b)) live.push_back(b);
            const unsigned r = rng() % 10;
            // With a button up, half the steps press one, two in ten pick a category, two an item
            // and one waits. With none up, draws below 5 fall through, so seven in ten pick a
            // category.
            if (!live.empty() && r < 5) {
                tapNode(live[rng() % live.size()]);
            } else if (r < 7) {
                tapCategory(rng() % 4);
            } else if (r < 9) {
                tapItem(rng() % 6);
            } else {
                eng().advanceFrames(1 + rng() % 30);
            }
            ASSERT_GE(saved("coin"), 0);
        }
        // Long enough for a video under way to end, at 0.5 seconds, and for the timer to bank its
        // grant, so the sums below are taken at rest.
        eng().advance(1.5);
        ASSERT_EQ(runningScene(), "Scene_DressUp");
        int grants = 0;
        // Each write of 100 is one video's grant. The count relies on a pending grant being banked
        // before the next is written, because two merged into a single 200 would be missed.
        for (int v : writes("COINS"))
            grants += v == 100;
        int spent = 0;
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) {
                const int paid = saved(D::itemKeyTable[c][k]);
                EXPECT_TRUE(paid == 0 || paid == D::kPrices[k]) << D::itemKeyTable[c][k] << " = " << paid;
                EXPECT_LE(writes(D::itemKeyTable[c][k]).size(), 1u) << "bought twice";
                spent += paid;
            }
        // With seed 4, one video and one item at 50 would give 120 + 100 - 50 = 170.
        EXPECT_EQ(saved("coin"), initial + 100 * grants - spent);
        EXPECT_EQ(saved("COINS"), 0);
        EXPECT_EQ(text("coinLabel"), std::to_string(saved("coin")));
        for (int v : writes("coin"))
            EXPECT_GE(v, 0);
        // Recorded in the test report, where they show whether a run really reached the videos and
        // purchases or passed with little done.
        RecordProperty("grants_seed_" + std::to_string(seed), grants);
        RecordProperty("spent_seed_" + std::to_string(seed), spent);
    }
}

// A store that cannot save (its lock held elsewhere past the wait, as a full disk also refuses): the room
// grants nothing it could not save, so what the child sees is always what a relaunch will show.
TEST_F(DressUpTest, WhatTheStoreCannotSaveIsNeitherGrantedNorShownAndWorksOnceTheStoreDoes) {
    // Inside this test the enumerator hides the struct Purchase declared above.
    enum Change { Purchase, BankedGrant, VideoOverAnUnbankedGrant };
    for (Change change : {Purchase, BankedGrant, VideoOverAnUnbankedGrant}) {
        SCOPED_TRACE(change);
        fresh();
        testsupport::HeldStoreLock disk("dressup-" + std::to_string(change));
        engine::Services::setStore(disk.open({{"coin", 60}}));
        auto& store = engine::Services::store();
        // Given no values, since the coins were put into the file when it was opened above.
        startReady();
        if (change == Purchase) openBuyPopup(0, 2);
        if (change == VideoOverAnUnbankedGrant) {
            openBuyPopup(0, 5);
            tapNode("buyButton"); // 60 < 100: the store popup
            eng().advance(1.1);
        }
        // A grant reaches the disk in the same frame as the lock is taken, so only its banking is refused.
        if (change != Purchase) {
            ASSERT_TRUE(store.setIntegerForKey("COINS", 100));
        }
        ASSERT_TRUE(disk.hold());
        // Counts taken here serve as the baseline, because the video case has already sounded one
        // refusal while bringing up the store popup.
        const size_t wrongBefore = soundCount("m_wrong.mp3"), coinBefore = soundCount("m_coin.mp3");
        if (change == Purchase) tapNode("buyButton");
        if (change == VideoOverAnUnbankedGrant) tapNode("storeButton1");
        // About ten timer ticks, each meeting the held lock; the bound on log lines below depends
        // on this length.
        eng().advance(2.0);

        EXPECT_EQ(disk.saved("coin"), std::optional<long>(60));
        EXPECT_EQ(store.getIntegerForKey("coin", 0), 60) << "the store reads what the disk holds";
        EXPECT_EQ(text("coinLabel"), "60");
        EXPECT_FALSE(shown("coinIcon")) << "no coin flies";
        EXPECT_EQ(runningScene(), "Scene_DressUp") << "no video starts over a grant that cannot be banked";
        if (change == Purchase) {
            EXPECT_EQ(disk.saved("dress1"), std::nullopt);
            EXPECT_EQ(store.getIntegerForKey("dress1", 0), 0);
            EXPECT_FALSE(shown("coinPopup"));
            EXPECT_TRUE(shown(tagName(0, 0))) << "the item stays locked";
            EXPECT_EQ(soundCount("m_coin.mp3"), coinBefore);
        } else {
            EXPECT_EQ(disk.saved("COINS"), std::optional<long>(100)) << "the grant stays pending";
        }
        if (change != BankedGrant) {
            EXPECT_EQ(soundCount("m_wrong.mp3"), wrongBefore + 1);
        }
        // Each failure is logged, but no more than a line a second, so a full disk cannot flood the log.
        size_t failures = 0;
        for (const auto& line : eng().traceLines("log"))
            failures += line.find("cannot save") != std::string::npos;
        EXPECT_GE(failures, 1u);
        // Two seconds at one line a second allow three at most: at the start, after one second and
        // after two.
        EXPECT_LE(failures, 3u);

        disk.release();
        // Just over one timer interval, so a grant left pending is banked by the next tick without
        // any tap.
        eng().advance(0.25);
        if (change == Purchase) {
            // The refused purchase closed its popup and is not tried again by itself, so the child
            // has to touch the slot once more.
            tapItem(2);
            eng().advance(1.1);
            tapNode("buyButton");
            eng().advance(0.6);
            EXPECT_EQ(disk.saved("dress1"), std::optional<long>(50));
            EXPECT_EQ(disk.saved("coin"), std::optional<long>(10));
            EXPECT_EQ(text("coinLabel"), "10");
        } else {
            // 60 + 100. The refused video added no grant of its own, or this would be 260.
            EXPECT_EQ(disk.saved("coin"), std::optional<long>(160));
            EXPECT_EQ(disk.saved("COINS"), std::optional<long>(0));
            EXPECT_EQ(text("coinLabel"), "160");
        }
        fresh(); // closes the store file before the folder goes
    }
}

} // namespace
