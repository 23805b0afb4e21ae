// The window keeps its frame and draws again only where it changed (SdlRenderer::setRetained), and where the
// window keeps its pixels too (setWindowKept) draws on it only what changed. Every frame so drawn must hold
// exactly the pixels of the same frame drawn whole, as a capture draws it, through moving and appearing
// pictures, a changing label, particles (a few and many), a fade and a page turn, on each of SDL's renderers
// and on the window's canvas in memory (the game's own rasteriser, for a computer without a graphics card).
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/LeakChecked.h"
#include "engine/sdl/MemoryCanvas.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TextureMemory.h"
#include "engine/services/Services.h"
#include "engine/testing/HeadlessEngine.h"
#include "tests/support/HiddenWindow.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string kData = std::string(FURBELLIA_SOURCE_DIR) + "/tests/engine/sdl/data";

/// A screen of its own with the test's background stretched over it.
std::unique_ptr<engine::Scene> screenOverBack(const std::string& name) {
    using namespace engine;
    auto scene = Scene::create(name);
    auto* back = scene->addChild(Sprite::create("back.png"), -1);
    back->setPosition(548, 320);
    back->setScale(1096 / 64.0f, 640 / 64.0f);
    return scene;
}

/// A background, a card turning, one sliding across and one that blinks in and out, a label whose text
/// changes, a particle burst, and two still pictures: one pixel for pixel (which the window samples nearest)
/// and one half a pixel off it (which it must not).
std::unique_ptr<engine::Scene> busyScene(const std::string& name, float shift) {
    using namespace engine;
    auto scene = screenOverBack(name);
    auto* turning = scene->addChild(Sprite::create("box.png"));
    turning->setPosition(200 + shift, 400);
    turning->setScale(2);
    turning->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    auto* sliding = scene->addChild(Sprite::create("box.png"));
    sliding->setPosition(100, 150);
    sliding->setOpacity(150);
    sliding->runAction(MoveBy::create(1.5f, {800, 60}));
    auto* blinking = scene->addChild(Sprite::create("box.png"));
    blinking->setPosition(900 - shift, 500);
    blinking->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.3), Hide::create(), DelayTime::create(0.2), Show::create())));
    auto* label = scene->addChild(Label::createWithTTF("0", "label.ttf", 40));
    label->setPosition(548, 590);
    label->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.25),
        CallFunc::create([label] { label->setString(std::to_string(std::stoi(label->getString()) + 7)); }))));
    scene->addChild(Sprite::create("back.png"))->setPosition(132, 532);
    scene->addChild(Sprite::create("back.png"))->setPosition(300.5f, 532.25f);
    auto* burst = scene->addChild(ParticleSystem::create("gravity.plist"));
    burst->setPosition(700, 250);
    return scene;
}

/// A burst of more particles than are tracked one by one, spread over the screen beneath a still picture (as
/// confetti beneath a popup): the window draws again where they are, each patch of them as one.
std::unique_ptr<engine::Scene> confettiUnder() {
    using namespace engine;
    auto scene = screenOverBack("Confetti under");
    auto* burst = scene->addChild(ParticleSystem::create("confetti.plist"));
    burst->setPosition(548, 320);
    auto* still = scene->addChild(Sprite::create("box.png"));
    still->setPosition(548, 320);
    still->setScale(3);
    return scene;
}

/// A picture half the screen wide sliding beneath a still one: so much changes that only what lies under the
/// slider stays kept, and the still picture goes over it each frame, on a window that changes only in part.
/// It moves by whole pixels: moving by fractions of one, the GL window's rows along its top and bottom edges
/// came out a row apart from the capture's (with the window swapped too, so not from what this checks).
std::unique_ptr<engine::Scene> slidingUnder() {
    using namespace engine;
    auto scene = screenOverBack("Sliding under");
    auto* slider = scene->addChild(Sprite::create("box.png"));
    slider->setPosition(300, 330);
    slider->setScale(9, 11);
    slider->runAction(MoveBy::create(2, {480, 0}));
    auto* above = scene->addChild(Sprite::create("box.png"));
    above->setPosition(560, 320);
    above->setScale(3);
    return scene;
}

SDL_Surface* loadRgba(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

/// A renderer by SDL's name (or "memory": SDL's software renderer for the textures, the frames drawn in
/// memory by the game's own rasteriser), and whether the window keeps its pixels from one frame to the next.
using Setup = std::tuple<std::string, bool>;

class KeptFrames : public testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        driver_ = std::get<0>(GetParam());
        inMemory_ = driver_ == "memory";
        software_ = driver_ == "software" || inMemory_;
        // Mesa's GL driver leaks a few kilobytes by itself, which the leak checker would blame on the test.
        if (!software_ && engine::sdl::kLeakChecked) GTEST_SKIP() << "GL is not leak-checked";
        window_.emplace(inMemory_ ? "software" : driver_);
        if (!window_->window()) FAIL() << window_->error();
        if (!*window_) GTEST_SKIP() << window_->error();
        sdl_ = window_->sdl();
        auto resources = std::make_unique<engine::FileResources>(kData);
        resources->setTextMeasurer(&engine::sdl::measureText);
        engine::Services::setResources(std::move(resources));
        // Made before the renderer, so that every texture it makes keeps its pixels in memory.
        if (inMemory_) memory_.emplace(sdl_);
        renderer_ = std::make_unique<engine::sdl::SdlRenderer>(sdl_, engine::Size(1096, 640));
        if (inMemory_) {
            ASSERT_TRUE(engine::sdl::MemoryCanvas::drawsOn(window_->window()));
            renderer_->drawFramesWith(
                std::make_unique<engine::sdl::MemoryCanvas>(window_->window(), *memory_));
        }
        renderer_->setRetained(true);
        // The offscreen window keeps what is drawn on it whatever the renderer (nothing swaps it).
        renderer_->setWindowKept(std::get<1>(GetParam()));
        shot_ = scratch_ / "whole.png";
    }
    void TearDown() override {
        renderer_.reset();
        memory_.reset();
        window_.reset();
    }

    /// Draws the frame as the window does and whole as a capture does; the largest difference in a colour
    /// channel of any pixel.
    int frameDifference() {
        auto* director = engine::Director::getInstance();
        renderer_->beginFrame();
        director->drawScene(*renderer_);
        renderer_->endFrame();
        std::vector<Uint8> window(1096 * 640 * 4);
        EXPECT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, window.data(), 1096 * 4), 0);
        SDL_RenderPresent(sdl_);
        EXPECT_TRUE(renderer_->capturePng([&] { director->drawScene(*renderer_); }, shot_.string()));
        SDL_Surface* whole = loadRgba(shot_.string());
        if (!whole) return 256;
        int worst = 0;
        for (int y = 0; y < 640; ++y) {
            const Uint8* a = window.data() + y * 1096 * 4;
            const Uint8* b = static_cast<const Uint8*>(whole->pixels) + y * whole->pitch;
            for (int x = 0; x < 1096 * 4; ++x)
                if (x % 4 != 3) worst = std::max(worst, std::abs(a[x] - b[x]));
        }
        SDL_FreeSurface(whole);
        return worst;
    }

    engine::HeadlessEngine headless_;
    std::string driver_;
    bool software_ = false;
    bool inMemory_ = false;
    testsupport::ScratchDir scratch_{"kept"};
    std::optional<testsupport::HiddenWindow> window_;
    SDL_Renderer* sdl_ = nullptr;
    std::optional<engine::sdl::TextureMemory> memory_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
    std::filesystem::path shot_;
};

TEST_P(KeptFrames, EveryFrameHasThePixelsOfTheFrameDrawnWhole) {
    auto* director = engine::Director::getInstance();
    headless_.runScene(busyScene("First", 0));
    // The turning page's shadow and curl go over the kept frame straight onto the window, which the GL
    // renderer draws upside down from a texture: a pixel along the fold may round one level apart there. A
    // fade's black layer is drawn as the kept frame darkened, which GL may round a level apart from blending
    // black over it.
    struct Step {
        const char* what;
        int frames;
        int tolerance;
        std::function<void()> before;
    };
    const std::vector<Step> steps = {
        {"the first screen running", 40, 0, [] {}},
        {"a fade to the second", 70, software_ ? 0 : 1,
         [&] { director->replaceScene(busyScene("Second", 120), engine::Transition::fade(1)); }},
        {"a page turn back to a first", 65, software_ ? 0 : 1,
         [&] { director->replaceScene(busyScene("First again", 40), engine::Transition::pageTurn(1)); }},
        {"the first again running", 30, 0, [] {}},
        {"a large picture sliding under a still one", 40, 0, [&] { director->replaceScene(slidingUnder()); }},
        {"many particles under a still picture", 60, 0, [&] { director->replaceScene(confettiUnder()); }},
    };
    for (const Step& step : steps) {
        step.before();
        for (int f = 0; f < step.frames; f += 5) {
            headless_.advanceFrames(5);
            EXPECT_LE(frameDifference(), step.tolerance) << step.what << ", frame " << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, KeptFrames,
                         testing::Combine(testing::Values(std::string("software"), std::string("opengl"),
                                                          std::string("memory")),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<Setup>& info) {
                             return std::get<0>(info.param) +
                                    (std::get<1>(info.param) ? "_windowKept" : "_windowSwapped");
                         });

} // namespace

TEST_P(KeptFrames, APageTurnFromAStillScreenTakesTheKeptFrameAsItsPage) {
    auto* director = engine::Director::getInstance();
    auto still = screenOverBack("Still");
    still->addChild(engine::Sprite::create("box.png"))->setPosition(300, 200);
    headless_.runScene(std::move(still));
    for (int f = 0; f < 3; ++f) {
        headless_.advanceFrames(1);
        EXPECT_EQ(frameDifference(), 0);
    }
    director->replaceScene(busyScene("Incoming", 0), engine::Transition::pageTurn(1));
    headless_.advanceFrames(1);
    EXPECT_LE(frameDifference(), software_ ? 0 : 1);
    // The page is the frame the window kept, not the outgoing screen drawn again.
    EXPECT_EQ(renderer_->lastFrameCost().page, 0);
    for (int f = 0; f < 60; f += 5) {
        headless_.advanceFrames(5);
        EXPECT_LE(frameDifference(), software_ ? 0 : 1) << "frame " << f;
    }
}

TEST_P(KeptFrames, AWindowThatKeepsItsPixelsIsDrawnOnlyWhereAFrameChanged) {
    const bool windowKept = std::get<1>(GetParam());
    auto scene = screenOverBack("One moving");
    auto* moving = scene->addChild(engine::Sprite::create("box.png"));
    moving->setPosition(300, 200);
    moving->runAction(engine::MoveBy::create(1, {120, 0}));
    headless_.runScene(std::move(scene));
    const long long whole = 1096LL * 640;
    auto changed = [&] { return engine::sdl::DrawList::area(renderer_->windowChanged()); };
    headless_.advanceFrames(1);
    EXPECT_EQ(frameDifference(), 0);
    EXPECT_EQ(changed(), whole) << "the first frame draws all of the window";
    // So does the next: with nothing to compare with, the first frame went over the kept frame, and the next
    // is kept, so where the kept part ends moved.
    headless_.advanceFrames(1);
    EXPECT_EQ(frameDifference(), 0);
    for (int f = 0; f < 5; ++f) {
        headless_.advanceFrames(1);
        EXPECT_EQ(frameDifference(), 0);
        // The picture moves 2 points a frame: its rectangles then and now.
        if (windowKept)
            EXPECT_LT(changed(), whole / 50) << "frame " << f;
        else
            EXPECT_EQ(changed(), whole) << "frame " << f;
    }
    renderer_->windowLost();
    headless_.advanceFrames(1);
    EXPECT_EQ(frameDifference(), 0);
    EXPECT_EQ(changed(), whole) << "after the window's pixels may have gone";
}

TEST_P(KeptFrames, AFrameThatChangesNothingDrawsNothing) {
    // Kept frames, and frames only compared with the last (the browser's canvas): one picture moves, then
    // rests; once a frame draws just what the last drew, nothing is drawn or shown, and what the window
    // holds is still the frame.
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept frames" : "frames compared only");
        renderer_->setRetained(kept);
        renderer_->setUnchangedSkipped(!kept);
        auto scene = screenOverBack(kept ? "Resting, kept" : "Resting, compared");
        auto* moving = scene->addChild(engine::Sprite::create("box.png"));
        moving->setPosition(300, 200);
        moving->runAction(engine::MoveBy::create(0.1f, {30, 0}));
        headless_.runScene(std::move(scene));
        for (int f = 0; f < 3; ++f) {
            headless_.advanceFrames(1);
            EXPECT_EQ(frameDifference(), 0);
            EXPECT_FALSE(renderer_->windowChanged().empty()) << "frame " << f << " moves";
        }
        headless_.advanceFrames(10);
        EXPECT_EQ(frameDifference(), 0);
        for (int f = 0; f < 3; ++f) {
            headless_.advanceFrames(1);
            EXPECT_EQ(frameDifference(), 0);
            EXPECT_TRUE(renderer_->windowChanged().empty()) << "resting, frame " << f;
            EXPECT_EQ(renderer_->lastFrameCost().redrawn + renderer_->lastFrameCost().shown, 0);
        }
        renderer_->windowLost();
        headless_.advanceFrames(1);
        EXPECT_EQ(frameDifference(), 0);
        EXPECT_EQ(engine::sdl::DrawList::area(renderer_->windowChanged()), 1096LL * 640)
            << "after the window's pixels may have gone";
    }
}

TEST_P(KeptFrames, APictureMovingOverAStillScreenGoesOverTheKeptFrameInsteadOfIntoIt) {
    // Pictures stacked over the background stay still while one above them moves: soon the kept frame holds
    // the still ones only, and the moving one is drawn over its copy, so the still ones are not drawn again
    // frame after frame where it passes.
    auto scene = screenOverBack("Moving over a stack");
    for (int layer = 0; layer < 3; ++layer) {
        auto* still = scene->addChild(engine::Sprite::create("back.png"));
        still->setPosition(548, 320);
        still->setScale(12, 8);
    }
    auto* moving = scene->addChild(engine::Sprite::create("box.png"));
    moving->setPosition(300, 200);
    moving->runAction(engine::MoveBy::create(3, {360, 0}));
    headless_.runScene(std::move(scene));
    headless_.advanceFrames(2);
    EXPECT_EQ(frameDifference(), 0);
    EXPECT_GT(renderer_->lastFrameCost().redrawn, 0)
        << "at first the moving picture is drawn into the kept frame";
    int overTheCopy = 0;
    for (int f = 0; f < 120; ++f) {
        headless_.advanceFrames(1);
        EXPECT_EQ(frameDifference(), 0) << "frame " << f;
        const auto& cost = renderer_->lastFrameCost();
        if (cost.redrawn == 0 && cost.over > 0) ++overTheCopy;
    }
    EXPECT_GT(overTheCopy, 60)
        << "frames in which the kept frame was left alone and the picture went over it";
}
