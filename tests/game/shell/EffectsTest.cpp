/*
 * Starts each visual effect on plain nodes in a running scene, moves virtual time on and checks
 * scale, position, visibility and sounds at chosen moments. A test calls the effect, then
 * started() to mark time zero, then at() for times counted from there; calling started() again
 * moves the zero to the next effect. Checks at the end of a phase wait one frame longer, so that
 * the step which finishes it has run.
 */
#include "effects/Animations.h"
#include "effects/MyClass.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;
using shelltest::kFrame;
using shelltest::soundsOf;

namespace {

/// A running scene with the nodes an effect needs.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto scene = Scene::create("EffectsTest");
        // The engine takes the scene over on the next line, so the tests keep only this plain
        // pointer to add nodes to.
        root = scene.get();
        engine.runScene(std::move(scene));
    }
    Sprite* addSprite(const std::string& file = "c_coin.png") { return root->addChild(Sprite::create(file)); }
    ParticleSystem* addParticle() {
        auto* p = root->addChild(ParticleSystem::create("p_done.plist"));
        // Stopped at once, so a system found active later was started by the effect under test.
        p->stopSystem();
        return p;
    }
    /// Runs to virtual time `t` counted from the moment the effect was started.
    void at(double t) { engine.advanceTo(start + t); }
    void started() { start = engine.now(); }

    HeadlessEngine engine;
    Node* root = nullptr;
    double start = 0;
};

} // namespace

TEST_F(EffectsTest, ChangetextureKeepsAMoveGoingWithTheNewPicture) {
    Sprite* sprite = addSprite("c_coin.png");
    sprite->setPosition(100, 100);
    sprite->setScale(1.5f);
    sprite->setRotation(20);
    sprite->runAction(MoveTo::create(1.0, Vec2(300, 100)));
    started();
    at(0.5);
    // Swapped halfway through the move. The picture changes, but scale, rotation and the one
    // running action must survive, and the move must still reach x = 300.
    Animations::changetexture(sprite, "c_coin_menu.png");
    EXPECT_EQ(sprite->getTextureFile(), "c_coin_menu.png");
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 20);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    at(1.0 + kFrame);
    EXPECT_NEAR(sprite->getPositionX(), 300, 0.01);
}

TEST_F(EffectsTest, PulsesScaleOnTheirOwnRhythmForEver) {
    Sprite* shrinking = addSprite(); // scaleUpDown2: 0.6 in 1 s, 0.7 in 1 s, never back to 1
    Sprite* beating = addSprite();   // ScaleTo: 1.0 in 0.3 s, 0.9 in 0.3 s
    beating->setScale(0.5f);
    Animations::scaleUpDown2(shrinking);
    MyClass::ScaleTo(beating);
    started();
    struct Point {
        double t;
        float shrinking, beating;
    };
    // Worked points: shrinking at 0.3 s is 1 - 0.4 * 0.3 = 0.88. Beating repeats every 0.6 s, so
    // at 1.0 s it is 0.1 s into its way down, 1.0 - 0.1 / 3 = 0.9667. The point at 600 s shows
    // that neither pulse ends or drifts.
    for (Point p : {Point{0.3, 0.88f, 1.0f}, Point{0.6, 0.76f, 0.9f}, Point{1.0, 0.6f, 0.9667f},
                    Point{2.0, 0.7f, 0.9667f}, Point{3.0, 0.6f, 0.9f}, Point{600.0, 0.7f, 0.9f}}) {
        at(p.t);
        SCOPED_TRACE("t = " + std::to_string(p.t));
        EXPECT_NEAR(shrinking->getScale(), p.shrinking, 0.01);
        EXPECT_NEAR(beating->getScale(), p.beating, 0.01);
    }
}

TEST_F(EffectsTest, EyesDoubleBlinkThenStayOpenForASecond) {
    Sprite* eyes = addSprite();
    MyClass::eyeOpenClose(eyes);
    started();
    // Mid-points of each phase of the 1.6 s cycle, over two cycles and far later.
    struct Phase {
        double t;
        bool closed;
    };
    // 960 s is exactly 600 cycles of 1.6 s, so the same phases must be found there.
    for (double base : {0.0, 1.6, 960.0}) {
        for (Phase p :
             {Phase{0.1, false}, Phase{0.3, true}, Phase{0.5, false}, Phase{1.0, false}, Phase{1.5, true}}) {
            at(base + p.t);
            // The sprite stands for the closed eyes: it is visible while they are shut and hidden
            // while they are open.
            EXPECT_EQ(eyes->isVisible(), p.closed) << "t = " << base + p.t;
        }
    }
}

TEST_F(EffectsTest, SparkingBurstsForOneSecondWithACheerFromTheFirstCountClips) {
    ParticleSystem* particle = addParticle();
    std::set<std::string> cheers;
    // With five clips picked evenly, 200 bursts make it practically certain that each one turns
    // up. Comparing whole sets then catches a missing clip as well as one beyond the count.
    for (int burst = 0; burst < 200; ++burst) {
        size_t before = engine.sounds().size();
        MyClass::Sparking(particle, 5);
        started();
        at(kFrame);
        EXPECT_TRUE(particle->isActive());
        // Two sounds start with each burst, the spark first and the cheer right behind it.
        ASSERT_EQ(engine.sounds().size(), before + 2);
        EXPECT_EQ(engine.sounds()[before].file, "m_sparking.mp3");
        cheers.insert(engine.sounds()[before + 1].file);
        // The burst has to be over before the loop starts another, since a stop still pending
        // would cut the next one short.
        at(1.0 + kFrame);
        EXPECT_FALSE(particle->isActive());
    }
    EXPECT_EQ(cheers, (std::set<std::string>{"m_random_1.mp3", "m_random_2.mp3", "m_random_3.mp3",
                                             "m_random_4.mp3", "m_random_5.mp3"}));
}

TEST_F(EffectsTest, SecondSparkingRestartsAtOnceButTheFirstStopStillComes) {
    ParticleSystem* particle = addParticle();
    MyClass::Sparking(particle, 6);
    started();
    at(0.5);
    // The second call does not cancel the stop set by the first. That stop comes at 1.0 s, when
    // the second burst is only half a second old.
    MyClass::Sparking(particle, 6);
    at(0.5 + kFrame);
    EXPECT_EQ(soundsOf(engine, "m_sparking.mp3").size(), 2u);
    at(1.0 + kFrame);
    EXPECT_FALSE(particle->isActive()); // the first burst's stop
}

TEST_F(EffectsTest, LevelCompleteCheersAtOneSecondAndSettlesThePopupByFivePointThree) {
    Sprite* popup = addSprite("c_coin_menu.png");
    popup->setPosition(548, 320);
    // Hidden at its final place. The effect has to show it at 4 s and bring it back to exactly
    // this point.
    popup->setVisible(false);
    ParticleSystem* particle = addParticle();
    MyClass::levelComplete(popup, particle);
    started();

    at(kFrame);
    // The message goes out in the first frame, a full second before the cheer.
    EXPECT_EQ(shelltest::messages(engine), std::vector<std::string>{"showSlot3"});
    at(0.9);
    EXPECT_TRUE(engine.sounds().empty());
    EXPECT_FALSE(particle->isActive());
    at(1.0 + kFrame);
    auto cheer = soundsOf(engine, "m_scene_done.mp3");
    ASSERT_EQ(cheer.size(), 1u);
    EXPECT_NEAR(cheer[0].t - start, 1.0, kFrame);
    EXPECT_TRUE(particle->isActive());

    at(3.95);
    EXPECT_FALSE(popup->isVisible());
    at(4.0 + kFrame);
    EXPECT_TRUE(popup->isVisible());
    // The particles run from 1 s to 4 s and stop as the popup appears.
    EXPECT_FALSE(particle->isActive());
    EXPECT_LT(popup->getScale(), 0.15f);
    at(4.9);
    EXPECT_GT(popup->getPositionY(), 321.0f); // rising to the bounce point
    at(5.3 + kFrame);
    EXPECT_NEAR(popup->getPositionX(), 548, 0.01);
    EXPECT_NEAR(popup->getPositionY(), 320, 0.01);
    EXPECT_NEAR(popup->getScale(), 1.0, 0.001);
    // No action is left, so the popup stays where it settled.
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectsTest, FlyingCoinWritesTheBalanceWhenItArrives) {
    Sprite* icon = addSprite("c_coin.png");
    icon->setPosition(200, 200);
    icon->setVisible(false);
    Label* label = root->addChild(Label::createWithTTF("10", "f_font.ttf", 30));
    // The amount is the new balance and not a gain: the label goes from 10 to 60, not to 70. The
    // text waits for the coin to land at 0.5 s, while the icon shows at double size at once.
    MyClass::coins(icon, label, 60);
    started();
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FLOAT_EQ(icon->getScale(), 2.0f);
    EXPECT_EQ(soundsOf(engine, "m_coin.mp3").size(), 1u);
    at(0.45);
    EXPECT_EQ(label->getString(), "10");
    at(0.5 + kFrame);
    EXPECT_EQ(label->getString(), "60");
    EXPECT_FALSE(icon->isVisible());
    EXPECT_NEAR(icon->getPositionX(), 548, 0.01);
    EXPECT_NEAR(icon->getPositionY(), 580, 0.01);
    EXPECT_NEAR(icon->getScale(), 0, 0.001);
}

TEST_F(EffectsTest, TwoCoinsInFlightLeaveTheSecondBalance) {
    Sprite* icon = addSprite("c_coin.png");
    Label* label = root->addChild(Label::createWithTTF("0", "f_font.ttf", 30));
    MyClass::coins(icon, label, 100);
    started();
    at(0.2);
    // Both flights use the same icon. The first lands at 0.5 s and writes 100, the second at 0.2 +
    // 0.5 = 0.7 s and overwrites it; a negative balance is written as it is.
    MyClass::coins(icon, label, -40);
    at(0.5 + kFrame);
    EXPECT_EQ(label->getString(), "100");
    at(0.7 + kFrame);
    EXPECT_EQ(label->getString(), "-40");
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(EffectsTest, StorePopupReplacesTheBuyPopupAndBuyCoinsBringsItBack) {
    Sprite* buy = addSprite("c_coin_menu.png");
    Sprite* store = addSprite("c_coin_menu.png");
    buy->setVisible(false);
    store->setVisible(false);

    MyClass::buyCoins(buy);
    started();
    EXPECT_TRUE(buy->isVisible());
    // The buy popup starts 1000 below its resting height of 320. The store popup starts 1000 above
    // it, at 1320, so the two pass on opposite sides.
    EXPECT_NEAR(buy->getPositionY(), -680, 0.01);
    EXPECT_EQ(soundsOf(engine, "m_coin.mp3").size(), 1u);
    at(0.6 + kFrame);
    EXPECT_NEAR(buy->getScale(), 1.0, 0.001);
    at(1.0 + kFrame);
    EXPECT_NEAR(buy->getPositionY(), 320, 0.01);

    // Noted before the exchange, because the earlier coin sound stays in the list.
    size_t soundsBefore = engine.sounds().size();
    MyClass::miniGameBtn(store, buy);
    started();
    EXPECT_TRUE(store->isVisible());
    EXPECT_NEAR(store->getPositionY(), 1320, 0.01);
    at(0.6 + kFrame);
    EXPECT_FALSE(buy->isVisible());
    EXPECT_NEAR(buy->getScale(), 0, 0.001);
    EXPECT_NEAR(buy->getPositionY(), -680, 0.01);
    EXPECT_NEAR(store->getScale(), 1.0, 0.001);
    at(0.7);
    EXPECT_GT(store->getPositionY(), 320.0f); // bouncing at (548, 335)
    at(1.0 + kFrame);
    EXPECT_NEAR(store->getPositionX(), 548, 0.01);
    EXPECT_NEAR(store->getPositionY(), 320, 0.01);
    EXPECT_EQ(engine.sounds().size(), soundsBefore); // the store popup comes in silently

    // The exchange left this popup hidden, below the screen and at scale 0, so opening it again
    // has to restore all three.
    MyClass::buyCoins(buy);
    started();
    EXPECT_TRUE(buy->isVisible());
    at(1.0 + kFrame);
    EXPECT_NEAR(buy->getPositionY(), 320, 0.01);
    EXPECT_NEAR(buy->getScale(), 1.0, 0.001);
}
