#pragma once

#include "engine/sdl/FrameCanvas.h"

#include <vector>

struct SDL_Renderer;

namespace engine::sdl {

/// A frame canvas that draws with an SDL renderer.
class SdlCanvas : public FrameCanvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {}

    void setTarget(SDL_Texture* target) override;
    void setClip(const SDL_Rect* clip) override;
    void clear() override;
    void fill(SDL_Color color, SDL_BlendMode blend) override;
    void copy(SDL_Texture* source, const SDL_Rect* rect, Uint8 light) override;
    void triangles(SDL_Texture* texture, SDL_BlendMode blend, bool nearest, const SDL_Vertex* vertices,
                   int vertexCount, const int* indices, int indexCount) override;
    bool readRgba(void* pixels, int pitch) override;
    void finishDrawing() override;

private:
    void sampleNearest(SDL_Texture* texture, bool nearest);

    SDL_Renderer* renderer_;
    /// Pictures sampled nearest until the drawing finishes: every other drawing (a capture's too) filters
    /// them, as every picture is made to be.
    std::vector<SDL_Texture*> sampledNearest_;
};

} // namespace engine::sdl
