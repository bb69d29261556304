// The transfer and network-search windows, and the emulator run as its own program.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>

#include "platform/ListView.h"
#include "tests/comms/CommsFixture.h"

namespace {

using Windows = CommsTest;

TEST_F(Windows, TransferWindowPlacesTheDestinationOnTheRight)
{
    struct Case {
        QString from, to;
        int panelLeft, computerLeft;
    };
    const Case cases[] = {{"PC", "Panel", 237, 15}, {"Panel", "Computer", 15, 237}};
    for (const Case& c : cases) {
        trans->SetDirection(c.from, c.to);
        EXPECT_EQ(trans->lblFrom->text(), c.from);
        EXPECT_EQ(trans->lblTo->text(), c.to);
        EXPECT_EQ(trans->ImgPnl->x(), c.panelLeft);
        EXPECT_EQ(trans->imgCPU->x(), c.computerLeft);
    }
}

// The two ends of a transfer are pictures from the program's picture set, inside their boxes, and
// no text of the window is cut. With PELLORIN_SCREENSHOT_DIR set, the window is also photographed
// into that folder.
TEST_F(Windows, TransferWindowDrawsBothEndsAndCutsNoText)
{
    trans->show();
    const auto image = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
    for (QLabel* picture : {trans->ImgPnl, trans->imgCPU}) {
        SCOPED_TRACE(picture->objectName().toStdString());
        ASSERT_FALSE(picture->pixmap().isNull());
        EXPECT_TRUE(picture->text().isEmpty());
        EXPECT_TRUE(picture->contentsRect().contains(QRect(QPoint(0, 0), picture->pixmap().deviceIndependentSize().toSize())));
    }
    const QSize size = trans->imgCPU->pixmap().size();
    EXPECT_EQ(image(trans->imgCPU->pixmap()), image(QIcon(":/pictures/computer.svg").pixmap(size)));
    EXPECT_EQ(image(trans->ImgPnl->pixmap()), image(QIcon(":/pictures/01.svg").pixmap(size)));
    EXPECT_NE(image(trans->imgCPU->pixmap()), image(trans->ImgPnl->pixmap()));

    trans->SetNodeAddress(64);
    trans->SetDirection("Computer", "Panel");
    for (const QLabel* label : trans->findChildren<QLabel*>()) {
        if (label->pixmap().isNull() && !label->text().isEmpty()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth(), label->width())
                << label->objectName().toStdString() << ": " << label->text().toStdString();
        }
    }
    if (const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR"); !folder.isEmpty())
        trans->grab().save(QDir(folder).filePath(QStringLiteral("transfer-window.png")));
    trans->hide();
}

TEST_F(Windows, TransferWindowProgressStopsAtItsMaximum)
{
    trans->SetRange(2);
    trans->StepProgress();
    trans->StepProgress();
    trans->StepProgress();
    EXPECT_EQ(trans->pgbCurrentTrans->value(), 2);
    trans->SetRange(5);
    EXPECT_EQ(trans->pgbCurrentTrans->value(), 0);
    trans->SetNodeAddress(12);
    EXPECT_EQ(trans->lblAddr->text(), "12");
    EXPECT_EQ(trans->windowTitle(), "Processing");
}

TEST_F(Windows, EscapeInTheTransferWindowCancels)
{
    trans->show();
    EXPECT_TRUE(trans->IsAnimating());
    emu.Inject(TPanelEmulator::TFault::Silent, TPanelEmulator::Always);
    DuringWait([&] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(trans.get(), &esc);
    }, 20);
    EXPECT_TRUE(pc->ReadPanelRecord(Attached).isEmpty());
    EXPECT_TRUE(pc->FCancel);
    EXPECT_FALSE(trans->isVisible());
    EXPECT_FALSE(trans->IsAnimating());
}

TEST_F(Windows, PacketLampLightsWhenBytesArriveAndTheTimeOutBarMoves)
{
    trans->show();
    EXPECT_FALSE(trans->shpon->isVisible());
    emu.SendRaw(Bytes({0x00}));
    EXPECT_TRUE(RunUntil([&] { return trans->shpon->isVisible(); }));
    EXPECT_TRUE(RunUntil([&] { return !trans->shpon->isVisible(); }));

    // The bar moves every 50 ms: this wait is long enough for it to move at least once.
    pc->SendPacket(Nobody, 0x05, Bytes({0}));
    EXPECT_FALSE(pc->WaitReply(150));
    EXPECT_EQ(trans->progtimeout->maximum(), 150);
    EXPECT_GT(trans->progtimeout->value(), 0);
}

TEST_F(Windows, SearchWindowShowsThePanelAndClearsItsFlagsWhenShown)
{
    netfnd->FStop = netfnd->FSkip = true;
    new QTreeWidgetItem(netfnd->lstView, {"05"});
    netfnd->show();
    EXPECT_FALSE(netfnd->FStop);
    EXPECT_FALSE(netfnd->FSkip);
    EXPECT_EQ(netfnd->lstView->topLevelItemCount(), 0);
    netfnd->ShowPanelNumber(7);
    EXPECT_EQ(netfnd->lblPanel->text(), "07");
    netfnd->cmdSkipClick();
    EXPECT_TRUE(netfnd->FSkip);
    netfnd->hide();
}

// The bar tells how many of the addresses are done, empty at the first and again at each showing.
TEST_F(Windows, SearchWindowBarFollowsTheAddresses)
{
    QProgressBar* bar = netfnd->aniNetFind;
    netfnd->SetAddressRange(1, 64);
    netfnd->show();
    const struct {
        int node, done;
    } cases[] = {{1, 0}, {2, 1}, {33, 32}, {64, 63}};
    for (const auto& c : cases) {
        netfnd->ShowPanelNumber(c.node);
        EXPECT_EQ(bar->value() - bar->minimum(), c.done) << c.node;
        EXPECT_EQ(bar->maximum() - bar->minimum(), 64);
    }
    netfnd->hide();
    netfnd->show();
    EXPECT_EQ(bar->value(), bar->minimum());
    netfnd->hide();
}

// The emulator as a program of its own, with the link opening the device it prints.
TEST(Panelsim, ServesTheNetworkGivenOnItsCommandLine)
{
    QProcess sim;
    const QByteArray device = StartPanelsim(sim, {"4", "9"});
    ASSERT_FALSE(device.isEmpty());
    qputenv("PELLORIN_COM1", device);
    {
        TfrmPC pc;
        pc.Timeouts = {kReplyWaitMs, kReplyWaitMs, kReplyWaitMs, kReplyWaitMs, 4, 0, kReplyWaitMs};
        ASSERT_TRUE(pc.OpenPort(1));
        EXPECT_TRUE(pc.IdentifyPanel(4, false));
        EXPECT_EQ(pc.ReadPanelName(9), "Panel 9");
        pc.SendPacket(TfrmPC::AttachedPanel, 0x02, Bytes({0}));
        ASSERT_TRUE(pc.WaitReply(kReplyWaitMs));
        EXPECT_EQ(pc.ReplyAddress(), 4);
        EXPECT_EQ(pc.SendClassB(9, 1, 9), TSendResult::Sent);
    }
    qunsetenv("PELLORIN_COM1");
    // Each record a panel stores is told with its text.
    QByteArray told;
    EXPECT_TRUE(RunUntil([&] { return (told += sim.readAllStandardError()).contains("node 9 stored 0x0B [] \"0109\""); },
                         10000))
        << told.toStdString();
    sim.kill();
    sim.waitForFinished(5000);
}

// A site upgraded one panel at a time: each panel given with its own comms version reports that
// one, the others the version given for all; a version that is no number, or a node given twice
// (with a version of its own or not), is refused with a word on what is wrong.
TEST(Panelsim, EachPanelAnswersAtTheVersionGivenForIt)
{
    const struct {
        QStringList args;
        const char* told;
    } refusals[] = {
        {{"4", "9:4.x"}, "\"9:4.x\" gives no comms version after the node number"},
        {{"4", "4:3.0"}, "node 4 is given twice"},
        {{"9:4.9", "9"}, "node 9 is given twice"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.told);
        QProcess refused;
        refused.start(QStringLiteral(PANELSIM_EXE), r.args);
        const bool ended = refused.waitForFinished(20000);
        if (!ended) {
            refused.kill();
            refused.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "it started instead";
        EXPECT_EQ(refused.exitCode(), 2);
        const QByteArray told = refused.readAllStandardError();
        EXPECT_TRUE(told.contains(r.told)) << told.toStdString();
    }

    QProcess sim;
    const QByteArray device = StartPanelsim(sim, {"--comms", "3.0", "4", "9:4.9", "12:5.0"});
    ASSERT_FALSE(device.isEmpty());
    QByteArray told;
    ASSERT_TRUE(RunUntil([&] { return (told += sim.readAllStandardError()).contains("start the program with"); }))
        << told.toStdString();
    EXPECT_TRUE(told.contains("3 panels: node 4 at comms 3.0, node 9 at comms 4.9, node 12 at comms 5.0;")) << told.toStdString();
    qputenv("PELLORIN_COM1", device);
    {
        TfrmPC pc;
        pc.Timeouts = {kReplyWaitMs, kReplyWaitMs, kReplyWaitMs, kReplyWaitMs, 4, 0, kReplyWaitMs};
        ASSERT_TRUE(pc.OpenPort(1));
        EXPECT_EQ(pc.ReadCommsVersion(4, false), "3.0");
        EXPECT_EQ(pc.ReadCommsVersion(9, false), "4.9");
        EXPECT_EQ(pc.ReadCommsVersion(12, false), "5.0");
    }
    qunsetenv("PELLORIN_COM1");
    sim.kill();
    sim.waitForFinished(5000);
}

// The rehearsal's two lines: what a panel is sent over the cable, the same panel answers behind the
// modem once a call is up; and the comms version asked for is the one the panels report.
TEST(Panelsim, TheModemLineReachesThePanelsTheCableProgrammed)
{
    QProcess sim;
    const QByteArray modemLine = StartPanelsim(sim, {"--modem", "--comms", "4.9", "9"});
    ASSERT_FALSE(modemLine.isEmpty());
    ASSERT_TRUE(RunUntil([&] { return sim.canReadLine(); }, 20000));
    const QByteArray cable = sim.readLine().trimmed();
    ASSERT_FALSE(cable.isEmpty());
    ASSERT_NE(cable, modemLine);
    // Each line is told on stderr for what it is, with the port the program takes it on: the
    // modem's line is no cable's.
    QByteArray told;
    ASSERT_TRUE(RunUntil([&] { return (told += sim.readAllStandardError()).count("start the program with") >= 2; }))
        << told.toStdString();
    EXPECT_TRUE(told.contains(", behind a modem; start the program with PELLORIN_COM2=" + modemLine + "\n"))
        << told.toStdString();
    EXPECT_TRUE(told.contains(", on the cable; start the program with PELLORIN_COM1=" + cable + "\n"))
        << told.toStdString();
    EXPECT_EQ(told.count("on the cable"), 1) << told.toStdString();
    qputenv("PELLORIN_COM1", cable);
    {
        TfrmPC pc;
        pc.Timeouts = {kReplyWaitMs, kReplyWaitMs, kReplyWaitMs, kReplyWaitMs, 4, 0, kReplyWaitMs};
        ASSERT_TRUE(pc.OpenPort(1));
        EXPECT_EQ(pc.ReadCommsVersion(9, false), "4.9");
        EXPECT_EQ(pc.SendClassB(9, 2, 8), TSendResult::Sent);
    }
    qunsetenv("PELLORIN_COM1");

    // The modem's line, as raw bytes: a dial, then the class B read of panel 9.
    const int fd = ::open(modemLine.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(fd, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &raw), 0);
    QByteArray heard;
    auto send = [fd](const QByteArray& bytes) { return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size(); };
    auto hear = [&](const QByteArray& wanted) {
        return RunUntil(
            [&] {
                char buffer[256];
                for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                    heard.append(buffer, n);
                return heard.contains(wanted);
            },
            10000);
    };
    ASSERT_TRUE(send("ATDT123\r"));
    EXPECT_TRUE(hear("CONNECT")) << heard.toStdString();
    ASSERT_TRUE(send(TPanelEmulator::Frame(1, 9, 0x0A, Bytes({0}))));
    // Panel 9 answers the read with what the cable gave it: 2 and 8.
    EXPECT_TRUE(hear(Bytes({9, 0x0A, 3, 2, 8}))) << heard.toHex(' ').toStdString();
    ::close(fd);
    sim.kill();
    sim.waitForFinished(5000);
}

}  // namespace
