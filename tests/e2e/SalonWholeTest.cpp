// A whole hair salon per animal through the real binary, from the intro to the dress-up room.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// `animal` picks the input script and appears in the screenshot names, while `spa` is the value
// the game is started with, so the two must stay paired.
struct SalonRun {
    const char* animal;
    int spa;
};

void PrintTo(const SalonRun& run, std::ostream* out) {
    *out << run.animal;
}

class SalonWholeRun : public ::testing::TestWithParam<SalonRun> {};

// A file that cannot be opened gives an empty string and no error; the test asserts on that before
// it starts the game.
std::string readScript(const std::string& name) {
    std::ifstream in(std::string(FURBELLIA_SOURCE_DIR) + "/tests/e2e/scripts/salon_" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Sounds the salon played (the dress-up room starts at 40 s).
int soundCount(const e2e::GameRunResult& run, const std::string& file) {
    int n = 0;
    // The run lasts until 42 s, so without the time limit the dress-up room's own sounds would be
    // added to the salon's.
    for (const auto& e : run.events("sound"))
        if (e.str("file") == file && e.t < 40) ++n;
    return n;
}

} // namespace

TEST_P(SalonWholeRun, ReachesTheDressUpRoom) {
    const SalonRun& c = GetParam();
    const std::string script = readScript(c.animal);
    ASSERT_FALSE(script.empty());
    const e2e::ScratchDir scratch("salon-captures");
    const std::filesystem::path& captures = scratch.path();

    auto run = e2e::runGame({"--start", "Scene_HairSalon", "--set", "spa=" + std::to_string(c.spa),
                             "--capture", captures.string(), "--until", "42"},
                            script);
    ASSERT_EQ(run.status, 0) << run.errors;

    // Each rubbed step took exactly its 200 moves: the paced sounds add up to the full counts.
    EXPECT_EQ(soundCount(run, "m_towel.mp3"), 20);
    // Over 200 moves, 20 sounds come to one every 10 moves, and the dryer's 8 to one every 25.
    EXPECT_EQ(soundCount(run, "m_shower.mp3"), 20);
    EXPECT_EQ(soundCount(run, "m_dryer.mp3"), 8);
    EXPECT_EQ(soundCount(run, "m_drop.mp3"), 2);
    EXPECT_EQ(soundCount(run, "m_comb.mp3"), 1);
    // Only a lower bound, unlike the exact counts around it.
    EXPECT_GE(soundCount(run, "m_scissors.mp3"), 10);
    EXPECT_EQ(soundCount(run, "m_btn.mp3"), 5 + 3 + 5) << "intro, three bar slides, closing bounce";
    EXPECT_EQ(soundCount(run, "m_sparking.mp3"), 4) << "shampoo, shower, comb, scissors";

    // The checks in the loop run only if the scene event exists; the flag makes its absence a
    // failure too.
    bool dressUp = false;
    for (const auto& e : run.events("scene")) {
        if (e.str("scene") != "Scene_DressUp") continue;
        dressUp = true;
        EXPECT_EQ(e.str("op"), "replace");
        EXPECT_EQ(e.str("transition"), "fade");
        EXPECT_NEAR(e.t, 40.0, 0.05);
    }
    EXPECT_TRUE(dressUp) << "the Next button leads to the dress-up room";
    int ads = 0;
    for (const auto& e : run.events("message"))
        if (e.str("text") == "showSlot1") ++ads;
    EXPECT_EQ(ads, 1);
    // The message is built only when the check fails, so `front()` is never called on an empty
    // list.
    EXPECT_TRUE(run.events("missing").empty()) << run.events("missing").front().line;

    for (const char* shot : {"start", "shampoo", "rinse", "next"}) {
        auto file = captures / ("salon_" + std::string(c.animal) + "_" + shot + ".png");
        // Stops here if the shot is absent, because `file_size` throws for a missing file.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    }
}

// The lambda ends each test's name with the animal instead of a number. Names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Animals, SalonWholeRun,
                         ::testing::Values(SalonRun{"cat", 0}, SalonRun{"lion", 1}, SalonRun{"zebra", 2}),
                         [](const auto& info) { return std::string(info.param.animal); });
