#pragma once

#include "engine/sdl/PixelImage.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

/// The pixels of a renderer's textures, kept in memory as well, for a MemoryCanvas that draws with them.
/// While one exists for a renderer, every texture made, written or destroyed through the functions below
/// (as the engine makes all of its textures) keeps its image here; for any other renderer those functions are
/// SDL's own calls and nothing more.
class TextureMemory {
public:
    explicit TextureMemory(SDL_Renderer* renderer);
    ~TextureMemory();
    TextureMemory(const TextureMemory&) = delete;
    TextureMemory& operator=(const TextureMemory&) = delete;

    /// The renderer's, or null.
    static TextureMemory* of(SDL_Renderer* renderer);
    /// A texture's pixels; null for one made before this or not through the functions below.
    PixelImage* find(SDL_Texture* texture);

    void made(SDL_Texture* texture, int width, int height);
    void forget(SDL_Texture* texture) { images_.erase(texture); }

private:
    SDL_Renderer* renderer_;
    std::unordered_map<SDL_Texture*, PixelImage> images_;
};

/// SDL_CreateTexture, the texture's pixels (all transparent black) kept in memory too where they are.
SDL_Texture* makeTexture(SDL_Renderer* renderer, Uint32 format, int access, int width, int height);
/// SDL_CreateTextureFromSurface, likewise.
SDL_Texture* makeTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
/// SDL_UpdateTexture of `rgba` (SDL_PIXELFORMAT_RGBA32 pixels), written to the pixels in memory too.
int writeTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect, const void* rgba,
                 int pitch);
/// SDL_DestroyTexture, and the pixels in memory let go.
void destroyTexture(SDL_Renderer* renderer, SDL_Texture* texture);

} // namespace engine::sdl
