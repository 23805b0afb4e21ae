#include "engine/sdl/TextureLoad.h"

#include "engine/sdl/TextureMemory.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace engine::sdl {

namespace {
/// Rows looked at, or uploaded, per step: well under half a millisecond for a full-screen picture.
constexpr int kBoundsRows = 96;
constexpr int kUploadRows = 96;
/// Rows of the halved picture made per step (each from up to 2^halvings rows of the decoded one).
constexpr int kShrinkRows = 32;
/// Texels a side of a picture of one colour (more than one, so no sampling of its texture reaches past it).
constexpr int kUniformSide = 4;
} // namespace

// The renderer is borrowed and must outlive the loading; the bytes move into the decoder.
TextureLoad::TextureLoad(SDL_Renderer* renderer, std::vector<unsigned char> bytes)
    : renderer_(renderer), decoder_(std::move(bytes)) {}

TextureLoad::~TextureLoad() {
    if (texture_) destroyTexture(renderer_, texture_);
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
            startShrinking();
        }
        // startShrinking() may go straight on to createTexture(), whose failure already means
        // Done.
        return stage_ != Stage::Done;
    case Stage::Bounds:
        findBounds();
        return stage_ != Stage::Done;
    case Stage::Shrink:
        shrink();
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
    if (nextRow_ == 0 && !pixels_.empty()) std::memcpy(colour_, pixels_.data(), 4);
    for (int y = nextRow_; y < end; ++y) {
        const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4;
        int first = -1, last = -1;
        for (int x = 0; x < width_; ++x) {
            uint8_t a = row[x * 4 + 3];
            if (uniform_ && std::memcmp(row + x * 4, colour_, 4) != 0) uniform_ = false;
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
    } else if (uniform_) {
        // One colour over the whole picture (a shade behind a popup): a few texels of it, stretched over the
        // whole picture, draw the same pixels as the picture itself, and a full-screen one holds 2.7 MiB
        // less.
        keptX_ = 0, keptY_ = 0, keptW_ = width_, keptH_ = height_;
        texW_ = std::min(width_, kUniformSide), texH_ = std::min(height_, kUniformSide);
        halved_.resize(static_cast<size_t>(texW_) * static_cast<size_t>(texH_) * 4);
        for (size_t i = 0; i < halved_.size(); i += 4)
            std::memcpy(halved_.data() + i, colour_, 4);
        pixels_ = {};
        createTexture();
        return;
    } else {
        keptX_ = std::max(0, minX_ - 1), keptY_ = std::max(0, minY_ - 1);
        keptW_ = std::min(width_ - 1, maxX_ + 1) - keptX_ + 1;
        keptH_ = std::min(height_ - 1, maxY_ + 1) - keptY_ + 1;
    }
    startShrinking();
}

void TextureLoad::startShrinking() {
    texW_ = keptW_, texH_ = keptH_;
    // Both sides halve together to keep the proportions, rounding up so no odd row or column is
    // lost: 5001 becomes 2501, then 1251, with halvings_ at 2.
    while (texW_ > kMaxSide || texH_ > kMaxSide) {
        texW_ = (texW_ + 1) / 2, texH_ = (texH_ + 1) / 2;
        ++halvings_;
    }
    if (halvings_ == 0) {
        createTexture();
        return;
    }
    halved_.assign(static_cast<size_t>(texW_) * static_cast<size_t>(texH_) * 4, 0);
    nextRow_ = 0;
    stage_ = Stage::Shrink;
}

/// Each texel is the mean of its block of the kept part, the colours weighted by their alpha so transparent
/// pixels do not darken the edges.
void TextureLoad::shrink() {
    const int block = 1 << halvings_;
    const size_t pitch = static_cast<size_t>(width_) * 4;
    const int end = std::min(texH_, nextRow_ + kShrinkRows);
    for (int ty = nextRow_; ty < end; ++ty) {
        // The last block may be cut short by the kept part's edge: 5001 rows in blocks of 4 leave
        // one row for the last texel.
        const int y0 = keptY_ + ty * block, y1 = std::min(keptY_ + keptH_, y0 + block);
        uint8_t* out = halved_.data() + static_cast<size_t>(ty) * static_cast<size_t>(texW_) * 4;
        for (int tx = 0; tx < texW_; ++tx, out += 4) {
            const int x0 = keptX_ + tx * block, x1 = std::min(keptX_ + keptW_, x0 + block);
            uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int y = y0; y < y1; ++y) {
                const uint8_t* p =
                    pixels_.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x0) * 4;
                for (int x = x0; x < x1; ++x, p += 4) {
                    r += uint64_t{p[0]} * p[3], g += uint64_t{p[1]} * p[3], b += uint64_t{p[2]} * p[3];
                    a += p[3];
                    ++n;
                }
            }
            // An opaque red of 200 beside a clear pixel gives 51000 / 255 = 200, with alpha 255 /
            // 2 = 127. A fully clear block keeps the zeros from assign() and avoids dividing by
            // zero.
            if (a > 0) out[0] = uint8_t(r / a), out[1] = uint8_t(g / a), out[2] = uint8_t(b / a);
            out[3] = n ? uint8_t(a / n) : 0;
        }
    }
    nextRow_ = end;
    if (nextRow_ < texH_) return;
    pixels_ = {};
    createTexture();
}

void TextureLoad::createTexture() {
    texture_ = makeTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texW_, texH_);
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
    int rows = std::min(kUploadRows, texH_ - nextRow_);
    SDL_Rect band{0, nextRow_, texW_, rows};
    const bool halved = !halved_.empty();
    const size_t pitch = static_cast<size_t>(halved ? texW_ : width_) * 4;
    const uint8_t* first = halved ? halved_.data() + static_cast<size_t>(nextRow_) * pitch
                                  : pixels_.data() + static_cast<size_t>(keptY_ + nextRow_) * pitch +
                                        static_cast<size_t>(keptX_) * 4;
    if (writeTexture(renderer_, texture_, &band, first, static_cast<int>(pitch)) != 0) {
        error_ = std::string("cannot make a texture (") + SDL_GetError() + ")";
        destroyTexture(renderer_, texture_);
        texture_ = nullptr;
        stage_ = Stage::Done;
        return;
    }
    nextRow_ += rows;
    if (nextRow_ < texH_) return;
    pixels_ = {};
    halved_ = {};
    stage_ = Stage::Done;
}

LoadedPicture TextureLoad::take() {
    LoadedPicture pic;
    if (stage_ != Stage::Done || !texture_) return pic;
    pic.texture = texture_;
    texture_ = nullptr;
    pic.opaque = opaque_;
    pic.uniform = uniform_ && maxX_ >= 0;
    std::memcpy(pic.colour, colour_, 4);
    pic.bytes = static_cast<size_t>(texW_) * static_cast<size_t>(texH_) * 4;
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    pic.u0 = static_cast<float>(keptX_) / w, pic.u1 = static_cast<float>(keptX_ + keptW_) / w;
    pic.v0 = static_cast<float>(keptY_) / h, pic.v1 = static_cast<float>(keptY_ + keptH_) / h;
    return pic;
}

} // namespace engine::sdl
