#include "engine/web/BrowserHost.h"

#include "engine/automation/Script.h"
#include "engine/base/Log.h"
#include "engine/host/WebLinks.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSetup.h"
#include "engine/web/LateSounds.h"
#include "engine/web/SyncedStore.h"

#include <algorithm>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace engine::web {

namespace {
constexpr double kStep = 1.0 / automation::kFramesPerSecond;
/// The most wall time one display frame hands the loop: after a stall (a slow frame, the tab coming back)
/// the time away is not played through.
constexpr double kMostPerFrame = 5 * kStep;
/// The canvas holds at most this many pixels for each of the design's in each direction: what the pictures
/// show (they are drawn for the design size, a little over for a sharp scaled edge). Past it a phone's pixels
/// only cost fill (the pictures measured against a canvas at the device's full ratio 3, docs/web.md).
constexpr double kMostPixelsPerDesignPixel = 1.5;

/// Whether an asset is in a pack the page is still fetching (web/shell.js).
bool stillComing(const std::string& file) {
    return EM_ASM_INT({ return Module.engineComing ? Module.engineComing(UTF8ToString($0)) : 0; },
                      file.c_str()) != 0;
}

/// Input the player made; the rest (the tab hidden or shown, a new size) the game hears at once.
bool isPlayersInput(InputEvent::Kind kind) {
    using K = InputEvent::Kind;
    return kind == K::TouchDown || kind == K::TouchMove || kind == K::TouchUp || kind == K::TouchCancel ||
           kind == K::KeyBack;
}
} // namespace

BrowserHost::BrowserHost() = default;

BrowserHost::~BrowserHost() {
    close();
}

bool BrowserHost::open(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Keys reach SDL only from the canvas, which never takes the focus: the page turns Escape into the back
    // key itself, and the browser keeps every shortcut of its own.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video in this browser (") + SDL_GetError() + ")";
        return false;
    }
    design_ = runConfig().designSize;
    if (!makeWindow(error)) return false;
    // No vsync asked: the browser calls once a display frame anyway (and SDL would reset the page's timing).
    if (!surface_.createRenderer(false, false, programEnvironment(runConfig(), "RENDERER"))) {
        error = std::string("no renderer (") + SDL_GetError() + ")";
        return false;
    }
    return true;
}

bool BrowserHost::makeWindow(std::string& error) {
    // The page's style sizes the canvas to the whole page; SDL follows that size and, with high DPI
    // allowed, gives it a backing store of as many pixels as the device has there.
    double cssW = design_.width, cssH = design_.height;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const Size canvas(static_cast<float>(std::max(1, static_cast<int>(cssW))),
                      static_cast<float>(std::max(1, static_cast<int>(cssH))));
    if (!surface_.createWindow(runConfig().windowTitle, 0, 0, canvas,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI)) {
        error = std::string("no canvas to draw on (") + SDL_GetError() + ")";
        return false;
    }
    return true;
}

Size BrowserHost::frameSize() const {
    return sdl::windowSize(surface_.window());
}

void BrowserHost::createSurface(Size designSize) {
    design_ = designSize;
    // The backing store's cap (engine/web/pixel-ratio.js), then SDL sizes the canvas again by it (its resize
    // call-back reads the ratio); the page may also turn the cap off (?pixels=device, to compare).
    EM_ASM(
        {
            if (Module.engineFullPixels && Module.engineFullPixels()) return;
            Module.engineMostWidth = $0;
            Module.engineMostHeight = $1;
            window.dispatchEvent(new Event("resize"));
        },
        designSize.width * kMostPixelsPerDesignPixel, designSize.height * kMostPixelsPerDesignPixel);
    surfaceMade_ = true;
    makeRenderer();
}

void BrowserHost::makeRenderer() {
    sdl::SdlRenderer& renderer = surface_.createSurface(design_);
    // A display frame whose steps changed nothing on the screen makes no WebGL call: the canvas keeps
    // showing the last frame.
    renderer.setUnchangedSkipped(true);
    // A picture ahead (a pressed button, the next screen's) whose file is still coming loads when drawn: the
    // game waits for its pack before any screen that draws it.
    renderer.setNotYetThere(&stillComing);
}

void BrowserHost::contextLost() {
    if (contextLost_ || !surface_.sdl()) return;
    contextLost_ = true;
    log("render", "the browser took the WebGL context away; the game goes on and is drawn again when it "
                  "gives it back");
    cancelTouch();
    // The textures and the renderer go now: a lost context ignores every call made on it. Deleting the GL
    // context also dropped every handler emscripten had on the canvas, SDL's input among them: a window
    // made again registers them anew, so touches go on playing while nothing is drawn.
    surface_.close();
    std::string error;
    if (!makeWindow(error)) log("render", error);
}

bool BrowserHost::contextRestored() {
    if (!contextLost_) return true;
    std::string error;
    if (!surface_.window() && !makeWindow(error)) {
        log("render", error);
        return false;
    }
    if (!surface_.createRenderer(false, false, programEnvironment(runConfig(), "RENDERER"))) {
        log("render", std::string("no renderer on the context given back (") + SDL_GetError() + ")");
        return false;
    }
    contextLost_ = false;
    if (surfaceMade_) makeRenderer();
    // Shown again whole, held or not: the game's state was kept, only its pixels went.
    Size size = frameSize();
    queued_.push_back({InputEvent::Kind::Resized, {size.width, size.height}});
    queued_.push_back({InputEvent::Kind::Exposed, {}});
    log("render", "the WebGL context is back; drawing again");
    return true;
}

void BrowserHost::advanceClock(uint64_t steps, double secondsToNextStep) {
    double now = emscripten_get_now() / 1000.0;
    double elapsed = lastNow_ < 0 ? 0 : std::clamp(now - lastNow_, 0.0, kMostPerFrame);
    lastNow_ = now;
    double advance = holdsSteps() ? 0 : speed_ * elapsed;
    if (holdAt_ >= 0) {
        auto allowed = holdAt_ - static_cast<int64_t>(steps);
        // Half a step short of the step after the last allowed one, so rounding never lets it run.
        advance =
            allowed <= 0
                ? 0
                : std::min(advance, static_cast<double>(allowed) * kStep + secondsToNextStep - kStep / 2);
    }
    clock_ += std::max(0.0, advance);
}

void BrowserHost::back() {
    queued_.push_back({InputEvent::Kind::KeyBack, {}});
}

void BrowserHost::visibility(bool hidden) {
    hidden_ = hidden;
    setAway(hidden_ || upright_);
}

void BrowserHost::portrait(bool upright) {
    upright_ = upright;
    setAway(hidden_ || upright_);
}

void BrowserHost::cancelTouch() {
    // A touch still down is never heard going up: cancelled, as a phone does.
    touches_.cancel(queued_);
}

void BrowserHost::setAway(bool away) {
    using K = InputEvent::Kind;
    if (away == away_) return;
    away_ = away;
    if (away) cancelTouch();
    queued_.push_back({away ? K::Background : K::Foreground, {}});
    pauseSound(away);
    if (!away) {
        queued_.push_back({K::Exposed, {}});
        if (surface_.renderer()) surface_.renderer()->windowLost();
    }
    // The time away is not played through.
    lastNow_ = -1;
}

void BrowserHost::pauseSound(bool paused) {
    // The game only stops its frames in the background; the sound is the platform's to stop (web/shell.js
    // suspends Web Audio, which stops SDL's mixing with it: the music goes on from where it was).
    EM_ASM({ Module.enginePauseSound&& Module.enginePauseSound($0); }, paused);
}

void BrowserHost::setSpeed(double speed) {
    speed_ = std::clamp(speed, 0.1, 64.0);
}

void BrowserHost::pollInput(std::vector<InputEvent>& events) {
    std::vector<InputEvent> fresh;
    fresh.swap(queued_);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translate(event, fresh);
    if (assetWait_ == AssetWait::Nothing) {
        events.insert(events.end(), withheld_.begin(), withheld_.end());
        withheld_.clear();
        events.insert(events.end(), fresh.begin(), fresh.end());
    } else {
        // Any touch or key may lead to a screen whose files are not in yet. Once one waits, everything after
        // it waits too, so the game hears it all in order.
        for (const InputEvent& e : fresh) {
            if (withheld_.empty() && !isPlayersInput(e.kind))
                events.push_back(e);
            else
                withheld_.push_back(e);
        }
    }
    noteWaiting();
}

void BrowserHost::waitForAssets(AssetWait wait) {
    assetWait_ = wait;
    // (Called as each pack comes in.)
    if (sounds_) sounds_->filesArrived();
    noteWaiting();
}

bool BrowserHost::holdsSteps() const {
    return assetWait_ == AssetWait::Everything || !withheld_.empty();
}

void BrowserHost::noteWaiting() {
    bool waiting = holdsSteps();
    if (waiting == toldWaiting_) return;
    toldWaiting_ = waiting;
    EM_ASM({ Module.engineWaiting&& Module.engineWaiting($0); }, waiting);
}

void BrowserHost::translate(const SDL_Event& e, std::vector<InputEvent>& events) {
    using K = InputEvent::Kind;
    if (touches_.translate(e, surface_.window(), design_, events)) return;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        // A canvas given a new size (or shown again) starts empty: the next frame is drawn whole.
        if (surface_.renderer()) surface_.renderer()->windowLost();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            Size size = sdl::windowSize(surface_.window());
            events.push_back({K::Resized, {size.width, size.height}});
        }
        events.push_back({K::Exposed, {}});
        break;
    default:
        break;
    }
}

Renderer* BrowserHost::beginFrame() {
    // Standing still for assets, the canvas keeps the last frame: the pictures a new one needs may not be in.
    if (away_ || contextLost_ || assetWait_ == AssetWait::Everything || !surface_.renderer()) return nullptr;
    surface_.renderer()->beginFrame();
    return surface_.renderer();
}

void BrowserHost::present() {
    if (!surface_.renderer() || !surface_.sdl()) return;
    surface_.renderer()->endFrame();
    if (!surface_.renderer()->windowChanged().empty()) SDL_RenderPresent(surface_.sdl());
}

bool BrowserHost::capture(const std::string& path, const std::function<void(Renderer&)>& draw) {
    return surface_.renderer() && surface_.renderer()->capturePng([&] { draw(*surface_.renderer()); }, path);
}

std::unique_ptr<AudioPlayer> BrowserHost::createAudio() {
    // The browser keeps Web Audio suspended until the first touch or key; SDL resumes it then, and what the
    // game started before (the music) is heard from that moment. The music's file comes with the first
    // touch's pack (web/shell.js): it starts when that is in.
    auto sounds = std::make_unique<LateSounds>(std::make_unique<sdl::SdlAudioPlayer>(), &stillComing);
    sounds_ = sounds.get();
    sounds->onGone([this] { sounds_ = nullptr; });
    return sounds;
}

FileResources::TextMeasurer BrowserHost::textMeasurer() const {
    return &sdl::measureText;
}

void BrowserHost::openUrl(const std::string& url) {
    auto page = webPageFor(url);
    if (!page) {
        log("platform", "no web page for " + url);
        return;
    }
    // A new tab, cut off from this page (noopener), so the store cannot script the game.
    EM_ASM({ Module.engineOpen&& Module.engineOpen(UTF8ToString($0)); }, page->c_str());
}

std::string BrowserHost::saveFolder() const {
    // The page mounts the browser's storage here and loads it before the game starts.
    return "/save";
}

std::unique_ptr<KeyValueStore> BrowserHost::keepDurable(std::unique_ptr<KeyValueStore> store) {
    // The page asked the browser for the save's lock before the game started (web/shell.js): 1 held, 0 held
    // by another tab of the game, -1 a browser without Web Locks.
    int hold = EM_ASM_INT({ return Module.engineSaveHold(); });
    if (hold == 0) {
        // Two tabs copying their own store to the browser's storage would overwrite each other's balances;
        // the first keeps the save. This one's store file lives in the page's memory and is never copied
        // there.
        log("store", "another tab of the game is using the save; this one plays with its saved values and "
                     "saves nothing");
        return store;
    }
    if (hold < 0)
        log("store", "this browser offers no Web Locks: a second tab of the game would save over this one");
    return std::make_unique<SyncedStore>(std::move(store), [] { EM_ASM({ Module.engineSaved(); }); });
}

void BrowserHost::close() {
    surface_.close();
    sdl::quitSdl();
}

} // namespace engine::web
