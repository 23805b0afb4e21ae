#pragma once

#include "engine/base/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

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
};

/// The quad of a rectangle given in a node's content space, mapped to design space by `transform`.
Quad transformRect(const AffineTransform& transform, const Rect& local);
/// A node's tint and effective opacity (0..1) as a quad colour.
Color4B quadColor(Color3B tint, float opacity);

} // namespace engine
