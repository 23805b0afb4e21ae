// F11 on an X display with no window manager (a bare X server, a kiosk): the picture fills the window and a
// touch lands on what is drawn there, in full screen and back. Runs the window on an Xvfb of its own, driven
// by synthetic SDL events from inside the game's time, as the recording test does.
#include "OwnXvfb.h"
#include "WindowInTest.h"
#include "XServerView.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/// What the window looked like at one moment, and where a tap at the middle of what X shows arrived.
struct Look {
    int xWidth = 0, xHeight = 0;         // the window as the X server has it
    int drawnWidth = 0, drawnHeight = 0; // what the renderer draws for
    engine::Vec2 tapped{-1, -1};         // design point of the tap at the middle of the X window
};
std::vector<Look> looks;

/// Measures the window and taps the middle of what the X server shows.
void lookAndTap() {
    SDL_Window* window = theWindow();
    Look look;
    xWindowSize(window, look.xWidth, look.xHeight);
    if (SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr)
        SDL_GetRendererOutputSize(renderer, &look.drawnWidth, &look.drawnHeight);
    looks.push_back(look);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = look.xWidth / 2, e.button.y = look.xHeight / 2;
        SDL_PushEvent(&e);
    }
}

class TapLayer : public engine::Layer {
public:
    bool init() override {
        engine::TouchListener touches;
        touches.onTouchBegan = [](engine::Touch* t) {
            if (!looks.empty()) looks.back().tapped = t->getLocation();
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher().addTouchListener(touches, this);
        // F11, look, F11 again, look: a second of real time between, for the X server to move the window.
        schedule(
            [](float) {
                static int ticks = 0;
                switch (++ticks) {
                case 1:
                case 5:
                    pushKey(SDLK_F11);
                    break;
                case 3:
                case 7:
                    lookAndTap();
                    break;
                }
            },
            0.5f, "steps");
        return true;
    }
};

TEST(FullScreen, WithoutAWindowManagerThePictureFillsTheWindowAndTapsLandOnIt) {
#ifndef ENGINE_X11
    GTEST_SKIP() << "built without X11";
#endif
    OwnXvfb server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb could not be started (scripts/setup --with-test-tools)";
    OneLayerApplication<TapLayer> app;
    looks.clear();
    setenv(testsupport::testRendererVariable().c_str(), "software",
           1); // what is drawn does not matter, only where
    const testsupport::ScratchDir scratch("fullscreen");
    const auto store = scratch / "store.sqlite";
    int status =
        runDesktopOn(server, {"--assets", std::string(FURBELLIA_SOURCE_DIR) + "/tests/engine/sdl/data",
                              "--store", store.string(), "--until", "4"});
    unsetenv(testsupport::testRendererVariable().c_str());
    ASSERT_EQ(status, 0);
    ASSERT_EQ(looks.size(), 2u);
    const struct {
        const char* when;
        int width, height;
    } expected[] = {{"in full screen", 1280, 800}, {"back in the window", 1096, 640}};
    for (size_t i = 0; i < 2; ++i) {
        const Look& look = looks[i];
        SCOPED_TRACE(expected[i].when);
        EXPECT_EQ(look.xWidth, expected[i].width);
        EXPECT_EQ(look.xHeight, expected[i].height);
        EXPECT_EQ(look.drawnWidth, look.xWidth) << "the picture is drawn for another size than the window's";
        EXPECT_EQ(look.drawnHeight, look.xHeight)
            << "the picture is drawn for another size than the window's";
        EXPECT_NEAR(look.tapped.x, 548, 1) << "a tap at the middle of the window landed elsewhere";
        EXPECT_NEAR(look.tapped.y, 320, 1) << "a tap at the middle of the window landed elsewhere";
    }
}

} // namespace
