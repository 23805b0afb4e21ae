#pragma once

// What the engine's tests say of themselves when they run the engine as a game would: the size the tests'
// scenes and pictures are drawn at, a title, and a save of their own (never the game's).

#include "engine/runtime/RunConfig.h"

#include <string>

namespace testsupport {

inline engine::RunConfig testRunConfig() {
    engine::RunConfig config;
    config.programName = "engine-test";
    config.version = "0.1";
    config.description = "Runs the engine's tests.";
    config.designSize = {1096, 640};
    config.windowTitle = "engine test";
    config.saveFolderName = "furbellia-engine-tests";
    config.saveFileName = "test.sqlite";
    return config;
}

/// The variable that picks the renderer of a run made with testRunConfig (engine::programEnvironment).
inline std::string testRendererVariable() {
    return engine::programEnvironment(testRunConfig(), "RENDERER");
}

} // namespace testsupport
