#pragma once

#include "engine/base/Types.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <memory>
#include <string>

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
    static constexpr engine::Vec2 kToolHome[kSlots] = {{1008, 540}, {1013, 435}, {1008, 310}, {1013, 210}, {1013, 95}};
    static constexpr engine::Vec2 kShampooRest{1248, 320};

    // State, public so tests can read it; only the scene writes it.
    int animal = 0;
    bool ready = false;
    bool busy = false;
    bool shampooHeld = false, soapHeld = false, showerHeld = false, dryerHeld = false, combHeld = false,
         scissorsHeld = false;
    bool shampooDone = false, soapDone = false, showerDone = false, dryerDone = false, combDone = false,
         scissorsDone = false;
    float soapProgress = 0, showerProgress = 0, dryerProgress = 0;
    int foamLevel = 0;
    int rinseLevel = 255;
    int wetLevel = 0;
    int dryLevel = 255;
    int soundTick = 0;
    int slideIndex = -1;
    int bounceIndex = -1;
    bool touchParticleOn = false;
    bool backLatch = false;

    engine::Rect shampooRect, soapRect, showerRect, dryerRect, combRect, scissorsRect, bubblesRect, dropsRect,
        bodyRect;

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

private:
    void buildNodes();
    void dropInIcon();
    void bounceIcon();
    void wiggle(int slot);
    void tremble(int slot);
    void bringInBarFrame();
    void takeTool(engine::Sprite* tool, bool& held, int slot);
    /// Flies a released tool home; `arrived` runs when it is there.
    void sendHome(engine::Sprite* tool, int slot, std::function<void()> arrived);

    void shampooTest(engine::Vec2 p);
    void combTest(engine::Vec2 p);
    void scissorsTest(engine::Vec2 p);
    void soapTest(engine::Vec2 p);
    void showerTest(engine::Vec2 p);
    void dryerTest(engine::Vec2 p);
    void shampooFinish();
    void combFinish();
    void scissorsFinish();
    void stepFinish();
    void closingSequence();

    const SalonLayout* layout_ = nullptr;
};
