/*
 * Makes a new recording audio player on each call, owned by the caller.
 */
#include "engine/testing/TestHost.h"

#include "engine/services/Recording.h"

namespace engine {

std::unique_ptr<AudioPlayer> TestHost::createAudio() {
    return std::make_unique<RecordingAudioPlayer>();
}

} // namespace engine
