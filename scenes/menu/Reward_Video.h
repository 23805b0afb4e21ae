#pragma once

#include "engine/scene/Scene.h"

#include <memory>

/// Pushed over the dress-up room when the child is short of coins: asks for an ad, grants 100 pending coins
/// after half a second and pops itself. It draws nothing.
class Reward_Video : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
