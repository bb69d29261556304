#pragma once
// Time stamps in records count days since 30 December 1899, the time of day as the fraction.
#include <functional>

#include <QDate>
#include <QDateTime>
#include <QTime>

// The date and the time of day a stamp holds. A stamp is a count of days and knows no time zone:
// it is read and written field by field, never through the local clock, which has no such time
// as 02:30 on the night it springs forward.
struct TStampFields {
    QDate Date;
    QTime Time;
    bool IsValid() const { return Date.isValid() && Time.isValid(); }
    bool operator==(const TStampFields&) const = default;
};

double StampOf(const QDate& date, const QTime& time);
TStampFields StampFields(double stamp);  // invalid fields for no number or a stamp out of range

// The clock's own reading, its date and time of day as it shows them.
double DateTimeToStamp(const QDateTime& dt);

// The one clock every time stamp comes from; tests fix it with SetClockForTests.
QDateTime CurrentDateTime();
double CurrentStamp();
void SetClockForTests(std::function<QDateTime()> clock);  // an empty function restores the real clock
