#include "model/RecordFileNames.h"

#include "model/TextCodec.h"

bool NamesFileInFolder(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':')
            return false;
    return true;
}

TRecordNameCheck CheckRecordFileNames(const QStringList& names)
{
    TRecordNameCheck check;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        if (!NamesFileInFolder(name))
            return {TRecordNameFault::OutsideFolder, name};
        // A header write keeps a name only as its stored text: one with a control character would
        // name another file after the save.
        if (check.Fault == TRecordNameFault::None && StorableText(name) != name)
            check = {TRecordNameFault::Unheld, name};
    }
    return check;
}
