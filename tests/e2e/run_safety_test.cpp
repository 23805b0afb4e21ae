// What a run may take for granted: the window mode needs a display that shows it.

#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(FURBELLIA_SOURCE_DIR) + "/assets";

struct ScratchDir {
    fs::path path = e2e::makeRunDir();
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(WindowMode, ADisplayThatCannotBeOpenedIsNamedAndTheRunStops) {
    struct Case {
        std::vector<std::string> env;
        std::string named; // what the message must name
    };
    // No server listens on display 87 here; the run would otherwise go on invisibly until --until.
    const Case cases[] = {
        {{"DISPLAY=:87", "-u WAYLAND_DISPLAY", "-u SDL_VIDEODRIVER"}, ":87"},
        {{"-u DISPLAY", "-u WAYLAND_DISPLAY", "-u SDL_VIDEODRIVER"}, "DISPLAY"},
        {{"DISPLAY=:87", "-u WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, ":87"},
    };
    for (const auto& c : cases) {
        ScratchDir home;
        auto env = c.env;
        env.push_back("XDG_DATA_HOME=" + home.path.string());
        auto run = e2e::runBinary({"--assets", kAssets, "--until", "3"}, env);
        EXPECT_NE(run.status, 0) << c.named << ": the window mode ran without a window";
        EXPECT_NE(run.errors.find(c.named), std::string::npos)
            << "expected the message to name " << c.named << ", got: " << run.errors;
        EXPECT_NE(run.errors.find("--headless"), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(home.path / "furbellia")) << c.named << ": the save was opened";
    }
}

} // namespace
