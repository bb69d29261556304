#pragma once
// Numbers as the editors read and write them in their boxes: a decimal comma is taken as a point,
// a checked number is a plain decimal and nothing else, and values kept as hundredths are
// computed from the text in extended precision and truncated, so that "0.29" is 29 as the panels'
// own tools store it.
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

// The text with every ',' made a '.'.
QString CommaToDot(const QString& text);

// A plain decimal with '.' as the separator: an optional sign, digits with an optional fraction
// (or a fraction alone), blanks around it; an empty text, an exponent or anything after the
// number makes it unreadable.
std::optional<double> ReadDecimal(const QString& text);

// The text as hundredths: commas taken as points, then the plain decimal times 100 in extended
// precision, truncated toward zero. Unreadable or out of 32-bit range: nothing.
std::optional<int64_t> ReadHundredths(const QString& text);

// Hundredths as the shortest decimal: 250 "2.5", 300 "3", 5 "0.05", -150 "-1.5".
QString HundredthsText(int64_t hundredths);

// A number for a message: plain decimal, no exponent, no trailing zeros (25 "25", 0.45 "0.45").
QString PlainNumber(double value);

// The refusal of a text that is no whole number, as the user reads it in the message box.
QString NotAnIntegerMessage(const QString& text);

// The refusal of a value outside its range, as the user reads it in the message box.
QString SensitivityRangeMessage(double minimum, double maximum);

// The whole numbers from `from` to `to` in steps of `step`, as a list's entries.
QStringList NumberList(int from, int to, int step);
