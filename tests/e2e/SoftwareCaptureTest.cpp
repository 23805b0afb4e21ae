// Screenshots in the software renderer, which serves machines without a GPU driver and the golden images.

#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(SoftwareCapture, EveryScreenWithJpegBackgroundsIsCapturedWithoutACrash) {
    // The variable goes into this process's environment, which the game inherits when started; the
    // 1 replaces a value already set.
    setenv("FURBELLIA_RENDERER", "software", 1);
    for (const char* scene : {"Scene_Home", "Scene_Selection", "Scene_Loading", "Scene_DailyBonus",
                              "Scene_Spa", "Scene_HairSalon", "Scene_DressUp"}) {
        const e2e::ScratchDir scratch;
        const std::filesystem::path& dir = scratch.path();
        auto run = e2e::runGame({"--start", scene, "--capture", dir.string(), "--until", "1.5"},
                                "at 1 capture shot.png\n");
        // EXPECT lets the loop go on, so one bad screen does not hide the others.
        EXPECT_EQ(run.status, 0) << scene << "\n" << run.errors;
        EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 10000u) << scene;
    }
    // Cleared so that later tests in this process do not inherit the software renderer.
    unsetenv("FURBELLIA_RENDERER");
}
