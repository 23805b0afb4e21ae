#pragma once

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessEngine.h"
#include "scenes/hairsalon/Scene_HairSalon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

/// One frame of virtual time.
inline constexpr double kFrame = 1.0 / 60.0;
/// The tolerance of every timing check: one frame (and the rounding of adding frames up).
inline constexpr double kTol = kFrame + 1e-6;

/// A hair salon running headless, with helpers that play it through touches.
class SalonTest : public ::testing::Test {
public:
    engine::HeadlessEngine engine;
    Scene_HairSalon* salon = nullptr;

    void start(int animal = 0) {
        engine.store().setIntegerForKey("spa", animal);
        engine.runScene(Scene_HairSalon::createScene());
        salon = dynamic_cast<Scene_HairSalon*>(engine.scene()->getChildren().front());
        ASSERT_NE(salon, nullptr);
    }

    static engine::Vec2 slot(int k) { return Scene_HairSalon::kToolHome[k - 1]; }
    /// Points where each target counts a move: the shower tests 100 above the finger, comb and scissors 190.
    engine::Vec2 onBubbles() const { return salon->bubbles->getPosition(); }
    engine::Vec2 showerOnBubbles() const { return onBubbles() - engine::Vec2(0, 100); }
    engine::Vec2 onDrops() const { return salon->drops->getPosition(); }
    engine::Vec2 underBody() const { return salon->body->getPosition() - engine::Vec2(0, 190); }

    void down(engine::Vec2 p, int id = 0) { engine.touchDown(p.x, p.y, id); }
    void move(engine::Vec2 p, int id = 0) { engine.touchMove(p.x, p.y, id); }
    void up(engine::Vec2 p = {}, int id = 0) { engine.touchUp(p.x, p.y, id); }

    /// `hits` touch moves on `p`, alternating by a pixel so each is a real move.
    void rub(engine::Vec2 p, int hits) {
        for (int i = 0; i < hits; ++i)
            move(p + engine::Vec2(static_cast<float>(i % 2), 0));
    }

    int count(const std::string& file) const {
        const auto& s = engine.sounds();
        return static_cast<int>(
            std::count_if(s.begin(), s.end(), [&](const auto& x) { return x.file == file; }));
    }
    std::vector<double> timesOf(const std::string& file) const {
        std::vector<double> out;
        for (const auto& s : engine.sounds())
            if (s.file == file) out.push_back(s.t);
        return out;
    }
    int traceCount(const std::string& ev, const std::string& needle) const {
        int n = 0;
        for (const auto& line : engine.traceLines(ev))
            if (line.find(needle) != std::string::npos) ++n;
        return n;
    }

    /// Advances frame by frame until `done` holds (at most `limit` seconds); returns the time it took.
    template <class F> double timeUntil(F done, double limit = 20) {
        const double t0 = engine.now();
        while (!done() && engine.now() - t0 < limit)
            engine.advanceFrames(1);
        return engine.now() - t0;
    }

    void finishIntro() { engine.advanceTo(4.0); }
    void doShampoo() {
        down(slot(1));
        move(onBubbles());
        up(onBubbles());
        engine.advance(3.8);
    }
    /// Takes the tool from `slotNumber`, rubs `hits` times on `p`, lifts the finger and lets the tool land.
    void doRub(int slotNumber, engine::Vec2 p, int hits = 200) {
        down(slot(slotNumber));
        rub(p, hits);
        up(p);
        engine.advance(1.9);
    }
};
