#pragma once

// Small helpers shared by the shell tests: trace events as records and sound look-ups.

#include "engine/testing/HeadlessEngine.h"
#include "tests/e2e/support/GameRun.h"

#include <string>
#include <vector>

namespace shelltest {

/// One frame of virtual time, the tolerance for every "at t seconds".
inline constexpr double kFrame = 1.0 / 60.0 + 1e-6;

inline std::vector<e2e::TraceEvent> events(const engine::HeadlessEngine& engine, const std::string& ev) {
    std::vector<e2e::TraceEvent> out;
    for (const auto& line : engine.traceLines(ev))
        out.push_back(e2e::parseTraceLine(line));
    return out;
}

inline std::vector<std::string> messages(const engine::HeadlessEngine& engine) {
    std::vector<std::string> out;
    for (const auto& e : events(engine, "message"))
        out.push_back(e.str("text"));
    return out;
}

inline std::vector<engine::HeadlessEngine::Sound> soundsOf(const engine::HeadlessEngine& engine,
                                                           const std::string& file) {
    std::vector<engine::HeadlessEngine::Sound> out;
    for (const auto& s : engine.sounds())
        if (s.file == file) out.push_back(s);
    return out;
}

inline std::vector<std::string> soundFiles(const engine::HeadlessEngine& engine) {
    std::vector<std::string> out;
    for (const auto& s : engine.sounds())
        out.push_back(s.file);
    return out;
}

} // namespace shelltest
