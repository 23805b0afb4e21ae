#pragma once

#include "engine/base/Types.h"
#include "engine/host/Host.h"

#include <SDL.h>

#include <vector>

namespace engine::sdl {

/// SDL's mouse and finger events as the engine's one touch, the same in every SDL host (window, page): the
/// left button or the first finger plays, and while one plays the other is not heard; SDL's mouse copies of
/// a touch screen's fingers are left out (the fingers come themselves). Points go to design coordinates
/// (origin lower left, y up): mouse positions through the window's size in its own units, over which the
/// picture is stretched whatever its pixels, fingers through their place across the window.
class SdlTouches {
public:
    /// When `e` is a mouse or finger event, appends the touch it makes (if any) and returns true.
    bool translate(const SDL_Event& e, SDL_Window* window, Size design, std::vector<InputEvent>& events);
    /// The touch in progress can no longer be followed (focus lost, minimised, a hidden page): appends its
    /// cancel where it was last seen; nothing when no touch is down.
    void cancel(std::vector<InputEvent>& events);

private:
    void touch(InputEvent::Kind kind, Vec2 point, std::vector<InputEvent>& events);

    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    /// Where the touch in progress was last seen, for cancelling it.
    Vec2 at_;
};

} // namespace engine::sdl
