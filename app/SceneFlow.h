#pragma once

#include "engine/runtime/Director.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The game's screens in one table (SceneFlow.cpp: each one's name, how it is made and the pictures it wants
// loaded ahead), and its flow of screens in another: every change of screen it can make. The scenes change
// screen only through `changeScene`, and the soak test accepts no change it does not find here.
//
// Adding a screen: its name below, its row in the screen table, and its ways in and out in kSceneFlow.

namespace game {

/// The screens, by the names their scenes carry (the trace reports them).
namespace screen {
inline constexpr std::string_view kHome = "Scene_Home";
inline constexpr std::string_view kDailyBonus = "Scene_DailyBonus";
inline constexpr std::string_view kSelection = "Scene_Selection";
inline constexpr std::string_view kLoading = "Scene_Loading";
inline constexpr std::string_view kSpa = "Scene_Spa";
inline constexpr std::string_view kHairSalon = "Scene_HairSalon";
inline constexpr std::string_view kDressUp = "Scene_DressUp";
inline constexpr std::string_view kRewardVideo = "Reward_Video";
} // namespace screen

/// What a change does with the running scene: replaces it, covers it (it waits paused underneath), or
/// uncovers the scene under it.
enum class SceneMove { Replace, Push, Pop };

struct SceneChange {
    std::string_view from, to;
    SceneMove move;
    engine::Transition transition;
};

namespace flow {
constexpr engine::Transition fade(float seconds) {
    return {engine::Transition::Kind::Fade, seconds};
}
constexpr engine::Transition pageTurn(float seconds) {
    return {engine::Transition::Kind::PageTurn, seconds};
}
} // namespace flow

inline constexpr std::array kSceneFlow{
    // the way in: home, the daily bonus when one is due, the choice of animal, the loading bar
    SceneChange{screen::kHome, screen::kDailyBonus, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kHome, screen::kSelection, SceneMove::Replace, flow::pageTurn(1)},
    SceneChange{screen::kDailyBonus, screen::kSelection, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kSelection, screen::kLoading, SceneMove::Replace, flow::fade(0.8f)},
    SceneChange{screen::kLoading, screen::kSpa, SceneMove::Replace, flow::pageTurn(1)},
    // the round: spa, salon, dress-up, and the dress-up room's three ways on
    SceneChange{screen::kSpa, screen::kHairSalon, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kHairSalon, screen::kDressUp, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kDressUp, screen::kHome, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kDressUp, screen::kDressUp, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kDressUp, screen::kSelection, SceneMove::Replace, flow::fade(1)},
    // the reward video covers the dress-up room and gives it back
    SceneChange{screen::kDressUp, screen::kRewardVideo, SceneMove::Push, {}},
    SceneChange{screen::kRewardVideo, screen::kDressUp, SceneMove::Pop, {}},
    // the back key, home from every screen past it
    SceneChange{screen::kDailyBonus, screen::kHome, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kSelection, screen::kHome, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kSpa, screen::kHome, SceneMove::Replace, flow::fade(1)},
    SceneChange{screen::kHairSalon, screen::kHome, SceneMove::Replace, flow::fade(1)},
};

/// The table's change from `from` to `to`, or null when the game has none.
constexpr const SceneChange* findSceneChange(std::string_view from, std::string_view to) {
    for (const SceneChange& change : kSceneFlow)
        if (change.from == from && change.to == to) return &change;
    return nullptr;
}

/// Makes the table's change from `from` to `to` (the next screen is made here). A change the table does not
/// hold is a slip in the game: it is logged and nothing happens.
void changeScene(std::string_view from, std::string_view to);

/// One row of the screen table.
struct Screen {
    std::string_view name;
    std::unique_ptr<engine::Scene> (*make)();
    /// What the screen draws as it opens, for the screen before it to load ahead (null: nothing asked).
    std::vector<std::string> (*picturesAhead)();
};

/// Every screen of the game.
std::span<const Screen> screens();

/// The screen `name`, newly made (null for a name the table does not hold).
std::unique_ptr<engine::Scene> makeScreen(std::string_view name);

/// The pictures the screen `name` wants loaded before it opens (empty for a screen that asks for none).
std::vector<std::string> picturesAhead(std::string_view name);

/// Registers every screen of the table with the engine by name, so tools can start at any of them.
void registerScreens();

} // namespace game
