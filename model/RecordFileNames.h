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
};
struct TRecordNameCheck {
    TRecordNameFault Fault = TRecordNameFault::None;
    QString Name;  // the first name at fault
};
// The names in order (an empty one names no file yet); a name outside the folder before one the
// header cannot keep.
TRecordNameCheck CheckRecordFileNames(const QStringList& names);
