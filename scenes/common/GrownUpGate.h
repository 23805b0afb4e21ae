#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Scene.h"

#include <array>
#include <string>

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class Node;
} // namespace engine

namespace game {

/// The grown-ups' gate that stands in front of every link out of the game: a sum of two digits with three
/// answers, which a grown-up solves in a moment and a small child rarely does by chance. While it is open it
/// covers the screen, takes every touch and the back key; a right answer closes it and only then sends its
/// message to privateMessage, a wrong one or the close button closes it and sends nothing. Each opening asks
/// a new question from the game's random numbers, so a replay with the same seed asks the same.
class GrownUpGate : public engine::Layer {
public:
    /// Above every popup of the screens that use it.
    static constexpr int kZ = 1000;
    static constexpr int kLowest = 2, kHighest = 9; // each number of the sum
    static constexpr int kAnswers = 3;

    static constexpr engine::Vec2 kHandsAt{362, 380};
    static constexpr engine::Vec2 kQuestionAt{654, 380};
    static constexpr std::array<engine::Vec2, kAnswers> kAnswerAt{{{378, 199}, {548, 199}, {718, 199}}};
    static constexpr engine::Vec2 kCloseAt{840, 520};

    /// A closed gate on top of `parent`'s other children.
    static GrownUpGate* addTo(engine::Node* parent);

    GrownUpGate();
    bool init() override;

    /// Asks a new question; a right answer will send `message`. Does nothing (and returns false) while open.
    bool open(std::string message);
    bool isOpen() const { return open_; }

    // What is being asked, for the tests.
    int first() const { return first_; }
    int second() const { return second_; }
    const std::array<int, kAnswers>& answers() const { return answers_; }

private:
    void ask();
    void answer(engine::MenuItemImage* sender);
    void close();

    bool open_ = false;
    std::string message_;
    int first_ = 0, second_ = 0;
    std::array<int, kAnswers> answers_{};

    engine::Node* card = nullptr;
    engine::Label* question = nullptr;
    std::array<engine::MenuItemImage*, kAnswers> answerButtons{};
    std::array<engine::Label*, kAnswers> answerLabels{};
    engine::MenuItemImage* closeButton = nullptr;
};

} // namespace game
