#include "scenes/dressup/Scene_DressUp.h"

#include "app/Animal.h"
#include "app/Coins.h"
#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "bridge/privateMessage.h"
#include "effects/Animations.h"
#include "effects/MyClass.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/common/GrownUpGate.h"

using namespace engine;

namespace {

constexpr int kShoesCategory = 1;
constexpr float kShoesItemScale = 0.7f;
constexpr double kFlightSeconds = 1.0;
constexpr double kParticleStopDelay = 0.5;
constexpr double kCoinTimerInterval = 0.2;
constexpr double kVoiceInterval = 10.0;
constexpr double kBackLatchSeconds = 1.0;

constexpr Vec2 kCentre = game::kDesignCentre;
constexpr Vec2 kSideBarStart{108, 320};
constexpr Vec2 kItemPanelPosition{928, 320};
constexpr Vec2 kCoinBarPosition{548, 580};
constexpr Vec2 kCoinLabelPosition{573, 578};
constexpr Vec2 kDoneParticlePosition{968, 120};
constexpr Vec2 kFinalParticlePosition{548, -80};
constexpr Vec2 kNextButtonPosition{148, 520};

// Sparkle points by category (rows) and animal (columns): the bell at the neck, shoes at the feet, the hat at
// the head, the purse at the hip.
constexpr Vec2 kSparkle[Scene_DressUp::kCategories][3] = {
    {{548, 320}, {448, 270}, {448, 320}},
    {{548, 140}, {473, 140}, {548, 140}},
    {{548, 470}, {448, 420}, {448, 470}},
    {{548, 270}, {548, 170}, {448, 270}},
};

std::string itemPicture(int category, int animal, int item) {
    return std::string(Scene_DressUp::kItemPrefix[category]) + std::to_string(animal + 1) + "_" +
           std::to_string(item + 1) + ".png";
}

void play(const char* file) {
    Services::audio().play(file);
}

KeyValueStore& store() {
    return Services::store();
}

} // namespace

std::unique_ptr<Scene> Scene_DressUp::createScene() {
    auto scene = Scene::create("Scene_DressUp");
    auto layer = std::make_unique<Scene_DressUp>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

int Scene_DressUp::priceOf(int item) {
    return (item >= kFirstLockedItem && item < kItems) ? kPrices[item - kFirstLockedItem] : 0;
}

Vec2 Scene_DressUp::sparklePosition(int category, int animal) {
    return kSparkle[category][animal];
}

bool Scene_DressUp::init() {
    if (!Layer::init()) return false;
    privateMessage("cacheSlot1");

    TouchListener listener;
    listener.swallowTouches = true;
    listener.onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    listener.onTouchMoved = [](Touch*) {};
    listener.onTouchEnded = [](Touch*) {};
    Director::getInstance()->getEventDispatcher().addTouchListener(std::move(listener), this);

    buildPopups();

    coins = readBalance();
    shownCoins = coins;
    schedule([this](float dt) { coinCollect(dt); }, static_cast<float>(kCoinTimerInterval), "coinCollect");

    for (int c = 0; c < kCategories; ++c)
        for (int k = 0; k < kLockSlots; ++k)
            lockState[c][k] = store().getIntegerForKey(itemKeyTable[c][k], 0);

    buildWardrobe();
    gate = game::GrownUpGate::addTo(this);
    startIntro();
    return true;
}

void Scene_DressUp::buildPopups() {
    completePopup = addChild(Sprite::create("c_complete.png"), 500);
    completePopup->setName("completePopup");
    completePopup->setPosition(kCentre);
    completePopup->setScale(0);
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
    priceLabel = coinPopup->addChild(Label::createWithTTF("0", "f_MarkerFelt.ttf", 32), 1);
    priceLabel->setName("priceLabel");
    priceLabel->setTextColor(Color3B::white());
    priceLabel->setScale(1.3f);
    priceLabel->setPosition(198, 196);

    storePopup = addChild(Sprite::create("c_store_bg.png"), 500);
    storePopup->setName("storePopup");
    storePopup->setPosition(kCentre);
    storePopup->setVisible(false);
    const Vec2 storeButtonPositions[3] = {{548, 440}, {548, 240}, {838, 580}};
    for (int n = 0; n < 3; ++n) {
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
    nextButton->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.3, Vec2(10, 0)), MoveBy::create(0.3, Vec2(-10, 0)))));
    addChild(std::move(nextMenu), 55);
}

void Scene_DressUp::buildWardrobe() {
    itemPanel = addChild(Sprite::create("sd_bar_1.png"), 6);
    itemPanel->setName("itemPanel");
    itemPanel->setPosition(kItemPanelPosition);
    itemPanel->setVisible(false);
    sideBar = addChild(Sprite::create("sd_bar.png"), 6);
    sideBar->setName("sideBar");
    sideBar->setPosition(kSideBarStart);
    background = addChild(Sprite::create("sd_bg.jpg"), 0);
    background->setPosition(kCentre);

    animal = game::readAnimal();
    const std::string a = std::to_string(animal + 1);
    animalSprite = addChild(Sprite::create("sd_chr_" + a + ".png"), 2);
    animalSprite->setName("animal");
    animalSprite->setPosition(kWornPosition);
    eyesClosed = addChild(Sprite::create("sd_chr_" + a + "_eyes_close.png"), 2);
    eyesClosed->setName("eyesClosed");
    eyesClosed->setPosition(kWornPosition);
    MyClass::eyeOpenClose(eyesClosed);

    // Shoes behind the bell and hat, the purse in front of everything the animal wears.
    const int wornZ[kCategories] = {5, 4, 5, 6};
    const int buildOrder[kCategories] = {Shoes, Bell, Hat, Purse};
    for (int c : buildOrder) {
        wornItems[c] = addChild(Sprite::create(itemPicture(c, animal, 0)), wornZ[c]);
        wornItems[c]->setName(std::string("worn_") + std::to_string(c + 1));
        wornItems[c]->setPosition(kWornPosition);
        wornItems[c]->setVisible(false);
        // Every item of the category, loaded while the room opens, so the first wearing never waits.
        std::vector<std::string> wardrobe;
        for (int i = 0; i < kItems; ++i)
            wardrobe.push_back(itemPicture(c, animal, i));
        wornItems[c]->setPicturesAhead(std::move(wardrobe));
    }
    flyingItem = addChild(Sprite::create(itemPicture(Bell, animal, 0)), 6);
    flyingItem->setName("flyingItem");
    flyingItem->setPosition(kWornPosition);
    flyingItem->setVisible(false);

    for (int c = 0; c < kCategories; ++c) {
        const std::string cat = std::to_string(c + 1);
        categoryButtons[c] = addChild(Sprite::create("sd_btn_" + cat + ".png"), 7);
        categoryButtons[c]->setName("category_" + cat);
        categoryButtons[c]->setPosition(categoryHome[c] - Vec2(kCategorySlideOffset, 0));
        for (int i = 0; i < kItems; ++i) {
            const std::string item = std::to_string(i + 1);
            itemButtons[c][i] = addChild(Sprite::create("sd_btn_" + cat + "_" + item + ".png"), 8);
            itemButtons[c][i]->setName("item_" + cat + "_" + item);
            itemButtons[c][i]->setPosition(itemSlots[i] + kItemButtonOffset);
            itemButtons[c][i]->setVisible(false);
        }
    }
    for (int i = 0; i < kItems; ++i)
        itemButtons[kShoesCategory][i]->setScale(kShoesItemScale);

    for (int c = 0; c < kCategories; ++c) {
        for (int k = 0; k < kLockSlots; ++k) {
            priceTags[c][k] = addChild(Sprite::create("c_coin_" + std::to_string(k + 1) + ".png"), 20);
            priceTags[c][k]->setName("price_" + std::to_string(c + 1) + "_" + std::to_string(k + 1));
            priceTags[c][k]->setPosition(itemSlots[k + kFirstLockedItem]);
            priceTags[c][k]->setVisible(false);
        }
    }

    coinIcon = addChild(Sprite::create("c_coin.png"), 51);
    coinIcon->setName("coinIcon");
    coinIcon->setPosition(kCentre);
    coinIcon->setVisible(false);
    coinBar = addChild(Sprite::create("c_coin_menu.png"), 50);
    coinBar->setPosition(kCoinBarPosition);
    coinLabel =
        addChild(Label::createWithTTF(std::to_string(coins), "f_DalelandsUncialCondensed.otf", 32), 55);
    coinLabel->setName("coinLabel");
    coinLabel->setTextColor(Color3B::black());
    coinLabel->setPosition(kCoinLabelPosition);
    doneParticle = addChild(ParticleSystem::create("p_done.plist"), 50);
    doneParticle->setName("doneParticle");
    doneParticle->setPosition(kDoneParticlePosition);
    doneParticle->stopSystem();
    finalParticle = addChild(ParticleSystem::create("p_final_screen.plist"), 50);
    finalParticle->setName("finalParticle");
    finalParticle->setPosition(kFinalParticlePosition);
    finalParticle->stopSystem();
}

void Scene_DressUp::startIntro() {
    sideBar->runAction(Sequence::create(
        DelayTime::create(1.0), MoveTo::create(0.5, kCentre), MoveBy::create(0.2, Vec2(20, 0)),
        MoveBy::create(0.2, Vec2(-20, 0)), DelayTime::create(0.5), CallFunc::create([this] {
            for (int c = 0; c < kCategories; ++c) {
                categoryButtons[c]->runAction(
                    Sequence::create(DelayTime::create(0.7 + 0.3 * c), MoveTo::create(0.5, categoryHome[c]),
                                     CallFunc::create([] { play("m_popUp.mp3"); }),
                                     MoveBy::create(0.2, Vec2(20, 0)), MoveBy::create(0.2, Vec2(-20, 0))));
            }
            ready = true;
        })));

    runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([this] { sparking(); }), DelayTime::create(kVoiceInterval),
                         CallFunc::create([this] { sparking(); }), DelayTime::create(kVoiceInterval))));
}

void Scene_DressUp::sparking() {
    std::string voice = game::animalVoice(animal);
    if (!voice.empty()) Services::audio().play(voice);
}

// --- wardrobe ---

bool Scene_DressUp::onTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // After Next the wardrobe stays shut, even if a landing item or a popup button clears `busy` later.
    if (roundOver) {
        listenForBackKey();
        return true;
    }

    for (int c = 0; c < kCategories; ++c) {
        if (categoryButtons[c]->getBoundingBox().containsPoint(p) && !categoryOpen[c] && !busy && ready)
            openCategory(c);
    }

    if (categoryOpen[selectedCategory]) {
        const int c = selectedCategory;
        for (int i = 0; i < kItems; ++i) {
            if (itemButtons[c][i]->getBoundingBox().containsPoint(p) && !busy) touchItem(c, i);
        }
    }

    listenForBackKey();
    return true;
}

void Scene_DressUp::listenForBackKey() {
    // The back key only counts once the child has touched the screen. One listener is enough: the latch would
    // let only one of several act anyway.
    if (backListening) return;
    backListening = true;
    KeyboardListener keys;
    keys.onKeyReleased = [this](KeyCode key) { backMenuCallback(key); };
    Director::getInstance()->getEventDispatcher().addKeyboardListener(std::move(keys), this);
}

void Scene_DressUp::openCategory(int c) {
    busy = true;
    play("m_click.mp3");
    selectedCategory = c;
    itemPanel->setVisible(true);
    closeAllCategories();
    categoryOpen[c] = true;
    for (int i = 0; i < kItems; ++i)
        itemButtons[c][i]->setVisible(true);
    for (int k = 0; k < kLockSlots; ++k)
        priceTags[c][k]->setVisible(lockState[c][k] == 0);
    busy = false;
}

void Scene_DressUp::closeAllCategories() {
    for (int j = 0; j < kCategories; ++j) {
        categoryOpen[j] = false;
        for (int i = 0; i < kItems; ++i)
            itemButtons[j][i]->setVisible(false);
        for (int k = 0; k < kLockSlots; ++k)
            priceTags[j][k]->setVisible(false);
    }
}

void Scene_DressUp::touchItem(int c, int i) {
    play("m_click.mp3");
    touchedItem = i;
    busy = true;
    const bool locked = i >= kFirstLockedItem && lockState[c][i - kFirstLockedItem] == 0;
    if (locked) {
        priceLabel->setString(std::to_string(priceOf(i)));
        MyClass::buyCoins(coinPopup);
    } else {
        startWearing(c, i);
    }
}

void Scene_DressUp::startWearing(int c, int i) {
    chosenItem[c] = i;
    flyingItem->setScale(0);
    flyingItem->setPosition(itemSlots[i]);
    flyingItem->setVisible(true);
    Animations::changetexture(flyingItem, itemPicture(c, animal, i));
    // Two tweens that end in the same frame, each followed by the arrival: the second arrival only repeats
    // the sparkle and the sounds.
    flyingItem->runAction(Sequence::create(
        MoveTo::create(kFlightSeconds, kWornPosition), CallFunc::create([this, c] { arrival(c); }),
        DelayTime::create(kParticleStopDelay), CallFunc::create([this] { doneParticle->stopSystem(); })));
    flyingItem->runAction(
        Sequence::create(ScaleTo::create(kFlightSeconds, 1.0f), CallFunc::create([this, c] { arrival(c); })));
}

void Scene_DressUp::arrival(int c) {
    flyingItem->setVisible(false);
    if (!wornItems[c]->isVisible()) wornItems[c]->setVisible(true);
    doneParticle->setPosition(sparklePosition(c, animal));
    doneParticle->resetSystem();
    if (c == Bell || c == Shoes) play("m_sparking.mp3");
    sparking();
    Animations::changetexture(wornItems[c], itemPicture(c, animal, chosenItem[c]));
    categoryDone[c] = true;
    itemPanel->setVisible(false);
    closeAllCategories();
    bool allDone = true;
    for (bool done : categoryDone)
        allDone = allDone && done;
    // An item still flying when Next was pressed lands afterwards; Next belongs to the round, not the item.
    if (allDone && !roundOver) nextButton->setVisible(true);
    busy = false;
}

// --- coins ---

int Scene_DressUp::readBalance() {
    return game::readBalance(store(), "Scene_DressUp");
}

void Scene_DressUp::showBalance(int balance) {
    shownCoins = balance;
    coinLabel->setString(std::to_string(balance));
}

void Scene_DressUp::buyCoin(MenuItemImage* sender) {
    play("m_click.mp3");
    const int c = selectedCategory;
    const int i = touchedItem;
    if (sender == buyButton) {
        busy = false;
        if (i < kFirstLockedItem || i >= kItems) return;
        // A slot that is already paid for is never charged again, whatever was touched since the popup rose.
        if (lockState[c][i - kFirstLockedItem] != 0) return;
        const int price = priceOf(i);
        if (coins < price) {
            play("m_wrong.mp3");
            MyClass::miniGameBtn(storePopup, coinPopup);
            busy = true;
            return;
        }
        const int k = i - kFirstLockedItem;
        // The item and the lower balance are saved together or not at all (listed item first, the order that
        // favours the child should they ever be written one by one). What cannot be saved is not granted
        // either: the popup closes as after a refusal, no coin flies and the item stays locked.
        if (!store().setIntegersForKeys(
                {{itemKeyTable[c][k], price}, {game::keys::kCoin, game::addCoins(coins, -price)}})) {
            play("m_wrong.mp3");
            coinPopup->setVisible(false);
            return;
        }
        coinIcon->setPosition(itemSlots[i]);
        coins = readBalance();
        MyClass::coins(coinIcon, coinLabel, coins);
        // The flying coin writes the new balance into the label when it lands; the timer must not beat it.
        shownCoins = coins;
        lockState[c][k] = store().getIntegerForKey(itemKeyTable[c][k], 0);
        coinPopup->setVisible(false);
        priceTags[c][k]->setVisible(false);
        play("m_coin.mp3");
    } else if (sender == cancelButton) {
        coinPopup->setVisible(false);
        busy = false;
    }
}

void Scene_DressUp::playMiniStore(MenuItemImage* sender) {
    play("m_click.mp3");
    if (sender == storeButtons[0]) {
        // The video sets the pending grant rather than adding to it, so an uncollected grant is banked first;
        // while it cannot be banked no new video starts over it.
        if (!coinCollect(0)) {
            play("m_wrong.mp3");
            return;
        }
        game::changeScene(game::screen::kDressUp, game::screen::kRewardVideo);
    } else if (sender == storeButtons[2]) {
        busy = false;
        storePopup->setVisible(false);
    }
}

bool Scene_DressUp::coinCollect(float) {
    int pending = store().getIntegerForKey(game::keys::kPendingCoins, 0);
    if (pending < 0) {
        engine::log("Scene_DressUp",
                    "pending coins " + std::to_string(pending) + " are negative; dropping them");
        pending = 0;
    }
    // The higher balance and the cleared grant are saved together (the balance listed first, the order that
    // can only count a grant twice, never lose it, should they be written one by one). When they cannot be
    // saved the grant stays pending and the next tick tries again.
    if (!store().setIntegersForKeys(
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

// --- the end of the round and the way out ---

void Scene_DressUp::MenuCloseCallback(MenuItemImage* sender) {
    if (sender != nextButton || roundOver) return; // the celebration runs once a round
    play("m_click.mp3");
    nextButton->setVisible(false);
    busy = true;
    roundOver = true;
    MyClass::levelComplete(completePopup, finalParticle);
}

void Scene_DressUp::leaveLayer() {
    leaving = true;
    stopAllActions();
    unscheduleAllCallbacks();
}

void Scene_DressUp::levelComplete(MenuItemImage* sender) {
    if (leaving && (sender == rateButton || sender == moreGamesButton)) return;
    play("m_click.mp3");
    privateMessage("showSlot1");
    if (sender == homeButton) {
        leaveLayer();
        game::changeScene(game::screen::kDressUp, game::screen::kHome);
    } else if (sender == playAgainButton) {
        leaveLayer();
        game::changeScene(game::screen::kDressUp, game::screen::kDressUp);
    } else if (sender == nextRoundButton) {
        leaveLayer();
        game::changeScene(game::screen::kDressUp, game::screen::kSelection);
    } else if (sender == rateButton) {
        gate->open("rateUs");
    } else if (sender == moreGamesButton) {
        gate->open("moreGames");
    }
}

void Scene_DressUp::backMenuCallback(KeyCode key) {
    if (key != KeyCode::Back || backLatch) return;
    backLatch = true;
    busy = true;
    leaving = true;
    privateMessage("showSlot1");
    store().setIntegerForKey(game::keys::kAnimal, 0);
    game::changeScene(game::screen::kDressUp, game::screen::kHome);
    runAction(Sequence::create(DelayTime::create(kBackLatchSeconds), CallFunc::create([this] {
                                   backLatch = false;
                                   busy = false;
                               })));
}
