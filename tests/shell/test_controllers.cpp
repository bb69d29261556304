// The controllers driven through a stand-in for the main window: what each asks of the window and
// of the other controllers, without the window itself.
#include <QDialog>
#include <QTemporaryDir>
#include <QToolBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "comms/ZpPC.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/unWTGeneralUtils.h"
#include "shell/ZpCommandItems.h"
#include "ui/ZpKeys.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// The creation commands, noted instead of run.
class NotedConfig : public TConfigCommands {
public:
    using TConfigCommands::TConfigCommands;
    QStringList calls;
    void actNewPanelExecute() override { calls << "new panel"; }
    void actNewIOModuleExecute() override { calls << "new module"; }
    void actNewRepeaterExecute() override { calls << "new repeater"; }
    void actNewDeviceExecute() override { calls << "new device"; }
};

class NotedCauseEffect : public TCauseEffectCommands {
public:
    using TCauseEffectCommands::TCauseEffectCommands;
    QStringList calls;
    void actNewCEExecute() override { calls << "new cause and effect"; }
};

// Builds a project in a temporary folder, with one "H" panel of two loops, and puts the noting
// commands into the context, where the controllers under test reach them.
class Controllers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramSettings();
        SetProductMode(0);
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(context.network.CreateProjectFiles(temp.filePath("Site.qzp"), "site.avl", 0, ""));
        TNetNode& nodes = *context.network.FNodes;
        ASSERT_TRUE(context.network.AddNode("Panel 1", "H", false, false));
        nodes.FRecord.NodeNumber = 1;
        nodes.FRecord.LoopCount = 2;
        nodes.Post();
        nodes.SetLoopCount(0, 'H');
        // The list's address is taken before the move. Moving a unique_ptr leaves the object where
        // it is, so the pointer holds until the context's command object is replaced or destroyed.
        auto config = std::make_unique<NotedConfig>(context);
        configCalls = &config->calls;
        context.config = std::move(config);
        auto ce = std::make_unique<NotedCauseEffect>(context);
        ceCalls = &ce->calls;
        context.causeEffect = std::move(ce);
        // Built last, so that the tree holds the panel and loops made above; Select looks for its
        // nodes there.
        context.navigator->BuildNavigator();
    }
    // The product mode and the settings outlive the fixture, so a mode left at 1 would reach the
    // next test.
    void TearDown() override
    {
        SetProductMode(0);
        ClearProgramSettings();
    }
    void Select(const QString& key) { context.navigator->SelectNode(context.navigator->Model().FindKey(key)); }

    // Declared before the context: members are destroyed in reverse order, so the network goes
    // before the folder that holds its files.
    QTemporaryDir temp;
    FakeMainContext context;
    QStringList* configCalls = nullptr;
    QStringList* ceCalls = nullptr;
};

TEST_F(Controllers, TaskPaneAddsOnlyWhereTheSelectionTakesIt)
{
    const QString loopMessage = "Please Select a Loop to Add a New Device";
    const QString panelMessage = "Please Select a Panel to add a New IO Module";
    const struct {
        const char* what;
        const char* key;
        bool module;     // the I/O module item, else the device item
        bool lite;
        int mode;
        const char* call;     // the command run, or none
        QString message;      // the message shown, or none
    } cases[] = {
        {"device on a loop", "C0", false, false, 0, "new device", {}},
        {"device on a panel", "B0", false, false, 0, nullptr, loopMessage},
        {"module on a panel", "B0", true, false, 0, "new module", {}},
        {"module on a loop", "C0", true, false, 0, nullptr, panelMessage},
        {"module in a Lite project", "B0", true, true, 0, nullptr, {}},
        {"module in a single-panel project", "B0", true, false, 1, nullptr, {}},
    };
    // Each row sets the selection, Lite flag and product mode afresh, so nothing carries over from
    // the row before. For "device on a panel" the key is B0, the loop message is scripted,
    // TaskNewDevice runs and the list must stay empty; for "device on a loop" it must be exactly
    // "new device".
    for (const auto& c : cases) {
        Select(c.key);
        context.lite = c.lite;
        SetProductMode(uint8_t(c.mode));
        configCalls->clear();
        DialogScript script;
        // Scripted before the command, because the message appears while the command is still
        // running. The Lite and single-panel rows script nothing: there the refusal is silent.
        if (!c.message.isEmpty())
            script.Message(c.message);
        if (c.module)
            context.Recent().TaskNewIOModule();
        else
            context.Recent().TaskNewDevice();
        EXPECT_TRUE(script.Done()) << c.what;
        EXPECT_EQ(*configCalls, c.call ? QStringList{c.call} : QStringList{}) << c.what;
    }
    // Without a project nothing is offered at all.
    context.lite = false;
    // The last row left the mode at 1, which by itself stops a new module; with the mode back at
    // 0, an empty list can be put down to the cleared tree.
    SetProductMode(0);
    context.navigator->ClearNavigator();
    configCalls->clear();
    DialogScript none;
    context.Recent().TaskNewDevice();
    context.Recent().TaskNewIOModule();
    EXPECT_TRUE(configCalls->isEmpty());
}

TEST_F(Controllers, TheNewCommandRunsWhatTheSelectionStandsFor)
{
    QObject owner;
    QToolBar bar;
    TCommandItems items(context, &owner);
    items.SetToolBar(&bar);
    items.NewAction("actNewItem", "New...");
    items.ToolButton("cmdNew", "New");
    items.NewAction("actWhereUsed", "Where Used");
    const struct {
        const char* key;
        const char* call;  // of the configuration or the cause-and-effect commands, or none
    } cases[] = {{"A0", "new panel"}, {"B0", "new module"}, {"C0", "new device"}, {"J0", "new cause and effect"},
                 {"o0", nullptr}};
    for (const auto& c : cases) {
        TCommandContext state;
        state.Open = true;
        state.HasPanel = true;
        state.PanelProtocol = 'H';
        state.Key = c.key;
        items.UpdateCommandState(state);
        configCalls->clear();
        ceCalls->clear();
        // Called directly rather than through the action, so for o0, whose action is disabled,
        // this also shows that the handler itself runs nothing.
        items.actNewItemExecute();
        // Joining both lists catches a command run from the wrong group as well as a second one:
        // J0 must give just "new cause and effect".
        const QStringList ran = *configCalls + *ceCalls;
        EXPECT_EQ(ran, c.call ? QStringList{c.call} : QStringList{}) << c.key;
        EXPECT_EQ(items.CommandItem("actNewItem")->isEnabled(), c.call != nullptr) << c.key;
    }
}

TEST_F(Controllers, PanelConnectOpensThePortOrSaysWhyNot)
{
    TfrmPC form;
    // The global points at a form on this stack frame, so it is set back to null at the end,
    // before the form is destroyed.
    frmPC = &form;
    // A null array means the variable was not set, which differs from set but empty; the end of
    // the test tells the two apart with isNull.
    const QByteArray saved = qgetenv("PELLORIN_COM3");
    context.Settings().FCommPort = 2;

    // A port that cannot be opened: the window says so and closes; the project is left alone.
    qputenv("PELLORIN_COM3", temp.filePath("no-such-port").toLocal8Bit());
    context.calls.clear();
    {
        DialogScript script;
        script.Form("frmPC", [](QDialog* f) { RunUntil([&] { return !f->isVisible(); }); });
        script.Message("Failed to open COM port - please set up in the Options menu", TMsgDlgType::mtError);
        context.Panels().actPCConnectExecute();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(context.calls, QStringList({"autosave off", "autosave on"}));
    }

    // A line that opens: no automatic save while the window is up; the project is marked changed
    // afterwards only when a record changed in the meantime. The window closes as its scan sends
    // its first request, which nobody answers here.
    TPseudoTerminal line;
    ASSERT_TRUE(line.IsValid());
    qputenv("PELLORIN_COM3", line.SlavePath().toLocal8Bit());
    Select("C0");
    for (const bool changeRecord : {false, true}) {
        context.calls.clear();
        DialogScript script;
        script.Form("frmPC", [&](QDialog* f) {
            auto* pc = static_cast<TfrmPC*>(f);
            bool portOpen = false;
            // The port's state is read before reject, since the port must be closed once the
            // window is gone. The handler writes to a local of this step while the form lives on
            // through both rounds, so the connection is cut before the step returns.
            const auto closing = QObject::connect(pc, &TfrmPC::FrameSeen, pc, [&] {
                portOpen = pc->PortOpen();
                pc->reject();
            });
            EXPECT_EQ(f->windowTitle(), "Communications");
            if (changeRecord)
                context.network.FNodes->Post();
            EXPECT_TRUE(RunUntil([&] { return !f->isVisible(); }));
            QObject::disconnect(closing);
            EXPECT_TRUE(portOpen);
        });
        context.Panels().actPCConnectExecute();
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(form.PortOpen());
        // Autosave comes back on before the project is marked: the round without a change gives
        // "autosave off", "autosave on", and the other adds "modified 1" at the end.
        QStringList want{"autosave off", "autosave on"};
        if (changeRecord)
            want << "modified 1";
        EXPECT_EQ(context.calls, want) << changeRecord;
        EXPECT_EQ(context.network.FNodes->FLoops->FRecNo, context.navigator->SelectedNode()->Number);
    }

    frmPC = nullptr;
    if (saved.isNull())
        qunsetenv("PELLORIN_COM3");
    else
        qputenv("PELLORIN_COM3", saved);
}

TEST_F(Controllers, ClosingAProjectLeavesTheWindowEmptyAndTheProductModeNetwork)
{
    DialogScript script;
    SetProductMode(1);
    // Set by hand, because the fixture creates the files through the network and not through this
    // controller.
    context.projectFiles->FProjectOpen = true;
    const QString folder = context.network.GetFolder();
    context.ProjectFiles().CloseProject();
    EXPECT_EQ(GetProductMode(), 0);
    EXPECT_TRUE(context.navigator->Model().IsEmpty());
    EXPECT_FALSE(context.projectFiles->FProjectOpen);
    EXPECT_TRUE(QDir(folder).isEmpty() || !QFileInfo::exists(folder));
    // Only presence is checked, so the order of these calls and any further ones are left open.
    for (const char* call : {"clear list", "autosave off", "project gone"})
        EXPECT_TRUE(context.calls.contains(call)) << call;
    EXPECT_TRUE(context.calls.contains("caption " + ApplicationTitle()));
}

}  // namespace
