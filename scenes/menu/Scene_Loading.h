#pragma once

#include "engine/scene/Scene.h"

#include <memory>

namespace engine {
class ProgressBar;
class Sprite;
} // namespace engine

/// The loading screen between the selection and the spa: a bar fills in ten steps over 5 s, an interstitial
/// is asked for, and at 6 s the page turns to the spa.
class Scene_Loading : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    int getLoadedPercent() const { return loadedPercent; }

private:
    void step();

    int loadedPercent = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* barFrame = nullptr;
    engine::ProgressBar* bar = nullptr;
};
