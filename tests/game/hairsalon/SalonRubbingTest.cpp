// Soap, shower and dryer: counted hits, the lagging bar, the paced sounds, the finish and the hand-over of
// busy.

#include "SalonFixture.h"

using engine::Vec2;

namespace {

// One tool's run through the shared 200-hit check. The step and the touch point are pointers to
// members, so the table can name them before a salon exists, and the test binds them to the
// running scene. The hits in soundHits are counted from 1.
struct RubCase {
    const char* name;
    int slot;
    game::RubbingStep Scene_HairSalon::*step;
    Vec2 (SalonTest::*point)() const;
    const char* sound;
    std::vector<int> soundHits;
    // The bar trails the progress by one hit. Soap and dryer fill it to 100 on the last hit, while
    // the shower leaves it at the trailing value, 0.5 * 199 = 99.5.
    float barAtFinish;
    int nextIcon; // index of the icon that trembles and wiggles after the put-away
};

// Counts up from first and includes last when a step lands on it: every(1, 25, 200) gives 1, 26,
// 51 and so on to 176, and every(10, 10, 200) ends on 200 itself. The step must be positive or the
// loop does not end.
std::vector<int> every(int first, int step, int last) {
    std::vector<int> out;
    for (int h = first; h <= last; h += step)
        out.push_back(h);
    return out;
}

} // namespace

// The rows share one salon and must keep this order, because the shower is offered after the soap
// is finished and the dryer after the shower. Each pass therefore also has to leave the tray free
// for the next one.
TEST_F(SalonTest, SoapShowerAndDryerTake200HitsWithTheirSoundsAndALaggingBar) {
    const RubCase cases[] = {
        {"soap", 1, &Scene_HairSalon::soapStep, &SalonTest::onBubbles, "m_towel.mp3", every(1, 10, 200), 100,
         1},
        {"shower", 2, &Scene_HairSalon::showerStep, &SalonTest::showerOnBubbles, "m_shower.mp3",
         every(10, 10, 200), 99.5f, 2},
        {"dryer", 3, &Scene_HairSalon::dryerStep, &SalonTest::onDrops, "m_dryer.mp3", every(1, 25, 200), 100,
         3},
    };
    start();
    finishIntro();
    doShampoo();
    for (const RubCase& c : cases) {
        SCOPED_TRACE(c.name);
        game::RubbingStep& step = salon->*c.step;
        const Vec2 p = (this->*c.point)();
        down(slot(c.slot));
        ASSERT_TRUE(step.held);
        std::vector<int> soundHits;
        for (int hit = 1; hit <= 200; ++hit) {
            const int before = count(c.sound);
            move(p);
            if (count(c.sound) > before) soundHits.push_back(hit);
            if (hit < 200) {
                // The bar shows the progress as it stood before this hit: at hit 120 the step is
                // at 60 and the bar at 59.5. Hit 200 is left out because finishing sets its own
                // values, checked after the loop.
                ASSERT_FLOAT_EQ(salon->progressBar->getPercentage(), 0.5f * (hit - 1)) << "hit " << hit;
                ASSERT_FLOAT_EQ(step.progress, 0.5f * hit);
                ASSERT_FALSE(step.done) << "hit " << hit;
            }
        }
        EXPECT_EQ(soundHits, c.soundHits);
        EXPECT_TRUE(step.done);
        // The finger is still down here, so it is the last hit that lets go of the tool, not the
        // lift that follows.
        EXPECT_FALSE(step.held);
        EXPECT_FLOAT_EQ(step.progress, 100);
        EXPECT_FLOAT_EQ(salon->progressBar->getPercentage(), c.barAtFinish);
        rub(p, 5); // moves after the finish count for nothing
        EXPECT_FLOAT_EQ(step.progress, 100);
        up(p);

        // The finished tool needs one second to get home. Stopping two frames short and then
        // running three more frames brackets the landing, which empties the bar, changes its frame
        // picture and hides the tool.
        engine.advance(1 - 2 * kFrame);
        EXPECT_FLOAT_EQ(salon->progressBar->getPercentage(), c.barAtFinish) << "until stepFinish";
        EXPECT_EQ(salon->barFrame->getTextureFile(), "shs_barbg.png");
        const int btn = count("m_btn.mp3");
        engine.advance(3 * kFrame);
        EXPECT_FLOAT_EQ(salon->progressBar->getPercentage(), 0);
        EXPECT_EQ(salon->barFrame->getTextureFile(), "shs_barbg_1.png");
        EXPECT_FALSE(step.tool->isVisible());
        EXPECT_EQ(step.tool->getPosition(), slot(c.slot));
        EXPECT_FALSE(salon->busy);
        EXPECT_EQ(salon->toolIcons[c.nextIcon]->getNumberOfRunningActions(), 2u) << "tremble and wiggle";
        engine.advance(0.85);
        EXPECT_EQ(salon->barFrame->getPosition(), Vec2(298, 320));
        EXPECT_EQ(count("m_btn.mp3"), btn + 1);
    }
    EXPECT_EQ(salon->soundTick, 1200);
    // The levels are kept apart from the opacities. foamLevel stays at 255 although the bubbles
    // end at 0, and wetLevel stays at 255 although the drops do too.
    EXPECT_EQ(salon->foamLevel, 255);
    EXPECT_EQ(salon->rinseLevel, 0);
    EXPECT_EQ(salon->wetLevel, 255);
    EXPECT_EQ(salon->dryLevel, 0);
    EXPECT_EQ(salon->bubbles->getOpacity(), 0);
    EXPECT_EQ(salon->drops->getOpacity(), 0);
    for (auto* d : salon->shampooDrops)
        EXPECT_FALSE(d->isVisible()) << "the soap washed the shampoo drops away";
}

TEST_F(SalonTest, OpacitiesFollowTheHitsAndJumpToTheirFinalValues) {
    start();
    finishIntro();
    doShampoo();
    down(slot(1));
    rub(onBubbles(), 199);
    // Each hit adds one step of opacity, so 200 hits alone would reach only 200. The finishing hit
    // jumps to 255 instead.
    EXPECT_EQ(salon->bubbles->getOpacity(), 199);
    EXPECT_TRUE(salon->shampooDrops[0]->isVisible());
    rub(onBubbles(), 1);
    EXPECT_EQ(salon->bubbles->getOpacity(), 255);
    up();
    engine.advance(1.1);

    down(slot(2));
    EXPECT_TRUE(salon->showerParticle->isActive());
    rub(showerOnBubbles(), 100);
    // One pass of the shower drives both overlays: after 100 hits the foam is at 255 - 100 = 155
    // and the drops are at 100.
    EXPECT_EQ(salon->bubbles->getOpacity(), 155);
    EXPECT_EQ(salon->drops->getOpacity(), 100);
    rub(showerOnBubbles(), 100);
    EXPECT_EQ(salon->bubbles->getOpacity(), 0);
    EXPECT_EQ(salon->drops->getOpacity(), 255);
    EXPECT_FALSE(salon->showerParticle->isActive()) << "the water stops at the end of the rinse";
    engine.advanceFrames(1);
    EXPECT_EQ(count("m_sparking.mp3"), 2) << "shampoo and shower bursts";
}

TEST_F(SalonTest, MovesOffTheTargetOnlyMoveTheTool) {
    start();
    finishIntro();
    doShampoo();
    const int tick = salon->soundTick;
    down(slot(1));
    const Vec2 off(150, 100);
    rub(off, 30);
    // The last of the 30 moves has index 29, which is odd, so rub ends one pixel to the right of
    // the point.
    EXPECT_EQ(salon->soap->getPosition(), off + Vec2(1, 0));
    EXPECT_FLOAT_EQ(salon->soapStep.progress, 0);
    EXPECT_EQ(salon->soundTick, tick);
    EXPECT_EQ(salon->barFrame->getPosition(), Vec2(548, 320)) << "brought in by the taking only";
    EXPECT_EQ(count("m_towel.mp3"), 0);
    rub(onBubbles(), 200);
    up();
    engine.advance(1.1);

    // The shower tests 100 above the finger: the finger itself on the foam scores nothing.
    down(slot(2));
    const engine::Rect foam = salon->bubbles->getBoundingBox();
    // The finger is one unit below the top edge of the foam, which puts the tested point 99 units
    // above that edge and outside the box.
    rub(Vec2(foam.getMidX(), foam.getMaxY() - 1), 20);
    EXPECT_FLOAT_EQ(salon->showerStep.progress, 0);
    rub(showerOnBubbles(), 1);
    EXPECT_FLOAT_EQ(salon->showerStep.progress, 0.5f);
}

TEST_F(SalonTest, DryerKeepsItsSecondPictureAfterARelease) {
    start();
    finishIntro();
    doShampoo();
    doRub(1, onBubbles());
    doRub(2, showerOnBubbles());
    down(slot(3));
    EXPECT_EQ(salon->dryer->getTextureFile(), "shs_dryer_1.png");
    rub(onDrops(), 1);
    EXPECT_EQ(salon->dryer->getTextureFile(), "shs_dryer_2.png");
    up();
    engine.advance(1.1);
    EXPECT_FALSE(salon->busy);
    down(slot(3));
    EXPECT_TRUE(salon->dryerStep.held);
    EXPECT_EQ(salon->dryer->getTextureFile(), "shs_dryer_2.png");
    // The hit made before the release still counts, so 199 more complete the 200.
    rub(onDrops(), 199);
    EXPECT_TRUE(salon->dryerStep.done);
}

// The shower clears busy when the rinse ends so the dryer can be taken during its flight home; its put-away a
// second later must not clear busy again, or a second tool could be taken while the dryer is in use.
TEST_F(SalonTest, ShowerPutAwayLeavesBusyToTheDryer) {
    start();
    finishIntro();
    doShampoo();
    doRub(1, onBubbles());
    down(slot(2));
    rub(showerOnBubbles(), 200);
    up();
    ASSERT_TRUE(salon->showerStep.done);
    EXPECT_FALSE(salon->busy) << "cleared at once";

    engine.advance(0.2);
    down(slot(3));
    ASSERT_TRUE(salon->dryerStep.held);
    // This is 1.2 s after the rinse ended, past the shower's one-second flight and with the dryer
    // still in hand.
    engine.advance(1.0); // the shower has landed and been put away
    EXPECT_FALSE(salon->shower->isVisible());
    EXPECT_TRUE(salon->busy);
    // Finger 0 is still holding the dryer, so the second tool is tried with another touch id.
    down(slot(4), 1);
    EXPECT_FALSE(salon->combHeld) << "a second tool while the dryer is held";
    rub(onDrops(), 200);
    EXPECT_TRUE(salon->dryerStep.done);
}

TEST_F(SalonTest, DryerReleasedDuringTheShowersFlightStaysBusyUntilItLands) {
    start();
    finishIntro();
    doShampoo();
    doRub(1, onBubbles());
    down(slot(2));
    rub(showerOnBubbles(), 200);
    up();
    engine.advance(0.1);
    down(slot(3));
    ASSERT_TRUE(salon->dryerStep.held);
    rub(onDrops(), 3);
    up();
    // Counted from the end of the rinse, the shower lands at 1.0 s and the dryer, let go at 0.1 s,
    // at 1.1 s. The clock now stands at 1.05 s, between the two landings.
    engine.advance(0.95); // the shower lands while the dryer is still flying
    ASSERT_FALSE(salon->shower->isVisible());
    EXPECT_TRUE(salon->busy);
    down(slot(3));
    EXPECT_FALSE(salon->dryerStep.held) << "the dryer cannot be taken again mid-flight";
    down(slot(4), 1);
    EXPECT_FALSE(salon->combHeld);
    up(slot(4), 1);
    up(slot(3));
    engine.advance(0.2);
    EXPECT_FALSE(salon->busy);
    EXPECT_FALSE(salon->dryer->isVisible());
}
