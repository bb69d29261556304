/*
 * Formats dates and times with the system locale and finds separators by scanning a locale's
 * format patterns.
 */
#include "platform/LocaleText.h"

#include <QLocale>
#include <QRegularExpression>

QString ShortDateText(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString LongTimeText(const QTime& time)
{
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removes a run of "t" standing as its own word, with the blanks before it: "HH:mm:ss t"
    // becomes "HH:mm:ss".
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    format.remove(zone);
    return locale.toString(time, format.trimmed());
}

QString DateTimeText(const QDateTime& dateTime)
{
    return ShortDateText(dateTime.date()) + u' ' + LongTimeText(dateTime.time());
}

namespace {
QChar separatorOf(const QString& format, QChar fallback)
{
    // The first character that is no letter, blank or quote wins: "dd.MM.yyyy" gives '.'.
    for (const QChar c : format)
        if (!c.isLetter() && c != u' ' && c != u'\'')
            return c;
    return fallback;
}
}  // namespace

QChar DateSeparator(const QLocale& locale)
{
    return separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
}

QChar TimeSeparator(const QLocale& locale)
{
    return separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
}
