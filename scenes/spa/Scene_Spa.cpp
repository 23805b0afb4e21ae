#include "scenes/spa/Scene_Spa.h"

std::unique_ptr<engine::Scene> Scene_Spa::createScene() {
    auto scene = engine::Scene::create("Scene_Spa");
    auto layer = std::make_unique<Scene_Spa>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_Spa::init() { return true; }
