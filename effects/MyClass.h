#pragma once

namespace engine {
class Label;
class Node;
class ParticleSystem;
class Sprite;
} // namespace engine

/// Stateless effects shared by the screens: blinking, sparkles, popups and flying coins.
class MyClass {
public:
    MyClass() = delete;
    static void eyeOpenClose(engine::Sprite* eyes);
    static void Sparking(engine::ParticleSystem* particle, int count);
    static void ScaleTo(engine::Node* node);
    static void levelComplete(engine::Node* popup, engine::ParticleSystem* particle);
    static void coins(engine::Node* icon, engine::Label* label, int balance);
    static void buyCoins(engine::Node* popup);
    static void miniGameBtn(engine::Node* storePopup, engine::Node* buyPopup);
};
