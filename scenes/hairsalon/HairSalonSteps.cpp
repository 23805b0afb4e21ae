// The six grooming steps of the hair salon: three rubbed (soap, shower, dryer), three scripted.

#include "effects/Animations.h"
#include "effects/MyClass.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/hairsalon/SalonLayout.h"
#include "scenes/hairsalon/Scene_HairSalon.h"

using namespace engine;

namespace {

void play(const Node& from, const std::string& file) {
    from.getDirector().audio().play(file);
}

} // namespace

// --- scripted steps ----------------------------------------------------------------------------------------

void Scene_HairSalon::shampooTest(Vec2 p) {
    // The box tested is the one onTouchBegan recorded, not a live one. Clearing shampooHeld on the
    // first hit stops later finger moves from dragging the bottle or starting the script again.
    if (!bubblesRect.containsPoint(p)) return;
    shampooHeld = false; // busy stays set until the script ends
    const SalonLayout& l = *layout_;
    auto drop = [this](int i, Vec2 fall) {
        play(*this, "m_drop.mp3");
        shampooDrops[i]->setVisible(true);
        shampooDrops[i]->runAction(MoveBy::create(0.3, fall));
    };
    // Timing from the hit: 0.3 + 0.5 s to tilt, so the first drop falls at 0.8 s and the second at
    // 1.8 s. Standing up, going back and pausing add 1.9 s, so shampooFinish runs at 3.7 s.
    shampoo->runAction(
        Sequence::create(MoveTo::create(0.3, l.pourPoint), RotateTo::create(0.5, -60),
                         CallFunc::create([drop, fall = l.firstDropFall] { drop(0, fall); }),
                         DelayTime::create(1), CallFunc::create([this, drop, fall = l.secondDropFall] {
                             drop(1, fall);
                             Animations::changetexture(toolIcons[0], "shs_tool_1_1.png");
                         }),
                         DelayTime::create(0.3), RotateTo::create(0.5, 0), MoveTo::create(0.7, kShampooRest),
                         DelayTime::create(0.4), CallFunc::create([this] { shampooFinish(); })));
}

// shampooDone opens the soap in the same tray slot, which is why slot 0 wiggles again. Clearing
// busy lets the next tool be taken.
void Scene_HairSalon::shampooFinish() {
    wiggle(0);
    MyClass::Sparking(doneParticle, 6);
    shampooHeld = false;
    shampooDone = true;
    busy = false;
}

void Scene_HairSalon::combTest(Vec2 p) {
    // The test point lies 190 above the finger: a touch at y 100 counts as y 290. A miss changes
    // nothing, so the next move tries again.
    if (!bodyRect.containsPoint(p + Vec2(0, 190))) return;
    combHeld = false;
    doneParticle->setPosition(454, 420);
    const SalonLayout& l = *layout_;
    // The sound waits on the layer, apart from the comb's own moves, so each layout can time it
    // freely.
    runAction(Sequence::create(DelayTime::create(l.combSoundDelay),
                               CallFunc::create([this] { play(*this, "m_comb.mp3"); })));
    // In the cross-fade both hairs wait 1.7 s and fade for 1.5 s, so the step ends at 3.2 s, after
    // the comb's own 3 s. Only one branch element calls combFinish; a second call would fly the
    // comb home twice. Without the cross-fade the comb's sequence ends the step at 3 s.
    if (l.combStraightens) {
        comb->runAction(Sequence::create(MoveTo::create(1, l.combPath[0]), MoveTo::create(1, l.combPath[1]),
                                         DelayTime::create(1)));
        hair->runAction(Sequence::create(DelayTime::create(1.7), FadeOut::create(1.5)));
        straightHair->runAction(Sequence::create(DelayTime::create(1.7), FadeIn::create(1.5),
                                                 CallFunc::create([this] { combFinish(); })));
    } else {
        comb->runAction(Sequence::create(MoveTo::create(1, l.combPath[0]), MoveTo::create(1, l.combPath[1]),
                                         DelayTime::create(1), CallFunc::create([this] { combFinish(); })));
    }
}

void Scene_HairSalon::combFinish() {
    // busy stays set during the flight, so no other tool can be taken until the comb has landed
    // and combDone is set. The wiggle then points at the scissors in slot 4.
    game::flyHome(comb, kToolHome[3], [this] {
        comb->setVisible(false);
        busy = false;
        combHeld = false;
        combDone = true;
        MyClass::Sparking(doneParticle, 5);
        wiggle(4);
    });
}

void Scene_HairSalon::scissorsTest(Vec2 p) {
    if (!bodyRect.containsPoint(p + Vec2(0, 190))) return;
    scissorsHeld = false;
    doneParticle->setPosition(454, 420);
    auto open = [this] {
        play(*this, "m_scissors.mp3");
        Animations::changetexture(scissors, "shs_sccissor_2.png");
    };
    auto close = [this] { Animations::changetexture(scissors, "shs_sccissor_1.png"); };
    // The snipping runs on straightHair so that the finish can stop it in one go.
    straightHair->runAction(RepeatForever::create(Sequence::create(
        CallFunc::create(open), DelayTime::create(0.2), CallFunc::create(close), DelayTime::create(0.2),
        CallFunc::create(open), DelayTime::create(0.2), CallFunc::create(close), DelayTime::create(0.2))));

    const SalonLayout& l = *layout_;
    // This sequence decides how long the step lasts: 0.5 s to turn, the two layout moves, then 0.6
    // s and 1 s to return. The cut picture appears after the second move, and shows only if the
    // comb has already faded straightHair in, since that sprite starts at opacity 0.
    scissors->runAction(Sequence::create(
        RotateTo::create(0.5, 50), MoveTo::create(l.scissorsPath[0].seconds, l.scissorsPath[0].to),
        MoveTo::create(l.scissorsPath[1].seconds, l.scissorsPath[1].to),
        CallFunc::create([this] { Animations::changetexture(straightHair, "shs_hair_cut _1.png"); }),
        DelayTime::create(0.6), MoveTo::create(1, kToolHome[4]),
        CallFunc::create([this] { scissorsFinish(); })));
    // The animal's own hair runs on its own clock beside the scissors; scissorsFinish doesn't wait
    // for it, so the layout's delay and duration must suit the path times.
    switch (l.hairCut) {
    case SalonLayout::HairCut::None:
        break;
    case SalonLayout::HairCut::FadeOut:
        hair->runAction(
            Sequence::create(DelayTime::create(l.hairCutDelay), FadeOut::create(l.hairCutSeconds)));
        break;
    case SalonLayout::HairCut::Drop:
        // MoveTo takes an absolute position, and the negative y carries the hair below the bottom
        // edge.
        hair->runAction(Sequence::create(DelayTime::create(l.hairCutDelay),
                                         MoveTo::create(l.hairCutSeconds, Vec2(548, -320))));
        break;
    }
}

void Scene_HairSalon::scissorsFinish() {
    // Without this the snipping sound and the open and closed pictures would go on after the
    // scissors are hidden.
    straightHair->stopAllActions();
    MyClass::Sparking(doneParticle, 5);
    busy = false;
    scissorsHeld = false;
    scissorsDone = true;
    scissors->setVisible(false);
    // The closing starts from the scissors alone; the other steps' done flags aren't read here.
    closingSequence();
}

// --- rubbed steps ------------------------------------------------------------------------------------------

void Scene_HairSalon::buildRubbingSteps() {
    // The steps copy the sprite pointers, so the tools, bubbles and drops must exist before this
    // runs; buildNodes calls it last.
    soapStep.tool = soap;
    soapStep.home = kToolHome[0];
    soapStep.levels = {{&foamLevel, +1, 255, {bubbles}}};
    soapStep.sound = {"m_towel.mp3", 20, false};
    soapStep.onFinished = [this] {
        for (Sprite* d : shampooDrops)
            d->setVisible(false);
    };
    // Setting done is what lets onTouchBegan hand out the shower, the next link in the chain.
    soapStep.putAway = [this] {
        soap->setVisible(false);
        soapStep.done = true;
        busy = false;
        trembleAndWiggle(1);
    };

    showerStep.tool = shower;
    showerStep.home = kToolHome[1];
    showerStep.testOffset = Vec2(0, 100);
    // The shower undoes the soap on the same bubbles sprite (-1 towards 0 against +1 towards 255)
    // while bringing up the drops, which the dryer later takes away.
    showerStep.levels = {{&rinseLevel, -1, 0, {bubbles}}, {&wetLevel, +1, 255, {drops}}};
    showerStep.sound = {"m_shower.mp3", 20, true};
    showerStep.barFullOnFinish = false;
    // Once busy is clear the comb or scissors can be taken too. The dryer's check in onTouchBegan
    // also needs showerStep.done, which putAway sets.
    showerStep.onFinished = [this] {
        MyClass::Sparking(doneParticle, 5);
        busy = false; // the dryer may be taken while the shower flies home
        showerParticle->stopSystem();
    };
    showerStep.putAway = [this] {
        // No busy = false here: it was cleared when the rinse ended and may by now belong to the dryer.
        shower->setVisible(false);
        showerStep.done = true;
        trembleAndWiggle(2);
    };

    dryerStep.tool = dryer;
    dryerStep.home = kToolHome[2];
    dryerStep.levels = {{&dryLevel, -1, 0, {drops}}};
    dryerStep.sound = {"m_dryer.mp3", 50, false};
    dryerStep.onCounted = [this] { Animations::changetexture(dryer, "shs_dryer_2.png"); };
    // This ends the rubbed chain; the hint moves on to the comb in slot 3.
    dryerStep.putAway = [this] {
        dryer->setVisible(false);
        dryerStep.done = true;
        busy = false;
        trembleAndWiggle(3);
    };
}
