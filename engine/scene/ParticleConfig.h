#pragma once

#include "engine/base/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Everything a particle-designer property list describes. Angles in degrees (counter-clockwise, as the file
/// format has them), positions relative to the emitter node, sizes in points, times in seconds.
struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radial = 1 };

    EmitterType emitterType = EmitterType::Gravity;
    int maxParticles = 0;
    float duration = -1;    // -1: emits until stopped
    float emissionRate = 0; // particles per second; the reader derives it as maxParticles / life
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    float startSize = 10, startSizeVariance = 0, endSize = 10,
          endSizeVariance = 0; // endSize -1: same as start
    Color4F startColor, startColorVariance{0, 0, 0, 0}, endColor, endColorVariance{0, 0, 0, 0};
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    BlendFunc blend = BlendFunc::alphaNonPremultiplied();

    // gravity emitter
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;

    // radial emitter
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    /// Picture to draw each particle with. When the file embeds its picture, `textureKey` names the decoded
    /// picture ("<plist>#embedded") and `embeddedPng` holds the PNG bytes.
    std::string textureFile;
    std::string textureKey;
    std::vector<unsigned char> embeddedPng;
};

/// Reads a particle-designer property list (XML plist). Returns nothing, after one log line naming the file
/// and the fault, when the text is not such a file.
std::optional<ParticleConfig> parseParticlePlist(const std::string& xmlText,
                                                 const std::string& fileNameForLog);

} // namespace engine
