#pragma once

#include "engine/services/AudioPlayer.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::web {

/// The sound for a page that fetches its assets while the game plays. A loop whose file is still on its way
/// (the music the game starts at launch) starts once the file is in; an effect whose file is not in is not
/// played (the files of every sound a touch can start are in before the touch is heard, and the browser plays
/// no sound before the first touch anyway). Ids are handed out as the player beneath would have, so the
/// game's trace is the same.
class LateSounds : public AudioPlayer {
public:
    /// `coming` tells whether a file is in a pack the page has not yet written.
    LateSounds(std::unique_ptr<AudioPlayer> inner, std::function<bool(const std::string&)> coming);
    ~LateSounds() override;
    LateSounds(const LateSounds&) = delete;
    LateSounds& operator=(const LateSounds&) = delete;

    /// Called as the player goes (whoever tells it of packs coming in lets go of it then).
    void onGone(std::function<void()> gone) { gone_ = std::move(gone); }

    int play(const std::string& file, bool loop, float volume) override;
    void stop(int id) override;
    void stopAll() override;

    /// A pack came in: the loops waiting for its files start.
    void filesArrived();

private:
    struct Waiting {
        int id;
        std::string file;
        float volume;
    };
    /// The player beneath's id for one of ours, or 0 when it has none (not played, or long over).
    int innerId(int id) const;
    void remember(int id, int inner, bool loop);

    std::unique_ptr<AudioPlayer> inner_;
    std::function<bool(const std::string&)> coming_;
    std::function<void()> gone_;
    int nextId_ = 1;
    std::vector<Waiting> waiting_;
    /// Our ids and the player's for what plays: every loop, and the last effects (an older one is over: the
    /// player has far fewer channels than this), so that the list does not grow as the child plays.
    std::vector<std::pair<int, int>> loops_;
    std::deque<std::pair<int, int>> effects_;
};

} // namespace engine::web
