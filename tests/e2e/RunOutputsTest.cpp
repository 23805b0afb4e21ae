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

// The runBinary calls below pass this folder themselves with --assets; the runGame calls do not.
const std::string kAssets = std::string(FURBELLIA_SOURCE_DIR) + "/assets";

using e2e::ScratchDir;

// Reads in binary mode and follows links. A file that cannot be opened gives an empty string, so
// callers compare with bytes taken earlier from a file they know exists.
std::string bytesOf(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

} // namespace

// Every case gets its own folder with a real save, a script and a set of links, so no case can
// disturb the next. The binary must then exit with 2, name the clash in its message, and leave
// both the kept file and the number of entries in the folder unchanged.
TEST(RunOutputs, AnOutputReachingTheSavedGameTheScriptOrAnotherOutputIsRefusedBeforeAnythingRuns) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // besides --headless --assets; STORE, SCRIPT, DIR: the files below
        std::vector<std::string> named; // what the message names: the option, both names, the file they share
        const char* kept;               // the file left as it was: STORE or SCRIPT
    };
    // The words are replaced as plain text, so STORE-wal becomes the store's path with -wal added.
    // The rows reach a file by its own name, through a link, through a linked folder or by another
    // spelling, and the later ones set the script and the outputs against each other.
    const Case cases[] = {
        {"--trace the store",
         {"--store", "STORE", "--trace", "STORE"},
         {"option --trace: 'STORE'", "store.sqlite)"},
         "STORE"},
        {"--record the store",
         {"--store", "STORE", "--record", "STORE"},
         {"option --record: 'STORE'"},
         "STORE"},
        {"--capture the store",
         {"--store", "STORE", "--capture", "STORE"},
         {"option --capture: 'STORE'"},
         "STORE"},
        {"--trace its write-ahead log",
         {"--store", "STORE", "--trace", "STORE-wal"},
         {"option --trace: '", "store.sqlite-wal)"},
         "STORE"},
        {"--trace through a link",
         {"--store", "STORE", "--trace", "DIR/link.jsonl"},
         {"option --trace: 'DIR/link.jsonl' is the saved game 'STORE'"},
         "STORE"},
        {"--trace by another spelling",
         {"--store", "STORE", "--trace", "DIR/./store.sqlite"},
         {"option --trace: '"},
         "STORE"},
        // After a clean exit the store has no -shm or -wal, so these links lead nowhere yet.
        {"--trace through a link to the index that does not exist yet",
         {"--store", "STORE", "--trace", "DIR/to-shm.jsonl"},
         {"option --trace: 'DIR/to-shm.jsonl' is the saved game 'STORE'",
          "(both reach DIR/store.sqlite-shm)"},
         "STORE"},
        {"--record through a link to the log that does not exist yet",
         {"--store", "STORE", "--record", "DIR/to-wal.txt"},
         {"option --record: 'DIR/to-wal.txt' is the saved game 'STORE'", "(both reach DIR/store.sqlite-wal)"},
         "STORE"},
        {"--trace through a linked folder to the lock",
         {"--store", "STORE", "--trace", "DIR/linked/store.sqlite.lock"},
         {"(both reach DIR/store.sqlite.lock)"},
         "STORE"},
        {"the store through a link, --trace the log beside the file",
         {"--store", "DIR/link.sqlite", "--trace", "STORE-wal"},
         {"option --trace: 'STORE-wal' is the saved game 'DIR/link.sqlite'",
          "(both reach DIR/store.sqlite-wal)"},
         "STORE"},
        {"--store the script",
         {"--store", "SCRIPT", "--script", "SCRIPT"},
         {"option --store: 'SCRIPT' is the --script file 'SCRIPT'"},
         "SCRIPT"},
        {"--trace the script",
         {"--script", "SCRIPT", "--trace", "SCRIPT"},
         {"option --trace: 'SCRIPT' is the --script file 'SCRIPT'"},
         "SCRIPT"},
        {"--record the script through a link",
         {"--script", "SCRIPT", "--record", "DIR/to-play.txt"},
         {"option --record: 'DIR/to-play.txt' is the --script file 'SCRIPT' (both reach DIR/play.txt)"},
         "SCRIPT"},
        {"--trace and --record one file",
         {"--script", "SCRIPT", "--trace", "DIR/out.txt", "--record", "DIR/./out.txt"},
         {"option --record: 'DIR/./out.txt' is the --trace file 'DIR/out.txt' (both reach DIR/out.txt)"},
         "SCRIPT"},
        {"--trace named like a capture in the --capture folder",
         {"--script", "SCRIPT", "--trace", "DIR/linked/end.png", "--capture", "DIR"},
         {"option --trace: 'DIR/linked/end.png' is a capture's name in the --capture folder"},
         "SCRIPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        // The canonical path matters because the messages quote resolved paths: if the temporary
        // folder itself lay behind a link, "both reach DIR/..." would not match.
        const std::string dir = fs::canonical(scratch.path()).string(), store = dir + "/store.sqlite",
                          script = dir + "/play.txt";
        // Replaces every occurrence, searching again from the start each time. This ends only if
        // the inserted path does not contain the word itself, so the scratch path must be free of
        // STORE, SCRIPT and DIR in capitals.
        auto spelled = [&](std::string text) {
            for (const auto& [word, file] :
                 {std::pair<std::string, std::string>{"STORE", store}, {"SCRIPT", script}, {"DIR", dir}})
                for (size_t at; (at = text.find(word)) != std::string::npos;)
                    text.replace(at, word.size(), file);
            return text;
        };
        // The saved game is made by the game, and exits cleanly (no -wal, no -shm beside it).
        auto made = e2e::runGame({"--set", "coin=120", "--until", "0.1"}, "", store);
        ASSERT_EQ(made.status, 0) << made.errors;
        // Removing the lock makes the linked-folder case aim at a file that is not there yet, and
        // lets the count below notice a lock made by a refused run.
        fs::remove(store + ".lock");
        // If either file were left over, the links to-shm.jsonl and to-wal.txt would lead to
        // something real and their cases would no longer test a missing target.
        ASSERT_FALSE(fs::exists(store + "-wal") || fs::exists(store + "-shm"));
        std::ofstream(script) << "at 1 tap 968 100\n";
        // Some links hold a full path and others a bare name, which is resolved from the folder
        // the link is in. Both kinds have to be recognised.
        fs::create_symlink(store, dir + "/link.jsonl");
        fs::create_symlink("store.sqlite", dir + "/link.sqlite");
        fs::create_symlink("store.sqlite-shm", dir + "/to-shm.jsonl");
        fs::create_symlink(store + "-wal", dir + "/to-wal.txt");
        fs::create_symlink("play.txt", dir + "/to-play.txt");
        // The folder links to itself through ".", so DIR/linked/end.png and DIR/end.png are the
        // same file under two names.
        fs::create_directory_symlink(".", dir + "/linked");
        const std::string kept = spelled(c.kept), before = bytesOf(kept);
        // Counted after all the links are made. The iterator does not descend into "linked", and
        // it lists links that lead nowhere too.
        const auto files = std::distance(fs::directory_iterator(dir), fs::directory_iterator());

        // The limit of one second ends the run even if the clash goes unnoticed, so such a case
        // fails on its status instead of hanging.
        std::vector<std::string> args = {"--headless", "--assets", kAssets, "--until", "1"};
        for (const auto& a : c.args)
            args.push_back(spelled(a));
        auto run = e2e::runBinary(args);
        EXPECT_EQ(run.status, 2) << run.errors;
        for (const auto& named : c.named)
            EXPECT_NE(run.errors.find(spelled(named)), std::string::npos) << spelled(named) << "\n"
                                                                          << run.errors;
        // Comparing inside EXPECT_TRUE keeps the raw bytes of a database out of the failure
        // message.
        EXPECT_TRUE(bytesOf(kept) == before) << "left as it was";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), files)
            << "nothing was made beside it";
        // Read last, so that nothing opening the store might do can affect the bytes or the count
        // checked above. The value also shows that the file is still a readable save and not
        // merely present.
        EXPECT_EQ(e2e::readStoreFile(store).get("coin"), std::optional<long>(120));
    }
}

TEST(RunOutputs, AReplayOnACopyInMemoryNeverCapturesOverTheStoreFileThroughALink) {
    // A recording names its saved values, so the replay plays on a copy in memory, while --store names the
    // child's save: a capture reaching that file through a link must not turn it into a picture.
    ScratchDir scratch;
    const fs::path dir = scratch.path();
    const std::string store = (dir / "store.sqlite").string();
    auto made = e2e::runGame({"--set", "coin=120", "--until", "0.1"}, "", store);
    ASSERT_EQ(made.status, 0) << made.errors;
    const std::string before = bytesOf(store);
    fs::create_directory(dir / "shots");
    // The capture's file name is taken by a link to the save, so writing the picture in the
    // ordinary way would go through it into the store.
    fs::create_symlink(store, dir / "shots" / "shot.png");
    // The recording's 90 coins differ from the 120 in the store, so the last check can tell
    // whether the replay's values leaked into the file.
    std::ofstream(dir / "replay.txt")
        << "start Scene_DressUp\nsaved coin=90 spa=1\nat 0.5 capture shot.png\n";
    auto run = e2e::runBinary({"--headless", "--assets", kAssets, "--store", store, "--script",
                               (dir / "replay.txt").string(), "--capture", (dir / "shots").string(),
                               "--until", "1"});
    // The status is 1 and not 2 because the clash comes to light when the capture is due at 0.5 s,
    // after the run has started.
    EXPECT_EQ(run.status, 1) << "a capture that was not written fails the run\n" << run.errors;
    EXPECT_NE(run.errors.find("not writing capture " + (dir / "shots" / "shot.png").string() +
                              " over the saved game '" + store + "'"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(bytesOf(store) == before) << "the save became something else";
    EXPECT_EQ(e2e::readStoreFile(store).get("coin"), std::optional<long>(120));
}

TEST(RunOutputs, AHeadlessRunNeverWritesAnOutputOverTheWindowsRealSave) {
    // A headless run without --store plays in memory, yet a trace named after the child's save would empty
    // it.
    ScratchDir scratch;
    const char* was = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may change the text the pointer refers to.
    // Afterwards the pointer only tells whether the variable was set at all.
    const std::string before = was ? was : "";
    // A program started from this process inherits the variable, so the game looks for its usual
    // save inside the scratch folder and not in the user's own data.
    setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
    const std::string save = (scratch.path() / "furbellia" / "furbellia.sqlite").string();
    auto made = e2e::runGame({"--set", "coin=120", "--until", "0.1"}, "", save);
    ASSERT_EQ(made.status, 0) << made.errors;
    const std::string bytes = bytesOf(save);
    // Neither run names a --store, so the refusal can come only from the game working out where
    // its usual save lies.
    for (const char* option : {"--trace", "--record"}) {
        SCOPED_TRACE(option);
        auto run = e2e::runBinary({"--headless", "--assets", kAssets, option, save, "--until", "1"});
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find(std::string("option ") + option + ": '" + save + "' is the saved game"),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(bytesOf(save), bytes);
    }
    // A variable that was set but empty is put back as empty, while one that was missing is
    // removed again; the two are not the same to programs that look it up.
    if (was)
        setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(RunOutputs, AStoreNamedLikeACaptureInTheCaptureFolderIsRefused) {
    // The store does not exist beforehand, so its name alone has to cause the refusal: end.png in
    // the capture folder is a name a capture may take. The last check shows that the refusal came
    // before the store was created.
    ScratchDir scratch;
    const std::string store = (scratch.path() / "end.png").string();
    auto run = e2e::runBinary({"--headless", "--assets", kAssets, "--store", store, "--capture",
                               scratch.path().string(), "--until", "1"});
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_NE(run.errors.find("option --store: '" + store + "'"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(store));
}

TEST(RunOutputs, OutputsThatCannotBeWrittenOrAScriptThatIsNoFileEndTheRunWithAFailure) {
    ScratchDir scratch;
    const fs::path dir = scratch.path();
    // Nothing ever writes to this FIFO, so a plain open for reading would wait forever. The script
    // option has to turn it away without such an open.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    // The link's target is its own name, so resolving any path through it fails with too many
    // levels of links.
    fs::create_directory_symlink("loop", dir / "loop");
    // The capture at 0.6 s lies within the run's one second; without it, the case with the
    // unwritable folder would have nothing to write.
    std::ofstream(dir / "play.txt") << "at 0.5 tap 968 100\nat 0.6 capture shot.png\n";
    const std::string play = (dir / "play.txt").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // A status of 2 means the options were refused at the start, 1 that the run's output
        // failed later. A value of -1 accepts either.
        int status;
        const char* message;
    };
    // /dev/full opens normally and fails only when data is written, so those rows need the write
    // itself to be checked. /dev/zero never ends, so a script read from it to the end would never
    // finish loading.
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
        {"captures into a folder whose parent does not exist",
         {"--capture", (dir / "no" / "such" / "shots").string()},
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
        // The message is checked as well as the status, since several rows share a status and
        // could otherwise pass for the wrong reason.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
    EXPECT_FALSE(fs::exists(dir / "no")) << "no chain of folders is made for a capture";
}
