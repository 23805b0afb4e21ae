/*
 * Implements a tree of nodes in which a parent owns its children and passes its transform, opacity
 * and visibility down to them. Time enters through tickFrame, which steps one node's actions, then
 * its timers, then its own update; drawing enters through visit, which walks the subtree in sorted
 * order. Callbacks may change the action and timer lists midway, so those loops fix their count up
 * front, mark stopped entries dead and erase them once the lock counter is back to zero. Removed
 * children are shut down at once, then handed to the director for destruction.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace engine {

namespace {
unsigned processArrivals = 0;
// Points at the counter in use, the process's own until useArrivalCounter installs another.
unsigned* arrivals = &processArrivals;

// A float interval such as 0.2f is a little off 0.2; the decimal it was written as is what the game means,
// and using it keeps a timer from slipping a frame late after many periods.
// Read back as to_chars writes it, the shortest decimal that gives the same float, with printf: the browser
// build's standard library has no floating-point to_chars.
double intendedSeconds(float interval) {
    if (!std::isfinite(interval)) return interval;
    char buf[48];
    // Tries ever more digits until the text reads back as the same float; nine are enough for any
    // float. For 0.2f one digit does, so the result is the double 0.2 and not 0.200000003.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(interval));
        if (std::strtof(buf, nullptr) != interval) continue;
        // A large whole number is written out in full when that is no longer than its scientific form.
        if (std::fabs(interval) >= 1e7f) {
            int whole = std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(interval)));
            // The right side is the length of the scientific form: digits, a point if there is
            // more than one digit, and four for the exponent. 16777216 needs 8 digits, so 8 <= 13
            // and the float is returned as it is.
            if (whole <= digits + (digits > 1 ? 1 : 0) + 4) return interval;
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(interval));
        }
        return std::strtod(buf, nullptr);
    }
    return interval;
}
// Bounds the catch-up after a very long frame; time not yet used up stays in the timer for the
// next frame.
constexpr int kMaxTimerCallsPerFrame = 1000;
} // namespace

// The run that is current now stays this node's run, so getDirector answers with that run's
// director even when another has become current.
Node::Node() : run_(Run::current()) {}

Director& Node::getDirector() const {
    return run_ ? run_->director() : *Director::getInstance();
}

Node::~Node() {
    // Asks only for a director that already exists, so destroying a node late does not create one.
    if (hasListeners_)
        if (Director* d = Director::instanceIfAny()) d->getEventDispatcher().removeListenersFor(this);
    // The children are destroyed after this body, as members; without the link they cannot climb
    // into a parent that is half gone.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

std::unique_ptr<Node> Node::create() {
    return std::make_unique<Node>();
}

// --- hierarchy
// -------------------------------------------------------------------------------------------------

void Node::useArrivalCounter(unsigned* counter) {
    arrivals = counter ? counter : &processArrivals;
}

void Node::resetOrderOfArrival() {
    *arrivals = 0;
}

// Takes ownership of the child; a tag of -1 leaves the tag the child already has.
void Node::addChildNode(std::unique_ptr<Node> child, int z, int tag) {
    if (!child || child.get() == this) return;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    if (tag != -1) raw->tag_ = tag;
    raw->arrival_ = ++*arrivals;
    children_.push_back(std::move(child));
    childrenDirty_ = true;
    // Comes last, so the child's onEnter finds its parent, order and place in the list set. Under
    // a parent that is not running, the child enters later through the parent's onEnter.
    if (running_) raw->onEnter();
}

// Leaves the nodes alive but inert: exit first, then actions and timers stopped, then listeners
// dropped throughout the subtree. The listeners cannot wait for the destructor, since removeChild
// defers destruction.
void Node::shutdownSubtree() {
    if (running_) onExit();
    cleanup();
    Director* d = Director::instanceIfAny();
    if (!d) return;
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->hasListeners_) d->getEventDispatcher().removeListenersFor(n);
        for (auto& c : n->children_)
            stack.push_back(c.get());
    }
}

void Node::removeChild(Node* child) {
    if (!child) return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Taken out of the list before the shutdown, so an onExit that looks through the children no
    // longer finds it, though its parent link still holds.
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    childrenDirty_ = true;
    owned->shutdownSubtree();
    owned->parent_ = nullptr;
    // The node may be removing itself from its own callback, and updateActions and updateTimers
    // read its members after that callback returns, so it must not be destroyed here.
    Director::getInstance()->deferDestroy(std::move(owned));
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// Looks at the list afresh on each pass, because a child's onExit may change it.
void Node::removeAllChildren() {
    while (!children_.empty())
        removeChild(children_.back().get());
}

void Node::sortChildren() const {
    orderedChildren_.clear();
    orderedChildren_.reserve(children_.size());
    for (auto& c : children_)
        orderedChildren_.push_back(c.get());
    std::stable_sort(orderedChildren_.begin(), orderedChildren_.end(), [](const Node* a, const Node* b) {
        // Lower z first, and equal z in order of arrival: z 1, 0, 1 added in that order are sorted
        // as second, first, third.
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// The reference is to a cache that the next sort rewrites, so callers that run callbacks while
// walking it take a copy.
const std::vector<Node*>& Node::getChildren() const {
    if (childrenDirty_ || orderedChildren_.size() != children_.size()) sortChildren();
    return orderedChildren_;
}

// Looks at direct children only; when several share the tag, the first in drawing order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : getChildren())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : getChildren())
        if (c->name_ == name) return c;
    return nullptr;
}

// The arrival number is kept, so a node moved to another z takes its place among the nodes there
// by when it was added, not by when it moved.
void Node::setLocalZOrder(int z) {
    if (z_ == z) return;
    z_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::visitInDrawingOrder(const std::function<void(Node*)>& fn) {
    // Copy the child list: the visitor may add or remove nodes.
    std::vector<Node*> kids = getChildren();
    // Children with negative z come before the node itself, the rest after it; visit draws in the
    // same order.
    size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i)
        kids[i]->visitInDrawingOrder(fn);
    fn(this);
    for (; i < kids.size(); ++i)
        kids[i]->visitInDrawingOrder(fn);
}

Node* Node::getRoot() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

// --- geometry
// --------------------------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
}
void Node::setContentSize(Size size) {
    contentSize_ = size;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
}

AffineTransform Node::getNodeToParentTransform() const {
    // Scale, then turn clockwise (y points up, so clockwise is a negative mathematical angle), then place the
    // anchor point at the position.
    double rad = rotation_ * std::numbers::pi / 180.0;
    float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    // Takes the turned and scaled anchor offset off the position. With size 100 by 50, anchor
    // (0.5, 0.5), scale 2, no rotation and position (200, 100), the origin lands at (100, 50).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

// Multiplies each ancestor's transform on the left up to the root; nothing is cached, so each call
// walks the whole chain.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return getNodeToWorldTransform().inverse().apply(world);
}
Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return getNodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const {
    return boundingBoxOf(getNodeToParentTransform(), contentSize_);
}

Rect Node::getWorldBoundingBox() const {
    return boundingBoxOf(getNodeToWorldTransform(), contentSize_);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- actions
// ---------------------------------------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    // The list owns the action, so the returned pointer is good only until the action is erased
    // after it ends or is stopped.
    if (!action) return nullptr;
    Action* raw = action.get();
    raw->startWithTarget(this);
    actions_.push_back({std::move(action), false});
    return raw;
}

void Node::killAction(ActionEntry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    entry.action->markStopped();
}

void Node::compactActions() {
    // Erasing while updateActions is looping would shift the entries under its index; that loop
    // compacts when it is done.
    if (actionLock_ > 0) return;
    std::erase_if(actions_, [](const ActionEntry& e) { return e.dead; });
}

void Node::stopAllActions() {
    for (auto& e : actions_)
        killAction(e);
    compactActions();
}

// Compares addresses only, so a pointer that is not in the list does nothing.
void Node::stopAction(Action* action) {
    for (auto& e : actions_)
        if (e.action.get() == action) killAction(e);
    compactActions();
}

// Stops just the first live action with the tag; others with the same tag go on.
void Node::stopActionByTag(int tag) {
    for (auto& e : actions_)
        if (!e.dead && e.action->getTag() == tag) {
            killAction(e);
            break;
        }
    compactActions();
}

size_t Node::getNumberOfRunningActions() const {
    return static_cast<size_t>(std::count_if(actions_.begin(), actions_.end(), [](const ActionEntry& e) {
        return !e.dead && !e.action->isDone();
    }));
}

void Node::updateActions(double dt) {
    // Only actions that were running when the frame began step in it; callbacks may start, stop or remove.
    size_t n = actions_.size();
    ++actionLock_;
    for (size_t i = 0; i < n; ++i) {
        if (actions_[i].dead) continue;
        Action* a = actions_[i].action.get();
        a->step(dt);
        // Indexed again instead of holding a reference, because a step that starts an action may
        // reallocate the list. The action itself is on the heap and does not move.
        if (!actions_[i].dead && a->isDone()) actions_[i].dead = true;
        if (!running_ || paused_) break;
    }
    --actionLock_;
    compactActions();
}

// --- timers
// ----------------------------------------------------------------------------------------------------

Node::Timer* Node::findTimer(const std::string& key) const {
    // Dead timers are passed over, so a callback can unschedule its key and schedule it again: the
    // key gets a new timer, starting from zero.
    for (auto& t : timers_)
        if (!t->dead && t->key == key) return t.get();
    return nullptr;
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // A key in use keeps its timer and the time already elapsed: one at 0.6 of 1 second,
    // rescheduled to 0.5, fires on the next update.
    if (Timer* t = findTimer(key)) {
        t->callback = std::move(callback);
        t->interval = intendedSeconds(interval);
        return;
    }
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->interval = intendedSeconds(interval);
    t->callback = std::move(callback);
    timers_.push_back(std::move(t));
}

void Node::compactTimers() {
    if (timerLock_ > 0) return;
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

void Node::unschedule(const std::string& key) {
    for (auto& t : timers_)
        if (t->key == key) t->dead = true;
    compactTimers();
}

void Node::unscheduleAllCallbacks() {
    for (auto& t : timers_)
        t->dead = true;
    compactTimers();
}

bool Node::isScheduled(const std::string& key) const {
    return findTimer(key) != nullptr;
}

void Node::updateTimers(double dt) {
    // Timers added by a callback lie beyond this count and wait for the next frame.
    size_t n = timers_.size();
    ++timerLock_;
    for (size_t i = 0; i < n; ++i) {
        Timer* t = timers_[i].get();
        if (t->dead) continue;
        // An interval of zero or less means one call per frame, given the frame's time.
        if (t->interval <= 0) {
            auto cb = t->callback;
            cb(static_cast<float>(dt));
        } else {
            t->elapsed += dt;
            // One call per period covered, with the remainder kept so the timer keeps its phase.
            for (int calls = 0; timeReached(t->elapsed, t->interval) && calls < kMaxTimerCallsPerFrame;
                 ++calls) {
                // With an interval of 0.2 and a frame of 0.5 the callback runs twice and 0.1 is
                // carried over.
                t->elapsed -= t->interval;
                // Called through a copy, since the callback may reschedule its own key and so
                // replace the function while it runs.
                auto cb = t->callback;
                cb(static_cast<float>(t->interval));
                if (t->dead || !running_ || paused_) break;
            }
        }
        if (!running_ || paused_) break;
    }
    --timerLock_;
    compactTimers();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (auto& c : children_)
        c->cleanup();
}

// Tested again after each stage, because a callback may have paused or removed the node. Children
// are not ticked from here.
void Node::tickFrame(double dt) {
    if (!running_ || paused_) return;
    if (!actions_.empty()) updateActions(dt);
    if (!running_ || paused_) return;
    if (!timers_.empty()) updateTimers(dt);
    if (!running_ || paused_) return;
    if (ticksItself_) updateSelf(dt);
}

// --- life-cycle
// ------------------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added meanwhile is entered by addChildNode; the
    // copied list below does not hold it.
    running_ = true;
    std::vector<Node*> kids = getChildren();
    for (Node* c : kids)
        if (!c->running_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    std::vector<Node*> kids = getChildren();
    for (Node* c : kids)
        if (c->running_) c->onExit();
}

void Node::pause() {
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

// tickFrame checks only the node's own flag, so pausing a subtree has to mark each node in it.
void Node::pauseRecursive() {
    paused_ = true;
    for (auto& c : children_)
        c->pauseRecursive();
}

// Also wakes descendants that had been paused on their own.
void Node::resumeRecursive() {
    paused_ = false;
    for (auto& c : children_)
        c->resumeRecursive();
}

// --- drawing
// ---------------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) {
    // Hides the whole subtree, not just this node.
    if (!visible_) return;
    AffineTransform world = parentTransform * getNodeToParentTransform();
    // Opacities multiply down the tree: 0.5 from the parent and 102 here give 0.5 * 0.4 = 0.2.
    float opacity = parentOpacity * (opacity_ / 255.0f);
    // Held by reference, not copied, so drawing must not change this node's children.
    const std::vector<Node*>& kids = getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i)
        kids[i]->visit(renderer, world, opacity);
    draw(renderer, world, opacity);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, world, opacity);
}

// A plain node draws nothing and serves to group and place its children.
void Node::draw(Renderer&, const AffineTransform&, float) {}

} // namespace engine
