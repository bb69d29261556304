#pragma once
// Panel replies carry records as lines of fixed-width fields; these cut them apart.
#include <cstdint>

#include <QString>
#include <QVariant>

enum FixedFieldKind : uint8_t { ffInteger = 1, ffText = 2 };

// Cuts the field of `width` characters at the 1-based `position` of `line`, advances the position
// by the width whatever the field held, and stores an integer (-1 when not a number) or a text.
// Any other kind leaves `value` as it was.
void ReadFixedField(uint8_t kind, int32_t width, int32_t& position, const QString& line, QVariant& value);

// The digits after the decimal point of x as a number in 0..1 (sign dropped), or x itself when
// its text has no "." (a whole number, or a locale whose separator is a comma).
long double FractionalPart(long double x);
