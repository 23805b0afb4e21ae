// The one translation of SDL's mouse and finger events into the game's touch, which the window and the page
// share: which events make a touch, where it lands in design space, and what a lost touch becomes.
#include "engine/sdl/SdlTouches.h"
#include "tests/support/HiddenWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::InputEvent;
using K = InputEvent::Kind;

// The type alone decides which union member is filled in. A which of SDL_TOUCH_MOUSEID marks a
// mouse event that SDL made from a finger.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
    }
    return e;
}

// Finger positions are fractions of the window from 0 to 1, not pixels, and the id tells fingers
// apart through down, motion and up.
SDL_Event finger(Uint32 type, float x01, float y01, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x01, e.tfinger.y = y01, e.tfinger.fingerId = id;
    return e;
}

// The touch expected, in design space, where y runs up from the bottom.
struct Seen {
    K kind;
    float x, y;
};

TEST(SdlTouches, TheLeftButtonOrTheFirstFingerIsTheOneTouchInDesignSpace) {
    // A window half the design's size: a mouse point maps through the window, a finger through its place.
    testsupport::HiddenWindow window("software", {548, 320});
    ASSERT_TRUE(window) << window.error();
    // Twice the window each way, with y turned over. The mouse at 10, 20 becomes x 10 * 2 = 20 and
    // y 640 - 20 * 2 = 600; the finger at 0.5, 0.25 becomes x 0.5 * 1096 = 548 and y 640 - 0.25 *
    // 640 = 480.
    const engine::Size design{1096, 640};
    const struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<Seen> touches;
    } cases[] = {
        {"a click and drag",
         {mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEMOTION, 274, 160),
          mouse(SDL_MOUSEBUTTONUP, 548, 320)},
         {{K::TouchDown, 20, 600}, {K::TouchMove, 548, 320}, {K::TouchUp, 1096, 0}}},
        {"a move with no button down, and other buttons",
         {mouse(SDL_MOUSEMOTION, 1, 1), mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
          mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT)},
         {}},
        {"SDL's mouse copy of a finger",
         {mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         {}},
        {"the first finger plays, a second is not heard",
         {finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7), finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8),
          finger(SDL_FINGERMOTION, 0.1f, 0.1f, 8), finger(SDL_FINGERUP, 0.1f, 0.1f, 8),
          finger(SDL_FINGERUP, 0.25f, 0.5f, 7)},
         {{K::TouchDown, 548, 480}, {K::TouchUp, 274, 320}}},
        {"no finger while the button is down",
         {mouse(SDL_MOUSEBUTTONDOWN, 0, 0), finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1),
          mouse(SDL_MOUSEBUTTONUP, 0, 0)},
         {{K::TouchDown, 0, 640}, {K::TouchUp, 0, 640}}},
    };
    for (const Case& c : cases) {
        // A new translator for each case, since it remembers between events which button or finger
        // is down.
        engine::sdl::SdlTouches touches;
        std::vector<InputEvent> out;
        // True is expected even for events that yield no touch, such as the right button: the
        // result says the event was a mouse or finger one, and only out tells whether it became a
        // touch.
        for (const SDL_Event& e : c.events)
            EXPECT_TRUE(touches.translate(e, window.window(), design, out)) << c.what;
        // Fatal on a mismatch, as the loop below indexes both lists by the same number.
        ASSERT_EQ(out.size(), c.touches.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].kind, c.touches[i].kind) << c.what << " #" << i;
            EXPECT_FLOAT_EQ(out[i].point.x, c.touches[i].x) << c.what << " #" << i;
            EXPECT_FLOAT_EQ(out[i].point.y, c.touches[i].y) << c.what << " #" << i;
        }
    }
}

TEST(SdlTouches, ALostTouchIsCancelledWhereItWasLastSeenOnceAndOtherEventsAreNotTouches) {
    // The window has the design's size, so nothing is scaled and only y is turned over: 200, 140
    // becomes 200, 500.
    testsupport::HiddenWindow window("software", {1096, 640});
    ASSERT_TRUE(window) << window.error();
    engine::sdl::SdlTouches touches;
    std::vector<InputEvent> out;
    SDL_Event key{};
    key.type = SDL_KEYUP;
    EXPECT_FALSE(touches.translate(key, window.window(), {1096, 640}, out));
    touches.cancel(out);
    EXPECT_TRUE(out.empty()) << "nothing was down";
    touches.translate(mouse(SDL_MOUSEBUTTONDOWN, 100, 40), window.window(), {1096, 640}, out);
    touches.translate(mouse(SDL_MOUSEMOTION, 200, 140), window.window(), {1096, 640}, out);
    touches.cancel(out);
    touches.cancel(out);
    // Down, move and one cancel: the second cancel finds no touch and adds nothing.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].kind, K::TouchCancel);
    EXPECT_EQ(out[2].point, engine::Vec2(200, 500));
    // The button's late release ends nothing: the touch was over.
    touches.translate(mouse(SDL_MOUSEBUTTONUP, 200, 140), window.window(), {1096, 640}, out);
    EXPECT_EQ(out.size(), 3u);
}

} // namespace
