/*
 * Builds the title screen, plays its intro and sends the child on to the daily bonus or the
 * selection. init creates the nodes up front, with the exit dialog hidden and the play button at
 * scale zero; the intro then runs as timed actions in which plates drop and rock, animals slide
 * in, and the last animal's arrival starts the play button growing. Main menu presses go through
 * eventHandler and dialog presses through backMenuCallback, which tell buttons apart by pointer.
 * The back key toggles the dialog, and the two link buttons open a gate first.
 */
#include "scenes/menu/Scene_Home.h"

#include "app/BackgroundMusic.h"
#include "app/BonusDay.h"
#include "app/GameConstants.h"
#include "app/SceneFlow.h"
#include "bridge/privateMessage.h"
#include "effects/Animations.h"
#include "effects/MyClass.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "scenes/common/GrownUpGate.h"

#include <string>

using namespace engine;

namespace {

// Has the same height as the design centre, where the animals end up, so they slide in level from
// the right.
constexpr Vec2 kAnimalStart{game::kDesignCentre.x + 1090, game::kDesignCentre.y};
// Added to a slot to get the plate's starting point: the first slot (218, 540) gives (218, 1040),
// and the drop brings the plate down those 500 again.
constexpr Vec2 kPlateRise{0, 500};
constexpr Vec2 kHop{0, 30};
constexpr const char* kAnimalVoices[3] = {"m_zebra.mp3", "m_cat.mp3", "m_lion.mp3"};
constexpr Vec2 kGameIconSpots[4] = {{318, 320}, {488, 320}, {658, 320}, {833, 320}};

constexpr int kZBackground = 0;
constexpr int kZAnimals = 4;
constexpr int kZNamePlates = 8;
constexpr int kZMainMenu = 50;
// The three dialog layers lie far above the main menu's 50, and in this order, so the shade dims
// the title screen while the panel and then its buttons stay in front of it.
constexpr int kZExitShade = 512;
constexpr int kZExitPanel = 513;
constexpr int kZExitMenu = 515;

void playEffect(const Node& from, const char* file) {
    from.getDirector().audio().play(file, false, 1.0f);
}

// File and node numbers count from 1 while the arrays count from 0, so callers pass i + 1. An
// empty suffix gives plain names such as animal1.
std::string numbered(const char* prefix, int n, const char* suffix) {
    return prefix + std::to_string(n) + suffix;
}

/// Lands a piece with a small hop: move in, a sound, up 30 and down again.
ActionPtr arriveWithHop(Vec2 target, std::function<void()> onArrival) {
    // Takes 0.6 seconds in all, with onArrival run at 0.4, before the hop. The last move is the
    // exact negative of kHop, so the piece comes to rest on the target.
    return Sequence::create(MoveTo::create(0.4, target), CallFunc::create(std::move(onArrival)),
                            MoveBy::create(0.1, kHop), MoveBy::create(0.1, Vec2(-kHop.x, -kHop.y)));
}

} // namespace

std::unique_ptr<Scene> Scene_Home::createScene() {
    auto scene = Scene::create("Scene_Home");
    auto layer = std::make_unique<Scene_Home>();
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

bool Scene_Home::init() {
    bonusSchedule = game::kBonusSchedule;

    game::BackgroundMusic::stop();
    setPicturesAhead(game::picturesAhead(game::screen::kSelection));
    // The desktop has no accelerometer to switch off, and this screen takes no touches of its own.
    buildExitDialog();
    background = addChild(Sprite::create("sh_bg.jpg"), kZBackground);
    background->setPosition(game::kDesignCentre);
    game::BackgroundMusic::start();
    buildMainMenu();
    buildIntroPieces();
    // eventHandler uses the gate without a null check, so it has to exist before a link button can
    // be pressed.
    gate = game::GrownUpGate::addTo(this);
    runIntro();

    // Mind the names: bonusCount holds the value of kBonusWait, and bonusIndex the value of
    // kBonusCount. leaveForNextScene passes them to bonusDue as index first, count second, so
    // swapping either read would change when the bonus comes up.
    bonusCount = getDirector().store().getIntegerForKey(game::keys::kBonusWait, 0);
    bonusIndex = getDirector().store().getIntegerForKey(game::keys::kBonusCount, 0);

    KeyboardListener keys;
    keys.onKeyReleased = [this](KeyCode key) {
        if (key == KeyCode::Back) onBackKey();
    };
    getDirector().getEventDispatcher().addKeyboardListener(std::move(keys), this);
    return true;
}

void Scene_Home::buildExitDialog() {
    exitShade = addChild(Sprite::create("e_overlay_black.png"), kZExitShade);
    exitShade->setName("exitShade");
    exitShade->setPosition(game::kDesignCentre);
    exitShade->setOpacity(200);
    exitShade->setVisible(false);

    exitPanel = addChild(Sprite::create("e_overlay.png"), kZExitPanel);
    exitPanel->setName("exitPanel");
    exitPanel->setPosition(game::kDesignCentre);
    exitPanel->setVisible(false);

    exitMenu = addChild(Menu::create(), kZExitMenu);
    exitMenu->setName("exitMenu");
    exitMenu->setPosition(0, 0);
    exitMenu->setVisible(false);
    // Shared by yes, no and the four game icons; backMenuCallback compares the sender with the
    // stored pointers, so a new button needs its own member to be recognised.
    auto callback = [this](MenuItemImage* sender) { backMenuCallback(sender); };

    yesButton = exitMenu->addChild(MenuItemImage::create("e_btn_yes.png", "e_btn_yes_p.png", callback));
    yesButton->setName("yes");
    yesButton->setPosition(443, 118);
    yesButton->setScale(0.7f);

    noButton = exitMenu->addChild(MenuItemImage::create("e_btn_no.png", "e_btn_no_p.png", callback));
    noButton->setName("no");
    noButton->setPosition(653, 118);
    noButton->setScale(0.7f);

    for (int i = 0; i < 4; ++i) {
        std::string picture = numbered("sh_moreGames", i + 1, ".png");
        gameIcons[i] = exitMenu->addChild(MenuItemImage::create(picture, picture, callback));
        gameIcons[i]->setName(numbered("icon", i + 1, ""));
        gameIcons[i]->setPosition(kGameIconSpots[i]);
        Animations::scaleUpDown2(gameIcons[i]);
    }
}

void Scene_Home::buildMainMenu() {
    mainMenu = addChild(Menu::create(), kZMainMenu);
    mainMenu->setName("mainMenu");
    mainMenu->setPosition(0, 0);
    auto callback = [this](MenuItemImage* sender) { eventHandler(sender); };

    moreGamesButton =
        mainMenu->addChild(MenuItemImage::create("sh_moreGames.png", "sh_moreGames_p.png", callback));
    moreGamesButton->setName("moreGames");
    moreGamesButton->setPosition(88, 320);

    rateButton = mainMenu->addChild(MenuItemImage::create("sh_rate.png", "sh_rate_p.png", callback));
    rateButton->setName("rate");
    rateButton->setPosition(88, 220);

    playButton = mainMenu->addChild(MenuItemImage::create("sh_btn_play.png", "sh_btn_play_p.png", callback));
    playButton->setName("play");
    playButton->setPosition(978, 370);
    playButton->setScale(0);
    // Scale 0 already hides it from touches; staying disabled until fully grown keeps a press during the
    // growth from cutting the intro short.
    playButton->setEnabled(false);

    // Each button widens to 1.3 while its height stays at 1, rests a second, shrinks back and
    // rests again, a cycle of three seconds.
    for (MenuItemImage* button : {moreGamesButton, rateButton}) {
        button->runAction(RepeatForever::create(
            Sequence::create(engine::ScaleTo::create(0.5, 1.3f, 1.0f), DelayTime::create(1.0),
                             engine::ScaleTo::create(0.5, 1.0f), DelayTime::create(1.0))));
    }
}

void Scene_Home::buildIntroPieces() {
    for (int i = 0; i < 3; ++i) {
        animals[i] = addChild(Sprite::create(numbered("sh_chr_", i + 1, ".png")), kZAnimals);
        animals[i]->setName(numbered("animal", i + 1, ""));
        animals[i]->setPosition(kAnimalStart);
    }
    for (int i = 0; i < 3; ++i) {
        namePlates[i] = addChild(Sprite::create(numbered("sh_name_", i + 1, ".png")), kZNamePlates);
        namePlates[i]->setName(numbered("plate", i + 1, ""));
        namePlates[i]->setPosition(nameSlots[i] + kPlateRise);
    }
}

void Scene_Home::runIntro() {
    auto drop = [this] { dropNamePlate(); };
    // Counted from the start, the plates drop at 1.5, 1.8 and 2.1 seconds, the rocking begins at
    // 2.6 and the animals at 3.1. The third plate finishes its hop only at 2.7, which does no harm
    // because rocking changes the rotation and the hop changes the position.
    runAction(Sequence::create(DelayTime::create(1.5), CallFunc::create(drop), DelayTime::create(0.3),
                               CallFunc::create(drop), DelayTime::create(0.3), CallFunc::create(drop),
                               DelayTime::create(0.5), CallFunc::create([this] { rockNamePlates(); }),
                               DelayTime::create(0.5), CallFunc::create([this] { bringAnimalsIn(); })));
}

void Scene_Home::dropNamePlate() {
    // Starts at -1 and is raised before use, so the three timed calls handle plates 0, 1 and 2. A
    // further call would return at the range check instead of reading past the arrays.
    ++slideIndex;
    if (slideIndex < 0 || slideIndex >= 3) return;
    namePlates[slideIndex]->runAction(
        arriveWithHop(nameSlots[slideIndex], [this] { playEffect(*this, "m_btn.mp3"); }));
}

void Scene_Home::rockNamePlates() {
    // The outer plates swing between 4 and -4 degrees in opposite directions, because the second
    // one has its two turns in reverse order.
    namePlates[0]->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(0.3, 4), RotateTo::create(0.3, -4))));
    namePlates[2]->runAction(
        RepeatForever::create(Sequence::create(RotateTo::create(0.3, -4), RotateTo::create(0.3, 4))));
    MyClass::ScaleTo(namePlates[1]);
}

void Scene_Home::bringAnimalsIn() {
    for (int i = 0; i < 3; ++i) {
        const char* voice = kAnimalVoices[i];
        bool last = i == 2;
        // Captures voice and last by value, since the callback runs long after these loop
        // variables are gone.
        auto arrival = [this, voice, last] {
            playEffect(*this, voice);
            if (last) growPlayButton();
        };
        // The animals set off 0.8 seconds apart and each needs 0.4 to arrive, so their voices
        // sound at 0.4, 1.2 and 2.0 seconds. Only the third arrival calls growPlayButton, so
        // changing the number or order of the animals means checking which one counts as last.
        animals[i]->runAction(
            Sequence::create(DelayTime::create(0.8 * i), arriveWithHop(game::kDesignCentre, arrival)));
    }
}

void Scene_Home::growPlayButton() {
    // Runs only once the growth has ended, because the pulse and the growth both set the scale and
    // would pull against each other. The pulse and the swing can repeat side by side, as one
    // changes the scale and the other the rotation.
    auto pulseAndSwing = [this] {
        playButton->setEnabled(true);
        playButton->runAction(RepeatForever::create(
            Sequence::create(engine::ScaleTo::create(0.5, 1.0f), engine::ScaleTo::create(0.5, 0.9f))));
        playButton->runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(0.5, 10), RotateTo::create(0.5, 0), RotateTo::create(0.5, -10),
                             DelayTime::create(0.5), RotateBy::create(0.2, 360))));
    };
    playButton->runAction(Sequence::create(DelayTime::create(0.5), engine::ScaleTo::create(0.5, 1.0f),
                                           CallFunc::create(pulseAndSwing)));
}

void Scene_Home::eventHandler(MenuItemImage* sender) {
    const bool linkButton = sender == rateButton || sender == moreGamesButton;
    // While the gate rests after a wrong code its buttons do nothing at all, not even click.
    if (linkButton && (leaving || !gate->canOpen())) return;
    playEffect(*this, "m_click.mp3");
    if (sender == playButton) {
        // Set before the spin starts, so the rate and more-games buttons are already dead during
        // the 0.2 seconds until the scene changes.
        leaving = true;
        playEffect(*this, "m_play.mp3");
        playButton->runAction(
            Sequence::create(RotateBy::create(0.2, 360), CallFunc::create([this] { leaveForNextScene(); })));
    } else if (sender == rateButton) {
        gate->open("rateUs");
    } else if (sender == moreGamesButton) {
        gate->open("moreGames");
    }
}

void Scene_Home::leaveForNextScene() {
    // Also cancels the spin of a second press made while the first was still turning.
    cleanup();
    // Decides from the two values read in init, not from a fresh look at the store.
    if (game::bonusDue(bonusIndex, bonusCount)) {
        game::changeScene(game::screen::kHome, game::screen::kDailyBonus);
    } else {
        game::changeScene(game::screen::kHome, game::screen::kSelection);
    }
}

void Scene_Home::onBackKey() {
    // The latch is held for one second after an accepted press, so a quick second press cannot
    // close the dialog just opened or ask for another ad.
    if (backLatch) return;
    backLatch = true;
    playEffect(*this, "m_click.mp3");
    if (!dialogOpen) {
        showExitDialog(true);
        privateMessage("showSlot1");
    } else {
        showExitDialog(false);
    }
    runAction(Sequence::create(DelayTime::create(1.0), CallFunc::create([this] { backLatch = false; })));
}

// Keeps the three nodes and dialogOpen in step. Changing a node's visibility elsewhere would make
// the next back key press toggle the wrong way.
void Scene_Home::showExitDialog(bool shown) {
    exitShade->setVisible(shown);
    exitPanel->setVisible(shown);
    exitMenu->setVisible(shown);
    dialogOpen = shown;
}

void Scene_Home::backMenuCallback(MenuItemImage* sender) {
    playEffect(*this, "m_click.mp3");
    if (sender == yesButton) {
        getDirector().end();
        getDirector().platform().exitProcess(0);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // The message is built from the index, so the first icon sends icon1, the same text as its
        // node name. The no button matches no icon and simply falls through to closing the dialog,
        // as an icon press does after its message.
        if (sender == gameIcons[i]) privateMessage(numbered("icon", i + 1, ""));
    }
    showExitDialog(false);
}
