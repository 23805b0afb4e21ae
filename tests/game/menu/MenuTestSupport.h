#pragma once

// Small helpers shared by the menu screen tests: reading the headless trace and finding a screen's layer.

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/testing/HeadlessEngine.h"
#include "tests/e2e/support/GameRun.h"

#include <set>
#include <string>
#include <vector>

namespace menutest {

inline constexpr double kFrame = 1.0 / 60.0;

inline std::vector<e2e::TraceEvent> events(engine::HeadlessEngine& engine, const std::string& ev) {
    std::vector<e2e::TraceEvent> out;
    for (const auto& line : engine.traceLines(ev))
        out.push_back(e2e::parseTraceLine(line));
    return out;
}

/// Events of one kind whose member `key` equals `value`.
inline std::vector<e2e::TraceEvent> eventsWith(engine::HeadlessEngine& engine, const std::string& ev,
                                               const std::string& key, const std::string& value) {
    std::vector<e2e::TraceEvent> out;
    for (auto& e : events(engine, ev))
        if (e.str(key) == value) out.push_back(e);
    return out;
}

inline std::vector<std::string> messages(engine::HeadlessEngine& engine) {
    std::vector<std::string> out;
    for (auto& e : events(engine, "message"))
        out.push_back(e.str("text"));
    return out;
}

inline int soundCount(engine::HeadlessEngine& engine, const std::string& file) {
    int n = 0;
    for (const auto& s : engine.sounds())
        n += s.file == file;
    return n;
}

/// The layer of the running scene, as the screen class it should be (null when it is not).
template <class T> T* screen(engine::HeadlessEngine& engine) {
    engine::Scene* scene = engine.scene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

inline std::string runningName(engine::HeadlessEngine& engine) {
    return engine.scene() ? engine.scene()->getName() : std::string();
}

/// Every picture the running scene draws or holds ahead, but the particles' own.
inline std::set<std::string> picturesOfRunningScene(engine::HeadlessEngine& engine) {
    engine::PicturesInUse inUse;
    engine::collectPictures(*engine.scene(), inUse);
    for (auto* particle : engine.nodesOfType<engine::ParticleSystem>())
        for (const auto& f : engine::picturesInDrawingOrder(*particle))
            inUse.pictures.erase(f);
    return inUse.pictures;
}

/// The scene change in progress as "Name kind seconds", or "" when none runs.
inline std::string transitionNow(engine::HeadlessEngine& engine) {
    const auto* state = engine.director().getActiveTransition();
    if (!state || !state->incoming) return "";
    const char* kind = state->transition.kind == engine::Transition::Kind::Fade       ? "fade"
                       : state->transition.kind == engine::Transition::Kind::PageTurn ? "pageturn"
                                                                                      : "none";
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.1f", state->transition.seconds);
    return state->incoming->getName() + " " + kind + " " + seconds;
}

} // namespace menutest
