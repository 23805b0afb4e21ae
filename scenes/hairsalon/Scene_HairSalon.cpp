/*
 * Runs the hair salon: it builds the animal, the tool tray and the overlays, turns touches into
 * tool drags, and leads on to the dress-up room or back home. A touch on a tray slot takes one
 * tool and sets busy; each move then feeds the held tool's test, and a finished step sets the done
 * flag that opens the next one. Shampoo, soap, shower and dryer must follow that order, while the
 * comb and scissors only need busy to be clear. When the scissors finish, the closing sequence
 * bounces the icons and shows the Next button.
 */
#include "scenes/hairsalon/Scene_HairSalon.h"

#include "app/Animal.h"
#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "bridge/privateMessage.h"
#include "effects/Animations.h"
#include "effects/MyClass.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/common/OverlayLayout.h"
#include "scenes/common/SceneNodes.h"
#include "scenes/hairsalon/SalonLayout.h"

using namespace engine;

namespace {

std::string numbered(const std::string& prefix, int n, const std::string& suffix) {
    return prefix + std::to_string(n) + suffix;
}

void play(const Node& from, const std::string& file) {
    from.getDirector().audio().play(file);
}

} // namespace

// The scene owns the layer once it is added. If init fails the layer is dropped and an empty scene
// is returned, not null.
std::unique_ptr<Scene> Scene_HairSalon::createScene() {
    auto scene = Scene::create("Scene_HairSalon");
    auto layer = std::make_unique<Scene_HairSalon>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_HairSalon::init() {
    if (!Layer::init()) return false;
    privateMessage("cacheSlot1");

    TouchListener touch;
    touch.swallowTouches = true;
    touch.onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    touch.onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    touch.onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    // Losing the window mid-drag ends the touch as a lifted finger would, so a held tool never stays stuck.
    touch.onTouchCancelled = [this](Touch* t) { onTouchEnded(t); };
    getDirector().getEventDispatcher().addTouchListener(std::move(touch), this);

    auto item = MenuItemImage::create("c_btn_next.png", "c_btn_next_p.png",
                                      [this](MenuItemImage* sender) { menuCloseCallback(sender); });
    item->setPosition(128, 520);
    // Stays hidden until closingSequence shows it, though its 10-unit sway to the right and back
    // already runs.
    item->setVisible(false);
    item->setName("nextButton");
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    nextButton = menu->addChild(std::move(item), 2);
    addChild(std::move(menu), 2);
    nextButton->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(0.3, Vec2(128, 520)), MoveTo::create(0.3, Vec2(138, 520)))));

    // Order matters: the animal picks the layout row, and buildNodes uses the animal for its
    // pictures and overlay positions.
    animal = game::readAnimal();
    layout_ = &salonLayout(animal);
    buildNodes();

    // story waits another second itself, so the tray starts to fill about 2 s after the scene
    // begins.
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { story(); })));
    // The voice sits between two 10 s waits, so it is heard at 10 s, then 30 s, 50 s and so on.
    runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(10), CallFunc::create([this] { sparking(); }), DelayTime::create(10))));

    KeyboardListener keys;
    keys.onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
    getDirector().getEventDispatcher().addKeyboardListener(std::move(keys), this);
    return true;
}

void Scene_HairSalon::buildNodes() {
    // Picture numbers start at 1 while animals start at 0: animal 2 loads sd_chr_3.png and
    // shs_hair_3.png.
    const int n = animal + 1;
    auto sprite = [this](const std::string& file, Vec2 at, int z, const std::string& name) {
        return game::addSprite(this, file, at, z, name);
    };
    auto particle = game::addStoppedParticle;

    sprite("shs_bg.jpg", game::kDesignCentre, 0, "background");
    sprite("sspa_table.png", game::kDesignCentre, 3, "table");
    body = sprite(numbered("sd_chr_", n, ".png"), game::kDesignCentre, 2, "body");
    eyes = sprite(numbered("sd_chr_", n, "_eyes_close.png"), game::kDesignCentre, 2, "eyes");
    MyClass::eyeOpenClose(eyes);
    // The icons start 500 to the right of their slots; dropInIcon slides them home one at a time.
    for (int k = 0; k < kSlots; ++k) {
        std::string name = numbered("toolIcon", k + 1, "");
        toolIcons[k] =
            sprite(numbered("shs_tool_", k + 1, ".png"), kToolHome[k] + Vec2(500, 0), 4, name.c_str());
    }
    // The boxes come from the home positions, not from where the icons are now, so a slot answers
    // touches while its icon is still sliding in. The first icon's size serves for all the slots.
    trayBoxes = game::slotBoxes(kToolHome, toolIcons[0]->getContentSize());
    hair = sprite(numbered("shs_hair_", n, ".png"), game::kDesignCentre, 3, "hair");
    // Lies exactly over the animal's own hair and stays transparent until a comb step that
    // straightens fades it in.
    straightHair = sprite("shs_hairs_straight.png", game::kDesignCentre, 3, "straightHair");
    straightHair->setOpacity(0);

    shampoo = sprite("shs_shampoo.png", kToolHome[0], 17, "shampoo");
    shower = sprite("sspa_shower.png", kToolHome[1], 17, "shower");
    comb = sprite("shs_comb.png", kToolHome[3], 16, "comb");
    dryer = sprite("shs_dryer_1.png", kToolHome[2], 16, "dryer");
    soap = sprite("sspa_soap.png", kToolHome[0], 17, "soap");
    scissors = sprite("shs_sccissor_1.png", kToolHome[4], 16, "scissors");
    for (Sprite* tool : {shampoo, shower, comb, dryer, soap, scissors})
        tool->setVisible(false);
    // Second looks, swapped in mid-step.
    toolIcons[0]->setPicturesAhead({"shs_tool_1_1.png"});
    dryer->setPicturesAhead({"shs_dryer_2.png"});
    scissors->setPicturesAhead({"shs_sccissor_2.png"});
    straightHair->setPicturesAhead({"shs_hair_cut _1.png"});

    doneParticle = particle(this, "p_done.plist", Vec2(598, 470), 50, "doneParticle");
    // A child of the shower, so the spray follows the tool as it is dragged, at a fixed offset.
    showerParticle = particle(shower, "p_shower.plist", Vec2(3, 297), 5, "showerParticle");

    const game::Overlay& foam = game::overlay(game::OverlayKind::salonBubbles, animal);
    bubbles = sprite(foam.picture, foam.at, 16, "bubbles");
    // Opacity 0 rather than setVisible(false): the soap and shower steps work by changing how
    // strongly this sprite shows, and its bounding box is the target for the shampoo, soap and
    // shower.
    bubbles->setOpacity(0);
    for (int i = 0; i < 2; ++i) {
        std::string name = numbered("shampooDrop", i + 1, "");
        // Both drops start from the same overlay entry; only their falls, given by the layout,
        // differ.
        const game::Overlay& start = game::overlay(game::OverlayKind::shampooDrop, animal);
        shampooDrops[i] = sprite(start.picture, start.at, 6, name.c_str());
        shampooDrops[i]->setVisible(false);
        shampooDrops[i]->setRotation(start.rotation);
        shampooDrops[i]->setScale(start.scale);
    }
    const game::Overlay& wet = game::overlay(game::OverlayKind::salonDrops, animal);
    drops = sprite(wet.picture, wet.at, 3, "drops");
    drops->setRotation(wet.rotation);
    drops->setOpacity(0);
    touchParticle = particle(this, "p_touch.plist", game::kDesignCentre, 50, "touchParticle");
    trail.particle = touchParticle;

    barFrame = sprite("shs_barbg.png", Vec2(48, 320), 13, "barFrame");
    progressBar = addChild(ProgressBar::create("shs_bar.png"), 12);
    progressBar->setName("progressBar");
    progressBar->setAnchorPoint(Vec2(0, 0));
    progressBar->setPosition(40, 103);
    // Midpoint x 0 with a change rate in x only makes the bar fill from its left edge at full
    // height.
    progressBar->setMidpoint(Vec2(0, 0));
    progressBar->setBarChangeRate(Vec2(1, 0));
    progressBar->setPercentage(0);
    panel = {barFrame, progressBar, Vec2(298, 320)};
    panel.prepare();
    // Must come after every sprite above, because the steps store their pointers by value.
    buildRubbingSteps();
}

// ready is set only when the tray intro ends. It holds back the shampoo, and through the chain of
// done flags the soap, shower and dryer as well.
void Scene_HairSalon::story() {
    runAction(Sequence::create(DelayTime::create(1), game::trayIntro(
                                                         kSlots, [this] { dropInIcon(); },
                                                         [this] {
                                                             ready = true;
                                                             wiggle(0);
                                                         })));
}

// The index moves on before it is used, so each call brings in the next slot; more than kSlots
// calls would run past the array.
void Scene_HairSalon::dropInIcon() {
    ++slideIndex;
    toolIcons[slideIndex]->runAction(game::slideIn(kToolHome[slideIndex]));
}

void Scene_HairSalon::sparking() {
    play(*this, game::animalVoice(animal));
}

void Scene_HairSalon::wiggle(int slot) {
    toolIcons[slot]->runAction(game::wiggle());
}

// Marks the next tool with a lasting tremble plus one wiggle. takeTool ends the hint when the tool
// is picked up.
void Scene_HairSalon::trembleAndWiggle(int slot) {
    toolIcons[slot]->runAction(game::trembleForever());
    wiggle(slot);
}

// --- touches -----------------------------------------------------------------------------------------------

void Scene_HairSalon::takeTool(Sprite* tool, bool& held, int slot) {
    // held is a reference to the chosen tool's own flag, so one function serves both the plain
    // flags and those inside the rubbed steps.
    play(*this, "m_click.mp3");
    held = true;
    busy = true;
    // Only the hints stop: an icon still dropping in (the comb and scissors can be taken during the intro) or
    // bouncing at the close carries on to its slot.
    game::stopHint(toolIcons[slot]);
    tool->setVisible(true);
}

bool Scene_HairSalon::onTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    trail.began(p);

    // The target boxes are recorded once per touch, and the tests in onTouchMoved use them for the
    // whole drag.
    bubblesRect = bubbles->getBoundingBox();
    dropsRect = drops->getBoundingBox();
    bodyRect = body->getBoundingBox();

    // Taking a tool sets busy, so one touch takes at most one tool.
    if (trayBoxes[0].containsPoint(p) && !busy && !shampooHeld && ready && !shampooDone) {
        takeTool(shampoo, shampooHeld, 0);
        shampoo->setRotation(0);
        if (animal == 2) shampoo->setScale(0.5f);
    }
    // Slot 0 serves two tools: shampoo until shampooDone, then soap until soapStep.done. A touch
    // that has just taken the shampoo can't also pass here, as busy is set by then.
    if (trayBoxes[0].containsPoint(p) && !busy && !soapStep.held && shampooDone && !soapStep.done) {
        takeTool(soap, soapStep.held, 0);
        panel.bringIn();
    }
    if (trayBoxes[1].containsPoint(p) && !busy && !showerStep.held && soapStep.done && !showerStep.done) {
        takeTool(shower, showerStep.held, 1);
        panel.bringIn();
        showerParticle->resetSystem();
    }
    if (trayBoxes[2].containsPoint(p) && !busy && !dryerStep.held && showerStep.done && !dryerStep.done) {
        takeTool(dryer, dryerStep.held, 2);
        panel.bringIn();
    }
    // The comb and scissors ask for neither ready nor an earlier step, so they can be used at any
    // moment when no other tool is busy.
    if (trayBoxes[3].containsPoint(p) && !busy && !combHeld && !combDone) takeTool(comb, combHeld, 3);
    if (trayBoxes[4].containsPoint(p) && !busy && !scissorsHeld && !scissorsDone)
        takeTool(scissors, scissorsHeld, 4);
    // Returning true claims the touch, even one that took no tool; otherwise its moves and end
    // wouldn't arrive, and the trail needs them.
    return true;
}

void Scene_HairSalon::onTouchMoved(Touch* touch) {
    const Vec2 p = touch->getLocation();
    trail.moved(p);
    // The tool is placed before it is tested, so a script that starts here moves on from the
    // finger's position. The scripts clear the held flag, which ends the dragging.
    if (shampooHeld) {
        shampoo->setPosition(p);
        shampooTest(p);
    }
    if (combHeld) {
        comb->setPosition(p);
        combTest(p);
    }
    if (scissorsHeld) {
        scissors->setPosition(p);
        scissorsTest(p);
    }
    // The soap and shower are rubbed over the bubbles box, the dryer over the drops box. All three
    // share soundTick and the one progress panel.
    soapStep.rub(p, bubblesRect, soundTick, panel);
    showerStep.rub(p, bubblesRect, soundTick, panel);
    dryerStep.rub(p, dropsRect, soundTick, panel);
}

void Scene_HairSalon::onTouchEnded(Touch*) {
    trail.ended();
    // The shampoo and the scissors have no release: they stay where the finger left them, still held.
    if (showerStep.held) {
        // Letting go early sends the tool home without setting done, so the same step can be taken
        // up again. busy is cleared only on landing, which keeps a second tool from being taken
        // while this one flies.
        showerStep.held = false;
        panel.bringIn();
        game::flyHome(shower, kToolHome[1], [this] {
            busy = false;
            shower->setVisible(false);
            showerParticle->stopSystem();
            wiggle(1);
        });
    }
    if (soapStep.held) {
        soapStep.held = false;
        panel.bringIn();
        game::flyHome(soap, kToolHome[0], [this] {
            soap->setVisible(false);
            wiggle(0);
            busy = false;
        });
    }
    // Still true only if the comb never reached the body, since combTest clears the flag when its
    // script starts.
    if (combHeld) {
        combHeld = false;
        game::flyHome(comb, kToolHome[3], [this] {
            comb->setVisible(false);
            wiggle(3);
            busy = false;
        });
    }
    if (dryerStep.held) {
        dryerStep.held = false;
        game::flyHome(dryer, kToolHome[2], [this] {
            dryer->setVisible(false);
            wiggle(2);
            busy = false;
        });
    }
}

// --- the way out -------------------------------------------------------------------------------------------

void Scene_HairSalon::closingSequence() {
    std::vector<ActionPtr> steps;
    // The first icon bounces at 1 s and the others follow 0.3 s apart. Each bounce lasts 0.6 s, so
    // the final 0.7 s wait lets the last one settle before Next appears.
    steps.push_back(DelayTime::create(1));
    steps.push_back(CallFunc::create([this] { bounceIcon(); }));
    for (int i = 1; i < kSlots; ++i) {
        steps.push_back(DelayTime::create(0.3));
        steps.push_back(CallFunc::create([this] { bounceIcon(); }));
    }
    steps.push_back(DelayTime::create(0.7));
    steps.push_back(CallFunc::create([this] { nextButton->setVisible(true); }));
    runAction(Sequence::create(std::move(steps)));
}

void Scene_HairSalon::bounceIcon() {
    // Works like dropInIcon: the index moves on first, so closingSequence must schedule exactly
    // one call per slot.
    ++bounceIndex;
    // Going to the home position first also corrects an icon that was out of place. The dip of 30
    // down and 30 up then ends where it began.
    toolIcons[bounceIndex]->runAction(Sequence::create(
        MoveTo::create(0.4, kToolHome[bounceIndex]), CallFunc::create([this] { play(*this, "m_btn.mp3"); }),
        MoveBy::create(0.1, Vec2(0, -30)), MoveBy::create(0.1, Vec2(0, 30))));
}

void Scene_HairSalon::menuCloseCallback(MenuItemImage* sender) {
    play(*this, "m_click.mp3");
    if (sender != nextButton) return;
    // Hiding the button at once keeps a second tap from asking for the scene change again.
    nextButton->setVisible(false);
    privateMessage("showSlot1");
    game::changeScene(game::screen::kHairSalon, game::screen::kDressUp);
}

void Scene_HairSalon::onKeyReleased(KeyCode key) {
    // The latch ignores further Back presses until the delayed reset, 1 s later, so one exit isn't
    // started twice.
    if (key != KeyCode::Back || backLatch) return;
    backLatch = true;
    play(*this, "m_click.mp3");
    cleanup();
    privateMessage("showSlot1");
    // Leaving by Back resets the saved animal to 0, the cat; the Next button leaves the saved
    // choice as it is.
    getDirector().store().setIntegerForKey(game::keys::kAnimal, 0);
    game::changeScene(game::screen::kHairSalon, game::screen::kHome);
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { backLatch = false; })));
}
