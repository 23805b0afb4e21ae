// Random play through every screen, checking what must hold whatever a child does: the game never crashes
// (the sanitizer build turns memory faults, undefined behaviour and leaks into failures), the balance never
// goes below zero, one music loop at most, every change of screen is one the game's flow allows, and no store
// link leaves the game unless the grown-ups' code was typed right just before.
//
// FURBELLIA_SOAK_SECONDS sets the virtual time in all (default: a few minutes); FURBELLIA_SOAK_SEED replays
// one seed. scripts/soak runs the long version.

#include "app/SceneFlow.h"
#include "soak/SoakScript.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace {

double envNumber(const char* name, double fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtod(value, nullptr) : fallback;
}

/// The trace's name of a transition kind.
std::string traceName(engine::Transition::Kind kind) {
    switch (kind) {
    case engine::Transition::Kind::Fade:
        return "fade";
    case engine::Transition::Kind::PageTurn:
        return "pageturn";
    case engine::Transition::Kind::None:
        break;
    }
    return "none";
}

/// The game's own flow table holds this change, made the way the trace shows it.
bool inTheFlow(const std::string& from, const std::string& to, game::SceneMove move,
               const e2e::TraceEvent& e) {
    const game::SceneChange* change = game::findSceneChange(from, to);
    if (!change || change->move != move) return false;
    if (move != game::SceneMove::Replace) return true;
    return traceName(change->transition.kind) == e.str("transition") &&
           std::abs(change->transition.seconds - e.num("seconds")) < 1e-3;
}

/// What a run went through, for the summary.
struct Coverage {
    std::map<std::string, int> changes; // "from -> to" and "push/pop"
    std::map<std::string, int> messages;
    std::map<std::string, int> gate; // what the grown-ups' gate saw: questions, answers, closings
    int inputs = 0;
};

/// The grown-ups' gate, followed from its log lines: a link message, and the url after it, only once the code
/// it asked was typed key by key (worked out here from the code and the keys, not taken from the gate's
/// word).
class GateWatch {
public:
    std::string see(const e2e::TraceEvent& e, Coverage& coverage) {
        if (e.ev == "log" && e.str("tag") == "gate") {
            const std::string text = e.str("text");
            std::array<int, 3> code{};
            int d = 0;
            if (std::sscanf(text.c_str(), "ask code %d %d %d", &code[0], &code[1], &code[2]) == 3) {
                code_ = code;
                asking_ = true;
                typed_.clear();
                unlocked_ = false;
                ++coverage.gate["asked"];
            } else if (std::sscanf(text.c_str(), "key %d", &d) == 1) {
                if (!asking_) return "a key typed with no code asked";
                typed_.push_back(d);
                ++coverage.gate["keys typed"];
            } else if (text.rfind("typed ", 0) == 0) {
                const bool right = asking_ && typed_.size() == code_.size() &&
                                   std::equal(typed_.begin(), typed_.end(), code_.begin());
                if (right != (text.find(" right") != std::string::npos))
                    return "the gate judged \"" + text + "\" after " + std::to_string(typed_.size()) +
                           " keys";
                unlocked_ = right;
                asking_ = false;
                ++coverage.gate[right ? "typed right" : "typed wrong"];
            } else {
                asking_ = false;
                ++coverage.gate[text];
            }
        } else if (e.ev == "message" && (e.str("text") == "rateUs" || e.str("text") == "moreGames")) {
            if (!unlocked_) return "a store link asked for without the right code";
            unlocked_ = false;
            linkDue_ = true;
        } else if (e.ev == "url") {
            if (!linkDue_) return "a url opened without the right code first";
            linkDue_ = false;
        }
        return "";
    }

private:
    std::array<int, 3> code_{}; // of the gate open, while `asking_`
    std::vector<int> typed_;
    bool asking_ = false, unlocked_ = false, linkDue_ = false;
};

/// Checks one run's trace; returns what went wrong, or nothing.
std::string checkTrace(const e2e::GameRunResult& run, const std::string& startScene, Coverage& coverage) {
    std::vector<std::string> stack;
    std::set<int> loops;
    bool startApplied = startScene == "Scene_Home";
    GateWatch gate;
    for (const auto& e : run.trace) {
        std::string at = " at t=" + std::to_string(e.t) + ": " + e.line;
        if (std::string fault = gate.see(e, coverage); !fault.empty()) return fault + at;
        if (e.ev == "store" && (e.str("key") == "coin" || e.str("key") == "COINS") && e.num("value") < 0)
            return "negative balance" + at;
        if (e.ev == "sound" && e.str("loop") == "true") {
            loops.insert(static_cast<int>(e.num("id")));
            if (loops.size() > 1) return "two music loops playing" + at;
        }
        if (e.ev == "stop") loops.erase(static_cast<int>(e.num("id")));
        if (e.ev == "message") ++coverage.messages[e.str("text")];
        if (e.ev != "scene") continue;
        std::string op = e.str("op"), scene = e.str("scene");
        if (op == "run") { // the launch's home, then the --start scene
            stack = {scene};
            startApplied = startApplied || scene == startScene;
        } else if (op == "push") {
            if (stack.empty() || !inTheFlow(stack.back(), scene, game::SceneMove::Push, e))
                return "push not allowed" + at;
            ++coverage.changes[stack.back() + " => " + scene + " (push)"];
            stack.push_back(scene);
        } else if (op == "pop") {
            if (stack.size() < 2 ||
                !inTheFlow(stack.back(), stack[stack.size() - 2], game::SceneMove::Pop, e))
                return "pop not allowed" + at;
            ++coverage.changes[stack.back() + " => " + stack[stack.size() - 2] + " (pop)"];
            stack.pop_back();
        } else if (op == "replace") {
            if (stack.empty()) return "replace before any scene" + at;
            if (!startApplied && scene == startScene && e.str("transition") == "none") {
                startApplied = true; // the --start jump
            } else {
                if (!inTheFlow(stack.back(), scene, game::SceneMove::Replace, e))
                    return "scene change not in the game's flow (from " + stack.back() + ")" + at;
                ++coverage.changes[stack.back() + " -> " + scene];
            }
            stack.back() = scene;
        } else {
            return "unknown scene operation" + at;
        }
    }
    if (!startApplied) return "the run never reached " + startScene;
    return "";
}

/// One part of the soak: where it starts, what it sets first, and a short scripted detour that brings the
/// random play to a place a child reaches only after a while (the shop's popups, a dressed animal, a
/// half-done step).
struct Segment {
    std::string scene;
    std::vector<std::string> args;
    std::string detour;
    double detourEnds = 0.5;
};

const std::vector<Segment>& segments() {
    static const std::vector<Segment> list = {
        {"Scene_Home", {}, "", 0.5},
        // the grown-ups' gate open in front of the random taps, two keys of its code typed (1 and 2)
        {"Scene_Home", {}, "at 1 tap 88 220\nat 1.4 tap 892 458\nat 1.7 tap 1008 458\n", 1.8},
        {"Scene_Home", {"--set", "ARRVAL=7"}, "at 6.6 tap 978 370\n", 6.7},
        // a bonus due again (the third, at a count of 4) and one collected: the bonus screen's two ways in
        // and out
        {"Scene_Home", {"--set", "ARRVAL=2", "--set", "DBCOUNT=4"}, "at 6.6 tap 978 370\n", 6.7},
        {"Scene_DailyBonus", {}, "", 0.5},
        {"Scene_DailyBonus", {}, "at 1.5 tap 968 100\n", 1.6},
        {"Scene_Selection", {}, "", 0.5},
        {"Scene_Loading", {"--set", "spa=1"}, "", 0.5},
        {"Scene_Spa", {"--set", "spa=2"}, "", 0.5},
        // the soap half used: the random play meets a step in progress and the later tools
        {"Scene_Spa", {"--set", "spa=0"}, soak::rubbing(4.5, {1008, 540}, {548, 300}, 120), 7.0},
        {"Scene_HairSalon", {"--set", "spa=0"}, "", 0.5},
        {"Scene_HairSalon", {"--set", "spa=1"}, soak::rubbing(5.0, {1008, 540}, {503, 265}, 8), 5.5},
        {"Scene_DressUp", {"--set", "coin=170", "--set", "spa=1"}, "", 0.5},
        // too few coins for a locked item: the store popup is up, a reward video has been watched once
        {"Scene_DressUp",
         {"--set", "coin=0", "--set", "spa=2", "--set", "cap4=0"},
         "at 5 tap 98 170\nat 5.5 tap 983 125\nat 7 tap 483 240\nat 9 tap 548 440\n",
         10.0},
        // every category worn: Next and the level-complete popup are within reach
        {"Scene_DressUp",
         {"--set", "spa=0"},
         "at 5 tap 98 365\nat 5.5 tap 983 560\nat 7 tap 98 270\nat 7.5 tap 983 560\nat 9 tap 98 170\n"
         "at 9.5 tap 983 560\nat 11 tap 98 90\nat 11.5 tap 983 560\nat 13 tap 153 520\n",
         18.5},
        // the same, and the popup's rate has opened the gate
        {"Scene_DressUp",
         {"--set", "spa=1"},
         "at 5 tap 98 365\nat 5.5 tap 983 560\nat 7 tap 98 270\nat 7.5 tap 983 560\nat 9 tap 98 170\n"
         "at 9.5 tap 983 560\nat 11 tap 98 90\nat 11.5 tap 983 560\nat 13 tap 153 520\nat 19 tap 698 400\n",
         19.3},
        {"Reward_Video", {}, "", 0.5},
    };
    return list;
}

} // namespace

TEST(Soak, RandomPlayThroughEveryScreenKeepsTheRulesAndNeverCrashes) {
    const double total = envNumber("FURBELLIA_SOAK_SECONDS", 300);
    const uint32_t baseSeed = static_cast<uint32_t>(envNumber("FURBELLIA_SOAK_SEED", 20261223));
    const auto& parts = segments();
    const double share = total / static_cast<double>(parts.size());
    // The store carries over from part to part, as a device's does.
    const e2e::ScratchDir scratchDir("soak");
    const std::filesystem::path& storeDir = scratchDir.path();
    std::string store = (storeDir / "soak.sqlite").string();
    Coverage coverage;
    double played = 0;

    // A part longer than a few minutes is cut into runs, so a game that quits (the exit dialog's yes) or
    // strands itself costs only its own run.
    const double runLength = 30;
    int run = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Segment& part = parts[i];
        for (double done = 0; done < share - 1e-6; done += runLength, ++run) {
            double length = std::min(runLength, share - done);
            uint32_t seed = baseSeed + static_cast<uint32_t>(run) * 7919u;
            std::string script = part.detour + soak::makeScript(seed, part.detourEnds, length);
            double until = part.detourEnds + length + 1;
            // A fixed day, so a replay on another day plays the same.
            // The game's own random numbers (the gate's codes) differ from run to run, as on a phone.
            std::vector<std::string> args = {"--start", part.scene,   "--until", std::to_string(until),
                                             "--date",  "2026-12-23", "--seed",  std::to_string(seed)};
            args.insert(args.end(), part.args.begin(), part.args.end());
            auto result = e2e::runGame(args, script, store);

            std::string replay = "replay: FURBELLIA_SOAK_SEED=" + std::to_string(baseSeed) +
                                 " FURBELLIA_SOAK_SECONDS=" + std::to_string(total) + " (run " +
                                 std::to_string(run) + ", script seed " + std::to_string(seed) + ", start " +
                                 part.scene + ")";
            ASSERT_EQ(result.status, 0) << replay << "\n" << result.errors.substr(0, 6000);
            ASSERT_EQ(result.errors.find("runtime error"), std::string::npos) << replay << "\n"
                                                                              << result.errors;
            ASSERT_EQ(result.errors.find("Sanitizer"), std::string::npos) << replay << "\n" << result.errors;
            std::string fault = checkTrace(result, part.scene, coverage);
            ASSERT_TRUE(fault.empty()) << replay << "\n" << fault;
            played += result.trace.empty() ? 0 : result.trace.back().t;
        }
    }

    std::printf("soak: %.0f s of virtual play in %d runs from seed %u\n", played, run, baseSeed);
    for (const auto& [change, n] : coverage.changes)
        std::printf("  %4d x %s\n", n, change.c_str());
    for (const auto& [text, n] : coverage.messages)
        std::printf("  %4d x message %s\n", n, text.c_str());
    for (const auto& [what, n] : coverage.gate)
        std::printf("  %4d x gate %s\n", n, what.c_str());
    EXPECT_GT(coverage.gate["asked"], 0) << "the random play never met the grown-ups' gate";
}
