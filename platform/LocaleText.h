#pragma once
// Dates and times as the user's locale writes them: the short date and the long time (without its
// time zone), as the program shows file times and stamps notes.
#include <QDateTime>
#include <QString>

QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);
// Short date, a blank, long time.
QString DateTimeText(const QDateTime& dateTime);
