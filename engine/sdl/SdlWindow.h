#pragma once

#include "engine/base/Types.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace engine::sdl {

class SdlRenderer;

/// A window, SDL's renderer in it and the engine's SdlRenderer over that, made and torn down the same way by
/// every SDL host (the window, headless captures, the page): the engine's renderer goes first, then SDL's,
/// then the window. What fails is left in SDL_GetError() for the host's own message.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The window, titled and sized (in its own units) as given, with SDL_CreateWindow's flags.
    bool createWindow(const std::string& title, int x, int y, Size size, Uint32 flags);
    /// SDL's renderer in it, chosen as createRenderer (SdlSetup) chooses, `rendererVariable` naming the
    /// environment variable that may choose it.
    bool createRenderer(bool vsync, bool headless, const std::string& rendererVariable);
    /// Whether the environment named the renderer the last createRenderer made (a name SDL does not know
    /// counts as none).
    bool rendererNamed() const { return !named_.empty(); }
    /// SDL's software renderer in place of the one made (before createSurface): the window's pixels are then
    /// in memory. False when it cannot be made; there is then no renderer.
    bool useSoftwareRenderer();
    /// The engine's renderer over SDL's, for the game's design size (made again when asked again).
    SdlRenderer& createSurface(Size design);
    /// Tears down what was made, in order.
    void close();

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl() const { return sdl_; }
    /// Null until createSurface.
    SdlRenderer* renderer() const { return renderer_.get(); }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::string named_;
    std::unique_ptr<SdlRenderer> renderer_;
};

} // namespace engine::sdl
