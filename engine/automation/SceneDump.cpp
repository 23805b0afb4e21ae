#include "engine/automation/SceneDump.h"

#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine::automation {

namespace {

std::string number(double v) {
    if (!std::isfinite(v)) return "0";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string segment(const Node* node, size_t index) {
    if (!node->getName().empty()) return node->getName();
    return std::string(node->typeName()) + "#" + std::to_string(index);
}

void describe(const Node* node, const std::string& path, std::string& out) {
    if (out.back() != '[') out += ',';
    out += "{\"path\":" + Trace::quote(path) + ",\"type\":" + Trace::quote(node->typeName());
    if (!node->getName().empty()) out += ",\"name\":" + Trace::quote(node->getName());
    if (auto* s = dynamic_cast<const Sprite*>(node))
        out += ",\"picture\":" + Trace::quote(s->getTextureFile());
    else if (auto* m = dynamic_cast<const MenuItemImage*>(node))
        out += ",\"picture\":" + Trace::quote(m->getShownImage());
    else if (auto* b = dynamic_cast<const ProgressBar*>(node))
        out += ",\"picture\":" + Trace::quote(b->getTextureFile());
    else if (auto* p = dynamic_cast<const ParticleSystem*>(node))
        out += ",\"picture\":" + Trace::quote(p->getFile());
    else if (auto* l = dynamic_cast<const Label*>(node))
        out += ",\"text\":" + Trace::quote(l->getString());

    AffineTransform world = node->getNodeToWorldTransform();
    Size size = node->getContentSize();
    Vec2 anchor = node->getAnchorPoint();
    Vec2 at = world.apply({anchor.x * size.width, anchor.y * size.height});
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
    if (auto* b = dynamic_cast<const ProgressBar*>(node)) out += ",\"percent\":" + number(b->getPercentage());
    if (auto* p = dynamic_cast<const ParticleSystem*>(node))
        out += std::string(",\"emitting\":") + (p->isActive() ? "true" : "false") +
               ",\"particles\":" + std::to_string(p->getParticleCount());
    out += '}';
}

// Children below zero are drawn before their parent, the others after it.
void walk(const Node* node, const std::string& path, std::string& out) {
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
    if (!scene) return "\"scene\":\"\",\"nodes\":[]";
    std::string name = scene->getName().empty() ? scene->typeName() : scene->getName();
    std::string out = "\"scene\":" + Trace::quote(name) + ",\"nodes\":[";
    walk(scene, name, out);
    out += ']';
    return out;
}

} // namespace engine::automation
