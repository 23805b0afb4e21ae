/*
 * Gives scenes and layers the design resolution as their content size, read from the Director's
 * view once, at construction.
 */
#include "engine/scene/Scene.h"

#include "engine/runtime/Director.h"

namespace engine {

Scene::Scene() {
    setContentSize(Director::getInstance()->getView().getDesignResolutionSize());
}

std::unique_ptr<Scene> Scene::create(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->setName(std::move(name));
    return scene;
}

Layer::Layer() {
    setContentSize(Director::getInstance()->getView().getDesignResolutionSize());
}

} // namespace engine
