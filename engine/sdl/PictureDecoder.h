#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {

/// Decodes a picture file's bytes into 8-bit RGBA pixels a little at a time, so that a full-screen picture
/// (about 10 ms to decode at once) can be spread over several frames. PNG and JPEG are decoded piecewise;
/// any other format SDL_image knows is decoded whole in the first step.
class PictureDecoder {
public:
    explicit PictureDecoder(std::vector<unsigned char> bytes);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    /// Decodes some more rows (a fraction of a millisecond's work); false once the picture is whole or
    /// has failed.
    bool step();
    bool failed() const { return !error_.empty(); }
    /// Why decoding failed; empty while it has not.
    const std::string& error() const { return error_; }

    int width() const { return width_; }
    int height() const { return height_; }
    /// False when every pixel is opaque by the file's own format (a JPEG, a PNG without alpha or
    /// transparency), so nobody needs to look at alpha.
    bool hasAlpha() const { return hasAlpha_; }
    /// Rows of width() * 4 bytes, R G B A; complete once step() has returned false without failing.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t> takePixels() { return std::move(pixels_); }

    // For the format readers: the size once known (false when it is not a sane picture size), a row to
    // fill, and the reason decoding stopped.
    bool begin(int width, int height, bool hasAlpha);
    uint8_t* rowAt(int y) {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4;
    }
    void fail(std::string why);
    /// Fails for a size no picture of the game has, and tries no other reader.
    void refuseSize();
    static bool saneSize(long width, long height);

    class Format;

private:
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Format> format_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    bool hasAlpha_ = true;
    bool begun_ = false;
    bool done_ = false;
    /// A JPEG that fails before its first row gets one more try, whole, through SDL_image.
    bool jpegFallbackLeft_ = false;
    std::string error_;
};

} // namespace engine::sdl
