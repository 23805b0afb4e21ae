/*
 * Builds timelines as trees of actions, where each composite owns its children. IntervalAction and
 * InstantAction hold the timing, so a leaf class supplies just its begin and update, or its
 * execute; Sequence, Spawn, Repeat and RepeatForever steer other actions. Cloning rebuilds an
 * action from its settings through create, so progress, target, tag and the stopped mark are not
 * carried over.
 */
#pragma once

// All the actions the game uses, with factory functions named after what they do:
//   MoveTo::create(0.4f, Vec2(60, 540)), Sequence::create(DelayTime::create(1), CallFunc::create([] {...}))

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

#include <functional>
#include <vector>

namespace engine {

/// A tween over a fixed duration; subclasses apply progress t in 0..1 (linear).
class IntervalAction : public Action {
public:
    // A duration of 0 is allowed: the action then ends on its first step with t = 1.
    explicit IntervalAction(double duration) : duration_(duration) {}
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double getDuration() const override { return duration_; }

protected:
    /// Called once when the action starts (reads the node's starting value).
    virtual void begin() {}
    // Receives exactly 1 on the step that finishes, even if the frame overshoots, and is not
    // called again until a restart.
    virtual void update(double t) = 0;

private:
    double duration_;
    double elapsed_ = 0;
    // Tells a bound action from a running one, since begin waits for the first step.
    bool started_ = false;
    bool done_ = false;
};

/// An action that acts once, taking no time.
class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    // Hands the whole dt back, so the actions after it lose no time.
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double getDuration() const override { return 0; }

protected:
    virtual void execute() = 0;

private:
    bool done_ = false;
};

// Goes to an absolute position from wherever the node is at the first step.
class MoveTo : public IntervalAction {
public:
    MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    static ActionPtr create(double d, Vec2 to) { return std::make_unique<MoveTo>(d, to); }
    ActionPtr clone() const override { return create(getDuration(), to_); }

protected:
    void begin() override;
    void update(double t) override;

private:
    Vec2 from_, to_;
};

// Each frame sets the start plus a share of the delta, not an increment, so rounding does not pile
// up, but another move on the same node is overwritten.
class MoveBy : public IntervalAction {
public:
    MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    static ActionPtr create(double d, Vec2 delta) { return std::make_unique<MoveBy>(d, delta); }
    ActionPtr clone() const override { return create(getDuration(), delta_); }

protected:
    void begin() override;
    void update(double t) override;

private:
    Vec2 from_, delta_;
};

// The values are target scales, not multipliers: going from 2 to 0.5, the halfway scale is 1.25.
class ScaleTo : public IntervalAction {
public:
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    static ActionPtr create(double d, float s) { return std::make_unique<ScaleTo>(d, s, s); }
    static ActionPtr create(double d, float sx, float sy) { return std::make_unique<ScaleTo>(d, sx, sy); }
    ActionPtr clone() const override { return create(getDuration(), toX_, toY_); }

protected:
    void begin() override;
    void update(double t) override;

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Turns by 180 degrees at most, whichever way is shorter; use RotateBy for full turns.
class RotateTo : public IntervalAction {
public:
    RotateTo(double d, float degrees) : IntervalAction(d), to_(degrees) {}
    static ActionPtr create(double d, float degrees) { return std::make_unique<RotateTo>(d, degrees); }
    ActionPtr clone() const override { return create(getDuration(), to_); }

protected:
    void begin() override;
    void update(double t) override;

private:
    float from_ = 0, to_;
};

class RotateBy : public IntervalAction {
public:
    RotateBy(double d, float degrees) : IntervalAction(d), delta_(degrees) {}
    static ActionPtr create(double d, float degrees) { return std::make_unique<RotateBy>(d, degrees); }
    ActionPtr clone() const override { return create(getDuration(), delta_); }

protected:
    void begin() override;
    void update(double t) override;

private:
    float from_ = 0, delta_;
};

/// Tweens the opacity to a value; FadeIn is FadeTo 255, FadeOut is FadeTo 0.
class FadeTo : public IntervalAction {
public:
    FadeTo(double d, uint8_t opacity) : IntervalAction(d), to_(opacity) {}
    static ActionPtr create(double d, uint8_t opacity) { return std::make_unique<FadeTo>(d, opacity); }
    ActionPtr clone() const override { return create(getDuration(), to_); }

protected:
    void begin() override;
    void update(double t) override;

private:
    float from_ = 0;
    uint8_t to_;
};

// Not an action itself, just a factory for FadeTo. The fade starts at the node's present opacity,
// so a node already at 255 shows no change.
struct FadeIn {
    static ActionPtr create(double d) { return FadeTo::create(d, 255); }
};
struct FadeOut {
    static ActionPtr create(double d) { return FadeTo::create(d, 0); }
};

// Waits by letting IntervalAction::step use up the time; the node is not touched.
class DelayTime : public IntervalAction {
public:
    explicit DelayTime(double d) : IntervalAction(d) {}
    static ActionPtr create(double d) { return std::make_unique<DelayTime>(d); }
    ActionPtr clone() const override { return create(getDuration()); }

protected:
    void update(double) override {}
};

// An empty function is allowed and does nothing. Clones copy the function along with what it
// captured by value, so a captured pointer must stay valid for as long as the action or a copy may
// run.
class CallFunc : public InstantAction {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static ActionPtr create(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }
    ActionPtr clone() const override { return create(fn_); }

protected:
    void execute() override;

private:
    std::function<void()> fn_;
};

// Sets the visible flag and nothing else, so a node at scale 0 or opacity 0 is still not seen.
class Show : public InstantAction {
public:
    static ActionPtr create() { return std::make_unique<Show>(); }
    ActionPtr clone() const override { return create(); }

protected:
    void execute() override;
};

class Hide : public InstantAction {
public:
    static ActionPtr create() { return std::make_unique<Hide>(); }
    ActionPtr clone() const override { return create(); }

protected:
    void execute() override;
};

/// Runs its actions one after the other; time left over by one goes to the next in the same step.
class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> actions);
    static ActionPtr create(std::vector<ActionPtr> actions) {
        return std::make_unique<Sequence>(std::move(actions));
    }
    // Takes the children as separate arguments because a unique_ptr can only be moved, while an
    // initializer list would have to copy it. They run in the order written.
    template <class... A> static ActionPtr create(std::unique_ptr<A>... actions) {
        std::vector<ActionPtr> list;
        (list.push_back(std::move(actions)), ...);
        return create(std::move(list));
    }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override;
    ActionPtr clone() const override;
    double getDuration() const override;

private:
    std::vector<ActionPtr> actions_;
    // Index of the child now running; it equals the size once the sequence is done, which for an
    // empty one is from the start.
    size_t current_ = 0;
};

/// Runs its actions at the same time; done when the longest is done.
class Spawn : public Action {
public:
    explicit Spawn(std::vector<ActionPtr> actions);
    static ActionPtr create(std::vector<ActionPtr> actions) {
        return std::make_unique<Spawn>(std::move(actions));
    }
    // Children are stepped in argument order within a frame, so a callback listed first runs
    // before its later siblings move.
    template <class... A> static ActionPtr create(std::unique_ptr<A>... actions) {
        std::vector<ActionPtr> list;
        (list.push_back(std::move(actions)), ...);
        return create(std::move(list));
    }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override;
    ActionPtr clone() const override;
    double getDuration() const override;

private:
    std::vector<ActionPtr> actions_;
};

/// Repeats an action a number of times, carrying left-over time from one round into the next.
class Repeat : public Action {
public:
    Repeat(ActionPtr inner, unsigned times);
    static ActionPtr create(ActionPtr inner, unsigned times) {
        return std::make_unique<Repeat>(std::move(inner), times);
    }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return count_ >= times_; }
    ActionPtr clone() const override;
    double getDuration() const override;

private:
    // One object serves all the rounds: step restarts it instead of cloning it.
    ActionPtr inner_;
    unsigned times_;
    unsigned count_ = 0;
};

/// Repeats an action for ever, carrying left-over time from one round into the next.
class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr inner);
    static ActionPtr create(ActionPtr inner) { return std::make_unique<RepeatForever>(std::move(inner)); }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    // In a sequence, nothing placed after this action is ever reached.
    bool isDone() const override { return false; }
    ActionPtr clone() const override;
    double getDuration() const override;

private:
    ActionPtr inner_;
};

} // namespace engine
