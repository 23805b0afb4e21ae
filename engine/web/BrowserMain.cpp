#include "engine/web/BrowserMain.h"

#include "engine/automation/Options.h"
#include "engine/automation/Script.h"
#include "engine/automation/ScriptCommands.h"
#include "engine/host/FrameLoop.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"
#include "engine/web/BrowserHost.h"

#include <emscripten.h>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

namespace engine::web {

namespace {

/// What was played, as a script that replays headless to the same trace (the page hands it to tools).
constexpr const char* kRecordingPath = "/recording.txt";

/// Hands each trace line to the page (web/shell.js keeps them for tests and tools; nothing is printed).
class PageTraceBuffer : public std::streambuf {
protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return 0;
        if (c == '\n') {
            EM_ASM({ Module.engineTrace&& Module.engineTrace(UTF8ToString($0)); }, line_.c_str());
            line_.clear();
        } else {
            line_.push_back(static_cast<char>(c));
        }
        return c;
    }

private:
    std::string line_;
};

/// The one game of the page: its host, its frame loop, and what the page's call-backs reach.
struct Page {
    BrowserHost host;
    PageTraceBuffer traceBuffer;
    std::ostream traceStream{&traceBuffer};
    std::unique_ptr<FrameLoop> loop;
    std::function<void()> releaseApplication;
    bool drawnOnce = false;
};

Page* page = nullptr;

void finish() {
    int status = page->loop->finish();
    emscripten_cancel_main_loop();
    // The run goes first (the director, then the sound and the save it used), then the application and SDL.
    page->loop.reset();
    if (page->releaseApplication) page->releaseApplication();
    page->host.close();
    EM_ASM({ Module.engineEnded&& Module.engineEnded($0); }, status);
}

void turn() {
    if (!page || !page->loop) return;
    FrameLoop& loop = *page->loop;
    page->host.advanceClock(loop.frame(), loop.secondsToNextStep());
    double started = emscripten_get_now();
    loop.stepOnce();
    if (loop.drewLastTurn()) {
        // What the frame cost here (its steps, the drawing and handing WebGL the work), for the page's
        // figures.
        EM_ASM({ Module.engineFrameTime&& Module.engineFrameTime($0); }, emscripten_get_now() - started);
        if (!page->drawnOnce) EM_ASM({ Module.engineFirstFrame&& Module.engineFirstFrame(); });
        page->drawnOnce = true;
    }
    if (loop.isOver()) finish();
}

} // namespace

void runInBrowser(const RunConfig& config, std::function<void()> createApplication,
                  std::function<void()> releaseApplication) {
    static Page instance;
    page = &instance;
    instance.releaseApplication = std::move(releaseApplication);
    automation::Options options;
    options.assetsDir = "/assets";
    // Recorded only when the page's address asks (a test or a tool replays it): a child's game, played for
    // hours, keeps no growing record.
    if (EM_ASM_INT({ return Module.engineKeeps && Module.engineKeeps('recording') ? 1 : 0; }))
        options.recordPath = kRecordingPath;
    // A new game each time, unless the page asks for a seed (?seed=N, so a test run repeats; the seed is
    // logged either way, so any game replays with the runner's --seed).
    double seed = EM_ASM_DOUBLE({ return Module.engineSeed >= 0 ? Module.engineSeed : -1; });
    if (seed >= 0) options.seed = static_cast<std::uint64_t>(seed);
    instance.loop =
        std::make_unique<FrameLoop>(instance.host, config, std::move(options), automation::Script{});
    // After the loop is made (it starts the run's state afresh), before it starts (so the launch is traced).
    Trace::openStream(&instance.traceStream);
    if (instance.loop->start(createApplication) != 0) {
        instance.loop.reset();
        EM_ASM({ Module.engineFailed&& Module.engineFailed(); });
        return;
    }
    // A page opened upright waits for the phone to be turned (the page shows how).
    if (EM_ASM_INT({ return Module.engineUpright && Module.engineUpright() ? 1 : 0; }))
        instance.host.portrait(true);
    // Called once a display frame by the browser; returns to it at once.
    emscripten_set_main_loop(&turn, 0, 0);
}

} // namespace engine::web

// Called by the page (web/shell.js).
extern "C" {
/// The browser's or phone's back gesture, or Escape: the game's back key, on the next frame.
EMSCRIPTEN_KEEPALIVE void engine_back() {
    if (engine::web::page) engine::web::page->host.back();
}
/// The tab hidden (true) or shown again (false). Heard by the page (a plain listener, which outlives SDL
/// making its window anew), at once: a hidden tab gets no display frames.
EMSCRIPTEN_KEEPALIVE void engine_visibility(int hidden) {
    if (!engine::web::page || !engine::web::page->loop) return;
    engine::web::page->host.visibility(hidden != 0);
    engine::web::turn();
}
/// The page held upright (true) or turned to landscape again (false).
EMSCRIPTEN_KEEPALIVE void engine_portrait(int upright) {
    if (!engine::web::page || !engine::web::page->loop) return;
    engine::web::page->host.portrait(upright != 0);
    engine::web::turn();
}
/// The browser took the page's WebGL context away (the page has asked for it back).
EMSCRIPTEN_KEEPALIVE void engine_context_lost() {
    if (!engine::web::page || !engine::web::page->loop) return;
    engine::web::page->host.contextLost();
}
/// The WebGL context is back: drawn again on the next display frame.
EMSCRIPTEN_KEEPALIVE void engine_context_restored() {
    if (!engine::web::page || !engine::web::page->loop) return;
    engine::web::page->host.contextRestored();
}
/// What waits for the packs of assets the page is still fetching (web/shell.js): 0 nothing, 1 the player's
/// input, 2 everything.
EMSCRIPTEN_KEEPALIVE void engine_assets_wait(int wait) {
    using W = engine::web::BrowserHost::AssetWait;
    if (engine::web::page)
        engine::web::page->host.waitForAssets(wait >= 2 ? W::Everything : wait == 1 ? W::Input : W::Nothing);
}
/// Steps the game has run.
EMSCRIPTEN_KEEPALIVE double engine_frame() {
    auto* p = engine::web::page;
    return p && p->loop ? static_cast<double>(p->loop->frame()) : 0;
}
/// Runs `speed` steps for each frame's worth of time (a test driver's fast forward; 1 is real time).
EMSCRIPTEN_KEEPALIVE void engine_speed(double speed) {
    if (engine::web::page) engine::web::page->host.setSpeed(speed);
}
/// Holds the game once it has run `frame` steps (a negative frame lets it run on).
EMSCRIPTEN_KEEPALIVE void engine_hold_at(double frame) {
    if (engine::web::page) engine::web::page->host.holdAt(static_cast<int64_t>(frame));
}
/// A saved value as the game reads it (`fallback` when it was never saved, or once the game is over).
EMSCRIPTEN_KEEPALIVE int engine_saved_value(const char* key, int fallback) {
    auto* p = engine::web::page;
    if (!p || !p->loop) return fallback;
    return engine::Services::store().getIntegerForKey(key, fallback);
}
/// An input script (the runner's --script language) as the steps it expands to, in JSON, or an error:
/// {"steps":[[frame,"down",x,y,file],...]} or {"error":"..."}. A test driver replays them through the page.
EMSCRIPTEN_KEEPALIVE const char* engine_parse_script(const char* text) {
    static std::string json;
    std::string error;
    auto script = engine::automation::parseScript(text, error);
    if (!script) {
        json = "{\"error\":" + engine::Trace::quote(error) + "}";
        return json.c_str();
    }
    std::ostringstream out;
    out << "{\"steps\":[";
    bool first = true;
    for (const auto& step : script->steps) {
        out << (first ? "" : ",") << "[" << step.frame << ",\"" << engine::automation::stepName(step.kind)
            << "\"," << step.point.x << "," << step.point.y << "," << engine::Trace::quote(step.file) << "]";
        first = false;
    }
    out << "]}";
    json = out.str();
    return json.c_str();
}
}
