// The single-loop panel window against the single-loop panel emulator over a pseudo-terminal: the
// port it opens, the requests it sends, what each failure of the line tells the user, the
// command-line start's retries and exit status, and the window's own state around a transfer.
#include <QDir>
#include <QFontDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "comms/YorvRetrieve.h"
#include "comms/YorvSend.h"
#include "comms/ZpPanelCommands.h"
#include "comms/ZpYorv.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ComPort.h"
#include "tests/comms/CommsFixture.h"
#include "tests/comms/YorvProject.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SingleLoopEmulator.h"

namespace {

using TFault = TSingleLoopEmulator::TFault;

const QString kDataCorruption = QStringLiteral("There was a Data corruption during transfer");
const QString kPortFailed = QStringLiteral("Failed to open COM port - please set up in the Options menu");
const QString kRetrieved = QStringLiteral("Configuration Successfully Retrieved");
const QString kTransferred = QStringLiteral("Configuration successfully transferred");
const QString kSendNewerPanel = QStringLiteral(
    "The Panel you are trying to connect to has an newer version of protocol than your configuration has "
    "specified.\rTo Correct this - Edit the Panel settings and Change the Version to Yorv 1/2.\rThe "
    "Configuration has not been transfered this time.");
const QString kSendWrongLoopH = QStringLiteral(
    "Cannot send configuration to panel!\r\n\r\nThis is because the loop protocol you are using is "
    "incompatable with the panel protocol.\r\nSpecify the Maviro protocol to download to this panel in the "
    "future.");
const QString kSendIncompatible = QStringLiteral(
    "Cannot establish a link to the panel!\r\nThis may be due to incompatiblity between this version of the "
    "configuration\r\n program and the firmware on the panel. Check the Panel protocol version, it may be too "
    "old or invalid.");
const QString kSendNoLink = QStringLiteral(
    "Cannot establish a link to the panel!\r\n\r\nCheck that the serial cable is correctly connected and that "
    "thecorrect COM port is selected in the File/Options menu\rCheck that the panel Write Enable switch is on "
    "and the\r\"PC CONFIGURATION, Awaiting Link, system not operational\" menu option has been selected.");

constexpr int kSensorType = 11;  // panel code 136 on an "H" loop

QStringList Repeat(const QString& line, int times)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines << line;
    return lines;
}

// What an "H" 1.9 panel holds after a send: sensors at 1 and 3, a base sounder at 130 under 3, no
// actions or disablements.
QStringList ExamplePanel()
{
    QStringList lines{"LMain entrance", "P1234", "O30", "G1", "Y480~480~480~480~480~0~1439~", "N1080~1080~1080~1080~1080~0~0~",
                      "R2", "Z10"};
    lines << "T1~" << Repeat("T0~Spare", 15) << Repeat("A3~0~Input", 24);
    for (int address : {1, 3})
        lines << QStringLiteral("D%1~136").arg(address) << Repeat("S2~16~0~75~0~0~0~Office", SubAddressCountOf(kSensorType));
    lines << "D130~0" << "S4~1~10~0~0~0~0~Base";
    return lines;
}

// The lines a send of the project gives the panel, "X" included.
QStringList PlannedLines(TNetwork& net)
{
    QStringList lines;
    for (const TYorvSendLine& line : BuildYorvSend(net).Lines)
        lines << line.Payload;
    return lines;
}

// The requests a retrieval of `stored` makes: "e", one per stored line in its order, "b", "x".
QStringList RequestsFor(const QStringList& stored)
{
    QStringList requests{"e"};
    for (const QString& line : stored)
        requests << line.left(1).toLower();
    return requests << "b" << "x";
}

class YorvLink : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TSingleLoopEmulator panel;
    TYorvProject project;  // an empty single-panel project
    std::unique_ptr<TfrmYorv> form;

    void SetUp() override
    {
        ASSERT_TRUE(panel.IsValid());
        // COM3 is the panel; COM4 names no device.
        qputenv("PELLORIN_COM3", panel.DevicePath().toLocal8Bit());
        qputenv("PELLORIN_COM4", dir.filePath("no-such-port").toLocal8Bit());
        form = std::make_unique<TfrmYorv>();
        frmYorv = form.get();
        form->CharTimeoutMs = kReplyWaitMs;
        form->RetryStepMs = 1;
    }
    void TearDown() override
    {
        frmYorv = nullptr;
        form.reset();
        qunsetenv("PELLORIN_COM3");
        qunsetenv("PELLORIN_COM4");
    }
    TNetwork& Net() { return project.Net; }
    void ProjectWithPanel() { project.BuildSmall('H', true); }

    // Opens the window as RI Dururuz does (Options index 2: COM3) and presses a transfer button;
    // the transfer is over when this returns.
    void Press(QPushButton* TfrmYorv::*button)
    {
        form->SetupConnection(&Net(), 2, TCommandLine{false});
        form->show();
        (form.get()->*button)->click();
    }
    // A transfer of `net` whose button is enabled and that ends with `message` alone.
    void Transfer(TNetwork& net, QPushButton* TfrmYorv::*button, const QString& message)
    {
        DialogScript script;
        script.Message(message);
        form->SetupConnection(&net, 2, TCommandLine{false});
        form->show();
        EXPECT_TRUE((form.get()->*button)->isEnabled());
        (form.get()->*button)->click();
        EXPECT_TRUE(script.Done());
    }

    void ExpectIdleAfterFailure()
    {
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Transferring());
        EXPECT_TRUE(form->cmdretireve->isEnabled());
        EXPECT_TRUE(form->pnlProgRet->isHidden());
        EXPECT_TRUE(form->pnlProgSend->isHidden());
        EXPECT_EQ(form->ProgRetrv->value(), 0);
    }
};

// Exposes the panel commands' hand-over to the window, which RI Dururuz makes for a single-panel
// project.
struct TSinglePanelCommands : TPanelCommands {
    using TPanelCommands::TPanelCommands;
    using TPanelCommands::ShowSinglePanelLink;
};

TEST_F(YorvLink, ThePortIsComPortPlusOneFromOptionsAndThePortItselfFromTheCommandLine)
{
    struct TCase {
        int port;
        bool commandLine;
        int com;
    };
    for (const TCase c : {TCase{2, false, 3}, TCase{3, true, 3}, TCase{0, false, 1}}) {
        form->SetupConnection(&Net(), c.port, TCommandLine{c.commandLine});
        EXPECT_EQ(form->ComPort()->ComNumber, c.com) << c.port << (c.commandLine ? " A" : "");
    }

    // RI Dururuz hands the Options index over.
    FakeMainContext context;
    context.Settings().FCommPort = 2;
    TSinglePanelCommands commands(context, &context.poll);
    form->SetupConnection(&Net(), 0, TCommandLine{false});
    DialogScript script;
    int shownOn = 0;
    script.Form("frmYorv", [&](QDialog*) {
        shownOn = form->ComPort()->ComNumber;
        EXPECT_EQ(form->pgcmain->currentIndex(), 0);
        EXPECT_FALSE(form->cmdSend->isEnabled());  // the project holds no panel
        form->cmdclose->click();
    });
    commands.ShowSinglePanelLink();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shownOn, 3);
}

// Each way the line can fail at the first reply, and a failure further on: the message shown, and
// the window left open and idle.
TEST_F(YorvLink, RetrievalFailuresOverTheLineShowTheMessageInForce)
{
    struct TCase {
        const char* name;
        std::function<void(TSingleLoopEmulator&)> arrange;
        QStringList messages;
    };
    const std::vector<TCase> cases = {
        {"silent panel", [](TSingleLoopEmulator& p) { p.Inject(TFault::Silent); }, {kYorvNoLinkMessage}},
        {"bad checksum", [](TSingleLoopEmulator& p) { p.Inject(TFault::BadChecksum); },
         {kDataCorruption, kYorvNoLinkMessage}},
        {"wrong letter", [](TSingleLoopEmulator& p) { p.Inject(TFault::WrongLetter); }, {kYorvNoLinkMessage}},
        {"over-long line", [](TSingleLoopEmulator& p) { p.Inject(TFault::Overlong); }, {kYorvNoLinkMessage}},
        {"newer firmware", [](TSingleLoopEmulator& p) { p.Version = "2.0"; }, {kYorvIncompatibleMessage}},
        {"empty panel", [](TSingleLoopEmulator&) {}, {kYorvNoDevicesMessage}},
        {"silent after the text", [](TSingleLoopEmulator& p) {
             p.Stored = ExamplePanel();
             p.Inject(TFault::None, 2);
             p.Inject(TFault::Silent);
         },
         {kYorvTransferErrorMessage}},
        {"corrupt device line", [](TSingleLoopEmulator& p) {
             p.Stored = ExamplePanel();
             p.Inject(TFault::None, 1 + 8 + 16 + 24);
             p.Inject(TFault::BadChecksum);
         },
         {kDataCorruption, kYorvTransferErrorMessage}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        panel.Version = "1.9";
        panel.Stored.clear();
        c.arrange(panel);
        {
            DialogScript script;
            for (const QString& m : c.messages)
                script.Message(m);
            Press(&TfrmYorv::cmdretireve);
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(form->ErrorText(), c.messages.last());
        ExpectIdleAfterFailure();
        EXPECT_EQ(Net().NodeCount(), 0);  // nothing reached the project
        form->cmdclose->click();
    }
}

// The example "H" panel read into an empty project: every stored line asked for in order, "x" at
// the end, and the panel, its loop of three devices and the base sounder under 3 in the project.
TEST_F(YorvLink, RetrievalAsksForEveryStoredLineInOrderThenEndsWithX)
{
    panel.Stored = ExamplePanel();
    {
        DialogScript script;
        script.Message(kRetrieved);
        form->SetupConnection(&project.Net, 2, TCommandLine{false});
        form->show();
        EXPECT_FALSE(form->cmdSend->isEnabled());  // nothing to send yet
        form->cmdretireve->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(form->ErrorText().isEmpty());
    EXPECT_FALSE(form->isVisible());  // a good retrieval closes the window
    RunUntil([&] { return panel.Received.size() >= RequestsFor(panel.Stored).size(); });
    EXPECT_EQ(panel.Received.join(' ').toStdString(), RequestsFor(panel.Stored).join(' ').toStdString());
    EXPECT_TRUE(panel.Faults.isEmpty()) << panel.Faults.join('\n').toStdString();

    EXPECT_EQ(project.Net.NodeCount(), 1);
    for (int address : {1, 3, 130})
        EXPECT_GE(project.PointRecNo(address, 0), 0) << address;
    ASSERT_GE(project.PointRecNo(3, 0), 0);
    EXPECT_EQ(project.Devices().FRecord.HasBaseSounder, 1);
}

TEST_F(YorvLink, CloseIsRefusedWhileATransferRuns)
{
    panel.Inject(TFault::Silent);
    form->CharTimeoutMs = 4 * kReplyWaitMs;
    bool visibleAfterClose = false;
    QTimer::singleShot(kReplyWaitMs / 3, form.get(), [&] {
        EXPECT_TRUE(form->Transferring());
        form->cmdclose->click();
        form->reject();
        visibleAfterClose = form->isVisible();
    });
    {
        DialogScript script;
        script.Message(kYorvNoLinkMessage);
        Press(&TfrmYorv::cmdretireve);
    }
    EXPECT_TRUE(visibleAfterClose);
    ExpectIdleAfterFailure();
    EXPECT_TRUE(form->ComPort()->IsOpen());  // a retrieval leaves the port open until the window closes
    form->cmdclose->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ComPort()->IsOpen());
}

TEST_F(YorvLink, APortThatWillNotOpenIsToldAndNothingIsSent)
{
    ProjectWithPanel();
    form->SetupConnection(&Net(), 3, TCommandLine{false});  // COM4
    form->show();
    {
        DialogScript script;
        script.Message(kPortFailed, TMsgDlgType::mtError);
        form->cmdSend->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(form->cmdSend->isEnabled());
    EXPECT_TRUE(form->cmdretireve->isEnabled());

    // The monitor on such a port says nothing and stays stopped.
    form->pgcmain->setCurrentIndex(2);
    form->cmdStartMonitor->click();
    EXPECT_EQ(form->cmdStartMonitor->text(), "Start");
    EXPECT_FALSE(form->TimerMonitor->isActive());
    form->cmdclose->click();
}

TEST_F(YorvLink, MonitorStopsWhenThePageChanges)
{
    form->SetupConnection(&Net(), 2, TCommandLine{false});
    form->show();
    form->pgcmain->setCurrentIndex(2);
    form->cmdStartMonitor->click();
    EXPECT_EQ(form->cmdStartMonitor->text(), "Stop");
    EXPECT_TRUE(form->TimerMonitor->isActive());
    form->pgcmain->setCurrentIndex(0);
    EXPECT_EQ(form->cmdStartMonitor->text(), "Start");
    EXPECT_FALSE(form->TimerMonitor->isActive());
    EXPECT_TRUE(form->ComPort()->IsOpen());  // a stopped monitor leaves the port open
    form->cmdclose->click();
}

// The monitor's Font button: a confirmed font becomes the text's, cancelling keeps the old one.
TEST_F(YorvLink, MonitorFontIsChosenInTheFontDialog)
{
    form->SetupConnection(&Net(), 2, TCommandLine{false});
    form->pgcmain->setCurrentIndex(2);
    const QFont before = form->txtcom->font();
    QFont chosen(QStringLiteral("Courier"), 17);
    DialogScript script;
    script.Form("FontDialog", [](QDialog* dialog) { dialog->reject(); });
    script.Form("FontDialog", [&](QDialog* dialog) {
        EXPECT_EQ(static_cast<QFontDialog*>(dialog)->currentFont().pointSize(), 12);
        static_cast<QFontDialog*>(dialog)->setCurrentFont(chosen);
        dialog->accept();
    });
    form->cmdFont2->click();
    EXPECT_EQ(form->txtcom->font(), before);
    form->cmdFont2->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(form->txtcom->font().pointSize(), 17);
}

// The "A 3" start on a panel that never answers: the first attempt and three more after growing
// pauses, each asking the panel on COM3 for its version, then the last message and a failing
// status.
TEST_F(YorvLink, CommandLineSendRetriesThreeTimesThenWarnsAndFails)
{
    ProjectWithPanel();
    panel.Inject(TFault::Silent, TSingleLoopEmulator::Always);
    form->CharTimeoutMs = kExpiringWaitMs;
    // A press of Send while the attempts run (the window answers during the waits) starts nothing.
    bool pressed = false;
    QObject::connect(&panel, &TSingleLoopEmulator::LineReceived, form.get(), [&] {
        if (!std::exchange(pressed, true))
            form->cmdSendClick();
    });
    DialogScript script;
    script.Form("frmYorv", [&](QDialog*) { RunUntil([&] { return !form->isVisible(); }, 20000); });
    script.Message(kSendNoLink);
    const int status = RunSingleLoopTransfer(Net(), 3);
    EXPECT_TRUE(script.Done());
    EXPECT_NE(status, 0);
    EXPECT_EQ(form->RetryDelay(), 3 * form->RetryStepMs);  // the pauses grew by a step each time
    EXPECT_FALSE(form->ComPort()->IsOpen());
    RunUntil([&] { return panel.Received.size() >= 4; });
    EXPECT_EQ(panel.Received, QStringList(4, QStringLiteral("F")));
}

// The line goes away during the first attempt: the port cannot be reopened, which is told once,
// and the attempts end there with the window waiting for the user.
TEST_F(YorvLink, CommandLineSendEndsItsAttemptsWhenThePortCannotBeReopened)
{
    ProjectWithPanel();
    panel.Inject(TFault::CutLine);
    DialogScript script;
    script.Form("frmYorv", [&](QDialog*) {
        RunUntil([&] { return form->RetryDelay() > 0 && !form->Transferring(); }, 20000);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->cmdSend->isEnabled());
        form->cmdclose->click();
    });
    script.Message(kPortFailed, TMsgDlgType::mtError);
    EXPECT_NE(RunSingleLoopTransfer(Net(), 3), 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(form->RetryDelay(), form->RetryStepMs);
}

// A project without a panel sends nothing, says nothing, and does not count as sent.
TEST_F(YorvLink, CommandLineStartWithoutAPanelEndsWithAFailingStatus)
{
    DialogScript script;
    script.Form("frmYorv", [&](QDialog*) { RunUntil([&] { return !form->isVisible(); }, 20000); });
    EXPECT_NE(RunSingleLoopTransfer(Net(), 3), 0);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(panel.Received.isEmpty());
}

// The small project sent over the line in each form, then read back into an empty project: the
// panel stored every line the send planned, and the project read back would send the same lines.
TEST_F(YorvLink, SendThenRetrieveOverTheLineRoundTrips)
{
    const struct {
        char Protocol;
        bool V19;
        bool BaseSounder = false;   // the "A" project's sounder at 10 with a base sounder at 137
        bool ModeWords = false;     // the "H" project's multi-sensor at 5 with its mode words
        bool ExtendedTwin = false;  // the "A" project's two-point extended twins at 64 and 65
    } forms[] = {{'H', true},
                 {'A', true},
                 {'H', false},
                 {'A', true, true},
                 {.Protocol = 'H', .V19 = true, .ModeWords = true},
                 {.Protocol = 'A', .V19 = true, .ExtendedTwin = true}};
    for (const auto& f : forms) {
        SCOPED_TRACE(std::string(1, f.Protocol) + (f.V19 ? " 1.9" : " 1.8") + (f.BaseSounder ? " base sounder" : "")
                     + (f.ModeWords ? " mode words" : "") + (f.ExtendedTwin ? " extended twin" : ""));
        panel.Letter = f.Protocol;
        panel.Version = f.V19 ? "1.9" : "1.8";
        panel.Stored.clear();
        panel.Received.clear();
        TYorvProject sent;
        sent.BuildSmall(f.Protocol, f.V19, f.ModeWords);
        if (f.BaseSounder)
            sent.AddBaseSounderA();
        if (f.ExtendedTwin)
            sent.AddExtendedTwinA();
        const QStringList planned = PlannedLines(sent.Net);
        Transfer(sent.Net, &TfrmYorv::cmdSend, kTransferred);
        EXPECT_TRUE(form->ErrorText().isEmpty());
        EXPECT_FALSE(form->ComPort()->IsOpen());  // a send closes the port in every case
        EXPECT_TRUE(form->pnlProgSend->isHidden());
        EXPECT_EQ(panel.Stored.join('\n').toStdString(), planned.join('\n').toStdString());
        EXPECT_TRUE(panel.Faults.isEmpty()) << panel.Faults.join('\n').toStdString();

        TYorvProject read;
        Transfer(read.Net, &TfrmYorv::cmdretireve, kRetrieved);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(read.Net.NodeCount(), 1);
        EXPECT_EQ(PlannedLines(read.Net).join('\n').toStdString(), planned.join('\n').toStdString());
        form->ComPort()->Close();
    }
}

// A line break or carriage return in a text the lines carry never reaches a frame: the panel takes
// every line, the send is reported done, and a retrieval gives each text back as stored, the break
// a blank. The panel text is the worst case: what follows its return sums to a multiple of 256, so
// a line cut at the return would check, be acknowledged, and leave the rest as a bad frame the
// program never hears of.
TEST_F(YorvLink, ALineBreakInATextNeverSplitsAFrame)
{
    panel.Letter = 'H';
    panel.Version = "1.9";
    TYorvProject sent;
    sent.BuildSmall('H', true);
    ASSERT_TRUE(sent.Nodes().First());
    sent.Nodes().FRecord.PanelText = QStringLiteral("Dis\rable_");
    ASSERT_TRUE(sent.Nodes().Post());
    sent.Point(1, 0).Location = QStringLiteral("Off\r\nice");
    sent.Subs().Post();
    ASSERT_TRUE(sent.Net.FActions->First());
    sent.Net.FActions->FRecord.Name = QStringLiteral("Do\nors");
    ASSERT_TRUE(sent.Net.FActions->Post());
    Transfer(sent.Net, &TfrmYorv::cmdSend, kTransferred);
    EXPECT_TRUE(panel.Faults.isEmpty()) << panel.Faults.join('\n').toStdString();
    EXPECT_TRUE(panel.Stored.contains(QStringLiteral("LDis able_"))) << panel.Stored.join('\n').toStdString();
    for (const QString& line : panel.Stored)
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();

    TYorvProject read;
    Transfer(read.Net, &TfrmYorv::cmdretireve, kRetrieved);
    ASSERT_TRUE(read.Nodes().First());
    EXPECT_EQ(read.Nodes().FRecord.PanelText.str(), "Dis able_");
    EXPECT_EQ(read.Point(1, 0).Location.str(), "Off ice");
    ASSERT_TRUE(read.Net.FActions->First());
    EXPECT_EQ(read.Net.FActions->FRecord.Name.str(), "Do ors");
    form->ComPort()->Close();
}

// Sends that end before the panel settings: what the panel answered to "F" and "Q", and projects
// the panel could not take whole, which send nothing at all. Each leaves the window open and idle
// with its message, and the port closed.
TEST_F(YorvLink, SendFailuresShowTheirMessageAndStopTheLines)
{
    struct TCase {
        const char* name;
        char projectProtocol;
        bool projectV19;
        std::function<void(TYorvProject&, TSingleLoopEmulator&)> arrange;
        QStringList messages;
        QStringList received;
    };
    const std::vector<TCase> cases = {
        {"silent panel", 'H', true, [](TYorvProject&, TSingleLoopEmulator& p) { p.Inject(TFault::Silent); },
         {kSendNoLink}, {"F"}},
        {"1.9 panel, 1.8 project", 'H', false, [](TYorvProject&, TSingleLoopEmulator&) {}, {kSendNewerPanel}, {"F"}},
        {"unknown version", 'H', true, [](TYorvProject&, TSingleLoopEmulator& p) { p.Version = "2.0"; },
         {kSendIncompatible}, {"F"}},
        {"bad checksum", 'H', true, [](TYorvProject&, TSingleLoopEmulator& p) { p.Inject(TFault::BadChecksum); },
         {kDataCorruption, kSendNoLink}, {"F"}},
        {"A panel, H project", 'H', true, [](TYorvProject&, TSingleLoopEmulator& p) { p.Letter = 'A'; },
         {kSendWrongLoopH}, {"F", "QH"}},
        {"silent after the text", 'H', true,
         [](TYorvProject&, TSingleLoopEmulator& p) {
             p.Inject(TFault::None, 3);
             p.Inject(TFault::Silent);
         },
         {kYorvSendErrorMessage}, {"F", "QH", "LMain entrance", "O30"}},
        {"no I/O module", 'H', true,
         [](TYorvProject& project, TSingleLoopEmulator&) {
             ASSERT_TRUE(project.Nodes().First());
             project.Nodes().DeleteIOModule(0);
         },
         {kYorvSendErrorMessage}, {}},
        {"safety flag 2", 'A', true,
         [](TYorvProject& project, TSingleLoopEmulator& p) {
             p.Letter = 'A';
             ASSERT_TRUE(project.Nodes().First());
             project.Nodes().FRecord.IntrinsicallySafe = 2;
             ASSERT_TRUE(project.Nodes().Post());
         },
         {kYorvSendErrorMessage}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        panel.Version = "1.9";
        panel.Letter = 'H';
        panel.Received.clear();
        TYorvProject small;
        small.BuildSmall(c.projectProtocol, c.projectV19);
        c.arrange(small, panel);
        {
            DialogScript script;
            for (const QString& m : c.messages)
                script.Message(m);
            form->SetupConnection(&small.Net, 2, TCommandLine{false});
            form->show();
            form->cmdSend->click();
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(form->ErrorText(), c.messages.last());
        EXPECT_EQ(form->ExitStatus(), 1);
        EXPECT_FALSE(form->ComPort()->IsOpen());
        EXPECT_TRUE(form->cmdSend->isEnabled());
        EXPECT_TRUE(form->pnlProgSend->isHidden());
        RunUntil([&] { return panel.Received.size() >= c.received.size(); }, kReplyWaitMs);
        EXPECT_EQ(panel.Received, c.received);
        EXPECT_TRUE(panel.Stored.isEmpty());  // nothing reached the panel's configuration
        form->cmdclose->click();
    }
}

// A retrieval that fails after the devices were read leaves the project as it was: it would send
// exactly what it sent before.
TEST_F(YorvLink, AFailedRetrievalLeavesTheProjectAsItWas)
{
    ProjectWithPanel();
    const QStringList before = PlannedLines(project.Net);
    panel.Stored = ExamplePanel();
    panel.Stored << Repeat(QStringLiteral("K1~0~0~Too many"), 41);  // "b41~0": one action too many
    {
        DialogScript script;
        script.Message(kYorvTransferErrorMessage);
        form->SetupConnection(&project.Net, 2, TCommandLine{false});
        form->show();
        form->cmdretireve->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(panel.Received.last(), QStringLiteral("b"));  // every device was read first
    EXPECT_EQ(PlannedLines(project.Net), before);
    form->cmdclose->click();
}

}  // namespace
