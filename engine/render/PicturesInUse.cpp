/*
 * Walks a node tree and gathers the files and texts its nodes list, either into a caller's sets or
 * as a list in first-met order. The entry points share one walk and feed a collector from
 * listDrawn, the pictures ahead, or both.
 */
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeReport.h"

namespace engine {

namespace {

// Pre-order walk on an explicit stack, so depth costs heap and not call stack. Children go on in
// reverse to come off in order: with children A and B, and C under A, the visits are root, A, C,
// B.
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

/// Every picture and text, once.
class InUseCollector : public DrawnContent {
public:
    explicit InUseCollector(PicturesInUse& out) : out_(out) {}
    void picture(const std::string& file) override {
        if (!file.empty()) out_.pictures.insert(file);
    }
    void text(const std::string& text, const std::string& font) override { out_.texts.insert({text, font}); }

private:
    PicturesInUse& out_;
};

/// The pictures in the order they are first met, without texts.
class OrderedPictures : public DrawnContent {
public:
    void picture(const std::string& file) override {
        // insert reports true only for a new name, so a, b, a gives a, b.
        if (!file.empty() && seen_.insert(file).second) list_.push_back(file);
    }
    void text(const std::string&, const std::string&) override {}
    std::vector<std::string> take() { return std::move(list_); }

private:
    std::vector<std::string> list_;
    std::set<std::string> seen_;
};

} // namespace

// Adds to what out already holds, so several roots can share one result.
void collectPictures(const Node& root, PicturesInUse& out) {
    InUseCollector collector(out);
    eachNode(root, [&](const Node& n) {
        n.listDrawn(collector);
        for (const auto& f : n.getPicturesAhead())
            collector.picture(f);
    });
}

std::vector<std::string> picturesInDrawingOrder(const Node& root) {
    OrderedPictures pictures;
    eachNode(root, [&](const Node& n) { n.listDrawn(pictures); });
    return pictures.take();
}

std::vector<std::string> picturesAhead(const Node& root) {
    OrderedPictures pictures;
    eachNode(root, [&](const Node& n) {
        for (const auto& f : n.getPicturesAhead())
            pictures.picture(f);
    });
    return pictures.take();
}

} // namespace engine
