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

/// "ARRVAL" as the schedule reads it: a saved value outside 0..7 counts as the nearest end (7: every bonus
/// collected).
int bonusIndexFrom(int32_t arrval);

/// Whether the next bonus is due: not every bonus collected and "DBCOUNT" at its schedule entry. A count
/// above the entry (a hand-edited or older save) counts as equal, so the bonus can never become unreachable.
bool bonusDue(int32_t arrval, int32_t dbcount);

/// Nothing else in the game raises "DBCOUNT", so a launch on a new calendar day does: +1, unless every bonus
/// has been collected or the next one is already due (the count never passes the schedule, and a due bonus
/// stays due). `today` is days since 1970-01-01; the day is remembered under "DBDAY".
void countBonusDay(engine::KeyValueStore& store, int64_t today);

/// Days since 1970-01-01 (negative before it).
int64_t daysSinceEpoch(const engine::Date& date);

} // namespace game
