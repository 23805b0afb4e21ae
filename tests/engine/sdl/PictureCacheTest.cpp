// The renderer keeps only the opaque part of a picture on the GPU, lets go of pictures no live scene uses,
// and does not stall a frame on a picture that would show nothing in it.
#include "engine/sdl/PictureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/LeakChecked.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/services/Services.h"
#include "engine/testing/HeadlessEngine.h"
#include "tests/support/HiddenWindow.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A `w` x `h` opaque red picture, its green rising along each row so that it is kept whole (a picture of one
/// colour is kept as a few texels).
void writeSolid(const fs::path& file, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint8* p = px + y * s->pitch + x * 4;
            p[0] = 255, p[1] = Uint8(x % 64), p[2] = 0, p[3] = 255;
        }
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

/// A `w` x `h` picture of one colour (as a shade behind a popup is), or, with `oddCorner`, the
/// same with its top left pixel transparent, which makes it a picture of two colours kept whole.
void writeShade(const fs::path& file, int w, int h, bool oddCorner, SDL_Color colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
    if (oddCorner) static_cast<Uint32*>(s->pixels)[0] = 0;
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

/// A 200 x 100 transparent canvas with an opaque red block over x 150..169, y 20..29 (rows top down).
void writeCanvas(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_Rect block{150, 20, 20, 10};
    SDL_FillRect(s, &block, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

/// A 200 x 100 canvas that is fully transparent but for a soft-edged, many-coloured patch over x 60..139,
/// y 30..69; the transparent pixels carry colour too, so a wrong crop or offset would show in the filtering.
void writeSoftCanvas(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Uint8* p = px + y * s->pitch + x * 4;
            const int edge = std::min({x - 60, 139 - x, y - 30, 69 - y});
            p[0] = Uint8(x * 7), p[1] = Uint8(y * 13), p[2] = Uint8((x + y) * 5);
            p[3] = edge < 0 ? 0 : Uint8(std::min(255, 40 + edge * 30));
        }
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

class PictureCache : public testing::Test {
protected:
    void SetUp() override {
        window_.emplace("software");
        ASSERT_TRUE(*window_) << window_->error();
        sdl_ = window_->sdl();
        writeCanvas(dir_ / "canvas.png");
        writeCanvas(dir_ / "other.png");
        auto resources = std::make_unique<engine::FileResources>(dir_.string());
        resources->setTextMeasurer(&engine::sdl::measureText);
        engine::Services::setResources(std::move(resources));
        renderer_ = std::make_unique<engine::sdl::SdlRenderer>(sdl_, engine::Size(1096, 640));
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
    }
    void draw() {
        renderer_->beginFrame();
        engine::Director::getInstance()->drawScene(*renderer_);
    }
    /// Runs `draw` with the fixture's window and renderer swapped for a hidden GL window's (llvmpipe without
    /// a graphics card): a window has one renderer. Not where leaks are checked: Mesa leaks a few kilobytes
    /// by itself, which the checker would blame on the test.
    void onGl(const std::function<void()>& draw) {
        if (engine::sdl::kLeakChecked) return;
        testsupport::HiddenWindow glWindow("opengl");
        if (!glWindow) GTEST_SKIP() << glWindow.error();
        SDL_Renderer* gl = glWindow.sdl();
        auto glRenderer = std::make_unique<engine::sdl::SdlRenderer>(gl, engine::Size(1096, 640));
        std::swap(sdl_, gl), std::swap(renderer_, glRenderer);
        draw();
        std::swap(sdl_, gl), std::swap(renderer_, glRenderer);
    }
    /// Red of the window pixel at design point (x, y).
    int redAt(int x, int y) {
        Uint8 rgba[4] = {};
        SDL_Rect one{x, 640 - 1 - y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(sdl_, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4), 0) << SDL_GetError();
        return rgba[0];
    }

    engine::HeadlessEngine headless_;
    testsupport::ScratchDir scratch_{"cache"};
    const fs::path& dir_ = scratch_.path();
    std::optional<testsupport::HiddenWindow> window_;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
};

TEST_F(PictureCache, AMostlyTransparentCanvasDrawsItsBlockWhereItWasAndKeepsItsSize) {
    auto scene = engine::Scene::create("Canvas");
    // Scaled by 2 with its lower left corner at (100, 100): the block covers x 400..439, y 240..259.
    auto* sprite = scene->addChild(engine::Sprite::create("canvas.png"));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    sprite->setScale(2);
    // A bar of the same canvas at 80 %, growing from the left, at (600, 400): the block's left half shows,
    // x 750..759, y 470..479.
    auto* bar = scene->addChild(engine::ProgressBar::create("canvas.png"));
    bar->setAnchorPoint({0, 0});
    bar->setPosition(600, 400);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(80);
    headless_.runScene(std::move(scene));
    headless_.advanceFrames(1);
    draw();
    EXPECT_EQ(sprite->getContentSize().width, 200);
    EXPECT_EQ(sprite->getContentSize().height, 100);
    struct Probe {
        int x, y;
        bool red;
    };
    for (Probe p :
         {Probe{405, 245, true}, Probe{434, 255, true}, Probe{395, 250, false}, Probe{445, 250, false},
          Probe{420, 235, false}, Probe{420, 264, false}, Probe{752, 475, true}, Probe{757, 472, true},
          Probe{763, 475, false}, Probe{745, 475, false}})
        EXPECT_EQ(redAt(p.x, p.y) > 128, p.red) << "at " << p.x << "," << p.y;
}

TEST_F(PictureCache, ACanvasWithTransparentMarginsKeepsOnlyItsPatchAndDrawsTheSamePixelsAsTheWholePicture) {
    writeSoftCanvas(dir_ / "soft.png");
    struct Placement {
        float x, y, scale;
    };
    // Drawn by the engine (only the patch and its transparent rim on the GPU) and by hand from the whole
    // picture, over the same background, at the same place.
    auto compare = [&](Placement at) {
        SCOPED_TRACE(at.scale);
        auto scene = engine::Scene::create("Soft");
        auto* sprite = scene->addChild(engine::Sprite::create("soft.png"));
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(at.x, at.y);
        sprite->setScale(at.scale);
        headless_.runScene(std::move(scene));
        headless_.advanceFrames(1);
        draw();
        EXPECT_EQ(sprite->getContentSize().width, 200);
        EXPECT_EQ(sprite->getContentSize().height, 100);
        // The patch and a transparent texel round it: 82 x 42 of the canvas's 200 x 100.
        EXPECT_EQ(renderer_->pictureBytes(), size_t{82} * 42 * 4);
        std::vector<Uint8> trimmed(1096 * 640 * 4), whole(trimmed.size());
        ASSERT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, trimmed.data(), 1096 * 4), 0);

        SDL_Surface* surface = IMG_Load((dir_ / "soft.png").string().c_str());
        ASSERT_NE(surface, nullptr);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl_, surface);
        SDL_FreeSurface(surface);
        ASSERT_NE(texture, nullptr);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        const float x0 = at.x, x1 = at.x + 200 * at.scale;
        const float top = 640 - (at.y + 100 * at.scale), bottom = 640 - at.y;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Vertex v[4] = {{{x0, bottom}, white, {0, 1}},
                           {{x1, bottom}, white, {1, 1}},
                           {{x1, top}, white, {1, 0}},
                           {{x0, top}, white, {0, 0}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(sdl_, texture, v, 4, indices, 6);
        ASSERT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, whole.data(), 1096 * 4), 0);
        SDL_DestroyTexture(texture);
        size_t differing = 0, drawn = 0;
        for (size_t i = 0; i < whole.size(); i += 4) {
            differing += std::memcmp(&whole[i], &trimmed[i], 4) != 0;
            drawn += (whole[i] | whole[i + 1] | whole[i + 2]) != 0;
        }
        EXPECT_GT(drawn, 0u);
        EXPECT_EQ(differing, 0u) << "pixels that differ from the whole picture's";
    };
    // SDL's software geometry samples the nearest texel along edges taken from the vertices, so there only
    // a picture drawn pixel for pixel (as every full-screen canvas is) keeps its pixels exactly.
    compare({100, 120, 1});

    // GL (the window's renderer) filters linearly, and here a picture scaled between pixels keeps its pixels
    // too. (Rotated or scaled otherwise, the cropped quad's texture coordinates may round differently in
    // their last bit and move a channel by one at a few pixels.)
    onGl([&] {
        compare({100, 120, 1});
        compare({100.25f, 120.75f, 1.375f});
    });
}

TEST_F(PictureCache, APictureOfOneColourIsKeptAsAFewTexelsAndDrawsTheSamePixelsAsTheWholePicture) {
    // A colour of its own is drawn from its few texels; white, full or none in every channel as a shade's
    // black is, on GL as a rectangle of that colour with no texture at all.
    auto compare = [&](SDL_Color colour, const std::string& tag) {
        SCOPED_TRACE(tag);
        writeShade(dir_ / ("shade-" + tag + ".png"), 300, 200, false, colour);
        writeShade(dir_ / ("whole-" + tag + ".png"), 300, 200, true, colour);
        // Each drawn alone at the same place and opacity over black; what the window then holds, top row
        // down.
        auto frameOf = [&](const std::string& file, size_t& bytes) {
            auto scene = engine::Scene::create("Shade");
            auto* sprite = scene->addChild(engine::Sprite::create(file));
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(100, 120);
            sprite->setOpacity(180);
            headless_.runScene(std::move(scene));
            headless_.advanceFrames(1);
            draw();
            bytes = renderer_->pictureBytes();
            std::vector<Uint8> pixels(1096 * 640 * 4);
            EXPECT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 1096 * 4),
                      0);
            return pixels;
        };
        size_t shadeBytes = 0, wholeBytes = 0;
        const auto shade = frameOf("shade-" + tag + ".png", shadeBytes);
        const auto whole = frameOf("whole-" + tag + ".png", wholeBytes);
        EXPECT_EQ(shadeBytes, size_t{4} * 4 * 4);
        EXPECT_EQ(wholeBytes, size_t{300} * 200 * 4);
        // The whole picture's odd corner is window pixel (100, 640 - 320); every other pixel must agree.
        size_t differing = 0, shaded = 0;
        for (size_t i = 0; i < shade.size(); i += 4) {
            const size_t x = (i / 4) % 1096, y = (i / 4) / 1096;
            if (x == 100 && y == 640 - 320) continue;
            differing += std::memcmp(&shade[i], &whole[i], 4) != 0;
            shaded += shade[i + 2] != 0;
        }
        EXPECT_EQ(shaded, size_t{300} * 200 - 1);
        EXPECT_EQ(differing, 0u) << "pixels that differ from the whole picture's";
    };
    const SDL_Color tinted{40, 90, 160, 200}, white{255, 255, 255, 255};
    compare(tinted, "software, tinted");
    compare(white, "software, white");
    onGl([&] {
        compare(tinted, "opengl, tinted");
        compare(white, "opengl, white");
    });
}

TEST_F(PictureCache, AReplacedScreensPicturesGoAndTheNewOnesStay) {
    auto first = engine::Scene::create("First");
    first->addChild(engine::Sprite::create("canvas.png"))->setPosition(300, 300);
    headless_.runScene(std::move(first));
    headless_.advanceFrames(1);
    draw();
    EXPECT_EQ(renderer_->cachedPictures(), 1u);

    auto second = engine::Scene::create("Second");
    second->addChild(engine::Sprite::create("other.png"))->setPosition(300, 300);
    engine::Director::getInstance()->replaceScene(std::move(second), engine::Transition::fade(0.5f));
    // During the fade both screens live, and the incoming picture is loaded ahead while it is not shown (the
    // fade's first half). Loading ahead works to a few milliseconds of wall time a frame, so on a busy
    // machine it may take a few frames.
    int frames = 0;
    do {
        headless_.advanceFrames(1);
        draw();
    } while (renderer_->cachedPictures() < 2u && ++frames < 10);
    EXPECT_EQ(renderer_->cachedPictures(), 2u);
    headless_.advanceFrames(30);
    draw();
    EXPECT_EQ(renderer_->cachedPictures(), 1u);
    EXPECT_EQ(redAt(360, 325), 255) << "the incoming picture is drawn"; // its block: x 350..369, y 320..329
}

TEST_F(PictureCache, APictureThatWouldShowNothingLoadsAheadInsteadOfInTheFrame) {
    // Off the screen, shrunk to nothing, and (in the window only) a canvas of which 4 points show at the left
    // edge: the first frame loads none of them, the frames after it load them ahead.
    auto scene = engine::Scene::create("Intro");
    auto* off = scene->addChild(engine::Sprite::create("canvas.png"));
    off->setPosition(1500, 300);
    scene->addChild(engine::Sprite::create("other.png"))->setScale(0);
    writeCanvas(dir_ / "edge.png");
    auto* edge = scene->addChild(engine::Sprite::create("edge.png"));
    edge->setAnchorPoint({0, 0});
    edge->setPosition(-196, 300);
    headless_.runScene(std::move(scene));
    headless_.advanceFrames(1);
    renderer_->setRetained(true);
    draw();
    renderer_->endFrame();
    EXPECT_EQ(renderer_->cachedPictures(), 0u);
    for (int i = 0; i < 200 && renderer_->cachedPictures() < 3; ++i) {
        draw();
        renderer_->endFrame();
    }
    EXPECT_EQ(renderer_->cachedPictures(), 3u);
    // Once on the screen the picture is drawn where it is: its block covers x 650..669, y 320..329.
    off->setPosition(600, 300);
    draw();
    renderer_->endFrame();
    EXPECT_EQ(redAt(660, 325), 255);
}

TEST_F(PictureCache, PastTheBudgetThePictureDrawnLongestAgoGoesAndOneThatCannotFitIsRefusedByName) {
    for (const char* name : {"a.png", "b.png", "c.png"})
        writeSolid(dir_ / name, 100, 100);
    constexpr size_t kOne = 100 * 100 * 4;
    engine::sdl::PictureCache cache(sdl_);
    cache.setBudget(kOne * 5 / 2);
    // One picture a frame: the third sends the first, drawn longest ago, away.
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        cache.newFrame();
        EXPECT_NE(cache.get(name), nullptr) << name;
    }
    EXPECT_FALSE(cache.has("a.png"));
    EXPECT_TRUE(cache.has("b.png") && cache.has("c.png"));
    EXPECT_EQ(cache.bytes(), 2 * kOne);
    // All three in one frame: the two kept are drawn in it, so the one that comes back does not fit.
    cache.newFrame();
    cache.get("b.png"), cache.get("c.png");
    testing::internal::CaptureStderr();
    EXPECT_EQ(cache.get("a.png"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("a.png does not fit in the texture budget"),
              std::string::npos);
    EXPECT_EQ(cache.bytes(), 2 * kOne);
    // Refused until the next scene change, which tries it again.
    cache.newFrame();
    EXPECT_EQ(cache.get("a.png"), nullptr);
    cache.retainOnly({"a.png"});
    cache.newFrame();
    EXPECT_NE(cache.get("a.png"), nullptr);
    EXPECT_EQ(cache.bytes(), kOne);
}

TEST_F(PictureCache, APictureLargerThanAScreenNeedsIsKeptHalvedWhereItWasAndNamed) {
    // 3000 x 200 pixels: kept at 1500 x 100, drawn at its full size (x 48..3047), so the screen is red
    // across.
    writeSolid(dir_ / "wide.png", 3000, 200);
    auto scene = engine::Scene::create("Wide");
    auto* wide = scene->addChild(engine::Sprite::create("wide.png"));
    wide->setAnchorPoint({0, 0});
    wide->setPosition(48, 200);
    headless_.runScene(std::move(scene));
    headless_.advanceFrames(1);
    testing::internal::CaptureStderr();
    draw();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("wide.png is larger than a screen needs"),
              std::string::npos);
    EXPECT_EQ(wide->getContentSize().width, 3000);
    EXPECT_EQ(renderer_->pictureBytes(), size_t{1500} * 100 * 4);
    EXPECT_EQ(redAt(50, 300), 255);
    EXPECT_EQ(redAt(1090, 300), 255);
    EXPECT_EQ(redAt(40, 300), 0);
    EXPECT_EQ(redAt(500, 190), 0);
}

TEST_F(PictureCache, AHiddenPictureOfTheRunningScreenLoadsAheadSoShowingItCostsNoLoad) {
    auto scene = engine::Scene::create("Popup");
    scene->addChild(engine::Sprite::create("canvas.png"))->setPosition(300, 300);
    auto* popup = scene->addChild(engine::Sprite::create("other.png"));
    popup->setPosition(600, 300);
    popup->setVisible(false);
    headless_.runScene(std::move(scene));
    headless_.advanceFrames(1);
    for (int i = 0; i < 200 && renderer_->cachedPictures() < 2; ++i)
        draw();
    EXPECT_EQ(renderer_->cachedPictures(), 2u);
}

TEST_F(PictureCache, ACaptureWaitsForAPictureAtTheEdge) {
    auto scene = engine::Scene::create("Edge");
    auto* edge = scene->addChild(engine::Sprite::create("canvas.png"));
    edge->setAnchorPoint({0, 0});
    edge->setPosition(-196, 300);
    headless_.runScene(std::move(scene));
    headless_.advanceFrames(1);
    draw();
    EXPECT_EQ(renderer_->cachedPictures(), 1u);
}

} // namespace
