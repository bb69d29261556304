// The main window's frame: save state texts, the save question, the automatic save's guards,
// closing and exiting, the raise message, the shell launcher and the hint panel.
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "comms/ZpPC.h"
#include "comms/Zpflash.h"
#include "editors/ZpEditDispatcher.h"
#include "editors/ZpQConf.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/StatusBar.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Takes the addresses the desktop would have opened.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Named as a string in setUrlHandler(), so the name and the QUrl parameter must stay as they
    // are.
    void open(const QUrl& url) { urls << url; }
};

// The action messages command, counted instead of run.
class ActionMessageEdits : public TEditDispatcher {
public:
    // The count lives in the test and is held by reference, because the window takes over the
    // dispatcher and the test keeps no pointer to it.
    ActionMessageEdits(IMainContext& context, int& runs) : TEditDispatcher(context), m_runs(runs) {}
    void actActionTextExecute() override { ++m_runs; }

private:
    int& m_runs;
};

// A left click at `at` in the window's coordinates, as the window gets it when no control there
// keeps it.
void ClickWindow(QWidget& window, const QPoint& at)
{
    // A mouse event carries the point twice, in window and in screen coordinates, and the two must
    // name the same place.
    const QPointF global = window.mapToGlobal(QPointF(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last but one argument is the state of the buttons after the event: left is down
        // after the press, and nothing is held after the release.
        QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // Sent straight to the window, past Qt's search for the child under the point, which is
        // how a click that a child passed on would arrive.
        QCoreApplication::sendEvent(&window, &event);
    }
}

// The path must agree with the project that PretendProjectOpen() sets up, and the line break is a
// bare \r. The scripted question is matched against this text.
const QString kQuestion = QStringLiteral("Do you want to save the current project\r/projects/Site.avl?");

class MainFrame : public ::testing::Test {
protected:
    void SetUp() override { ClearProgramSettings(); }
    void TearDown() override
    {
        // The automatic save test points these globals at windows on its own stack. Those are gone
        // by now, so the pointers are cleared before another test can follow them.
        frmPC = nullptr;
        frmFlash = nullptr;
        frmQConf = nullptr;
        ClearProgramSettings();
    }
    // The third panel of the status bar holds the save state; the hint and the path are in panels
    // 0 and 1.
    static QString SaveState(const TfrmMain& main) { return main.stbStatusBar->PanelText(2); }
};

TEST_F(MainFrame, SaveStateTextFollowsTheAutomaticSaveInterval)
{
    struct Case {
        bool autoSave;
        int index;
        // In milliseconds, where 0 means that the timer is off. Index 0 gives 120000, two minutes.
        int wantMs;
    };
    // Indexes 0 to 4 stand for 2, 5, 10, 30 and 60 minutes. 5 and -1 lie just outside the list and
    // must switch the timer off even though automatic saving is on, as must the first row with it
    // off.
    const Case cases[] = {
        {false, 2, 0},      {true, 0, 120000},  {true, 1, 300000}, {true, 2, 600000},
        {true, 3, 1800000}, {true, 4, 3600000}, {true, 5, 0},      {true, -1, 0},
    };
    RecordingMain main;
    // Without a project nothing can be saved, whatever marks it modified.
    main->SetModified(true);
    EXPECT_FALSE(main->actSave->isEnabled());
    EXPECT_EQ(SaveState(main), "Modified");
    main.PretendProjectOpen();
    // The rows share one window. Each ends with SetModified(false), so the next starts from an
    // unmodified project.
    for (const Case& c : cases) {
        main->Settings().FAutoSave = c.autoSave;
        main->Settings().FAutoSaveInterval = c.index;
        main->ApplyAutoSaveInterval();
        EXPECT_EQ(main->tmrSave->interval(), c.wantMs) << c.index;
        // The interval alone proves little: a QTimer with interval 0 can still be running and
        // would fire on every turn of the event loop.
        EXPECT_EQ(main->tmrSave->isActive(), c.wantMs > 0) << c.index;
        main->SetModified(true);
        EXPECT_EQ(SaveState(main), "Modified");
        EXPECT_TRUE(main->actSave->isEnabled());
        EXPECT_TRUE(main->cmdsavebttn->isEnabled());
        main->ApplyAutoSaveInterval();  // a modified project stays "Modified"
        EXPECT_EQ(SaveState(main), "Modified");
        main->SetModified(false);
        // The addition "(Auto ON)" follows the timer and not the setting: index 5 with automatic
        // saving on still reads plain "Saved".
        EXPECT_EQ(SaveState(main), c.wantMs > 0 ? "Saved (Auto ON)" : "Saved") << c.index;
        EXPECT_FALSE(main->actSave->isEnabled());
        EXPECT_FALSE(main->FModified);
    }
    main->CloseProject();
    EXPECT_EQ(main->tmrSave->interval(), 0);
    EXPECT_FALSE(main->tmrSave->isActive());
    // Without a project the panel is empty, which is different from "Saved".
    EXPECT_EQ(SaveState(main), "");
}

TEST_F(MainFrame, SaveQuestionAnswersOnlyWhenTheChangesAreSafe)
{
    struct Case {
        const char* name;
        bool project;
        bool modified;
        int answer;  // mrNone: no question expected
        bool saveSucceeds;
        // True means that the caller may go on and drop the project. False comes from Cancel and
        // from a save that failed, the two cases where changes would be lost.
        bool want;
        // Whether a save is tried, apart from whether it works: the "save failed" row wants a try
        // and still answers false.
        bool wantSave;
        bool wantReport;
    };
    // Any answer other than Yes or Cancel counts as No, which the last row shows with mrOk:
    // nothing is saved and the caller goes on.
    const Case cases[] = {
        {"no project", false, true, mrNone, true, true, false, false},
        {"unchanged", true, false, mrNone, true, true, false, false},
        {"yes, saved", true, true, mrYes, true, true, true, false},
        {"yes, save failed", true, true, mrYes, false, false, true, true},
        {"no", true, true, mrNo, true, true, false, false},
        {"cancel", true, true, mrCancel, true, false, false, false},
        {"box closed otherwise", true, true, mrOk, true, true, false, false},
    };
    for (const Case& c : cases) {
        RecordingMain main;
        main.saveSucceeds = c.saveSucceeds;
        if (c.project)
            main.PretendProjectOpen();
        main->SetModified(c.modified);
        // Stopped here so that the check at the end of the round means something:
        // QuerySaveProject() has to start polling again on every path, even when it asks nothing.
        main->tmrPoll->stop();
        DialogScript script;
        if (c.answer != mrNone)
            script.Message(kQuestion, c.answer);
        if (c.wantReport)
            script.Message("The project was not saved.");
        // Runs with just the messages scripted above, so a row with mrNone has no answer ready for
        // a question.
        EXPECT_EQ(main->QuerySaveProject(), c.want) << c.name;
        EXPECT_EQ(main.calls.contains("save"), c.wantSave) << c.name;
        EXPECT_TRUE(main->tmrPoll->isActive()) << c.name;
    }
}

TEST_F(MainFrame, CloseAndExitAskFirstAndCancelKeepsTheProgramRunning)
{
    RecordingMain main;
    main->show();
    main.PretendProjectOpen();
    main->SetModified(true);
    {
        // Each step has its own block, so one script is finished before the next takes over.
        DialogScript script;
        script.Message(kQuestion, mrCancel);
        main->mnuExitClick();
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->ProjectFiles().FProjectOpen);
    }
    {
        DialogScript script;
        // The two messages come in this order: Yes starts the save, its failure is reported, and
        // the window refuses to close with the changes still in it.
        script.Message(kQuestion, mrYes).Message("The project was not saved.");
        main.saveSucceeds = false;
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isVisible());
    }
    {
        DialogScript script;
        script.Message(kQuestion, mrNo);
        // After No the window really goes, and the project and its tree are emptied with it,
        // though the main window object lives on.
        EXPECT_TRUE(main->close());
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(main->ProjectFiles().FProjectOpen);
        EXPECT_EQ(main->TreeView->model()->rowCount(), 0);
    }
    // A hidden window (dialer mode) refuses to close and asks nothing.
    RecordingMain hidden;
    // This window was not shown, and its project is modified, so a visible one would have asked
    // before closing.
    hidden.PretendProjectOpen();
    hidden->SetModified(true);
    DialogScript none;
    EXPECT_FALSE(hidden->close());
}

TEST_F(MainFrame, AutomaticSaveRunsOnlyWhenNothingElseNeedsTheProject)
{
    // The firmware window opens its port when shown: give it one with nothing behind it.
    QTemporaryDir dir;
    // qgetenv() returns a null array for a variable that is not set, which differs from one set to
    // nothing. The end of the test needs that difference to put back exactly what was there.
    const QByteArray savedPort = qgetenv("PELLORIN_COM1");
    qputenv("PELLORIN_COM1", dir.filePath("no-such-port").toLocal8Bit());
    TfrmPC panelWindow;
    TfrmFlash firmwareWindow;
    TfrmQConf quickGrid;
    struct Case {
        const char* name;
        // The window that is up in this row. Null means hidden, not absent, for the window exists
        // in every row.
        QWidget* pc;
        QWidget* flash;
        QWidget* qconf;
        bool modified;
        bool open;
        QStringList want;
    };
    // An open quick grid is stored first and the project saved after it, so the save comes second
    // in the list. Storing happens even in an unchanged project, while the save still needs a
    // change.
    const Case cases[] = {
        {"modified, open", nullptr, nullptr, nullptr, true, true, {"save"}},
        {"panel window up", &panelWindow, nullptr, nullptr, true, true, {}},
        {"firmware window up", nullptr, &firmwareWindow, nullptr, true, true, {}},
        {"quick grid up", nullptr, nullptr, &quickGrid, true, true, {"store quick config", "save"}},
        {"quick grid, unchanged", nullptr, nullptr, &quickGrid, false, true, {"store quick config"}},
        {"unchanged", nullptr, nullptr, nullptr, false, true, {}},
        {"no project open", nullptr, nullptr, nullptr, true, false, {}},
    };
    for (const Case& c : cases) {
        RecordingMain main;
        for (QWidget* w : std::initializer_list<QWidget*>{&panelWindow, &firmwareWindow, &quickGrid})
            w->setVisible(w == c.pc || w == c.flash || w == c.qconf);
        // The globals are set in every row, also for hidden windows, so a guard that tested the
        // pointer and not the visibility would fail the first row.
        frmPC = &panelWindow;
        frmFlash = &firmwareWindow;
        frmQConf = &quickGrid;
        if (c.open)
            main.PretendProjectOpen();
        main->SetModified(c.modified);
        // Called directly, so no row has to wait for an interval to pass.
        main->tmrSaveTimer();
        EXPECT_EQ(main.calls, c.want) << c.name;
    }
    if (savedPort.isNull())
        qunsetenv("PELLORIN_COM1");
    else
        qputenv("PELLORIN_COM1", savedPort);
}

TEST_F(MainFrame, TheTimersFireTheirHandlers)
{
    RecordingMain main;
    main.PretendProjectOpen();
    main->SetModified(true);
    main->Settings().FAutoSave = true;
    main->ApplyAutoSaveInterval();
    // Has to follow ApplyAutoSaveInterval(), which starts the timer and would set the interval
    // back to minutes.
    main->tmrSave->setInterval(1);
    EXPECT_TRUE(RunUntil([&] { return main.calls.contains("save"); }));
    EXPECT_EQ(main->tmrPoll->interval(), 5000);
}

TEST_F(MainFrame, RaiseMessageRestoresAMinimisedWindow)
{
    RecordingMain main;
    main->showMinimized();
    ASSERT_TRUE(main->isMinimized());
    // Any text but the agreed one must leave the window alone; this is checked first, while it is
    // still minimised.
    main->MainWindowProc("something else");
    EXPECT_TRUE(main->isMinimized());
    main->MainWindowProc("ZAPHOR");
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainFrame, ShellOpenReportsAFileItCannotOpen)
{
    RecordingMain main;
    QTemporaryDir temp;
    const QString missing = temp.path() + "/manual.pdf";
    DialogScript script;
    script.Message("There was an error with the file \"" + missing + "\". Make sure the path and filename are correct");
    // The result follows the ShellExecute convention of Windows: up to 32 is a failure, above 32 a
    // success.
    EXPECT_LE(main->ShellOpen(missing, QString(), QString(), 1), 32);

    UrlCatcher catcher;
    // Takes the address in place of a browser, so the successful half depends on no program or
    // network of the machine.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    EXPECT_GT(main->ShellOpen("https://example.org/", QString(), QString(), 1), 32);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.urls, QList<QUrl>({QUrl("https://example.org/")}));
}

// The cause-and-effect commands' hints reach the status bar from their actions and from the menu
// items that run them.
TEST_F(MainFrame, CauseEffectCommandsShowTheirHints)
{
    RecordingMain main;
    const struct {
        const char* item;
        const char* hint;
    } items[] = {
        {"actNewCE", "Add new Cause & Effect logic"},   {"actWhereUsed", "Show where used"},
        {"mnuWhereUsed", "Show where used"},             {"mnuPopListWhereUsed", "Show where used"},
        {"mnuPopTreeWhereUsed", "Show where used"},      {"actActionText", "Edit input action messages"},
        {"mnuActionMessage", "Edit input action messages"},
    };
    for (const auto& i : items) {
        QAction* item = main->CommandItem(i.item);
        ASSERT_NE(item, nullptr) << i.item;
        // Several rows in a row expect the same hint. Without clearing the panel, the text left by
        // one would let the next pass.
        main->ApplicationHint(QString());
        // Sends the window the same status tip event as pointing at the item would, so no menu has
        // to be opened.
        item->showStatusText(&main.window);
        EXPECT_EQ(main->stbStatusBar->PanelText(0), i.hint) << i.item;
    }
}

TEST_F(MainFrame, AClickOnTheWindowsOwnSurfaceOpensTheActionMessages)
{
    RecordingMain main;
    int opened = 0;
    // Handed over before any click, so the command reaches the counter and opens no editor.
    main->SetEdits(std::make_unique<ActionMessageEdits>(main.window, opened));
    main->resize(800, 600);
    // The window is not shown, so its layout has not run yet. Without this call the geometries
    // below would not match the 800 by 600 size.
    main->layout()->activate();
    // Where the splitter stood, once it is hidden, nothing covers the window.
    const QPoint surface = main->centralWidget()->geometry().center();
    main->centralWidget()->hide();
    // Makes sure the point is bare; otherwise the click would say nothing about the window's own
    // surface.
    ASSERT_EQ(main->childAt(surface), nullptr);
    ClickWindow(main.window, surface);
    EXPECT_EQ(opened, 1);
    // The status bar lets its clicks through to the window: they are still the status bar's.
    const QPoint bar = main->stbStatusBar->geometry().center();
    ASSERT_NE(main->childAt(bar), nullptr);
    ClickWindow(main.window, bar);
    // Still 1 from the first click: the window must tell by the position that this one belongs to
    // the status bar.
    EXPECT_EQ(opened, 1);
}

TEST_F(MainFrame, HintsShowTheirLongPartAndPathAndLiteFlagAreKept)
{
    RecordingMain main;
    // The part before the bar is the short hint and the part after it the long one, which the
    // panel shows. A hint without a bar is shown whole, as the next call checks.
    QStatusTipEvent tip("Save|Save the current project");
    QCoreApplication::sendEvent(&main.window, &tip);
    EXPECT_EQ(main->stbStatusBar->PanelText(0), "Save the current project");
    main->ApplicationHint("Plain hint");
    EXPECT_EQ(main->stbStatusBar->PanelText(0), "Plain hint");
    main->SetStatusPath("Site\\Node 1");
    EXPECT_EQ(main->stbStatusBar->PanelText(1), "Site\\Node 1");
    EXPECT_EQ(main->stbStatusBar->PanelCount(), 5);
    EXPECT_FALSE(main->IsLiteProject());
    main->SetLiteProject(true);
    EXPECT_TRUE(main->IsLiteProject());
}

TEST_F(MainFrame, CaptionsAreExactlyAsGiven)
{
    // Qt appends a display name that is set to every window title; the program's title must not
    // become one.
    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("pellorin-tests");
    SetApplicationTitle("Pellorin");
    // Qt returns the application name as display name while no display name is set, so getting
    // "pellorin-tests" back proves that setting the title did not set one.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "pellorin-tests");
    EXPECT_EQ(ApplicationTitle(), "Pellorin");
    // The name belongs to the whole process, so it is put back before the windows below are made.
    QCoreApplication::setApplicationName(savedName);

    QTemporaryDir dir;
    TfrmMain main;
    EXPECT_EQ(main.windowTitle(), "Pellorin");
    DialogScript script;
    ASSERT_TRUE(main.CreateProject(dir.filePath("Site.avl"), 0));
    EXPECT_EQ(main.windowTitle(), "Pellorin - " + dir.filePath("Site.avl"));
    main.CloseProject();
    EXPECT_EQ(main.windowTitle(), "Pellorin");
}

TEST_F(MainFrame, MenusShowTheirKeysAndTheToolBarItsCommands)
{
    RecordingMain main;
    // The part after the tab is what a menu shows in its key column. It is compared as text here,
    // so a changed label or key fails the row.
    const struct {
        const char* item;
        const char* text;
    } items[] = {
        {"munSave", "&Save\tCtrl+S"},
        {"mnuPrint", "Print/Pre View\tCtrl+P"},
        {"mnuEditSettings", "Edit Settings...\tCtrl+E"},
        {"mnuDelete", "Delete\tCtrl+X"},
        {"mnuPopListWhereUsed", "Where Used in Cause and Effects\tCtrl+W"},
        {"mnuSaveAs", "Save &As..."},
    };
    for (const auto& i : items) {
        auto* item = main->findChild<QAction*>(i.item);
        ASSERT_NE(item, nullptr) << i.item;
        EXPECT_EQ(item->text(), i.text) << i.item;
    }
    EXPECT_EQ(main->CommandItem("mnuCopyDev")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));

    // No project: nothing under File that stands for an object of one, no empty Export menu, and
    // the panel connection's button is there but off.
    auto* exportMenu = main->findChild<QMenu*>("mnuExportPNX");
    ASSERT_NE(exportMenu, nullptr);
    EXPECT_EQ(exportMenu->title(), "Export Pellorin Config...");
    ASSERT_FALSE(exportMenu->actions().isEmpty());
    EXPECT_EQ(exportMenu->actions().last()->text(), "PN2 Import File");
    // PLOVA export: its three items, before the conversion file.
    QStringList exportItems;
    // Name and text are joined as "name=text", so one comparison covers both and a failure prints
    // the whole menu.
    for (QAction* item : exportMenu->actions())
        exportItems << item->objectName() + u'=' + item->text();
    EXPECT_EQ(exportItems.mid(0, 3), (QStringList{"mnuPLOVAVersion1=PLOVA (Version 1 Only)", "mnuPLOVAVersion2=PLOVA",
                                                  "mnuPlovaControl=PLOVA (with panel control)"}));
    EXPECT_TRUE(exportItems.contains("VidiDazizur1=Vidi Dazizur")) << exportItems.join(", ").toStdString();
    EXPECT_FALSE(main->CommandItem("New2")->isVisible());
    // A submenu is shown or hidden in its parent through menuAction(), not through the QMenu,
    // which is a closed popup here.
    EXPECT_FALSE(exportMenu->menuAction()->isVisible());
    auto* connect = main->findChild<QToolButton*>("cmdPCConnect");
    ASSERT_NE(connect, nullptr);
    EXPECT_FALSE(connect->isEnabled());

    QTemporaryDir dir;
    DialogScript script;
    // Opens a real project in a temporary directory; the three items checked before are then
    // expected the other way round.
    ASSERT_TRUE(main->CreateProject(dir.filePath("Site.avl"), 0));
    EXPECT_TRUE(main->CommandItem("New2")->isVisible());
    EXPECT_TRUE(exportMenu->menuAction()->isVisible());
    EXPECT_TRUE(connect->isEnabled());
    // The New button names what it adds, in its tip and in the status bar.
    auto* cmdNew = main->findChild<QToolButton*>("cmdNew");
    EXPECT_EQ(cmdNew->text(), "New");
    EXPECT_EQ(cmdNew->toolTip(), "New");
    EXPECT_EQ(cmdNew->statusTip(), "New|Add a new Panel");
    EXPECT_EQ(main->tlbMain->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(cmdNew->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    main->FModified = false;
    main->CloseProject();
}

TEST_F(MainFrame, ToolsFlashRunsTheFirmwareCommand)
{
    RecordingMain main;
    QAction* flash = main->CommandItem("mnuFlash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->text(), "Flash...");
    EXPECT_EQ(flash->statusTip(), "Flash Panel Firmware");
    flash->trigger();
    // The whole list is compared, so a second run of the command or any other recorded call would
    // fail as well.
    EXPECT_EQ(main.calls, QStringList{"flash"});
}

// -- Loop emulator and calculator files, Vidi Dazizur export --
TEST_F(MainFrame, LoopFileAndVidiDazizurItemsRunTheirCommands)
{
    RecordingMain main;
    for (const char* name :
         {"mnuCreateEmulator", "mnuTLEFile", "mnuCreateLoopCalculation", "mnuCreateLoopCalculationFile", "VidiDazizur1"}) {
        QAction* item = main->CommandItem(name);
        ASSERT_NE(item, nullptr) << name;
        // trigger() does nothing on a disabled action, and with no project open an item may be
        // off. What is asked here is which command it runs, not when it is offered.
        item->setEnabled(true);
        item->trigger();
    }
    // Five items give five entries: both emulator items run one command and both calculation items
    // another.
    EXPECT_EQ(main.calls, (QStringList{"loop emulator file", "loop emulator file", "loop calculation file",
                                       "loop calculation file", "vidi dazizur"}));
}

TEST_F(MainFrame, TheFileMenuOffersVidiDazizurOnlyWithoutHOrUPanels)
{
    QTemporaryDir dir;
    TfrmMain main;
    DialogScript script;
    ASSERT_TRUE(main.CreateProject(dir.filePath("Site.avl"), 0));
    QAction* item = main.CommandItem("VidiDazizur1");
    ASSERT_NE(item, nullptr);
    // Switched off by hand first, so that finding it enabled afterwards proves that opening the
    // menu worked the state out anew.
    item->setEnabled(false);
    // The signal is emitted by hand, as the menu does before it opens, so no popup has to appear.
    emit main.mnuFile->aboutToShow();
    EXPECT_TRUE(item->isEnabled());
    ASSERT_TRUE(main.Network().AddNode("Panel", "H", false, false));
    emit main.mnuFile->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
    main.FModified = false;
    main.CloseProject();
}

TEST_F(MainFrame, TheSaveStatePanelFitsItsTextsAndTheSaveBlocksGo)
{
    RecordingMain main;
    auto* panel = main->stbStatusBar->findChild<QLabel*>("Panel2");
    ASSERT_NE(panel, nullptr);
    const QFontMetrics metrics(panel->font());
    // Measured in the label's own font, since the width needed changes with the system. The
    // longest text decides, but all three have to fit.
    for (const char* text : {"Modified", "Saved", "Saved (Auto ON)"})
        EXPECT_GE(panel->contentsRect().width(), metrics.horizontalAdvance(text)) << text;

    auto* hint = main->stbStatusBar->findChild<QLabel*>("Panel0");
    ASSERT_NE(hint, nullptr);
    main->DrawSaveProgress(true);
    EXPECT_FALSE(hint->pixmap().isNull());
    main->DrawSaveProgress(false);
    EXPECT_TRUE(hint->pixmap().isNull());
    // The label is left with neither picture nor text, so a hint that stood there before the save
    // does not come back.
    EXPECT_TRUE(hint->text().isEmpty());
}

}  // namespace

#include "test_main_frame.moc"
