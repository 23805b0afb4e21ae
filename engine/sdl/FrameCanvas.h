#pragma once

#include <SDL_blendmode.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>

struct SDL_Texture;
struct SDL_Vertex;

namespace engine::sdl {

/// What the window's compositor draws with: the few operations that bring a kept frame up to date and put it
/// on the window. SdlCanvas hands them to an SDL renderer (the GPU, or Mesa's rasteriser on the CPU);
/// MemoryCanvas draws them itself into frames kept in memory, for a computer without a graphics card.
/// Textures are the SDL renderer's either way: a memory canvas finds their pixels in the TextureMemory its
/// renderer keeps.
class FrameCanvas {
public:
    virtual ~FrameCanvas() = default;
    /// Draws into `target` (a target texture) from now on; null: the window.
    virtual void setTarget(SDL_Texture* target) = 0;
    /// Drawing keeps within `clip` (null: the whole target). A clip is not kept across setTarget.
    virtual void setClip(const SDL_Rect* clip) = 0;
    /// Every pixel of the target opaque black, whatever the clip.
    virtual void clear() = 0;
    /// Every pixel within the clip combined with `color` by `blend`.
    virtual void fill(SDL_Color color, SDL_BlendMode blend) = 0;
    /// The pixels of `source` (a target texture of the target's size) onto the same place of the target,
    /// within `rect` (null: everywhere) and the clip, without blending, each colour channel times
    /// `light`/255.
    virtual void copy(SDL_Texture* source, const SDL_Rect* rect, Uint8 light = 255) = 0;
    /// Triangles of `texture` (null: colour only) as SDL_RenderGeometry draws them, sampled nearest when
    /// `nearest` (a picture drawn pixel for pixel), else filtered.
    virtual void triangles(SDL_Texture* texture, SDL_BlendMode blend, bool nearest,
                           const SDL_Vertex* vertices, int vertexCount, const int* indices,
                           int indexCount) = 0;
    /// Reads every pixel of the target as SDL_PIXELFORMAT_RGBA32 into `pixels`, rows `pitch` bytes apart.
    virtual bool readRgba(void* pixels, int pitch) = 0;
    /// A run of drawing ends: what it changed of the textures' own state is put back.
    virtual void finishDrawing() = 0;
};

} // namespace engine::sdl
