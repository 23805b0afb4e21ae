/*
 * Draws frames by writing 32-bit pixels in memory, either in the window's surface or in a
 * texture's image looked up in textures_. setTarget chooses the pixels and resets the clip, so a
 * clip has to be set after its target. Drawing calls then work on that pair until the next
 * setTarget, and show puts the finished rectangles of the window's surface on the screen.
 */
#include "engine/sdl/MemoryCanvas.h"

#include "engine/base/Log.h"
#include "engine/sdl/PixelRaster.h"
#include "engine/sdl/TextureMemory.h"

#include <SDL_pixels.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include <string>
#include <utility>

namespace engine::sdl {

namespace {
/// Window surfaces laid out as the rasteriser's words (alpha, if any, in the top byte).
bool wordsAsDrawn(const SDL_Surface* surface) {
    // The pitch has to be a multiple of 4 because windowPixels counts rows in whole words; a
    // remainder would shift each row against the one above.
    return surface && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00ff0000u &&
           surface->format->Gmask == 0x0000ff00u && surface->format->Bmask == 0x000000ffu &&
           surface->pitch % 4 == 0;
}
} // namespace

bool MemoryCanvas::drawsOn(SDL_Window* window) {
    return wordsAsDrawn(SDL_GetWindowSurface(window));
}

PixelView MemoryCanvas::windowPixels() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!wordsAsDrawn(surface)) return {};
    // SDL gives the pitch in bytes: 3200 bytes become 800 words a row.
    return {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
}

void MemoryCanvas::setTarget(SDL_Texture* target) {
    if (!target) {
        target_ = windowPixels();
    } else if (PixelImage* image = textures_.find(target)) {
        target_ = image->view();
    } else {
        // A texture without an image here leaves an empty target, so that later drawing does not
        // land in the previous one.
        target_ = {};
    }
    clip_ = {0, 0, target_.width, target_.height};
}

void MemoryCanvas::setClip(const SDL_Rect* clip) {
    const SDL_Rect all{0, 0, target_.width, target_.height};
    // A null clip means the whole target, but a clip that misses the target must let nothing
    // through: on a target 100 wide, a clip starting at x = 120 becomes the empty rectangle, not
    // the full one.
    if (!clip || !SDL_IntersectRect(clip, &all, &clip_)) clip_ = clip ? SDL_Rect{0, 0, 0, 0} : all;
}

void MemoryCanvas::clear() {
    // Covers the whole target whatever the clip is, and replaces the old pixels instead of
    // blending with them.
    raster::fill(target_, {0, 0, target_.width, target_.height}, SDL_Color{0, 0, 0, 255}, SDL_BLENDMODE_NONE);
}

void MemoryCanvas::fill(SDL_Color color, SDL_BlendMode blend) {
    raster::fill(target_, clip_, color, blend);
}

void MemoryCanvas::copy(SDL_Texture* source, const SDL_Rect* rect, Uint8 light) {
    PixelImage* image = textures_.find(source);
    if (!image) return;
    const SDL_Rect all{0, 0, target_.width, target_.height};
    const SDL_Rect& where = rect ? *rect : all;
    // The rectangle's own corner is also passed as the place in the source, so a part of the kept
    // picture lands where it was in that picture.
    raster::copy(target_, clip_, where, image->view(), where.x, where.y, light);
}

void MemoryCanvas::triangles(SDL_Texture* texture, SDL_BlendMode blend, bool nearest,
                             const SDL_Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount) {
    PixelView pixels;
    if (texture) {
        PixelImage* image = textures_.find(texture);
        // A texture made before the canvas has no pixels here; drawing it as colour would be wrong.
        if (!image) return;
        pixels = image->view();
    }
    raster::triangles(target_, clip_, texture ? &pixels : nullptr, !nearest, blend, vertices, vertexCount,
                      indices, indexCount);
}

bool MemoryCanvas::readRgba(void* pixels, int pitch) {
    if (!target_.pixels) return false;
    // ARGB8888 names the layout of a word, RGBA32 the order of bytes in memory, so the caller gets
    // red first on any machine. The pitch goes back from words to bytes.
    return SDL_ConvertPixels(target_.width, target_.height, SDL_PIXELFORMAT_ARGB8888, target_.pixels,
                             target_.pitch * 4, SDL_PIXELFORMAT_RGBA32, pixels, pitch) == 0;
}

bool MemoryCanvas::show(const std::vector<SDL_Rect>& rects) {
    if (rects.empty()) return true;
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0) {
        // A success rearms the message, so the next run of failures is logged once again.
        showFailed_ = false;
        return true;
    }
    // Said once while it lasts: a window that cannot be shown would otherwise fill the log a line a frame.
    if (!std::exchange(showFailed_, true))
        log("render", std::string("the frame could not be shown (") + SDL_GetError() + "): drawing it whole");
    return false;
}

} // namespace engine::sdl
