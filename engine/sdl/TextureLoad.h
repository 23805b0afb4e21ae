#pragma once

#include "engine/sdl/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

/// A picture on the GPU. Only its visible part is kept: (u0, v0)..(u1, v1) is where that part lies in the
/// whole picture, in 0..1 with v down.
struct LoadedPicture {
    SDL_Texture* texture = nullptr;
    /// Every kept pixel is fully opaque, so drawing it at full opacity needs no blending.
    bool opaque = false;
    /// Every pixel is `colour` (red, green, blue, alpha): the picture is a plain coloured rectangle.
    bool uniform = false;
    unsigned char colour[4] = {0, 0, 0, 0};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    /// Bytes the texture holds.
    size_t bytes = 0;
    /// The last frame it was drawn in (0: not yet).
    uint64_t drawn = 0;
    /// Listed without a texture because the texture budget had no room for it.
    bool refused = false;
};

/// A picture on its way from its file's bytes to a texture, in steps of a fraction of a millisecond each:
/// decoding, finding the part that is not fully transparent, halving that part while it is larger than a
/// screen needs (or keeping a few texels of a picture of one colour), uploading it in bands. A full-screen
/// picture thus loads over several frames without holding any of them up.
class TextureLoad {
public:
    /// Pixels of a texture side past which a picture is more than any screen needs (twice the design's
    /// longer side, rounded up); such a picture is kept halved until it fits.
    static constexpr int kMaxSide = 2048;

    TextureLoad(SDL_Renderer* renderer, std::vector<unsigned char> bytes);
    ~TextureLoad();
    TextureLoad(const TextureLoad&) = delete;
    TextureLoad& operator=(const TextureLoad&) = delete;

    /// Does one more piece of the work; false once the picture is loaded or has failed.
    bool step();
    /// Steps until done.
    void finish();
    bool failed() const { return !error_.empty(); }
    /// What went wrong, worded for the asset report ("not a picture (...)").
    const std::string& error() const { return error_; }
    /// How many times the picture was halved to fit kMaxSide (0 for every picture of a normal size).
    int halvings() const { return halvings_; }
    /// The size of the visible part as decoded, in pixels.
    int keptWidth() const { return keptW_; }
    int keptHeight() const { return keptH_; }
    /// The finished picture, whose texture the caller now owns; empty when it failed.
    LoadedPicture take();

private:
    enum class Stage { Decode, Bounds, Shrink, Upload, Done };
    void findBounds();
    /// After the bounds: halves the kept part into `pixels_` a band at a time when it is too large.
    void startShrinking();
    void shrink();
    void createTexture();
    void upload();

    SDL_Renderer* renderer_;
    PictureDecoder decoder_;
    std::vector<uint8_t> pixels_;
    Stage stage_ = Stage::Decode;
    int width_ = 0, height_ = 0;
    int nextRow_ = 0;
    int minX_ = 0, minY_ = 0, maxX_ = -1, maxY_ = -1;
    bool opaque_ = true;
    /// Every pixel has the first pixel's colour, `colour_` (looked at with the bounds).
    bool uniform_ = true;
    uint8_t colour_[4] = {};
    /// The kept part in pixels of the whole picture.
    int keptX_ = 0, keptY_ = 0, keptW_ = 0, keptH_ = 0;
    /// While and after halving: the halved pixels, their size and how many halvings they took.
    std::vector<uint8_t> halved_;
    int texW_ = 0, texH_ = 0, halvings_ = 0;
    SDL_Texture* texture_ = nullptr;
    std::string error_;
};

} // namespace engine::sdl
