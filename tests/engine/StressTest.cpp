/*
 * Runs a headless engine for 3000 frames over randomly grown node trees whose callbacks change the
 * tree they run in. populate hangs actions, timers, touch listeners and menus on new nodes, all
 * ending in one shared callback, which may itself call populate or makeScene. One fixed-seed
 * generator makes the choices, so an added or dropped draw shifts those that follow.
 */
#include "EngineTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Menu.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace engine;

namespace {

/// Deterministic little generator for the stress run.
struct Rng {
    // Must not be zero: the shifts and xors in next() would then yield zero for good.
    uint64_t s = 0x1234567887654321ull;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s);
    }
    // Gives 0 to n - 1; n must be positive, since n = 0 divides by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

} // namespace

// Thousands of frames of callbacks that remove nodes (their own, their parents'), stop actions, start new
// ones, replace, push and pop scenes, while touches come and go. Meant for the sanitizer build: it passes
// when nothing crashes or touches freed memory.
TEST(Stress, CallbacksRewritingTheTreeNeverTouchFreedMemory) {
    HeadlessEngine engine;
    enginetest::installFakeResources();
    Rng rng;
    int calls = 0;

    // Declared ahead of populate because the two need each other: populate holds it by reference
    // and calls it only from callbacks, which run after it has been assigned.
    std::function<std::unique_ptr<Scene>(int)> makeScene;
    std::function<void(Node*, int)> populate = [&](Node* parent, int depth) {
        int n = 2 + rng.below(3);
        for (int i = 0; i < n; ++i) {
            Node* child = parent->addChild(Node::create(), rng.below(5) - 2);
            child->setScale(rng.below(3) == 0 ? 0.0f : 1.0f);
            // child and depth are copied because they are gone once populate returns; the rest
            // refers to locals of the test body.
            auto act = [&, child, depth] {
                ++calls;
                switch (rng.below(9)) {
                case 0:
                    child->removeFromParent();
                    break;
                case 1:
                    if (child->getParent()) child->getParent()->removeFromParent();
                    break;
                case 2:
                    child->stopAllActions();
                    break;
                case 3:
                    child->runAction(MoveBy::create(0.05 * rng.below(4), {1, 1}));
                    break;
                case 4:
                    // Callbacks may grow the tree one level deeper than populate does by itself,
                    // and nodes at depth 3 add no more, which bounds the nesting.
                    if (depth < 3) populate(child, depth + 1);
                    break;
                case 5:
                    Director::getInstance()->replaceScene(makeScene(0),
                                                          Transition::fade(0.1f * rng.below(3)));
                    break;
                case 6:
                    Director::getInstance()->pushScene(makeScene(0));
                    break;
                case 7:
                    Director::getInstance()->popScene();
                    break;
                default:
                    child->removeAllChildren();
                }
            };
            child->runAction(RepeatForever::create(
                Sequence::create(DelayTime::create(0.01 * (1 + rng.below(20))), CallFunc::create(act))));
            if (rng.below(3) == 0) child->schedule([act](float) { act(); }, 0.05f * rng.below(3), "t");
            if (rng.below(3) == 0) {
                TouchListener l;
                l.swallowTouches = rng.below(2) == 0;
                l.onTouchBegan = [act](Touch*) {
                    act();
                    return true;
                };
                l.onTouchMoved = [act](Touch*) { act(); };
                l.onTouchEnded = [act](Touch*) { act(); };
                Director::getInstance()->getEventDispatcher().addTouchListener(l, child);
            }
            if (rng.below(4) == 0) {
                Menu* menu = child->addChild(Menu::create());
                MenuItemImage* item =
                    menu->addChild(MenuItemImage::create("n.png", "p.png", [act](MenuItemImage* self) {
                        // act() may already have detached the branch this item hangs in, yet self
                        // is used afterwards, so the item has to outlive its own callback.
                        act();
                        self->removeFromParent();
                    }));
                item->setPosition(static_cast<float>(rng.below(400)), static_cast<float>(rng.below(400)));
            }
            if (depth < 2 && rng.below(2) == 0) populate(child, depth + 1);
        }
    };
    makeScene = [&](int) {
        auto scene = Scene::create("Stress");
        populate(scene.get(), 0);
        return scene;
    };

    engine.runScene(makeScene(0));
    for (int frame = 0; frame < 3000; ++frame) {
        float x = static_cast<float>(rng.below(400)), y = static_cast<float>(rng.below(400));
        // Half the frames send a touch event. Nothing pairs them up, so a move or an up may come
        // for a finger that is not down.
        switch (rng.below(6)) {
        case 0:
            engine.touchDown(x, y, rng.below(3));
            break;
        case 1:
            engine.touchMove(x, y, rng.below(3));
            break;
        case 2:
            engine.touchUp(x, y, rng.below(3));
            break;
        default:
            break;
        }
        engine.advanceFrames(1);
        if (frame % 50 == 0) populate(engine.scene(), 0); // fresh nodes keep the churn going
    }
    // Guards against passing idly: a run whose callbacks hardly fired would prove nothing.
    EXPECT_GT(calls, 1000);
}
