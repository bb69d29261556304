// Help and the Web page, the problem-report mail, the print command's choice of panel, and the
// about, what's-new and update windows.
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/HtmlView.h"
#include "platform/ListView.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/UpdateSource.h"
#include "reports/ZpReportCommands.h"
#include "shell/ZpAbout.h"
#include "shell/ZpHelp.h"
#include "shell/ZpMain.h"
#include "ui/ZpMainSettings.h"
#include "shell/ZpTask.h"
#include "shell/ZpUpdate.h"
#include "shell/ZpWhatNew.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Stands in for the desktop's browser or mail program. QDesktopServices finds the slot by its name
// through the meta-object, so the class must stay a QObject with Q_OBJECT, and the .moc include at
// the end of the file must stay with it.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival with duplicates, so a size of 1 also proves that an address was not
    // opened twice.
    QList<QUrl> urls;
public slots:
    // The tests register this slot as the string "open". A new name here would still compile, but
    // the addresses would no longer arrive.
    void open(const QUrl& url) { urls << url; }
};

// Windows read and write stored program settings, as the frmHeight check below shows. Clearing
// them on both sides keeps one test's values out of the next, even when an earlier run broke off
// before its TearDown().
class Help : public ::testing::Test {
protected:
    void SetUp() override { ClearProgramSettings(); }
    void TearDown() override { ClearProgramSettings(); }
};

// The help page beside the program tells of this system: files go to the desktop's trash.
TEST_F(Help, TheHelpPageSpeaksOfTheTrash)
{
    QFile page(QFileInfo(QStringLiteral(PELLORIN_EXE)).absolutePath() + "/Zaphor.htm");
    // An unopened file would read as empty text, and the check that "Recycle Bin" is absent would
    // then pass on nothing.
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    EXPECT_FALSE(text.contains("Recycle Bin"));
    EXPECT_TRUE(text.contains("move it to the trash"));
}

TEST_F(Help, F1ShowsTheLocalHelpPageOnTheEnlargedWebPage)
{
    TfrmMain main;
    main.resize(1024, 700);
    // Starts from a bar under 30 pixels high, so that a height above 200 afterwards can come from
    // the help command alone.
    main.CollapseAddBar();
    ASSERT_LT(main.pnlAddbar->height(), 30);
    EXPECT_TRUE(main.pgcMain->isHidden());
    // Triggers the menu's action instead of calling a handler, so the link between the action and
    // the page is covered as well.
    main.CommandItem("actHelp")->trigger();
    EXPECT_FALSE(main.pgcMain->isHidden());
    EXPECT_EQ(main.pgcMain->currentWidget(), main.tabweb);
    EXPECT_GT(main.pnlAddbar->height(), 200);
    // With the window at 700 the enlarged bar may take up to 554 pixels; the rest stays for what
    // is below it.
    EXPECT_LE(main.pnlAddbar->height(), main.height() - 146);
    // The address is built from the directory of the running process, which here is the test
    // program's, not from PELLORIN_EXE as in the test above.
    EXPECT_EQ(main.WebBrowser->source(), QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/Zaphor.htm"));
    EXPECT_EQ(main.CommandItem("actHelp")->shortcut(), QKeySequence(Qt::Key_F1));

    // Back with no history does nothing; Close goes back to the first page at working height.
    main.mnuwebbackClick();
    main.mnuwebforwardClick();
    main.btnCloseHelpClick();
    EXPECT_EQ(main.pgcMain->currentIndex(), 0);
    // Exactly 200, where the enlarged page had to exceed 200 and the collapsed bar was under 30:
    // closing gives back the extra height without collapsing the bar.
    EXPECT_EQ(main.pnlAddbar->height(), 200);
    // The hidden Help items stay hidden; the update item too.
    EXPECT_FALSE(main.CommandItem("mnuContents")->isVisible());
    EXPECT_FALSE(main.CommandItem("AboutHelp1")->isVisible());
    EXPECT_FALSE(main.CommandItem("mnuCheckForUpdates")->isVisible());
}

// The enlarged Web page takes what the list can give up, never more: the window keeps the size the
// user gave it, and that is the size it saves.
TEST_F(Help, OpeningHelpLeavesTheWindowsSizeAlone)
{
    // The lower window leaves the list less to give up, so 500 tries the limit where 700 has room
    // to spare.
    for (const int height : {700, 500}) {
        TfrmMain main;
        main.resize(1024, height);
        main.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(main.height(), height);
        main.CommandItem("actHelp")->trigger();
        // Layout changes are posted as events. Without this turn of the loop, a window forced to
        // grow by its contents would do so after the size was compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(main.size(), QSize(1024, height));
        EXPECT_GT(main.pnlAddbar->height(), 200) << height;
        // The list may shrink to its minimum but no further. A page that claimed more would leave
        // the layout no way out but to enlarge the window.
        EXPECT_GE(main.ListView->height(), main.ListView->minimumHeight()) << height;
        main.WriteSettings();
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(SettingsKeyPath(), false));
        // The default of 0 makes a value that was not written fail the comparison, since both
        // heights are above zero.
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("frmHeight"), 0), height);
    }
}

TEST_F(Help, OnlineHelpFromTheMenuOrTheTaskPaneOpensTheMakersPageOnTheWebPage)
{
    MailCatcher catcher;
    // With a handler for "https" the address ends in the catcher and no browser opens on the
    // machine that runs the tests.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    TfrmMain main;
    main.frmTask->lblHelpClick();
    // The handler holds for the whole process. It is taken off before the assertions, because a
    // failed ASSERT returns at once and would skip the line.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(main.pgcMain->currentWidget(), main.tabweb);
    // Must be an ASSERT: first() may not be called on an empty list.
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_TRUE(catcher.urls.first().toString().endsWith("/onlinehelp.htm"));
}

TEST_F(Help, TheProblemReportMailNamesTheVersionInItsSubject)
{
    MailCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    TfrmMain main;
    main.mnuSubmitCommentBugReportClick();
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrl mail = catcher.urls.first();
    EXPECT_EQ(mail.scheme(), "mailto");
    // The full decoding turns each %20 into a blank, so the subject can be compared as a reader of
    // the mail would see it.
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "Pellorin Report 6.0082");
    // The raw link has to carry blanks as %20. A plus sign would stay a plus sign, both in
    // QUrlQuery and in mail programs.
    EXPECT_TRUE(THelpCommands::ProblemReportLink().endsWith("?subject=Pellorin%20Report%206.0082"));
}

TEST_F(Help, AWebAddressGoesToTheDesktopAMissingPageSaysSo)
{
    MailCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    THtmlView view;
    view.Navigate("https://www.dorvant.example/onlinehelp.htm");
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.urls.size(), 1);
    QTemporaryDir temp;
    // The temporary directory is new and empty, so the page is certain to be missing. The view
    // then shows its own message in place of the page.
    view.Navigate(temp.filePath("Zaphor.htm"));
    EXPECT_TRUE(view.toPlainText().contains("could not be found"));
}

// ---- The print command's panel ----

class FakePicker : public IPanelPicker {
public:
    // The log is held by reference and shared with the report, so it must outlive both. Their
    // entries then stand in one list in the order of the calls.
    explicit FakePicker(QStringList& log, int pick) : m_log(log), m_pick(pick) {}
    bool FillPanels(TNetwork&, bool withRepeaters) override
    {
        m_log << QString("picker%1").arg(withRepeaters ? " with repeaters" : "");
        return true;
    }
    // A negative pick means Cancel. A pick of 2 answers mrOk here and 2 from SelectedPanel().
    int ShowModal() override { return m_pick < 0 ? mrCancel : mrOk; }
    int SelectedPanel() const override { return m_pick; }

private:
    QStringList& m_log;
    int m_pick;
};

// Notes one entry per call and shows nothing, so the joined log proves the order as well: the
// panel is set up, the options are ticked, the report is built and then shown.
class FakeReport : public IPanelReport {
public:
    explicit FakeReport(QStringList& log) : m_log(log) {}
    void SetupForPanel(TNetwork&, int panel) override { m_log << QString("report %1").arg(panel); }
    void TickLastOptions(int count) override { m_log << QString("tick %1").arg(count); }
    void BuildReport() override { m_log << "build"; }
    int ShowModal() override
    {
        m_log << "show";
        return mrOk;
    }

private:
    QStringList& m_log;
};

TEST_F(Help, PrintChoosesThePanelFromTheKeyThePickerOrNodeOne)
{
    const struct {
        const char* Name;
        int Panels;
        uint8_t Mode;
        const char* Key;  // "B#" stands for the second panel's key
        int Pick;         // the picker's answer, -1 Cancel
        // The expected log, joined with '|'. An empty string means that neither the picker nor the
        // report was used.
        const char* Want;
        int FirstNode = 1;  // the lowest node number; the records count down to it
    } cases[] = {
        {"panel key, three panels", 3, 0, "B#", 0, "report 1|tick 3|build|show"},
        {"loop key, one panel", 1, 0, "C5", 0, "report 0|tick 3|build|show"},
        {"loop key, three panels, picked", 3, 0, "C5", 2, "picker with repeaters|report 2|tick 3|build|show"},
        {"loop key, three panels, Cancel", 3, 0, "0", -1, "picker with repeaters"},
        {"single-panel project", 3, 1, "C5", 0, "report 2|tick 3|build|show"},
        // No node 1: the report opens for no one panel, with every panel's loops and I/O.
        {"single-panel project without node 1", 1, 1, "C5", 0, "report -1|tick 3|build|show", 2},
        {"no panel", 0, 0, "0", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetProductMode(c.Mode);
        QTemporaryDir temp;
        FakeMainContext context;
        ASSERT_TRUE(context.network.CreateProjectFiles(temp.filePath("Site.qzp"), "site.avl", 0, ""));
        TNetNode& nodes = *context.network.FNodes;
        // Node numbers 3, 2, 1: node 1 is the third record.
        for (int i = 0; i < c.Panels; ++i) {
            ASSERT_TRUE(context.network.AddNode(QString("Panel %1").arg(i), "H", false, false));
            // With three panels and FirstNode 1 the records get 3, 2, 1, so node 1 has index 2 and
            // the single-panel row expects "report 2". With one panel and FirstNode 2 the record
            // gets 2, no node 1 exists and the report gets -1.
            nodes.FRecord.NodeNumber = uint8_t(c.FirstNode + c.Panels - 1 - i);
            nodes.Post();
        }
        QStringList log;
        TReportCommands& reports = context.Reports();
        // The command asks these factories for its windows. The lambdas refer to this round's log
        // and row, which both outlive the PrintPanelOf() call below.
        reports.FPanelPickers = [&] { return std::make_unique<FakePicker>(log, c.Pick); };
        reports.FPanelReports = [&] { return std::make_unique<FakeReport>(log); };
        // "B1" is the key of the record with index 1, hence "report 1" in the first row, with no
        // picker in between.
        const QString key = QString(c.Key) == "B#" ? QString("B1") : QString(c.Key);
        reports.PrintPanelOf(key);
        EXPECT_EQ(log.join('|'), c.Want);
    }
    // One of the rows set mode 1 outside the context, so later tests need it put back.
    SetProductMode(0);
}

// ---- About, what's new, update ----

TEST_F(Help, AboutShowsVersionMemoryAndLoad)
{
    // Thousands are grouped as the system's language groups them.
    const QString group = QLocale::system().groupSeparator();
    // 3 GB is 3072 MB, hence the one separator; a system without one falls back to a comma. The LL
    // suffix is needed because the product exceeds a 32-bit int.
    EXPECT_EQ(MegabytesText(3LL * 1024 * 1024 * 1024), "3" + (group.isEmpty() ? QStringLiteral(",") : group) + "072 MB");
    EXPECT_EQ(MegabytesText(512LL * 1024 * 1024), "512 MB");
    EXPECT_EQ(PercentText(45), "45 %");

    TfrmAboutBox about;
    EXPECT_EQ(about.lblVersionNo->text(), "6.0082");
    EXPECT_TRUE(about.pnlAbout->features().testFlag(QDockWidget::DockWidgetFloatable));
    // The dock site is part of the box, not a window of its own.
    EXPECT_FALSE(about.pnlAbout->parentWidget()->isWindow());
    DialogScript script;
    // ShowModal() does not return until the box closes, so everything to be done inside it is
    // handed over beforehand, and the handler must end by closing the form.
    script.Form("frmAboutBox", [](QDialog* form) {
        auto* box = static_cast<TfrmAboutBox*>(form);
        EXPECT_TRUE(box->PhysMem->text().endsWith(" MB"));
        EXPECT_TRUE(box->FreeRes->text().endsWith(" %"));
        EXPECT_FALSE(box->lblos->text().isEmpty());
        // Visibility can be checked only in here: a child widget counts as visible while its
        // window is shown.
        EXPECT_TRUE(box->pnlAbout->isVisible());
        box->imgDorvantMouseDown();
        box->cmdOK->click();
    });
    EXPECT_EQ(ShowModal(&about), mrOk);
    EXPECT_EQ(script.Beeps(), 1);
}

TEST_F(Help, WhatsNewRemembersDontShowAgain)
{
    FakeMainContext context;
    TMainSettings& settings = context.Settings();
    // The check box is the reverse of this setting: true opens the window unticked, and OK with a
    // tick stores false.
    settings.FWhatsNew = true;
    TfrmWhatNew window(settings);
    EXPECT_EQ(window.lblname_ver->text(), "Pellorin 6.0082");
    DialogScript script;
    script.Form("frmWhatNew", [](QDialog* form) {
        auto* w = static_cast<TfrmWhatNew*>(form);
        EXPECT_FALSE(w->chkDont->isChecked());
        w->chkDont->setChecked(true);
        w->cmdok->click();
    });
    EXPECT_EQ(ShowModal(&window), mrOk);
    EXPECT_FALSE(settings.FWhatsNew);
    script.Form("frmWhatNew", [](QDialog* form) {
        auto* w = static_cast<TfrmWhatNew*>(form);
        EXPECT_TRUE(w->chkDont->isChecked());
        // Closing without OK gives mrCancel and leaves the setting as the first showing stored it.
        w->close();
    });
    EXPECT_EQ(ShowModal(&window), mrCancel);
    EXPECT_FALSE(settings.FWhatsNew);
}

// Answers from a list, one per check, when the test says so.
class FakeSource : public IUpdateSource {
public:
    // Answer() takes one from the front, so a test must queue at least as many results as it calls
    // Answer().
    QList<TUpdateResult> answers;
    int checks = 0;
    int cancels = 0;
    // Set from Check() until Answer() or Cancel(), so a test can read it as "a search is still
    // running".
    std::function<void(const TUpdateResult&)> pending;
    // Keeps the callback without calling it. The wizard therefore stays on its search page until
    // the test has looked at it.
    void Check(std::function<void(const TUpdateResult&)> done) override
    {
        ++checks;
        pending = std::move(done);
    }
    void Cancel() override
    {
        ++cancels;
        pending = nullptr;
    }
    void Answer()
    {
        // The callback is moved out and the member cleared before the call, so that a callback
        // which starts another Check() does not have its new pending entry wiped afterwards.
        auto done = std::move(pending);
        pending = nullptr;
        done(answers.takeFirst());
    }
};

TEST_F(Help, UpdateWizardPagesFollowTheSource)
{
    const struct {
        const char* Name;
        TUpdateResult Result;
        int Page;
        int NextResult;  // what Next does there: the modal result, or 0 for a page change
    } cases[] = {
        {"newer", {true, "6.0090", "01/05/2026", {}}, TfrmUpdate::tabUpdateAvail, 0},
        {"same", {true, "6.0082", {}, {}}, TfrmUpdate::tabCurrentVersion, mrAbort},
        {"older", {true, "5.9", {}, {}}, TfrmUpdate::tabCurrentVersion, mrAbort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared before the wizard, which works through it, and so destroyed after it.
        FakeSource source;
        source.answers << c.Result;
        TfrmUpdate wizard(source);
        DialogScript script;
        script.Form("frmUpdate", [&](QDialog*) {
            EXPECT_EQ(wizard.ActivePage(), TfrmUpdate::tabStart);
            wizard.cmdNext->click();
            EXPECT_EQ(wizard.ActivePage(), TfrmUpdate::tabSearch);
            // Next is off while the search runs, so a second search cannot be started over the
            // first.
            EXPECT_FALSE(wizard.cmdNext->isEnabled());
            EXPECT_EQ(wizard.lblSearchProgress->text(), "Connecting...");
            source.Answer();
            EXPECT_EQ(wizard.ActivePage(), c.Page);
            EXPECT_TRUE(wizard.cmdNext->isEnabled());
            wizard.cmdNext->click();
            if (c.NextResult == 0) {
                EXPECT_EQ(wizard.lblAvailVersion->text(), "6.0090");
                EXPECT_EQ(wizard.ActivePage(), TfrmUpdate::tabPostFinished);
                // For "newer" the first Next moved to the last page and this one closes the wizard
                // with mrOk. That is why a NextResult of 0 stands for mrOk below.
                wizard.cmdNext->click();
            }
        });
        EXPECT_EQ(ShowModal(&wizard), c.NextResult == 0 ? mrOk : c.NextResult);
    }
}

TEST_F(Help, UpdateWizardFailureShowsItsReasonNextRetriesCancelStops)
{
    FakeSource source;
    source.answers << TUpdateResult{false, {}, {}, "Host not found"} << TUpdateResult{true, "6.0082", {}, {}};
    TfrmUpdate wizard(source);
    DialogScript script;
    script.Form("frmUpdate", [&](QDialog*) {
        wizard.cmdNext->click();
        source.Answer();
        EXPECT_EQ(wizard.ActivePage(), TfrmUpdate::tabFail);
        EXPECT_EQ(wizard.lblFailReason->text(), "Host not found");
        // On the failure page Next starts a new search, which the count of 2 confirms and which
        // uses up the second queued answer.
        wizard.cmdNext->click();
        EXPECT_EQ(source.checks, 2);
        source.Answer();
        EXPECT_EQ(wizard.ActivePage(), TfrmUpdate::tabCurrentVersion);
        // Cancel while searching again stops the source.
        wizard.FormActivate();
        wizard.cmdNext->click();
        wizard.cmdCancel->click();
    });
    EXPECT_EQ(ShowModal(&wizard), mrCancel);
    EXPECT_GE(source.cancels, 1);
    // The third search was not answered. Without a callback, a late result has nothing left to
    // reach.
    EXPECT_FALSE(source.pending);
}

TEST_F(Help, TheWebSourceWithoutAnAddressFailsLaterWithAReason)
{
    // The braces matter: with parentheses this line would declare a function.
    TWebUpdateSource source{QUrl()};
    TUpdateResult got;
    bool called = false;
    source.Check([&](const TUpdateResult& r) {
        got = r;
        called = true;
    });
    // The failure may not be reported from inside Check(), so a caller can finish its own setup
    // before the callback runs.
    EXPECT_FALSE(called);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(called);
    EXPECT_FALSE(got.Ok);
    EXPECT_EQ(got.Reason, "No update address is set.");

    TUpdateResult parsed;
    // The text holds the version on its first line and the date on its second, with CR LF ends. A
    // page of HTML in its place must be refused.
    EXPECT_TRUE(ParseVersionText("6.0090\r\n01/05/2026\r\n", parsed));
    EXPECT_EQ(parsed.Version, "6.0090");
    EXPECT_EQ(parsed.ReleaseDate, "01/05/2026");
    EXPECT_FALSE(ParseVersionText("<html>not found</html>", parsed));
    EXPECT_GT(CompareVersions("6.0100", "6.0082"), 0);
    EXPECT_EQ(CompareVersions("6.0082", "6.0082"), 0);
}

// The web source against a server on this machine: one that answers, one that never does.
TEST_F(Help, TheWebSourceReadsTheVersionTextOrGivesUpAfterItsTimeOut)
{
    QTcpServer server;
    // No port is named, so the system picks a free one, and serverPort() supplies it for the
    // address below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    bool answer = true;
    QList<QTcpSocket*> held;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        held << socket;
        // The silent round accepts the connection and sends nothing, so it is the waiting for an
        // answer that runs out, not the connecting.
        if (!answer)
            return;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            // The length must match the body: "6.0090" and "01/05/2026" with their line ends are 8
            // and 12 bytes, 20 together.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n6.0090\r\n01/05/2026\r\n");
            socket->disconnectFromHost();
        });
    });
    const QUrl address(QString("http://127.0.0.1:%1/version.txt").arg(server.serverPort()));
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answers" : "silent");
        answer = answers;
        TWebUpdateSource source(address);
        // Far below the 5000 ms bound, so in the silent round the source gives up well before the
        // bound ends the loop.
        source.FTimeoutMs = 300;
        QEventLoop loop;
        TUpdateResult got;
        source.Check([&](const TUpdateResult& r) {
            got = r;
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a bound on the test, not a pause
        loop.exec();
        if (answers) {
            EXPECT_TRUE(got.Ok) << got.Reason.toStdString();
            EXPECT_EQ(got.Version, "6.0090");
        } else {
            EXPECT_FALSE(got.Ok);
            // The text tells the source's own time-out from a loop ended by the bound, which would
            // leave the result as it was created.
            EXPECT_EQ(got.Reason, "The update server did not answer in time.");
        }
    }
}

TEST_F(Help, TheUpdateCommandRunsTheWizardWithItsSource)
{
    FakeMainContext context;
    THelpCommands help(context, THelpHost{});
    FakeSource* made = nullptr;
    help.FUpdateSources = [&] {
        auto s = std::make_unique<FakeSource>();
        // A plain pointer, since the command owns the source and may have destroyed it by the end.
        // It is compared with null and not followed.
        made = s.get();
        return s;
    };
    DialogScript script;
    script.Form("frmUpdate", [](QDialog* form) { static_cast<TfrmUpdate*>(form)->cmdCancel->click(); });
    help.actUpdateExecute();
    EXPECT_TRUE(script.Done());
    EXPECT_NE(made, nullptr);
    // The global pointer has to be null again once the command returns, or it would point at a
    // closed wizard.
    EXPECT_EQ(frmUpdate, nullptr);
}

}  // namespace

#include "test_help.moc"
