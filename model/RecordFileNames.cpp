/*
 * Checks the record file names that a project header gives. One check takes each name by itself:
 * it must name a file in the folder and come back unchanged from its stored text. The other
 * compares the names with each other and with the header's and notes files, and words the message
 * for the user. Empty names pass both.
 */
#include "model/RecordFileNames.h"

#include <iterator>

#include "model/TextCodec.h"

bool NamesFileInFolder(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // The colon is refused as well because on Windows "C:x" leads to another drive without a
    // slash.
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
        // This ends the search at once, while an unheld name is only remembered. With "a", a tab
        // and "b" first and "../c" second, the answer is OutsideFolder for "../c".
        if (!NamesFileInFolder(name))
            return {TRecordNameFault::OutsideFolder, name, {}};
        // A header write keeps a name only as its stored text: one with a control character would
        // name another file after the save.
        if (check.Fault == TRecordNameFault::None && StorableText(name) != name)
            check = {TRecordNameFault::Unheld, name, {}};
    }
    return check;
}

namespace {
// The position is the key: entry i is the word for name i of the header.
const char* const kTableKinds[] = {"panel", "loop",   "device",      "sub-device",       "I/O module",
                                   "I/O channel", "action", "disablement", "test", "local I/O",
                                   "group", "area", "mode change", "mode change rows"};

bool sameFile(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

QString RecordTableKind(qsizetype i)
{
    return i >= 0 && i < qsizetype(std::size(kTableKinds)) ? QString::fromLatin1(kTableKinds[i]) : QString();
}

TRecordNameCheck CheckRecordFilesApart(const QStringList& names, const QString& headerName, const QString& notesName)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        if (name.isEmpty())
            continue;
        if (!headerName.isEmpty() && sameFile(name, headerName))
            return {TRecordNameFault::Shared, name,
                    QStringLiteral("The project's header names its own file \"%1\" as the file of the %2 records.")
                        .arg(name, RecordTableKind(i))};
        if (!notesName.isEmpty() && sameFile(name, notesName))
            return {TRecordNameFault::Shared, name,
                    QStringLiteral("The project's header names the notes file \"%1\" as the file of the %2 records.")
                        .arg(name, RecordTableKind(i))};
        // Only earlier names are compared, so each pair is met once. For "a.dat", "b.dat", "A.DAT"
        // the clash shows at i = 2, j = 0 and names the panel and device records.
        for (qsizetype j = 0; j < i; ++j)
            if (sameFile(names.at(j), name))
                return {TRecordNameFault::Shared, name,
                        QStringLiteral("The project's header names \"%1\" as the file of both the %2 and the %3 "
                                       "records; one file cannot hold two tables.")
                            .arg(name, RecordTableKind(j), RecordTableKind(i))};
    }
    return {};
}
