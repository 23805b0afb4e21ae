#include "scenes/menu/Reward_Video.h"

std::unique_ptr<engine::Scene> Reward_Video::createScene() {
    auto scene = engine::Scene::create("Reward_Video");
    auto layer = std::make_unique<Reward_Video>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Reward_Video::init() { return true; }
