#pragma once

#include "engine/base/Types.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "scenes/common/RubbingStep.h"
#include "scenes/common/ToolTray.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class MenuItemImage;
class ParticleSystem;
class ProgressBar;
class Sprite;
} // namespace engine

/// The spa: the player cleans the animal's face with five tools from the tray on the right (soap, shower,
/// towel, pimple pin, brush), then the Next button leads to the hair salon.
class Scene_Spa : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
    /// Every picture the spa shows for `animal` (0..2), backgrounds first, particles' own aside: the loading
    /// screen loads them while its bar fills, so the page turn into the spa never waits for a file.
    static std::vector<std::string> pictures(int animal);

    static constexpr int kTools = 5;
    static constexpr std::array<engine::Vec2, kTools> toolHome{
        {{1008, 540}, {1013, 435}, {1008, 310}, {1013, 210}, {1003, 100}}};
    /// Where a touch takes each tool (soap, shower, towel, pin, brush) while it rests in the tray.
    const std::vector<engine::Rect>& trayBoxes() const { return trayBoxes_; }

private:
    enum Tool { Soap = 0, Shower = 1, Towel = 2, Pin = 3, Brush = 4 };

    /// Boxes of the tools' targets, taken when a touch begins and kept for the whole touch.
    struct HitBoxes {
        engine::Rect bubbles, drops, animal, mask;
    };

    void buildNodes();
    void setUpRubbingSteps();
    void story();
    void sparking();
    void slideStep();
    void readyStep();

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onKeyReleased(engine::KeyCode key);
    void menuCloseCallback(engine::MenuItemImage* sender);

    void pickTools(engine::Vec2 p);
    void pick(Tool tool);
    void pinMove(engine::Vec2 p);
    void brushMove(engine::Vec2 p);
    void pickLeaf(int k);
    void startWiggle(Tool icon);

    int animal = 0;
    bool ready = false;
    bool busy = false;
    int slideIndex = -1;
    bool pinHeld = false, brushHeld = false;
    bool pinDone = false, brushDone = false;
    int foamLevel = 0;
    int rinseLevel = 255;
    int wetLevel = 0;
    int dryLevel = 255;
    int soundTick = 0;
    HitBoxes hitBoxes;
    /// Where each tool is taken from (by Tool), fixed once the tray icons are made.
    std::vector<engine::Rect> trayBoxes_;
    bool backLatch = false;
    bool backListenerAttached = false;
    /// Set once the scene has asked to be replaced: the touch the fade drops must not start a flight.
    bool leaving = false;

    // The three rubbing steps own their held and done flags and their progress.
    game::RubbingStep soap, shower, towel;
    game::ProgressPanel panel;
    game::TouchTrail trail;

    std::array<engine::Vec2, 3> leafSpots{};

    engine::MenuItemImage* nextButton = nullptr;
    engine::Sprite* animalSprite = nullptr;
    std::array<engine::Sprite*, kTools> toolIcons{};
    engine::Sprite* drops = nullptr;
    engine::Sprite* dirt = nullptr;
    engine::Sprite* mask = nullptr;
    engine::Sprite* bubbles = nullptr;
    engine::Sprite* showerTool = nullptr;
    engine::Sprite* pinTool = nullptr;
    engine::Sprite* towelTool = nullptr;
    engine::Sprite* soapTool = nullptr;
    engine::Sprite* brushTool = nullptr;
    engine::ParticleSystem* doneParticle = nullptr;
    engine::ParticleSystem* showerParticle = nullptr;
    engine::ParticleSystem* sprayParticle = nullptr;
    engine::ParticleSystem* touchParticle = nullptr;
    engine::Sprite* barFrame = nullptr;
    engine::ProgressBar* progressBar = nullptr;
    std::array<engine::Sprite*, 3> leaves{};
};
