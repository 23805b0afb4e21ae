// The dress-up room's popups (the coin popup, the mini store, the level-complete popup) and the Next button,
// and the end of the round: Next raises the level-complete popup, whose buttons lead out of the room.

#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "bridge/privateMessage.h"
#include "effects/MyClass.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/common/GrownUpGate.h"
#include "scenes/dressup/Scene_DressUp.h"

#include <string>

using namespace engine;

namespace {

constexpr Vec2 kCentre = game::kDesignCentre;
constexpr Vec2 kNextButtonPosition{148, 520};

void play(const Node& from, const char* file) {
    from.getDirector().audio().play(file);
}

} // namespace

// Builds the three popups and the Next button once, all of them out of sight; later code only
// shows, hides and fills them. Must run before anything that touches these members, such as
// touchItem, which writes the price label.
void Scene_DressUp::buildPopups() {
    completePopup = addChild(Sprite::create("c_complete.png"), 500);
    completePopup->setName("completePopup");
    completePopup->setPosition(kCentre);
    // This popup is hidden by its scale of 0, not by its visibility as the other two are, so
    // setVisible alone would not bring it up.
    completePopup->setScale(0);
    // One callback serves the whole menu: levelComplete tells the buttons apart by comparing the
    // sender with the stored pointers.
    auto onComplete = [this](MenuItemImage* sender) { levelComplete(sender); };
    auto completeMenu = Menu::create();
    homeButton = completeMenu->addChild(MenuItemImage::create("c_home.png", "c_home_p.png", onComplete));
    homeButton->setName("homeButton");
    homeButton->setPosition(398, 400);
    rateButton =
        completeMenu->addChild(MenuItemImage::create("c_rate_us.png", "c_rate_us_p.png", onComplete));
    rateButton->setName("rateButton");
    rateButton->setPosition(698, 400);
    playAgainButton =
        completeMenu->addChild(MenuItemImage::create("c_play_again.png", "c_play_again_p.png", onComplete));
    playAgainButton->setName("playAgainButton");
    playAgainButton->setPosition(398, 285);
    nextRoundButton = completeMenu->addChild(MenuItemImage::create("c_next.png", "c_next_p.png", onComplete));
    nextRoundButton->setName("nextRoundButton");
    nextRoundButton->setPosition(698, 285);
    moreGamesButton =
        completeMenu->addChild(MenuItemImage::create("c_more_games.png", "c_more_games_p.png", onComplete));
    moreGamesButton->setName("moreGamesButton");
    moreGamesButton->setPosition(548, 165);
    // The menu is handed over here, so every button has to be added to it before this line; the
    // members keep plain pointers to buttons the popup now owns.
    completePopup->addChild(std::move(completeMenu), 500);

    coinPopup = addChild(Sprite::create("c_coin_bg.png"), 500);
    coinPopup->setName("coinPopup");
    coinPopup->setPosition(kCentre);
    coinPopup->setVisible(false);
    auto onBuy = [this](MenuItemImage* sender) { buyCoin(sender); };
    auto buyMenu = Menu::create();
    buyButton = buyMenu->addChild(MenuItemImage::create("c_coin_buy.png", "c_coin_buy_p.png", onBuy));
    buyButton->setName("buyButton");
    buyButton->setPosition(118, 70);
    cancelButton = buyMenu->addChild(MenuItemImage::create("c_coin_cancel.png", "c_coin_cancel.png", onBuy));
    cancelButton->setName("cancelButton");
    cancelButton->setPosition(248, 70);
    coinPopup->addChild(std::move(buyMenu), 1);
    // The "0" is only a starting text: touchItem writes the item's price each time before it
    // raises the popup.
    priceLabel = coinPopup->addChild(Label::createWithTTF("0", "f_MarkerFelt.ttf", 32), 1);
    priceLabel->setName("priceLabel");
    priceLabel->setTextColor(Color3B::white());
    priceLabel->setScale(1.3f);
    priceLabel->setPosition(198, 196);

    storePopup = addChild(Sprite::create("c_store_bg.png"), 500);
    storePopup->setName("storePopup");
    storePopup->setPosition(kCentre);
    storePopup->setVisible(false);
    // The index matters beyond the position: playMiniStore takes 0 as the reward video and 2 as
    // closing the store.
    const Vec2 storeButtonPositions[3] = {{548, 440}, {548, 240}, {838, 580}};
    for (int n = 0; n < 3; ++n) {
        // Files count from 1: n = 0 gives "c_btn_store_1.png" and, pressed, "c_btn_store_1_p.png".
        std::string base = "c_btn_store_" + std::to_string(n + 1);
        auto menu = Menu::create();
        storeButtons[n] = menu->addChild(MenuItemImage::create(
            base + ".png", base + "_p.png", [this](MenuItemImage* sender) { playMiniStore(sender); }));
        storeButtons[n]->setName("storeButton" + std::to_string(n + 1));
        storeButtons[n]->setPosition(storeButtonPositions[n]);
        storePopup->addChild(std::move(menu), 1);
    }
    storeButtons[1]->setVisible(false);

    auto nextMenu = Menu::create();
    nextButton = nextMenu->addChild(MenuItemImage::create(
        "c_btn_next.png", "c_btn_next_p.png", [this](MenuItemImage* sender) { MenuCloseCallback(sender); }));
    nextButton->setName("nextButton");
    nextButton->setPosition(kNextButtonPosition);
    nextButton->setVisible(false);
    // The two moves cancel out, so the button sways by 10 and is back at its place every 0.6 s
    // without drifting. The sway starts now and does not depend on the button being shown.
    nextButton->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.3, Vec2(10, 0)), MoveBy::create(0.3, Vec2(-10, 0)))));
    addChild(std::move(nextMenu), 55);
}

// --- the end of the round ---

void Scene_DressUp::MenuCloseCallback(MenuItemImage* sender) {
    if (sender != nextButton || roundOver) return; // the celebration runs once a round
    play(*this, "m_click.mp3");
    nextButton->setVisible(false);
    busy = true;
    // From here onTouchBegan returns before it looks at the wardrobe, and arrival no longer shows
    // Next for an item that lands late.
    roundOver = true;
    MyClass::levelComplete(completePopup, finalParticle);
}

// To be called just before changing the scene from the popup. It ends what the layer itself runs:
// the voice loop from startIntro and the coinCollect timer. `leaving` also makes levelComplete
// ignore the rate and more games buttons from then on.
void Scene_DressUp::leaveLayer() {
    leaving = true;
    stopAllActions();
    unscheduleAllCallbacks();
}

void Scene_DressUp::levelComplete(MenuItemImage* sender) {
    // While the gate rests after a wrong code its buttons do nothing at all: no click, no ad asked for.
    if ((sender == rateButton || sender == moreGamesButton) && (leaving || !gate->canOpen())) return;
    play(*this, "m_click.mp3");
    // Sent for each accepted button, before the branch is chosen, so also for the two that only
    // open the gate and stay in the room.
    privateMessage("showSlot1");
    if (sender == homeButton) {
        leaveLayer();
        game::changeScene(game::screen::kDressUp, game::screen::kHome);
    } else if (sender == playAgainButton) {
        leaveLayer();
        // Changing from the room to itself builds a new one, which is how a round starts over with
        // nothing worn.
        game::changeScene(game::screen::kDressUp, game::screen::kDressUp);
    } else if (sender == nextRoundButton) {
        leaveLayer();
        game::changeScene(game::screen::kDressUp, game::screen::kSelection);
    } else if (sender == rateButton) {
        // The result of `open` can be ignored because canOpen was checked at the top of this same
        // call.
        gate->open("rateUs");
    } else if (sender == moreGamesButton) {
        gate->open("moreGames");
    }
}
