// Random play through every screen, checking what must hold whatever a child does: the game never crashes
// (the sanitizer build turns memory faults into failures), the balance never goes below zero, one music loop
// at most, and every change of screen is one the game's flow allows.
//
// FURBELLIA_SOAK_SECONDS sets the virtual time in all (default: a few minutes); FURBELLIA_SOAK_SEED replays
// one seed. scripts/soak runs the long version.

#include "soak/SoakScript.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

namespace {

double envNumber(const char* name, double fallback) {
    const char* value = std::getenv(name);
    return value ? std::strtod(value, nullptr) : fallback;
}

struct Edge {
    std::string from, to, transition;
    double seconds;
    bool operator<(const Edge& o) const {
        return std::tie(from, to, transition, seconds) < std::tie(o.from, o.to, o.transition, o.seconds);
    }
};

const std::set<Edge>& allowedReplacements() {
    static const std::set<Edge> edges = {
        {"Scene_Home", "Scene_DailyBonus", "fade", 1},
        {"Scene_Home", "Scene_Selection", "pageturn", 1},
        {"Scene_DailyBonus", "Scene_Selection", "fade", 1},
        {"Scene_DailyBonus", "Scene_Home", "fade", 1},
        {"Scene_Selection", "Scene_Loading", "fade", 0.8},
        {"Scene_Selection", "Scene_Home", "fade", 1},
        {"Scene_Loading", "Scene_Spa", "pageturn", 1},
        {"Scene_Spa", "Scene_HairSalon", "fade", 1},
        {"Scene_Spa", "Scene_Home", "fade", 1},
        {"Scene_HairSalon", "Scene_DressUp", "fade", 1},
        {"Scene_HairSalon", "Scene_Home", "fade", 1},
        {"Scene_DressUp", "Scene_Home", "fade", 1},
        {"Scene_DressUp", "Scene_DressUp", "fade", 1},
        {"Scene_DressUp", "Scene_Selection", "fade", 1},
    };
    return edges;
}

/// Checks one run's trace; returns what went wrong, or nothing.
std::string checkTrace(const e2e::GameRunResult& run, const std::string& startScene) {
    std::vector<std::string> stack;
    std::set<int> loops;
    bool startApplied = startScene == "Scene_Home";
    for (const auto& e : run.trace) {
        std::string at = " at t=" + std::to_string(e.t) + ": " + e.line;
        if (e.ev == "store" && e.str("key") == "coin" && e.num("value") < 0) return "negative balance" + at;
        if (e.ev == "sound" && e.str("loop") == "true") {
            loops.insert(static_cast<int>(e.num("id")));
            if (loops.size() > 1) return "two music loops playing" + at;
        }
        if (e.ev == "stop") loops.erase(static_cast<int>(e.num("id")));
        if (e.ev != "scene") continue;
        std::string op = e.str("op"), scene = e.str("scene");
        if (op == "run") {
            stack = {scene};
        } else if (op == "push") {
            if (stack.empty() || stack.back() != "Scene_DressUp" || scene != "Reward_Video")
                return "push not allowed" + at;
            stack.push_back(scene);
        } else if (op == "pop") {
            if (stack.size() < 2 || stack.back() != "Reward_Video") return "pop not allowed" + at;
            stack.pop_back();
        } else if (op == "replace") {
            if (stack.empty()) return "replace before any scene" + at;
            if (!startApplied && scene == startScene && e.str("transition") == "none") {
                startApplied = true; // the --start jump
            } else {
                Edge edge{stack.back(), scene, e.str("transition"), e.num("seconds")};
                bool found = false;
                for (const auto& allowed : allowedReplacements())
                    found = found || (allowed.from == edge.from && allowed.to == edge.to &&
                                      allowed.transition == edge.transition &&
                                      std::abs(allowed.seconds - edge.seconds) < 1e-3);
                if (!found) return "scene change not in the game's flow" + at;
            }
            stack.back() = scene;
        }
    }
    return "";
}

} // namespace

TEST(Soak, RandomPlayThroughEveryScreenKeepsTheRulesAndNeverCrashes) {
    const double total = envNumber("FURBELLIA_SOAK_SECONDS", 210);
    const uint32_t baseSeed = static_cast<uint32_t>(envNumber("FURBELLIA_SOAK_SEED", 20261223));
    // Each screen gets its share of the time, starting there; the store carries over like a real device's.
    const std::vector<std::pair<std::string, std::vector<std::string>>> segments = {
        {"Scene_Home", {}},
        {"Scene_DailyBonus", {}},
        {"Scene_Selection", {}},
        {"Scene_Loading", {"--set", "spa=1"}},
        {"Scene_Spa", {"--set", "spa=2"}},
        {"Scene_HairSalon", {"--set", "spa=0"}},
        {"Scene_DressUp", {"--set", "coin=170", "--set", "spa=1"}},
    };
    const double share = total / segments.size();
    auto storeDir = e2e::makeRunDir();
    std::string store = (storeDir / "soak.sqlite").string();

    for (size_t i = 0; i < segments.size(); ++i) {
        const auto& [scene, extra] = segments[i];
        uint32_t seed = baseSeed + static_cast<uint32_t>(i);
        std::string script = soak::makeScript(seed, 0.5, share);
        std::vector<std::string> args = {"--start", scene, "--until", std::to_string(share + 2)};
        args.insert(args.end(), extra.begin(), extra.end());
        auto run = e2e::runGame(args, script, store);

        std::string replay = "replay: FURBELLIA_SOAK_SEED=" + std::to_string(baseSeed) + " (segment " +
                             std::to_string(i) + ", seed " + std::to_string(seed) + ", start " + scene + ")";
        ASSERT_EQ(run.status, 0) << replay << "\n" << run.errors.substr(0, 4000);
        ASSERT_EQ(run.errors.find("runtime error"), std::string::npos) << replay << "\n" << run.errors;
        std::string fault = checkTrace(run, scene);
        ASSERT_TRUE(fault.empty()) << replay << "\n" << fault;
        ASSERT_FALSE(run.events("scene").empty()) << replay;
    }
}
