#pragma once

#include <memory>

namespace engine {

class Node;

/// Something that changes a node over time. Time comes in as explicit steps; an action that finishes inside a
/// step hands back the time it did not use, so the next action of a sequence (or the next round of a repeat)
/// spends it in the same frame and long timelines do not drift.
class Action {
public:
    virtual ~Action() = default;

    /// Binds the action to its node and resets it to its beginning.
    virtual void startWithTarget(Node* target);
    /// Advances by `dt` seconds and returns the part of `dt` not used (0 while still running).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    /// A fresh copy at its beginning (used by repeats).
    virtual std::unique_ptr<Action> clone() const = 0;
    /// Total length in seconds; infinite for RepeatForever.
    virtual double getDuration() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    /// Set by the node when the action (or the action containing it) is stopped, so a sequence whose callback
    /// stopped it does not run its later steps in the same frame.
    void markStopped() { stopped_ = true; }
    /// Stopped itself or inside an action that was stopped.
    bool isCancelled() const {
        for (const Action* a = this; a; a = a->owner_)
            if (a->stopped_) return true;
        return false;
    }

protected:
    /// Composite actions call this on their children so cancellation reaches them.
    void adopt(Action& child) { child.owner_ = this; }

    Node* target_ = nullptr;
    int tag_ = -1;

private:
    const Action* owner_ = nullptr;
    bool stopped_ = false;
};

/// Times within this many seconds count as reached, so sums of 1/60 s frames land on whole-second marks.
inline constexpr double kTimeEpsilon = 1e-7;

/// Whether `elapsed` has reached `duration`. The tolerance also covers a duration that went through a float
/// on its way (6.3f is 6.3000002), which would otherwise end a frame late.
constexpr bool timeReached(double elapsed, double duration) {
    return elapsed >= duration - (kTimeEpsilon + (duration > 0 ? duration : -duration) * 2.5e-7);
}

using ActionPtr = std::unique_ptr<Action>;

} // namespace engine
