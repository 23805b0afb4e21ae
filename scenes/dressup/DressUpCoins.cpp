// The dress-up room's coins: the balance and its label, buying a locked item in the coin popup, the mini
// store it leads to when the balance is short, and the timer that banks coins granted elsewhere (the reward
// video).

#include "app/Coins.h"
#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "effects/MyClass.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/dressup/Scene_DressUp.h"

#include <string>

using namespace engine;

namespace {

void play(const Node& from, const char* file) {
    from.getDirector().audio().play(file);
}

KeyValueStore& store(const Node& from) {
    return from.getDirector().store();
}

} // namespace

int Scene_DressUp::readBalance() {
    return game::readBalance(store(*this), "Scene_DressUp");
}

void Scene_DressUp::showBalance(int balance) {
    shownCoins = balance;
    coinLabel->setString(std::to_string(balance));
}

void Scene_DressUp::buyCoin(MenuItemImage* sender) {
    play(*this, "m_click.mp3");
    const int c = selectedCategory;
    const int i = touchedItem;
    if (sender == buyButton) {
        busy = false;
        if (i < kFirstLockedItem || i >= kItems) return;
        // A slot that is already paid for is never charged again, whatever was touched since the popup rose.
        if (lockState[c][i - kFirstLockedItem] != 0) return;
        const int price = priceOf(i);
        if (coins < price) {
            play(*this, "m_wrong.mp3");
            MyClass::miniGameBtn(storePopup, coinPopup);
            busy = true;
            return;
        }
        const int k = i - kFirstLockedItem;
        // The item and the lower balance are saved together or not at all (listed item first, the order that
        // favours the child should they ever be written one by one). What cannot be saved is not granted
        // either: the popup closes as after a refusal, no coin flies and the item stays locked.
        if (!store(*this).setIntegersForKeys(
                {{itemKeyTable[c][k], price}, {game::keys::kCoin, game::addCoins(coins, -price)}})) {
            play(*this, "m_wrong.mp3");
            coinPopup->setVisible(false);
            return;
        }
        coinIcon->setPosition(itemSlots[i]);
        coins = readBalance();
        MyClass::coins(coinIcon, coinLabel, coins);
        // The flying coin writes the new balance into the label when it lands; the timer must not beat it.
        shownCoins = coins;
        lockState[c][k] = store(*this).getIntegerForKey(itemKeyTable[c][k], 0);
        coinPopup->setVisible(false);
        priceTags[c][k]->setVisible(false);
        play(*this, "m_coin.mp3");
    } else if (sender == cancelButton) {
        coinPopup->setVisible(false);
        busy = false;
    }
}

void Scene_DressUp::playMiniStore(MenuItemImage* sender) {
    play(*this, "m_click.mp3");
    if (sender == storeButtons[0]) {
        // The video sets the pending grant rather than adding to it, so an uncollected grant is banked first;
        // while it cannot be banked no new video starts over it.
        if (!coinCollect(0)) {
            play(*this, "m_wrong.mp3");
            return;
        }
        game::changeScene(game::screen::kDressUp, game::screen::kRewardVideo);
    } else if (sender == storeButtons[2]) {
        busy = false;
        storePopup->setVisible(false);
    }
}

bool Scene_DressUp::coinCollect(float) {
    int pending = store(*this).getIntegerForKey(game::keys::kPendingCoins, 0);
    if (pending < 0) {
        engine::log("Scene_DressUp",
                    "pending coins " + std::to_string(pending) + " are negative; dropping them");
        pending = 0;
    }
    // The higher balance and the cleared grant are saved together (the balance listed first, the order that
    // can only count a grant twice, never lose it, should they be written one by one). When they cannot be
    // saved the grant stays pending and the next tick tries again.
    if (!store(*this).setIntegersForKeys(
            {{game::keys::kCoin, game::addCoins(coins, pending)}, {game::keys::kPendingCoins, 0}}))
        return false;
    coins = readBalance();
    // Once no coin is in flight the label must agree with the balance, even if a landing coin wrote an older
    // one.
    const bool coinLanded = !coinIcon->isVisible();
    if (coins != shownCoins || (coinLanded && coinLabel->getString() != std::to_string(coins)))
        showBalance(coins);
    return true;
}
