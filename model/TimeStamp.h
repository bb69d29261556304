#pragma once
// Time stamps in records count days since 30 December 1899, the time of day as the fraction.
#include <functional>

#include <QDateTime>

double DateTimeToStamp(const QDateTime& dt);
QDateTime StampToDateTime(double stamp);

// The one clock every time stamp comes from; tests fix it with SetClockForTests.
QDateTime CurrentDateTime();
double CurrentStamp();
void SetClockForTests(std::function<QDateTime()> clock);  // an empty function restores the real clock
