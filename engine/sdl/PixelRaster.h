#pragma once

// The window's compositor drawing in memory: on a computer without a graphics card the frame is kept in a
// PixelImage and drawn here, on one core, instead of through a software OpenGL. Each operation draws what
// the SDL call named beside it draws through SDL's OpenGL renderer, to within GL's own rounding, so pictures
// look the same on either path.

#include "engine/sdl/PixelImage.h"

#include <SDL.h>

namespace engine::sdl::raster {

/// Every pixel of `target` inside `clip` combined with `color` by `blend` (SDL_RenderFillRect).
void fill(PixelView target, const SDL_Rect& clip, SDL_Color color, SDL_BlendMode blend);

/// The `dst` rectangle of `target` (clipped to `clip` and the target) set to the same-sized rectangle of
/// `source` at (srcX, srcY), each colour channel times light/255 (255: an exact copy), no blending; the
/// alpha copied (SDL_RenderCopy of an SDL_BLENDMODE_NONE texture, nearest, colour mod light,light,light).
/// Where the rectangle reaches outside `source`, nothing is written.
void copy(PixelView target, const SDL_Rect& clip, const SDL_Rect& dst, PixelView source, int srcX, int srcY,
          Uint8 light = 255);

/// Triangles as SDL_RenderGeometry draws them: `vertices` in target pixels, `indices` may be null (then
/// every three vertices are one triangle); `texture` null draws the vertex colours only; `linear` samples
/// the texture bilinearly (else nearest); `blend` one of SDL_BLENDMODE_NONE, _BLEND, _ADD, _MOD, _MUL or
/// a mode made with SDL_ComposeCustomBlendMode. An index outside the vertices draws nothing at all, as in
/// SDL; a triangle with a vertex that is not finite or more than 2^20 (about a million) pixels from the
/// origin is left out.
void triangles(PixelView target, const SDL_Rect& clip, const PixelView* texture, bool linear,
               SDL_BlendMode blend, const SDL_Vertex* vertices, int vertexCount, const int* indices,
               int indexCount);

} // namespace engine::sdl::raster
