#include "scenes/menu/Scene_Home.h"

std::unique_ptr<engine::Scene> Scene_Home::createScene() {
    auto scene = engine::Scene::create("Scene_Home");
    auto layer = std::make_unique<Scene_Home>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_Home::init() { return true; }
