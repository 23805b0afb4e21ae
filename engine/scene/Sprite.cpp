/*
 * Draws one picture over the node's whole content area, tinted with the node's colour and opacity.
 * Setting a picture also resizes the node to it.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/scene/NodeReport.h"
#include "engine/services/Services.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setTexture(file);
    return sprite;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    // An empty name gives a zero size without asking the resources, and draw then skips the
    // sprite.
    setContentSize(file.empty() ? Size{} : Services::resources().imageSize(file));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    Size s = getContentSize();
    if (file_.empty() || s.width <= 0 || s.height <= 0) return;
    TexturedQuad q;
    q.corners = transformRect(world, {0, 0, s.width, s.height});
    q.color = quadColor(getColor(), opacity);
    renderer.drawImage(file_, q);
}

// Reports the file even while draw would skip it.
void Sprite::listDrawn(DrawnContent& out) const {
    out.picture(file_);
}

void Sprite::describeFields(NodeFields& out) const {
    out.picture(file_);
}

} // namespace engine
