// Layout, intro, voice, and taking and releasing the tools.

#include "SalonFixture.h"
#include "scenes/common/OverlayLayout.h"

using engine::Vec2;

namespace {

// The pictures and the voice expected for one saved animal number. Positions are not listed,
// because the test takes them from the shared overlay layout.
struct AnimalLayout {
    int animal;
    const char* body;
    const char* hair;
    const char* voice;
};

const AnimalLayout kAnimals[] = {
    {0, "sd_chr_1.png", "shs_hair_1.png", "m_cat.mp3"},
    {1, "sd_chr_2.png", "shs_hair_2.png", "m_lion.mp3"},
    {2, "sd_chr_3.png", "shs_hair_3.png", "m_zebra.mp3"},
};

// Gives GoogleTest a readable form of the parameter for its messages in place of a dump of the
// struct's bytes.
void PrintTo(const AnimalLayout& a, std::ostream* out) {
    *out << "animal " << a.animal;
}

} // namespace

class SalonAnimalLayoutTest : public SalonTest, public ::testing::WithParamInterface<AnimalLayout> {};

TEST_P(SalonAnimalLayoutTest, PicturesPositionsAndVoice) {
    const AnimalLayout& a = GetParam();
    start(a.animal);
    EXPECT_EQ(salon->body->getTextureFile(), a.body);
    EXPECT_EQ(salon->hair->getTextureFile(), a.hair);
    // The overlays where the shared layout puts them for this animal, which is where their pictures are drawn
    // for.
    const game::Overlay& foam = game::overlay(game::OverlayKind::salonBubbles, a.animal);
    const game::Overlay& wet = game::overlay(game::OverlayKind::salonDrops, a.animal);
    // From here on this local name hides the fixture's start method, which has to be called before
    // this point.
    const game::Overlay& start = game::overlay(game::OverlayKind::shampooDrop, a.animal);
    EXPECT_EQ(salon->bubbles->getTextureFile(), foam.picture);
    EXPECT_EQ(salon->bubbles->getPosition(), foam.at);
    EXPECT_EQ(salon->drops->getTextureFile(), wet.picture);
    EXPECT_EQ(salon->drops->getPosition(), wet.at);
    EXPECT_EQ(salon->drops->getRotation(), wet.rotation);
    EXPECT_EQ(salon->bubbles->getOpacity(), 0);
    EXPECT_EQ(salon->drops->getOpacity(), 0);
    EXPECT_EQ(salon->straightHair->getOpacity(), 0);
    for (auto* d : salon->shampooDrops) {
        EXPECT_EQ(d->getTextureFile(), start.picture);
        EXPECT_EQ(d->getPosition(), start.at);
        EXPECT_FLOAT_EQ(d->getScale(), start.scale);
        EXPECT_FLOAT_EQ(d->getRotation(), start.rotation);
        EXPECT_FALSE(d->isVisible());
    }
    // The voice: 10 s after the start, then every 20 s.
    engine.advanceTo(51);
    // The voice is due at 10, 30 and 50 s. Stopping at 51 s takes in the third sound and stays
    // well clear of the next one at 70 s.
    auto voice = timesOf(a.voice);
    ASSERT_EQ(voice.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(voice[i], 10 + 20 * i, kTol);
}

// The case name is cut out of the sound file's name: the two leading characters are skipped and
// the text up to the dot is kept. For "m_lion.mp3" the dot is at index 6, which leaves 6 - 2 = 4
// letters.
INSTANTIATE_TEST_SUITE_P(Animals, SalonAnimalLayoutTest, ::testing::ValuesIn(kAnimals), [](const auto& info) {
    std::string voice = info.param.voice; // "m_cat.mp3" names the case "cat"
    return voice.substr(2, voice.find('.') - 2);
});

TEST_F(SalonTest, MissingOrStrangeSavedAnimalGivesTheCat) {
    // Seven lies outside the known animals 0 to 2, so the salon must fall back to 0 for both its
    // number and its pictures.
    engine.store().setIntegerForKey("spa", 7);
    engine.runScene(Scene_HairSalon::createScene());
    auto* s = dynamic_cast<Scene_HairSalon*>(engine.scene()->getChildren().front());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->animal, 0);
    EXPECT_EQ(s->bubbles->getTextureFile(), "shs_froth.png");
    EXPECT_EQ(engine.traceLines("message").size(), 1u); // "cacheSlot1"
    EXPECT_NE(engine.traceLines("message").front().find("cacheSlot1"), std::string::npos);
}

TEST_F(SalonTest, IntroDropsTheIconsInAndOpensTheTrayAt3_9s) {
    start();
    // The icons wait 500 units to the right of their slots until their own drop-in begins.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(salon->toolIcons[k - 1]->getPosition(), slot(k) + Vec2(500, 0));
    engine.advanceTo(2.5 - kFrame);
    EXPECT_EQ(salon->toolIcons[0]->getPosition(), slot(1) + Vec2(500, 0)) << "still off screen";

    timeUntil([&] { return salon->ready; });
    // The tray opens before the last icon is in place: the landings are at 2.9, 3.2, 3.5, 3.8 and
    // 4.1 s. The half second that follows lets the fifth one land before the sounds are counted.
    EXPECT_NEAR(engine.now(), 3.9, kTol);
    engine.advance(0.5);
    auto btn = timesOf("m_btn.mp3");
    ASSERT_EQ(btn.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(btn[i], 2.5 + 0.3 * i + 0.4, kTol) << "icon " << i + 1;
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(salon->toolIcons[k - 1]->getPosition(), slot(k)) << "icon " << k;
    EXPECT_EQ(salon->toolIcons[0]->getNumberOfRunningActions(), 1u) << "slot 1 wiggles";
    EXPECT_NE(salon->toolIcons[0]->getRotation(), 0);
}

TEST_F(SalonTest, SlotOneOffersNothingBeforeTheIntroThenShampooThenSoap) {
    start();
    // The first icon has been in its slot since 2.9 s, but the tray does not open until 3.9 s. A
    // touch on it must therefore leave no trace, not even a click.
    engine.advanceTo(3.8);
    down(slot(1));
    EXPECT_FALSE(salon->shampooHeld);
    EXPECT_FALSE(salon->busy);
    EXPECT_EQ(count("m_click.mp3"), 0);
    up(slot(1));

    engine.advanceTo(4.0);
    down(slot(1));
    EXPECT_TRUE(salon->shampooHeld);
    EXPECT_TRUE(salon->busy);
    EXPECT_TRUE(salon->shampoo->isVisible());
    // Taking the tool ends the icon's wiggle and turns the icon upright, so it is not left at the
    // angle the wiggle had reached.
    EXPECT_EQ(salon->toolIcons[0]->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(salon->toolIcons[0]->getRotation(), 0);
    EXPECT_EQ(count("m_click.mp3"), 1);
    // Shampoo and soap share slot 1 and its box, so one touch must never take both. Which one it
    // gives depends on shampooDone.
    EXPECT_FALSE(salon->soapStep.held);
    move(onBubbles());
    up(onBubbles());
    engine.advance(3.8);
    ASSERT_TRUE(salon->shampooDone);
    EXPECT_EQ(salon->toolIcons[0]->getTextureFile(), "shs_tool_1_1.png");

    down(slot(1));
    EXPECT_TRUE(salon->soapStep.held);
    EXPECT_TRUE(salon->soap->isVisible());
    EXPECT_EQ(salon->barFrame->getPosition(), Vec2(548, 320));
}

TEST_F(SalonTest, LaterSlotsNeedTheirStepButCombAndScissorsAreFreeAnyTime) {
    start();
    engine.advanceTo(0.5); // icons still off screen; the hidden tools rest on their slots
    // Shower and dryer are refused because the steps before them are not done. The comb below is
    // accepted at the same moment, well before the tray opens at 3.9 s.
    for (int k : {2, 3}) {
        down(slot(k));
        EXPECT_FALSE(salon->busy) << "slot " << k;
        up(slot(k));
    }
    down(slot(4));
    EXPECT_TRUE(salon->combHeld);
    down(slot(5), 1);
    EXPECT_FALSE(salon->scissorsHeld) << "a second touch takes nothing while a tool is held";
    up(slot(5), 1);
    up(Vec2(700, 600));
    EXPECT_FALSE(salon->combHeld);
    // Half of the one-second flight has passed, so the comb is no longer held but busy is still
    // set.
    engine.advance(0.5);
    down(slot(5));
    EXPECT_FALSE(salon->scissorsHeld) << "busy while the comb flies home";
    up(slot(5));
    // Together with the earlier wait this makes 1.1 s, enough for the comb to land, be hidden and
    // free the tray.
    engine.advance(0.6);
    EXPECT_FALSE(salon->comb->isVisible());
    EXPECT_EQ(salon->comb->getPosition(), slot(4));
    down(slot(5));
    EXPECT_TRUE(salon->scissorsHeld);
}

TEST_F(SalonTest, ReleasedToolsFlyHomeInOneSecondAndWiggleAgain) {
    start();
    finishIntro();
    doShampoo();
    down(slot(1));
    // At half a percent a hit, 120 hits bring the soap to 60.
    rub(onBubbles(), 120);
    up(Vec2(500, 100));
    ASSERT_FALSE(salon->soapStep.held);
    EXPECT_TRUE(salon->busy);
    // An unfinished tool leaves the bar where it is, while finishing the step sends it away.
    EXPECT_EQ(salon->barFrame->getPosition(), Vec2(548, 320));
    const double flight = timeUntil([&] { return !salon->busy; });
    EXPECT_NEAR(flight, 1.0, kTol);
    EXPECT_FALSE(salon->soap->isVisible());
    EXPECT_EQ(salon->soap->getPosition(), slot(1));
    EXPECT_EQ(salon->toolIcons[0]->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(salon->soapStep.progress, 60);

    // Taking it again carries on at 60 %.
    down(slot(1));
    rub(onBubbles(), 1);
    // The bar shows the value from before the hit, so it repeats 60 while the step itself has
    // moved on to 60.5.
    EXPECT_FLOAT_EQ(salon->progressBar->getPercentage(), 60);
    EXPECT_FLOAT_EQ(salon->soapStep.progress, 60.5f);
}

TEST_F(SalonTest, CancelledTouchSendsTheHeldToolHomeAndKeepsItsProgress) {
    start();
    finishIntro();
    doShampoo();
    down(slot(1));
    rub(onBubbles(), 40);
    // A cancelled touch must end like a lift. If it did not, the soap would stay held and busy
    // would block the tray.
    engine.touchCancel(onBubbles().x, onBubbles().y);
    EXPECT_FALSE(salon->soapStep.held);
    const double flight = timeUntil([&] { return !salon->busy; });
    EXPECT_NEAR(flight, 1.0, kTol);
    EXPECT_FALSE(salon->soap->isVisible());
    EXPECT_EQ(salon->soap->getPosition(), slot(1));
    // The 40 hits are worth 20 percent, and the flight home does not take them back.
    EXPECT_FLOAT_EQ(salon->soapStep.progress, 20);
}

TEST_F(SalonTest, TouchSparkleFollowsTheFingerAndStopsOnLift) {
    start();
    // This touch lands away from the tools and before the tray opens. The sparkle works regardless
    // of both and does not set busy.
    down(Vec2(300, 500));
    EXPECT_TRUE(salon->trail.touchParticleOn);
    EXPECT_TRUE(salon->touchParticle->isActive());
    EXPECT_FALSE(salon->busy);
    move(Vec2(320, 510));
    EXPECT_EQ(salon->touchParticle->getPosition(), Vec2(320, 510));
    up(Vec2(320, 510));
    EXPECT_FALSE(salon->trail.touchParticleOn);
    EXPECT_FALSE(salon->touchParticle->isActive());
}

TEST_F(SalonTest, ShampooAndScissorsStayWhereTheFingerLeftThem) {
    start();
    finishIntro();
    down(slot(1));
    move(Vec2(800, 100));
    up(Vec2(800, 100));
    EXPECT_TRUE(salon->shampooHeld);
    EXPECT_TRUE(salon->busy);
    // Two seconds is twice the flight time of the tools that do go home, so the bottle is really
    // staying put. It also stays held, which keeps busy set.
    engine.advance(2);
    EXPECT_EQ(salon->shampoo->getPosition(), Vec2(800, 100));

    down(Vec2(300, 150));
    EXPECT_EQ(salon->shampoo->getPosition(), Vec2(800, 100)) << "a touch alone does not move it";
    // The first move brings the bottle straight to the finger, however far away it was left, and
    // no new touch on the tool is needed.
    move(Vec2(310, 150));
    EXPECT_EQ(salon->shampoo->getPosition(), Vec2(310, 150));
    move(onBubbles());
    up(onBubbles());
    const double script = timeUntil([&] { return salon->shampooDone; });
    // The script runs for 3.7 s from the hit. The fixture's doShampoo waits 3.8 s for this reason,
    // and a longer script would need a longer wait there.
    EXPECT_NEAR(script, 3.7, kTol);
    EXPECT_EQ(salon->shampoo->getPosition(), Scene_HairSalon::kShampooRest);
    EXPECT_TRUE(salon->shampoo->isVisible()) << "the bottle is never hidden";
    EXPECT_FALSE(salon->busy);

    down(slot(5));
    move(Vec2(900, 600));
    up(Vec2(900, 600));
    // Longer than a flight home would take, so scissors that did fly back would already have left
    // this point.
    engine.advance(1.5);
    EXPECT_TRUE(salon->scissorsHeld);
    EXPECT_EQ(salon->scissors->getPosition(), Vec2(900, 600));
    down(Vec2(200, 600));
    move(Vec2(210, 600));
    EXPECT_EQ(salon->scissors->getPosition(), Vec2(210, 600));
}

TEST_F(SalonTest, TakingATrayToolStopsOnlyTheHintsOfItsIcon) {
    start();
    // The fourth icon starts at 2.5 + 3 * 0.3 = 3.4 s and lands at 3.8 s, so the touch comes
    // halfway through its drop.
    engine.advanceTo(3.6); // icon 4 is dropping in
    down(slot(4));
    ASSERT_TRUE(salon->combHeld);
    up(Vec2(700, 600));
    engine.advanceTo(4.5);
    EXPECT_EQ(salon->toolIcons[3]->getPosition(), slot(4)) << "the drop-in carried on to the slot";

    engine.advance(1.5);
    // The tremble is added by hand, so that two hints run on this icon without the steps that lead
    // up to the comb being played.
    salon->toolIcons[3]->runAction(game::trembleForever());
    engine.advance(0.45);
    down(slot(4));
    // Both hints repeat forever and would go on turning the icon if the taking did not stop them.
    EXPECT_EQ(salon->toolIcons[3]->getNumberOfRunningActions(), 0u) << "wiggle and tremble ended";
    EXPECT_FLOAT_EQ(salon->toolIcons[3]->getRotation(), 0);
}

namespace {

/// True when two boxes share more than an edge.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // On each axis the smaller far edge must lie beyond the larger near edge. Spans 0 to 10 and 8
    // to 20 overlap because 10 > 8, while 0 to 10 and 10 to 20 only touch, since 10 > 10 is false.
    return std::min(a.getMaxX(), b.getMaxX()) > std::max(a.getMinX(), b.getMinX()) &&
           std::min(a.getMaxY(), b.getMaxY()) > std::max(a.getMinY(), b.getMinY());
}

const char* const kAnimalNames[] = {"cat", "lion", "zebra"};
// The index is the number of steps already played, so it must match the order in playTo. The texts
// also become part of test names and may therefore hold no spaces.
const char* const kStages[] = {"nothingDone", "shampooDone", "soapDone", "showerDone", "dryerDone"};

/// A tap on one slot of the tray, for one animal, once the steps before `stage` are done.
struct TrayTap {
    int animal;
    int stage; // index into kStages
    int slot;  // 1..5
};

void PrintTo(const TrayTap& t, std::ostream* out) {
    *out << kAnimalNames[t.animal] << ", " << kStages[t.stage] << ", slot " << t.slot;
}

class SalonTrayBoxesTest : public SalonTest, public ::testing::WithParamInterface<TrayTap> {
protected:
    // A tool's name, slot and box together with a pointer to its held flag in the salon. The flag
    // is read through the pointer at the time of the check, so the entry is valid only while the
    // salon lives.
    struct Tool {
        const char* name;
        int slot; // 1..5
        const bool* held;
        engine::Rect box;
    };
    /// The tools with the boxes the salon takes them from.
    std::vector<Tool> tools() const {
        // Boxes are indexed from 0 and slots from 1. Shampoo and soap both use the first box, so
        // six tools share five boxes.
        const auto& box = salon->trayBoxes;
        return {{"shampoo", 1, &salon->shampooHeld, box.at(0)},
                {"soap", 1, &salon->soapStep.held, box.at(0)},
                {"shower", 2, &salon->showerStep.held, box.at(1)},
                {"dryer", 3, &salon->dryerStep.held, box.at(2)},
                {"comb", 4, &salon->combHeld, box.at(3)},
                {"scissors", 5, &salon->scissorsHeld, box.at(4)}};
    }
    // The conditions add up instead of excluding each other: stage 3 plays the shampoo, the soap
    // and the shower in that order. Each helper waits until its tool is away, which the next one
    // needs in order to take its own.
    void playTo(int stage) {
        if (stage > 0) doShampoo();
        if (stage > 1) doRub(1, onBubbles());
        if (stage > 2) doRub(2, showerOnBubbles());
        if (stage > 3) doRub(3, onDrops());
    }
};

TEST_P(SalonTrayBoxesTest, ASlotGivesItsOwnToolOrNothing) {
    const TrayTap tap = GetParam();
    start(tap.animal);
    finishIntro();
    playTo(tap.stage);
    // A tray that is still busy would refuse the tap and let the checks below pass without testing
    // anything.
    ASSERT_FALSE(salon->busy);

    down(slot(tap.slot));
    const auto all = tools();
    for (const Tool& t : all) {
        // Read as "if held, then from this slot". Getting nothing is allowed, as with slot 2
        // before the soap is done.
        EXPECT_TRUE(!*t.held || t.slot == tap.slot) << "slot " << tap.slot << " gave the " << t.name;
        EXPECT_TRUE(t.box.containsPoint(slot(t.slot))) << t.name << " misses its slot";
        for (const Tool& other : all) {
            // Comparing slots with "less than" looks at each pair once. It also leaves out shampoo
            // and soap, whose shared box would otherwise count as an overlap.
            if (t.slot < other.slot) {
                EXPECT_FALSE(overlap(t.box, other.box)) << t.name << " and " << other.name << " overlap";
            }
        }
    }
}

// All combinations of 3 animals, 5 stages and 5 slots, 75 taps in total. Each one runs in a fresh
// salon, so a tool taken by one tap cannot influence another.
std::vector<TrayTap> everyTap() {
    std::vector<TrayTap> taps;
    for (int animal = 0; animal < 3; ++animal)
        for (int stage = 0; stage < 5; ++stage)
            for (int slot = 1; slot <= 5; ++slot)
                taps.push_back({animal, stage, slot});
    return taps;
}

// Joins the three parts into a name such as "lion_soapDone_slot3". It is unique because no two
// taps share all three values.
INSTANTIATE_TEST_SUITE_P(Taps, SalonTrayBoxesTest, ::testing::ValuesIn(everyTap()), [](const auto& info) {
    const TrayTap& t = info.param;
    return std::string(kAnimalNames[t.animal]) + "_" + kStages[t.stage] + "_slot" + std::to_string(t.slot);
});

} // namespace
