#pragma once

#include "engine/base/Types.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <array>
#include <memory>

namespace engine {
class Label;
class MenuItemImage;
class Sprite;
} // namespace engine

/// The daily bonus: a calendar of six days; one collect pays the next day's coins and leads to the selection.
class Scene_DailyBonus : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void menuCloseCallback(engine::MenuItemImage* sender);

    int getDay() const { return day; }
    int getCoins() const { return coins; }
    bool isCollected() const { return collected; }

private:
    void onKeyReleased(engine::KeyCode key);

    static constexpr int kCalendarDays = 6;
    static constexpr std::array<engine::Vec2, 7> dayPositions{
        engine::Vec2(298, 350), engine::Vec2(548, 350), engine::Vec2(798, 350), engine::Vec2(298, 160),
        engine::Vec2(548, 160), engine::Vec2(798, 160), engine::Vec2(548, 80)};
    // The seventh entry pays once the calendar is full.
    static constexpr std::array<int, 7> dayRewards{50, 100, 150, 200, 250, 300, 45};

    int day = 0;
    int coins = 0;
    bool collected = false;
    bool backLatch = false;

    engine::Sprite* background = nullptr;
    std::array<engine::Sprite*, kCalendarDays> dayTiles{};
    std::array<engine::Sprite*, kCalendarDays> dayTicks{};
    engine::Sprite* coinBar = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Sprite* coinIcon = nullptr;
    engine::MenuItemImage* collectButton = nullptr;
};
