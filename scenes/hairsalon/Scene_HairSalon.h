#pragma once

#include "engine/base/Types.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "scenes/common/RubbingStep.h"
#include "scenes/common/ToolTray.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class MenuItemImage;
class ParticleSystem;
class ProgressBar;
class Sprite;
} // namespace engine

struct SalonLayout;

/// The hair salon: shampoo, soap, shower, dryer, comb and scissors taken from a tray of five icons.
class Scene_HairSalon : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    /// Drops the tray icons in; `ready` is set at its end.
    void story();
    /// The animal's voice, once.
    void sparking();
    void menuCloseCallback(engine::MenuItemImage* sender);

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onKeyReleased(engine::KeyCode key);

    static constexpr int kSlots = 5;
    static constexpr engine::Vec2 kToolHome[kSlots] = {
        {1008, 540}, {1013, 435}, {1008, 310}, {1013, 210}, {1013, 95}};
    static constexpr engine::Vec2 kShampooRest{1248, 320};

    // State, public so tests can read it; only the scene writes it.
    int animal = 0;
    bool ready = false;
    bool busy = false;
    bool shampooHeld = false, combHeld = false, scissorsHeld = false;
    bool shampooDone = false, combDone = false, scissorsDone = false;
    /// The rubbed steps keep their held and done flags and their progress in percent here.
    game::RubbingStep soapStep, showerStep, dryerStep;
    int foamLevel = 0;
    int rinseLevel = 255;
    int wetLevel = 0;
    int dryLevel = 255;
    int soundTick = 0;
    int slideIndex = -1;
    int bounceIndex = -1;
    /// The finger sparkle (`touchParticle`) and its `touchParticleOn` flag.
    game::TouchTrail trail;
    bool backLatch = false;

    /// Where each slot's tool is taken from (slot 1 gives the shampoo, then the soap), fixed once the tray
    /// icons are made.
    std::vector<engine::Rect> trayBoxes;
    /// The targets' boxes, taken when a touch begins and kept for the whole touch.
    engine::Rect bubblesRect, dropsRect, bodyRect;

    engine::MenuItemImage* nextButton = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* eyes = nullptr;
    engine::Sprite* toolIcons[kSlots] = {};
    engine::Sprite* hair = nullptr;
    engine::Sprite* straightHair = nullptr;
    engine::Sprite* shampoo = nullptr;
    engine::Sprite* shower = nullptr;
    engine::Sprite* comb = nullptr;
    engine::Sprite* dryer = nullptr;
    engine::Sprite* soap = nullptr;
    engine::Sprite* scissors = nullptr;
    engine::ParticleSystem* doneParticle = nullptr;
    engine::ParticleSystem* showerParticle = nullptr;
    engine::Sprite* bubbles = nullptr;
    engine::Sprite* shampooDrops[2] = {};
    engine::Sprite* drops = nullptr;
    engine::ParticleSystem* touchParticle = nullptr;
    engine::Sprite* barFrame = nullptr;
    engine::ProgressBar* progressBar = nullptr;
    /// `barFrame` and `progressBar`; stepFinish slides the frame aside to (298, 320).
    game::ProgressPanel panel;

private:
    void buildNodes();
    void dropInIcon();
    void bounceIcon();
    void buildRubbingSteps();
    void wiggle(int slot);
    /// The hint after a finished rubbed step: the tremble together with the wiggle.
    void trembleAndWiggle(int slot);
    void takeTool(engine::Sprite* tool, bool& held, int slot);

    void shampooTest(engine::Vec2 p);
    void combTest(engine::Vec2 p);
    void scissorsTest(engine::Vec2 p);
    void shampooFinish();
    void combFinish();
    void scissorsFinish();
    void closingSequence();

    const SalonLayout* layout_ = nullptr;
};
