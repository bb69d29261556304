// The dial-up link over the scripted modem in front of the panel emulator: the call from the
// dial-up window to the scanned network and its hang-up (with nothing else on the line during it),
// the dial results in the window, the supervision of a connected call (missed keep-alives, the
// panel ending the call, the idle limit) and the refusals before a call.
#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "comms/ZpDialing.h"
#include "comms/ZpPCRecords.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ListView.h"
#include "tests/comms/CommsFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

class DialUp : public CommsTest {
protected:
    QTemporaryDir dir;
    TNetwork net;
    std::unique_ptr<TfrmDialer> dialer;

    void SetUp() override
    {
        CommsTest::SetUp();
        pc->ClosePort();
        emu.AttachModem({});
        for (TEmuPanel& p : emu.Panels)
            p.PanelType = 1;
        dialer = std::make_unique<TfrmDialer>(pc.get());
        frmDialer = dialer.get();
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        AddPanel(Attached, "Main Hall", "0161 4960000");
        AddPanel(5, "Stores", "");
        // Every command is answered: its wait ends on the answer, however loaded the machine.
        pc->ModemTimes = {kAnsweredWaitMs, kAnsweredWaitMs, 5, 50};
        // The supervision starts when a test starts it (StartSupervision), once it has arranged
        // what the supervision looks at: a pause that runs out by itself could start it before
        // that on a loaded machine.
        pc->DialUpTimes = {5, kNeverRunsOutMs, kReplyWaitMs};
    }
    void TearDown() override
    {
        pc->FNetwork = nullptr;
        frmDialer = nullptr;
        dialer.reset();
        net.CloseProject();
        CommsTest::TearDown();
    }
    void AddPanel(int node, const QString& name, const QString& number)
    {
        ASSERT_TRUE(net.AddNode(name, "H", false, false));
        net.FNodes->FRecord.NodeNumber = quint16(node);
        net.FNodes->FRecord.ModemAttached = !number.isEmpty();
        net.FNodes->FRecord.SiteNumber = number;
        ASSERT_TRUE(net.FNodes->Post());
    }
    // The pause after the showing is over: the supervision ticks from now on.
    void StartSupervision() { pc->tmrPause->start(0); }
    // Runs `action` once the event that the signal stands for has been handled.
    template <typename Signal>
    void After(Signal signal, std::function<void()> action)
    {
        QObject::connect(pc->Modem(), signal, pc.get(), [action] { QTimer::singleShot(0, action); });
    }
    void Prepare(bool phoneBook = false, int port = 0)
    {
        pc->Setup(&net, TPortIndex{port}, TDialUp{true}, THideModemList{phoneBook}, TLiteFlag{false});
    }
    // Shows the window; `whileOpen` runs once the showing is over (connected and scanned, or not).
    // `messages` are the boxes expected while it shows, in order.
    // `kind`, when given, is the kind of box every message must be shown as.
    void Show(DialogScript& script, const std::function<void()>& whileOpen = {}, const QStringList& messages = {},
              std::optional<TMsgDlgType> kind = {})
    {
        script.Form("frmPC", [&](QDialog*) {
            RunUntil([&] { return pc->tmrPause->isActive() || !pc->isVisible(); });
            QCoreApplication::processEvents();
            if (whileOpen && pc->isVisible())
                whileOpen();
            if (pc->isVisible())
                pc->cmdClose->click();
        });
        for (const QString& text : messages)
            kind ? script.Message(text, *kind) : script.Message(text);
        ShowModal(pc.get());
        EXPECT_FALSE(pc->PortOpen());
    }
    // The line as the panel detection uses it once the window has closed: a request to the panel
    // on the cable, whose answer the link takes. A link left deaf by a dial waits it out instead.
    bool TakesAReply()
    {
        // As the detection starts each run: the stops of the closed window's scan are not its own.
        netfnd->FStop = false;
        pc->FCancel = false;
        if (!pc->OpenPort(1))
            return false;
        const bool sent = pc->SendPacket(TfrmPC::AttachedPanel, PanelCmd::AttachedNodeRequest, QByteArray(1, '\0'));
        emu.SendRaw(TPanelEmulator::Frame(quint8(pc->FSeq), Attached, PanelCmd::Ack, QByteArray()));
        const bool replied = sent && pc->WaitReply(kAnsweredWaitMs) && pc->HaveReply();
        pc->ClosePort();
        return replied;
    }
    QStringList Rows() const
    {
        QStringList out;
        for (int i = 0; i < pc->lsvTransfere->topLevelItemCount(); ++i)
            out << pc->lsvTransfere->topLevelItem(i)->text(TfrmPC::colNode);
        return out;
    }
};

// The project's modem panel is listed and dialled; once connected the window closes, the network
// behind the modem is scanned, and Close escapes and hangs up. A frame that arrives while the call
// is being made never reaches the link's receive side.
TEST_F(DialUp, CallScanAndHangUp)
{
    Prepare();
    QString okStatus, connected;
    bool replyWhileDialling = true;
    After(&TModem::ModemOK, [&] {
        okStatus = dialer->lblstatus->text();
        emu.SendRaw(TPanelEmulator::Frame(1, Attached, 1, QByteArray()));
        dialer->cmdDial->click();
    });
    After(&TModem::LineSpeed, [&] {
        connected = dialer->lblstatus->text();
        replyWhileDialling = pc->HaveReply();
    });
    DialogScript script;
    Show(script, [&] {
        EXPECT_EQ(okStatus, "Modem Using COM 1");
        EXPECT_EQ(connected, "Connected...");
        EXPECT_FALSE(replyWhileDialling);
        EXPECT_EQ(dialer->lstvwModem->topLevelItemCount(), 1);
        EXPECT_EQ(dialer->lstvwModem->topLevelItem(0)->text(0), "3 - Main Hall");
        EXPECT_FALSE(dialer->isVisible());
        EXPECT_TRUE(pc->IsDialUpConnected());
        EXPECT_TRUE(pc->imgPhone->isVisible());
        EXPECT_EQ(Rows(), (QStringList{"3", "5", "7"}));
        // The panel services work over the call: the event log of the panel behind the modem.
        emu.Panels.front().FillServiceSample();
        pc->cmbEventPanel->setCurrentIndex(0);
        pc->cmdGetEventsClick();
        EXPECT_GE(pc->lsvEvent->topLevelItemCount(), 1);
        EXPECT_NE(pc->lsvEvent->topLevelItem(0)->text(0), "No Events");
    });
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(emu.Modem()->Dialled, QStringList{"0161 4960000"});
    // The window may be gone before the modem has read the hang-up off the line.
    const auto hungUp = [&] { return !emu.Modem()->Commands.isEmpty() && emu.Modem()->Commands.last() == "ATH0"; };
    EXPECT_TRUE(RunUntil(hungUp)) << emu.Modem()->Commands.join(' ').toStdString();
    EXPECT_EQ(emu.Modem()->Escapes, 1);
    EXPECT_FALSE(pc->IsDialUpConnected());
}

// Close hangs up at the modem's own guard time with the line to itself: the modem hears "+++",
// silence, and "ATH0" alone. A frame anywhere in the guard silences would cancel the escape and
// glue onto "ATH0", leaving the call up. So a running virtual panel has stopped polling before the
// escape, and a request asked for during the hang-up (Start or Full Compare pressed once the modem
// has heard "+++") writes nothing, does not wait for a reply (which would hold the hang-up, and
// the call, until its time-out) and does not outlive the window.
TEST_F(DialUp, CloseHangsUpWithNothingOnTheLineBetweenTheEscapeAndATH0)
{
    const struct {
        const char* name;
        bool panelRunning;         // the virtual panel runs when Close is pressed
        bool startDuringEscape;    // the virtual panel's Start is pressed once the escape is heard
        bool compareDuringEscape;  // Full Compare is pressed then: a scan of the whole network
    } cases[] = {
        {"virtual panel stopped", false, false, false},
        {"virtual panel running", true, false, false},
        {"Start pressed during the hang-up", false, true, false},
        {"Full Compare pressed during the hang-up", false, false, true},
    };
    constexpr int kDisplayTickMs = 20;  // many display ticks fall inside one guard silence
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedModem& modem = emu.AttachModem({});
        pc->ModemTimes.Guard = TModem::TTimes{}.Guard;
        pc->DisplayIntervals = {kDisplayTickMs, kDisplayTickMs, kDisplayTickMs};
        Prepare();
        After(&TModem::ModemOK, [&] { dialer->cmdDial->click(); });
        bool closing = false;
        int framesAfterClose = 0;
        const QMetaObject::Connection frames =
            QObject::connect(pc.get(), &TfrmPC::FrameSeen, pc.get(), [&](bool sent, const QByteArray&) {
                framesAfterClose += sent && closing;
            });
        std::optional<bool> pollingAtEscape;
        QList<QByteArray> heardFromEscape;
        // A request that waits for its reply while the modem hangs up holds the hang-up, and the
        // call, until its time-out: every wait marks the link as waiting.
        bool comparedInHangUp = false;
        modem.Heard = [&](const QByteArray& line) {
            if (line == "+++" && !pollingAtEscape) {
                pollingAtEscape = pc->FVPanelRunning || pc->tmrDisplay->isActive() || pc->tmrLED->isActive();
                pc->FWaiting = false;
                if (c.startDuringEscape)
                    QTimer::singleShot(0, pc.get(), [&] { pc->cmdVPanel->click(); });
                if (c.compareDuringEscape)
                    QTimer::singleShot(0, pc.get(), [&] {
                        comparedInHangUp = pc->FHangingUp && pc->cmdFullCompare->isEnabled();
                        pc->cmdFullCompare->click();
                    });
            }
            if (pollingAtEscape)
                heardFromEscape << line;
        };
        DialogScript script;
        Show(script, [&] {
            ASSERT_TRUE(pc->IsDialUpConnected());
            pc->pgcMain->setCurrentWidget(pc->tabVirtualPanel);
            ASSERT_EQ(pc->cmbVPanel->currentIndex(), 0);
            if (c.panelRunning) {
                pc->cmdVPanel->click();
                ASSERT_TRUE(pc->FVPanelRunning);
                // The display timer polls: a tick of its own has reached the panel.
                const int polls = emu.CountOf(0xF9);
                EXPECT_TRUE(RunUntil([&] { return emu.CountOf(0xF9) > polls; }));
            }
            // A wait the hang-up let run would cost the scan's time-out, address after address.
            if (c.compareDuringEscape)
                pc->Timeouts.Scan = kExpiringWaitMs;
            closing = true;
        });
        SetWaits(kReplyWaitMs);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(RunUntil([&] { return !modem.Commands.isEmpty() && modem.Commands.last().endsWith("ATH0"); }))
            << modem.Commands.join(' ').toStdString();
        EXPECT_EQ(pollingAtEscape, std::optional<bool>(false));
        EXPECT_EQ(comparedInHangUp, c.compareDuringEscape);
        EXPECT_FALSE(pc->FWaiting) << "a request waited during the hang-up";
        EXPECT_EQ(framesAfterClose, 0);
        EXPECT_EQ(heardFromEscape, (QList<QByteArray>{"+++", "ATH0"}));
        EXPECT_EQ(emu.Received.mid(emu.Received.lastIndexOf("+++")), "+++ATH0\r");
        EXPECT_EQ(modem.Escapes, 1);
        EXPECT_FALSE(pc->FVPanelRunning);
        EXPECT_FALSE(pc->tmrDisplay->isActive());
        EXPECT_FALSE(pc->IsDialUpConnected());
        QObject::disconnect(frames);
        modem.Heard = nullptr;
    }
}

// Each dial result as the dial-up window shows it; Cancel then ends the call and the window.
TEST_F(DialUp, DialResultsInTheDialUpWindow)
{
    const struct {
        QByteArray result;
        void (TModem::*event)();
        const char* status;
        bool dialEnabled;
    } cases[] = {
        {"BUSY", &TModem::Busy, "Modem Busy", true},
        {"NO CARRIER", &TModem::NoCarrier, "No Carrier", true},
        {"NO DIALTONE", &TModem::NoDialTone, "No Dial Tone", true},
        {"ERROR", &TModem::Error, "Error with modem", true},
        {"NO ANSWER", &TModem::ConnectFailed, "Connect failed", true},
        {"", &TModem::DialTimedOut, "Timeout Waiting for Modem", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.toStdString());
        emu.AttachModem({.DialResult = c.result});
        Prepare();
        // A result that comes ends the dial's wait, however long; only a silent modem's runs out.
        pc->Modem()->Times.Dial = c.result.isEmpty() ? kExpiringWaitMs : kAnsweredWaitMs;
        QString status;
        bool dialEnabled = false, dialling = true;
        After(&TModem::ModemOK, [&] { dialer->cmdDial->click(); });
        After(c.event, [&] {
            status = dialer->lblstatus->text();
            dialEnabled = dialer->cmdDial->isEnabled();
            dialling = dialer->lbldialing->isVisible();
            dialer->cmdCancel->click();
        });
        DialogScript script;
        Show(script);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(dialEnabled, c.dialEnabled);
        EXPECT_FALSE(dialling);
        EXPECT_FALSE(dialer->isVisible());
        EXPECT_TRUE(Rows().isEmpty());
    }
}

TEST_F(DialUp, RefusalsBeforeACall)
{
    {
        // No panel of the project can be called: after the warning the window closes by itself,
        // with nothing scanned.
        net.FNodes->GotoRecord(0);
        net.FNodes->FRecord.ModemAttached = 0;
        net.FNodes->Post();
        Prepare();
        DialogScript script;
        bool stayedOpen = false;
        Show(script, [&] { stayedOpen = pc->isVisible(); }, {"There are No Modems attached to any panels on the Network"});
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(stayedOpen);
        EXPECT_FALSE(pc->isVisible());
        EXPECT_TRUE(Rows().isEmpty());
        EXPECT_TRUE(emu.Modem()->Commands.isEmpty());
        EXPECT_FALSE(dialer->isVisible());
    }
    {
        // The phone book's port cannot be opened: the window closes itself.
        Prepare(true, 9);
        DialogScript script;
        Show(script, {}, {"Failed to open COM port - please set up in the Options menu"}, TMsgDlgType::mtError);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(pc->PortFailed());
    }
    {
        // A number with other characters is not dialled.
        Prepare(true);
        DialogScript script;
        After(&TModem::ModemOK, [&] {
            dialer->lblnum->setText("0161-496");
            dialer->cmdDial->setEnabled(true);
            dialer->cmdDialClick();
            QTimer::singleShot(0, [&] { dialer->cmdCancel->click(); });
        });
        Show(script, {}, {"Invalid Phone Number"});
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(emu.Modem()->Dialled.isEmpty());
    }
}

// Every way out of a dial leaves the link reading the line again, so that the panel detection
// finds the panel on the cable: a dial refused for want of a modem panel, one whose port does not
// open, one cancelled in the dial-up window, one closed after its dial failed, and a call hung up
// by Close.
TEST_F(DialUp, EveryWayOutOfADialLeavesTheLinkReading)
{
    enum class TUser { Nothing, Cancels, Dials };
    const struct {
        const char* name;
        bool modemPanel;        // the project has a panel with a modem
        int port;               // the modem's port choice
        TUser user;             // once the modem is ready
        QByteArray dialResult;  // BUSY: the user then presses Close
        QStringList messages;
        std::optional<TMsgDlgType> kind;
        bool connects;          // the call stands until Close
    } cases[] = {
        {"refused: no panel has a modem", false, 0, TUser::Nothing, {},
         {"There are No Modems attached to any panels on the Network"}, TMsgDlgType::mtWarning, false},
        {"failed: the modem's port does not open", true, 9, TUser::Nothing, {},
         {"Failed to Open COM Port, Make sure no other Applications are using it"}, TMsgDlgType::mtError, false},
        {"cancelled in the dial-up window", true, 0, TUser::Cancels, {}, {}, {}, false},
        {"the dial failed, then Close", true, 0, TUser::Dials, "BUSY", {}, {}, false},
        {"hung up by Close", true, 0, TUser::Dials, "CONNECT 9600", {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedModem& modem = emu.AttachModem({.DialResult = c.dialResult});
        ASSERT_TRUE(net.FNodes->FindNode(Attached));
        net.FNodes->FRecord.ModemAttached = c.modemPanel;
        ASSERT_TRUE(net.FNodes->Post());
        Prepare(false, c.port);
        if (c.user == TUser::Cancels)
            After(&TModem::ModemOK, [&] { dialer->cmdCancel->click(); });
        if (c.user == TUser::Dials)
            After(&TModem::ModemOK, [&] { dialer->cmdDial->click(); });
        After(&TModem::Busy, [&] { pc->cmdClose->click(); });
        bool connected = false;
        DialogScript script;
        Show(script, [&] { connected = pc->IsDialUpConnected(); }, c.messages, c.kind);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(connected, c.connects);
        EXPECT_FALSE(pc->isVisible());
        EXPECT_FALSE(dialer->isVisible());
        if (c.connects)
            EXPECT_TRUE(RunUntil([&] { return !modem.Commands.isEmpty() && modem.Commands.last() == "ATH0"; }));
        else
            EXPECT_TRUE(Rows().isEmpty());
        EXPECT_TRUE(TakesAReply());
    }
}

// The supervision of a connected call: four keep-alives in a row without an answer lose the
// connection (three missed on an earlier call count on), the panel's own end of the call (which
// is no missed keep-alive), and the idle limit of the site's dial-in choice.
TEST_F(DialUp, SupervisionEndsCallsThatAreGone)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString message;
        int keepAlives;  // sent before the call ended
    } cases[] = {
        {"no answers", [this] { emu.Inject(TPanelEmulator::TFault::Silent, TPanelEmulator::Always); },
         "Connection to Panel Lost!", 1},
        {"the panel ends the call", [this] { emu.Panels.front().EndsCall = true; },
         "The Connection has been terminated by the panel", 1},
        {"idle beyond the limit of dial-in choice 7 (as 0)", [this] { net.FDialInTimeout = 7; },
         "Dial-Up Connection to Panel has Timed Out", 121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emu.AttachModem({});
        emu.ClearFaults();
        emu.Panels.front().EndsCall = false;
        net.FDialInTimeout = 1;
        Prepare();
        pc->FKeepAliveFailures = 3;  // left from an earlier call
        After(&TModem::ModemOK, [&] { dialer->cmdDial->click(); });
        DialogScript script;
        Show(script, [&] {
            pc->Timeouts.Reply = kExpiringWaitMs;
            pc->DialUpTimes.KeepAliveReply = c.message == "Connection to Panel Lost!" ? kExpiringWaitMs : kReplyWaitMs;
            c.arrange();
            emu.Requests.clear();
            StartSupervision();
            // Until the port is closed and the last keep-alive's bytes are through the line.
            EXPECT_TRUE(RunUntil([&] { return !pc->PortOpen() && emu.CountOf(0x56) >= c.keepAlives; }, 20000));
        }, {c.message});
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(emu.CountOf(0x56), c.keepAlives);
        EXPECT_FALSE(pc->IsDialUpConnected());
    }
}

// A call that ended with three keep-alives missed hands its count to the next call: there the
// first miss loses the connection.
TEST_F(DialUp, MissedKeepAlivesCountOnIntoTheNextCall)
{
    pc->DialUpTimes.Tick = 50;
    const auto call = [&](const std::function<void()>& whileOpen, const QStringList& messages) {
        emu.AttachModem({});
        emu.ClearFaults();
        Prepare();
        After(&TModem::ModemOK, [&] { dialer->cmdDial->click(); });
        DialogScript script;
        Show(script, [&] {
            pc->Timeouts.Reply = kExpiringWaitMs;
            pc->DialUpTimes.KeepAliveReply = kExpiringWaitMs;
            emu.Inject(TPanelEmulator::TFault::Silent, TPanelEmulator::Always);
            emu.Requests.clear();
            StartSupervision();
            whileOpen();
        }, messages);
        EXPECT_TRUE(script.Done());
    };
    // The first call is closed by the user after its third miss: the supervision stops at the end
    // of the tick that counted it, before any later tick can send a fourth keep-alive.
    call([&] {
        const QMetaObject::Connection third = QObject::connect(pc->TimerH, &QTimer::timeout, pc.get(), [&] {
            if (pc->FKeepAliveFailures >= 3)
                pc->TimerH->stop();
        });
        // The third keep-alive reaches the emulator once its bytes are through the line, which on a
        // loaded machine can be after its wait ran out.
        EXPECT_TRUE(RunUntil([&] {
            return pc->FKeepAliveFailures >= 3 && !pc->TimerH->isActive() && emu.CountOf(0x56) >= 3;
        }));
        QObject::disconnect(third);
        EXPECT_EQ(emu.CountOf(0x56), 3);
    }, {});
    EXPECT_EQ(pc->FKeepAliveFailures, 3);
    call([&] { EXPECT_TRUE(RunUntil([&] { return !pc->PortOpen() && emu.CountOf(0x56) >= 1; })); },
         {"Connection to Panel Lost!"});
    EXPECT_EQ(emu.CountOf(0x56), 1);
    EXPECT_EQ(emu.Modem()->Dialled.size(), 1);
}

// While the virtual panel runs, the supervision neither counts the call idle nor sends keep-alives;
// each call's modem takes the dial time-out of the site's dial-in choice.
TEST_F(DialUp, AVirtualPanelKeepsTheCallBusyAndTheDialTimeOutFollowsTheSite)
{
    net.FDialInTimeout = 2;
    Prepare();
    EXPECT_EQ(pc->Modem()->Times.Dial, 180 * 1000);
    After(&TModem::ModemOK, [&] { dialer->cmdDial->click(); });
    DialogScript script;
    Show(script, [&] {
        pc->FVPanelRunning = true;
        emu.Requests.clear();
        int ticks = 0;
        QObject::connect(pc->TimerH, &QTimer::timeout, pc.get(), [&] { ++ticks; });
        StartSupervision();
        EXPECT_TRUE(RunUntil([&] { return ticks >= 5; }));
        EXPECT_EQ(emu.CountOf(0x56), 0);
        EXPECT_EQ(pc->FIdleTicks, 0);
        pc->FVPanelRunning = false;
    });
    EXPECT_TRUE(script.Done());
}

TEST(DialUpChoices, DialTimeoutAndIdleLimitByDialInChoice)
{
    const struct {
        int index, seconds, ticks;
    } cases[] = {{0, 120, 120}, {1, 120, 120}, {2, 180, 180}, {3, 300, 300}, {7, 120, 120}, {-1, 120, 120}};
    for (const auto& c : cases) {
        EXPECT_EQ(TfrmPC::DialTimeoutSeconds(c.index), c.seconds) << c.index;
        EXPECT_EQ(TfrmPC::IdleTickLimit(c.index), c.ticks) << c.index;
    }
}

}  // namespace
