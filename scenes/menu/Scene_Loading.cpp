#include "scenes/menu/Scene_Loading.h"

std::unique_ptr<engine::Scene> Scene_Loading::createScene() {
    auto scene = engine::Scene::create("Scene_Loading");
    auto layer = std::make_unique<Scene_Loading>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_Loading::init() { return true; }
