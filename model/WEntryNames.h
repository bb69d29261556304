#pragma once
// The one scan behind every check that an entry's name is free: names compare as the record
// stores them (StoredNameKey), so two names that differ only in what the record cannot keep are
// one name.
#include <QString>

#include "model/TextCodec.h"

// The width of every cause-and-effect entry's name field.
inline constexpr int kEntryNameLength = 40;

// The number of the live record other than `exceptRecNo` whose name is `name` as stored, or -1.
// The scan moves the table's cursor; callers put it back where they need it.
template <typename Table>
int FindNameHolder(Table& table, const QString& name, int exceptRecNo)
{
    if (!table.IsOpen())
        return -1;
    constexpr int width = decltype(table.FRecord.Name)::Capacity;
    static_assert(width == kEntryNameLength, "an entry's name");
    const QString key = StoredNameKey(name, width);
    for (bool more = table.First(); more; more = table.Next(table.FRecNo))
        if (table.FRecNo != exceptRecNo && StoredNameKey(table.FRecord.Name.str(), width) == key)
            return table.FRecNo;
    return -1;
}
