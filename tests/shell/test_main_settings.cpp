// The main window's settings: defaults on a first start, range rules, the shared fallbacks of the
// pairs, the order they are written in at close, and a round trip through a restart.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

#include "model/unWTGeneralUtils.h"
#include "platform/ComPort.h"
#include "platform/ListView.h"
#include "platform/Registry.h"
#include "platform/StatusBar.h"
#include "ui/ZpOption.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/shell/RecentFixtures.h"
#include "tests/support/RefusingDisk.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Checks what the main window reads from the stored settings when it is constructed and what it
// writes back when it closes. Each test starts from cleared settings, and several plant values
// through Store before constructing a TfrmMain. They then compare the window's Settings() fields,
// its bars and lists, and the global gCapacityMode with what is expected. Writing is driven by
// close(), so the stored side is checked afterwards, by reading the key or file directly or by
// starting a second window. gCapacityMode outlives a window, so tests set it to a wrong value
// before a start to prove that the start changed it.
class MainSettings : public ::testing::Test {
protected:
    void SetUp() override { ClearProgramSettings(); }
    void TearDown() override { ClearProgramSettings(); }

    // Writes into the same key the window reads. Values not named by the callback stay as they
    // were, which lets a later Store change part of an earlier one. A failed ASSERT in here leaves
    // Store alone: the calling test goes on with the failure recorded.
    static void Store(const std::function<void(TRegistry&)>& write)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(SettingsKeyPath(), true));
        write(reg);
    }
    // Names come back in the order GetValueNames gives them, so a comparison also checks the order
    // of writing. A key that cannot be opened gives an empty list, which then fails the
    // comparison.
    static QStringList StoredNames()
    {
        TRegistry reg;
        return reg.OpenKey(SettingsKeyPath(), false) ? reg.GetValueNames() : QStringList();
    }
};

TEST_F(MainSettings, FirstStartTakesEveryDefaultAndCloseWritesTheWholeTableInOrder)
{
    // Preset to something other than the expected 1, so that the value below must come from the
    // window's start.
    gCapacityMode = 0;
    TfrmMain main;
    EXPECT_EQ(gCapacityMode, 1);
    EXPECT_EQ(main.Settings().FCommPort, 0);
    EXPECT_EQ(main.Settings().FModemPort, 0);
    EXPECT_FALSE(main.FStartMaximized);
    EXPECT_TRUE(main.ListView->GridLines());
    // isHidden() is asked rather than isVisible(), because the window has not been shown yet and
    // Qt reports its children as not visible until it is.
    EXPECT_FALSE(main.tlbMain->isHidden());
    EXPECT_FALSE(main.stbStatusBar->isHidden());
    EXPECT_FALSE(main.pnlTree->isHidden());
    EXPECT_TRUE(main.tlbnotes->isHidden());
    // The default folder depends on the account, so the test asks for an existing folder instead
    // of a fixed path.
    EXPECT_TRUE(QFileInfo(main.Settings().FDefFolder).isDir());
    EXPECT_TRUE(main.Settings().FSplashShow);
    EXPECT_FALSE(main.Settings().FSplashShowCustom);
    EXPECT_TRUE(main.Settings().FSplashPath.isEmpty());
    EXPECT_TRUE(main.Settings().FSplashPath2.isEmpty());
    EXPECT_TRUE(main.Settings().FFastCE);
    EXPECT_TRUE(main.Settings().FShortDevName);
    EXPECT_FALSE(main.Settings().FAutoSave);
    EXPECT_EQ(main.Settings().FAutoSaveInterval, 0);
    EXPECT_TRUE(main.Settings().FAutoConn);
    EXPECT_TRUE(main.Settings().FAutoCompl);
    EXPECT_FALSE(main.Settings().FNotesBar);
    EXPECT_TRUE(main.Settings().FTaskPaneVis);
    EXPECT_FALSE(main.Settings().FTaskSnap);
    EXPECT_FALSE(main.Settings().FBoldFonts);
    EXPECT_TRUE(main.Settings().FWhatsNew);
    EXPECT_TRUE(main.Panels().FRebuildAfterDialUp);
    EXPECT_TRUE(main.tmrPoll->isActive());
    // The save timer stays off in step with FAutoSave, which is false by default with an interval
    // of 0.
    EXPECT_FALSE(main.tmrSave->isActive());
    EXPECT_EQ(main.windowTitle(), "Pellorin");
    EXPECT_EQ(gLiteTitle, "Pellorin Lite");
    EXPECT_EQ(gSinglePanelTitle, "Pellorin Yorv");
    EXPECT_EQ(gProgramVersion, "6.0082");
    EXPECT_EQ(gReleaseDate, "03/02/2016");

    main.show();
    // close() returns false if the window refuses to close, and then there would be no finished
    // write to check.
    ASSERT_TRUE(main.close());
    // QStringList equality goes element by element, so a new setting has to be entered here at the
    // place where the window writes it.
    EXPECT_EQ(StoredNames(),
              QStringList({"CommPort", "WindowState", "frmTop", "frmLeft", "frmWidth", "frmHeight", "ShowGridlines",
                           "ShowToolBar", "ShowStatusBar", "ShowNavigator", "DefFolder", "SplashPath", "SplashShow",
                           "SplashShowCustom", "SplashPath2", "DefProtocol", "ModemPort", "FastCE", "MemSize",
                           "ShortDevName", "AutoSave", "AutoSaveInterval", "AutoConn", "AutoCompl", "NotesBar",
                           "TaskPaneVis", "TaskSnap", "BoldFonts", "WhatsNew"}));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKeyPath(), false));
    // The -1 default is a value the window does not write here, so a missing or unreadable entry
    // cannot pass for a stored 0 or 1.
    EXPECT_EQ(reg.ReadInteger("DefProtocol", -1), 0);
    EXPECT_EQ(reg.ReadInteger("MemSize", -1), 1);
}

TEST_F(MainSettings, PortsAreRangeCheckedAndMemorySizeIsTakenAsRead)
{
    // The first three fields are stored, the last three are expected back. CommPort keeps 7 and
    // turns 8 into 0; ModemPort keeps 9 and turns 10 into 0; -1 becomes 0 for both. MemSize has no
    // such limit: even -3 reaches gCapacityMode.
    struct Case {
        int commPort, modemPort, memSize;
        int wantComm, wantModem, wantMem;
    };
    const Case cases[] = {
        {8, 9, 5, 0, 9, 5},
        {7, 10, 0, 7, 0, 0},
        {-1, -1, 2, 0, 0, 2},
        {3, 4, -3, 3, 4, -3},
    };
    for (const Case& c : cases) {
        Store([&](TRegistry& reg) {
            reg.WriteInteger("CommPort", c.commPort);
            reg.WriteInteger("ModemPort", c.modemPort);
            reg.WriteInteger("MemSize", c.memSize);
        });
        // Constructed after Store, because the settings are read during construction.
        TfrmMain main;
        EXPECT_EQ(main.Settings().FCommPort, c.wantComm) << c.commPort;
        EXPECT_EQ(main.Settings().FModemPort, c.wantModem) << c.modemPort;
        EXPECT_EQ(gCapacityMode, c.wantMem) << c.memSize;
    }
    // The last case left gCapacityMode at -3, so the 1 below is the fallback and not a leftover.
    Store([](TRegistry& reg) { reg.WriteString("MemSize", "two"); });
    TfrmMain main;
    EXPECT_EQ(gCapacityMode, 1);  // unreadable: the middle size
}

TEST_F(MainSettings, PairsThatCannotBothBeReadFallBackTogether)
{
    // One value of each pair stored with the wrong kind or missing; its partner holds a
    // non-default value that the fallback must override.
    Store([](TRegistry& reg) {
        reg.WriteString("SplashPath", "/pictures/site.bmp");
        reg.WriteBool("SplashShow", false);
        // Text where a boolean is expected makes this value unreadable. It takes SplashPath and
        // SplashShow down with it, although both are readable: the path becomes empty and
        // SplashShow goes from false back to true.
        reg.WriteString("SplashShowCustom", "yes");
        reg.WriteString("SplashPath2", "/pictures/site.jpg");
        // ShortDevName is not stored at all, so this readable false is given up and both return to
        // true.
        reg.WriteBool("FastCE", false);
        reg.WriteBool("AutoSave", true);
        // The kind counts, not the content: "3" stored as text is not read as the number 3, so
        // AutoSave falls back to false along with the interval.
        reg.WriteString("AutoSaveInterval", "3");
    });
    {
        TfrmMain main;
        EXPECT_TRUE(main.Settings().FSplashPath.isEmpty());
        EXPECT_TRUE(main.Settings().FSplashShow);
        EXPECT_FALSE(main.Settings().FSplashShowCustom);
        EXPECT_EQ(main.Settings().FSplashPath2, "/pictures/site.jpg");  // not part of the pair
        EXPECT_TRUE(main.Settings().FFastCE);
        EXPECT_TRUE(main.Settings().FShortDevName);
        EXPECT_FALSE(main.Settings().FAutoSave);
        EXPECT_EQ(main.Settings().FAutoSaveInterval, 0);
    }
    // Both halves readable: taken as stored, booleans from any number.
    Store([](TRegistry& reg) {
        // SplashPath, SplashShow and AutoSave are not written again. They are still stored from
        // the first round and take effect now that their partners can be read.
        reg.WriteBool("SplashShowCustom", true);
        reg.WriteInteger("FastCE", 0);
        // Any number but 0 counts as true: 7 turns short names on, while the 0 above turns FastCE
        // off.
        reg.WriteInteger("ShortDevName", 7);
        reg.WriteInteger("AutoSaveInterval", 3);
    });
    TfrmMain main;
    EXPECT_EQ(main.Settings().FSplashPath, "/pictures/site.bmp");
    EXPECT_FALSE(main.Settings().FSplashShow);
    EXPECT_TRUE(main.Settings().FSplashShowCustom);
    EXPECT_FALSE(main.Settings().FFastCE);
    EXPECT_TRUE(main.Settings().FShortDevName);
    EXPECT_TRUE(main.Settings().FAutoSave);
    EXPECT_EQ(main.Settings().FAutoSaveInterval, 3);
}

TEST_F(MainSettings, ChangedSettingsSurviveARestart)
{
    // A real folder is needed, since a start replaces a default folder that does not exist. It
    // lives until the second window has read it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    gCapacityMode = 1;
    {
        TfrmMain main;
        main.show();
        // From here on each value differs from its first-start default, so a setting that is not
        // written or not read back shows up as its default in the second window.
        main.Settings().FCommPort = 5;
        main.Settings().FModemPort = 9;
        main.Settings().FDefFolder = folder.path();
        main.Settings().FSplashPath = "/pictures/site.bmp";
        main.Settings().FSplashShow = false;
        main.Settings().FSplashShowCustom = true;
        main.Settings().FSplashPath2 = "/pictures/site.jpg";
        main.Settings().FFastCE = false;
        main.Settings().FShortDevName = false;
        main.Settings().FAutoSave = true;
        main.Settings().FAutoSaveInterval = 4;
        main.Settings().FAutoConn = false;
        main.Settings().FAutoCompl = false;
        main.Settings().FNotesBar = true;
        main.Settings().FTaskPaneVis = false;
        main.Settings().FTaskSnap = true;
        main.Settings().FBoldFonts = true;
        main.Settings().FWhatsNew = false;
        // The capacity is a global and not a field of Settings(); closing stores it as MemSize.
        gCapacityMode = 2;
        // The grid lines and the bars have no field set here: their state is taken from the
        // widgets themselves at close.
        main.ListView->SetGridLines(false);
        main.tlbMain->hide();
        main.stbStatusBar->hide();
        main.pnlTree->hide();
        main.setGeometry(40, 30, 800, 600);
        ASSERT_TRUE(main.close());
    }
    // Wipes the 2 left in memory, so that the 2 expected below can come only from the store.
    gCapacityMode = 0;
    TfrmMain main;
    EXPECT_EQ(main.Settings().FCommPort, 5);
    EXPECT_EQ(main.Settings().FModemPort, 9);
    EXPECT_EQ(main.Settings().FDefFolder, folder.path());
    EXPECT_EQ(main.Settings().FSplashPath, "/pictures/site.bmp");
    EXPECT_FALSE(main.Settings().FSplashShow);
    EXPECT_TRUE(main.Settings().FSplashShowCustom);
    EXPECT_EQ(main.Settings().FSplashPath2, "/pictures/site.jpg");
    EXPECT_FALSE(main.Settings().FFastCE);
    EXPECT_FALSE(main.Settings().FShortDevName);
    EXPECT_TRUE(main.Settings().FAutoSave);
    EXPECT_EQ(main.Settings().FAutoSaveInterval, 4);
    EXPECT_FALSE(main.Settings().FAutoConn);
    EXPECT_FALSE(main.Settings().FAutoCompl);
    EXPECT_TRUE(main.Settings().FNotesBar);
    // The notes bar was not touched in the first window; it shows now because FNotesBar was
    // restored as true.
    EXPECT_FALSE(main.tlbnotes->isHidden());
    EXPECT_FALSE(main.Settings().FTaskPaneVis);
    EXPECT_TRUE(main.Settings().FTaskSnap);
    EXPECT_TRUE(main.Settings().FBoldFonts);
    EXPECT_FALSE(main.Settings().FWhatsNew);
    EXPECT_EQ(gCapacityMode, 2);
    EXPECT_FALSE(main.ListView->GridLines());
    EXPECT_TRUE(main.tlbMain->isHidden());
    EXPECT_TRUE(main.stbStatusBar->isHidden());
    EXPECT_TRUE(main.pnlTree->isHidden());
    EXPECT_EQ(main.size(), QSize(800, 600));
}

// The settings a user changes in Options, written at File > Exit, and the recent-projects list a
// project's open writes, each while the disk under the settings refuses them: the user is told once
// that they were not saved, the program goes on (or ends), and the settings file stays as it was with
// nothing left beside it. The changes reach it with the next save that has room.
TEST_F(MainSettings, SettingsTheDiskRefusesAreToldOnceAndLeaveTheOldSettingsFileWhole)
{
    QTemporaryDir projects;
    ASSERT_TRUE(projects.isValid());
    const QString project = projects.filePath("Site.avl");
    {
        // Written under the capacity the program's start sets.
        TfrmMain start;
        WriteProjectFile(project);
    }
    // Each writer is one way to make the program save: the dialogs to answer, the action itself,
    // and a text that must be missing from the file before and present after the next save that
    // succeeds.
    const struct {
        const char* name;
        std::function<void(DialogScript&)> answers;  // what the user does before the message
        std::function<void(TfrmMain&)> act;
        QString written;  // what the next save with room writes
    } writers[] = {
        {"Options, display splash screen at startup unticked, then File > Exit",
         [](DialogScript& script) {
             script.Form("frmOptions", [](QDialog* f) {
                 f->findChild<QAbstractButton*>("chkShowsplash")->setChecked(false);
                 f->findChild<QPushButton*>("cmdOK")->click();
             });
         },
         [](TfrmMain& main) {
             main.mnuOptionsClick();
             main.mnuExitClick();
             // The window goes away even though its settings could not be saved.
             EXPECT_FALSE(main.isVisible());
         },
         "SplashShow=false"},
        {"a project opened",
         [](DialogScript&) {},
         [&](TfrmMain& main) {
             main.OpenProject(project, false);
             // A recent-projects list that cannot be written must not keep the project from
             // opening.
             EXPECT_TRUE(main.ProjectFiles().FProjectOpen);
         },
         project},
    };
    // Opening Options from the menu works on the global frmOptions, so a form has to exist before
    // the writers run.
    TfrmOptions options;
    frmOptions = &options;
    // The test's own settings file again, and no Options window, however the test ends.
    struct TRestored {
        // Taken when restored is constructed, before the first redirect below, so it holds the
        // fixture's own path.
        QString path = RegistryFilePath();
        // restored is declared after options and so is destroyed before it: the global is cleared
        // while the form it points to still exists.
        ~TRestored()
        {
            SetRegistryFileForTests(path);
            frmOptions = nullptr;
        }
    } restored;
    for (const TRefusingDisk& disk : RefusingDisks()) {
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + " on " + disk.Name);
            // A settings folder of its own, which the disk may close to new files.
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const QString file = folder.filePath("registry.ini");
            SetRegistryFileForTests(file);
            {
                // A first window closed with room on the disk gives the complete default file that
                // the refused save must leave alone.
                TfrmMain first;
                first.show();
                ASSERT_TRUE(first.close());
            }
            const QString old = ReadTextFile(file);
            ASSERT_TRUE(old.contains("SplashShow=true"));
            // If the text were there already, finding it at the end would prove nothing about the
            // later save.
            ASSERT_FALSE(old.contains(writer.written));
            // Hidden files are listed as well, so that a temporary file with a leading dot would
            // be noticed.
            const QStringList beside = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
            TfrmMain main;
            main.show();
            {
                // The refusal is held by this object and ends with the block, before the next save
                // is tried.
                const auto refused = disk.Refuse(file);
                ASSERT_TRUE(refused) << "the disk cannot be made to refuse here";
                DialogScript script;
                writer.answers(script);
                script.Message("Unable to write the settings file \"" + file
                                   + "\". The changed settings have not been saved.",
                               TMsgDlgType::mtError);
                writer.act(main);
                // Done() confirms that the scripted dialogs and the message came up.
                EXPECT_TRUE(script.Done());
            }
            EXPECT_EQ(ReadTextFile(file), old);
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), beside);
            // A script with no answers: a message box during the save that succeeds would be
            // unexpected.
            DialogScript quiet;
            // File > Exit has closed the window in the first case, so it is shown again before the
            // second close.
            main.show();
            ASSERT_TRUE(main.close());
            EXPECT_TRUE(ReadTextFile(file).contains(writer.written));
            main.FModified = false;
            main.CloseProject();
        }
    }
}

TEST_F(MainSettings, WindowPlacementAppliesOnlySensibleValuesAndMaximisedSkipsIt)
{
    Store([](TRegistry& reg) {
        reg.WriteInteger("WindowState", 0);
        reg.WriteInteger("frmTop", -5);
        reg.WriteInteger("frmLeft", 12);
        reg.WriteInteger("frmWidth", 0);
        reg.WriteInteger("frmHeight", 480);
    });
    {
        TfrmMain main;
        EXPECT_FALSE(main.FStartMaximized);
        EXPECT_EQ(main.x(), 12);
        // Each placement value is judged by itself: a width of 0 is passed over and the design
        // width stays, while the left edge of 12 and the height of 480 beside it are applied.
        EXPECT_EQ(main.width(), 1024);  // design width kept
        EXPECT_EQ(main.height(), 480);
    }
    Store([](TRegistry& reg) {
        reg.WriteInteger("WindowState", 1);
        reg.WriteInteger("frmHeight", 300);
    });
    TfrmMain main;
    EXPECT_TRUE(main.FStartMaximized);
    // The design height shows, not the 300 just stored.
    EXPECT_EQ(main.height(), 700);  // placement not read for a maximised start
    main.show();
    EXPECT_TRUE(main.isMaximized());
    // The flag carries the maximised state from construction to the first show, which uses it up.
    EXPECT_FALSE(main.FStartMaximized);
    ASSERT_TRUE(main.close());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKeyPath(), false));
    EXPECT_EQ(reg.ReadInteger("WindowState", -1), 1);
    // Closing while maximised writes WindowState but not the size, so the last normal height is
    // kept.
    EXPECT_EQ(reg.ReadInteger("frmHeight", -1), 300);  // left as it was
}

TEST_F(MainSettings, AMissingDefaultFolderBecomesTheDocumentsFolderOrTheHomeFolder)
{
    // A fresh account: a home of its own, which may not have its documents folder yet.
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The loop below deletes this folder with everything in it. The test must stop here unless the
    // path lies inside the temporary home, or it would remove the real documents folder.
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();
    const struct {
        bool documentsExist;
        QString want;
    } cases[] = {{true, documents}, {false, home.path()}};
    for (const auto& c : cases) {
        // The first case creates the folder and the second takes it away again, which leaves the
        // home folder as the fallback.
        if (c.documentsExist)
            ASSERT_TRUE(QDir().mkpath(documents));
        else
            ASSERT_TRUE(QDir(documents).removeRecursively());
        Store([](TRegistry& reg) { reg.WriteString("DefFolder", "/no/such/folder/anywhere"); });
        TfrmMain main;
        EXPECT_EQ(main.Settings().FDefFolder, c.want) << c.documentsExist;

        // Options takes OK on it as it stands.
        frmOptions = new TfrmOptions;
        DialogScript script;
        script.Form("frmOptions", [](QDialog* f) { f->findChild<QPushButton*>("cmdOK")->click(); });
        main.mnuOptionsClick();
        EXPECT_TRUE(script.Done()) << c.documentsExist;
        EXPECT_EQ(main.Settings().FDefFolder, c.want);
        // The form belongs to the test here: each round makes a new one, so the old one is deleted
        // and the global cleared.
        delete frmOptions;
        frmOptions = nullptr;
    }
    qputenv("HOME", savedHome);
}

TEST_F(MainSettings, ARefusedFolderIsShownOnItsPage)
{
    TfrmOptions options;
    TfrmOptions::SetItemIndex(options.radPort, 0);
    options.pgcOptions->setCurrentIndex(0);
    options.txtProjectFolder->setText("/no/such/folder/anywhere");
    DialogScript script;
    // Only part of the text is matched, so wording around it may differ.
    script.MessageContaining("Does not exist. Please specify a valid folder");
    options.show();
    options.cmdOKClick();
    EXPECT_TRUE(script.Done());
    // A refused OK leaves the dialog open. It was shown before the click, so this is not just its
    // initial state.
    EXPECT_TRUE(options.isVisible());
    // The page is judged by whether it holds the folder field, and then by its tab text.
    EXPECT_TRUE(options.pgcOptions->currentWidget()->isAncestorOf(options.txtProjectFolder));
    EXPECT_EQ(options.pgcOptions->tabText(options.pgcOptions->currentIndex()), "Misc");
}

TEST_F(MainSettings, EachPortChoiceNamesItsDevice)
{
    const QByteArray saved = qgetenv("PELLORIN_COM2");
    // Set before the form is constructed, because the captions are read straight after
    // construction.
    qputenv("PELLORIN_COM2", "/dev/pts/77");
    TfrmOptions options;
    EXPECT_EQ(options.radPort->button(1)->text(), QStringLiteral("COM 2 \u2014 /dev/pts/77"));
    EXPECT_EQ(options.radModem->button(1)->text(), QStringLiteral("COM 2 \u2014 /dev/pts/77"));
    // A port no device stands behind says so (none of the first eight is set here but COM 2).
    for (int i = 0; i < 8; ++i) {
        // Buttons are numbered from 0 and ports from 1, so button 1 belongs to COM 2.
        const QString device = ResolveComPortName(i + 1);
        EXPECT_TRUE(options.radPort->button(i)->text().endsWith(device.isEmpty() ? "(none)" : device)) << i;
    }
    // isNull() tells a variable that was not set from one set to an empty text, and each is put
    // back as it was.
    if (saved.isNull())
        qunsetenv("PELLORIN_COM2");
    else
        qputenv("PELLORIN_COM2", saved);
}

}  // namespace
