// Sound opened after the first frame: what the game asks for before the device opens plays once it does,
// unless it was stopped meanwhile.
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/services/Services.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SoundOpenedLater : public testing::Test {
protected:
    void SetUp() override {
        // No sound card is needed: the dummy driver gives the mixer a device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Services::setResources(std::make_unique<engine::FileResources>(ENGINE_ASSETS_DIR));
    }
    void TearDown() override { engine::Services::reset(); }
};

TEST_F(SoundOpenedLater, TheMusicAskedForBeforeTheDeviceOpensStartsWhenItDoes) {
    engine::sdl::SdlAudioPlayer audio(engine::sdl::SdlAudioPlayer::Opening::Later);
    const int music = audio.play("m_bg.mp3", true, 0.5f);
    EXPECT_GT(music, 0);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "nothing of the sound system opens before it is asked to";
    audio.openDevice();
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.stop(music);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SoundOpenedLater, WhatWasStoppedBeforeTheDeviceOpensNeverPlays) {
    engine::sdl::SdlAudioPlayer audio(engine::sdl::SdlAudioPlayer::Opening::Later);
    audio.stop(audio.play("m_bg.mp3", true, 1));
    const int effect = audio.play("m_scene_done.mp3", false, 1);
    audio.play("m_coin.mp3", false, 1);
    audio.stop(effect);
    audio.openDevice();
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the effect not stopped";
    audio.stopAll();
    audio.play("m_coin.mp3", false, 1);
    EXPECT_EQ(Mix_Playing(-1), 1) << "once open, sounds play at once";
}

// Where ALSA is the driver and no card answers (a machine without sound), the player's one line is all that
// is printed: none of ALSA's own. With a card the device opens and nothing at all is said.
TEST(SoundWithoutACard, TheOnlyLineIsThePlayersOwn) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    engine::Services::setResources(std::make_unique<engine::FileResources>(ENGINE_ASSETS_DIR));
    testing::internal::CaptureStderr();
    bool opened = false;
    {
        engine::sdl::SdlAudioPlayer audio;
        opened = audio.hasDevice();
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    unsetenv("SDL_AUDIODRIVER");
    engine::Services::reset();
    std::vector<std::string> lines;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    if (opened) {
        EXPECT_TRUE(lines.empty()) << printed;
    } else {
        ASSERT_EQ(lines.size(), 1u) << printed;
        EXPECT_EQ(lines[0].rfind("[audio] no sound: ", 0), 0u) << printed;
    }
}

} // namespace
