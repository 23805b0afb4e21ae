#include "engine/sdl/HeadlessHost.h"

#include "engine/base/Log.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSetup.h"

#include <SDL.h>
#include <cstdlib>

namespace engine::sdl {

HeadlessHost::HeadlessHost() = default;

HeadlessHost::~HeadlessHost() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    quitSdl();
}

bool HeadlessHost::open(std::string&) {
    // Whatever the environment says: captures draw offscreen, and should anything open sound it is SDL's
    // dummy driver (a real device would play the game's sounds in real time).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}

bool HeadlessHost::openCaptureSurface() {
    if (renderer_ || videoTried_) return renderer_ != nullptr;
    videoTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("render", std::string("no video for captures: ") + SDL_GetError());
        return false;
    }
    const Size size = frameSize();
    window_ = SDL_CreateWindow(runConfig().windowTitle.c_str(), 0, 0, static_cast<int>(size.width),
                               static_cast<int>(size.height), SDL_WINDOW_HIDDEN);
    if (window_) sdlRenderer_ = createRenderer(window_, false, true);
    if (!sdlRenderer_) {
        log("render", std::string("no renderer for captures: ") + SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, design_);
    return true;
}

bool HeadlessHost::capture(const std::string& path, const std::function<void(Renderer&)>& draw) {
    return openCaptureSurface() && renderer_->capturePng([&] { draw(*renderer_); }, path);
}

std::unique_ptr<AudioPlayer> HeadlessHost::createAudio() {
    return std::make_unique<SilentAudioPlayer>();
}

FileResources::TextMeasurer HeadlessHost::textMeasurer() const {
    return &measureText;
}

} // namespace engine::sdl
