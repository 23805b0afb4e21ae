#pragma once

#include "engine/base/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Action;
class Director;
class DrawnContent;
class NodeFields;
class Renderer;
class Run;

/// A node of the scene graph. A parent owns its children; everyone else keeps plain pointers.
///
/// Coordinates follow the design space: position is where the anchor point lies in the parent's space,
/// rotation is in degrees clockwise, opacity 0..255 (multiplied down the tree when drawn).
class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create();

    // --- hierarchy
    // ---------------------------------------------------------------------------------------------
    /// Adds a child and returns a plain pointer to it. Ties in z are drawn in the order of adding.
    template <class T> T* addChild(std::unique_ptr<T> child, int z = 0, int tag = -1) {
        T* raw = child.get();
        addChildNode(std::unique_ptr<Node>(std::move(child)), z, tag);
        return raw;
    }
    void addChildNode(std::unique_ptr<Node> child, int z, int tag);
    /// Detaches the child, stops its actions, timers and listeners, and destroys it at the end of the frame,
    /// so a callback may remove the node it runs on.
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    /// The director of the run this node was made in (a node made outside any run: the current run's, as
    /// Director::getInstance() gives): where a scene's code reaches its input, its clock and its run's
    /// services. A node never outlives its run (the run's end takes its scenes down first).
    Director& getDirector() const;
    /// Children in drawing order (z, then order of adding).
    const std::vector<Node*>& getChildren() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    // --- geometry
    // ----------------------------------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    /// The x scale (the uniform one when x and y are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    /// Transform from this node's content space to its parent's space.
    AffineTransform getNodeToParentTransform() const;
    /// Transform from this node's content space to the scene (design) space.
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    /// Axis-aligned box of the transformed content rectangle, in the parent's coordinates. Hidden and
    /// transparent nodes keep theirs.
    Rect getBoundingBox() const;
    /// The same box in design (scene) coordinates, which is where touches arrive.
    Rect getWorldBoundingBox() const;

    // --- look
    // --------------------------------------------------------------------------------------------------
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// Visible itself and every ancestor visible.
    bool isVisibleInTree() const;
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    /// Pictures this node will switch to later (a tool's second look, the next screen's pictures): loaded
    /// with its scene, ahead of need, and kept while the node lives, so the switch never waits for a file.
    void setPicturesAhead(std::vector<std::string> files) { picturesAhead_ = std::move(files); }
    const std::vector<std::string>& getPicturesAhead() const { return picturesAhead_; }

    // --- actions
    // -----------------------------------------------------------------------------------------------
    /// Starts an action on this node; it updates after the node's earlier actions. Returns a plain pointer
    /// that stays valid until the action ends or is stopped.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    size_t getNumberOfRunningActions() const;

    // --- timers
    // ------------------------------------------------------------------------------------------------
    /// Calls `callback` every `interval` seconds (first call one interval from now), until unscheduled.
    /// Left-over time carries into the next period so the timer does not drift. Paused with the node.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    /// Stops all actions and timers of this node and of all its descendants.
    void cleanup();

    // --- life-cycle
    // --------------------------------------------------------------------------------------------
    /// True while the node is in the running scene's tree (actions and timers tick only then).
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    /// Pauses actions, timers and touch input of this node only.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    /// Pauses / resumes this node and its whole subtree.
    void pauseRecursive();
    void resumeRecursive();

    // --- drawing
    // -----------------------------------------------------------------------------------------------
    /// Draws this node and its subtree. `parentTransform` maps the parent's space to design space;
    /// `parentOpacity` is the ancestors' opacity as a factor 0..1 (the scene passes 1).
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity);
    /// Draws this node's own content (children are drawn by visit); `opacity` is the effective factor 0..1.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform, float opacity);
    /// The kind of node for dumps: "Node", "Sprite", "Label", ...
    virtual const char* typeName() const { return "Node"; }
    /// Tells `out` every picture and text this node itself may draw (not its children's, not its pictures
    /// ahead). A node kind that draws lists here what `draw` uses, so the renderer keeps it loaded.
    virtual void listDrawn(DrawnContent& out) const { (void)out; }
    /// Tells `out` the fields of this node's kind for the scene dumps (what it shows now, its own state).
    virtual void describeFields(NodeFields& out) const { (void)out; }

    /// Order of adding among siblings (used to break z ties); also used by input priority.
    unsigned getOrderOfArrival() const { return arrival_; }
    /// Numbers the next child added anywhere from 1 again.
    static void resetOrderOfArrival();
    /// Where the current run counts the nodes added (Run); null: the process's own count.
    static void useArrivalCounter(unsigned* counter);

    /// Calls `fn` for this node and its subtree in drawing order (children below z 0, the node, the rest).
    void visitInDrawingOrder(const std::function<void(Node*)>& fn);
    /// The root of the tree this node is in (itself when it has no parent).
    Node* getRoot();

    // --- used by the director
    // ----------------------------------------------------------------------------------
    /// Advances this node's actions, timers and own simulation by one frame.
    void tickFrame(double dt);
    /// True when the node has anything that advances with time.
    bool needsTick() const { return !actions_.empty() || !timers_.empty() || ticksItself_; }
    /// Marks that the dispatcher holds listeners for this node (so destruction drops them).
    void setHasListeners(bool has) { hasListeners_ = has; }
    bool hasListeners() const { return hasListeners_; }
    /// Detaches and stops everything of the subtree: onExit when running, actions, timers, listeners.
    void shutdownSubtree();

protected:
    /// Per-frame work of the node itself (particles); called after its actions and timers.
    virtual void updateSelf(double) {}
    /// Subclasses that simulate something each frame set this so the director ticks them.
    void setTicksItself(bool on) { ticksItself_ = on; }

private:
    struct ActionEntry {
        std::unique_ptr<Action> action;
        bool dead = false;
    };
    struct Timer {
        std::string key;
        double interval = 0;
        double elapsed = 0;
        std::function<void(float)> callback;
        bool dead = false;
    };

    void sortChildren() const;
    void updateActions(double dt);
    void updateTimers(double dt);
    void compactActions();
    void compactTimers();
    void killAction(ActionEntry& entry);
    Timer* findTimer(const std::string& key) const;

    Node* parent_ = nullptr;
    Run* run_;
    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> orderedChildren_;
    mutable bool childrenDirty_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int z_ = 0;
    int tag_ = -1;
    std::string name_;
    std::vector<std::string> picturesAhead_;
    unsigned arrival_ = 0;
    bool running_ = false;
    bool paused_ = false;
    bool hasListeners_ = false;
    bool ticksItself_ = false;

    std::vector<ActionEntry> actions_;
    std::vector<std::unique_ptr<Timer>> timers_;
    int actionLock_ = 0;
    int timerLock_ = 0;
};

} // namespace engine
