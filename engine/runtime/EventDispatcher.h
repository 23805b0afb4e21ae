#pragma once

#include "engine/base/Types.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Node;

/// One finger (or the mouse) in design coordinates.
class Touch {
public:
    Touch(int id, Vec2 start) : id_(id), start_(start), previous_(start), location_(start) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

/// Keys the game reacts to. Escape, the Android back key and the browser back key all arrive as Back.
enum class KeyCode { Unknown, Back, Enter, Space };

/// A one-by-one touch listener. A touch is offered to onTouchBegan of each listener in priority order; the
/// listener that returns true claims it and receives its moves and end. With swallowTouches set, a claimed
/// touch is not offered to the listeners after it.
struct TouchListener {
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    bool swallowTouches = false;
};

/// Keys go to every listener, top-most drawn first, whatever is shown. A listener with swallowKeys whose
/// node is shown when a key arrives takes it: the listeners after it do not hear it (a popup on top closes on
/// the back key before the screen beneath sees it).
struct KeyboardListener {
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    bool swallowKeys = false;
};

/// Routes input to listeners attached to nodes. Priority follows the scene graph: the listener of the node
/// drawn on top is asked first; listeners of one node in the order they were added. Listeners of nodes that
/// are not running, are paused, or are hidden (for touches) get nothing; a node's listeners go away with the
/// node.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addTouchListener(TouchListener listener, Node* owner);
    void addKeyboardListener(KeyboardListener listener, Node* owner);
    void removeListenersFor(Node* owner);
    size_t keyboardListenerCount(Node* owner) const;

    // Input from the backend (design coordinates).
    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    void touchCancelled(int id, Vec2 p);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    /// Forgets every listener and touch, as a fresh dispatcher (the director's restart).
    void reset();
    /// Drops every touch in progress (used when a transition starts: no input reaches either scene).
    void cancelAllTouches();

private:
    void deliverKey(KeyCode key, std::function<void(KeyCode)> KeyboardListener::*handler);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
