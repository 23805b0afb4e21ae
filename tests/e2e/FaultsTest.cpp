// Faults a device meets: a damaged, unreadable or unwritable store, a process killed in the middle of play,
// and missing or broken asset files. The game must start, say what happened once, keep every coin it saved,
// and keep running.

#include "soak/StoreFile.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(FURBELLIA_SOURCE_DIR) + "/assets";

using e2e::ScratchDir;

/// Collects the first day's bonus: 50 coins, written at about 1 s.
const char* kCollectBonus = "at 1 tap 968 100\n";

std::vector<e2e::TraceEvent> storeLogs(const e2e::GameRunResult& run) {
    std::vector<e2e::TraceEvent> out;
    for (const auto& e : run.events("log"))
        if (e.str("tag") == "store") out.push_back(e);
    return out;
}

std::string readFile(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

/// A store file with a saved balance and one bought item, written by the game itself.
void makeSavedStore(const std::string& path) {
    auto run = e2e::runGame({"--set", "coin=120", "--set", "cap2=60", "--until", "0.1"}, "", path);
    ASSERT_EQ(run.status, 0) << run.errors;
    auto store = e2e::readStoreFile(path);
    ASSERT_EQ(store.get("coin"), std::optional<long>(120));
}

/// Runs the binary with `argv` (the program first); returns its pid.
pid_t spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// The complete lines of a trace that may have been cut by a kill; `cut` tells whether it ends inside a line.
std::vector<e2e::TraceEvent> completeTraceLines(const fs::path& file, bool* cut = nullptr) {
    std::vector<e2e::TraceEvent> out;
    std::string text = readFile(file);
    if (cut) *cut = !text.empty() && text.back() != '\n';
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '}') out.push_back(e2e::parseTraceLine(line));
    }
    return out;
}

} // namespace

// ----- the store -------------------------------------------------------------------------------------------

TEST(StoreFaults, GarbageOrTruncatedFileIsMovedAsideOnceAndTheGameSavesAfresh) {
    struct Case {
        const char* name;
        long keepBytes; // of a real store; 0 = random garbage instead
    };
    for (const Case& c : {Case{"garbage", 0}, Case{"cut in the header", 100}, Case{"first page only", 4096},
                          Case{"cut mid-table", 6000}}) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const auto& dir = scratch.path();
        std::string path = (dir / "store.sqlite").string();
        if (c.keepBytes == 0) {
            std::mt19937 rng(7);
            std::string junk(4096, '\0');
            for (auto& ch : junk)
                ch = static_cast<char>(rng());
            std::ofstream(path, std::ios::binary) << junk;
        } else {
            makeSavedStore(path);
            fs::resize_file(path, static_cast<uintmax_t>(c.keepBytes));
        }
        const std::string damaged = readFile(path);

        auto run = e2e::runGame({"--start", "Scene_DailyBonus", "--until", "3"}, kCollectBonus, path);
        ASSERT_EQ(run.status, 0) << run.errors;
        auto logs = storeLogs(run);
        ASSERT_EQ(logs.size(), 1u) << "the damaged store is reported once";
        EXPECT_NE(logs[0].str("text").find(path), std::string::npos) << logs[0].str("text");
        EXPECT_EQ(readFile(path + ".corrupt-1"), damaged) << "the damaged file is kept for recovery";

        auto store = e2e::readStoreFile(path);
        EXPECT_EQ(store.integrity, "ok");
        EXPECT_EQ(store.get("coin"), std::optional<long>(50)) << "the bonus collected afterwards is saved";
        EXPECT_EQ(store.get("ARRVAL"), std::optional<long>(1));
    }
}

TEST(StoreFaults, AStoreWhoseTableTheGameDidNotMakeIsKeptAsideAndRebuiltWithTheCoinsSavedAsText) {
    // Made by another program: the balance and a bought item saved as text.
    ScratchDir scratch;
    const std::string path = (scratch.path() / "store.sqlite").string();
    auto sql = [&](const std::string& file, const std::string& statement) {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, statement.c_str(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    };
    sql(path, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)");
    sql(path, "INSERT INTO kv VALUES ('coin', '60'), ('cap2', '60')");
    const std::string foreign = readFile(path);

    auto run = e2e::runGame({"--start", "Scene_DailyBonus", "--until", "3"}, kCollectBonus, path);
    ASSERT_EQ(run.status, 0) << run.errors;
    auto logs = storeLogs(run);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].str("text").find("moved it to " + path + ".foreign-1 and rebuilt it from the 2 values"),
              std::string::npos)
        << logs[0].str("text");
    EXPECT_EQ(run.lastStored("coin", -1), 60 + 50) << "the balance saved as text is the balance";
    EXPECT_TRUE(readFile(path + ".foreign-1") == foreign) << "the file is kept as it was found";

    auto store = e2e::readStoreFile(path);
    EXPECT_EQ(store.integrity, "ok");
    EXPECT_EQ(store.get("coin"), std::optional<long>(110));
    EXPECT_EQ(store.get("cap2"), std::optional<long>(60)) << "the bought item stays bought";
    EXPECT_EQ(sql(path, "SELECT count(*) FROM kv WHERE typeof(value) != 'integer'"), "0");
    auto next = e2e::runGame({"--until", "0.1"}, "", path);
    EXPECT_TRUE(storeLogs(next).empty()) << "the rebuilt store is the game's own";
}

TEST(StoreFaults, AStoreThatCannotBeOpenedLeavesTheGameRunningInMemoryAndSaysSoOnce) {
    ScratchDir scratch;
    const auto& dir = scratch.path();
    std::ofstream(dir / "a-file") << "not a folder";
    for (std::string path :
         {std::string("/proc/furbellia/store.sqlite"), (dir / "a-file/sub/store.sqlite").string()}) {
        SCOPED_TRACE(path);
        auto run = e2e::runGame({"--start", "Scene_DailyBonus", "--until", "3"}, kCollectBonus, path);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(storeLogs(run).size(), 1u);
        EXPECT_EQ(run.lastStored("coin", -1), 50) << "the game played on with its values in memory";
        EXPECT_EQ(run.events("scene").back().str("scene"), "Scene_Selection");
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST(StoreFaults, AStoreInAFolderThatDoesNotExistYetIsCreatedThere) {
    ScratchDir scratch;
    std::string path = (scratch.path() / "not/there/yet/store.sqlite").string();
    auto run = e2e::runGame({"--start", "Scene_DailyBonus", "--until", "3"}, kCollectBonus, path);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(storeLogs(run).empty());
    auto store = e2e::readStoreFile(path);
    EXPECT_EQ(store.integrity, "ok");
    EXPECT_EQ(store.get("coin"), std::optional<long>(50));
}

namespace {

/// Every file in a folder with its bytes.
std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

} // namespace

TEST(StoreFaults, AStoreTheGameCannotWriteOrThatHasTwoNamesIsPlayedInMemoryFromItsValuesAndLeftAsItWas) {
    // Root may write anything, so as root the game runs as an ordinary user, who owns the files a case says
    // it owns.
    const bool root = geteuid() == 0;
    const uid_t user = 65534;
    const std::string asUser = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (root && (access("/usr/bin/setpriv", X_OK) != 0 ||
                 std::system((asUser + "test -x " + e2e::shellQuote(FURBELLIA_BINARY) + " -a -r " +
                              e2e::shellQuote(kAssets + "/MANIFEST"))
                                 .c_str()) != 0))
        GTEST_SKIP() << "as root this needs setpriv and a build an ordinary user can run";
    struct Case {
        const char* name;
        mode_t file, folder;
        bool ownedByTheUser;
        bool secondName;
        const char* why; // as the log line says it
    };
    const Case cases[] = {
        {"a read-only file", 0444, 0777, true, false, "the file is read-only"},
        {"a read-only folder", 0644, 0555, true, false, "is read-only"},
        {"a read-only file in a read-only folder", 0444, 0555, true, false, "the file is read-only"},
        {"a file of another user that all may write", 0666, 0777, false, false, "belongs to another user"},
        {"a second name (a hard link)", 0644, 0777, true, true, "has 2 names (hard links)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!root && !c.ownedByTheUser) {
            std::printf("skipped: %s (needs root to make a file of another user)\n", c.name);
            continue;
        }
        ScratchDir scratch, traces;
        const fs::path dir = scratch.path() / "save";
        fs::create_directory(dir);
        const std::string path = (dir / "store.sqlite").string();
        makeSavedStore(path);
        fs::remove(path + ".lock");
        if (c.secondName) fs::create_hard_link(path, dir / "other.sqlite");
        if (root && c.ownedByTheUser) {
            ASSERT_EQ(chown(path.c_str(), user, user), 0);
            ASSERT_EQ(chown(dir.c_str(), user, user), 0);
        }
        chmod(scratch.path().c_str(), 0755);
        chmod(path.c_str(), c.file);
        chmod(dir.c_str(), c.folder);
        const auto before = folderContents(dir);
        chmod(traces.path().c_str(), 0777);
        std::ofstream(traces.path() / "script.txt") << kCollectBonus;
        std::string command = asUser + e2e::shellQuote(FURBELLIA_BINARY) + " --headless --assets " +
                              e2e::shellQuote(kAssets) + " --store " + e2e::shellQuote(path) +
                              " --start Scene_DailyBonus --until 3 --script " +
                              e2e::shellQuote((traces.path() / "script.txt").string()) + " --trace " +
                              e2e::shellQuote((traces.path() / "trace.jsonl").string()) + " >/dev/null 2>&1";
        int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        std::vector<std::string> logs;
        long paidBalance = -1;
        for (const auto& e : completeTraceLines(traces.path() / "trace.jsonl")) {
            if (e.ev == "log" && e.str("tag") == "store") logs.push_back(e.str("text"));
            if (e.ev == "store" && e.str("key") == "coin") paidBalance = static_cast<long>(e.num("value"));
        }
        ASSERT_EQ(logs.size(), 1u) << "the store is reported once, at open";
        EXPECT_NE(logs[0].find("cannot write saved store " + path + " ("), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.why), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find("playing with its 3 saved values"), std::string::npos)
            << logs[0]; // and the day
        EXPECT_EQ(paidBalance, 120 + 50)
            << "the bonus is paid on top of the saved balance, which the game still reads";
        EXPECT_TRUE(folderContents(dir) == before) << "nothing in the save's folder is changed or added";
        chmod(dir.c_str(), 0755);
        auto store = e2e::readStoreFile(path);
        EXPECT_EQ(store.integrity, "ok");
        EXPECT_EQ(store.get("coin"), std::optional<long>(120)) << "the saved balance is untouched";
        EXPECT_EQ(store.get("cap2"), std::optional<long>(60));
    }
}

TEST(StoreFaults, ASecondCopyOfTheGamePlaysInMemoryAndTheFirstKeepsTheStoreUntilItEnds) {
    // Whatever names the two copies are given for the one file.
    struct Case {
        const char* name;
        const char* first;  // the first copy's name for the save
        const char* second; // the second's
    };
    const Case cases[] = {
        {"one name", "store.sqlite", "store.sqlite"},
        {"a link, then the file", "link.sqlite", "store.sqlite"},
        {"the file, then a link to it through a linked folder", "store.sqlite", "linked/./link.sqlite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const fs::path& dir = scratch.path();
        fs::create_symlink("store.sqlite", dir / "link.sqlite");
        fs::create_directory_symlink(".", dir / "linked");
        const std::string path = (dir / c.first).string(), traceA = (dir / "first.jsonl").string();
        const std::string secondPath = (dir / c.second).string();
        std::ofstream(dir / "collect.txt") << kCollectBonus;
        // The first copy collects the first day's bonus and would go on for hours; it is stopped (still
        // holding its store) once the collect is saved: the click sounds right after the write.
        pid_t first = spawn({FURBELLIA_BINARY, "--headless", "--assets", kAssets, "--store", path, "--start",
                             "Scene_DailyBonus", "--until", "1000000", "--script",
                             (dir / "collect.txt").string(), "--trace", traceA});
        ASSERT_GT(first, 0);
        // A failed check must not leave the first copy stopped for ever.
        struct Ender {
            pid_t pid;
            void end() {
                int status = 0;
                if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, &status, 0);
                pid = 0;
            }
            ~Ender() { end(); }
        } ender{first};
        auto collected = [&] {
            for (const auto& e : completeTraceLines(traceA))
                if (e.ev == "sound" && e.str("file") == "m_click.mp3") return true;
            return false;
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!collected() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kill(first, SIGSTOP);
        ASSERT_TRUE(collected()) << "the first copy never collected the bonus";
        int status = 0;
        ASSERT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first copy is still running";
        const std::map<std::string, long> saved = {{"coin", 50}, {"ARRVAL", 1}, {"DAY", 1}, {"DBCOUNT", 0}};
        auto expectSaved = [&](const std::map<std::string, long>& values) {
            auto store = e2e::readStoreFile((dir / "store.sqlite").string());
            for (const auto& [key, value] : values)
                EXPECT_EQ(store.get(key), std::optional<long>(value)) << key;
        };
        expectSaved(saved);

        // The second copy starts from the saved values, says once that it saves nothing, and plays on: it
        // collects the next day's bonus on top of its own --set balance, in memory only.
        auto second = e2e::runGame({"--set", "coin=30000", "--start", "Scene_DailyBonus", "--until", "3"},
                                   kCollectBonus, secondPath);
        ASSERT_EQ(second.status, 0) << second.errors;
        auto logs = storeLogs(second);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].str("text").find("another copy of the game is using saved store " + secondPath),
                  std::string::npos)
            << logs[0].str("text");
        EXPECT_EQ(second.lastStored("ARRVAL", -1), 2) << "it read the first copy's collect";
        EXPECT_EQ(second.lastStored("coin", -1), 30000 + 100);
        EXPECT_EQ(second.events("scene").back().str("scene"), "Scene_Selection");
        expectSaved(saved);

        // Killed while it holds the store, the first copy leaves it free: the next launch saves again.
        ender.end();
        auto next = e2e::runGame({"--set", "coin=999", "--until", "0.1"}, "", secondPath);
        ASSERT_EQ(next.status, 0) << next.errors;
        EXPECT_TRUE(storeLogs(next).empty());
        expectSaved({{"coin", 999}, {"ARRVAL", 1}, {"DAY", 1}});
    }
}

TEST(StoreFaults, AStoreThatIsNoFileNeitherHangsNorBreaksTheGameWhichPlaysInMemory) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* kind;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "a character device"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const std::string path = (scratch.path() / "store.sqlite").string();
        c.make(path);
        auto run = e2e::runGame({"--start", "Scene_DailyBonus", "--until", "3"}, kCollectBonus, path);
        ASSERT_EQ(run.status, 0) << run.errors;
        auto logs = storeLogs(run);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].str("text").find(path + " is " + c.kind), std::string::npos) << logs[0].str("text");
        EXPECT_EQ(run.lastStored("coin", -1), 50) << "the game played on with its values in memory";
        EXPECT_NE(fs::symlink_status(path).type(), fs::file_type::not_found) << "left where it was";
        EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "nothing is moved aside";
    }
}

// ----- killed in the middle of play ------------------------------------------------------------------------

namespace {

const char* kLockKeys[] = {"dress1",   "dress2",   "dress3", "dress4", "glasses1", "glasses2",
                           "glasses3", "glasses4", "cap1",   "cap2",   "cap3",     "cap4",
                           "shoes1",   "shoes2",   "shoes3", "shoes4"};

/// Dress-up play that earns and spends coins: open a category, touch a locked item, buy it if the coins
/// suffice, else watch the store's reward video three times, close the store, and on to the next.
std::string coinEarningPlay(uint32_t seed, double seconds) {
    std::mt19937 rng(seed);
    const int categoryY[4] = {365, 270, 170, 90};
    const int itemY[6] = {560, 480, 395, 303, 210, 125};
    std::ostringstream s;
    for (double t = 4.0; t < seconds; t += 7.0) {
        int category = static_cast<int>(rng() % 4), item = 2 + static_cast<int>(rng() % 4);
        s << "at " << t << " tap 98 " << categoryY[category] << "\n"
          << "at " << t + 0.5 << " tap 983 " << itemY[item] << "\n"
          << "at " << t + 2.0 << " tap 483 240\n";
        for (int v = 0; v < 3; ++v)
            s << "at " << t + 3.5 + 0.8 * v << " tap 548 440\n";
        s << "at " << t + 6.2 << " tap 838 580\n";
    }
    return s.str();
}

} // namespace

TEST(KilledDuringPlay, TheReopenedStoreHoldsEveryValueWrittenBeforeTheKill) {
    const int kills = 50;
    const double seconds = 150;
    ScratchDir scratch;
    const auto& dir = scratch.path();
    const std::string store = (dir / "store.sqlite").string(), trace = (dir / "trace.jsonl").string(),
                      script = (dir / "play.txt").string();
    auto args = [&](int run) {
        std::vector<std::string> a = {FURBELLIA_BINARY, "--headless",
                                      "--assets",       kAssets,
                                      "--store",        store,
                                      "--script",       script,
                                      "--trace",        trace,
                                      "--start",        "Scene_DressUp",
                                      "--until",        std::to_string(seconds),
                                      "--set",          "spa=" + std::to_string(run % 3)};
        for (const char* key : kLockKeys)
            a.insert(a.end(), {"--set", std::string(key) + "=0"});
        return a;
    };

    // One whole run, to learn how much trace a run writes and how much of it is the launch. Kills are aimed
    // at points in the trace, not at moments on the wall clock, so they land in the play however busy the
    // machine is (other tests running beside this one make a run's wall time vary several times over).
    std::ofstream(script) << coinEarningPlay(1, seconds);
    {
        pid_t child = spawn(args(0));
        int st = 0;
        waitpid(child, &st, 0);
        ASSERT_TRUE(child > 0 && WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    const auto measured = completeTraceLines(trace);
    const uintmax_t wholeBytes = fs::file_size(trace);
    uintmax_t launchBytes = 0;
    for (const auto& e : measured) {
        if (e.ev != "log") break;
        launchBytes += e.line.size() + 1;
    }
    int status = 0;
    pid_t pid = -1;
    // The measuring run's --set values are in the store too; a later kill before the launch has set its own
    // may leave them there.
    std::map<std::string, long> expected = {{"spa", 0}};
    for (const char* key : kLockKeys)
        expected[key] = 0;
    for (const auto& e : measured)
        if (e.ev == "store") expected[e.str("key")] = static_cast<long>(e.num("value"));
    ASSERT_GT(expected["coin"], 0) << "the play earns coins";

    std::mt19937 rng(20261223);
    int killed = 0, afterCoins = 0, attempts = 0, cutInTheLastWrite = 0, cutLastLine = 0;
    while (killed < kills && attempts++ < 4 * kills) {
        std::ofstream(script) << coinEarningPlay(static_cast<uint32_t>(attempts + 1), seconds);
        // One kill in five falls in the launch: before the process has written anything, or among its
        // first log lines. The rest fall anywhere in the play, short of its very end.
        bool inLaunch = std::uniform_int_distribution<int>(0, 4)(rng) == 0;
        uintmax_t target =
            inLaunch ? std::uniform_int_distribution<uintmax_t>(0, launchBytes)(rng)
                     : std::uniform_int_distribution<uintmax_t>(launchBytes, wholeBytes * 19 / 20)(rng);
        fs::remove(trace); // a run killed before it opens its trace must not be read with the last one's
        pid = spawn(args(attempts));
        ASSERT_GT(pid, 0);
        bool exited = false;
        if (target == 0) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        } else {
            std::error_code ec;
            while (!exited && !(fs::file_size(trace, ec) >= target && !ec)) {
                exited = waitpid(pid, &status, WNOHANG) == pid;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
        if (!exited) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!wasKilled) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << attempts;
        }

        // What the run wrote: the launch's --set values first (all done once the trace shows the game
        // running; a kill before that may leave any of them undone), then every store event in the trace.
        bool cut = false;
        auto lines = completeTraceLines(trace, &cut);
        // Each line is one write, but Linux lets SIGKILL stop a write between two pages of the file, so only
        // the last line may be cut. Its event had not happened yet (the game goes on only once the line is
        // written), so it is left out; every earlier line must be whole.
        std::string text = readFile(trace);
        size_t wholeLines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        EXPECT_EQ(lines.size(), wholeLines) << "run " << attempts << " left a damaged line before its last";
        cutLastLine += cut;
        bool started = false;
        for (const auto& e : lines)
            started = started || e.ev != "log";
        std::map<std::string, long> setAtLaunch = {{"spa", attempts % 3}};
        for (const char* key : kLockKeys)
            setAtLaunch[key] = 0;
        std::map<std::string, long> before = expected;
        for (const auto& [key, value] : setAtLaunch)
            expected[key] = value;
        // The trace shows a change just before the store makes it (one key, or several keys as one change),
        // and the game goes on only once it is made. So when a killed run's trace ends on store lines, that
        // change may be unmade, wholly or for its last keys; everything before it must be there.
        size_t inFlight = lines.size();
        if (wasKilled)
            while (inFlight > 0 && lines[inFlight - 1].ev == "store" &&
                   lines[inFlight - 1].t == lines.back().t)
                --inFlight;
        bool coins = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].ev != "store") continue;
            coins = coins || lines[i].str("key") == "coin";
            if (i < inFlight) expected[lines[i].str("key")] = static_cast<long>(lines[i].num("value"));
        }
        std::vector<std::map<std::string, long>> possible = {expected};
        for (size_t i = inFlight; i < lines.size(); ++i) {
            possible.push_back(possible.back());
            possible.back()[lines[i].str("key")] = static_cast<long>(lines[i].num("value"));
        }
        killed += wasKilled;
        afterCoins += wasKilled && coins;

        auto saved = e2e::readStoreFile(store);
        ASSERT_TRUE(saved.opened) << saved.error;
        ASSERT_EQ(saved.integrity, "ok") << "after run " << attempts;
        // The fullest state the store matches (a kill while launching may leave --set values undone).
        std::string mismatch;
        bool matched = false;
        for (auto it = possible.rbegin(); it != possible.rend() && !matched; ++it) {
            mismatch.clear();
            std::map<std::string, long> found = *it;
            for (auto& [key, value] : found) {
                auto got = saved.get(key);
                if (got == std::optional<long>(value)) continue;
                bool undoneSet = !started && setAtLaunch.count(key) &&
                                 got == (before.count(key) ? std::optional<long>(before[key]) : std::nullopt);
                if (undoneSet) {
                    value = got.value_or(0);
                    continue;
                }
                mismatch += " " + key + "=" + (got ? std::to_string(*got) : "none") + " (expected " +
                            std::to_string(value) + ")";
            }
            if (mismatch.empty()) {
                matched = true;
                cutInTheLastWrite += it != possible.rbegin();
                expected = found;
            }
        }
        if (!matched) {
            std::string tail;
            for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
                tail += "\n  " + lines[i].line;
            FAIL() << "after run " << attempts << (wasKilled ? " (killed)" : " (ran to the end)")
                   << " the store holds" << mismatch << "; the trace ends" << tail;
        }
    }
    EXPECT_EQ(killed, kills);
    std::printf(
        "%d kills in %d runs, %d of them after coins were written, %d in the middle of the last traced "
        "write, %d cutting the trace's last line; a whole run writes %ju bytes of trace\n",
        killed, attempts, afterCoins, cutInTheLastWrite, cutLastLine, wholeBytes);
    EXPECT_GE(afterCoins, kills / 3) << "the kills fall in the middle of play, after coins were written";
}

TEST(KilledDuringPlay, AtEveryQuietMomentTheMainStoreFileAloneHoldsWhatWasSaved) {
    // What a kill may leave is the main file and its write-ahead log; a lost or damaged log must not lose
    // what was saved before the last scene change, trip to the background or end of a run.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* script;
        std::function<bool(const e2e::TraceEvent&)> quiet; // the trace line that shows the moment has passed
        std::map<std::string, long> saved;
    };
    auto sceneChange = [](const e2e::TraceEvent& e) { return e.ev == "scene" && e.str("op") == "replace"; };
    auto dumped = [](const e2e::TraceEvent& e) { return e.ev == "tree"; };
    const Case cases[] = {
        {"a scene change (the bonus collected, on to the selection)",
         {"--start", "Scene_DailyBonus", "--until", "1000000"},
         kCollectBonus,
         sceneChange,
         {{"coin", 50}, {"ARRVAL", 1}}},
        {"going to the background (a video's grant banked first)",
         {"--start", "Scene_DressUp", "--set", "spa=0", "--set", "COINS=100", "--until", "1000000"},
         "at 1 background\nat 1.2 dump\n",
         dumped,
         {{"coin", 100}, {"COINS", 0}}},
        {"the end of the run",
         {"--start", "Scene_DressUp", "--set", "spa=0", "--set", "COINS=100", "--until", "1"},
         "",
         nullptr,
         {{"coin", 100}, {"COINS", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const fs::path& dir = scratch.path();
        const std::string store = (dir / "store.sqlite").string(), trace = (dir / "trace.jsonl").string();
        std::ofstream(dir / "play.txt") << c.script;
        std::vector<std::string> args = {
            FURBELLIA_BINARY, "--headless", "--assets", kAssets,
            "--store",        store,        "--script", (dir / "play.txt").string(),
            "--trace",        trace};
        args.insert(args.end(), c.args.begin(), c.args.end());
        pid_t pid = spawn(args);
        ASSERT_GT(pid, 0);
        int status = 0;
        if (c.quiet) {
            auto passed = [&] {
                for (const auto& e : completeTraceLines(trace))
                    if (c.quiet(e)) return true;
                return false;
            };
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!passed() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            kill(pid, SIGSTOP);
            ASSERT_TRUE(passed());
        } else {
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        fs::copy_file(store, dir / "alone.sqlite");
        if (c.quiet) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        auto alone = e2e::readStoreFile((dir / "alone.sqlite").string());
        for (const auto& [key, value] : c.saved)
            EXPECT_EQ(alone.get(key), std::optional<long>(value)) << key;
    }
}

// ----- assets ----------------------------------------------------------------------------------------------

TEST(AssetFaults, WithAnEmptyAssetFolderEveryScreenRunsAndNamesEachMissingFileOnce) {
    const std::map<std::string, std::vector<std::string>> uses = {
        {"Scene_Home", {"sh_bg.jpg", "sh_btn_play.png", "sh_chr_1.png", "sh_name_3.png", "m_bg.mp3"}},
        {"Scene_Selection", {"ss_select.png", "ss_chr_1.png", "p_done.plist"}},
        {"Scene_Loading", {"sl_bg.jpg", "sl_bar_bg.png", "sl_bar.png"}},
        {"Scene_DailyBonus",
         {"sdb_bg.jpg", "sdb_day_6.png", "c_btn_collect.png", "f_DalelandsUncialCondensed.otf"}},
        {"Scene_Spa", {"sspa_bg.png", "sspa_soap.png", "sd_chr_1.png", "p_shower.plist", "shs_bar.png"}},
        {"Scene_HairSalon", {"shs_bg.jpg", "shs_hair_1.png", "shs_tool_5.png"}},
        {"Scene_DressUp",
         {"sd_bg.jpg", "sd_btn_4_6.png", "c_complete.png", "p_final_screen.plist", "f_MarkerFelt.ttf"}},
        {"Reward_Video", {}},
    };
    ScratchDir scratch;
    auto empty = scratch.path() / "no-assets-here";
    fs::create_directory(empty);
    for (const auto& [scene, files] : uses) {
        SCOPED_TRACE(scene);
        // Taps and drags where the buttons and tools would be: nothing has a size, nothing may break.
        auto run = e2e::runGame({"--assets", empty.string(), "--start", scene, "--until", "12"},
                                "at 4 tap 978 370\nat 5 drag 1008 540 548 300 1\nat 7 tap 98 365\n"
                                "at 8 key back\nat 9 tap 548 320\n");
        ASSERT_EQ(run.status, 0) << run.errors;
        std::multiset<std::string> missing;
        for (const auto& e : run.events("missing"))
            missing.insert(e.str("file"));
        for (const auto& file : missing)
            EXPECT_EQ(missing.count(file), 1u) << file << " is named once";
        for (const auto& file : files)
            EXPECT_EQ(missing.count(file), 1u) << file << " is named";
    }
}

TEST(AssetFaults, SingleMissingOrBrokenFilesAreNamedAndTheRoundGoesOn) {
    // An assets folder with every file but a few, and two files that are not what their names say.
    ScratchDir scratch;
    auto dir = scratch.path() / "assets";
    fs::create_directories(dir);
    const std::set<std::string> removed = {"sspa_leaf.png", "sd_chr_1_eyes_close.png", "m_sparking.mp3",
                                           "sd_bell_1_1.png"};
    const std::set<std::string> broken = {"sspa_table.png", "p_touch.plist"};
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        std::string name = entry.path().filename().string();
        if (removed.count(name)) continue;
        if (broken.count(name))
            std::ofstream(dir / name) << "this is not the file you are looking for";
        else
            fs::create_symlink(entry.path(), dir / name);
    }
    std::stringstream script;
    script << std::ifstream(std::string(FURBELLIA_SOURCE_DIR) + "/tests/e2e/scripts/round_cat.txt").rdbuf();
    auto run =
        e2e::runGame({"--assets", dir.string(), "--date", "2026-12-23", "--until", "125.5"}, script.str());
    ASSERT_EQ(run.status, 0) << run.errors;

    std::set<std::string> named;
    for (const auto& e : run.events("missing"))
        EXPECT_TRUE(named.insert(e.str("file")).second) << e.str("file") << " named twice";
    std::set<std::string> wanted = removed;
    wanted.insert(broken.begin(), broken.end());
    EXPECT_EQ(named, wanted);
    // None of those files holds the round up: it ends where a whole round ends, with the coins it should
    // have.
    auto scenes = run.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back().str("scene"), "Scene_Selection");
    EXPECT_EQ(scenes.size(), 10u);
    EXPECT_EQ(run.lastStored("cap4", -1), 100);
}

TEST(AssetFaults, AssetsThatAreNoFilesOrTooLargeAreNamedWithTheReasonAndNeitherHangNorBreakTheRound) {
    ScratchDir scratch;
    auto dir = scratch.path() / "assets";
    fs::create_directories(dir);
    struct Case {
        const char* file;
        const char* why; // as the log line says it
    };
    const Case cases[] = {
        {"sspa_table.png", "a folder, not a file"},
        {"sspa_leaf.png", "a FIFO, not a file"},
        {"sd_chr_1_eyes_close.png", "a character device, not a file"},
        {"sd_bell_1_1.png", "larger than 72 MiB"},
        {"p_touch.plist", "a folder, not a file"},
        {"p_shower.plist", "a FIFO, not a file"},
        {"m_sparking.mp3", "a character device, not a file"},
        {"f_MarkerFelt.ttf", "a FIFO, not a file"},
    };
    std::map<std::string, std::string> why;
    for (const Case& c : cases)
        why[c.file] = c.why;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        const std::string name = entry.path().filename().string();
        const fs::path at = dir / name;
        if (!why.count(name)) {
            fs::create_symlink(entry.path(), at);
        } else if (why[name].rfind("a folder", 0) == 0) {
            fs::create_directory(at);
        } else if (why[name].rfind("a FIFO", 0) == 0) {
            ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
        } else if (why[name].rfind("a character", 0) == 0) {
            fs::create_symlink("/dev/zero", at);
        } else {
            std::ofstream(at).close();
            fs::resize_file(at, 100u << 20); // sparse: takes no room on the disk
        }
    }
    std::stringstream script;
    script << std::ifstream(std::string(FURBELLIA_SOURCE_DIR) + "/tests/e2e/scripts/round_cat.txt").rdbuf();
    auto run =
        e2e::runGame({"--assets", dir.string(), "--date", "2026-12-23", "--until", "125.5"}, script.str());
    ASSERT_EQ(run.status, 0) << run.errors;
    std::set<std::string> named;
    for (const auto& e : run.events("missing"))
        EXPECT_TRUE(named.insert(e.str("file")).second) << e.str("file") << " named twice";
    std::set<std::string> wanted;
    for (const Case& c : cases) {
        wanted.insert(c.file);
        EXPECT_NE(run.errors.find(std::string(c.why) + ": " + c.file), std::string::npos)
            << c.file << " is named with its reason";
    }
    EXPECT_EQ(named, wanted);
    auto scenes = run.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back().str("scene"), "Scene_Selection") << "the round ends where a whole round ends";
    EXPECT_EQ(run.lastStored("cap4", -1), 100);
}
