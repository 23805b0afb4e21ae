/*
 * Tables the choice of assets folder from a binary's path, a relative installed path and a
 * build-time fallback, run against real folders on disk because the expected answer turns on which
 * of them exist.
 */
#include "engine/services/AssetsLocation.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// A scratch folder holding an installed prefix, a moved copy of it, a build folder and a source tree.
struct Layout {
    testsupport::ScratchDir scratch{"assets"};
    // Bound from scratch.path(), so scratch must stay declared above it: members are initialised
    // in declaration order.
    const fs::path& root = scratch.path();
    Layout() {
        // bare/bin gets no share folder beside it and gone is never created, which sets up the
        // rows where nothing is found.
        for (const char* dir : {"usr/bin", "usr/share/furbellia/assets", "opt/moved/bin",
                                "opt/moved/share/furbellia/assets", "src/build", "src/assets", "bare/bin"})
            fs::create_directories(root / dir);
    }
    std::string at(const std::string& relative) const { return (root / relative).string(); }
};

// Relative to the binary's folder: usr/bin/furbellia leads to usr/share/furbellia/assets. The
// wanted strings contain no "..", so the chosen path has to come back normalised to compare equal.
const std::string kInstalled = "../share/furbellia/assets";

} // namespace

TEST(AssetsLocation, InstalledBesideTheBinaryElseTheBuildTimeFolder) {
    Layout l;
    struct Case {
        const char* what;
        std::string binary, buildTime, want;
    } cases[] = {
        {"installed, source tree still there", l.at("usr/bin/furbellia"), l.at("src/assets"),
         l.at("usr/share/furbellia/assets")},
        {"a moved prefix reads its own copy", l.at("opt/moved/bin/furbellia"), l.at("src/assets"),
         l.at("opt/moved/share/furbellia/assets")},
        {"installed from a package build, no fallback", l.at("usr/bin/furbellia"), "",
         l.at("usr/share/furbellia/assets")},
        {"the build folder's binary", l.at("src/build/furbellia"), l.at("src/assets"), l.at("src/assets")},
        {"the binary's path unknown", "", l.at("src/assets"), l.at("src/assets")},
        // Nothing found: the place looked at first, so missing files are reported where they were expected.
        {"installed copy with its assets gone", l.at("bare/bin/furbellia"), l.at("gone/assets"),
         l.at("bare/share/furbellia/assets")},
        {"build folder with the source tree gone", "", l.at("gone/assets"), l.at("gone/assets")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::chooseAssetsDir(c.binary, kInstalled, c.buildTime), c.want) << c.what;
}
