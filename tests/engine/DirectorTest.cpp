/*
 * Steps the director through scene changes on a headless engine's virtual clock and checks what
 * runs, what is drawn and when scenes die. Scene requests take effect at the end of a frame, so
 * the tests advance at least one frame before looking at the result. Probes collect touches and
 * destruction times from inside the scenes, while a recording renderer shows the draw calls and
 * the pictures held or loaded early. Timings are compared to within a frame or less. The last test
 * stands apart and covers the view's conversion between pixels and design units.
 */
#include "EngineTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// One step of the virtual clock, used as the tolerance where an event may land on the neighbouring
// frame.
constexpr double kFrame = 1.0 / 60.0;

/// A scene that notes when it is destroyed, how often its touch listener was asked and when its timer runs.
struct Probe {
    // Negative while the scene is alive; the tests read any value from 0 up as destroyed.
    double destroyedAt = -1;
    int touches = 0;
    std::vector<double> ticks;
};

class ProbeLayer : public Layer {
public:
    // The clock comes as a function because it has to be read at destruction, not when the layer
    // is built.
    ProbeLayer(Probe* probe, std::function<double()> now) : probe_(probe), now_(std::move(now)) {}
    ~ProbeLayer() override { probe_->destroyedAt = now_(); }
    bool init() override {
        TouchListener l;
        l.onTouchBegan = [this](Touch*) {
            ++probe_->touches;
            return true;
        };
        Director::getInstance()->getEventDispatcher().addTouchListener(l, this);
        return true;
    }

private:
    Probe* probe_;
    std::function<double()> now_;
};

// The layer keeps a reference to the engine and a raw pointer to the probe, and its destructor
// uses both. Declare the probe before the engine in a test, so that it is destroyed after it.
std::unique_ptr<Scene> probeScene(const std::string& name, Probe* probe, HeadlessEngine& engine) {
    auto scene = Scene::create(name);
    auto layer = std::make_unique<ProbeLayer>(probe, [&engine] { return engine.now(); });
    // make_unique only constructs the layer; without this call no touch listener would be
    // registered and the touch counts would stay 0.
    layer->init();
    scene->addChild(std::move(layer));
    return scene;
}
} // namespace

TEST(Director, FadeRunsBothScenesThenDestroysTheOldOneAtItsEnd) {
    Probe oldProbe, newProbe; // outlive the engine, which destroys the scenes that write to them
    HeadlessEngine engine;
    engine.runScene(probeScene("Old", &oldProbe, engine));
    engine.advance(0.5);

    auto incoming = probeScene("New", &newProbe, engine);
    double delayedCallAt = -1;
    // Queued before the scene runs, so the moment it fires shows when the scene began to tick: 0.5
    // s after the request, halfway through the fade.
    incoming->runAction(
        Sequence::create(DelayTime::create(0.5), CallFunc::create([&] { delayedCallAt = engine.now(); })));
    double requestedAt = -1;
    int oldTicks = 0;
    engine.scene()->schedule([&](float) { ++oldTicks; }, 0, "t");
    engine.scene()->runAction(Sequence::create(
        DelayTime::create(0.1),
        CallFunc::create([&, s = std::make_shared<std::unique_ptr<Scene>>(std::move(incoming))] {
            requestedAt = engine.now();
            Director::getInstance()->replaceScene(std::move(*s), Transition::fade(1));
            EXPECT_EQ(engine.scene()->getName(), "Old") << "the request waits for the end of the frame";
        })));
    engine.advance(0.1);
    ASSERT_GT(requestedAt, 0);
    ASSERT_NE(Director::getInstance()->getActiveTransition(), nullptr);

    // Touches go nowhere while the fade runs.
    engine.touchDown(500, 300);
    engine.touchUp(500, 300);
    engine.advanceTo(requestedAt + 0.5);
    EXPECT_NEAR(delayedCallAt, requestedAt + 0.5, kFrame) << "the new scene ticks from the start";
    int ticksMid = oldTicks;
    // One frame short of the end of the 1 s fade: the old scene must still be ticking and alive,
    // and a touch must still reach neither scene.
    engine.advanceTo(requestedAt + 1 - kFrame);
    EXPECT_GT(oldTicks, ticksMid) << "the old scene ticks until the end";
    EXPECT_LT(oldProbe.destroyedAt, 0);
    engine.touchDown(500, 300);
    engine.touchUp(500, 300);
    engine.advanceTo(requestedAt + 1);
    EXPECT_NEAR(oldProbe.destroyedAt, requestedAt + 1, 1e-9);
    EXPECT_EQ(Director::getInstance()->getActiveTransition(), nullptr);
    EXPECT_EQ(oldProbe.touches + newProbe.touches, 0);
    // The first touch after the fade reaches the new scene, which shows that the zero count above
    // came from the transition and not from a dead listener.
    engine.touchDown(500, 300);
    EXPECT_EQ(newProbe.touches, 1);

    auto scenes = engine.traceLines("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NE(scenes[0].find(R"("op":"run","scene":"Old","transition":"none","seconds":0)"),
              std::string::npos)
        << scenes[0];
    EXPECT_NE(scenes[1].find(R"("op":"replace","scene":"New","transition":"fade","seconds":1)"),
              std::string::npos)
        << scenes[1];
    // rfind from position 0 is a prefix test. The clock stood at 0.5 and the delay added 0.1, so
    // the line must carry the time of the request and not the end of the fade at 1.6.
    EXPECT_EQ(scenes[1].rfind(R"({"t":0.600,)", 0), 0u) << scenes[1];
}

TEST(Director, RequestsDuringATransitionWaitForItsEndAndTheLatestWins) {
    Probe a, b, c, d;
    HeadlessEngine engine;
    engine.runScene(probeScene("A", &a, engine));
    Director::getInstance()->replaceScene(probeScene("B", &b, engine), Transition::pageTurn(1));
    engine.advanceFrames(1);
    const double started = engine.now();
    engine.advance(0.3);
    RecordingRenderer frame = engine.drawFrame();
    ASSERT_FALSE(frame.items().empty());
    EXPECT_EQ(frame.items()[0].kind, RecordingRenderer::Item::Kind::PageTurn);
    EXPECT_NEAR(frame.items()[0].progress, 0.3, 1e-4);
    Director::getInstance()->replaceScene(probeScene("C", &c, engine), Transition::fade(1));
    Director::getInstance()->replaceScene(probeScene("D", &d, engine), Transition::none());
    // No frame has run since D was requested, so C must have been destroyed inside that second
    // call.
    EXPECT_GE(c.destroyedAt, 0) << "the overruled request is dropped";
    engine.advanceTo(started + 1);
    // C never ran, so it leaves no entry; D follows B as soon as the page turn ends.
    EXPECT_EQ(engine.sceneHistory(), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_NE(engine.traceLines("scene")[1].find(R"("transition":"pageturn","seconds":1)"),
              std::string::npos);
    EXPECT_EQ(engine.scene()->getName(), "D");
    EXPECT_NEAR(b.destroyedAt, started + 1, 1e-9) << "replaced without a transition at once";
}

TEST(Director, PushPausesTheSceneBelowAndPopResumesItInPhase) {
    Probe below, above;
    HeadlessEngine engine;
    engine.runScene(probeScene("Below", &below, engine));
    // This raw pointer stays good across the push because the scene below is kept, not destroyed;
    // the same address is expected back after the pop.
    Scene* belowScene = engine.scene();
    belowScene->schedule([&](float) { below.ticks.push_back(engine.now()); }, 0.2f, "coin");
    Node* mover = belowScene->addChild(Node::create());
    // 120 units in 2 s is 60 a second, or 1 a frame, which is why the position check further down
    // allows 1.1.
    mover->runAction(MoveBy::create(2, {120, 0}));
    engine.advanceTo(0.3); // one tick done, 0.1 s into the next period
    Director::getInstance()->pushScene(probeScene("Above", &above, engine));
    engine.advanceFrames(1);
    const double pushed = engine.now();
    float x = mover->getPositionX();
    engine.touchDown(10, 10);
    engine.touchUp(10, 10);
    EXPECT_EQ(below.touches, 0);
    EXPECT_EQ(above.touches, 1);
    engine.advance(5);
    EXPECT_EQ(below.ticks.size(), 1u);
    EXPECT_EQ(mover->getPositionX(), x);

    Director::getInstance()->popScene();
    engine.advanceFrames(1);
    const double popped = engine.now();
    EXPECT_GE(above.destroyedAt, 0);
    EXPECT_EQ(engine.scene(), belowScene);
    engine.advance(1);
    ASSERT_GE(below.ticks.size(), 2u);
    // The period had 0.2 - (pushed - 0.2) left when paused.
    double left = 0.2 - (pushed - 0.2);
    // With the push done at about 0.317, some 0.117 of the 0.2 s period is spent and 0.083 is
    // left. The second tick is due that long after the pop, not a full period later.
    EXPECT_NEAR(below.ticks[1], popped + left, kFrame);
    EXPECT_NEAR(mover->getPositionX(), 60 * (pushed + 1), 1.1f);
    engine.touchDown(10, 10);
    EXPECT_EQ(below.touches, 1);
    EXPECT_EQ(engine.sceneHistory(), (std::vector<std::string>{"Below", "Above", "Below"}));
}

TEST(Director, StoppedAnimationRunsNoFrames) {
    Probe p;
    HeadlessEngine engine;
    engine.runScene(probeScene("S", &p, engine));
    int ticks = 0;
    engine.scene()->schedule([&](float) { ++ticks; }, 0.5f, "t");
    engine.advance(1);
    engine.background();
    engine.advance(3);
    // The clock itself stands still in the background, so the 3 s asked for here add neither time
    // nor ticks. After the return, one more second gives ticks 3 and 4 at the old rhythm.
    EXPECT_NEAR(engine.now(), 1, 1e-9);
    EXPECT_EQ(ticks, 2);
    engine.foreground();
    engine.advance(1);
    EXPECT_EQ(ticks, 4);
    EXPECT_NEAR(engine.now(), 2, 1e-9);
}

TEST(Director, VirtualTimeIsFramesTimesInterval) {
    HeadlessEngine engine;
    engine.advanceFrames(216000); // an hour
    // Exact equality on purpose: adding 1/60 up 216000 times would gather rounding error, while
    // frame count times interval does not.
    EXPECT_EQ(engine.now(), 216000 * (1.0 / 60.0));
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 216000u);
}

TEST(Director, FadeDrawsOutgoingThenIncomingUnderBlack) {
    HeadlessEngine engine;
    auto* res = enginetest::installFakeResources();
    (void)res;
    auto scene = Scene::create("A");
    scene->addChild(Sprite::create("a.png"));
    engine.runScene(std::move(scene));
    auto next = Scene::create("B");
    next->addChild(Sprite::create("b.png"));
    Director::getInstance()->replaceScene(std::move(next), Transition::fade(1));
    engine.advanceFrames(1);
    struct Case {
        int frames;
        std::string picture;
        int alpha;
    };
    int done = 0;
    // Frames are counted from the start of a 60-frame fade. At 15 the black is half in, 255 * 0.5
    // or about 128; at 30 it is full and the incoming scene has taken over beneath it; at 45 it is
    // half gone again.
    for (Case c : {Case{15, "a.png", 128}, Case{30, "b.png", 255}, Case{45, "b.png", 128}}) {
        engine.advanceFrames(c.frames - done);
        done = c.frames;
        RecordingRenderer r;
        Director::getInstance()->drawScene(r);
        ASSERT_EQ(r.items().size(), 2u);
        EXPECT_EQ(r.items()[0].what, c.picture) << c.frames;
        EXPECT_EQ(r.items()[1].kind, RecordingRenderer::Item::Kind::Fill);
        EXPECT_NEAR(r.items()[1].color.a, c.alpha, 1) << c.frames;
    }
    engine.advanceFrames(15);
    RecordingRenderer r;
    Director::getInstance()->drawScene(r);
    // At frame 60 the fade is over, so the black fill is gone and only the picture remains.
    ASSERT_EQ(r.items().size(), 1u);
    EXPECT_EQ(r.items()[0].what, "b.png");
}

TEST(Director, PicturesAheadAreKeptAndLoadedOnceTheTransitionIsOver) {
    HeadlessEngine engine;
    enginetest::installFakeResources();
    auto scene = Scene::create("A");
    scene->addChild(Sprite::create("a.png"))->setPicturesAhead({"a_later.png"});
    engine.runScene(std::move(scene));
    auto next = Scene::create("B");
    // b2.png is named by both the scene and its sprite, yet is expected only once in the prefetch
    // list.
    next->setPicturesAhead({"b_next_screen.png", "b2.png"});
    next->addChild(Sprite::create("b.png"))->setPicturesAhead({"b2.png"});
    Director::getInstance()->replaceScene(std::move(next), Transition::fade(1));
    engine.advanceFrames(1);

    RecordingRenderer r;
    Director::getInstance()->drawScene(r);
    // The outgoing scene still draws, so it keeps what it has; the incoming scene's own pictures load now.
    EXPECT_EQ(r.retained(),
              (std::set<std::string>{"a.png", "a_later.png", "b.png", "b_next_screen.png", "b2.png"}));
    EXPECT_EQ(r.prefetched(), (std::vector<std::string>{"b.png"}));

    // One frame past the 60 of the fade: the outgoing pictures are let go, and only now are the
    // ones ahead loaded.
    engine.advanceFrames(61);
    RecordingRenderer after;
    Director::getInstance()->drawScene(after);
    EXPECT_EQ(after.retained(), (std::set<std::string>{"b.png", "b_next_screen.png", "b2.png"}));
    EXPECT_EQ(after.prefetched(), (std::vector<std::string>{"b_next_screen.png", "b2.png"}));
}

TEST(Director, OutgoingPicturesAreKeptOnlyWhileTheTransitionStillDrawsThatScene) {
    // One renderer over the whole transition, as a window has: the director must tell it again when the
    // outgoing scene stops being drawn, or its pictures stay held beside the incoming one's.
    struct Case {
        Transition transition;
        int frames;
        std::set<std::string> retained;
    };
    const std::set<std::string> both{"a.png", "b.png"}, incoming{"b.png"};
    // A fade stops drawing the outgoing scene at its midpoint, frame 30, so 28 still holds both
    // and 31 only the incoming. A page turn shows the old page to its end, so 45 holds both and 61
    // does not.
    for (const Case& c : {Case{Transition::fade(1), 15, both}, Case{Transition::fade(1), 28, both},
                          Case{Transition::fade(1), 31, incoming}, Case{Transition::pageTurn(1), 45, both},
                          Case{Transition::pageTurn(1), 61, incoming}}) {
        HeadlessEngine engine;
        enginetest::installFakeResources();
        auto scene = Scene::create("A");
        scene->addChild(Sprite::create("a.png"));
        engine.runScene(std::move(scene));
        auto next = Scene::create("B");
        next->addChild(Sprite::create("b.png"));
        Director::getInstance()->replaceScene(std::move(next), c.transition);
        engine.advanceFrames(1);
        RecordingRenderer r;
        Director::getInstance()->drawScene(r);
        EXPECT_EQ(r.retained(), both);
        engine.advanceFrames(c.frames);
        r.clear();
        Director::getInstance()->drawScene(r);
        EXPECT_EQ(r.retained(), c.retained) << c.transition.name() << " after " << c.frames << " frames";
    }
}

TEST(View, ExactFitStretchesAndFlips) {
    View v;
    v.setDesignResolutionSize(1096, 640, ResolutionPolicy::ExactFit);
    // Twice the design width but 1.5 times its height, so swapped or shared scales would show.
    // Pixel y runs down and design y up: pixel (548, 720) gives 548 / 2 = 274 and (960 - 720) /
    // 1.5 = 160.
    v.setFrameSize(2192, 960);
    Vec2 d = v.pixelToDesign({2192, 0});
    EXPECT_FLOAT_EQ(d.x, 1096);
    EXPECT_FLOAT_EQ(d.y, 640);
    d = v.pixelToDesign({548, 720});
    EXPECT_FLOAT_EQ(d.x, 274);
    EXPECT_FLOAT_EQ(d.y, 160);
    Vec2 p = v.designToPixel({274, 160});
    EXPECT_FLOAT_EQ(p.x, 548);
    EXPECT_FLOAT_EQ(p.y, 720);
}
