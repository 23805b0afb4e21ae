#include "engine/sdl/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/services/Services.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine::sdl {

namespace {

constexpr size_t kMaxCachedTexts = 512;
/// Time a frame may spend loading pictures ahead; the last piece started in time may overrun it a little.
constexpr double kPrefetchMillis = 2.0;

SDL_BlendFactor blendFactor(uint32_t gl, bool source) {
    switch (gl) {
    case 0:
        return SDL_BLENDFACTOR_ZERO;
    // Pictures are kept with straight alpha, so "one" for the source means what it means for premultiplied
    // ones.
    case 1:
        return source ? SDL_BLENDFACTOR_SRC_ALPHA : SDL_BLENDFACTOR_ONE;
    case 0x300:
        return SDL_BLENDFACTOR_SRC_COLOR;
    case 0x301:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case 0x302:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case 0x303:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case 0x304:
        return SDL_BLENDFACTOR_DST_ALPHA;
    case 0x305:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case 0x306:
        return SDL_BLENDFACTOR_DST_COLOR;
    case 0x307:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default:
        return source ? SDL_BLENDFACTOR_SRC_ALPHA : SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    }
}

SDL_Color toSdl(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size designSize)
    : renderer_(renderer), design_(designSize), pictures_(renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    applyTargetSize(w, h);
    warmUp();
}

void SdlRenderer::warmUp() {
    // A software GL (llvmpipe) compiles a fragment program the first time it draws with each new blend mode
    // and texture shape (power-of-two sides or not), a few milliseconds each, inside whatever frame first
    // does so: often a transition's first frame. A few tiny quads of every kind the screens draw pay for that
    // here, before the first frame.
    const SDL_BlendMode modes[] = {
        SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                   SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                   SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)};
    const SDL_Point sizes[] = {{2, 2}, {2, 3}, {3, 2}, {3, 3}};
    std::vector<Uint32> white(9, 0xffffffffu);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (SDL_Point size : sizes) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size.x, size.y);
        if (!t) continue;
        SDL_UpdateTexture(t, nullptr, white.data(), size.x * 4);
        for (SDL_BlendMode mode : modes) {
            SDL_SetTextureBlendMode(t, mode);
            for (Uint8 a : {Uint8(255), Uint8(128)}) {
                SDL_Vertex v[4] = {{{0, 0}, {255, 255, 255, a}, {0, 0}},
                                   {{2, 0}, {255, 255, 255, a}, {1, 0}},
                                   {{2, 2}, {255, 255, 255, a}, {1, 1}},
                                   {{0, 2}, {255, 255, 255, a}, {0, 1}}};
                SDL_RenderGeometry(renderer_, t, v, 4, indices, 6);
            }
        }
        SDL_DestroyTexture(t);
    }
    SDL_Vertex v[4] = {{{0, 0}, {0, 0, 0, 128}, {0, 0}},
                       {{2, 0}, {0, 0, 0, 128}, {0, 0}},
                       {{2, 2}, {0, 0, 0, 128}, {0, 0}},
                       {{0, 2}, {0, 0, 0, 128}, {0, 0}}};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
    // Reading a pixel makes the driver do the drawing now.
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, pic] : texts_)
        SDL_DestroyTexture(pic.texture);
    dropPageTargets();
}

void SdlRenderer::dropPageTargets() {
    if (pageTarget_) SDL_DestroyTexture(pageTarget_);
    pageTarget_ = nullptr;
    pageTargetW_ = pageTargetH_ = 0;
}

void SdlRenderer::retainOnly(const PicturesInUse& inUse) {
    pictures_.retainOnly(inUse.pictures);
    std::set<std::pair<std::string, std::string>> paths;
    for (const auto& [text, font] : inUse.texts)
        paths.insert({text, Services::resources().pathOf(font)});
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!paths.count({it->first.text, it->first.font})) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // A screen-sized target is worth keeping only while a page turns.
    dropPageTargets();
}

void SdlRenderer::prefetch(const std::vector<std::string>& files) {
    pictures_.prefetch(files);
}

void SdlRenderer::prefetchStep() {
    pictures_.step(kPrefetchMillis);
}

const char* SdlRenderer::backendName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

void SdlRenderer::applyTargetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scaleX_ = static_cast<float>(width_) / design_.width;
    scaleY_ = static_cast<float>(height_) / design_.height;
}

void SdlRenderer::beginFrame() {
    int w = 0, h = 0;
    if (targets_.empty())
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else
        w = targets_.back().width, h = targets_.back().height;
    applyTargetSize(w, h);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::pushTarget(SDL_Texture* texture, int width, int height) {
    targets_.push_back({texture, width, height});
    SDL_SetRenderTarget(renderer_, texture);
    applyTargetSize(width, height);
}

void SdlRenderer::popTarget() {
    targets_.pop_back();
    int w = 0, h = 0;
    if (targets_.empty()) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else {
        SDL_SetRenderTarget(renderer_, targets_.back().texture);
        w = targets_.back().width, h = targets_.back().height;
    }
    applyTargetSize(w, h);
}

SDL_Texture* SdlRenderer::texture(const std::string& file) {
    const Picture* pic = pictures_.get(file);
    return pic ? pic->texture : nullptr;
}

bool SdlRenderer::cropToKept(const Picture& pic, TexturedQuad& quad) {
    if (pic.u0 <= 0 && pic.v0 <= 0 && pic.u1 >= 1 && pic.v1 >= 1) return true;
    float qu0 = quad.uv.origin.x, qv0 = quad.uv.origin.y;
    float qu1 = qu0 + quad.uv.size.width, qv1 = qv0 + quad.uv.size.height;
    if (qu0 == qu1 || qv0 == qv1) return false;
    float cu0 = std::clamp(qu0, pic.u0, pic.u1), cu1 = std::clamp(qu1, pic.u0, pic.u1);
    float cv0 = std::clamp(qv0, pic.v0, pic.v1), cv1 = std::clamp(qv1, pic.v0, pic.v1);
    if (cu0 == cu1 || cv0 == cv1) return false;
    // The corner at (u, v) of the picture part, by bilinear interpolation over the quad (tl is (qu0, qv0)).
    const Quad q = quad.corners;
    auto at = [&](float u, float v) {
        float s = (u - qu0) / (qu1 - qu0), t = (v - qv0) / (qv1 - qv0);
        Vec2 top = q.tl + (q.tr - q.tl) * s, bottom = q.bl + (q.br - q.bl) * s;
        return top + (bottom - top) * t;
    };
    quad.corners = {at(cu0, cv1), at(cu1, cv1), at(cu1, cv0), at(cu0, cv0)};
    float ku = pic.u1 - pic.u0, kv = pic.v1 - pic.v0;
    // Rounding must not step outside the texture: SDL's software geometry would read past its end.
    auto unit = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    float tu0 = unit((cu0 - pic.u0) / ku), tu1 = unit((cu1 - pic.u0) / ku);
    float tv0 = unit((cv0 - pic.v0) / kv), tv1 = unit((cv1 - pic.v0) / kv);
    quad.uv = {tu0, tv0, tu1 - tu0, tv1 - tv0};
    return true;
}

bool SdlRenderer::underPage(const TexturedQuad& quad) const {
    if (!coverActive_) return false;
    for (Vec2 p : {quad.corners.bl, quad.corners.br, quad.corners.tr, quad.corners.tl})
        if (p.x * coverDir_.x + p.y * coverDir_.y >= coverLine_) return false;
    return true;
}

void SdlRenderer::setBlend(SDL_Texture* texture, BlendFunc blend) {
    SDL_BlendFactor src = blendFactor(blend.src, true), dst = blendFactor(blend.dst, false);
    SDL_BlendMode mode;
    if (src == SDL_BLENDFACTOR_SRC_ALPHA && dst == SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA)
        mode = SDL_BLENDMODE_BLEND;
    else if (src == SDL_BLENDFACTOR_SRC_ALPHA && dst == SDL_BLENDFACTOR_ONE)
        mode = SDL_BLENDMODE_ADD;
    else
        mode = SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (SDL_SetTextureBlendMode(texture, mode) != 0) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::toVertices(const TexturedQuad& quad, SDL_Vertex* out) const {
    const Vec2 corners[4] = {quad.corners.bl, quad.corners.br, quad.corners.tr, quad.corners.tl};
    float u0 = quad.uv.origin.x, v0 = quad.uv.origin.y;
    float u1 = u0 + quad.uv.size.width, v1 = v0 + quad.uv.size.height;
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    SDL_Color color = toSdl(quad.color);
    for (int i = 0; i < 4; ++i) {
        out[i].position = {corners[i].x * scaleX_, (design_.height - corners[i].y) * scaleY_};
        out[i].color = color;
        out[i].tex_coord = uv[i];
    }
}

void SdlRenderer::drawImage(const std::string& file, const TexturedQuad& whole, BlendFunc blend) {
    if (whole.color.a == 0 || file.empty()) return;
    // A picture not loaded yet that the turning page hides waits for the prefetch instead of stalling the
    // frame.
    if (coverActive_ && !pictures_.has(file) && underPage(whole)) {
        pictures_.prefetchFirst(file);
        return;
    }
    const Picture* pic = pictures_.get(file);
    if (!pic) return;
    TexturedQuad quad = whole;
    if (!cropToKept(*pic, quad)) return;
    SDL_Texture* tex = pic->texture;
    SDL_Vertex v[4];
    toVertices(quad, v);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Blending an opaque picture drawn at full opacity changes nothing but costs a software rasteriser dearly
    // (a full-screen background is most of a frame's pixels).
    bool plain = quad.color.a == 255 && pic->opaque &&
                 (blend == BlendFunc::alphaNonPremultiplied() || blend == BlendFunc::alphaPremultiplied());
    if (plain)
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    else
        setBlend(tex, blend);
    SDL_RenderGeometry(renderer_, tex, v, 4, indices, 6);
}

void SdlRenderer::drawImageBatch(const std::string& file, const std::vector<TexturedQuad>& quads,
                                 BlendFunc blend) {
    if (quads.empty()) return;
    const Picture* pic = pictures_.get(file);
    if (!pic) return;
    SDL_Texture* tex = pic->texture;
    vertices_.resize(quads.size() * 4);
    indices_.resize(quads.size() * 6);
    size_t n = 0;
    for (const TexturedQuad& whole : quads) {
        TexturedQuad quad = whole;
        if (!cropToKept(*pic, quad)) continue;
        toVertices(quad, &vertices_[n * 4]);
        int b = static_cast<int>(n * 4);
        int* idx = &indices_[n * 6];
        idx[0] = b, idx[1] = b + 1, idx[2] = b + 2, idx[3] = b, idx[4] = b + 2, idx[5] = b + 3;
        ++n;
    }
    if (n == 0) return;
    vertices_.resize(n * 4);
    indices_.resize(n * 6);
    setBlend(tex, blend);
    SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

void SdlRenderer::drawText(const std::string& text, const std::string& fontFile, float fontSize,
                           Color4B color, const AffineTransform& transform) {
    if (text.empty() || color.a == 0) return;
    int baseSize = fontPixelSize(fontSize);
    std::string path = Services::resources().pathOf(fontFile);
    TTF_Font* base = openFont(path, baseSize);
    if (!base) return;
    int boxW = 0, boxH = 0;
    if (TTF_SizeUTF8(base, text.c_str(), &boxW, &boxH) != 0 || boxW == 0) return;

    // Text is rasterised near the size it lands on screen, so a big window or a scaled label stays sharp.
    float onScreen = std::sqrt(std::fabs(transform.a * transform.d - transform.b * transform.c)) *
                     std::max(scaleX_, scaleY_);
    float detail = std::clamp(std::round(onScreen * 2) / 2, 1.0f, 4.0f);
    int size = std::max(1, static_cast<int>(std::lround(baseSize * detail)));
    TextKey key{text, path, size};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TTF_Font* font = openFont(path, size);
        if (!font) return;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) return;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
        TextPicture picture{tex, surface->w, surface->h};
        SDL_FreeSurface(surface);
        if (!tex) return;
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        if (texts_.size() >= kMaxCachedTexts) {
            for (auto& [k, pic] : texts_)
                SDL_DestroyTexture(pic.texture);
            texts_.clear();
        }
        it = texts_.emplace(key, picture).first;
    }
    float w = static_cast<float>(boxW), h = static_cast<float>(boxH);
    TexturedQuad quad{
        {transform.apply({0, 0}), transform.apply({w, 0}), transform.apply({w, h}), transform.apply({0, h})},
        {0, 0, 1, 1},
        color};
    SDL_Vertex v[4];
    toVertices(quad, v);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, it->second.texture, v, 4, indices, 6);
}

void SdlRenderer::fillScreen(Color4B color) {
    if (color.a == 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, nullptr);
}

SDL_Texture* SdlRenderer::pageTarget(int width, int height) {
    if (pageTarget_ && pageTargetW_ == width && pageTargetH_ == height) return pageTarget_;
    if (pageTarget_) SDL_DestroyTexture(pageTarget_);
    pageTarget_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    pageTargetW_ = width, pageTargetH_ = height;
    if (pageTarget_) SDL_SetTextureScaleMode(pageTarget_, SDL_ScaleModeLinear);
    return pageTarget_;
}

void SdlRenderer::drawPageTurn(const std::function<void(Renderer&)>& drawOutgoing,
                               const std::function<void(Renderer&)>& drawIncoming, float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    int w = width_, h = height_;
    SDL_Texture* page = pageTarget(w, h);
    if (!page) {
        (progress < 0.5f ? drawOutgoing : drawIncoming)(*this);
        return;
    }
    // The page rolls round a cylinder whose axis sweeps from the lower right corner to past the upper left
    // one.
    const float W = design_.width, H = design_.height;
    const Vec2 toCorner = Vec2(1.0f, -0.35f) * (1.0f / std::sqrt(1.0f + 0.35f * 0.35f));
    const float radius = 0.1f * W;
    const float pi = std::numbers::pi_v<float>;
    auto along = [&](Vec2 p) { return p.x * toCorner.x + p.y * toCorner.y; };
    float sMax = along({W, 0}), sMin = along({0, H});
    float line = sMax + (sMin - pi * radius - sMax) * progress;

    // The outgoing scene is the page, so it is drawn into a picture first.
    pushTarget(page, w, h);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawOutgoing(*this);
    popTarget();

    // The incoming one goes straight onto the frame (cleared to black when it began), and only where the
    // page has lifted: everything before the fold line lies under the flat page, which is opaque. On a
    // software rasteriser the pixels not drawn are most of the cost.
    const Vec2 corners[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    float left = W, right = 0, bottom = H, top = 0;
    auto include = [&](Vec2 p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    };
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % 4];
        float da = along(a) - line, db = along(b) - line;
        if (da >= 0) include(a);
        if ((da < 0) != (db < 0)) include(a + (b - a) * (da / (da - db)));
    }
    if (left <= right) {
        SDL_Rect uncovered;
        uncovered.x = std::max(0, static_cast<int>(std::floor(left * scaleX_)) - 2);
        uncovered.y = std::max(0, static_cast<int>(std::floor((H - top) * scaleY_)) - 2);
        uncovered.w = std::min(w, static_cast<int>(std::ceil(right * scaleX_)) + 2) - uncovered.x;
        uncovered.h = std::min(h, static_cast<int>(std::ceil((H - bottom) * scaleY_)) + 2) - uncovered.y;
        SDL_RenderSetClipRect(renderer_, &uncovered);
        coverActive_ = true;
        coverDir_ = toCorner;
        coverLine_ = line;
        drawIncoming(*this);
        coverActive_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
    }

    // A soft shadow on the uncovered page, just beyond the fold.
    {
        Vec2 across(-toCorner.y, toCorner.x);
        float reach = 2 * (W + H);
        auto at = [&](float s, float t) {
            Vec2 p = toCorner * s + across * t;
            return SDL_FPoint{p.x * scaleX_, (H - p.y) * scaleY_};
        };
        float s0 = line + radius * 0.9f, s1 = s0 + 0.06f * W;
        SDL_Vertex sv[4] = {{at(s0, -reach), {0, 0, 0, 110}, {0, 0}},
                            {at(s0, reach), {0, 0, 0, 110}, {0, 0}},
                            {at(s1, reach), {0, 0, 0, 0}, {0, 0}},
                            {at(s1, -reach), {0, 0, 0, 0}, {0, 0}}};
        static const int si[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, sv, 4, si, 6);
    }

    constexpr int cols = 48, rows = 28;
    struct MeshPoint {
        SDL_Vertex v;
        float depth; // distance past the fold line along the page
    };
    std::vector<MeshPoint> mesh((cols + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= cols; ++i) {
            Vec2 p(W * i / cols, H * j / rows);
            float s = along(p);
            float d = s - line;
            float moved = s;
            float shade = 1;
            if (d > 0 && d < pi * radius) {
                float theta = d / radius;
                moved = line + radius * std::sin(theta);
                shade = 1 - 0.45f * std::sin(std::min(theta, pi / 2));
            } else if (d >= pi * radius) {
                moved = line - (d - pi * radius);
            }
            Vec2 q = p + toCorner * (moved - s);
            auto c = static_cast<Uint8>(255 * shade);
            mesh[j * (cols + 1) + i] = {
                {{q.x * scaleX_, (H - q.y) * scaleY_}, {c, c, c, 255}, {p.x / W, 1 - p.y / H}}, d};
        }
    }
    struct Cell {
        float depth;
        int index;
    };
    std::vector<Cell> cells;
    cells.reserve(cols * rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            int k = j * (cols + 1) + i;
            float d =
                (mesh[k].depth + mesh[k + 1].depth + mesh[k + cols + 1].depth + mesh[k + cols + 2].depth) / 4;
            cells.push_back({d, k});
        }
    // Later parts of the roll lie on top of earlier ones.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.depth < b.depth; });

    std::vector<SDL_Vertex> front, back;
    auto emit = [&](std::vector<SDL_Vertex>& out, int k, bool paper) {
        int corners[6] = {k, k + 1, k + cols + 2, k, k + cols + 2, k + cols + 1};
        for (int c : corners) {
            SDL_Vertex v = mesh[c].v;
            if (paper) {
                float d = mesh[c].depth;
                float light = d < pi * radius
                                  ? 0.8f + 0.2f * std::sin(std::clamp(d / radius - pi / 2, 0.0f, pi / 2))
                                  : 1.0f;
                v.color = {static_cast<Uint8>(250 * light), static_cast<Uint8>(246 * light),
                           static_cast<Uint8>(236 * light), 255};
            }
            out.push_back(v);
        }
    };
    for (const Cell& cell : cells) {
        bool backSide = cell.depth > pi * radius / 2;
        emit(backSide ? back : front, cell.index, backSide);
    }
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
    if (!front.empty())
        SDL_RenderGeometry(renderer_, page, front.data(), static_cast<int>(front.size()), nullptr, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!back.empty())
        SDL_RenderGeometry(renderer_, nullptr, back.data(), static_cast<int>(back.size()), nullptr, 0);
}

bool SdlRenderer::capturePng(const std::function<void()>& draw, const std::string& path) {
    int w = static_cast<int>(design_.width), h = static_cast<int>(design_.height);
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        log("render", std::string("cannot make a capture target: ") + SDL_GetError());
        return false;
    }
    pushTarget(target, w, h);
    beginFrame();
    draw();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                              surface->pitch) == 0;
    popTarget();
    SDL_DestroyTexture(target);
    if (ok) ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log("render", "cannot write capture " + path + ": " + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine::sdl
