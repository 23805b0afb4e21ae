#include "SpaFixture.h"
#include "scenes/common/OverlayLayout.h"

using engine::Vec2;

namespace {

struct LookCase {
    int saved;  // -1: nothing saved
    int animal; // the animal the spa shows for it
    std::string animalPicture;
    std::string voice;
};

const LookCase kLooks[] = {
    {-1, 0, "sd_chr_1.png", "m_cat.mp3"},
    {1, 1, "sd_chr_2.png", "m_lion.mp3"},
    {2, 2, "sd_chr_3.png", "m_zebra.mp3"},
    {7, 0, "sd_chr_1.png", "m_cat.mp3"}, // an index the game never writes reads as the cat
};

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
        // Every overlay where the shared layout puts it for this animal, which is where its picture is drawn
        // for.
        using game::OverlayKind;
        const game::Overlay& foam = game::overlay(OverlayKind::spaBubbles, c.animal);
        EXPECT_EQ(bubbles->getTextureFile(), foam.picture);
        EXPECT_EQ(bubbles->getPosition(), foam.at);
        EXPECT_EQ(bubbles->getOpacity(), 0);
        const std::pair<const char*, OverlayKind> placed[] = {{"dirt", OverlayKind::spaDirt},
                                                              {"drops", OverlayKind::spaDrops},
                                                              {"leaf0", OverlayKind::spaLeaf1},
                                                              {"leaf1", OverlayKind::spaLeaf2},
                                                              {"leaf2", OverlayKind::spaLeaf3}};
        for (const auto& [name, kind] : placed) {
            auto* node = dynamic_cast<engine::Sprite*>(fresh.findByName(name));
            ASSERT_NE(node, nullptr) << name;
            const game::Overlay& want = game::overlay(kind, c.animal);
            EXPECT_EQ(node->getTextureFile(), want.picture) << name;
            EXPECT_EQ(node->getPosition(), want.at) << name;
            EXPECT_EQ(node->getRotation(), want.rotation) << name;
        }
        EXPECT_EQ(fresh.findByName("drops")->getOpacity(), 0);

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
