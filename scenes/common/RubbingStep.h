#pragma once

// The rubbing steps shared by the spa and the hair salon (soap, shower, towel / dryer).
//
// Every touch move with the step's tool held counts when the test point (the finger plus `testOffset`) lies
// in the target box recorded when the touch began. A counted move brings the bar frame in, shows the progress
// as it was before the move (the bar lags one move), adds 0.5, changes the step's levels by one and paces the
// working sound with the scene's shared soundTick. At 100 the step finishes: the levels jump to their final
// values, the held flag clears and the done flag sets, `onFinished` runs, and the tool flies home in 1 s,
// then `putAway` runs and right after it the panel's stepFinish.
//
// How a scene uses it (each scene's numbers are data):
//   game::ProgressPanel panel{barFrame, progressBar, {388, 320}};
//   game::RubbingStep soap;
//   soap.tool = soapTool;  soap.home = toolHome[0];
//   soap.levels = {{&foamLevel, +1, 255, {bubbles}}};
//   soap.sound = {"m_towel.mp3", 70, false};
//   soap.putAway = [this] { soapTool->setVisible(false); soap.done = true; busy = false; ... };
//   // touch moved:  if (soap.held) soap.rub(p, hitBoxes.bubbles, soundTick, panel);
//   // touch ended:  if (soap.held) { soap.held = false; game::flyHome(soapTool, soap.home, ...); }

#include "engine/base/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class ProgressBar;
class Sprite;
} // namespace engine

namespace game {

/// The bar frame and the bar inside it, shared by all rubbing steps of a scene.
struct ProgressPanel {
    engine::Sprite* barFrame = nullptr;
    engine::ProgressBar* progressBar = nullptr;
    /// Where stepFinish slides the frame to (each scene has its own).
    engine::Vec2 asidePosition;

    /// Once the nodes are set: the finished frame's picture is loaded with the scene.
    void prepare();
    /// Frame picture "shs_barbg.png", placed at the centre of the screen.
    void bringIn();
    /// Bar to 0, frame picture "shs_barbg_1.png", frame slides aside in 0.8 s, then "m_btn.mp3".
    void stepFinish();
};

/// When a rubbing step's working sound plays, counted on the scene's shared soundTick (which grows by 2 on
/// every counted move of any step).
struct SoundPacing {
    std::string file;
    /// The sound plays when soundTick is a multiple of this.
    int every = 1;
    /// false: test soundTick before adding 2 (so the first move plays); true: add 2 first, then test.
    bool testAfterAdding = false;

    /// Adds 2 to `soundTick`, playing the sound when the rule says so, in the run of the node `from`.
    void tick(int& soundTick, const engine::Node& from) const;
};

/// One level of the look that a step changes per counted move (an opacity shown by some nodes).
struct LevelChange {
    int* level = nullptr;
    int perMove = 0;
    /// The value the level is set to when the step finishes.
    int finalValue = 0;
    std::vector<engine::Node*> nodes;

    void apply() const;
};

struct RubbingStep {
    // --- data ----------------------------------------------------------------------------------------------
    engine::Node* tool = nullptr;
    engine::Vec2 home;
    /// Test point = touch point + testOffset (the shower tests 100 above the finger).
    engine::Vec2 testOffset;
    std::vector<LevelChange> levels;
    SoundPacing sound;
    /// Whether the bar is set to 100 on finishing (the shower leaves it at its last value).
    bool barFullOnFinish = true;
    /// Runs on every counted move, after the levels changed (e.g. the dryer's picture).
    std::function<void()> onCounted;
    /// Runs on finishing, after the flags changed and before the flight home (sparkles, water off, ...).
    std::function<void()> onFinished;
    /// Runs when the finished tool has arrived home, just before the panel's stepFinish.
    std::function<void()> putAway;

    // --- state ---------------------------------------------------------------------------------------------
    bool held = false;
    bool done = false;
    float progress = 0;

    static constexpr float kPerMove = 0.5f;

    /// One touch move at `touch`: places the held tool under the finger and, when the test point lies in
    /// `target`, counts the move. Returns whether the move counted. Does nothing unless the tool is held.
    bool rub(engine::Vec2 touch, const engine::Rect& target, int& soundTick, ProgressPanel& panel);
};

} // namespace game
