#pragma once

#include "engine/base/Types.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
class Sprite;
} // namespace engine

/// The character selection: three breathing animals; touching one saves it under "spa" and moves on to the
/// loading scene.
class Scene_Selection : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
    /// Every picture the selection shows, background first, particles' own aside: the home screen holds them
    /// ahead, so its page turn into the selection never waits for a file.
    static std::vector<std::string> pictures();

    /// Hit rectangles of the animals, empty until 2.6 s after the scene starts.
    const std::array<engine::Rect, 3>& getAnimalRects() const { return animalRects; }
    bool isPicked() const { return picked; }

private:
    bool onTouchBegan(engine::Touch* touch);
    void onKeyReleased(engine::KeyCode key);

    std::array<engine::Vec2, 3> animalSlots{engine::Vec2(248, 220), engine::Vec2(548, 220),
                                            engine::Vec2(848, 220)};
    std::array<engine::Rect, 3> animalRects{};
    bool picked = false;
    bool backLatch = false;

    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    std::array<engine::Sprite*, 3> animals{};
    engine::ParticleSystem* pickParticle = nullptr;
};
