/*
 * Plays the dress-up room through to its end and checks what follows the Next button, the
 * level-complete popup's buttons and the back key. Each test starts a room with startReady(),
 * brings it to a state by taps, and lets the headless engine's clock run to chosen moments.
 * Results are read from node visibility and scale, from the sound list, and from the traced
 * messages, store writes and scene changes. These records pile up over a run, so tests note a
 * count before acting and compare afterwards, or call fresh() to begin with a new engine.
 */
#include "DressUpFixture.h"
#include "tests/game/gate/GateDriver.h"

#include <functional>

namespace {

// One frame at 60 frames a second, added to a deadline so that the last step of a movement has
// been taken before it is checked.
constexpr double kFrame = 1.0 / 60;

// The helpers stay public because the case tables below call them from lambdas through a reference
// to the fixture.
class DressUpCompletionTest : public DressUpTest {
public:
    void wearAll() {
        // Item c % 2 picks 0, 1, 0, 1 over the four categories. Items 0 and 1 are the free ones,
        // so this works with no coins, and both slots get used.
        for (int c = 0; c < 4; ++c)
            wear(c, c % 2);
        // A failed ASSERT returns from wearAll() only; the calling test runs on.
        ASSERT_TRUE(shown("nextButton"));
    }
    /// Wears everything, presses Next and waits until the popup has settled.
    void openCompletePopup() {
        wearAll();
        tapNode("nextButton");
        // The popup starts to drop 4 s after the press and rests at about 5.3 s, so 5.4 s leaves a
        // small margin.
        eng().advance(5.4);
    }
    /// Sounds played once (the home screen's music loop does not count).
    size_t effects() {
        return std::count_if(eng().sounds().begin(), eng().sounds().end(),
                             [](const auto& s) { return !s.loop; });
    }
    size_t count(const std::vector<std::string>& list, const std::string& item) {
        return std::count(list.begin(), list.end(), item);
    }
};

// Follows the celebration along its time line: click at once, cheer after 1 s, popup from 4 s, at
// rest by 5.3 s.
TEST_F(DressUpCompletionTest, NextButtonCheersAtOneSecondAndDropsThePopupAtFour) {
    startReady();
    wearAll();
    const size_t clicks = soundCount("m_click.mp3");
    tapNode("nextButton");
    // Read after the tap, so the moments below count from the end of the press.
    const double pressed = eng().now();
    EXPECT_EQ(soundCount("m_click.mp3"), clicks + 1);
    EXPECT_FALSE(shown("nextButton"));
    eng().advanceFrames(1);
    EXPECT_EQ(count(messages(), "showSlot3"), 1u);

    // Checks at 0.98 s and 1.02 s stand more than one frame (about 0.017 s) either side of the
    // cheer, so rounding to a frame cannot tip them over.
    eng().advanceTo(pressed + 0.98);
    EXPECT_EQ(soundCount("m_scene_done.mp3"), 0u);
    EXPECT_EQ(node("completePopup")->getScale(), 0.0f);
    eng().advanceTo(pressed + 1.02);
    EXPECT_EQ(soundCount("m_scene_done.mp3"), 1u);
    eng().advanceTo(pressed + 3.98);
    EXPECT_EQ(node("completePopup")->getScale(), 0.0f);
    eng().advanceTo(pressed + 4.1);
    EXPECT_TRUE(shown("completePopup"));
    EXPECT_GT(node("completePopup")->getScale(), 0.0f);
    eng().advanceTo(pressed + 5.3 + kFrame);
    EXPECT_NEAR(node("completePopup")->getScale(), 1.0, 1e-4);
    EXPECT_NEAR(node("completePopup")->getPositionX(), 548, 1e-3);
    EXPECT_NEAR(node("completePopup")->getPositionY(), 320, 1e-3);

    // The wardrobe is closed for good.
    tapCategory(0);
    EXPECT_FALSE(shown(itemName(0, 0)));
}

// Two ways to return to idle after Next: cancelling a buy popup and the landing of an item.
// Neither may open the wardrobe again.
TEST_F(DressUpCompletionTest, TheWardrobeStaysShutAfterNextEvenIfALandingItemOrAPopupClearsBusy) {
    startReady();
    wearAll();
    tapCategory(0);
    tapItem(2); // a locked bell: the buy popup rises
    eng().advance(1.1);
    tapCategory(1);
    tapItem(0); // ignored while the buy popup is up
    tapNode("nextButton");
    tapNode("cancelButton");
    tapCategory(2);
    // Cancelling alone would leave the wardrobe open to touches, so this holds only if Next took
    // effect while the buy popup was up.
    EXPECT_FALSE(shown(itemName(2, 0)));

    fresh();
    startReady();
    wearAll();
    tapCategory(3);
    tapItem(1);
    eng().advance(0.3);
    tapNode("nextButton"); // pressed while the purse still flies
    // With the 0.3 s above this passes the one-second flight, so the purse has landed before the
    // category is tapped.
    eng().advance(1.0);
    tapCategory(0);
    EXPECT_FALSE(shown(itemName(0, 0)));
    eng().advance(4.5);
    EXPECT_TRUE(shown("completePopup"));
}

TEST_F(DressUpCompletionTest, NextPressedWhileAnItemFliesNeverShowsAgainAndTheCelebrationRunsOnce) {
    startReady();
    wearAll();
    // The centre is kept as a point while the button is still shown, so the later tap hits that
    // place whatever has become of the node. Adding half the content size gives the centre only
    // for an unscaled button.
    const engine::Vec2 nextAt = node("nextButton")->convertToWorldSpace(engine::Vec2(0, 0)) +
                                engine::Vec2(node("nextButton")->getContentSize().width / 2,
                                             node("nextButton")->getContentSize().height / 2);
    tapCategory(2);
    tapItem(1); // a hat flies for a second
    eng().advance(0.3);
    tapNode("nextButton");
    eng().advance(1.0); // the hat lands
    EXPECT_FALSE(shown("nextButton")) << "Next shows again on the landing";
    // A second press where Next was, once the popup has settled, must not start the celebration again.
    eng().advance(5.0);
    ASSERT_NEAR(node("completePopup")->getScale(), 1.0, 1e-4);
    eng().tap(nextAt.x, nextAt.y);
    // Long enough for a whole second celebration: its cheer would come after 1 s and make the
    // count below 2.
    eng().advance(6.0);
    EXPECT_EQ(count(messages(), "showSlot3"), 1u);
    EXPECT_EQ(soundCount("m_scene_done.mp3"), 1u);
    EXPECT_NEAR(node("completePopup")->getScale(), 1.0, 1e-4) << "the settled popup dropped in again";
}

// Runs each button in its own engine, so that link and message records start empty for every row.
TEST_F(DressUpCompletionTest, EveryPopupButtonAsksForAnAdFirstThenLeavesOrOpensItsLink) {
    struct Case {
        const char* button;
        const char* nextScene; // empty: stays
        // Null for the buttons that change the scene, since no gate opens for them.
        const char* message;   // what the gate sends after a right answer
    };
    const Case cases[] = {
        {"homeButton", "Scene_Home", nullptr},           {"playAgainButton", "Scene_DressUp", nullptr},
        {"nextRoundButton", "Scene_Selection", nullptr}, {"rateButton", nullptr, "rateUs"},
        {"moreGamesButton", nullptr, "moreGames"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.button);
        fresh();
        // Both values differ from 0, which saved() gives for a missing key, so a lost or cleared
        // value shows up at the end.
        startReady({{"spa", 2}, {"coin", 3}});
        openCompletePopup();
        const size_t messagesBefore = messages().size();
        const size_t scenesBefore = sceneChanges().size();
        const size_t clicks = soundCount("m_click.mp3");
        tapNode(tc.button);
        EXPECT_EQ(soundCount("m_click.mp3"), clicks + 1);
        // The next scene may announce its own placements afterwards.
        std::vector<std::string> sent = messages();
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(messagesBefore));
        std::vector<std::string> expected{"showSlot1"};
        // A button that stays on the screen must have sent the ad request and nothing else: the
        // link's own message waits for the gate.
        if (!tc.nextScene) {
            EXPECT_EQ(sent, expected);
        }
        // For a scene change only the first message is compared. If none was sent, the list stays
        // empty and the comparison fails.
        sent.resize(std::min(sent.size(), expected.size()));
        EXPECT_EQ(sent, expected);

        const size_t coinWrites = writes("coin").size();
        // Outlasts the one-second fade, so the new scene is the running one.
        eng().advance(1.2);
        std::vector<std::string> scenes = sceneChanges();
        scenes.erase(scenes.begin(), scenes.begin() + static_cast<long>(scenesBefore));
        if (tc.nextScene) {
            EXPECT_EQ(scenes, std::vector<std::string>{std::string("replace ") + tc.nextScene + " fade 1"});
            EXPECT_EQ(runningScene(), tc.nextScene);
            // Playing again starts another dress-up room, where a coin write need not come from
            // the old layer.
            if (std::string(tc.nextScene) != "Scene_DressUp") {
                EXPECT_EQ(writes("coin").size(), coinWrites) << "the timer stops with the layer";
            }
        } else {
            // The link waits for a grown-up's right answer, then goes out once.
            EXPECT_TRUE(scenes.empty());
            EXPECT_TRUE(eng().urls().empty());
            gatetest::answer(eng(), true);
            EXPECT_EQ(messages().back(), tc.message);
            EXPECT_EQ(eng().urls().size(), 1u);
            EXPECT_TRUE(shown("completePopup"));
            // A right answer does not use the button up: it must open the gate again, or answer()
            // fails its own check.
            tapNode(tc.button); // any number of times
            gatetest::answer(eng(), true);
            EXPECT_EQ(eng().urls().size(), 2u);
        }
        // Values seeded by start() do not appear in writes(), so an empty list means the game
        // wrote nothing to the key.
        EXPECT_TRUE(writes("spa").empty()) << "leaving through the popup keeps the animal";
        EXPECT_EQ(saved("spa"), 2);
        EXPECT_EQ(saved("coin"), 3);
    }
}

// Presses the key once during the intro and once after it, with no touch before either. Leaving
// would write 0 to "spa", so the saved 1 shows the room was not left.
TEST_F(DressUpCompletionTest, BackKeyDoesNothingBeforeTheFirstTouch) {
    start({{"spa", 1}});
    eng().advanceTo(1.0);
    eng().keyBack();
    eng().advanceTo(kIntroDone);
    eng().keyBack();
    eng().advance(1.2);
    EXPECT_EQ(runningScene(), "Scene_DressUp");
    EXPECT_EQ(count(messages(), "showSlot1"), 0u);
    EXPECT_EQ(saved("spa"), 1);
}

TEST_F(DressUpCompletionTest, BackKeyLeavesOnceWhateverIsShownAndForgetsTheAnimal) {
    struct Case {
        const char* name;
        std::function<void(DressUpCompletionTest&)> setUp;
    };
    // The room ignores the back key until it has been touched. The first row supplies just that
    // touch; the other rows touch the screen on their way.
    const Case cases[] = {
        {"after a stray touch", [](DressUpCompletionTest& t) { t.eng().tap(548, 320); }},
        {"category open", [](DressUpCompletionTest& t) { t.tapCategory(1); }},
        {"item flying",
         [](DressUpCompletionTest& t) {
             t.tapCategory(1);
             t.tapItem(0);
             t.eng().advance(0.4);
         }},
        {"buy popup", [](DressUpCompletionTest& t) { t.openBuyPopup(2, 3); }},
        {"store popup",
         [](DressUpCompletionTest& t) {
             t.openBuyPopup(2, 3);
             t.tapNode("buyButton");
             t.eng().advance(1.1);
             ASSERT_TRUE(t.shown("storePopup"));
         }},
        {"level-complete popup", [](DressUpCompletionTest& t) { t.openCompletePopup(); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        fresh();
        startReady({{"spa", 2}});
        tc.setUp(*this);
        // Counted after the set-up, so that only requests made by the key press are compared.
        const size_t ads = count(messages(), "showSlot1");
        const size_t sounds = effects();
        const size_t scenesBefore = sceneChanges().size();
        eng().keyBack();
        // Read before the clock moves, so sounds played later, during the fade, are not blamed on
        // the key.
        const size_t soundsAtPress = effects();
        eng().advance(0.5);
        // The second press falls in the middle of the one-second fade and must not add an ad, a
        // store write or a scene change.
        eng().keyBack();
        eng().advance(1.0);
        EXPECT_EQ(count(messages(), "showSlot1"), ads + 1);
        EXPECT_EQ(soundsAtPress, sounds) << "the back key is silent";
        EXPECT_EQ(writes("spa"), std::vector<int>{0});
        std::vector<std::string> scenes = sceneChanges();
        scenes.erase(scenes.begin(), scenes.begin() + static_cast<long>(scenesBefore));
        EXPECT_EQ(scenes, std::vector<std::string>{"replace Scene_Home fade 1"});
        EXPECT_EQ(runningScene(), "Scene_Home");
    }
}

} // namespace
