#pragma once

// A spa scene in the headless engine, with helpers that aim at the real pictures' boxes (so the tests follow
// the art instead of hard-coding its sizes).

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessEngine.h"
#include "scenes/spa/Scene_Spa.h"

#include <gtest/gtest.h>

#include <string>

class SpaTest : public ::testing::Test {
protected:
    /// Time the intro sets `ready` and starts rocking the soap icon.
    static constexpr double kReady = 3.9;
    static constexpr double kFrame = 1.0 / 60;

    engine::HeadlessEngine engine;

    void start(int animal = -1) {
        if (animal >= 0) engine.store().setIntegerForKey("spa", animal);
        engine.runScene(Scene_Spa::createScene());
    }

    engine::Node* node(const std::string& name) {
        engine::Node* found = engine.findByName(name);
        EXPECT_NE(found, nullptr) << "no node named " << name;
        return found;
    }
    engine::Sprite* sprite(const std::string& name) { return dynamic_cast<engine::Sprite*>(node(name)); }
    engine::Rect box(const std::string& name) { return node(name)->getBoundingBox(); }
    engine::Vec2 centre(const std::string& name) {
        engine::Rect r = box(name);
        return {r.getMidX(), r.getMidY()};
    }
    float bar() { return dynamic_cast<engine::ProgressBar*>(node("progressBar"))->getPercentage(); }
    bool emitting(const std::string& name) {
        return dynamic_cast<engine::ParticleSystem*>(node(name))->isActive();
    }
    int opacity(const std::string& name) { return node(name)->getOpacity(); }

    static engine::Vec2 home(int tool) { return Scene_Spa::toolHome[tool]; }

    /// Plays of a sound file in [from, to).
    int plays(const std::string& file, double from = 0, double to = 1e9) {
        int n = 0;
        for (const auto& s : engine.sounds())
            if (s.file == file && s.t >= from - 1e-9 && s.t < to) ++n;
        return n;
    }
    double lastPlay(const std::string& file) {
        double t = -1;
        for (const auto& s : engine.sounds())
            if (s.file == file) t = s.t;
        return t;
    }

    /// Finger down on a tool's tray slot (it stays down).
    void press(int tool) { engine.touchDown(home(tool).x, home(tool).y); }

    /// `moves` touch moves, one a frame, wobbling by a pixel around `at` (the finger stays down).
    void rub(engine::Vec2 at, int moves) {
        for (int i = 0; i < moves; ++i) {
            float dx = (i % 2 == 0) ? 1.0f : -1.0f;
            engine.touchMove(at.x + dx, at.y);
            engine.advanceFrames(1);
        }
    }
    void lift(engine::Vec2 at) { engine.touchUp(at.x, at.y); }

    /// A finger point whose test point (finger + offset) lands in the middle of a target box.
    engine::Vec2 aimAt(const std::string& target, engine::Vec2 offset = {}) {
        return centre(target) - offset;
    }

    /// Runs a whole rubbing step from the tray slot: press, 200 counted moves, lift, wait for the tool to
    /// park.
    void rubStep(int tool, const std::string& target, engine::Vec2 offset = {}) {
        press(tool);
        engine::Vec2 at = aimAt(target, offset);
        rub(at, 200);
        lift(at);
        engine.advance(1.1);
    }
    void soapShowerTowel() {
        rubStep(0, "bubbles");
        rubStep(1, "bubbles", {0, 100});
        rubStep(2, "drops");
    }
};
