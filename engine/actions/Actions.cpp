/*
 * Changes node properties over time from explicit steps. An action is bound with startWithTarget
 * and then fed frame times through step; it answers with the time it did not need, which the
 * composites pass on to the next child or round. Composites also check isCancelled after each
 * child step, since a callback may have stopped the whole tree.
 */
#include "engine/actions/Actions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <limits>

namespace engine {

// The stopped mark is left alone here, so an action once stopped stays cancelled after a restart;
// a clone starts without it.
void Action::startWithTarget(Node* target) {
    target_ = target;
}

// --- interval and instant ----------------------------------------------------------------------------------

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = false;
    done_ = false;
}

double IntervalAction::step(double dt) {
    if (done_) return dt;
    // The start value is read now, not when the action is bound, because a sequence binds its
    // children up front: its second MoveTo must start where the first one ended.
    if (!started_) {
        started_ = true;
        begin();
    }
    elapsed_ += dt;
    // A duration of 0 is reached on the first step, which also keeps the division below away from
    // zero.
    if (timeReached(elapsed_, duration_)) {
        update(1.0);
        done_ = true;
        // The tolerance can end a tween slightly early, and max then prevents a negative
        // remainder. With a duration of 0.5 and 0.52 elapsed, 0.02 goes back.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(elapsed_ / duration_);
    return 0;
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double InstantAction::step(double dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

// --- tweens ------------------------------------------------------------------------------------------------

namespace {
float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}
} // namespace

void MoveTo::begin() {
    from_ = target_->getPosition();
}
void MoveTo::update(double t) {
    target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

void MoveBy::begin() {
    from_ = target_->getPosition();
}
void MoveBy::update(double t) {
    target_->setPosition(lerp(from_.x, from_.x + delta_.x, t), lerp(from_.y, from_.y + delta_.y, t));
}

void ScaleTo::begin() {
    fromX_ = target_->getScaleX();
    fromY_ = target_->getScaleY();
}
void ScaleTo::update(double t) {
    target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

void RotateTo::begin() {
    // Turn the short way round, as a dial would, and end exactly on the target angle.
    float diff = std::fmod(to_ - target_->getRotation(), 360.0f);
    // The remainder lies between -360 and 360 and is folded to above -180 and up to 180. From 350
    // to 10 the difference is -340, which becomes 20, so the turn runs from -10 to 10.
    if (diff > 180) diff -= 360;
    if (diff <= -180) diff += 360;
    from_ = to_ - diff;
}
void RotateTo::update(double t) {
    target_->setRotation(lerp(from_, to_, t));
}

// Nothing is folded here: a delta of 720 makes two full turns.
void RotateBy::begin() {
    from_ = target_->getRotation();
}
void RotateBy::update(double t) {
    target_->setRotation(lerp(from_, from_ + delta_, t));
}

void FadeTo::begin() {
    from_ = target_->getOpacity();
}
void FadeTo::update(double t) {
    float v = lerp(from_, static_cast<float>(to_), t);
    // Rounded, not cut off: halfway from 255 to 0 is 127.5, stored as 128.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

void CallFunc::execute() {
    // Copy first: the callback may stop this action and so release the function it is running.
    if (fn_) {
        auto fn = fn_;
        fn();
    }
}
void Show::execute() {
    target_->setVisible(true);
}
void Hide::execute() {
    target_->setVisible(false);
}

// --- composites --------------------------------------------------------------------------------------------

Sequence::Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {
    // Null entries go first, since the loops below dereference every child.
    std::erase(actions_, nullptr);
    for (auto& a : actions_)
        adopt(*a);
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    for (auto& a : actions_)
        a->startWithTarget(target);
}

// With children of 0.2 s and 1 s, a dt of 0.25 ends the first and gives the second 0.05. Even with
// nothing left the next child is stepped with 0, so a callback runs in the very frame its
// predecessor ends.
double Sequence::step(double dt) {
    double left = dt;
    while (current_ < actions_.size()) {
        left = actions_[current_]->step(left);
        if (isCancelled()) return 0;
        if (!actions_[current_]->isDone()) return 0;
        ++current_;
    }
    return left;
}

bool Sequence::isDone() const {
    return current_ >= actions_.size();
}

ActionPtr Sequence::clone() const {
    std::vector<ActionPtr> copies;
    copies.reserve(actions_.size());
    for (auto& a : actions_)
        copies.push_back(a->clone());
    return create(std::move(copies));
}

double Sequence::getDuration() const {
    double total = 0;
    for (auto& a : actions_)
        total += a->getDuration();
    return total;
}

Spawn::Spawn(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {
    std::erase(actions_, nullptr);
    for (auto& a : actions_)
        adopt(*a);
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

double Spawn::step(double dt) {
    // The part finishing last decides the time handed back.
    double left = dt;
    for (auto& a : actions_) {
        if (a->isDone()) continue;
        // Each child gets the full dt. If two end in this frame with 0.04 and 0.01 unused, 0.01 is
        // handed back.
        left = std::min(left, a->step(dt));
        if (isCancelled()) return 0;
    }
    return isDone() ? left : 0;
}

bool Spawn::isDone() const {
    // An empty spawn counts as done at once.
    return std::all_of(actions_.begin(), actions_.end(), [](const ActionPtr& a) { return a->isDone(); });
}

ActionPtr Spawn::clone() const {
    std::vector<ActionPtr> copies;
    for (auto& a : actions_)
        copies.push_back(a->clone());
    return create(std::move(copies));
}

double Spawn::getDuration() const {
    double longest = 0;
    for (auto& a : actions_)
        longest = std::max(longest, a->getDuration());
    return longest;
}

Repeat::Repeat(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {
    // Zero rounds make isDone true from the start and keep step from touching the missing action.
    if (!inner_) times_ = 0;
    if (inner_) adopt(*inner_);
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    count_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

double Repeat::step(double dt) {
    double left = dt;
    while (count_ < times_) {
        left = inner_->step(left);
        if (isCancelled() || !inner_->isDone()) return 0;
        ++count_;
        if (count_ >= times_) break;
        // A restart makes a tween read its start again, so three rounds of a MoveBy by 10 move the
        // node by 30.
        inner_->startWithTarget(target_);
        // A round that takes no time runs once a frame, so a repeated call cannot spin.
        if (inner_->getDuration() <= 0) return 0;
    }
    return left;
}

ActionPtr Repeat::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, times_);
}
double Repeat::getDuration() const {
    return inner_ ? inner_->getDuration() * times_ : 0;
}

RepeatForever::RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {
    if (inner_) adopt(*inner_);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

double RepeatForever::step(double dt) {
    // Without an inner action it still never finishes, and it swallows the time.
    if (!inner_) return 0;
    double left = dt;
    // Rounds that end inside the frame restart at once with the time left, so the loop keeps its beat; a
    // round that takes no time runs once a frame.
    bool timeless = inner_->getDuration() <= 0;
    // The limit matters for a round longer than 0 but shorter than kTimeEpsilon: it counts as
    // reached even on a step of 0, so the loop would not end by itself.
    for (int rounds = 0; rounds < 100000; ++rounds) {
        left = inner_->step(left);
        if (isCancelled() || !inner_->isDone()) return 0;
        inner_->startWithTarget(target_);
        if (timeless) return 0;
    }
    return 0;
}

ActionPtr RepeatForever::clone() const {
    return create(inner_ ? inner_->clone() : nullptr);
}
double RepeatForever::getDuration() const {
    return std::numeric_limits<double>::infinity();
}

} // namespace engine
