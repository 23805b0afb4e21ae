// The game's own screens, in process, on SDL's OpenGL renderer offscreen at 1096 x 640 (llvmpipe on a machine
// without a GPU):
//  - every frame of the cat's whole round (tests/e2e/scripts/round_cat.txt) updated, drawn and read back, so
//    each screen's busiest moments (particles, popups, fades, the page turn) are in its figures: median, 99th
//    percentile and worst frame per screen;
//  - the same round with every picture loaded beforehand, which shows what the loading costs;
//  - each screen's creation with a cold texture cache (fresh file and texture caches) and a warm one, and the
//    first frame drawn after it (where the pictures reach the GPU).
// Each screen's line gives its median, 99th percentile and worst frame, how many frames took longer than
// a 60 Hz frame has (16.7 ms), and the most picture texture memory kept at once while it ran.
// Usage: bench_round_scenes [--two-cores] [--part round|preloaded|creation]... [runs of the creation measure,
// default 5]
//   --two-cores: runs as a small computer without a graphics card would: this process on two of the CPUs
//   it may use only, and the software GL driver (llvmpipe) with two drawing threads (LP_NUM_THREADS=2).
//   --part: only the named parts (repeatable); all three by default.
//   --whole-frames: every frame drawn whole, as before the window kept its frames.
//   --swapped-window: the kept frame copied whole onto the window every frame, as on a window that swaps
//   (with a graphics card); by default the window keeps its pixels and only what changed is drawn on it, as
//   a window whose OpenGL draws in software does.
//   --paced: each frame of the round starts 1/60 s after the last began, as in a window, where llvmpipe's
//   drawing threads sleep between frames; by default frames follow each other at once.
//   --slow MS: also lists every frame of the round that took longer than MS.
//   --in-memory: the window's frames drawn in memory by the game's own rasteriser (SDL's software renderer
//   holding the textures), as the window draws them when its OpenGL would draw in software.
//   --check-kept N: every Nth frame of the round, the window's frame (kept and drawn again where it changed)
//   is compared with the same frame drawn whole, as a capture draws it; the largest difference is printed.

#include "app/GameApplication.h"
#include "app/NativeEntry.h"
#include "bench/support/TwoCores.h"
#include "engine/automation/Script.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Run.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/sdl/MemoryCanvas.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TextureMemory.h"
#include "engine/services/Clock.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "tests/support/HiddenWindow.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const std::string kAssets = ENGINE_ASSETS_DIR;
/// Frames kept and drawn again only where they change, as the window does; off with --whole-frames.
bool keptFrames = true;
/// The window keeps its pixels between frames (OpenGL in software); off with --swapped-window.
bool windowKept = true;
/// The frames drawn in memory (--in-memory): the textures' pixels, and the window drawn on.
std::optional<engine::sdl::TextureMemory> textureMemory;
SDL_Window* memoryWindow = nullptr;
/// Frames begin 1/60 s apart (--paced).
bool paced = false;
/// Frames longer than this are listed one by one (0: none).
double listSlowerThan = 0;
/// Every this many frames the kept frame is compared with the frame drawn whole (0: never).
int checkKeptEvery = 0;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

/// The engine's renderer over `sdl`, drawing the window's frames as the options ask.
std::unique_ptr<engine::sdl::SdlRenderer> makeRenderer(SDL_Renderer* sdl) {
    auto renderer = std::make_unique<engine::sdl::SdlRenderer>(sdl, engine::Size{1096, 640});
    if (textureMemory)
        renderer->drawFramesWith(std::make_unique<engine::sdl::MemoryCanvas>(memoryWindow, *textureMemory));
    renderer->setRetained(keptFrames);
    renderer->setWindowKept(keptFrames && windowKept);
    return renderer;
}

/// A frame longer than this is a frame missed at 60 Hz.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void freshServices() {
    auto resources = std::make_unique<engine::FileResources>(kAssets);
    resources->setTextMeasurer(&engine::sdl::measureText);
    engine::Services::setResources(std::move(resources));
}

/// The run the benchmark plays, made afresh at each launch as a new process's would be.
std::optional<engine::Run> run;

/// Starts the game as the binary does, without its command line: a memory store, no sound, a fixed day.
void launchGame() {
    run.reset();
    run.emplace(game::runConfig());
    freshServices();
    engine::Services::setStore(std::make_unique<engine::MemoryKeyValueStore>());
    engine::Services::setAudio(std::make_unique<engine::sdl::SilentAudioPlayer>());
    engine::Services::setPlatform(std::make_unique<engine::RecordingPlatform>());
    engine::setToday(engine::Date{2026, 12, 23});
    furbellia_native_init(nullptr);
    engine::Application::getInstance()->applicationDidFinishLaunching();
    // Then the game's first screen, as the frame loop's launch opens it.
    engine::Director::getInstance()->runWithScene(
        engine::SceneRegistry::create(game::runConfig().firstScene));
}

/// One frame as a window shows it: update, draw, and wait until the GPU has really drawn it.
/// CPU time of the whole process (the GL driver's drawing threads included), in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// CPU time the last frame took, over every thread of the process.
double lastFrameCpuMs = 0;
/// When, in the last frame, the update, the drawing (loading included) and the kept frame's drawing ended.
double lastFrameParts[3] = {0, 0, 0};

/// The window's pixels of the frame just drawn, read before it is presented (when asked for).
std::vector<Uint8>* windowPixels = nullptr;

double frame(engine::sdl::SdlRenderer& renderer, SDL_Renderer* sdl) {
    const double cpuStart = processCpuMs();
    auto start = Clock::now();
    auto* director = engine::Director::getInstance();
    director->mainLoop();
    lastFrameParts[0] = msSince(start);
    renderer.beginFrame();
    director->drawScene(renderer);
    lastFrameParts[1] = msSince(start);
    renderer.endFrame();
    lastFrameParts[2] = msSince(start);
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    if (windowPixels) {
        windowPixels->resize(1096 * 640 * 4);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, windowPixels->data(), 1096 * 4);
    }
    SDL_RenderPresent(sdl);
    lastFrameCpuMs = processCpuMs() - cpuStart;
    return msSince(start);
}

/// The largest difference in one colour channel between `window` (RGBA, 1096 x 640) and the frame drawn
/// whole, as a capture draws it; 256 when the capture fails.
int differenceFromWhole(engine::sdl::SdlRenderer& renderer, const std::vector<Uint8>& window) {
    const testsupport::ScratchDir scratch("bench-kept");
    const std::string shot = scratch.file("whole.png");
    auto* director = engine::Director::getInstance();
    if (!renderer.capturePng([&] { director->drawScene(renderer); }, shot)) return 256;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    if (!loaded) return 256;
    SDL_Surface* whole = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!whole || whole->w != 1096 || whole->h != 640) return 256;
    int worst = 0;
    SDL_Rect box{1096, 640, -1, -1};
    for (int y = 0; y < 640; ++y) {
        const Uint8* a = window.data() + y * 1096 * 4;
        const Uint8* b = static_cast<const Uint8*>(whole->pixels) + y * whole->pitch;
        for (int x = 0; x < 1096 * 4; ++x)
            if (x % 4 != 3 && a[x] != b[x]) {
                worst = std::max(worst, std::abs(a[x] - b[x]));
                box.x = std::min(box.x, x / 4), box.y = std::min(box.y, y);
                box.w = std::max(box.w, x / 4), box.h = std::max(box.h, y);
            }
    }
    SDL_FreeSurface(whole);
    if (worst > 0) std::printf("  pixels differ in x %d..%d, y %d..%d\n", box.x, box.w, box.y, box.h);
    return worst;
}

/// Loads every picture of the assets into the renderer's texture cache.
void preloadEverything(engine::sdl::SdlRenderer& renderer) {
    std::ifstream manifest(kAssets + "/MANIFEST");
    for (std::string line; std::getline(manifest, line);) {
        auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string kind = line.substr(tab + 1, 3);
        if (kind == "png" || kind == "jpg") renderer.texture(line.substr(0, tab));
    }
}

void wholeRound(engine::sdl::SdlRenderer& renderer, SDL_Renderer* sdl, bool preloaded) {
    std::ifstream in(std::string(ENGINE_ASSETS_DIR) + "/../tests/e2e/scripts/round_cat.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto script = engine::automation::parseScript(text.str(), error);
    if (!script) {
        std::printf("round script: %s\n", error.c_str());
        return;
    }
    launchGame();
    if (preloaded) preloadEverything(renderer);
    auto* director = engine::Director::getInstance();
    auto& input = director->getEventDispatcher();
    struct Worst {
        double ms = 0;
        double t = 0;
    };
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, Worst> worst;
    std::map<std::string, size_t> textureBytes;
    std::map<std::string, double> sceneKilopixels, sceneCpu;
    std::vector<double> inOrder, cpu, kilopixels;
    const uint64_t frames = script->lastFrame() + 60;
    size_t next = 0, checked = 0, differing = 0;
    using K = engine::automation::ScriptStep::Kind;
    const auto roundStart = Clock::now();
    for (uint64_t f = 0; f < frames; ++f) {
        if (paced) std::this_thread::sleep_until(roundStart + std::chrono::microseconds(f * 1000000 / 60));
        for (; next < script->steps.size() && script->steps[next].frame <= f; ++next) {
            const auto& step = script->steps[next];
            if (step.kind == K::Down) input.touchBegan(0, step.point);
            if (step.kind == K::Move) input.touchMoved(0, step.point);
            if (step.kind == K::Up) input.touchEnded(0, step.point);
            if (step.kind == K::KeyBack)
                input.keyPressed(engine::KeyCode::Back), input.keyReleased(engine::KeyCode::Back);
        }
        std::string scene = director->getRunningScene() ? director->getRunningScene()->getName() : "none";
        if (director->getActiveTransition()) scene += " (coming in)";
        std::vector<Uint8> shown;
        const bool check = checkKeptEvery > 0 && keptFrames && f % static_cast<uint64_t>(checkKeptEvery) == 0;
        windowPixels = check ? &shown : nullptr;
        double ms = frame(renderer, sdl);
        windowPixels = nullptr;
        if (check) {
            const int difference = differenceFromWhole(renderer, shown);
            ++checked;
            if (difference > 0) {
                ++differing;
                std::printf("  kept frame %5llu at %7.2f s (%s) differs from the frame drawn whole by %d\n",
                            static_cast<unsigned long long>(f), static_cast<double>(f) / 60.0, scene.c_str(),
                            difference);
            }
        }
        textureBytes[scene] = std::max(textureBytes[scene], renderer.pictureBytes());
        times[scene].push_back(ms);
        inOrder.push_back(ms);
        cpu.push_back(lastFrameCpuMs);
        const auto& drawn = renderer.lastFrameCost();
        kilopixels.push_back(static_cast<double>(drawn.redrawn + drawn.over) / 1000);
        sceneKilopixels[scene] += kilopixels.back();
        sceneCpu[scene] += lastFrameCpuMs;
        if (listSlowerThan > 0 && ms > listSlowerThan) {
            const auto& cost = renderer.lastFrameCost();
            std::printf(
                "  slow frame %5llu at %7.2f s: %6.2f ms, %s (update %.1f, draw %.1f, kept frame %.1f, "
                "read back %.1f ms; %zu commands; kilopixels drawn again %lld, over the kept frame %lld, "
                "window %lld)\n",
                static_cast<unsigned long long>(f), static_cast<double>(f) / 60.0, ms, scene.c_str(),
                lastFrameParts[0], lastFrameParts[1] - lastFrameParts[0],
                lastFrameParts[2] - lastFrameParts[1], ms - lastFrameParts[2], cost.commands,
                cost.redrawn / 1000, cost.over / 1000, cost.shown / 1000);
        }
        if (ms > worst[scene].ms) worst[scene] = {ms, static_cast<double>(f) / 60.0};
    }
    if (checkKeptEvery > 0 && keptFrames)
        std::printf("Kept frames compared with frames drawn whole: %zu, of which %zu differ\n", checked,
                    differing);
    auto over = [](const std::vector<double>& v) {
        return std::count_if(v.begin(), v.end(), [](double ms) { return ms > kFrameBudgetMs; });
    };
    std::vector<double> all;
    std::printf("Frames of the cat's whole round (update + draw + read back), by running screen%s:\n",
                preloaded ? ", every picture loaded beforehand" : "");
    // "kpx" and "CPU": pixels drawn again or over the kept frame, and CPU time of every thread, a frame on
    // average.
    std::printf("  %-30s %7s %8s %8s %8s %5s %9s %6s %8s  %s\n", "screen", "frames", "median", "p99", "worst",
                ">16.7", "textures", "kpx", "CPU", "worst at");
    for (const auto& [scene, v] : times) {
        all.insert(all.end(), v.begin(), v.end());
        const double n = static_cast<double>(v.size());
        std::printf("  %-30s %7zu %6.2f ms %6.2f ms %6.2f ms %5td %5.1f MiB %6.0f %5.2f ms  %.2f s\n",
                    scene.c_str(), v.size(), percentile(v, 0.5), percentile(v, 0.99), worst[scene].ms,
                    over(v), static_cast<double>(textureBytes[scene]) / (1 << 20), sceneKilopixels[scene] / n,
                    sceneCpu[scene] / n, worst[scene].t);
    }
    std::printf("  %-30s %7zu %6.2f ms %6.2f ms %6.2f ms %5td\n", "all", all.size(), percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 1.0), over(all));
    // The launch frame loads what the first screen shows before anything can be drawn; the budget is for the
    // frames after it.
    std::vector<double> after(inOrder.size() > 1 ? inOrder.begin() + 1 : inOrder.end(), inOrder.end());
    std::printf("  %-30s %7zu %6.2f ms %6.2f ms %6.2f ms %5td\n", "all but the launch frame", after.size(),
                percentile(after, 0.5), percentile(after, 0.99), percentile(after, 1.0), over(after));
    // What waiting for a busy machine's cores cannot inflate: the CPU time a frame used on every thread.
    std::printf("  %-30s %7zu %6.2f ms %6.2f ms %6.2f ms    (CPU time of every thread)\n", "all, CPU time",
                cpu.size(), percentile(cpu, 0.5), percentile(cpu, 0.99), percentile(cpu, 1.0));
    // And what no load changes: the pixels each frame drew again in its kept frame or over it (besides the
    // copy of the kept frame onto the window), in thousands.
    if (keptFrames) {
        double sum = 0;
        for (double k : kilopixels)
            sum += k;
        std::printf(
            "  %-30s %7zu %6.0f kpx %6.0f kpx %6.0f kpx  (drawn again or over the kept frame; %.0f kpx a "
            "frame on average)\n",
            "all, pixels drawn", kilopixels.size(), percentile(kilopixels, 0.5), percentile(kilopixels, 0.99),
            percentile(kilopixels, 1.0), sum / static_cast<double>(kilopixels.size()));
    }
}

void creation(SDL_Renderer* sdl, int runs) {
    launchGame();
    auto* director = engine::Director::getInstance();
    // Let the home screen's intro settle, so creating scenes does not race its transition.
    for (int i = 0; i < 10; ++i)
        director->mainLoop();
    std::printf("\nScreen creation (createScene) and its first frame drawn, median of %d runs:\n", runs);
    std::printf("  %-18s %12s %12s %14s %14s\n", "screen", "create cold", "create warm", "1st frame cold",
                "1st frame warm");
    for (const auto& name : engine::SceneRegistry::names()) {
        std::vector<double> createCold, createWarm, drawCold, drawWarm;
        for (int run = 0; run < runs; ++run) {
            // Cold: every picture's header, particle file and texture is read again; warm: the same screen
            // once more with those caches full.
            freshServices();
            auto made = makeRenderer(sdl);
            engine::sdl::SdlRenderer& renderer = *made;
            for (bool warm : {false, true}) {
                auto start = Clock::now();
                auto scene = engine::SceneRegistry::create(name);
                double made = msSince(start);
                director->replaceScene(std::move(scene));
                double drawn = frame(renderer, sdl);
                (warm ? createWarm : createCold).push_back(made);
                (warm ? drawWarm : drawCold).push_back(drawn);
            }
            frame(renderer, sdl); // the replaced screens go before their renderer does
        }
        std::printf("  %-18s %9.2f ms %9.2f ms %11.2f ms %11.2f ms\n", name.c_str(),
                    percentile(createCold, 0.5), percentile(createWarm, 0.5), percentile(drawCold, 0.5),
                    percentile(drawWarm, 0.5));
    }
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool twoCores = false;
    bool inMemory = false;
    std::set<std::string> parts;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--two-cores") {
            twoCores = true;
        } else if (arg == "--slow" && i + 1 < argc) {
            listSlowerThan = std::atof(argv[++i]);
        } else if (arg == "--check-kept" && i + 1 < argc) {
            checkKeptEvery = std::atoi(argv[++i]);
        } else if (arg == "--whole-frames") {
            keptFrames = false;
        } else if (arg == "--in-memory") {
            inMemory = true;
        } else if (arg == "--paced") {
            paced = true;
        } else if (arg == "--swapped-window") {
            windowKept = false;
        } else if (arg == "--part" && i + 1 < argc) {
            parts.insert(argv[++i]);
        } else if (std::atoi(arg.c_str()) > 0) {
            runs = std::atoi(arg.c_str());
        } else {
            std::printf("usage: bench_round_scenes [--two-cores] [--part round|preloaded|creation]... "
                        "[--whole-frames] [--swapped-window] [--in-memory] [--paced] "
                        "[--slow MS] [--check-kept N] [runs]\n");
            return 2;
        }
    }
    auto wanted = [&](const char* part) { return parts.empty() || parts.count(part) != 0; };
    if (twoCores && !bench::pinToTwoCores()) return 1;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto window = std::make_optional<testsupport::HiddenWindow>(inMemory ? "software" : "opengl");
    if (!*window) {
        std::printf("%s\n", window->error().c_str());
        return 1;
    }
    SDL_Renderer* sdl = window->sdl();
    if (inMemory) {
        if (!engine::sdl::MemoryCanvas::drawsOn(window->window())) {
            std::printf("the hidden window's pixels are not words the rasteriser draws\n");
            return 1;
        }
        textureMemory.emplace(sdl);
        memoryWindow = window->window();
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    std::printf("renderer: %s%s%s\n\n", info.name, inMemory ? ", frames drawn in memory" : "",
                twoCores ? ", on two cores with LP_NUM_THREADS=2" : "");
    if (wanted("round")) wholeRound(*makeRenderer(sdl), sdl, false);
    // The same with the texture cache filled first: what is left is drawing alone.
    if (wanted("preloaded")) wholeRound(*makeRenderer(sdl), sdl, true);
    if (wanted("creation")) creation(sdl, runs);
    run.reset();
    game::releaseApplication();
    textureMemory.reset();
    window.reset();
    SDL_Quit();
    return 0;
}
