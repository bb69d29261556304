#pragma once
// The device-type sets the point settings editor's rules are written in, and the small helpers its
// source files share.
#include <initializer_list>

class QComboBox;

inline bool IsOneOf(int value, std::initializer_list<int> set)
{
    for (const int v : set)
        if (v == value)
            return true;
    return false;
}

// Mixed input/output devices whose points take part in their zone's disablement by choice.
inline bool IsZoneDisablementType(int type)
{
    return IsOneOf(type, {5, 6, 7, 8, 9, 10, 15, 16, 49, 50, 51, 52, 55, 56, 57, 58, 64, 69, 112, 113, 114, 123, 124,
                          126, 127, 129, 130, 170});
}

// The word value of a point that takes part in its zone's disablement (0: it does not).
inline constexpr int kZoneDisablementIncluded = 255;

// 'U' sensors whose modes of operation take the place of their sensitivities.
inline bool IsProtocolUMultiModeType(int type)
{
    return IsOneOf(type, {85, 93, 102, 106, 107, 109, 110, 111});
}

// Chooses entry `index` of a list from code (no handler runs); an index the list lacks chooses none.
void SelectEntry(QComboBox* combo, int index);
