// The rasteriser that draws the window's frames in memory must draw what SDL's OpenGL renderer draws, so
// the same scenes go through both and are compared pixel by pixel; where GL's rounding leaves no doubt the
// results must be exact.
#include "engine/sdl/PixelRaster.h"
#include "engine/sdl/LeakChecked.h"
#include "tests/support/HiddenWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::sdl::PixelImage;
using engine::sdl::PixelView;
namespace raster = engine::sdl::raster;

constexpr int kW = 96, kH = 72;

uint32_t argb(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

/// A background with every channel varying and alpha from opaque to nearly clear, so that each blend mode's
/// use of the destination shows.
PixelImage background() {
    PixelImage image(kW, kH);
    PixelView v = image.view();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            v.pixels[y * v.pitch + x] =
                argb(255 - (y * 200) / kH, (x * 255) / kW, (y * 255) / kH, (x * y) % 256);
    return image;
}

/// A 20 x 16 picture: colours changing texel to texel (so a wrong texel or a wrong filter weight shows), an
/// opaque middle, a transparent border column and half-transparent rows, as game pictures have.
PixelImage picture() {
    PixelImage image(20, 16);
    PixelView v = image.view();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const int a = x == 0 ? 0 : (y < 3 ? 90 + 40 * y : 255);
            v.pixels[y * v.pitch + x] =
                argb(a, (x * 37 + y * 11) % 256, (x * 13 + 200 - y * 9) % 256, (x * y * 5) % 256);
        }
    return image;
}

SDL_Vertex vertex(float x, float y, float u, float v, SDL_Color c = {255, 255, 255, 255}) {
    return {{x, y}, c, {u, v}};
}

/// Two triangles over the corners a..d (clockwise from top left), as SDL draws a picture.
std::vector<SDL_Vertex> quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d,
                             SDL_Color tint = {255, 255, 255, 255}, SDL_Color tint2 = {255, 255, 255, 255}) {
    return {vertex(a.x, a.y, 0, 0, tint), vertex(b.x, b.y, 1, 0, tint2), vertex(c.x, c.y, 1, 1, tint),
            vertex(a.x, a.y, 0, 0, tint), vertex(c.x, c.y, 1, 1, tint),  vertex(d.x, d.y, 0, 1, tint2)};
}

/// How far two images are apart: the largest difference of a channel, and where the first pixel beyond
/// `tolerance` is.
struct Difference {
    int largest = 0, beyond = 0, firstX = -1, firstY = -1;
    uint32_t expected = 0, actual = 0;
};

Difference compare(PixelView expected, PixelView actual, int tolerance) {
    Difference d;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const uint32_t e = expected.pixels[y * expected.pitch + x],
                           a = actual.pixels[y * actual.pitch + x];
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((e >> shift) & 255) - int((a >> shift) & 255)));
            d.largest = std::max(d.largest, worst);
            if (worst > tolerance && d.beyond++ == 0)
                d.firstX = x, d.firstY = y, d.expected = e, d.actual = a;
        }
    return d;
}

std::string describe(const Difference& d) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%d pixels off, largest difference %d; first at (%d,%d): GL %08x, ours %08x", d.beyond,
                  d.largest, d.firstX, d.firstY, d.expected, d.actual);
    return text;
}

/// SDL's OpenGL renderer drawing into a target texture (which keeps alpha, as the window's kept frames do)
/// that starts as a copy of a given image; read back as ARGB8888. Captures and the kept frame are drawn into
/// such textures; GL drawing on the window itself, whose rows run bottom up, puts a picture's edge that lies
/// exactly on a row of pixel centres on the other side of it.
class GlCanvas {
public:
    GlCanvas() : window_("opengl", {kW, kH}) {
        if (!window_) return;
        target_ =
            SDL_CreateTexture(window_.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    }
    ~GlCanvas() {
        for (SDL_Texture* t : textures_)
            SDL_DestroyTexture(t);
        if (target_) SDL_DestroyTexture(target_);
    }
    bool ready() const { return target_ != nullptr; }
    std::string error() const { return window_.error() + SDL_GetError(); }
    SDL_Renderer* sdl() const { return window_.sdl(); }

    void start(PixelImage& from) {
        SDL_UpdateTexture(target_, nullptr, from.view().pixels, from.view().pitch * 4);
        SDL_SetRenderTarget(sdl(), target_);
        SDL_RenderSetClipRect(sdl(), nullptr);
    }
    SDL_Texture* texture(PixelImage& image, bool linear, SDL_BlendMode blend) {
        SDL_Texture* t = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           image.width(), image.height());
        SDL_UpdateTexture(t, nullptr, image.view().pixels, image.view().pitch * 4);
        SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(t, blend);
        textures_.push_back(t);
        return t;
    }
    PixelImage read() {
        PixelImage out(kW, kH);
        SDL_RenderReadPixels(sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.view().pixels, kW * 4);
        return out;
    }

private:
    testsupport::HiddenWindow window_;
    SDL_Texture* target_ = nullptr;
    std::vector<SDL_Texture*> textures_;
};

class PixelRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Mesa's GL driver leaks a few kilobytes by itself, which the leak checker would blame on the test.
        if (engine::sdl::kLeakChecked) GTEST_SKIP() << "GL is not leak-checked";
        glCanvas_.emplace();
        if (!glCanvas_->ready()) GTEST_SKIP() << "no OpenGL renderer here: " << glCanvas_->error();
    }
    /// Both sides' result of `draw`, each starting from the background, compared within `tolerance`.
    template <class GlDraw, class OurDraw>
    void expectSame(const GlDraw& glDraw, const OurDraw& ourDraw, int tolerance, const std::string& what) {
        PixelImage start = background();
        glCanvas_->start(start);
        glDraw();
        PixelImage fromGl = glCanvas_->read();
        PixelImage ours = background();
        ourDraw(ours.view());
        const Difference d = compare(fromGl.view(), ours.view(), tolerance);
        EXPECT_EQ(d.beyond, 0) << what << ": " << describe(d);
        if (d.beyond > 0) save(what, fromGl, ours);
    }
    /// Both pictures where a failure can be looked at.
    static void save(const std::string& what, PixelImage& gl, PixelImage& ours) {
        for (auto [image, side] : {std::pair{&gl, "gl"}, std::pair{&ours, "ours"}}) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image->view().pixels, kW, kH, 32, kW * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
            std::string name = what;
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            const std::string file = ::testing::TempDir() + "raster-" + name + "-" + side + ".bmp";
            SDL_SaveBMP(s, file.c_str());
            SDL_FreeSurface(s);
            ADD_FAILURE() << "saved " << file;
        }
    }

    /// Made in SetUp: not at all where GL may not be used.
    std::optional<GlCanvas> glCanvas_;
    const SDL_Rect whole_{0, 0, kW, kH};
};

/// A picture drawn as SDL_RenderGeometry draws it.
struct Scene {
    const char* name;
    std::vector<SDL_Vertex> vertices;
    bool textured, linear;
    SDL_BlendMode blend;
    int tolerance;
    SDL_Rect clip = {0, 0, kW, kH};
};

std::vector<Scene> scenes() {
    const SDL_BlendMode custom = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_DST_COLOR, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const SDL_BlendMode glow = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const auto upright = quad({10, 8}, {30, 8}, {30, 24}, {10, 24});
    // Not 5.25 to 85.75: a pixel centre would fall exactly on a texel's edge, where nearest sampling goes
    // either way with the last bit of GL's arithmetic.
    const auto big = quad({5.25f, 3.5f}, {85.6f, 3.5f}, {85.6f, 67.f}, {5.25f, 67.f});
    const auto small = quad({40.3f, 30.6f}, {52.1f, 30.6f}, {52.1f, 39.9f}, {40.3f, 39.9f});
    // Rotated by about 20 degrees around (48, 36).
    const auto rotated = quad({22.4f, 14.9f}, {71.3f, 32.7f}, {62.9f, 55.8f}, {14.0f, 38.0f});
    const SDL_Color half{255, 255, 255, 128}, pink{255, 120, 200, 255}, faded{90, 200, 255, 70};
    const auto tinted = quad({12, 10}, {80, 14}, {76, 60}, {8, 56}, pink, faded);
    const std::vector<SDL_Vertex> colours = {vertex(3, 4, 0, 0, {255, 0, 0, 255}),
                                             vertex(90, 20, 0, 0, {0, 255, 0, 160}),
                                             vertex(30, 70, 0, 0, {0, 0, 255, 40})};
    std::vector<Scene> list = {
        {"upright 1:1 nearest, none", upright, true, false, SDL_BLENDMODE_NONE, 0},
        {"upright 1:1 nearest, blend", upright, true, false, SDL_BLENDMODE_BLEND, 1},
        // Every edge through pixel centres: only the fill rule decides the picture's first and last rows and
        // columns.
        {"edges on pixel centres", quad({10.5f, 8.5f}, {30.5f, 8.5f}, {30.5f, 24.5f}, {10.5f, 24.5f}), true,
         false, SDL_BLENDMODE_NONE, 0},
        {"scaled up, linear", big, true, true, SDL_BLENDMODE_BLEND, 2},
        {"scaled down, linear", small, true, true, SDL_BLENDMODE_BLEND, 2},
        {"scaled up, nearest", big, true, false, SDL_BLENDMODE_BLEND, 1},
        {"rotated, linear", rotated, true, true, SDL_BLENDMODE_BLEND, 2},
        {"rotated, nearest", rotated, true, false, SDL_BLENDMODE_BLEND, 1},
        {"tinted and faded, linear", tinted, true, true, SDL_BLENDMODE_BLEND, 2},
        {"half faded, nearest", quad({10, 8}, {50, 8}, {50, 40}, {10, 40}, half, half), true, false,
         SDL_BLENDMODE_BLEND, 1},
        {"colours only, blend", colours, false, false, SDL_BLENDMODE_BLEND, 2},
        {"colours only, none", colours, false, false, SDL_BLENDMODE_NONE, 2},
        {"clipped", rotated, true, true, SDL_BLENDMODE_BLEND, 2, {20, 18, 37, 25}},
    };
    const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const std::pair<SDL_BlendMode, const char*> modes[] = {
        {SDL_BLENDMODE_ADD, "add"},    {premultiplied, "custom premultiplied"},
        {SDL_BLENDMODE_MOD, "mod"},    {SDL_BLENDMODE_MUL, "mul"},
        {custom, "custom dst colour"}, {glow, "custom one minus src colour"}};
    for (auto [mode, name] : modes) {
        list.push_back({name, tinted, true, true, mode, 2});
        list.push_back({name, colours, false, false, mode, 2});
    }
    return list;
}

TEST_F(PixelRasterTest, TrianglesDrawAsOpenGlDoes) {
    PixelImage pic = picture();
    for (const Scene& scene : scenes()) {
        SDL_Texture* texture = scene.textured ? glCanvas_->texture(pic, scene.linear, scene.blend) : nullptr;
        PixelView picView = pic.view();
        expectSame(
            [&] {
                SDL_RenderSetClipRect(glCanvas_->sdl(), &scene.clip);
                if (!texture) SDL_SetRenderDrawBlendMode(glCanvas_->sdl(), scene.blend);
                SDL_RenderGeometry(glCanvas_->sdl(), texture, scene.vertices.data(),
                                   int(scene.vertices.size()), nullptr, 0);
            },
            [&](PixelView target) {
                raster::triangles(target, scene.clip, scene.textured ? &picView : nullptr, scene.linear,
                                  scene.blend, scene.vertices.data(), int(scene.vertices.size()), nullptr, 0);
            },
            scene.tolerance, scene.name);
    }
}

TEST_F(PixelRasterTest, FillsAsOpenGlDoes) {
    struct Case {
        const char* name;
        SDL_Color colour;
        SDL_BlendMode blend;
        int tolerance;
    };
    const Case cases[] = {{"opaque, none", {200, 30, 90, 255}, SDL_BLENDMODE_NONE, 0},
                          {"half, none", {200, 30, 90, 128}, SDL_BLENDMODE_NONE, 0},
                          {"half, blend", {200, 30, 90, 128}, SDL_BLENDMODE_BLEND, 1},
                          {"shade, blend", {0, 0, 0, 100}, SDL_BLENDMODE_BLEND, 1},
                          {"add", {60, 90, 200, 200}, SDL_BLENDMODE_ADD, 1},
                          {"mod", {60, 90, 200, 200}, SDL_BLENDMODE_MOD, 1}};
    const SDL_Rect clip{7, 5, 60, 41};
    for (const Case& c : cases)
        expectSame(
            [&] {
                SDL_SetRenderDrawColor(glCanvas_->sdl(), c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                SDL_SetRenderDrawBlendMode(glCanvas_->sdl(), c.blend);
                SDL_RenderFillRect(glCanvas_->sdl(), &clip);
            },
            [&](PixelView target) { raster::fill(target, clip, c.colour, c.blend); }, c.tolerance, c.name);
}

TEST_F(PixelRasterTest, CopiesWithLightAsOpenGlDoes) {
    PixelImage source = background();
    // The source is the background turned around, so that a copy differs from what it covers.
    PixelView s = source.view();
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW; ++x)
            std::swap(s.pixels[y * kW + x], s.pixels[(kH - 1 - y) * kW + (kW - 1 - x)]);
    SDL_Texture* texture = glCanvas_->texture(source, false, SDL_BLENDMODE_NONE);
    const SDL_Rect dst{9, 6, 50, 40}, clip{0, 10, 40, kH};
    for (Uint8 light : {Uint8(255), Uint8(200), Uint8(77), Uint8(0)})
        expectSame(
            [&] {
                SDL_RenderSetClipRect(glCanvas_->sdl(), &clip);
                SDL_SetTextureColorMod(texture, light, light, light);
                const SDL_Rect from{20, 13, dst.w, dst.h};
                SDL_RenderCopy(glCanvas_->sdl(), texture, &from, &dst);
            },
            [&](PixelView target) { raster::copy(target, clip, dst, s, 20, 13, light); },
            light == 255 ? 0 : 1, "copy with light " + std::to_string(light));
}

/// A grid of triangles sharing edges in every direction (a page turn's mesh, bent), drawn in a
/// half-transparent colour over black: each pixel inside must be blended exactly once.
TEST(PixelRaster, MeshSharingEdgesBlendsEachPixelOnce) {
    constexpr int kCells = 7;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            // Corners on pixel centres and whole-pixel bends, so that many edges run exactly through
            // centres, where only the fill rule decides.
            const float x = 4.5f + i * 11.f + (j % 2) * 3.f, y = 3.5f + j * 9.f + (i % 3);
            vertices.push_back(vertex(x, y, 0, 0, {255, 255, 255, 128}));
        }
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const int a = j * (kCells + 1) + i, b = a + 1, c = a + kCells + 1, d = c + 1;
            // Alternate diagonals, so that shared edges run both ways.
            if ((i + j) % 2)
                indices.insert(indices.end(), {a, b, d, a, d, c});
            else
                indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    PixelImage image(kW, kH);
    for (int i = 0; i < kW * kH; ++i)
        image.view().pixels[i] = argb(255, 0, 0, 0);
    raster::triangles(image.view(), {0, 0, kW, kH}, nullptr, false, SDL_BLENDMODE_BLEND, vertices.data(),
                      int(vertices.size()), indices.data(), int(indices.size()));
    int drawn = 0;
    for (int i = 0; i < kW * kH; ++i) {
        const uint32_t p = image.view().pixels[i];
        if (p == argb(255, 0, 0, 0)) continue;
        ++drawn;
        ASSERT_EQ(p, argb(255, 128, 128, 128)) << "pixel " << i % kW << "," << i / kW << " blended twice";
    }
    EXPECT_GT(drawn, kW * kH / 2);
}

TEST_F(PixelRasterTest, MeshSharingEdgesDrawsAsOpenGlDoes) {
    std::vector<SDL_Vertex> vertices;
    for (int j = 0; j <= 6; ++j)
        for (int i = 0; i <= 6; ++i)
            vertices.push_back(vertex(6.5f + i * 13.f + j * 0.7f, 4.25f + j * 10.f - i * 1.1f, i / 6.f,
                                      j / 6.f, {255, 255, 255, 128}));
    std::vector<int> indices;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            const int a = j * 7 + i;
            indices.insert(indices.end(), {a, a + 1, a + 8, a, a + 8, a + 7});
        }
    PixelImage pic = picture();
    PixelView picView = pic.view();
    SDL_Texture* texture = glCanvas_->texture(pic, true, SDL_BLENDMODE_BLEND);
    expectSame(
        [&] {
            SDL_RenderGeometry(glCanvas_->sdl(), texture, vertices.data(), int(vertices.size()),
                               indices.data(), int(indices.size()));
        },
        [&](PixelView target) {
            raster::triangles(target, whole_, &picView, true, SDL_BLENDMODE_BLEND, vertices.data(),
                              int(vertices.size()), indices.data(), int(indices.size()));
        },
        2, "mesh");
}

/// The target is the middle of a bigger buffer whose border must stay untouched, whatever the vertices.
TEST(PixelRaster, WritesNothingOutsideTheTargetAndSurvivesWildVertices) {
    constexpr int kBorder = 8, kOuterW = kW + 2 * kBorder, kOuterH = kH + 2 * kBorder;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(),
                    kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<SDL_Vertex> vertices;
    };
    const Case cases[] = {
        {"partly outside", {vertex(-40, -30, 0, 0), vertex(150, 20, 1, 0), vertex(30, 120, 1, 1)}},
        {"huge", {vertex(-1e9f, -1e9f, 0, 0), vertex(1e9f, -1e9f, 1, 0), vertex(0, 1e9f, 1, 1)}},
        {"just inside the limit",
         {vertex(-1e6f, -1e6f, 0, 0), vertex(1e6f, -1e6f, 1, 0), vertex(0, 1e6f, 1, 1)}},
        {"NaN position", {vertex(kNaN, 3, 0, 0), vertex(50, 3, 1, 0), vertex(20, 60, 1, 1)}},
        {"infinite position", {vertex(-kInf, 3, 0, 0), vertex(50, 3, 1, 0), vertex(20, 60, 1, 1)}},
        {"NaN texture coordinate", {vertex(3, 3, kNaN, 0), vertex(50, 3, 1, 0), vertex(20, 60, 1, 1)}},
        {"huge texture coordinates",
         {vertex(3, 3, -1e30f, 0), vertex(50, 3, 1e30f, 0), vertex(20, 60, 1, 1e30f)}},
        {"degenerate", {vertex(3, 3, 0, 0), vertex(50, 50, 1, 0), vertex(20, 20, 1, 1)}},
        // Thinner than a pixel with texture coordinates far apart: gradients far beyond any real picture's.
        {"sliver", {vertex(-5, 3.4f, 0, 0), vertex(200, 3.6f, 1e7f, -1e7f), vertex(200, 3.61f, -1e7f, 1e7f)}},
    };
    PixelImage pic = picture();
    PixelView picView = pic.view();
    for (const Case& c : cases)
        for (bool linear : {false, true}) {
            std::vector<uint32_t> outer(kOuterW * kOuterH, 0xDEADBEEFu);
            PixelView target{outer.data() + kBorder * kOuterW + kBorder, kW, kH, kOuterW};
            const SDL_Rect clip{-100, -100, 1000, 1000}; // wider than the target: the target still bounds
            raster::triangles(target, clip, &picView, linear, SDL_BLENDMODE_NONE, c.vertices.data(), 3,
                              nullptr, 0);
            raster::fill(target, clip, {1, 2, 3, 4}, SDL_BLENDMODE_NONE);
            for (int y = 0; y < kOuterH; ++y)
                for (int x = 0; x < kOuterW; ++x) {
                    const bool inside = x >= kBorder && x < kBorder + kW && y >= kBorder && y < kBorder + kH;
                    if (!inside) {
                        ASSERT_EQ(outer[y * kOuterW + x], 0xDEADBEEFu) << c.name << " at " << x << "," << y;
                    }
                }
        }
}

TEST(PixelRaster, NotFiniteOrOutOfRangeDrawsNothing) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<SDL_Vertex> nan = {vertex(kNaN, 3, 0, 0), vertex(50, 3, 1, 0), vertex(20, 60, 1, 1)};
    const std::vector<SDL_Vertex> fine = {vertex(3, 3, 0, 0), vertex(50, 3, 1, 0), vertex(20, 60, 1, 1)};
    const int badIndices[] = {0, 1, 3};
    PixelImage image(kW, kH);
    raster::triangles(image.view(), {0, 0, kW, kH}, nullptr, false, SDL_BLENDMODE_NONE, nan.data(), 3,
                      nullptr, 0);
    raster::triangles(image.view(), {0, 0, kW, kH}, nullptr, false, SDL_BLENDMODE_NONE, fine.data(), 3,
                      badIndices, 3);
    for (int i = 0; i < kW * kH; ++i)
        ASSERT_EQ(image.view().pixels[i], 0u) << "pixel " << i;
    // The same triangle with sound vertices and indices does draw.
    const int indices[] = {2, 1, 0};
    raster::triangles(image.view(), {0, 0, kW, kH}, nullptr, false, SDL_BLENDMODE_NONE, fine.data(), 3,
                      indices, 3);
    EXPECT_EQ(image.view().pixels[10 * kW + 20], 0xFFFFFFFFu);
}

TEST(PixelImage, WritesRgbaBytesAndSurfacesAsArgbWords) {
    PixelImage image(4, 3);
    const uint8_t rgba[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    image.writeRgba({3, 1, 2, 2}, rgba, 8); // half of it falls off the right edge
    const PixelView v = image.view();
    EXPECT_EQ(v.pixels[1 * 4 + 3], argb(40, 10, 20, 30));
    EXPECT_EQ(v.pixels[2 * 4 + 3], argb(120, 90, 100, 110));
    EXPECT_EQ(v.pixels[0], 0u);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));
    ASSERT_TRUE(image.writeSurface(surface));
    SDL_FreeSurface(surface);
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.bytes(), 5u * 2u * 4u);
    EXPECT_EQ(image.view().pixels[9], argb(255, 1, 2, 3));
    EXPECT_FALSE(image.writeSurface(nullptr));
    EXPECT_EQ(image.width(), 5);
}

} // namespace
