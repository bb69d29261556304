#pragma once
// Dates and times as the user's locale writes them: the short date and the long time (without its
// time zone), as the program shows file times and stamps notes.
#include <QDateTime>
#include <QLocale>
#include <QString>

QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);
// Short date, a blank, long time.
QString DateTimeText(const QDateTime& dateTime);

// The separators the locale's short date and time formats carry, '/' and ':' when they show none.
QChar DateSeparator(const QLocale& locale = QLocale());
QChar TimeSeparator(const QLocale& locale = QLocale());
