#pragma once

#include "engine/base/Types.h"

// Layout values every screen shares and the names of everything the game saves.

namespace game {

inline constexpr engine::Size kDesignSize{1096, 640};
inline constexpr engine::Vec2 kDesignCentre{548, 320};

/// Keys of the saved store. Case matters: "coin" and "COINS" are different keys.
namespace keys {
inline constexpr const char* kAnimal = "spa";         // chosen animal: 0 cat, 1 lion, 2 zebra
inline constexpr const char* kCoin = "coin";          // coin balance
inline constexpr const char* kPendingCoins = "COINS"; // granted by the reward video, not yet added to "coin"
inline constexpr const char* kBonusDays = "DAY";      // daily-bonus days collected, 0..6
inline constexpr const char* kBonusCount = "ARRVAL";  // bonuses collected so far; index into the schedule
inline constexpr const char* kBonusWait = "DBCOUNT";  // compared with the bonus schedule
inline constexpr const char* kBonusLastDay = "DBDAY"; // day (since 1970-01-01) "DBCOUNT" was last raised
} // namespace keys

} // namespace game
