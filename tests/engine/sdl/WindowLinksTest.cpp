// A link the game opens from its window goes to the user's browser through xdg-open, which cannot open a
// store deep link: the window hands it the store's web page instead, as the browser build does, and hands it
// nothing for a link with no web page. Runs the window on an Xvfb of its own with an xdg-open of the test's
// own first on PATH, which writes down what it was asked to open.
#include "OwnXvfb.h"
#include "WindowInTest.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

class LinkLayer : public engine::Layer {
public:
    bool init() override {
        schedule(
            [this](float) {
                unschedule("links");
                auto& platform = engine::Services::platform();
                platform.openUrl("javascript:alert(1)");
                platform.openUrl("market://details?id=com.example.game");
                platform.openUrl("https://play.google.com/store/apps/developer?id=someone");
            },
            0.5f, "links");
        return true;
    }
};

std::set<std::string> linesOf(const fs::path& file) {
    std::set<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

TEST(WindowLinks, StoreDeepLinksOpenTheStoresWebPageAndLinksWithoutOneOpenNothing) {
    OwnXvfb server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb could not be started (scripts/setup --with-test-tools)";
    const testsupport::ScratchDir scratch("links");
    const fs::path& dir = scratch.path();
    const fs::path opened = dir / "opened";
    {
        std::ofstream fake(dir / "xdg-open");
        fake << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
    setenv(testsupport::testRendererVariable().c_str(), "software", 1);

    OneLayerApplication<LinkLayer> app;
    int status =
        runDesktopOn(server, {"--assets", std::string(FURBELLIA_SOURCE_DIR) + "/tests/engine/sdl/data",
                              "--store", (dir / "store.sqlite").string(), "--until", "1"});
    unsetenv(testsupport::testRendererVariable().c_str());
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(status, 0);

    // xdg-open runs in a process SDL leaves behind; what it writes arrives in its own time.
    const std::set<std::string> expected = {"https://play.google.com/store/apps/details?id=com.example.game",
                                            "https://play.google.com/store/apps/developer?id=someone"};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (linesOf(opened).size() < expected.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(linesOf(opened), expected);
}

} // namespace
