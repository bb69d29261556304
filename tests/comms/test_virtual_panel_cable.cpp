// The virtual panel over the cable when the panel stops answering: silent, the line cut, or the
// emulator's process gone. Polling stops with a word after the misses that end a modem's call, and
// a later Start polls again or says why it cannot. And the start button stays where it was clicked.
#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/comms/TransferListFixture.h"

namespace {

class VirtualPanelOnCable : public Scan {
protected:
    void SetUp() override
    {
        Scan::SetUp();
        for (QComboBox* list : {pc->cmbEventPanel, pc->cmbVPanel, pc->cmbAnalog})
            list->addItem(QStringLiteral("03 Main Hall"));
        pc->FAttachedNode = Attached;
        emu.FindPanel(Attached)->Display = QByteArray("Panel 3 System Normal") + char(0xFD);
        emu.FindPanel(Attached)->Leds = Bytes({0x40, 0x00, 0x00, 0x00, 0x02});
        // The display timer runs at once: the test waits for what its polls bring, never for a tick.
        pc->DisplayIntervals = {1, 1, 1};
        // Answers come whatever the load; a silence ends its wait as soon as the emulator chose it.
        SetWaits(kAnsweredWaitMs);
        ExpireWaitsOnSilence();
    }

    QString FirstLine() const { return pc->txtLCD->toPlainText().section(QLatin1Char('\n'), 0, 0); }
    size_t Count(quint8 cmd)
    {
        Delivered();
        return size_t(emu.CountOf(cmd));
    }
    // What a stopped virtual panel shows: no display, no "Connected Node", the button back to Start.
    void ExpectStopped()
    {
        EXPECT_FALSE(pc->FVPanelRunning);
        EXPECT_FALSE(pc->tmrDisplay->isActive());
        EXPECT_FALSE(pc->tmrLED->isActive());
        EXPECT_FALSE(pc->FDisplayGreen);
        EXPECT_EQ(pc->txtLCD->toPlainText().trimmed(), QString());
        EXPECT_TRUE(pc->lblcon->isHidden());
        EXPECT_EQ(pc->cmdVPanel->text(), QStringLiteral("&Start"));
    }
};

// The panel goes silent or its line is cut while it is polled: the display stays until the misses
// that end a modem's call are counted, then polling stops with the warning. Start again polls a
// panel that answers once more, and names the port when the line is gone for good.
TEST_F(VirtualPanelOnCable, APanelThatStopsAnsweringStopsThePollingWithAWord)
{
    struct TCase {
        const char* name;
        std::function<void()> fault;
        std::function<void(DialogScript&)> restart;  // what Start says afterwards, if anything
        bool pollsAgain;
    };
    const TCase cases[] = {
        {"silent", [&] { emu.Inject(TPanelEmulator::TFault::Silent, TPanelEmulator::Always); },
         [&](DialogScript&) { emu.ClearFaults(); }, true},
        {"line cut", [&] { emu.Inject(TPanelEmulator::TFault::CutLine); },
         [](DialogScript& s) {
             s.Message(QStringLiteral("Failed to open COM port - please set up in the Options menu"),
                       TMsgDlgType::mtError);
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        pc->cmdVPanelClick();
        ASSERT_TRUE(pc->FVPanelRunning);
        ASSERT_EQ(FirstLine().trimmed(), QStringLiteral("Panel 3 System Normal"));
        // A panel that answers is polled on and on.
        const size_t answered = Count(0xF9);
        ASSERT_TRUE(RunUntil([&] { return Count(0xF9) >= answered + 3; }));
        ASSERT_TRUE(pc->FVPanelRunning);

        script.Message(QStringLiteral("Connection to Panel Lost!"), TMsgDlgType::mtWarning);
        // Counted between two polls: a poll already on its way when the fault comes would reach
        // the emulator after the count and look like one miss too many.
        ASSERT_TRUE(RunUntil([&] { return !pc->IsWaiting(); }));
        const size_t polls = Count(0xF9);
        const size_t leds = Count(0xF7);
        c.fault();
        EXPECT_TRUE(RunUntil([&] { return script.Done() && !pc->IsWaiting(); }));
        ExpectStopped();
        // The silence costs its misses and no more; a panel that leaves its display unanswered is
        // not asked for its LEDs.
        if (c.pollsAgain) {
            EXPECT_EQ(Count(0xF9), polls + TfrmPC::LostAfterMisses);
        }
        EXPECT_EQ(Count(0xF7), leds);

        c.restart(script);
        pc->cmdVPanelClick();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(pc->FVPanelRunning, c.pollsAgain);
        if (c.pollsAgain) {
            EXPECT_EQ(FirstLine().trimmed(), QStringLiteral("Panel 3 System Normal"));
            pc->cmdVPanelClick();
        }
        ExpectStopped();
    }
}

// Misses that an answer breaks never add up: three dropped polls, then an answer, and the panel
// is polled on.
TEST_F(VirtualPanelOnCable, AnAnswerBetweenMissesKeepsThePolling)
{
    DialogScript script;
    pc->cmdVPanelClick();
    ASSERT_TRUE(pc->FVPanelRunning);
    const size_t polls = Count(0xF9);
    emu.Inject(TPanelEmulator::TFault::Drop, TfrmPC::LostAfterMisses - 1);
    emu.Inject(TPanelEmulator::TFault::None, 1);
    emu.Inject(TPanelEmulator::TFault::Drop, TfrmPC::LostAfterMisses - 1);
    ASSERT_TRUE(RunUntil([&] { return Count(0xF9) >= polls + 2 * TfrmPC::LostAfterMisses + 1; }));
    EXPECT_TRUE(pc->FVPanelRunning);
    EXPECT_EQ(FirstLine().trimmed(), QStringLiteral("Panel 3 System Normal"));
    pc->cmdVPanelClick();
    EXPECT_TRUE(script.Done());
}

// The emulator as a process of its own, ended while its panel is polled: the port goes with it
// and the polling stops with the warning. Start with the panel still chosen opens the port
// again, on the emulator started in its place, and polls.
TEST_F(VirtualPanelOnCable, AnEmulatorProcessThatEndsStopsThePollingAndStartFindsItsSuccessor)
{
    QProcess first;
    const QByteArray device = StartPanelsim(first, {"1"});
    ASSERT_FALSE(device.isEmpty());
    pc->ClosePort();
    qputenv("PELLORIN_COM1", device);
    ASSERT_TRUE(pc->OpenPort(1));
    pc->cmbVPanel->clear();
    pc->cmbVPanel->addItem(QStringLiteral("01 Panel 1"));
    pc->FAttachedNode = 1;
    SetWaits(kReplyWaitMs * 10);  // a process of its own answers more slowly than the one in this test

    DialogScript script;
    pc->cmdVPanelClick();
    ASSERT_TRUE(pc->FVPanelRunning);
    const QString shown = pc->txtLCD->toPlainText();
    ASSERT_FALSE(shown.trimmed().isEmpty());

    script.Message(QStringLiteral("Connection to Panel Lost!"), TMsgDlgType::mtWarning);
    first.kill();
    first.waitForFinished(10000);
    EXPECT_TRUE(RunUntil([&] { return script.Done() && !pc->IsWaiting(); }, 60000));
    ExpectStopped();

    QProcess second;
    const QByteArray successor = StartPanelsim(second, {"1"});
    ASSERT_FALSE(successor.isEmpty());
    qputenv("PELLORIN_COM1", successor);
    pc->cmdVPanelClick();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(pc->FVPanelRunning);
    EXPECT_TRUE(pc->PortOpen());
    EXPECT_EQ(pc->txtLCD->toPlainText(), shown);
    pc->cmdVPanelClick();
    pc->ClosePort();
    second.kill();
    second.waitForFinished(10000);
}

// Start and Stop in the shown window: the button does not move between its two states, so a
// second click on the spot of the first stops the panel the first started.
TEST_F(VirtualPanelOnCable, TheStartButtonStaysWhereItWasClicked)
{
    pc->DisplayIntervals = {60000, 60000, 60000};
    Show([&] {
        pc->pgcMain->setCurrentWidget(pc->tabVirtualPanel);
        ASSERT_GE(pc->cmbVPanel->count(), 1);
        const auto place = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return QRect(pc->cmdVPanel->mapTo(pc.get(), QPoint(0, 0)), pc->cmdVPanel->size());
        };
        const auto clickAt = [&](QPoint spot) {
            QWidget* under = pc->childAt(spot);
            ASSERT_EQ(under, pc->cmdVPanel) << (under ? under->objectName().toStdString() : "nothing");
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(pc.get(), spot));
        };
        const QRect idle = place();
        const QPoint spot = idle.center();
        clickAt(spot);
        ASSERT_TRUE(pc->FVPanelRunning);
        EXPECT_FALSE(pc->lblcon->isHidden());
        EXPECT_EQ(place(), idle);
        clickAt(spot);
        EXPECT_FALSE(pc->FVPanelRunning);
        EXPECT_EQ(place(), idle);
    });
}

}  // namespace
