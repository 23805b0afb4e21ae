#pragma once

#include "engine/scene/Scene.h"

#include <memory>

// Placeholder screen: built out by the engineer who owns this folder.
class Reward_Video : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
