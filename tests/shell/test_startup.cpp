// What start-up does after the forms exist: dialer mode by the executable's name, otherwise the
// command line's project and verb.
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpDialing.h"
#include "comms/ZpPC.h"
#include "model/unWTGeneralUtils.h"
#include "shell/ZpStartup.h"
#include "tests/shell/RecentFixtures.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/PanelEmulator.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramSettings();
        ClearTerminateRequestForTests();
        gDialerMode = true;  // start-up must set it either way
    }
    void TearDown() override
    {
        ClearTerminateRequestForTests();
        gDialerMode = false;
    }
};

TEST_F(Startup, DialerModeIsChosenByTheExecutablesNameAlone)
{
    const struct {
        const char* path;
        bool dialer;
    } cases[] = {
        {"/opt/pellorin/dialer", true},    {"/opt/pellorin/DIALER.EXE", true}, {"dialer.exe", true},
        {"/opt/pellorin/Dialer", true},    {"/opt/pellorin/dialer2.exe", false}, {"/opt/dialer/pellorin", false},
        {"/opt/pellorin/dialer.sh", false}, {"/opt/pellorin/pellorin", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDialerExecutable(c.path), c.dialer) << c.path;
}

TEST_F(Startup, CommandLineDispatch)
{
    QTemporaryDir temp;
    const QString site = temp.path() + "/Sites/North Wing.AVL";  // used exactly as given
    const struct {
        const char* name;
        QStringList arguments;
        QStringList wantCalls;
        bool wantEnd;
    } cases[] = {
        {"no argument", {"/usr/bin/pellorin"}, {"new"}, false},
        {"one argument", {"/usr/bin/pellorin", site}, {"open " + site + " quick"}, false},
        {"print", {"/usr/bin/pellorin", site, "P"}, {"open " + site + " quick", "print"}, false},
        {"lower-case p is nothing", {"/usr/bin/pellorin", site, "p"}, {"open " + site + " quick"}, false},
        {"synchronize", {"/usr/bin/pellorin", site, "S"}, {"open " + site + " quick", "connect"}, false},
        {"lower-case s is nothing", {"/usr/bin/pellorin", site, "s"}, {"open " + site + " quick"}, false},
        {"unknown verb", {"/usr/bin/pellorin", site, "PS"}, {"open " + site + " quick"}, false},
        {"single loop ends the program", {"/usr/bin/pellorin", site, "A", "3"}, {"open " + site + " quick"}, true},
        {"lower-case a is nothing", {"/usr/bin/pellorin", site, "a", "3"}, {"open " + site + " quick"}, false},
        {"dialer ignores the command line", {"/usr/bin/dialer", site, "P"}, {"dial up"}, false},
    };
    for (const auto& c : cases) {
        ClearTerminateRequestForTests();
        RecordingMain main;
        const TStartPlan plan = PlanStart(c.arguments);
        RunStart(main, plan);
        EXPECT_EQ(main.calls, c.wantCalls) << c.name;
        EXPECT_EQ(ApplicationTerminated(), c.wantEnd) << c.name;
        if (c.wantEnd) {
            EXPECT_NE(TerminationStatus(), 0) << c.name;  // nothing was sent
        }
        EXPECT_EQ(gDialerMode, plan.dialer) << c.name;
    }
    EXPECT_EQ(PlanStart({"/usr/bin/pellorin", site, "A", "3"}).portText, "3");
}

// A later run starts in another folder: the project is kept by its whole path.
TEST_F(Startup, AProjectNamedFromTheCurrentFolderIsKeptByItsWholePath)
{
    QTemporaryDir temp;
    const QString site = temp.path() + "/Site.avl";
    WriteProjectFile(site);
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/sub"));
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    for (const char* given : {"Site.avl", "./Site.avl", "sub/../Site.avl"})
        EXPECT_EQ(PlanStart({"pellorin", given}).projectPath, site) << given;
    {
        TfrmMain main;
        DialogScript none;
        RunStart(main, PlanStart({"pellorin", "Site.avl"}));
        EXPECT_TRUE(main.ProjectFiles().FProjectOpen);
        EXPECT_EQ(main.GetProjectFileName(), site);
        main.FModified = false;
        main.CloseProject();
    }
    ASSERT_TRUE(QDir::setCurrent(started));
    EXPECT_EQ(RecentValues().mid(0, 2), (QStringList{"0", site}));
}

TEST_F(Startup, AMissingProjectOpensNothingAndTheVerbStillRuns)
{
    QTemporaryDir temp;
    const QString missing = temp.path() + "/gone.avl";
    TfrmMain main;  // the window's own open, not a stand-in
    DialogScript none;
    RunStart(main, PlanStart({"pellorin", missing, "P"}));
    EXPECT_FALSE(main.ProjectFiles().FProjectOpen);
    EXPECT_EQ(main.TreeView->model()->rowCount(), 0);
}

TEST_F(Startup, SingleLoopWithoutAPortNumberSaysSoAndEnds)
{
    for (const char* port : {"x", ""}) {
        ClearTerminateRequestForTests();
        RecordingMain main;
        DialogScript script;
        script.Message(QStringLiteral("'%1' is not a valid integer value").arg(port));
        RunStart(main, PlanStart({"pellorin", "/sites/a.avl", "A", port}));
        EXPECT_TRUE(ApplicationTerminated()) << port;
    }
}

// Dialer mode: the connection window narrowed to its service pages, a call to a number of the
// phone book, another call once that one is closed, and the program's end when the user cancels
// the dial-up window.
TEST_F(Startup, TheDialerCallsAgainUntilCancelledThenEndsTheProgram)
{
    TPanelEmulator emu;
    ASSERT_TRUE(emu.IsValid());
    emu.AddPanel(3).PanelType = 1;
    emu.AttachModem({});
    qputenv("PELLORIN_COM1", emu.DevicePath().toLocal8Bit());
    TfrmMain main;
    TfrmTrans trans;
    TfrmNetFnd netfnd;
    frmTrans = &trans;
    frmNetFnd = &netfnd;
    auto* pc = new TfrmPC(&main);
    frmPC = pc;
    frmDialer = new TfrmDialer(pc);
    pc->Timeouts = {100, 100, 100, 100, 4, 0, 100};
    // The modem answers every command: its wait ends on the answer, however loaded the machine.
    pc->ModemTimes = {10000, 10000, 5, 50};
    // The window is closed once the pause after the showing has begun; the pause never runs out
    // under the test, so that a loaded machine cannot see it over before the test looks.
    pc->DialUpTimes = {1000, 3600 * 1000, 100};

    DialogScript script;
    QStringList pages;
    int width = 0;
    bool current = false;
    script.Form("frmPC", [&](QDialog*) {
        QObject::connect(pc->Modem(), &TModem::ModemOK, pc, [] {
            QTimer::singleShot(0, [] { frmDialer->txtNewnum->setText("0161 4960000"); frmDialer->cmdDial->click(); });
        });
        EXPECT_TRUE(RunUntil([&] { return pc->tmrPause->isActive() || !pc->isVisible(); }));
        for (int i = 0; i < pc->pgcMain->count(); ++i)
            if (pc->pgcMain->isTabVisible(i))
                pages << pc->pgcMain->tabText(i);
        width = pc->width();
        current = pc->pgcMain->currentWidget() == pc->tabVirtualPanel;
        pc->cmdClose->click();
    });
    script.Form("frmPC", [&](QDialog*) {
        QObject::connect(pc->Modem(), &TModem::ModemOK, pc,
                         [] { QTimer::singleShot(0, [] { frmDialer->cmdCancel->click(); }); });
        EXPECT_TRUE(RunUntil([&] { return !pc->isVisible(); }));
    });
    RunStart(main, PlanStart({"/opt/pellorin/dialer"}));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(gDialerMode);
    EXPECT_EQ(pages, (QStringList{"Virtual Panel", "Event Log", "Analogue Values"}));
    EXPECT_EQ(width, 595);
    EXPECT_TRUE(current);
    EXPECT_EQ(emu.Modem()->Dialled, QStringList{"0161 4960000"});
    EXPECT_TRUE(ApplicationTerminated());
    frmDialer = nullptr;
    frmPC = nullptr;
    delete pc;
    frmTrans = nullptr;
    frmNetFnd = nullptr;
    qunsetenv("PELLORIN_COM1");
}

}  // namespace
