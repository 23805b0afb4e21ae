/*
 * Drives particle systems through emission, movement, drawing and dying out. Some tests put the
 * system in a running scene and let the engine advance it; the others call updateParticles
 * themselves in steps of 1/60 s, so they need no scene. The shared gravityConfig gives settings
 * whose steady count can be worked out by hand.
 */
#include "EngineTestSupport.h"

#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// At 20 a second and a life of 1 s about 20 particles are alive at once, well under the limit of
// 50, so the limit does not shape the counts. The duration of -1 keeps emission going until it is
// stopped.
ParticleConfig gravityConfig() {
    ParticleConfig c;
    c.maxParticles = 50;
    c.life = 1;
    c.emissionRate = 20;
    c.duration = -1;
    c.angle = 90;
    c.speed = 100;
    c.gravity = {0, -50};
    c.startSize = 10;
    c.endSize = 30;
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 0, 1, 0};
    c.startSpin = 0;
    c.endSpin = 90;
    c.textureFile = "dot.png";
    return c;
}
} // namespace

TEST(Particles, EmitAtTheirRateMoveUnderGravityAndLiveOutAfterStop) {
    HeadlessEngine engine;
    auto scene = Scene::create("S");
    ParticleSystem* ps = scene->addChild(ParticleSystem::createWithConfig(gravityConfig()));
    ps->setPosition(300, 300);
    engine.runScene(std::move(scene));
    EXPECT_TRUE(ps->isActive());
    engine.advance(0.5);
    EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 10, 1);
    engine.advance(1.5);
    EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 20, 1) << "rate 20/s, life 1 s";
    // The oldest particle has risen, slowed by gravity, grown and turned towards blue.
    const auto& oldest = ps->particles().front();
    // Near the end of its 1 s life it has risen about 100 * 1 - 50 * 1 * 1 / 2 = 75, where without
    // gravity it would be near 100. Positions are relative to the system, which stands at (300,
    // 300).
    EXPECT_GT(oldest.pos.y, 50);
    EXPECT_LT(oldest.pos.y, 100);
    EXPECT_GT(oldest.size, 20);
    EXPECT_GT(oldest.color.b, 0.5f);

    RecordingRenderer r;
    Director::getInstance()->drawScene(r);
    ASSERT_EQ(r.items().size(), 1u);
    EXPECT_EQ(r.items()[0].kind, RecordingRenderer::Item::Kind::Batch);
    EXPECT_EQ(r.items()[0].what, "dot.png");
    EXPECT_EQ(r.items()[0].count, ps->getParticleCount());

    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    engine.advance(0.5);
    EXPECT_GT(ps->getParticleCount(), 0u) << "emitted particles live out their life";
    // 0.5 + 0.6 s is longer than the 1 s life, so the last particle emitted before the stop is
    // gone too.
    engine.advance(0.6);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    engine.advance(0.5);
    EXPECT_GT(ps->getParticleCount(), 5u);
}

TEST(Particles, DurationEndsEmissionAndRunsAreRepeatable) {
    HeadlessEngine engine;
    ParticleConfig c = gravityConfig();
    // Emission lasts about 18 of the 30 steps below, so the system is inactive at the end while
    // particles still live.
    c.duration = 0.3f;
    c.lifeVariance = 0.5f;
    c.angleVariance = 180;
    c.emitterType = ParticleConfig::EmitterType::Radial;
    c.maxRadius = 100;
    c.minRadius = 0;
    c.rotatePerSecond = 90;
    auto run = [&] {
        auto a = ParticleSystem::createWithConfig(c);
        std::vector<float> xs;
        for (int i = 0; i < 30; ++i)
            a->updateParticles(1.0f / 60);
        for (auto& p : a->particles())
            xs.push_back(p.pos.x);
        EXPECT_FALSE(a->isActive());
        return xs;
    };
    auto first = run();
    EXPECT_FALSE(first.empty());
    // Equal lists mean the second system draws the same random numbers as the first, although
    // angle and life vary.
    EXPECT_EQ(first, run());
}

TEST(Particles, MissingFileGivesAnEmptySystem) {
    HeadlessEngine engine;
    enginetest::installFakeResources();
    auto scene = Scene::create("S");
    ParticleSystem* ps = scene->addChild(ParticleSystem::create("p_none.plist"));
    engine.runScene(std::move(scene));
    engine.advance(1);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getFile(), "p_none.plist");
    ps->resetSystem();
    ps->stopSystem();
}

TEST(Particles, ExtremeFilesNeitherHangNorOverflow) {
    HeadlessEngine engine;
    struct Case {
        const char* name;
        float life, rate;
        int max;
    };
    // At 1e30 a second, one step of 1/60 s would owe about 1.7e28 particles, far beyond a 64-bit
    // counter, so the limit must apply before they are counted or made.
    for (Case c : {Case{"no life", 0, 1e30f, 100}, Case{"tiny life", 1e-30f, 1e30f, 100},
                   Case{"huge rate", 1, 1e30f, 50}, Case{"negative life", -1, 10, 10}}) {
        ParticleConfig cfg;
        cfg.life = c.life;
        cfg.emissionRate = c.rate;
        cfg.maxParticles = c.max;
        auto ps = ParticleSystem::createWithConfig(cfg);
        for (int i = 0; i < 10; ++i)
            ps->updateParticles(1.0f / 60);
        EXPECT_LE(ps->getParticleCount(), static_cast<size_t>(c.max)) << c.name;
    }
}
