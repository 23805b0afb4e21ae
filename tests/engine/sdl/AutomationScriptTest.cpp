/*
 * Checks the command line options and the text script language by giving strings to the parsers,
 * then comparing the parsed result or looking for a fragment in the error. Scripts give times in
 * seconds and are parsed into steps numbered by frame, sixty to the second, so 0.5 becomes frame
 * 30. The bad inputs sit in tables that pair each input with the text its error must contain. The
 * recorder tests make a round trip: steps or a header are written to a scratch file, the recorder
 * is closed, and the text is parsed again and compared with what went in.
 */
#include "engine/automation/Options.h"
#include "engine/automation/Script.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using engine::automation::ScriptStep;
using K = ScriptStep::Kind;

// Builds the argument array a `main` would receive, with the program name in front. The pointers
// are taken only after the insertion, which may move the strings. `args` is a copy, so the parser
// gets writable characters that last until it returns.
std::optional<engine::automation::Options> parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "furbellia");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return engine::automation::parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(AutomationOptions, EveryOptionIsRead) {
    std::string error;
    // `--set` appears in both spellings, with its value as the next argument and joined by an
    // equals sign. In `--set=spa=-1` only the first equals sign belongs to the option; the second
    // separates key from value. The seed is the largest 64-bit unsigned number, and the date
    // exists only because 2024 is a leap year.
    auto o =
        parse({"--assets",     "a",          "--store",   "s.sqlite",  "--set",    "coin=250",
               "--set=spa=-1", "--headless", "--script",  "x.txt",     "--record", "r.txt",
               "--trace",      "-",          "--capture", "out",       "--until",  "12.5",
               "--date",       "2024-02-29", "--start",   "Scene_Spa", "--seed",   "18446744073709551615"},
              error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->assetsDir, "a");
    EXPECT_EQ(o->storePath, "s.sqlite");
    // The two values are kept in the order given, and the size is asserted first because the next
    // lines index into the list.
    ASSERT_EQ(o->sets.size(), 2u);
    EXPECT_EQ(o->sets[0], std::make_pair(std::string("coin"), 250));
    EXPECT_EQ(o->sets[1], std::make_pair(std::string("spa"), -1));
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->scriptPath, "x.txt");
    EXPECT_EQ(o->recordPath, "r.txt");
    EXPECT_EQ(o->tracePath, "-");
    EXPECT_EQ(o->captureDir, "out");
    EXPECT_DOUBLE_EQ(*o->until, 12.5);
    EXPECT_EQ(*o->date, (engine::Date{2024, 2, 29}));
    EXPECT_EQ(o->startScene, "Scene_Spa");
    EXPECT_EQ(*o->seed, 18446744073709551615ull);
    EXPECT_FALSE(parse({}, error)->seed) << "no --seed: the runtime picks one";
}

TEST(AutomationOptions, BadOptionsAreNamedInTheError) {
    // Several rows sit just past a limit: 2023 has no 29 February, 99999999999 does not fit 32
    // bits, and the long seed is one more than 64 bits hold. `--headless` is a plain switch, so
    // giving it a value is an error, and an empty value for `--trace` is refused like a missing
    // one.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--until"}, "--until"},
        {{"--until", "-1"}, "--until"},
        {{"--until", "soon"}, "soon"},
        {{"--date", "2023-02-29"}, "--date"},
        {{"--date", "23-1-1"}, "--date"},
        {{"--set", "coin"}, "KEY=VALUE"},
        {{"--set", "coin=lots"}, "--set"},
        {{"--set", "coin=99999999999"}, "--set"},
        {{"--headless=yes"}, "--headless"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "12x"}, "--seed"},
        {{"--trace", ""}, "--trace"},
        {{"extra"}, "extra"},
    };
    for (const auto& [args, named] : cases) {
        // Declared inside the loop so that a message left by an earlier row cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_NE(error.find(named), std::string::npos)
            << "expected the error to name " << named << ", got " << error;
    }
}

TEST(AutomationOptions, TheHelpAndVersionSpeakForTheProgramTheConfigNames) {
    engine::RunConfig config;
    config.programName = "zoo";
    config.version = "2.3";
    config.description = "Plays Zoo.";
    config.saveFolderName = "zoo-data";
    config.saveFileName = "z.sqlite";
    const std::string usage = engine::automation::usageText(config);
    // The synopsis's later lines start under its first option, whatever the name's length.
    EXPECT_EQ(usage.rfind("usage: zoo [--assets DIR]", 0), 0u) << usage;
    // The eleven spaces are the width of "usage: zoo ": seven for "usage: ", three for the name
    // and one for the space after it. A different program name in the config needs a different
    // count here.
    EXPECT_NE(usage.find("\n           [--record FILE]"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\n           [--help] [--version]\n"), std::string::npos) << usage;
    const std::string help = engine::automation::helpText(config);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // help begins with the whole usage text, then the description between blank lines.
    EXPECT_EQ(help.rfind(usage + "\nPlays Zoo.\n\n", 0), 0u) << help;
    // The default path is put together from the config's folder name and file name, not from the
    // program name.
    EXPECT_NE(help.find("(window default: $XDG_DATA_HOME/zoo-data/z.sqlite;\n"), std::string::npos) << help;
    EXPECT_EQ(engine::automation::versionText(config), "zoo 2.3\n");
}

TEST(AutomationOptions, TheProgramsEnvironmentVariablesAreItsNameInUpperCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"zoo", "ZOO_RENDERER"},
        {"my-game2", "MY_GAME2_RENDERER"}, // what a shell cannot name becomes an underscore
        {"Game", "GAME_RENDERER"},
    };
    // Letters become upper case, digits stay, and the hyphen turns into an underscore before the
    // suffix is joined on with another.
    for (const auto& [name, variable] : cases) {
        engine::RunConfig config;
        config.programName = name;
        EXPECT_EQ(engine::programEnvironment(config, "RENDERER"), variable) << name;
    }
}

TEST(AutomationScript, CommandsExpandIntoFramesInScriptOrder) {
    std::string error;
    // The tap at 1 second is written first, yet its steps come after those at 0.5: steps are
    // ordered by frame, and those on the same frame keep the order of their lines. Frames are
    // whole numbers, so 7.01 seconds, which is 420.6 frames, lands on 421.
    auto script = engine::automation::parseScript("# a comment line\n"
                                                  "at 1 tap 10 20   # down now, up next frame\n"
                                                  "at 0.5 down 1 2\n"
                                                  "at 0.5 move 3 4\n"
                                                  "at 0.5 up 5 6\n"
                                                  "at 0.75 cancel 7 8\n"
                                                  "at 2 drag 0 0 30 60 0.05\n"
                                                  "at 3 rub 100 100 10 4\n"
                                                  "at 4 key back\n"
                                                  "at 4 capture shot.png\n"
                                                  "at 4 dump\n"
                                                  "at 5 background\n"
                                                  "at 6 foreground\n"
                                                  "at 7.01 quit\n",
                                                  error);
    ASSERT_TRUE(script) << error;
    std::vector<std::tuple<uint64_t, K, float, float>> got;
    for (const auto& s : script->steps)
        got.emplace_back(s.frame, s.kind, s.point.x, s.point.y);
    // A tap is a down and, one frame later, an up. The drag lasts 0.05 seconds, three frames, so
    // it moves by thirds to (10, 20), (20, 40) and (30, 60), and lifts on the frame of its last
    // move. The rub starts at the right of its circle, (110, 100), and its four moves are a
    // quarter turn, so it lifts at (100, 110).
    const std::vector<std::tuple<uint64_t, K, float, float>> expected = {
        {30, K::Down, 1, 2},        {30, K::Move, 3, 4},    {30, K::Up, 5, 6},
        {45, K::Cancel, 7, 8},      {60, K::Down, 10, 20},  {61, K::Up, 10, 20},
        {120, K::Down, 0, 0},       {121, K::Move, 10, 20}, {122, K::Move, 20, 40},
        {123, K::Move, 30, 60},     {123, K::Up, 30, 60},   {180, K::Down, 110, 100},
        {181, K::Move, 0, 0},       {182, K::Move, 0, 0},   {183, K::Move, 0, 0},
        {184, K::Move, 0, 0},       {184, K::Up, 100, 110}, {240, K::KeyBack, 0, 0},
        {240, K::Capture, 0, 0},    {240, K::Dump, 0, 0},   {300, K::Background, 0, 0},
        {360, K::Foreground, 0, 0}, {421, K::Quit, 0, 0},
    };
    // The loop indexes both lists by the same number, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        auto [f, k, x, y] = got[i];
        auto [ef, ek, ex, ey] = expected[i];
        EXPECT_EQ(f, ef) << "step " << i;
        EXPECT_EQ(k, ek) << "step " << i;
        // These four moves are held only to their distance from the centre, not to the table. The
        // frame range keeps the drag's moves, on 121 to 123, in the exact comparison.
        if (ek == K::Move && f >= 181 && f <= 184) {
            // a rub goes round its circle, 16 moves a turn
            auto p = script->steps[i].point;
            EXPECT_NEAR(std::hypot(p.x - 100, p.y - 100), 10, 1e-3) << "step " << i;
        } else {
            EXPECT_FLOAT_EQ(x, ex) << "step " << i;
            EXPECT_FLOAT_EQ(y, ey) << "step " << i;
        }
    }
    // Step 18 is the capture: it follows the back key, which shares its frame.
    EXPECT_EQ(script->steps[18].file, "shot.png");
}

TEST(AutomationScript, MalformedLinesAreNamedByNumber) {
    std::string tenHourLongRubs; // 216,002 steps each
    for (int i = 0; i < 10; ++i)
        tenHourLongRubs += "at 1 rub 1 1 5 216000\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tap 1 2", "line 1"},
        {"\n\nat x tap 1 2", "line 3"},
        {"at 1 tap 1", "tap needs X Y"},
        {"at 1 tap 1 2 3", "tap needs X Y"},
        {"at 1 cancel", "cancel needs X Y"},
        {"at 1 wave 1 2", "unknown command 'wave'"},
        {"at 1 drag 0 0 1 1", "drag"},
        {"at 1 rub 1 1 5 0", "rub"},
        {"at 1 rub 1 1 5 216001", "at most 216000"},
        {"at 1 drag 0 0 1 1 3601", "at most an hour"},
        {tenHourLongRubs, "line 10: the script passes 2000000 steps"},
        {"at 1 key home", "key back"},
        {"at 1 capture ../x.png", "capture"},
        {"at 1 capture shot.jpg", "capture"},
        {"at 1 dump now", "dump"},
        {"at -1 quit", "bad time"},
        {"at 1", "missing command"},
        {"seed 12x", "line 1: seed needs a whole number"},
        {"seed -1", "seed needs a whole number"},
        {"date 2023-02-29", "date needs YYYY-MM-DD"},
        {"start", "start needs SCENE_NAME"},
        {"saved coin", "saved needs KEY=VALUE"},
        {"saved coin=2147483648", "saved needs KEY=VALUE"},
        {"saved %4=1", "saved needs KEY=VALUE"},
        {"seed 1\nseed 2", "line 2: 'seed' is given twice"},
        {"at 1 tap 1 2\nstart Scene_Spa", "line 2: 'start' belongs before the first timed command"},
    };
    for (const auto& [text, named] : cases) {
        std::string error;
        EXPECT_FALSE(engine::automation::parseScript(text, error)) << text;
        EXPECT_NE(error.find(named), std::string::npos)
            << "for '" << text << "' expected " << named << ", got " << error;
    }
}

TEST(AutomationScript, ALongBadLineIsQuotedToTwoHundredCharactersWithItsNumber) {
    // The emoji is one character but four bytes of UTF-8, which lets the check at the end tell a
    // limit in characters from one in bytes.
    const std::string hundredAs(100, 'a'), emojis = "\xF0\x9F\x90\xB1"; // a cat, four bytes
    struct Case {
        std::string line;
        std::string quoted; // what the message quotes of it
    };
    // "at 1 " takes five of the 200 characters, leaving 195 of what follows. In the first row 10
    // << 20 is 10,485,760, and those five make the 10,485,765 bytes reported. The third line has
    // 205 characters and is cut; the last has exactly 200 and is quoted whole, without dots or a
    // byte count.
    const Case cases[] = {
        {"at 1 " + std::string(10 << 20, 'x'), "'at 1 " + std::string(195, 'x') + "'... (10485765 bytes)"},
        {"at 1 tap " + std::string(10 << 20, '1') + " 2", "tap needs X Y: 'at 1 tap 1111"},
        {"at 1 " + hundredAs + hundredAs, "'at 1 " + hundredAs + std::string(95, 'a') + "'... (205 bytes)"},
        {"at 1 w" + std::string(194, 'a'), "'at 1 w" + std::string(194, 'a') + "'"}, // 200 characters: whole
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::automation::parseScript("at 0 dump\n" + c.line + "\n", error));
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error.substr(0, 600);
        EXPECT_NE(error.find(c.quoted), std::string::npos) << error.substr(0, 600);
        // The message must stay under 520 bytes even for a line of ten megabytes. The failure
        // texts are cut to 600 for the same reason: a broken limit should not flood the test's
        // output.
        EXPECT_LT(error.size(), 2 * 200u + 120) << error.substr(0, 600);
    }
    std::string error;
    // A character is never cut in the middle.
    std::string cats;
    for (int i = 0; i < 300; ++i)
        cats += emojis;
    engine::automation::parseScript("at 1 " + cats, error);
    // Of the 300 cats 195 are quoted, which is 780 bytes; a limit of 200 bytes would have stopped
    // after 48.
    EXPECT_NE(error.find("'at 1 " + cats.substr(0, 195 * 4) + "'..."), std::string::npos) << error;
}

TEST(AutomationScript, RecordedLinesReplayOnTheirFrameWithTheSamePoints) {
    const testsupport::ScratchDir scratch("recorder");
    const auto path = scratch / "recorded.txt";
    engine::automation::ScriptRecorder recorder;
    ASSERT_TRUE(recorder.open(path.string(), "game"));
    std::vector<ScriptStep> live;
    // Most of these frames are not a finite decimal number of seconds, such as 1/60 or 59/60, so
    // the written time must be precise enough to come back to the same frame, even past an hour at
    // 216001.
    for (uint64_t frame : {0u, 1u, 2u, 59u, 61u, 3599u, 216001u}) {
        // The point is rounded before it is both kept and recorded. The text can then hold it
        // exactly, which is what allows the comparison below to ask for equal floats and not
        // merely near ones.
        engine::Vec2 p = engine::automation::roundedForRecording({frame * 1.2345f, 640 - frame * 0.987f});
        live.push_back({frame, frame % 2 ? K::Move : K::Down, p, {}});
        recorder.record(frame, live.back());
    }
    live.push_back({216002, K::Cancel, {3.25f, 4.5f}, {}});
    recorder.record(216002, live.back());
    live.push_back({216003, K::KeyBack, {}, {}});
    recorder.record(216003, live.back());
    // The recorder is closed before the file is read, so that everything it wrote is there.
    recorder.close();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The first line says which program made the recording, in the name it was given.
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')),
              "# recorded by game --record; replay with --headless --script");
    std::string error;
    auto replay = engine::automation::parseScript(text.str(), error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(replay->steps.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(replay->steps[i].frame, live[i].frame);
        EXPECT_EQ(replay->steps[i].kind, live[i].kind);
        EXPECT_EQ(replay->steps[i].point, live[i].point); // exactly the floats the live run dispatched
    }
}

TEST(AutomationScript, ARecordedHeaderReadsBackAsWritten) {
    using engine::automation::ScriptHeader;
    ScriptHeader full;
    // Each field is at an extreme or awkward value. The lowest 32-bit number is spelled as a
    // subtraction because the literal 2147483648 does not fit an int. The keys hold a space, an
    // equals sign, a hash and a tab, which otherwise separate words, split key from value or begin
    // a comment, so the writer has to protect them.
    full.startScene = "Scene_DressUp";
    full.date = engine::Date{2024, 2, 29};
    full.seed = 18446744073709551615ull;
    full.saved = std::map<std::string, int32_t>{
        {"coin", 2147483647}, {"ARRVAL", -2147483647 - 1}, {"odd key=#%", 7}, {"\t", 0}};
    ScriptHeader emptySave;
    // A save that is present but empty must not read back as no save at all, which is what the
    // third case has. The header therefore has to leave a mark in the text even when there is no
    // key to write.
    emptySave.saved.emplace(); // a run that began on a fresh save
    const ScriptHeader cases[] = {full, emptySave, ScriptHeader{}};
    for (const auto& header : cases) {
        const testsupport::ScratchDir scratch("header");
        const auto path = scratch / "recorded.txt";
        engine::automation::ScriptRecorder recorder;
        ASSERT_TRUE(recorder.open(path.string(), "game"));
        // Comes before the first recorded step, because the parser refuses header lines after a
        // timed command.
        recorder.writeHeader(header);
        recorder.record(30, {30, K::Down, {1, 2}, {}});
        recorder.close();
        std::stringstream text;
        // The unnamed file stream lives until the end of this statement, by which time its
        // contents have been copied into `text`.
        text << std::ifstream(path).rdbuf();

        std::string error;
        auto replay = engine::automation::parseScript(text.str(), error);
        ASSERT_TRUE(replay) << error << "\n" << text.str();
        EXPECT_EQ(replay->header.startScene, header.startScene) << text.str();
        EXPECT_EQ(replay->header.date, header.date) << text.str();
        EXPECT_EQ(replay->header.seed, header.seed) << text.str();
        EXPECT_EQ(replay->header.saved, header.saved) << text.str();
        ASSERT_EQ(replay->steps.size(), 1u);
        EXPECT_EQ(replay->steps[0].frame, 30u);
    }
}

TEST(AutomationScript, EveryKindOfStepIsRecordedAsACommandThatReadsBackAsThatKind) {
    const testsupport::ScratchDir scratch("every-kind");
    const auto path = scratch / "recorded.txt";
    engine::automation::ScriptRecorder recorder;
    ASSERT_TRUE(recorder.open(path.string(), "game"));
    std::vector<K> kinds;
    // Walks the kinds by number, which relies on `Quit` being the last of them and on there being
    // no gaps. A kind added after it would go untested.
    for (int k = 0; k <= static_cast<int>(K::Quit); ++k) {
        kinds.push_back(static_cast<K>(k));
        // Every step gets its own frame, so the order is certain after parsing, and carries a
        // point and a file name whichever of them its kind needs.
        recorder.record(10 + k, {static_cast<uint64_t>(10 + k), kinds.back(), {3, 4}, "shot.png"});
    }
    recorder.close();
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string error;
    auto replay = engine::automation::parseScript(text.str(), error);
    ASSERT_TRUE(replay) << error << "\n" << text.str();
    // Equal counts mean that each recorded command reads back as a single step; a tap, for
    // example, would come back as two.
    ASSERT_EQ(replay->steps.size(), kinds.size()) << text.str();
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(replay->steps[i].kind, kinds[i]) << text.str();
}

} // namespace
