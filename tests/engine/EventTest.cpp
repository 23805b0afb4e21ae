/*
 * Sends touches and keys through the event dispatcher and checks which listeners hear them and in
 * what order. Listeners belong to nodes, so drawing order, visibility, pausing and removal of the
 * node decide who is asked, starting from the topmost. For touches, the answer to the began
 * callback decides who gets the rest of that touch. Menus build on the same path, and the last
 * test checks the input helpers the other tests rely on. Most callbacks write to a log or counter
 * in the test, which is then compared as a whole.
 */
#include "EngineTestSupport.h"

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A layer-like node with a touch listener that logs what it receives under its name.
Node* listeningNode(Node* parent, const std::string& name, std::vector<std::string>& log, bool claim,
                    bool swallow, int z = 0) {
    Node* n = parent->addChild(Node::create(), z);
    n->setName(name);
    TouchListener l;
    l.swallowTouches = swallow;
    // Name and claim are captured by value because the callbacks outlive this call, while the log
    // is a reference and must outlive the node. The entry is written before claiming, so a
    // listener that declines still shows that it was asked.
    l.onTouchBegan = [&log, name, claim](Touch*) {
        log.push_back(name + " began");
        return claim;
    };
    l.onTouchMoved = [&log, name](Touch*) { log.push_back(name + " moved"); };
    l.onTouchEnded = [&log, name](Touch*) { log.push_back(name + " ended"); };
    l.onTouchCancelled = [&log, name](Touch*) { log.push_back(name + " cancelled"); };
    Director::getInstance()->getEventDispatcher().addTouchListener(l, n);
    return n;
}

} // namespace

TEST(Touch, TopMostFirstSwallowingStopsTheRestAndHiddenOrPausedGetNothing) {
    std::vector<std::string> log;
    HeadlessEngine engine;
    auto scene = Scene::create("S");
    Node* s = scene.get();
    listeningNode(s, "bottom", log, true, false, 0);
    Node* top = listeningNode(s, "top", log, true, false, 5);
    // The negative z puts this child behind its own parent, so it is asked after top but still
    // before middle, which lies under the whole top subtree.
    Node* inner = listeningNode(top, "insideTop", log, false, false, -1); // drawn before top itself
    Node* middle = listeningNode(s, "middle", log, true, true, 1);
    engine.runScene(std::move(scene));
    (void)inner;

    // top claims without swallowing, insideTop declines, and middle claims and swallows, so bottom
    // is never asked. Only the two that claimed hear the move and the end.
    engine.touchDown(1, 1);
    engine.touchMove(2, 2);
    engine.touchUp(2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "insideTop began", "middle began", "top moved",
                                             "middle moved", "top ended", "middle ended"}));
    log.clear();
    middle->setVisible(false);
    // Pausing covers only this node's own listener; its child insideTop is still asked. With
    // middle hidden nothing swallows the touch, so it reaches bottom.
    top->pause();
    engine.tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"insideTop began", "bottom began", "bottom ended"}));
    log.clear();
    // Takes insideTop out along with its parent, leaving middle as the topmost listener. It
    // swallows the touch again, and a cancelled touch brings the cancelled callback in place of
    // ended.
    top->removeFromParent();
    middle->setVisible(true);
    engine.touchDown(1, 1);
    engine.touchCancel(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"middle began", "middle cancelled"}));
}

TEST(Touch, ListenerRemovedInItsOwnCallbackIsSafe) {
    HeadlessEngine engine;
    auto scene = Scene::create("S");
    Node* n = scene->addChild(Node::create());
    int moved = 0;
    TouchListener l;
    l.onTouchBegan = [n](Touch*) {
        // The node leaves the tree while its own callback is running and still claims the touch.
        // The claim must count for nothing afterwards, both before and after the next frame, so
        // moved stays 0.
        n->removeFromParent();
        return true;
    };
    l.onTouchMoved = [&](Touch*) { ++moved; };
    Director::getInstance()->getEventDispatcher().addTouchListener(l, n);
    engine.runScene(std::move(scene));
    engine.touchDown(1, 1);
    engine.touchMove(2, 2);
    engine.advanceFrames(1);
    engine.touchMove(3, 3);
    engine.touchUp(3, 3);
    EXPECT_EQ(moved, 0);
}

TEST(Menu, ClaimsTouchesOnItemsShowsPressedAndActivatesOnReleaseInside) {
    HeadlessEngine engine;
    enginetest::installFakeResources(); // items are 100 x 50
    std::vector<std::string> activated;
    auto cb = [&](MenuItemImage* sender) { activated.push_back(sender->getName()); };
    auto scene = Scene::create("S");
    std::vector<std::string> below;
    listeningNode(scene.get(), "below", below, true, false, -1);
    Node* holder = scene->addChild(Node::create());
    // The holder's offset and doubling apply to all items: play at (100, 100) has its centre at
    // 100 + 2 * 100 = 300 on both axes and measures 200 x 100 in the world. Hit tests have to go
    // through the whole chain of parents.
    holder->setPosition(100, 100);
    holder->setScale(2);
    Menu* menu = holder->addChild(Menu::create());
    auto add = [&](const std::string& name, Vec2 at) {
        MenuItemImage* item = menu->addChild(MenuItemImage::create("n.png", "p.png", cb));
        item->setName(name);
        item->setPosition(at);
        return item;
    };
    MenuItemImage* play = add("play", {100, 100}); // world box: x 200..400, y 250..350
    MenuItemImage* hidden = add("hidden", {300, 100});
    hidden->setVisible(false);
    MenuItemImage* flat = add("flat", {300, 200});
    flat->setScale(0);
    MenuItemImage* off = add("off", {100, 200});
    off->setEnabled(false);
    MenuItemImage* turned = add("turned", {400, 300});
    turned->setRotation(90); // world box: x 850..950, y 600..800
    engine.runScene(std::move(scene));

    engine.touchDown(390, 340);
    EXPECT_TRUE(play->isSelected());
    EXPECT_EQ(play->getShownImage(), "p.png");
    // The item loses its pressed look as soon as the finger leaves it, but the menu keeps the
    // touch, so the release outside activates nothing and is not passed down.
    engine.touchMove(500, 340);
    EXPECT_FALSE(play->isSelected()) << "finger slid off";
    engine.touchUp(500, 340);
    EXPECT_TRUE(activated.empty());
    EXPECT_TRUE(below.empty()) << "the menu swallows what it claims";

    engine.tap(210, 260);
    // Hits only if rotation is respected: y 620 lies inside the turned box of 600 to 800 but
    // outside the 650 to 750 it would span unrotated.
    engine.tap(900, 620);
    EXPECT_EQ(activated, (std::vector<std::string>{"play", "turned"}));

    // Hidden, zero-scale and disabled items, a spot between items, and a hidden menu: never hit, so the touch
    // goes to the listener below.
    Vec2 hiddenAt = HeadlessEngine::worldCentre(hidden), flatAt = HeadlessEngine::worldCentre(flat),
         offAt = HeadlessEngine::worldCentre(off);
    // The last point lies in the gap between play, which ends at x 400, and hidden, which starts
    // at 600.
    for (Vec2 p : {hiddenAt, flatAt, offAt, Vec2(450, 300)})
        engine.tap(p);
    menu->setVisible(false);
    engine.tap(300, 300);
    menu->setVisible(true);
    menu->setEnabled(false);
    engine.tap(300, 300);
    EXPECT_EQ(activated.size(), 2u);
    // Six taps miss the menu: four points, one with the menu hidden and one with it disabled. Each
    // logs a began and an ended below, which makes 12.
    EXPECT_EQ(below.size(), 12u);
}

TEST(Menu, ItemRemovedWhileHeldIsForgotten) {
    HeadlessEngine engine;
    enginetest::installFakeResources();
    int activated = 0;
    auto scene = Scene::create("S");
    Menu* menu = scene->addChild(Menu::create());
    MenuItemImage* item =
        menu->addChild(MenuItemImage::create("n.png", "p.png", [&](MenuItemImage*) { ++activated; }));
    item->setPosition(100, 100);
    engine.runScene(std::move(scene));
    engine.touchDown(100, 100);
    // The menu is holding this item as pressed. It has to forget it, or the move and release that
    // follow would reach a destroyed item.
    item->removeFromParent();
    engine.advanceFrames(1); // destroyed now
    engine.touchMove(101, 100);
    engine.touchUp(101, 100);
    EXPECT_EQ(activated, 0);
}

TEST(Keys, BackArrivesOnReleaseAtRunningUnpausedListeners) {
    HeadlessEngine engine;
    auto scene = Scene::create("S");
    Node* a = scene->addChild(Node::create());
    Node* b = scene->addChild(Node::create());
    std::vector<std::string> log;
    auto listen = [&](Node* n, const std::string& name) {
        KeyboardListener k;
        k.onKeyReleased = [&log, name](KeyCode key) {
            if (key == KeyCode::Back) log.push_back(name);
        };
        Director::getInstance()->getEventDispatcher().addKeyboardListener(k, n);
    };
    listen(a, "a");
    listen(b, "b");
    EXPECT_EQ(Director::getInstance()->getEventDispatcher().keyboardListenerCount(a), 1u);
    engine.runScene(std::move(scene));
    // Only the release callback is set, so the press must leave the log empty.
    Director::getInstance()->getEventDispatcher().keyPressed(KeyCode::Back);
    EXPECT_TRUE(log.empty());
    Director::getInstance()->getEventDispatcher().keyReleased(KeyCode::Back);
    // b was added later and lies above its sibling a, so it is asked first.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    b->setVisible(false); // keys do not care about visibility
    a->pause();
    engine.keyBack();
    EXPECT_EQ(log.back(), "b");
    EXPECT_EQ(log.size(), 3u);
    b->removeFromParent();
    // No frame has run since the removal: the listener goes at once, not when the node is
    // destroyed.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher().keyboardListenerCount(b), 0u);
}

TEST(Keys, AShownSwallowingListenerTakesTheKeyFromThoseBeneathEvenIfItHidesOnIt) {
    HeadlessEngine engine;
    auto scene = Scene::create("S");
    Node* screen = scene->addChild(Node::create(), 0);
    Node* popup = scene->addChild(Node::create(), 10);
    std::vector<std::string> log;
    KeyboardListener beneath;
    beneath.onKeyPressed = [&](KeyCode) { log.push_back("screen down"); };
    beneath.onKeyReleased = [&](KeyCode) { log.push_back("screen up"); };
    Director::getInstance()->getEventDispatcher().addKeyboardListener(beneath, screen);
    KeyboardListener top;
    // Swallowing applies to both halves of the key, even though this listener has no callback for
    // the press.
    top.swallowKeys = true;
    top.onKeyReleased = [&](KeyCode) {
        log.push_back("popup up");
        // Whether the key is swallowed must be settled before this runs. If visibility were looked
        // at afterwards, the popup would already be hidden and the same release would also reach
        // the screen.
        popup->setVisible(false); // closes on the key it takes
    };
    Director::getInstance()->getEventDispatcher().addKeyboardListener(top, popup);
    engine.runScene(std::move(scene));

    engine.keyBack();
    EXPECT_EQ(log, (std::vector<std::string>{"popup up"})) << "press and release both stop at the popup";
    log.clear();
    engine.keyBack(); // hidden now: it lets the key through
    // The hidden popup still hears the release, ahead of the screen, but no longer swallows, so
    // the screen gets both the press and the release.
    EXPECT_EQ(log, (std::vector<std::string>{"screen down", "popup up", "screen up"}));
}

TEST(HeadlessInput, DragAndRubMoveOncePerFrameAndTapNodeHitsItsMiddle) {
    HeadlessEngine engine;
    enginetest::installFakeResources();
    auto scene = Scene::create("S");
    std::vector<Vec2> moves;
    Node* pad = scene->addChild(Node::create());
    TouchListener l;
    l.onTouchBegan = [](Touch*) { return true; };
    l.onTouchMoved = [&](Touch* t) { moves.push_back(t->getLocation()); };
    Director::getInstance()->getEventDispatcher().addTouchListener(l, pad);
    int taps = 0;
    Menu* menu = scene->addChild(Menu::create());
    MenuItemImage* item =
        menu->addChild(MenuItemImage::create("n.png", "p.png", [&](MenuItemImage*) { ++taps; }));
    item->setPosition(800, 500);
    item->setRotation(30);
    engine.runScene(std::move(scene));

    double t0 = engine.now();
    // Half a second is 30 frames, so the finger moves 10 units per frame and the last move must
    // land exactly on the end point.
    engine.drag(0, 0, 300, 0, 0.5);
    EXPECT_EQ(moves.size(), 30u);
    EXPECT_EQ(moves.back(), Vec2(300, 0));
    EXPECT_NEAR(engine.now() - t0, 0.5, 1e-9);
    moves.clear();
    // Forty moves around (100, 100), each of which must stay on the circle of radius 20.
    engine.rub(100, 100, 20, 40);
    ASSERT_EQ(moves.size(), 40u);
    for (Vec2 p : moves)
        EXPECT_NEAR(p.distance({100, 100}), 20, 1e-3);
    // Turning the item by 30 degrees leaves its middle in place, so a tap there has to hit
    // whatever the angle.
    engine.tapNode(item);
    EXPECT_EQ(taps, 1);
}
