#include "engine/sdl/SdlAudioPlayer.h"

#include "engine/base/Log.h"
#include "engine/sdl/AlsaQuiet.h"
#include "engine/sdl/AssetReport.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::sdl {

namespace {
constexpr int kChannels = 32;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

void checkSoundFile(std::set<std::string>& checked, const std::string& file) {
    if (checked.insert(file).second && !Services::resources().readFile(file))
        reportUnusableAsset(file, "missing");
}

SdlAudioPlayer::SdlAudioPlayer(Opening opening) {
    if (opening == Opening::Now) openDevice();
}

void SdlAudioPlayer::openDevice() {
    if (std::exchange(tried_, true)) return;
    std::vector<Waiting> waiting = std::exchange(waiting_, {});
    // Without a sound card the one "no sound" line below says it all.
    quietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio", std::string("no sound: ") + SDL_GetError());
        return;
    }
    // Kept until the player goes, even without a device: letting go of some drivers waits for their device
    // watch to wake (a tenth of a second with ALSA), which would stall a frame.
    audioSystem_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio", std::string("no sound: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, 0);
    open_ = true;
    for (const Waiting& w : waiting)
        start(w.file, w.loop, w.volume, w.id);
}

SdlAudioPlayer::~SdlAudioPlayer() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [file, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioSystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioPlayer::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk*& slot = chunks_[file];
    auto bytes = Services::resources().readFile(file);
    if (!bytes) {
        reportUnusableAsset(file, "missing");
        return nullptr;
    }
    slot = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!slot) {
        reportUnusableAsset(file, std::string("not a sound (") + Mix_GetError() + ")");
    }
    return slot;
}

int SdlAudioPlayer::play(const std::string& file, bool loop, float volume) {
    int id = nextId_++;
    if (!open_) {
        checkSoundFile(checked_, file);
        if (!tried_) wait({file, loop, volume, id});
        return id;
    }
    start(file, loop, volume, id);
    return id;
}

void SdlAudioPlayer::wait(Waiting sound) {
    // Loops wait as long as it takes; of the effects, only the last few still mean something when the
    // device opens (a window that starts minimised opens it only when first shown).
    constexpr long kEffectsKept = 8;
    if (!sound.loop && std::count_if(waiting_.begin(), waiting_.end(),
                                     [](const Waiting& w) { return !w.loop; }) >= kEffectsKept)
        waiting_.erase(
            std::find_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return !w.loop; }));
    waiting_.push_back(std::move(sound));
}

void SdlAudioPlayer::start(const std::string& file, bool loop, float volume, int id) {
    if (loop && !music_) {
        auto bytes = Services::resources().readFile(file);
        if (!bytes) {
            reportUnusableAsset(file, "missing");
            return;
        }
        musicBytes_ = std::move(*bytes); // SDL_mixer streams from this memory while the music plays
        music_ =
            Mix_LoadMUS_RW(SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size())), 1);
        if (music_) {
            Mix_VolumeMusic(mixVolume(volume));
            Mix_PlayMusic(music_, -1);
            musicId_ = id;
            return;
        }
        log("audio", "cannot stream " + file + ", playing it as a looped effect: " + Mix_GetError());
    }
    Mix_Chunk* c = chunk(file);
    if (!c) return;
    // The volume is set on a free channel before it starts, so no part of the effect plays at another volume.
    int channel = -1;
    for (int ch = 0; ch < kChannels && channel < 0; ++ch)
        if (!Mix_Playing(ch)) channel = ch;
    // Every channel busy: the oldest effect makes room rather than the new one being lost.
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0 || channel >= kChannels) return;
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) >= 0) channelOwner_[channel] = id;
}

void SdlAudioPlayer::stop(int id) {
    std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
    if (!open_ || id <= 0) return;
    if (id == musicId_ && music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicId_ = 0;
        musicBytes_.clear();
        return;
    }
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelOwner_[ch] == id) {
            if (Mix_Playing(ch)) Mix_HaltChannel(ch);
            channelOwner_[ch] = 0;
        }
}

void SdlAudioPlayer::stopAll() {
    waiting_.clear();
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
    if (music_) stop(musicId_);
}

} // namespace engine::sdl
