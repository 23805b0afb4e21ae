/*
 * Runs the face cleaning as a chain of tool steps driven by touches. onTouchBegan freezes the
 * target boxes and lets pickTools hand over a tool, onTouchMoved feeds the finger's path to the
 * rubbing steps or to pinMove and brushMove, and onTouchEnded flies an unfinished tool home. The
 * shared busy flag keeps a second tool in the tray until the first is back, and the done flags
 * open shower, towel and pin in that order after the soap. The brush's run ends by showing the
 * Next button.
 */
#include "scenes/spa/Scene_Spa.h"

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

#include <string>
#include <vector>

using namespace engine;
using game::OverlayKind;

namespace {

constexpr Vec2 kCentre = game::kDesignCentre;
// Icons start this far to the right of their home, so the soap waits at x = 1508 and slides in to
// 1008.
constexpr Vec2 kTraySlideOffset{500, 0};
constexpr Vec2 kNextButtonAt{128, 520};
constexpr Vec2 kNextButtonSway{138, 520};
constexpr Vec2 kMaskAt{568, 460};
constexpr Vec2 kDoneParticleAt{598, 470};
constexpr Vec2 kShowerWaterAt{3, 297};
constexpr Vec2 kBrushSprayAt{48, 80};
constexpr Vec2 kBarFrameStart{48, 320};
constexpr Vec2 kBarFrameAside{388, 320};
constexpr Vec2 kProgressBarAt{40, 103};
constexpr Vec2 kShowerTestOffset{0, 100};
// Added to the finger's point before the hit test, so the tool's working end counts and not the
// finger: a pin held at (568, 270) is tested at (568, 460).
constexpr Vec2 kPinTestOffset{0, 190};
constexpr Vec2 kBrushTestOffset{0, 100};
constexpr Vec2 kPinAim{70, -64};
constexpr Vec2 kPinRunStart{348, 450};
constexpr Vec2 kBrushSprayPoint{648, 320};
constexpr double kVoiceEvery = 10;
constexpr double kLeafFadeSeconds = 1.5;

void playEffect(const Node& from, const std::string& file) {
    from.getDirector().audio().play(file, false, 1.0f);
}

} // namespace

// The animal counts from 0 and the file names from 1, so animal 2 asks for sd_chr_3.png. The foam
// picture also depends on the animal and comes from the same overlay table that buildNodes reads.
std::vector<std::string> Scene_Spa::pictures(int animal) {
    const std::string a = std::to_string(animal + 1);
    std::vector<std::string> list{"sspa_bg.png", "sspa_table.png", "sd_chr_" + a + ".png",
                                  "sd_chr_" + a + "_eyes_close.png"};
    for (int i = 0; i < kTools; ++i)
        list.push_back("sspa_tool_" + std::to_string(i + 1) + ".png");
    for (const char* f :
         {"sspa_drops.png", "sspa_dirt.png", "sspa_mask.png", "sspa_shower.png", "sspa_pimple_pin.png",
          "sspa_towel.png", "sspa_soap.png", "sspa_brush.png", "shs_barbg.png", "shs_barbg_1.png",
          "shs_bar.png", game::overlay(OverlayKind::spaBubbles, animal).picture, "sspa_leaf.png",
          "c_btn_next.png", "c_btn_next_p.png"})
        list.emplace_back(f);
    return list;
}

std::unique_ptr<Scene> Scene_Spa::createScene() {
    auto scene = Scene::create("Scene_Spa");
    auto layer = std::make_unique<Scene_Spa>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_Spa::init() {
    if (!Layer::init()) return false;
    setName("Scene_Spa");
    privateMessage("cacheSlot1");

    TouchListener listener;
    listener.swallowTouches = true;
    listener.onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    listener.onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    listener.onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    // Losing the window mid-drag ends the touch as a lifted finger would, so a held tool never stays stuck.
    listener.onTouchCancelled = [this](Touch* touch) {
        if (!leaving) onTouchEnded(touch);
    };
    getDirector().getEventDispatcher().addTouchListener(std::move(listener), this);

    // The nodes come first: setUpRubbingSteps copies the sprite pointers into the steps, and
    // before buildNodes they are still null.
    buildNodes();
    setUpRubbingSteps();

    // story adds a second of its own, so the tray begins to slide in about 2 s after the scene
    // starts.
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { story(); })));
    // The voice is heard at once and then every 10 s for as long as the scene runs its actions.
    runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([this] { sparking(); }), DelayTime::create(kVoiceEvery),
                         CallFunc::create([this] { sparking(); }), DelayTime::create(kVoiceEvery))));
    return true;
}

void Scene_Spa::buildNodes() {
    auto menu = Menu::create();
    nextButton = menu->addChild(MenuItemImage::create(
        "c_btn_next.png", "c_btn_next_p.png", [this](MenuItemImage* sender) { menuCloseCallback(sender); }));
    nextButton->setPosition(kNextButtonAt);
    nextButton->setName("nextButton");
    nextButton->setVisible(false);
    nextButton->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(0.3, kNextButtonAt), MoveTo::create(0.3, kNextButtonSway))));
    Menu* menuNode = addChild(std::move(menu), 2);
    menuNode->setPosition(0, 0);

    game::addSprite(this, "sspa_bg.png", kCentre, 0, "background");
    game::addSprite(this, "sspa_table.png", kCentre, 3, "table");
    // Read before anything that depends on it: the face, the eyes, the foam and all overlay
    // positions below use this index.
    animal = game::readAnimal();
    const std::string a = std::to_string(animal + 1);
    animalSprite = game::addSprite(this, "sd_chr_" + a + ".png", kCentre, 2, "animal");
    MyClass::eyeOpenClose(game::addSprite(this, "sd_chr_" + a + "_eyes_close.png", kCentre, 2, "eyes"));

    for (int i = 0; i < kTools; ++i) {
        toolIcons[i] = game::addSprite(this, "sspa_tool_" + std::to_string(i + 1) + ".png",
                                       toolHome[i] + kTraySlideOffset, 4, "toolIcon" + std::to_string(i));
    }
    // The boxes are built from the home positions, not from the icons, which are still off to the
    // right here and wiggle later. All five share the size of the first icon.
    trayBoxes_ = game::slotBoxes(toolHome, toolIcons[0]->getContentSize());

    drops = game::addSprite(this, "sspa_drops.png", kCentre, 3, "drops");
    // Transparent but present: the towel rubs against this sprite's box, so the node has to exist
    // before the water shows.
    drops->setOpacity(0);
    dirt = game::addSprite(this, "sspa_dirt.png", Vec2(), 2, "dirt");
    mask = game::addSprite(this, "sspa_mask.png", kMaskAt, 2, "mask");
    // Nothing here fades the mask in; its box is what brushMove tests the brush against.
    mask->setOpacity(0);
    showerTool = game::addSprite(this, "sspa_shower.png", toolHome[Shower], 17, "showerTool");
    pinTool = game::addSprite(this, "sspa_pimple_pin.png", toolHome[Pin], 16, "pinTool");
    towelTool = game::addSprite(this, "sspa_towel.png", toolHome[Towel], 16, "towelTool");
    soapTool = game::addSprite(this, "sspa_soap.png", toolHome[Soap], 17, "soapTool");
    brushTool = game::addSprite(this, "sspa_brush.png", toolHome[Brush], 17, "brushTool");
    // The tools stand hidden over their tray icons until pick shows the one that was touched.
    for (Sprite* tool : {showerTool, pinTool, towelTool, soapTool, brushTool})
        tool->setVisible(false);

    doneParticle = game::addStoppedParticle(this, "p_done.plist", kDoneParticleAt, 50, "doneParticle");
    showerParticle =
        game::addStoppedParticle(showerTool, "p_shower.plist", kShowerWaterAt, 5, "showerParticle");
    sprayParticle = game::addStoppedParticle(brushTool, "p_spray.plist", kBrushSprayAt, 50, "sprayParticle");
    touchParticle = game::addStoppedParticle(this, "p_touch.plist", kCentre, 50, "touchParticle");

    barFrame = game::addSprite(this, "shs_barbg.png", kBarFrameStart, 13, "barFrame");
    progressBar = addChild(ProgressBar::create("shs_bar.png"), 12);
    progressBar->setName("progressBar");
    progressBar->setAnchorPoint(Vec2(0, 0));
    // Midpoint (0, 0) with change rate (1, 0) makes the bar grow from its left edge in width only,
    // keeping its full height.
    progressBar->setMidpoint(Vec2(0, 0));
    progressBar->setBarChangeRate(Vec2(1, 0));
    progressBar->setPosition(kProgressBarAt);
    progressBar->setPercentage(0);

    const game::Overlay& foam = game::overlay(OverlayKind::spaBubbles, animal);
    bubbles = game::addSprite(this, foam.picture, foam.at, 16, "bubbles");
    // The foam starts unseen, yet its box is already the target for the soap and later for the
    // shower.
    bubbles->setOpacity(0);
    auto place = [this](Sprite* node, OverlayKind kind) {
        node->setPosition(game::overlay(kind, animal).at);
        node->setRotation(game::overlay(kind, animal).rotation);
    };
    place(dirt, OverlayKind::spaDirt);
    place(drops, OverlayKind::spaDrops);

    leafSpots = {game::overlay(OverlayKind::spaLeaf1, animal).at,
                 game::overlay(OverlayKind::spaLeaf2, animal).at,
                 game::overlay(OverlayKind::spaLeaf3, animal).at};
    for (int k = 0; k < 3; ++k)
        leaves[k] = game::addSprite(this, "sspa_leaf.png", leafSpots[k], 2, "leaf" + std::to_string(k));
}

void Scene_Spa::setUpRubbingSteps() {
    panel = {barFrame, progressBar, kBarFrameAside};
    panel.prepare();
    trail.particle = touchParticle;

    soap.tool = soapTool;
    soap.home = toolHome[Soap];
    // Each entry names a counter, its direction, its end value and the sprites it belongs to. The
    // counters start at the opposite end: foam runs from 0 to 255, dry from 255 to 0.
    soap.levels = {{&foamLevel, +1, 255, {bubbles}}};
    soap.sound = {"m_towel.mp3", 70, false};
    // Every putAway follows one pattern: hide the tool, mark the step done so that it cannot be
    // picked again, release busy so that another tool can, and wiggle the next icon as a hint.
    soap.putAway = [this] {
        soapTool->setVisible(false);
        soap.done = true;
        busy = false;
        startWiggle(Shower);
    };

    shower.tool = showerTool;
    shower.home = toolHome[Shower];
    shower.testOffset = kShowerTestOffset;
    // One rub does two things: it takes foam and dirt away and brings up the drops, which are what
    // the towel then has to remove.
    shower.levels = {{&rinseLevel, -1, 0, {bubbles, dirt}}, {&wetLevel, +1, 255, {drops}}};
    shower.sound = {"m_shower.mp3", 60, true};
    shower.barFullOnFinish = false;
    shower.onFinished = [this] {
        MyClass::Sparking(doneParticle, 5);
        showerParticle->stopSystem();
    };
    shower.putAway = [this] {
        busy = false;
        shower.done = true;
        showerTool->setVisible(false);
        startWiggle(Towel);
    };

    towel.tool = towelTool;
    towel.home = toolHome[Towel];
    towel.levels = {{&dryLevel, -1, 0, {drops}}};
    towel.sound = {"m_towel.mp3", 70, false};
    towel.putAway = [this] {
        towelTool->setVisible(false);
        towel.done = true;
        busy = false;
        startWiggle(Pin);
    };
}

void Scene_Spa::story() {
    runAction(Sequence::create(DelayTime::create(1),
                               game::trayIntro(
                                   kTools, [this] { slideStep(); }, [this] { readyStep(); })));
}

void Scene_Spa::sparking() {
    const std::string voice = game::animalVoice(animal);
    // An animal without a voice file stays silent.
    if (!voice.empty()) playEffect(*this, voice);
}

void Scene_Spa::slideStep() {
    // The index starts at -1, so the first call slides in icon 0. The check below ignores any call
    // after the fifth instead of reading past the array.
    ++slideIndex;
    if (slideIndex < kTools) toolIcons[slideIndex]->runAction(game::slideIn(toolHome[slideIndex]));
}

void Scene_Spa::readyStep() {
    // Until this is set pickTools refuses the soap, so the chain cannot begin while the tray is
    // still sliding in.
    ready = true;
    startWiggle(Soap);
}

void Scene_Spa::startWiggle(Tool icon) {
    toolIcons[icon]->runAction(game::wiggle());
}

// --- touches -----------------------------------------------------------------------------------------------

bool Scene_Spa::onTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    trail.began(p);
    // The values have to follow the member order of HitBoxes: bubbles, drops, animal, mask.
    hitBoxes = {bubbles->getBoundingBox(), drops->getBoundingBox(), animalSprite->getBoundingBox(),
                mask->getBoundingBox()};
    pickTools(p);
    // One listener does what one per touch would: the latch makes the back key act once either way.
    if (!backListenerAttached) {
        backListenerAttached = true;
        KeyboardListener keys;
        keys.onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
        getDirector().getEventDispatcher().addKeyboardListener(std::move(keys), this);
    }
    return true;
}

// At most one tool leaves the tray per touch, because pick sets busy and so fails the checks that
// follow. The soap, shower and towel also bring in the progress panel; pin and brush run by script
// and have no progress to show.
void Scene_Spa::pickTools(Vec2 p) {
    if (!busy && trayBoxes_[Soap].containsPoint(p) && !soap.held && !soap.done && ready) {
        pick(Soap);
        panel.bringIn();
    }
    if (!busy && trayBoxes_[Shower].containsPoint(p) && !shower.held && !shower.done && soap.done) {
        pick(Shower);
        panel.bringIn();
        // The water runs from the pick until the step finishes or the tool lands back in the tray.
        showerParticle->resetSystem();
    }
    if (!busy && trayBoxes_[Towel].containsPoint(p) && !towel.held && !towel.done && shower.done) {
        pick(Towel);
        panel.bringIn();
    }
    if (!busy && trayBoxes_[Pin].containsPoint(p) && !pinHeld && !pinDone && towel.done) pick(Pin);
    if (!busy && trayBoxes_[Brush].containsPoint(p) && !brushHeld && !brushDone) pick(Brush);
}

void Scene_Spa::pick(Tool tool) {
    playEffect(*this, "m_click.mp3");
    switch (tool) {
    case Soap:
        soap.held = true;
        break;
    case Shower:
        shower.held = true;
        break;
    case Towel:
        towel.held = true;
        break;
    case Pin:
        pinHeld = true;
        break;
    case Brush:
        brushHeld = true;
        break;
    }
    busy = true;
    game::stopHint(toolIcons[tool]);
    // Indexed by Tool, so the order must be that of the enum: soap, shower, towel, pin, brush.
    Sprite* sprites[kTools] = {soapTool, showerTool, towelTool, pinTool, brushTool};
    sprites[tool]->setVisible(true);
}

void Scene_Spa::onTouchMoved(Touch* touch) {
    const Vec2 p = touch->getLocation();
    trail.moved(p);
    if (pinHeld) pinMove(p);
    // All three steps get every move, since they keep their own held flags. They share soundTick,
    // and their targets are the boxes frozen when the touch began.
    soap.rub(p, hitBoxes.bubbles, soundTick, panel);
    shower.rub(p, hitBoxes.bubbles, soundTick, panel);
    towel.rub(p, hitBoxes.drops, soundTick, panel);
    if (brushHeld) brushMove(p);
}

void Scene_Spa::onTouchEnded(Touch*) {
    trail.ended();
    // The shower has its own branch because its landing must also stop the water.
    if (shower.held) {
        shower.held = false;
        game::flyHome(showerTool, toolHome[Shower], [this] {
            busy = false;
            showerTool->setVisible(false);
            showerParticle->stopSystem();
            startWiggle(Shower);
        });
    }
    // The flag falls at once, but busy stays set until the tool has landed, so nothing can be
    // picked during the flight. The landing callback copies tool and slot because it outlives this
    // call.
    auto release = [this](bool& held, Sprite* tool, Tool slot) {
        if (!held) return;
        held = false;
        game::flyHome(tool, toolHome[slot], [this, tool, slot] {
            tool->setVisible(false);
            startWiggle(slot);
            busy = false;
        });
    };
    release(soap.held, soapTool, Soap);
    release(pinHeld, pinTool, Pin);
    release(towel.held, towelTool, Towel);
    release(brushHeld, brushTool, Brush);
}

// --- the two scripted steps --------------------------------------------------------------------------------

void Scene_Spa::pinMove(Vec2 p) {
    pinTool->setPosition(p);
    if (!hitBoxes.animal.containsPoint(p + kPinTestOffset)) return;
    // From here the script owns the pin. With the flag down, further moves no longer drag it and
    // lifting the finger does not send it home, while busy stays set until the run ends.
    pinHeld = false;
    doneParticle->setPosition(kPinRunStart);
    std::vector<ActionPtr> run;
    // Each leaf takes 2.3 s: 1 s to reach it, 0.3 s of waiting while the tremble runs as a
    // separate action, then the pick and 1 s of rest. With the last second back to the tray the
    // whole run lasts 7.9 s.
    for (int k = 0; k < 3; ++k) {
        run.push_back(MoveTo::create(1, leafSpots[k] + kPinAim));
        run.push_back(CallFunc::create([this] { pinTool->runAction(game::tremble()); }));
        run.push_back(DelayTime::create(0.3));
        run.push_back(CallFunc::create([this, k] { pickLeaf(k); }));
        run.push_back(DelayTime::create(1));
    }
    run.push_back(MoveTo::create(1, toolHome[Pin]));
    run.push_back(CallFunc::create([this] {
        pinDone = true;
        busy = false;
        startWiggle(Brush);
        pinHeld = false;
        MyClass::Sparking(doneParticle, 5);
        pinTool->setVisible(false);
    }));
    pinTool->runAction(Sequence::create(std::move(run)));
}

void Scene_Spa::pickLeaf(int k) {
    playEffect(*this, "m_pin.mp3");
    doneParticle->setPosition(k < 2 ? Vec2(548, 400) : Vec2(478, 400));
    // The fade takes 1.5 s and the pin rests only 1 s, so the leaf is still fading as the pin
    // moves on.
    leaves[k]->runAction(FadeOut::create(kLeafFadeSeconds));
}

void Scene_Spa::brushMove(Vec2 p) {
    brushTool->setPosition(p);
    if (!hitBoxes.mask.containsPoint(p + kBrushTestOffset)) return;
    // As with the pin, clearing the flag hands the tool to the script, and lifting the finger no
    // longer matters.
    brushHeld = false;
    game::stopHint(toolIcons[Brush]);
    // The run lasts 4 s: 1 s to the face, 0.5 s of spray, 1.5 s of rest and 1 s home. busy is
    // released only at its end.
    brushTool->runAction(
        Sequence::create(MoveTo::create(1, kBrushSprayPoint), CallFunc::create([this] {
                             sprayParticle->resetSystem();
                             playEffect(*this, "m_spray.mp3");
                         }),
                         DelayTime::create(0.5), CallFunc::create([this] { sprayParticle->stopSystem(); }),
                         DelayTime::create(1.5), MoveTo::create(1, toolHome[Brush]), CallFunc::create([this] {
                             busy = false;
                             brushDone = true;
                             brushTool->setVisible(false);
                             MyClass::Sparking(doneParticle, 6);
                             nextButton->setVisible(true);
                         })));
}

// --- ways out ----------------------------------------------------------------------------------------------

void Scene_Spa::menuCloseCallback(MenuItemImage* sender) {
    playEffect(*this, "m_click.mp3");
    if (sender != nextButton) return;
    // Hidden at once, so a second tap cannot ask for the salon again.
    nextButton->setVisible(false);
    // Set before the scene change, so that a touch cancelled by it is ignored by the listener in
    // init.
    leaving = true;
    privateMessage("showSlot1");
    game::changeScene(game::screen::kSpa, game::screen::kHairSalon);
}

void Scene_Spa::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back || backLatch) return;
    backLatch = true;
    leaving = true;
    playEffect(*this, "m_click.mp3");
    cleanup();
    privateMessage("showSlot1");
    // Going home drops the choice: the stored index returns to 0, the first animal.
    getDirector().store().setIntegerForKey(game::keys::kAnimal, 0);
    game::changeScene(game::screen::kSpa, game::screen::kHome);
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { backLatch = false; })));
}
