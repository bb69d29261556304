#pragma once
// Shared by the shell tests: a clean settings key, a main window whose later-built operations are
// recorded instead of run, and a bounded wait for something another process or the event loop does.
#include <functional>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include "platform/ApplicationObject.h"
#include "platform/Registry.h"
#include "shell/ZpMain.h"
#include "tests/support/EventWait.h"

inline void ClearProgramSettings()
{
    TRegistry reg;
    reg.DeleteKey(QStringLiteral("Software\\Dorvant\\Zaphor"));
}

inline QString ReadTextFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class RecordingMain : public TfrmMain {
public:
    QStringList calls;
    bool saveSucceeds = true;

    void mnuNewConfigClick() override { calls << QStringLiteral("new"); }
    void OpenProject(const QString& fileName, bool quickLoad) override
    {
        calls << QStringLiteral("open %1 %2").arg(fileName, quickLoad ? QStringLiteral("quick") : QStringLiteral("full"));
    }
    bool SaveProject() override
    {
        calls << QStringLiteral("save");
        return saveSucceeds;
    }
    QString GetProjectFileName() const override { return QStringLiteral("/projects/Site.avl"); }
    void StoreQuickConfig(bool) override { calls << QStringLiteral("store quick config"); }
    void actPrintExecute() override { calls << QStringLiteral("print"); }
    void actPCConnectExecute() override { calls << QStringLiteral("connect"); }
    void actDialUpExecute() override { calls << QStringLiteral("dial up"); }

    // A project as far as the frame can tell: a node in the tree and the open flag.
    void PretendProjectOpen()
    {
        TNavigatorModel& model = FNavigator->Model();
        model.AddChild(model.InvisibleRoot(), QStringLiteral("A0"), QStringLiteral("Site"), 0);
        FProjectOpen = true;
    }
};
