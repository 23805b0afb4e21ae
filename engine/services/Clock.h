#pragma once

#include <optional>

namespace engine {

/// A calendar day.
struct Date {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    constexpr bool operator==(const Date&) const = default;
};

/// The day the game believes it is: the local date, unless the runtime fixed one (`--date`, tests).
Date today();
/// Fixes the day `today()` returns; nothing goes back to the local date.
void setToday(std::optional<Date> date);
/// Where the current run keeps the day it was given (Run); null: the process's own.
void useFixedDay(std::optional<Date>* day);

} // namespace engine
