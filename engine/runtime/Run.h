#pragma once

#include "engine/runtime/RunConfig.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class Director;

/// One run of the engine, as a value: it owns the director, the services, the trace, the day the game
/// believes, the registered screens and the order nodes arrive in, all made afresh with it, and is made from
/// the RunConfig the game supplies. Its end tears them down, the director first, while the services and the
/// trace its scenes use on their way out still exist.
///
/// Several runs may live side by side in one process (tests step two games alternately). The engine's calls
/// that name no run (Director::getInstance(), Services, Trace, today(), SceneRegistry) reach the current run:
/// the one made or made current last that still exists, else the process's own state. The frame loop and
/// the headless engine make theirs current whenever they step it.
class Run {
public:
    explicit Run(RunConfig config = {});
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    /// Makes this the run that the engine's calls reach, until another is made current or this one ends.
    void makeCurrent();
    bool isCurrent() const { return current() == this; }
    /// The current run, or null outside any.
    static Run* current();

    const RunConfig& config() const { return config_; }
    /// This run's director (made on first use).
    Director& director();
    /// This run's services, whichever run is current.
    AudioPlayer& audio() { return Services::audio(*services_); }
    KeyValueStore& store() { return Services::store(*services_); }
    Platform& platform() { return Services::platform(*services_); }
    Random& random() { return Services::random(*services_); }

    /// The game's own value of type T in the current run (value-initialised on its first use there, destroyed
    /// with the run, the last made first), or outside any run the process's own: where the game keeps what
    /// lives as long as a run does and two games in one process must not share, such as its application and
    /// the loop of music it plays.
    template <typename T> static T& local() {
        Run* run = current();
        if (!run) {
            static T processOwn{};
            return processOwn;
        }
        return *static_cast<T*>(
            run->localSlot(localKey<T>(), [] { return std::shared_ptr<void>(std::make_shared<T>()); }));
    }

private:
    void install();
    /// One address for each type of local().
    template <typename T> static const void* localKey() {
        static const char key = 0;
        return &key;
    }
    /// The value under `key`, made with `make` the first time.
    void* localSlot(const void* key, std::shared_ptr<void> (*make)());

    RunConfig config_;
    Director* director_ = nullptr;
    Services::StatePtr services_;
    Trace::StatePtr trace_;
    std::optional<Date> day_;
    SceneRegistry::Factories screens_;
    unsigned arrivals_ = 0;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> locals_;
};

} // namespace engine
