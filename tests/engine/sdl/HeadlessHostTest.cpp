// A headless run opens SDL's video only to draw a capture and never opens its sound: a machine without a
// display or a sound card runs the tests and the traces, and a run that captures nothing pays for neither.
#include "engine/sdl/HeadlessHost.h"
#include "engine/host/FrameLoop.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestRunConfig.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

/// A picture, a line of text (measured through the fonts) and a sound every half second.
class TestApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        auto scene = Scene::create("Shown");
        scene->addChild(Sprite::create("box.png"));
        scene->addChild(Label::createWithTTF("Hello", "label.ttf", 24));
        scene->schedule([](float) { Services::audio().play("tick.mp3"); }, 0.5f, "tick");
        Director::getInstance()->runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Another test of this program may have left SDL open; this one starts from nothing.
        SDL_Quit();
    }

    automation::Options options() const {
        automation::Options o;
        o.headless = true;
        o.assetsDir = std::string(FURBELLIA_SOURCE_DIR) + "/tests/engine/sdl/data";
        o.storePath = (dir / "store.sqlite").string();
        o.until = 2.0;
        return o;
    }

    /// Runs to the end; `opened` collects, turn by turn, which of SDL's video and sound were open.
    int run(automation::Options o, automation::Script script, Uint32& opened) {
        TestApplication app;
        sdl::HeadlessHost host;
        FrameLoop loop(host, testsupport::testRunConfig(), std::move(o), std::move(script));
        opened = 0;
        if (int status = loop.start({}); status != 0) return status;
        while (!loop.isOver()) {
            loop.stepOnce();
            opened |= SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
        }
        int status = loop.finish();
        opened |= SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
        return status;
    }

    testsupport::ScratchDir scratch{"headless-host"};
    const std::filesystem::path& dir = scratch.path();
};

} // namespace

TEST_F(HeadlessHostTest, ARunWithoutCapturesOpensNeitherVideoNorSound) {
    Uint32 opened = ~0u;
    ASSERT_EQ(run(options(), {}, opened), 0);
    EXPECT_EQ(opened & SDL_INIT_VIDEO, 0u);
    EXPECT_EQ(opened & SDL_INIT_AUDIO, 0u);
}

TEST_F(HeadlessHostTest, ACaptureOpensTheVideoForItsPictureButNeverTheSound) {
    automation::Options o = options();
    o.captureDir = (dir / "captures").string();
    automation::Script script;
    script.steps.push_back({30, automation::ScriptStep::Kind::Capture, {}, "half.png"});
    Uint32 opened = 0;
    ASSERT_EQ(run(o, script, opened), 0);
    EXPECT_NE(opened & SDL_INIT_VIDEO, 0u);
    EXPECT_EQ(opened & SDL_INIT_AUDIO, 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "captures" / "half.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "captures" / "end.png"));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "the host closes what it opened";
}
