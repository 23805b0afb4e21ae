/*
 * Builds timelines of actions, hands them to the nodes passed in and returns without waiting for
 * them to play out. Steps that must happen later, such as a sound, a label change or the start of
 * another node's movement, are callbacks inside those timelines. The callbacks hold plain
 * pointers, so a node named in one must live until it has run, even when the timeline runs on a
 * different node. Popups and coins move between fixed points, while blinking and pulsing repeat
 * until stopped.
 */
#include "effects/MyClass.h"

#include "app/GameConstants.h"
#include "bridge/privateMessage.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"

#include <cstdlib>
#include <string>

using namespace engine;

namespace {

constexpr Vec2 kCoinCounter{548, 580};
constexpr Vec2 kBuyPopupStart{548, -680};
constexpr Vec2 kStorePopupStart{548, 1320};
constexpr Vec2 kBuyBounce{548, 330};
// Also the bounce point of the popup in levelComplete, so a change here moves both.
constexpr Vec2 kStoreBounce{548, 335};
// The cheer clips that exist; a larger count simply plays nothing for the draws above them.
constexpr int kCheerClips = 10;

/// Plays through the run of the node the effect is on.
void playEffect(const Node& on, const std::string& file) {
    on.getDirector().audio().play(file, false, 1.0f);
}

} // namespace

void MyClass::eyeOpenClose(Sprite* eyes) {
    // One round lasts 1.6 s: hidden 0.2, shown 0.2, hidden 1.0, shown 0.2.
    eyes->runAction(RepeatForever::create(
        Sequence::create(Hide::create(), DelayTime::create(0.2), Show::create(), DelayTime::create(0.2),
                         Hide::create(), DelayTime::create(1.0), Show::create(), DelayTime::create(0.2))));
}

// Restarts the particles with a sound and perhaps a cheer, then stops them after one second. The
// count is the divisor of the random draw, so it must not be zero. With a count of 15, a draw of 3
// plays m_random_4.mp3 and a draw of 12 plays no cheer.
void MyClass::Sparking(ParticleSystem* particle, int count) {
    auto burst = [particle, count] {
        particle->resetSystem();
        playEffect(*particle, "m_sparking.mp3");
        int r = std::rand() % count;
        if (r >= 0 && r < kCheerClips) playEffect(*particle, "m_random_" + std::to_string(r + 1) + ".mp3");
    };
    particle->runAction(Sequence::create(CallFunc::create(burst), DelayTime::create(1.0),
                                         CallFunc::create([particle] { particle->stopSystem(); })));
}

void MyClass::ScaleTo(Node* node) {
    // The engine:: prefix is needed because inside this class a bare ScaleTo means this method,
    // not the action.
    node->runAction(RepeatForever::create(
        Sequence::create(engine::ScaleTo::create(0.3, 1.0f), engine::ScaleTo::create(0.3, 0.9f))));
}

void MyClass::levelComplete(Node* popup, ParticleSystem* particle) {
    // Runs as the last step of the particle's timeline. The popup's position is not set here, so
    // it glides in from wherever the caller left it, taking 1.3 s to settle while its scale
    // settles in 0.7 s.
    auto dropPopup = [popup, particle] {
        particle->stopSystem();
        popup->setScale(0);
        popup->setVisible(true);
        popup->runAction(Spawn::create(
            Sequence::create(MoveTo::create(0.8, game::kDesignCentre), MoveTo::create(0.2, kStoreBounce),
                             MoveTo::create(0.3, game::kDesignCentre)),
            Sequence::create(engine::ScaleTo::create(0.4, 1.0f), engine::ScaleTo::create(0.1, 0.9f),
                             engine::ScaleTo::create(0.1, 1.0f), engine::ScaleTo::create(0.1, 1.0f))));
    };
    // The particle node carries the whole timeline: the message at 0 s, sound and particles at 1
    // s, popup at 4 s. Stopping the particle's actions before then means the popup never appears.
    particle->runAction(Sequence::create(CallFunc::create([] { privateMessage("showSlot3"); }),
                                         DelayTime::create(1.0), CallFunc::create([particle] {
                                             playEffect(*particle, "m_scene_done.mp3");
                                             particle->resetSystem();
                                         }),
                                         DelayTime::create(3.0), CallFunc::create(dropPopup)));
}

void MyClass::coins(Node* icon, Label* label, int balance) {
    icon->setVisible(true);
    icon->setScale(2.0f);
    playEffect(*icon, "m_coin.mp3");
    // The label changes only when the icon arrives after 0.5 s, and shows the balance passed in,
    // so the caller has already done the sum. The icon ends hidden at the counter with scale 0;
    // visibility and scale are reset by the next call, its starting position is not.
    icon->runAction(Spawn::create(
        Sequence::create(MoveTo::create(0.5, kCoinCounter), CallFunc::create([icon, label, balance] {
                             label->setString(std::to_string(balance));
                             icon->setVisible(false);
                         })),
        engine::ScaleTo::create(0.5, 0.0f)));
}

void MyClass::buyCoins(Node* popup) {
    popup->setPosition(kBuyPopupStart);
    popup->setScale(0);
    popup->setVisible(true);
    playEffect(*popup, "m_coin.mp3");
    popup->runAction(Spawn::create(Sequence::create(MoveTo::create(0.6, game::kDesignCentre),
                                                    MoveTo::create(0.2, kBuyBounce),
                                                    MoveTo::create(0.2, game::kDesignCentre)),
                                   engine::ScaleTo::create(0.6, 1.0f)));
}

void MyClass::miniGameBtn(Node* storePopup, Node* buyPopup) {
    storePopup->setPosition(kStorePopupStart);
    storePopup->setScale(0);
    storePopup->setVisible(true);
    storePopup->runAction(Spawn::create(Sequence::create(MoveTo::create(0.6, game::kDesignCentre),
                                                         MoveTo::create(0.2, kStoreBounce),
                                                         MoveTo::create(0.2, game::kDesignCentre)),
                                        engine::ScaleTo::create(0.6, 1.0f)));
    // A relative move, so it leaves from wherever the popup stands. Hide comes after the move to
    // keep the shrinking visible, and buyCoins later restores position, scale and visibility.
    buyPopup->runAction(Spawn::create(Sequence::create(MoveBy::create(0.6, Vec2(0, -1000)), Hide::create()),
                                      engine::ScaleTo::create(0.6, 0.0f)));
}
