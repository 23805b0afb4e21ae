#pragma once

#include "engine/sdl/PictureDecoder.h"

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
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// A picture on its way from its file's bytes to a texture, in steps of a fraction of a millisecond each:
/// decoding, finding the part that is not fully transparent, uploading that part in bands. A full-screen
/// picture thus loads over several frames without holding any of them up.
class TextureLoad {
public:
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
    /// The finished picture, whose texture the caller now owns; empty when it failed.
    LoadedPicture take();

private:
    enum class Stage { Decode, Bounds, Upload, Done };
    void findBounds();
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
    /// The kept part in pixels of the whole picture.
    int keptX_ = 0, keptY_ = 0, keptW_ = 0, keptH_ = 0;
    SDL_Texture* texture_ = nullptr;
    std::string error_;
};

} // namespace engine::sdl
