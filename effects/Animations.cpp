/*
 * Swaps a sprite's picture at once, and sets a node pulsing for ever between scales 0.6 and 0.7.
 */
#include "effects/Animations.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

#include <utility>

using namespace engine;

void Animations::changetexture(Sprite* sprite, std::string file) {
    sprite->setTexture(file);
}

void Animations::scaleUpDown2(Node* node) {
    node->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(1.0, 0.6f), ScaleTo::create(1.0, 0.7f))));
}
