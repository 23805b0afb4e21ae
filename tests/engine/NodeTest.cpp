/*
 * Checks scene nodes: the boxes and world positions that follow from their transforms, the order
 * and opacity they draw with, removal from inside a node's own callback, and the content sizes of
 * sprites, labels and bars. Each test builds a HeadlessEngine before its first node. Geometry is
 * read from nodes that belong to no scene, while drawing and removal use a scene handed to the
 * engine, which then runs frames.
 */
#include "EngineTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Allows 1e-3 of error because expected values such as 53.033 are rounded to three decimals.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3) << what;
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3) << what;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << what;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << what;
}
} // namespace

TEST(Node, BoundingBoxesFollowAnchorScaleAndRotation) {
    HeadlessEngine engine;
    enginetest::installFakeResources(); // pictures are 100 x 50
    struct Case {
        const char* name;
        Vec2 anchor;
        float sx, sy, rotation;
        Rect want;
    };
    // The anchor stays on (200, 200) and the picture is laid out around it. Scaling by 2 and 0.5
    // makes 200 x 25, so the origin is 200 - 100 and 200 - 12.5. Turned 45 degrees, the box
    // reaches (50 + 25) * 0.7071 = 53.033 to every side.
    const std::vector<Case> cases = {
        {"plain centre", {0.5f, 0.5f}, 1, 1, 0, {150, 175, 100, 50}},
        {"lower-left anchor", {0, 0}, 1, 1, 0, {200, 200, 100, 50}},
        {"scaled x/y", {0.5f, 0.5f}, 2, 0.5f, 0, {100, 187.5f, 200, 25}},
        {"quarter turn", {0.5f, 0.5f}, 1, 1, 90, {175, 150, 50, 100}},
        {"quarter turn about the corner", {0, 0}, 1, 1, 90, {200, 100, 50, 100}},
        {"eighth turn", {0.5f, 0.5f}, 1, 1, 45, {200 - 53.033f, 200 - 53.033f, 106.066f, 106.066f}},
        {"mirrored", {0.5f, 0.5f}, -1, 1, 0, {150, 175, 100, 50}},
        {"scale zero", {0.5f, 0.5f}, 0, 0, 0, {200, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        auto s = Sprite::create("box.png");
        s->setPosition(200, 200);
        s->setAnchorPoint(c.anchor);
        s->setScale(c.sx, c.sy);
        s->setRotation(c.rotation);
        expectRect(s->getBoundingBox(), c.want, c.name);
        // Visibility and opacity must not change the box, so it is measured again with both
        // switched off.
        s->setVisible(false);
        s->setOpacity(0);
        expectRect(s->getBoundingBox(), c.want, std::string(c.name) + " (hidden)");
    }
}

TEST(Node, WorldTransformTurnsClockwiseUnderAScaledParent) {
    HeadlessEngine engine;
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = parent->addChild(Node::create());
    child->setPosition(10, 0);
    child->setRotation(90); // clockwise: local +x points down
    // (5, 0) turns to (0, -5), moves by the child's position to (10, -5), doubles to (20, -10) and
    // moves by the parent's position to (120, 90).
    Vec2 p = child->convertToWorldSpace({5, 0});
    EXPECT_NEAR(p.x, 120, 1e-4);
    EXPECT_NEAR(p.y, 90, 1e-4);
    Vec2 back = child->convertToNodeSpace(p);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST(Node, ChildrenDrawByZThenOrderOfAddingWithOpacityMultiplied) {
    HeadlessEngine engine;
    enginetest::installFakeResources();
    auto scene = Scene::create("S");
    Node* group = scene->addChild(Node::create());
    group->setOpacity(128);
    // c and d share z 1, so only the order of adding puts c first.
    group->addChild(Sprite::create("c.png"), 1);
    group->addChild(Sprite::create("a.png"), -1);
    group->addChild(Sprite::create("d.png"), 1);
    Sprite* b = group->addChild(Sprite::create("b.png"), 0);
    Sprite* hidden = group->addChild(Sprite::create("hidden.png"), 5);
    hidden->setVisible(false);
    b->setOpacity(128);
    engine.runScene(std::move(scene));
    RecordingRenderer r = engine.drawFrame();
    EXPECT_EQ(r.names(), (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}));
    EXPECT_FALSE(engine.isDrawn("hidden.png"));
    std::string tree = engine.describeTree();
    EXPECT_NE(tree.find("  Node at (0, 0)"), std::string::npos) << tree;
    EXPECT_NE(tree.find("    Sprite hidden.png at (0, 0) box [-50, -25 100 x 50] z 5 hidden"),
              std::string::npos)
        << tree;
    EXPECT_EQ(r.items()[0].color.a, 128);
    // Group and sprite opacity multiply: 128 * 128 / 255 is about 64, while a.png has only the
    // group's 128.
    EXPECT_EQ(r.items()[1].color.a, 64);

    // Changing z re-sorts.
    group->getChildren()[0]->setLocalZOrder(9);
    // The list was already in z order, so index 0 was a.png at z -1; z 9 takes it past the hidden
    // sprite's 5 to the back.
    EXPECT_EQ(static_cast<Sprite*>(group->getChildren().back())->getTextureFile(), "a.png");
}

TEST(Node, RemovedNodesDieAtTheEndOfTheFrameAndStopAtOnce) {
    HeadlessEngine engine;
    auto scene = Scene::create("S");
    Node* parent = scene->addChild(Node::create());
    engine.runScene(std::move(scene));
    struct Probe : Node {
        bool* died;
        explicit Probe(bool* d) : died(d) {}
        ~Probe() override { *died = true; }
    };
    bool died = false;
    auto probe = std::make_unique<Probe>(&died);
    Node* p = parent->addChild(std::move(probe), 0, 7);
    // The grandchild carries the action and the timer, so the test shows that removing a node also
    // stops what runs below it.
    Node* grandchild = p->addChild(Node::create());
    grandchild->runAction(MoveBy::create(1, {1, 0}));
    int ticks = 0;
    grandchild->schedule([&](float) { ++ticks; }, 0, "t");
    EXPECT_EQ(parent->getChildByTag(7), p);
    // The callback removes the node that is running it. Deletion has to wait until the frame ends,
    // or the sequence would be destroyed while it still executes, yet the tag lookup must fail at
    // once.
    p->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] {
                                      parent->removeChild(p);
                                      EXPECT_FALSE(died) << "still alive inside its own callback";
                                      EXPECT_EQ(parent->getChildByTag(7), nullptr);
                                  })));
    engine.advance(0.1);
    EXPECT_TRUE(died);
    int before = ticks;
    engine.advance(0.1);
    EXPECT_EQ(ticks, before);
}

TEST(Nodes, SpriteLabelAndBarSizesAndBarFractions) {
    HeadlessEngine engine;
    auto* res = enginetest::installFakeResources();
    res->sizes["big.png"] = {300, 40};
    auto sprite = Sprite::create("a.png");
    sprite->setPosition(10, 20);
    sprite->setScale(2);
    sprite->setRotation(30);
    sprite->runAction(MoveBy::create(1, {1, 1}));
    // A new picture replaces the content size only; position, scale, rotation and running actions
    // stay.
    sprite->setTexture("big.png");
    EXPECT_EQ(sprite->getContentSize(), Size(300, 40));
    EXPECT_EQ(sprite->getPosition(), Vec2(10, 20));
    EXPECT_EQ(sprite->getScale(), 2);
    EXPECT_EQ(sprite->getRotation(), 30);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);

    auto label = Label::createWithTTF("coins", "f_font.ttf", 20);
    // Five characters at size 20 give 50, so each counts as half the font size.
    EXPECT_EQ(label->getContentSize(), Size(50, 20));
    label->setString("1234567890");
    EXPECT_EQ(label->getContentSize(), Size(100, 20));

    auto bar = ProgressBar::create("big.png");
    EXPECT_EQ(bar->getContentSize(), Size(300, 40));
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect want;
    };
    // Along an axis with rate 1 the fraction shown is the percentage, and the midpoint shares out
    // the rest: at 25 percent with midpoint x 1, the origin is 1 * (1 - 0.25) = 0.75. An axis with
    // rate 0 stays full.
    const std::vector<Case> cases = {
        {{0, 0.5f}, {1, 0}, 50, {0, 0, 0.5f, 1}},      // grows rightwards from the left edge
        {{1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}}, // grows leftwards from the right edge
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
        {{0.5f, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}}, // grows upwards
        {{0, 0}, {1, 1}, 0, {0, 0, 0, 0}},
        {{0, 0}, {1, 0}, 150, {0, 0, 1, 1}}, // clamped to 100
    };
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        expectRect(bar->visibleFraction(), c.want, "percent " + std::to_string(c.percent));
    }
    EXPECT_EQ(bar->getPercentage(), 100);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    RecordingRenderer r;
    bar->visit(r, AffineTransform::identity(), 1);
    ASSERT_EQ(r.items().size(), 1u);
    EXPECT_NEAR(r.items()[0].quad.corners.br.x - r.items()[0].quad.corners.bl.x, 150, 1e-3)
        << "half the picture";
    // The picture's coordinates shrink with the quad, so the bar is cropped and not squeezed.
    EXPECT_NEAR(r.items()[0].quad.uv.size.width, 0.5f, 1e-6);
}
