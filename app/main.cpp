#include "app/GameApplication.h"
#include "app/NativeEntry.h"
#include "engine/sdl/DesktopMain.h"

// The desktop starts the game the way the phone's Java side does, then lets the runtime drive it.
int main(int argc, char** argv) {
    int status =
        engine::sdl::runDesktop(argc, argv, game::runConfig(), [] { furbellia_native_init(nullptr); });
    game::releaseApplication();
    return status;
}
