#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/ParticleConfig.h"

#include <cstdint>

namespace engine {

/// A particle emitter loaded from a particle file. Particles live in the emitter's own space (they move with
/// the node). The simulation uses its own seeded generator, so it is deterministic and leaves rand() alone.
class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0; // radial mode
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    ParticleSystem();
    /// Loads the file through the resource provider; a missing or unreadable file gives an empty system that
    /// draws nothing (and says so once in the log).
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);
    static std::unique_ptr<ParticleSystem> createWithConfig(const ParticleConfig& config);

    /// Starts emitting from the beginning (existing particles are cleared).
    void resetSystem();
    /// Stops emitting; particles already emitted live out their life.
    void stopSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }
    const std::string& getFile() const { return file_; }

    /// Advances the simulation by `dt` seconds. The node's own frame tick calls it, so it runs only while the
    /// node is in the running scene and not paused; a test may step it directly.
    void updateParticles(float dt);

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform, float opacity) override;
    void listDrawn(DrawnContent& out) const override;
    void describeFields(NodeFields& out) const override;
    const char* typeName() const override { return "ParticleSystem"; }

protected:
    void updateSelf(double dt) override;

private:
    const std::string& pictureDrawn() const;
    void emitOne();
    float random11();

    ParticleConfig config_;
    std::string file_;
    std::vector<Particle> particles_;
    bool active_ = true; // a loaded system emits until stopped, as the file format intends
    float elapsed_ = 0;
    float emitCounter_ = 0;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

} // namespace engine
