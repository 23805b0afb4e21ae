#include "scenes/menu/Scene_DailyBonus.h"

std::unique_ptr<engine::Scene> Scene_DailyBonus::createScene() {
    auto scene = engine::Scene::create("Scene_DailyBonus");
    auto layer = std::make_unique<Scene_DailyBonus>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_DailyBonus::init() { return true; }
