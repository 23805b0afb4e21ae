#pragma once

#include <string>

namespace engine {
class Node;
}

namespace engine::automation {

/// The members of a `tree` trace event for a scene: its name and a flat list of its nodes in drawing order,
/// each with path, type, picture or text, world anchor position, world box size, scale, rotation, opacity,
/// visibility (with ancestors), z, and a bar's percentage or an emitter's state.
std::string dumpTreeMembers(const Node* scene);

} // namespace engine::automation
