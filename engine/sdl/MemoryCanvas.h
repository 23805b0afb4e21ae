#pragma once

#include "engine/sdl/FrameCanvas.h"
#include "engine/sdl/PixelImage.h"

#include <vector>

struct SDL_Window;

namespace engine::sdl {

class TextureMemory;

/// A frame canvas for a computer without a graphics card: the kept frame, the turning page and the window's
/// own pixels are in memory, drawn by the game's own rasteriser (PixelRaster), which for the little a frame
/// changes costs a fraction of a general one's; the window is shown a changed rectangle at a time through
/// the X server's shared memory (SDL's window surface). Pictures come from the renderer's TextureMemory.
class MemoryCanvas : public FrameCanvas {
public:
    MemoryCanvas(SDL_Window* window, TextureMemory& textures) : window_(window), textures_(textures) {}

    void setTarget(SDL_Texture* target) override;
    void setClip(const SDL_Rect* clip) override;
    void clear() override;
    void fill(SDL_Color color, SDL_BlendMode blend) override;
    void copy(SDL_Texture* source, const SDL_Rect* rect, Uint8 light) override;
    void triangles(SDL_Texture* texture, SDL_BlendMode blend, bool nearest, const SDL_Vertex* vertices,
                   int vertexCount, const int* indices, int indexCount) override;
    bool readRgba(void* pixels, int pitch) override;
    void finishDrawing() override {}

    /// Puts `rects` of the window's pixels on the screen; false when they could not be (the frame is then
    /// to be drawn whole again).
    bool show(const std::vector<SDL_Rect>& rects);
    /// Whether the window's pixels are words this canvas draws (32-bit, red in the third byte): false on a
    /// display of another depth, where the window is drawn with the SDL renderer instead.
    static bool drawsOn(SDL_Window* window);

private:
    /// The window's pixels as they are now (SDL makes them again when the window changes size).
    PixelView windowPixels();

    SDL_Window* window_;
    TextureMemory& textures_;
    PixelView target_;
    SDL_Rect clip_{0, 0, 0, 0};
    bool showFailed_ = false;
};

} // namespace engine::sdl
