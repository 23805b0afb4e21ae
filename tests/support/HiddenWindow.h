#pragma once

// A hidden window on SDL's offscreen video driver with an SDL renderer in it, for the tests and benchmarks
// that draw through the engine's SdlRenderer without a screen. Made the same way every time and torn down in
// the one right order (the renderer before its window, the fonts before the video goes), so a test names
// only the renderer it wants.
//
//   testsupport::HiddenWindow window("software");
//   if (!window) FAIL() << window.error();
//   engine::sdl::SdlRenderer renderer(window.sdl(), {1096, 640});   // destroyed before `window`

#include "engine/base/Types.h"
#include "engine/sdl/SdlFonts.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace testsupport {

class HiddenWindow {
public:
    /// `driver` is SDL's name of the renderer ("software", "opengl"); the software one draws exact,
    /// repeatable pixels with no acceleration anywhere.
    explicit HiddenWindow(const std::string& driver = "software", engine::Size size = {1096, 640}) {
        const bool software = driver == "software";
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("no video: ") + SDL_GetError();
            return;
        }
        video_ = true;
        window_ = SDL_CreateWindow("test", 0, 0, static_cast<int>(size.width), static_cast<int>(size.height),
                                   SDL_WINDOW_HIDDEN);
        if (!window_) {
            error_ = std::string("no window: ") + SDL_GetError();
            return;
        }
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1"); // naming a driver would otherwise turn batching off
        sdl_ = SDL_CreateRenderer(window_, -1,
                                  SDL_RENDERER_TARGETTEXTURE |
                                      (software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED));
        if (!sdl_) error_ = "no " + driver + " renderer here: " + SDL_GetError();
    }
    ~HiddenWindow() {
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        engine::sdl::closeFonts();
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    }
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    /// Whether the window and its renderer were made; error() says why not.
    explicit operator bool() const { return sdl_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl() const { return sdl_; }

private:
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::string error_;
};

} // namespace testsupport
