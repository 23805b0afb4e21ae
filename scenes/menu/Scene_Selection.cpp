#include "scenes/menu/Scene_Selection.h"

std::unique_ptr<engine::Scene> Scene_Selection::createScene() {
    auto scene = engine::Scene::create("Scene_Selection");
    auto layer = std::make_unique<Scene_Selection>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_Selection::init() { return true; }
