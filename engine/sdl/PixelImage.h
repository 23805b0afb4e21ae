#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

/// Pixels in memory as 32-bit words 0xAARRGGBB (SDL_PIXELFORMAT_ARGB8888), rows `pitch` words apart.
struct PixelView {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

/// An image that owns its pixels: a frame kept in memory, or a picture drawn into one by the rasteriser.
class PixelImage {
public:
    PixelImage() = default;
    /// Every pixel 0 (transparent black).
    PixelImage(int width, int height);
    /// Contents after: all 0. A negative size counts as 0.
    void resize(int width, int height);
    PixelView view();
    int width() const { return width_; }
    int height() const { return height_; }
    /// Writes a rectangle of straight-alpha RGBA bytes (SDL_PIXELFORMAT_RGBA32: bytes R,G,B,A in memory) into
    /// the image, converted to its words. The part of `where` outside the image is left out.
    void writeRgba(const SDL_Rect& where, const void* rgba, int pitchBytes);
    /// Copies an SDL surface of any format into the whole image (resized to it). False, with a log line and
    /// the image left as it was, when the surface cannot be converted.
    bool writeSurface(SDL_Surface* surface);
    size_t bytes() const { return pixels_.size() * sizeof(uint32_t); }

private:
    std::vector<uint32_t> pixels_;
    int width_ = 0, height_ = 0;
};

} // namespace engine::sdl
