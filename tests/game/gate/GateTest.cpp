// The grown-ups' gate in front of the four links out of the game: the home screen's rate and more-games
// buttons and the level-complete popup's "Rate" and "More games".

#include "app/BackgroundMusic.h"
#include "engine/scene/Label.h"
#include "engine/services/Services.h"
#include "scenes/dressup/Scene_DressUp.h"
#include "scenes/menu/Scene_Home.h"
#include "tests/e2e/support/GameRun.h"
#include "tests/game/gate/GateDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <regex>
#include <set>

using namespace engine;
using game::GrownUpGate;

namespace {

// Screen points of the buttons, used in place of node names so that a tap goes wherever a finger
// would, even with the gate on top. They must be kept in step with the two screens' layouts.
constexpr Vec2 kHomeRate{88, 220}, kHomeMoreGames{88, 320}, kHomePlay{978, 370};
constexpr Vec2 kPopupRate{698, 400}, kPopupMoreGames{548, 165};
constexpr Vec2 kPopupHome{398, 400}, kPopupAgain{398, 285}, kPopupNext{698, 285};

enum class Where { Home, DressUp };

// One way out of the game: where its button is, and the message and address expected after a right
// answer.
struct Link {
    const char* name;
    Where where;
    Vec2 button;
    const char* message;
    const char* url;
};

// The popup's links must send the same message and address as their counterparts on the home
// screen.
const Link kLinks[] = {
    {"home rate", Where::Home, kHomeRate, "rateUs", "market://details?id=com.quillbeck.furbellia"},
    {"home more games", Where::Home, kHomeMoreGames, "moreGames",
     "https://play.google.com/store/apps/developer?id=qbeck"},
    {"popup rate", Where::DressUp, kPopupRate, "rateUs", "market://details?id=com.quillbeck.furbellia"},
    {"popup more games", Where::DressUp, kPopupMoreGames, "moreGames",
     "https://play.google.com/store/apps/developer?id=qbeck"},
};

// Holds one engine at a time and reads its trace, the ordered record of what the game sent, opened
// and logged.
class GateTest : public ::testing::Test {
public:
    GateTest() { fresh(); }

    HeadlessEngine& eng() { return *engine_; }
    // Everything taken from the old engine, nodes and the gate included, is gone after this. The
    // music class is reached through a static function outside the engine, so it is reset
    // separately.
    void fresh() {
        engine_.reset();
        engine_.emplace();
        game::BackgroundMusic::forget();
    }

    /// Brings a fresh game to the screen of `where`, with its link buttons ready to press.
    void reach(Where where) {
        fresh();
        if (where == Where::Home) {
            eng().runScene(Scene_Home::createScene());
            eng().advanceTo(6.5); // the intro done, play grown
            return;
        }
        eng().runScene(Scene_DressUp::createScene());
        eng().advanceTo(5.0);
        // Wearing the first free item of all four categories brings up the Next button. The 1.1 s
        // wait lets each item land, because taps during a flight are ignored.
        for (int c = 0; c < 4; ++c) {
            eng().tap(Scene_DressUp::categoryHome[c]);
            eng().tap(Scene_DressUp::itemSlots[0] + Scene_DressUp::kItemButtonOffset);
            eng().advance(1.1);
        }
        eng().tapNode(eng().findByName("nextButton"));
        eng().advance(5.5); // the level-complete popup has settled
        // Stops reach() only; the calling test would go on, and its own check for an open gate
        // would then fail.
        ASSERT_NEAR(eng().findByName("completePopup")->getScale(), 1.0, 1e-3);
    }

    // Parses the whole trace again on each call, so an index taken earlier from traceSize() still
    // marks the same event in the longer list.
    std::vector<e2e::TraceEvent> trace() {
        std::vector<e2e::TraceEvent> out;
        std::istringstream lines(eng().traceText());
        for (std::string line; std::getline(lines, line);)
            out.push_back(e2e::parseTraceLine(line));
        return out;
    }
    /// The trace from event `from` on, as "ev text" for messages and urls and the gate's own log lines.
    std::vector<std::string> outcomes(size_t from) {
        // Keeps the order of the trace, so a comparison with an expected list also checks that the
        // message goes out before the address is opened.
        std::vector<std::string> out;
        auto all = trace();
        for (size_t i = from; i < all.size(); ++i) {
            const auto& e = all[i];
            if (e.ev == "message") out.push_back("message " + e.str("text"));
            if (e.ev == "url") out.push_back("url " + e.str("url"));
        }
        return out;
    }
    size_t traceSize() { return trace().size(); }
    // Covers the whole run since the last fresh(), not just the events after a mark.
    std::vector<std::string> gateLogs() {
        std::vector<std::string> out;
        for (const auto& e : trace())
            if (e.ev == "log" && e.str("tag") == "gate") out.push_back(e.str("text"));
        return out;
    }
    int plays(const std::string& file) { return eng().countPlays(file); }

private:
    std::optional<HeadlessEngine> engine_;
};

// Runs every link from the press through the question to the right answer, and checks after each
// step that nothing went out early or twice.
TEST_F(GateTest, EachLinkAsksAGrownUpFirstAndOnlyTheRightAnswerSendsItOnce) {
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.name);
        reach(link.where);
        size_t before = traceSize();
        eng().tap(link.button);
        eng().advanceFrames(1);

        ASSERT_TRUE(gatetest::isOpen(eng()));
        EXPECT_EQ(plays("m_grown_up.mp3"), 1) << "the spoken prompt";
        // The popup's buttons ask for an interstitial whatever they do; nothing else goes out.
        std::vector<std::string> sent = outcomes(before);
        EXPECT_EQ(sent, link.where == Where::DressUp ? std::vector<std::string>{"message showSlot1"}
                                                     : std::vector<std::string>{});
        GrownUpGate* gate = gatetest::gate(eng());
        // The same text is expected on the label and in the log line, for instance "3 + 5 = ?"
        // when the two numbers are 3 and 5.
        const std::string sum =
            std::to_string(gate->first()) + " + " + std::to_string(gate->second()) + " = ?";
        EXPECT_EQ(static_cast<Label*>(eng().findByName("gateQuestion"))->getString(), sum);
        ASSERT_EQ(gateLogs().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
        // answers after it open.
        EXPECT_EQ(gateLogs()[0].rfind("ask " + sum + " answers ", 0), 0u) << gateLogs()[0];

        // Moves the mark past the popup's ad request, so the list below holds only what the answer
        // sends.
        before = traceSize();
        gatetest::answer(eng(), true);
        EXPECT_FALSE(gatetest::isOpen(eng()));
        EXPECT_EQ(outcomes(before), (std::vector<std::string>{std::string("message ") + link.message,
                                                              std::string("url ") + link.url}));
        // Gives a late repeat a second to appear before the addresses are counted.
        eng().advance(1.0);
        EXPECT_EQ(eng().urls().size(), 1u);
        EXPECT_EQ(eng().scene()->getName(), link.where == Where::Home ? "Scene_Home" : "Scene_DressUp");
    }
}

// Tries all three ways on all four links, twelve fresh games in all.
TEST_F(GateTest, AWrongAnswerTheCloseButtonOrTheBackKeyCloseItAndSendNothing) {
    // A way of shutting the gate, as a function that gets the fixture and acts on the open gate.
    struct Way {
        const char* name;
        std::function<void(GateTest&)> shut;
    };
    const Way ways[] = {
        {"wrong answer", [](GateTest& t) { gatetest::answer(t.eng(), false); }},
        {"close button",
         [](GateTest& t) {
             // The close button is tapped at its resting place, so the pop-in must be over first.
             // answer() waits by itself, and the back key needs no position.
             t.eng().advance(gatetest::kSettle);
             t.eng().tap(GrownUpGate::kCloseAt);
         }},
        {"back key", [](GateTest& t) { t.eng().keyBack(); }},
    };
    for (const Link& link : kLinks) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(link.name) + ", " + way.name);
            reach(link.where);
            eng().tap(link.button);
            eng().advanceFrames(1);
            ASSERT_TRUE(gatetest::isOpen(eng()));
            // Taken after the gate has opened, because the popup's button has already sent its ad
            // request by then.
            const size_t before = traceSize();
            way.shut(*this);
            // Longer than the one-second fade between scenes, so a back key that got through to
            // the screen would have left it by now.
            eng().advance(1.5);
            EXPECT_FALSE(gatetest::isOpen(eng()));
            EXPECT_TRUE(outcomes(before).empty()) << "the back key reached the screen, or a link went out";
            EXPECT_TRUE(eng().urls().empty());
            // The node may be missing on a screen, so it is looked up before its visibility is
            // asked.
            EXPECT_FALSE(eng().findByName("exitShade") && eng().findByName("exitShade")->isVisible());
            EXPECT_EQ(eng().scene()->getName(), link.where == Where::Home ? "Scene_Home" : "Scene_DressUp");
            // No second try at the same question: the next press asks again.
            eng().tap(link.button);
            eng().advanceFrames(1);
            EXPECT_TRUE(gatetest::isOpen(eng()));
            const auto logs = gateLogs();
            // Two questions are expected, one from before the gate was shut and one from the new
            // press. Log lines that do not start with "ask " are not counted.
            EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                                    [](const std::string& l) { return l.rfind("ask ", 0) == 0; }),
                      2);
        }
    }
}

// Presses the answers at random, then everywhere else, and counts how many links open.
TEST_F(GateTest, RandomTapsOpenALinkOnlyAsOftenAsChanceAllowsAndNeverOutsideTheAnswers) {
    reach(Where::Home);
    // The fixed seed repeats the same taps on every run. The distributions may draw other numbers
    // with another standard library, which is why the checks allow a range.
    std::mt19937 rng(16);
    // True inside a box reaching 75 to each side and 62 up and down from the centre of an answer.
    auto onAnswer = [](Vec2 p) {
        for (Vec2 at : GrownUpGate::kAnswerAt)
            if (std::abs(p.x - at.x) <= 75 && std::abs(p.y - at.y) <= 62) return true;
        return false;
    };
    auto tapOnce = [&](Vec2 p) {
        // An answer or the close button shuts the gate, while other taps leave it open. It is
        // therefore opened again only when needed, and each tap meets an open gate.
        if (!gatetest::isOpen(eng())) {
            eng().tap(kHomeRate);
            eng().advance(gatetest::kSettle);
        }
        // Counted after the gate has been reopened, so the result is what this one tap opened: 0
        // or 1.
        const size_t links = eng().urls().size();
        eng().tap(p);
        eng().advanceFrames(1);
        return eng().urls().size() - links;
    };

    // A child pressing one of the big buttons at random: right about one time in three.
    const int presses = 100;
    size_t opened = 0;
    for (int i = 0; i < presses; ++i) {
        int button = std::uniform_int_distribution<int>(0, 2)(rng);
        // Offsets up to 60 and 45 stay inside the 75 by 62 box, so every one of these taps lands
        // on an answer.
        Vec2 p = GrownUpGate::kAnswerAt[button] + Vec2(std::uniform_real_distribution<float>(-60, 60)(rng),
                                                       std::uniform_real_distribution<float>(-45, 45)(rng));
        opened += tapOnce(p);
    }
    // One in three, give or take three standard deviations (about 14 in 100).
    EXPECT_LE(opened, 33u + 14u);
    EXPECT_GE(opened, 33u - 14u) << "the right answer does open the link";

    // Anywhere else on the screen, however often: never.
    int elsewhere = 0;
    // Points on an answer are drawn again without being counted, so exactly 100 taps are made
    // elsewhere.
    while (elsewhere < presses) {
        Vec2 p(std::uniform_real_distribution<float>(0, 1096)(rng),
               std::uniform_real_distribution<float>(0, 640)(rng));
        if (onAnswer(p)) continue;
        ++elsewhere;
        EXPECT_EQ(tapOnce(p), 0u) << "a tap at " << p.x << ", " << p.y << " opened a link";
    }
}

// Taps and drags over the covered buttons must reach none of them.
TEST_F(GateTest, WhileOpenItTakesEveryTouchMeantForTheButtonsBeneath) {
    struct Case {
        const char* name;
        Where where;
        Vec2 opener;
        // These points must also miss the gate's answers and its close button, or the gate would
        // shut and the check that it is still open would fail.
        std::vector<Vec2> beneath;
    };
    const Case cases[] = {
        {"home", Where::Home, kHomeRate, {kHomePlay, kHomeMoreGames, kHomeRate}},
        {"popup", Where::DressUp, kPopupRate, {kPopupHome, kPopupAgain, kPopupNext, kPopupRate, {98, 365}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.where);
        eng().tap(c.opener);
        eng().advance(gatetest::kSettle);
        // Both marks follow the opening press, which makes its own click and, on the popup, sends
        // an ad request.
        const size_t before = traceSize();
        const int clicks = plays("m_click.mp3");
        for (Vec2 p : c.beneath) {
            eng().tap(p);
            // A drag is tried as well as a tap, since a button could respond to a touch that
            // moves.
            eng().drag(p.x, p.y, p.x + 40, p.y - 40, 0.2);
        }
        eng().advance(1.5);
        EXPECT_TRUE(gatetest::isOpen(eng()));
        EXPECT_EQ(plays("m_click.mp3"), clicks) << "a button beneath answered";
        EXPECT_TRUE(outcomes(before).empty());
        EXPECT_EQ(eng().scene()->getName(), c.where == Where::Home ? "Scene_Home" : "Scene_DressUp");
        // Only the scene started by reach() is in the history, so no change was even begun.
        EXPECT_EQ(eng().sceneHistory().size(), 1u);
    }
}

// Covers a second opening while a question stands, and links pressed after the screen has begun to
// leave.
TEST_F(GateTest, NeverOpensTwiceAtOnceNorWhileTheScreenIsLeaving) {
    reach(Where::Home);
    // Belongs to the current scene and must not be used after the next reach(), which drops the
    // engine.
    GrownUpGate* gate = gatetest::gate(eng());
    ASSERT_TRUE(gate->open("rateUs"));
    // A copy and not a reference, so the comparison after the refused call would notice new
    // answers.
    const auto asked = gate->answers();
    EXPECT_FALSE(gate->open("moreGames"));
    EXPECT_EQ(gate->answers(), asked);
    EXPECT_EQ(plays("m_grown_up.mp3"), 1);
    EXPECT_EQ(gateLogs().size(), 1u);
    gatetest::answer(eng(), true);
    EXPECT_EQ(eng().urls(), std::vector<std::string>{"market://details?id=com.quillbeck.furbellia"})
        << "the first opening's message stands";

    // Home: play is spinning out of the screen when a link is pressed.
    reach(Where::Home);
    eng().tap(kHomePlay);
    // Counted after play's own click; the two refused links must add none.
    const int clicks = plays("m_click.mp3");
    eng().tap(kHomeRate);
    eng().tap(kHomeMoreGames);
    EXPECT_FALSE(gatetest::isOpen(eng()));
    EXPECT_EQ(plays("m_click.mp3"), clicks);

    // The popup: its home button and a link pressed before the next frame, or the back key and a link.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "home button");
        reach(Where::DressUp);
        if (byBackKey) {
            eng().keyBack();
        } else {
            // Down and up without a tap's passing time, so that the link is pressed before the
            // next frame, when the leaving has only just been asked for.
            eng().touchDown(kPopupHome.x, kPopupHome.y);
            eng().touchUp(kPopupHome.x, kPopupHome.y);
        }
        eng().touchDown(kPopupRate.x, kPopupRate.y);
        eng().touchUp(kPopupRate.x, kPopupRate.y);
        EXPECT_FALSE(gatetest::isOpen(eng()));
        // The spoken prompt comes with each opening, so its absence shows that the gate did not
        // open even for a moment.
        EXPECT_EQ(plays("m_grown_up.mp3"), 0);
    }
}

// Collects many questions from one seed, checks the rules on each, and then compares whole runs
// with the same and with another seed.
TEST_F(GateTest, QuestionsAreSumsOfTwoDigitsWithTwoNearWrongAnswersInAnyOrderAndReplayFromTheSeed) {
    auto ask = [&](std::uint64_t seed, int times) {
        fresh();
        // Seeded after the new engine exists and before the scene is made, so that whatever the
        // scene and the gate draw follows from the seed.
        Services::random().seed(seed);
        eng().runScene(Scene_Home::createScene());
        GrownUpGate* gate = gatetest::gate(eng());
        std::vector<std::array<int, 5>> asked;
        for (int i = 0; i < times; ++i) {
            gate->open("rateUs");
            const auto& a = gate->answers();
            // The numbers are copied out before the gate is closed, and the next opening replaces
            // them.
            asked.push_back({gate->first(), gate->second(), a[0], a[1], a[2]});
            // The gate refuses to open while it is open, so without this every later entry would
            // repeat the first question.
            eng().keyBack();
        }
        return asked;
    };
    const auto asked = ask(7, 300);
    // Despite its name, firsts gathers both numbers of each sum; rightAt gathers the positions at
    // which the right answer stood.
    std::set<int> firsts, rightAt;
    for (const auto& [a, b, x, y, z] : asked) {
        firsts.insert(a);
        firsts.insert(b);
        ASSERT_TRUE(a >= 2 && a <= 9 && b >= 2 && b <= 9) << a << " + " << b;
        const std::array<int, 3> answers{x, y, z};
        ASSERT_EQ(std::set<int>(answers.begin(), answers.end()).size(), 3u) << "three different answers";
        // Together with the check for three different values, this leaves exactly one right button
        // and two wrong ones.
        ASSERT_EQ(std::count(answers.begin(), answers.end(), a + b), 1);
        for (int k = 0; k < 3; ++k) {
            // Sums run from 4 to 18. For 2 + 2 the wrong answers may lie between 1 and 7, and for
            // 9 + 9 only between 15 and 17, since 18 is the highest number allowed.
            ASSERT_TRUE(answers[k] >= 1 && answers[k] <= 18);
            ASSERT_LE(std::abs(answers[k] - (a + b)), 3) << "a wrong answer a child would take for right";
            if (answers[k] == a + b) rightAt.insert(k);
        }
    }
    // The digits 2 to 9 are eight values, and 300 questions give 600 draws in which to meet them
    // all.
    EXPECT_EQ(firsts.size(), 8u) << "every digit from 2 to 9 comes up";
    EXPECT_EQ(rightAt.size(), 3u) << "the right answer stands on every button";
    // Compares every number and the order of the answers over all 300 questions, which a replay
    // from the seed must reproduce.
    EXPECT_EQ(ask(7, 300), asked) << "the same seed asks the same";
    EXPECT_NE(ask(8, 300), asked);
}

} // namespace
