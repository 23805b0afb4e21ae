#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Scene.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class Node;
} // namespace engine

namespace game {

/// The grown-ups' gate that stands in front of every link out of the game: a code of three different digits,
/// written out in words ("seven, two, five"), to be typed on a keypad of the ten digits. A grown-up reads it
/// at a glance; a child who cannot read yet has nothing to go by, and tapping at random passes one time in
/// 720. While it is open it covers the screen, takes every touch and the back key; the whole code typed right
/// closes it and only then sends its message to privateMessage. A wrong code, the close button or the back
/// key close it and send nothing, and after a wrong code it will not open again for a while, so hammering the
/// button that opens it cannot ask for codes faster than a grown-up types them. Each opening draws a new code
/// from the game's random numbers, so a replay with the same seed asks the same.
///
/// No key and no button of the gate lies over the screens' buttons that open it (the home screen's rate and
/// more games at the left, the level-complete popup's "Rate" and "More games"), so the finger that opened it
/// finds nothing to press where it is; and a key acts only for a touch that began on it after the gate opened
/// and ends on it.
class GrownUpGate : public engine::Layer {
public:
    /// Above every popup of the screens that use it.
    static constexpr int kZ = 1000;
    static constexpr int kDigits = 3;
    static constexpr int kKeys = 10;
    /// How long after a wrong code the gate stays shut, in seconds of game time.
    static constexpr double kRestAfterWrong = 3.0;
    /// The pop-in; the keys wait for its end, so they never pass over an opener on the way to their place.
    static constexpr double kPopInSeconds = 0.23;

    static constexpr engine::Vec2 kWordsAt{425, 415};
    static constexpr engine::Vec2 kHandsAt{160, 190};
    /// The typed digits, left to right.
    static constexpr std::array<engine::Vec2, kDigits> kTypedAt{{{430, 190}, {560, 190}, {690, 190}}};
    /// The keypad at the right of the card, two keys a row: 1 2, 3 4, 5 6, 7 8, 9 0.
    static constexpr float kKeyColumns[2] = {892, 1008};
    static constexpr float kKeyRows[5] = {458, 364, 270, 176, 82};
    static constexpr engine::Vec2 kCloseAt{1046, 566};

    /// Where the key of `digit` (0..9) stands.
    static constexpr engine::Vec2 keyAt(int digit) {
        const int place = (digit + 9) % kKeys; // 1 first, 0 last
        return {kKeyColumns[place % 2], kKeyRows[place / 2]};
    }

    /// A closed gate on top of `parent`'s other children.
    static GrownUpGate* addTo(engine::Node* parent);

    GrownUpGate();
    bool init() override;

    /// Asks a new code; typing it will send `message`. Does nothing (and returns false) while open or
    /// resting.
    bool open(std::string message);
    bool isOpen() const { return open_; }
    /// Whether `open` would open it now: not open, and no wrong code in the last kRestAfterWrong seconds. The
    /// screens' buttons that open it do nothing at all (no click, no message) while this is false.
    bool canOpen() const;

    /// What is being asked and what has been typed, for the tests.
    const std::array<int, kDigits>& code() const { return code_; }
    const std::vector<int>& typed() const { return typed_; }

    /// "seven, two, five".
    static std::string inWords(const std::array<int, kDigits>& code);

private:
    void ask();
    void press(engine::MenuItemImage* sender);
    void type(int digit);
    void close();

    bool open_ = false;
    double restUntil_ = -1;
    std::string message_;
    std::array<int, kDigits> code_{};
    std::vector<int> typed_;

    engine::Node* card = nullptr;
    engine::Menu* keypad = nullptr;
    engine::Label* words = nullptr;
    std::array<engine::Label*, kDigits> typedLabels{};
    std::array<engine::MenuItemImage*, kKeys> keys{}; // by digit
    engine::MenuItemImage* closeButton = nullptr;
};

} // namespace game
