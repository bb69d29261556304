#pragma once
// How the panel editor writes texts and access codes back: a stored value is left byte for byte
// as it was unless the user changed what the form shows of it.
#include <algorithm>
#include <array>

#include <QComboBox>

#include "ui/ZpStoredValue.h"
#include "model/ShortString.h"

template <int N>
void WriteChangedText(ShortString<N>& field, const QString& text)
{
    if (field.str() != text.left(N))
        field = text.left(N);
}

// An access code from its four lists; a character the lists could not show stays unless its list
// was changed.
template <int N>
void WriteAccessCode(ShortString<N>& field, const std::array<QComboBox*, 4>& lists,
                     const std::array<TStoredValue<char>, 4>& stored)
{
    if (std::all_of(stored.begin(), stored.end(), [](const TStoredValue<char>& v) { return v.Untouched(); }))
        return;
    QString code;
    for (int i = 0; i < 4; ++i)
        code += stored[i].Untouched() && stored[i].Stored() ? QChar::fromLatin1(stored[i].Stored())
                                                            : lists[i]->currentText().left(1);
    field = code;
}
