#include "engine/sdl/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlSetup.h"
#include "engine/sdl/TextureMemory.h"
#include "engine/services/Services.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine::sdl {

namespace {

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
    : renderer_(renderer), design_(designSize), pictures_(renderer), texts_(renderer), pageTurn_(renderer),
      compositor_(renderer) {
    // SDL's own software renderer blends a rectangle of colour with other rounding than a texture; it draws
    // the leak-checked runs, where what counts is that the pixels stay, not the cost.
    SDL_RendererInfo info;
    coloursBlendAsTextures_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    applyTargetSize(w, h);
    // Frames drawn in memory compile nothing.
    if (!TextureMemory::of(renderer_)) warmUp(SDL_ScaleModeLinear, true);
}

void SdlRenderer::warmUp(SDL_ScaleMode sampling, bool everyBlend) {
    // A software GL (llvmpipe) compiles a fragment program the first time it draws with each new blend mode,
    // texture shape (power-of-two sides or not), sampling and kind of target, a few milliseconds each (about
    // 40 on two cores before Mesa's shader cache has it), inside whatever frame first does so: often a
    // transition's first frame. A few tiny quads of every kind the screens draw, on the window and into a
    // texture as the kept frame and captures are, pay for that here, before the first frame.
    std::vector<SDL_BlendMode> modes = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND};
    if (everyBlend)
        modes.insert(modes.end(),
                     {SDL_BLENDMODE_ADD,
                      SDL_ComposeCustomBlendMode(
                          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)});
    const SDL_Point sizes[] = {{2, 2}, {2, 3}, {3, 2}, {3, 3}};
    std::vector<Uint32> white(9, 0xffffffffu);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<SDL_Texture*> pictures;
    for (SDL_Point size : sizes)
        if (SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               size.x, size.y)) {
            SDL_UpdateTexture(t, nullptr, white.data(), size.x * 4);
            SDL_SetTextureScaleMode(t, sampling);
            pictures.push_back(t);
        }
    auto drawEveryKind = [&] {
        for (SDL_Texture* t : pictures)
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
    };
    drawEveryKind();
    if (SDL_Texture* target =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4)) {
        SDL_SetRenderTarget(renderer_, target);
        drawEveryKind();
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
    }
    for (SDL_Texture* t : pictures)
        SDL_DestroyTexture(t);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::retainOnly(const PicturesInUse& inUse) {
    const size_t pictures = pictures_.size(), texts = texts_.size();
    pictures_.retainOnly(inUse.pictures);
    // What the live scenes hold but do not show yet (a popup, a button's pressed face) loads ahead too, after
    // what the director asks for first this frame: tapped, it shows without a frame spent loading it.
    inUseAhead_.assign(inUse.pictures.begin(), inUse.pictures.end());
    std::set<std::pair<std::string, std::string>> paths;
    for (const auto& [text, font] : inUse.texts)
        paths.insert({text, Services::resources().pathOf(font)});
    texts_.retainOnly(paths);
    if (pictures_.size() < pictures || texts_.size() < texts) releasePending_ = true;
    pageTurn_.drop();
    compositor_.pageTargetDropped();
}

void SdlRenderer::prefetch(const std::vector<std::string>& files) {
    pictures_.prefetch(files);
}

void SdlRenderer::prefetchStep() {
    // The first frame shows what is on the screen as soon as it can; loading ahead starts after it.
    if (std::exchange(firstFrame_, false)) return;
    if (!inUseAhead_.empty()) pictures_.prefetch(std::exchange(inUseAhead_, {}));
    double millis = kPrefetchMillis;
    if (std::exchange(releasePending_, false)) {
        // Handing pages back takes a millisecond or two: out of this slice, not out of a frame.
        auto start = std::chrono::steady_clock::now();
        releaseFreedMemory();
        millis -= std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (millis > 0) pictures_.step(millis);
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
    texts_.newFrame();
    pictures_.newFrame();
    if (targets_.empty()) {
        recording_ = compositor_.beginWindowFrame(width_, height_);
        if (recording_) return;
    }
    canvas().clear();
}

void SdlRenderer::endFrame() {
    if (!recording_) return;
    recording_ = nullptr;
    const uint64_t textures = pictures_.generation() + texts_.generation();
    const bool fresh = textures != texturesSeen_;
    texturesSeen_ = textures;
    compositor_.endFrame(width_, height_, fresh, pageTurn_);
}

void SdlRenderer::setRetained(bool retained) {
    // Kept frames sample a picture drawn pixel for pixel nearest, which the driver compiles apart; such
    // pictures are opaque or blended plainly (particles and added light are scaled).
    if (retained && !TextureMemory::of(renderer_) && !std::exchange(warmedNearest_, true))
        warmUp(SDL_ScaleModeNearest, false);
    compositor_.setRetained(retained);
}

void SdlRenderer::submit(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices,
                         int vertexCount, const int* indices, int indexCount) {
    if (recording_) {
        recording_->addGeometry(texture, blend, vertices, vertexCount, indices, indexCount, width_, height_);
        return;
    }
    canvas().triangles(texture, blend, false, vertices, vertexCount, indices, indexCount);
}

SDL_BlendMode SdlRenderer::blendOf(SDL_Texture* texture) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    return mode;
}

void SdlRenderer::pushTarget(SDL_Texture* texture, int width, int height) {
    targets_.push_back({texture, width, height});
    canvas().setTarget(texture);
    applyTargetSize(width, height);
}

void SdlRenderer::popTarget() {
    targets_.pop_back();
    int w = 0, h = 0;
    if (targets_.empty()) {
        canvas().setTarget(nullptr);
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else {
        canvas().setTarget(targets_.back().texture);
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

bool SdlRenderer::drawsNothing(const TexturedQuad& quad) const {
    const Vec2 c[4] = {quad.corners.bl, quad.corners.br, quad.corners.tr, quad.corners.tl};
    auto all = [&](auto outside) { return std::all_of(c, c + 4, outside); };
    // A pixel is drawn when its centre lies inside; a quad wholly beyond one edge of the design area covers
    // none, and neither does one without area.
    if (all([](Vec2 p) { return p.x <= 0; }) || all([&](Vec2 p) { return p.x >= design_.width; }) ||
        all([](Vec2 p) { return p.y <= 0; }) || all([&](Vec2 p) { return p.y >= design_.height; }))
        return true;
    const float twiceArea = (c[2].x - c[0].x) * (c[3].y - c[1].y) - (c[3].x - c[1].x) * (c[2].y - c[0].y);
    return twiceArea == 0;
}

bool SdlRenderer::onlyAnEdge(const TexturedQuad& quad) const {
    // Points of the design area: a canvas sliding in from outside shows this much of itself at first.
    constexpr float kSliver = 8;
    const Vec2 c[4] = {quad.corners.bl, quad.corners.br, quad.corners.tr, quad.corners.tl};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    const float w = std::min(x1, design_.width) - std::max(x0, 0.0f);
    const float h = std::min(y1, design_.height) - std::max(y0, 0.0f);
    return w <= kSliver || h <= kSliver;
}

bool SdlRenderer::underPage(const TexturedQuad& quad) const {
    if (!coverActive_) return false;
    for (Vec2 p : {quad.corners.bl, quad.corners.br, quad.corners.tr, quad.corners.tl})
        if (p.x * coverDir_.x + p.y * coverDir_.y >= coverLine_) return false;
    return true;
}

SDL_BlendMode SdlRenderer::blendModeOf(BlendFunc blend) {
    SDL_BlendFactor src = blendFactor(blend.src, true), dst = blendFactor(blend.dst, false);
    if (src == SDL_BLENDFACTOR_SRC_ALPHA && dst == SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA)
        return SDL_BLENDMODE_BLEND;
    if (src == SDL_BLENDFACTOR_SRC_ALPHA && dst == SDL_BLENDFACTOR_ONE) return SDL_BLENDMODE_ADD;
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

void SdlRenderer::setBlend(SDL_Texture* texture, BlendFunc blend) {
    if (SDL_SetTextureBlendMode(texture, blendModeOf(blend)) != 0)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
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
    // A picture not loaded yet that would give no pixel (off the target, shrunk to nothing, or hidden by the
    // turning page) waits for the prefetch instead of stalling the frame: at launch the intro's pieces wait
    // off the screen while the first frame shows what is on it. In the window, so does one of which no more
    // than a sliver along an edge would show (a piece about to slide in, its canvas a few points over the
    // edge): it shows a few frames later, once loaded; captures always wait for it.
    if (!pictures_.has(file) && (drawsNothing(whole) || (coverActive_ && underPage(whole)) ||
                                 (compositor_.retained() && recording_ && onlyAnEdge(whole)))) {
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
    if (pic->uniform && drawAsColour(*pic, v, blend, plain)) return;
    if (plain)
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    else
        setBlend(tex, blend);
    submit(tex, blendOf(tex), v, 4, indices, 6);
}

bool SdlRenderer::drawAsColour(const Picture& pic, const SDL_Vertex* corners, BlendFunc blend, bool plain) {
    // A shade behind a popup covers the screen: without a texture to sample, a software rasteriser draws it
    // for a fraction of the cost, and a texel of 0 or 255 times the vertex colour is the vertex colour's
    // channel or none, exactly as the texture gives it.
    if (!coloursBlendAsTextures_) return false;
    for (unsigned char channel : pic.colour)
        if (channel != 0 && channel != 255) return false;
    const SDL_BlendMode mode = plain ? SDL_BLENDMODE_NONE : blendModeOf(blend);
    if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = corners[i];
        v[i].color = {static_cast<Uint8>(pic.colour[0] ? corners[i].color.r : 0),
                      static_cast<Uint8>(pic.colour[1] ? corners[i].color.g : 0),
                      static_cast<Uint8>(pic.colour[2] ? corners[i].color.b : 0),
                      static_cast<Uint8>(pic.colour[3] ? corners[i].color.a : 0)};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    submit(nullptr, mode, v, 4, indices, 6);
    return true;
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
    submit(tex, blendOf(tex), vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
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
    const TextPictures::Picture* picture = texts_.get(text, path, size);
    if (!picture) return;
    float w = static_cast<float>(boxW), h = static_cast<float>(boxH);
    TexturedQuad quad{
        {transform.apply({0, 0}), transform.apply({w, 0}), transform.apply({w, h}), transform.apply({0, h})},
        {0, 0, 1, 1},
        color};
    SDL_Vertex v[4];
    toVertices(quad, v);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    submit(picture->texture, blendOf(picture->texture), v, 4, indices, 6);
}

void SdlRenderer::fillScreen(Color4B color) {
    if (color.a == 0) return;
    if (recording_) {
        // A fade's layer changes every frame over a scene that mostly does not: it goes over the kept frame.
        if (recording_ == &compositor_.mainList()) compositor_.overlayFromHere();
        recording_->addFill(toSdl(color), SDL_BLENDMODE_BLEND, width_, height_);
        return;
    }
    canvas().fill(toSdl(color), SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawPageTurn(const std::function<void(Renderer&)>& drawOutgoing,
                               const std::function<void(Renderer&)>& drawIncoming, float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    int w = width_, h = height_;
    SDL_Texture* page = pageTurn_.target(w, h);
    if (!page) {
        (progress < 0.5f ? drawOutgoing : drawIncoming)(*this);
        return;
    }
    const PageTurn::Fold fold = PageTurn::foldAt(design_, progress);
    auto curl = [&](SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* v, int n, const int* idx,
                    int ni) { submit(texture, blend, v, n, idx, ni); };
    if (recording_ == &compositor_.mainList() && compositor_.retained()) {
        // Kept frames: the page's picture and the incoming scene are each drawn again only where they
        // change; the curl goes over them onto the window.
        recording_ = &compositor_.pageList();
        drawOutgoing(*this);
        recording_ = &compositor_.mainList();
        compositor_.beginPageTurn(w, h, pictures_.generation() + texts_.generation() == texturesSeen_,
                                  pageTurn_);
        if (PageTurn::uncovered(fold, design_, scaleX_, scaleY_, w, h, compositor_.pageUncovered())) {
            coverActive_ = true;
            coverDir_ = fold.toCorner;
            coverLine_ = fold.line;
            drawIncoming(*this);
            coverActive_ = false;
        } else {
            compositor_.pageUncovered() = {0, 0, 0, 0};
        }
        compositor_.overlayFromHere();
        pageTurn_.drawCurl(fold, design_, scaleX_, scaleY_, curl);
        return;
    }

    // A frame recorded only to be compared with the last changes all the time while a page turns.
    if (recording_) {
        recording_ = nullptr;
        compositor_.stopRecording(width_, height_);
    }
    // The outgoing scene is the page, so it is drawn into a picture first.
    pushTarget(page, w, h);
    canvas().clear();
    drawOutgoing(*this);
    popTarget();

    // The incoming one goes straight onto the frame (cleared to black when it began), and only where the
    // page has lifted. On a software rasteriser the pixels not drawn are most of the cost.
    SDL_Rect uncovered;
    if (PageTurn::uncovered(fold, design_, scaleX_, scaleY_, w, h, uncovered)) {
        canvas().setClip(&uncovered);
        coverActive_ = true;
        coverDir_ = fold.toCorner;
        coverLine_ = fold.line;
        drawIncoming(*this);
        coverActive_ = false;
        canvas().setClip(nullptr);
    }
    pageTurn_.drawCurl(fold, design_, scaleX_, scaleY_, curl);
}

bool SdlRenderer::capturePng(const std::function<void()>& draw, const std::string& path) {
    // A capture is drawn at once into its own picture, whatever the window keeps.
    DrawList* recording = std::exchange(recording_, nullptr);
    bool saved = capture(draw, path);
    recording_ = recording;
    return saved;
}

bool SdlRenderer::capture(const std::function<void()>& draw, const std::string& path) {
    int w = static_cast<int>(design_.width), h = static_cast<int>(design_.height);
    SDL_Texture* target = makeTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        log("render", std::string("cannot make a capture target: ") + SDL_GetError());
        return false;
    }
    pushTarget(target, w, h);
    beginFrame();
    draw();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && canvas().readRgba(surface->pixels, surface->pitch);
    popTarget();
    destroyTexture(renderer_, target);
    if (ok) ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log("render", "cannot write capture " + path + ": " + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine::sdl
