// The start dialog and the New command acting on its choice: the first choice with and without
// recent projects, OK on each choice, the file choosers, Exit before and after the main window
// shows, and the fade-in.
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "model/TimeStamp.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "shell/ZpNew.h"
#include "tests/shell/RecentFixtures.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/DiskFull.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

TfrmNew* Dialog(QDialog* form)
{
    return static_cast<TfrmNew*>(form);
}

QStringList Listed(const TfrmNew* f)
{
    QStringList paths;
    for (int i = 0; i < f->lsvRecentConfig->topLevelItemCount(); ++i)
        paths << TfrmNew::ItemPath(f->lsvRecentConfig->topLevelItem(i));
    return paths;
}

// The main window with its opens and panel commands recorded; its projects are created for real.
class StartDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramSettings();
        ClearTerminateRequestForTests();
        SetProductMode(0);
        ASSERT_TRUE(temp.isValid());
        // The real New command and recent lists, over the recorded opens.
        main->SetRecent(std::make_unique<TRecentProjects>(main.window, main->RecentWidgets()));
        frmNew = new TfrmNew(main.window, &main.window);
        a = temp.filePath("a.avl");
        b = temp.filePath("b.avl");
    }
    void TearDown() override
    {
        main->FModified = false;
        main->CloseProject();
        frmNew = nullptr;
        ClearTerminateRequestForTests();
        ClearProgramSettings();
    }
    void Recents()
    {
        WriteProjectFile(a);
        WriteProjectFile(b);
        WriteRecentValues({b, a});
    }

    RecordingMain main;
    QTemporaryDir temp;
    QString a, b;
};

TEST_F(StartDialog, WithoutRecentProjectsABlankNetworkIsChosenAndTheListIsOff)
{
    DialogScript script;
    script.Form("frmNew", [](QDialog* form) {
        TfrmNew* f = Dialog(form);
        EXPECT_TRUE(f->radBlankConfig->isChecked());
        EXPECT_FALSE(f->radOpenExisitingArevl->isChecked());
        EXPECT_FALSE(f->lsvRecentConfig->isEnabled());
        EXPECT_FALSE(f->cmdFind->isEnabled());
        EXPECT_EQ(f->lsvRecentConfig->topLevelItemCount(), 0);
        EXPECT_EQ(f->windowOpacity(), 1.0);  // no fading where the platform cannot
        f->reject();
    });
    main->mnuNewConfigClick();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(main.calls.isEmpty());
    EXPECT_FALSE(ApplicationTerminated());
}

TEST_F(StartDialog, WithRecentProjectsTheFirstIsChosenAndOpened)
{
    Recents();
    DialogScript script;
    script.Form("frmNew", [this](QDialog* form) {
        TfrmNew* f = Dialog(form);
        EXPECT_TRUE(f->radOpenExisitingArevl->isChecked());
        EXPECT_FALSE(f->radBlankConfig->isChecked());
        EXPECT_TRUE(f->lsvRecentConfig->isEnabled());
        EXPECT_TRUE(f->cmdFind->isEnabled());
        EXPECT_EQ(Listed(f), QStringList({b, a}));
        ASSERT_EQ(f->lsvRecentConfig->selectedItems().size(), 1);
        EXPECT_EQ(TfrmNew::ItemPath(f->lsvRecentConfig->selectedItems().first()), b);
        EXPECT_EQ(f->lsvRecentConfig->topLevelItem(0)->text(0), "b.avl");
        // A "New" choice turns the list and its buttons off again, and back.
        f->radBlankEcon->setChecked(true);
        EXPECT_FALSE(f->lsvRecentConfig->isEnabled());
        EXPECT_FALSE(f->cmdFind->isEnabled());
        f->radOpenExisitingArevl->setChecked(true);
        EXPECT_TRUE(f->lsvRecentConfig->isEnabled());
        f->chkQuick->setChecked(true);
        f->cmdOK->click();
        EXPECT_EQ(f->FNewProject, 0);
        EXPECT_EQ(f->FFileName, b);
    });
    main->mnuNewConfigClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(main.calls, QStringList{"open " + b + " quick"});
}

// OK on the existing-project choice needs a selected project whose file is there now; a name that
// begins with a backslash is no exception.
TEST_F(StartDialog, OkOnAnExistingProjectNeedsOneThatExists)
{
    Recents();
    const QString shared = "\\\\server\\share\\Site.avl";
    WriteRecentValues({shared, b, a});
    DialogScript script;
    script.Form("frmNew",
                [&](QDialog* form) {
                    TfrmNew* f = Dialog(form);
                    ASSERT_EQ(Listed(f), QStringList({shared, b, a}));
                    f->lsvRecentConfig->clearSelection();
                    f->cmdOK->click();
                    EXPECT_TRUE(f->isVisible());
                    f->lsvRecentConfig->topLevelItem(0)->setSelected(true);
                    f->cmdOK->click();
                    EXPECT_TRUE(f->isVisible());
                    ASSERT_TRUE(QFile::remove(b));
                    f->lsvRecentConfig->clearSelection();
                    f->lsvRecentConfig->topLevelItem(1)->setSelected(true);
                    f->cmdOK->click();
                    EXPECT_TRUE(f->isVisible());
                    f->reject();
                })
        .Message("Please select a project to open.")
        .Message(ProjectNotFoundText(shared))
        .Message(ProjectNotFoundText(b));
    main->mnuNewConfigClick();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(main.calls.isEmpty());
}

TEST_F(StartDialog, TheFileChoosersKeepTheDialogOpenUntilTheyGiveAFile)
{
    WriteProjectFile(a);
    const QString missing = temp.filePath("missing.avl");
    DialogScript script;
    script.Form("frmNew",
                [&](QDialog* form) {
                    TfrmNew* f = Dialog(form);
                    f->cmdOK->click();  // the save dialog cancelled
                    EXPECT_TRUE(f->isVisible());
                    EXPECT_TRUE(f->FFileName.isEmpty());
                    f->radOpenExisitingArevl->setChecked(true);
                    f->cmdFind->click();  // a file that is not there
                    EXPECT_TRUE(f->isVisible());
                    f->cmdFind->click();
                })
        .File(TFileChoice::Save, "")
        .File(TFileChoice::Open, missing)
        .Message(ProjectNotFoundText(missing))
        .File(TFileChoice::Open, a);
    main->mnuNewConfigClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(main.calls, QStringList{"open " + a + " full"});
}

TEST_F(StartDialog, ConnectingToAPanelCreatesTheProjectThenAsksAboutDialUp)
{
    const struct {
        int answer;
        const char* command;
    } cases[] = {{mrYes, "dial up"}, {mrNo, "connect"}};
    for (const auto& c : cases) {
        main.calls.clear();
        DialogScript script;
        script.Form("frmNew",
                    [this](QDialog* form) {
                        TfrmNew* f = Dialog(form);
                        f->radConfigUpload->setChecked(true);
                        f->cmdOK->click();
                        EXPECT_EQ(f->FNewProject, 1);
                        EXPECT_EQ(f->FConnectToPanel, 1);
                        EXPECT_FALSE(main->IsLiteProject());
                    })
            .File(TFileChoice::Save, temp.filePath("Site"))
            .Message("Do you want to use a Dial-Up connection? (Standard Panels Only)", c.answer);
        main->mnuNewConfigClick();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(main.calls, QStringList{c.command});
        // The name is given its extension.
        EXPECT_EQ(main->Network().GetProjectFileName(), temp.filePath("Site.avl"));
        EXPECT_TRUE(main->ProjectFiles().FProjectOpen);
    }
}

// The name goes first in the recent list once the project exists, with the new project's own
// summary, never the one open when the dialog closed.
TEST_F(StartDialog, ALiteProjectIsMarkedBeforeTheDialogClosesAndKeepsItsOwnSummary)
{
    SetClockForTests([] { return QDateTime(QDate(2016, 2, 3), QTime(14, 5, 9)); });
    ASSERT_TRUE(main->CreateProject(temp.filePath("Old.avl"), 0));
    const QString lite = temp.filePath("New Lite.avl");
    DialogScript script;
    script.Form("frmNew",
                [&](QDialog* form) {
                    TfrmNew* f = Dialog(form);
                    f->radBlankEcon->setChecked(true);
                    f->cmdOK->click();
                    EXPECT_FALSE(f->isVisible());
                    EXPECT_TRUE(main->IsLiteProject());
                    EXPECT_FALSE(RecentValues().contains(lite));
                    bool found = true;
                    StoredSummary(lite, &found);
                    EXPECT_FALSE(found);
                })
        .File(TFileChoice::Save, lite);
    main->mnuNewConfigClick();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(main.calls.isEmpty());
    EXPECT_TRUE(main->IsLiteProject());
    EXPECT_EQ(main->Network().GetProjectFileName(), lite);
    EXPECT_EQ(RecentValues().value(1), lite);
    EXPECT_TRUE(StoredSummary(lite).startsWith("Type              : Arvel Lite\rSite Name      : New Lite\r"));
    SetClockForTests({});
}

// A new project that could not be created is not listed: the recent list keeps what it held, in
// its order, and no older project gives up its place to it. Each choice of the "New" group.
TEST_F(StartDialog, ANewProjectThatCouldNotBeCreatedIsNotListed)
{
    Recents();
    const QStringList before = RecentValues();
    ASSERT_EQ(before, (QStringList{"0", b, "1", a}));
    // No working folder can be made: the runtime folder holds a file where it would go.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile blocker(runtime.filePath("Pellorin"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const auto restore = qScopeGuard([&previous] { qputenv("XDG_RUNTIME_DIR", previous); });
    // A file that is there already, as when the user agreed to replace it.
    const QString chosen = temp.filePath("Chosen.avl");
    WriteProjectFile(chosen);
    const struct {
        const char* what;
        QRadioButton* TfrmNew::*choice;
    } choices[] = {{"blank", &TfrmNew::radBlankConfig},
                   {"blank Lite", &TfrmNew::radBlankEcon},
                   {"connect to a panel", &TfrmNew::radConfigUpload}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.what);
        DialogScript script;
        script.Form("frmNew",
                    [&c](QDialog* form) {
                        TfrmNew* f = Dialog(form);
                        (f->*c.choice)->setChecked(true);
                        f->cmdOK->click();
                    })
            .File(TFileChoice::Save, chosen)
            .Message(kMemoryDataError);
        main->mnuNewConfigClick();
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(main->ProjectFiles().FProjectOpen);
        EXPECT_TRUE(main.calls.isEmpty());
        EXPECT_EQ(RecentValues(), before);
        bool found = true;
        StoredSummary(chosen, &found);
        EXPECT_FALSE(found);
    }
}

// A 'U' panel read into an earlier project turned the program to 'U' panels alone; a new project
// of the ordinary kind offers the other loop protocols again.
TEST_F(StartDialog, ANewProjectOffersTheLoopProtocolsOfItsOwnKind)
{
    gProtocolUEnabled = true;
    gProtocolAEnabled = gProtocolHEnabled = false;
    DialogScript script;
    script.Form("frmNew",
                [](QDialog* form) {
                    TfrmNew* f = Dialog(form);
                    f->radBlankConfig->setChecked(true);
                    f->cmdOK->click();
                    EXPECT_EQ(f->FNewProject, 1);
                })
        .File(TFileChoice::Save, temp.filePath("Site"));
    main->mnuNewConfigClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(main->Network().GetProjectFileName(), temp.filePath("Site.avl"));
    EXPECT_FALSE(gProtocolUEnabled);
    EXPECT_TRUE(gProtocolAEnabled);
    EXPECT_TRUE(gProtocolHEnabled);
    gProtocolUEnabled = false;
    gProtocolAEnabled = gProtocolHEnabled = true;
}

TEST_F(StartDialog, ExitBeforeTheMainWindowShowsEndsTheProgramLaterItOnlyCloses)
{
    const auto pressExit = [](QDialog* form) { Dialog(form)->cmdCancel->click(); };
    {
        DialogScript script;
        script.Form("frmNew", pressExit);
        main->mnuNewConfigClick();
        EXPECT_TRUE(ApplicationTerminated());
    }
    ClearTerminateRequestForTests();
    main->show();
    {
        DialogScript script;
        script.Form("frmNew", pressExit);
        main->mnuNewConfigClick();
        EXPECT_FALSE(ApplicationTerminated());
    }
    EXPECT_TRUE(main.calls.isEmpty());
    EXPECT_FALSE(main->ProjectFiles().FProjectOpen);
}

TEST_F(StartDialog, FadesInOnceARunWhereThePlatformCanAndNeverStaysTransparent)
{
    TfrmNew& f = *frmNew;
    f.FFadeIn = true;
    int fades = 0;
    const auto show = [&] {
        f.show();
        if (f.tmrFade->isActive())
            ++fades;
    };
    show();
    EXPECT_EQ(f.windowOpacity(), 0.0);
    EXPECT_TRUE(f.tmrFade->isActive());
    // Hidden half way, it is whole when it shows next.
    f.tmrFadeTimer();
    f.hide();
    EXPECT_EQ(f.windowOpacity(), 1.0);
    EXPECT_FALSE(f.tmrFade->isActive());
    // Every later showing of the run shows it whole at once.
    for (int showing = 0; showing < 2; ++showing) {
        show();
        EXPECT_EQ(f.windowOpacity(), 1.0);
        f.hide();
    }
    EXPECT_EQ(fades, 1);
}

TEST_F(StartDialog, TheFadeGoesThroughItsStepsToWhole)
{
    TfrmNew& f = *frmNew;
    f.FFadeIn = true;
    f.show();
    std::vector<int> steps;
    for (int tick = 0; tick < 6; ++tick) {
        f.tmrFadeTimer();
        steps.push_back(qRound(f.windowOpacity() * 255));
    }
    EXPECT_EQ(steps, std::vector<int>({50, 100, 150, 200, 250, 255}));
    EXPECT_FALSE(f.tmrFade->isActive());
    f.hide();
}

}  // namespace
