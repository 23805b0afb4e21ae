// The automation interface of the binary: every script command, the trace, captures, dumps and option errors.
#include "engine/services/KeyValueStore.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

namespace {

/// Width and height from a PNG file's header, or (0, 0) when it is not a PNG.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    // The 24 bytes are the 8-byte signature, the length and type of the first chunk, then width
    // and height. A missing or shorter file fails the read and gives (0, 0) too.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {0, 0};
    // PNG stores numbers with the high byte first: a width of 1096 is the bytes 0, 0, 4, 72, and 4
    // * 256 + 72 = 1096.
    auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
    return {be(16), be(20)};
}

TEST(Automation, AScriptUsingEveryCommandTracesWhatItDid) {
    auto dir = e2e::makeRunDir();
    // No --until is passed, so the script's own quit at 6 s is what ends this run.
    auto run = e2e::runGame({"--capture", dir.string()}, "# every command once\n"
                                                         "at 0.5 tap 100 100\n"
                                                         "at 1 down 548 320\n"
                                                         "at 1.1 move 560 330\n"
                                                         "at 1.2 up 560 330\n"
                                                         "at 1.5 drag 100 100 300 300 0.2\n"
                                                         "at 2 rub 548 320 30 10\n"
                                                         "at 2.5 capture home.png\n"
                                                         "at 2.6 dump\n"
                                                         "at 3 background\n"
                                                         "at 4 foreground\n"
                                                         "at 4.5 key back\n"
                                                         "at 6 quit\n");
    ASSERT_EQ(run.status, 0) << run.errors;

    auto scenes = run.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0].str("op"), "run");
    EXPECT_EQ(scenes[0].str("scene"), "Scene_Home");
    EXPECT_FALSE(run.events("sound").empty());

    auto captures = run.events("capture");
    ASSERT_EQ(captures.size(), 2u); // with --capture the last frame is kept as end.png too
    EXPECT_EQ(captures[0].str("file"), "home.png");
    EXPECT_EQ(captures[1].str("file"), "end.png");
    // A command takes effect on a frame, so the time may be off by one frame at 60 a second.
    EXPECT_NEAR(captures[0].t, 2.5, 1.0 / 60);
    EXPECT_EQ(pngSize(dir / "home.png"), std::make_pair(1096, 640)) << "no capture written";

    auto trees = run.events("tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].str("scene"), "Scene_Home");
    // The parser keeps a nested list as raw text, so the fields below are looked up as quoted
    // substrings, not as parsed members. The reference keeps the returned temporary alive to the
    // end of the test.
    const std::string& nodes = trees[0].str("nodes");
    for (const char* field :
         {"\"path\":\"Scene_Home", "\"type\":\"Sprite\"", "\"picture\":", "\"x\":", "\"y\":", "\"w\":",
          "\"h\":", "\"scale\":", "\"rotation\":", "\"opacity\":", "\"visible\":", "\"z\":"})
        EXPECT_NE(nodes.find(field), std::string::npos) << field << " missing in " << nodes.substr(0, 400);

    auto exits = run.events("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].str("status"), "0");
    EXPECT_EQ(run.trace.back().ev, "exit");
}

TEST(Automation, TheSeedInUseIsLoggedOnceAtLaunch) {
    // The first case pins the seed used when none is given. The second is above the signed 64-bit
    // maximum (9223372036854775807) but fits in an unsigned one, so a signed parse would show up
    // here.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--until", "0.5"}, "seed 1"},
        {{"--until", "0.5", "--seed", "12345678901234567890"}, "seed 12345678901234567890"},
    };
    for (const auto& [args, text] : cases) {
        auto run = e2e::runGame(args, "");
        ASSERT_EQ(run.status, 0) << run.errors;
        std::vector<std::string> seeds;
        for (const auto& e : run.events("log"))
            if (e.str("tag") == "random") seeds.push_back(e.str("text"));
        // Comparing whole lists checks the text and the count together: a missing or repeated line
        // fails as well.
        EXPECT_EQ(seeds, std::vector<std::string>{text});
    }
}

TEST(Automation, UntilEndsTheRunAtThatVirtualTime) {
    auto run = e2e::runGame({"--until", "2.5"}, "");
    ASSERT_EQ(run.status, 0) << run.errors;
    auto exits = run.events("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(exits[0].t, 2.5, 1.0 / 60);
}

TEST(Automation, BadOptionsAndScriptLinesStopBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        // Text that stderr must contain: the offending option, script line or scene.
        std::string named;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "", "--frobnicate"},
        {{"--until", "later"}, "", "--until"},
        {{"--date", "2024-13-01"}, "", "--date"},
        {{"--set", "coin"}, "", "--set"},
        {{}, "at 1 tap 10 20\nat 2 wiggle\n", "line 2"},
        {{}, "at soon tap 1 2\n", "line 1"},
        {{"--start", "Scene_Nowhere"}, "", "Scene_Nowhere"},
    };
    for (const auto& c : cases) {
        auto run = e2e::runGame(c.args, c.script);
        // A crash cannot pass for a refusal, since runGame reports death by a signal as 128 plus
        // its number.
        EXPECT_EQ(run.status, 2) << c.named;
        EXPECT_NE(run.errors.find(c.named), std::string::npos)
            << "expected the message to name " << c.named << ", got: " << run.errors;
        // If the game stopped before creating a trace, the event list is simply empty and this
        // holds.
        EXPECT_TRUE(run.events("sound").empty()) << c.named << ": the game ran";
    }
}

TEST(Automation, StartOpensTheNamedSceneAndSetWritesTheStoreFirst) {
    auto run =
        e2e::runGame({"--start", "Scene_Selection", "--set", "spa=2", "--until", "1"}, "at 0.5 dump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    auto trees = run.events("tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].str("scene"), "Scene_Selection");
    // Reads the file after the game has exited. It lies in the run's folder, which lasts as long
    // as `run` does. The fallback of -1 tells a key that was never written from the expected 2.
    EXPECT_EQ(engine::openSqliteStore(run.storePath)->getIntegerForKey("spa", -1), 2);
}

} // namespace
