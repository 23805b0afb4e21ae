/*
 * Folds SDL's mouse and finger events into one stream of touch events. translate() starts a touch
 * only when neither mouseDown_ nor fingerDown_ is set, so at most one of them holds at a time.
 * Each event goes out through touch(), which records the point that cancel() later reuses.
 */
#include "engine/sdl/SdlTouches.h"

#include <algorithm>

namespace engine::sdl {

namespace {

// Scales by design over window size and flips y: in an 800x600 window with a 400x300 design, (200,
// 150) becomes (100, 225). The floor of 1 avoids dividing by a zero size.
Vec2 mouseToDesign(SDL_Window* window, Size design, int x, int y) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(x) * design.width / std::max(1, w),
            design.height - static_cast<float>(y) * design.height / std::max(1, h)};
}

} // namespace

void SdlTouches::touch(InputEvent::Kind kind, Vec2 point, std::vector<InputEvent>& events) {
    at_ = point;
    events.push_back({kind, point});
}

// With both flags cleared, the rest of the cancelled press (its moves and release) is ignored
// until a new press.
void SdlTouches::cancel(std::vector<InputEvent>& events) {
    if (!mouseDown_ && !fingerDown_) return;
    mouseDown_ = fingerDown_ = false;
    touch(InputEvent::Kind::TouchCancel, at_, events);
}

bool SdlTouches::translate(const SDL_Event& e, SDL_Window* window, Size design,
                           std::vector<InputEvent>& events) {
    using K = InputEvent::Kind;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Ignored presses still return true, since the result tells the kind of event, not whether
        // a touch was made.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_ ||
            fingerDown_)
            return true;
        mouseDown_ = true;
        touch(K::TouchDown, mouseToDesign(window, design, e.button.x, e.button.y), events);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
        touch(K::TouchMove, mouseToDesign(window, design, e.motion.x, e.motion.y), events);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
            return true;
        mouseDown_ = false;
        touch(K::TouchUp, mouseToDesign(window, design, e.button.x, e.button.y), events);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as 0..1 fractions, so the window's size is not needed.
        Vec2 p(e.tfinger.x * design.width, design.height - e.tfinger.y * design.height);
        if (e.type == SDL_FINGERDOWN) {
            if (fingerDown_ || mouseDown_) return true; // only the first finger plays
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            touch(K::TouchDown, p, events);
        } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
            if (e.type == SDL_FINGERUP) fingerDown_ = false;
            touch(e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove, p, events);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace engine::sdl
