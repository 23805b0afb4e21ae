/*
 * Offers touches and keys to the listeners registered on nodes, ordered afresh for each new touch
 * or key by the drawing order of the scene that takes input. A new touch is kept only if a
 * listener claims it; its moves and its end then go straight to the claimants, with no new
 * ordering. Callbacks may add or remove listeners during a call, so the loops that call them walk
 * a separate list of shared entries and check each entry's removed flag first.
 */
#include "engine/runtime/EventDispatcher.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

// Held by shared pointer, so the registered list, a touch's claims and a list being walked all see
// the same removed flag.
struct TouchEntry {
    uint64_t id;
    Node* owner;
    TouchListener listener;
    bool removed = false;
};

struct KeyEntry {
    uint64_t id;
    Node* owner;
    KeyboardListener listener;
    bool removed = false;
};

struct ActiveTouch {
    std::shared_ptr<Touch> touch;
    std::vector<std::shared_ptr<TouchEntry>> claimedBy;
};

} // namespace

struct EventDispatcher::Impl {
    std::vector<std::shared_ptr<TouchEntry>> touch;
    std::vector<std::shared_ptr<KeyEntry>> keys;
    std::map<int, ActiveTouch> active;
    uint64_t nextId = 1;

    /// Listeners of nodes in the scene that takes input, top-most drawn first; within one node in order of
    /// adding.
    template <class Entry>
    std::vector<std::shared_ptr<Entry>> inPriority(const std::vector<std::shared_ptr<Entry>>& all,
                                                   bool needVisible) {
        std::vector<std::shared_ptr<Entry>> list;
        Director* d = Director::instanceIfAny();
        Scene* scene = d ? d->getInputScene() : nullptr;
        // No director, or a transition under way, gives an empty list, so no new touch or key
        // reaches a node.
        if (!scene || all.empty()) return list;
        std::unordered_map<const Node*, int> order;
        int index = 0;
        scene->visitInDrawingOrder([&](Node* n) { order[n] = index++; });
        for (auto& e : all) {
            if (e->removed || !order.contains(e->owner)) continue;
            if (!e->owner->isRunning() || e->owner->isPaused()) continue;
            if (needVisible && !e->owner->isVisibleInTree()) continue;
            list.push_back(e);
        }
        // Nodes drawn later have higher numbers, so sorting from high to low puts the top-most
        // first: owners numbered 0, 1 and 2 are asked in the order 2, 1, 0. The stable sort keeps
        // the order of adding for listeners of one node.
        std::stable_sort(list.begin(), list.end(),
                         [&](const auto& a, const auto& b) { return order[a->owner] > order[b->owner]; });
        return list;
    }

    static bool canReceive(const TouchEntry& e) {
        // The owner is looked at only while the entry is still registered, so removed must be
        // tested first.
        return !e.removed && e.owner->isRunning() && !e.owner->isPaused();
    }

    /// Ends touch `id` at `p` and tells its claimants through `handler`.
    void finish(int id, Vec2 p, std::function<void(Touch*)> TouchListener::*handler, bool evenIfPaused) {
        auto it = active.find(id);
        if (it == active.end()) return;
        auto touch = it->second.touch;
        auto claimed = std::move(it->second.claimedBy);
        // The touch leaves the map before any handler runs, so a handler that ends or cancels the
        // same id finds nothing and no claimant is told twice.
        active.erase(it);
        // Skipped for an unchanged position, which keeps the delta of the last move instead of
        // zeroing it.
        if (touch->getLocation() != p) touch->moveTo(p);
        for (auto& e : claimed) {
            bool hears = evenIfPaused ? !e->removed : canReceive(*e);
            if (hears && e->listener.*handler) (e->listener.*handler)(touch.get());
        }
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::reset() {
    impl_ = std::make_unique<Impl>();
}

void EventDispatcher::addTouchListener(TouchListener listener, Node* owner) {
    if (!owner) return;
    owner->setHasListeners(true);
    impl_->touch.push_back(
        std::make_shared<TouchEntry>(TouchEntry{impl_->nextId++, owner, std::move(listener)}));
}

void EventDispatcher::addKeyboardListener(KeyboardListener listener, Node* owner) {
    if (!owner) return;
    owner->setHasListeners(true);
    impl_->keys.push_back(std::make_shared<KeyEntry>(KeyEntry{impl_->nextId++, owner, std::move(listener)}));
}

void EventDispatcher::removeListenersFor(Node* owner) {
    // Entries may be in the middle of a call; they are marked so nothing reaches them again, and the call
    // keeps its own reference until it returns.
    for (auto& e : impl_->touch)
        if (e->owner == owner) e->removed = true;
    for (auto& e : impl_->keys)
        if (e->owner == owner) e->removed = true;
    std::erase_if(impl_->touch, [](const auto& e) { return e->removed; });
    std::erase_if(impl_->keys, [](const auto& e) { return e->removed; });
    // A touch stays active even with no claimant left, until it ends or is cancelled.
    for (auto& [id, t] : impl_->active)
        std::erase_if(t.claimedBy, [](const auto& e) { return e->removed; });
    if (owner) owner->setHasListeners(false);
}

size_t EventDispatcher::keyboardListenerCount(Node* owner) const {
    return static_cast<size_t>(std::count_if(impl_->keys.begin(), impl_->keys.end(), [owner](const auto& e) {
        return e->owner == owner && !e->removed;
    }));
}

void EventDispatcher::touchBegan(int id, Vec2 p) {
    // An id that is still active is cancelled first; otherwise storing the new touch would replace
    // it and its claimants would never hear an end.
    if (impl_->active.contains(id)) touchCancelled(id, p);
    auto listeners = impl_->inPriority(impl_->touch, true);
    if (listeners.empty()) return;
    ActiveTouch at;
    at.touch = std::make_shared<Touch>(id, p);
    for (auto& e : listeners) {
        if (e->removed || !e->listener.onTouchBegan) continue;
        if (e->listener.onTouchBegan(at.touch.get())) {
            at.claimedBy.push_back(e);
            if (e->listener.swallowTouches) break;
        }
    }
    if (!at.claimedBy.empty()) impl_->active[id] = std::move(at);
}

void EventDispatcher::touchMoved(int id, Vec2 p) {
    auto it = impl_->active.find(id);
    if (it == impl_->active.end()) return;
    auto touch = it->second.touch;
    // Copied, because a callback may remove listeners or end this touch, which changes or erases
    // the map entry.
    auto claimed = it->second.claimedBy;
    touch->moveTo(p);
    for (auto& e : claimed)
        if (Impl::canReceive(*e) && e->listener.onTouchMoved) e->listener.onTouchMoved(touch.get());
}

void EventDispatcher::touchEnded(int id, Vec2 p) {
    impl_->finish(id, p, &TouchListener::onTouchEnded, false);
}

// A cancel also reaches claimants that are paused or leaving, so a held tool is always let go.
void EventDispatcher::touchCancelled(int id, Vec2 p) {
    impl_->finish(id, p, &TouchListener::onTouchCancelled, true);
}

void EventDispatcher::cancelAllTouches() {
    while (!impl_->active.empty()) {
        // Cancelling erases the entry, so the first one is looked up anew each time.
        auto it = impl_->active.begin();
        touchCancelled(it->first, it->second.touch->getLocation());
    }
}

void EventDispatcher::deliverKey(KeyCode key, std::function<void(KeyCode)> KeyboardListener::*handler) {
    for (auto& e : impl_->inPriority(impl_->keys, false)) {
        if (e->removed) continue;
        // Decided before the call: a popup that hides itself on this key still takes it.
        bool takes = e->listener.swallowKeys && e->owner->isVisibleInTree();
        if (e->listener.*handler) (e->listener.*handler)(key);
        // Stops here even if this listener has no handler for the event.
        if (takes) break;
    }
}

void EventDispatcher::keyPressed(KeyCode key) {
    deliverKey(key, &KeyboardListener::onKeyPressed);
}

void EventDispatcher::keyReleased(KeyCode key) {
    deliverKey(key, &KeyboardListener::onKeyReleased);
}

} // namespace engine
