#pragma once

#include "engine/services/AudioPlayer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::sdl {

/// Sound through SDL_mixer: effects on 32 channels so overlapping ones never cut each other, the first loop
/// as streamed music (seamless), further loops as looping effects. Without an audio device it stays silent
/// (one log line) and still hands out ids.
class SdlAudioPlayer : public AudioPlayer {
public:
    /// When the device opens: at once, or at `openDevice` (a window opens it once its first frame shows,
    /// since opening a sound server can take longer than a frame).
    enum class Opening { Now, Later };
    explicit SdlAudioPlayer(Opening opening = Opening::Now);
    ~SdlAudioPlayer() override;
    /// Opens the device (once; later calls do nothing) and starts what was asked for before it opened and
    /// not stopped since: the music, and the effects, now a little late.
    void openDevice();
    int play(const std::string& file, bool loop, float volume) override;
    void stop(int id) override;
    void stopAll() override;
    bool hasDevice() const { return open_; }

private:
    struct Waiting {
        std::string file;
        bool loop;
        float volume;
        int id;
    };
    Mix_Chunk* chunk(const std::string& file);
    void wait(Waiting sound);
    void start(const std::string& file, bool loop, float volume, int id);
    bool tried_ = false;
    bool audioSystem_ = false;
    bool open_ = false;
    std::vector<Waiting> waiting_;
    int nextId_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelOwner_;
    Mix_Music* music_ = nullptr;
    std::vector<unsigned char> musicBytes_;
    int musicId_ = 0;
    std::set<std::string> checked_;
};

/// Looks a sound file up once per player, so a missing one is reported whether or not anything can be heard.
void checkSoundFile(std::set<std::string>& checked, const std::string& file);

/// No sound at all, the same ids as the real player (headless runs, where sounds are only traced).
class SilentAudioPlayer : public AudioPlayer {
public:
    int play(const std::string& file, bool, float) override {
        checkSoundFile(checked_, file);
        return nextId_++;
    }
    void stop(int) override {}
    void stopAll() override {}

private:
    int nextId_ = 1;
    std::set<std::string> checked_;
};

} // namespace engine::sdl
