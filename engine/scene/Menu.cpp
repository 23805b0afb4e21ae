/*
 * Turns touches into presses of the menu's child items. On first entering the scene the menu
 * registers one listener whose four handlers share selectedItem_: began sets it, moved updates the
 * pressed look, ended and cancelled clear it. Hit testing goes through itemForTouch each time, so
 * an item hidden, disabled or covered during the touch no longer counts as hit.
 */
#include "engine/scene/Menu.h"

#include "engine/runtime/Director.h"

#include <algorithm>

namespace engine {

Menu::Menu() {
    setContentSize(Director::getInstance()->getView().getDesignResolutionSize());
}

std::unique_ptr<Menu> Menu::create() {
    return std::make_unique<Menu>();
}

MenuItemImage* Menu::itemForTouch(Vec2 worldPoint) const {
    const auto& kids = getChildren();
    // Children come in drawing order, so walking backwards meets the top-most item first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Rect box = item->getWorldBoundingBox();
        if (box.size.width <= 0 || box.size.height <= 0) continue;
        if (box.containsPoint(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    // Entering again must not register a second listener, which would handle each touch twice.
    if (listening_) return;
    listening_ = true;
    TouchListener listener;
    listener.swallowTouches = true;
    // The held item is looked up again by pointer among the children, since a handler may have removed it.
    auto stillHeld = [this]() -> MenuItemImage* {
        if (!selectedItem_) return nullptr;
        for (Node* c : getChildren())
            if (c == selectedItem_) return selectedItem_;
        selectedItem_ = nullptr;
        return nullptr;
    };
    listener.onTouchBegan = [this](Touch* touch) {
        // While an item is held, a second touch is refused, so one item is pressed at a time.
        if (!enabled_ || !isVisibleInTree() || selectedItem_) return false;
        MenuItemImage* item = itemForTouch(touch->getLocation());
        if (!item) return false;
        selectedItem_ = item;
        item->selected();
        return true;
    };
    listener.onTouchMoved = [this, stillHeld](Touch* touch) {
        MenuItemImage* held = stillHeld();
        if (!held) return;
        if (itemForTouch(touch->getLocation()) == held)
            held->selected();
        else
            held->unselected();
    };
    listener.onTouchEnded = [this, stillHeld](Touch* touch) {
        MenuItemImage* held = stillHeld();
        // Cleared before activate runs, so the handler finds the menu free and may remove the
        // item.
        selectedItem_ = nullptr;
        if (!held) return;
        held->unselected();
        if (enabled_ && itemForTouch(touch->getLocation()) == held) held->activate();
    };
    listener.onTouchCancelled = [this, stillHeld](Touch*) {
        if (MenuItemImage* held = stillHeld()) held->unselected();
        selectedItem_ = nullptr;
    };
    Director::getInstance()->getEventDispatcher().addTouchListener(std::move(listener), this);
}

} // namespace engine
