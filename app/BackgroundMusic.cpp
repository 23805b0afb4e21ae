#include "app/BackgroundMusic.h"

#include "engine/runtime/Run.h"
#include "engine/services/Services.h"

namespace game {

namespace {

struct Loop {
    int id = -1;
    // The player the loop was started on: a test or a relaunch that swaps the player must not stop some other
    // sound that happens to get the same id there.
    const engine::AudioPlayer* player = nullptr;
};

/// The current run's loop: two games in one process each play their own.
Loop& loop() {
    return engine::Run::local<Loop>();
}

} // namespace

void BackgroundMusic::stop() {
    engine::AudioPlayer& audio = engine::Services::audio();
    Loop& current = loop();
    if (current.id >= 0 && current.player == &audio) audio.stop(current.id);
    current = Loop{};
}

void BackgroundMusic::start() {
    engine::AudioPlayer& audio = engine::Services::audio();
    loop() = Loop{audio.play(kFile, true, 1.0f), &audio};
}

void BackgroundMusic::forget() {
    loop() = Loop{};
}

int BackgroundMusic::playingId() {
    return loop().id;
}

} // namespace game
