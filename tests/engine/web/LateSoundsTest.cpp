/*
 * Checks how sounds asked for before their files are in get held back, started or forgotten. The
 * game's calls go to LateSounds, which asks the fixture's set whether a file is still coming and
 * passes what it can play to a recording player. Emptying that set and then calling filesArrived()
 * stands for a download, and the recorded calls show what really started and stopped.
 */
#include "engine/web/LateSounds.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

/// What the game's sounds reached: each call, and ids as a player hands them out.
struct Heard : engine::AudioPlayer {
    // Borrowed: LateSounds owns this player, so the list lives in the fixture, where the tests can
    // read it.
    std::vector<std::string>* calls;
    // Starts far from 1 so that a player's id cannot be mistaken for one the game was given.
    int next = 100;
    explicit Heard(std::vector<std::string>* c) : calls(c) {}
    int play(const std::string& file, bool loop, float) override {
        calls->push_back((loop ? "loop " : "play ") + file + " -> " + std::to_string(next));
        return next++;
    }
    void stop(int id) override { calls->push_back("stop " + std::to_string(id)); }
    void stopAll() override { calls->push_back("stop all"); }
};

// The list and the set come before `sounds`, which uses both, so they are built first and
// destroyed last. The lambda holds `this`, so a fixture must stay where it was made.
struct Fixture {
    std::vector<std::string> calls;
    std::set<std::string> coming{"music.mp3", "late.mp3"};
    engine::web::LateSounds sounds{std::make_unique<Heard>(&calls),
                                   [this](const std::string& f) { return coming.count(f) > 0; }};
};

TEST(LateSounds, AMusicStillComingStartsWhenItsFileIsIn) {
    Fixture f;
    EXPECT_EQ(f.sounds.play("music.mp3", true, 1), 1);
    EXPECT_EQ(f.sounds.play("click.mp3", false, 1), 2) << "ids go on as the game counts them";
    EXPECT_EQ(f.sounds.play("late.mp3", false, 1), 3) << "an effect still coming is not played";
    EXPECT_EQ(f.calls, (std::vector<std::string>{"play click.mp3 -> 100"}));

    f.sounds.filesArrived(); // a pack came, not the music's
    EXPECT_EQ(f.calls.size(), 1u);
    f.coming.clear();
    f.sounds.filesArrived();
    f.sounds.filesArrived();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"play click.mp3 -> 100", "loop music.mp3 -> 101"}))
        << "started once";
    // The music began after the click, so the game's id 1 is the player's 101 and its id 2 is the
    // player's 100.
    f.sounds.stop(1);
    f.sounds.stop(2);
    EXPECT_EQ(f.calls.back(), "stop 100");
    EXPECT_EQ(f.calls[f.calls.size() - 2], "stop 101") << "each of our ids stops the player's";
}

TEST(LateSounds, AMusicStoppedBeforeItsFileCameNeverStarts) {
    Fixture f;
    int music = f.sounds.play("music.mp3", true, 1);
    f.sounds.stop(music);
    int again = f.sounds.play("music.mp3", true, 0.5f);
    // Drops the second request, which is still waiting, and also reaches the player. The single
    // stop(music) above reached nobody, as that music had never started.
    f.sounds.stopAll();
    f.coming.clear();
    f.sounds.filesArrived();
    EXPECT_NE(music, again);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"stop all"}));
}

TEST(LateSounds, KeepsOnlyTheLastEffectsIds) {
    Fixture f;
    f.coming.clear();
    int first = f.sounds.play("click.mp3", false, 1);
    for (int i = 0; i < 1000; ++i)
        f.sounds.play("click.mp3", false, 1);
    int last = f.sounds.play("click.mp3", false, 1);
    f.calls.clear();
    f.sounds.stop(first); // long over: nothing to stop
    f.sounds.stop(last);
    // The 1002 plays took the player's ids 100 to 1101, so the last is 1101. The first id has been
    // forgotten by then, and stopping it passes nothing on.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"stop 1101"}));
}

} // namespace
