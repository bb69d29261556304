#pragma once
// What every benchmark starts with: the program's identity, the largest sub-device table, and a
// project at the limits written by the generator beside the benchmark.
#include <cstdio>

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include "model/unWTGeneralUtils.h"

inline void PrepareBenchmarkProgram()
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gCapacityMode = 2;
}

// Runs genproject with its defaults into `out` (a folder, or a project file ending in .avl).
inline bool GenerateProject(const char* benchmark, const QString& out)
{
    const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/genproject");
    if (QProcess::execute(generator, {QStringLiteral("--out"), out}) == 0)
        return true;
    std::fprintf(stderr, "%s: %s failed\n", benchmark, qPrintable(generator));
    return false;
}
