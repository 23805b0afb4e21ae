#pragma once

#include <string>

namespace engine {
class Node;
class Sprite;
} // namespace engine

/// Stateless picture and pulse helpers acting only on the nodes they are given.
class Animations {
public:
    Animations() = delete;
    static void changetexture(engine::Sprite* sprite, std::string file);
    static void scaleUpDown2(engine::Node* node);
};
