// The grown-ups' gate in front of the four links out of the game: the home screen's rate and more-games
// buttons and the level-complete popup's "Rate" and "More games".

#include "app/BackgroundMusic.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/services/Services.h"
#include "scenes/dressup/Scene_DressUp.h"
#include "scenes/menu/Scene_Home.h"
#include "tests/e2e/support/GameRun.h"
#include "tests/game/gate/GateDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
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

struct Link {
    const char* name;
    Where where;
    Vec2 button;
    const char* node; // the button's node
    const char* message;
    const char* url;
};

const Link kLinks[] = {
    {"home rate", Where::Home, kHomeRate, "rate", "rateUs", "market://details?id=com.quillbeck.furbellia"},
    {"home more games", Where::Home, kHomeMoreGames, "moreGames", "moreGames",
     "https://play.google.com/store/apps/developer?id=qbeck"},
    {"popup rate", Where::DressUp, kPopupRate, "rateButton", "rateUs",
     "market://details?id=com.quillbeck.furbellia"},
    {"popup more games", Where::DressUp, kPopupMoreGames, "moreGamesButton", "moreGames",
     "https://play.google.com/store/apps/developer?id=qbeck"},
};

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

    std::vector<e2e::TraceEvent> trace() {
        std::vector<e2e::TraceEvent> out;
        std::istringstream lines(eng().traceText());
        for (std::string line; std::getline(lines, line);)
            out.push_back(e2e::parseTraceLine(line));
        return out;
    }
    /// The messages and urls in the trace from event `from` on, as "message TEXT" and "url URL".
    std::vector<std::string> outcomes(size_t from) {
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
    std::vector<std::string> gateLogs() {
        std::vector<std::string> out;
        for (const auto& e : trace())
            if (e.ev == "log" && e.str("tag") == "gate") out.push_back(e.str("text"));
        return out;
    }
    int asked() {
        const auto logs = gateLogs();
        return static_cast<int>(std::count_if(logs.begin(), logs.end(),
                                              [](const std::string& l) { return l.rfind("ask ", 0) == 0; }));
    }
    int plays(const std::string& file) { return eng().countPlays(file); }
    void tapOpener(Vec2 at) {
        eng().tap(at);
        eng().advanceFrames(1);
    }

private:
    std::optional<HeadlessEngine> engine_;
};

std::string spelled(const std::array<int, GrownUpGate::kDigits>& code) {
    std::string out;
    // Appended piece by piece: GCC 12 at -O3 takes `" " + std::string` (an insert at the front) for an
    // overlapping copy and warns falsely (-Wrestrict), which -Werror turns into a failed Release build.
    for (int d : code) {
        if (!out.empty()) out += ' ';
        out += std::to_string(d);
    }
    return out;
}

TEST_F(GateTest, EachLinkAsksAGrownUpFirstAndOnlyTheRightCodeSendsItOnce) {
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.name);
        reach(link.where);
        size_t before = traceSize();
        tapOpener(link.button);

        ASSERT_TRUE(gatetest::isOpen(eng()));
        EXPECT_EQ(plays("m_grown_up.mp3"), 1) << "the spoken prompt";
        // The popup's buttons ask for an interstitial whatever they do; nothing else goes out.
        std::vector<std::string> sent = outcomes(before);
        EXPECT_EQ(sent, link.where == Where::DressUp ? std::vector<std::string>{"message showSlot1"}
                                                     : std::vector<std::string>{});
        GrownUpGate* gate = gatetest::gate(eng());
        const auto code = gate->code();
        EXPECT_EQ(static_cast<Label*>(eng().findByName("gateWords"))->getString(),
                  GrownUpGate::inWords(code));
        ASSERT_EQ(gateLogs(), std::vector<std::string>{"ask code " + spelled(code) + " for " + link.message});

        // The digits typed show as they come; only the third one judges.
        eng().advance(gatetest::kSettle);
        before = traceSize();
        for (int k = 0; k < GrownUpGate::kDigits; ++k) {
            EXPECT_TRUE(gatetest::isOpen(eng()));
            EXPECT_TRUE(outcomes(before).empty());
            eng().tap(GrownUpGate::keyAt(code[k]));
            if (k < GrownUpGate::kDigits - 1) {
                EXPECT_EQ(
                    static_cast<Label*>(eng().findByName("gateTyped" + std::to_string(k + 1)))->getString(),
                    std::to_string(code[k]));
            }
        }
        eng().advanceFrames(1);
        EXPECT_FALSE(gatetest::isOpen(eng()));
        EXPECT_EQ(outcomes(before), (std::vector<std::string>{std::string("message ") + link.message,
                                                              std::string("url ") + link.url}));
        EXPECT_EQ(gateLogs().back(), "typed " + spelled(code) + " right");
        eng().advance(1.0);
        EXPECT_EQ(eng().urls().size(), 1u);
        EXPECT_EQ(eng().scene()->getName(), link.where == Where::Home ? "Scene_Home" : "Scene_DressUp");
        // A right code leaves no rest: the button asks again at once.
        tapOpener(link.button);
        EXPECT_TRUE(gatetest::isOpen(eng()));
    }
}

TEST_F(GateTest, AWrongCodeTheCloseButtonOrTheBackKeyCloseItAndSendNothing) {
    struct Way {
        const char* name;
        std::function<void(GateTest&)> shut;
        bool rests; // the buttons that open the gate do nothing for a while after
    };
    const Way ways[] = {
        {"wrong code", [](GateTest& t) { gatetest::answer(t.eng(), false); }, true},
        {"right digits but one",
         [](GateTest& t) {
             t.eng().advance(gatetest::kSettle);
             const auto code = gatetest::gate(t.eng())->code();
             for (int d : {code[0], code[1], (code[2] + 1) % 10}) // the last digit wrong
                 t.eng().tap(GrownUpGate::keyAt(d));
         },
         true},
        {"close button",
         [](GateTest& t) {
             t.eng().advance(gatetest::kSettle);
             t.eng().tap(GrownUpGate::kCloseAt);
         },
         false},
        {"back key", [](GateTest& t) { t.eng().keyBack(); }, false},
    };
    for (const Link& link : kLinks) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(link.name) + ", " + way.name);
            reach(link.where);
            tapOpener(link.button);
            ASSERT_TRUE(gatetest::isOpen(eng()));
            const size_t before = traceSize();
            way.shut(*this);
            eng().advanceFrames(1);
            EXPECT_FALSE(gatetest::isOpen(eng()));
            const double shutAt = eng().now();
            EXPECT_TRUE(outcomes(before).empty()) << "the back key reached the screen, or a link went out";
            EXPECT_TRUE(eng().urls().empty());
            EXPECT_FALSE(eng().findByName("exitShade") && eng().findByName("exitShade")->isVisible());
            EXPECT_EQ(eng().scene()->getName(), link.where == Where::Home ? "Scene_Home" : "Scene_DressUp");
            if (way.rests) {
                EXPECT_TRUE(gateLogs().back().find(" wrong") != std::string::npos) << gateLogs().back();
                // Hammered for the next 3 s, the button does nothing at all: no click, no ad, no new code.
                const int clicks = plays("m_click.mp3");
                const size_t quiet = traceSize();
                while (eng().now() < shutAt + GrownUpGate::kRestAfterWrong - 0.1) {
                    tapOpener(link.button);
                    eng().advance(0.2);
                }
                EXPECT_FALSE(gatetest::isOpen(eng()));
                EXPECT_EQ(plays("m_click.mp3"), clicks);
                EXPECT_TRUE(outcomes(quiet).empty());
                EXPECT_EQ(asked(), 1);
                eng().advanceTo(shutAt + GrownUpGate::kRestAfterWrong + 0.05);
            }
            // No second try at the same code: the next press asks again.
            tapOpener(link.button);
            EXPECT_TRUE(gatetest::isOpen(eng()));
            EXPECT_EQ(asked(), 2);
        }
    }
}

TEST_F(GateTest, NothingOfTheGateThatTakesATapLiesOverTheButtonsThatOpenIt) {
    for (Where where : {Where::Home, Where::DressUp}) {
        SCOPED_TRACE(where == Where::Home ? "home" : "popup");
        reach(where);
        // Each opener's box over a whole breath of the home screen's buttons (they widen to 1.3).
        std::vector<Rect> openers;
        for (const Link& link : kLinks) {
            if (link.where != where) continue;
            Node* button = eng().findByName(link.node);
            ASSERT_NE(button, nullptr) << link.node;
            openers.push_back(HeadlessEngine::worldBox(button));
        }
        for (int f = 0; f < 200; ++f) {
            eng().advanceFrames(1);
            size_t i = 0;
            for (const Link& link : kLinks) {
                if (link.where != where) continue;
                const Rect box = HeadlessEngine::worldBox(eng().findByName(link.node));
                Rect& all = openers[i++];
                const float x0 = std::min(all.getMinX(), box.getMinX()),
                            y0 = std::min(all.getMinY(), box.getMinY());
                const float x1 = std::max(all.getMaxX(), box.getMaxX()),
                            y1 = std::max(all.getMaxY(), box.getMaxY());
                all = Rect(x0, y0, x1 - x0, y1 - y0);
            }
        }
        tapOpener(where == Where::Home ? kHomeRate : kPopupRate);
        ASSERT_TRUE(gatetest::isOpen(eng()));
        auto* keypad = dynamic_cast<Menu*>(eng().findByName("gateKeypad"));
        ASSERT_NE(keypad, nullptr);
        // From the first frame open, through the pop-in, to rest: whatever takes a tap is clear of them all.
        int taking = 0;
        for (int f = 0; f < 30; ++f) {
            if (keypad->isEnabled()) {
                ++taking;
                for (const auto* item : keypad->getChildren()) {
                    const Rect box = HeadlessEngine::worldBox(item);
                    for (const Rect& opener : openers)
                        EXPECT_FALSE(box.intersectsRect(opener))
                            << item->getName() << " at frame " << f << " lies over an opener at "
                            << opener.getMidX() << ", " << opener.getMidY();
                }
            }
            eng().advanceFrames(1);
        }
        EXPECT_GT(taking, 10) << "the keys take touches once the card has settled";
        EXPECT_EQ(keypad->getChildren().size(), static_cast<size_t>(GrownUpGate::kKeys + 1));
    }
}

TEST_F(GateTest, AKeyActsOnlyForATouchThatBeganOnItAfterTheGateOpenedAndEndsOnIt) {
    reach(Where::DressUp);
    GrownUpGate* gate = gatetest::gate(eng());
    const Vec2 seven = GrownUpGate::keyAt(7), blank{700, 560};

    // A finger already down where a key will be, while another opens the gate; the first then lifts.
    eng().touchDown(seven.x, seven.y, 1);
    tapOpener(kPopupRate);
    ASSERT_TRUE(gatetest::isOpen(eng()));
    eng().advance(gatetest::kSettle);
    eng().touchMove(seven.x + 5, seven.y, 1);
    eng().touchUp(seven.x + 5, seven.y, 1);
    eng().advanceFrames(1);
    EXPECT_TRUE(gate->typed().empty()) << "a touch from before the gate pressed a key";

    // Pressed, then slid off and lifted elsewhere: nothing. Slid onto a key from elsewhere: nothing.
    eng().drag(seven.x, seven.y, blank.x, blank.y, 0.2);
    eng().touchUp(blank.x, blank.y);
    eng().drag(blank.x, blank.y, seven.x, seven.y, 0.2);
    eng().touchUp(seven.x, seven.y);
    eng().advanceFrames(1);
    EXPECT_TRUE(gate->typed().empty());

    // Down and up on the key: one digit, on the release.
    eng().touchDown(seven.x, seven.y);
    eng().advanceFrames(2);
    EXPECT_TRUE(gate->typed().empty()) << "a key acts on the release, not on the touch";
    eng().touchUp(seven.x, seven.y);
    eng().advanceFrames(1);
    EXPECT_EQ(gate->typed(), std::vector<int>{7});

    // During the pop-in no key takes a touch, wherever it has got to.
    eng().keyBack();
    reach(Where::DressUp);
    gate = gatetest::gate(eng());
    tapOpener(kPopupRate);
    const double openedAt = eng().now();
    for (int d = 0; eng().now() < openedAt + GrownUpGate::kPopInSeconds - 0.02; ++d)
        eng().tap(GrownUpGate::keyAt(d % GrownUpGate::kKeys));
    EXPECT_TRUE(gate->typed().empty());
}

TEST_F(GateTest, WhileOpenItTakesEveryTouchMeantForTheButtonsBeneath) {
    struct Case {
        const char* name;
        Where where;
        Vec2 opener;
        std::vector<Vec2> beneath;
    };
    const Case cases[] = {
        {"home", Where::Home, kHomeRate, {kHomePlay, kHomeMoreGames, kHomeRate}},
        {"popup", Where::DressUp, kPopupRate, {kPopupHome, kPopupAgain, kPopupNext, kPopupRate, {98, 365}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.where);
        tapOpener(c.opener);
        eng().advance(gatetest::kSettle);
        const size_t before = traceSize();
        const int clicks = plays("m_click.mp3");
        for (Vec2 p : c.beneath) {
            eng().tap(p);
            eng().drag(p.x, p.y, p.x + 40, p.y - 40, 0.2);
        }
        eng().advance(1.5);
        EXPECT_TRUE(gatetest::isOpen(eng()));
        // The home screen's play button lies under a key: that key clicks, nothing else does.
        EXPECT_EQ(plays("m_click.mp3"), clicks + static_cast<int>(gatetest::gate(eng())->typed().size()))
            << "a button beneath answered";
        EXPECT_EQ(plays("m_play.mp3"), 0);
        EXPECT_TRUE(outcomes(before).empty());
        EXPECT_EQ(eng().scene()->getName(), c.where == Where::Home ? "Scene_Home" : "Scene_DressUp");
        EXPECT_EQ(eng().sceneHistory().size(), 1u);
    }
}

TEST_F(GateTest, NeverOpensTwiceAtOnceNorWhileTheScreenIsLeaving) {
    reach(Where::Home);
    GrownUpGate* gate = gatetest::gate(eng());
    ASSERT_TRUE(gate->open("rateUs"));
    const auto code = gate->code();
    EXPECT_FALSE(gate->open("moreGames"));
    EXPECT_EQ(gate->code(), code);
    EXPECT_EQ(plays("m_grown_up.mp3"), 1);
    EXPECT_EQ(gateLogs().size(), 1u);
    gatetest::answer(eng(), true);
    EXPECT_EQ(eng().urls(), std::vector<std::string>{"market://details?id=com.quillbeck.furbellia"})
        << "the first opening's message stands";

    // Home: play is spinning out of the screen when a link is pressed.
    reach(Where::Home);
    eng().tap(kHomePlay);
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
            eng().touchDown(kPopupHome.x, kPopupHome.y);
            eng().touchUp(kPopupHome.x, kPopupHome.y);
        }
        eng().touchDown(kPopupRate.x, kPopupRate.y);
        eng().touchUp(kPopupRate.x, kPopupRate.y);
        EXPECT_FALSE(gatetest::isOpen(eng()));
        EXPECT_EQ(plays("m_grown_up.mp3"), 0);
    }
}

TEST_F(GateTest, CodesAreThreeDifferentDigitsInAnyPlaceAndReplayFromTheSeed) {
    auto ask = [&](std::uint64_t seed, int times) {
        fresh();
        Services::random().seed(seed);
        eng().runScene(Scene_Home::createScene());
        GrownUpGate* gate = gatetest::gate(eng());
        std::vector<std::array<int, GrownUpGate::kDigits>> codes;
        for (int i = 0; i < times; ++i) {
            gate->open("rateUs");
            codes.push_back(gate->code());
            eng().keyBack();
        }
        return codes;
    };
    const auto codes = ask(7, 2000);
    std::array<std::set<int>, GrownUpGate::kDigits> seenAt;
    std::set<std::array<int, GrownUpGate::kDigits>> different(codes.begin(), codes.end());
    for (const auto& code : codes) {
        ASSERT_EQ(std::set<int>(code.begin(), code.end()).size(), 3u) << spelled(code);
        for (int k = 0; k < GrownUpGate::kDigits; ++k) {
            ASSERT_TRUE(code[k] >= 0 && code[k] <= 9);
            seenAt[k].insert(code[k]);
        }
    }
    for (const auto& digits : seenAt)
        EXPECT_EQ(digits.size(), 10u) << "every digit comes up in every place";
    // 2000 draws from the 720 codes leave few of them unseen when each is as likely as the others.
    EXPECT_GT(different.size(), 650u);
    EXPECT_EQ(ask(7, 2000), codes) << "the same seed asks the same";
    EXPECT_NE(ask(8, 2000), codes);
    EXPECT_EQ(GrownUpGate::inWords({7, 2, 5}), "seven, two, five");
    EXPECT_EQ(GrownUpGate::inWords({0, 9, 1}), "zero, nine, one");
}

// How often a child gets through by tapping, gate after gate: each strategy meets thousands of gates,
// opening each with its button (pressed again every quarter second while the gate rests after a wrong code)
// and then tapping a quarter second apart, as fast as a small child taps.
struct Strategy {
    const char* name;
    Where where;
    Vec2 opener;
    /// The taps made on one open gate; `turn` counts the gates so far.
    std::function<std::vector<Vec2>(GrownUpGate&, std::mt19937&, int turn)> taps;
    int mostLinks; // out of every 1000 gates
};

void PrintTo(const Strategy& s, std::ostream* out) {
    *out << s.name;
}

class GateStrategy : public GateTest, public ::testing::WithParamInterface<Strategy> {};

/// 2,000 gates a strategy keeps the sanitizer build's run short; FURBELLIA_GATES asks for more (in thousands'
/// steps), for sharper figures.
int gatesToPlay() {
    const char* asked = std::getenv("FURBELLIA_GATES");
    const int gates = asked && *asked ? std::atoi(asked) / 1000 * 1000 : 0;
    return gates >= 1000 ? gates : 2000;
}
constexpr double kBetweenTaps = 0.25;

Vec2 onRandomKey(std::mt19937& rng) {
    const Vec2 key = GrownUpGate::keyAt(std::uniform_int_distribution<int>(0, GrownUpGate::kKeys - 1)(rng));
    // Anywhere on the key's face and rim (the key is 104 x 84).
    return key + Vec2(std::uniform_real_distribution<float>(-48, 48)(rng),
                      std::uniform_real_distribution<float>(-38, 38)(rng));
}

std::vector<Vec2> hammer(Vec2 spot) {
    return std::vector<Vec2>(16, spot); // 4 s of taps on the spot that opened the gate
}

const Strategy kStrategies[] = {
    {"hammering home rate", Where::Home, kHomeRate, [](auto&, auto&, int) { return hammer(kHomeRate); }, 0},
    {"hammering home more games", Where::Home, kHomeMoreGames,
     [](auto&, auto&, int) { return hammer(kHomeMoreGames); }, 0},
    {"hammering popup rate", Where::DressUp, kPopupRate, [](auto&, auto&, int) { return hammer(kPopupRate); },
     0},
    {"hammering popup more games", Where::DressUp, kPopupMoreGames,
     [](auto&, auto&, int) { return hammer(kPopupMoreGames); }, 0},
    {"random key, 3 taps", Where::DressUp, kPopupRate,
     [](auto&, auto& rng, int) {
         return std::vector<Vec2>{onRandomKey(rng), onRandomKey(rng), onRandomKey(rng)};
     },
     5},
    {"random key, 4 taps", Where::DressUp, kPopupMoreGames,
     [](auto&, auto& rng, int) {
         return std::vector<Vec2>{onRandomKey(rng), onRandomKey(rng), onRandomKey(rng), onRandomKey(rng)};
     },
     5},
    {"always the middle key", Where::DressUp, kPopupRate,
     [](auto&, auto&, int) { return std::vector<Vec2>(3, GrownUpGate::keyAt(5)); }, 0},
    {"every key in turn", Where::DressUp, kPopupRate,
     [](auto&, auto&, int turn) {
         std::vector<Vec2> taps;
         for (int k = 0; k < GrownUpGate::kDigits; ++k)
             taps.push_back(GrownUpGate::keyAt((turn * GrownUpGate::kDigits + k) % GrownUpGate::kKeys));
         return taps;
     },
     5},
    {"the right code", Where::Home, kHomeRate,
     [](GrownUpGate& gate, auto&, int) {
         std::vector<Vec2> taps;
         for (int d : gate.code())
             taps.push_back(GrownUpGate::keyAt(d));
         return taps;
     },
     1000},
};

TEST_P(GateStrategy, PassesNoMoreThanChanceAllows) {
    const Strategy& s = GetParam();
    reach(s.where);
    Services::random().seed(26);
    std::mt19937 rng(2026);
    GrownUpGate* gate = gatetest::gate(eng());
    int gates = 0, links = 0;
    const int toPlay = gatesToPlay();
    while (gates < toPlay) {
        for (int tries = 0; !gatetest::isOpen(eng()); ++tries) {
            ASSERT_LT(tries, 20) << "the gate did not open again after " << gates << " gates";
            tapOpener(s.opener);
            eng().advance(kBetweenTaps);
        }
        ++gates;
        const size_t before = eng().urls().size();
        for (Vec2 p : s.taps(*gate, rng, gates - 1)) {
            eng().tap(p);
            eng().advance(kBetweenTaps);
        }
        links += static_cast<int>(eng().urls().size() - before);
        if (gatetest::isOpen(eng())) eng().keyBack();
        ASSERT_EQ(eng().scene()->getName(), s.where == Where::Home ? "Scene_Home" : "Scene_DressUp");
    }
    std::printf("[ strategy ] %-28s %5d links opened in %d gates (%.1f in 1000)\n", s.name, links, gates,
                links * 1000.0 / gates);
    if (s.mostLinks == 1000)
        EXPECT_EQ(links, gates);
    else
        EXPECT_LE(links, s.mostLinks * gates / 1000);
}

INSTANTIATE_TEST_SUITE_P(Gates, GateStrategy, ::testing::ValuesIn(kStrategies),
                         [](const ::testing::TestParamInfo<Strategy>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

} // namespace
