/*
 * Checks engine::parseParticlePlist against small plists, some read from the test data directory
 * and some written inline. Good input must give a config with the expected values. Unusable input
 * must give an empty optional and one trace line. An embedded picture that cannot be read costs
 * only the picture. The tests share no state of their own, but those that check the log redirect
 * the engine's Trace to a local stream for the length of one parse.
 */
#include "engine/scene/ParticleConfig.h"
#include "engine/services/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps PNG bytes unchanged for the byte-for-byte comparisons. A file that cannot be
// opened comes back as empty text, not as an error.
std::string dataFile(const std::string& name) {
    std::ifstream in(std::string(FURBELLIA_SOURCE_DIR) + "/tests/engine/sdl/data/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Reads a file while capturing the trace, so the log line the reader writes can be checked.
std::optional<engine::ParticleConfig> readCapturingLog(const std::string& text, const std::string& name,
                                                       std::string& logged) {
    std::ostringstream trace;
    engine::Trace::openStream(&trace);
    auto config = engine::parseParticlePlist(text, name);
    // Trace was given the address of a local stream, so it has to be closed before this function
    // returns.
    engine::Trace::close();
    logged = trace.str();
    return config;
}

TEST(ParticlePlist, GravityEmitterGivesEveryParameter) {
    auto c = engine::parseParticlePlist(dataFile("gravity.plist"), "gravity.plist");
    // ASSERT, not EXPECT: the lines below dereference the optional, so the test must stop here if
    // it is empty.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->emitterType, engine::ParticleConfig::EmitterType::Gravity);
    EXPECT_EQ(c->maxParticles, 60);
    EXPECT_FLOAT_EQ(c->life, 1.5f);
    EXPECT_FLOAT_EQ(c->lifeVariance, 0.25f);
    EXPECT_FLOAT_EQ(c->emissionRate, 40.0f); // maxParticles / life
    EXPECT_FLOAT_EQ(c->duration, 0.5f);
    EXPECT_FLOAT_EQ(c->angle, 90);
    EXPECT_FLOAT_EQ(c->angleVariance, 30);
    EXPECT_EQ(c->gravity, engine::Vec2(0, -300));
    EXPECT_FLOAT_EQ(c->speed, 250);
    EXPECT_FLOAT_EQ(c->speedVariance, 40);
    EXPECT_FLOAT_EQ(c->radialAccel, -20);
    EXPECT_FLOAT_EQ(c->radialAccelVariance, 5);
    EXPECT_FLOAT_EQ(c->tangentialAccel, 15);
    EXPECT_FLOAT_EQ(c->tangentialAccelVariance, 3);
    EXPECT_EQ(c->sourcePositionVariance, engine::Vec2(10, 6));
    EXPECT_FLOAT_EQ(c->startSize, 24);
    EXPECT_FLOAT_EQ(c->startSizeVariance, 4);
    EXPECT_FLOAT_EQ(c->endSize, 8);
    EXPECT_FLOAT_EQ(c->endSizeVariance, 2); // written "FinishParticleSizeVariance" by the designer tool
    EXPECT_FLOAT_EQ(c->startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c->startColorVariance.g, 0.1f);
    EXPECT_FLOAT_EQ(c->endColor.b, 0.6f);
    EXPECT_FLOAT_EQ(c->endColor.a, 0.0f);
    EXPECT_FLOAT_EQ(c->startSpinVariance, 90);
    EXPECT_FLOAT_EQ(c->endSpin, 180);
    EXPECT_EQ(c->blend, engine::BlendFunc::additive());
    EXPECT_EQ(c->textureFile, "dot.png");
    // This plist only names its picture, so both fields for an embedded one stay empty.
    EXPECT_TRUE(c->textureKey.empty());
    EXPECT_TRUE(c->embeddedPng.empty());
}

TEST(ParticlePlist, RadialEmitterWithEmbeddedGzipPicture) {
    auto c = engine::parseParticlePlist(dataFile("radial.plist"), "radial.plist");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->emitterType, engine::ParticleConfig::EmitterType::Radial);
    EXPECT_EQ(c->maxParticles, 40);
    // By the same maxParticles / life rule, 40 particles at 20 a second mean a life of 2.
    EXPECT_FLOAT_EQ(c->emissionRate, 20.0f);
    EXPECT_FLOAT_EQ(c->maxRadius, 120);
    EXPECT_FLOAT_EQ(c->maxRadiusVariance, 10);
    EXPECT_FLOAT_EQ(c->minRadius, 5);
    EXPECT_FLOAT_EQ(c->minRadiusVariance, 1);
    EXPECT_FLOAT_EQ(c->rotatePerSecond, 90);
    EXPECT_FLOAT_EQ(c->rotatePerSecondVariance, 15);
    EXPECT_EQ(c->blend, engine::BlendFunc::alphaPremultiplied());
    // The key is the name passed to the parser plus "#embedded", so it depends on the argument and
    // not on the path read.
    EXPECT_EQ(c->textureKey, "radial.plist#embedded");
    std::string png = dataFile("dot.png");
    // embeddedPng holds the unpacked PNG file itself, not decoded pixels, so it must equal dot.png
    // byte for byte.
    EXPECT_EQ(std::string(c->embeddedPng.begin(), c->embeddedPng.end()), png);
}

TEST(ParticlePlist, RawPngAndZlibEmbeddingsAlsoWork) {
    // dot.png as base64 of the raw PNG: no compression layer at all.
    std::string png = dataFile("dot.png");
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    // Each three bytes form one 24-bit number, cut into four 6-bit letters. A PNG's first bytes
    // 0x89 'P' 'N' give 0x89504E, so 34, 21, 1, 14, which is "iVBO".
    for (size_t i = 0; i < png.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(png[i]) << 16;
        // Without the unsigned char cast, a byte of 0x80 or more could widen to a negative number
        // and set the bits of the byte before it.
        if (i + 1 < png.size()) v |= static_cast<unsigned char>(png[i + 1]) << 8;
        if (i + 2 < png.size()) v |= static_cast<unsigned char>(png[i + 2]);
        b64 += alphabet[(v >> 18) & 63];
        b64 += alphabet[(v >> 12) & 63];
        // One byte left over gives two letters and "==", two give three letters and "=".
        b64 += i + 1 < png.size() ? alphabet[(v >> 6) & 63] : '=';
        b64 += i + 2 < png.size() ? alphabet[v & 63] : '=';
    }
    std::string text = "<plist><dict><key>maxParticles</key><integer>5</integer><key>particleLifespan</key>"
                       "<real>0.5</real><key>textureImageData</key><string>" +
                       b64 + "</string></dict></plist>";
    auto c = engine::parseParticlePlist(text, "raw.plist");
    ASSERT_TRUE(c);
    // 5 particles / 0.5 life = 10.
    EXPECT_FLOAT_EQ(c->emissionRate, 10);
    EXPECT_EQ(std::string(c->embeddedPng.begin(), c->embeddedPng.end()), png);
}

TEST(ParticlePlist, BrokenFilesGiveNothingAndOneLogLineNamingTheFile) {
    struct Case {
        const char* what;
        std::string text;
        // Text the log line must contain: the key at fault, or "not XML" when there is no document
        // to read.
        const char* mentions;
    };
    const Case cases[] = {
        {"cut-off XML", dataFile("malformed.plist"), "not XML"},
        {"a plist that is no particle file", dataFile("not_particles.plist"), "maxParticles"},
        {"a number that is not one", dataFile("bad_number.plist"), "speed"},
        {"empty", "", "not XML"},
        {"unknown emitter",
         "<plist><dict><key>maxParticles</key><integer>3</integer><key>emitterType</key>"
         "<integer>7</integer></dict></plist>",
         "emitterType"},
    };
    for (const auto& c : cases) {
        std::string logged;
        // EXPECT lets the remaining cases run after a failure, and c.what tells which one failed.
        EXPECT_FALSE(readCapturingLog(c.text, "broken.plist", logged)) << c.what;
        EXPECT_NE(logged.find("broken.plist"), std::string::npos) << c.what << ": " << logged;
        EXPECT_NE(logged.find(c.mentions), std::string::npos) << c.what << ": " << logged;
        // Counting line ends catches a second message as well as a missing one.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << c.what << ": " << logged;
    }
}

TEST(ParticlePlist, BadEmbeddedPictureKeepsTheFileAndFallsBackToItsTextureName) {
    std::string text =
        "<plist><dict><key>maxParticles</key><integer>5</integer><key>textureFileName</key>"
        "<string>dot.png</string><key>textureImageData</key><string>H4sIAAAAbm90IGd6aXA=</string>"
        "</dict></plist>";
    std::string logged;
    auto c = readCapturingLog(text, "half.plist", logged);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->textureFile, "dot.png");
    // An empty key, unlike the radial test's "#embedded" one, shows that no embedded picture was
    // taken, which leaves textureFile as the source.
    EXPECT_TRUE(c->textureKey.empty());
    EXPECT_NE(logged.find("textureImageData"), std::string::npos) << logged;
}

} // namespace
