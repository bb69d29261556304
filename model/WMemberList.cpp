/*
 * Converts zone values to and from 16-bit words, with -1 as the empty value, and splits a member
 * key into its kind and number.
 */
#include "model/WMemberList.h"

#include <limits>

#include "model/unWTGeneralUtils.h"

namespace {
constexpr uint16_t EmptyZoneWord = 0xFFFF;
}

int32_t ZoneWordToValue(uint16_t word)
{
    return word == EmptyZoneWord ? -1 : int32_t(word);
}

uint16_t ZoneValueToWord(int32_t value)
{
    // 65535 turns empty too, because its bits are the empty word.
    return value < 0 || value >= EmptyZoneWord ? EmptyZoneWord : uint16_t(value);
}

int32_t TruncatedZoneValue(double v)
{
    if (!std::isfinite(v))
        return -1;
    const double t = std::trunc(v);
    // Checked before the cast, since converting an out-of-range double to int32_t is undefined.
    if (t < double(std::numeric_limits<int32_t>::min()) || t > double(std::numeric_limits<int32_t>::max()))
        return -1;
    return int32_t(t);
}

TMemberKey ParseMemberQuery(const QString& key)
{
    TMemberKey k;
    if (key.isEmpty() || key.at(0).unicode() > 0x7F)
        return k;
    const int64_t number = ParseMemberKey(key);
    if (number < 0)
        return k;
    k.Kind = char(key.at(0).unicode());
    k.Number = int32_t(number);
    k.Valid = true;
    return k;
}
