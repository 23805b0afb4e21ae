/*
 * Builds a hidden overlay that asks an addition question and hands a stored message to
 * privateMessage when the right sum is pressed. The nodes are built once in init; each open()
 * stores the message, has ask() write a new question into the same labels, then shows the card.
 * Presses arrive in answer(), which closes the gate before acting on the choice. The flag open_
 * ties these together: open() refuses while it is set, and answer() and the back key do nothing
 * while it is clear.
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
#include <vector>

using namespace engine;

namespace game {

namespace {

constexpr const char* kFont = "f_DalelandsUncialCondensed.otf";
constexpr Color3B kQuestionColour{24, 92, 86};
constexpr Color3B kAnswerColour{90, 52, 32};
/// The middle of the answer button's face in the picture (the pressed face sits a few pixels lower).
constexpr Vec2 kAnswerFace{75, 66};
/// How far a wrong answer may stray from the right one: near enough to look right to a guessing child.
constexpr int kNearness = 3;
// The sums run from 2 + 2 = 4 to 9 + 9 = 18, so no wrong answer exceeds the largest possible sum,
// and the smallest is 4 - 3 = 1.
constexpr int kLowestAnswer = 1, kHighestAnswer = 18;

} // namespace

// The parent takes ownership, so the returned pointer is borrowed and must not be deleted.
GrownUpGate* GrownUpGate::addTo(Node* parent) {
    auto gate = std::make_unique<GrownUpGate>();
    gate->init();
    return parent->addChild(std::move(gate), kZ);
}

GrownUpGate::GrownUpGate() {
    setName("grownUpGate");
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
    question = card->addChild(Label::createWithTTF("", kFont, 76), 2);
    question->setName("gateQuestion");
    question->setTextColor(kQuestionColour);
    question->setPosition(kQuestionAt);

    auto menu = Menu::create();
    // One handler serves the answers and the close button; answer() tells them apart by comparing
    // the sender with the stored pointers.
    auto onAnswer = [this](MenuItemImage* sender) { answer(sender); };
    for (int i = 0; i < kAnswers; ++i) {
        answerButtons[i] =
            menu->addChild(MenuItemImage::create("c_gate_answer.png", "c_gate_answer_p.png", onAnswer));
        answerButtons[i]->setName("gateAnswer" + std::to_string(i + 1));
        answerButtons[i]->setPosition(kAnswerAt[i]);
        answerLabels[i] = answerButtons[i]->addChild(Label::createWithTTF("", kFont, 60), 1);
        answerLabels[i]->setTextColor(kAnswerColour);
        answerLabels[i]->setPosition(kAnswerFace);
    }
    closeButton = menu->addChild(MenuItemImage::create("c_btn_store_3.png", "c_btn_store_3_p.png", onAnswer));
    closeButton->setName("gateClose");
    closeButton->setPosition(kCloseAt);
    card->addChild(std::move(menu), 3);

    // While open, every touch the buttons do not take stops here, and so does the back key.
    TouchListener touches;
    touches.swallowTouches = true;
    touches.onTouchBegan = [](Touch*) { return true; };
    touches.onTouchMoved = [](Touch*) {};
    touches.onTouchEnded = [](Touch*) {};
    Director::getInstance()->getEventDispatcher().addTouchListener(std::move(touches), this);
    KeyboardListener keys;
    keys.swallowKeys = true;
    keys.onKeyReleased = [this](KeyCode key) {
        if (key != KeyCode::Back || !open_) return;
        close();
        engine::log("gate", "closed by the back key");
    };
    Director::getInstance()->getEventDispatcher().addKeyboardListener(std::move(keys), this);
    return true;
}

bool GrownUpGate::open(std::string message) {
    if (open_) return false;
    open_ = true;
    message_ = std::move(message);
    ask();
    setVisible(true);
    card->stopAllActions();
    // Set afresh on each opening, since close() may have stopped an earlier pop halfway. The card
    // then overshoots to 1.05 and settles at 1.0, 0.23 s in all.
    card->setScale(0.7f);
    card->runAction(
        Sequence::create(engine::ScaleTo::create(0.15, 1.05f), engine::ScaleTo::create(0.08, 1.0f)));
    Services::audio().play("m_grown_up.mp3");
    return true;
}

// Makes six draws from the shared random numbers: two for the sum, two for the wrong answers, two
// for the shuffle. Changing their number or order changes what a seeded replay asks.
void GrownUpGate::ask() {
    Random& random = Services::random();
    first_ = random.between(kLowest, kHighest);
    second_ = random.between(kLowest, kHighest);
    const int right = first_ + second_;
    std::vector<int> near;
    // For 9 + 9 = 18 the candidates are 15, 16 and 17; for 2 + 2 = 4 they are 1, 2, 3, 5, 6 and 7.
    // At least three always remain, enough for the two wrong answers picked below.
    for (int v = std::max(kLowestAnswer, right - kNearness); v <= std::min(kHighestAnswer, right + kNearness);
         ++v)
        if (v != right) near.push_back(v);
    answers_[0] = right;
    for (int k = 1; k < kAnswers; ++k) {
        const int pick = random.between(0, static_cast<int>(near.size()) - 1);
        answers_[k] = near[pick];
        // Removing the pick keeps the answers distinct, so exactly one button is right.
        near.erase(near.begin() + pick);
    }
    for (int k = kAnswers - 1; k > 0; --k)
        std::swap(answers_[k], answers_[random.between(0, k)]);

    const std::string sum = std::to_string(first_) + " + " + std::to_string(second_) + " = ?";
    question->setString(sum);
    std::string shown;
    for (int k = 0; k < kAnswers; ++k) {
        answerLabels[k]->setString(std::to_string(answers_[k]));
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal prepended to a
        // temporary string.
        if (k) shown += ' ';
        shown += std::to_string(answers_[k]);
    }
    engine::log("gate", "ask " + sum + " answers " + shown + " for " + message_);
}

void GrownUpGate::answer(MenuItemImage* sender) {
    if (!open_) return;
    Services::audio().play("m_click.mp3");
    if (sender == closeButton) {
        close();
        engine::log("gate", "closed");
        return;
    }
    for (int k = 0; k < kAnswers; ++k) {
        if (sender != answerButtons[k]) continue;
        const bool right = answers_[k] == first_ + second_;
        // Copied because the gate is already closed when privateMessage runs: an open() from there
        // would be accepted and would overwrite message_.
        const std::string message = message_;
        close();
        std::string said = "answer ";
        said += std::to_string(answers_[k]);
        said += right ? " right" : " wrong";
        engine::log("gate", said);
        if (right) privateMessage(message);
        return;
    }
}

void GrownUpGate::close() {
    open_ = false;
    setVisible(false);
    card->stopAllActions();
}

} // namespace game
