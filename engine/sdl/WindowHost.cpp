#include "engine/sdl/WindowHost.h"

#include "engine/base/Log.h"
#include "engine/host/WebLinks.h"
#include "engine/sdl/PartialPresent.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSetup.h"
#include "engine/sdl/WindowManagerCheck.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace engine::sdl {

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() {
    renderer_.reset();
    partialPresent_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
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
    window_ =
        SDL_CreateWindow(runConfig().windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         windowed_.w, windowed_.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = cannotOpenWindow(std::string(" (") + SDL_GetError() + "); run with --headless instead");
        return false;
    }
    sdlRenderer_ = createRenderer(window_, true, false);
    if (!sdlRenderer_) {
        error = std::string("no renderer for the window (") + SDL_GetError() + ")";
        return false;
    }
    partialPresent_ = PartialPresent::forWindow(window_, sdlRenderer_);
    return true;
}

Size WindowHost::frameSize() const {
    return windowSize(window_);
}

void WindowHost::createSurface(Size designSize) {
    design_ = designSize;
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, designSize);
    // A small computer draws every pixel on its CPU: the window draws again only what changes.
    renderer_->setRetained(true);
    renderer_->setWindowKept(partialPresent_ != nullptr);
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
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        return;
    }
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(window_, 0);
        return;
    }
    if (!onX11WithoutWindowManager(window_)) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Full screen is the window manager's to grant; with none, SDL would take the display's size as the
    // window's while the window kept its own, and draw and map touches for a size nobody sees. A window
    // without a frame moved and sized over the whole display is the same to the player, and SDL's sizes stay
    // true.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    fillingDisplay_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
}

Vec2 WindowHost::windowToDesign(float px, float py) const {
    // Mouse positions are in the window's units (points on a high-density screen), so they are mapped through
    // the window's size, over which the picture is stretched whatever its pixels.
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return {px * design_.width / std::max(1, w), design_.height - py * design_.height / std::max(1, h)};
}

void WindowHost::translate(const SDL_Event& e, std::vector<InputEvent>& events) {
    using K = InputEvent::Kind;
    auto touch = [&](K kind, Vec2 p) {
        touchAt_ = p;
        events.push_back({kind, p});
    };
    // A window that loses the focus (or is minimised) mid-drag may never hear the button or finger go up:
    // the touch is cancelled, as a phone cancels one when the app is interrupted.
    auto cancelTouch = [&] {
        if (!mouseDown_ && !fingerDown_) return;
        mouseDown_ = fingerDown_ = false;
        touch(K::TouchCancel, touchAt_);
    };
    switch (e.type) {
    case SDL_QUIT:
        events.push_back({K::Quit, {}});
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_ ||
            fingerDown_)
            break;
        mouseDown_ = true;
        touch(K::TouchDown, windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touch(K::TouchMove, windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        touch(K::TouchUp, windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Vec2 p(e.tfinger.x * design_.width, design_.height - e.tfinger.y * design_.height);
        if (e.type == SDL_FINGERDOWN) {
            if (fingerDown_ || mouseDown_) break; // only the first finger plays
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            touch(K::TouchDown, p);
        } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
            if (e.type == SDL_FINGERUP) fingerDown_ = false;
            touch(e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove, p);
        }
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullScreen();
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            events.push_back({K::KeyBack, {}});
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        cancelTouch();
        events.push_back({K::Background, {}});
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        events.push_back({K::Foreground, {}});
        break;
    case SDL_WINDOWEVENT:
        // Uncovered, resized, restored: what the window showed may be gone, and the next frame draws it all.
        if (renderer_) renderer_->windowLost();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            cancelTouch();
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
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return nullptr;
    renderer_->beginFrame();
    return renderer_.get();
}

void WindowHost::present() {
    renderer_->endFrame();
    if (renderer_->windowChanged().empty()) {
        // Nothing changed: the window goes on showing the last frame.
    } else if (!partialPresent_)
        SDL_RenderPresent(sdlRenderer_);
    else if (!partialPresent_->show(sdlRenderer_, renderer_->windowChanged()))
        renderer_->windowLost();
    // The sound device opens once the first frame shows: a sound server can take longer than a frame to
    // answer, and the music that asked for it at launch starts then.
    if (SdlAudioPlayer* audio = std::exchange(audioToOpen_, nullptr)) audio->openDevice();
}

bool WindowHost::capture(const std::string& path, const std::function<void(Renderer&)>& draw) {
    return renderer_->capturePng([&] { draw(*renderer_); }, path);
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
