// The frame loop against a host of the test's own making: no SDL, no window, a clock the test moves by hand.
// What a browser host relies on is here: one turn steps as the clock asks and returns, and the loop says when
// the run is over.
#include "engine/host/FrameLoop.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/services/Recording.h"
#include "engine/services/Trace.h"
#include "engine/testing/RecordingRenderer.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestRunConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace engine;

namespace {

// The launch hands this to the director as its animation interval, so it is the game time of one
// frame: a run until 1.0 second is sixty frames.
constexpr double kStep = 1.0 / 60.0;

// Gives the loop everything it asks of the outside world and never waits. The fields are public
// because the tests drive the run through them: they move `clock`, queue `input`, and read back
// the counters and the surface size.
class FakeHost : public Host {
public:
    explicit FakeHost(bool realTime) : realTime_(realTime) {}

    bool open(std::string&) override { return true; }
    // Deliberately unlike the 800 by 480 design size, so a test can tell which of the two sizes
    // reached the view.
    Size frameSize() const override { return {548, 320}; }
    void createSurface(Size designSize) override { surface = designSize; }
    bool realTime() const override { return realTime_; }
    double wallSeconds() const override { return clock; }
    // Appends, keeping whatever `events` already holds, then empties the queue so that an event is
    // delivered in one poll only.
    void pollInput(std::vector<InputEvent>& events) override {
        events.insert(events.end(), input.begin(), input.end());
        input.clear();
    }
    // The count is taken when a frame begins and `presents` when it is shown, so comparing the two
    // reveals a frame begun and never presented.
    Renderer* beginFrame() override {
        ++frames;
        return &renderer;
    }
    void present() override { ++presents; }
    bool capture(const std::string&, const std::function<void(Renderer&)>&) override { return false; }
    std::unique_ptr<AudioPlayer> createAudio() override { return std::make_unique<RecordingAudioPlayer>(); }
    FileResources::TextMeasurer textMeasurer() const override { return nullptr; }
    void openUrl(const std::string&) override {}
    std::string saveFolder() const override { return folder; }

    double clock = 100; // any origin: only differences count
    std::vector<InputEvent> input;
    Size surface;
    int frames = 0;
    int presents = 0;
    // Must stay declared above `folder`, whose initializer calls it: members are initialized in
    // declaration order.
    testsupport::ScratchDir scratch{"frame-loop"};
    std::string folder = scratch.file("save");
    RecordingRenderer renderer;

private:
    bool realTime_;
};

/// Notes the frame each back key arrives in.
class KeyLayer : public Layer {
public:
    // The listener copies the pointer, so the vector must outlive the layer. The frame number is
    // read when the key arrives, not when the layer is made; a key delivered before the first step
    // notes 0.
    explicit KeyLayer(std::vector<uint64_t>* keys) {
        KeyboardListener l;
        l.onKeyReleased = [keys](KeyCode) { keys->push_back(Director::getInstance()->getTotalFrames()); };
        Director::getInstance()->getEventDispatcher().addKeyboardListener(l, this);
    }
};

/// Launches as the game does: sets the director up, registers its screens and runs the first one.
class TestApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->getView().setDesignResolutionSize(800, 480, ResolutionPolicy::ExactFit);
        director->setDisplayStats(true);
        director->setAnimationInterval(kStep);
        // Both factories are registered before `create("First")` looks one up. `name` is captured
        // by value because the loop variable is gone when a factory runs; the string literal it
        // points to lasts. `this` is captured too, so the application must be alive whenever a
        // scene is created.
        for (const char* name : {"First", "Second"})
            SceneRegistry::add(name, [this, name] {
                auto scene = Scene::create(name);
                scene->addChild(std::make_unique<KeyLayer>(&keys));
                return scene;
            });
        director->runWithScene(SceneRegistry::create("First"));
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    std::vector<uint64_t> keys;
};

// Makes one back key step for each number, in the order given, with no point and no file name.
automation::Script keyBackAt(std::initializer_list<uint64_t> frames) {
    automation::Script script;
    for (uint64_t f : frames)
        script.steps.push_back({f, automation::ScriptStep::Kind::KeyBack, {}, {}});
    return script;
}

class FrameLoopTest : public ::testing::Test {
protected:
    // The key listeners in the scenes point into `app->keys`, so the loop is destroyed before the
    // application.
    void TearDown() override {
        loop.reset();
        app.reset();
    }

    /// A loop over `host`, started, its trace in `trace`.
    FrameLoop& started(Host& host, automation::Options options, automation::Script script = {}) {
        // The hosts and `trace` are declared above `loop`, so they are still there when it is
        // destroyed.
        loop = std::make_unique<FrameLoop>(host, testsupport::testRunConfig(), std::move(options),
                                           std::move(script));
        Trace::openStream(&trace);
        // The loop calls the function to create the application during its launch; 0 means the
        // launch succeeded. This has to be an EXPECT, since a gtest ASSERT returns without a value
        // and cannot be used in a function that returns a reference.
        EXPECT_EQ(loop->start([this] { app = std::make_unique<TestApplication>(); }), 0);
        return *loop;
    }

    // The application outlives the loop, whose run tears the scenes down.
    std::unique_ptr<TestApplication> app;
    std::ostringstream trace;
    FakeHost realTimeHost{true};
    FakeHost stepHost{false};
    std::unique_ptr<FrameLoop> loop;
};

} // namespace

TEST_F(FrameLoopTest, AHostThatIsNotInRealTimeStepsOncePerTurnUntilTheEnd) {
    automation::Options options;
    options.until = 1.0;
    FrameLoop& run = started(stepHost, options, keyBackAt({0, 30, 60}));
    EXPECT_EQ(stepHost.surface.width, 800) << "the surface is made at the design size the launch chose";
    int turns = 0;
    // The cap of 1000 turns makes a run that never ends fail the checks below instead of hanging
    // the test.
    while (!run.isOver() && turns < 1000) {
        run.stepOnce();
        ++turns;
        if (turns == 10) {
            EXPECT_EQ(run.frame(), 10u);
        }
    }
    // The command at frame 60 still runs although frame 60 is never stepped, so the total stays at
    // 60 while `keys` ends with 60.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 60u);
    EXPECT_EQ(turns, 61) << "sixty steps, then the turn that runs the last frame's commands and ends";
    EXPECT_EQ(app->keys, (std::vector<uint64_t>{0, 30, 60})) << "each command at the start of its frame";
    EXPECT_EQ(stepHost.frames, 0) << "nothing is shown when nobody watches";
    run.stepOnce();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 60u) << "an ended run does not step";
    EXPECT_EQ(run.finish(), 0);
    EXPECT_NE(trace.str().find("\"ev\":\"exit\""), std::string::npos);
}

TEST_F(FrameLoopTest, ARealTimeHostStepsWithItsClockAndCatchesUpAtMostFiveSteps) {
    FrameLoop& run = started(realTimeHost, {});
    Director* director = Director::getInstance();
    // The rows build on one another, because the clock and the frame total carry over, so they
    // cannot be reordered or removed singly.
    struct Turn {
        double seconds;  // the host's clock moves this far before the turn
        uint64_t frames; // steps run so far after it
        bool drew;       // whether the turn showed a frame
    };
    // After the third row 0.001 s is left over. Half a step makes about 0.0093 s, less than the
    // 0.0167 s of a step; the next half makes about 0.0177 s and runs one. Ten seconds would be
    // 600 steps, but the total goes from 4 to 9. The last row adds only one step, which shows the
    // backlog was dropped.
    const Turn turns[] = {
        {0, 0, true},  // the first turn shows the launch frame
        {0, 0, false}, // nothing due, nothing new to show
        {3 * kStep + 0.001, 3, true},
        {0.5 * kStep, 3, false}, // half a step is kept for the next turn
        {0.5 * kStep, 4, true},
        {10.0, 9, true}, // a ten-second stall catches up five steps, the rest is let go
        {kStep + 0.0001, 10, true},
    };
    for (const Turn& t : turns) {
        realTimeHost.clock += t.seconds;
        run.stepOnce();
        EXPECT_EQ(director->getTotalFrames(), t.frames) << "after " << t.seconds << " s";
        EXPECT_EQ(run.drewLastTurn(), t.drew) << "after " << t.seconds << " s";
        if (!t.drew) {
            EXPECT_GT(run.secondsToNextStep(), 0);
        }
    }
    EXPECT_EQ(realTimeHost.presents, realTimeHost.frames);

    // The clock has not moved since the last turn, so no step is due and only this event can cause
    // the drawing.
    realTimeHost.input.push_back({InputEvent::Kind::Exposed, {}});
    run.stepOnce();
    EXPECT_TRUE(run.drewLastTurn()) << "a surface that may have lost its picture is shown again";
    EXPECT_EQ(director->getTotalFrames(), 10u);

    // Both events arrive in one poll, key first: the key must still reach the layer although the
    // same batch ends the run.
    realTimeHost.input.push_back({InputEvent::Kind::KeyBack, {}});
    realTimeHost.input.push_back({InputEvent::Kind::Quit, {}});
    run.stepOnce();
    EXPECT_EQ(app->keys, (std::vector<uint64_t>{10})) << "input is delivered before the turn's steps";
    EXPECT_TRUE(run.isOver());
    EXPECT_EQ(run.finish(), 0);
}

TEST_F(FrameLoopTest, StartRunsTheNamedSceneFirstAndKeepsWhatTheLaunchSetUp) {
    automation::Options options;
    options.startScene = "Second";
    FrameLoop& run = started(stepHost, options);
    Director* director = Director::getInstance();
    // An ASSERT, because the next line dereferences the scene.
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getName(), "Second");
    EXPECT_EQ(director->getSceneStack().size(), 1u) << "the launch's own first scene is gone";
    EXPECT_EQ(director->getView().getDesignResolutionSize().width, 800);
    EXPECT_EQ(director->getView().getFrameSize().width, 548);
    EXPECT_TRUE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), kStep);
    // Swapping the launch's scene for the named one costs no frame, so the first step of the run
    // is also the first of the named scene.
    EXPECT_EQ(director->getTotalFrames(), 0u);
    run.stepOnce();
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(FrameLoopTest, AStartSceneNobodyRegisteredIsAUsageError) {
    automation::Options options;
    options.startScene = "Nowhere";
    // Built here and not by `started`, which expects a status of 0. As a local it is destroyed
    // before `TearDown` releases the application.
    FrameLoop run(stepHost, testsupport::testRunConfig(), options, {});
    testing::internal::CaptureStderr();
    int status = run.start([this] { app = std::make_unique<TestApplication>(); });
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    // The known names exist only because the launch registered them, so the scene is looked up
    // after the application has launched.
    EXPECT_NE(said.find("unknown scene 'Nowhere' (known: First Second)"), std::string::npos) << said;
}
