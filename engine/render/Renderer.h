#pragma once

#include "engine/base/Types.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Node;

/// Four corners of a quad in design space: bottom-left, bottom-right, top-right, top-left.
struct Quad {
    Vec2 bl, br, tr, tl;
};

/// A textured quad with its picture part (texture coordinates 0..1, v = 0 at the top of the picture) and its
/// colour (tint and alpha, 0..255).
struct TexturedQuad {
    Quad corners;
    Rect uv{0, 0, 1, 1};
    Color4B color;
};

/// What the live scenes may draw: their pictures, and their labels' texts with the font file of each.
struct PicturesInUse {
    std::set<std::string> pictures;
    std::set<std::pair<std::string, std::string>> texts;
};

/// What the nodes need from a drawing backend. Coordinates are design coordinates; the backend maps them to
/// the window (exact fit). A picture that cannot be loaded draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void drawImage(const std::string& file, const TexturedQuad& quad,
                           BlendFunc blend = BlendFunc::alphaNonPremultiplied()) = 0;
    /// Many quads of one picture at once (particles).
    virtual void drawImageBatch(const std::string& file, const std::vector<TexturedQuad>& quads,
                                BlendFunc blend) = 0;
    /// A line of text, its box (text's pixel size) placed by `transform` from (0, 0) at the lower left.
    virtual void drawText(const std::string& text, const std::string& fontFile, float fontSize, Color4B color,
                          const AffineTransform& transform) = 0;
    /// A solid rectangle over the whole design area (fades).
    virtual void fillScreen(Color4B color) = 0;
    /// The forward page turn between two scenes at `progress` 0..1: the outgoing page curls away and uncovers
    /// the incoming one. Each function draws its scene with this renderer (a backend may point it at a
    /// texture first). The default shows the outgoing scene for the first half and the incoming one after.
    virtual void drawPageTurn(const std::function<void(Renderer&)>& drawOutgoing,
                              const std::function<void(Renderer&)>& drawIncoming, float progress) {
        if (progress < 0.5f)
            drawOutgoing(*this);
        else
            drawIncoming(*this);
    }

    /// After a scene change: a backend that caches pictures may let go of any the live scenes do not use.
    virtual void retainOnly(const PicturesInUse& inUse) { (void)inUse; }
    /// Pictures about to be shown (a scene coming in): a backend may load them ahead, a slice per frame.
    virtual void prefetch(const std::vector<std::string>& files) { (void)files; }
    /// Called once a frame after drawing: spends a little time on the pictures asked for by `prefetch`.
    virtual void prefetchStep() {}
};

/// The quad of a rectangle given in a node's content space, mapped to design space by `transform`.
Quad transformRect(const AffineTransform& transform, const Rect& local);
/// Everything `root` and its descendants may draw, visible or not, and their pictures ahead.
void collectPictures(const Node& root, PicturesInUse& out);
/// The pictures `root` and its descendants draw, in drawing order (first drawn first), without texts.
std::vector<std::string> picturesInDrawingOrder(const Node& root);
/// The pictures ahead of `root` and its descendants, in tree order.
std::vector<std::string> picturesAhead(const Node& root);
/// A node's tint and effective opacity (0..1) as a quad colour.
Color4B quadColor(Color3B tint, float opacity);

} // namespace engine
