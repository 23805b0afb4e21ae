/*
 * Runs the game with no visible window or sound device, and prepares a hidden drawing surface the
 * first time a capture asks for one. open only chooses the SDL drivers through the environment, so
 * it has to run before any SDL subsystem starts. capture goes through openCaptureSurface, which
 * builds the window, renderer and surface once and lets later captures use them again.
 */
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
    // Closed by hand because members are destroyed after this body, which would be after SDL has
    // quit.
    surface_.close();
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
    // After a failed attempt videoTried_ stays set, so later captures neither retry nor log again.
    if (surface_.renderer() || videoTried_) return surface_.renderer() != nullptr;
    videoTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("render", std::string("no video for captures: ") + SDL_GetError());
        return false;
    }
    if (!surface_.createWindow(runConfig().windowTitle, 0, 0, frameSize(), SDL_WINDOW_HIDDEN) ||
        !surface_.createRenderer(false, true, programEnvironment(runConfig(), "RENDERER"))) {
        log("render", std::string("no renderer for captures: ") + SDL_GetError());
        return false;
    }
    // Uses the size kept by createSurface, which therefore has to be called before the first
    // capture.
    surface_.createSurface(design_);
    return true;
}

bool HeadlessHost::capture(const std::string& path, const std::function<void(Renderer&)>& draw) {
    return openCaptureSurface() && surface_.renderer()->capturePng([&] { draw(*surface_.renderer()); }, path);
}

std::unique_ptr<AudioPlayer> HeadlessHost::createAudio() {
    return std::make_unique<SilentAudioPlayer>();
}

FileResources::TextMeasurer HeadlessHost::textMeasurer() const {
    return &measureText;
}

} // namespace engine::sdl
