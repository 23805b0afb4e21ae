#include "SpaFixture.h"

using engine::Vec2;

TEST_F(SpaTest, SoapCountsOnlyInsideTheBubblesAndKeepsProgressWhenLifted) {
    start();
    engine.advanceTo(kReady + 0.1);
    press(0);
    engine::Rect bubbles = box("bubbles");
    rub({bubbles.getMinX() - 30, bubbles.getMidY()}, 50);
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(opacity("bubbles"), 0);
    EXPECT_EQ(plays("m_towel.mp3"), 0);
    EXPECT_EQ(node("soapTool")->getPosition(), Vec2(bubbles.getMinX() - 30 - 1, bubbles.getMidY()))
        << "the soap follows the finger even off the face";

    // The first counted move plays the rubbing sound; the bar shows the value before the move.
    Vec2 face = aimAt("bubbles");
    double firstMove = engine.now();
    rub(face, 1);
    EXPECT_EQ(plays("m_towel.mp3", firstMove), 1);
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(opacity("bubbles"), 1);
    rub(face, 99);
    EXPECT_FLOAT_EQ(bar(), 49.5f);
    EXPECT_EQ(opacity("bubbles"), 100);

    // Lifted half way: back to the slot in 1 s, then hidden with its icon rocking again.
    lift(face);
    double lifted = engine.now();
    engine.advanceTo(lifted + 0.5);
    EXPECT_TRUE(node("soapTool")->isVisible());
    EXPECT_NE(node("soapTool")->getPosition(), home(0));
    engine.advanceTo(lifted + 1.0 + kFrame);
    EXPECT_EQ(node("soapTool")->getPosition(), home(0));
    EXPECT_FALSE(node("soapTool")->isVisible());
    engine.advance(0.2);
    EXPECT_NE(node("toolIcon0")->getRotation(), 0);

    // Taken again it goes on from 50 %: 100 more counted moves finish it.
    press(0);
    rub(face, 99);
    EXPECT_TRUE(node("soapTool")->isVisible());
    EXPECT_FLOAT_EQ(bar(), 99);
    rub(face, 1);
    double finished = engine.now();
    EXPECT_EQ(bar(), 100);
    EXPECT_EQ(opacity("bubbles"), 255);
    // Six rubbing sounds over 200 counted moves: moves 1, 36, 71, 106, 141, 176.
    EXPECT_EQ(plays("m_towel.mp3"), 6);

    // Further moves do nothing for the finished step; the soap flies home by itself.
    rub(face, 10);
    lift(face);
    engine.advanceTo(finished + 1.0 - 2 * kFrame);
    EXPECT_TRUE(node("soapTool")->isVisible());
    EXPECT_EQ(node("toolIcon1")->getRotation(), 0);
    int btnBefore = plays("m_btn.mp3");
    engine.advanceTo(finished + 1.0 + kFrame);
    EXPECT_EQ(node("soapTool")->getPosition(), home(0));
    EXPECT_FALSE(node("soapTool")->isVisible());
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(sprite("barFrame")->getTextureFile(), "shs_barbg_1.png");
    engine.advanceTo(finished + 1.8 + 2 * kFrame);
    EXPECT_EQ(node("barFrame")->getPosition(), Vec2(388, 320));
    EXPECT_EQ(plays("m_btn.mp3"), btnBefore + 1);
    EXPECT_NEAR(lastPlay("m_btn.mp3"), finished + 1.8, 2 * kFrame);
    EXPECT_NE(node("toolIcon1")->getRotation(), 0) << "the shower icon rocks next";

    // The soap cannot be taken again, and its slot gives no other tool (the shower's tall picture reaches
    // over it, but the shower is taken from its own slot only).
    press(0);
    EXPECT_FALSE(node("soapTool")->isVisible());
    EXPECT_FALSE(node("showerTool")->isVisible());
    EXPECT_EQ(plays("m_click.mp3"), 2);
}

TEST_F(SpaTest, ToolsUnlockInOrderAndShowerTestsAboveTheFinger) {
    start();
    engine.advanceTo(kReady + 0.1);
    // Towel and pin before their turn take nothing.
    for (int tool : {1, 2, 3})
        engine.tap(home(tool).x, home(tool).y);
    EXPECT_EQ(plays("m_click.mp3"), 0);

    rubStep(0, "bubbles");
    press(1);
    EXPECT_EQ(plays("m_click.mp3"), 2);
    EXPECT_TRUE(emitting("showerParticle"));
    // The finger on the bubbles but the point 100 above it off them: nothing counts.
    engine::Rect bubbles = box("bubbles");
    rub({bubbles.getMidX(), bubbles.getMaxY() - 2}, 30);
    EXPECT_EQ(opacity("drops"), 0);
    EXPECT_EQ(opacity("dirt"), 255);
    EXPECT_EQ(plays("m_shower.mp3"), 0);

    Vec2 below = aimAt("bubbles", {0, 100});
    int sparkles = plays("m_sparking.mp3");
    rub(below, 199);
    EXPECT_EQ(opacity("drops"), 199);
    EXPECT_EQ(opacity("bubbles"), 56);
    EXPECT_EQ(opacity("dirt"), 56);
    rub(below, 1);
    double finished = engine.now();
    EXPECT_EQ(opacity("bubbles"), 0);
    EXPECT_EQ(opacity("dirt"), 0);
    EXPECT_EQ(opacity("drops"), 255);
    EXPECT_FLOAT_EQ(bar(), 99.5f) << "the shower leaves the bar at its last value";
    EXPECT_FALSE(emitting("showerParticle"));
    EXPECT_EQ(plays("m_sparking.mp3"), sparkles + 1);
    // Every 30 counted moves, on the shared soundTick that the soap left at 400: moves 10, 40, ... 190.
    EXPECT_EQ(plays("m_shower.mp3"), 7);
    lift(below);

    // Busy while the shower flies home: the towel waits for it.
    engine.advanceTo(finished + 0.5);
    engine.tap(home(2).x, home(2).y);
    EXPECT_EQ(plays("m_click.mp3"), 2);
    engine.advanceTo(finished + 1.1);
    EXPECT_FALSE(node("showerTool")->isVisible());

    rubStep(2, "drops");
    EXPECT_EQ(opacity("drops"), 0);
    EXPECT_EQ(opacity("bubbles"), 0);
}

TEST_F(SpaTest, PinRunsByItselfOverTheThreeLeaves) {
    start();
    engine.advanceTo(kReady + 0.1);
    soapShowerTowel();
    EXPECT_NE(node("toolIcon3")->getRotation(), 0);

    press(3);
    engine::Rect animal = box("animal");
    // With the point 190 above the finger off the animal the pin just follows.
    rub({animal.getMidX(), animal.getMaxY() - 100}, 5);
    EXPECT_EQ(plays("m_pin.mp3"), 0);
    Vec2 at = aimAt("animal", {0, 190});
    engine.touchMove(at.x, at.y);
    double run = engine.now();
    lift(at); // lifting now changes nothing: the run goes on

    const Vec2 aim{70, -64};
    const Vec2 leaves[3] = {node("leaf0")->getPosition(), node("leaf1")->getPosition(),
                            node("leaf2")->getPosition()};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("leaf " + std::to_string(k));
        double arrive = run + 1 + 2.3 * k;
        engine.advanceTo(arrive + kFrame);
        Vec2 p = node("pinTool")->getPosition();
        EXPECT_NEAR(p.x, (leaves[k] + aim).x, 0.5);
        EXPECT_NEAR(p.y, (leaves[k] + aim).y, 0.5);
        engine.advanceTo(arrive + 0.3 - 2 * kFrame);
        EXPECT_EQ(opacity("leaf" + std::to_string(k)), 255);
        EXPECT_EQ(plays("m_pin.mp3"), k);
        engine.advanceTo(arrive + 0.3 + 0.75);
        EXPECT_EQ(plays("m_pin.mp3"), k + 1);
        EXPECT_NEAR(opacity("leaf" + std::to_string(k)), 128, 4);
        engine.advanceTo(arrive + 1.8 + kFrame);
        EXPECT_EQ(opacity("leaf" + std::to_string(k)), 0);
    }
    engine.advanceTo(run + 7.9 - 2 * kFrame);
    EXPECT_TRUE(node("pinTool")->isVisible());
    EXPECT_EQ(node("toolIcon4")->getRotation(), 0);
    int sparkles = plays("m_sparking.mp3");
    engine.advanceTo(run + 7.9 + kFrame);
    EXPECT_EQ(node("pinTool")->getPosition(), home(3));
    EXPECT_FALSE(node("pinTool")->isVisible());
    EXPECT_EQ(node("doneParticle")->getPosition(), Vec2(478, 400));
    EXPECT_EQ(plays("m_sparking.mp3"), sparkles + 1);
    engine.advance(0.2);
    EXPECT_NE(node("toolIcon4")->getRotation(), 0) << "the brush icon rocks next";
}

TEST_F(SpaTest, BrushFirstShowsNextAfterFourSecondsAndTheOtherStepsStayPlayable) {
    start();
    engine.advanceTo(kReady + 0.5);
    press(4);
    Vec2 at = aimAt("mask", {0, 100});
    engine.touchMove(at.x, at.y);
    double run = engine.now();
    lift(at);
    engine.advanceTo(run + 1 + kFrame);
    EXPECT_EQ(node("brushTool")->getPosition(), Vec2(648, 320));
    EXPECT_TRUE(emitting("sprayParticle"));
    EXPECT_EQ(plays("m_spray.mp3"), 1);
    engine.advanceTo(run + 1.5 + kFrame);
    EXPECT_FALSE(emitting("sprayParticle"));
    engine.advanceTo(run + 4 - 2 * kFrame);
    EXPECT_FALSE(node("nextButton")->isVisible());
    engine.advanceTo(run + 4 + kFrame);
    EXPECT_TRUE(node("nextButton")->isVisible());
    EXPECT_FALSE(node("brushTool")->isVisible());
    EXPECT_EQ(node("brushTool")->getPosition(), home(4));

    // The brush is not taken twice; the soap and the rest still work in order.
    int clicks = plays("m_click.mp3");
    engine.tap(home(4).x, home(4).y);
    EXPECT_EQ(plays("m_click.mp3"), clicks);
    soapShowerTowel();
    EXPECT_EQ(opacity("drops"), 0);
    press(3);
    Vec2 pin = aimAt("animal", {0, 190});
    engine.touchMove(pin.x, pin.y);
    lift(pin);
    engine.advance(8);
    EXPECT_EQ(opacity("leaf2"), 0);
    EXPECT_TRUE(node("nextButton")->isVisible());
}

TEST_F(SpaTest, CancelledTouchSendsTheHeldToolHome) {
    start();
    engine.advanceTo(kReady + 0.1);
    press(0);
    Vec2 face = aimAt("bubbles");
    rub(face, 10);
    engine.touchCancel(face.x, face.y);
    EXPECT_FALSE(emitting("touchParticle"));
    engine.advance(1.05);
    EXPECT_FALSE(node("soapTool")->isVisible());
    EXPECT_EQ(node("soapTool")->getPosition(), home(0));
    press(0);
    EXPECT_EQ(plays("m_click.mp3"), 2) << "the soap can be taken again";
}

TEST_F(SpaTest, BrushIconRockedTwiceStopsWhenTheBrushIsTaken) {
    start();
    engine.advanceTo(kReady + 0.5);
    press(4);
    lift(home(4)); // released unused: its icon rocks
    engine.advance(1.1);
    soapShowerTowel();
    press(3);
    Vec2 pin = aimAt("animal", {0, 190});
    engine.touchMove(pin.x, pin.y);
    lift(pin);
    engine.advance(8); // the pin's end starts a second rocking on the same icon
    ASSERT_NE(node("toolIcon4")->getRotation(), 0);
    press(4);
    engine.advance(0.5);
    EXPECT_EQ(node("toolIcon4")->getRotation(), 0);
}
