/*
 * Builds the dress-up room and runs its wardrobe. A touch on a category shows its items; a touch
 * on an item raises the coin popup if it is locked, or else flies it onto the animal. The landing
 * closes the category and, once every category has been worn, brings up Next. `ready` holds
 * touches back until the intro has run, `busy` while an item flies or a popup is up, and
 * `roundOver` shuts the wardrobe after Next. The popup and coin code share these flags and
 * sprites, so init has to create everything before the first touch or timer tick.
 */
#include "scenes/dressup/Scene_DressUp.h"

#include "app/Animal.h"
#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "bridge/privateMessage.h"
#include "effects/Animations.h"
#include "effects/MyClass.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/common/GrownUpGate.h"

#include <string>
#include <vector>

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

// Sparkle points by category (rows) and animal (columns): the bell at the neck, shoes at the feet, the hat at
// the head, the purse at the hip.
constexpr Vec2 kSparkle[Scene_DressUp::kCategories][3] = {
    {{548, 320}, {448, 270}, {448, 320}},
    {{548, 140}, {473, 140}, {548, 140}},
    {{548, 470}, {448, 420}, {448, 470}},
    {{548, 270}, {548, 170}, {448, 270}},
};

// Indexes count from 0 but files from 1: animal 0 and item 2 give the category's prefix followed
// by "1_3.png".
std::string itemPicture(int category, int animal, int item) {
    return std::string(Scene_DressUp::kItemPrefix[category]) + std::to_string(animal + 1) + "_" +
           std::to_string(item + 1) + ".png";
}

void play(const Node& from, const char* file) {
    from.getDirector().audio().play(file);
}

KeyValueStore& store(const Node& from) {
    return from.getDirector().store();
}

} // namespace

std::unique_ptr<Scene> Scene_DressUp::createScene() {
    auto scene = Scene::create("Scene_DressUp");
    auto layer = std::make_unique<Scene_DressUp>();
    // If init fails the caller still gets a scene, only without the layer, so the result has to be
    // checked by its content and not for null.
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

// Gives 0 for the free items and for indexes out of range alike, so 0 does not prove that an item
// exists; buyCoin checks the range itself before it asks for the price.
int Scene_DressUp::priceOf(int item) {
    return (item >= kFirstLockedItem && item < kItems) ? kPrices[item - kFirstLockedItem] : 0;
}

// Both indexes go straight into the table unchecked: the category must be below kCategories and
// the animal 0 to 2.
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
    getDirector().getEventDispatcher().addTouchListener(std::move(listener), this);

    buildPopups();

    coins = readBalance();
    shownCoins = coins;
    // The result of coinCollect is dropped, since a failed save is simply tried again 0.2 s later.
    // The callback reads coinIcon and coinLabel, which buildWardrobe creates, so no tick may run
    // before that.
    schedule([this](float dt) { coinCollect(dt); }, static_cast<float>(kCoinTimerInterval), "coinCollect");

    // A slot counts as locked while its value is 0, which is also the default for a key never
    // saved; buying stores the price there.
    for (int c = 0; c < kCategories; ++c)
        for (int k = 0; k < kLockSlots; ++k)
            lockState[c][k] = store(*this).getIntegerForKey(itemKeyTable[c][k], 0);

    buildWardrobe();
    // Added after the popups and the wardrobe, because the gate has to lie on top of the layer's
    // other children.
    gate = game::GrownUpGate::addTo(this);
    startIntro();
    return true;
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
        // One sprite per category serves all its items: it starts with the first picture, hidden,
        // and arrival swaps in the chosen one.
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
    // A single sprite does the flying for all categories; startWearing gives it the right picture,
    // so this first one is only a placeholder.
    flyingItem = addChild(Sprite::create(itemPicture(Bell, animal, 0)), 6);
    flyingItem->setName("flyingItem");
    flyingItem->setPosition(kWornPosition);
    flyingItem->setVisible(false);

    for (int c = 0; c < kCategories; ++c) {
        const std::string cat = std::to_string(c + 1);
        categoryButtons[c] = addChild(Sprite::create("sd_btn_" + cat + ".png"), 7);
        categoryButtons[c]->setName("category_" + cat);
        // Parked to the left by kCategorySlideOffset; startIntro slides each button to its
        // categoryHome.
        categoryButtons[c]->setPosition(categoryHome[c] - Vec2(kCategorySlideOffset, 0));
        for (int i = 0; i < kItems; ++i) {
            const std::string item = std::to_string(i + 1);
            itemButtons[c][i] = addChild(Sprite::create("sd_btn_" + cat + "_" + item + ".png"), 8);
            itemButtons[c][i]->setName("item_" + cat + "_" + item);
            // Buttons stand off from the slot by kItemButtonOffset, while the flying item, the
            // price tag and the coin start from the bare slot.
            itemButtons[c][i]->setPosition(itemSlots[i] + kItemButtonOffset);
            itemButtons[c][i]->setVisible(false);
        }
    }
    for (int i = 0; i < kItems; ++i)
        itemButtons[kShoesCategory][i]->setScale(kShoesItemScale);

    for (int c = 0; c < kCategories; ++c) {
        for (int k = 0; k < kLockSlots; ++k) {
            // Tag k belongs to item k + kFirstLockedItem. The picture depends on k alone because
            // priceOf charges the same in every category.
            priceTags[c][k] = addChild(Sprite::create("c_coin_" + std::to_string(k + 1) + ".png"), 20);
            priceTags[c][k]->setName("price_" + std::to_string(c + 1) + "_" + std::to_string(k + 1));
            priceTags[c][k]->setPosition(itemSlots[k + kFirstLockedItem]);
            priceTags[c][k]->setVisible(false);
        }
    }

    coinIcon = addChild(Sprite::create("c_coin.png"), 51);
    coinIcon->setName("coinIcon");
    coinIcon->setPosition(kCentre);
    // Visibility carries meaning here: coinCollect takes a hidden coin as landed and only then
    // corrects a label that disagrees with the balance.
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
    // Stopped at once so that nothing sparkles before arrival restarts it at the worn item's
    // place.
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
                // The buttons come in one after another: category 0 sets off after 0.7 s, category
                // 1 after 1.0 s, category 3 after 1.6 s.
                categoryButtons[c]->runAction(
                    Sequence::create(DelayTime::create(0.7 + 0.3 * c), MoveTo::create(0.5, categoryHome[c]),
                                     CallFunc::create([this] { play(*this, "m_popUp.mp3"); }),
                                     MoveBy::create(0.2, Vec2(20, 0)), MoveBy::create(0.2, Vec2(-20, 0))));
            }
            // Set 2.4 s into the intro (1.0 + 0.5 + 0.2 + 0.2 + 0.5), when the buttons have only
            // been told to move. Touches are tested against where a button is at that moment.
            ready = true;
        })));

    // Speaks at once and then every 10 s. It runs on the layer itself, so leaveLayer's
    // stopAllActions silences it.
    runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([this] { sparking(); }), DelayTime::create(kVoiceInterval),
                         CallFunc::create([this] { sparking(); }), DelayTime::create(kVoiceInterval))));
}

// An animal without a voice file gives an empty name, which is skipped. Besides the loop, arrival
// calls this for each landing.
void Scene_DressUp::sparking() {
    std::string voice = game::animalVoice(animal);
    if (!voice.empty()) getDirector().audio().play(voice);
}

// --- wardrobe ---

bool Scene_DressUp::onTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // After Next the wardrobe stays shut, even if a landing item or a popup button clears `busy` later.
    if (roundOver) {
        // The touch is still taken and the back key still armed, so the room can be left with it
        // from the level-complete popup.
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
            // touchItem sets `busy`, so even if two boxes overlapped, one touch would pick only
            // the first item.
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
    getDirector().getEventDispatcher().addKeyboardListener(std::move(keys), this);
}

void Scene_DressUp::openCategory(int c) {
    busy = true;
    play(*this, "m_click.mp3");
    selectedCategory = c;
    itemPanel->setVisible(true);
    // Has to come before the flag is set below, because it clears the flags of all categories,
    // including this one.
    closeAllCategories();
    categoryOpen[c] = true;
    for (int i = 0; i < kItems; ++i)
        itemButtons[c][i]->setVisible(true);
    for (int k = 0; k < kLockSlots; ++k)
        priceTags[c][k]->setVisible(lockState[c][k] == 0);
    busy = false;
}

// Leaves itemPanel and selectedCategory as they are: openCategory wants the panel shown, and
// arrival hides it itself.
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
    play(*this, "m_click.mp3");
    // buyCoin reads this together with selectedCategory when Buy is pressed, to know which item is
    // meant.
    touchedItem = i;
    // Stays set after this call returns; the landing clears it, or the popup's own buttons do.
    busy = true;
    // The order of the two tests matters: for a free item the index into lockState would be
    // negative, and the first test stops before it is used.
    const bool locked = i >= kFirstLockedItem && lockState[c][i - kFirstLockedItem] == 0;
    if (locked) {
        priceLabel->setString(std::to_string(priceOf(i)));
        MyClass::buyCoins(coinPopup);
    } else {
        startWearing(c, i);
    }
}

// Also used to change an item already worn, whose sprite stays on the animal until the landing
// swaps its picture. The flight ends after 1.0 s and the sparkle is stopped at 1.5 s.
void Scene_DressUp::startWearing(int c, int i) {
    // Kept per category because arrival is told only the category and looks the item up here.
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

// Runs twice for each flight, so everything in it must bear repeating: it sets flags and pictures
// to fixed values and counts nothing.
void Scene_DressUp::arrival(int c) {
    flyingItem->setVisible(false);
    if (!wornItems[c]->isVisible()) wornItems[c]->setVisible(true);
    doneParticle->setPosition(sparklePosition(c, animal));
    doneParticle->resetSystem();
    if (c == Bell || c == Shoes) play(*this, "m_sparking.mp3");
    sparking();
    Animations::changetexture(wornItems[c], itemPicture(c, animal, chosenItem[c]));
    // Stays set for the round, so trying another item of the same category neither undoes nor
    // repeats progress; three of four categories worn still leave Next hidden.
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

// --- the back key ---

void Scene_DressUp::backMenuCallback(KeyCode key) {
    // The latch lets one release through and drops further ones for 1 s, so a quick double press
    // changes the scene once.
    if (key != KeyCode::Back || backLatch) return;
    backLatch = true;
    busy = true;
    // Makes levelComplete turn down the rate and more games buttons, so the gate does not open
    // over a room that is being left.
    leaving = true;
    privateMessage("showSlot1");
    // Sets the saved animal back to 0 on the way home; the popup's exits leave it as it is.
    store(*this).setIntegerForKey(game::keys::kAnimal, 0);
    game::changeScene(game::screen::kDressUp, game::screen::kHome);
    runAction(Sequence::create(DelayTime::create(kBackLatchSeconds), CallFunc::create([this] {
                                   backLatch = false;
                                   busy = false;
                               })));
}
