/*
 * Checks the dress-up room from its intro to the moment the Next button appears. The tests tap
 * categories and items by their screen positions and step the headless clock around known moments,
 * such as the landing one second after a pick. A free item flies and is then worn, while a locked
 * one opens the buy popup. While an item is in flight the wardrobe ignores touches, so a test must
 * let it land before opening the next category. Expected picture names and node names count from
 * 1, the indexes in the code from 0.
 */
#include "DressUpFixture.h"

#include "engine/scene/ParticleSystem.h"

#include <array>

namespace {

// Indexed by animal, 0 to 2, in the same order as the animal numbers in the picture names.
const char* const kVoices[] = {"m_cat.mp3", "m_lion.mp3", "m_zebra.mp3"};

// The bar moves first and the categories wait off screen until it is in place.
TEST_F(DressUpTest, IntroSlidesTheBarThenPopsTheCategoriesInOneAfterTheOther) {
    start();
    EXPECT_EQ(node("sideBar")->getPosition(), engine::Vec2(108, 320));
    eng().advanceTo(1.5);
    EXPECT_NEAR(node("sideBar")->getPositionX(), 548, 1);
    // Each button waits 350 left of x = 98, at -252, which is outside the screen.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(node("category_" + std::to_string(c + 1))->getPositionX(), 98 - 350);

    eng().advanceTo(kIntroDone);
    EXPECT_NEAR(node("sideBar")->getPositionX(), 548, 0.01);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(node("category_" + std::to_string(c + 1))->getPositionX(), D::categoryHome[c].x, 0.01);
    std::vector<double> pops = soundTimes("m_popUp.mp3");
    ASSERT_EQ(pops.size(), 4u);
    // Expected at 3.6, 3.9, 4.2 and 4.5 s. A sound starts on a frame, so it may be off by one
    // frame, with a little more for rounding.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(pops[c], 3.6 + 0.3 * c, 1.0 / 60 + 1e-6) << "category " << c;
}

// Touches are refused at 2.3 s and accepted at 2.45 s, well before the buttons reach their places.
TEST_F(DressUpTest, CategoriesIgnoreTouchesUntilTheIntroIsReadyThenHitTheirCurrentBox) {
    start();
    eng().advanceTo(2.3);
    // Taps where the button is now and not at its resting place, so the silence below means a
    // refused touch and not a miss.
    engine::Vec2 p = node("category_1")->getPosition();
    eng().tap(p.x, p.y);
    EXPECT_FALSE(shown("itemPanel"));
    EXPECT_EQ(soundCount("m_click.mp3"), 0u);

    eng().advanceTo(2.45); // ready, but the button still waits off screen where it was made
    p = node("category_1")->getPosition();
    eng().tap(p.x, p.y);
    EXPECT_TRUE(shown("itemPanel"));
    EXPECT_TRUE(shown(itemName(0, 0)));
}

TEST_F(DressUpTest, TheAnimalSpeaksAtOnceAndEveryTenSeconds) {
    // A saved value outside 0..2 (never written by the game) falls back to the cat.
    const std::pair<int, int> savedToAnimal[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    // Each pair is the saved value and the animal expected for it: 3 and -1 both give animal 0.
    for (auto [saved, animal] : savedToAnimal) {
        SCOPED_TRACE(saved);
        fresh();
        start({{"spa", saved}});
        // By 25 s the voice has sounded at 0, 10 and 20 s, and the next is due at 30 s, which
        // makes exactly three.
        eng().advanceTo(25);
        std::vector<double> times = soundTimes(kVoices[animal]);
        ASSERT_EQ(times.size(), 3u);
        for (int n = 0; n < 3; ++n)
            EXPECT_NEAR(times[n], 10.0 * n, 1.0 / 60 + 1e-6);
        const std::string a = std::to_string(animal + 1);
        EXPECT_EQ(picture("animal"), "sd_chr_" + a + ".png");
        EXPECT_EQ(picture("eyesClosed"), "sd_chr_" + a + "_eyes_close.png");
        // The first bell's picture is already set for this animal, although nothing has been worn
        // yet.
        EXPECT_EQ(picture("worn_1"), "sd_bell_" + a + "_1.png");
    }
}

// Goes through all sixteen locked items with no coins: picking one must open the popup, fly
// nothing and leave the category open after a cancel.
TEST_F(DressUpTest, FreshStoreShowsEveryPriceTagAndLockedItemsOpenTheBuyPopup) {
    startReady();
    EXPECT_EQ(text("coinLabel"), "0");
    // Prices of items 2 to 5, hence the i - 2 below: item 3 shows prices[1], "60". Tag k likewise
    // belongs to item k + 2.
    const char* prices[] = {"50", "60", "80", "100"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        tapCategory(c);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(shown(itemName(c, i)));
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(shown(tagName(c, k)));
        for (int other = 0; other < 4; ++other) {
            if (other != c) {
                EXPECT_FALSE(shown(itemName(other, 0)));
            }
        }

        for (int i = 2; i < 6; ++i) {
            tapItem(i);
            EXPECT_TRUE(shown("coinPopup"));
            EXPECT_FALSE(shown("flyingItem"));
            eng().advance(1.1);
            EXPECT_EQ(text("priceLabel"), prices[i - 2]);
            EXPECT_NEAR(node("coinPopup")->getScale(), 1.0, 1e-3);
            EXPECT_TRUE(shown(itemName(c, i))) << "the category stays open";
            tapNode("cancelButton");
            EXPECT_FALSE(shown("coinPopup"));
            EXPECT_TRUE(shown(itemName(c, 0)));
        }
        // Still open and touchable after cancelling: a free item flies.
        tapItem(c % 2);
        EXPECT_TRUE(shown("flyingItem"));
        // Lets the item land; the next category's tap would be ignored during the flight.
        eng().advance(1.1);
    }
    // Opening and cancelling must not write to any item's key.
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(writes(D::itemKeyTable[c][k]).empty());
    EXPECT_EQ(saved("coin"), 0);
}

// Follows one flight per row, from the first frame to the end of the sparkle half a second after
// landing.
TEST_F(DressUpTest, FreeItemsFlyFromTheirSlotAndLandTwiceWithSparkleAndVoice) {
    struct Case {
        int animal, category, item;
        const char* worn;
        engine::Vec2 sparkle;
        bool sparkSound;
    };
    // The sparkle's place depends on the item as well as the category: bell 0 sparkles at x 548,
    // bell 1 at x 448. Only categories 0 and 1 add the sparking sound.
    const Case cases[] = {
        {0, 0, 0, "sd_bell_1_1.png", {548, 320}, true}, {1, 1, 1, "sd_shoes_2_2.png", {473, 140}, true},
        {2, 2, 0, "sd_hat_3_1.png", {448, 470}, false}, {1, 3, 1, "sd_purse_2_2.png", {548, 170}, false},
        {2, 0, 1, "sd_bell_3_2.png", {448, 320}, true}, {0, 3, 0, "sd_purse_1_1.png", {548, 270}, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.worn);
        fresh();
        startReady({{"spa", tc.animal}, {"coin", 1000}}); // coins change nothing for the free items
        tapCategory(tc.category);
        // Read before the tap, so the landing is expected one second after this, between the
        // checks at 0.98 s and 1.02 s.
        const double picked = eng().now();
        tapItem(tc.item);
        EXPECT_TRUE(shown("flyingItem"));
        EXPECT_EQ(picture("flyingItem"), tc.worn);
        EXPECT_NEAR(node("flyingItem")->getPositionY(), D::itemSlots[tc.item].y, 6); // one frame of flight
        EXPECT_LT(node("flyingItem")->getScale(), 0.05f);

        eng().advanceTo(picked + 0.98);
        EXPECT_TRUE(shown("flyingItem"));
        // Counting from here leaves out what the animal said when the room opened.
        const double landing = eng().now();
        eng().advanceTo(picked + 1.02);
        const std::string worn = "worn_" + std::to_string(tc.category + 1);
        EXPECT_FALSE(shown("flyingItem"));
        EXPECT_TRUE(shown(worn));
        EXPECT_EQ(picture(worn), tc.worn);
        auto* particle = static_cast<engine::ParticleSystem*>(node("doneParticle"));
        EXPECT_EQ(particle->getPosition(), tc.sparkle);
        EXPECT_TRUE(particle->isActive());
        EXPECT_EQ(soundCount("m_sparking.mp3", landing), tc.sparkSound ? 2u : 0u) << "the arrival runs twice";
        EXPECT_EQ(soundCount(kVoices[tc.animal], landing), 2u);
        EXPECT_FALSE(shown("itemPanel"));
        EXPECT_FALSE(shown(itemName(tc.category, tc.item)));

        // The sparkle starts with the landing at 1 s and lasts half a second: still active at 1.3
        // s, over by 1.52 s.
        eng().advanceTo(picked + 1.3);
        EXPECT_TRUE(particle->isActive());
        eng().advanceTo(picked + 1.52);
        EXPECT_FALSE(particle->isActive());
    }
}

TEST_F(DressUpTest, WhileAnItemFliesTheWardrobeIgnoresTouches) {
    startReady();
    tapCategory(0);
    tapItem(0);
    eng().advance(0.3);
    tapCategory(2);
    EXPECT_FALSE(shown(itemName(2, 0)));
    // A second pick during the flight must neither replace the flying picture nor change what is
    // worn on landing.
    tapItem(1); // the bell items are still shown under the flying item
    EXPECT_EQ(picture("flyingItem"), "sd_bell_1_1.png");
    eng().advance(1.0);
    EXPECT_EQ(picture("worn_1"), "sd_bell_1_1.png");
    EXPECT_FALSE(shown("flyingItem"));
    // Idle again: the hat opens now.
    tapCategory(2);
    EXPECT_TRUE(shown(itemName(2, 0)));
}

TEST_F(DressUpTest, PickingTheSameItemAgainReplaysTheFlightAndKeepsThePicture) {
    startReady();
    wear(1, 1);
    size_t sparks = soundCount("m_sparking.mp3");
    wear(1, 1);
    EXPECT_EQ(picture("worn_2"), "sd_shoes_1_2.png");
    // Each arrival plays the sound twice, so one repeated flight adds two.
    EXPECT_EQ(soundCount("m_sparking.mp3"), sparks + 2);
    wear(1, 0);
    EXPECT_EQ(picture("worn_2"), "sd_shoes_1_1.png");
}

TEST_F(DressUpTest, OpeningAnotherCategorySwapsTheItemsAndKeepsThePanel) {
    // A value stored under "cap2" marks the item as bought, which takes away the second price tag
    // of category 2 and leaves the first.
    startReady({{"cap2", 60}});
    tapCategory(0);
    tapCategory(0); // the open category's own button does nothing
    EXPECT_EQ(soundCount("m_click.mp3"), 1u);
    tapCategory(2);
    EXPECT_TRUE(shown("itemPanel"));
    EXPECT_FALSE(shown(itemName(0, 0)));
    EXPECT_FALSE(shown(tagName(0, 0)));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(shown(itemName(2, i)));
    EXPECT_TRUE(shown(tagName(2, 0)));
    EXPECT_FALSE(shown(tagName(2, 1))) << "cap2 is paid for";
    // Category 1 was not opened here, so this is the scale its items have from the start.
    EXPECT_NEAR(node(itemName(1, 0))->getScale(), 0.7, 1e-6);
}

// Four orders, in which every category comes last once, show that the count of worn categories
// matters and not which one was worn last.
TEST_F(DressUpTest, NextButtonAppearsOnTheArrivalThatCompletesTheFourthCategoryInAnyOrder) {
    const std::array<std::array<int, 4>, 4> orders{{{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}, {1, 3, 0, 2}}};
    for (const auto& order : orders) {
        fresh();
        startReady();
        // The pointer belongs to the current engine and is looked up again after each fresh().
        auto* next = eng().findByName("nextButton");
        for (int n = 0; n < 4; ++n) {
            const int c = order[n];
            // Taps directly because wear() would run past the landing, and the button must be
            // checked on both sides of it.
            eng().tap(D::categoryHome[c].x, D::categoryHome[c].y);
            engine::Vec2 p = D::itemSlots[n % 2] + D::kItemButtonOffset;
            eng().tap(p.x, p.y);
            // The checks stand at about 0.95 s and 1.05 s, around the landing at 1 s.
            eng().advance(0.95);
            EXPECT_FALSE(next->isVisible()) << "before arrival " << n;
            eng().advance(0.1);
            EXPECT_EQ(next->isVisible(), n == 3) << "after arrival " << n;
        }
        // More items can still be worn; the button stays.
        eng().tap(D::categoryHome[0].x, D::categoryHome[0].y);
        engine::Vec2 p = D::itemSlots[1] + D::kItemButtonOffset;
        eng().tap(p.x, p.y);
        eng().advance(1.1);
        EXPECT_TRUE(next->isVisible());
    }
}

} // namespace
