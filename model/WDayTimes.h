#pragma once
// A panel's day period as its editor takes it: hours 0 to 23, minutes 0 to 59, and an end later
// than the start. Hours and minutes compare as one number, so minutes never outweigh an hour.
#include <cstdint>

constexpr bool IsDayPeriod(int startHour, int startMinute, int endHour, int endMinute)
{
    const auto inRange = [](int hour, int minute) { return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59; };
    return inRange(startHour, startMinute) && inRange(endHour, endMinute)
           && endHour * 100 + endMinute > startHour * 100 + startMinute;
}

// Every day of a panel's day times (start hour, start minute, end hour, end minute; Sunday first)
// is a period its editor takes.
constexpr bool AreDayPeriods(const uint16_t (&times)[7][4])
{
    for (const auto& day : times)
        if (!IsDayPeriod(day[0], day[1], day[2], day[3]))
            return false;
    return true;
}
