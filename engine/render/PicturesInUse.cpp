#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

template <typename Visit> void eachNode(const Node& root, Visit&& visit) {
    std::vector<const Node*> stack{&root};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        visit(*n);
        const auto& kids = n->getChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
}

template <typename Add> void picturesOf(const Node& node, Add&& add) {
    if (auto* s = dynamic_cast<const Sprite*>(&node)) {
        add(s->getTextureFile());
    } else if (auto* m = dynamic_cast<const MenuItemImage*>(&node)) {
        add(m->getNormalImage());
        add(m->getPressedImage());
    } else if (auto* b = dynamic_cast<const ProgressBar*>(&node)) {
        add(b->getTextureFile());
    } else if (auto* p = dynamic_cast<const ParticleSystem*>(&node)) {
        const ParticleConfig& c = p->config();
        add(c.textureKey.empty() ? c.textureFile : c.textureKey);
    }
}

} // namespace

void collectPictures(const Node& root, PicturesInUse& out) {
    eachNode(root, [&](const Node& n) {
        picturesOf(n, [&](const std::string& f) {
            if (!f.empty()) out.pictures.insert(f);
        });
        for (const auto& f : n.getPicturesAhead())
            if (!f.empty()) out.pictures.insert(f);
        if (auto* l = dynamic_cast<const Label*>(&n)) out.texts.insert({l->getString(), l->getFontFile()});
    });
}

std::vector<std::string> picturesInDrawingOrder(const Node& root) {
    std::vector<std::string> list;
    std::set<std::string> seen;
    eachNode(root, [&](const Node& n) {
        picturesOf(n, [&](const std::string& f) {
            if (!f.empty() && seen.insert(f).second) list.push_back(f);
        });
    });
    return list;
}

std::vector<std::string> picturesAhead(const Node& root) {
    std::vector<std::string> list;
    std::set<std::string> seen;
    eachNode(root, [&](const Node& n) {
        for (const auto& f : n.getPicturesAhead())
            if (!f.empty() && seen.insert(f).second) list.push_back(f);
    });
    return list;
}

} // namespace engine
