/*
 * Shows three breathing animals and turns one touch into a stored choice and a page turn. init
 * builds the pictures and registers the touch and key listeners; a delayed action later fills the
 * hit boxes that onTouchBegan tests. A pick and the back key both end in changeScene, and the
 * flags picked and backLatch, read by both handlers, keep one way out from starting while the
 * other is under way. The chosen index goes into the store for later scenes to read.
 */
#include "scenes/menu/Scene_Selection.h"

#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "bridge/privateMessage.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"

#include <string>

using namespace engine;

namespace {
constexpr double kPickableAfter = 2.6; // seconds before the animals can be touched
constexpr double kPromptAfter = 1.0;   // the voice asking the child to choose
constexpr double kLeaveAfterPick = 1.0;
constexpr double kBackAdAfter = 1.0; // the ad request goes out as the home scene takes over
constexpr float kAnimalScale = 0.7f;
constexpr float kAnimalBreathScale = 0.6f;
constexpr double kBreathHalf = 2.0;
} // namespace

// These names have to match what init creates; a picture added there but not here is not loaded
// ahead.
std::vector<std::string> Scene_Selection::pictures() {
    std::vector<std::string> list{"sh_bg.jpg", "ss_select.png"};
    for (int i = 0; i < 3; ++i)
        list.push_back("ss_chr_" + std::to_string(i + 1) + ".png");
    return list;
}

std::unique_ptr<Scene> Scene_Selection::createScene() {
    auto scene = Scene::create("Scene_Selection");
    auto layer = std::make_unique<Scene_Selection>();
    // If init fails, the caller still gets a scene, only without this layer.
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_Selection::init() {
    TouchListener touch;
    touch.swallowTouches = true;
    touch.onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    touch.onTouchMoved = [](Touch*) {};
    touch.onTouchEnded = [](Touch*) {};
    getDirector().getEventDispatcher().addTouchListener(std::move(touch), this);

    privateMessage("cacheSlot1");

    background = addChild(Sprite::create("sh_bg.jpg"), 0);
    background->setPosition(game::kDesignCentre);
    title = addChild(Sprite::create("ss_select.png"), 0);
    title->setPosition(game::kDesignCentre);
    for (int i = 0; i < 3; ++i) {
        Sprite* animal = addChild(Sprite::create("ss_chr_" + std::to_string(i + 1) + ".png"), 0);
        animal->setPosition(animalSlots[i]);
        animal->setScale(kAnimalScale);
        // One breath takes 4 s: 2 s down from 0.7 to 0.6 and 2 s back up, without end.
        animal->runAction(RepeatForever::create(Sequence::create(
            ScaleTo::create(kBreathHalf, kAnimalBreathScale), ScaleTo::create(kBreathHalf, kAnimalScale))));
        animals[i] = animal;
    }

    // The boxes are taken once, mid-breath, and kept while the animals go on breathing.
    runAction(Sequence::create(DelayTime::create(kPickableAfter), CallFunc::create([this] {
                                   // At 2.6 s the first shrink is over and the growth is 0.6 s
                                   // old, so the boxes are taken at a scale of about 0.63.
                                   for (int i = 0; i < 3; ++i)
                                       animalRects[i] = animals[i]->getBoundingBox();
                               })));

    pickParticle = addChild(ParticleSystem::create("p_done.plist"), 50);
    pickParticle->setPosition(0, 0);
    // Kept still until a pick moves it to the finger and restarts it.
    pickParticle->stopSystem();

    runAction(Sequence::create(DelayTime::create(kPromptAfter),
                               CallFunc::create([this] { getDirector().audio().play("m_select.mp3"); })));

    KeyboardListener keys;
    keys.onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
    getDirector().getEventDispatcher().addKeyboardListener(std::move(keys), this);
    return true;
}

bool Scene_Selection::onTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    for (int i = 0; i < 3; ++i) {
        // After the back key the home scene is on its way, even before its fade has started this frame.
        if (!animalRects[i].containsPoint(p) || picked || backLatch) continue;
        getDirector().audio().play("m_click.mp3");
        pickParticle->setPosition(p);
        pickParticle->resetSystem();
        // Set before the delayed scene change, so further touches during that second cannot
        // schedule another. It also ends the search: where boxes overlap, the lower index wins.
        picked = true;
        runAction(Sequence::create(DelayTime::create(kLeaveAfterPick), CallFunc::create([] {
                                       game::changeScene(game::screen::kSelection, game::screen::kLoading);
                                   })));
        // The index counts from 0 while picture names count from 1: the right-hand animal is
        // stored as 2, and its spa picture is sd_chr_3.png.
        getDirector().store().setIntegerForKey(game::keys::kAnimal, i);
    }
    return true;
}

void Scene_Selection::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    // Once an animal is chosen the loading scene is on its way; a second scene change would race it.
    if (backLatch || picked) return;
    backLatch = true;
    getDirector().audio().play("m_click.mp3");
    game::changeScene(game::screen::kSelection, game::screen::kHome);
    runAction(Sequence::create(DelayTime::create(kBackAdAfter), CallFunc::create([this] {
                                   backLatch = false;
                                   privateMessage("showSlot1");
                               })));
}
