/*
 * Runs actions and timers on nodes inside a HeadlessEngine, whose clock moves only when a test
 * advances it, and checks when callbacks fire and what values are left behind. Callbacks note
 * engine.now() or bump a counter, and the test compares these with times worked out by hand. Time
 * passes in whole frames of 1/60 s, so a step due inside a frame is seen at that frame's end, and
 * one frame is the usual tolerance. Node pointers stay owned by their scene, so they may be used
 * only while that scene and node live.
 */
#include "EngineTestSupport.h"

#include "engine/actions/Actions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using enginetest::runSceneWithNode;

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

// Guards against drift: if every 10 s delay lost even one frame when handing over to the next
// step, the last calls would be about a second late, far beyond the one-frame tolerance.
TEST(Actions, RepeatForeverKeepsItsBeatForTenMinutes) {
    HeadlessEngine engine;
    Node* node = runSceneWithNode(engine);
    int calls = 0;
    std::vector<double> at;
    auto call = [&] {
        ++calls;
        at.push_back(engine.now());
    };
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create(call), DelayTime::create(10),
                                                           CallFunc::create(call), DelayTime::create(10))));
    // 600 s is 36000 frames. The first call comes at the start and then one every 10 s, so calls 1
    // to 60 are due at 0, 10, ... 590 and call 61 needs the very last frame.
    engine.advanceFrames(36000 - 1);
    EXPECT_EQ(calls, 60) << "one frame before t = 600";
    engine.advanceFrames(1);
    EXPECT_EQ(calls, 61) << "in the frame ending at t = 600";
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_NEAR(at[i], 10.0 * i, kFrame) << "call " << i + 1;
}

// Time left over when a step ends inside a frame must be passed to the next step. Were it dropped,
// each of the 200 steps could add up to a frame of delay and the upper bound below would soon
// fail.
TEST(Actions, CallsInASequenceOfShortStepsLandWithinAFrameOfTheirTime) {
    HeadlessEngine engine;
    Node* node = runSceneWithNode(engine);
    // Durations that are not multiples of a frame, so every step ends inside a frame.
    const std::vector<double> steps = {0.25, 0.1, 0.37, 0.013, 0.5, 0.0, 0.77, 0.31, 0.05, 1.234};
    std::vector<double> fired;
    std::vector<ActionPtr> list;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i % 2)
            list.push_back(MoveBy::create(steps[i], {3, 1}));
        else
            list.push_back(DelayTime::create(steps[i]));
        // The step at index 5 lasts 0 s, so its call is due at the same time as the one before it
        // and both must fire in the same frame.
        list.push_back(CallFunc::create([&] { fired.push_back(engine.now()); }));
    }
    node->runAction(RepeatForever::create(Sequence::create(std::move(list))));
    double round = 0;
    for (double s : steps)
        round += s;
    // The steps sum to 3.597 s, so twenty rounds take 71.94 s. The extra 0.1 s leaves six frames
    // for the last call to land in.
    engine.advance(20 * round + 0.1);
    // An assertion rather than an expectation, because the loop below indexes fired up to this
    // size.
    ASSERT_GE(fired.size(), 20 * steps.size());
    // Running sum of due times. The third call is due at 0.25 + 0.1 + 0.37 = 0.72 s, which is 43.2
    // frames, so it fires at the end of frame 44, at 0.7333 s, inside the window of 0.72 to
    // 0.7367.
    double nominal = 0;
    for (size_t i = 0; i < 20 * steps.size(); ++i) {
        nominal += steps[i % steps.size()];
        // The call runs in the frame whose end is the first at or after its nominal time.
        EXPECT_GE(fired[i], nominal - 1e-6) << "call " << i;
        EXPECT_LT(fired[i], nominal + kFrame) << "call " << i;
    }
}

// The ends at 0.51, 0.505 and 0.515 s are 30.6, 30.3 and 30.9 frames, so all fall in frame 31. The
// second action is due earliest yet must call second: within a frame the start order decides, not
// the exact end time.
TEST(Actions, TwoActionsEndingInOneFrameCallBackInTheOrderStarted) {
    HeadlessEngine engine;
    Node* node = runSceneWithNode(engine);
    std::vector<std::string> order;
    node->runAction(
        Sequence::create(DelayTime::create(0.51), CallFunc::create([&] { order.push_back("first"); })));
    node->runAction(Sequence::create(MoveBy::create(0.505, {10, 0}),
                                     CallFunc::create([&] { order.push_back("second"); })));
    node->runAction(
        Sequence::create(DelayTime::create(0.515), CallFunc::create([&] { order.push_back("third"); })));
    engine.advanceTo(0.5);
    EXPECT_TRUE(order.empty()) << "all three end in the frame after t = 0.5";
    engine.advanceTo(0.51);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(Actions, TweensReachTheirValuesLinearly) {
    HeadlessEngine engine;
    // One row per tween: make builds the action for a fresh node, read picks the property it
    // changes, and half and end are the values wanted after 0.5 s and 1 s. The short way from 350
    // to 10 degrees is +20, so halfway is 360, which fmod brings to 0; the long way would give
    // 180.
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
        std::function<float(Node*)> read;
        float half, end;
    };
    // Every node starts at position (10, 20), scale 1, rotation 350, opacity 255.
    const std::vector<Case> cases = {
        {"MoveTo",
         [] {
             return MoveTo::create(1, {30, 40});
         },
         [](Node* n) { return n->getPositionY(); }, 30, 40},
        {"MoveBy",
         [] {
             return MoveBy::create(1, {-10, 0});
         },
         [](Node* n) { return n->getPositionX(); }, 5, 0},
        {"ScaleTo", [] { return ScaleTo::create(1, 3); }, [](Node* n) { return n->getScaleY(); }, 2, 3},
        {"ScaleToXY", [] { return ScaleTo::create(1, 0.5f, 2); }, [](Node* n) { return n->getScaleX(); },
         0.75f, 0.5f},
        {"RotateToShortWay", [] { return RotateTo::create(1, 10); },
         [](Node* n) { return std::fmod(n->getRotation() + 360, 360.0f); }, 0, 10},
        {"RotateBy", [] { return RotateBy::create(1, -90); }, [](Node* n) { return n->getRotation(); }, 305,
         260},
        {"FadeOut", [] { return FadeOut::create(1); }, [](Node* n) { return float(n->getOpacity()); }, 127.5f,
         0},
        {"FadeTo", [] { return FadeTo::create(1, 55); }, [](Node* n) { return float(n->getOpacity()); }, 155,
         55},
    };
    auto scene = Scene::create("S");
    std::vector<Node*> nodes;
    for (const Case& c : cases) {
        Node* n = scene->addChild(Node::create());
        n->setPosition(10, 20);
        n->setRotation(350);
        n->runAction(c.make());
        nodes.push_back(n);
    }
    // The actions were started before the scene ran. They wait until it does, so all of them begin
    // together here.
    engine.runScene(std::move(scene));
    engine.advance(0.5);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR(cases[i].read(nodes[i]), cases[i].half, 0.6f) << cases[i].name;
    // The halfway check allows 0.6 because opacity may land on a whole number beside 127.5. The
    // end check is tight, since a finished tween has to sit on its target and be gone from the
    // node in that same frame.
    engine.advance(0.5);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NEAR(cases[i].read(nodes[i]), cases[i].end, 1e-3f) << cases[i].name;
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 0u) << cases[i].name;
    }
}

TEST(Actions, ZeroLengthStepsCompleteAtOnceAndSpawnWaitsForItsLongest) {
    HeadlessEngine engine;
    Node* node = runSceneWithNode(engine);
    int calls = 0;
    // None of these steps takes time, so one frame has to carry the sequence through all four. A
    // step that used up a frame of its own would leave calls at 0.
    node->runAction(Sequence::create(MoveTo::create(0, {5, 5}), Hide::create(), DelayTime::create(0),
                                     CallFunc::create([&] { ++calls; })));
    engine.advanceFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(calls, 1);

    // Stays negative if the callback never runs, which the comparison below would then catch.
    double doneAt = -1;
    node->runAction(
        Sequence::create(Spawn::create(MoveBy::create(0.3, {10, 0}), ScaleTo::create(0.6, 2), Show::create()),
                         CallFunc::create([&] { doneAt = engine.now(); })));
    engine.advance(1);
    // The spawn starts after the one frame already run and lasts as long as its longest part, 0.6
    // s, so the call is due near 0.6167 s. The shorter move must not end it at 0.3 s.
    EXPECT_NEAR(doneAt, 1.0 / 60 + 0.6, kFrame);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);

    int rounds = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++rounds; })), 3));
    // Three rounds of 0.1 s need only 0.3 s. A full second leaves room for ten, so a count of 3
    // shows that the repeat stops and then leaves the node.
    engine.advance(1);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(Actions, CallbacksMayStopRemoveOrReplaceWhatRunsThem) {
    // Run under the sanitizer build: none of these may touch freed memory.
    HeadlessEngine engine;
    auto scene = Scene::create("Old");
    Node* stopper = scene->addChild(Node::create());
    Node* remover = scene->addChild(Node::create());
    Node* child = remover->addChild(Node::create());
    Node* replacer = scene->addChild(Node::create());
    engine.runScene(std::move(scene));

    bool ranAfterStop = false;
    stopper->runAction(Sequence::create(CallFunc::create([&] { stopper->stopAllActions(); }),
                                        CallFunc::create([&] { ranAfterStop = true; })));
    // Started after the sequence that stops everything, so it is dropped in the first frame before
    // it has moved the node; x stays 0.
    stopper->runAction(MoveBy::create(1, {100, 0}));
    bool childActed = false;
    child->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { childActed = true; })));
    remover->runAction(
        Sequence::create(CallFunc::create([&] { remover->removeFromParent(); }), MoveBy::create(1, {1, 1})));
    // A timer asking for the same removal as the action above, so whichever comes second meets a
    // node that is already out of the tree.
    remover->schedule([&](float) { remover->removeFromParent(); }, 0.0f, "also");
    // The callback requests a new scene and then stops and removes its own node while it is still
    // running, so the action has to survive until the callback returns.
    replacer->runAction(Sequence::create(DelayTime::create(0.05), CallFunc::create([&] {
                                             Director::getInstance()->replaceScene(Scene::create("New"));
                                             replacer->stopAllActions();
                                             replacer->removeFromParent();
                                         })));
    engine.advanceFrames(1);
    EXPECT_FALSE(ranAfterStop) << "a stopped sequence runs no later step";
    EXPECT_EQ(stopper->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(stopper->getPositionX(), 0);
    // Passes both the 0.05 s of the replacer and the 0.1 s of the child. The old scene is gone
    // afterwards, so its node pointers must not be used from here on; only the flag and the new
    // scene are read.
    engine.advance(0.2);
    EXPECT_FALSE(childActed) << "a removed node's subtree stops at once";
    EXPECT_EQ(engine.scene()->getName(), "New");
}

TEST(Actions, WaitOffStageAndStopWhilePaused) {
    HeadlessEngine engine;
    auto scene = Scene::create("S");
    Node* paused = scene->addChild(Node::create());
    engine.runScene(std::move(scene));

    auto loose = Node::create();
    loose->runAction(MoveBy::create(1, {60, 0}));
    engine.advance(1);
    EXPECT_EQ(loose->getPositionX(), 0) << "not in the running scene: waits";
    // The action's clock starts when the node joins the running scene: half of the 1 s move gives
    // 30, with nothing owed for the second spent outside.
    Node* added = engine.scene()->addChild(std::move(loose));
    engine.advance(0.5);
    EXPECT_NEAR(added->getPositionX(), 30, 0.01);

    int ticks = 0;
    paused->schedule([&](float) { ++ticks; }, 0.1f, "t");
    paused->runAction(MoveBy::create(1, {60, 0}));
    // At 0.25 s the node stands at 15 and has ticked twice. The pause holds both, and the 0.75 s
    // after resume completes exactly one second of active time: x = 60 and ten ticks.
    engine.advance(0.25);
    paused->pause();
    float x = paused->getPositionX();
    int ticksAtPause = ticks;
    engine.advance(1);
    EXPECT_EQ(paused->getPositionX(), x);
    EXPECT_EQ(ticks, ticksAtPause);
    paused->resume();
    engine.advance(0.75);
    EXPECT_NEAR(paused->getPositionX(), 60, 0.01);
    EXPECT_EQ(ticks, 10);
}

TEST(Timers, KeepPhaseCallOncePerPeriodAndMayUnscheduleThemselves) {
    HeadlessEngine engine;
    Node* node = runSceneWithNode(engine);
    std::vector<double> at;
    node->schedule(
        [&](float dt) {
            // The callback is handed the timer's period, not the length of the frame or the time
            // since the last call.
            EXPECT_FLOAT_EQ(dt, 0.2f);
            at.push_back(engine.now());
        },
        0.2f, "coin");
    int fast = 0;
    // The period is shorter than a frame, which holds 3.33 of them, so a frame has to make three
    // or four calls to reach 60 / 0.005 = 12000.
    node->schedule([&](float) { ++fast; }, 0.005f, "fast");
    int once = 0;
    node->schedule(
        [&](float) {
            ++once;
            // Unscheduled from inside its own callback. Without this the timer would fire 120
            // times in the 60 s.
            node->unschedule("once");
        },
        0.5f, "once");
    engine.advance(60);
    ASSERT_EQ(at.size(), 300u);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], 0.2 * (i + 1), kFrame) << "tick " << i;
    EXPECT_NEAR(fast, 12000, 1) << "several periods in one frame give one call each";
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_TRUE(node->isScheduled("coin"));
}

TEST(Timers, CleanupStopsActionsAndTimersOfTheWholeSubtree) {
    HeadlessEngine engine;
    Node* parent = runSceneWithNode(engine);
    Node* child = parent->addChild(Node::create());
    Node* grandchild = child->addChild(Node::create());
    int ticks = 0;
    for (Node* n : {parent, child, grandchild}) {
        n->runAction(MoveBy::create(1, {10, 0}));
        n->schedule([&](float) { ++ticks; }, 0.1f, "t");
    }
    engine.advance(0.5);
    // Called on the parent alone, yet it has to reach the child and grandchild. Each node keeps
    // the 5 units it had moved in its parent's space; cleanup neither finishes the move nor undoes
    // it.
    parent->cleanup();
    int before = ticks;
    engine.advance(1);
    EXPECT_EQ(ticks, before);
    for (Node* n : {parent, child, grandchild}) {
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(n->getPositionX(), 5, 0.01);
    }
}

TEST(Actions, FloatDurationsEndInTheFrameOfTheirDecimalTime) {
    HeadlessEngine engine;
    Node* node = runSceneWithNode(engine);
    // 6.3f and 1.1f are a little above 6.3 and 1.1; they must still end in frames 378 and 66.
    const std::vector<std::pair<float, int>> cases = {
        {6.3f, 378}, {1.1f, 66}, {0.2f, 12}, {0.7f, 42}, {2.55f, 153}};
    std::vector<uint64_t> frames(cases.size(), 0);
    // The index is captured by value because the callbacks run long after this loop variable is
    // gone; the vector is captured by reference and outlives them.
    for (size_t i = 0; i < cases.size(); ++i)
        node->runAction(Sequence::create(DelayTime::create(cases[i].first), CallFunc::create([&, i] {
                                             // The count read inside a callback already includes
                                             // the running frame, so a 6.3 s delay reads 378 (6.3
                                             // * 60). A strict comparison against 6.3f would end
                                             // it one frame later.
                                             frames[i] = Director::getInstance()->getTotalFrames();
                                         })));
    engine.advance(7);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(frames[i], static_cast<uint64_t>(cases[i].second)) << cases[i].first;
}
