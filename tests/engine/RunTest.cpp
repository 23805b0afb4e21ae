// One run of the engine is one object: whatever a run changed, the next starts without it, and the run's end
// takes the scenes down while what they use on their way out is still there.
#include "engine/runtime/Run.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"
#include "engine/testing/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;

namespace {

/// Saves and traces on its way out, as a screen that banks its coins when it goes does.
class SavesWhenItGoes : public Layer {
public:
    ~SavesWhenItGoes() override {
        Services::store().setIntegerForKey("banked", 1);
        Trace::emit("banked", {{"coins", int64_t{5}}});
    }
};

/// Makes a scene with one child and gives the child's place in the order of arrival.
unsigned runASceneWithOneChild(std::unique_ptr<Node> child) {
    auto scene = Scene::create("S");
    unsigned arrival = scene->addChild(std::move(child))->getOrderOfArrival();
    Director::getInstance()->runWithScene(std::move(scene));
    return arrival;
}

/// Counts its frames into the store, and keeps what it read of the coins, as a screen does that saves as it
/// plays.
class Counter : public Layer {
public:
    int coinsSeen = -2;
    Counter() { setTicksItself(true); }
    void updateSelf(double) override {
        coinsSeen = Services::store().getIntegerForKey("coin", -1);
        Services::store().setIntegerForKey("frames", Services::store().getIntegerForKey("frames", 0) + 1);
    }
};

/// A scene named `name` holding a counter, made in `engine`'s run.
Counter* runCounter(HeadlessEngine& engine, const std::string& name) {
    engine.use();
    auto scene = Scene::create(name);
    auto* counter = scene->addChild(std::make_unique<Counter>());
    engine.runScene(std::move(scene));
    return counter;
}

} // namespace

TEST(Run, TwoEnginesSteppedInTurnEachKeepTheirSceneStoreTraceAndClock) {
    HeadlessEngine first;
    first.store().setIntegerForKey("coin", 120);
    Counter* one = runCounter(first, "First");
    HeadlessEngine second; // made while the first is running, as a second game in the same process
    Counter* two = runCounter(second, "Second");
    for (int frame = 0; frame < 30; ++frame) {
        first.advanceFrames(1);
        if (frame % 3 == 0) second.advanceFrames(1);
    }
    ASSERT_NE(first.scene(), nullptr);
    ASSERT_NE(second.scene(), nullptr);
    EXPECT_EQ(first.scene()->getName(), "First");
    EXPECT_EQ(second.scene()->getName(), "Second");
    EXPECT_EQ(one->coinsSeen, 120) << "the first game read another run's store";
    EXPECT_EQ(two->coinsSeen, -1);
    EXPECT_EQ(first.store().getIntegerForKey("frames", 0), 30);
    EXPECT_EQ(second.store().getIntegerForKey("frames", 0), 10);
    EXPECT_EQ(first.director().getTotalFrames(), 30u);
    EXPECT_EQ(second.director().getTotalFrames(), 10u);
    EXPECT_EQ(first.traceLines("store").size(), 30u);
    EXPECT_EQ(second.traceLines("store").size(), 10u);
    EXPECT_NEAR(first.now(), 0.5, 1e-9);
    EXPECT_NEAR(second.now(), 10 / 60.0, 1e-9);
    const auto last = second.traceLines("store").back();
    EXPECT_NE(last.find("\"t\":0.167"), std::string::npos) << "stamped with another run's time: " << last;

    // The second game's end leaves the first as it was, and current again.
    { HeadlessEngine third; }
    first.advanceFrames(1);
    EXPECT_EQ(first.store().getIntegerForKey("frames", 0), 31);
    EXPECT_EQ(Services::store().getIntegerForKey("coin", -1), 120);
}

TEST(Run, TheNextRunStartsWithNothingThePreviousOneChanged) {
    const Date fixed{2001, 2, 3};
    std::ostringstream trace;
    unsigned firstArrival = 0;
    {
        engine::Run run;
        Trace::openStream(&trace);
        setToday(fixed);
        SceneRegistry::add("S", [] { return Scene::create("S"); });
        Services::store().setIntegerForKey("coin", 5);
        Services::random().seed(7);
        Director::getInstance()->setAnimationInterval(1.0 / 30.0);
        firstArrival = runASceneWithOneChild(std::make_unique<SavesWhenItGoes>());
        for (int i = 0; i < 3; ++i)
            Director::getInstance()->mainLoop();
        runASceneWithOneChild(std::make_unique<Layer>());
    }
    EXPECT_NE(trace.str().find("\"ev\":\"banked\""), std::string::npos)
        << "the scene went after the trace was closed:\n"
        << trace.str();

    engine::Run next;
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(Trace::time(), 0);
    EXPECT_FALSE(Trace::enabled());
    EXPECT_TRUE(SceneRegistry::names().empty());
    EXPECT_FALSE(today() == fixed);
    EXPECT_EQ(Services::store().getIntegerForKey("coin", -1), -1);
    EXPECT_EQ(Services::store().getIntegerForKey("banked", -1), -1);
    EXPECT_EQ(Services::random().seedValue(), 1u);
    EXPECT_EQ(runASceneWithOneChild(std::make_unique<Layer>()), firstArrival)
        << "nodes are numbered from the start again";
}

namespace {

/// A game's own value kept per run; counts how many of it have gone.
struct Kept {
    static inline int ended = 0;
    int value = 0;
    ~Kept() { ++ended; }
};

/// An application that does nothing, to see which one each run finds.
class Idle : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

} // namespace

TEST(Run, EachRunHasItsOwnValuesOfTheGameAndItsOwnApplication) {
    Kept::ended = 0;
    Idle outside; // made before any run, as a test's application often is
    engine::Run::local<Kept>().value = 1;
    {
        engine::Run first;
        EXPECT_EQ(Application::getInstance(), &outside) << "a run that made none uses one made outside any";
        engine::Run::local<Kept>().value = 2;
        auto firstApp = std::make_unique<Idle>();
        engine::Run second;
        EXPECT_EQ(engine::Run::local<Kept>().value, 0) << "a run starts with the game's values fresh";
        engine::Run::local<Kept>().value = 3;
        Idle secondApp;
        EXPECT_EQ(Application::getInstance(), &secondApp);
        first.makeCurrent();
        EXPECT_EQ(engine::Run::local<Kept>().value, 2);
        EXPECT_EQ(Application::getInstance(), firstApp.get());
        second.makeCurrent();
        EXPECT_EQ(engine::Run::local<Kept>().value, 3);
        EXPECT_EQ(Application::getInstance(), &secondApp);
        firstApp.reset();
        first.makeCurrent();
        EXPECT_EQ(Application::getInstance(), &outside);
        EXPECT_EQ(Kept::ended, 0);
    }
    EXPECT_EQ(Kept::ended, 2) << "each run's value goes with its run";
    EXPECT_EQ(engine::Run::local<Kept>().value, 1) << "outside any run, the process's own";
    EXPECT_EQ(Application::getInstance(), &outside);
}

TEST(Run, ANodeReachesTheDirectorAndServicesOfTheRunItWasMadeIn) {
    auto loose = Node::create(); // made outside any run
    HeadlessEngine first;
    first.use();
    auto made = Node::create();
    HeadlessEngine second;
    Director* firstDirector = &first.director();
    Director* secondDirector = &second.director();
    second.use(); // the current run from here on
    EXPECT_EQ(&made->getDirector(), firstDirector);
    EXPECT_EQ(&loose->getDirector(), secondDirector) << "a node of no run reaches the current one";
    made->getDirector().store().setIntegerForKey("coin", 120);
    made->getDirector().audio().play("m_bg.mp3", true, 1.0f);
    EXPECT_EQ(first.store().getIntegerForKey("coin", -1), 120);
    EXPECT_EQ(second.store().getIntegerForKey("coin", -1), -1);
    EXPECT_EQ(first.sounds().size(), 1u);
    EXPECT_TRUE(second.sounds().empty());
}
