/*
 * Turns asset names into paths, bytes, picture sizes and particle settings. Reads go through
 * readFile, which applies a size limit by extension and reports failures. Picture sizes and
 * particle settings are cached by name, failures included, so a file that appears or changes later
 * is not noticed by the same object.
 */
#include "engine/services/Resources.h"

#include "engine/base/FileRead.h"
#include "engine/services/Trace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace engine {

namespace {

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t be16(const unsigned char* p) {
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

// Counts code points by skipping continuation bytes (10xxxxxx): "é" is two bytes, C3 A9, and
// counts as one.
size_t utf8Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

std::optional<Size> imageSizeFromHeader(const std::vector<unsigned char>& b) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach the end of the height: signature 0-7, chunk length 8-11, type 12-15, width
    // 16-19, height 20-23.
    if (b.size() >= 24 && std::equal(png, png + 8, b.begin()) &&
        std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) {
        uint32_t w = be32(&b[16]), h = be32(&b[20]);
        if (w == 0 || h == 0 || w > 65535 || h > 65535) return std::nullopt;
        return Size(static_cast<float>(w), static_cast<float>(h));
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // Walk the JPEG segments to the frame header, which holds the size.
        size_t i = 2;
        while (i + 4 <= b.size()) {
            if (b[i] != 0xFF) return std::nullopt;
            unsigned char marker = b[i + 1];
            // A marker may be preceded by extra FF fill bytes, so step one byte and look again.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            // These markers carry no length field; reading one would take the next marker's bytes
            // for a length.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            uint32_t len = be16(&b[i + 2]);
            if (len < 2) return std::nullopt;
            // C4, C8 and CC fall inside the range but are not frame headers.
            bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // After marker and length comes one precision byte, so height is at i+5 and width
                // at i+7, ending at i+8.
                if (i + 9 > b.size()) return std::nullopt;
                uint32_t h = be16(&b[i + 5]), w = be16(&b[i + 7]);
                if (w == 0 || h == 0) return std::nullopt;
                return Size(static_cast<float>(w), static_cast<float>(h));
            }
            // The length includes its own two bytes but not the marker: at i = 2 with len 16, the
            // next marker is at 20.
            i += 2 + len;
        }
    }
    return std::nullopt;
}

FileResources::FileResources(std::string assetsDir) : dir_(std::move(assetsDir)) {}

std::string FileResources::pathOf(const std::string& file) const {
    if (file.empty() || file.front() == '/' || dir_.empty()) return file;
    return dir_ + "/" + file;
}

size_t readLimitFor(const std::string& file) {
    // Without a dot the extension is empty and the smaller limit applies; case is ignored, so
    // "A.PNG" counts as a picture.
    auto dot = file.rfind('.');
    std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "png" || ext == "jpg" || ext == "jpeg" ? readLimit::kPicture : readLimit::kSmallAsset;
}

std::optional<std::vector<unsigned char>> FileResources::readFile(const std::string& file) {
    if (file.empty()) return std::nullopt;
    std::vector<unsigned char> bytes;
    std::string why;
    if (!readRegularFile(pathOf(file), readLimitFor(file), bytes, why)) {
        // Named here with the reason; the caller's own report of the same file adds no second line.
        reportMissing(file, why);
        return std::nullopt;
    }
    return bytes;
}

void FileResources::reportMissing(const std::string& file, const std::string& why) {
    // The first reason given for a name wins; later ones are dropped.
    if (!reported_.insert(file).second) return;
    std::fprintf(stderr, "[assets] %s: %s\n", why.c_str(), file.c_str());
    Trace::emit("missing", {{"file", file}});
}

Size FileResources::imageSize(const std::string& file) {
    if (auto it = imageSizes_.find(file); it != imageSizes_.end()) return it->second;
    Size size;
    if (auto bytes = readFile(file)) {
        if (auto s = imageSizeFromHeader(*bytes))
            size = *s;
        else
            reportMissing(file, "not a PNG or JPEG picture");
    } else {
        // Adds a report only for an empty name, which readFile rejects silently; other failures
        // are already in reported_.
        reportMissing(file);
    }
    imageSizes_[file] = size;
    return size;
}

Size FileResources::textSize(const std::string& text, const std::string& fontFile, float fontSize) {
    if (measurer_) return measurer_(pathOf(fontFile), text, fontSize);
    // Estimate without a measurer: five characters at size 20 give 0.55 * 20 * 5 = 55 wide and 20
    // high.
    return {0.55f * fontSize * static_cast<float>(utf8Length(text)), fontSize};
}

std::optional<ParticleConfig> FileResources::particleConfig(const std::string& file) {
    // An entry holding nothing is a remembered failure, returned without another read.
    if (auto it = particles_.find(file); it != particles_.end()) return it->second;
    std::optional<ParticleConfig> config;
    if (auto bytes = readFile(file)) {
        config = parseParticlePlist(std::string(bytes->begin(), bytes->end()), file);
        if (!config) reportMissing(file, "unreadable particle file");
    } else {
        reportMissing(file);
    }
    particles_[file] = config;
    return config;
}

} // namespace engine
