/*
 * Holds an image as one tightly packed block of words and fills it either from raw RGBA bytes,
 * clipped to the image, or from a whole SDL surface, which sets the size anew.
 */
#include "engine/sdl/PixelImage.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::sdl {

PixelImage::PixelImage(int width, int height) {
    resize(width, height);
}

void PixelImage::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
}

// The pitch equals the width because rows are packed without gaps; the pointer is good until the
// next resize() or writeSurface().
PixelView PixelImage::view() {
    return {pixels_.empty() ? nullptr : pixels_.data(), width_, height_, width_};
}

void PixelImage::writeRgba(const SDL_Rect& where, const void* rgba, int pitchBytes) {
    if (!rgba) return;
    const int x0 = std::max(where.x, 0), y0 = std::max(where.y, 0);
    // Added in 64 bits, since x + w near INT_MAX would overflow an int; the minimum with width_
    // fits one again.
    const int x1 = std::min<long long>(static_cast<long long>(where.x) + where.w, width_);
    const int y1 = std::min<long long>(static_cast<long long>(where.y) + where.h, height_);
    const auto* bytes = static_cast<const uint8_t*>(rgba);
    for (int y = y0; y < y1; ++y) {
        // With where.x = -3, x0 is 0 and reading starts 3 pixels, or 12 bytes, into the row.
        const uint8_t* in = bytes + static_cast<ptrdiff_t>(y - where.y) * pitchBytes +
                            static_cast<ptrdiff_t>(x0 - where.x) * 4;
        uint32_t* out = pixels_.data() + static_cast<size_t>(y) * width_;
        // The bytes 10 20 30 40 (hex) become 0x40102030; shifts make this independent of the
        // host's byte order.
        for (int x = x0; x < x1; ++x, in += 4)
            out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
}

bool PixelImage::writeSurface(SDL_Surface* surface) {
    if (!surface) {
        log("pixels", "no surface to copy into an image");
        return false;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        log("pixels", std::string("a surface could not be converted to ARGB8888: ") + SDL_GetError());
        return false;
    }
    resize(argb->w, argb->h);
    const bool locked = SDL_MUSTLOCK(argb) ? SDL_LockSurface(argb) == 0 : true;
    if (locked) {
        // Copied row by row, since the surface's pitch may be wider than its pixels.
        for (int y = 0; y < height_; ++y)
            std::memcpy(pixels_.data() + static_cast<size_t>(y) * width_,
                        static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch,
                        static_cast<size_t>(width_) * 4);
        if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    } else {
        log("pixels", std::string("a converted surface could not be locked: ") + SDL_GetError());
    }
    SDL_FreeSurface(argb);
    return locked;
}

} // namespace engine::sdl
