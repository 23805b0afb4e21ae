#include "engine/sdl/PartialPresent.h"

#include "engine/base/Log.h"
#include "engine/sdl/RendererChoice.h"

#include <cstring>
#include <string>

#ifdef ENGINE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace engine::sdl {

#ifdef ENGINE_X11

struct PartialPresent::Glx {
    using QueryExtensions = const char* (*)(Display*, int);
    using CopySubBuffer = void (*)(Display*, ::Window, int, int, int, int);
    Display* display = nullptr;
    ::Window window = 0;
    CopySubBuffer copySubBuffer = nullptr;
    /// The window's size in pixels when it was last swapped.
    int width = 0, height = 0;
};

namespace {

/// Set when a copy failed: its error reached the handler below instead of Xlib's, which ends the program.
bool copyFailed = false;

int noteCopyFailed(Display*, XErrorEvent*) {
    copyFailed = true;
    return 0;
}

} // namespace

std::unique_ptr<PartialPresent> PartialPresent::forWindow(SDL_Window* window, SDL_Renderer* renderer) {
    const std::string glRenderer = openGlInSoftware(renderer);
    if (!window || glRenderer.empty()) return nullptr;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    auto queryExtensions =
        reinterpret_cast<Glx::QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copySubBuffer = reinterpret_cast<Glx::CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!queryExtensions || !copySubBuffer) return nullptr;
    Display* display = wm.info.x11.display;
    const char* extensions = queryExtensions(display, DefaultScreen(display));
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return nullptr;
    auto glx = std::make_unique<Glx>();
    glx->display = display;
    glx->window = wm.info.x11.window;
    glx->copySubBuffer = copySubBuffer;
    log("render",
        std::string("OpenGL in software (") + glRenderer + "): the window shows each frame's changes only");
    return std::unique_ptr<PartialPresent>(new PartialPresent(std::move(glx)));
}

bool PartialPresent::show(SDL_Renderer* renderer, const std::vector<SDL_Rect>& rects) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w != glx_->width || h != glx_->height) {
        // Mesa learns the window's new size at a swap: until then its back buffer keeps the old one, and a
        // copy beyond it is an X error, which ends the program.
        glx_->width = w, glx_->height = h;
        SDL_RenderPresent(renderer);
        return false;
    }
    SDL_RenderFlush(renderer);
    const SDL_Rect all{0, 0, w, h};
    // The window may have shrunk since Mesa last learnt its size, before SDL hears of it (while the player
    // drags its edge): a copy then reaches past the back buffer. Its error is waited for here, and the next
    // frame is swapped and drawn whole instead.
    copyFailed = false;
    XErrorHandler previous = XSetErrorHandler(&noteCopyFailed);
    for (const SDL_Rect& r : rects) {
        SDL_Rect part;
        // GL counts rows from the bottom.
        if (SDL_IntersectRect(&r, &all, &part))
            glx_->copySubBuffer(glx_->display, glx_->window, part.x, h - part.y - part.h, part.w, part.h);
    }
    XSync(glx_->display, False);
    XSetErrorHandler(previous);
    if (copyFailed) {
        log("render", "a part of the frame could not be shown (the window's size changed): showing it whole");
        glx_->width = glx_->height = 0;
        return false;
    }
    return true;
}

#else

struct PartialPresent::Glx {};

std::unique_ptr<PartialPresent> PartialPresent::forWindow(SDL_Window*, SDL_Renderer*) {
    return nullptr;
}

bool PartialPresent::show(SDL_Renderer* renderer, const std::vector<SDL_Rect>&) {
    SDL_RenderPresent(renderer);
    return false;
}

#endif

PartialPresent::PartialPresent(std::unique_ptr<Glx> glx) : glx_(std::move(glx)) {}

PartialPresent::~PartialPresent() = default;

} // namespace engine::sdl
