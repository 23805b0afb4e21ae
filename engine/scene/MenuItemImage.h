#pragma once

#include "engine/scene/Node.h"

namespace engine {

class MenuItemImage;
using MenuCallback = std::function<void(MenuItemImage* sender)>;

/// A button with a normal and a pressed picture. Lives inside a Menu, which routes touches to it.
class MenuItemImage : public Node {
public:
    MenuItemImage();
    static std::unique_ptr<MenuItemImage> create(const std::string& normalFile,
                                                 const std::string& pressedFile, MenuCallback callback);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setNormalImage(const std::string& file);
    void setPressedImage(const std::string& file);
    const std::string& getNormalImage() const { return normal_; }
    const std::string& getPressedImage() const { return pressed_; }
    /// The picture currently shown (pressed while a touch is held on the item).
    const std::string& getShownImage() const { return selected_ ? pressed_ : normal_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

    // Called by Menu.
    void selected();
    void unselected();
    void activate();

    void draw(Renderer& renderer, const AffineTransform& worldTransform, float opacity) override;
    void listDrawn(DrawnContent& out) const override;
    void describeFields(NodeFields& out) const override;
    const char* typeName() const override { return "MenuItemImage"; }

private:
    std::string normal_;
    std::string pressed_;
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace engine
