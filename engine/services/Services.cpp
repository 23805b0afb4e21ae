/*
 * Gives the game one way in to sound, storage, platform, resources and random numbers. A service
 * call that names no state acts on the one in use: the state set with useState, or else the
 * process's own, made on first need. Sound, store and platform calls pass through a wrapper held
 * by value in that state, which forwards them to the implementation installed behind it. The
 * setters swap only that implementation, so references to the wrappers stay good for as long as
 * their state lives.
 */
#include "engine/services/Services.h"

#include "engine/services/Recording.h"
#include "engine/services/Trace.h"

namespace engine {

namespace {

// The wrappers below sit between the game and whatever service is installed, so every call is traced the same
// way in the window, headless and in tests.

class TracedAudio : public AudioPlayer {
public:
    std::unique_ptr<AudioPlayer> inner;
    int play(const std::string& file, bool loop, float volume) override {
        // Forwarded before tracing, because the trace line carries the id the player returns.
        int id = inner->play(file, loop, volume);
        Trace::emit("sound", {{"file", file},
                              {"loop", loop},
                              {"volume", static_cast<double>(volume)},
                              {"id", static_cast<int64_t>(id)}});
        return id;
    }
    void stop(int id) override {
        Trace::emit("stop", {{"id", static_cast<int64_t>(id)}});
        inner->stop(id);
    }
    void stopAll() override { inner->stopAll(); }
};

class TracedStore : public KeyValueStore {
public:
    std::unique_ptr<KeyValueStore> inner;
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue) override {
        return inner->getIntegerForKey(key, defaultValue);
    }
    // A change is traced before it is made, so a trace cut by a kill never lacks a value the file holds; a
    // change the store could not make is followed by `unsaved` lines naming its keys.
    bool setIntegerForKey(const std::string& key, int32_t value) override {
        return setIntegersForKeys({{key, value}});
    }
    bool setIntegersForKeys(const KeyValues& values) override {
        for (const auto& [key, value] : values)
            Trace::emit("store", {{"key", key}, {"value", static_cast<int64_t>(value)}});
        // A single value also arrives here as a list of one, and goes out through the store's
        // single-key call; two or more, or none, use the batch call. An empty list traces nothing
        // but is still passed on.
        bool saved = values.size() == 1 ? inner->setIntegerForKey(values[0].first, values[0].second)
                                        : inner->setIntegersForKeys(values);
        // One result covers the whole batch, so on failure each of its keys gets a line.
        if (!saved)
            for (const auto& [key, value] : values)
                Trace::emit("unsaved", {{"key", key}, {"value", static_cast<int64_t>(value)}});
        return saved;
    }
    void checkpoint() override { inner->checkpoint(); }
};

class TracedPlatform : public Platform {
public:
    std::unique_ptr<Platform> inner;
    void openUrl(const std::string& url) override {
        Trace::emit("url", {{"url", url}});
        inner->openUrl(url);
    }
    bool callStaticVoidJavaMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature) override {
        // Traced after the call, since `found` is its result.
        bool found = inner->callStaticVoidJavaMethod(classPath, method, signature);
        Trace::emit("java",
                    {{"class", classPath}, {"method", method}, {"signature", signature}, {"found", found}});
        return found;
    }
    void exitProcess(int status) override {
        // Traced first: the inner call may end the process and not come back.
        Trace::emit("exit", {{"status", static_cast<int64_t>(status)}});
        inner->exitProcess(status);
    }
};

} // namespace

struct Services::State {
    TracedAudio audio;
    TracedStore store;
    TracedPlatform platform;
    std::unique_ptr<Resources> resources;
    Random random;
    State() {
        audio.inner = std::make_unique<RecordingAudioPlayer>();
        store.inner = std::make_unique<MemoryKeyValueStore>();
        platform.inner = std::make_unique<RecordingPlatform>();
        resources = std::make_unique<FileResources>(ENGINE_ASSETS_DIR);
    }
};

namespace {

// Borrowed, not owned: the holder of the StatePtr must switch to another state or to null before
// letting it go.
Services::State* current = nullptr;

// The process's own is never destroyed: scenes torn down at process exit may still play, stop or save
// through the services.
Services::State& installed() {
    if (current) return *current;
    static auto* own = new Services::State;
    return *own;
}

} // namespace

Services::StatePtr Services::makeState() {
    // The deleter is made here, where State is complete; the header only declares the type, so its
    // users could not delete one.
    return StatePtr(new State, [](State* s) { delete s; });
}

void Services::useState(State* state) {
    current = state;
}

AudioPlayer& Services::audio() {
    return audio(installed());
}
KeyValueStore& Services::store() {
    return store(installed());
}
Platform& Services::platform() {
    return platform(installed());
}
Resources& Services::resources() {
    return *installed().resources;
}
Random& Services::random() {
    return random(installed());
}
AudioPlayer& Services::audio(State& state) {
    return state.audio;
}
KeyValueStore& Services::store(State& state) {
    return state.store;
}
Platform& Services::platform(State& state) {
    return state.platform;
}
Random& Services::random(State& state) {
    return state.random;
}

void Services::setAudio(std::unique_ptr<AudioPlayer> audio) {
    // Null selects the recording default, so the wrapper's `inner` is never empty. The assignment
    // destroys the former player, and raw pointers to it end there.
    installed().audio.inner = audio ? std::move(audio) : std::make_unique<RecordingAudioPlayer>();
}
void Services::setStore(std::unique_ptr<KeyValueStore> store) {
    installed().store.inner = store ? std::move(store) : std::make_unique<MemoryKeyValueStore>();
}
void Services::setPlatform(std::unique_ptr<Platform> platform) {
    installed().platform.inner = platform ? std::move(platform) : std::make_unique<RecordingPlatform>();
}
void Services::setResources(std::unique_ptr<Resources> resources) {
    // Resources have no wrapper: a reference got earlier from resources() ends with the object
    // replaced here.
    installed().resources =
        resources ? std::move(resources) : std::make_unique<FileResources>(ENGINE_ASSETS_DIR);
}

void Services::reset() {
    // Changes only the state in use; other states keep their services and random sequence.
    setAudio(nullptr);
    setStore(nullptr);
    setPlatform(nullptr);
    setResources(nullptr);
    random().seed(1);
}

} // namespace engine
