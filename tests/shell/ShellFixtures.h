#pragma once
// Shared by the shell tests: a clean settings key, a main window whose controllers record what
// they are asked instead of running it, the real main window with its own controllers, and a
// bounded wait for something another process or the event loop does.
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Registry.h"
#include "comms/ZpPanelCommands.h"
#include "reports/ZpReportCommands.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpLoad.h"
#include "shell/ZpMain.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "shell/ZpProjectArchive.h"
#include "shell/ZpProjectFiles.h"
#include "shell/ZpRecentProjects.h"
#include "ui/ZpStrings.h"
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

// A device type of the protocol with more than one sub-address, -1 when none.
inline int MultiPointType(char protocol)
{
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol == protocol && d.SubAddressCount > 1 && !d.USAOnly)
            return t;
    }
    return -1;
}

// What the recording controllers were asked to do, in order.
struct TCallLog {
    QStringList calls;
    bool saveSucceeds = true;
};

class RecordingProjectFiles : public TProjectFiles {
public:
    RecordingProjectFiles(IMainContext& context, TCallLog& log) : TProjectFiles(context), m_log(log) {}
    void OpenProject(const QString& fileName, bool quickLoad) override
    {
        m_log.calls << QStringLiteral("open %1 %2").arg(fileName, quickLoad ? QStringLiteral("quick") : QStringLiteral("full"));
    }
    bool SaveProject() override
    {
        m_log.calls << QStringLiteral("save");
        return m_log.saveSucceeds;
    }
    QString GetProjectFileName() const override { return QStringLiteral("/projects/Site.avl"); }

private:
    TCallLog& m_log;
};

class RecordingRecent : public TRecentProjects {
public:
    RecordingRecent(IMainContext& context, const TRecentWidgets& widgets, TCallLog& log)
        : TRecentProjects(context, widgets), m_log(log)
    {
    }
    void mnuNewConfigClick() override { m_log.calls << QStringLiteral("new"); }

private:
    TCallLog& m_log;
};

class RecordingConfig : public TConfigCommands {
public:
    RecordingConfig(IMainContext& context, TCallLog& log) : TConfigCommands(context), m_log(log) {}
    void StoreQuickConfig(bool) override { m_log.calls << QStringLiteral("store quick config"); }

private:
    TCallLog& m_log;
};

class RecordingReports : public TReportCommands {
public:
    RecordingReports(IMainContext& context, TCallLog& log) : TReportCommands(context), m_log(log) {}
    void actPrintExecute() override { m_log.calls << QStringLiteral("print"); }
    // -- Loop emulator and calculator files, Vidi Dazizur export --
    void CreateLoopEmulatorFile(bool calculator) override
    {
        m_log.calls << (calculator ? QStringLiteral("loop calculation file") : QStringLiteral("loop emulator file"));
    }
    void ExportVidiDazizurXML() override { m_log.calls << QStringLiteral("vidi dazizur"); }

private:
    TCallLog& m_log;
};

class RecordingPanels : public TPanelCommands {
public:
    RecordingPanels(IMainContext& context, QTimer* poll, TCallLog& log) : TPanelCommands(context, poll), m_log(log) {}
    void actPCConnectExecute() override { m_log.calls << QStringLiteral("connect"); }
    void actDialUpExecute() override { m_log.calls << QStringLiteral("dial up"); }
    void mnuFlashClick() override { m_log.calls << QStringLiteral("flash"); }

private:
    TCallLog& m_log;
};

// The real main window with recording controllers in place of the project files, the start
// dialog, the quick loop grid, the report and the panel commands.
class RecordingMain {
public:
    RecordingMain()
    {
        window.SetProjectFiles(std::make_unique<RecordingProjectFiles>(window, log));
        window.SetRecent(std::make_unique<RecordingRecent>(window, window.RecentWidgets(), log));
        window.SetConfig(std::make_unique<RecordingConfig>(window, log));
        window.SetReports(std::make_unique<RecordingReports>(window, log));
        window.SetPanels(std::make_unique<RecordingPanels>(window, window.tmrPoll, log));
    }

    TCallLog log;
    TfrmMain window;
    QStringList& calls = log.calls;
    bool& saveSucceeds = log.saveSucceeds;

    TfrmMain* operator->() { return &window; }
    operator TfrmMain&() { return window; }

    // A project as far as the frame can tell: a node in the tree and the open flag.
    void PretendProjectOpen()
    {
        TNavigatorModel& model = window.Navigator().Model();
        model.AddChild(model.InvisibleRoot(), QStringLiteral("A0"), QStringLiteral("Site"), 0);
        window.ProjectFiles().FProjectOpen = true;
    }
};

// The real main window with its real controllers and the wait window it shows, between clean
// settings, in network product mode; a folder for the test's files. Whatever project is left
// open is closed unsaved.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramSettings();
        ASSERT_TRUE(temp.isValid());
        frmLoad = new TfrmLoad;
        // The list window is there as in the program, so a list nobody expected fails the test.
        frmStrings = new TfrmStrings;
        main = std::make_unique<TfrmMain>();
        SetProductMode(0);
    }
    void TearDown() override
    {
        if (main) {
            main->FModified = false;
            main->CloseProject();
        }
        main.reset();
        delete frmLoad;
        frmLoad = nullptr;
        delete frmStrings;
        frmStrings = nullptr;
        SetProductMode(0);
        ClearProgramSettings();
    }

    // A network project: an ordinary panel with a loop of a single-point and a multi-point device
    // and an I/O module, a display repeater panel, and one complete action.
    void BuildProject()
    {
        ASSERT_TRUE(main->CreateProject(temp.filePath("Site.avl"), 0));
        TNetwork& net = main->Network();
        ASSERT_TRUE(net.AddNode(QStringLiteral("Panel 1"), QStringLiteral("H"), false, false));
        TNetNode& nodes = *net.FNodes;
        const int panel = nodes.FRecNo;
        nodes.FRecord.NodeNumber = 1;
        nodes.FRecord.LoopCount = 2;
        nodes.Post();
        nodes.SetLoopCount(0, 'H');
        ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
        const int loop = nodes.FLoops->FRecNo;
        ASSERT_TRUE(nodes.GotoRecord(panel));
        ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {MultiPointType('H')}, 1, 1, QStringLiteral("Hall")));
        ASSERT_TRUE(nodes.GotoRecord(panel));
        ASSERT_TRUE(nodes.AddIOModule(panel, QStringLiteral("Module"), 1, 1, false));
        ASSERT_TRUE(net.AddNode(QStringLiteral("Repeater"), QStringLiteral("L"), false, false));
        nodes.FRecord.NodeNumber = 2;
        nodes.Post();
        ASSERT_TRUE(net.AddAction(QStringLiteral("Evacuate")));
        net.FActions->FRecord.InputCount = 1;
        net.FActions->FRecord.OutputCount = 1;
        net.FActions->Post();
        main->BuildNavigator();
    }

    // The first node of that kind, depth first; for panels the one whose caption holds `caption`.
    TNavNode* Node(char kind, const QString& caption = QString())
    {
        const std::function<TNavNode*(TNavNode*)> walk = [&](TNavNode* n) -> TNavNode* {
            if (n->Kind == kind && (caption.isEmpty() || n->Caption.contains(caption)))
                return n;
            for (TNavNode* child : n->Children)
                if (TNavNode* hit = walk(child))
                    return hit;
            return nullptr;
        };
        return walk(main->Navigator().Model().InvisibleRoot());
    }

    QTemporaryDir temp;
    std::unique_ptr<TfrmMain> main;
};
