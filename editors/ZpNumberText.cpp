/*
 * Turns typed text into numbers and numbers back into text for the editors' boxes. Both readers
 * pass through one strict filter, which lets a sign, digits and a single point on to
 * std::from_chars, so an exponent, a word or a blank inside the number ends as an empty optional.
 * The hundredths reader accepts a comma as well and yields a scaled integer. Nothing here keeps
 * state between calls.
 */
#include "editors/ZpNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The trimmed text when it is a plain decimal (sign, digits, optional fraction), else nothing.
std::optional<std::string> PlainDecimal(const QString& text)
{
    const QString trimmed = text.trimmed();
    int i = 0;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // Empty text, a lone sign and a lone "." all end here. Past this point the text has at least
    // one character, which s[0] below relies on.
    if (digits == 0)
        return std::nullopt;
    // from_chars takes no '+'.
    std::string s = trimmed.toStdString();
    if (s[0] == '+')
        s.erase(0, 1);
    return s;
}

template <typename Float>
std::optional<Float> Parse(const std::string& s)
{
    Float v{};
    // from_chars ignores the locale and stops at the first character it can't use, hence the check
    // that it reached the end.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

}  // namespace

QString CommaToDot(const QString& text)
{
    QString dotted = text;
    dotted.replace(u',', u'.');
    return dotted;
}

std::optional<double> ReadDecimal(const QString& text)
{
    const auto plain = PlainDecimal(text);
    return plain ? Parse<double>(*plain) : std::nullopt;
}

std::optional<int64_t> ReadHundredths(const QString& text)
{
    const auto plain = PlainDecimal(CommaToDot(text));
    if (!plain)
        return std::nullopt;
    const auto value = Parse<long double>(*plain);
    if (!value)
        return std::nullopt;
    // In double, 0.29 * 100 comes out just under 29 and would truncate to 28, so the parse and the
    // product both use long double.
    const long double scaled = std::trunc(*value * 100.0L);
    // The range is checked before the cast, since converting a floating value too large for the
    // integer type is undefined.
    if (scaled > std::numeric_limits<int32_t>::max() || scaled < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return int64_t(scaled);
}

QString HundredthsText(int64_t hundredths)
{
    const bool negative = hundredths < 0;
    // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest int64_t,
    // whose signed negation would overflow.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(hundredths) : uint64_t(hundredths);
    QString text = QString::number(magnitude / 100);
    const int fraction = int(magnitude % 100);
    if (fraction != 0) {
        // 205 gives "2" and ".05"; 250 gives ".50", which then loses its zero. One chop is enough
        // because a fraction of 00 never gets here.
        text += u'.' + QStringLiteral("%1").arg(fraction, 2, 10, QChar(u'0'));
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return negative ? u'-' + text : text;
}

QString PlainNumber(double value)
{
    QString text = QString::number(value, 'f', 10);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value prints as "-0.0000000000" and is trimmed to "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString NotAnIntegerMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString SensitivityRangeMessage(double minimum, double maximum)
{
    // The message names both ends joined by one ampersand, as the user has always read it.
    return QStringLiteral("Sensitivity to be between  ") + PlainNumber(minimum) + QStringLiteral(" & ")
           + PlainNumber(maximum);
}

QStringList NumberList(int from, int to, int step)
{
    QStringList items;
    // The step must be above zero, or the loop would not reach its end.
    for (int v = from; v <= to; v += step)
        items << QString::number(v);
    return items;
}
