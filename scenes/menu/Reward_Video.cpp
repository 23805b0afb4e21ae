/*
 * Sends one ad request to the platform and, on a fixed timer of its own, stores a coin grant and
 * changes to the dress-up room. The coins go under a pending key, so the saved balance itself is
 * not touched here.
 */
#include "scenes/menu/Reward_Video.h"

#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "bridge/privateMessage.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/services/Services.h"

using namespace engine;

namespace {
constexpr double kGrantAfter = 0.5;
constexpr int kGrant = 100;
} // namespace

std::unique_ptr<Scene> Reward_Video::createScene() {
    auto scene = Scene::create("Reward_Video");
    auto layer = std::make_unique<Reward_Video>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Reward_Video::init() {
    privateMessage("showSlot1");
    // The grant never waits for the ad; it replaces a pending grant rather than adding to it.
    runAction(Sequence::create(DelayTime::create(kGrantAfter), CallFunc::create([this] {
                                   // Written before the scene change, so the amount is already in
                                   // the store when the dress-up room takes over.
                                   getDirector().store().setIntegerForKey(game::keys::kPendingCoins, kGrant);
                                   game::changeScene(game::screen::kRewardVideo, game::screen::kDressUp);
                               })));
    return true;
}
