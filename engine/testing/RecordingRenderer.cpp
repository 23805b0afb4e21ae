/*
 * Turns each draw call into an item at the end of one list, so list order is drawing order, and
 * names() and find() search that list by picture file or text. Blend modes and fonts are not kept.
 */
#include "engine/testing/RecordingRenderer.h"

namespace engine {

void RecordingRenderer::drawImage(const std::string& file, const TexturedQuad& quad, BlendFunc) {
    items_.push_back({Item::Kind::Image, file, quad, 1, quad.color, 0});
}

void RecordingRenderer::drawImageBatch(const std::string& file, const std::vector<TexturedQuad>& quads,
                                       BlendFunc) {
    // An empty batch is still listed, with a default quad and a count of 0, since front() needs at
    // least one element.
    TexturedQuad first = quads.empty() ? TexturedQuad{} : quads.front();
    items_.push_back({Item::Kind::Batch, file, first, quads.size(), first.color, 0});
}

void RecordingRenderer::drawText(const std::string& text, const std::string&, float, Color4B color,
                                 const AffineTransform& transform) {
    // Text is not measured: all four corners are the transformed origin, giving its place but no
    // size.
    TexturedQuad q;
    q.corners = {transform.apply({0, 0}), transform.apply({0, 0}), transform.apply({0, 0}),
                 transform.apply({0, 0})};
    items_.push_back({Item::Kind::Text, text, q, 1, color, 0});
}

void RecordingRenderer::fillScreen(Color4B color) {
    items_.push_back({Item::Kind::Fill, "", {}, 1, color, 0});
}

void RecordingRenderer::drawPageTurn(const std::function<void(Renderer&)>& drawOutgoing,
                                     const std::function<void(Renderer&)>& drawIncoming, float progress) {
    // The marker comes first, then the items of both pages through this same renderer, with the
    // outgoing page last.
    items_.push_back({Item::Kind::PageTurn, "", {}, 1, {}, progress});
    drawIncoming(*this);
    drawOutgoing(*this);
}

std::vector<std::string> RecordingRenderer::names() const {
    std::vector<std::string> list;
    for (const Item& i : items_)
        if (!i.what.empty()) list.push_back(i.what);
    return list;
}

const RecordingRenderer::Item* RecordingRenderer::find(const std::string& what) const {
    // Searched from the end, so a picture drawn twice gives its later item. The pointer is valid
    // only until the next draw call or clear().
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->what == what) return &*it;
    return nullptr;
}

} // namespace engine
