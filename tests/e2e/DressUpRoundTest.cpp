// A whole dress-up round through the real binary for each animal: a purchase, a refused purchase, a reward
// video, every category worn, the level-complete popup and the way home, with screenshots along the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Event {
    double t = 0;
    std::string ev;
    std::string line;
};

std::optional<std::string> field(const std::string& line, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + key + "\":(\"([^\"]*)\"|[-0-9.a-z]+)");
    if (!std::regex_search(line, m, re)) return std::nullopt;
    return m[2].matched ? m[2].str() : m[1].str();
}

std::vector<Event> readTrace(const fs::path& file) {
    std::vector<Event> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        events.push_back({std::stod(field(line, "t").value_or("0")), field(line, "ev").value_or(""), line});
    }
    return events;
}

/// Values written to a key, in order.
std::vector<int> writes(const std::vector<Event>& events, const std::string& key) {
    std::vector<int> values;
    for (const Event& e : events)
        if (e.ev == "store" && field(e.line, "key") == key)
            values.push_back(std::stoi(*field(e.line, "value")));
    return values;
}

/// The first event of a kind whose field has a value, at or after a time.
const Event* find(const std::vector<Event>& events, const std::string& ev, const std::string& key,
                  const std::string& value, double from = 0) {
    for (const Event& e : events)
        if (e.ev == ev && e.t >= from - 1e-9 && field(e.line, key) == value) return &e;
    return nullptr;
}

/// The value of a key right after the last write at or before time t.
int savedAt(const std::vector<Event>& events, const std::string& key, double t) {
    int value = 0;
    for (const Event& e : events)
        if (e.ev == "store" && e.t <= t + 1e-9 && field(e.line, "key") == key)
            value = std::stoi(*field(e.line, "value"));
    return value;
}

class DressUpRound : public ::testing::TestWithParam<int> {};

TEST_P(DressUpRound, PurchaseRewardVideoAndLevelCompleteThroughTheBinary) {
    const int animal = GetParam();
    const fs::path out =
        fs::path(FURBELLIA_BINARY).parent_path() / "e2e" / ("dressup_" + std::to_string(animal));
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path trace = out / "trace.jsonl";
    const fs::path script = fs::path(FURBELLIA_SOURCE_DIR) / "tests/e2e/scripts/dressup_round.txt";

    std::ostringstream cmd;
    cmd << '"' << FURBELLIA_BINARY << '"' << " --headless --assets \"" << FURBELLIA_SOURCE_DIR << "/assets\""
        << " --store \"" << (out / "store.db").string() << '"'
        << " --start Scene_DressUp --set spa=" << animal << " --set coin=60 --script \"" << script.string()
        << "\" --trace \"" << trace.string() << '"' << " --capture \"" << out.string() << '"' << " > \""
        << (out / "stdout.txt").string() << "\" 2>&1";
    ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
    const std::vector<Event> ev = readTrace(trace);
    ASSERT_FALSE(ev.empty());

    // The bell's item 3 is bought with 50 of the 60 coins.
    EXPECT_EQ(writes(ev, "dress1"), std::vector<int>{50});
    const Event* bought = find(ev, "store", "key", "dress1");
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(savedAt(ev, "coin", bought->t), 10);

    // The hat's item 5 (80) is refused with 10 coins; the store offers the video, which grants 100.
    const Event* wrong = find(ev, "sound", "file", "m_wrong.mp3");
    ASSERT_NE(wrong, nullptr);
    const Event* push = find(ev, "scene", "op", "push", wrong->t);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(field(push->line, "scene"), "Reward_Video");
    const Event* pop = find(ev, "scene", "op", "pop", push->t);
    ASSERT_NE(pop, nullptr);
    EXPECT_NEAR(pop->t - push->t, 0.5, 0.05);
    EXPECT_EQ(savedAt(ev, "COINS", pop->t), 100);
    EXPECT_EQ(savedAt(ev, "coin", pop->t + 0.22), 110) << "banked within 0.2 s of the return";
    EXPECT_EQ(writes(ev, "cap3"), std::vector<int>{80});
    const Event* cap = find(ev, "store", "key", "cap3");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(savedAt(ev, "coin", cap->t), 30);
    for (int v : writes(ev, "coin"))
        EXPECT_GE(v, 0);

    // All four worn, Next, the celebration and the popup, then home.
    const Event* showSlot3 = find(ev, "message", "text", "showSlot3");
    ASSERT_NE(showSlot3, nullptr);
    const Event* cheer = find(ev, "sound", "file", "m_scene_done.mp3");
    ASSERT_NE(cheer, nullptr);
    EXPECT_NEAR(cheer->t - showSlot3->t, 1.0, 0.02);
    const Event* ad = find(ev, "message", "text", "showSlot1", cheer->t);
    ASSERT_NE(ad, nullptr);
    const Event* home = find(ev, "scene", "scene", "Scene_Home", ad->t);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(field(home->line, "op"), "replace");
    EXPECT_EQ(field(home->line, "transition"), "fade");
    EXPECT_NEAR(std::stod(field(home->line, "seconds").value_or("0")), 1.0, 1e-6);
    EXPECT_TRUE(writes(ev, "spa").size() <= 1u) << "only the --set write";
    EXPECT_EQ(find(ev, "missing", "ev", "missing"), nullptr) << "every asset the room names exists";

    for (const char* shot :
         {"dressup_wardrobe.png", "dressup_buy.png", "dressup_store.png", "dressup_complete.png"}) {
        EXPECT_TRUE(fs::exists(out / shot)) << shot;
        EXPECT_GT(fs::exists(out / shot) ? fs::file_size(out / shot) : 0, 10000u) << shot;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAnimal, DressUpRound, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "cat" : info.param == 1 ? "lion" : "zebra");
});

} // namespace
