/*
 * Sits between the game and the real player and gives out its own ids, since a loop may get its id
 * before the real player has started it. play() either forwards a sound or queues it,
 * filesArrived() moves queued loops on to the player, and stop() looks an id up in the queue
 * first, then among the sounds already started.
 */
#include "engine/web/LateSounds.h"

#include <algorithm>

namespace engine::web {

namespace {
/// Effects whose ids are kept for stopping them (the player mixes 32 at most at once).
constexpr std::size_t kEffectsKept = 64;
} // namespace

LateSounds::LateSounds(std::unique_ptr<AudioPlayer> inner, std::function<bool(const std::string&)> coming)
    : inner_(std::move(inner)), coming_(std::move(coming)) {}

LateSounds::~LateSounds() {
    if (gone_) gone_();
}

int LateSounds::play(const std::string& file, bool loop, float volume) {
    // The id is used up even when nothing plays, so the numbering does not depend on which files
    // are in.
    int id = nextId_++;
    if (coming_(file)) {
        if (loop) waiting_.push_back({id, file, volume});
        return id;
    }
    remember(id, inner_->play(file, loop, volume), loop);
    return id;
}

void LateSounds::stop(int id) {
    auto before = waiting_.size();
    std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
    // A loop still waiting never reached the inner player, so dropping it from the queue is
    // enough.
    if (waiting_.size() != before) return;
    if (int inner = innerId(id)) inner_->stop(inner);
    std::erase_if(loops_, [id](const auto& p) { return p.first == id; });
}

void LateSounds::stopAll() {
    waiting_.clear();
    loops_.clear();
    effects_.clear();
    inner_->stopAll();
}

void LateSounds::filesArrived() {
    // The queue is emptied first, so loops still lacking their file can be put back during the
    // walk, in their old order.
    std::vector<Waiting> waiting = std::exchange(waiting_, {});
    for (Waiting& w : waiting) {
        if (coming_(w.file))
            waiting_.push_back(std::move(w));
        else
            remember(w.id, inner_->play(w.file, true, w.volume), true);
    }
}

int LateSounds::innerId(int id) const {
    for (const auto& [ours, inner] : loops_)
        if (ours == id) return inner;
    for (const auto& [ours, inner] : effects_)
        if (ours == id) return inner;
    return 0;
}

void LateSounds::remember(int id, int inner, bool loop) {
    if (loop) {
        loops_.emplace_back(id, inner);
        return;
    }
    effects_.emplace_back(id, inner);
    if (effects_.size() > kEffectsKept) effects_.pop_front();
}

} // namespace engine::web
