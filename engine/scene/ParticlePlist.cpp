/*
 * Turns the XML text of a particle property list into a ParticleConfig. The key/value pairs of the
 * top dict are collected into a map first; a Reader then converts them to numbers, which are
 * checked and copied into the config. The embedded picture comes last: base64 text is decoded,
 * unpacked unless it already is a PNG, and tested for the PNG signature. A malformed number or an
 * impossible setting rejects the whole file, while a bad embedded picture is logged and left out
 * of a config that is still returned.
 */
#include "engine/base/Log.h"
#include "engine/scene/ParticleConfig.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {

namespace {

/// Particle files are small; anything bigger than this once unpacked is not one.
constexpr size_t kMaxPictureBytes = 16u << 20;
// A larger count is cut to this limit with a log line instead of failing the file. The emitter
// reserves room for maxParticles up front, so this also bounds its memory.
constexpr int kMaxParticles = 10000;

// One value element of the dict. For `<true/>` and `<false/>` the text is empty and the element
// name in `kind` is the value.
struct Value {
    std::string kind; // real, integer, string, true, false, ...
    std::string text;
};

// Keys are stored and looked up through this function, so spelling differences in case do not
// matter. The cast matters because tolower is undefined for negative char values.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Collects six bits per character and emits a byte whenever eight or more are waiting. For "TWFu",
// T (19) and W (22) give 12 bits, of which the upper eight are 0x4D ('M') and four stay for the
// next character.
bool decodeBase64(const std::string& in, std::vector<unsigned char>& out) {
    // Both base64 alphabets are accepted: '+' and '/' as well as the URL-safe '-' and '_'.
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    out.clear();
    out.reserve(in.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : in) {
        // The text in an XML file may be wrapped or indented, so white space is skipped anywhere.
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = value(c);
        // After the first '=' only more '=' or white space may follow; another data character
        // fails the decoding.
        if (v < 0 || padding) return false;
        // Bits already emitted are not cleared. They drift up and out of the unsigned value, and
        // the 0xFF mask below keeps them out of the next byte.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    // Fewer than eight leftover bits are dropped without complaint, but a result with no bytes
    // counts as a failure.
    return !out.empty();
}

/// Unpacks gzip or zlib data (the header tells which).
bool inflateAll(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    z_stream stream{};
    // In zlib, 15 allows the largest window and adding 32 turns on the detection of a gzip or zlib
    // header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    // zlib declares the input pointer non-const, though inflate only reads through it.
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    out.clear();
    unsigned char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        // The same chunk is offered again each round; the stream itself keeps its place in the
        // input.
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Checked after each chunk, so a small input that expands enormously is abandoned at most
        // one chunk past the limit.
        if (out.size() > kMaxPictureBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        // A full chunk is no sign of truncation, even with the input used up: zlib may still hold
        // output, so the loop then goes round again.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR; // input ended before the stream did
            break;
        }
    }
    // Every way out of the loop passes here, so zlib's internal state is released on failure too.
    inflateEnd(&stream);
    return status == Z_STREAM_END && !out.empty();
}

// Looks at the eight signature bytes only; a PNG damaged further on still passes.
bool isPng(const std::vector<unsigned char>& b) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), signature, 8) == 0;
}

// Typed access to the collected values. A missing key is not a fault and leaves the caller's
// default in place; a malformed number is logged, and only the first such fault produces a line.
class Reader {
public:
    Reader(std::map<std::string, Value> values, const std::string& file)
        : values_(std::move(values)), file_(file) {}

    bool has(const std::string& key) const { return values_.count(lower(key)) != 0; }

    /// Reads a number into `out` when the key is there; false (after a log line) when its value is not a
    /// number.
    bool number(const std::string& key, float& out) {
        auto it = values_.find(lower(key));
        if (it == values_.end()) return true;
        const Value& v = it->second;
        // Must come before the parsing below, which would reject the empty text of a boolean
        // element.
        if (v.kind == "true" || v.kind == "false") {
            out = v.kind == "true" ? 1.0f : 0.0f;
            return true;
        }
        const char* begin = v.text.c_str();
        // Leading space is skipped here although strtod would do it too. Otherwise, for a blank
        // value, the loop that skips trailing space would move `end` away from `begin` and the
        // blank would pass as 0.
        while (std::isspace(static_cast<unsigned char>(*begin)))
            ++begin;
        char* end = nullptr;
        double d = std::strtod(begin, &end);
        while (end && std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        // Refuses text without digits, trailing characters ("12px"), infinities, NaN and
        // magnitudes above 1e9.
        if (end == begin || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 1e9) {
            fault("'" + key + "' is not a number: '" + v.text.substr(0, 40) + "'");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    // A missing key and an empty element both come back as an empty string.
    std::string text(const std::string& key) const {
        auto it = values_.find(lower(key));
        return it == values_.end() ? std::string() : it->second.text;
    }

    void fault(const std::string& why) {
        if (!failed_) log("particles", "particle file " + file_ + " unreadable: " + why);
        failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    std::map<std::string, Value> values_;
    std::string file_;
    bool failed_ = false;
};

} // namespace

std::optional<ParticleConfig> parseParticlePlist(const std::string& xmlText,
                                                 const std::string& fileNameForLog) {
    auto fail = [&](const std::string& why) -> std::optional<ParticleConfig> {
        log("particles", "particle file " + fileNameForLog + " unreadable: " + why);
        return std::nullopt;
    };
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xmlText.data(), xmlText.size(), pugi::parse_default);
    if (!parsed) return fail(std::string("not XML (") + parsed.description() + ")");
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A bare dict at the root, without the plist element around it, is accepted as well.
    if (!dict) dict = doc.child("dict");
    if (!dict) return fail("no <plist><dict>");

    std::map<std::string, Value> values;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // With the default parse options pugixml drops comments and white space between elements,
        // so the next sibling is the value element itself.
        pugi::xml_node value = key.next_sibling();
        // A key with no value after it is treated as if it were absent.
        if (!value || std::strcmp(value.name(), "key") == 0) continue;
        // When a key occurs twice, also in different case, the later value wins.
        values[lower(key.text().get())] = {value.name(), value.text().get()};
    }
    Reader in(std::move(values), fileNameForLog);
    // Tested explicitly because number() would pass over the missing key silently.
    if (!in.has("maxParticles")) return fail("no 'maxParticles', not a particle file");

    ParticleConfig c;
    // Settings that the config holds in another type are read into floats first. The initial
    // values apply when a key is missing, so the config's own blend default is not used for parsed
    // files.
    float emitter = 0, maxParticles = 0, src = 1, dst = 0x303;
    float sx = 0, sy = 0, svx = 0, svy = 0, gx = 0, gy = 0;
    // The chain stops at the first malformed number, which is the one that gets logged.
    bool ok = in.number("emitterType", emitter) && in.number("maxParticles", maxParticles) &&
              in.number("duration", c.duration) && in.number("particleLifespan", c.life) &&
              in.number("particleLifespanVariance", c.lifeVariance) && in.number("angle", c.angle) &&
              in.number("angleVariance", c.angleVariance) && in.number("sourcePositionx", sx) &&
              in.number("sourcePositiony", sy) && in.number("sourcePositionVariancex", svx) &&
              in.number("sourcePositionVariancey", svy) && in.number("startParticleSize", c.startSize) &&
              in.number("startParticleSizeVariance", c.startSizeVariance) &&
              in.number("finishParticleSize", c.endSize) &&
              in.number("finishParticleSizeVariance", c.endSizeVariance) &&
              in.number("startColorRed", c.startColor.r) && in.number("startColorGreen", c.startColor.g) &&
              in.number("startColorBlue", c.startColor.b) && in.number("startColorAlpha", c.startColor.a) &&
              in.number("startColorVarianceRed", c.startColorVariance.r) &&
              in.number("startColorVarianceGreen", c.startColorVariance.g) &&
              in.number("startColorVarianceBlue", c.startColorVariance.b) &&
              in.number("startColorVarianceAlpha", c.startColorVariance.a) &&
              in.number("finishColorRed", c.endColor.r) && in.number("finishColorGreen", c.endColor.g) &&
              in.number("finishColorBlue", c.endColor.b) && in.number("finishColorAlpha", c.endColor.a) &&
              in.number("finishColorVarianceRed", c.endColorVariance.r) &&
              in.number("finishColorVarianceGreen", c.endColorVariance.g) &&
              in.number("finishColorVarianceBlue", c.endColorVariance.b) &&
              in.number("finishColorVarianceAlpha", c.endColorVariance.a) &&
              in.number("rotationStart", c.startSpin) &&
              in.number("rotationStartVariance", c.startSpinVariance) &&
              in.number("rotationEnd", c.endSpin) && in.number("rotationEndVariance", c.endSpinVariance) &&
              in.number("blendFuncSource", src) && in.number("blendFuncDestination", dst) &&
              in.number("gravityx", gx) && in.number("gravityy", gy) && in.number("speed", c.speed) &&
              in.number("speedVariance", c.speedVariance) && in.number("radialAcceleration", c.radialAccel) &&
              in.number("radialAccelVariance", c.radialAccelVariance) &&
              in.number("tangentialAcceleration", c.tangentialAccel) &&
              in.number("tangentialAccelVariance", c.tangentialAccelVariance) &&
              in.number("maxRadius", c.maxRadius) && in.number("maxRadiusVariance", c.maxRadiusVariance) &&
              in.number("minRadius", c.minRadius) && in.number("minRadiusVariance", c.minRadiusVariance) &&
              in.number("rotatePerSecond", c.rotatePerSecond) &&
              in.number("rotatePerSecondVariance", c.rotatePerSecondVariance);
    // The Reader has already logged the reason; calling fail() here would add a second line.
    if (!ok) return std::nullopt;

    if (emitter != 0 && emitter != 1) return fail("emitterType must be 0 (gravity) or 1 (radial)");
    c.emitterType = emitter == 1 ? ParticleConfig::EmitterType::Radial : ParticleConfig::EmitterType::Gravity;
    if (maxParticles < 0) return fail("maxParticles is negative");
    // Limiting before the cast below keeps the value within the range of int.
    if (maxParticles > kMaxParticles) {
        log("particles",
            "particle file " + fileNameForLog + ": maxParticles limited to " + std::to_string(kMaxParticles));
        maxParticles = kMaxParticles;
    }
    c.maxParticles = static_cast<int>(maxParticles);
    // A life of zero or less leads to a rate of 0, and such an emitter emits nothing.
    c.life = std::max(0.0f, c.life);
    // Enough to keep the system full at average life: 200 particles living 2 seconds need 100 per
    // second.
    c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0.0f;
    c.sourcePosition = {sx, sy};
    c.sourcePositionVariance = {svx, svy};
    c.gravity = {gx, gy};
    // Values outside 0..0xFFFF become 0. The test comes first because converting a negative float
    // to an unsigned type is undefined.
    auto factor = [](float f) { return f >= 0 && f <= 0xFFFF ? static_cast<uint32_t>(f) : 0u; };
    c.blend = {factor(src), factor(dst)};

    c.textureFile = in.text("textureFileName");
    std::string data = in.text("textureImageData");
    if (!data.empty()) {
        std::vector<unsigned char> packed, picture;
        if (!decodeBase64(data, packed)) {
            log("particles", "particle file " + fileNameForLog + ": textureImageData is not base64");
        } else if (isPng(packed)) {
            picture = std::move(packed);
        } else if (!inflateAll(packed, picture)) {
            log("particles", "particle file " + fileNameForLog + ": textureImageData does not unpack");
            // Unpacking may have stopped halfway and left some bytes behind.
            picture.clear();
        }
        if (!picture.empty() && !isPng(picture)) {
            log("particles", "particle file " + fileNameForLog + ": textureImageData is not a PNG picture");
            picture.clear();
        }
        if (!picture.empty()) {
            // The key is set only together with the bytes. Without them it stays empty, and the
            // picture named by textureFile is used.
            c.embeddedPng = std::move(picture);
            c.textureKey = fileNameForLog + "#embedded";
        }
    }
    return c;
}

} // namespace engine
