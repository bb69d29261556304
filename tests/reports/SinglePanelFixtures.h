#pragma once
// Two single-panel text files written by hand, one of each loop protocol, and what the tests do
// with them: write a file, import it through the report commands, reopen the saved project.
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "model/WNetwork.h"
#include "tests/support/FakeMainContext.h"

// An "H" panel: a detector with a volume (a base sounder), a sounder, a device of an unknown code,
// a three-point module, one action and one disablement. CR LF line ends.
QByteArray HandWrittenH();
// An "A" panel with its intrinsically-safe line: a sensor whose flags ask for the attached base,
// a call point and one action. LF line ends.
QByteArray HandWrittenA();
// The lines of a file, and a file of lines joined with LF.
QStringList LinesOf(const QByteArray& file);
QByteArray FileOf(const QStringList& lines);

// A fresh context in single-panel mode, with its own folder for the files.
struct TImportBench {
    TImportBench();
    ~TImportBench();
    QString Write(const QString& name, const QByteArray& bytes) const;
    QTemporaryDir Dir;
    std::unique_ptr<FakeMainContext> Context;
};

// Opens the project file into `net` as the program does; the open code.
int ReopenProject(const QString& path, TNetwork& net, QTemporaryDir& work);
