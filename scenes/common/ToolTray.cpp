/*
 * Works out where tray tools are touched, builds the timed actions that bring icons in, hint at
 * them and send tools home, and switches a touch particle on and off. The functions that return an
 * action start nothing themselves; the caller runs the result on a node. Hints are tied to
 * stopHint only by kHintTag, which wiggle and trembleForever put on what they return.
 */
#include "scenes/common/ToolTray.h"

#include "engine/actions/Actions.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/services/Services.h"

#include <cmath>

using namespace engine;

namespace game {

std::vector<Rect> slotBoxes(std::span<const Vec2> homes, Size iconSize) {
    std::vector<Rect> boxes;
    for (Vec2 home : homes)
        boxes.emplace_back(home.x - iconSize.width / 2, home.y - iconSize.height / 2, iconSize.width,
                           iconSize.height);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            Rect& a = boxes[i];
            Rect& b = boxes[j];
            // The comparison is strict, so boxes that only share an edge are left whole, as is a
            // pair that an earlier cut has already parted.
            const bool overlapX = std::min(a.getMaxX(), b.getMaxX()) > std::max(a.getMinX(), b.getMinX());
            const bool overlapY = std::min(a.getMaxY(), b.getMaxY()) > std::max(a.getMinY(), b.getMinY());
            if (!overlapX || !overlapY) continue;
            const Vec2 d = homes[j] - homes[i];
            // Cut across the direction the two slots lie apart in: a column of slots is cut between rows.
            const bool column = std::abs(d.y) >= std::abs(d.x);
            // Homes at y 100 and 180 with icons 100 high give boxes 50 to 150 and 130 to 230; the
            // middle is 140, so they become 50 to 140 and 140 to 230.
            const float middle = column ? (homes[i].y + homes[j].y) / 2 : (homes[i].x + homes[j].x) / 2;
            Rect& low = (column ? d.y > 0 : d.x > 0) ? a : b;
            Rect& high = &low == &a ? b : a;
            if (column) {
                low.size.height = middle - low.getMinY();
                // The height is taken before the origin moves, because getMaxY depends on the
                // origin and would shift with it.
                high.size.height = high.getMaxY() - middle;
                high.origin.y = middle;
            } else {
                low.size.width = middle - low.getMinX();
                high.size.width = high.getMaxX() - middle;
                high.origin.x = middle;
            }
        }
    }
    return boxes;
}

ActionPtr wiggle() {
    auto action =
        RepeatForever::create(Sequence::create(RotateTo::create(0.3, 4), RotateTo::create(0.3, -4)));
    action->setTag(kHintTag);
    return action;
}

ActionPtr tremble() {
    return Sequence::create(MoveBy::create(0.3, Vec2(-3, 5)), MoveBy::create(0.3, Vec2(3, -5)));
}

ActionPtr trembleForever() {
    auto action = RepeatForever::create(tremble());
    action->setTag(kHintTag);
    return action;
}

ActionPtr slideIn(Vec2 home) {
    return Sequence::create(MoveTo::create(0.4, home),
                            CallFunc::create([] { Services::audio().play("m_btn.mp3"); }),
                            MoveBy::create(0.1, Vec2(0, -30)), MoveBy::create(0.1, Vec2(0, 30)));
}

// With three icons `slide` runs at 0.5, 0.8 and 1.1 s and `ready` at 1.3 s, by the clock and not
// by the end of whatever `slide` started. With no icons only the 0.2 s wait and `ready` remain.
ActionPtr trayIntro(int icons, std::function<void()> slide, std::function<void()> ready) {
    std::vector<ActionPtr> steps;
    for (int i = 0; i < icons; ++i) {
        steps.push_back(DelayTime::create(i == 0 ? 0.5 : 0.3));
        steps.push_back(CallFunc::create(slide));
    }
    steps.push_back(DelayTime::create(0.2));
    steps.push_back(CallFunc::create(std::move(ready)));
    return Sequence::create(std::move(steps));
}

void stopHint(Node* icon) {
    // A finished step may have started a second wiggle on an icon that already rocked; end them all.
    size_t before;
    // Counting before and after each call ends the loop on the first pass that removes nothing.
    do {
        before = icon->getNumberOfRunningActions();
        icon->stopActionByTag(kHintTag);
    } while (icon->getNumberOfRunningActions() < before);
    icon->setRotation(0);
}

void flyHome(Node* tool, Vec2 home, std::function<void()> arrived) {
    tool->runAction(
        Sequence::create(MoveTo::create(kFlyHomeSeconds, home), CallFunc::create(std::move(arrived))));
}

void TouchTrail::began(Vec2 p) {
    particle->setPosition(p);
    // A further touch while the trail runs only moves it; resetSystem would start the particles
    // over.
    if (!touchParticleOn) {
        touchParticleOn = true;
        particle->resetSystem();
    }
}

void TouchTrail::moved(Vec2 p) {
    if (touchParticleOn) particle->setPosition(p);
}

void TouchTrail::ended() {
    if (touchParticleOn) {
        particle->stopSystem();
        touchParticleOn = false;
    }
}

} // namespace game
