/*
 * Keeps a second copy of a renderer's texture pixels in step with SDL's. Each TextureMemory enters
 * itself in a shared list, where the free functions look it up by renderer; without one they make
 * only the SDL call. When a texture is made or written SDL goes first, and the copy follows only
 * if that succeeded.
 */
#include "engine/sdl/TextureMemory.h"

#include <SDL_render.h>

#include <vector>

namespace engine::sdl {

namespace {
/// The renderers with a TextureMemory: a window's, so a list of one or two.
std::vector<TextureMemory*>& memories() {
    static std::vector<TextureMemory*> all;
    return all;
}
} // namespace

TextureMemory::TextureMemory(SDL_Renderer* renderer) : renderer_(renderer) {
    memories().push_back(this);
}

TextureMemory::~TextureMemory() {
    std::erase(memories(), this);
}

TextureMemory* TextureMemory::of(SDL_Renderer* renderer) {
    for (TextureMemory* memory : memories())
        if (memory->renderer_ == renderer) return memory;
    return nullptr;
}

PixelImage* TextureMemory::find(SDL_Texture* texture) {
    auto it = images_.find(texture);
    return it == images_.end() ? nullptr : &it->second;
}

void TextureMemory::made(SDL_Texture* texture, int width, int height) {
    images_[texture].resize(width, height);
}

SDL_Texture* makeTexture(SDL_Renderer* renderer, Uint32 format, int access, int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, width, height);
    if (TextureMemory* memory = TextureMemory::of(renderer); memory && texture)
        memory->made(texture, width, height);
    return texture;
}

SDL_Texture* makeTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (TextureMemory* memory = TextureMemory::of(renderer); memory && texture) {
        memory->made(texture, surface->w, surface->h);
        // An image that could not take the surface is dropped, so find() gives null rather than
        // wrong pixels; the texture is still returned.
        if (!memory->find(texture)->writeSurface(surface)) memory->forget(texture);
    }
    return texture;
}

int writeTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* rect, const void* rgba,
                 int pitch) {
    const int status = SDL_UpdateTexture(texture, rect, rgba, pitch);
    if (TextureMemory* memory = TextureMemory::of(renderer); memory && status == 0)
        if (PixelImage* image = memory->find(texture)) {
            // A null rect means the whole texture to SDL; the image is given it spelled out, {0,
            // 0, 64, 32} for one of 64 by 32.
            const SDL_Rect all{0, 0, image->width(), image->height()};
            image->writeRgba(rect ? *rect : all, rgba, pitch);
        }
    return status;
}

void destroyTexture(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (!texture) return;
    // Forgotten before SDL frees it: a later texture may get the same address and would find the
    // old image.
    if (TextureMemory* memory = TextureMemory::of(renderer)) memory->forget(texture);
    SDL_DestroyTexture(texture);
}

} // namespace engine::sdl
