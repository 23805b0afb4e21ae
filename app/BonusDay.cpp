#include "app/BonusDay.h"

#include "app/GameConstants.h"
#include "engine/services/Clock.h"
#include "engine/services/KeyValueStore.h"

#include <algorithm>

namespace game {

int bonusIndexFrom(int32_t arrval) {
    return std::clamp<int32_t>(arrval, 0, static_cast<int32_t>(kBonusSchedule.size()));
}

bool bonusDue(int32_t arrval, int32_t dbcount) {
    const int index = bonusIndexFrom(arrval);
    return index < static_cast<int>(kBonusSchedule.size()) && dbcount >= kBonusSchedule[index];
}

void countBonusDay(engine::KeyValueStore& store, int64_t today) {
    // A clock set back also counts as a new day: the schedule cap keeps that harmless.
    if (store.getIntegerForKey(keys::kBonusLastDay, 0) == today) return;
    store.setIntegerForKey(keys::kBonusLastDay, static_cast<int32_t>(today));

    const int32_t collected = store.getIntegerForKey(keys::kBonusCount, 0);
    const int32_t count = store.getIntegerForKey(keys::kBonusWait, 0);
    if (bonusIndexFrom(collected) >= static_cast<int>(kBonusSchedule.size()) || bonusDue(collected, count))
        return;
    store.setIntegerForKey(keys::kBonusWait, count + 1);
}

int64_t daysSinceEpoch(const engine::Date& date) {
    // Proleptic Gregorian calendar, counted in 400-year eras so every date is exact.
    int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace game
