#pragma once

#include <array>
#include <cstdint>

namespace engine {
class KeyValueStore;
struct Date;
} // namespace engine

namespace game {

/// The value of "DBCOUNT" at which bonus number "ARRVAL" becomes due.
inline constexpr std::array<int, 7> kBonusSchedule{0, 3, 4, 5, 6, 7, 8};

/// Nothing else in the game raises "DBCOUNT", so a launch on a new calendar day does: +1, unless every bonus
/// has been collected or the next one is already due (the count never passes the schedule, and a due bonus
/// stays due). `today` is days since 1970-01-01; the day is remembered under "DBDAY".
void countBonusDay(engine::KeyValueStore& store, int64_t today);

/// Days since 1970-01-01 (negative before it).
int64_t daysSinceEpoch(const engine::Date& date);

} // namespace game
