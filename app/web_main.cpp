#include "app/GameApplication.h"
#include "app/NativeEntry.h"
#include "engine/web/BrowserMain.h"

// The page starts the game the way the phone's Java side does; the browser then calls it once a frame.
int main() {
    engine::web::runInBrowser(
        game::runConfig(), [] { furbellia_native_init(nullptr); }, [] { game::releaseApplication(); });
    return 0;
}
