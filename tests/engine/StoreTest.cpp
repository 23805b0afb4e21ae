/*
 * Tests the saved-value stores, mostly by opening a real SQLite file in a scratch folder,
 * disturbing it and opening it again. The disturbances are killed child processes, damaged or
 * foreign files, a second open, links and writes made to fail. The tests check three views against
 * each other: what the store object answers, what it prints to stderr, and what plain SQL finds in
 * the file. Closing a store gives up its hold on the file, so scopes and resets decide whether the
 * next open gets the file itself or plays in memory.
 */
#include "engine/services/KeyValueStore.h"
#include "engine/services/Trace.h"
#include "tests/support/HeldStoreLock.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Must stay declared before the two members below, which are initialised from it in this
    // order.
    testsupport::ScratchDir scratch{"store"};
    const fs::path& dir = scratch.path();
    std::string file = (dir / "save" / "store.db").string();
};

} // namespace

TEST_F(StoreTest, ValuesSurviveReopeningWithDefaultsAndCaseSensitiveKeys) {
    {
        auto store = openSqliteStore(file); // creates the missing folder
        EXPECT_EQ(store->getIntegerForKey("coin", 7), 7);
        store->setIntegerForKey("coin", 250);
        store->setIntegerForKey("COINS", -100);
        // A key made of SQL has to come back as an ordinary key; pasted into a statement, its
        // quote would end the string and the rest would run.
        store->setIntegerForKey("x'); DROP TABLE kv; --", 1);
        store->setIntegerForKey("max", INT32_MAX);
        store->setIntegerForKey("coin", 260);
    }
    // The block above has closed the first store; were it still open, this one would be a second
    // copy reading from memory.
    auto store = openSqliteStore(file);
    EXPECT_EQ(store->getIntegerForKey("coin", 0), 260);
    EXPECT_EQ(store->getIntegerForKey("COINS", 0), -100);
    EXPECT_EQ(store->getIntegerForKey("Coin", 5), 5);
    EXPECT_EQ(store->getIntegerForKey("x'); DROP TABLE kv; --", 0), 1);
    EXPECT_EQ(store->getIntegerForKey("max", 0), INT32_MAX);
}

TEST_F(StoreTest, AChildKilledRightAfterASetLosesNothing) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the store itself, after the fork, so no SQLite connection is carried
        // from one process into the other.
        auto store = openSqliteStore(file);
        for (int i = 1; i <= 50; ++i)
            store->setIntegerForKey("coin", i);
        char done = 1;
        // Leaves by _exit, so the child does not run the test runner's exit handlers or the
        // destructors of objects it shares by copy with the parent.
        if (write(ready[1], &done, 1) != 1) _exit(3);
        pause(); // killed here, store still open
        _exit(0);
    }
    char got = 0;
    // Blocks until the child's byte arrives, which is sent only after all 50 sets have returned.
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    // SIGKILL cannot be caught, so the child's store never gets to close: each value must already
    // have been handed over when its set returned.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    auto store = openSqliteStore(file);
    EXPECT_EQ(store->getIntegerForKey("coin", 0), 50);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(StoreTest, GarbageFileIsMovedAsideAndReadsGiveDefaults) {
    fs::create_directories(fs::path(file).parent_path());
    // The second round finds .corrupt-1 taken and must pick .corrupt-2, so an earlier file kept
    // aside is not overwritten.
    for (int round = 1; round <= 2; ++round) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << "this is not a database, just crumbs " << std::string(5000, '\x7f');
        }
        testing::internal::CaptureStderr();
        auto store = openSqliteStore(file);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("corrupt-" + std::to_string(round)), std::string::npos) << err;
        EXPECT_TRUE(fs::exists(file + ".corrupt-" + std::to_string(round)));
        EXPECT_EQ(store->getIntegerForKey("coin", 0), 0);
        store->setIntegerForKey("coin", 5);
        EXPECT_EQ(store->getIntegerForKey("coin", 0), 5);
    }
    // The round's store is closed by now, so this reads the 5 from the fresh file that replaced
    // the garbage.
    EXPECT_EQ(openSqliteStore(file)->getIntegerForKey("coin", 0), 5);
}

TEST_F(StoreTest, UnwritablePlaceFallsBackToMemory) {
    // The folder the store should live in is a plain file, so it can be neither created nor written (this
    // holds for root too, unlike permissions).
    fs::create_directories(dir);
    // With a plain file named save, the path save/store.db has no folder to lie in.
    std::ofstream(dir / "save") << "a file, not a folder";
    testing::internal::CaptureStderr();
    auto store = openSqliteStore(file);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("memory"), std::string::npos) << err;
    store->setIntegerForKey("coin", 9);
    EXPECT_EQ(store->getIntegerForKey("coin", 0), 9);
}

TEST_F(StoreTest, WhileOneOpenHoldsTheStoreASecondReadsItsValuesAndWritesNothing) {
    auto first = openSqliteStore(file);
    // These two keys are the "2 saved values" the second copy's message must count.
    ASSERT_TRUE(first->setIntegersForKeys({{"coin", 120}, {"cap2", 60}}));
    {
        testing::internal::CaptureStderr();
        auto second = openSqliteStore(file);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("another copy of the game is using saved store " + file +
                           "; this one plays with its 2 "
                           "saved values and saves nothing"),
                  std::string::npos)
            << err;
        EXPECT_EQ(second->getIntegerForKey("coin", 0), 120);
        EXPECT_TRUE(second->setIntegerForKey("coin", 5)) << "the second copy plays on in memory";
        EXPECT_EQ(second->getIntegerForKey("coin", 0), 5);
        // The holder goes on saving while the copy is open; its 170, not the copy's 5, is what the
        // next launch must find.
        EXPECT_TRUE(first->setIntegerForKey("coin", 170));
    }
    // Gives up the hold before the next open, which would otherwise be a second copy too and print
    // its warning.
    first.reset();
    // Closed, the store is free for the next launch, which finds only the first copy's values.
    testing::internal::CaptureStderr();
    auto next = openSqliteStore(file);
    // An open that gets the file itself prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(next->getIntegerForKey("coin", 0), 170);
    EXPECT_EQ(next->getIntegerForKey("cap2", 0), 60);
}

namespace {

/// Runs SQL on the file directly, as another program (or an older, buggier game) would; returns the first
/// column of the first row, if any.
std::string rawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const char* rest = sql.c_str();
        // Each pass compiles one statement and moves rest past it, so a string of several runs in
        // order. An error, or a tail with no statement in it, ends the loop quietly: callers see
        // an empty string for a failure just as for no row.
        while (*rest && sqlite3_prepare_v2(db, rest, -1, &st, &rest) == SQLITE_OK && st) {
            // One step is enough to carry out an INSERT or CREATE, and gives a SELECT its first
            // row; later rows are not read.
            if (sqlite3_step(st) == SQLITE_ROW && out.empty() && sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
    }
    // Also reached when the open failed, since SQLite may hand out a connection to be closed even
    // then.
    sqlite3_close(db);
    return out;
}

/// Rewrites the bytes of one page of the file.
void patchPage(const std::string& path, long page, const std::function<void(std::string&)>& patch) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Pages count from 1, so with a page size of 4096 page 3 starts at byte 8192.
    const long size = std::stol(rawSql(path, "PRAGMA page_size"));
    std::string part = bytes.substr(static_cast<size_t>((page - 1) * size), static_cast<size_t>(size));
    // The patch must keep the page's length: a longer or shorter one would no longer line up with
    // the bytes it replaces.
    patch(part);
    bytes.replace(static_cast<size_t>((page - 1) * size), part.size(), part);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST_F(StoreTest, ADamagedFileIsFoundAtOpenAndRebuiltFromTheRowsThatCanStillBeRead) {
    struct Case {
        const char* name;
        // Gets the root page of the index on the keys, so that the damage lands there and the
        // table's rows stay readable.
        std::function<void(const std::string& path, long indexPage)> damage;
        std::map<std::string, int32_t> rebuilt;
    };
    const std::map<std::string, int32_t> saved = {{"coin", 120}, {"cap2", 60}, {"dress1", 50}, {"ARRVAL", 3}};
    auto renameKeysInIndex = [](const std::string& path, long indexPage) {
        patchPage(path, indexPage, [](std::string& page) {
            // Turns "coin" into "coix" in the index alone. The length and the sort order between
            // cap2 and dress1 still hold, so the page looks well formed and only the lookup goes
            // wrong. Each pass removes one match, which ends the loop.
            for (size_t at; (at = page.find("coin")) != std::string::npos;)
                page[at + 3] = 'x';
        });
    };
    const Case cases[] = {
        // Every row still scans, but a lookup of "coin" misses: the child would see 0 coins.
        {"a key changed in the index", renameKeysInIndex, saved},
        {"the index page overwritten",
         [](const std::string& path, long indexPage) {
             patchPage(path, indexPage, [](std::string& page) { page.assign(page.size(), '\xA5'); });
         },
         saved},
        // What a game that trusted the damaged index did: its new balance went in as a second "coin" row.
        {"two rows of one key",
         [&](const std::string& path, long indexPage) {
             // The order matters: with the index still whole, the unique key would refuse the
             // second "coin".
             renameKeysInIndex(path, indexPage);
             rawSql(path, "INSERT INTO kv(key, value) VALUES('coin', 170)");
             // NOT INDEXED makes SQLite scan the table; through the changed index the old row
             // would not be found.
             ASSERT_EQ(rawSql(path, "SELECT count(*) FROM kv NOT INDEXED WHERE key = 'coin'"), "2");
         },
         {{"coin", 170}, {"cap2", 60}, {"dress1", 50}, {"ARRVAL", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        {
            // Closed before the damage is done: SQLite normally moves its log into the main file
            // as the last connection closes, and the page patch sees only that file.
            auto store = openSqliteStore(file);
            for (const auto& [key, value] : saved)
                ASSERT_TRUE(store->setIntegerForKey(key, value));
        }
        // SQLite gives this name to the index it makes for the primary key. Four short keys fit on
        // one page, so its root page is the whole index.
        const long indexPage = std::stol(
            rawSql(file, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'"));
        c.damage(file, indexPage);
        // Makes sure the damage took; otherwise the open below would prove nothing.
        ASSERT_NE(rawSql(file, "PRAGMA integrity_check"), "ok");

        testing::internal::CaptureStderr();
        auto store = openSqliteStore(file);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("saved store " + file + " is damaged"), std::string::npos) << err;
        // Four also holds for the case with five rows, as the two "coin" rows count as one value
        // and the later, 170, wins.
        EXPECT_NE(err.find("moved it to " + file + ".corrupt-1 and rebuilt it from the 4 values"),
                  std::string::npos)
            << err;
        EXPECT_TRUE(fs::exists(file + ".corrupt-1"));
        for (const auto& [key, value] : c.rebuilt)
            EXPECT_EQ(store->getIntegerForKey(key, -1), value) << key;
        // Saving an existing key shows the new index works: if it missed the row, the count below
        // would be 2.
        ASSERT_TRUE(store->setIntegerForKey("coin", 200));
        store.reset();
        EXPECT_EQ(rawSql(file, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(rawSql(file, "SELECT count(*) FROM kv WHERE key = 'coin'"), "1");
        EXPECT_EQ(openSqliteStore(file)->getIntegerForKey("coin", -1), 200);
    }
}

TEST_F(StoreTest, AValueOfTheWrongTypeReadsAsZeroOrTheLargestAndNeverWraps) {
    struct Case {
        const char* key;
        const char* stored; // as SQL
        int32_t read;
    };
    // Fractions are cut off and values too large stop at the maximum, while a negative real or one
    // below 32 bits gives 0; only a whole number in range keeps its sign, as -100 does. Cutting
    // 5000000000 to its low 32 bits would instead give 705032704.
    const Case cases[] = {
        {"text", "'12 coins'", 0},
        {"bytes", "x'00ff'", 0},
        {"real", "12.7", 12},
        {"negativeReal", "-3.5", 0},
        {"hugeReal", "1e300", INT32_MAX},
        {"over32Bits", "5000000000", INT32_MAX},
        {"under32Bits", "-5000000000", 0},
        {"justOver", "2147483648", INT32_MAX},
        {"negative", "-100", -100},
        {"largest", "2147483647", INT32_MAX},
    };
    // Opening once makes the table, and closing at once leaves the file free for the raw inserts.
    openSqliteStore(file).reset();
    for (const Case& c : cases)
        rawSql(file, std::string("INSERT INTO kv(key, value) VALUES('") + c.key + "', " + c.stored + ")");
    // Read by the game itself, and by a second copy that reads the whole table while the first holds it.
    auto first = openSqliteStore(file);
    auto second = openSqliteStore(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The default of -1 tells a row that was not found from one that reads as 0.
        EXPECT_EQ(first->getIntegerForKey(c.key, -1), c.read);
        EXPECT_EQ(second->getIntegerForKey(c.key, -1), c.read);
    }
}

TEST_F(StoreTest, ACheckpointPutsWhatWasSavedIntoTheMainFile) {
    // The main file alone, as a kill that loses the write-ahead log would leave it.
    auto mainFileAlone = [&](const std::string& key) {
        const std::string copy = (dir / "alone.db").string();
        fs::remove(copy);
        fs::copy_file(file, copy);
        std::string value = rawSql(copy, "SELECT value FROM kv WHERE key = '" + key + "'");
        fs::remove(copy);
        return value;
    };
    auto store = openSqliteStore(file);
    ASSERT_TRUE(store->setIntegersForKeys({{"coin", 120}, {"cap2", 60}}));
    EXPECT_EQ(mainFileAlone("coin"), "") << "until a checkpoint the values are in the log only";
    store->checkpoint();
    EXPECT_EQ(mainFileAlone("coin"), "120");
    EXPECT_EQ(mainFileAlone("cap2"), "60");
}

// The store without a file follows the same rules as the one on disk: an unset key gives the
// caller's default, and case tells keys apart.
TEST(MemoryStore, DefaultsAndValues) {
    MemoryKeyValueStore store;
    EXPECT_EQ(store.getIntegerForKey("spa", 3), 3);
    store.setIntegerForKey("spa", 2);
    EXPECT_EQ(store.getIntegerForKey("spa", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("SPA", 0), 0);
}

TEST_F(StoreTest, AFailedWriteLeavesEveryValueAsSavedTellsTheCallerAndIsLoggedEachTimeWithinALimit) {
    testsupport::HeldStoreLock disk("store-failed-write");
    auto store = disk.open({{"coin", 110}});
    // From here until the release each save fails; the 110 saved before is what must survive.
    ASSERT_TRUE(disk.hold());
    struct Case {
        const char* name;
        engine::KeyValues change;
    };
    const Case cases[] = {
        {"one value", {{"coin", 0}}},
        {"a purchase", {{"cap2", 60}, {"coin", 50}}},
        {"a value the cache does not hold yet", {{"COINS", 100}}},
    };
    testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A change of one value takes the single-key call and a larger one the joint call, so
            // both ways of saving are seen to fail.
            bool saved = c.change.size() == 1 ? store->setIntegerForKey(c.change[0].first, c.change[0].second)
                                              : store->setIntegersForKeys(c.change);
            EXPECT_FALSE(saved);
            EXPECT_EQ(store->getIntegerForKey("coin", -1), 110) << "the cache keeps what the disk holds";
            EXPECT_EQ(store->getIntegerForKey("cap2", -1), -1);
            EXPECT_EQ(store->getIntegerForKey("COINS", -1), -1);
        }
    std::string err = testing::internal::GetCapturedStderr();
    // Nine failures within the same second of game time: the first is logged, the rest are counted.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot save coin=0"), std::string::npos) << err;

    // Game time, not real time, limits the logging. At 5.0 the next failure is logged again, and
    // reports the 8 of the 9 that were only counted.
    engine::Trace::setTime(5.0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->setIntegerForKey("coin", 1));
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("8 more failures"), std::string::npos) << err;

    disk.release();
    // The same purchase that failed above now goes through, with no need to reopen the store.
    EXPECT_TRUE(store->setIntegersForKeys({{"cap2", 60}, {"coin", 50}}));
    EXPECT_EQ(disk.saved("cap2"), std::optional<long>(60));
    EXPECT_EQ(disk.saved("coin"), std::optional<long>(50));
    // Puts the time back, so that it does not carry over into a later test.
    engine::Trace::setTime(0);
}

TEST_F(StoreTest, ValuesSetTogetherAreNeverHalfSavedByAKill) {
    // A child killed in the middle of one change of many keys: a fresh open finds all of them or none.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = openSqliteStore(file);
            char go = 1;
            // Sent once the store is open, so the delay before the kill is spent on changes and
            // not on making the file.
            if (write(ready[1], &go, 1) != 1) _exit(3);
            for (int i = 1;; ++i) {
                engine::KeyValues change;
                for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "h"})
                    change.push_back({key, i});
                // All eight keys get the same number, so a half-saved change would show as two
                // different numbers. The loop has no end of its own; the kill ends it.
                store->setIntegersForKeys(change);
            }
        }
        char got = 0;
        ASSERT_EQ(read(ready[0], &got, 1), 1);
        // Waits from 2 ms on the first attempt to 30.5 ms on the twentieth, so that the kills fall
        // at different points of the writing.
        usleep(static_cast<useconds_t>(2000 + 1500 * attempt));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        close(ready[1]);
        auto store = openSqliteStore(file);
        // May be 0 when the kill came before the first change was saved; then the other keys must
        // be 0 as well.
        const int32_t a = store->getIntegerForKey("a", 0);
        for (const char* key : {"b", "c", "d", "e", "f", "g", "h"})
            EXPECT_EQ(store->getIntegerForKey(key, 0), a) << key << " after a kill at change " << a;
    }
}

TEST_F(StoreTest, EveryNameThatReachesOneFileSharesItsLockAndTheFilesBesideIt) {
    struct Case {
        const char* name;
        std::function<std::string(const fs::path& save)> secondName; // made before the first open
    };
    const Case cases[] = {
        {"a link to the file",
         [](const fs::path& save) {
             // The target is the bare file name, which a symbolic link resolves from the folder
             // the link is in.
             fs::create_symlink(save.filename(), save.parent_path() / "link.db");
             return (save.parent_path() / "link.db").string();
         }},
        {"a link made before the file, which the first open makes",
         [](const fs::path& save) {
             // Removing the file leaves the link pointing at nothing, so the open through it has
             // to make the file at the link's target. The 120 saved before goes too, which is why
             // the test saves 130 afresh.
             fs::remove(save);
             fs::create_symlink(save.filename(), save.parent_path() / "early.db");
             return (save.parent_path() / "early.db").string();
         }},
        {"a linked folder and another spelling",
         [](const fs::path& save) {
             // Makes other a link to the save folder, so the second name is other/./store.db: the
             // same file through a different folder and an extra dot.
             fs::create_directory_symlink(save.parent_path(), save.parent_path().parent_path() / "other");
             return (save.parent_path().parent_path() / "other" / "." / save.filename()).string();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        // The store is a temporary, closed at the end of this statement, so the file is free for
        // the open by the second name.
        openSqliteStore(file)->setIntegerForKey("coin", 120);
        const std::string second = c.secondName(file);
        {
            auto first = openSqliteStore(second);
            ASSERT_TRUE(first->setIntegerForKey("coin", 130));
            testing::internal::CaptureStderr();
            auto other = openSqliteStore(file);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find("another copy of the game is using saved store " + file), std::string::npos)
                << err;
            EXPECT_EQ(other->getIntegerForKey("coin", -1), 130);
            other->setIntegerForKey("coin", 5);
            // The first name's log, index and lock are the file's, not files of its own beside the name.
            if (fs::path(second).filename() != fs::path(file).filename()) {
                // symlink_status looks at the name itself, so even a link that leads nowhere would
                // be found.
                for (const char* side : {"-wal", "-shm", ".lock"})
                    EXPECT_FALSE(fs::exists(fs::symlink_status(second + side))) << side;
            }
        }
        // The 130 came from the copy that held the file; the other copy's 5 stayed in its memory.
        EXPECT_EQ(rawSql(file, "SELECT value FROM kv WHERE key = 'coin'"), "130");
    }
}

TEST_F(StoreTest, ASaveWithMoreThanOneNameIsPlayedInMemoryFromItsValues) {
    openSqliteStore(file)->setIntegersForKeys({{"coin", 120}, {"cap2", 60}});
    // Clears what the first open may have left, so that a lock file found at the end was made by
    // the opens below.
    fs::remove(file + ".lock");
    const std::string second = (dir / "save" / "copy.db").string();
    // Unlike a symbolic link, a hard link has no target to resolve to: both names are equally the
    // file's own, and SQLite names its log after the path it opens, so each name would get a log
    // of its own.
    fs::create_hard_link(file, second);
    for (const std::string& name : {file, second}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        auto store = openSqliteStore(name);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("has 2 names (hard links)"), std::string::npos) << err;
        EXPECT_NE(err.find("playing with its 2 saved values"), std::string::npos) << err;
        EXPECT_EQ(store->getIntegerForKey("coin", -1), 120);
        EXPECT_TRUE(store->setIntegerForKey("coin", 70)) << "the game plays on in memory";
        EXPECT_EQ(store->getIntegerForKey("coin", -1), 70);
    }
    EXPECT_EQ(rawSql(file, "SELECT value FROM kv WHERE key = 'coin'"), "120") << "the file is left as it was";
    for (const std::string& name : {file, second})
        for (const char* side : {"-wal", "-shm", ".lock"})
            EXPECT_FALSE(fs::exists(name + side)) << name << side << " was made";
}

TEST_F(StoreTest, AStoreWhoseTableTheGameDidNotMakeIsKeptAsideAndRebuiltFromItsWholeNumbers) {
    struct Case {
        const char* name;
        const char* table; // as SQL
        const char* rows;  // (key, value) tuples as SQL
        std::map<std::string, int32_t> rebuilt;
        int leftOut;
    };
    // Text such as '60' and a real such as 60.0 count as whole numbers, and 5000000000 is held at
    // the maximum. 'Tom', 12.5 and the blob do not count and are left out. Where a key stands
    // twice the later row wins, so three rows give two values with none left out.
    const Case cases[] = {
        {"values declared as text",
         "kv(key TEXT PRIMARY KEY, value TEXT)",
         "('coin', '60'), ('cap2', '50'), ('name', 'Tom'), ('COINS', '-7')",
         {{"coin", 60}, {"cap2", 50}, {"COINS", -7}},
         1},
        {"values of no declared type, reals and big numbers",
         "kv(key TEXT PRIMARY KEY, value)",
         "('coin', 60.0), ('cap2', 12.5), ('dress1', 5000000000), ('bytes', x'00')",
         {{"coin", 60}, {"dress1", INT32_MAX}},
         2},
        {"no primary key, a key saved twice",
         "kv(key TEXT, value INTEGER NOT NULL)",
         "('coin', 10), ('cap2', 60), ('coin', 60)",
         {{"coin", 60}, {"cap2", 60}},
         0},
        {"a column more",
         "kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL, note TEXT)",
         "('coin', 60, 'x')",
         {{"coin", 60}},
         0},
        {"without a rowid",
         "kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID",
         "('coin', 60)",
         {{"coin", 60}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(fs::path(file).parent_path());
        if (std::string(c.name) == "a column more")
            rawSql(file, std::string("CREATE TABLE ") + c.table +
                             "; INSERT INTO kv(key, value, note) VALUES " + c.rows);
        else
            rawSql(file, std::string("CREATE TABLE ") + c.table + "; INSERT INTO kv VALUES " + c.rows);
        // Taken before the store opens the file, to compare byte for byte with the copy kept
        // aside.
        std::ifstream in(file, std::ios::binary);
        const std::string foreign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        testing::internal::CaptureStderr();
        auto store = openSqliteStore(file);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("saved store " + file + " is not the game's kind of store"), std::string::npos)
            << err;
        EXPECT_NE(err.find("moved it to " + file + ".foreign-1 and rebuilt it from the " +
                           std::to_string(c.rebuilt.size()) + " values that read as whole numbers"),
                  std::string::npos)
            << err;
        if (c.leftOut > 0) {
            EXPECT_NE(err.find(std::to_string(c.leftOut) + " others left out"), std::string::npos) << err;
        }
        std::ifstream kept(file + ".foreign-1", std::ios::binary);
        const std::string keptBytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        // Compared inside EXPECT_TRUE, so a mismatch prints the message and not two whole binary
        // files.
        EXPECT_TRUE(keptBytes == foreign) << "the foreign file is kept as it was";
        for (const auto& [key, value] : c.rebuilt)
            EXPECT_EQ(store->getIntegerForKey(key, -1), value) << key;
        ASSERT_TRUE(store->setIntegerForKey("coin", 110));
        store.reset();
        // SQLite keeps the text of the CREATE statement, so this holds the game's table to the
        // letter; a change to its definition has to be made here too.
        EXPECT_EQ(rawSql(file, "SELECT sql FROM sqlite_master WHERE name = 'kv'"),
                  "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        EXPECT_EQ(rawSql(file, "SELECT count(*) FROM kv WHERE typeof(value) != 'integer'"), "0")
            << "nothing is stored as text";
        // A rebuilt table still taken for a foreign one would be moved aside again and print a
        // line here.
        testing::internal::CaptureStderr();
        EXPECT_EQ(openSqliteStore(file)->getIntegerForKey("coin", -1), 110);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the rebuilt store is the game's own";
    }
}

namespace {

/// Makes a chosen write of the game's own store connection fail, or end the process, from inside SQLite: a
/// temporary trigger on the store's connection (it lives in that connection alone; the file is left as the
/// game made it) raises an error, or calls a function that kills the process, when one key is written. The
/// connection is caught as SQLite opens it, through an extension loaded into every new connection.
class PlantedWriteFault {
public:
    explicit PlantedWriteFault(std::string path) : path_(std::move(path)) {
        // One fault at a time, and made before the store: SQLite runs the extension only on
        // connections opened after it is registered.
        current() = this;
        // SQLite declares the entry point as taking no arguments but calls it with three, hence
        // the cast.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&caught));
    }
    ~PlantedWriteFault() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&caught));
        current() = nullptr;
    }
    /// Writing `key` fails part-way through the change it belongs to (the statement aborts, as a constraint
    /// or a full disk would end it).
    void failWritesOf(const std::string& key) { plant(key, "SELECT RAISE(ABORT, 'planted write fault')"); }
    /// Writing `key` ends the process at once, as a kill would, before the write is made.
    void killAtWriteOf(const std::string& key) {
        // Adds an SQL function without arguments to this connection only; the trigger calls it,
        // and the process dies in the middle of the statement.
        sqlite3_create_function(
            db_, "planted_kill", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context*, int, sqlite3_value**) { ::kill(::getpid(), SIGKILL); }, nullptr, nullptr);
        plant(key, "SELECT planted_kill()");
    }
    void clear() {
        // Drops both triggers, whether or not they were planted, after which saving works again on
        // the same connection.
        for (const char* when : {"insert", "update"})
            sqlite3_exec(db_, (std::string("DROP TRIGGER IF EXISTS temp.planted_") + when).c_str(), nullptr,
                         nullptr, nullptr);
    }
    bool caughtTheStore() const { return db_ != nullptr; }

private:
    // The extension callback gets no pointer of ours, so it finds the waiting fault through this
    // static.
    static PlantedWriteFault*& current() {
        static PlantedWriteFault* fault = nullptr;
        return fault;
    }
    // Runs for each new connection in the process and keeps the one whose main file has the
    // store's path. The comparison is of spelling, and the last match wins, so running rawSql on
    // the same file while a fault is alive would replace the store's connection with one about to
    // be closed.
    static int caught(sqlite3* db, const char**, const sqlite3_api_routines*) {
        PlantedWriteFault* self = current();
        const char* name = sqlite3_db_filename(db, "main");
        if (self && name && fs::path(name) == fs::path(self->path_)) self->db_ = db;
        return SQLITE_OK;
    }
    void plant(const std::string& key, const std::string& action) {
        // A save may reach SQLite as an insert or an update, so both get a trigger. The key is
        // pasted into the SQL and must not contain a quote. The names are fixed, so planting twice
        // without a clear fails.
        for (const char* when : {"insert", "update"}) {
            const std::string sql = std::string("CREATE TEMP TRIGGER planted_") + when + " BEFORE " + when +
                                    " ON main.kv WHEN NEW.key = '" + key + "' BEGIN " + action + "; END";
            ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db_);
        }
    }

    std::string path_;
    // Null until a matching connection opens, so tests check caughtTheStore before planting.
    sqlite3* db_ = nullptr; // owned by the store
};

} // namespace

TEST_F(StoreTest, APurchaseWhoseSecondWriteFailsOrIsKilledLeavesNeitherValue) {
    // A purchase is two values, the item and the balance: the item must never be saved without the balance.
    const engine::KeyValues purchase = {{"cap2", 60}, {"coin", 50}};
    {
        PlantedWriteFault fault(file);
        auto store = openSqliteStore(file);
        ASSERT_TRUE(store->setIntegerForKey("coin", 110));
        ASSERT_TRUE(fault.caughtTheStore());
        // RAISE(ABORT) undoes only the statement it stops, so the earlier write of cap2 goes away
        // only if the store rolls back the whole change.
        fault.failWritesOf("coin");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store->setIntegersForKeys(purchase));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("planted write fault"), std::string::npos) << err;
        EXPECT_EQ(store->getIntegerForKey("cap2", -1), -1);
        EXPECT_EQ(store->getIntegerForKey("coin", -1), 110);
    }
    // Read with plain SQL after the store has closed, so the file itself answers and not the
    // store's cache.
    EXPECT_EQ(rawSql(file, "SELECT count(*) FROM kv WHERE key = 'cap2'"), "0")
        << "the item was saved for free";
    EXPECT_EQ(rawSql(file, "SELECT value FROM kv WHERE key = 'coin'"), "110");

    // Killed between the two writes.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlantedWriteFault fault(file);
        auto store = openSqliteStore(file);
        // The exit codes 3 and 4 mark a fault that never got in place or never struck; the parent
        // accepts only death by SIGKILL.
        if (!fault.caughtTheStore()) _exit(3);
        fault.killAtWriteOf("coin");
        store->setIntegersForKeys(purchase);
        _exit(4); // never reached: the write of the balance ends the process
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;
    // The killed change was never committed, so SQLite ignores its part when the file is opened
    // again.
    auto store = openSqliteStore(file);
    EXPECT_EQ(store->getIntegerForKey("cap2", -1), -1) << "the item was saved for free";
    EXPECT_EQ(store->getIntegerForKey("coin", -1), 110);
}

TEST_F(StoreTest, AfterAChangeThatFailedPartWayTheNextSaveIsInTheFile) {
    {
        PlantedWriteFault fault(file);
        auto store = openSqliteStore(file);
        ASSERT_TRUE(store->setIntegerForKey("coin", 110));
        ASSERT_TRUE(fault.caughtTheStore());
        fault.failWritesOf("coin");
        testing::internal::CaptureStderr();
        // Were the transaction left open here, the saves below would join it, report success and
        // be lost when the store closes.
        EXPECT_FALSE(store->setIntegersForKeys({{"cap2", 60}, {"coin", 50}}));
        testing::internal::GetCapturedStderr();
        fault.clear();
        // Saving works again: what is reported saved must be in the file after the store is closed.
        EXPECT_TRUE(store->setIntegerForKey("coin", 170));
        EXPECT_TRUE(store->setIntegersForKeys({{"dress1", 50}, {"coin", 120}}));
    }
    // A fresh open answers from the file: coin went from 110 to 170 to 120, and the item of the
    // failed purchase is absent.
    auto store = openSqliteStore(file);
    EXPECT_EQ(store->getIntegerForKey("coin", -1), 120);
    EXPECT_EQ(store->getIntegerForKey("dress1", -1), 50);
    EXPECT_EQ(store->getIntegerForKey("cap2", -1), -1);
}
