// Draws small test scenes with the software renderer (exact, repeatable pixels) and compares them with the
// committed reference pictures in golden/. FURBELLIA_UPDATE_GOLDEN=1 rewrites the references.
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/services/Services.h"
#include "engine/testing/HeadlessEngine.h"
#include "tests/support/HiddenWindow.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// All paths hang off a macro set at build time, so the references are read from, and rewritten in,
// the source tree whatever directory the test runs from.
const std::string kSource = FURBELLIA_SOURCE_DIR;
const std::string kData = kSource + "/tests/engine/sdl/data";
const std::string kGolden = kSource + "/tests/engine/sdl/golden";

/// The test pictures instead of the game's (installed after the headless engine, which sets its own).
void useTestData() {
    auto resources = std::make_unique<engine::FileResources>(kData);
    // The measurer has to be set before the move below, which leaves this pointer empty. It gives
    // label text its size from the SDL fonts.
    resources->setTextMeasurer(&engine::sdl::measureText);
    engine::Services::setResources(std::move(resources));
}

// Returns null when the file cannot be loaded or converted; otherwise the caller owns the surface
// and must free it. RGBA32 puts the bytes in the order R, G, B, A on any machine, so the
// comparison can address a channel by its offset.
SDL_Surface* loadRgba(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

class GoldenImages : public testing::Test {
protected:
    void SetUp() override {
        window_.emplace("software"); // software through and through
        // A fatal failure here makes gtest skip the test body, so no test runs without a renderer;
        // TearDown still runs and copes with the empty pointer.
        ASSERT_TRUE(*window_) << window_->error();
        renderer_ = std::make_unique<engine::sdl::SdlRenderer>(window_->sdl(), engine::Size(1096, 640));
    }
    void TearDown() override {
        // The renderer goes first because it was built on the window's SDL renderer.
        renderer_.reset();
        window_.reset();
    }

    /// Captures the engine's current frame and compares it with golden/NAME.
    void expectMatchesGolden(const std::string& name) {
        auto actual = scratch_ / name;
        ASSERT_TRUE(renderer_->capturePng([&] { engine::Director::getInstance()->drawScene(*renderer_); },
                                          actual.string()));
        auto reference = std::filesystem::path(kGolden) / name;
        const char* update = std::getenv("FURBELLIA_UPDATE_GOLDEN");
        // Only a value starting with 1 forces a rewrite. With the variable unset, a missing
        // reference is written too, but the test then fails, so a new picture cannot pass before
        // somebody has looked at it.
        if ((update && *update == '1') || !std::filesystem::exists(reference)) {
            std::filesystem::create_directories(kGolden);
            std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing);
            if (!update)
                FAIL() << "no reference picture yet: wrote " << reference << ", look at it and commit it";
            return;
        }
        SDL_Surface* a = loadRgba(actual.string());
        SDL_Surface* b = loadRgba(reference.string());
        ASSERT_TRUE(a && b);
        // The loop below walks both pictures by the width and height of the first, so unequal
        // sizes must stop here or it would read outside the second.
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        long off = 0;
        double sum = 0;
        for (int y = 0; y < a->h; ++y) {
            // Rows may be padded, so each surface steps by its own pitch rather than by four times
            // the width.
            auto* pa = static_cast<Uint8*>(a->pixels) + y * a->pitch;
            auto* pb = static_cast<Uint8*>(b->pixels) + y * b->pitch;
            // Here x counts bytes, four to a pixel. The inner loop stops at the third, leaving
            // alpha out of the comparison.
            for (int x = 0; x < a->w * 4; x += 4) {
                int worst = 0;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(pa[x + c] - pb[x + c]));
                // A pixel counts by its worst channel: differences of 10, 30 and 5 add 30 to the
                // sum and, being over 24, one to the pixels that are off.
                sum += worst;
                if (worst > 24) ++off;
            }
        }
        // For a picture of 1096 by 640 this is 701440, so up to 701 pixels may be off.
        long pixels = static_cast<long>(a->w) * a->h;
        // Small tolerance: a pixel here and there along an edge may round differently between SDL builds.
        EXPECT_LE(off, pixels / 1000) << name << ": " << off << " pixels differ; see " << actual;
        // Catches a faint change spread over the whole picture: if every pixel were one level out,
        // none would count as off, yet the mean of 1 would fail.
        EXPECT_LE(sum / pixels, 0.5) << name << ": mean difference too big; see " << actual;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }

    testsupport::ScratchDir scratch_{"golden"};
    std::optional<testsupport::HiddenWindow> window_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
};

/// Every kind of drawing at once: a stretched background, turned and scaled cards under a scaled and turned
/// parent, a half-faded card, a label, a bar at 37 % and a particle burst.
std::unique_ptr<engine::Scene> testScene() {
    using namespace engine;
    auto scene = Scene::create("Golden");
    auto* back = scene->addChild(Sprite::create("back.png"), -1);
    back->setPosition(548, 320);
    // The scales are 17.125 and 10. Dividing by a float matters: whole-number division would give
    // 17 across, 1088 points, and leave a strip bare at each side.
    back->setScale(1096 / 64.0f, 640 / 64.0f);

    auto* parent = scene->addChild(Node::create());
    parent->setPosition(300, 330);
    // Unequal scales on the parent skew its turned children, a shape that no single angle and
    // scale of a child's own could give.
    parent->setScale(1.5f, 0.8f);
    parent->setRotation(10);
    auto* left = parent->addChild(Sprite::create("box.png"));
    left->setPosition(-60, 0);
    left->setRotation(30);
    auto* right = parent->addChild(Sprite::create("box.png"));
    right->setPosition(80, 60);
    right->setScale(1.4f, 0.7f);
    right->setRotation(-45);

    auto* faded = scene->addChild(Sprite::create("box.png"));
    faded->setPosition(640, 470);
    faded->setScale(2);
    faded->setOpacity(128);

    auto* label = scene->addChild(Label::createWithTTF("Furbellia 37", "label.ttf", 44));
    label->setPosition(548, 590);
    label->setColor({255, 240, 120});

    auto* bar = scene->addChild(ProgressBar::create("bar.png"));
    bar->setPosition(548, 110);
    bar->setScale(2);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(37);

    auto* burst = scene->addChild(ParticleSystem::create("gravity.plist"));
    burst->setPosition(880, 300);
    return scene;
}

TEST_F(GoldenImages, EveryNodeKind) {
    engine::HeadlessEngine headless;
    useTestData();
    headless.runScene(testScene());
    headless.advance(0.4);
    expectMatchesGolden("every_node_kind.png");
}

TEST_F(GoldenImages, PageTurnHalfWay) {
    engine::HeadlessEngine headless;
    useTestData();
    headless.runScene(testScene());
    headless.advance(0.2);
    auto next = engine::Scene::create("Next");
    auto* card = next->addChild(engine::Sprite::create("box.png"));
    card->setPosition(548, 320);
    card->setScale(8);
    // The turn lasts one second, so the 0.45 s that follow stop it just short of the middle, with
    // both scenes in play.
    headless.director().replaceScene(std::move(next), engine::Transition::pageTurn(1));
    headless.advance(0.45);
    expectMatchesGolden("page_turn.png");
}

} // namespace

namespace {

TEST(ExactFit, TheDesignAreaFillsAWindowOfAnotherShape) {
    // Across, the scale is 500/1096, about 0.46; down, 900/640, about 1.41. Keeping the
    // proportions would leave the corners bare, which is why the probes sit there.
    testsupport::HiddenWindow window("software", {500, 900});
    ASSERT_TRUE(window) << window.error();
    SDL_Renderer* sdl = window.sdl();
    {
        engine::HeadlessEngine headless;
        useTestData();
        auto scene = engine::Scene::create("Fit");
        auto* back = scene->addChild(engine::Sprite::create("back.png"));
        back->setPosition(548, 320);
        back->setScale(1096 / 64.0f, 640 / 64.0f);
        headless.runScene(std::move(scene));
        headless.advanceFrames(1);
        engine::sdl::SdlRenderer renderer(sdl, {1096, 640});
        renderer.beginFrame();
        headless.director().drawScene(renderer);
        // back.png runs from (40, 90, 160) at its upper left to (166, 153, 160) at its lower right.
        struct Probe {
            int x, y;
            int r, g;
        };
        for (Probe p : {Probe{0, 0, 40, 90}, Probe{499, 0, 166, 90}, Probe{0, 899, 40, 153},
                        Probe{499, 899, 166, 153}}) {
            Uint8 rgba[4] = {};
            SDL_Rect one{p.x, p.y, 1, 1};
            // Read before anything is presented, since SDL does not promise the back buffer's
            // contents afterwards.
            ASSERT_EQ(SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4), 0) << SDL_GetError();
            // Blue is 160 throughout the picture and would tell nothing, so only red, which
            // changes across, and green, which changes downwards, are checked.
            EXPECT_NEAR(rgba[0], p.r, 6) << "at " << p.x << "," << p.y;
            EXPECT_NEAR(rgba[1], p.g, 6) << "at " << p.x << "," << p.y;
        }
    }
}

} // namespace
