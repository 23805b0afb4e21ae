#pragma once

#include "engine/base/Types.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <array>
#include <memory>
#include <string>

namespace game {
class GrownUpGate;
}

namespace engine {
class Label;
class MenuItemImage;
class ParticleSystem;
class Sprite;
} // namespace engine

/// The dress-up room: four categories of six items each, the first two free and the others bought with coins,
/// and the level-complete popup that ends the round.
class Scene_DressUp : public engine::Layer {
public:
    /// 0 bell, 1 shoes, 2 hat, 3 purse.
    enum DressUpCategory { Bell, Shoes, Hat, Purse };
    static constexpr int kCategories = 4;
    static constexpr int kItems = 6;
    static constexpr int kLockSlots = 4; // items 3..6 (index 2..5)
    static constexpr int kFirstLockedItem = 2;

    static constexpr std::array<int, kLockSlots> kPrices{50, 60, 80, 100};
    static constexpr std::array<const char*, kCategories> kItemPrefix{"sd_bell_", "sd_shoes_", "sd_hat_",
                                                                      "sd_purse_"};
    /// The saved key that holds the paid price of category c, slot k. The family names do not match the
    /// categories they lock; they are what earlier saves hold, so they stay.
    static constexpr std::array<std::array<const char*, kLockSlots>, kCategories> itemKeyTable{{
        {"dress1", "dress2", "dress3", "dress4"},
        {"glasses1", "glasses2", "glasses3", "glasses4"},
        {"cap1", "cap2", "cap3", "cap4"},
        {"shoes1", "shoes2", "shoes3", "shoes4"},
    }};
    static constexpr std::array<engine::Vec2, kCategories> categoryHome{
        {{98, 365}, {98, 270}, {98, 170}, {98, 90}}};
    static constexpr std::array<engine::Vec2, kItems> itemSlots{
        {{983, 535}, {983, 455}, {983, 370}, {983, 278}, {983, 185}, {983, 100}}};
    static constexpr engine::Vec2 kItemButtonOffset{0, 25};
    static constexpr float kCategorySlideOffset = 350;
    static constexpr engine::Vec2 kWornPosition{548, 320};

    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    /// The price of item index i (2..5), or 0 for the free items.
    static int priceOf(int item);
    /// Where the sparkle bursts when an item of category c lands on the animal.
    static engine::Vec2 sparklePosition(int category, int animal);

private:
    // The wardrobe, the intro and the back key (Scene_DressUp.cpp).
    void buildWardrobe();
    void startIntro();
    bool onTouchBegan(engine::Touch* touch);
    void listenForBackKey();
    void openCategory(int c);
    void closeAllCategories();
    void touchItem(int c, int i);
    void startWearing(int c, int i);
    void arrival(int c);
    void sparking();
    void backMenuCallback(engine::KeyCode key);

    // The coins (DressUpCoins.cpp).
    /// Reads the balance, reading a negative (corrupt) value as 0.
    int readBalance();
    void showBalance(int balance);
    void buyCoin(engine::MenuItemImage* sender);
    void playMiniStore(engine::MenuItemImage* sender);
    /// Banks a pending grant; false when the store could not save it (it stays pending).
    bool coinCollect(float elapsed);

    // The popups and the end of the round (DressUpPopups.cpp).
    void buildPopups();
    void MenuCloseCallback(engine::MenuItemImage* sender);
    void levelComplete(engine::MenuItemImage* sender);
    void leaveLayer();

    // State.
    int animal = 0;
    int coins = 0;
    int shownCoins = 0;
    int lockState[kCategories][kLockSlots] = {};
    bool categoryOpen[kCategories] = {};
    bool categoryDone[kCategories] = {};
    int chosenItem[kCategories] = {};
    int selectedCategory = 0;
    int touchedItem = 0;
    bool busy = false;
    bool ready = false;
    bool backLatch = false;
    bool backListening = false;
    bool roundOver = false; // Next was pressed
    bool leaving = false;   // a way out was taken: the scene is being replaced

    // Nodes, owned by the layer's tree.
    engine::Sprite* background = nullptr;
    engine::Sprite* animalSprite = nullptr;
    engine::Sprite* eyesClosed = nullptr;
    engine::Sprite* wornItems[kCategories] = {};
    engine::Sprite* flyingItem = nullptr;
    engine::Sprite* itemPanel = nullptr;
    engine::Sprite* sideBar = nullptr;
    engine::Sprite* categoryButtons[kCategories] = {};
    engine::Sprite* itemButtons[kCategories][kItems] = {};
    engine::Sprite* priceTags[kCategories][kLockSlots] = {};
    engine::Sprite* coinBar = nullptr;
    engine::Sprite* coinIcon = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::ParticleSystem* doneParticle = nullptr;
    engine::ParticleSystem* finalParticle = nullptr;
    engine::MenuItemImage* nextButton = nullptr;

    engine::Sprite* coinPopup = nullptr;
    engine::MenuItemImage* buyButton = nullptr;
    engine::MenuItemImage* cancelButton = nullptr;
    engine::Label* priceLabel = nullptr;

    engine::Sprite* storePopup = nullptr;
    engine::MenuItemImage* storeButtons[3] = {};

    engine::Sprite* completePopup = nullptr;
    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* rateButton = nullptr;
    engine::MenuItemImage* playAgainButton = nullptr;
    engine::MenuItemImage* nextRoundButton = nullptr;
    engine::MenuItemImage* moreGamesButton = nullptr;
    game::GrownUpGate* gate = nullptr; // in front of the rate and more-games links
};
