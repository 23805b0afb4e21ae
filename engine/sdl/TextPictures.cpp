/*
 * Caches rendered text as textures in a map. get() stamps each picture it returns with the current
 * frame, and that stamp decides what survives when the cache is full. Both the size limit and
 * retainOnly() remove pictures through destroyUnless(), which raises generation_ once per texture
 * destroyed.
 */
#include "engine/sdl/TextPictures.h"

#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/TextureMemory.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine::sdl {

namespace {
/// A screen shows a few dozen texts; past this many something makes new ones every frame (a counter), and
/// those not drawn in this frame are let go all at once rather than growing without end.
constexpr size_t kMaxCachedTexts = 512;
} // namespace

// Needs the SDL renderer still alive, as the textures are destroyed through it.
TextPictures::~TextPictures() {
    for (auto& [key, picture] : pictures_)
        destroyTexture(renderer_, picture.texture);
}

void TextPictures::destroyUnless(const std::function<bool(const Key&, const Picture&)>& keep) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (!keep(it->first, it->second)) {
            destroyTexture(renderer_, it->second.texture);
            it = pictures_.erase(it);
            ++generation_;
        } else {
            ++it;
        }
    }
}

// Map entries do not move, so a returned pointer stays valid until its own picture is destroyed.
// Failures are not stored, so the next call tries again.
const TextPictures::Picture* TextPictures::get(const std::string& text, const std::string& fontPath,
                                               int pixelSize) {
    Key key{text, fontPath, pixelSize};
    auto it = pictures_.find(key);
    if (it != pictures_.end()) {
        it->second.frame = frame_;
        return &it->second;
    }
    TTF_Font* font = openFont(fontPath, pixelSize);
    if (!font) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* tex = makeTextureFromSurface(renderer_, surface);
    Picture picture{tex, surface->w, surface->h, frame_};
    // Freed before the texture check so that a failed upload does not leak the surface; its size
    // is already copied.
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Runs before the insertion. If all 512 pictures were used this frame, none goes and the map
    // grows past the limit.
    if (pictures_.size() >= kMaxCachedTexts)
        destroyUnless([&](const Key&, const Picture& p) { return p.frame == frame_; });
    return &pictures_.emplace(key, picture).first->second;
}

// Pixel size is not compared, so a kept text and font keeps its pictures at every size.
void TextPictures::retainOnly(const std::set<std::pair<std::string, std::string>>& keep) {
    destroyUnless([&](const Key& key, const Picture&) { return keep.count({key.text, key.font}) != 0; });
}

} // namespace engine::sdl
