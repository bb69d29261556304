// The program's end while the panel link waits: the search for a panel on the cable polls a line
// that never answers, and File > Exit or the desktop's session ending comes in the middle of its
// wait. The program must end, and let the line go. A quit the user refuses must leave the link as
// it was. Each way runs in a process of its own, bounded, since a wait that the quitting
// application cannot end spins for ever.
#include <QSerialPort>

#include <gtest/gtest.h>

#include "comms/ZpPC.h"
#include "comms/ZpPanelCommands.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/PanelEmulator.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// A wait no reply ends: only the program's end can.
constexpr int kNoReplyEndsMs = 3600 * 1000;

struct TQuitWay {
    const char* name;
    std::function<void(TfrmMain&)> quit;
};

const TQuitWay kQuitWays[] = {
    {"File > Exit", [](TfrmMain& main) { main.mnuExitClick(); }},
    // The session manager's last word reaches the program as the application's quit, which closes
    // its windows first.
    {"the desktop session ending", [](TfrmMain&) { QCoreApplication::quit(); }},
};

class ProgramEnd : public MainWindowTest {
protected:
    // In the child: the project open, its search for a panel started by the poll's timer on a line
    // where nothing answers, and `way` taken once the line has the search's request. The faults
    // found once the application's loop has returned.
    QStringList QuitDuringTheSearch(const TQuitWay& way)
    {
        QStringList faults;
        TPanelEmulator line;
        line.Inject(TPanelEmulator::TFault::Silent, TPanelEmulator::Always);
        qputenv("PELLORIN_COM1", line.DevicePath().toLocal8Bit());
        TfrmPC pc;
        frmPC = &pc;
        DialogScript noMessages;
        BuildProject();
        main->SetModified(false);
        main->Settings().FCommPort = 0;
        main->Settings().FAutoConn = true;
        main->Panels().DetectTimeoutMs = kNoReplyEndsMs;
        main->show();

        bool asked = false;
        QObject::connect(&line, &TPanelEmulator::RequestReceived, main.get(), [&] {
            if (!std::exchange(asked, true))
                way.quit(*main);
        });
        QTimer::singleShot(0, main.get(), [this] { main->tmrPollTimer(); });
        QApplication::exec();

        if (!asked)
            faults << "the search sent nothing to the line";
        if (main->isVisible())
            faults << "the main window is still shown";
        if (pc.IsWaiting())
            faults << "the search still waits";
        if (pc.PortOpen())
            faults << "the line is still open";
        // Another program can take the line: the port is closed and its lock file gone.
        QSerialPort other;
        other.setPortName(line.DevicePath());
        if (!other.open(QIODevice::ReadWrite))
            faults << "another program cannot open the line: " + other.errorString();
        if (!noMessages.Messages().isEmpty())
            faults << "messages were shown: " + noMessages.Messages().join(" | ");
        frmPC = nullptr;
        return faults;
    }

    // In the child: the project open with changes, `way` taken and refused with Cancel at the close
    // question; then the search for a panel on a line where panel 1 answers. The faults found.
    QStringList RefuseTheQuitThenSearch(const TQuitWay& way)
    {
        QStringList faults;
        TPanelEmulator line;
        line.AddPanel(1);
        qputenv("PELLORIN_COM1", line.DevicePath().toLocal8Bit());
        TfrmPC pc;
        frmPC = &pc;
        BuildProject();
        main->SetModified(true);
        main->Settings().FCommPort = 0;
        main->Settings().FAutoConn = true;
        main->show();

        // The application's quit comes while its loop runs; the loop is then left as a test leaves
        // it, without asking the windows again.
        QStringList asked;
        bool shown = false;
        QTimer::singleShot(0, main.get(), [&] {
            {
                DialogScript script;
                script.MessageContaining(QStringLiteral("Do you want to save the current project"), mrCancel);
                way.quit(*main);
                asked = script.Messages();
            }
            shown = main->isVisible();
            main->tmrPollTimer();
            QCoreApplication::exit(0);
        });
        DialogScript noOtherMessages;
        QApplication::exec();

        if (asked.size() != 1)
            faults << "the close question was not asked once: " + asked.join(" | ");
        if (!shown)
            faults << "the main window closed";
        if (main->Panels().StatusNode() != 1)
            faults << "the search did not find the panel on the line";
        if (!noOtherMessages.Messages().isEmpty())
            faults << "messages were shown: " + noOtherMessages.Messages().join(" | ");
        frmPC = nullptr;
        return faults;
    }
};

TEST_F(ProgramEnd, QuittingWhileTheSearchWaitsOnASilentLineEndsAndClosesTheLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TQuitWay& way : kQuitWays) {
        SCOPED_TRACE(way.name);
        EXPECT_EXIT(RunBoundedChild([&] { return QuitDuringTheSearch(way); }), ::testing::ExitedWithCode(0), "");
    }
}

// A quit the user refuses leaves the program as it was: the panel link's waits still wait for the
// panel rather than end at once as they do once the program is quitting.
TEST_F(ProgramEnd, AQuitRefusedAtTheCloseQuestionLeavesThePanelLinkWorking)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const TQuitWay& way : kQuitWays) {
        SCOPED_TRACE(way.name);
        EXPECT_EXIT(RunBoundedChild([&] { return RefuseTheQuitThenSearch(way); }), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
