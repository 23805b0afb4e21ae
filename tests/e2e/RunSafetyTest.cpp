// What a run may take for granted and what it may touch: the window mode needs a display that shows it, and
// only the window plays on the child's real save; automation runs and the documented examples leave it alone.

#include "engine/services/KeyValueStore.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The asset path is fixed at build time from the source tree, so the tests find it from whatever
// directory they are started in.
const std::string kAssets = std::string(FURBELLIA_SOURCE_DIR) + "/assets";

using e2e::ScratchDir;

// Each case spoils the display in one way and starts the binary without `--headless`. Passing
// takes four things together: a failing status, a message naming the cause, a hint at
// `--headless`, and no save folder left behind.
TEST(WindowMode, ADisplayThatCannotBeOpenedIsNamedAndTheRunStops) {
    struct Case {
        std::vector<std::string> env;
        std::string named; // what the message must name
    };
    // No server listens on display 8765 (servers started for tests take the lowest free numbers); the run
    // would otherwise go on invisibly until --until.
    const Case cases[] = {
        {{"DISPLAY=:8765", "-u WAYLAND_DISPLAY", "-u SDL_VIDEODRIVER"}, ":8765"},
        {{"-u DISPLAY", "-u WAYLAND_DISPLAY", "-u SDL_VIDEODRIVER"}, "DISPLAY"},
        {{"DISPLAY=:8765", "-u WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, ":8765"},
    };
    for (const auto& c : cases) {
        ScratchDir home;
        // A copy, because the table is const and every case adds its own scratch data folder.
        auto env = c.env;
        env.push_back("XDG_DATA_HOME=" + home.path().string());
        auto run = e2e::runBinary({"--assets", kAssets, "--until", "3"}, env);
        EXPECT_NE(run.status, 0) << c.named << ": the window mode ran without a window";
        EXPECT_NE(run.errors.find(c.named), std::string::npos)
            << "expected the message to name " << c.named << ", got: " << run.errors;
        EXPECT_NE(run.errors.find("--headless"), std::string::npos) << run.errors;
        // The data folder starts empty, so a `furbellia` entry in it could only come from this run
        // having got as far as its save.
        EXPECT_FALSE(fs::exists(home.path() / "furbellia")) << c.named << ": the save was opened";
    }
}

/// Every value of a store file.
std::map<std::string, int32_t> savedValues(const fs::path& file) {
    std::map<std::string, int32_t> values;
    auto store = engine::openSqliteStore(file.string());
    // The odd default marks an absent key. A key that holds 0 and one that was never written would
    // otherwise compare equal, and a run that adds or drops one of these keys would go unnoticed.
    for (const char* key : {"coin", "spa", "DBCOUNT", "DBDAY", "ARRVAL"})
        values[key] = store->getIntegerForKey(key, -12345);
    return values;
}

TEST(HeadlessRuns, WithoutStoreStartFreshAndLeaveTheRealSaveAlone) {
    // The README's and the docs' kinds of example: a plain run, a scripted start with values set, a capture.
    const std::vector<std::vector<std::string>> examples = {
        {"--until", "2"},
        {"--start", "Scene_DressUp", "--set", "spa=1", "--set", "coin=60", "--until", "2"},
        {"--start", "Scene_Spa", "--set", "spa=2", "--until", "2", "--capture", "CAPTURES"},
    };
    // Both starting points matter: an existing save must keep its values, and a missing one must
    // not be created.
    for (bool saveExists : {true, false}) {
        for (const auto& example : examples) {
            ScratchDir home, out;
            fs::path save = home.path() / "furbellia" / "furbellia.sqlite";
            if (saveExists) {
                fs::create_directories(save.parent_path());
                auto store = engine::openSqliteStore(save.string());
                store->setIntegerForKey("coin", 20);
                store->setIntegerForKey("spa", 0);
            }
            // Without a save there is nothing to read, and opening the store creates a file that
            // is missing, as the setup above relies on.
            auto before = saveExists ? savedValues(save) : std::map<std::string, int32_t>{};
            std::vector<std::string> args = {"--headless", "--assets", kAssets, "--trace",
                                             (out.path() / "trace.jsonl").string()};
            // CAPTURES stands in for a folder that exists only once this pass has made its scratch
            // directory; every other argument goes through unchanged.
            for (const auto& a : example)
                args.push_back(a == "CAPTURES" ? out.path().string() : a);
            // HOME is redirected along with XDG_DATA_HOME, so a path built from either one lands
            // in the scratch folder and not in the tester's own files.
            auto run = e2e::runBinary(
                args, {"XDG_DATA_HOME=" + home.path().string(), "HOME=" + home.path().string()});
            ASSERT_EQ(run.status, 0) << run.errors;
            // `example[1]` labels a failure with the value after the first flag: "2",
            // "Scene_DressUp" or "Scene_Spa".
            if (saveExists)
                EXPECT_EQ(savedValues(save), before) << example[1] << ": the real save was changed";
            else
                EXPECT_FALSE(fs::exists(home.path() / "furbellia")) << example[1] << ": a save was made";
        }
    }
}

TEST(HeadlessRuns, WithoutStoreDoNotReadTheRealSave) {
    ScratchDir home;
    fs::path save = home.path() / "furbellia" / "furbellia.sqlite";
    fs::create_directories(save.parent_path());
    // The store is a temporary, gone at the end of this statement, so the test no longer holds it
    // when the binary starts. 4321 is a balance easy to recognise in the trace.
    engine::openSqliteStore(save.string())->setIntegerForKey("coin", 4321);
    auto coinShown = [&](std::vector<std::string> extra) {
        ScratchDir out;
        auto script = out.path() / "dump.txt";
        // The unnamed stream is flushed and closed at the semicolon; a named one would still be
        // open, its text perhaps unwritten, when the game reads the script.
        std::ofstream(script) << "at 1 dump\n";
        std::vector<std::string> args = {
            "--headless",    "--assets",      kAssets,
            "--start",       "Scene_DressUp", "--script",
            script.string(), "--trace",       (out.path() / "trace.jsonl").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto run = e2e::runBinary(args, {"XDG_DATA_HOME=" + home.path().string()});
        // EXPECT, since ASSERT returns without a value and cannot be used in a lambda that returns
        // bool.
        EXPECT_EQ(run.status, 0) << run.errors;
        std::stringstream trace;
        trace << std::ifstream(out.path() / "trace.jsonl").rdbuf();
        // The quotes are part of the search, so only a text that is exactly 4321 counts, not 14321
        // or 43210.
        return trace.str().find("\"text\":\"4321\"") != std::string::npos;
    };
    // An empty or missing trace also gives false here, so this check proves little alone. The next
    // one runs the same script with the save named and must find the balance, which shows that the
    // dump does print it.
    EXPECT_FALSE(coinShown({})) << "a headless run without --store played on the real save";
    EXPECT_TRUE(coinShown({"--store", save.string()})) << "--store names the save to play on";
}

// The recording and the file disagree on the balance on purpose, 90 against 20, so the trace tells
// which one the replay began on and the file tells whether anything was written back.
TEST(Replays, WriteToTheStoreOnlyWhenAsked) {
    // A recording that began on coin=90; the file named by --store holds coin=20.
    for (bool asked : {false, true}) {
        ScratchDir dir;
        auto file = dir.path() / "named.sqlite";
        engine::openSqliteStore(file.string())->setIntegerForKey("coin", 20);
        auto script = dir.path() / "recorded.txt";
        std::ofstream(script) << "start Scene_DressUp\nsaved coin=90 spa=1\nat 1 dump\n";
        std::vector<std::string> args = {
            "--headless",    "--assets",    kAssets,
            "--store",       file.string(), "--script",
            script.string(), "--trace",     (dir.path() / "trace.jsonl").string()};
        if (asked) args.push_back("--write-store");
        auto run = e2e::runBinary(args);
        ASSERT_EQ(run.status, 0) << run.errors;
        std::stringstream trace;
        trace << std::ifstream(dir.path() / "trace.jsonl").rdbuf();
        // Expected in both passes: the recorded balance wins over the stored 20 whether or not
        // writing was asked for.
        EXPECT_NE(trace.str().find("\"text\":\"90\""), std::string::npos)
            << "the replay began on another balance";
        // With `--write-store` the file ends at 90, the recorded balance; without it the 20 put
        // there above survives.
        EXPECT_EQ(savedValues(file).at("coin"), asked ? 90 : 20) << (asked ? "asked" : "not asked");
    }
    // Asked without a file named, it would be the window's real save.
    for (bool headless : {true, false}) {
        std::vector<std::string> args = {"--assets", kAssets, "--write-store", "--until", "1"};
        if (headless) args.insert(args.begin(), "--headless");
        ScratchDir home;
        auto run = e2e::runBinary(args, {"XDG_DATA_HOME=" + home.path().string()});
        // A definite status of 2, where the display test accepts any failure: the arguments
        // themselves are refused, with or without a window.
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find("--write-store"), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(home.path() / "furbellia")) << "the real save was opened";
    }
}

} // namespace
