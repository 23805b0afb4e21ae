// A node kind describes itself: one written here, outside the engine, is kept loaded, loaded ahead and dumped
// like the engine's own kinds, with nothing else told about it.

#include "../EngineTestSupport.h"

#include "engine/automation/SceneDump.h"
#include "engine/render/Renderer.h"
#include "engine/scene/NodeReport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

/// A two-faced stamp with a caption: draws one face at a time and counts its presses.
class Stamp : public Node {
public:
    std::string front = "stamp_front.png", back = "stamp_back.png", caption = "Hello", font = "f.ttf";
    bool flipped = false;
    int presses = 0;

    void listDrawn(DrawnContent& out) const override {
        out.picture(front);
        out.picture(back);
        out.text(caption, font);
    }
    void describeFields(NodeFields& out) const override {
        out.picture(flipped ? back : front);
        out.number("presses", presses);
        out.flag("flipped", flipped);
    }
    const char* typeName() const override { return "Stamp"; }
};

TEST(NodeKind, AKindOutsideTheEngineIsKeptLoadedLoadedAheadAndDumped) {
    HeadlessEngine engine;
    enginetest::installFakeResources();
    auto scene = Scene::create("S");
    scene->addChild(Sprite::create("under.png"), -1);
    auto stamp = std::make_unique<Stamp>();
    stamp->setName("stamp");
    stamp->setPicturesAhead({"stamp_gold.png"});
    stamp->flipped = true;
    stamp->presses = 3;
    stamp->setPosition(100, 50);
    Stamp* raw = scene->addChild(std::move(stamp), 1);
    raw->addChild(Sprite::create("under.png")); // a picture met twice is listed once
    const Scene& root = *scene;

    PicturesInUse inUse;
    collectPictures(root, inUse);
    EXPECT_EQ(inUse.pictures,
              (std::set<std::string>{"under.png", "stamp_front.png", "stamp_back.png", "stamp_gold.png"}));
    EXPECT_EQ(inUse.texts, (std::set<std::pair<std::string, std::string>>{{"Hello", "f.ttf"}}));
    EXPECT_EQ(picturesInDrawingOrder(root),
              (std::vector<std::string>{"under.png", "stamp_front.png", "stamp_back.png"}));
    EXPECT_EQ(picturesAhead(root), (std::vector<std::string>{"stamp_gold.png"}));

    // What it shows now goes before the geometry, its state after the z.
    const std::string dump = automation::dumpTreeMembers(&root);
    EXPECT_NE(
        dump.find(
            "{\"path\":\"S/stamp\",\"type\":\"Stamp\",\"name\":\"stamp\",\"picture\":\"stamp_back.png\","
            "\"x\":100,\"y\":50,"),
        std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"z\":1,\"presses\":3,\"flipped\":true}"), std::string::npos) << dump;

    engine.runScene(std::move(scene));
    const std::string tree = engine.describeTree();
    EXPECT_NE(tree.find("  Stamp 'stamp' stamp_back.png presses 3 flipped yes at (100, 50)"),
              std::string::npos)
        << tree;
}

} // namespace
