#pragma once

#include "engine/scene/MenuItemImage.h"

#include <initializer_list>

namespace engine {

/// A container of MenuItemImage children and their touch listener. Anchor (0, 0), positioned at (0, 0) by
/// default, content size the design size. A touch that begins on a visible, enabled item of a visible,
/// enabled menu is claimed (swallowed); the item shows its pressed picture while the touch stays on it, and
/// releasing on it activates it.
class Menu : public Node {
public:
    Menu();
    static std::unique_ptr<Menu> create();
    /// Convenience: a menu holding the given items.
    template <class... Items> static std::unique_ptr<Menu> create(std::unique_ptr<Items>... items) {
        auto menu = create();
        (menu->addChild(std::move(items)), ...);
        return menu;
    }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    const char* typeName() const override { return "Menu"; }

    /// The item under a point given in design coordinates, or null. Hidden, disabled and zero-size (e.g.
    /// scale 0) items are never hit; among overlapping items the top-most drawn wins.
    MenuItemImage* itemForTouch(Vec2 worldPoint) const;

private:
    bool enabled_ = true;
    bool listening_ = false;
    MenuItemImage* selectedItem_ = nullptr;
};

} // namespace engine
