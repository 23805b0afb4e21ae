#include "app/NativeEntry.h"

#include "app/GameApplication.h"
#include "engine/base/Log.h"

#include <memory>

namespace {

std::unique_ptr<game::GameApplication>& holder() {
    static std::unique_ptr<game::GameApplication> application;
    return application;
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
