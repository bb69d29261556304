// The recent-project lists: the order and length of "Recent", the summaries of "RecentData",
// File > Reopen, the start page and its popup, and files that have gone since the lists were made.
#include <algorithm>
#include <functional>

#include <QAction>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "model/TimeStamp.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ListView.h"
#include "ui/ZpRuzurodaList.h"
#include "shell/ZpNew.h"
#include "shell/ZpSearch.h"
#include "tests/shell/RecentFixtures.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Reads the path kept in each action's data, not its text, because the menu text doubles any "&".
// The paths come back in menu order, top to bottom.
QStringList ReopenPaths(const TfrmMain& main)
{
    QStringList paths;
    for (const QAction* item : main.mnuReopen->actions())
        paths << item->data().toString();
    return paths;
}

// Matches on the exact path in the action's data, case included, and gives null when no item
// carries it, so callers assert on the result before they trigger it.
QAction* ReopenItem(const TfrmMain& main, const QString& path)
{
    for (QAction* item : main.mnuReopen->actions())
        if (item->data().toString() == path)
            return item;
    return nullptr;
}

// Reads the dialog through the global frmNew, so SetUp must have run. The tests call
// PrepareStartDialog first, which brings the list up to date with the stored one.
QStringList StartDialogPaths()
{
    QStringList paths;
    for (int i = 0; i < frmNew->lsvRecentConfig->topLevelItemCount(); ++i)
        paths << TfrmNew::ItemPath(frmNew->lsvRecentConfig->topLevelItem(i));
    return paths;
}

QStringList StartPageCaptions(TfrmMain& main)
{
    QStringList captions;
    for (const TRuzurodaRow& row : main.RuzurodaList().Rows())
        captions << row.Caption;
    return captions;
}

// Runs a real main window and start dialog on project files in a temporary folder. The stored
// settings and the product mode outlast a single test, so both are reset before and after each
// one.
class RecentProjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramSettings();
        SetProductMode(0);
        ASSERT_TRUE(temp.isValid());
        // The window is built only after the settings are cleared, so it cannot pick up recent
        // files left by an earlier test. The dialog needs the window and so comes second.
        main = std::make_unique<TfrmMain>();
        frmNew = new TfrmNew(*main, main.get());
    }
    void TearDown() override
    {
        // A test may end with a modified project still open; clearing the flag leaves CloseProject
        // no unsaved changes to deal with.
        main->FModified = false;
        main->CloseProject();
        // Only the global is cleared here. The dialog was handed the window as its parent, and the
        // window goes on the next line.
        frmNew = nullptr;
        main.reset();
        SetProductMode(0);
        ClearProgramSettings();
    }

    // Writes the file without opening it, so the recent list does not change. Returns the full
    // path in the same form the lists are compared with.
    QString Make(const QString& name, int panels = 1)
    {
        const QString path = temp.filePath(name);
        WriteProjectFile(path, panels);
        return path;
    }
    // A failed open is reported with its path but does not stop the calling test, since EXPECT
    // does not return.
    void Open(const QString& path)
    {
        main->OpenProject(path, false);
        EXPECT_TRUE(main->ProjectFiles().FProjectOpen) << path.toStdString();
    }
    QString MakeAndOpen(const QString& name, int panels = 1)
    {
        const QString path = Make(name, panels);
        Open(path);
        return path;
    }

    QTemporaryDir temp;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(RecentProjects, APathComesFirstOnceAndElevenAreKept)
{
    DialogScript script;
    const QString a = MakeAndOpen("a.avl");
    const QString b = MakeAndOpen("b.avl");
    Open(a);
    // RecentValues alternates key and path. Opening a again moved it from key 1 to key 0 and
    // pushed b down, with no second entry for a.
    EXPECT_EQ(RecentValues(), QStringList({"0", a, "1", b}));

    QStringList opened;
    for (int i = 0; i < 12; ++i)
        opened << Make(QStringLiteral("p%1.avl").arg(i));
    for (const QString& path : opened)
        Open(path);
    QStringList kept;
    const QStringList values = RecentValues();
    // Paths sit at the odd indexes, so the step of two from 1 passes over the keys. Empty values
    // are left out of the comparison.
    for (int i = 1; i < values.size(); i += 2)
        if (!values.at(i).isEmpty())
            kept << values.at(i);
    QStringList newestFirst;
    // Fourteen different paths were opened: a, b and p0 to p11. The newest eleven are p11 down to
    // p1, so p0, b and a must have dropped off the end.
    for (int i = 11; i >= 1; --i)
        newestFirst << opened.at(i);
    EXPECT_EQ(kept, newestFirst);
    // The Reopen submenu lists the same paths with the newest at the bottom.
    std::reverse(newestFirst.begin(), newestFirst.end());
    EXPECT_EQ(ReopenPaths(*main), newestFirst);
}

TEST_F(RecentProjects, AVanishedFileLeavesEveryListAndItsSummaryGoesWithTheNextStartDialog)
{
    DialogScript script;
    const QString a = MakeAndOpen("a.avl");
    const QString b = MakeAndOpen("b.avl");
    main->CloseProject();
    ASSERT_EQ(StartPageCaptions(*main), QStringList({b, a}));
    ASSERT_TRUE(QFile::remove(b));

    // Filling the page again is what drops b, from the page and from File > Reopen alike. The
    // stored summary is untouched at this point, as the check below shows.
    main->ShowStartPage();
    EXPECT_EQ(StartPageCaptions(*main), QStringList{a});
    EXPECT_EQ(ReopenPaths(*main), QStringList{a});
    bool found = false;
    StoredSummary(b, &found);
    EXPECT_TRUE(found);

    // Preparing the dialog also removes summaries whose file has gone. The summary of a must
    // survive, which shows that the clearing is selective.
    main->PrepareStartDialog();
    EXPECT_EQ(StartDialogPaths(), QStringList{a});
    StoredSummary(b, &found);
    EXPECT_FALSE(found);
    StoredSummary(a, &found);
    EXPECT_TRUE(found);
}

// A list edited by hand may name a path twice: the newer place is kept, the older value goes.
TEST_F(RecentProjects, APathListedTwiceKeepsItsNewerPlace)
{
    const QString a = Make("a.avl");
    const QString b = Make("b.avl");
    // The places are 0, 1 and 2, newest first. The second a, at place 2, is the one to go, so b
    // keeps place 1.
    WriteRecentValues({a, b, a});
    main->PrepareStartDialog();
    EXPECT_EQ(StartDialogPaths(), QStringList({a, b}));
    // The shortened list is written back to the settings, not just shown in the dialog.
    EXPECT_EQ(RecentValues(), QStringList({"0", a, "1", b}));
}

TEST_F(RecentProjects, APathWithAnAmpersandShowsOneAndReopens)
{
    DialogScript script;
    const QString rd = MakeAndOpen("R&D Labs.avl");
    const QString other = MakeAndOpen("other.avl");
    QAction* item = ReopenItem(*main, rd);
    ASSERT_NE(item, nullptr);
    // Doubled, the menu shows the "&" itself and underlines nothing.
    EXPECT_EQ(item->text(), temp.filePath("R&&D Labs.avl"));
    // The other project is open at this moment, so the changed file name shows that the item
    // really opened its own path, with the single "&".
    item->trigger();
    EXPECT_EQ(main->GetProjectFileName(), rd);
    main->CloseProject();
    EXPECT_EQ(StartPageCaptions(*main), QStringList({rd, other}));
}

TEST_F(RecentProjects, VoreProjectsAreListedNeitherInReopenNorInTheStartDialog)
{
    DialogScript script;
    const QString vore = Make("vore.avw");
    const QString site = Make("site.avl");
    Open(site);
    // Opened last, the .avw project takes key 0 in the stored list. Reopen and the start dialog
    // leave it out when they are filled, so site.avl is their only entry although its stored key
    // is 1.
    Open(vore);
    EXPECT_EQ(RecentValues(), QStringList({"0", vore, "1", site}));
    EXPECT_EQ(ReopenPaths(*main), QStringList{site});
    main->PrepareStartDialog();
    EXPECT_EQ(StartDialogPaths(), QStringList{site});
}

// Needs a file system that tells case apart; otherwise the second Make would overwrite the first
// file. The panel counts of 1 and 2 make the two summaries distinguishable.
TEST_F(RecentProjects, PathsThatDifferByCaseAreTwoProjectsWithSummariesOfTheirOwn)
{
    DialogScript script;
    const QString lower = MakeAndOpen("a.avl", 1);
    const QString upper = MakeAndOpen("A.avl", 2);
    EXPECT_EQ(RecentValues(), QStringList({"0", upper, "1", lower}));
    // The closing "\r" ends the match at the line's end, so a count such as 10 would not pass for
    // 1.
    EXPECT_TRUE(StoredSummary(lower).contains("Nodes            : 1\r"));
    EXPECT_TRUE(StoredSummary(upper).contains("Nodes            : 2\r"));
    main->PrepareStartDialog();
    EXPECT_EQ(StartDialogPaths(), QStringList({upper, lower}));
    // The site name follows the file's base name, so its case shows which of the two summaries
    // came back.
    EXPECT_TRUE(frmNew->GetRecentSummary(lower).contains("Site Name      : a\r"));
    EXPECT_TRUE(frmNew->GetRecentSummary(upper).contains("Site Name      : A\r"));
}

TEST_F(RecentProjects, ReopeningAFileThatHasGoneKeepsTheOpenProject)
{
    DialogScript script;
    const QString gone = MakeAndOpen("gone.avl");
    const QString open = MakeAndOpen("open.avl");
    QAction* item = ReopenItem(*main, gone);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(QFile::remove(gone));
    // The flag is the witness: if the open project had been closed or loaded again on the way, it
    // would not still be modified afterwards.
    main->SetModified(true);
    // Queued before the trigger, because the message appears and is answered while trigger is
    // still running.
    script.Message(ProjectNotFoundText(gone));
    item->trigger();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(main->ProjectFiles().FProjectOpen);
    EXPECT_EQ(main->GetProjectFileName(), open);
    EXPECT_TRUE(main->IsModified());
    EXPECT_EQ(ReopenPaths(*main), QStringList{open});
}

// A file that failed to open is not offered again: the lists and File > Reopen stay as they were,
// and no summary describes it. A file that opens through the same command comes first. The same
// through File > Open and through the file manager's Open.
TEST_F(RecentProjects, AFileThatFailsToOpenIsNotListed)
{
    TfrmSearch search(*main, *frmNew, main.get());
    frmSearch = &search;
    // A failed ASSERT returns from the test early. Declared after the search window, the guard is
    // destroyed before it, so the global never points at a destroyed window.
    const auto noSearch = qScopeGuard([] { frmSearch = nullptr; });
    frmNew->SetDefaultFolder(temp.path());
    const QString broken = temp.filePath("broken.avl");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an archive");
    f.close();
    const QString other = Make("other.avl");
    // Each entry splits a command in two: choose queues the answer, then run starts the command
    // that meets it. The loop can so put the same two files through both routes.
    const struct {
        const char* what;
        // Answers the command's file chooser with the file; then runs the command.
        std::function<void(DialogScript&, const QString&)> choose;
        std::function<void()> run;
    } commands[] = {
        {"File > Open",
         [](DialogScript& script, const QString& path) { script.File(TFileChoice::Open, path); },
         [this] { main->mnuOpenClick(); }},
        {"File > Search for Files",
         [&search](DialogScript& script, const QString& path) {
             // The handler runs later, while the search window is up, so it holds its own copy of
             // the path; the reference passed to choose may be gone by then.
             script.Form("frmSearch", [&search, path](QDialog*) {
                 search.cmdSearchClick();
                 const QList<QTreeWidgetItem*> rows =
                     search.ListView->findItems(QFileInfo(path).fileName(), Qt::MatchExactly, 0);
                 // Inside the handler a failed ASSERT leaves only the handler, not the test.
                 ASSERT_EQ(rows.size(), 1);
                 search.ListView->setCurrentItem(rows.first());
                 search.cmdopenClick();
             });
         },
         [this] { main->mnuSearchforFilesClick(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        // Both commands must start from the same list; without this the second would still find
        // other.avl from the first round.
        ClearProgramSettings();
        DialogScript script;
        const QString sound = MakeAndOpen("sound.avl");
        main->CloseProject();
        const QStringList before = RecentValues();
        ASSERT_EQ(before, QStringList({"0", sound}));
        c.choose(script, broken);
        // Queued after the file choice, in the order in which the program will ask.
        script.MessageContaining("The file may be corrupt or incompatible");
        c.run();
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(main->ProjectFiles().FProjectOpen);
        EXPECT_EQ(RecentValues(), before);
        EXPECT_EQ(ReopenPaths(*main), QStringList{sound});
        // Starts as true, so a false afterwards can only have come from StoredSummary.
        bool found = true;
        StoredSummary(broken, &found);
        EXPECT_FALSE(found);

        // The same command with a good file shows that the list does change when the open
        // succeeds.
        c.choose(script, other);
        c.run();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(RecentValues(), QStringList({"0", other, "1", sound}));
        main->CloseProject();
    }
}

TEST_F(RecentProjects, SummariesOfEachKind)
{
    // A default-constructed QLocale takes the current default, which is kept here to be put back
    // at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Fixes the time so the "Last Opened" line can be compared whole. With the British locale, 3
    // February 2016 reads 03/02/2016, day first.
    SetClockForTests([] { return QDateTime(QDate(2016, 2, 3), QTime(14, 5, 9)); });
    // All three cases get the same contents, so the texts differ only through the lite flag and
    // the product mode. In mode 1 the summary has no "Test Modes" or "Last Opened" line, although
    // the tests are added there too.
    const struct {
        const char* name;
        int lite;
        uint8_t productMode;
        const char* summary;
    } cases[] = {
        {"network", 0, 0,
         "Type              : Arvel Network\rSite Name      : North\rNodes            : 2\rActions          : 1\r"
         "Disablements : 2\rTest Modes    : 3\rLast Opened  : 03/02/2016 14:05:09\r"},
        {"lite", 1, 0,
         "Type              : Arvel Lite\rSite Name      : North\rNodes            : 2\rActions          : 1\r"
         "Disablements : 2\rTest Modes    : 3\rLast Opened  : 03/02/2016 14:05:09\r"},
        {"single panel", 0, 1,
         "Type              : Yorv\rSite Name      : North\rNodes            : 2\rActions          : 1\r"
         "Disablements : 2\r"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(main->CreateProject(temp.filePath("North.avl"), c.lite)) << c.name;
        TNetwork& net = main->Network();
        for (int p = 1; p <= 2; ++p) {
            ASSERT_TRUE(net.AddNode(QStringLiteral("Panel %1").arg(p), "H", false, false));
            // The number is set in the current record of the node table, which is the node just
            // added, and Post stores it before the next one is added.
            net.FNodes->FRecord.NodeNumber = uint16_t(p);
            net.FNodes->Post();
        }
        ASSERT_TRUE(net.AddAction("Evacuate"));
        ASSERT_TRUE(net.AddDisablement("Night"));
        ASSERT_TRUE(net.AddDisablement("Day"));
        for (const char* test : {"Weekly", "Monthly", "Yearly"})
            ASSERT_TRUE(net.AddTest(test));
        // Set only once the project is filled, so all three are built in the mode left by the
        // round before, which is 0 each time.
        SetProductMode(c.productMode);
        EXPECT_EQ(main->RecentSummary(), QString::fromLatin1(c.summary)) << c.name;
        main->CloseProject();
    }
    // The clock and the default locale are shared by the whole process, so later tests would
    // otherwise run with the fixed time and British formats.
    SetClockForTests({});
    QLocale::setDefault(previous);
}

// The start page and its popup, with the opens recorded instead of run.
class StartPage : public ::testing::Test {
protected:
    // The window is a member and so exists before SetUp runs. The page therefore has to be filled
    // again at the end, once the files and the list are in place. The list puts b in row 0 and a
    // in row 1.
    void SetUp() override
    {
        ClearProgramSettings();
        ASSERT_TRUE(temp.isValid());
        a = temp.filePath("a.avl");
        b = temp.filePath("b.avl");
        WriteProjectFile(a);
        WriteProjectFile(b);
        WriteRecentValues({b, a});
        main->ShowStartPage();
    }
    void TearDown() override { ClearProgramSettings(); }

    // Fetches the item anew on each call; one kept from before the page was refilled may no longer
    // exist.
    QTreeWidgetItem* Row(int i) { return main->ListView->topLevelItem(i); }

    QTemporaryDir temp;
    QString a, b;
    RecordingMain main;
};

TEST_F(StartPage, ListsTheRecentFilesUnderTheirKeys)
{
    EXPECT_EQ(main->RuzurodaList().ColumnCaptions(), QStringList{"Recent Files"});
    const std::vector<TRuzurodaRow> rows = main->RuzurodaList().Rows();
    ASSERT_EQ(rows.size(), 2u);
    // The key is "£" followed by the file's place in the stored list, counted from 0.
    EXPECT_EQ(rows[0].Key, QStringLiteral("£0"));
    EXPECT_EQ(rows[0].Caption, b);
    EXPECT_EQ(rows[1].Key, QStringLiteral("£1"));
    EXPECT_EQ(rows[1].Caption, a);
    EXPECT_EQ(rows[0].Image, 63);
    // Filled again, it lists each file once.
    main->ShowStartPage();
    EXPECT_EQ(main->RuzurodaList().Rows().size(), 2u);
    // Another view style shows the same files.
    main->findChild<QAction*>("mnuViewListicons")->trigger();
    EXPECT_EQ(main->RuzurodaList().Rows().size(), 2u);
    main->findChild<QAction*>("mnuViewDetail")->trigger();
}

TEST_F(StartPage, ThePopupAndADoubleClickOpenTheChosenFile)
{
    QAction* load = main->CommandItem("mnuLoadConfig");
    QAction* quick = main->CommandItem("mnuQuickLoadConfig");
    ASSERT_NE(load, nullptr);
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(load->text(), "Load Config");
    EXPECT_EQ(quick->text(), "Quick Load Config");
    quick->trigger();
    EXPECT_TRUE(main.calls.isEmpty());  // nothing without a selection

    // Row 1 is a. The popup's commands act on the selected row, while the double click further
    // down names row 0 itself and so opens b.
    Row(1)->setSelected(true);
    quick->trigger();
    // The page is filled afresh after each open.
    Row(1)->setSelected(true);
    load->trigger();
    emit main->ListView->itemDoubleClicked(Row(0), 0);
    // The quick command records "quick"; the plain load command and the double click both record
    // "full".
    EXPECT_EQ(main.calls, QStringList({"open " + a + " quick", "open " + a + " full", "open " + b + " full"}))
        << main.calls.join("|").toStdString();
}

TEST_F(StartPage, AFileThatHasGoneIsSaidSoAndLeavesThePage)
{
    DialogScript script;
    ASSERT_TRUE(QFile::remove(a));
    script.Message(ProjectNotFoundText(a));
    emit main->ListView->itemDoubleClicked(Row(1), 0);
    // The file is looked for before the open is attempted, so no call is recorded. The page is
    // then filled again without a.
    EXPECT_TRUE(main.calls.isEmpty());
    EXPECT_EQ(main->RuzurodaList().Rows().size(), 1u);
}

}  // namespace
