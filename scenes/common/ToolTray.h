#pragma once

// The tool tray shared by the spa and the hair salon.
//
// How a scene uses it:
//   - intro:   layer->runAction(game::trayIntro(icons, slide, ready)), where `slide` runs game::slideIn(home)
//              on the next icon and `ready` lets the tools be taken and starts game::wiggle() on the first;
//   - taking:  game::slotBoxes(homes, iconSize) once the icons exist gives the box each slot's tool is taken
//              from; game::stopHint(icon) then ends the icon's wiggle and tremble and stands it upright;
//   - hints:   icon->runAction(game::wiggle()); the salon runs game::trembleForever() alongside;
//   - release: game::flyHome(tool, home, arrived), where `arrived` is the tool's release callback;
//   - trail:   a game::TouchTrail wraps the scene's touch particle and its `touchParticleOn` flag.
// All timings are the ones both scenes share; the positions come from each scene's own data.

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

#include <functional>
#include <span>
#include <vector>

namespace engine {
class Node;
class ParticleSystem;
} // namespace engine

namespace game {

/// Tag of the hint actions (wiggle, trembleForever) so that stopHint can end them alone.
inline constexpr int kHintTag = 7001;

/// Seconds a released or finished tool takes to fly back to its tray slot.
inline constexpr double kFlyHomeSeconds = 1.0;

/// The hint on the icon of the tool to take next: rotate to 4 degrees in 0.3 s, to -4 in 0.3 s, for ever.
engine::ActionPtr wiggle();

/// One round of the little shake: move by (-3, 5) in 0.3 s, then by (3, -5) in 0.3 s (back where it was).
engine::ActionPtr tremble();

/// The tremble repeated for ever, as a hint on a tray icon (tagged like the wiggle).
engine::ActionPtr trembleForever();

/// One tray icon sliding in: move to `home` in 0.4 s, "m_btn.mp3", then a bounce of 30 down and up in 0.1 s
/// each.
engine::ActionPtr slideIn(engine::Vec2 home);

/// The tray intro sequence (run it on the layer): wait 0.5 s, `slide`; then (icons - 1) times wait 0.3 s,
/// `slide`; finally wait 0.2 s, `ready`.
engine::ActionPtr trayIntro(int icons, std::function<void()> slide, std::function<void()> ready);

/// Ends the hints running on a tray icon and stands it upright again; other actions (its slide-in) go on.
void stopHint(engine::Node* icon);

/// Sends a tool back to its slot: move to `home` in 1 s, then `arrived` (the tool's release callback).
void flyHome(engine::Node* tool, engine::Vec2 home, std::function<void()> arrived);

/// Where a touch takes each tool while it rests in the tray: its slot's icon box (`iconSize` centred on the
/// slot's home), cut at the halfway line where two neighbouring icons' boxes would overlap, so one tap
/// reaches one slot at most. A tool's own picture (the shower is taller than a slot) counts only once it is
/// held.
std::vector<engine::Rect> slotBoxes(std::span<const engine::Vec2> homes, engine::Size iconSize);

/// The particle trail under the finger: it starts with a touch, follows the finger and stops when it lifts.
struct TouchTrail {
    engine::ParticleSystem* particle = nullptr;
    bool touchParticleOn = false;

    /// Moves the trail to `p` and restarts it unless it is already running.
    void began(engine::Vec2 p);
    void moved(engine::Vec2 p);
    void ended();
};

} // namespace game
