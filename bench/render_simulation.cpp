// Headless simulation without drawing, as a multiple of real time: a busy scene (60 sprites with endless
// actions, 3 emitters of 200 particles, timers) stepped at 1/60 s for 5 virtual minutes.
// Usage: bench_render_simulation [virtual seconds]
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "engine/testing/HeadlessEngine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const std::string kData = std::string(ENGINE_ASSETS_DIR) + "/../tests/engine/sdl/data";

// Sprites and the particle config are looked up through Services, so the resources must be
// installed before this is called.
std::unique_ptr<engine::Scene> busyScene() {
    using namespace engine;
    auto scene = Scene::create("Busy");
    for (int i = 0; i < 60; ++i) {
        auto* s = scene->addChild(Sprite::create("box.png"));
        // Twelve columns by five rows: i = 59 lands in column 11, row 4, at (1040, 540).
        s->setPosition(50 + (i % 12) * 90, 60 + (i / 12) * 120);
        // One pass lasts 0.7 + 0.5 + 0.5 = 1.7 s. The two moves cancel out and scale and opacity
        // are restored, so sprites don't drift however long the run; only the rotation builds up,
        // 90 degrees a pass.
        s->runAction(RepeatForever::create(Sequence::create(
            Spawn::create(RotateBy::create(0.7, 90), ScaleTo::create(0.7, 1.3f)),
            Spawn::create(MoveBy::create(0.5, Vec2(10, 5)), FadeTo::create(0.5, 128)),
            Spawn::create(MoveBy::create(0.5, Vec2(-10, -5)), FadeIn::create(0.5), ScaleTo::create(0.5, 1)),
            CallFunc::create([] {}))));
        s->schedule([](float) {}, 0.2f, "tick");
    }
    auto config = Services::resources().particleConfig("gravity.plist");
    // Without a config the loop is skipped and the scene runs with sprites alone.
    for (int k = 0; config && k < 3; ++k) {
        config->maxParticles = 200;
        config->life = 2;
        // 100 particles a second living about 2 s hold each emitter near its cap of 200.
        config->emissionRate = 100;
        config->duration = -1;
        auto* p = scene->addChild(ParticleSystem::createWithConfig(*config));
        p->setPosition(200 + k * 350, 400);
    }
    return scene;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 300;
    engine::HeadlessEngine headless;
    engine::Services::setResources(std::make_unique<engine::FileResources>(kData));
    headless.runScene(busyScene());
    // The default 300 s gives 18000 frames; a fraction of a frame is dropped.
    int frames = static_cast<int>(seconds * 60);
    // Started after the scene is built, so its construction isn't timed.
    auto start = std::chrono::steady_clock::now();
    headless.advanceFrames(frames);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("simulated %.0f s in %.3f s of wall time: %.0fx real time (%.1f us a frame)\n", seconds, wall,
                seconds / wall, wall * 1e6 / frames);
    return 0;
}
