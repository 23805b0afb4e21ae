// The tray: a tool is taken from its own slot and from no other, whatever has been done so far.

#include "SpaFixture.h"

#include <array>

using engine::Rect;
using engine::Vec2;

namespace {

// Indexed by tool number, the same order as home() and press().
const char* const kToolNodes[Scene_Spa::kTools] = {"soapTool", "showerTool", "towelTool", "pinTool",
                                                   "brushTool"};

/// True when two boxes share more than an edge.
bool overlap(const Rect& a, const Rect& b) {
    // Strict comparison lets neighbours touch: a right edge at 100 against a left edge at 100 is
    // no overlap.
    return std::min(a.getMaxX(), b.getMaxX()) > std::max(a.getMinX(), b.getMinX()) &&
           std::min(a.getMaxY(), b.getMaxY()) > std::max(a.getMinY(), b.getMinY());
}

class SpaTrayTest : public SpaTest, public ::testing::WithParamInterface<int> {
protected:
    // Relies on the spa being the scene's first child; another type there gives null.
    Scene_Spa* spa() { return dynamic_cast<Scene_Spa*>(engine.scene()->getChildren().front()); }

    /// The tool a finger put down on `slot` takes, or -1; the finger lifts and a taken tool flies home.
    int takenAt(int slot) {
        press(slot);
        int taken = -1;
        // Shown tool nodes tell what was taken, so no earlier tool may still be out when the slot
        // is pressed.
        for (int t = 0; t < Scene_Spa::kTools; ++t)
            if (node(kToolNodes[t])->isVisible()) taken = t;
        lift(home(slot));
        // The flight home lasts 1 s, and until it ends another press would be refused as busy.
        engine.advance(1.1);
        return taken;
    }
};

TEST_P(SpaTrayTest, EachSlotGivesItsOwnToolOrNothingAtEveryStage) {
    start(GetParam());
    engine.advanceTo(kReady + 0.1);
    // This local hides the fixture's home(), hence the qualified SpaTest::home below.
    const std::vector<Rect> home = spa()->trayBoxes();
    ASSERT_EQ(home.size(), size_t(Scene_Spa::kTools));
    for (int a = 0; a < Scene_Spa::kTools; ++a) {
        EXPECT_TRUE(home[a].containsPoint(SpaTest::home(a))) << kToolNodes[a] << " misses its slot";
        for (int b = a + 1; b < Scene_Spa::kTools; ++b)
            EXPECT_FALSE(overlap(home[a], home[b]))
                << kToolNodes[a] << " and " << kToolNodes[b] << " overlap";
    }

    // Entry i leads from stage i to stage i + 1, and the order is fixed because a tool unlocks
    // only after the one before it.
    const std::function<void()> nextStep[] = {
        [&] { rubStep(0, "bubbles"); },
        [&] {
            rubStep(1, "bubbles", {0, 100});
        },
        [&] { rubStep(2, "drops"); },
        [&] {
            press(3);
            Vec2 at = aimAt("animal", {0, 190});
            engine.touchMove(at.x, at.y);
            lift(at);
            // The pin's run over the three leaves takes 7.9 s from the move.
            engine.advance(8.5);
        },
    };
    const char* const stages[] = {"nothing done", "soap done", "shower done", "towel done", "pin done"};
    for (int stage = 0; stage < 5; ++stage) {
        for (int slot = 0; slot < Scene_Spa::kTools; ++slot) {
            const int taken = takenAt(slot);
            // The message is built only on failure, when taken is not -1, so it is a valid index.
            EXPECT_TRUE(taken == -1 || taken == slot)
                << stages[stage] << ": slot " << slot << " gave " << kToolNodes[taken];
        }
        // Five stages need four steps between them; the last has none after it.
        if (stage < 4) nextStep[stage]();
    }
    // The third leaf fades last in the pin's run, which needs soap, shower and towel done first.
    EXPECT_EQ(opacity("leaf2"), 0) << "the steps were all played";
}

// The parameter is both the saved animal and the index of its name here, so 1 runs as "lion"; a
// new value needs a name too.
INSTANTIATE_TEST_SUITE_P(Animals, SpaTrayTest, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(std::array{"cat", "lion", "zebra"}[info.param]);
});

} // namespace
