#include "engine/web/WebHost.h"

#include "engine/automation/Script.h"
#include "engine/base/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"
#include "engine/web/SyncedStore.h"
#include "engine/web/WebPlatform.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

namespace engine::web {

namespace {

using automation::ScriptStep;
constexpr double kStep = 1.0 / automation::kFramesPerSecond;
/// After a stall (a slow frame, a tab coming back) the game catches up by at most this many steps.
constexpr int kMaxStepsPerFrame = 5;
/// The page mounts the browser's persistent storage here and loads it before the game starts.
constexpr const char* kStorePath = "/save/furbellia.sqlite";
/// What was played, as a script that replays headless to the same trace.
constexpr const char* kRecordingPath = "/recording.txt";

/// Hands each trace line to the page (web/shell.js keeps them for tests and tools; nothing is printed).
class PageTraceBuffer : public std::streambuf {
protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return 0;
        if (c == '\n') {
            EM_ASM({ Module.furbelliaTrace&& Module.furbelliaTrace(UTF8ToString($0)); }, line_.c_str());
            line_.clear();
        } else {
            line_.push_back(static_cast<char>(c));
        }
        return c;
    }

private:
    std::string line_;
};

class BrowserHost {
public:
    explicit BrowserHost(std::function<void()> createApplication)
        : createApplication_(std::move(createApplication)) {}
    bool start();
    void frame();
    void back() { pendingBack_ = true; }
    void visibility(bool hidden);
    uint64_t frameCount() const { return frame_; }
    void holdAt(int64_t frame) { holdAt_ = frame; }
    void setSpeed(double speed) { speed_ = std::clamp(speed, 0.1, 64.0); }

private:
    void apply(const ScriptStep& step);
    void handleEvent(const SDL_Event& e);
    Vec2 toDesign(float x01, float y01) const;
    void finish();

    std::function<void()> createApplication_;
    PageTraceBuffer traceBuffer_;
    std::ostream traceStream_{&traceBuffer_};
    automation::ScriptRecorder recorder_;
    Application* app_ = nullptr;
    WebPlatform* platform_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    uint64_t frame_ = 0;
    /// A test driver may hold the game at a frame, to hand it input on exactly that frame (-1: no hold).
    int64_t holdAt_ = -1;
    /// How many steps a frame's worth of time runs (1: real time). Only a test driver changes it.
    double speed_ = 1;
    double previousMs_ = 0;
    double pending_ = 0;
    bool inBackground_ = false;
    bool pendingBack_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    Vec2 touchAt_;
    bool finished_ = false;
    bool drawnOnce_ = false;
};

BrowserHost* host = nullptr;

bool BrowserHost::start() {
    Trace::openStream(&traceStream_);
    if (!recorder_.open(kRecordingPath)) log("web", "cannot record the input");
    if (createApplication_) createApplication_();

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Escape and the like stay with the page as well, so the browser keeps its own shortcuts.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("web", std::string("no video: ") + SDL_GetError());
        return false;
    }
    // The canvas fills the page (its CSS says so); SDL follows its size and, with high DPI allowed, gives it
    // a backing store at the device's pixel density.
    double cssW = 1096, cssH = 640;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    window_ = SDL_CreateWindow("Furbellia", 0, 0, std::max(1, static_cast<int>(cssW)),
                               std::max(1, static_cast<int>(cssH)),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_)
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!sdlRenderer_) {
        log("web", std::string("no WebGL renderer (") + SDL_GetError() + "), drawing in software");
        if (window_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer_) {
        log("web", std::string("no renderer: ") + SDL_GetError());
        return false;
    }

    auto resources = std::make_unique<FileResources>("/assets");
    resources->setTextMeasurer(&sdl::measureText);
    Services::setResources(std::move(resources));
    Services::setStore(std::make_unique<SyncedStore>(openSqliteStore(kStorePath),
                                                     [] { EM_ASM({ Module.furbelliaSaved(); }); }));
    // Browsers keep the audio context suspended until the first touch; SDL resumes it then.
    Services::setAudio(std::make_unique<sdl::SdlAudioPlayer>());
    auto platform = std::make_unique<WebPlatform>();
    platform_ = platform.get();
    Services::setPlatform(std::move(platform));
    setToday(std::nullopt);
    // A new game each time, unless the page asks for a seed (?seed=N, so a test run repeats). Logged, so any
    // game can be replayed with the runner's --seed.
    double asked = EM_ASM_DOUBLE({
        var s = Module.furbelliaSeed;
        return s >= 0 ? s : -1;
    });
    std::uint64_t seed =
        asked >= 0 ? static_cast<std::uint64_t>(asked)
                   : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Services::random().seed(seed);
    log("random", "seed " + std::to_string(seed));

    app_ = Application::getInstance();
    if (!app_) {
        log("web", "no application object was created");
        return false;
    }
    Director* director = Director::getInstance();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    director->getView().setFrameSize(static_cast<float>(w), static_cast<float>(h));
    app_->applicationDidFinishLaunching();
    renderer_ =
        std::make_unique<sdl::SdlRenderer>(sdlRenderer_, director->getView().getDesignResolutionSize());
    previousMs_ = emscripten_get_now();
    return true;
}

void BrowserHost::apply(const ScriptStep& step) {
    using K = ScriptStep::Kind;
    EventDispatcher& input = Director::getInstance()->getEventDispatcher();
    recorder_.record(frame_, step);
    switch (step.kind) {
    case K::Down:
        input.touchBegan(0, step.point);
        break;
    case K::Move:
        input.touchMoved(0, step.point);
        break;
    case K::Up:
        input.touchEnded(0, step.point);
        break;
    case K::Cancel:
        input.touchCancelled(0, step.point);
        break;
    case K::KeyBack:
        input.keyPressed(KeyCode::Back);
        input.keyReleased(KeyCode::Back);
        break;
    case K::Background:
        if (!inBackground_) {
            inBackground_ = true;
            app_->applicationDidEnterBackground();
        }
        break;
    case K::Foreground:
        if (inBackground_) {
            inBackground_ = false;
            app_->applicationWillEnterForeground();
        }
        break;
    default:
        break;
    }
}

Vec2 BrowserHost::toDesign(float x01, float y01) const {
    Size design = Director::getInstance()->getView().getDesignResolutionSize();
    return automation::roundedForRecording({x01 * design.width, design.height - y01 * design.height});
}

void BrowserHost::handleEvent(const SDL_Event& e) {
    using K = ScriptStep::Kind;
    auto touch = [&](K kind, Vec2 p) {
        touchAt_ = p;
        apply(ScriptStep{frame_, kind, p, {}});
    };
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A touch screen's fingers come as finger events; SDL's copies of them as mouse events are left out.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_ ||
            fingerDown_)
            break;
        mouseDown_ = true;
        touch(K::Down, toDesign(static_cast<float>(e.button.x) / std::max(1, w),
                                static_cast<float>(e.button.y) / std::max(1, h)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touch(K::Move, toDesign(static_cast<float>(e.motion.x) / std::max(1, w),
                                static_cast<float>(e.motion.y) / std::max(1, h)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        touch(K::Up, toDesign(static_cast<float>(e.button.x) / std::max(1, w),
                              static_cast<float>(e.button.y) / std::max(1, h)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Vec2 p = toDesign(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) {
            if (fingerDown_ || mouseDown_) break; // only the first finger plays
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            touch(K::Down, p);
        } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
            if (e.type == SDL_FINGERUP) fingerDown_ = false;
            touch(e.type == SDL_FINGERUP ? K::Up : K::Move, p);
        }
        break;
    }
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            apply(ScriptStep{frame_, K::KeyBack, {}, {}});
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            Director::getInstance()->getView().setFrameSize(static_cast<float>(w), static_cast<float>(h));
        break;
    default:
        break;
    }
}

void BrowserHost::visibility(bool hidden) {
    using K = ScriptStep::Kind;
    if (hidden && (mouseDown_ || fingerDown_)) {
        // A touch still down when the tab goes is never heard going up: cancelled, as a phone does.
        mouseDown_ = fingerDown_ = false;
        apply(ScriptStep{frame_, K::Cancel, touchAt_, {}});
    }
    apply(ScriptStep{frame_, hidden ? K::Background : K::Foreground, {}, {}});
    // The time away is not played through.
    previousMs_ = emscripten_get_now();
    pending_ = 0;
}

void BrowserHost::frame() {
    if (finished_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    if (pendingBack_) {
        pendingBack_ = false;
        apply(ScriptStep{frame_, ScriptStep::Kind::KeyBack, {}, {}});
    }
    Director* director = Director::getInstance();
    double now = emscripten_get_now();
    pending_ = std::min(pending_ + speed_ * (now - previousMs_) / 1000.0, speed_ * kMaxStepsPerFrame * kStep);
    previousMs_ = now;
    bool stepped = false;
    while (pending_ >= kStep && !director->hasEnded()) {
        if (holdAt_ >= 0 && frame_ >= static_cast<uint64_t>(holdAt_)) {
            pending_ = 0;
            break;
        }
        pending_ -= kStep;
        if (director->isAnimating()) director->mainLoop();
        ++frame_;
        stepped = true;
    }
    if (director->hasEnded()) {
        finish();
        return;
    }
    if (stepped || frame_ == 0) {
        renderer_->beginFrame();
        director->drawScene(*renderer_);
        SDL_RenderPresent(sdlRenderer_);
        if (!drawnOnce_) {
            drawnOnce_ = true;
            EM_ASM({ Module.furbelliaFirstFrame&& Module.furbelliaFirstFrame(); });
        }
        // What the frame cost here (steps, drawing, handing WebGL its work), for the page's figures.
        EM_ASM({ Module.furbelliaFrameTime&& Module.furbelliaFrameTime($0); }, emscripten_get_now() - now);
    }
}

void BrowserHost::finish() {
    finished_ = true;
    emscripten_cancel_main_loop();
    recorder_.close();
    std::optional<int> asked = platform_ ? platform_->exitStatus() : std::nullopt;
    int status = asked.value_or(0);
    if (!asked) Trace::emit("exit", {{"status", int64_t{0}}}); // else the platform service has traced it
    // The page shows its goodbye; the audio stops with the game.
    Director::resetInstance();
    Services::reset();
    renderer_.reset();
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    sdl::closeFonts();
    SDL_Quit();
    EM_ASM({ Module.furbelliaEnded&& Module.furbelliaEnded($0); }, status);
    Trace::close();
}

void frameCallback() {
    if (host) host->frame();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (host) host->visibility(e->hidden);
    return EM_FALSE;
}

} // namespace

void runInBrowser(std::function<void()> createApplication) {
    static BrowserHost instance(std::move(createApplication));
    host = &instance;
    if (!instance.start()) {
        EM_ASM({ Module.furbelliaFailed&& Module.furbelliaFailed(); });
        return;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &onVisibility);
    // Called once a frame by the browser (requestAnimationFrame); returns to it at once.
    emscripten_set_main_loop(&frameCallback, 0, 0);
}

} // namespace engine::web

// Called by the page (web/shell.js).
extern "C" {
/// The browser's or phone's back gesture: the game's back key, on the next frame.
EMSCRIPTEN_KEEPALIVE void furbellia_back() {
    if (engine::web::host) engine::web::host->back();
}
/// Frames the game has stepped.
EMSCRIPTEN_KEEPALIVE double furbellia_frame() {
    return engine::web::host ? static_cast<double>(engine::web::host->frameCount()) : 0;
}
/// Runs `speed` steps for each frame's worth of time (a test driver's fast forward; 1 is real time).
EMSCRIPTEN_KEEPALIVE void furbellia_speed(double speed) {
    if (engine::web::host) engine::web::host->setSpeed(speed);
}
/// A saved value as the game reads it (`fallback` when it was never saved).
EMSCRIPTEN_KEEPALIVE int furbellia_saved_value(const char* key, int fallback) {
    return engine::Services::store().getIntegerForKey(key, fallback);
}
/// An input script (the runner's --script language) as the steps it expands to, in JSON, or an error:
/// {"steps":[[frame,"down",x,y],...]} or {"error":"..."}. A test driver replays them through the page.
EMSCRIPTEN_KEEPALIVE const char* furbellia_parse_script(const char* text) {
    static std::string json;
    std::string error;
    auto script = engine::automation::parseScript(text, error);
    if (!script) {
        json = "{\"error\":" + engine::Trace::quote(error) + "}";
        return json.c_str();
    }
    using K = engine::automation::ScriptStep::Kind;
    static const char* const names[] = {"down",    "move", "up",         "cancel",     "key back",
                                        "capture", "dump", "background", "foreground", "quit"};
    static_assert(std::size(names) == static_cast<size_t>(K::Quit) + 1);
    std::ostringstream out;
    out << "{\"steps\":[";
    bool first = true;
    for (const auto& step : script->steps) {
        out << (first ? "" : ",") << "[" << step.frame << ",\"" << names[static_cast<size_t>(step.kind)]
            << "\"," << step.point.x << "," << step.point.y << "," << engine::Trace::quote(step.file) << "]";
        first = false;
    }
    out << "]}";
    json = out.str();
    return json.c_str();
}
/// Holds the game once it has stepped `frame` frames (a negative frame lets it run on).
EMSCRIPTEN_KEEPALIVE void furbellia_hold_at(double frame) {
    if (engine::web::host) engine::web::host->holdAt(static_cast<int64_t>(frame));
}
}
