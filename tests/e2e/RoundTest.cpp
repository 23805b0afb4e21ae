// A whole round per animal through the real binary, from a fresh store: home, daily bonus, selection,
// loading, spa, hair salon and the dress-up room with its shop and reward video, ending back on the
// selection. The scripts are tests/e2e/scripts/round_<animal>.txt (written by round_make.py, which holds the
// same times).

#include "soak/StoreFile.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Taps from the scripts that lead from one screen to the next.
constexpr double kPlayTap = 6.6, kCollectTap = 8.5, kPickTap = 12.5;
constexpr double kSpa = kPickTap + 1 + 6, kSalon = kSpa + 32.5, kDressUp = kSalon + 40;
constexpr double kVideoTap = kDressUp + 19.0, kCompleteNextTap = kDressUp + 32.5;
constexpr double kRoundEnd = kDressUp + 33.5;

struct RoundCase {
    const char* animal;
    int spa;
    const char* cheapKey;            // the 50-coin item bought with the daily bonus
    const char* dearKey;             // the 100-coin item bought with the reward video's coins
    std::array<const char*, 4> worn; // bell, shoes, hat, purse before Next: the free items and the dear one
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.animal;
}

class WholeRound : public ::testing::TestWithParam<RoundCase> {};

std::string readScript(const std::string& animal) {
    std::stringstream text;
    text << std::ifstream(std::string(FURBELLIA_SOURCE_DIR) + "/tests/e2e/scripts/round_" + animal + ".txt")
                .rdbuf();
    return text.str();
}

struct SceneChange {
    std::string op, scene, transition;
    double seconds, t;
};

/// The nodes of a `tree` dump, each parsed like a flat trace line.
std::vector<e2e::TraceEvent> treeNodes(const e2e::TraceEvent& tree) {
    std::vector<e2e::TraceEvent> nodes;
    const std::string& line = tree.line;
    size_t i = line.find("\"nodes\":[");
    while (i != std::string::npos && (i = line.find('{', i)) != std::string::npos) {
        size_t end = line.find('}', i);
        if (end == std::string::npos) break;
        nodes.push_back(e2e::parseTraceLine(line.substr(i, end - i + 1)));
        i = end;
    }
    return nodes;
}

/// The nodes of a dump showing a picture whose name starts with `prefix`.
std::vector<e2e::TraceEvent> withPicture(const std::vector<e2e::TraceEvent>& nodes,
                                         const std::string& prefix) {
    std::vector<e2e::TraceEvent> out;
    for (const auto& n : nodes)
        if (n.str("picture").rfind(prefix, 0) == 0) out.push_back(n);
    return out;
}

std::string describe(const e2e::TraceEvent& e) {
    return e.str("op") + " " + e.str("scene") + " " + e.str("transition") + " " + e.str("seconds") + " at " +
           e.str("t");
}

} // namespace

TEST_P(WholeRound, FromAFreshStoreToTheNextRound) {
    const RoundCase& c = GetParam();
    const std::string script = readScript(c.animal);
    ASSERT_FALSE(script.empty());
    auto run = e2e::runGame({"--date", "2026-12-23", "--until", std::to_string(kRoundEnd)}, script);
    ASSERT_EQ(run.status, 0) << run.errors;

    // Every change of screen, with its transition and when it happened. A menu button acts when the finger
    // lifts, one frame after the tap's touch, and a change asked for by input takes effect at the end of the
    // next frame; the play button spins 0.2 s first; the selection acts on the touch itself.
    const std::vector<SceneChange> expected = {
        {"run", "Scene_Home", "none", 0, 0},
        {"replace", "Scene_DailyBonus", "fade", 1, kPlayTap + kFrame + 0.2},
        {"replace", "Scene_Selection", "fade", 1, kCollectTap + kFrame + 1},
        {"replace", "Scene_Loading", "fade", 0.8, kPickTap + 1},
        {"replace", "Scene_Spa", "pageturn", 1, kPickTap + 1 + 6},
        {"replace", "Scene_HairSalon", "fade", 1, kSalon + 2 * kFrame},
        {"replace", "Scene_DressUp", "fade", 1, kDressUp + 2 * kFrame},
        {"push", "Reward_Video", "none", 0, kVideoTap + 2 * kFrame},
        {"pop", "Scene_DressUp", "none", 0, kVideoTap + 2 * kFrame + 0.5},
        {"replace", "Scene_Selection", "fade", 1, kCompleteNextTap + 2 * kFrame},
    };
    auto scenes = run.events("scene");
    std::string seen;
    for (const auto& e : scenes)
        seen += "\n  " + describe(e);
    ASSERT_EQ(scenes.size(), expected.size()) << "scene changes:" << seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& want = expected[i];
        const auto& got = scenes[i];
        SCOPED_TRACE("scene change " + std::to_string(i) + ": " + describe(got));
        EXPECT_EQ(got.str("op"), want.op);
        if (want.op != "pop") {
            EXPECT_EQ(got.str("scene"), want.scene);
        }
        EXPECT_EQ(got.str("transition"), want.transition);
        EXPECT_NEAR(got.num("seconds"), want.seconds, 1e-3);
        EXPECT_NEAR(got.t, want.t, kFrame + 1e-3);
    }

    // The screens as they stand just before each Next (the script dumps them).
    auto trees = run.events("tree");
    ASSERT_EQ(trees.size(), 3u);
    const auto spa = treeNodes(trees[0]), salon = treeNodes(trees[1]), dressUp = treeNodes(trees[2]);
    ASSERT_EQ(trees[0].str("scene"), "Scene_Spa");
    ASSERT_EQ(trees[1].str("scene"), "Scene_HairSalon");
    ASSERT_EQ(trees[2].str("scene"), "Scene_DressUp");

    // The spa: foam, dirt and drops gone, the three leaves picked.
    for (const char* gone : {"sspa_bubbles_face", "sspa_dirt.png", "sspa_drops.png", "sspa_leaf.png"}) {
        auto nodes = withPicture(spa, gone);
        EXPECT_EQ(nodes.size(), std::string(gone) == "sspa_leaf.png" ? 3u : 1u) << gone;
        for (const auto& n : nodes)
            EXPECT_EQ(n.num("opacity"), 0) << n.line;
    }
    // The salon: foam rinsed, fur dried, shampoo drops gone and the hair cut as each animal's cut does it.
    for (const char* gone : {"shs_froth.png", "shs_bubbles_face_", "shs_drops_1.png"})
        for (const auto& n : withPicture(salon, gone))
            EXPECT_EQ(n.num("opacity"), 0) << n.line;
    for (const auto& n : withPicture(salon, "shs_shampoo_drop.png"))
        EXPECT_EQ(n.str("visible"), "false") << n.line;
    auto hair = withPicture(salon, "shs_hair_" + std::to_string(c.spa + 1) + ".png");
    ASSERT_EQ(hair.size(), 1u);
    if (c.spa == 0) {
        EXPECT_EQ(hair[0].num("opacity"), 0) << "the comb straightened the cat's hair";
        auto cut = withPicture(salon, "shs_hair_cut _1.png");
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_EQ(cut[0].num("opacity"), 255);
    } else if (c.spa == 1) {
        EXPECT_EQ(hair[0].num("opacity"), 0) << "the lion's mane faded out";
    } else {
        EXPECT_NEAR(hair[0].num("y"), -320, 1) << "the zebra's mane fell off the screen";
    }

    // The dress-up room: the one visible picture of each category's family (the flying copy is hidden by
    // then) is the item worn last.
    const char* families[4] = {"sd_bell_", "sd_shoes_", "sd_hat_", "sd_purse_"};
    for (int category = 0; category < 4; ++category) {
        std::vector<std::string> shown;
        for (const auto& n : withPicture(dressUp, families[category]))
            if (n.str("visible") == "true") shown.push_back(n.str("picture"));
        EXPECT_EQ(shown, std::vector<std::string>{c.worn[category]}) << families[category];
    }

    // The saved state a fresh launch finds afterwards.
    auto store = e2e::readStoreFile(run.storePath);
    ASSERT_TRUE(store.opened) << store.error;
    EXPECT_EQ(store.integrity, "ok");
    const std::map<std::string, long> saved = {
        {"coin", 0},    {"COINS", 0},   {"DAY", 1},       {"ARRVAL", 1},
        {"DBCOUNT", 0}, {"spa", c.spa}, {c.cheapKey, 50}, {c.dearKey, 100},
    };
    for (const auto& [key, value] : saved)
        EXPECT_EQ(store.get(key), std::optional<long>(value)) << "saved key " << key;
    for (const char* family : {"dress", "glasses", "cap", "shoes"})
        for (int slot = 1; slot <= 4; ++slot) {
            std::string key = family + std::to_string(slot);
            if (key != c.cheapKey && key != c.dearKey) {
                EXPECT_FALSE(store.get(key)) << key << " was never bought";
            }
        }

    // The balance went 50 (bonus), 0 (the 50-coin item), 100 (the video), 0 (the 100-coin item), never below.
    std::vector<long> balances;
    for (const auto& e : run.events("store")) {
        if (e.str("key") != "coin") continue;
        long v = static_cast<long>(e.num("value"));
        if (balances.empty() || balances.back() != v) balances.push_back(v);
    }
    EXPECT_EQ(balances, (std::vector<long>{50, 0, 100, 0}));
    int refusals = 0;
    for (const auto& e : run.events("sound"))
        refusals += e.str("file") == "m_wrong.mp3";
    EXPECT_EQ(refusals, 1) << "only the 100-coin item with no coins is refused";

    // Messages to the Java side, in order, and each interstitial asked of the ad manager.
    const std::vector<std::string> messages = {
        "cacheSlot1",                                          // selection
        "cacheSlot1", "loadSlotBT", "hideSlotBT", "showSlot1", // loading
        "cacheSlot1", "showSlot1",                             // spa, its Next
        "cacheSlot1", "showSlot1",                             // hair salon, its Next
        "cacheSlot1", "showSlot1",                             // dress-up, the reward video
        "showSlot3",  "showSlot1",  "showSlot1",               // level complete, its rate, its next
        "cacheSlot1",                                          // the next round's selection
    };
    std::vector<std::string> sent;
    for (const auto& e : run.events("message"))
        sent.push_back(e.str("text"));
    EXPECT_EQ(sent, messages);
    int interstitials = 0;
    for (const auto& e : run.events("java"))
        interstitials += e.str("method") == "ShowInterstitialAd";
    EXPECT_EQ(interstitials, 6);

    // The grown-ups' gate asked three times (home's rate and more games, the popup's rate) and was shut
    // without the code each time: one key typed and its close button, then the back key, which no screen
    // beneath heard.
    std::vector<std::string> gate;
    for (const auto& e : run.events("log"))
        if (e.str("tag") == "gate") gate.push_back(e.str("text").substr(0, e.str("text").find(" for ")));
    ASSERT_EQ(gate.size(), 7u);
    const std::regex asked(R"(ask code (\d) (\d) (\d))");
    for (size_t i : {0, 3, 5}) {
        std::smatch digits;
        ASSERT_TRUE(std::regex_match(gate[i], digits, asked)) << gate[i];
        EXPECT_EQ(std::set<std::string>({digits[1], digits[2], digits[3]}).size(), 3u)
            << "three different digits";
    }
    EXPECT_EQ(gate[1], "key 1");
    EXPECT_EQ(gate[2], "closed");
    EXPECT_EQ(gate[4], "closed by the back key");
    EXPECT_EQ(gate[6], "closed by the back key");
    EXPECT_TRUE(run.events("url").empty());

    // One music loop, started by the home screen and never stopped.
    int loops = 0;
    for (const auto& e : run.events("sound"))
        loops += e.str("loop") == "true";
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(run.events("stop").empty());

    for (const auto& e : run.events("missing"))
        ADD_FAILURE() << "missing asset " << e.str("file");
    ASSERT_FALSE(run.events("exit").empty());
    EXPECT_EQ(run.events("exit").back().str("status"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Animals, WholeRound,
    ::testing::Values(
        RoundCase{"cat",
                  0,
                  "cap1",
                  "cap4",
                  {"sd_bell_1_1.png", "sd_shoes_1_1.png", "sd_hat_1_6.png", "sd_purse_1_1.png"}},
        RoundCase{"lion",
                  1,
                  "shoes1",
                  "shoes4",
                  {"sd_bell_2_2.png", "sd_shoes_2_2.png", "sd_hat_2_1.png", "sd_purse_2_6.png"}},
        RoundCase{"zebra",
                  2,
                  "glasses1",
                  "glasses4",
                  {"sd_bell_3_1.png", "sd_shoes_3_6.png", "sd_hat_3_1.png", "sd_purse_3_1.png"}}),
    [](const auto& info) { return std::string(info.param.animal); });
