// Where OpenGL draws in software, the window shows each frame's changed rectangles instead of swapping (its
// frames drawn in memory by the game's own rasteriser, or, with the renderer named, by OpenGL), and what the
// X server shows must be exactly the frame: pictures move over a background while the window goes
// to full screen and back (its pixels lost each time) and come to rest, and the window's pixels, read from
// the X server, are those of the same frame captured whole. Runs the window on an Xvfb of its own.
#include "OwnXvfb.h"
#include "WindowInTest.h"
#include "XServerView.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/LeakChecked.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// What the X server showed once the picture had come to rest.
std::vector<std::uint8_t> shown;
int shownWidth = 0, shownHeight = 0;
/// The steps of the scene's schedule so far in this run.
int ticks = 0;

class SlideApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        using namespace engine;
        auto scene = Scene::create("Slide");
        auto* back = scene->addChild(Sprite::create("back.png"), -1);
        back->setPosition(548, 320);
        back->setScale(1096 / 64.0f, 640 / 64.0f);
        // Small changes each frame, all over the window: the parts shown are the frames' changed rectangles.
        auto* sliding = scene->addChild(Sprite::create("box.png"));
        sliding->setPosition(100, 120);
        sliding->runAction(MoveBy::create(1.4f, {850, 380}));
        auto* turning = scene->addChild(Sprite::create("box.png"));
        turning->setPosition(800, 150);
        turning->runAction(RotateBy::create(1.5f, 200));
        // F11 and F11 again while they move (no window manager: the window is laid over the display and given
        // back its place and size), then a look once they rest.
        scene->schedule(
            [](float) {
                if (++ticks == 1 || ticks == 3) pushKey(SDLK_F11);
                if (ticks == 6 && shown.empty()) xWindowPixels(theWindow(), shown, shownWidth, shownHeight);
            },
            0.4f, "steps");
        Director::getInstance()->runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

/// Runs the sliding pictures in a window on its own X server and compares what it shows with the frame
/// captured whole; `named` is the renderer the environment names (empty: the window's own choice), `expected`
/// what the log must say of how the window is drawn (else the test is skipped: the window swaps here).
void expectTheFrameShown(const char* named, const std::string& expected) {
    OwnXvfb server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb could not be started (scripts/setup --with-test-tools)";
    if (*named)
        setenv("ENGINE_TEST_RENDERER", named, 1);
    else
        unsetenv("ENGINE_TEST_RENDERER");
    SlideApplication app;
    shown.clear();
    ticks = 0;
    const testsupport::ScratchDir scratch("window-changes");
    const fs::path& dir = scratch.path();
    std::ofstream(dir / "still.txt") << "at 2.3 capture still.png\n";
    testing::internal::CaptureStderr();
    int status =
        runDesktopOn(server, {"--assets", std::string(FURBELLIA_SOURCE_DIR) + "/tests/engine/sdl/data",
                              "--store", (dir / "store.sqlite").string(), "--script",
                              (dir / "still.txt").string(), "--capture", dir.string(), "--until", "2.6"});
    const std::string log = testing::internal::GetCapturedStderr();
    unsetenv("ENGINE_TEST_RENDERER");
    SDL_Surface* loaded = IMG_Load((dir / "still.png").string().c_str());
    SDL_Surface* whole = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    ASSERT_EQ(status, 0) << log;
    if (log.find(expected) == std::string::npos) {
        if (whole) SDL_FreeSurface(whole);
        GTEST_SKIP() << "the window swaps here (OpenGL is not drawn in software): " << log;
    }
    ASSERT_NE(whole, nullptr) << "no capture";
    ASSERT_FALSE(shown.empty()) << "the window could not be read";
    ASSERT_EQ(shownWidth, whole->w);
    ASSERT_EQ(shownHeight, whole->h);
    int worst = 0, differing = 0;
    for (int y = 0; y < whole->h; ++y) {
        const auto* a = &shown[static_cast<size_t>(y) * shownWidth * 4];
        const auto* b = static_cast<const std::uint8_t*>(whole->pixels) + y * whole->pitch;
        bool rowDiffers = false;
        for (int x = 0; x < shownWidth * 4; ++x)
            if (x % 4 != 3 && a[x] != b[x]) {
                worst = std::max(worst, std::abs(a[x] - b[x]));
                rowDiffers = true;
            }
        differing += rowDiffers;
    }
    SDL_FreeSurface(whole);
    EXPECT_EQ(worst, 0) << differing << " rows of the window differ from the frame drawn whole";
}

TEST(WindowShowsChanges, WhatTheXServerShowsIsTheFrameDrawnWhole) {
#ifndef ENGINE_X11
    GTEST_SKIP() << "built without X11";
#endif
    // Mesa's GL driver leaks a few kilobytes by itself, which the leak checker would blame on the test.
    if (engine::sdl::kLeakChecked) GTEST_SKIP() << "GL is not leak-checked";
    {
        SCOPED_TRACE("the frames drawn in memory");
        expectTheFrameShown("", "the window's frames are drawn in memory");
    }
    {
        SCOPED_TRACE("the frames drawn with OpenGL");
        expectTheFrameShown("opengl", "the window shows each frame's changes only");
    }
}

} // namespace
