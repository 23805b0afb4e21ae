#pragma once

#include <cstdint>

namespace engine {
class KeyValueStore;
} // namespace engine

namespace game {

/// The one rule for the coin balance, used wherever a screen reads, shows or adds to it, so the same saved
/// state shows the same number everywhere: a negative saved balance (a damaged or hand-edited save) counts as
/// 0, and a sum stops at the largest 32-bit value instead of wrapping round to a negative number.
int balanceFrom(int64_t saved);

/// "coin" from the store under that rule; a negative value is logged once per read under `tag`.
int readBalance(engine::KeyValueStore& store, const char* tag);

/// `balance` + `amount` under that rule (`amount` may be negative, a price paid).
int addCoins(int balance, int64_t amount);

} // namespace game
