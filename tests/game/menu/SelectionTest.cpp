/*
 * Plays the animal selection screen in virtual time and judges it by the saved "spa" value, the
 * sounds, the messages and the scene change in progress. The fixture opens the screen before each
 * test, so the times in its tests count from that opening. Touches begin to count at 2.6 s, when
 * the animals' rectangles are taken; a pick or a back press then latches the screen, and the scene
 * change follows. The later tests build their own engines instead of using the fixture.
 */
#include "MenuTestSupport.h"

#include "engine/scene/ParticleSystem.h"
#include "engine/services/Resources.h"
#include "engine/services/Services.h"
#include "scenes/menu/Scene_Home.h"
#include "scenes/menu/Scene_Selection.h"

#include <gtest/gtest.h>

#include <memory>

using namespace menutest;

namespace {

constexpr float kZebraX = 848, kCatX = 248, kAnimalY = 220;

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override { engine.runScene(Scene_Selection::createScene()); }
    Scene_Selection* selection() { return screen<Scene_Selection>(engine); }
    // The test's own engine.store() calls do not count here: the back key test first saves 1 under
    // "spa" and still expects this list to be empty.
    std::vector<e2e::TraceEvent> animalWrites() { return eventsWith(engine, "store", "key", "spa"); }

    engine::HeadlessEngine engine;
};

TEST_F(SelectionTest, AnimalsCanBePickedOnlyFromTwoPointSixSeconds) {
    engine.advanceTo(2.5);
    engine.tap(kZebraX, kAnimalY);
    engine.advanceTo(2.6 - kFrame);
    EXPECT_TRUE(animalWrites().empty()) << "a touch before 2.6 s must do nothing";
    EXPECT_FALSE(selection()->isPicked());

    // One write in total after this tap also shows that the early tap was dropped, not kept for
    // later.
    engine.advanceTo(2.7);
    engine.tap(kZebraX, kAnimalY);
    ASSERT_EQ(animalWrites().size(), 1u);
    EXPECT_EQ(animalWrites()[0].str("value"), "2");
}

TEST_F(SelectionTest, ZebraIsSavedAndLeadsToLoadingOneSecondLaterWithOneTransitionOnly) {
    engine.advanceTo(3.0);
    // The finger stays down during the next checks: the pick is saved, heard and shown on the
    // press, without waiting for the release.
    engine.touchDown(kZebraX, kAnimalY);
    EXPECT_EQ(engine.store().getIntegerForKey("spa", 0), 2);
    EXPECT_EQ(soundCount(engine, "m_click.mp3"), 1);
    // The return type is spelled out because a child pointer and nullptr would otherwise deduce
    // two different types.
    auto* particle = dynamic_cast<engine::ParticleSystem*>([&]() -> engine::Node* {
        for (auto* child : selection()->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child)) return child;
        return nullptr;
    }());
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->isActive());
    EXPECT_EQ(particle->getPosition(), engine::Vec2(kZebraX, kAnimalY));
    engine.touchUp(kZebraX, kAnimalY);

    // Neither another animal nor the back key may change the choice or add a second scene change.
    engine.advanceTo(3.5);
    // 3.5 s lies inside the one-second wait between the pick at 3.0 and the fade at 4.0.
    engine.tap(kCatX, kAnimalY);
    engine.keyBack();
    EXPECT_EQ(animalWrites().size(), 1u);
    EXPECT_EQ(soundCount(engine, "m_click.mp3"), 1);

    engine.advanceTo(4.0 - 2 * kFrame);
    EXPECT_EQ(transitionNow(engine), "");
    engine.advanceTo(4.0 + kFrame);
    EXPECT_EQ(transitionNow(engine), "Scene_Loading fade 0.8");
    engine.advanceTo(6.0);
    EXPECT_EQ(runningName(engine), "Scene_Loading");
    EXPECT_EQ(messages(engine).front(), "cacheSlot1");
    EXPECT_TRUE(eventsWith(engine, "message", "text", "showSlot1").empty())
        << "the selection sends no ad here";
}

TEST_F(SelectionTest, BackKeyFadesHomeAndAsksForAnAdOneSecondLaterWithoutSavingAnimal) {
    engine.store().setIntegerForKey("spa", 1);
    engine.advanceTo(3.0);
    const double pressed = engine.now();
    engine.keyBack();
    engine.keyBack();              // latched: the second press in the same frame does nothing
    engine.tap(kZebraX, kAnimalY); // nor may a touch in that frame pick an animal
    EXPECT_EQ(soundCount(engine, "m_click.mp3"), 1);
    engine.advanceFrames(1);
    EXPECT_EQ(transitionNow(engine), "Scene_Home fade 1.0");

    engine.advanceTo(pressed + 1.0 + kFrame);
    auto ads = eventsWith(engine, "message", "text", "showSlot1");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_NEAR(ads[0].t, pressed + 1.0, kFrame + 0.001);
    engine.advanceTo(pressed + 1.5);
    EXPECT_EQ(runningName(engine), "Scene_Home");
    // 1 differs from both the default 0 and the zebra's 2, so a lost value or a stray pick would
    // show.
    EXPECT_EQ(engine.store().getIntegerForKey("spa", 0), 1);
    EXPECT_TRUE(animalWrites().empty());
}

TEST_F(SelectionTest, VoicePromptPlaysAfterOneSecond) {
    engine.advanceTo(1.0 - kFrame);
    EXPECT_EQ(soundCount(engine, "m_select.mp3"), 0);
    engine.advanceTo(1.0 + kFrame);
    EXPECT_EQ(soundCount(engine, "m_select.mp3"), 1);
}

// Pictures wide enough that neighbouring animals overlap, so points on an edge lie in two rectangles.
class WideAnimals : public engine::Resources {
public:
    explicit WideAnimals(std::unique_ptr<engine::Resources> inner) : inner_(std::move(inner)) {}
    // The animals' centres are 300 apart. At the scale of 0.63 reached at 2.6 s, a width of 600
    // becomes 378, so the cat spans 59 to 437 and the lion 359 to 737: they share 359 to 437.
    engine::Size imageSize(const std::string& file) override {
        return file.rfind("ss_chr_", 0) == 0 ? engine::Size(600, 400) : inner_->imageSize(file);
    }
    engine::Size textSize(const std::string& t, const std::string& f, float s) override {
        return inner_->textSize(t, f, s);
    }
    std::optional<engine::ParticleConfig> particleConfig(const std::string& file) override {
        return inner_->particleConfig(file);
    }
    std::string pathOf(const std::string& file) const override { return inner_->pathOf(file); }
    std::optional<std::vector<unsigned char>> readFile(const std::string& file) override {
        return inner_->readFile(file);
    }

private:
    std::unique_ptr<engine::Resources> inner_;
};

TEST(SelectionOverlap, PointInTwoRectanglesPicksTheLowerIndex) {
    enum Edge { CatRight, LionLeft, LionRight, ZebraLeft };
    struct Case {
        Edge edge;
        int expected;
    };
    // With the zebra starting at 659, x is 437, 359, 737 and 659 in turn, each inside two
    // neighbours. Every case needs a new engine because a screen takes a single pick.
    for (Case c : {Case{CatRight, 0}, Case{LionLeft, 0}, Case{LionRight, 1}, Case{ZebraLeft, 1}}) {
        engine::HeadlessEngine engine;
        engine::Services::setResources(
            std::make_unique<WideAnimals>(std::make_unique<engine::FileResources>(ENGINE_ASSETS_DIR)));
        engine.runScene(Scene_Selection::createScene());
        engine.advanceTo(3.0);
        const auto& rects = screen<Scene_Selection>(engine)->getAnimalRects();
        ASSERT_GT(rects[0].getMaxX(), rects[1].getMinX()) << "the wide pictures should overlap";
        const float x = c.edge == CatRight    ? rects[0].getMaxX()
                        : c.edge == LionLeft  ? rects[1].getMinX()
                        : c.edge == LionRight ? rects[1].getMaxX()
                                              : rects[2].getMinX();
        engine.tap(x, kAnimalY);
        auto writes = eventsWith(engine, "store", "key", "spa");
        ASSERT_EQ(writes.size(), 1u) << "edge case " << c.edge;
        EXPECT_EQ(writes[0].str("value"), std::to_string(c.expected)) << "edge case " << c.edge;
    }
}

TEST(SelectionRects, TakenMidBreathAndKeptWhileTheAnimalsBreathe) {
    engine::HeadlessEngine engine;
    engine.runScene(Scene_Selection::createScene());
    engine.advanceTo(2.6 - kFrame);
    for (const auto& r : screen<Scene_Selection>(engine)->getAnimalRects())
        EXPECT_EQ(r.size, engine::Size()) << "no rectangle before 2.6 s";
    // The breath has turned by now: down to 0.6 at 2.0 s, then 0.6 s into the 2 s climb, which
    // gives 0.6 + 0.1 * 0.3 = 0.63. The extra frame adds less than 0.001.
    engine.advanceTo(2.6 + kFrame);
    const auto taken = screen<Scene_Selection>(engine)->getAnimalRects();
    const float slots[3] = {248, 548, 848};
    for (int i = 0; i < 3; ++i) {
        const auto picture =
            engine::Services::resources().imageSize("ss_chr_" + std::to_string(i + 1) + ".png");
        EXPECT_NEAR(taken[i].getMidX(), slots[i], 0.01) << "animal " << i;
        // Scale 0.7 breathing down to 0.6 over 2 s and back: 0.63 at 2.6 s.
        EXPECT_NEAR(taken[i].size.width, picture.width * 0.63f, picture.width * 0.002f) << "animal " << i;
    }
    // At 5.0 s the scale is 0.65, one second into the second breath, so rectangles that followed
    // the animals would no longer equal the copy.
    engine.advanceTo(5.0);
    EXPECT_EQ(screen<Scene_Selection>(engine)->getAnimalRects(), taken);
}

TEST(SelectionPictures, TheHomeScreenHoldsThemAhead) {
    // The home screen's page turn uncovers the selection at once.
    std::vector<std::string> ahead;
    {
        engine::HeadlessEngine home;
        home.runScene(Scene_Home::createScene());
        ahead = screen<Scene_Home>(home)->getPicturesAhead();
    }
    engine::HeadlessEngine selection;
    selection.runScene(Scene_Selection::createScene());
    // Comparing sets ignores order and repeats, yet fails on a missing picture as well as on a
    // needless one.
    EXPECT_EQ(std::set<std::string>(ahead.begin(), ahead.end()), picturesOfRunningScene(selection));
    EXPECT_EQ(ahead.front(), "sh_bg.jpg");
}

} // namespace
