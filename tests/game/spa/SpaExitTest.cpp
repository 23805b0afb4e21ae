/*
 * Leaves the spa by its two exits and judges the result from the trace lines and sounds the engine
 * recorded. The saved animal goes into the store before start() builds the scene, then virtual
 * time runs past the intro. The back key acts only once a touch has been made: it goes home and
 * sets the saved value to 0. The Next button goes to the hair salon and leaves that value alone.
 */
#include "SpaFixture.h"

#include <algorithm>

using engine::Vec2;

namespace {

// Counts matching lines, not matches: a line holding the text twice adds one.
int countContaining(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

} // namespace

TEST_F(SpaTest, BackKeyBeforeTheFirstTouchDoesNothing) {
    engine.store().setIntegerForKey("spa", 2);
    start();
    // Past the intro's 3.9 s, so only the missing touch can be why the key is ignored.
    engine.advanceTo(5);
    engine.keyBack();
    engine.advance(2);
    EXPECT_EQ(engine.store().getIntegerForKey("spa", -1), 2);
    EXPECT_EQ(plays("m_click.mp3"), 0);
    EXPECT_EQ(countContaining(engine.traceLines("scene"), "Scene_Home"), 0);
    EXPECT_TRUE(engine.javaCalls().empty());
}

TEST_F(SpaTest, BackKeyMidStepStopsEverythingAndFadesHomeOnce) {
    engine.store().setIntegerForKey("spa", 1);
    start();
    engine.advanceTo(kReady + 0.1);
    press(0);
    Vec2 face = aimAt("bubbles");
    rub(face, 40); // the finger stays down on the face
    engine::Node* soap = node("soapTool");
    engine::Node* next = node("nextButton");
    Vec2 soapAt = soap->getPosition();
    // Read after the press, whose own click is thus left out of the later count.
    int clicks = plays("m_click.mp3");

    engine.keyBack();
    // Taken after the key, since the button may sway until then.
    Vec2 nextAt = next->getPosition();
    // Pressed again and again during the 1 s fade: the old spa stands still (the held soap does not fly home
    // when the fade drops the finger, the Next button's sway has stopped) and nothing acts twice.
    for (int i = 0; i < 28; ++i) {
        // 28 rounds of 2 frames make 56 frames, about 0.93 s, so the old scene and the two node
        // pointers outlive the loop.
        engine.advanceFrames(2);
        engine.keyBack();
        EXPECT_EQ(soap->getPosition(), soapAt);
        EXPECT_EQ(next->getPosition(), nextAt);
    }
    engine.advance(0.2);
    EXPECT_EQ(engine.scene()->getName(), "Scene_Home");
    EXPECT_EQ(engine.store().getIntegerForKey("spa", -1), 0);
    // The one line is the write of 0; the test's own seeding leaves none.
    EXPECT_EQ(countContaining(engine.traceLines("store"), "\"spa\""), 1);
    EXPECT_EQ(countContaining(engine.traceLines("message"), "showSlot1"), 1);
    EXPECT_EQ(plays("m_click.mp3"), clicks + 1);
    auto scenes = engine.traceLines("scene");
    ASSERT_EQ(countContaining(scenes, "Scene_Home"), 1);
    EXPECT_NE(scenes.back().find("fade"), std::string::npos) << scenes.back();
}

TEST_F(SpaTest, NextButtonLeadsToTheHairSalonWithoutSaving) {
    engine.store().setIntegerForKey("spa", 2);
    start();
    engine.advanceTo(kReady + 0.5);
    press(4);
    Vec2 at = aimAt("mask", {0, 100});
    engine.touchMove(at.x, at.y);
    lift(at);
    // Next appears 4 s after the brush reaches the mask.
    engine.advance(4.1);
    ASSERT_TRUE(node("nextButton")->isVisible());
    int clicks = plays("m_click.mp3");
    Vec2 next = centre("nextButton");
    engine.tap(next.x, next.y);
    EXPECT_EQ(plays("m_click.mp3"), clicks + 1);
    EXPECT_EQ(countContaining(engine.traceLines("message"), "showSlot1"), 1);
    engine.advance(1.2);
    EXPECT_EQ(engine.scene()->getName(), "Scene_HairSalon");
    auto scenes = engine.traceLines("scene");
    EXPECT_EQ(countContaining(scenes, "Scene_HairSalon"), 1);
    EXPECT_NE(scenes.back().find("fade"), std::string::npos) << scenes.back();
    EXPECT_EQ(countContaining(engine.traceLines("store"), "\"spa\""), 0);
}
