// The automation interface of the binary: every script command, the trace, captures, dumps and option errors.
#include "engine/services/KeyValueStore.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdlib.h>

namespace {

/// Width and height from a PNG file's header, or (0, 0) when it is not a PNG.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
    // Returns (0, 0) for a missing file, one shorter than 24 bytes, or one without the letters PNG
    // in bytes 1 to 3, so callers can compare sizes without first checking that the file exists.
    std::ifstream in(file, std::ios::binary);
    // The bytes are unsigned so that values from 0x80 up do not turn negative and spoil the shifts
    // below. 24 bytes reach just to the end of the height field.
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {0, 0};
    // PNG stores its integers with the high byte first: a width held as 00 00 04 48 gives (4 << 8)
    // | 72 = 1096, and a height of 00 00 02 80 gives 512 + 128 = 640.
    auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
    return {be(16), be(20)};
}

TEST(Automation, AScriptUsingEveryCommandTracesWhatItDid) {
    const e2e::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    // No --until is passed here, so the script's own quit at 6 s is what has to end the run. The
    // times rise from line to line and leave room for each gesture to finish before the next
    // command.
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
    // Stops the test here when there is no scene event, since the next checks index the first one.
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0].str("op"), "run");
    EXPECT_EQ(scenes[0].str("scene"), "Scene_Home");
    EXPECT_FALSE(run.events("sound").empty());

    auto captures = run.events("capture");
    ASSERT_EQ(captures.size(), 2u); // with --capture the last frame is kept as end.png too
    EXPECT_EQ(captures[0].str("file"), "home.png");
    EXPECT_EQ(captures[1].str("file"), "end.png");
    // One frame at 60 per second is the tolerance: a capture asked for at 2.5 s may be stamped
    // from about 2.483 to 2.517.
    EXPECT_NEAR(captures[0].t, 2.5, 1.0 / 60);
    EXPECT_EQ(pngSize(dir / "home.png"), std::make_pair(1096, 640)) << "no capture written";

    auto trees = run.events("tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].str("scene"), "Scene_Home");
    // The node list is searched as plain text, so each field has to occur somewhere in it, not on
    // each node. The path pattern has no closing quote, which lets it match longer paths that
    // begin with Scene_Home.
    const std::string& nodes = trees[0].str("nodes");
    for (const char* field :
         {"\"path\":\"Scene_Home", "\"type\":\"Sprite\"", "\"picture\":", "\"x\":", "\"y\":", "\"w\":",
          "\"h\":", "\"scale\":", "\"rotation\":", "\"opacity\":", "\"visible\":", "\"z\":"})
        EXPECT_NE(nodes.find(field), std::string::npos) << field << " missing in " << nodes.substr(0, 400);

    auto exits = run.events("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].str("status"), "0");
    // The exit event must close the trace, so anything logged after it fails here. The size check
    // above also ensures that the trace is not empty when back() is called.
    EXPECT_EQ(run.trace.back().ev, "exit");
}

TEST(Automation, TheSeedInUseIsLoggedOnceAtLaunch) {
    // The second seed is above the signed 64-bit maximum of 9223372036854775807 but fits in an
    // unsigned 64-bit integer, so a signed or rounding parser would not give back the same digits.
    // The first case pins the seed used when none is given.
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
        // Comparing whole vectors checks the count along with the text: no seed line, or a second
        // one, fails as a wrong seed does.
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
        // Text that the error output must contain: the option, the bad value or the script line
        // number, counted from 1.
        std::string named;
    };
    // The script cases with a valid first line show that the reported number is that of the faulty
    // line. The 10 << 20 case is a single line of 10,485,760 characters, which the size limit on
    // the message below would catch if it were echoed.
    const Case cases[] = {
        {{"--frobnicate"}, "", "--frobnicate"},
        {{"--until", "later"}, "", "--until"},
        {{"--date", "2024-13-01"}, "", "--date"},
        {{"--set", "coin"}, "", "--set"},
        {{}, "at 1 tap 10 20\nat 2 wiggle\n", "line 2"},
        {{}, "at soon tap 1 2\n", "line 1"},
        {{"--start", "Scene_Nowhere"}, "", "Scene_Nowhere"},
        // A wrong file given as the script: its line is quoted, not echoed whole.
        {{}, "at 1 tap 10 20\n" + std::string(10 << 20, 'x') + "\n", "line 2: expected 'at SECONDS"},
        {{"--assets", "/no/such/assets"}, "", "option --assets: no assets folder at '/no/such/assets'"},
        {{"--assets", std::string(FURBELLIA_SOURCE_DIR) + "/README.md"}, "", "no assets folder at '"},
    };
    for (const auto& c : cases) {
        auto run = e2e::runGame(c.args, c.script);
        // These checks do not stop the loop, so one failing case does not hide the results of the
        // others.
        EXPECT_EQ(run.status, 2) << c.named;
        EXPECT_NE(run.errors.find(c.named), std::string::npos)
            << "expected the message to name " << c.named << ", got: " << run.errors.substr(0, 2000);
        EXPECT_LT(run.errors.size(), 1500u) << c.named << ": the message is a few lines";
        EXPECT_TRUE(run.events("sound").empty()) << c.named << ": the game ran";
    }
    // The window refuses a missing assets folder the same way, before it looks for a display.
    e2e::ScratchDir home;
    // Without --headless this run takes the window's path. XDG_DATA_HOME points into a scratch
    // folder to keep the run away from the user's own saved data.
    auto window =
        e2e::runBinary({"--assets", "/no/such/assets", "--until", "1"},
                       {"XDG_DATA_HOME=" + home.path().string(), "DISPLAY=:8765", "-u WAYLAND_DISPLAY"});
    EXPECT_EQ(window.status, 2) << window.errors;
    EXPECT_NE(window.errors.find("no assets folder at '/no/such/assets'"), std::string::npos)
        << window.errors;
}

TEST(Automation, StartOpensTheNamedSceneAndSetWritesTheStoreFirst) {
    auto run =
        e2e::runGame({"--start", "Scene_Selection", "--set", "spa=2", "--until", "1"}, "at 0.5 dump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    auto trees = run.events("tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].str("scene"), "Scene_Selection");
    // Reads the value back from the store file after the run has ended, not from the trace. The
    // default of -1 tells a key that was never written from a wrong value.
    EXPECT_EQ(engine::openSqliteStore(run.storePath)->getIntegerForKey("spa", -1), 2);
}

/// The options in the option table of docs/automation.md, in its order.
std::vector<std::string> documentedOptions() {
    std::ifstream doc(std::string(FURBELLIA_SOURCE_DIR) + "/docs/automation.md");
    std::vector<std::string> names;
    // A row starting "| `--seed N`" passes the prefix test; the name runs from index 3 to the
    // space at index 9, giving the 6 characters of --seed. An unreadable document yields an empty
    // list, which the caller has to reject.
    for (std::string line; std::getline(doc, line);)
        if (line.rfind("| `--", 0) == 0) names.push_back(line.substr(3, line.find_first_of(" `", 3) - 3));
    return names;
}

TEST(Automation, HelpListsTheDocumentedOptionsOneALineAndExitsBeforeAnythingRuns) {
    const e2e::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    auto trace = dir / "trace.jsonl";
    // --help comes last, after options that would start a long traced run, so it must take effect
    // whatever precedes it. The absent trace file is the evidence that no run began.
    auto run = e2e::runBinary({"--headless", "--until", "100", "--trace", trace.string(), "--help"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(std::filesystem::exists(trace)) << "the game ran";

    std::vector<std::string> listed; // the option that begins each indented line
    std::istringstream lines(run.out);
    // An option line must be indented, which leaves out text at column 0. A blank line gives npos,
    // which is also above 0, so it is ruled out before compare, which would throw on such a
    // position. For "  --until SECONDS" the start is 2 and the next space 9, giving --until.
    for (std::string line; std::getline(lines, line);)
        if (auto start = line.find_first_not_of(' ');
            start > 0 && start != std::string::npos && line.compare(start, 2, "--") == 0)
            listed.push_back(line.substr(start, line.find(' ', start) - start));
    auto documented = documentedOptions();
    // Without this check two empty lists would compare equal and the test would pass having
    // compared nothing.
    ASSERT_FALSE(documented.empty()) << "no option table in docs/automation.md";
    // The order counts too: the help text must list the options in the same sequence as the
    // document's table.
    EXPECT_EQ(listed, documented) << run.out;
}

TEST(Automation, VersionPrintsTheVersionAlone) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--headless", "--until", "100", "--version"}}) {
        auto run = e2e::runBinary(args);
        EXPECT_EQ(run.status, 0) << run.errors;
        // regex_match has to cover the whole output, so "furbellia 1.2.3" with its newline passes,
        // while an extra line or a missing newline fails.
        EXPECT_TRUE(std::regex_match(run.out, std::regex("furbellia [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;
    }
}

TEST(Automation, AnUnknownRendererIsLoggedOnceWithTheAcceptedNamesAndTheDefaultDraws) {
    struct Case {
        const char* renderer;
        bool logged;
    };
    for (const Case& c : {Case{"vulkan-ish", true}, Case{"software", false}}) {
        const e2e::ScratchDir scratch;
        const std::filesystem::path& dir = scratch.path();
        // The variable is set in the test process itself, for the game to inherit when it is
        // launched.
        setenv("FURBELLIA_RENDERER", c.renderer, 1);
        auto run = e2e::runGame({"--capture", dir.string(), "--until", "0.5"}, "");
        // Cleared before the first assertion, because a failed ASSERT leaves the function at once
        // and would otherwise pass the setting on to later tests in this process.
        unsetenv("FURBELLIA_RENDERER");
        ASSERT_EQ(run.status, 0) << run.errors;
        std::vector<std::string> lines;
        for (const auto& e : run.events("log"))
            if (e.str("text").find("FURBELLIA_RENDERER") != std::string::npos) lines.push_back(e.str("text"));
        // Must stop the test on a mismatch, as lines[0] is read below when a message is expected.
        // For the accepted name, no message may mention the variable.
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u) << c.renderer;
        if (c.logged) {
            for (const char* name : {c.renderer, "software", "opengl"})
                EXPECT_NE(lines[0].find(name), std::string::npos) << name << " not named in: " << lines[0];
        }
        // end.png is the last frame kept by --capture. Its size shows that a full picture was
        // written under either setting; the pixels are not compared.
        EXPECT_EQ(pngSize(dir / "end.png"), std::make_pair(1096, 640)) << c.renderer;
    }
}

} // namespace
