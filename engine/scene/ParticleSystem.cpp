/*
 * Simulates the particles of one emitter and draws them as a batch of quads. A tick reaches
 * updateParticles through updateSelf: it emits what is due, ages and moves the particles, and
 * removes the expired ones. emitOne draws a particle's start values and rates of change from the
 * config and random11, so the later steps only add rate times dt. Stopping ends emission alone,
 * while a reset also clears the list.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/render/Renderer.h"
#include "engine/scene/NodeReport.h"
#include "engine/services/Services.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

ParticleSystem::ParticleSystem() {
    setAnchorPoint({0.5f, 0.5f});
    setTicksItself(true);
}

// Without a config the system gets no capacity and no rate, so it stays empty. The file name is
// kept either way, so dumps still show what was asked for.
std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    std::unique_ptr<ParticleSystem> ps;
    if (auto config = Services::resources().particleConfig(plistFile)) {
        ps = createWithConfig(*config);
    } else {
        ps = std::make_unique<ParticleSystem>();
        ps->config_.maxParticles = 0;
        ps->config_.emissionRate = 0;
    }
    ps->file_ = plistFile;
    return ps;
}

std::unique_ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->config_ = config;
    // Fills in the rate for a config built without one: 50 particles with a life of 2 seconds give
    // 25 per second.
    if (ps->config_.emissionRate <= 0 && ps->config_.life > 0)
        ps->config_.emissionRate = ps->config_.maxParticles / ps->config_.life;
    // Emission stops at this same count, so the vector does not reallocate while running. A
    // negative count must become 0 before the cast, which would otherwise make it huge.
    ps->particles_.reserve(static_cast<size_t>(std::max(0, config.maxParticles)));
    return ps;
}

// The random generator is not reseeded, so a second run differs in detail from the first.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

// Returns a number from -1 to 1, used as a factor on the variances. The state must not be zero, or
// it would stay zero for good.
float ParticleSystem::random11() {
    // xorshift64*: a small generator of our own so emitters are repeatable and leave rand() alone.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    // The upper 53 bits fill a double's precision and give a fraction from 0 up to 1, which is
    // then stretched; 0.5 becomes 0.
    return static_cast<float>(static_cast<double>(r >> 11) / static_cast<double>(1ull << 53)) * 2.0f - 1.0f;
}

// The order of the random11 calls is part of the result: adding, removing or moving one changes
// every later particle.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * random11());
    // Also keeps the division by the life below from dividing by zero.
    if (p.timeToLive <= 0) return;
    p.pos = {c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11()};
    p.startPos = {};

    auto colour = [&](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * random11()), clamp01(base.g + var.g * random11()),
                       clamp01(base.b + var.b * random11()), clamp01(base.a + var.a * random11())};
    };
    Color4F start = colour(c.startColor, c.startColorVariance);
    Color4F end = colour(c.endColor, c.endColorVariance);
    float inv = 1.0f / p.timeToLive;
    p.color = start;
    // Rates are per second, so that the end value is reached when the life runs out: red going
    // from 1 to 0 in 2 seconds changes by -0.5 per second.
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};

    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    p.size = startSize;
    if (c.endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVariance * random11());
        p.deltaSize = (endSize - startSize) * inv;
    }

    float startSpin = c.startSpin + c.startSpinVariance * random11();
    float endSpin = c.endSpin + c.endSpinVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    float angle = (c.angle + c.angleVariance * random11()) * kDegToRad;
    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
        float speed = c.speed + c.speedVariance * random11();
        // An angle of 90 with speed 100 gives (0, 100), straight up.
        p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = c.radialAccel + c.radialAccelVariance * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * random11();
    } else {
        // The particle travels from the maximum radius at birth to the minimum at death: 100 to 20
        // over 2 seconds is -40 per second.
        float startRadius = c.maxRadius + c.maxRadiusVariance * random11();
        float endRadius = c.minRadius + c.minRadiusVariance * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = angle;
        // Despite the field's name, it holds radians per second from here on, as updateParticles
        // adds it to an angle in radians.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kDegToRad;
        // Replaces the position chosen above. The minus signs put the particle opposite its angle:
        // angle 0 and radius 100 give (-100, 0).
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    particles_.push_back(p);
}

// Emission comes first, so a new particle is already aged and moved by the full dt in the same
// call.
void ParticleSystem::updateParticles(float dt) {
    const ParticleConfig& c = config_;
    size_t capacity = static_cast<size_t>(std::max(0, c.maxParticles));
    if (active_ && c.emissionRate > 0) {
        float rate = 1.0f / c.emissionRate;
        // Time is not saved up while the system is full, which would cause a burst once room
        // appears. With 10 particles per second and a dt of 0.25, two are emitted and 0.05 seconds
        // carry over.
        if (particles_.size() < capacity) emitCounter_ += dt;
        // At most a full system per frame, whatever rate a file asks for (a tiny rate step never runs down).
        for (size_t tries = 0; particles_.size() < capacity && emitCounter_ > rate; ++tries) {
            // Counts attempts, not particles, since emitOne may add none when the random life
            // comes out as zero.
            if (tries >= capacity) {
                emitCounter_ = 0;
                break;
            }
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // A duration of -1 means endless. When the time is up only emission ends; the loop below
        // goes on with the living particles.
        if (c.duration != -1 && c.duration < elapsed_) stopSystem();
    }

    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        // Expired particles are removed after the loop, because erasing here would invalidate its
        // iteration.
        if (p.timeToLive <= 0) continue;
        if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
            Vec2 radial;
            float len = p.pos.length();
            // At the exact origin there is no outward direction, so both accelerations vanish and
            // only gravity acts.
            if (len > 0) radial = p.pos * (1.0f / len);
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
            // Velocity changes before position, so acceleration already shows in this step.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    // Runs after every update, so draw and the particle count see only living particles.
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0; });
}

void ParticleSystem::updateSelf(double dt) {
    updateParticles(static_cast<float>(dt));
}

void ParticleSystem::onEnter() {
    Node::onEnter();
}
void ParticleSystem::onExit() {
    Node::onExit();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (particles_.empty()) return;
    const std::string& picture = pictureDrawn();
    if (picture.empty()) return;
    std::vector<TexturedQuad> quads;
    quads.reserve(particles_.size());
    for (const Particle& p : particles_) {
        float h = p.size * 0.5f;
        // Spin is clockwise in degrees, like node rotation.
        float r = -p.rotation * kDegToRad;
        float cs = std::cos(r), sn = std::sin(r);
        // Turns the corner offset about the particle's centre, then shifts it to the particle's
        // place, and only then applies the node's transform.
        auto corner = [&](float x, float y) {
            return world.apply({p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs});
        };
        TexturedQuad q;
        q.corners = {corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h)};
        // Colours drift unclamped during the simulation and are clamped here before the narrowing
        // to bytes. Node opacity scales alpha alone: 0.5 times 0.5 gives 64.
        q.color = {static_cast<uint8_t>(std::lround(clamp01(p.color.r) * 255)),
                   static_cast<uint8_t>(std::lround(clamp01(p.color.g) * 255)),
                   static_cast<uint8_t>(std::lround(clamp01(p.color.b) * 255)),
                   static_cast<uint8_t>(std::lround(clamp01(p.color.a) * clamp01(opacity) * 255))};
        quads.push_back(q);
    }
    renderer.drawImageBatch(picture, quads, config_.blend);
}

// The picture the file names, or the one embedded in it (kept under its own key).
const std::string& ParticleSystem::pictureDrawn() const {
    return config_.textureKey.empty() ? config_.textureFile : config_.textureKey;
}

// Reported even with no living particles, so the picture can be loaded before the first one
// appears.
void ParticleSystem::listDrawn(DrawnContent& out) const {
    out.picture(pictureDrawn());
}

// Here the picture field carries the particle file's name, not the picture that is drawn.
void ParticleSystem::describeFields(NodeFields& out) const {
    out.picture(file_);
    out.flag("emitting", active_);
    out.number("particles", static_cast<double>(particles_.size()));
}

} // namespace engine
