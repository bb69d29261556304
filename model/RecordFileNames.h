#pragma once
// What a record file name the project header gives must be for the project to use it: the name of
// a file in the working folder itself, kept by the header as it is.
#include <QString>
#include <QStringList>

// Not empty, not "." or "..", no "/", "\" or ":": a file in the folder itself, never outside it.
bool NamesFileInFolder(const QString& name);

enum class TRecordNameFault {
    None,
    OutsideFolder,  // a name that is not that of a file in the working folder
    Unheld,         // a name holding a control character, which a header write makes a blank
    Shared,         // a name of another table's file, or of the header or the notes file
};
struct TRecordNameCheck {
    TRecordNameFault Fault = TRecordNameFault::None;
    QString Name;  // the first name at fault
    QString What;  // for a shared name, what the user is told: the tables and the file
};
// The kind of records the header's name `i` (in the order of TNetwork::RecordFileNames) is the file
// of, as the user is told it: "panel", "loop", ... "mode change rows".
QString RecordTableKind(qsizetype i);
// `names` in the order of TNetwork::RecordFileNames (an empty one names no file yet), each a file
// of its own: not the header's file (`headerName`), nor the notes file (`notesName`, when given),
// nor another table's. Compared without regard to case, as the systems the projects travel between
// compare them. No save of this program writes such a header: two tables on one file write over
// each other.
TRecordNameCheck CheckRecordFilesApart(const QStringList& names, const QString& headerName, const QString& notesName);
// The names in order (an empty one names no file yet); a name outside the folder before one the
// header cannot keep.
TRecordNameCheck CheckRecordFileNames(const QStringList& names);
