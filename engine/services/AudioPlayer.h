#pragma once

#include <string>

namespace engine {

/// Plays sound files by name. Fire-and-forget effects and looped music alike return an id to stop them by.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual int play(const std::string& file, bool loop = false, float volume = 1.0f) = 0;
    virtual void stop(int id) = 0;
    virtual void stopAll() = 0;
};

} // namespace engine
