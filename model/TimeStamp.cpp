/*
 * Turns a date and time of day into a day count and back, before the epoch as well as after it.
 * Current stamps go through one replaceable clock, so a clock set for tests reaches them all.
 */
#include "model/TimeStamp.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
std::function<QDateTime()>& clockFn()
{
    static std::function<QDateTime()> fn;
    return fn;
}
}  // namespace

double StampOf(const QDate& date, const QTime& time)
{
    const double days = double(kEpoch.daysTo(date));
    const double frac = time.msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction still counts forwards from midnight, stored as -days - frac.
    return days >= 0 ? days + frac : days - frac;
}

double DateTimeToStamp(const QDateTime& dt)
{
    return StampOf(dt.date(), dt.time());
}

TStampFields StampFields(double stamp)
{
    if (!std::isfinite(stamp) || std::fabs(stamp) > 3000000.0)
        return {};
    const double whole = std::trunc(stamp);
    // Mirrors StampOf for negative stamps: -1.25 is 06:00 on 29 December 1899, not 18:00 on the
    // 28th.
    const double frac = std::fabs(stamp - whole);
    qint64 ms = qint64(std::llround(frac * kMsPerDay));
    QDate date = kEpoch.addDays(qint64(whole));
    // Rounding can reach a full day, which is no valid QTime; it becomes midnight of the next day.
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        date = date.addDays(1);
    }
    return {date, QTime::fromMSecsSinceStartOfDay(int(ms))};
}

QDateTime CurrentDateTime()
{
    return clockFn() ? clockFn()() : QDateTime::currentDateTime();
}

double CurrentStamp()
{
    return DateTimeToStamp(CurrentDateTime());
}

void SetClockForTests(std::function<QDateTime()> clock)
{
    clockFn() = std::move(clock);
}
