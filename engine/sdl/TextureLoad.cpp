#include "engine/sdl/TextureLoad.h"

#include <SDL.h>
#include <algorithm>

namespace engine::sdl {

namespace {
/// Rows looked at, or uploaded, per step: well under half a millisecond for a full-screen picture.
constexpr int kBoundsRows = 96;
constexpr int kUploadRows = 96;
} // namespace

TextureLoad::TextureLoad(SDL_Renderer* renderer, std::vector<unsigned char> bytes)
    : renderer_(renderer), decoder_(std::move(bytes)) {}

TextureLoad::~TextureLoad() {
    if (texture_) SDL_DestroyTexture(texture_);
}

bool TextureLoad::step() {
    switch (stage_) {
    case Stage::Decode:
        if (decoder_.step()) return true;
        if (decoder_.failed()) {
            error_ = "not a picture (" + decoder_.error() + ")";
            stage_ = Stage::Done;
            return false;
        }
        width_ = decoder_.width(), height_ = decoder_.height();
        pixels_ = decoder_.takePixels();
        nextRow_ = 0;
        if (decoder_.hasAlpha()) {
            stage_ = Stage::Bounds;
        } else {
            keptX_ = 0, keptY_ = 0, keptW_ = width_, keptH_ = height_;
            createTexture();
        }
        return stage_ != Stage::Done;
    case Stage::Bounds:
        findBounds();
        return stage_ != Stage::Done;
    case Stage::Upload:
        upload();
        return stage_ != Stage::Done;
    case Stage::Done:
        return false;
    }
    return false;
}

void TextureLoad::finish() {
    while (step()) {
    }
}

/// The smallest rectangle holding every pixel with alpha above zero, grown by one transparent pixel so linear
/// filtering at its edges blends towards transparency as it did on the whole picture.
void TextureLoad::findBounds() {
    int end = std::min(height_, nextRow_ + kBoundsRows);
    for (int y = nextRow_; y < end; ++y) {
        const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4;
        int first = -1, last = -1;
        for (int x = 0; x < width_; ++x) {
            uint8_t a = row[x * 4 + 3];
            if (a != 255) opaque_ = false;
            if (a == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (maxX_ < 0) minX_ = first, minY_ = y;
        minX_ = std::min(minX_, first), maxX_ = std::max(maxX_, last);
        maxY_ = y;
    }
    nextRow_ = end;
    if (nextRow_ < height_) return;
    if (maxX_ < 0) {
        // Nothing visible; one texel keeps the picture loaded.
        keptX_ = 0, keptY_ = 0, keptW_ = 1, keptH_ = 1;
    } else {
        keptX_ = std::max(0, minX_ - 1), keptY_ = std::max(0, minY_ - 1);
        keptW_ = std::min(width_ - 1, maxX_ + 1) - keptX_ + 1;
        keptH_ = std::min(height_ - 1, maxY_ + 1) - keptY_ + 1;
    }
    createTexture();
}

void TextureLoad::createTexture() {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, keptW_, keptH_);
    if (!texture_) {
        error_ = std::string("cannot make a texture (") + SDL_GetError() + ")";
        stage_ = Stage::Done;
        return;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    nextRow_ = 0;
    stage_ = Stage::Upload;
}

void TextureLoad::upload() {
    int rows = std::min(kUploadRows, keptH_ - nextRow_);
    SDL_Rect band{0, nextRow_, keptW_, rows};
    const size_t pitch = static_cast<size_t>(width_) * 4;
    const uint8_t* first =
        pixels_.data() + static_cast<size_t>(keptY_ + nextRow_) * pitch + static_cast<size_t>(keptX_) * 4;
    if (SDL_UpdateTexture(texture_, &band, first, static_cast<int>(pitch)) != 0) {
        error_ = std::string("cannot make a texture (") + SDL_GetError() + ")";
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        stage_ = Stage::Done;
        return;
    }
    nextRow_ += rows;
    if (nextRow_ < keptH_) return;
    pixels_ = {};
    stage_ = Stage::Done;
}

LoadedPicture TextureLoad::take() {
    LoadedPicture pic;
    if (stage_ != Stage::Done || !texture_) return pic;
    pic.texture = texture_;
    texture_ = nullptr;
    pic.opaque = opaque_;
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    pic.u0 = static_cast<float>(keptX_) / w, pic.u1 = static_cast<float>(keptX_ + keptW_) / w;
    pic.v0 = static_cast<float>(keptY_) / h, pic.v1 = static_cast<float>(keptY_ + keptH_) / h;
    return pic;
}

} // namespace engine::sdl
