// The project file manager and the file tip: the search's order and what it passes over, the
// list's texts and sort, open, rename and trash, and the tip's timer and Delete.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "model/unWTGeneralUtils.h"
#include "shell/ZpInfoTip.h"
#include "shell/ZpNew.h"
#include "shell/ZpSearch.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Runs the search dialog, the start dialog and the file tip against real files in a temporary
// folder, with a fake main context behind them. The fixture builds the tree and both dialogs and
// publishes the dialogs through the globals frmNew and frmSearch. Tests call the click handlers
// directly; what a modal form or message should answer is queued in a DialogScript before the call
// that shows it. Results are read from the list's rows, the dialogs' fields and the disk.
class FolderCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name through the desktop services' URL handler, so it has to be a slot and the
    // class needs its moc output.
    void open(const QUrl& url) { urls << url; }
};

// Records each open instead of performing it, adding " quick" to the name when quick loading was
// asked for.
class NotedFiles : public TProjectFiles {
public:
    using TProjectFiles::TProjectFiles;
    QStringList opened;
    void OpenProject(const QString& fileName, bool quickLoad) override
    {
        opened << fileName + (quickLoad ? " quick" : "");
    }
};

class FileManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = temp.path() + "/root/";
        // The folder old.avl matches the file pattern by its own name, and empty has nothing to
        // find.
        for (const char* dir : {"x", "old.avl", "empty"})
            ASSERT_TRUE(QDir().mkpath(root + dir));
        // Sizes show in whole kilobytes rounded down: 1023 bytes give "0 KB", 2048 give "2 KB".
        WriteBytes(root + "a.avl", QByteArray(1023, 'a'));
        WriteBytes(root + "Plant.AVL", QByteArray(2048, 'p'));
        WriteBytes(root + "readme.txt", "not a project");
        WriteBytes(root + "x/b.avl", "b");
        WriteBytes(root + "old.avl/c.avl", "c");
        // A linked folder is not followed: its files would be listed twice.
        ASSERT_TRUE(QFile::link(root + "x", root + "link"));
        start = std::make_unique<TfrmNew>(context);
        start->SetDefaultFolder(root);
        search = std::make_unique<TfrmSearch>(context, *start);
        frmNew = start.get();
        frmSearch = search.get();
    }
    // The globals are cleared while the dialogs still exist, so they do not outlive the objects
    // they point to.
    void TearDown() override
    {
        frmNew = nullptr;
        frmSearch = nullptr;
    }
    // The manager shown and searched, as its first showing does.
    void searchRoot()
    {
        search->SetSearchKind(true, false, false);
        search->FormShow();
        search->cmdSearchClick();
    }
    // One text per row: the folder relative to root, the name, a blank and the size, as in
    // "x/b.avl 0 KB".
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < search->ListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = search->ListView->topLevelItem(i);
            out << QString(row->text(1)).remove(root) + row->text(0) + " " + row->text(2);
        }
        return out;
    }
    // Needs exactly one row of that name, so a file listed twice fails here. A failed assertion
    // leaves only this helper; the calling test goes on with the selection it had.
    void selectRow(const QString& name)
    {
        const QList<QTreeWidgetItem*> found = search->ListView->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        search->ListView->setCurrentItem(found.first());
    }

    // Members are destroyed in reverse order, so the search dialog goes before the start dialog
    // and context it was built on, and the folder goes last.
    QTemporaryDir temp;
    QString root;
    FakeMainContext context;
    std::unique_ptr<TfrmNew> start;
    std::unique_ptr<TfrmSearch> search;
};

TEST_F(FileManager, FilesBeforeFoldersByNameFoldersMatchingThePatternAreSearchedNotListed)
{
    searchRoot();
    // Case is ignored in both matching and order: Plant.AVL fits *.avl, and a.avl precedes it
    // although a capital P has the lower character code.
    EXPECT_EQ(rows(), QStringList({"a.avl 0 KB", "Plant.AVL 2 KB", "old.avl/c.avl 0 KB", "x/b.avl 0 KB"}));
    EXPECT_FALSE(search->cmdopen->isEnabled());
    selectRow("a.avl");
    EXPECT_TRUE(search->cmdopen->isEnabled() && search->cmddel->isEnabled() && search->cmdrename->isEnabled()
                && search->cmdopenfld->isEnabled());

    // Each showing starts empty.
    search->FormShow();
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(FileManager, StopEndsTheWalkAndTheProtocolChoosesThePattern)
{
    int folders = 0;
    // The callback answers true on its first call, which ends the walk: the root's own two files
    // are kept and no subfolder's file is added.
    const QList<TFoundFile> found = SearchProjectFiles(root, "*.avl", [&] { return ++folders == 1; });
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].Name, "a.avl");
    EXPECT_EQ(found[1].Name, "Plant.AVL");

    gProtocolUEnabled = true;
    search->SetSearchKind(true, false, false);
    // Reset at once because the flag is global and would carry over into later tests; the pattern
    // was already chosen during the call.
    gProtocolUEnabled = false;
    EXPECT_EQ(search->cmbsearch->currentText(), "*.avw");
    search->SetSearchKind(false, true, false);
    EXPECT_EQ(search->cmbsearch->currentIndex(), -1);
}

TEST_F(FileManager, SizeSortsAsTextAndTheHintShowsNameSummaryAndPath)
{
    WriteBytes(root + "empty/big.avl", QByteArray(100 * 1024, 'b'));
    WriteBytes(root + "empty/mid.avl", QByteArray(20 * 1024, 'm'));
    searchRoot();
    search->ListViewColumnClick(2);
    search->ListViewColumnClick(2);
    EXPECT_EQ(rows().first(), "a.avl 0 KB");
    // After two clicks the sizes ascend as text: three rows of "0 KB", then "100 KB", "2 KB", "20
    // KB". Sorted as numbers, 2 and 20 would stand in these two places.
    EXPECT_EQ(rows().mid(3, 2), QStringList({"empty/big.avl 100 KB", "Plant.AVL 2 KB"}));
    EXPECT_EQ(search->FSortColumn, 2);

    // The summary belongs to the path at the same index. The file b.avl has none, so its hint goes
    // straight from name to path.
    start->FillRecentLists({}, {"Panels: 3\r"}, {root + "a.avl"});
    selectRow("a.avl");
    EXPECT_EQ(search->ListViewInfoTip(search->ListView->currentItem()),
              "Name             : a.avl\rPanels: 3\rPath               : " + root + "\r");
    selectRow("b.avl");
    EXPECT_EQ(search->ListViewInfoTip(search->ListView->currentItem()),
              "Name             : b.avl\rPath               : " + root + "x/\r");
}

TEST_F(FileManager, RenameKeepsTheExtensionAndRefusesWhatItCannotDoCleanly)
{
    WriteBytes(root + "Other.avl", "o");
    // The cases share one file and run in order, so the successful rename comes last. The
    // extension is added before the check for an existing file: "Other" collides with Other.avl.
    // The accepted name ends in .avl although the old one ended in .AVL.
    const struct {
        const char* Entry;  // null: Cancel
        const char* Error;  // null: no message
        const char* After;  // the row's caption afterwards
    } cases[] = {
        {nullptr, nullptr, "Plant.AVL"},
        {"   ", nullptr, "Plant.AVL"},
        {"a/b", "\"a/b\" is not a valid file name.", "Plant.AVL"},
        {"Other", "A file named \"Other.avl\" already exists.", "Plant.AVL"},
        {"Plant 2", nullptr, "Plant 2.avl"},
    };
    searchRoot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry ? c.Entry : "Cancel");
        selectRow(QFileInfo::exists(root + "Plant.AVL") ? "Plant.AVL" : "Plant 2.avl");
        DialogScript script;
        script.Form("InputBox", [&](QDialog* box) {
            auto* value = box->findChild<QLineEdit*>("txtValue");
            // The box offers the name without its extension.
            EXPECT_EQ(value->text(), "Plant");
            if (c.Entry) {
                value->setText(c.Entry);
                box->done(mrOk);
            } else {
                box->done(mrCancel);
            }
        });
        if (c.Error)
            script.Message(c.Error);
        search->cmdrenameClick();
        EXPECT_EQ(search->ListView->currentItem()->text(0), c.After);
    }
    EXPECT_TRUE(QFileInfo::exists(root + "Plant 2.avl"));
    EXPECT_FALSE(QFileInfo::exists(root + "Plant.AVL"));
    // The refused rename must not have overwritten the other file.
    EXPECT_EQ(ReadBytes(root + "Other.avl"), "o");
}

TEST_F(FileManager, OpenFolderHandsTheRowsFolderToTheDesktop)
{
    FolderCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    searchRoot();
    selectRow("b.avl");
    search->cmdopenfldClick();
    // The handler is registered for the whole process and must be removed before the local catcher
    // is destroyed.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    // Both sides go through QDir so that a trailing slash makes no difference.
    EXPECT_EQ(QDir(catcher.urls.first().toLocalFile()).absolutePath(), QDir(root + "x").absolutePath());
}

TEST_F(FileManager, DeleteAsksAndMovesTheFileToTheTrash)
{
    searchRoot();
    selectRow("a.avl");
    {
        DialogScript script;
        script.Message("Are you sure you want to move \"a.avl\" to the trash?", mrNo);
        search->cmddelClick();
    }
    EXPECT_TRUE(QFileInfo::exists(root + "a.avl"));
    EXPECT_EQ(rows().size(), 4);
    {
        DialogScript script;
        // The row is still selected after the refusal, so the second click needs no new selection.
        // This time both the file and its row go, leaving three of four.
        script.MessageContaining("to the trash", mrYes);
        search->cmddelClick();
    }
    EXPECT_FALSE(QFileInfo::exists(root + "a.avl"));
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(FileManager, OpenHandsTheFileToTheStartDialogAndSearchForFilesOpensIt)
{
    auto files = std::make_unique<NotedFiles>(context);
    // The context takes ownership below; this plain pointer is kept to read the recorded opens.
    NotedFiles* noted = files.get();
    context.projectFiles = std::move(files);
    DialogScript script;
    // Runs while the form is shown inside SearchForFiles, so the form must be queued before that
    // call.
    script.Form("frmSearch", [&](QDialog*) {
        search->chkQuick->setChecked(true);
        search->cmdSearchClick();
        selectRow("b.avl");
        search->cmdopenClick();
    });
    SearchForFiles(context);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(noted->opened, QStringList{root + "x/b.avl quick"});
    // The quick choice made in the search dialog reaches the start dialog's box as well as the
    // open itself.
    EXPECT_TRUE(start->chkQuick->isChecked());

    // Cancel opens nothing; a file gone since the search is reported.
    script.Form("frmSearch", [&](QDialog*) { search->cmdcancelClick(); });
    SearchForFiles(context);
    script.Form("frmSearch", [&](QDialog*) {
        search->cmdSearchClick();
        selectRow("a.avl");
        // Removed after the search, so the row is still listed and selected when the open finds no
        // file. The form stays up after the message, hence the cancel that follows.
        QFile::remove(root + "a.avl");
        search->cmdopenClick();
        search->cmdcancelClick();
    });
    script.MessageContaining(root + "a.avl");
    SearchForFiles(context);
    EXPECT_EQ(noted->opened.size(), 1);
}

TEST_F(FileManager, StartDialogSearchEndsItWithTheFileFound)
{
    DialogScript script;
    script.Form("frmSearch", [&](QDialog*) {
        search->cmdSearchClick();
        selectRow("c.avl");
        search->cmdopenClick();
    });
    start->cmdSearchClick();
    // Started from the start dialog, the search ends that dialog with OK and leaves the chosen
    // path in its fields.
    EXPECT_EQ(start->result(), mrOk);
    EXPECT_EQ(start->FNewProject, 0);
    EXPECT_EQ(start->FFileName, root + "old.avl/c.avl");
}

TEST_F(FileManager, TheTipClosesAfterThreeSecondsAndItsDeleteRefreshesTheStartDialog)
{
    TfrmInfoTip tip(context);
    int closed = 0;
    tip.OnClosed = [&] { ++closed; };
    tip.show();
    EXPECT_EQ(tip.tmrShow->interval(), 3000);
    EXPECT_TRUE(tip.tmrShow->isActive());
    // The handler is called directly, so the test does not wait out the interval.
    tip.tmrShowTimer();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.tmrShow->isActive());
    EXPECT_EQ(closed, 1);

    // No file: Delete does nothing.
    tip.show();
    tip.cmdDelClick();
    EXPECT_TRUE(tip.isVisible());

    tip.FFilePath = root + "x/b.avl";
    DialogScript script;
    script.MessageContaining("to the trash", mrNo);
    tip.cmdDelClick();
    // With a file set, Delete closes the tip even when the answer is No, and the file stays.
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(QFileInfo::exists(root + "x/b.avl"));
    EXPECT_EQ(closed, 2);
}

TEST_F(FileManager, TheStartDialogShowsTheTipForTheRecentItemUnderTheMouse)
{
    TfrmInfoTip tip(context);
    // ShowFileTip is given only the item and reaches the tip through this global, which is cleared
    // before the local tip is destroyed.
    frmInfoTip = &tip;
    start->FillRecentLists({root + "a.avl"}, {"Panels: 2\r"}, {root + "a.avl"});
    QTreeWidgetItem* item = start->lsvRecentConfig->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    start->ShowFileTip(item);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(start->FTipItem, item);
    EXPECT_EQ(tip.FFilePath, root + "a.avl");
    // The carriage returns of the summary read back as line feeds from the text box.
    EXPECT_EQ(tip.txt->toPlainText(),
              "Name             : a.avl\nPanels: 2\nPath               : " + root + "\n");
    // However the tip closes, the next movement over the item shows it again.
    tip.tmrShowTimer();
    EXPECT_EQ(start->FTipItem, nullptr);
    start->ShowFileTip(item);
    start->CloseFileTip();
    EXPECT_FALSE(tip.isVisible());
    frmInfoTip = nullptr;
}

}  // namespace

#include "test_file_manager.moc"
