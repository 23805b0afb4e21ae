#include "engine/sdl/WindowHost.h"

#include "engine/base/Log.h"
#include "engine/host/WebLinks.h"
#include "engine/sdl/MemoryCanvas.h"
#include "engine/sdl/PartialPresent.h"
#include "engine/sdl/RendererChoice.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSetup.h"
#include "engine/sdl/TextureMemory.h"
#include "engine/sdl/WindowManagerCheck.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace engine::sdl {

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() {
    partialPresent_.reset();
    surface_.close();
    quitSdl();
}

namespace {

/// The display the window was to open on, as the player set it, for a message.
std::string displayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string named;
    if (x11 && *x11) named = std::string("the X display DISPLAY='") + x11 + "'";
    if (wayland && *wayland) {
        if (!named.empty()) named += " or ";
        named += std::string("the Wayland display WAYLAND_DISPLAY='") + wayland + "'";
    }
    return named.empty() ? "a display (DISPLAY and WAYLAND_DISPLAY are unset)" : named;
}

std::string cannotOpenWindow(const std::string& why) {
    std::string message = "cannot open a window on ";
    message += displayNamed();
    message += why;
    return message;
}

/// SDL's video drivers that draw into memory and show nothing. SDL falls back to them when it can open no
/// display, and the game would then run unseen for ever.
bool showsNothing(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

/// The game takes no typed text, so the X input method SDL opens as it starts needs no compose sequences;
/// Xlib would read the locale's whole table of them (thousands of lines) first, 7 to 17 ms of the launch on
/// two cores. Only while SDL starts, and only when the player named no table of their own: what the game
/// opens later (a link's browser) inherits the environment as it was.
class ComposeTableLeftUnread {
public:
    ComposeTableLeftUnread()
        : set_(!std::getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0) {}
    ~ComposeTableLeftUnread() {
        if (set_) unsetenv("XCOMPOSEFILE");
    }
    ComposeTableLeftUnread(const ComposeTableLeftUnread&) = delete;
    ComposeTableLeftUnread& operator=(const ComposeTableLeftUnread&) = delete;

private:
    bool set_;
};

} // namespace

bool WindowHost::open(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    int started = 0;
    {
        ComposeTableLeftUnread whileStarting;
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (started != 0) {
        error = cannotOpenWindow(std::string(" (") + SDL_GetError() + "); run with --headless instead");
        return false;
    }
    // Asked for by name (SDL_VIDEODRIVER, as the window tests do), a driver that shows nothing is what the
    // caller wants; fallen back to, it is a display that could not be opened.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (showsNothing(driver) && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        error =
            cannotOpenWindow(std::string(": SDL found only its '") + driver +
                             "' video driver, which shows nothing; start the game on a running display, or "
                             "run it with --headless");
        return false;
    }
    design_ = runConfig().designSize;
    windowed_ = {0, 0, static_cast<int>(design_.width), static_cast<int>(design_.height)};
    if (!surface_.createWindow(runConfig().windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               design_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI)) {
        error = cannotOpenWindow(std::string(" (") + SDL_GetError() + "); run with --headless instead");
        return false;
    }
    const std::string rendererVariable = programEnvironment(runConfig(), "RENDERER");
    if (!surface_.createRenderer(true, false, rendererVariable)) {
        error = std::string("no renderer for the window (") + SDL_GetError() + ")";
        return false;
    }
    // Without a graphics card Mesa draws OpenGL on the CPU, a few nanoseconds a pixel; the game's own
    // rasteriser draws the little that changes in a frame for far less, into the window's pixels in memory.
    // A renderer named in the environment is drawn with as it is.
    const std::string softwareGl = openGlInSoftware(surface_.sdl());
    if (!softwareGl.empty() && !surface_.rendererNamed()) {
        if (surface_.useSoftwareRenderer() && MemoryCanvas::drawsOn(surface_.window())) {
            textureMemory_ = std::make_unique<TextureMemory>(surface_.sdl());
            log("render", "OpenGL in software (" + softwareGl +
                              "): the window's frames are drawn in memory, each only where it changes");
            return true;
        }
        log("render", std::string("the window's frames cannot be drawn in memory (") + SDL_GetError() +
                          "): drawing them with OpenGL");
        if (!surface_.createRenderer(true, false, rendererVariable)) {
            error = std::string("no renderer for the window (") + SDL_GetError() + ")";
            return false;
        }
    }
    partialPresent_ = PartialPresent::forWindow(surface_.window(), surface_.sdl());
    return true;
}

Size WindowHost::frameSize() const {
    return windowSize(surface_.window());
}

void WindowHost::createSurface(Size designSize) {
    design_ = designSize;
    SdlRenderer& renderer = surface_.createSurface(designSize);
    // A small computer draws every pixel on its CPU: the window draws again only what changes.
    renderer.setRetained(true);
    memoryCanvas_ = nullptr;
    if (textureMemory_) {
        auto canvas = std::make_unique<MemoryCanvas>(surface_.window(), *textureMemory_);
        memoryCanvas_ = canvas.get();
        renderer.drawFramesWith(std::move(canvas));
    }
    renderer.setWindowKept(partialPresent_ != nullptr || memoryCanvas_ != nullptr);
}

double WindowHost::wallSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowHost::pollInput(std::vector<InputEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translate(event, events);
}

void WindowHost::toggleFullScreen() {
    if (fillingDisplay_) {
        fillingDisplay_ = false;
        SDL_SetWindowBordered(surface_.window(), SDL_TRUE);
        SDL_SetWindowSize(surface_.window(), windowed_.w, windowed_.h);
        SDL_SetWindowPosition(surface_.window(), windowed_.x, windowed_.y);
        return;
    }
    if (SDL_GetWindowFlags(surface_.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(surface_.window(), 0);
        return;
    }
    if (!onX11WithoutWindowManager(surface_.window())) {
        SDL_SetWindowFullscreen(surface_.window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Full screen is the window manager's to grant; with none, SDL would take the display's size as the
    // window's while the window kept its own, and draw and map touches for a size nobody sees. A window
    // without a frame moved and sized over the whole display is the same to the player, and SDL's sizes stay
    // true.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(surface_.window()), &display) != 0) return;
    SDL_GetWindowPosition(surface_.window(), &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(surface_.window(), &windowed_.w, &windowed_.h);
    fillingDisplay_ = true;
    SDL_SetWindowBordered(surface_.window(), SDL_FALSE);
    SDL_SetWindowPosition(surface_.window(), display.x, display.y);
    SDL_SetWindowSize(surface_.window(), display.w, display.h);
}

void WindowHost::translate(const SDL_Event& e, std::vector<InputEvent>& events) {
    using K = InputEvent::Kind;
    if (touches_.translate(e, surface_.window(), design_, events)) return;
    switch (e.type) {
    case SDL_QUIT:
        events.push_back({K::Quit, {}});
        break;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullScreen();
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            events.push_back({K::KeyBack, {}});
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        touches_.cancel(events);
        events.push_back({K::Background, {}});
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        events.push_back({K::Foreground, {}});
        break;
    case SDL_WINDOWEVENT:
        // Uncovered, resized, restored: what the window showed may be gone, and the next frame draws it all.
        if (surface_.renderer()) surface_.renderer()->windowLost();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            touches_.cancel(events);
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            events.push_back({K::Background, {}});
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            events.push_back({K::Foreground, {}});
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            events.push_back(
                {K::Resized, {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)}});
        // Exposed, resized, restored: whatever the window event, show the frame again.
        events.push_back({K::Exposed, {}});
        break;
    default:
        break;
    }
}

Renderer* WindowHost::beginFrame() {
    if (SDL_GetWindowFlags(surface_.window()) & SDL_WINDOW_MINIMIZED) return nullptr;
    surface_.renderer()->beginFrame();
    return surface_.renderer();
}

void WindowHost::present() {
    surface_.renderer()->endFrame();
    if (surface_.renderer()->windowChanged().empty()) {
        // Nothing changed: the window goes on showing the last frame.
    } else if (memoryCanvas_) {
        if (!memoryCanvas_->show(surface_.renderer()->windowChanged())) surface_.renderer()->windowLost();
    } else if (!partialPresent_)
        SDL_RenderPresent(surface_.sdl());
    else if (!partialPresent_->show(surface_.sdl(), surface_.renderer()->windowChanged()))
        surface_.renderer()->windowLost();
    // The sound device opens once the first frame shows: a sound server can take longer than a frame to
    // answer, and the music that asked for it at launch starts then.
    if (SdlAudioPlayer* audio = std::exchange(audioToOpen_, nullptr)) audio->openDevice();
}

bool WindowHost::capture(const std::string& path, const std::function<void(Renderer&)>& draw) {
    return surface_.renderer()->capturePng([&] { draw(*surface_.renderer()); }, path);
}

std::unique_ptr<AudioPlayer> WindowHost::createAudio() {
    auto audio = std::make_unique<SdlAudioPlayer>(SdlAudioPlayer::Opening::Later);
    audioToOpen_ = audio.get();
    return audio;
}

FileResources::TextMeasurer WindowHost::textMeasurer() const {
    return &measureText;
}

void WindowHost::openUrl(const std::string& url) {
#ifdef __ANDROID__
    // The phone's store app answers its own deep links.
    const std::optional<std::string> page = url;
#else
    // A desktop has no store app: xdg-open cannot open a market:// link, so the store's web page opens in the
    // user's browser, as in the browser build.
    const std::optional<std::string> page = webPageFor(url);
#endif
    if (!page) {
        log("platform", "no web page for " + url);
        return;
    }
    if (SDL_OpenURL(page->c_str()) != 0) log("platform", "cannot open " + *page + ": " + SDL_GetError());
}

std::string WindowHost::saveFolder() const {
    return desktopSaveFolder(runConfig().saveFolderName);
}

} // namespace engine::sdl
