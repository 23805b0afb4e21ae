#include "app/BonusDay.h"

#include "app/GameConstants.h"
#include "engine/services/Clock.h"
#include "engine/services/KeyValueStore.h"

namespace game {

void countBonusDay(engine::KeyValueStore& store, int64_t today) {
    // A clock set back also counts as a new day: the schedule cap keeps that harmless.
    if (store.getIntegerForKey(keys::kBonusLastDay, 0) == today) return;
    store.setIntegerForKey(keys::kBonusLastDay, static_cast<int32_t>(today));

    int collected = store.getIntegerForKey(keys::kBonusCount, 0);
    int count = store.getIntegerForKey(keys::kBonusWait, 0);
    if (collected < 0 || collected >= static_cast<int>(kBonusSchedule.size())) return;
    if (count >= kBonusSchedule[collected]) return;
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
