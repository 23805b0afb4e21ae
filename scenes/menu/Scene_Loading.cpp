/*
 * Shows a progress bar that runs on a fixed schedule rather than measuring real loading, then
 * moves on to the spa. init builds the whole schedule as one list of delays and calls, which step
 * advances ten percent at a time. After the last step come the ad messages, a short rest and the
 * scene change.
 */
#include "scenes/menu/Scene_Loading.h"

#include "app/Animal.h"
#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "bridge/privateMessage.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

#include <vector>

using namespace engine;

namespace {
constexpr double kStepGap = 0.5;
constexpr double kPauseAfterHalf = 1.0; // the bar rests a little longer at 50 %
constexpr double kLeaveAfterFull = 1.0;
// Tied to the ten steps queued in init: 10 times 10 fills the bar exactly, so a change to one
// needs a change to the other.
constexpr int kStepPercent = 10;
} // namespace

std::unique_ptr<Scene> Scene_Loading::createScene() {
    auto scene = Scene::create("Scene_Loading");
    auto layer = std::make_unique<Scene_Loading>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_Loading::init() {
    privateMessage("cacheSlot1");
    privateMessage("loadSlotBT");
    setPicturesAhead(game::picturesAhead(game::screen::kSpa));

    background = addChild(Sprite::create("sl_bg.jpg"), 1);
    background->setPosition(game::kDesignCentre);
    barFrame = addChild(Sprite::create("sl_bar_bg.png"), 11);
    barFrame->setPosition(548, 170);
    bar = addChild(ProgressBar::create("sl_bar.png"), 12);
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(203, 130);
    // The midpoint's x of 0 together with a change rate of 1 across and 0 upwards makes the bar
    // grow from its left edge at full height.
    bar->setMidpoint(Vec2(0, 0.1f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(0);

    // Steps at 0, 0.5, 1, 1.5, 2, then 3, 3.5, 4, 4.5, 5; the page turns at 6.
    std::vector<ActionPtr> timeline;
    auto addStep = [&](double gapBefore) {
        if (gapBefore > 0) timeline.push_back(DelayTime::create(gapBefore));
        timeline.push_back(CallFunc::create([this] { step(); }));
    };
    // A gap of zero adds no delay, so the bar shows 10 percent as soon as the sequence starts.
    addStep(0);
    for (int i = 0; i < 4; ++i)
        addStep(kStepGap);
    addStep(kPauseAfterHalf);
    for (int i = 0; i < 4; ++i)
        addStep(kStepGap);
    timeline.push_back(CallFunc::create([] {
        privateMessage("hideSlotBT");
        privateMessage("showSlot1");
    }));
    timeline.push_back(DelayTime::create(kLeaveAfterFull));
    timeline.push_back(CallFunc::create([] {
        // readAnimal() turns a saved value outside 0..2 into the cat, so a stray value never strands the
        // child on the full bar; the spa reads the animal again itself.
        const int animal = game::readAnimal();
        if (animal >= 0 && animal <= 2) game::changeScene(game::screen::kLoading, game::screen::kSpa);
    }));
    runAction(Sequence::create(std::move(timeline)));
    return true;
}

void Scene_Loading::step() {
    loadedPercent += kStepPercent;
    bar->setPercentage(static_cast<float>(loadedPercent));
}
