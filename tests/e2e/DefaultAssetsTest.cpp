// Where a run reads its assets when it is not told: the build folder's binary reads the source tree's,
// whatever folder it is started from; --assets still wins. The installed layout is checked by the install
// stage of scripts/test, which installs into a scratch prefix with the source tree out of reach.

#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunOutcome {
    int status = -1;
    std::vector<e2e::TraceEvent> trace;
    bool endPicture = false;
};

/// Runs the binary from inside a scratch folder, so nothing is found relative to the current directory.
RunOutcome runFrom(const fs::path& dir, const std::string& extraOptions) {
    std::string command = "cd " + e2e::shellQuote(dir.string()) + " && " + e2e::shellQuote(FURBELLIA_BINARY) +
                          " --headless --until 2 --store store.sqlite --trace trace.jsonl --capture shots" +
                          extraOptions + " >/dev/null 2>stderr.txt";
    fs::create_directories(dir / "shots");
    RunOutcome run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);)
        if (!line.empty()) run.trace.push_back(e2e::parseTraceLine(line));
    run.endPicture = fs::exists(dir / "shots" / "end.png");
    return run;
}

size_t countMissing(const RunOutcome& run) {
    size_t n = 0;
    for (const auto& e : run.trace)
        if (e.ev == "missing") ++n;
    return n;
}

} // namespace

TEST(DefaultAssets, TheBuildFoldersBinaryFindsTheSourceTreesAssetsFromAnyFolder) {
    const e2e::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    RunOutcome run = runFrom(dir, "");
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.endPicture);
    EXPECT_EQ(countMissing(run), 0u);
    bool homeRan = false;
    for (const auto& e : run.trace)
        homeRan = homeRan || (e.ev == "scene" && e.str("scene") == "Scene_Home");
    EXPECT_TRUE(homeRan);
}

TEST(DefaultAssets, TheAssetsOptionOverridesTheDefault) {
    const e2e::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    fs::create_directories(dir / "empty");
    RunOutcome run = runFrom(dir, " --assets empty");
    EXPECT_EQ(run.status, 0);
    // Every picture of the home screen is looked for in the empty folder, none in the source tree.
    EXPECT_GT(countMissing(run), 5u);
}
