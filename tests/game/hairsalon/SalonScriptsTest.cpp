// Shampoo, comb and scissors scripts, the closing bounce, the Next button and the back key.

#include "SalonFixture.h"

using engine::Vec2;

namespace {

// Expected points and times for one animal's scripts. The times are seconds from the hit, the
// moment a tool touches its target and its script takes over from the finger.
struct ScriptTiming {
    int animal;
    Vec2 pourPoint;
    Vec2 firstDropEnd, secondDropEnd;
    Vec2 combEnd;
    double combFinish; // hit to the comb's flight home
    double combSound;
    bool straightens;
    double scissorsFinish;
};

// The rows are filled by position, so they must follow the field order above. The animal number is
// also the value saved under "spa" and the index of the case name.
const ScriptTiming kTimings[] = {
    {0, {723, 540}, {688, 410}, {718, 410}, {548, 440}, 3.2, 0.5, true, 4.1},
    {1, {648, 380}, {618, 180}, {648, 160}, {548, 210}, 3.0, 1.0, false, 6.1},
    {2, {548, 580}, {518, 510}, {518, 460}, {498, 370}, 3.0, 0.5, false, 5.1},
};

// GoogleTest finds this overload through the argument's namespace and uses it when it prints the
// parameter. Without it the report would show the raw bytes of the struct.
void PrintTo(const ScriptTiming& c, std::ostream* out) {
    *out << "animal " << c.animal;
}

class SalonScriptTest : public SalonTest, public ::testing::WithParamInterface<ScriptTiming> {};

// The result becomes part of the test's name, so it has to be unique among the rows and made of
// letters, digits or underscores.
std::string caseName(const ::testing::TestParamInfo<ScriptTiming>& info) {
    static const char* names[] = {"cat", "lion", "zebra"};
    return names[info.param.animal];
}

} // namespace

TEST_P(SalonScriptTest, ShampooPoursTwoDropsAndRestsOffScreen) {
    const ScriptTiming& c = GetParam();
    start(c.animal);
    finishIntro();
    down(slot(1));
    EXPECT_FLOAT_EQ(salon->shampoo->getScale(), c.animal == 2 ? 0.5f : 1.0f);
    move(onBubbles());
    up(onBubbles());
    // The hit ends the holding, but busy stays set until the whole script is over, which keeps the
    // other tools out of reach meanwhile.
    EXPECT_FALSE(salon->shampooHeld);
    EXPECT_TRUE(salon->busy);
    // The extra frame in these waits lets an action that ends on the boundary finish despite the
    // rounding of added frames.
    engine.advance(0.3 + kFrame);
    EXPECT_EQ(salon->shampoo->getPosition(), c.pourPoint);
    engine.advance(0.5 + 0.3 + kFrame);
    EXPECT_FLOAT_EQ(salon->shampoo->getRotation(), -60);
    EXPECT_EQ(salon->shampooDrops[0]->getPosition(), c.firstDropEnd);
    EXPECT_FALSE(salon->shampooDrops[1]->isVisible());
    EXPECT_EQ(count("m_drop.mp3"), 1);
    engine.advance(1.0);
    EXPECT_TRUE(salon->shampooDrops[1]->isVisible());
    EXPECT_EQ(salon->shampooDrops[1]->getPosition(), c.secondDropEnd);
    EXPECT_EQ(count("m_drop.mp3"), 2);
    // The icon of slot 1 already shows its second picture while the script is still running. The
    // soap cannot be taken yet, because busy is set.
    EXPECT_EQ(salon->toolIcons[0]->getTextureFile(), "shs_tool_1_1.png");
    EXPECT_TRUE(salon->busy);
    // The waits now add up to about 4.03 s, past the end of the 3.7 s script.
    engine.advance(1.9);
    EXPECT_TRUE(salon->shampooDone);
    EXPECT_FALSE(salon->busy);
    EXPECT_EQ(salon->shampoo->getPosition(), Scene_HairSalon::kShampooRest);
    EXPECT_FLOAT_EQ(salon->shampoo->getRotation(), 0);
    EXPECT_EQ(salon->toolIcons[0]->getNumberOfRunningActions(), 1u) << "wiggle";
    EXPECT_EQ(count("m_sparking.mp3"), 1);
}

TEST_P(SalonScriptTest, CombRunsItsPathAndFinishes) {
    const ScriptTiming& c = GetParam();
    start(c.animal);
    finishIntro();
    // The comb needs no earlier step, so the test goes straight to it after the intro.
    down(slot(4));
    ASSERT_TRUE(salon->combHeld);
    move(underBody()); // the hit point is 190 above the finger
    EXPECT_FALSE(salon->combHeld);
    EXPECT_TRUE(salon->busy);
    up(underBody());
    EXPECT_EQ(salon->doneParticle->getPosition(), Vec2(454, 420));
    const double hit = engine.now();

    engine.advance(2.0 + kFrame);
    EXPECT_EQ(salon->comb->getPosition(), c.combEnd);
    auto comb = timesOf("m_comb.mp3");
    ASSERT_EQ(comb.size(), 1u);
    EXPECT_NEAR(comb[0] - hit, c.combSound, kTol);

    // The comb reaches its end point within two seconds and rests there until the finish. Looking
    // one frame before and two frames after the finish catches the moment it leaves.
    engine.advanceTo(hit + c.combFinish - kFrame);
    EXPECT_EQ(salon->comb->getPosition(), c.combEnd) << "still resting before the finish";
    engine.advanceTo(hit + c.combFinish + 2 * kFrame);
    EXPECT_NE(salon->comb->getPosition(), c.combEnd) << "flying home after the finish";
    // Only the cat's row straightens: there the straight picture replaces the curly one by
    // swapping opacities. The other two animals keep their own hair after combing.
    EXPECT_EQ(salon->straightHair->getOpacity(), c.straightens ? 255 : 0);
    EXPECT_EQ(salon->hair->getOpacity(), c.straightens ? 0 : 255);

    timeUntil([&] { return salon->combDone; });
    // The step counts as done when the comb has landed, one second after the finish, so for the
    // cat this is 3.2 + 1 = 4.2 s after the hit.
    EXPECT_NEAR(engine.now() - hit, c.combFinish + 1, kTol);
    EXPECT_FALSE(salon->busy);
    EXPECT_FALSE(salon->comb->isVisible());
    EXPECT_EQ(salon->toolIcons[4]->getNumberOfRunningActions(), 1u) << "the scissors are next";
}

TEST_P(SalonScriptTest, ScissorsCutThenTheTrayBouncesAndNextAppears) {
    const ScriptTiming& c = GetParam();
    start(c.animal);
    finishIntro();
    down(slot(5));
    move(underBody());
    up(underBody());
    const double hit = engine.now();
    EXPECT_FALSE(salon->scissorsHeld);
    EXPECT_TRUE(salon->busy);

    // Unlike the comb, the scissors are done and hidden at the finish itself, with no flight home
    // to wait for.
    const double finish = timeUntil([&] { return salon->scissorsDone; });
    EXPECT_NEAR(finish, c.scissorsFinish, kTol);
    EXPECT_FALSE(salon->busy);
    EXPECT_FALSE(salon->scissors->isVisible());
    EXPECT_FLOAT_EQ(salon->scissors->getRotation(), 50);
    EXPECT_EQ(salon->straightHair->getTextureFile(), "shs_hair_cut _1.png");
    EXPECT_EQ(salon->straightHair->getNumberOfRunningActions(), 0u) << "snipping stopped";

    // Snips every 0.4 s from the hit to the finish, and none after it.
    auto snips = timesOf("m_scissors.mp3");
    // The checks below read the first and last entries and the gaps between them, so a shorter
    // list has to end the test here.
    ASSERT_GE(snips.size(), 2u);
    EXPECT_NEAR(snips.front(), hit, kTol);
    for (size_t i = 1; i < snips.size(); ++i)
        EXPECT_NEAR(snips[i] - snips[i - 1], 0.4, kTol);
    EXPECT_LE(snips.back(), hit + finish);
    const size_t snipCount = snips.size();

    const int btn = count("m_btn.mp3");
    const double next = timeUntil([&] { return salon->nextButton->isVisible(); });
    EXPECT_NEAR(next, 2.9, kTol);
    EXPECT_EQ(timesOf("m_scissors.mp3").size(), snipCount);
    auto bounces = timesOf("m_btn.mp3");
    // The list also holds the landing sounds of the intro, so the bounces start at index btn. They
    // are due 1.4, 1.7, 2.0, 2.3 and 2.6 s after the finish, and the button follows at 2.9 s.
    ASSERT_EQ(bounces.size(), static_cast<size_t>(btn + 5));
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(bounces[btn + i] - (hit + finish), 1.0 + 0.3 * i + 0.4, kTol) << "bounce " << i + 1;
    EXPECT_EQ(salon->bounceIndex, 4);

    // The lion's hair fades during the cut, the zebra's falls away, the cat's straight hair shows the cut.
    engine.advance(0.2);
    EXPECT_EQ(salon->hair->getOpacity(), c.animal == 1 ? 0 : 255);
    EXPECT_EQ(salon->hair->getPosition(), c.animal == 2 ? Vec2(548, -320) : Vec2(548, 320));
}

INSTANTIATE_TEST_SUITE_P(Animals, SalonScriptTest, ::testing::ValuesIn(kTimings), caseName);

TEST_F(SalonTest, NextButtonGoesToTheDressUpRoom) {
    start(1);
    down(slot(5));
    move(underBody());
    up(underBody());
    // The lion's cut takes 6.1 s and the closing bounce 2.9 s, with 0.1 s to spare. The intro is
    // not awaited, since the scissors can be taken from the start.
    engine.advance(6.1 + 2.9 + 0.1);
    ASSERT_TRUE(salon->nextButton->isVisible());
    const int clicks = count("m_click.mp3");
    // The button's position is relative to its parent, while a tap is given in world coordinates.
    const Vec2 at = salon->nextButton->getParent()->convertToWorldSpace(salon->nextButton->getPosition());
    engine.tap(at.x, at.y);
    EXPECT_FALSE(salon->nextButton->isVisible());
    EXPECT_EQ(count("m_click.mp3"), clicks + 1);
    EXPECT_EQ(traceCount("message", "\"showSlot1\""), 1);
    engine.advance(0.1);
    EXPECT_EQ(traceCount("scene", "\"Scene_DressUp\""), 1);
    EXPECT_EQ(traceCount("scene", "\"fade\""), 1);
    engine.advance(1.0);
    EXPECT_STREQ(engine.scene()->getName().c_str(), "Scene_DressUp");
}

TEST_F(SalonTest, BackKeyDuringAScriptLeavesOnceAndForgetsTheAnimal) {
    start(2);
    down(slot(4));
    move(underBody());
    up(underBody());
    engine.advance(0.5);
    const Vec2 combAt = salon->comb->getPosition();
    engine.keyBack();
    engine.keyBack();
    EXPECT_TRUE(salon->backLatch);
    // The default of -1 tells a stored 0 from a missing key, so this proves that the animal was
    // really reset.
    EXPECT_EQ(engine.store().getIntegerForKey("spa", -1), 0);
    EXPECT_EQ(count("m_click.mp3"), 2) << "the comb's click and one for the back key";
    EXPECT_EQ(traceCount("message", "\"showSlot1\""), 1);
    engine.advanceFrames(1);
    EXPECT_EQ(traceCount("scene", "\"Scene_Home\",\"transition\":\"fade\",\"seconds\":1"), 1)
        << "asked for at once";
    EXPECT_EQ(salon->comb->getPosition(), combAt) << "the script stopped";
    EXPECT_EQ(salon->getNumberOfRunningActions(), 1u) << "only the latch reset is left";
    // This third press comes while the fade to the home scene is running and must not ask for that
    // scene a second time.
    engine.keyBack();
    engine.advance(2);
    EXPECT_EQ(traceCount("scene", "\"Scene_Home\""), 1);
    EXPECT_EQ(engine.scene()->getName(), "Scene_Home");
}

TEST_F(SalonTest, BackKeyListensFromTheStartAndStopsTheIntro) {
    start(1);
    // The first icon starts its drop-in at 2.5 s and lands at 2.9 s, so the key arrives while it
    // is moving.
    engine.advanceTo(2.6);
    engine.keyBack();
    EXPECT_EQ(engine.store().getIntegerForKey("spa", -1), 0);
    const Vec2 icon = salon->toolIcons[0]->getPosition();
    // The wait stays shorter than the one-second fade, so the salon being left can still be read
    // through its pointer.
    engine.advance(0.9);
    EXPECT_EQ(salon->toolIcons[0]->getPosition(), icon) << "the intro stopped where it was";
    EXPECT_FALSE(salon->ready);
    EXPECT_EQ(timesOf("m_lion.mp3").size(), 0u);
    EXPECT_EQ(traceCount("scene", "\"Scene_Home\""), 1);
}
