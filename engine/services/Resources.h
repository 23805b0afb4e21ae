#pragma once

#include "engine/base/Types.h"
#include "engine/scene/ParticleConfig.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// Reads the game's files by name from the assets folder. Anything missing or broken is reported once
/// (log line and trace `missing`) and read as empty: nothing ever throws or crashes.
class Resources {
public:
    virtual ~Resources() = default;
    /// Pixel size of a picture (PNG or JPEG); (0, 0) when it cannot be read.
    virtual Size imageSize(const std::string& file) = 0;
    /// Size of a line of text in a font at a size, in points.
    virtual Size textSize(const std::string& text, const std::string& fontFile, float fontSize) = 0;
    /// A particle file, parsed; nothing when missing or malformed.
    virtual std::optional<ParticleConfig> particleConfig(const std::string& file) = 0;
    /// Full path of a file in the assets folder.
    virtual std::string pathOf(const std::string& file) const = 0;
    /// Whole file contents; nothing when missing, not a regular file, larger than its kind may be (see
    /// readLimitFor) or unreadable.
    virtual std::optional<std::vector<unsigned char>> readFile(const std::string& file) = 0;
};

/// Resources from a folder on disk. Picture sizes come from the file headers, so headless runs and tests need
/// no graphics library; text is measured by a font measurer when one is installed, else estimated.
class FileResources : public Resources {
public:
    explicit FileResources(std::string assetsDir);
    Size imageSize(const std::string& file) override;
    Size textSize(const std::string& text, const std::string& fontFile, float fontSize) override;
    std::optional<ParticleConfig> particleConfig(const std::string& file) override;
    std::string pathOf(const std::string& file) const override;
    std::optional<std::vector<unsigned char>> readFile(const std::string& file) override;

    using TextMeasurer = Size (*)(const std::string& path, const std::string& text, float fontSize);
    void setTextMeasurer(TextMeasurer measurer) { measurer_ = measurer; }
    const std::string& dir() const { return dir_; }

    /// Reports a file that cannot be used (once per file): a log line and a trace `missing` event.
    void reportMissing(const std::string& file, const std::string& why = "missing");

private:
    std::string dir_;
    TextMeasurer measurer_ = nullptr;
    std::map<std::string, Size> imageSizes_;
    std::map<std::string, std::optional<ParticleConfig>> particles_;
    std::set<std::string> reported_;
};

/// The most bytes an asset of this name may hold: a picture (.png, .jpg) what a 4096 x 4096 one needs,
/// anything else (sounds, fonts, particle files) a few MiB.
size_t readLimitFor(const std::string& file);

/// Pixel size read from the header of PNG or JPEG bytes; nothing when the bytes are neither.
std::optional<Size> imageSizeFromHeader(const std::vector<unsigned char>& bytes);

} // namespace engine
