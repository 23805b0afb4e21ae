#pragma once

// Building blocks the activity screens lay themselves out with.

#include "engine/base/Types.h"

#include <string>

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
} // namespace engine

namespace game {

/// A picture on `parent` at a position and z, named after the member that keeps it (dumps and tests find it).
engine::Sprite* addSprite(engine::Node* parent, const std::string& file, engine::Vec2 at, int z,
                          const std::string& name);
/// A particle system on `parent`, stopped until a step starts it, named as `addSprite` names pictures.
engine::ParticleSystem* addStoppedParticle(engine::Node* parent, const std::string& file, engine::Vec2 at,
                                           int z, const std::string& name);

} // namespace game
