#pragma once

namespace game {

/// The one background-music loop of a run of the game. It outlives the screens, so the id lives with the run
/// rather than in the home screen that starts it.
class BackgroundMusic {
public:
    BackgroundMusic() = delete;
    static constexpr const char* kFile = "m_bg.mp3";

    /// Stops the loop that plays, if any.
    static void stop();
    /// Starts "m_bg.mp3" looped at full volume and remembers it as the loop that plays.
    static void start();
    /// Drops the remembered loop without stopping it (a new sound player knows nothing of it).
    static void forget();
    /// Id of the loop that plays, or -1.
    static int playingId();
};

} // namespace game
