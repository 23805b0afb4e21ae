/*
 * Draws through an SDL renderer, setting the blend mode and colours a call depends on just before
 * it. Target and clip persist from one call to the next. Textures count as linearly sampled unless
 * listed in `sampledNearest_`, which `triangles` updates and `finishDrawing` empties, so a listed
 * texture must stay alive until then.
 */
#include "engine/sdl/SdlCanvas.h"

#include <SDL_render.h>

#include <algorithm>

namespace engine::sdl {

void SdlCanvas::setTarget(SDL_Texture* target) {
    SDL_SetRenderTarget(renderer_, target);
}

void SdlCanvas::setClip(const SDL_Rect* clip) {
    SDL_RenderSetClipRect(renderer_, clip);
}

// SDL clears the whole target here, ignoring the clip, unlike `fill`.
void SdlCanvas::clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlCanvas::fill(SDL_Color color, SDL_BlendMode blend) {
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, nullptr);
}

// One `rect` serves as source and destination, so pixels keep their position; null copies
// everything. Light 128 turns a channel of 200 into about 100. The colour mod stays with the
// texture, hence the reset.
void SdlCanvas::copy(SDL_Texture* source, const SDL_Rect* rect, Uint8 light) {
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    if (light != 255) SDL_SetTextureColorMod(source, light, light, light);
    SDL_RenderCopy(renderer_, source, rect, rect);
    if (light != 255) SDL_SetTextureColorMod(source, 255, 255, 255);
}

void SdlCanvas::triangles(SDL_Texture* texture, SDL_BlendMode blend, bool nearest, const SDL_Vertex* vertices,
                          int vertexCount, const int* indices, int indexCount) {
    if (texture) {
        SDL_SetTextureBlendMode(texture, blend);
        sampleNearest(texture, nearest);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, indexCount);
}

void SdlCanvas::sampleNearest(SDL_Texture* texture, bool nearest) {
    auto it = std::find(sampledNearest_.begin(), sampledNearest_.end(), texture);
    // Already in the wanted mode, so no flush is spent.
    if (nearest == (it != sampledNearest_.end())) return;
    SDL_RenderFlush(renderer_); // what is queued with the texture is drawn as it was sampled
    SDL_SetTextureScaleMode(texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (nearest)
        sampledNearest_.push_back(texture);
    else
        sampledNearest_.erase(it);
}

bool SdlCanvas::readRgba(void* pixels, int pitch) {
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels, pitch) == 0;
}

// Each pass removes the entry it restores, which ends the loop.
void SdlCanvas::finishDrawing() {
    while (!sampledNearest_.empty())
        sampleNearest(sampledNearest_.back(), false);
}

} // namespace engine::sdl
