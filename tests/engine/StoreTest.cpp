#include "engine/services/KeyValueStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string file;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("furbellia-store-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = (dir / "save" / "store.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
};

} // namespace

TEST_F(StoreTest, ValuesSurviveReopeningWithDefaultsAndCaseSensitiveKeys) {
    {
        auto store = openSqliteStore(file); // creates the missing folder
        EXPECT_EQ(store->getIntegerForKey("coin", 7), 7);
        store->setIntegerForKey("coin", 250);
        store->setIntegerForKey("COINS", -100);
        store->setIntegerForKey("x'); DROP TABLE kv; --", 1);
        store->setIntegerForKey("max", INT32_MAX);
        store->setIntegerForKey("coin", 260);
    }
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
        auto store = openSqliteStore(file);
        for (int i = 1; i <= 50; ++i)
            store->setIntegerForKey("coin", i);
        char done = 1;
        if (write(ready[1], &done, 1) != 1) _exit(3);
        pause(); // killed here, store still open
        _exit(0);
    }
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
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
    EXPECT_EQ(openSqliteStore(file)->getIntegerForKey("coin", 0), 5);
}

TEST_F(StoreTest, UnwritablePlaceFallsBackToMemory) {
    // The folder the store should live in is a plain file, so it can be neither created nor written (this
    // holds for root too, unlike permissions).
    fs::create_directories(dir);
    std::ofstream(dir / "save") << "a file, not a folder";
    testing::internal::CaptureStderr();
    auto store = openSqliteStore(file);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("memory"), std::string::npos) << err;
    store->setIntegerForKey("coin", 9);
    EXPECT_EQ(store->getIntegerForKey("coin", 0), 9);
}

TEST(MemoryStore, DefaultsAndValues) {
    MemoryKeyValueStore store;
    EXPECT_EQ(store.getIntegerForKey("spa", 3), 3);
    store.setIntegerForKey("spa", 2);
    EXPECT_EQ(store.getIntegerForKey("spa", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("SPA", 0), 0);
}
