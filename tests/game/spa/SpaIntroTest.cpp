#include "SpaFixture.h"

using engine::Vec2;

namespace {

struct LookCase {
    int saved; // -1: nothing saved
    std::string animalPicture;
    std::string bubblesPicture;
    Vec2 bubbles, dirt;
    float dirtRotation;
    Vec2 drops;
    float dropsRotation;
    Vec2 leaf0, leaf1, leaf2;
    std::string voice;
};

// clang-format off
const LookCase kLooks[] = {
    {-1, "sd_chr_1.png", "sspa_bubbles_face.png", {548, 270}, {548, 270}, 0, {548, 320}, 0,
     {598, 490}, {548, 400}, {478, 400}, "m_cat.mp3"},
    {1, "sd_chr_2.png", "sspa_bubbles_face_1.png", {538, 260}, {666, 160}, -90, {548, 320}, 0,
     {528, 340}, {528, 400}, {478, 400}, "m_lion.mp3"},
    {2, "sd_chr_3.png", "sspa_bubbles_face_2.png", {548, 330}, {548, 250}, -90, {548, 250}, -90,
     {398, 520}, {408, 445}, {348, 450}, "m_zebra.mp3"},
    // An index the game never writes reads as the cat.
    {7, "sd_chr_1.png", "sspa_bubbles_face.png", {548, 270}, {548, 270}, 0, {548, 320}, 0,
     {598, 490}, {548, 400}, {478, 400}, "m_cat.mp3"},
};
// clang-format on

} // namespace

TEST_F(SpaTest, EachAnimalGetsItsPicturesOverlaysLeavesAndVoice) {
    for (const LookCase& c : kLooks) {
        SCOPED_TRACE("saved spa = " + std::to_string(c.saved));
        engine::HeadlessEngine fresh; // a new engine per case: clean store, clock and sounds
        if (c.saved >= 0) fresh.store().setIntegerForKey("spa", c.saved);
        fresh.runScene(Scene_Spa::createScene());
        auto* animal = dynamic_cast<engine::Sprite*>(fresh.findByName("animal"));
        auto* bubbles = dynamic_cast<engine::Sprite*>(fresh.findByName("bubbles"));
        ASSERT_TRUE(animal && bubbles);
        EXPECT_EQ(animal->getTextureFile(), c.animalPicture);
        EXPECT_EQ(bubbles->getTextureFile(), c.bubblesPicture);
        EXPECT_EQ(bubbles->getPosition(), c.bubbles);
        EXPECT_EQ(bubbles->getOpacity(), 0);
        EXPECT_EQ(fresh.findByName("dirt")->getPosition(), c.dirt);
        EXPECT_EQ(fresh.findByName("dirt")->getRotation(), c.dirtRotation);
        EXPECT_EQ(fresh.findByName("drops")->getPosition(), c.drops);
        EXPECT_EQ(fresh.findByName("drops")->getRotation(), c.dropsRotation);
        EXPECT_EQ(fresh.findByName("drops")->getOpacity(), 0);
        EXPECT_EQ(fresh.findByName("leaf0")->getPosition(), c.leaf0);
        EXPECT_EQ(fresh.findByName("leaf1")->getPosition(), c.leaf1);
        EXPECT_EQ(fresh.findByName("leaf2")->getPosition(), c.leaf2);

        // The voice plays at once and every 10 s after.
        fresh.advanceTo(25);
        std::vector<double> voiceTimes;
        for (const auto& s : fresh.sounds())
            if (s.file == c.voice) voiceTimes.push_back(s.t);
        ASSERT_EQ(voiceTimes.size(), 3u);
        EXPECT_NEAR(voiceTimes[0], 0, kFrame);
        EXPECT_NEAR(voiceTimes[1], 10, kFrame);
        EXPECT_NEAR(voiceTimes[2], 20, kFrame);
        EXPECT_TRUE(fresh.traceLines("store").empty()) << "the spa writes nothing while played";
    }
}

TEST_F(SpaTest, IntroSlidesTheIconsInAndOnlyThenTheSoapCanBeTaken) {
    start();
    EXPECT_EQ(node("toolIcon0")->getPosition(), home(0) + Vec2(500, 0));
    EXPECT_EQ(node("nextButton")->isVisible(), false);
    EXPECT_EQ(node("barFrame")->getPosition(), Vec2(48, 320));

    // Icons set off at 2.5, 2.8, ... 3.7 s, each with "m_btn.mp3" as it lands 0.4 s later.
    engine.advanceTo(2.5 - 2 * kFrame);
    EXPECT_EQ(node("toolIcon0")->getPosition(), home(0) + Vec2(500, 0));
    engine.advanceTo(kReady - 0.05);
    EXPECT_EQ(plays("m_btn.mp3"), 4);
    EXPECT_NEAR(lastPlay("m_btn.mp3"), 3.4 + 0.4, kFrame);

    // Just before `ready`: the soap cannot be taken.
    engine.tap(home(0).x, home(0).y);
    EXPECT_EQ(plays("m_click.mp3"), 0);
    EXPECT_FALSE(node("soapTool")->isVisible());
    EXPECT_EQ(node("toolIcon0")->getRotation(), 0);

    engine.advanceTo(kReady + 0.2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(node("toolIcon" + std::to_string(i))->getPosition(), home(i)) << i;
    EXPECT_GT(node("toolIcon0")->getRotation(), 1.0f) << "the soap icon rocks once the tray is ready";

    press(0);
    EXPECT_EQ(plays("m_click.mp3"), 1);
    EXPECT_TRUE(node("soapTool")->isVisible());
    EXPECT_EQ(node("barFrame")->getPosition(), Vec2(548, 320));
    EXPECT_EQ(sprite("barFrame")->getTextureFile(), "shs_barbg.png");
    engine.advance(0.5);
    EXPECT_EQ(node("toolIcon0")->getRotation(), 0) << "taking the soap stops its rocking";

    // Busy: a second finger on the brush takes nothing.
    engine.touchDown(home(4).x, home(4).y, 1);
    EXPECT_EQ(plays("m_click.mp3"), 1);
    EXPECT_FALSE(node("brushTool")->isVisible());
}

TEST_F(SpaTest, BrushCanBeTakenDuringTheIntroAndItsIconStillLands) {
    start();
    engine.advanceTo(0.5);
    press(4);
    EXPECT_EQ(plays("m_click.mp3"), 1);
    EXPECT_TRUE(node("brushTool")->isVisible());
    EXPECT_TRUE(emitting("touchParticle"));
    lift(home(4));
    EXPECT_FALSE(emitting("touchParticle"));
    engine.advance(0.5);
    EXPECT_EQ(plays("m_click.mp3"), 1);
    engine.advance(0.55);
    EXPECT_FALSE(node("brushTool")->isVisible());

    // Taken again while its icon slides in (3.7 .. 4.3 s): the icon still reaches its slot.
    engine.advanceTo(3.8);
    press(4);
    EXPECT_EQ(plays("m_click.mp3"), 2);
    engine.advanceTo(5);
    EXPECT_EQ(node("toolIcon4")->getPosition(), home(4));
    EXPECT_EQ(node("toolIcon4")->getRotation(), 0);
}
