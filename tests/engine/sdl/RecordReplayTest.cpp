// A game played in the window (driven by synthetic SDL events under the offscreen video driver) and recorded
// with --record replays headless to the same trace.
#include "WindowInTest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/services/Clock.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Services.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

/// Synthetic player input, pushed from inside the game's own virtual time so the run needs no other thread.
bool injecting = false;
// Index of the next event to push. It outlives a run, so the second test sets it back to zero, and
// both tests check that it reached the end of the list.
size_t injected = 0;

// Builds the same sixteen events at each call, which lets the tests compare injected with the
// length of a fresh copy. The quit comes last, so a run that ends by it has already pushed
// everything before it.
std::vector<SDL_Event> playerInput() {
    std::vector<SDL_Event> events;
    auto mouse = [&](Uint32 type, int x, int y) {
        // SDL_Event is a union, so motion and button overlap in memory: each kind of event fills
        // in only its own member, and the rest starts out zeroed.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        events.push_back(e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 100, 540);
    // Six even steps, 37 right and 21 up on the screen, since window y grows downwards. The last
    // lands on 100 + 222 = 322 and 540 - 126 = 414, where the button is then let go.
    for (int i = 1; i <= 6; ++i)
        mouse(SDL_MOUSEMOTION, 100 + 37 * i, 540 - 21 * i);
    mouse(SDL_MOUSEBUTTONUP, 322, 414);
    // A drag cut short by the window losing the focus; the button's late release is not a second end.
    mouse(SDL_MOUSEBUTTONDOWN, 500, 300);
    mouse(SDL_MOUSEMOTION, 520, 310);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events.push_back(focus);
    mouse(SDL_MOUSEBUTTONUP, 530, 320);
    SDL_Event key{};
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_ESCAPE;
    events.push_back(key);
    mouse(SDL_MOUSEBUTTONDOWN, 1000, 20);
    mouse(SDL_MOUSEBUTTONUP, 1001, 21);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    events.push_back(quit);
    return events;
}

/// Writes every input it sees into the store, so the trace shows what arrived and when.
class InputLayer : public engine::Layer {
public:
    bool init() override {
        engine::TouchListener touches;
        touches.onTouchBegan = [](engine::Touch* t) {
            store("downX", t->getLocation().x);
            store("downY", t->getLocation().y);
            return true;
        };
        touches.onTouchMoved = [](engine::Touch* t) { store("moveX", t->getLocation().x); };
        touches.onTouchEnded = [](engine::Touch* t) { store("upY", t->getLocation().y); };
        touches.onTouchCancelled = [](engine::Touch* t) { store("cancelX", t->getLocation().x); };
        engine::Director::getInstance()->getEventDispatcher().addTouchListener(touches, this);
        engine::KeyboardListener keys;
        keys.onKeyReleased = [](engine::KeyCode key) {
            if (key == engine::KeyCode::Back) store("back", 1);
        };
        engine::Director::getInstance()->getEventDispatcher().addKeyboardListener(keys, this);
        // What the run began with, as the trace shows it: a value of the save, the day and a random number.
        store("savedBase", static_cast<float>(engine::Services::store().getIntegerForKey("base")));
        store("today", static_cast<float>(engine::today().day));
        // Both runs draw the same number only if the replay takes over the window run's seed. Even
        // the largest draw, stored as 9999900, is exact in a float and fits an int32_t.
        store("chance", static_cast<float>(engine::Services::random().between(0, 99999)));
        schedule([](float) { engine::Services::audio().play("tick.mp3", false, 0.5f); }, 0.25f, "tick");
        schedule(
            [](float) {
                static const std::vector<SDL_Event> input = playerInput();
                // In a replay injecting is false, so nothing is pushed here and the input can come
                // only from the script. The size check stops the player after the quit.
                if (!injecting || injected >= input.size()) return;
                // One event a tick gives each its own moment of virtual time, about 1.6 seconds
                // for all sixteen, so the trace also compares when input arrives. SDL_PushEvent
                // copies the event, so a local is enough.
                SDL_Event e = input[injected++];
                SDL_PushEvent(&e);
            },
            0.1f, "player");
        return true;
    }
    // Keeps two decimals of a float in an integer store: 520 becomes 52000 and 777 becomes 77700.
    // Rounding rather than truncating keeps a value a hair below a hundredth from dropping by one.
    // The expected numbers in both tests are in these hundredths.
    static void store(const char* key, float value) {
        engine::Services::store().setIntegerForKey(key, static_cast<int32_t>(std::lround(value * 100)));
    }
};

class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto scene = engine::Scene::create("InputScene");
        auto layer = std::make_unique<InputLayer>();
        // Has to come before the move below, which leaves the pointer empty.
        layer->init();
        scene->addChild(std::move(layer));
        engine::Director::getInstance()->runWithScene(std::move(scene));
        // Registers a factory, not a scene: its layer is built and initialised only when
        // StartedScene is asked for, so its starting values are not written in a run that stays in
        // InputScene.
        engine::SceneRegistry::add("StartedScene", [] {
            auto started = engine::Scene::create("StartedScene");
            auto layer = std::make_unique<InputLayer>();
            layer->init();
            started->addChild(std::move(layer));
            return started;
        });
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

/// The trace without log lines (the window logs things a headless run has no reason to, such as audio).
std::vector<std::string> traceEvents(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty list. Two empty lists would compare equal, so
    // the tests also look for particular lines in the window's trace.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"ev\":\"log\"") == std::string::npos) lines.push_back(line);
    return lines;
}

TEST(RecordReplay, AWindowRecordingReplaysHeadlessToTheSameTrace) {
    TestApplication app;
    const testsupport::ScratchDir scratch("record-replay");
    const std::filesystem::path& dir = scratch.path();
    std::string assets = std::string(FURBELLIA_SOURCE_DIR) + "/tests/engine/sdl/data";

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv(testsupport::testRendererVariable().c_str(), "software", 1); // what is drawn does not matter here
    injecting = true;
    int windowStatus = runDesktopWith({"--assets", assets, "--store", (dir / "window.sqlite").string(),
                                       "--record", (dir / "played.txt").string(), "--trace",
                                       (dir / "window.jsonl").string(), "--until", "20"});
    injecting = false;
    ASSERT_EQ(windowStatus, 0);
    unsetenv(testsupport::testRendererVariable().c_str());
    ASSERT_EQ(injected, playerInput().size()) << "the window run ended before all input was played";

    int replayStatus = runDesktopWith(
        {"--headless", "--assets", assets, "--store", (dir / "replay.sqlite").string(), "--script",
         (dir / "played.txt").string(), "--trace", (dir / "replay.jsonl").string()});
    ASSERT_EQ(replayStatus, 0);

    auto played = traceEvents(dir / "window.jsonl");
    auto replayed = traceEvents(dir / "replay.jsonl");
    std::ifstream recording(dir / "played.txt");
    std::stringstream script;
    script << recording.rdbuf();
    EXPECT_NE(script.str().find("key back"), std::string::npos) << script.str();
    EXPECT_NE(script.str().find("quit"), std::string::npos) << script.str();
    // The layer's init alone stores three values, so reaching ten takes touches that arrived.
    size_t stores = 0;
    for (const auto& line : played)
        stores += line.find("\"ev\":\"store\"") != std::string::npos;
    EXPECT_GE(stores, 10u) << "the touches did not reach the game";
    EXPECT_NE(script.str().find("cancel "), std::string::npos) << script.str();
    // Counts trace lines by their text, so it relies on the key being written directly before the
    // value.
    auto stored = [&](const std::string& key, int value) {
        std::string member = "\"key\":\"" + key + "\",\"value\":" + std::to_string(value);
        return std::count_if(played.begin(), played.end(),
                             [&](const std::string& line) { return line.find(member) != std::string::npos; });
    };
    EXPECT_EQ(stored("cancelX", 52000), 1) << "the drag cut by the lost focus was not cancelled where it was";
    // With no scaling in a 640 high design, the late release at window y 320 would be stored as
    // (640 - 320) * 100 = 32000; the other two releases, at 414 and 21, give 22600 and 61900 and
    // cannot be mistaken for it.
    EXPECT_EQ(stored("upY", 32000), 0) << "the button's late release ended the cancelled touch again";
    EXPECT_EQ(played, replayed) << "recording:\n" << script.str();
}

TEST(RecordReplay, ARecordingKeepsItsStartAndReplaysTheSameOnAFreshStore) {
    // A window run over a save that matters (its values are read at launch), at another screen than the
    // launch's, on a fixed day and with the window's own seed; the replay names none of that.
    TestApplication app;
    const testsupport::ScratchDir scratch("record-start");
    const std::filesystem::path& dir = scratch.path();
    std::string assets = std::string(FURBELLIA_SOURCE_DIR) + "/tests/engine/sdl/data";
    auto save = dir / "window.sqlite";
    {
        // The inner block drops this handle before the game opens the same file.
        auto store = engine::openSqliteStore(save.string());
        store->setIntegerForKey("base", 777);
        // InputLayer does not read this key; it puts a space, an equals sign, a percent sign and a
        // negative number into the save the run starts from.
        store->setIntegerForKey("odd key=%", -3);
    }

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv(testsupport::testRendererVariable().c_str(), "software", 1);
    // The first test leaves it at the end of the list; without the reset no event would be pushed,
    // not even the quit.
    injected = 0;
    injecting = true;
    int windowStatus =
        runDesktopWith({"--assets", assets, "--store", save.string(), "--start", "StartedScene", "--date",
                        "2024-02-29", "--record", (dir / "played.txt").string(), "--trace",
                        (dir / "window.jsonl").string(), "--until", "20"});
    injecting = false;
    unsetenv(testsupport::testRendererVariable().c_str());
    ASSERT_EQ(windowStatus, 0);
    ASSERT_EQ(injected, playerInput().size()) << "the window run ended before all input was played";

    auto fresh = dir / "fresh.sqlite";
    // Neither --start, --date nor a seed is passed, and the store is a new path, so the scene, the
    // day, the saved 777 and the random draw can match only if the recording carries them.
    int replayStatus =
        runDesktopWith({"--headless", "--assets", assets, "--store", fresh.string(), "--script",
                        (dir / "played.txt").string(), "--trace", (dir / "replay.jsonl").string()});
    ASSERT_EQ(replayStatus, 0);

    auto played = traceEvents(dir / "window.jsonl");
    std::stringstream script;
    script << std::ifstream(dir / "played.txt").rdbuf();
    auto has = [&](const std::string& text) {
        return std::any_of(played.begin(), played.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("\"scene\":\"StartedScene\"")) << "--start did not start the window run there";
    EXPECT_TRUE(has("\"key\":\"savedBase\",\"value\":77700")) << "the save was not read at launch";
    EXPECT_TRUE(has("\"key\":\"today\",\"value\":2900")) << "--date was not the day of the window run";
    EXPECT_EQ(played, traceEvents(dir / "replay.jsonl")) << "recording:\n" << script.str();
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "the replay wrote to the store named by --store";
}

} // namespace
