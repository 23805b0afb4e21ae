// The scratch folder the tests share: it stops the test when it cannot make a folder, and removes nothing but
// the folder it made. This program's mkdtemp can be made to fail, as a preloaded library or a full disk
// would.
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
bool failMkdtemp = false;
} // namespace

extern "C" char* mkdtemp(char* pattern) {
    if (failMkdtemp) {
        errno = ENOSPC;
        return nullptr;
    }
    using Real = char* (*)(char*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mkdtemp"));
    return real(pattern);
}

namespace {

namespace fs = std::filesystem;

/// TMPDIR pointed at a folder of the test's own with one file in it, for the length of a test.
class OwnTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const char* before = std::getenv("TMPDIR");
        if (before) saved_ = before;
        hadTmpdir_ = before != nullptr;
        root_ = fs::temp_directory_path() /
                ("furbellia-scratch-test-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::ofstream(root_ / "kept.txt") << "not the test's";
        setenv("TMPDIR", root_.c_str(), 1);
    }
    void TearDown() override {
        failMkdtemp = false;
        if (hadTmpdir_)
            setenv("TMPDIR", saved_.c_str(), 1);
        else
            unsetenv("TMPDIR");
        fs::remove_all(root_);
    }
    fs::path root_;

private:
    std::string saved_;
    bool hadTmpdir_ = false;
};

TEST_F(OwnTempFolder, AFolderThatCannotBeMadeStopsTheTestAndRemovesNothing) {
    failMkdtemp = true;
    try {
        testsupport::ScratchDir scratch("fails");
        ADD_FAILURE() << "a scratch folder was handed out without being made: " << scratch.path();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::exists(root_ / "kept.txt")) << "the temp folder was emptied";
}

TEST_F(OwnTempFolder, EachFolderIsNewAndGoesWithAllInItLeavingItsNeighbours) {
    fs::path first, second;
    {
        testsupport::ScratchDir a("same"), b("same");
        first = a.path(), second = b.path();
        EXPECT_NE(first, second);
        EXPECT_EQ(first.parent_path(), root_);
        EXPECT_TRUE(fs::is_empty(first));
        fs::create_directories(a / "deep" / "er");
        std::ofstream(a.file("deep/er/file.txt")) << "scratch";
        // A test may take the write permission away from its folder; it goes all the same.
        fs::permissions(first, fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(root_ / "kept.txt"));
}

} // namespace
