/*
 * Helpers that create a node from a file, add it to a parent and give it its place and name. The
 * parent owns the node; the returned pointer is borrowed.
 */
#include "scenes/common/SceneNodes.h"

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace game {

Sprite* addSprite(Node* parent, const std::string& file, Vec2 at, int z, const std::string& name) {
    Sprite* sprite = parent->addChild(Sprite::create(file), z);
    sprite->setPosition(at);
    sprite->setName(name);
    return sprite;
}

ParticleSystem* addStoppedParticle(Node* parent, const std::string& file, Vec2 at, int z,
                                   const std::string& name) {
    ParticleSystem* particle = parent->addChild(ParticleSystem::create(file), z);
    particle->setPosition(at);
    particle->setName(name);
    // Stopped here, so the caller decides when it starts.
    particle->stopSystem();
    return particle;
}

} // namespace game
