/*
 * Keeps coin balances within 0..2147483647 when they are read from the store or added to.
 */
#include "app/Coins.h"

#include "app/GameConstants.h"
#include "engine/base/Log.h"
#include "engine/services/KeyValueStore.h"

#include <algorithm>
#include <limits>
#include <string>

namespace game {

int balanceFrom(int64_t saved) {
    return static_cast<int>(std::clamp<int64_t>(saved, 0, std::numeric_limits<int32_t>::max()));
}

int readBalance(engine::KeyValueStore& store, const char* tag) {
    const int32_t saved = store.getIntegerForKey(keys::kCoin, 0);
    if (saved < 0) engine::log(tag, "saved coin balance " + std::to_string(saved) + " is negative; using 0");
    return balanceFrom(saved);
}

int addCoins(int balance, int64_t amount) {
    // The sum is made in 64 bits and clamped afterwards: 2147483647 + 5 stays 2147483647, and 10 +
    // -25 gives 0.
    return balanceFrom(static_cast<int64_t>(balanceFrom(balance)) + amount);
}

} // namespace game
