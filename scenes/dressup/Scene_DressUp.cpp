#include "scenes/dressup/Scene_DressUp.h"

std::unique_ptr<engine::Scene> Scene_DressUp::createScene() {
    auto scene = engine::Scene::create("Scene_DressUp");
    auto layer = std::make_unique<Scene_DressUp>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_DressUp::init() { return true; }
