#pragma once
// Shared by the recent-list, start dialog and task pane tests: small project files written as a
// save writes them, and the two recent keys as the settings file holds them.
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Registry.h"
#include "ui/ZpMainSettings.h"
#include "shell/ZpProjectArchive.h"

// A project file at `path` holding `panels` panels, as a save writes it.
inline void WriteProjectFile(const QString& path, int panels = 1, bool lite = false)
{
    // The header names the program, as the main window sets it: a test may write before it has one.
    SetProgramIdentity(QStringLiteral("Pellorin"));
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    TNetwork net;
    ASSERT_TRUE(net.CreateProjectFiles(work.filePath(QFileInfo(path).completeBaseName() + ".qzp"), path,
                                       lite ? 1 : 0, work.filePath("Notes.txt")));
    for (int p = 0; p < panels; ++p) {
        ASSERT_TRUE(net.AddNode(QStringLiteral("Panel %1").arg(p + 1), QStringLiteral("H"), false, false));
        net.FNodes->FRecord.NodeNumber = uint16_t(p + 1);
        net.FNodes->Post();
        // Its loops, as its loop count says: a panel without them would be damage the open sets right.
        net.FNodes->SetLoopCount(0, 'H');
    }
    QFile notes(net.FNotesFileName);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    ASSERT_TRUE(SaveProjectFiles(net, lite, false));
    net.CloseProject();
}

// The values of "Recent" in the key's order, as [name, path] pairs flattened: "0", A, "1", B ...
inline QStringList RecentValues()
{
    TRegistry reg;
    QStringList values;
    if (!reg.OpenKey(RecentKeyPath(), false))
        return values;
    for (const QString& name : reg.GetValueNames())
        values << name << reg.ReadString(name);
    return values;
}

inline void WriteRecentValues(const QStringList& paths)
{
    TRegistry reg;
    reg.DeleteKey(RecentKeyPath());
    ASSERT_TRUE(reg.OpenKey(RecentKeyPath(), true));
    for (int i = 0; i < paths.size(); ++i)
        reg.WriteString(QString::number(i), paths.at(i));
}

// The summary stored for exactly this path; `found` tells whether there is one.
inline QString StoredSummary(const QString& path, bool* found = nullptr)
{
    TRegistry reg;
    if (!reg.OpenKey(RecentDataKeyPath(), false)) {
        if (found)
            *found = false;
        return QString();
    }
    reg.SetExactValueNames(true);
    if (found)
        *found = reg.ValueExists(path);
    return reg.ReadString(path);
}
