/*
 * Builds a window, SDL's renderer and the engine's renderer in that order, each step using the one
 * before. Without a window both renderer steps return false and leave sdl_ null.
 */
#include "engine/sdl/SdlWindow.h"

#include "engine/sdl/RendererChoice.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSetup.h"

namespace engine::sdl {

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::createWindow(const std::string& title, int x, int y, Size size, Uint32 flags) {
    window_ = SDL_CreateWindow(title.c_str(), x, y, static_cast<int>(size.width),
                               static_cast<int>(size.height), flags);
    return window_ != nullptr;
}

bool SdlWindow::createRenderer(bool vsync, bool headless, const std::string& rendererVariable) {
    named_ = rendererFromEnvironment(rendererVariable);
    sdl_ = window_ ? engine::sdl::createRenderer(window_, vsync, headless, named_) : nullptr;
    return sdl_ != nullptr;
}

bool SdlWindow::useSoftwareRenderer() {
    // SDL allows one renderer per window, so the old one must go before another is made.
    if (sdl_) SDL_DestroyRenderer(sdl_);
    sdl_ = window_ ? createSoftwareRenderer(window_, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    return sdl_ != nullptr;
}

SdlRenderer& SdlWindow::createSurface(Size design) {
    // The assignment destroys any earlier SdlRenderer, so references to it end here.
    renderer_ = std::make_unique<SdlRenderer>(sdl_, design);
    return *renderer_;
}

// Nulling the pointers makes a second call harmless, such as the destructor's after an explicit
// close.
void SdlWindow::close() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    sdl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

} // namespace engine::sdl
