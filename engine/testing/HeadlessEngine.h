#pragma once

#include "engine/runtime/Director.h"
#include "engine/services/KeyValueStore.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

/// An audio player that remembers what it was asked (tests).
class RecordingAudioPlayer;
/// A platform that remembers links, Java calls and exits (tests).
class RecordingPlatform;

/// A whole engine without window or sound for tests: fresh director, memory store, recording audio and platform,
/// resources from the assets folder, and a trace captured in memory. Time advances in 1/60 s frames.
class HeadlessEngine {
public:
    HeadlessEngine();
    ~HeadlessEngine();

    struct Sound {
        double t;
        std::string file;
        bool loop;
        float volume;
        int id;
    };
    struct JavaCall {
        double t;
        std::string classPath, method, signature;
    };

    void runScene(std::unique_ptr<Scene> scene);
    /// Advances whole frames until at least `seconds` more virtual time has passed.
    void advance(double seconds);
    void advanceFrames(int frames);
    /// Advances to the frame containing virtual time `t` (since this engine started).
    void advanceTo(double t);
    double now() const;

    // Input is dispatched at once, between frames, as the backends do; coordinates are design coordinates.
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void touchCancel(float x, float y, int id = 0);
    /// Down, then up one frame later.
    void tap(float x, float y);
    /// Down, one move per frame along the line over `seconds`, then up.
    void drag(float x1, float y1, float x2, float y2, double seconds);
    void keyBack();

    MemoryKeyValueStore& store();
    const std::vector<Sound>& sounds() const;
    /// Ids of sounds that were stopped.
    const std::vector<int>& stoppedSounds() const;
    const std::vector<std::string>& urls() const;
    const std::vector<JavaCall>& javaCalls() const;
    /// Exit status asked for, or -1.
    int exitStatus() const;
    /// The trace of this engine so far, one JSON object per line.
    std::string traceText() const;
    std::vector<std::string> traceLines(const std::string& ev) const;

    Director& director() { return *Director::getInstance(); }
    Scene* scene() { return director().getRunningScene(); }
    /// The first node of the running scene (depth first) with this name, else null.
    Node* findByName(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
