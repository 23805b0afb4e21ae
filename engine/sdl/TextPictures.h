#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

/// Lines of text rasterised into textures, kept by text, font file and pixel size, so a label that does not
/// change is drawn from the same picture every frame.
class TextPictures {
public:
    struct Picture {
        SDL_Texture* texture;
        int width, height;
        uint64_t frame = 0; // the last frame it was got in
    };

    /// Does not own the SDL renderer the textures are made with.
    explicit TextPictures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextPictures();
    TextPictures(const TextPictures&) = delete;
    TextPictures& operator=(const TextPictures&) = delete;

    /// The picture of `text` in the font at `fontPath` at `pixelSize`, made now if it is not kept; null when
    /// the font cannot be opened or the text not drawn.
    const Picture* get(const std::string& text, const std::string& fontPath, int pixelSize);
    /// Destroys the pictures whose (text, font path) is not in `keep`.
    void retainOnly(const std::set<std::pair<std::string, std::string>>& keep);
    /// A new frame begins: pictures got from now on are this frame's, and are never let go of before it ends.
    void newFrame() { ++frame_; }
    size_t size() const { return pictures_.size(); }
    /// Changes whenever a picture is destroyed (a texture's address may then be used again).
    uint64_t generation() const { return generation_; }

private:
    struct Key {
        std::string text, font;
        int size;
        // Spelt out: the browser build's standard library has no <=> for strings.
        bool operator<(const Key& o) const {
            return std::tie(text, font, size) < std::tie(o.text, o.font, o.size);
        }
    };
    void destroyUnless(const std::function<bool(const Key&, const Picture&)>& keep);

    SDL_Renderer* renderer_;
    std::map<Key, Picture> pictures_;
    uint64_t frame_ = 0, generation_ = 0;
};

} // namespace engine::sdl
