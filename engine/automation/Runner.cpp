/*
 * Runs the game from the command line, in a window or headless, on a loop of fixed steps.
 * runApplication parses options and script and gives both to a Session, whose run opens the
 * outputs, has the application made, sets up SDL for a window and calls launch to fill Services
 * and start the first scene. Script steps and live input both end in apply, which records input
 * under frame_, so that a recording replays on the same frames. The Session's destructor takes the
 * setup down again, after a failed start too.
 */
#include "engine/automation/Runner.h"

#include "engine/automation/Options.h"
#include "engine/automation/SceneDump.h"
#include "engine/automation/Script.h"
#include "engine/base/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/sdl/DesktopPlatform.h"
#include "engine/sdl/RendererChoice.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/services/AssetsLocation.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {

using automation::Options;
using automation::Script;
using automation::ScriptStep;

// Game time per frame, in seconds. runWindow spends real time in slices of this size; runHeadless
// steps without waiting for it.
constexpr double kStep = 1.0 / automation::kFramesPerSecond;
/// After a stall the window catches up by at most this many steps, then lets the lost time go.
constexpr int kMaxStepsPerFrame = 5;

int usageError(const std::string& message) {
    std::fprintf(stderr, "furbellia: %s\n%s", message.c_str(), automation::usageText());
    return 2;
}

int unknownScene(const std::string& name) {
    std::string known;
    for (const auto& n : SceneRegistry::names())
        known += " " + n;
    return usageError("option --start: unknown scene '" + name + "' (known:" + known + ")");
}

// An empty variable counts as unset. With XDG_DATA_HOME unset and HOME at /home/player the result
// is /home/player/.local/share/furbellia/furbellia.sqlite; with neither, the path is relative to
// the working directory.
std::string defaultStorePath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local/share";
    else
        base = ".";
    return (base / "furbellia" / "furbellia.sqlite").string();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif

/// Picks SDL's renderer: FURBELLIA_RENDERER names one ("software" for exact, repeatable pixels), else the
/// accelerated one, else software. Sanitizer builds draw headless captures in software: Mesa's GL driver
/// leaks a few kilobytes by itself, which the leak checker would blame on every run.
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

// Sets its hints before creating anything, because SDL reads them when it makes the renderer. A
// name from the environment beats the leak-check rule, and an accelerated attempt that fails falls
// back to software, so null means that the software renderer could not be made.
SDL_Renderer* createSdlRenderer(SDL_Window* window, bool vsync, bool headless) {
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Naming a driver would otherwise turn SDL's batching of draw calls off.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    std::string named = sdl::rendererFromEnvironment();
    const char* wanted = named.empty() ? nullptr : named.c_str();
    bool software = (wanted && std::string(wanted) == "software") || (!wanted && headless && kLeakChecked);
    if (software) {
        // Without this SDL would still make a GL context to show the software picture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        placeBigBlocks(true);
        return SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_SOFTWARE);
    }
    if (wanted && *wanted) SDL_SetHint(SDL_HINT_RENDER_DRIVER, wanted);
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED)) {
        SDL_RendererInfo info;
        // Asking for acceleration does not settle what SDL made, so the renderer itself is asked.
        // If the query fails, blocks are placed as for an accelerated one.
        placeBigBlocks(SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
        return r;
    }
    log("render", std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    placeBigBlocks(true);
    return SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_SOFTWARE);
}

// Holds one run's state. app_ and platform_ are not deleted here, while window_ and sdlRenderer_
// are raw SDL handles that the destructor frees. At most one of mouseDown_ and fingerDown_ is
// true, since both feed touch 0.
class Session {
public:
    Session(Options options, Script script, std::function<void()> createApplication)
        : options_(std::move(options)), script_(std::move(script)),
          createApplication_(std::move(createApplication)) {}
    ~Session();
    int run();

private:
    int launch();
    int runHeadless();
    int runWindow();
    void stepFrame();
    void apply(const ScriptStep& step, bool fromScript);
    void handleEvent(const SDL_Event& event);
    bool ensureCaptureRenderer();
    Vec2 windowToDesign(float px, float py) const;
    int finish();

    Options options_;
    Script script_;
    std::function<void()> createApplication_;
    size_t nextStep_ = 0;
    // Frames finished so far, and so the number of the one about to run. It goes on counting while
    // the director is not animating, which keeps script times fixed.
    uint64_t frame_ = 0;
    bool quit_ = false;
    bool inBackground_ = false;
    Application* app_ = nullptr;
    sdl::DesktopPlatform* platform_ = nullptr;
    automation::ScriptRecorder recorder_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    bool mouseDown_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    /// Where the touch in progress was last seen, for cancelling it.
    Vec2 touchAt_;
};

// Takes things down by who depends on whom: director and services first, then the wrapper that
// draws through sdlRenderer_, the SDL renderer before its window, and the fonts before the library
// behind them. The trace closes last so that the teardown can still write to it. After an early
// failure the handles are still null and are skipped.
Session::~Session() {
    Director::resetInstance();
    Services::reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    sdl::closeFonts();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
    Trace::close();
}

// Tries the output paths and the scene name before a window opens, so that a bad one ends the run
// with a message and nothing on screen. launch comes after the SDL setup because it reads window_
// and makes the audio player.
int Session::run() {
    if (!options_.recordPath.empty() && !recorder_.open(options_.recordPath))
        return usageError("option --record: cannot write '" + options_.recordPath + "'");
    if (!options_.captureDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.captureDir, ec);
        // The folder itself is tested, not the error code: one that already exists is fine, while
        // a plain file under that name is refused.
        if (!std::filesystem::is_directory(options_.captureDir))
            return usageError("option --capture: cannot make folder '" + options_.captureDir + "'");
    }
    if (!options_.tracePath.empty() && !Trace::open(options_.tracePath))
        return usageError("option --trace: cannot write '" + options_.tracePath + "'");
    // Made once the trace is open, so whatever the application logs while it is being made is traced too.
    if (createApplication_) createApplication_();
    // Screens usually register when the application is made, so a wrong name is caught before anything runs.
    if (!options_.startScene.empty()) {
        // No names at all means that nothing has registered yet; the check is then left to launch,
        // which makes the scene by name.
        auto known = SceneRegistry::names();
        if (!known.empty() && std::find(known.begin(), known.end(), options_.startScene) == known.end())
            return unknownScene(options_.startScene);
    }

    if (options_.headless) {
        // Whatever the environment says: no display, and no sound card (SDL's dummy audio would run in real
        // time).
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Video stays off until a first capture asks for it in ensureCaptureRenderer; these
        // variables only decide which driver SDL picks then.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "furbellia: cannot open a window (%s); run with --headless instead\n",
                         SDL_GetError());
            return 1;
        }
        videoStarted_ = true;
        window_ = SDL_CreateWindow("Furbellia", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1096, 640,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::fprintf(stderr, "furbellia: cannot open a window (%s); run with --headless instead\n",
                         SDL_GetError());
            return 1;
        }
        sdlRenderer_ = createSdlRenderer(window_, true, false);
        if (!sdlRenderer_) {
            std::fprintf(stderr, "furbellia: no renderer for the window (%s)\n", SDL_GetError());
            return 1;
        }
    }

    if (int status = launch(); status != 0) return status;
    return options_.headless ? runHeadless() : runWindow();
}

// Fills Services before the application is told it has launched, since its start-up code may use
// them. Returns 0 or an exit status; a failure undoes nothing here because the destructor does
// that.
int Session::launch() {
    std::string assets = options_.assetsDir.empty() ? defaultAssetsDir() : options_.assetsDir;
    auto resources = std::make_unique<FileResources>(assets);
    resources->setTextMeasurer(&sdl::measureText);
    Services::setResources(std::move(resources));

    std::string storePath = options_.storePath.empty() ? defaultStorePath() : options_.storePath;
    std::error_code ec;
    if (auto parent = std::filesystem::path(storePath).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
    auto store = openSqliteStore(storePath);
    for (const auto& [key, value] : options_.sets)
        store->setIntegerForKey(key, value);
    Services::setStore(std::move(store));

    if (options_.headless)
        Services::setAudio(std::make_unique<sdl::SilentAudioPlayer>());
    else
        Services::setAudio(std::make_unique<sdl::SdlAudioPlayer>());
    auto platform = std::make_unique<sdl::DesktopPlatform>(!options_.headless);
    // Kept so that finish can ask for the exit status. Services owns the object once it is moved,
    // so the pointer is good until Services drops it.
    platform_ = platform.get();
    Services::setPlatform(std::move(platform));
    setToday(options_.date);
    // A window game is new each time; a headless run repeats unless told otherwise. The seed is logged so
    // any run can be replayed with --seed.
    std::uint64_t seed = options_.seed.value_or(
        options_.headless
            ? 1
            : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // Seeded before the application launches, so that numbers it draws while launching repeat too.
    Services::random().seed(seed);
    log("random", "seed " + std::to_string(seed));

    app_ = Application::getInstance();
    if (!app_) {
        std::fprintf(stderr, "furbellia: no application object was created\n");
        return 1;
    }
    Director* director = Director::getInstance();
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        director->getView().setFrameSize(static_cast<float>(w), static_cast<float>(h));
    }
    app_->applicationDidFinishLaunching();
    if (!options_.startScene.empty()) {
        // The first scene goes before any frame has run, so the named one is the first to run (trace op
        // "run"); what the launch set up on the director stays.
        Size design = director->getView().getDesignResolutionSize();
        double interval = director->getAnimationInterval();
        bool stats = director->isDisplayStats();
        // The new director has nothing from the launch, so the values read above are put back and
        // the frame size is taken from the window again. The old pointer is dead from here and is
        // fetched afresh.
        Director::resetInstance();
        director = Director::getInstance();
        director->getView().setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ExactFit);
        director->setAnimationInterval(interval);
        director->setDisplayStats(stats);
        if (window_) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            director->getView().setFrameSize(static_cast<float>(w), static_cast<float>(h));
        }
        auto scene = SceneRegistry::create(options_.startScene);
        if (!scene) return unknownScene(options_.startScene);
        director->runWithScene(std::move(scene));
    }
    // Made only now because the application may set the design size while it launches. A headless
    // run leaves renderer_ null until its first capture.
    if (window_)
        renderer_ =
            std::make_unique<sdl::SdlRenderer>(sdlRenderer_, director->getView().getDesignResolutionSize());
    return 0;
}

// True when renderer_ can draw. A window run has it from launch; a headless one builds a hidden
// window and a renderer on its first capture. After a failed attempt each later call finds
// videoStarted_ set and returns false without another try.
bool Session::ensureCaptureRenderer() {
    if (renderer_) return true;
    if (!videoStarted_) {
        videoStarted_ = true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("render", std::string("no video for captures: ") + SDL_GetError());
            return false;
        }
        window_ = SDL_CreateWindow("Furbellia", 0, 0, 1096, 640, SDL_WINDOW_HIDDEN);
        if (window_) sdlRenderer_ = createSdlRenderer(window_, false, true);
        if (!sdlRenderer_) {
            log("render", std::string("no renderer for captures: ") + SDL_GetError());
            return false;
        }
        renderer_ = std::make_unique<sdl::SdlRenderer>(
            sdlRenderer_, Director::getInstance()->getView().getDesignResolutionSize());
    }
    return renderer_ != nullptr;
}

// Carries out one command, from the script or from live events. Recording comes before the switch
// and uses frame_, so a replay applies the step ahead of the same frame. Captures and dumps are
// not input and stay out of the recording.
void Session::apply(const ScriptStep& step, bool fromScript) {
    using K = ScriptStep::Kind;
    Director* director = Director::getInstance();
    EventDispatcher& input = director->getEventDispatcher();
    bool isInput = step.kind != K::Capture && step.kind != K::Dump;
    if (isInput && (!fromScript || recorder_.isOpen())) recorder_.record(frame_, step);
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
    case K::Capture: {
        std::filesystem::path dir = options_.captureDir.empty() ? "." : options_.captureDir;
        // Traced only when both the renderer and the PNG succeed; otherwise the run goes on
        // without the picture. The callback draws the scene without running a game step.
        if (ensureCaptureRenderer() &&
            renderer_->capturePng([&] { director->drawScene(*renderer_); }, (dir / step.file).string()))
            Trace::emit("capture", {{"file", step.file}});
        break;
    }
    case K::Dump:
        Trace::emitRaw("tree", automation::dumpTreeMembers(director->getRunningScene()));
        break;
    case K::Background:
        // The flag lets each change through once: a minimise followed by the system's own
        // background event tells the application a single time.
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
    case K::Quit:
        quit_ = true;
        break;
    }
}

// Runs one frame: due script steps first, then the game loop. Steps are taken in list order, so
// one with a later frame holds back those behind it: with frame_ at 30, steps on 30, 30 and 31
// give two now and one next time. A Quit stops both the steps behind it and the frame itself.
void Session::stepFrame() {
    while (nextStep_ < script_.steps.size() && script_.steps[nextStep_].frame <= frame_ && !quit_)
        apply(script_.steps[nextStep_++], true);
    if (quit_) return;
    Director* director = Director::getInstance();
    if (director->isAnimating() && !director->hasEnded()) director->mainLoop();
    ++frame_;
}

// Ends a headless and a window run alike. A status asked for through the platform wins; otherwise
// a plain exit 0 is traced here.
int Session::finish() {
    recorder_.close();
    std::optional<int> asked = platform_ ? platform_->exitStatus() : std::nullopt;
    if (asked) return *asked; // the platform service has traced it
    Trace::emit("exit", {{"status", int64_t{0}}});
    return 0;
}

// Steps as fast as it can, with no clock. Without --until, a script whose last command is on frame
// 120 ends at 120 plus kFramesPerSecond, and a run with no script steps stops after ten seconds of
// game time.
int Session::runHeadless() {
    Director* director = Director::getInstance();
    // Without --until a run ends a second after its script's last command, so no run goes on for ever.
    uint64_t endFrame = options_.until
                            ? automation::frameForTime(*options_.until)
                            : (script_.steps.empty() ? 10 * automation::kFramesPerSecond
                                                     : script_.lastFrame() + automation::kFramesPerSecond);
    while (!quit_ && !director->hasEnded()) {
        // Steps due exactly on the end frame are still applied, though the game does not advance
        // any more, so a capture placed at --until's time is taken.
        if (frame_ >= endFrame) {
            while (nextStep_ < script_.steps.size() && script_.steps[nextStep_].frame <= frame_ && !quit_)
                apply(script_.steps[nextStep_++], true);
            break;
        }
        stepFrame();
    }
    // The closing picture is taken after a scripted quit too, but not once the director has ended.
    if (!options_.captureDir.empty() && !director->hasEnded())
        apply(ScriptStep{frame_, ScriptStep::Kind::Capture, {}, "end.png"}, true);
    return finish();
}

// Scales window coordinates to design units and turns y over, since SDL counts down from the top
// and the design up from the bottom. In a 1000 by 500 window with a 2000 by 1000 design, (250,
// 100) gives x = 500 and y = 1000 - 200 = 800 before rounding. Rounding here gives the live game
// the same point that goes to the recorder, and the max keeps a zero size from dividing.
Vec2 Session::windowToDesign(float px, float py) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    Size design = Director::getInstance()->getView().getDesignResolutionSize();
    Vec2 p(px * design.width / std::max(1, w), design.height - py * design.height / std::max(1, h));
    return automation::roundedForRecording(p);
}

// Turns SDL events into script steps on the current frame, so live play takes the same road as a
// replay. Mouse and finger share one touch: whichever goes down first owns it, and the other is
// ignored until it is released.
void Session::handleEvent(const SDL_Event& e) {
    using K = ScriptStep::Kind;
    auto touch = [&](K kind, Vec2 p) {
        touchAt_ = p;
        apply(ScriptStep{frame_, kind, p, {}}, false);
    };
    // A window that loses the focus (or is minimised) mid-drag may never hear the button or finger go up:
    // the touch is cancelled, as a phone cancels one when the app is interrupted.
    auto cancelTouch = [&] {
        if (!mouseDown_ && !fingerDown_) return;
        // Cleared first, so a focus loss followed by a minimise cancels once, and a late button or
        // finger release is ignored.
        mouseDown_ = fingerDown_ = false;
        touch(K::Cancel, touchAt_);
    };
    switch (e.type) {
    case SDL_QUIT:
        apply(ScriptStep{frame_, K::Quit, {}, {}}, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; taking those as well
        // would offer each touch twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_ ||
            fingerDown_)
            break;
        mouseDown_ = true;
        touch(K::Down, windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touch(K::Move, windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        touch(K::Up, windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Size design = Director::getInstance()->getView().getDesignResolutionSize();
        // Finger positions come as fractions of the window, so no window size is needed: with a
        // design height of 640, y = 0.25 becomes 640 - 160 = 480.
        Vec2 p = automation::roundedForRecording(
            {e.tfinger.x * design.width, design.height - e.tfinger.y * design.height});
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
    case SDL_KEYDOWN:
        // Handled here and kept out of apply, so a full-screen switch is not recorded. The repeat
        // test stops a held key from flipping back and forth.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            apply(ScriptStep{frame_, K::KeyBack, {}, {}}, false);
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        cancelTouch();
        apply(ScriptStep{frame_, K::Background, {}, {}}, false);
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        apply(ScriptStep{frame_, K::Foreground, {}, {}}, false);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            cancelTouch();
        // The inBackground_ tests keep repeated window events, and changes the application events
        // have already reported, out of the recording.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !inBackground_)
            apply(ScriptStep{frame_, K::Background, {}, {}}, false);
        else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                 inBackground_)
            apply(ScriptStep{frame_, K::Foreground, {}, {}}, false);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Director::getInstance()->getView().setFrameSize(static_cast<float>(e.window.data1),
                                                            static_cast<float>(e.window.data2));
        break;
    default:
        break;
    }
}

// Turns real time into fixed steps: pending gathers the seconds passed and each step takes kStep
// out of it. After 2.5 steps' worth, two frames run and half a step stays for the next round, so
// the game's speed does not hang on the display's rate.
int Session::runWindow() {
    Director* director = Director::getInstance();
    std::optional<uint64_t> endFrame;
    if (options_.until) endFrame = automation::frameForTime(*options_.until);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 previous = SDL_GetPerformanceCounter();
    double pending = 0;
    bool drawn = false;
    while (!quit_ && !director->hasEnded()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
            if (event.type == SDL_WINDOWEVENT) drawn = false; // exposed, resized, restored: show it again
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // A stall worth 20 steps leaves only 5 pending; without the cap, slow steps could fall
        // further behind at each round.
        pending =
            std::min(pending + static_cast<double>(now - previous) / frequency, kMaxStepsPerFrame * kStep);
        previous = now;
        while (pending >= kStep && !quit_ && !director->hasEnded()) {
            pending -= kStep;
            if (endFrame && frame_ >= *endFrame) {
                quit_ = true;
                break;
            }
            stepFrame();
            drawn = false;
        }
        if (quit_ || director->hasEnded()) break;
        bool minimized = SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED;
        // drawn says that the present state is already on screen; a step or a window event clears
        // it. Drawing happens once however many steps just ran.
        if (!minimized && !drawn) {
            renderer_->beginFrame();
            director->drawScene(*renderer_);
            SDL_RenderPresent(sdlRenderer_);
            drawn = true;
        } else {
            // Nothing new to show (no vsync to wait on, or minimised): sleep until the next step is due.
            double wait = kStep - pending;
            // Cut to whole milliseconds, so the sleep asks for no more than the wait; at a
            // millisecond or less the loop simply goes round again.
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    return finish();
}

// Only a file that cannot be opened is reported as a failure; an empty one succeeds and leaves out
// empty.
bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

} // namespace

// Returns the process's exit status. --help wins over --version when both are given, and neither
// makes a Session, so no output is opened. Without --script the Session gets an empty script. The
// session is local, so its teardown is done before the status reaches the caller.
int runApplication(int argc, char** argv, std::function<void()> createApplication) {
    std::string error;
    auto options = automation::parseOptions(argc, argv, error);
    if (!options) return usageError(error);
    if (options->help || options->version) {
        std::fputs(options->help ? automation::helpText() : automation::versionText(), stdout);
        return 0;
    }
    Script script;
    if (!options->scriptPath.empty()) {
        std::string text;
        if (!readWholeFile(options->scriptPath, text))
            return usageError("option --script: cannot read '" + options->scriptPath + "'");
        auto parsed = automation::parseScript(text, error);
        if (!parsed) return usageError("script " + options->scriptPath + " " + error);
        script = std::move(*parsed);
    }
    Session session(std::move(*options), std::move(script), std::move(createApplication));
    return session.run();
}

} // namespace engine
