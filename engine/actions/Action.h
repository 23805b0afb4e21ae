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

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

using ActionPtr = std::unique_ptr<Action>;

} // namespace engine
