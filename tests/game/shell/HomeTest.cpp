/*
 * Plays the home screen in virtual time: the intro, the play button, the exit dialog and the music
 * loop. A test calls start() once, which writes the saved bonus values and then opens the screen;
 * tapAt() and backAt() move the clock to a time counted from that opening and act there, so their
 * times must rise within a test. Results are read back from named nodes, sounds, messages and
 * traced scene changes. The id of the playing music is kept outside the engine, so it has to be
 * reset for each new engine.
 */
#include "app/BackgroundMusic.h"
#include "app/GameConstants.h"
#include "engine/scene/MenuItemImage.h"
#include "scenes/menu/Scene_Home.h"
#include "scenes/menu/Scene_Selection.h"
#include "tests/game/gate/GateDriver.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using shelltest::events;
using shelltest::kFrame;
using shelltest::messages;
using shelltest::soundsOf;

namespace {

constexpr Vec2 kPlay{978, 370};
constexpr Vec2 kRate{88, 220};
constexpr Vec2 kMoreGames{88, 320};
constexpr Vec2 kYes{443, 118};
constexpr Vec2 kNo{653, 118};
constexpr Vec2 kIcons[4] = {{318, 320}, {488, 320}, {658, 320}, {833, 320}};
// When play has finished growing and starts to take touches: a tap at 6.05 s is ignored, one at
// 6.3 s counts. The pose times below are offsets from it.
constexpr double kGrown = 6.1;

class HomeTest : public ::testing::Test {
protected:
    // Without this, the music id left by an earlier test's engine would carry over into this one,
    // where it belongs to no sound.
    void SetUp() override { game::BackgroundMusic::forget(); }
    // A 0 is not written, so the key stays missing, as on a first launch. The values go in before
    // the scene is created, so home finds them whenever it reads them.
    void start(int arrval = 0, int dbcount = 0) {
        if (arrval) engine.store().setIntegerForKey(game::keys::kBonusCount, arrval);
        if (dbcount) engine.store().setIntegerForKey(game::keys::kBonusWait, dbcount);
        engine.runScene(Scene_Home::createScene());
    }
    void tapAt(double t, Vec2 p) {
        engine.advanceTo(t);
        engine.tap(p.x, p.y);
    }
    void backAt(double t) {
        engine.advanceTo(t);
        engine.keyBack();
    }
    // Opening the first scene is traced with the op "run", so it is not counted here.
    std::vector<e2e::TraceEvent> replacements() {
        std::vector<e2e::TraceEvent> out;
        for (auto& e : events(engine, "scene"))
            if (e.str("op") == "replace") out.push_back(e);
        return out;
    }
    bool dialogShown() {
        return engine.findByName("exitShade")->isVisible() && engine.findByName("exitPanel")->isVisible() &&
               engine.findByName("exitMenu")->isVisible();
    }
    // Not the same as !dialogShown(): all three parts must be hidden, so a half-closed dialog
    // fails both checks.
    bool dialogHidden() {
        return !engine.findByName("exitShade")->isVisible() && !engine.findByName("exitPanel")->isVisible() &&
               !engine.findByName("exitMenu")->isVisible();
    }
    size_t clicks() { return soundsOf(engine, "m_click.mp3").size(); }

    HeadlessEngine engine;
};

} // namespace

TEST_F(HomeTest, IntroDropsPlatesThenBringsTheAnimalsWithTheirVoices) {
    start();
    // Read before any time passes: the loop starts together with the scene.
    auto music = soundsOf(engine, "m_bg.mp3");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, 1.0f);

    const double drops[3] = {1.5, 1.8, 2.1};
    const float slotsX[3] = {218, 548, 878};
    for (int i = 0; i < 3; ++i) {
        Node* plate = engine.findByName("plate" + std::to_string(i + 1));
        // The drops overlap, so the steps are kept short enough for time to keep rising: plate 1
        // is checked in mid-fall at about 1.72 s, before plate 2 is checked at 1.78 s. Each fall
        // takes 0.4 s, so the last plate lands at 2.5 s.
        engine.advanceTo(drops[i] - 0.02);
        EXPECT_FLOAT_EQ(plate->getPositionY(), 1040) << "plate " << i + 1 << " waits above the screen";
        engine.advanceTo(drops[i] + 0.2 + kFrame);
        EXPECT_LT(plate->getPositionY(), 1040) << "plate " << i + 1 << " is dropping";
    }
    auto landings = soundsOf(engine, "m_btn.mp3");
    engine.advanceTo(3.0);
    landings = soundsOf(engine, "m_btn.mp3");
    ASSERT_EQ(landings.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(landings[i].t, drops[i] + 0.4, kFrame);
        Node* plate = engine.findByName("plate" + std::to_string(i + 1));
        EXPECT_NEAR(plate->getPositionX(), slotsX[i], 0.01);
        EXPECT_NEAR(plate->getPositionY(), 540, 0.01);
    }

    engine.advanceTo(5.6);
    // Gathered in one pass over all sounds, which keeps the order in which the three voices
    // played.
    std::vector<HeadlessEngine::Sound> voices;
    for (const auto& s : engine.sounds())
        if (s.file == "m_zebra.mp3" || s.file == "m_cat.mp3" || s.file == "m_lion.mp3") voices.push_back(s);
    ASSERT_EQ(voices.size(), 3u);
    const char* order[3] = {"m_zebra.mp3", "m_cat.mp3", "m_lion.mp3"};
    const double times[3] = {3.5, 4.3, 5.1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(voices[i].file, order[i]);
        EXPECT_NEAR(voices[i].t, times[i], kFrame);
        Node* animal = engine.findByName("animal" + std::to_string(i + 1));
        EXPECT_NEAR(animal->getPositionX(), 548, 0.01);
        EXPECT_NEAR(animal->getPositionY(), 320, 0.01);
    }
    // Nothing but the intro's own sounds so far.
    EXPECT_EQ(engine.sounds().size(), 1u + 3u + 3u);
}

TEST_F(HomeTest, PlayIsUntouchableUntilGrownThenPulsesAndSwings) {
    start();
    auto* play = static_cast<MenuItemImage*>(engine.findByName("play"));
    for (double t : {1.0, 5.5, 5.9, 6.05}) {
        tapAt(t, kPlay);
        EXPECT_EQ(clicks(), 0u) << "play answered at " << t << " s";
    }
    engine.advanceTo(kGrown + kFrame);
    EXPECT_NEAR(play->getScale(), 1.0, 0.02);
    struct Pose {
        double t;
        float scale, rotation;
    };
    // Pulse 1.0 / 0.9 each half second; swing to 10, 0, -10, a pause, then a full turn.
    for (Pose p : {Pose{0.5, 1.0f, 10}, Pose{1.0, 0.9f, 0}, Pose{1.25, 0.95f, -5}, Pose{1.5, 1.0f, -10},
                   Pose{2.0, 0.9f, -10}, Pose{2.3, 0.96f, -6}, Pose{2.55, 0.99f, 4}}) {
        // Between the half-second marks the scale moves evenly: 2.3 s is 0.3 s after the low of
        // 0.9, so 0.9 + 0.1 * 0.3 / 0.5 = 0.96.
        engine.advanceTo(kGrown + p.t);
        SCOPED_TRACE("t = " + std::to_string(kGrown + p.t));
        EXPECT_NEAR(play->getScale(), p.scale, 0.02);
        // Adding two full turns before fmod makes negative angles positive, so -10 and 350 compare
        // as the same pose: -10 + 720 = 710, which leaves 350.
        float rotation = std::fmod(play->getRotation() + 720.0f, 360.0f);
        EXPECT_NEAR(rotation, std::fmod(p.rotation + 720.0f, 360.0f), 2.0f);
    }
    EXPECT_TRUE(replacements().empty());
}

TEST_F(HomeTest, TwoPressesWithinTheSpinChangeTheSceneOnce) {
    start();
    tapAt(6.3, kPlay);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(soundsOf(engine, "m_play.mp3").size(), 1u);
    // This press falls inside the 0.2 s spin begun at 6.3 s. It is heard again, but must not lead
    // to a scene change of its own.
    tapAt(6.4, kPlay);
    EXPECT_EQ(soundsOf(engine, "m_play.mp3").size(), 2u);
    engine.advanceTo(6.45);
    EXPECT_TRUE(replacements().empty()); // still spinning
    engine.advanceTo(9.0);
    auto changes = replacements();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].t, 6.3 + kFrame + 0.2, 2 * kFrame);
}

TEST_F(HomeTest, PlayFollowsTheBonusSchedule) {
    struct Case {
        int arrval, dbcount;
        const char* scene;
        const char* transition;
    };
    // The first number is the count of bonuses collected, the second the days counted towards the
    // next. The next is due at 0 days after none, 3 after one, 4 after two and 8 after six; 7
    // means that none is left. So {2, 3} is one day short and play leads to the selection.
    const Case cases[] = {
        {0, 0, "Scene_DailyBonus", "fade"},
        {0, 1, "Scene_DailyBonus", "fade"},
        {1, 3, "Scene_DailyBonus", "fade"},
        {2, 4, "Scene_DailyBonus", "fade"},
        {2, 3, "Scene_Selection", "pageturn"},
        {6, 8, "Scene_DailyBonus", "fade"},
        {7, 0, "Scene_Selection", "pageturn"},
        {7, 8, "Scene_Selection", "pageturn"},
        // A count above its entry is due as if it were equal, so an odd save can never stop the bonuses.
        {2, 5, "Scene_DailyBonus", "fade"},
        {1, 4, "Scene_DailyBonus", "fade"},
        {3, INT32_MAX, "Scene_DailyBonus", "fade"},
        // "ARRVAL" outside 0..7 counts as the nearest end.
        {-1, 0, "Scene_DailyBonus", "fade"},
        {INT32_MIN, 0, "Scene_DailyBonus", "fade"},
        {9, 8, "Scene_Selection", "pageturn"},
        {INT32_MAX, 100, "Scene_Selection", "pageturn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ARRVAL " + std::to_string(c.arrval) + ", DBCOUNT " + std::to_string(c.dbcount));
        HeadlessEngine run;
        game::BackgroundMusic::forget();
        // Written even when 0, unlike in start(), so every row sets both keys.
        run.store().setIntegerForKey(game::keys::kBonusCount, c.arrval);
        run.store().setIntegerForKey(game::keys::kBonusWait, c.dbcount);
        run.runScene(Scene_Home::createScene());
        run.advanceTo(6.5);
        run.tap(kPlay.x, kPlay.y);
        // The change comes about 0.2 s after the tap and lasts 1 s, so it is over at about 7.72 s
        // and the new scene is the running one.
        run.advanceTo(8.0);
        std::vector<e2e::TraceEvent> changes;
        for (auto& e : events(run, "scene"))
            if (e.str("op") == "replace") changes.push_back(e);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].str("scene"), c.scene);
        EXPECT_EQ(changes[0].str("transition"), c.transition);
        EXPECT_NEAR(changes[0].num("seconds"), 1.0, 1e-6);
        ASSERT_NE(run.scene(), nullptr);
        EXPECT_EQ(run.scene()->getName(), c.scene);
    }
}

TEST_F(HomeTest, BackOpensTheDialogOnceAndClosesItWithoutAnAdAfterASecond) {
    start();
    EXPECT_TRUE(dialogHidden());
    backAt(1.0); // works during the intro
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(messages(engine), std::vector<std::string>{"showSlot1"});
    EXPECT_EQ(engine.javaCalls().size(), 1u);
    EXPECT_EQ(clicks(), 1u);

    // 0.9 s after the first press, so still inside the one-second latch; the press at 2.1 s is
    // past it.
    backAt(1.9); // latched
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(clicks(), 1u);

    backAt(2.1);
    EXPECT_TRUE(dialogHidden());
    EXPECT_EQ(messages(engine), std::vector<std::string>{"showSlot1"});
    EXPECT_EQ(clicks(), 2u);

    // Every opening asks for an interstitial, however recently the last one was asked for.
    backAt(3.2);
    // The presses are 1.1 s apart, each just past the latch: this one closes the dialog and the
    // next opens it again, which makes three openings and three messages.
    backAt(4.3);
    backAt(5.4);
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(messages(engine), (std::vector<std::string>{"showSlot1", "showSlot1", "showSlot1"}));
    EXPECT_EQ(engine.exitStatus(), -1);
}

TEST_F(HomeTest, OtherKeysAreIgnored) {
    start();
    engine.advanceTo(1.0);
    // Sent straight to the dispatcher to try the halves apart: the release of another key, then
    // the press of the back key without its release. Neither may open the dialog.
    engine.director().getEventDispatcher().keyReleased(KeyCode::Enter);
    engine.director().getEventDispatcher().keyPressed(KeyCode::Back);
    engine.advanceFrames(1);
    EXPECT_TRUE(dialogHidden());
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(HomeTest, GameIconsSendTheirMessageAndCloseTheDialog) {
    start();
    for (int i = 0; i < 4; ++i) {
        // The openings are 1.5 s apart, so the latch of one back press has run out before the
        // next.
        double t = 1.0 + 1.5 * i;
        backAt(t);
        ASSERT_TRUE(dialogShown());
        tapAt(t + 0.5, kIcons[i]);
        EXPECT_TRUE(dialogHidden()) << "icon " << i + 1;
        EXPECT_EQ(messages(engine).back(), "icon" + std::to_string(i + 1));
    }
    EXPECT_TRUE(engine.urls().empty());
    EXPECT_EQ(engine.exitStatus(), -1);
    // The closed dialog's icons take no touches.
    size_t before = messages(engine).size();
    tapAt(8.0, kIcons[0]);
    EXPECT_EQ(messages(engine).size(), before);
}

TEST_F(HomeTest, NoClosesTheDialogAndTheMenuUnderItStaysLive) {
    start();
    backAt(1.0);
    // The links under the dialog still answer, through the grown-ups' gate.
    tapAt(1.1, kRate);
    gatetest::answer(engine, true);
    // Passing the gate once opens one link; the second link asks again, which is why the click
    // count below holds two codes.
    tapAt(1.5, kMoreGames);
    gatetest::answer(engine, true);
    EXPECT_TRUE(dialogShown());
    ASSERT_EQ(engine.urls().size(), 2u);
    EXPECT_EQ(engine.urls()[0], "market://details?id=com.quillbeck.furbellia");
    EXPECT_EQ(engine.urls()[1], "https://play.google.com/store/apps/developer?id=qbeck");
    tapAt(1.95, kNo);
    EXPECT_TRUE(dialogHidden());
    EXPECT_EQ(clicks(), 10u) << "back, two links, three keys for each code, no";
    // Closed by "no" inside the latch second: the next back waits for the latch, then opens again.
    backAt(1.98);
    EXPECT_TRUE(dialogHidden());
    // 1.1 s after the first back press. It opens the dialog, so neither "no" nor the ignored press
    // at 1.98 s started the latch anew.
    backAt(2.1);
    EXPECT_TRUE(dialogShown());
}

TEST_F(HomeTest, YesEndsTheEngineWithStatusZero) {
    start();
    backAt(1.0);
    tapAt(1.5, kYes);
    EXPECT_EQ(engine.exitStatus(), 0);
    EXPECT_TRUE(engine.director().hasEnded());
    EXPECT_EQ(clicks(), 2u);
}

TEST_F(HomeTest, ComingHomeFiveTimesLeavesOneMusicLoop) {
    start();
    for (int i = 0; i < 5; ++i) {
        // Longer than the 1 s fade, so each change has ended before the next begins.
        engine.advance(2.0);
        engine.director().replaceScene(Scene_Home::createScene(), Transition::fade(1));
    }
    engine.advance(2.0);
    // The loop plays on into the other screens.
    engine.director().replaceScene(Scene_Selection::createScene(), Transition::pageTurn(1));
    engine.advance(2.0);

    auto loops = soundsOf(engine, "m_bg.mp3");
    // One loop from start() and one from each of the five returns. Each return stops the loop
    // before it, so five are stopped and the sixth plays on.
    ASSERT_EQ(loops.size(), 6u);
    std::vector<int> stopped = engine.stoppedSounds();
    ASSERT_EQ(stopped.size(), 5u);
    // Leaves out the last loop, which has no entry in stopped; the two sizes asserted above keep
    // stopped[i] in range.
    for (size_t i = 0; i + 1 < loops.size(); ++i) {
        EXPECT_TRUE(loops[i].loop);
        EXPECT_EQ(stopped[i], loops[i].id) << "loop " << i << " stopped before the next starts";
    }
    EXPECT_EQ(std::count(stopped.begin(), stopped.end(), loops.back().id), 0);
    EXPECT_EQ(game::BackgroundMusic::playingId(), loops.back().id);
}
