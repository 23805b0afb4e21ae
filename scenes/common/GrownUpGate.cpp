/*
 * Shows a card that spells out a random code in words and lets a held message go only when the
 * same digits are tapped in order. open() stores the message, draws a code and pops the card in;
 * each key then goes through press() to type(), which judges the code at its last digit. Every way
 * out runs through close(), but only a wrong code starts a rest during which open() refuses. The
 * nodes are built once by init() and reused for each opening.
 */
#include "scenes/common/GrownUpGate.h"

#include "app/GameConstants.h"
#include "bridge/privateMessage.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/common/SceneNodes.h"

#include <algorithm>

using namespace engine;

namespace game {

namespace {

constexpr const char* kFont = "f_DalelandsUncialCondensed.otf";
constexpr Color3B kWordsColour{24, 92, 86};
constexpr Color3B kDigitColour{90, 52, 32};
/// The middle of the key's face in its picture (the pressed face sits a few pixels lower).
constexpr Vec2 kKeyFace{52, 46};
constexpr const char* kDigitWords[GrownUpGate::kKeys] = {"zero", "one", "two",   "three", "four",
                                                         "five", "six", "seven", "eight", "nine"};

double now(const Node& from) {
    return from.getDirector().getTotalTime();
}

// Digits 3, 0, 7 become "3 0 7", for the log. Each value must be 0 to 9, as it is added to the
// character '0'.
std::string digits(const std::vector<int>& typed) {
    std::string out;
    for (int d : typed) {
        if (!out.empty()) out += ' ';
        out += static_cast<char>('0' + d);
    }
    return out;
}

} // namespace

// The nodes are built before the parent takes the gate over; it stays hidden until open() is
// called.
GrownUpGate* GrownUpGate::addTo(Node* parent) {
    auto gate = std::make_unique<GrownUpGate>();
    gate->init();
    return parent->addChild(std::move(gate), kZ);
}

GrownUpGate::GrownUpGate() {
    setName("grownUpGate");
}

// Digits 3, 0, 7 read "three, zero, seven". Each digit is an index into kDigitWords, so it must
// lie below kKeys.
std::string GrownUpGate::inWords(const std::array<int, kDigits>& code) {
    std::string out;
    for (int d : code) {
        if (!out.empty()) out += ", ";
        out += kDigitWords[d];
    }
    return out;
}

bool GrownUpGate::init() {
    setVisible(false);
    Sprite* shade = addSprite(this, "e_overlay_black.png", kDesignCentre, 0, "gateShade");
    shade->setOpacity(200);

    // Everything but the shade pops in together, scaled about the middle of the screen.
    auto cardNode = std::make_unique<Layer>();
    card = addChild(std::move(cardNode), 1);
    card->setName("gateCard");
    card->setAnchorPoint({0.5f, 0.5f});
    card->setPosition(kDesignCentre);
    addSprite(card, "c_gate_bg.png", kDesignCentre, 0, "gatePanel");
    addSprite(card, "c_gate_hands.png", kHandsAt, 1, "gateHands");
    words = card->addChild(Label::createWithTTF("", kFont, 60), 2);
    words->setName("gateWords");
    words->setTextColor(kWordsColour);
    words->setPosition(kWordsAt);
    for (int k = 0; k < kDigits; ++k) {
        typedLabels[k] = card->addChild(Label::createWithTTF("", kFont, 72), 2);
        typedLabels[k]->setName("gateTyped" + std::to_string(k + 1));
        typedLabels[k]->setTextColor(kDigitColour);
        typedLabels[k]->setPosition(kTypedAt[k]);
    }

    auto menu = Menu::create();
    // All the buttons share this handler; press() tells them apart by comparing pointers with keys
    // and closeButton.
    auto onPress = [this](MenuItemImage* sender) { press(sender); };
    for (int d = 0; d < kKeys; ++d) {
        keys[d] = menu->addChild(MenuItemImage::create("c_gate_key.png", "c_gate_key_p.png", onPress));
        keys[d]->setName("gateKey" + std::to_string(d));
        keys[d]->setPosition(keyAt(d));
        Label* digit = keys[d]->addChild(Label::createWithTTF(std::to_string(d), kFont, 56), 1);
        digit->setTextColor(kDigitColour);
        digit->setPosition(kKeyFace);
    }
    closeButton = menu->addChild(MenuItemImage::create("c_btn_store_3.png", "c_btn_store_3_p.png", onPress));
    closeButton->setName("gateClose");
    closeButton->setPosition(kCloseAt);
    menu->setName("gateKeypad");
    keypad = card->addChild(std::move(menu), 3);

    // While open, every touch the buttons do not take stops here, and so does the back key.
    TouchListener touches;
    touches.swallowTouches = true;
    touches.onTouchBegan = [](Touch*) { return true; };
    touches.onTouchMoved = [](Touch*) {};
    touches.onTouchEnded = [](Touch*) {};
    getDirector().getEventDispatcher().addTouchListener(std::move(touches), this);
    KeyboardListener keysListener;
    keysListener.swallowKeys = true;
    keysListener.onKeyReleased = [this](KeyCode key) {
        // Leaving by the back key counts as giving up, not as a wrong code, so no rest follows.
        if (key != KeyCode::Back || !open_) return;
        close();
        engine::log("gate", "closed by the back key");
    };
    getDirector().getEventDispatcher().addKeyboardListener(std::move(keysListener), this);
    return true;
}

// The rest is over at the very moment restUntil_ names, not just after it.
bool GrownUpGate::canOpen() const {
    return !open_ && now(*this) >= restUntil_;
}

// When it returns false nothing has changed: the message, code and card stay as they were.
bool GrownUpGate::open(std::string message) {
    if (!canOpen()) return false;
    open_ = true;
    message_ = std::move(message);
    // Comes after message_ is set, because ask() writes the message to the log.
    ask();
    setVisible(true);
    // The keys take no touch until the card has settled: scaled up from the middle, they would pass over the
    // popup's buttons on the way.
    keypad->setEnabled(false);
    card->stopAllActions();
    card->setScale(0.7f);
    // The card grows from 0.7 past its full size to 1.05 in the first 65% of the time, then
    // settles at 1.0. The keypad is enabled only as the last step of the sequence.
    card->runAction(Sequence::create(engine::ScaleTo::create(kPopInSeconds * 0.65, 1.05f),
                                     engine::ScaleTo::create(kPopInSeconds * 0.35, 1.0f),
                                     CallFunc::create([this] { keypad->setEnabled(true); })));
    getDirector().audio().play("m_grown_up.mp3");
    return true;
}

// Draws without putting back, so no digit comes twice; this needs kDigits to be at most 10. If the
// first pick is index 3 the digit is 3, and a second pick of index 3 then gives 4, because 3 has
// left the list.
void GrownUpGate::ask() {
    Random& random = getDirector().random();
    std::vector<int> left{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int k = 0; k < kDigits; ++k) {
        const int pick = random.between(0, static_cast<int>(left.size()) - 1);
        code_[k] = left[pick];
        left.erase(left.begin() + pick);
    }
    typed_.clear();
    for (Label* label : typedLabels)
        label->setString("");
    words->setString(inWords(code_));
    engine::log("gate", "ask code " + digits({code_.begin(), code_.end()}) + " for " + message_);
}

void GrownUpGate::press(MenuItemImage* sender) {
    if (!open_) return;
    getDirector().audio().play("m_click.mp3");
    if (sender == closeButton) {
        close();
        engine::log("gate", "closed");
        return;
    }
    for (int d = 0; d < kKeys; ++d)
        if (sender == keys[d]) type(d);
}

// The count typed so far is also the index of the next free label. It stays in range because the
// last digit closes the gate, press() ignores keys while it is closed, and ask() empties typed_
// before the next opening.
void GrownUpGate::type(int digit) {
    typedLabels[typed_.size()]->setString(std::to_string(digit));
    typed_.push_back(digit);
    engine::log("gate", "key " + std::to_string(digit));
    // Nothing is judged before the code is complete, so a wrong first digit shows no sign until
    // the last one.
    if (typed_.size() < kDigits) return;

    const bool right = std::equal(typed_.begin(), typed_.end(), code_.begin());
    // A copy of its own, so the text handed on cannot change if the gate is opened again
    // meanwhile.
    const std::string message = message_;
    std::string said = "typed " + digits(typed_);
    said += right ? " right" : " wrong";
    // The gate is already closed when the message goes out or the rest begins.
    close();
    engine::log("gate", said);
    if (right) {
        privateMessage(message);
    } else {
        restUntil_ = now(*this) + kRestAfterWrong;
    }
}

// Stopping the actions also drops a pop-in still under way, whose last step would enable the
// keypad. The old code and typed digits remain until ask() replaces them.
void GrownUpGate::close() {
    open_ = false;
    setVisible(false);
    card->stopAllActions();
}

} // namespace game
