#pragma once

#include <SDL.h>
#include <memory>
#include <vector>

namespace engine::sdl {

/// Shows a frame on an OpenGL window whose GL draws in software (Mesa's llvmpipe, as on a computer without a
/// graphics card) one changed rectangle at a time. A swap there sends every pixel of the window to the X
/// server and leaves the back buffer undefined, so each frame would have to be drawn whole; copying the
/// changed rectangles from the back buffer (GLX_MESA_copy_sub_buffer) leaves it as it was, and the next frame
/// draws only what changes over it. With a graphics card the window swaps as usual (vsync, no tearing).
class PartialPresent {
public:
    /// Null unless the window is on X11 with an OpenGL renderer drawing in software whose GLX copies part
    /// of a back buffer.
    static std::unique_ptr<PartialPresent> forWindow(SDL_Window* window, SDL_Renderer* renderer);
    ~PartialPresent();

    /// Draws what `renderer` has queued and shows `rects` of it (in the window's pixels, top left first).
    /// False when the window has a new size: the frame is swapped instead, the back buffer is undefined, and
    /// the next frame must draw all of the window.
    bool show(SDL_Renderer* renderer, const std::vector<SDL_Rect>& rects);

private:
    struct Glx;
    explicit PartialPresent(std::unique_ptr<Glx> glx);
    std::unique_ptr<Glx> glx_;
};

} // namespace engine::sdl
