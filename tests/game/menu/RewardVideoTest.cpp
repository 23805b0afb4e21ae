#include "MenuTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "scenes/menu/Reward_Video.h"

#include <gtest/gtest.h>

using namespace menutest;

namespace {

/// Stands in for the dress-up room: a 0.1 s timer, a slow move, and the reward video pushed from a callback
/// at 1 s.
class PushingLayer : public engine::Layer {
public:
    bool init() override {
        schedule([this](float) { ++ticks; }, 0.1f, "count");
        mover = addChild(engine::Node::create());
        mover->runAction(engine::MoveBy::create(10.0, engine::Vec2(100, 0))); // 10 points a second
        runAction(engine::Sequence::create(engine::DelayTime::create(1.0), engine::CallFunc::create([] {
                                               engine::Director::getInstance()->pushScene(
                                                   Reward_Video::createScene());
                                           })));
        return true;
    }

    int ticks = 0;
    engine::Node* mover = nullptr;
};

TEST(RewardVideo, GrantsOneHundredPendingCoinsAndPopsBackToAPausedScene) {
    engine::HeadlessEngine engine;
    engine.store().setIntegerForKey("COINS", 30); // a grant still pending is replaced, not added to
    auto scene = engine::Scene::create("TestBelow");
    auto* below = scene->addChild(std::make_unique<PushingLayer>());
    below->init();
    engine.runScene(std::move(scene));

    engine.advanceTo(1.0 + kFrame);
    const double pushed = 1.0;
    ASSERT_EQ(runningName(engine), "Reward_Video");
    const int ticksAtPush = below->ticks;
    const float xAtPush = below->mover->getPositionX();
    EXPECT_EQ(messages(engine), std::vector<std::string>{"showSlot1"});

    engine.advanceTo(pushed + 0.5 - 2 * kFrame);
    EXPECT_EQ(runningName(engine), "Reward_Video");
    EXPECT_EQ(engine.store().getIntegerForKey("COINS", 0), 30);
    EXPECT_EQ(below->ticks, ticksAtPush) << "the timer below must be paused";
    EXPECT_FLOAT_EQ(below->mover->getPositionX(), xAtPush) << "the actions below must be paused";

    engine.advanceTo(pushed + 0.5 + kFrame);
    EXPECT_EQ(runningName(engine), "TestBelow");
    EXPECT_EQ(engine.store().getIntegerForKey("COINS", 0), 100);
    auto grants = eventsWith(engine, "store", "key", "COINS");
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_NEAR(grants[0].t, pushed + 0.5, 2 * kFrame);

    // Resumed where it was: one more second of time gives one more second of timer and movement.
    const int ticksAtPop = below->ticks;
    const float xAtPop = below->mover->getPositionX();
    EXPECT_LE(ticksAtPop - ticksAtPush, 1);
    engine.advance(1.0);
    EXPECT_NEAR(below->ticks - ticksAtPop, 10, 1);
    EXPECT_NEAR(below->mover->getPositionX() - xAtPop, 10.0f, 0.5f);
    EXPECT_EQ(eventsWith(engine, "message", "text", "showSlot1").size(), 1u);
}

} // namespace
