/*
 * Implements a button that draws one of two pictures and runs a callback. The menu drives it
 * through selected, unselected and activate, which only change or read flags; draw then picks the
 * picture from them on the next pass.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/render/Renderer.h"
#include "engine/scene/NodeReport.h"
#include "engine/services/Services.h"

namespace engine {

MenuItemImage::MenuItemImage() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                                     const std::string& pressedFile, MenuCallback callback) {
    auto item = std::make_unique<MenuItemImage>();
    item->setNormalImage(normalFile);
    item->pressed_ = pressedFile;
    item->callback_ = std::move(callback);
    return item;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    normal_ = file;
    // The normal picture alone sets the size. An empty name gives a zero size, which draw skips
    // and Menu::itemForTouch never hits.
    setContentSize(file.empty() ? Size{} : Services::resources().imageSize(file));
}

void MenuItemImage::setPressedImage(const std::string& file) {
    pressed_ = file;
}

void MenuItemImage::selected() {
    if (enabled_) selected_ = true;
}
void MenuItemImage::unselected() {
    selected_ = false;
}

void MenuItemImage::activate() {
    if (!enabled_) return;
    // Copy first: the handler may replace this item's callback or remove the item.
    MenuCallback cb = callback_;
    if (cb) cb(this);
}

void MenuItemImage::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    // Without a pressed picture the normal one stays. A pressed picture of another size is
    // stretched to the content size.
    const std::string& file = (selected_ && !pressed_.empty()) ? pressed_ : normal_;
    Size s = getContentSize();
    if (file.empty() || s.width <= 0 || s.height <= 0) return;
    TexturedQuad q;
    q.corners = transformRect(world, {0, 0, s.width, s.height});
    q.color = quadColor(getColor(), opacity);
    renderer.drawImage(file, q);
}

void MenuItemImage::listDrawn(DrawnContent& out) const {
    // Both pictures are listed, whichever shows now, because a press can switch between them at
    // once.
    out.picture(normal_);
    out.picture(pressed_);
}

void MenuItemImage::describeFields(NodeFields& out) const {
    out.picture(getShownImage());
}

} // namespace engine
