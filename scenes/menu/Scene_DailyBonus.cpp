#include "scenes/menu/Scene_DailyBonus.h"

#include "app/BonusDay.h"
#include "app/Coins.h"
#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "effects/MyClass.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"

#include <string>

using namespace engine;

namespace {
constexpr double kLeaveAfterCollect = 1.0;
constexpr double kWiggleHalf = 0.3;
constexpr float kWiggleDistance = 10;
} // namespace

std::unique_ptr<Scene> Scene_DailyBonus::createScene() {
    auto scene = Scene::create("Scene_DailyBonus");
    auto layer = std::make_unique<Scene_DailyBonus>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_DailyBonus::init() {
    // Claims every touch so nothing under the calendar reacts; only the collect button acts.
    TouchListener touch;
    touch.swallowTouches = true;
    touch.onTouchBegan = [](Touch*) { return true; };
    touch.onTouchMoved = [](Touch*) {};
    touch.onTouchEnded = [](Touch*) {};
    getDirector().getEventDispatcher().addTouchListener(std::move(touch), this);

    coins = game::readBalance(getDirector().store(), "DailyBonus");

    // The counter sits where MyClass::coins lands the flying coin.
    coinBar = addChild(Sprite::create("c_coin_menu.png"), 20);
    coinBar->setPosition(548, 580);
    coinIcon = addChild(Sprite::create("c_coin.png"), 50);
    coinIcon->setPosition(game::kDesignCentre);
    coinIcon->setVisible(false);
    coinLabel =
        addChild(Label::createWithTTF(std::to_string(coins), "f_DalelandsUncialCondensed.otf", 32), 55);
    coinLabel->setTextColor(Color3B::black());
    coinLabel->setPosition(573, 578);

    auto collect = MenuItemImage::create("c_btn_collect.png", "cc_btn_collect_p.png",
                                         [this](MenuItemImage* sender) { menuCloseCallback(sender); });
    collect->setPosition(968, 100);
    collect->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(kWiggleHalf, Vec2(kWiggleDistance, 0)),
                                               MoveBy::create(kWiggleHalf, Vec2(-kWiggleDistance, 0)))));
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    collectButton = menu->addChild(std::move(collect), 21);
    addChild(std::move(menu), 21);

    background = addChild(Sprite::create("sdb_bg.jpg"), 0);
    background->setPosition(game::kDesignCentre);
    for (int i = 0; i < kCalendarDays; ++i) {
        dayTiles[i] = addChild(Sprite::create("sdb_day_" + std::to_string(i + 1) + ".png"), i);
        dayTiles[i]->setPosition(dayPositions[i]);
        dayTicks[i] = addChild(Sprite::create("sdb_tick.png"), i);
        dayTicks[i]->setPosition(dayPositions[i]);
        dayTicks[i]->setVisible(false);
    }

    day = getDirector().store().getIntegerForKey(game::keys::kBonusDays, 0);
    if (day < 0 || day > kCalendarDays) {
        // The game only ever writes 0..6; anything else would index past the calendar.
        const int fixed = day < 0 ? 0 : kCalendarDays;
        engine::log("DailyBonus",
                    "saved DAY " + std::to_string(day) + " is outside 0..6, using " + std::to_string(fixed));
        day = fixed;
    }
    for (int i = 0; i < day; ++i)
        dayTicks[i]->setVisible(true);

    KeyboardListener keys;
    keys.onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
    getDirector().getEventDispatcher().addKeyboardListener(std::move(keys), this);
    return true;
}

void Scene_DailyBonus::menuCloseCallback(MenuItemImage* sender) {
    // Once the back key has sent the child home the bonus stays due for the next visit.
    if (sender != collectButton || collected || backLatch) return;
    KeyValueStore& store = getDirector().store();
    const int arrivals = game::bonusIndexFrom(store.getIntegerForKey(game::keys::kBonusCount, 0));
    // The counters, the day and the higher balance are saved together or not at all. What cannot be saved is
    // not paid either: no coin flies, no tick shows, and the button may be pressed again.
    KeyValues change = {{game::keys::kBonusWait, 0}, {game::keys::kBonusCount, arrivals + 1}};
    if (day >= 0 && day <= 5) change.push_back({game::keys::kBonusDays, day + 1});
    change.push_back({game::keys::kCoin, game::addCoins(coins, dayRewards[day])});
    const bool saved = store.setIntegersForKeys(change);
    getDirector().audio().play("m_click.mp3");
    if (!saved) {
        getDirector().audio().play("m_wrong.mp3");
        return;
    }
    collected = true;

    coinIcon->setPosition(dayPositions[day]);
    coins = game::readBalance(store, "DailyBonus");
    MyClass::coins(coinIcon, coinLabel, coins);

    // A full calendar has no seventh tile: the flying coin is the whole reward.
    if (day < kCalendarDays) dayTicks[day]->setVisible(true);

    runAction(Sequence::create(DelayTime::create(kLeaveAfterCollect), CallFunc::create([] {
                                   game::changeScene(game::screen::kDailyBonus, game::screen::kSelection);
                               })));
}

void Scene_DailyBonus::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    // After a collect the selection is already on its way; a second scene change would race it.
    if (backLatch || collected) return;
    backLatch = true;
    getDirector().audio().play("m_click.mp3");
    game::changeScene(game::screen::kDailyBonus, game::screen::kHome);
}
