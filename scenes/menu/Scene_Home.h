#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Scene.h"

#include <array>
#include <memory>

namespace game {
class GrownUpGate;
}

namespace engine {
class Menu;
class MenuItemImage;
class Sprite;
} // namespace engine

/// The title screen: music, the intro of name plates and animals, play, the store links and the exit dialog.
class Scene_Home : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void eventHandler(engine::MenuItemImage* sender);
    void backMenuCallback(engine::MenuItemImage* sender);

private:
    void buildExitDialog();
    void buildMainMenu();
    void buildIntroPieces();
    void runIntro();
    void dropNamePlate();
    void rockNamePlates();
    void bringAnimalsIn();
    void growPlayButton();
    void leaveForNextScene();
    void onBackKey();
    void showExitDialog(bool shown);

    int slideIndex = -1;
    std::array<engine::Vec2, 3> nameSlots{{{218, 540}, {548, 540}, {878, 540}}};
    std::array<int, 7> bonusSchedule{};
    int bonusCount = 0;
    int bonusIndex = 0;
    bool dialogOpen = false;
    bool backLatch = false;
    bool leaving = false; // play was pressed: the scene is on its way out

    engine::Sprite* background = nullptr;
    std::array<engine::Sprite*, 3> animals{};
    std::array<engine::Sprite*, 3> namePlates{};
    engine::Menu* mainMenu = nullptr;
    engine::MenuItemImage* moreGamesButton = nullptr;
    engine::MenuItemImage* rateButton = nullptr;
    engine::MenuItemImage* playButton = nullptr;
    engine::Sprite* exitShade = nullptr;
    engine::Sprite* exitPanel = nullptr;
    engine::Menu* exitMenu = nullptr;
    engine::MenuItemImage* yesButton = nullptr;
    engine::MenuItemImage* noButton = nullptr;
    std::array<engine::MenuItemImage*, 4> gameIcons{};
    game::GrownUpGate* gate = nullptr; // in front of the rate and more-games links
};
