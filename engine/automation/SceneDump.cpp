/*
 * Turns a node tree into the JSON text of a scene's name and its flat node list. dumpTreeMembers
 * opens the array, walk visits the tree recursively and builds each path from its parent's, and
 * describe appends one object per node. All of them append to the same string, and its last
 * character tells describe whether a comma is due. The result has no outer braces, so it has to be
 * placed inside an object.
 */
#include "engine/automation/SceneDump.h"

#include "engine/scene/Node.h"
#include "engine/scene/NodeReport.h"
#include "engine/services/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine::automation {

namespace {

// JSON has no infinity or NaN, so these become 0. Otherwise two decimals are written and then
// trimmed: 1.50 gives "1.5", 3.00 gives "3", and -0.001 goes from "-0.00" to "-0" to "0".
std::string number(double v) {
    if (!std::isfinite(v)) return "0";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    // Stops at the decimal point at the latest, so the zeros of 100.00 before the point survive.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// The index keeps unnamed siblings of one type apart in their paths.
std::string segment(const Node* node, size_t index) {
    if (!node->getName().empty()) return node->getName();
    return std::string(node->typeName()) + "#" + std::to_string(index);
}

/// A node kind's fields as JSON members: what it shows goes before the geometry, its state after.
class JsonFields : public NodeFields {
public:
    void picture(const std::string& file) override { shown += ",\"picture\":" + Trace::quote(file); }
    void text(const std::string& text) override { shown += ",\"text\":" + Trace::quote(text); }
    void number(const char* key, double value) override {
        state += std::string(",\"") + key + "\":" + automation::number(value);
    }
    void flag(const char* key, bool value) override {
        state += std::string(",\"") + key + "\":" + (value ? "true" : "false");
    }
    std::string shown, state;
};

void describe(const Node* node, const std::string& path, std::string& out) {
    if (out.back() != '[') out += ',';
    out += "{\"path\":" + Trace::quote(path) + ",\"type\":" + Trace::quote(node->typeName());
    if (!node->getName().empty()) out += ",\"name\":" + Trace::quote(node->getName());
    JsonFields fields;
    node->describeFields(fields);
    out += fields.shown;

    AffineTransform world = node->getNodeToWorldTransform();
    Size size = node->getContentSize();
    Vec2 anchor = node->getAnchorPoint();
    Vec2 at = world.apply({anchor.x * size.width, anchor.y * size.height});
    // All four corners are needed because a turned node's box differs from its content size: 100 x
    // 50 turned by 90 degrees reports w 50 and h 100.
    Vec2 corners[4] = {world.apply({0, 0}), world.apply({size.width, 0}),
                       world.apply({size.width, size.height}), world.apply({0, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    out += ",\"x\":" + number(at.x) + ",\"y\":" + number(at.y) + ",\"w\":" + number(maxX - minX) +
           ",\"h\":" + number(maxY - minY) + ",\"scale\":" + number(node->getScaleX());
    if (node->getScaleY() != node->getScaleX()) out += ",\"scaleY\":" + number(node->getScaleY());
    out += ",\"rotation\":" + number(node->getRotation()) +
           ",\"opacity\":" + std::to_string(node->getOpacity()) +
           ",\"visible\":" + (node->isVisibleInTree() ? "true" : "false") +
           ",\"z\":" + std::to_string(node->getLocalZOrder());
    out += fields.state;
    out += '}';
}

// Children below zero are drawn before their parent, the others after it.
void walk(const Node* node, const std::string& path, std::string& out) {
    // Relies on the children being sorted by z, as the first loop stops at the first one not below
    // zero. The second loop goes on with the same i, so an index in a path is the place in the
    // whole child list.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walk(children[i], path + "/" + segment(children[i], i), out);
    describe(node, path, out);
    for (; i < children.size(); ++i)
        walk(children[i], path + "/" + segment(children[i], i), out);
}

} // namespace

std::string dumpTreeMembers(const Node* scene) {
    // Without a scene both members are still present, only empty.
    if (!scene) return "\"scene\":\"\",\"nodes\":[]";
    std::string name = scene->getName().empty() ? scene->typeName() : scene->getName();
    std::string out = "\"scene\":" + Trace::quote(name) + ",\"nodes\":[";
    walk(scene, name, out);
    out += ']';
    return out;
}

} // namespace engine::automation
