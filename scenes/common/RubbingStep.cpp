/*
 * Turns finger moves made with a held tool into progress on a bar that several steps share.
 * RubbingStep::rub drives the panel, the levels and the sound in that order, and at 100 passes the
 * tool to flyHome, whose callback closes the panel.
 */
#include "scenes/common/RubbingStep.h"

#include "effects/Animations.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/common/ToolTray.h"

#include <algorithm>

using namespace engine;

namespace game {

namespace {
constexpr const char* kFramePicture = "shs_barbg.png";
constexpr const char* kFinishedFramePicture = "shs_barbg_1.png";
} // namespace

void ProgressPanel::prepare() {
    barFrame->setPicturesAhead({kFramePicture, kFinishedFramePicture});
}

void ProgressPanel::bringIn() {
    Animations::changetexture(barFrame, kFramePicture);
    barFrame->setPosition(548, 320);
}

void ProgressPanel::stepFinish() {
    progressBar->setPercentage(0);
    Animations::changetexture(barFrame, kFinishedFramePicture);
    // The callback keeps the frame's pointer instead of `this`, so it does not need the panel
    // struct to outlive the slide.
    barFrame->runAction(Sequence::create(
        MoveTo::create(0.8, asidePosition),
        CallFunc::create([frame = barFrame] { frame->getDirector().audio().play("m_btn.mp3"); })));
}

void SoundPacing::tick(int& soundTick, const Node& from) const {
    AudioPlayer& audio = from.getDirector().audio();
    if (!testAfterAdding && soundTick % every == 0) audio.play(file);
    // With `every` at 70 and a tick starting at 0, testing first plays at 0, 70 and 140, which is
    // every 35th counted move.
    soundTick += 2;
    if (testAfterAdding && soundTick % every == 0) audio.play(file);
}

void LevelChange::apply() const {
    // Levels may run past either end between moves; without the clamp 256 would wrap to 0 and the
    // nodes would vanish.
    auto opacity = static_cast<uint8_t>(std::clamp(*level, 0, 255));
    for (Node* node : nodes)
        node->setOpacity(opacity);
}

bool RubbingStep::rub(Vec2 touch, const Rect& target, int& soundTick, ProgressPanel& panel) {
    if (!held) return false;
    tool->setPosition(touch);
    if (!target.containsPoint(touch + testOffset)) return false;

    panel.bringIn();
    panel.progressBar->setPercentage(progress);
    progress += kPerMove;
    for (const LevelChange& change : levels) {
        *change.level += change.perMove;
        change.apply();
    }
    if (onCounted) onCounted();
    sound.tick(soundTick, *tool);

    if (progress >= 100) {
        progress = 100;
        for (const LevelChange& change : levels) {
            *change.level = change.finalValue;
            change.apply();
        }
        if (barFullOnFinish) panel.progressBar->setPercentage(100);
        held = false;
        done = true;
        if (onFinished) onFinished();
        // The callback uses this step and the panel by reference after the flight, so both must
        // still exist then.
        flyHome(tool, home, [this, &panel] {
            if (putAway) putAway();
            panel.stepFinish();
        });
    }
    return true;
}

} // namespace game
