// One 1096 x 640 frame (update, draw, presented) with a full-screen background, 40 alpha-blended turned
// sprites of 200 x 200 and a 200-particle system, on SDL's OpenGL renderer offscreen and on its software
// renderer. Prints the median and the 99th percentile of each frame, and the wall and CPU time a frame over
// the whole run. OpenGL runs twice: once reading a pixel back after every frame (which waits until that frame
// is really drawn: the latency), once only presenting, as a game does (the driver may draw while the next
// frame is prepared).  Usage: bench_render_frame [frames]
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/services/Services.h"
#include "engine/testing/HeadlessEngine.h"
#include "tests/support/HiddenWindow.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

const std::string kData = std::string(ENGINE_ASSETS_DIR) + "/../tests/engine/sdl/data";

std::unique_ptr<engine::Scene> busyFrame() {
    using namespace engine;
    auto scene = Scene::create("Bench");
    auto* back = scene->addChild(Sprite::create("back.png"), -1);
    back->setPosition(548, 320);
    back->setScale(1096 / 64.0f, 640 / 64.0f);
    for (int i = 0; i < 40; ++i) {
        auto* s = scene->addChild(Sprite::create("dot.png"));
        s->setPosition(60 + (i % 10) * 108, 80 + (i / 10) * 160);
        s->setScale(200 / 32.0f);
        s->setRotation(i * 9.0f);
        s->setOpacity(static_cast<uint8_t>(120 + i * 3));
        s->runAction(RepeatForever::create(RotateBy::create(2, 360)));
    }
    auto config = Services::resources().particleConfig("gravity.plist");
    if (config) {
        config->maxParticles = 200;
        config->life = 2;
        config->lifeVariance = 0;
        config->emissionRate = 100;
        config->duration = -1;
        auto* particles = scene->addChild(ParticleSystem::createWithConfig(*config));
        particles->setPosition(548, 420);
    }
    return scene;
}

void measure(const char* driver, int frames, bool readBack) {
    testsupport::HiddenWindow window(driver);
    if (!window) {
        std::printf("%-9s renderer not available: %s\n", driver, window.error().c_str());
        return;
    }
    SDL_Renderer* sdl = window.sdl();
    {
        engine::HeadlessEngine headless;
        auto resources = std::make_unique<engine::FileResources>(kData);
        resources->setTextMeasurer(&engine::sdl::measureText);
        engine::Services::setResources(std::move(resources));
        headless.runScene(busyFrame());
        headless.advance(3); // the emitter reaches its 200 particles
        engine::sdl::SdlRenderer renderer(sdl, {1096, 640});
        auto& director = headless.director();
        std::vector<double> ms, update, draw;
        Uint32 pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        using Clock = std::chrono::steady_clock;
        auto since = [](Clock::time_point t) {
            return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        };
        timespec cpu0{}, cpu1{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
        auto wall0 = Clock::now();
        for (int i = 0; i < frames + 20; ++i) {
            if (i == 20) clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0), wall0 = Clock::now();
            auto start = Clock::now();
            director.mainLoop();
            double u = since(start);
            renderer.beginFrame();
            director.drawScene(renderer);
            double d = since(start) - u;
            // Reading a pixel back waits until the frame is really drawn, so a lazy driver cannot hide the
            // work.
            if (readBack) SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
            SDL_RenderPresent(sdl);
            if (i >= 20) ms.push_back(since(start)), update.push_back(u), draw.push_back(d);
        }
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
        double wallPerFrame = since(wall0) / frames;
        double cpuPerFrame =
            ((cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6) / frames;
        for (auto* v : {&ms, &update, &draw})
            std::sort(v->begin(), v->end());
        size_t particles = 0;
        for (auto* child : headless.scene()->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) particles += p->getParticleCount();
        std::printf("%-9s (%s) frames %zu  median %.2f ms  p99 %.2f ms  (update %.2f, draw calls %.2f)  "
                    "particles %zu\n",
                    driver, renderer.backendName(), ms.size(), ms[ms.size() / 2], ms[ms.size() * 99 / 100],
                    update[update.size() / 2], draw[draw.size() / 2], particles);
        std::printf("          %s: %.2f ms of wall time and %.2f ms of CPU time (all threads) a frame\n",
                    readBack ? "read back each frame" : "presented only", wallPerFrame, cpuPerFrame);
    }
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("no video: %s\n", SDL_GetError());
        return 1;
    }
    measure("opengl", frames, true);
    measure("opengl", frames, false);
    measure("software", std::max(10, frames / 10), true);
    SDL_Quit();
    return 0;
}
