/*
 * Runs the game with tap scripts that start at the home screen and checks the trace each run
 * leaves behind. Each test passes command-line options and a script to runGame, stops if the exit
 * status is not 0, then filters the returned events by kind and compares their fields, order and
 * times. The launch-day test chains runs through one store path, so its launches must stay in
 * order. The rate-link test chains runs through one seed instead: the code read from the first run
 * is typed in the later ones.
 */
#include "scenes/common/GrownUpGate.h"
#include "tests/e2e/support/GameRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string here, not an error, so a wrong name shows up
// only as a run without input.
std::string script(const std::string& name) {
    std::ifstream in(std::string(FURBELLIA_SOURCE_DIR) + "/tests/e2e/scripts/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Order and repeats are kept, so comparing the result checks the whole sequence of messages, not
// just which ones occur.
std::vector<std::string> texts(const e2e::GameRunResult& run) {
    std::vector<std::string> out;
    for (const auto& e : run.events("message"))
        out.push_back(e.str("text"));
    return out;
}

} // namespace

TEST(HomeFlow, ExitDialogSendsItsMessagesAndYesEndsWithStatusZero) {
    auto run = e2e::runGame({"--until", "20"}, script("home_exit_dialog.txt"));
    ASSERT_EQ(run.status, 0) << run.errors;

    auto scenes = run.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0].str("op"), "run");
    EXPECT_EQ(scenes[0].str("scene"), "Scene_Home");

    // Counting the starts as well as checking the loop flag catches music that is started twice.
    int loops = 0;
    for (const auto& s : run.events("sound"))
        if (s.str("file") == "m_bg.mp3") {
            ++loops;
            EXPECT_EQ(s.str("loop"), "true");
        }
    EXPECT_EQ(loops, 1);

    EXPECT_EQ(texts(run), (std::vector<std::string>{"showSlot1", "icon2", "showSlot1"}));
    auto java = run.events("java");
    ASSERT_EQ(java.size(), 2u);
    // The trace records each call even though the class is not found in this run, so both calls
    // can be checked without a Java side.
    for (const auto& j : java) {
        EXPECT_EQ(j.str("class"), "com/quillbeck/furbellia/AdmobManager");
        EXPECT_EQ(j.str("method"), "ShowInterstitialAd");
        EXPECT_EQ(j.str("signature"), "()V");
        EXPECT_EQ(j.str("found"), "false");
    }

    auto exits = run.events("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].num("status"), 0);
    EXPECT_NEAR(exits[0].t, 3.2, 0.1);
}

TEST(HomeFlow, PlayOpensTheBonusOnAFreshInstallAndTheSelectionOnceAllAreCollected) {
    struct Case {
        std::vector<std::string> args;
        std::string scene, transition;
    };
    // The rows with ARRVAL=2 sit around the limit: a DBCOUNT of 3 goes to the selection, while 4
    // and 5 open the bonus.
    const Case cases[] = {
        {{}, "Scene_DailyBonus", "fade"},
        {{"--set", "ARRVAL=7"}, "Scene_Selection", "pageturn"},
        {{"--set", "ARRVAL=2", "--set", "DBCOUNT=4"}, "Scene_DailyBonus", "fade"},
        {{"--set", "ARRVAL=2", "--set", "DBCOUNT=3"}, "Scene_Selection", "pageturn"},
        {{"--set", "ARRVAL=2", "--set", "DBCOUNT=5"}, "Scene_DailyBonus", "fade"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        // 20810 is the day number of 2026-12-23, counted from 1970-01-01. With the stored day
        // equal to the launch day, the launch leaves DBCOUNT as the row set it.
        args.insert(args.end(), {"--date", "2026-12-23", "--set", "DBDAY=20810"});
        auto run = e2e::runGame(args, script("home_play.txt"));
        ASSERT_EQ(run.status, 0) << run.errors;
        std::vector<e2e::TraceEvent> replaced;
        // The home screen arrives with the op "run", so keeping only "replace" leaves the change
        // made by the play button.
        for (const auto& e : run.events("scene"))
            if (e.str("op") == "replace") replaced.push_back(e);
        ASSERT_EQ(replaced.size(), 1u) << c.scene;
        EXPECT_EQ(replaced[0].str("scene"), c.scene);
        EXPECT_EQ(replaced[0].str("transition"), c.transition);
        EXPECT_NEAR(replaced[0].num("seconds"), 1.0, 1e-6);
        EXPECT_NEAR(replaced[0].t, 6.7, 0.05);
    }
}

TEST(HomeFlow, TheCountRisesOnceOnEachNewLaunchDayUpToTheDueBonus) {
    auto fresh = e2e::runGame({"--date", "2026-12-22", "--until", "1"}, "");
    ASSERT_EQ(fresh.status, 0) << fresh.errors;
    EXPECT_EQ(fresh.lastStored("DBDAY"), 20809);
    EXPECT_EQ(fresh.lastStored("DBCOUNT", -1), -1) << "a fresh install keeps the first bonus due at 0";

    // One bonus collected; then launches on these days, with the count each leaves in the store.
    std::string store = fresh.storePath;
    struct Launch {
        const char* date;
        long count;
    };
    long count = 0;
    bool first = true;
    // Repeated dates must not raise the count, and the gap of 17 days before 2027-01-09 raises it
    // by one only, from 2 to 3. The next new day leaves it at 3.
    for (Launch l : {Launch{"2026-12-22", 1}, Launch{"2026-12-22", 1}, Launch{"2026-12-23", 2},
                     Launch{"2026-12-23", 2}, Launch{"2027-01-09", 3}, Launch{"2027-01-10", 3}}) {
        std::vector<std::string> args = {"--date", l.date, "--until", "1"};
        // Only the first launch sets values; later ones must live on what the store holds. DBDAY=0
        // is needed because the fresh run already stored 20809, which would make 2026-12-22 an old
        // day.
        if (first) args.insert(args.end(), {"--set", "ARRVAL=1", "--set", "DBDAY=0"});
        first = false;
        auto run = e2e::runGame(args, "", store);
        ASSERT_EQ(run.status, 0) << run.errors;
        // A launch that stores no DBCOUNT falls back to the count carried over from the launch
        // before.
        count = run.lastStored("DBCOUNT", count);
        EXPECT_EQ(count, l.count) << l.date;
    }

    auto play = e2e::runGame({"--date", "2027-01-10"}, script("home_play.txt"), store);
    ASSERT_EQ(play.status, 0) << play.errors;
    bool bonusOpened = false;
    for (const auto& e : play.events("scene"))
        bonusOpened = bonusOpened || (e.str("op") == "replace" && e.str("scene") == "Scene_DailyBonus");
    EXPECT_TRUE(bonusOpened);
}

TEST(HomeFlow, TheRateLinkLeavesOnlyAfterTheGrownUpsCodeAndTheSeedAsksTheSameCode) {
    // The code depends on the seed, so a first run asks and the next ones, with the same seed, type on the
    // keys.
    auto play = [](const std::string& extra) {
        return e2e::runGame({"--seed", "424242", "--until", "3"}, "at 1 tap 88 220\n" + extra);
    };
    // Without a question in the log this returns an empty string, which makes the sscanf check
    // below stop the test.
    auto asked = [](const e2e::GameRunResult& run) {
        for (const auto& e : run.events("log"))
            if (e.str("tag") == "gate" && e.str("text").rfind("ask ", 0) == 0) return e.str("text");
        return std::string();
    };
    // The taps fall at 1.5, 1.8 and 2.1 s, after the button's tap at 1 s and before the run ends
    // at 3 s.
    auto typing = [](std::array<int, 3> digits) {
        std::string script;
        for (int k = 0; k < 3; ++k) {
            const engine::Vec2 key = game::GrownUpGate::keyAt(digits[k]);
            script += "at " + std::to_string(1.5 + 0.3 * k) + " tap " +
                      std::to_string(static_cast<int>(key.x)) + " " +
                      std::to_string(static_cast<int>(key.y)) + "\n";
        }
        return script;
    };
    auto first = play("");
    ASSERT_EQ(first.status, 0) << first.errors;
    const std::string question = asked(first);
    std::array<int, 3> code{};
    ASSERT_EQ(std::sscanf(question.c_str(), "ask code %d %d %d for rateUs", &code[0], &code[1], &code[2]), 3)
        << question;
    EXPECT_TRUE(first.events("url").empty()) << "the button alone opens nothing";

    // For a code of 4 7 2 the tries are 472, 742 and 477. The swapped try is wrong only because
    // the digits of a code differ.
    const struct {
        std::array<int, 3> typed;
        bool right;
    } tries[] = {{code, true}, {{code[1], code[0], code[2]}, false}, {{code[0], code[1], code[1]}, false}};
    for (const auto& [typed, right] : tries) {
        SCOPED_TRACE("typed " + std::to_string(typed[0]) + std::to_string(typed[1]) +
                     std::to_string(typed[2]));
        auto run = play(typing(typed));
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(asked(run), question) << "the same seed asks the same";
        std::vector<std::string> out; // what left for the store, in order
        // Walks the whole trace instead of one kind of event, since the message has to come before
        // the link.
        for (const auto& e : run.trace)
            if (e.ev == "url" || (e.ev == "message" && e.str("text") == "rateUs"))
                out.push_back(e.ev == "url" ? "url " + e.str("url") : "message rateUs");
        const std::vector<std::string> opened = {"message rateUs",
                                                 "url market://details?id=com.quillbeck.furbellia"};
        EXPECT_EQ(out, right ? opened : std::vector<std::string>{});
    }
}
