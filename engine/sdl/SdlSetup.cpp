#include "engine/sdl/SdlSetup.h"

#include "engine/base/Log.h"
#include "engine/sdl/LeakChecked.h"
#include "engine/sdl/SdlFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdlib>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine::sdl {

namespace {

/// Where big blocks (decoded pictures, textures) come from. With the accelerated renderer they go in their
/// own mappings, so a screen's pictures give their memory back when it goes (glibc would otherwise raise the
/// threshold past picture sizes after the first free and keep the heap at its peak). SDL 2.26's software
/// geometry reads a little before a texture's pixels, which faults when they start a mapping of their own, so
/// in software they stay on the heap.
void placeBigBlocks(bool software) {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, software ? 64 * 1024 * 1024 : 256 * 1024);
#else
    (void)software;
#endif
}

} // namespace

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

SDL_Renderer* createRenderer(SDL_Window* window, bool vsync, bool headless, const std::string& named) {
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Naming a driver would otherwise turn SDL's batching of draw calls off.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const char* wanted = named.empty() ? nullptr : named.c_str();
    bool software = (wanted && std::string(wanted) == "software") || (!wanted && headless && kLeakChecked);
    if (software) return createSoftwareRenderer(window, flags);
    if (wanted && *wanted) SDL_SetHint(SDL_HINT_RENDER_DRIVER, wanted);
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED)) {
        SDL_RendererInfo info;
        placeBigBlocks(SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
        return r;
    }
    log("render", std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    return createSoftwareRenderer(window, flags);
}

SDL_Renderer* createSoftwareRenderer(SDL_Window* window, Uint32 flags) {
    // Without this SDL would still make a GL context to show the software picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    placeBigBlocks(true);
    return SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_SOFTWARE);
}

Size windowSize(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void quitSdl() {
    closeFonts();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

std::string desktopSaveFolder(const std::string& name) {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local/share";
    else
        base = ".";
    return (base / name).string();
}

} // namespace engine::sdl
