// The panel services of the panel connection window against the emulator: the virtual panel's
// display, keys and LEDs, the event log, the analogue values, the time, the serial monitor, and
// the files the lists and the monitor are saved to.
#include <functional>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "model/TimeStamp.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ListView.h"
#include "platform/PanelLine.h"
#include "platform/RichText.h"
#include "tests/comms/CommsFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// An event record of 253 characters with the given texts at their positions (counted from 1).
QByteArray EventRecord(std::initializer_list<std::pair<int, QByteArray>> fields)
{
    // Positions that no field covers stay blank, so a case names the fields it needs and the rest
    // read as empty text.
    QByteArray r(253, ' ');
    // Positions count from 1 and the byte array from 0, hence the step back by one. As many bytes
    // are replaced as the text holds, so the later fields keep their places. Fields are written in
    // the order given, so a later one wins where two overlap.
    for (const auto& [at, text] : fields)
        r.replace(at - 1, text.size(), text);
    return r;
}

// A device event of kind `kind` with the usual fields, the time stamp at `stampAt`.
QByteArray DeviceEvent(const QByteArray& kind, int stampAt, const QByteArray& location = "Main Hall",
                       const QByteArray& extra = "255", int textShift = 0)
{
    // The loop is written as " 1" and counts from 0, so a device row is expected to show loop 2.
    // `textShift` moves the action and the location together, while `extra` and the stamp have
    // arguments of their own, because the protocol U cases vary each of them separately. The stamp
    // reads 2031-03-09 14:05 as twelve digits without separators.
    return EventRecord({{1, "FIRE ALARM"},
                        {41, "Fire"},
                        {81, " 3"},
                        {83, kind},
                        {85, "012"},
                        {88, "01"},
                        {90, " 1"},
                        {92, "005"},
                        {95, extra},
                        {98 + textShift, "Sounders"},
                        {113 + textShift, location},
                        {stampAt, "203103091405"}});
}

// Common ground of the service tests: a connection window `pc` talking to the emulator `emu`, its
// three panel lists filled and its timers slowed down. Tests call the timer and click handlers
// directly, so they decide when a poll happens and can count the requests exactly.
class Services : public CommsTest {
protected:
    void SetUp() override
    {
        // The base creates the window and the emulator, so it has to run before anything below
        // touches `pc`.
        CommsTest::SetUp();
        pc->DisplayIntervals = {60000, 60000, 60000};  // no tick of its own during a test
        // The order of the entries matters: index 0 is the attached panel, node 3, and index 1 the
        // one behind it, node 7. Qt makes the first item added to an empty list the current one,
        // so a test that chooses nothing works on the attached panel.
        for (QComboBox* list : {pc->cmbEventPanel, pc->cmbVPanel, pc->cmbAnalog}) {
            list->addItem(QStringLiteral("03 Main Hall"));
            list->addItem(QStringLiteral("07 Stores"));
        }
        // Setting the time goes by this node and not by a list. At 0 the click does nothing, which
        // the time test checks at its end.
        pc->FAttachedNode = Attached;
    }
    void TearDown() override
    {
        // The test clock and the protocol U switch are global. Resetting them here, and not at the
        // end of a test body, also covers a test that an ASSERT ends early, so nothing carries
        // over to the next one.
        SetClockForTests({});
        gProtocolUEnabled = false;
        CommsTest::TearDown();
    }

    template <typename W>
    W* Find(const char* name) const
    {
        // The search goes by object name and type. A wrong name or another widget class gives
        // null, which callers that use the result at once do not check.
        return pc->findChild<W*>(QLatin1String(name));
    }
    // The node has to exist in the emulator, since the pointer is dereferenced without a check.
    // The reference lets a test set what the panel will answer and read what it has received.
    TEmuPanel& Panel(int node) { return *emu.FindPanel(node); }
    // The requests of one command the emulator took, oldest first.
    std::vector<TPanelEmulator::TRequest> RequestsOf(quint8 cmd)
    {
        // Requests still on their way have to arrive before the list is read, or a count could
        // come out too low. The list grows through the whole test, so a test either clears it
        // first or compares with an earlier count.
        Delivered();
        std::vector<TPanelEmulator::TRequest> out;
        for (const auto& r : emu.Requests)
            if (r.Cmd == cmd)
                out.push_back(r);
        return out;
    }
    QStringList DisplayShown() const { return pc->txtLCD->toPlainText().split(QLatin1Char('\n')); }
    // The colour an LED shows: the middle of its picture.
    QString LedShown(int index) const
    {
        // Indexes 12 and 17 have no shape and give null here, so they cannot be asked for. The
        // middle of the picture is taken because the edge of a lamp need not have its colour.
        const QLabel* led = pc->LedShape(index);
        return led->pixmap().toImage().pixelColor(led->width() / 2, led->height() / 2).name();
    }
    QStringList Row(const TListView* list, int i) const
    {
        // A row that does not exist gives an empty list. Callers that are unsure of the row
        // therefore read it with `value()`, which returns an empty text where `[]` would be out of
        // range.
        QStringList out;
        const QTreeWidgetItem* row = list->topLevelItem(i);
        for (int c = 0; row && c < list->columnCount(); ++c)
            out << row->text(c);
        return out;
    }
    // The start button's picture: its place among the idle, polling and polled pictures; -1 none.
    int Picture() const
    {
        // Copies of an icon share their cache key, so this finds which of the stored pictures was
        // set on the button without comparing pixels. An equal picture loaded a second time would
        // not match.
        for (size_t i = 0; i < pc->FVPanelPictures.size(); ++i)
            if (pc->cmdVPanel->icon().cacheKey() == pc->FVPanelPictures[i].cacheKey())
                return int(i);
        return -1;
    }
    void StartPanel(int node = Attached)
    {
        // A node other than the attached one picks the second entry. The ASSERT below leaves just
        // this helper when it fails, not the test that called it.
        pc->cmbVPanel->setCurrentIndex(node == Attached ? 0 : 1);
        pc->StartVirtualPanel();
        ASSERT_TRUE(pc->FVPanelRunning);
    }
};

// ---- the virtual panel ----

TEST_F(Services, DisplayLinesFromTheReplyText)
{
    const QString x40(40, QLatin1Char('A'));
    // 320 plain characters fill all eight lines.
    QByteArray plain;
    // Each line has a letter of its own, from A to H, so a line that is lost, doubled or out of
    // place shows up in the comparison.
    for (int i = 0; i < 8; ++i)
        plain += QByteArray(40, char('A' + i));
    const QStringList full = TfrmPC::DisplayLines(plain);
    ASSERT_EQ(full.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(full[i], QString(40, QLatin1Char('A' + i)));
    // 0xFD after ten characters ends that line with 30 blanks; 0xFE shows ">".
    const QStringList ended = TfrmPC::DisplayLines(QByteArray("0123456789") + char(0xFD) + char(0xFE) + "Menu" +
                                                   QByteArray(35, '.'));
    // The 0xFE, "Menu" and 35 dots make 1 + 4 + 35 = 40 characters, so the second line is exactly
    // full and is shown. Nothing is left for the third, which stays an empty string and is not
    // filled with blanks.
    EXPECT_EQ(ended[0], QStringLiteral("0123456789") + QString(30, QLatin1Char(' ')));
    EXPECT_EQ(ended[1], QStringLiteral(">Menu") + QString(35, QLatin1Char('.')));
    EXPECT_EQ(ended[2], QString());
    // A last partial line is not shown; text past eight lines neither.
    EXPECT_EQ(TfrmPC::DisplayLines("short"), QStringList(8));
    // The text is nine lines long; the eighth must still be the H line and not be pushed out by
    // the Z line behind it.
    EXPECT_EQ(TfrmPC::DisplayLines(plain + QByteArray(40, 'Z'))[7], QString(40, QLatin1Char('H')));
}

TEST_F(Services, StartPollsTheDisplayAndLedsAndStopClearsThem)
{
    DialogScript script;
    // Twelve characters and an end-of-line mark: the rest of the 40 columns, 28 of them, is filled
    // with blanks.
    Panel(Attached).Display = QByteArray("Panel Normal") + char(0xFD);
    // Each LED takes two bits, four LEDs to a byte, the first in the highest bits. 0x40 is 01 00
    // 00 00, so LED 0 reads 1, steady. LED 19 is the last of byte 4, and 0x02 gives it 10, which
    // is 2, flashing.
    Panel(Attached).Leds = Bytes({0x40, 0x00, 0x00, 0x00, 0x02});
    StartPanel();
    EXPECT_EQ(DisplayShown()[0], QStringLiteral("Panel Normal") + QString(28, QLatin1Char(' ')));
    EXPECT_FALSE(Find<QLabel>("lblcon")->isHidden());
    EXPECT_TRUE(pc->tmrDisplay->isActive());
    EXPECT_TRUE(pc->tmrLED->isActive());
    EXPECT_EQ(pc->tmrDisplay->interval(), 60000);
    // Starting polls once for the display and once for the LEDs by itself. With the timers at a
    // minute, a second request here could not come from a tick.
    EXPECT_EQ(RequestsOf(0xF9).size(), 1u);
    EXPECT_EQ(RequestsOf(0xF7).size(), 1u);
    // Fire (LED 0) on in red; Power On (LED 19) flashing in green.
    EXPECT_EQ(LedShown(0), QStringLiteral("#ff0000"));
    EXPECT_EQ(LedShown(19), QStringLiteral("#00ff00"));
    // Each call turns the flashing LEDs over, from green to dark and back to green, while a steady
    // LED keeps its colour through both.
    pc->tmrLEDTimer();
    EXPECT_EQ(LedShown(19), QStringLiteral("#000000"));
    EXPECT_EQ(LedShown(0), QStringLiteral("#ff0000"));
    pc->tmrLEDTimer();
    EXPECT_EQ(LedShown(19), QStringLiteral("#00ff00"));

    // The button shows the polling picture while a poll waits, the polled one between polls.
    EXPECT_EQ(Picture(), TfrmPC::vpPolling);
    int duringPoll = -1;
    QObject watch;
    // The emulator reports a request while the poll is still waiting inside `tmrDisplayTimer`, so
    // this is the moment to catch the picture shown during the wait. After the call returns it has
    // already changed.
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, &watch, [&](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == 0xF9)
            duringPoll = Picture();
    });
    // The panel shows nothing: the green box fills with X.
    Panel(Attached).Display.clear();
    pc->tmrDisplayTimer();
    EXPECT_EQ(DisplayShown(), QStringList(8, QString(40, QLatin1Char('X'))));
    EXPECT_EQ(duringPoll, TfrmPC::vpPolling);
    EXPECT_EQ(Picture(), TfrmPC::vpPolled);
    // Cleared so that the second tick has to show the polling picture again; the value left by the
    // first would pass unnoticed.
    duringPoll = -1;
    pc->tmrDisplayTimer();
    EXPECT_EQ(duringPoll, TfrmPC::vpPolling);
    EXPECT_EQ(Picture(), TfrmPC::vpPolled);

    // One button both starts and stops, so a click while the panel runs is a stop. A stopped
    // display holds eight lines of one blank each, unlike the eight lines of X of a panel that
    // shows nothing.
    pc->cmdVPanelClick();
    EXPECT_EQ(Picture(), TfrmPC::vpIdle);
    EXPECT_FALSE(pc->FVPanelRunning);
    EXPECT_FALSE(pc->tmrDisplay->isActive());
    EXPECT_FALSE(pc->tmrLED->isActive());
    EXPECT_EQ(DisplayShown(), QStringList(8, QStringLiteral(" ")));
    EXPECT_EQ(LedShown(0), QStringLiteral("#000000"));
    EXPECT_TRUE(Find<QLabel>("lblcon")->isHidden());
}

TEST_F(Services, StartRefusedWithoutAPanelOrWhenThePanelIsSilent)
{
    {
        DialogScript script;
        script.Message(QStringLiteral("Please select a network panel"));
        pc->cmbVPanel->setCurrentIndex(-1);
        pc->StartVirtualPanel();
        EXPECT_FALSE(pc->FVPanelRunning);
    }
    {
        DialogScript script;
        script.Message(QStringLiteral("Connection to Panel Lost!"));
        // The shortened wait makes the silence run out quickly. The start waits for its first
        // answer before it returns, so the panel is already stopped again and the warning given
        // when the checks run.
        SetWaits(kExpiringWaitMs);
        emu.Inject(TPanelEmulator::TFault::Silent, TPanelEmulator::Always);
        pc->cmbVPanel->setCurrentIndex(1);
        pc->StartVirtualPanel();
        EXPECT_FALSE(pc->FVPanelRunning);
        EXPECT_FALSE(pc->tmrDisplay->isActive());
    }
}

// Stop and Start clicked while an earlier request of the panel waits on a silent panel: the start
// cannot send then, so its first poll goes out once that wait is over, and the silence stops the
// panel with the warning. Stop itself ends the wait of a display poll, which nobody wants any more.
TEST_F(Services, StartDuringAnotherWaitPollsOnceItIsOver)
{
    // Each case is a request that is waiting when Stop and Start are clicked. A display tick is
    // itself a poll, so with the one of the restart it makes 2; a key is another command, which
    // leaves the restart's poll alone, 1.
    struct TCase {
        const char* pending;
        std::function<void()> request;
        bool stopEndsIt;
        size_t polls;  // display polls from the pending request on
    };
    const TCase cases[] = {
        {"a display tick", [&] { pc->tmrDisplayTimer(); }, true, 2},
        {"a key", [&] { pc->SendVirtualKey('R', TfrmPC::KeyPressed); }, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.pending);
        DialogScript script;
        script.Message(QStringLiteral("Connection to Panel Lost!"), TMsgDlgType::mtWarning);
        // The case before left the emulator silent for good and the waits endless. Both have to be
        // set back, or the start below would get no answer.
        emu.ClearFaults();
        SetWaits(kReplyWaitMs);
        StartPanel();
        // Counted after the start, so its first poll is not part of the number compared at the
        // end.
        const size_t before = RequestsOf(0xF9).size();

        emu.Inject(TPanelEmulator::TFault::Silent, TPanelEmulator::Always);
        // With waits that do not run out, a wait ends when the panel is stopped or when the test
        // starts the time-out timer. The outcome then does not depend on how fast the machine is.
        SetWaits(kNeverRunsOutMs);
        // Once the panel has been restarted, a silence ends the wait for it as its time-out would.
        QObject watch;
        bool restarted = false;
        QObject::connect(&emu, &TPanelEmulator::Unanswered, &watch, [&](const TPanelEmulator::TRequest& r) {
            // The sequence number on the line is one byte, so the window's counter is cut to a
            // byte before comparing. The match makes sure that the unanswered request is the one
            // being waited for, not an earlier one. Starting the timer at 0 lets the time-out run
            // on the next turn of the event loop.
            if (restarted && pc->IsWaiting() && r.Seq == quint8(pc->FSeq))
                pc->tmrTimeout->start(0);
        });
        bool waitRanOut = false;
        DuringWait([&] {
            // The first click stops the running panel and the second starts it again, both from
            // inside the wait of the earlier request. The start counts as running although it
            // cannot send yet.
            pc->cmdVPanelClick();
            EXPECT_FALSE(pc->FVPanelRunning);
            pc->cmdVPanelClick();
            restarted = pc->FVPanelRunning;
            EXPECT_EQ(DisplayShown(), QStringList(8, QStringLiteral(" ")));  // nothing shown until it answers
            if (!c.stopEndsIt)
                pc->tmrTimeout->start(0);  // the earlier wait runs out
        });
        // Only there to end a test whose Stop left the poll waiting.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            waitRanOut = pc->IsWaiting();
            pc->tmrTimeout->start(0);
        });
        // Needed just for the display tick, where nothing else in the test would end the wait. The
        // key case runs out its own wait inside the block above.
        if (c.stopEndsIt)
            guard.start(20000);
        // Returns once the wait of this request is over, so by then the clicks have been made and
        // `waitRanOut` is settled. The restarted poll may still be under way, which is why the
        // warning is waited for below.
        c.request();
        EXPECT_FALSE(waitRanOut) << "Stop left the poll waiting";
        EXPECT_TRUE(restarted);
        EXPECT_TRUE(RunUntil([&] { return script.Done(); }));
        EXPECT_FALSE(pc->FVPanelRunning);
        EXPECT_FALSE(pc->tmrDisplay->isActive());
        EXPECT_EQ(RequestsOf(0xF9).size(), before + c.polls);
    }
}

// Stop clicked while a display poll waits on a silent panel ends that wait itself, at once: the
// link is free again for whatever comes next, not held for the poll's whole time-out.
TEST_F(Services, StopEndsTheWaitOfAPollOnASilentPanel)
{
    StartPanel();
    emu.Inject(TPanelEmulator::TFault::Silent, TPanelEmulator::Always);
    SetWaits(kNeverRunsOutMs);
    QObject watch;
    bool stopped = false;
    bool waitEnded = false;
    bool leftWaiting = false;
    QObject::connect(pc.get(), &TfrmPC::WaitEnded, &watch, [&] { waitEnded = true; });
    QObject::connect(&emu, &TPanelEmulator::Unanswered, &watch, [&](const TPanelEmulator::TRequest& r) {
        // Picks the first display poll that is really being waited for; requests of other commands
        // and repeats pass by.
        if (r.Cmd != 0xF9 || !pc->IsWaiting() || stopped)
            return;
        // Set before the click, because the button toggles: a second click from a nested report
        // would start the panel again.
        stopped = true;
        pc->cmdVPanelClick();
        // The next turn of the event loop finds the wait over; a wait still running there was left
        // to its time-out, which this test then ends itself.
        QMetaObject::invokeMethod(
            &watch,
            [&] {
                if (!waitEnded && pc->IsWaiting()) {
                    leftWaiting = true;
                    pc->tmrTimeout->start(0);
                }
            },
            Qt::QueuedConnection);
    });
    // Comes back when the wait has ended, by the stop or by the time-out forced above, and
    // `leftWaiting` tells which. `stopped` is checked first, since without the click the other
    // results would prove nothing.
    pc->tmrDisplayTimer();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(waitEnded);
    EXPECT_FALSE(leftWaiting) << "Stop left the poll waiting";
    EXPECT_FALSE(pc->FVPanelRunning);
    EXPECT_FALSE(pc->IsWaiting());
    EXPECT_EQ(Picture(), TfrmPC::vpIdle);
}

TEST_F(Services, HeldKeysPressAndReleaseOtherKeysPressOnLetGo)
{
    DialogScript script;
    // The keys go to the panel behind the attached one, so they also have to travel through the
    // network to the right node.
    StartPanel(Behind);
    auto* func1 = Find<QToolButton>("cmdVFunc1");
    auto* reset = Find<QToolButton>("cmdVReset");
    auto* evacuate = Find<QToolButton>("cmdVEvacuate");
    ASSERT_TRUE(func1 && reset && evacuate);
    // The signals are emitted one by one instead of clicking, so what is sent on mouse-down and on
    // mouse-up can be checked separately. In the recorded pairs 0xFD is a press and 0xFE a
    // release, followed by the key's code.
    emit func1->pressed();
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Panel(Behind).Keys, (std::vector<std::pair<int, int>>{{0xFD, 'Z'}}));
    emit func1->released();
    emit reset->pressed();
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Panel(Behind).Keys.size(), 2u) << "Reset sends nothing on mouse-down";
    emit reset->released();
    // Evacuate was not pressed first: for a key that is not held, letting go alone sends the
    // press.
    emit evacuate->released();
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Panel(Behind).Keys,
              (std::vector<std::pair<int, int>>{{0xFD, 'Z'}, {0xFE, 'Z'}, {0xFD, 'R'}, {0xFD, 'E'}}));
    // Each press beeps (the buzzer switch is up), each key refreshes the display.
    EXPECT_EQ(script.Tones(), (std::vector<std::pair<int, int>>(3, {3450, 50})));
    // One poll comes from the start and four from the key messages: the press and release of the
    // function key, Reset and Evacuate. The release refreshes the display too but does not beep,
    // hence three tones against four polls.
    EXPECT_EQ(RequestsOf(0xF9).size(), 1u + 4u);
    EXPECT_TRUE(pc->tmrDisplay->isActive());

    // With the buzzer switch down the PC stays silent.
    Find<QToolButton>("cmdBuzz")->setChecked(true);
    emit Find<QToolButton>("cmdVEnter")->released();
    EXPECT_EQ(script.Tones().size(), 3u);
}

// Every key of the front with its own code: a button pressed and let go sends exactly this.
TEST_F(Services, EveryKeySendsItsOwnCode)
{
    const struct {
        const char* button;
        int code;
        bool held;  // pressed on mouse-down, released on mouse-up
    } keys[] = {
        {"cmdVHelp", 'H', true},       {"dmcV1", '8', false},        {"cmdV3", '2', false},
        {"cmdV4", '4', false},         {"cmdV2", '6', false},        {"cmdVExit", 'Q', false},
        {"cmdVEnter", ' ', false},     {"cmdVMoreFires", '7', false}, {"cmdVMoreEvents", '9', false},
        {"cmdVReSound", 'A', false},   {"cmdVAckAlarm", 'S', false}, {"cmdVSilence", 'B', false},
        {"cmdVReset", 'R', false},     {"cmdVFunc1", 'Z', true},     {"cmdVFunc2", 'X', true},
        {"cmdVEvacuate", 'E', false},
    };
    DialogScript script;
    StartPanel(Behind);
    // A key button added to the front without a row in the table fails here, so none can go
    // untested.
    EXPECT_EQ(pc->FKeyButtons.size(), std::size(keys));
    for (const auto& k : keys) {
        SCOPED_TRACE(k.button);
        auto* b = Find<QToolButton>(k.button);
        ASSERT_NE(b, nullptr);
        // Emptied for each key, so the comparison sees what this button sent and nothing of the
        // one before.
        Panel(Behind).Keys.clear();
        // Both signals are emitted for every button. A key that is not held must send nothing on
        // the first and its press on the second, so one message too many shows as well as a wrong
        // code.
        emit b->pressed();
        emit b->released();
        ASSERT_TRUE(Delivered());
        std::vector<std::pair<int, int>> sent{{TfrmPC::KeyPressed, k.code}};
        if (k.held)
            sent.emplace_back(TfrmPC::KeyReleased, k.code);
        EXPECT_EQ(Panel(Behind).Keys, sent);
    }
}

TEST_F(Services, KeysWhileStoppedSendNothing)
{
    DialogScript script;
    // Two held keys and two that send on letting go, so both ways of sending are covered.
    for (const char* name : {"cmdVHelp", "cmdVFunc2", "cmdVReset", "dmcV1"}) {
        auto* b = Find<QToolButton>(name);
        emit b->pressed();
        emit b->released();
    }
    // Called past the buttons, to show that the sending itself refuses while the panel is stopped.
    // The check below covers requests of every command, so a display refresh would fail it too.
    pc->SendVirtualKey('R', TfrmPC::KeyPressed);
    ASSERT_TRUE(Delivered());
    EXPECT_TRUE(emu.Requests.empty());
    EXPECT_TRUE(script.Tones().empty());
}

TEST_F(Services, LampTestBeepsOnlyWithAPanelChosenAndTheBuzzerUp)
{
    DialogScript script;
    auto* lamp = Find<QToolButton>("cmdVLampTest");
    // The first list entry is current from the set-up, so a panel counts as chosen without
    // starting it. The beep is 200 long here against 50 for a key.
    emit lamp->pressed();
    EXPECT_EQ(script.Tones(), (std::vector<std::pair<int, int>>{{3450, 200}}));
    Find<QToolButton>("cmdBuzz")->setChecked(true);
    emit lamp->pressed();
    // The buzzer goes back up before the panel is deselected, so each of the two silent presses
    // has a single reason. The count staying at 1 covers both.
    Find<QToolButton>("cmdBuzz")->setChecked(false);
    pc->cmbVPanel->setCurrentIndex(-1);
    emit lamp->pressed();
    EXPECT_EQ(script.Tones().size(), 1u);
    ASSERT_TRUE(Delivered());
    EXPECT_TRUE(emu.Requests.empty());
}

TEST_F(Services, DisplayBoxTakesNoInput)
{
    DialogScript script;
    StartPanel();
    const QString before = pc->txtLCD->toPlainText();
    // The event goes straight to the box, so it arrives whether or not the box has the focus.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(pc->txtLCD, &key);
    EXPECT_EQ(pc->txtLCD->toPlainText(), before);
}

TEST_F(Services, PageChangeStopsTheVirtualPanelAndTheMonitor)
{
    DialogScript script;
    // The page has to be the current one first, since Qt reports no change when the page already
    // shown is chosen again.
    pc->pgcMain->setCurrentWidget(pc->tabVirtualPanel);
    StartPanel();
    pc->cmdStartMonitorClick();
    ASSERT_TRUE(pc->FMonitorRecording);
    // Set after the monitor has started, because starting writes its heading into the box. That
    // the text is still there later shows that a page change stops the recording without clearing
    // what was recorded.
    pc->txtcom->setPlainText(QStringLiteral("kept"));
    pc->pgcMain->setCurrentWidget(pc->tabEventLog);
    EXPECT_FALSE(pc->FVPanelRunning);
    EXPECT_FALSE(pc->FMonitorRecording);
    EXPECT_FALSE(pc->TimerMonitor->isActive());
    EXPECT_EQ(pc->cmdStartMonitor->text(), QStringLiteral("Start"));
    EXPECT_EQ(pc->txtcom->toPlainText(), QStringLiteral("kept"));
    // Coming back to the page must not start the panel again by itself.
    pc->pgcMain->setCurrentWidget(pc->tabVirtualPanel);
    EXPECT_FALSE(pc->FVPanelRunning);
    EXPECT_EQ(pc->cmdVPanel->text(), QStringLiteral("&Start"));
}

TEST_F(Services, ClosingStopsEveryService)
{
    DialogScript script;
    StartPanel();
    pc->cmdStartMonitorClick();
    // Both services run at this point, so closing has to stop three timers and the recording
    // before the port is gone.
    pc->FormClose();
    EXPECT_FALSE(pc->FVPanelRunning);
    EXPECT_FALSE(pc->FMonitorRecording);
    for (QTimer* t : {pc->tmrDisplay, pc->tmrLED, pc->TimerMonitor})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    EXPECT_FALSE(pc->PortOpen());
}

TEST_F(Services, MonitorStartWithAPortThatWillNotOpen)
{
    DialogScript script;
    // The open port has to be closed first, or starting the monitor would use it and never try the
    // other one.
    pc->ClosePort();
    // The port index counts from 0, so index 7 is looked up under COM8. The variable leads it to a
    // path that does not exist, which makes opening fail on any machine.
    qputenv("PELLORIN_COM8", QDir(QDir::tempPath()).filePath(QStringLiteral("no-such-port")).toLocal8Bit());
    pc->FPortIndex = 7;
    pc->cmdStartMonitorClick();
    // The environment belongs to the whole process, so the variable goes straight after the click
    // and before the checks.
    qunsetenv("PELLORIN_COM8");
    EXPECT_FALSE(pc->FMonitorRecording);
    EXPECT_FALSE(pc->TimerMonitor->isActive());
    EXPECT_EQ(pc->cmdStartMonitor->text(), QStringLiteral("Start"));
}

TEST_F(Services, DisplayTickSkipsWhileAnotherRequestWaits)
{
    DialogScript script;
    StartPanel();
    const size_t polls = RequestsOf(0xF9).size();
    // A tick that comes while the count request waits lets its turn pass.
    emu.Inject(TPanelEmulator::TFault::Delay, 1, 30);
    // The tick is set to come at 5, well before the reply that is held back by 30, so it falls
    // inside the wait.
    DuringWait([&] { pc->tmrDisplayTimer(); }, 5);
    // This is the request that waits. That the name still arrives shows that the tick did not
    // disturb its reply, and the checks below show that skipping a turn neither sends a poll nor
    // stops the panel.
    EXPECT_FALSE(pc->ReadPanelName(Attached).isEmpty());
    EXPECT_EQ(RequestsOf(0xF9).size(), polls);
    EXPECT_TRUE(pc->FVPanelRunning);
}

// ---- LEDs and time ----

TEST_F(Services, LedStatesFromTheirBytes)
{
    DialogScript script;
    const QByteArray bytes = Bytes({0x40, 0x00, 0x00, 0x00, 0x02});
    EXPECT_EQ(pc->LedState(bytes, 0), 0) << "nothing is on while the virtual panel is stopped";
    StartPanel();
    EXPECT_EQ(pc->LedState(bytes, 0), 1);
    EXPECT_EQ(pc->LedState(bytes, 1), 0);
    EXPECT_EQ(pc->LedState(bytes, 19), 2);
    EXPECT_EQ(pc->LedState(Bytes({0xFF}), 0), 0) << "3 is off";
    // LED 4 is the first of the second byte: 0x80 is 10 00 00 00, so it reads 2. The 0x40 before
    // it belongs to LEDs 0 to 3.
    EXPECT_EQ(pc->LedState(Bytes({0x40, 0x80}), 4), 2);
    EXPECT_EQ(pc->LedState(Bytes({0x40, 0x80}), 19), 0) << "bytes not received count as 0";
    EXPECT_EQ(pc->LedState(QByteArray(), 0), 0);
    EXPECT_EQ(pc->LedShape(12), nullptr);
    EXPECT_EQ(pc->LedShape(17), nullptr);
    // The object names count from 1 and the indexes from 0, so index 18 is the shape named 19.
    EXPECT_EQ(pc->LedShape(18)->objectName(), QStringLiteral("cLED19"));
}

TEST_F(Services, LedRequestTakesOnlyTheNodesOwnReply)
{
    DialogScript script;
    Panel(Behind).Leds = Bytes({0x40, 0x10});
    EXPECT_EQ(pc->RequestLeds(Behind), Bytes({0x40, 0x10}));
    // The answer arrives but names another node, so its bytes are refused. There is no beep for
    // it; the beep below belongs to a reply that does not come at all.
    emu.Inject(TPanelEmulator::TFault::WrongNode, 1, Attached);
    EXPECT_TRUE(pc->RequestLeds(Behind).isEmpty());
    EXPECT_EQ(script.Beeps(), 0);
    SetWaits(kExpiringWaitMs);
    emu.Inject(TPanelEmulator::TFault::Drop);
    EXPECT_TRUE(pc->RequestLeds(Behind).isEmpty());
    EXPECT_EQ(script.Beeps(), 1);
    // A two-byte reply lights what it holds and leaves the rest off.
    SetWaits(kReplyWaitMs);
    StartPanel(Behind);
    // 0x40 puts LED 0 on. 0x10 is 00 01 00 00, whose second pair is LED 5. LED 19 would need a
    // fifth byte, which was not received, and stays dark.
    EXPECT_EQ(LedShown(0), QStringLiteral("#ff0000"));
    EXPECT_EQ(LedShown(5), QStringLiteral("#ffff00"));
    EXPECT_EQ(LedShown(19), QStringLiteral("#000000"));
}

TEST_F(Services, SyncTimeSendsTheClockAndReportsTheOutcome)
{
    // The year is sent high byte first: 0x07EF is 7 * 256 + 239 = 2031. Month, day, hour and
    // minute follow as plain bytes, and the seconds are left out, so 59 appears nowhere. The last
    // byte is the weekday counted from Sunday as 1.
    EXPECT_EQ(TfrmPC::TimeRequestData(QDateTime(QDate(2031, 3, 9), QTime(14, 5, 59))),
              Bytes({0x07, 0xEF, 3, 9, 14, 5, 1}));
    // 15 March 2031 is a Saturday, the other end of the week, so the weekday byte is 7.
    EXPECT_EQ(TfrmPC::TimeRequestData(QDateTime(QDate(2031, 3, 15), QTime(0, 0)))[6], char(7));
    // A fixed clock lets the bytes sent and the panel's clock be compared with constants.
    // `TearDown` puts the real one back.
    SetClockForTests([] { return QDateTime(QDate(2031, 3, 9), QTime(14, 5, 30)); });
    {
        DialogScript script;
        script.Message(QStringLiteral("Time Synchronized Correctly"));
        pc->cmdSyncTimeClick();
        EXPECT_EQ(Panel(Attached).TimeSet, Bytes({0x07, 0xEF, 3, 9, 14, 5, 1}));
        EXPECT_EQ(Panel(Attached).Clock, QByteArray("203103091405"));
    }
    // A refusal and a missing reply end in the same message. The waits are shortened just around
    // the click, since the refused case is answered anyway and the lost one has to run out.
    for (auto fault : {TPanelEmulator::TFault::AnswerZero, TPanelEmulator::TFault::Drop}) {
        DialogScript script;
        script.Message(QStringLiteral("Node 3 - Unable to Synchronise Time "));
        SetWaits(kExpiringWaitMs);
        emu.Inject(fault);
        pc->cmdSyncTimeClick();
        SetWaits(kReplyWaitMs);
    }
    // No panel on the cable known: nothing happens.
    DialogScript script;
    pc->FAttachedNode = 0;
    // The cases above have sent time requests already, so the number has to stay the same, not be
    // zero.
    const size_t before = RequestsOf(0x58).size();
    pc->cmdSyncTimeClick();
    EXPECT_EQ(RequestsOf(0x58).size(), before);
}

// ---- the event log ----

struct TEventCase {
    const char* Name;
    QByteArray Record;
    // The version decides where fields are expected. In the 3.96 case the action starts at 97 and
    // the stamp at 152, each one place before the 98 and 153 of the 4.0 cases.
    double Version;
    bool ProtocolU;
    QStringList Cells;  // columns 3 to 9: address type, address, loop, zone, action, location, time
};

TEST_F(Services, EventRecordsByKind)
{
    const QString stamp = QStringLiteral("09/03/2031 14:05");
    // The names are looked up and not typed in, so the test does not depend on their wording. The
    // output record says "002" and its name is found ten further on, at 12; the input "004" is
    // looked up as 4 directly.
    QString inputName, outputName = GetLocalIOName(2 + 10, false);
    GetInputFunctionName(4, inputName);
    const QByteArray late = "203103091405";
    // The same record text reads differently by kind. Loop " 1" shows as 2 for a device, as 1 for
    // an unexpected one and as a dash for an I/O module. An unexpected device also leaves out the
    // location although the record holds one, and a kind that is not a known number keeps just the
    // time.
    const std::vector<TEventCase> cases = {
        {"device", DeviceEvent(" 0", 153), 4.0, false,
         {"Device", "012.01", "2", "005", "Sounders", "Main Hall", stamp}},
        {"I/O module", DeviceEvent(" 8", 153), 5.0, false,
         {"I/O Module", "012.01", "-", "005", "Sounders", "Main Hall", stamp}},
        {"unexpected", DeviceEvent(" 1", 153), 4.0, false, {"Unexpected", "012.01", "1", "005", "Sounders", "", stamp}},
        {"common", EventRecord({{83, " 2"}, {153, late}}), 4.0, false, {"Common", "", "", "", "", "", stamp}},
        {"panel", EventRecord({{83, " 3"}, {153, late}}), 4.0, false, {"Panel", "", "", "", "", "", stamp}},
        {"zone untrimmed", EventRecord({{83, " 4"}, {92, " 7 "}, {153, late}}), 4.0, false,
         {"Zone", "", "", " 7 ", "", "", stamp}},
        {"loop", EventRecord({{83, " 5"}, {153, late}}), 4.0, false, {"Loop", "", "", "", "", "", stamp}},
        {"panel input 3.96", EventRecord({{83, " 6"}, {85, "004"}, {92, "009"}, {97, "Evacuate"}, {113, "Lobby"},
                                          {152, late}}),
         3.96, false, {"Panel Input", inputName, "", "009", "Evacuate", "Lobby", stamp}},
        {"panel output", EventRecord({{83, " 7"}, {85, "002"}, {91, " 12"}, {153, late}}), 4.0, false,
         {"Panel Output", outputName.trimmed(), "", "12", "", "", stamp}},
        {"kind 9", EventRecord({{83, " 9"}, {153, late}}), 4.0, false, {"", "", "", "", "", "", stamp}},
        {"kind 10", EventRecord({{83, "10"}, {153, late}}), 4.0, false, {"", "", "", "", "", "", stamp}},
        {"disablement", EventRecord({{83, "11"}, {153, late}}), 4.0, false, {"Disablement", "", "", "", "", "", stamp}},
        {"no number", EventRecord({{83, "xx"}, {90, "zz"}, {153, late}}), 4.0, false, {"", "", "", "", "", "", stamp}},
        // Protocol U: the texts move one on unless the extra code reads 255; the stamp at 154.
        {"U device", DeviceEvent(" 0", 154, "Main Hall", "012", 1), 5.0, true,
         {"Device", "012.01", "2", "005", "Sounders", "Main Hall", stamp}},
        {"U device 255", DeviceEvent(" 0", 154), 5.0, true,
         {"Device", "012.01", "2", "005", "Sounders", "Main Hall", stamp}},
        {"U stamp falls back", DeviceEvent(" 0", 153), 5.0, true,
         {"Device", "012.01", "2", "005", "Sounders", "Main Hall", stamp}},
        {"U unexpected", DeviceEvent(" 1", 153, "", "255", 1), 5.0, true,
         {"Unexpected", "012.01", "1", "005", "Sounders", "", stamp}},
    };
    for (const TEventCase& c : cases) {
        // Both the global switch and the flag passed below follow the case, so they agree while a
        // record is read.
        gProtocolUEnabled = c.ProtocolU;
        const QStringList cells = TfrmPC::EventRowCells(c.Record, {c.Version, c.ProtocolU, false});
        // An ASSERT, because the column read below would be out of range in a shorter row.
        ASSERT_EQ(cells.size(), TfrmPC::EventColumns) << c.Name;
        // Columns 3 to 9 are compared as one piece. The first three are the same for the device
        // records and are checked once after the loop, and the last column has to stay empty.
        EXPECT_EQ(cells.mid(3, 7), c.Cells) << c.Name;
        EXPECT_EQ(cells[10], QString()) << c.Name;
    }
    const QStringList device = TfrmPC::EventRowCells(DeviceEvent(" 0", 153), {4.0, false, false});
    EXPECT_EQ(device.mid(0, 3), (QStringList{"FIRE ALARM", "Fire", "3"}));
    // A short or empty reply gives a row of empty fields, never a crash.
    EXPECT_EQ(TfrmPC::EventRowCells(QByteArray(), {5.0, true, false}).size(), TfrmPC::EventColumns);
}

TEST_F(Services, EventLogIsReadWithTheIndexWidthOfTheVersion)
{
    for (const char* version : {"4.9", "5.0"}) {
        SCOPED_TRACE(version);
        DialogScript script;
        TEmuPanel& p = Panel(Behind);
        p.ProtocolVersion = version;
        p.Events = {DeviceEvent(" 0", 153), DeviceEvent(" 0", 153, "Stores, East")};
        // The second pass starts with an empty list, so `reads[1]` is its own second event and not
        // one of the first version.
        emu.Requests.clear();
        pc->cmbEventPanel->setCurrentIndex(1);
        pc->cmdGetEventsClick();
        ASSERT_EQ(pc->lsvEvent->topLevelItemCount(), 2);
        EXPECT_EQ(Row(pc->lsvEvent, 1)[8], QStringLiteral("Stores, East"));
        const auto reads = RequestsOf(0xFA);
        ASSERT_EQ(reads.size(), 2u);
        // The second event has index 1, sent as one byte up to 4.9 and as two from 5.0, high byte
        // first. `version` is compared through a QByteArray because two plain character pointers
        // would compare their addresses.
        EXPECT_EQ(reads[1].Data, QByteArray(version == QByteArray("5.0") ? Bytes({0, 1}) : Bytes({1})));
        EXPECT_TRUE(pc->isEnabled());
        EXPECT_FALSE(frmTrans->isVisible());
    }
}

TEST_F(Services, EventLogEmptySilentOrCutShort)
{
    {
        DialogScript script;
        // A panel without events gives one row that says so, which keeps an empty log apart from a
        // list that was not read.
        pc->cmdGetEventsClick();
        EXPECT_EQ(Row(pc->lsvEvent, 0).value(0), QStringLiteral("No Events"));
        EXPECT_EQ(pc->lsvEvent->topLevelItemCount(), 1);
    }
    {
        DialogScript script;
        script.Message(QStringLiteral("Timed out waiting for Event Log"));
        // A count that is not a number is treated like no answer. The row left by the block above
        // has to be gone as well, so the list is empty.
        Panel(Attached).EventCount = "many";
        pc->cmdGetEventsClick();
        EXPECT_EQ(pc->lsvEvent->topLevelItemCount(), 0);
    }
    {
        // The second event never comes: three sends, then the warning.
        DialogScript script;
        script.Message(QStringLiteral("Failed to retrieve all of Event Log"));
        Panel(Attached).EventCount = "2";
        Panel(Attached).Events = {DeviceEvent(" 0", 153), DeviceEvent(" 0", 153)};
        emu.Requests.clear();
        // Faults are used up in the order they were injected. These three let the version, the
        // count and the first event through unharmed, so the drops behind them hit the three sends
        // for the second event.
        emu.Inject(TPanelEmulator::TFault::None, 3);  // version, count, first event
        emu.Inject(TPanelEmulator::TFault::Drop, 3);
        SetWaits(kAnsweredWaitMs);
        ExpireWaitsOnSilence();
        pc->cmdGetEventsClick();
        SetWaits(kReplyWaitMs);
        // One send for the first event and three for the second, after which the reading gives up.
        // The window has to be usable again even then.
        EXPECT_EQ(RequestsOf(0xFA).size(), 1u + 3u);
        EXPECT_TRUE(pc->isEnabled());
    }
    {
        DialogScript script;
        script.Message(QStringLiteral("Please select a network panel"));
        pc->cmbEventPanel->setCurrentIndex(-1);
        pc->cmdGetEventsClick();
    }
}

TEST_F(Services, EventIndexesNeverWrap)
{
    DialogScript script;
    TEmuPanel& p = Panel(Attached);
    p.ProtocolVersion = "4.0";
    // Below 5.0 the index is a single byte and reaches 255, which allows 256 events. Asking for
    // all 300 would bring 256 round to 0 and list the first events twice, so reading has to stop
    // at 256.
    p.EventCount = "300";
    p.Events.assign(300, DeviceEvent(" 0", 153));
    pc->cmdGetEventsClick();
    EXPECT_EQ(pc->lsvEvent->topLevelItemCount(), 256);
    EXPECT_EQ(RequestsOf(0xFA).back().Data, Bytes({255}));
}

// ---- the analogue values ----

// A sensor type of the 'A' catalogue and its panel code.
std::pair<int, int> SensorOfProtocolA(int skip = 0)
{
    // Several types may share a panel code, so a type is taken just when its code leads back to
    // it. The code must fit the reply's one byte and not be 0, since 0 ends a block. `skip` stands
    // last in the condition and so counts down for matching types alone. Without a match the
    // result is -1 for both.
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 tpl;
        GetDeviceTemplate(t, tpl);
        if (tpl.Kind == DeviceKindSensor && tpl.Code > 0 && tpl.Code < 256 && DeviceTypeFromPanelCode(tpl.Code, 'A') == t &&
            skip-- == 0)
            return {t, tpl.Code};
    }
    return {-1, -1};
}

TEST_F(Services, AnalogueBlocksGiveSensorRowsUpToAZeroCode)
{
    DialogScript script;
    const auto [type, code] = SensorOfProtocolA();
    ASSERT_GE(type, 0);
    TEmuPanel& p = Panel(Behind);
    // 260 does not fit one byte, so this value also checks that both of its bytes are put
    // together.
    p.AddSensor(0, 5, code, 30, 25, 40, 260);
    p.AddSensor(0, 6, 0, 0, 0, 0, 0);  // a zero code ends the block
    p.AddSensor(0, 7, code, 31, 25, 40, 1);
    // Address 45 belongs to a later block than the zero code at 6. It is still listed, while 7 is
    // not: a zero code ends its own block and not the loop.
    p.AddSensor(0, 45, code, 32, 25, 41, 2);
    pc->cmbAnalog->setCurrentIndex(1);
    pc->cmdGetValuesClick();
    ASSERT_EQ(pc->lstvwAnalog->topLevelItemCount(), 2);
    RDeviceTemplateV2 tpl;
    GetDeviceTemplate(type, tpl);
    // The loop is 0 on the line and 1 in the row. The last column holds the type, which the health
    // display needs when the row is selected.
    EXPECT_EQ(Row(pc->lstvwAnalog, 0),
              (QStringList{tpl.LongName, "7", "1", "5", "260", "30", "25", "40", QString::number(type)}));
    EXPECT_EQ(Row(pc->lstvwAnalog, 1).value(3), QStringLiteral("45"));
    EXPECT_TRUE(pc->lstvwAnalog->isColumnHidden(6)) << "'A' panels have no zero and fire points";
    const auto blocks = RequestsOf(0x3E);
    // Eight blocks, each 20 addresses further on, cover the loop. The last one starts at 7 * 20 =
    // 140.
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[7].Data, Bytes({0, 140, 0}));
    EXPECT_TRUE(pc->isEnabled());
    // No row chosen yet: the plain legend, not the health of the last row read.
    EXPECT_EQ(pc->pgbDev->value(), 0);
    EXPECT_EQ(pc->lblsens->text(), QStringLiteral("Sensor Health"));
    EXPECT_EQ(pc->lblmintag->text(), QStringLiteral("Replace"));
    EXPECT_EQ(pc->lblmaxtag->text(), QStringLiteral("Good"));
    // A panel missing from the project keeps the plain loop names.
    EXPECT_EQ(pc->radLoops[3]->text(), QStringLiteral("Loop 4"));
    EXPECT_TRUE(pc->radLoops[3]->isEnabled());

    // Selecting a row shows its detail and health.
    pc->lstvwAnalog->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(pc->lblDev->text().toStdString(), (QStringLiteral("05 - ") + tpl.LongName).toStdString());
    // The row's value of 30 and its 40 go in as value and fire point, so the bar has to agree with
    // what the health calculation gives for the same numbers.
    EXPECT_EQ(pc->pgbDev->value(), pc->SensorHealth(type, 30, 40));
    pc->lstvwAnalogExit();
    EXPECT_EQ(pc->pgbDev->value(), 0);
    EXPECT_EQ(pc->lblDev->text(), QString());
}

// The loop choices after a fetch are the panel's own loops, each with its name; a loop the panel
// does not have offers no blank choice.
TEST_F(Services, AnalogueLoopChoicesAreThePanelsLoops)
{
    // Declared before the network, so the folder is removed after the network object is gone.
    QTemporaryDir dir;
    TNetwork net;
    ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
    ASSERT_TRUE(net.AddNode(QStringLiteral("Stores"), "H", false, false));
    net.FNodes->FRecord.NodeNumber = Behind;
    // Two loops with an offset of 4 are the loops 5 and 6, which is what the first case expects.
    // The record has to be posted before the window can find these values.
    net.FNodes->FRecord.LoopCount = 2;
    net.FNodes->FRecord.LoopOffset = 4;
    ASSERT_TRUE(net.FNodes->Post());
    // The window borrows the network, which lives on this test's stack. The pointer is taken back
    // before the project is closed. The loop between uses no ASSERT, so that line is reached even
    // when a check fails.
    pc->FNetwork = &net;
    const struct {
        int entry;
        QStringList shown;
    } cases[] = {{1, {"Loop 5", "Loop 6"}}, {0, {"Loop 1", "Loop 2", "Loop 3", "Loop 4"}}};
    // The second case is a panel that the project does not contain. It must bring back all four
    // plain names, although the case before had left two choices.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        DialogScript script;
        script.Message(QStringLiteral("No Sensors Present on Loop"), mrOk);
        pc->cmbAnalog->setCurrentIndex(c.entry);
        pc->cmdGetValuesClick();
        QStringList shown;
        for (const QRadioButton* r : pc->radLoops) {
            // Visibility is asked relative to the page, because a widget on a page that is not on
            // the screen counts as invisible otherwise.
            if (r->isVisibleTo(pc->tabAnalogue)) {
                shown << r->text();
                EXPECT_TRUE(r->isEnabled()) << r->text().toStdString();
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
    pc->FNetwork = nullptr;
    net.CloseProject();
}

TEST_F(Services, AnalogueReplyOfWholeEntriesOnly)
{
    DialogScript script;
    const auto [type, code] = SensorOfProtocolA();
    TEmuPanel& p = Panel(Behind);
    QByteArray full;
    // An entry is 7 bytes, so 36 of them make 252. The addresses run past 20 on purpose: the
    // reply's length decides how many entries are read, not the distance to the next block.
    for (int i = 0; i < 36; ++i)
        full += Bytes({code, i + 1, 20, 25, 30, 0, 1});
    ASSERT_EQ(full.size(), 252);
    p.AnalogueBlocks[{0, 0}] = full;
    // Twelve bytes are one entry of 7 and 5 bytes of the next. The incomplete one must be dropped
    // and not filled up with whatever follows.
    p.AnalogueBlocks[{0, 20}] = full.left(7 + 5);  // one whole entry and a part
    pc->cmbAnalog->setCurrentIndex(1);
    pc->cmdGetValuesClick();
    EXPECT_EQ(pc->lstvwAnalog->topLevelItemCount(), 36 + 1);
}

TEST_F(Services, AnalogueFailuresAndAnEmptyLoop)
{
    {
        DialogScript script;
        script.Message(QStringLiteral("No Sensors Present on Loop"), mrOk);
        pc->cmbAnalog->setCurrentIndex(0);
        pc->cmdGetValuesClick();
    }
    {
        DialogScript script;
        script.Message(QStringLiteral("Failed to retrieve Analogue Values"));
        Panel(Attached).LoopProtocol = -1;
        pc->cmdGetValuesClick();
        // Put back so that the next block fails because of its lost replies and for no other
        // reason.
        Panel(Attached).LoopProtocol = 1;
    }
    {
        // The third block never answers: four sends, then the failure.
        DialogScript script;
        script.Message(QStringLiteral("Failed to retrieve Analogue Values"));
        emu.Requests.clear();
        SetWaits(kExpiringWaitMs);
        // The third block starts at address 40. The drop is injected anew each time it is asked
        // for, so the repeats are lost as well while the two blocks before are answered.
        QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&](const TPanelEmulator::TRequest& r) {
            if (r.Cmd == 0x3E && r.Data.size() > 1 && quint8(r.Data[1]) == 40)
                emu.Inject(TPanelEmulator::TFault::Drop);
        });
        pc->cmdGetValuesClick();
        // Two blocks answered at the first send and four sends for the third. After that the fetch
        // ends and does not go on to the remaining blocks.
        EXPECT_EQ(RequestsOf(0x3E).size(), 2u + 4u);
        EXPECT_TRUE(pc->isEnabled());
    }
}

struct THealthCase {
    int Type, Value, FirePoint, Health;
};

TEST_F(Services, SensorHealthBands)
{
    // For type 12 a fire point of 130 gives 65, its half, and 210, whose half is 105, gives 100.
    // The row with type 20 has a value of 99 that must not matter, as its fire point of 40 is
    // used. Types 167, 200 and -1 give 0.
    const THealthCase cases[] = {
        {30, 36, 0, 60},  {30, 20, 0, 100}, {30, 45, 0, 0},   {30, 12, 0, 0},  {30, 5, 0, 0},   {20, 99, 40, 20},
        // Types below 26 read their fire point.
        {12, 0, 130, 65}, {12, 0, 210, 100}, {13, 0, 90, 65}, {13, 0, 20, 0},  {13, 0, 50, 100}, {13, 0, 103, 0},
        {14, 0, 40, 50},  {14, 0, 95, 100}, {14, 0, 80, 90},  {167, 20, 0, 0}, {80, 0, 0, 0},   {200, 30, 0, 0},
        {125, 40, 99, 50}, {80, 130, 0, 65},
        {-1, 30, 0, 0},
    };
    for (const THealthCase& c : cases)
        EXPECT_EQ(pc->SensorHealth(c.Type, c.Value, c.FirePoint), c.Health)
            << c.Type << " " << c.Value << " " << c.FirePoint;
    // Called for what it writes into the labels; the returned health was checked in the table. The
    // table's last rows have changed the labels since, so type 12 has to be run again.
    pc->SensorHealth(12, 0, 130);
    EXPECT_EQ(pc->lblsens->text(), QStringLiteral("Heat Sensor Temperature: 45"));
    EXPECT_EQ(pc->lblmintag->text(), QStringLiteral("Cold"));
    EXPECT_EQ(pc->lblmaxtag->text(), QStringLiteral("Hot"));
    // Out of range: labels left as they were.
    pc->SensorHealth(200, 30, 0);
    EXPECT_EQ(pc->lblmintag->text(), QStringLiteral("Cold"));
    // A type that is in range replaces the heat wording again, so labels do not stay behind when
    // another kind of sensor is selected.
    pc->SensorHealth(30, 30, 0);
    EXPECT_EQ(pc->lblmintag->text(), QStringLiteral("Replace"));
}

// ---- the files ----

class ServiceFiles : public Services {
protected:
    // Each test gets a new folder, which is removed with its contents at the end.
    QTemporaryDir dir;
    // The folder macro has to be a string literal, as it is joined with the slash at compile time.
    QString Fixture(const char* name) const { return QStringLiteral(COMMS_FIXTURE_DIR "/") + QLatin1String(name); }
};

TEST_F(ServiceFiles, EventListSavedAsCommaSeparatedText)
{
    // One plain location, one with a comma and one with quotation marks, the characters that have
    // a meaning of their own in such a file. The items are owned by the list they are created in.
    for (const QByteArray& location : {QByteArray("Main Hall"), QByteArray("Stores, East"), QByteArray("Say \"Hi\"")})
        new QTreeWidgetItem(pc->lsvEvent, TfrmPC::EventRowCells(DeviceEvent(" 0", 153, location), {4.0, false, false}));
    DialogScript script;
    // The name has no extension on purpose: the file is looked for under the name with .csv added.
    const QString path = dir.filePath(QStringLiteral("events"));
    script.File(TFileChoice::Save, path);
    pc->cmdSaveClick();
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".csv")), ReadBytes(Fixture("events.csv")));
    // Three events and four line ends, so there is one line more than rows, and each line ends in
    // both characters.
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".csv")).count("\r\n"), 4);
}

TEST_F(ServiceFiles, AnalogueListSavedWithoutTheTypeCode)
{
    // The ninth field is the type code that the list keeps for its own use. The saved file is
    // compared byte for byte, so that column would show if it were written.
    new QTreeWidgetItem(pc->lstvwAnalog, QStringList{"Optical Sensor", "7", "1", "5", "260", "30", "25", "40", "31"});
    DialogScript script;
    const QString path = dir.filePath(QStringLiteral("values.csv"));
    script.File(TFileChoice::Save, path);
    pc->cmdSaveAnalogClick();
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("analogue.csv")));
}

TEST_F(ServiceFiles, EmptyListsCancelAndUnwritablePaths)
{
    {
        DialogScript script;
        script.Message(QStringLiteral("There are no events uploaded from panel"));
        script.Message(QStringLiteral("There are no Analogue Values retrieved from a panel"));
        pc->cmdSaveClick();
        pc->cmdSaveAnalogClick();
    }
    // With a row in the list the save gets as far as asking for a file, even though the row just
    // says that there are no events.
    new QTreeWidgetItem(pc->lsvEvent, QStringList{QStringLiteral("No Events")});
    {
        DialogScript script;
        // An empty name is what a cancelled file dialog gives; the save then ends without a
        // message.
        script.File(TFileChoice::Save, QString());
        pc->cmdSaveClick();
    }
    DialogScript script;
    // The folder does not exist, so the file cannot be created. The message has to name the full
    // path, and no file may be left behind.
    const QString path = dir.filePath(QStringLiteral("missing/events.csv"));
    script.File(TFileChoice::Save, path);
    script.Message(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."));
    pc->cmdSaveClick();
    EXPECT_FALSE(QFile::exists(path));
}

// The event list and the monitor's text on a disk that cannot take them, wholly or silently: the
// save is refused with its message and the older file of that name stays whole, alone.
TEST_F(ServiceFiles, AFileTheDiskCannotTakeLeavesTheOlderOneWhole)
{
    new QTreeWidgetItem(pc->lsvEvent, QStringList{QStringLiteral("No Events")});
    pc->txtcom->setPlainText(QStringLiteral("Pellorin Monitor Mode\n"));
    const struct {
        const char* name;
        std::function<void()> save;
    } cases[] = {
        {"events.csv", [&] { pc->cmdSaveClick(); }},
        {"Monitor.rtf", [&] { pc->cmdSavemonitorClick(); }},
    };
    for (const auto& c : cases)
        for (const bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (silent ? ", bytes lost silently" : ", a full disk"));
            const QString path = dir.filePath(QLatin1String(c.name));
            // Written before the disk is made to fail, and anew for each pass, so every case
            // starts with an older file to lose.
            WriteBytes(path, "older");
            // Hidden files are listed too, so a temporary file left over from the failed save
            // would make the two listings differ.
            const QStringList folder = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            // Lasts until the end of the pass, so the next one can write its older file normally.
            TDiskFull full(QLatin1String(c.name), 2, silent);
            DialogScript script;
            script.File(TFileChoice::Save, path);
            script.Message(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."));
            c.save();
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(ReadBytes(path), "older");
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), folder);
        }
}

// ---- the serial monitor ----

TEST_F(ServiceFiles, MonitorShowsRawBytesThatNeverReachTheLink)
{
    DialogScript script;
    int framesSeen = 0;
    // Counts received frames and lets sent ones pass, so the check below is about what came in.
    QObject::connect(pc.get(), &TfrmPC::FrameSeen, [&](bool sent, const QByteArray&) { framesSeen += sent ? 0 : 1; });
    pc->cmdStartMonitorClick();
    ASSERT_TRUE(pc->FMonitorRecording);
    EXPECT_EQ(pc->cmdStartMonitor->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(pc->TimerMonitor->isActive());
    EXPECT_EQ(pc->TimerMonitor->interval(), 1000);
    // A complete, valid frame from the attached panel: the link would take it as a reply if it got
    // the bytes. The tab and the control character in its text also exercise the display of such
    // bytes.
    const QByteArray frame = TPanelEmulator::Frame(1, Attached, 0x07, "Panel\tOne\x01");
    emu.SendRaw(frame);
    // All bytes have to be in the port before the tick, or it would show part of the frame and the
    // comparison of the text would fail.
    ASSERT_TRUE(RunUntil([&] { return pc->ComPort()->BytesAvailable() >= frame.size(); }));
    pc->TimerMonitorTimer();
    EXPECT_EQ(framesSeen, 0);
    EXPECT_FALSE(pc->HaveReply());
    EXPECT_TRUE(pc->txtcom->toPlainText().endsWith(QLatin1Char('\n') + TfrmPC::MonitorText(frame)));
    // A control byte is shown as the Unicode picture 0x2400 higher, so 0x1F becomes U+241F. The
    // tab stays a tab, 0x7F has its own picture at U+2421, and bytes from 0x80 up are read as
    // Latin-1, which makes 0xE9 an é.
    EXPECT_EQ(TfrmPC::MonitorText(Bytes({0x00, 0x1F, 0x09, 0x7F, 'A', 0xE9})),
              QString::fromUtf8("\u2400\u241F\t\u2421A\u00E9"));
    EXPECT_TRUE(pc->txtcom->toPlainText().startsWith(QStringLiteral("Pellorin Monitor Mode\n")));

    // Saved as rich text, the file reopens with the text; the box keeps its white text.
    const QString path = dir.filePath(QStringLiteral("Monitor.rtf"));
    script.File(TFileChoice::Save, path);
    pc->cmdSavemonitorClick();
    QTextDocument reopened;
    ReadRichText(ReadBytes(path), reopened);
    EXPECT_EQ(reopened.toPlainText(), pc->txtcom->toPlainText());

    pc->cmdStartMonitorClick();
    EXPECT_FALSE(pc->FMonitorRecording);
    EXPECT_EQ(pc->cmdStartMonitor->text(), QStringLiteral("Start"));
    // The link reads again once the monitor stops.
    EXPECT_FALSE(pc->ReadPanelName(Attached).isEmpty());
    pc->cmdClearClick();
    EXPECT_TRUE(pc->txtcom->toPlainText().isEmpty());
}

}  // namespace
