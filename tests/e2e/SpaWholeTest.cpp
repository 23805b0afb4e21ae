// A whole spa for each animal, played by script through the real binary, ending in the fade to the hair
// salon.

#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

struct SpaRun {
    const char* animal;
    int index;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SpaRun& run, std::ostream* out) {
    *out << run.animal;
}

class SpaWhole : public ::testing::TestWithParam<SpaRun> {};

std::string readFile(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

int count(const e2e::GameRunResult& run, const std::string& ev, const std::string& key,
          const std::string& value) {
    int n = 0;
    for (const auto& e : run.trace)
        if (e.ev == ev && e.str(key) == value) ++n;
    return n;
}

TEST_P(SpaWhole, ReachesTheHairSalonAndSavesItsScreenshots) {
    const SpaRun param = GetParam();
    const std::string name = param.animal;
    const auto script =
        std::filesystem::path(FURBELLIA_SOURCE_DIR) / "tests/e2e/scripts" / ("spa_" + name + ".txt");
    // Screenshots stay next to the binary, in the build folder, for people to look at.
    const auto captures = std::filesystem::path(FURBELLIA_BINARY).parent_path() / "e2e_captures" / "spa";
    std::filesystem::create_directories(captures);

    auto run = e2e::runGame({"--start", "Scene_Spa", "--set", "spa=" + std::to_string(param.index),
                             "--capture", captures.string(), "--until", "40"},
                            readFile(script));
    ASSERT_EQ(run.status, 0) << run.errors;

    // Every tool was taken once (five clicks) and Next pressed (one more).
    EXPECT_EQ(count(run, "sound", "file", "m_click.mp3"), 6);
    EXPECT_EQ(count(run, "sound", "file", "m_pin.mp3"), 3) << "the pin picks three leaves";
    EXPECT_EQ(count(run, "sound", "file", "m_spray.mp3"), 1);
    // Two sparkles of the steps (shower, pin) and one of the brush.
    EXPECT_EQ(count(run, "sound", "file", "m_sparking.mp3"), 3);
    // Five icons land and three rubbing steps slide the bar frame aside.
    EXPECT_EQ(count(run, "sound", "file", "m_btn.mp3"), 8);
    EXPECT_EQ(count(run, "message", "text", "showSlot1"), 1);
    EXPECT_EQ(count(run, "store", "key", "spa"), 0) << "Next saves nothing";

    auto scenes = run.events("scene");
    auto it = std::find_if(scenes.begin(), scenes.end(),
                           [](const e2e::TraceEvent& e) { return e.str("scene") == "Scene_HairSalon"; });
    ASSERT_NE(it, scenes.end()) << "never reached the hair salon";
    EXPECT_EQ(it->str("op"), "replace");
    EXPECT_EQ(it->str("transition"), "fade");
    EXPECT_DOUBLE_EQ(it->num("seconds"), 1);
    int spaCaches = 0;
    for (const auto& e : run.events("message"))
        if (e.str("text") == "cacheSlot1" && e.t < it->t - 0.5) ++spaCaches; // the salon asks as it is made
    EXPECT_EQ(spaCaches, 1) << "the spa asks for the ad once, when created";

    for (const char* shot : {"start", "soap", "shower", "next"}) {
        auto file = captures / ("spa_" + name + "_" + shot + ".png");
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_GT(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0, 1000u) << file;
    }
    auto missing = run.events("missing");
    EXPECT_TRUE(missing.empty()) << "missing asset: " << (missing.empty() ? "" : missing.front().line);
}

TEST(SpaBack, ActsOnlyAfterATouchAndOnceMidStep) {
    const auto script = std::filesystem::path(FURBELLIA_SOURCE_DIR) / "tests/e2e/scripts/spa_back.txt";
    auto run = e2e::runGame({"--start", "Scene_Spa", "--set", "spa=2", "--until", "10"}, readFile(script));
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<e2e::TraceEvent> homes;
    for (const auto& e : run.events("scene"))
        if (e.str("scene") == "Scene_Home" && e.str("op") == "replace") homes.push_back(e);
    ASSERT_EQ(homes.size(), 1u) << "one fade home however often back is pressed";
    EXPECT_NEAR(homes[0].t, 5.0, 0.05) << "the press at 2 s, before any touch, did nothing";
    EXPECT_EQ(homes[0].str("transition"), "fade");
    EXPECT_EQ(count(run, "message", "text", "showSlot1"), 1);
    EXPECT_EQ(count(run, "store", "key", "spa"), 1);
    EXPECT_EQ(run.lastStored("spa", -1), 0);
}

INSTANTIATE_TEST_SUITE_P(EachAnimal, SpaWhole,
                         ::testing::Values(SpaRun{"cat", 0}, SpaRun{"lion", 1}, SpaRun{"zebra", 2}),
                         [](const ::testing::TestParamInfo<SpaRun>& info) {
                             return std::string(info.param.animal);
                         });

} // namespace
