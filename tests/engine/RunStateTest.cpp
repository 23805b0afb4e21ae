// One run of the engine is one object: whatever a run changed, the next starts without it, and the run's end
// takes the scenes down while what they use on their way out is still there.
#include "engine/runtime/RunState.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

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

} // namespace

TEST(RunState, TheNextRunStartsWithNothingThePreviousOneChanged) {
    const Date fixed{2001, 2, 3};
    std::ostringstream trace;
    unsigned firstArrival = 0;
    {
        RunState run;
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

    RunState next;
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
