#include "scenes/hairsalon/Scene_HairSalon.h"

std::unique_ptr<engine::Scene> Scene_HairSalon::createScene() {
    auto scene = engine::Scene::create("Scene_HairSalon");
    auto layer = std::make_unique<Scene_HairSalon>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_HairSalon::init() { return true; }
