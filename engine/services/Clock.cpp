/*
 * today() and setToday() share one slot through fixedDate; while it is empty, the local date
 * answers.
 */
#include "engine/services/Clock.h"

#include <ctime>

namespace engine {

namespace {
std::optional<Date> processDay;
std::optional<Date>* fixedDate = &processDay;
} // namespace

void useFixedDay(std::optional<Date>* day) {
    // Only the pointer is kept, so the caller's day must outlive its use here.
    fixedDate = day ? day : &processDay;
}

Date today() {
    if (*fixedDate) return **fixedDate;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setToday(std::optional<Date> date) {
    *fixedDate = date;
}

} // namespace engine
