#include "app/NativeEntry.h"

#include "app/GameApplication.h"
#include "engine/base/Log.h"
#include "engine/runtime/Run.h"

#include <memory>

namespace {

/// The current run's application: it ends with the run, and a second game in the process has its own.
/// Outside any run (the phone's loader may call before the engine runs) the process's own.
std::unique_ptr<game::GameApplication>& holder() {
    return engine::Run::local<std::unique_ptr<game::GameApplication>>();
}

} // namespace

extern "C" void furbellia_native_init(JNIEnv_* /*env*/) {
    engine::log("main", "furbellia_native_init: creating the game application");
    // The new application is built before the old one goes, so there is never a moment without one.
    holder() = std::make_unique<game::GameApplication>();
}

namespace game {

GameApplication* currentApplication() {
    return holder().get();
}

void releaseApplication() {
    holder().reset();
}

} // namespace game
