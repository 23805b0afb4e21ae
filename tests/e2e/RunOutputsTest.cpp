// The files an automated run writes (its trace, its recording, its captures) never take the place of the
// saved game, and a run whose outputs could not be written says so in its exit status.

#include "soak/StoreFile.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Starts the game binary with outputs, stores and scripts that clash or cannot be used, then
// judges it by its exit status, its error text and what is left on disk. Where a save has to
// survive, a first run makes it, its bytes are taken, and the same path is handed to a second run
// that must refuse it. In these cases status 2 goes with an option refused at the start and status
// 1 with an output that failed while being written. Each test works in its own scratch folder.
const std::string kAssets = std::string(FURBELLIA_SOURCE_DIR) + "/assets";

// The folder goes when the object leaves its scope, also when a failed ASSERT returns early. The
// error_code overload keeps remove_all from throwing out of the destructor, which would end the
// whole test program. A copy would share the path and delete the folder under the first.
struct ScratchDir {
    fs::path path = e2e::makeRunDir();
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A missing file gives an empty string just as an empty file does, so the callers make sure the
// file exists before they compare.
std::string bytesOf(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

} // namespace

TEST(RunOutputs, AnOutputNamingTheSavedGameIsRefusedBeforeAnythingRuns) {
    ScratchDir scratch;
    const fs::path dir = scratch.path;
    const std::string store = (dir / "store.sqlite").string();
    struct Case {
        const char* name;
        std::vector<std::string> args; // besides --headless --assets --store STORE
        const char* message;
    };
    // The link may be made while its target is still absent; the store is there by the time the
    // link's case runs.
    fs::create_symlink(store, dir / "link.jsonl");
    std::ofstream(dir / "play.txt") << "at 1 tap 968 100\n";
    // The messages stop at the opening quote because the path that follows differs from case to
    // case.
    const Case cases[] = {
        {"--trace the store", {"--trace", store}, "option --trace: '"},
        {"--record the store", {"--record", store}, "option --record: '"},
        {"--capture the store", {"--capture", store}, "option --capture: '"},
        {"--trace its write-ahead log", {"--trace", store + "-wal"}, "option --trace: '"},
        {"--trace through a link", {"--trace", (dir / "link.jsonl").string()}, "option --trace: '"},
        {"--trace by another spelling",
         {"--trace", (dir / "." / "store.sqlite").string()},
         "option --trace: '"},
        {"--store the script", {"--script", (dir / "play.txt").string()}, "option --store: '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved game (or the script it names) is made by the game, then the refused run is tried on it.
        std::string target = store;
        std::vector<std::string> args = {"--headless", "--assets", kAssets, "--store", store};
        if (std::string(c.name) == "--store the script") {
            target = (dir / "play.txt").string();
            // Index 4 is the value after --store; anything put in front of it in the list above
            // would shift it.
            args[4] = target;
        } else {
            // Remade for every case that aims at the store, so each starts from a working save
            // with a known balance of 120.
            auto made = e2e::runGame({"--set", "coin=120", "--until", "0.1"}, "", store);
            ASSERT_EQ(made.status, 0) << made.errors;
        }
        const std::string before = bytesOf(target);
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--until", "1"});
        auto run = e2e::runBinary(args);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(bytesOf(target), before) << "left as it was";
        // Equal bytes are checked for the script too, but only the store can be opened again and
        // asked for its 120 coins.
        if (target == store) {
            EXPECT_EQ(e2e::readStoreFile(store).get("coin"), std::optional<long>(120));
        }
    }
}

TEST(RunOutputs, AHeadlessRunNeverWritesAnOutputOverTheWindowsRealSave) {
    // A headless run without --store plays in memory, yet a trace named after the child's save would empty
    // it.
    ScratchDir scratch;
    const char* was = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv gave; afterwards the pointer only
    // tells whether the variable was set at all.
    const std::string before = was ? was : "";
    setenv("XDG_DATA_HOME", scratch.path.c_str(), 1);
    // Has to be the place the binary works out for its own save under XDG_DATA_HOME, or the
    // refusal below would not call it the saved game.
    const std::string save = (scratch.path / "furbellia" / "furbellia.sqlite").string();
    auto made = e2e::runGame({"--set", "coin=120", "--until", "0.1"}, "", save);
    ASSERT_EQ(made.status, 0) << made.errors;
    const std::string bytes = bytesOf(save);
    for (const char* option : {"--trace", "--record"}) {
        SCOPED_TRACE(option);
        auto run = e2e::runBinary({"--headless", "--assets", kAssets, option, save, "--until", "1"});
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find(std::string("option ") + option + ": '" + save + "' is the saved game"),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(bytesOf(save), bytes);
    }
    if (was)
        setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(RunOutputs, AStoreNamedLikeACaptureInTheCaptureFolderIsRefused) {
    ScratchDir scratch;
    // Nothing exists under this name yet, so the refusal has to come from the path alone: a
    // capture called end.png would land on the store.
    const std::string store = (scratch.path / "end.png").string();
    auto run = e2e::runBinary({"--headless", "--assets", kAssets, "--store", store, "--capture",
                               scratch.path.string(), "--until", "1"});
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_NE(run.errors.find("option --store: '" + store + "'"), std::string::npos) << run.errors;
    // Refusing is not enough; the store must not have been created on the way.
    EXPECT_FALSE(fs::exists(store));
}

TEST(RunOutputs, OutputsThatCannotBeWrittenOrAScriptThatIsNoFileEndTheRunWithAFailure) {
    ScratchDir scratch;
    const fs::path dir = scratch.path;
    // Opening a FIFO for reading blocks until something opens it for writing, so a run that simply
    // opened its script would hang here.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    // The target is relative to the folder the link lies in, so the link leads to itself and no
    // path through it can be resolved.
    fs::create_directory_symlink("loop", dir / "loop");
    // Both entries fall before --until 1, so there is an input to record and a capture to write
    // before the run ends.
    std::ofstream(dir / "play.txt") << "at 0.5 tap 968 100\nat 0.6 capture shot.png\n";
    const std::string play = (dir / "play.txt").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // /dev/full opens normally and fails on writing, hence status 1 rather than 2. /dev/zero never
    // comes to an end, so a script read to its end from there would never finish loading.
    const Case cases[] = {
        {"a trace into a full device",
         {"--trace", "/dev/full"},
         1,
         "the trace '/dev/full' could not be written"},
        {"a recording into a full device",
         {"--script", play, "--record", "/dev/full"},
         1,
         "the recording '/dev/full' could not be written"},
        {"captures into a folder nothing can be written in",
         {"--script", play, "--capture", "/proc/self"},
         -1,
         "/proc/self'"},
        {"captures into a folder behind a link to itself",
         {"--capture", (dir / "loop" / "shots").string()},
         2,
         "option --capture: cannot make folder '"},
        {"a script that is a folder",
         {"--script", (dir / "folder").string()},
         2,
         "option --script: cannot read '"},
        {"a script that is a FIFO",
         {"--script", (dir / "fifo").string()},
         2,
         "option --script: cannot read '"},
        {"a script linked to /dev/zero",
         {"--script", "/dev/zero"},
         2,
         "option --script: cannot read '/dev/zero'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--assets", kAssets, "--until", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto run = e2e::runBinary(args);
        // A capture folder the user may not write is refused at the start (2); as root, whom nothing
        // refuses at the start, the capture itself fails (1).
        if (c.status < 0)
            EXPECT_TRUE(run.status == 1 || run.status == 2) << run.status << "\n" << run.errors;
        else
            EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}
