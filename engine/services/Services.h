#pragma once

#include "engine/services/AudioPlayer.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Platform.h"
#include "engine/services/Random.h"
#include "engine/services/Resources.h"

#include <memory>

namespace engine {

/// The process-wide services, installed by the runtime (or a test) before the game starts. Every service's
/// calls are traced by the wrapper installed here (sound, stop, store, url, java, exit, missing).
class Services {
public:
    static AudioPlayer& audio();
    static KeyValueStore& store();
    static Platform& platform();
    static Resources& resources();
    /// The game's random numbers; seeded by the runtime (`--seed`), by `reset()` with 1.
    static Random& random();

    static void setAudio(std::unique_ptr<AudioPlayer> audio);
    static void setStore(std::unique_ptr<KeyValueStore> store);
    static void setPlatform(std::unique_ptr<Platform> platform);
    static void setResources(std::unique_ptr<Resources> resources);
    /// Back to the defaults: silent audio, memory store, a desktop platform that records, resources from
    /// the ENGINE_ASSETS_DIR folder given at build time, random numbers from seed 1.
    static void reset();

    /// One run's services, at those defaults when made. Each run of the engine owns one and makes it the
    /// one these calls use while the run is current (Run); outside any run they use the process's own.
    struct State;
    using StatePtr = std::unique_ptr<State, void (*)(State*)>;
    static StatePtr makeState();
    /// Null: the process's own.
    static void useState(State* state);
    /// The services of one run's state, whichever is in use (Run's own accessors).
    static AudioPlayer& audio(State& state);
    static KeyValueStore& store(State& state);
    static Platform& platform(State& state);
    static Random& random(State& state);
};

} // namespace engine
