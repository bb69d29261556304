// The main window's panel commands against the emulator, through a fake main window: the
// detection of the panel on the cable, "Get Loop From Panel", and the report of what reading from
// panels added while the connection window was open.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "comms/ZpDialing.h"
#include "comms/Zpflash.h"
#include "platform/ApplicationObject.h"
#include "platform/ComPort.h"
#include "platform/ListView.h"

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/StatusBar.h"
#include "ui/ZpLoad.h"
#include "ui/ZpStrings.h"
#include "tests/comms/CommsFixture.h"
#include "tests/comms/MainWindowParts.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using F = TPanelEmulator::TFault;

// A project with panel 3 ("H", one loop) open in a fake main window whose connection window is the
// fixture's; the emulator's panel 3 is on the cable and reports loop protocol 1 ("H").
class MainPanelCommands : public CommsTest, public MainWindowParts {
protected:
    QTemporaryDir dir;
    FakeMainContext context;
    int panelRecNo = -1;
    int loopRecNo = -1;

    void SetUp() override
    {
        CommsTest::SetUp();
        pc->ClosePort();
        frmPC = pc.get();
        InstallForms();
        gProtocolUEnabled = false;
        TNetwork& net = context.network;
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Main Hall", "H", false, false));
        panelRecNo = net.FNodes->FRecNo;
        net.FNodes->FRecord.NodeNumber = Attached;
        net.FNodes->FRecord.LoopCount = 1;
        ASSERT_TRUE(net.FNodes->Post());
        net.FNodes->SetLoopCount(0, 'H');
        ASSERT_TRUE(net.FNodes->FLoops->FindLoop(net.FNodes->FRecord.RecNo, 0));
        loopRecNo = net.FNodes->FLoops->FRecNo;
        context.navigator->BuildNavigator();
        context.Settings().FCommPort = 0;
        context.Settings().FAutoConn = true;
        FreshCommands();
        emu.FindPanel(Attached)->LoopProtocol = 1;
    }
    // The main window's panel commands as at its start.
    void FreshCommands()
    {
        context.panels = std::make_unique<TPanelCommands>(context, &context.poll);
        Panels().DetectTimeoutMs = kReplyWaitMs;
        Panels().SetWidgets(Widgets());
        statusBar.SetPanelText(4, QString());
    }
    void TearDown() override
    {
        frmPC = nullptr;
        frmStrings = nullptr;
        frmLoad = nullptr;
        CommsTest::TearDown();
    }
    TPanelCommands& Panels() { return context.Panels(); }
    void SelectLoop()
    {
        context.navigator->SelectNode(context.navigator->Model().FindKey(QStringLiteral("C%1").arg(loopRecNo)));
    }
    int TypeAt(int address)
    {
        TDevice& devices = *context.network.FNodes->FLoops->FDevices;
        TLoop& loops = *context.network.FNodes->FLoops;
        EXPECT_TRUE(loops.GotoRecord(loopRecNo));
        return devices.FindAddress(loops.FRecord.RecNo, address) ? devices.FRecord.DeviceType : -1;
    }
    // A sounder's sub-address reply (kind 7, day mode 6), as a panel gives it.
    static QByteArray SounderReply()
    {
        return "00107000000000000000006000000" + QByteArray(16, '0') + "00" + QByteArray("Here").leftJustified(40, ' ') +
               "000000";
    }
};

// ---------------------------------------------------------------------------------------------
// Detection

TEST_F(MainPanelCommands, DetectionFindsThePanelOnTheCableAndNamesItsProtocol)
{
    Panels().tmrPollTimer();
    EXPECT_EQ(Panels().StatusNode(), Attached);
    EXPECT_EQ(Panels().StatusProtocol(), 1);
    EXPECT_EQ(Panels().ConnectionPicture(), TPanelCommands::PictureConnected);
    EXPECT_EQ(statusBar.PanelText(4), "Connected Node : 3 Name : Panel 3");
    EXPECT_EQ(Panels().BalloonCount(), 1);
    EXPECT_EQ(Panels().LastBalloonTitle(), "Panel Connected");
    EXPECT_EQ(Panels().LastBalloonText(),
              "Node Name : Panel 3\nAddress : 3\nProtocol : Maviro\nReady to Recieve or Transmit");
    EXPECT_TRUE(balloon.isActive());
    EXPECT_FALSE(pc->PortOpen());
    EXPECT_TRUE(context.poll.isActive());
    // Its timer closes the balloon.
    Panels().tmrBalloonTimer();
    EXPECT_FALSE(balloon.isActive());

    // A panel swapped on the cable is seen at the next run, without a balloon (still connected).
    emu.Panels.front().Node = 9;
    Panels().tmrPollTimer();
    EXPECT_EQ(Panels().StatusNode(), 9);
    EXPECT_EQ(statusBar.PanelText(4), "Connected Node : 9 Name : Panel 3");
    EXPECT_EQ(Panels().BalloonCount(), 1);

    // A panel that does not answer 0x40 has no protocol.
    emu.Panels.front().LoopProtocol = -1;
    Panels().tmrPollTimer();
    EXPECT_EQ(Panels().StatusNode(), 9);
    EXPECT_EQ(Panels().StatusProtocol(), -1);
}

TEST_F(MainPanelCommands, DetectionWithoutAPanelSaysSoOnceThenKeepsQuiet)
{
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"no panel", [&] { emu.Inject(F::Silent, TPanelEmulator::Always); }},
        {"a reply with a bad checksum", [&] { emu.Inject(F::BadChecksum, TPanelEmulator::Always); }},
        {"command 0", [&] { emu.Inject(F::AnswerZero, TPanelEmulator::Always); }},
        {"a port that will not open", [&] { qputenv("PELLORIN_COM1", dir.filePath("gone").toLocal8Bit()); }},
        {"a cut frame", [&] { emu.Inject(F::CutLine); }},  // last: the line is gone afterwards
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emu.ClearFaults();
        qputenv("PELLORIN_COM1", emu.DevicePath().toLocal8Bit());
        FreshCommands();
        c.spoil();
        Panels().tmrPollTimer();
        EXPECT_EQ(Panels().StatusNode(), 0);
        EXPECT_EQ(Panels().StatusProtocol(), -1);
        EXPECT_EQ(statusBar.PanelText(4), "Not Connected");
        EXPECT_EQ(Panels().ConnectionPicture(), TPanelCommands::PictureNotConnected);
        EXPECT_EQ(Panels().BalloonCount(), 1);
        EXPECT_EQ(Panels().LastBalloonTitle(), "Panel Not Found");
        EXPECT_EQ(Panels().LastBalloonText(), "The Panel Connection is Lost");
        Panels().tmrPollTimer();
        EXPECT_EQ(Panels().BalloonCount(), 1);
        EXPECT_FALSE(pc->PortOpen());
        EXPECT_TRUE(context.poll.isActive());
    }
}

TEST_F(MainPanelCommands, DetectionStaysSilentWhenItCannotOrMustNotRun)
{
    context.Settings().FCommPort = 9;  // damaged settings
    Panels().tmrPollTimer();
    context.Settings().FCommPort = 0;
    context.Settings().FAutoConn = false;
    Panels().tmrPollTimer();
    EXPECT_TRUE(Delivered());
    EXPECT_TRUE(emu.Requests.empty());
    EXPECT_EQ(Panels().BalloonCount(), 0);
    EXPECT_TRUE(statusBar.PanelText(4).isEmpty());
}

// The connection window asked for while a detection run waits takes over: the run changes nothing
// and the window opens once the run has let go.
TEST_F(MainPanelCommands, APanelCommandDuringADetectionTakesOver)
{
    // A wait far longer than the run may take to let go on a loaded machine: a run that held the
    // port to the wait's end would still be told from one that let go at once.
    Panels().DetectTimeoutMs = 30000;
    emu.Inject(F::Silent, TPanelEmulator::Always);
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&](const auto& r) {
        if (r.Cmd == 0x6B)
            Panels().actPCConnectExecute();
    });
    bool shown = false;
    DialogScript script;
    script.Form("frmPC", [&](QDialog*) {
        shown = true;
        pc->reject();
    });
    QElapsedTimer clock;
    clock.start();
    Panels().tmrPollTimer();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(Panels().ConnectionPicture(), 0);
    EXPECT_EQ(Panels().BalloonCount(), 0);
    EXPECT_TRUE(statusBar.PanelText(4).isEmpty());
    EXPECT_TRUE(RunUntil([&] { return shown; }));
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(pc->PortOpen());
}

// A port the firmware window holds is left alone: nothing written to it, no balloon, no status;
// once the window lets go the detection finds the panel again.
TEST_F(MainPanelCommands, DetectionLeavesThePortOfTheFlashWindowAlone)
{
    TfrmFlash flash;
    frmFlash = &flash;
    context.poll.start();
    flash.show();  // on COM1, the emulator's line
    ASSERT_TRUE(flash.ComPort()->IsOpen());
    Panels().tmrPollTimer();
    EXPECT_TRUE(Delivered());
    EXPECT_EQ(emu.ReceivedBytes, 0);
    EXPECT_EQ(Panels().BalloonCount(), 0);
    EXPECT_TRUE(statusBar.PanelText(4).isEmpty());
    EXPECT_FALSE(pc->PortOpen());
    EXPECT_TRUE(context.poll.isActive());

    flash.hide();
    ASSERT_FALSE(flash.ComPort()->IsOpen());
    Panels().tmrPollTimer();
    EXPECT_EQ(Panels().StatusNode(), Attached);
    frmFlash = nullptr;
}

// Flash asked for while a detection run waits for the panel's name: the run sends none of the
// request's further tries and lets go of the port, which the firmware window then opens.
TEST_F(MainPanelCommands, FlashDuringADetectionGetsThePort)
{
    TfrmFlash flash;
    frmFlash = &flash;
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&](const auto& r) {
        if (r.Cmd == 0x07) {
            emu.Inject(F::Silent, TPanelEmulator::Always);
            Panels().mnuFlashClick();
        }
    });
    bool opened = false;
    DialogScript script;
    script.Form("frmFlash", [&](QDialog* f) {
        opened = static_cast<TfrmFlash*>(f)->ComPort()->IsOpen();
        f->reject();
    });
    Panels().tmrPollTimer();
    EXPECT_TRUE(RunUntil([&] { return script.Done(); }));
    EXPECT_TRUE(opened);
    EXPECT_EQ(emu.CountOf(0x07), 1);
    EXPECT_EQ(Panels().BalloonCount(), 0);
    EXPECT_FALSE(pc->PortOpen());
    EXPECT_FALSE(flash.ComPort()->IsOpen());
    frmFlash = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Dial-up through the main window's command

// Panel 3 of the project has a modem, on COM1 as the emulator's panels do.
class DialUpCommands : public MainPanelCommands {
protected:
    std::unique_ptr<TfrmDialer> dialer;

    void SetUp() override
    {
        MainPanelCommands::SetUp();
        emu.AttachModem({});
        dialer = std::make_unique<TfrmDialer>(pc.get());
        frmDialer = dialer.get();
        TNetwork& net = context.network;
        ASSERT_TRUE(net.FNodes->GotoRecord(panelRecNo));
        net.FNodes->FRecord.ModemAttached = 1;
        net.FNodes->FRecord.SiteNumber = QStringLiteral("0161 4960000");
        ASSERT_TRUE(net.FNodes->Post());
        context.Settings().FModemPort = 0;
        // Every modem command is answered: its wait ends on the answer, however loaded the machine.
        pc->ModemTimes = {kAnsweredWaitMs, kAnsweredWaitMs, 5, 50};
        // No supervision during a test: its keep-alives are not what these look at. The pause
        // before it is what Call waits to see begin, and it does not run out under the test.
        pc->DialUpTimes = {60000, kNeverRunsOutMs, kReplyWaitMs};
        // Every scan ends at address 8, past the emulator's panels.
        QObject::connect(&emu, &TPanelEmulator::RequestReceived, netfnd.get(), [this](const auto& r) {
            if (r.Cmd == 0x02 && r.Addr == 8)
                netfnd->cmdStopClick();
        });
        context.calls.clear();
    }
    void TearDown() override
    {
        frmDialer = nullptr;
        dialer.reset();
        MainPanelCommands::TearDown();
    }
    // Dial-up through the main window: the project's modem panel is dialled once the modem is
    // ready; `whileOpen` runs once the showing is over (connected and scanned, or not), then the
    // window closes. `more` adds the boxes expected meanwhile.
    void Call(const std::function<void()>& whileOpen, const std::function<void(DialogScript&)>& more = {})
    {
        DialogScript script;
        script.Form("frmPC", [&](QDialog*) {
            QObject::connect(pc->Modem(), &TModem::ModemOK, pc.get(),
                             [this] { QTimer::singleShot(0, pc.get(), [this] { dialer->cmdDial->click(); }); });
            EXPECT_TRUE(RunUntil([&] { return pc->tmrPause->isActive() || !pc->isVisible(); }));
            QCoreApplication::processEvents();
            if (whileOpen && pc->isVisible())
                whileOpen();
            if (pc->isVisible())
                pc->cmdClose->click();
        });
        if (more)
            more(script);
        Panels().actDialUpExecute();
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(pc->PortOpen());
    }
    // Ticks a row without the list's own reaction to a click.
    void Tick(QTreeWidgetItem* row)
    {
        const QSignalBlocker quiet(pc->lsvTransfere);
        row->setCheckState(TfrmPC::colSync, Qt::Checked);
    }
    // One detection run now: the frames it wrote.
    int DetectionFrames()
    {
        int frames = 0;
        const auto seen = QObject::connect(pc.get(), &TfrmPC::FrameSeen, [&](bool sent, const QByteArray&) { frames += sent; });
        Panels().tmrPollTimer();
        QObject::disconnect(seen);
        return frames;
    }
};

// Looking at the panels over a telephone line, a send the line refuses and a Dial with no modem
// in the project change no record: the project stays as saved. A panel read over the line does
// change it.
TEST_F(DialUpCommands, OnlyARecordChangedMarksTheProjectModified)
{
    const QString accessCodes =
        QStringLiteral("Warning! Access Codes will NOT be downloaded from Panel for Security Reasons, and will be Defaults");
    const struct {
        const char* what;
        std::function<void()> whileOpen;
        std::function<void(DialogScript&)> more;
        bool modified;
    } cases[] = {
        {"the event log fetched",
         [&] {
             emu.Panels.front().FillServiceSample();
             pc->cmbEventPanel->setCurrentIndex(0);
             pc->cmdGetEventsClick();
             EXPECT_GE(pc->lsvEvent->topLevelItemCount(), 1);
         },
         {}, false},
        {"a send refused over the line",
         [&] {
             QTreeWidgetItem* row = pc->lsvTransfere->topLevelItem(0);
             ASSERT_NE(row, nullptr);
             row->setText(TfrmPC::colMark, TfrmPC::SendToPanelArrow());
             Tick(row);
             pc->actSynchronize->trigger();
         },
         [](DialogScript& s) { s.Message("Cannot Upload to a Panel when using a Dial-Up Connection"); }, false},
        {"a panel read",
         [&] {
             QTreeWidgetItem* row = pc->lsvTransfere->topLevelItem(0);
             ASSERT_NE(row, nullptr);
             ASSERT_EQ(row->text(TfrmPC::colMark), TfrmPC::ReadFromPanelArrow());
             Tick(row);
             // The panel holds its network's first and last node, and no configuration besides.
             emu.Panels.front().Stored[TEmuPanel::WriteKey(0x0B, {})] = TEmuWrite{0x0B, {}, "0109"};
             pc->actSynchronize->trigger();
             EXPECT_TRUE(pc->PanelsWereRead());
         },
         [&](DialogScript& s) {
             s.Message(accessCodes);
             // The read says what the panel does not hold, and still changes the project's panel.
             s.Form("frmStrings", [&](QDialog*) { strings.cmdOK->click(); });
         },
         true},
        // Last: the project keeps no modem.
        {"no modem in the project",
         [&] {},
         [&](DialogScript& s) {
             ASSERT_TRUE(context.network.FNodes->GotoRecord(panelRecNo));
             context.network.FNodes->FRecord.ModemAttached = 0;
             ASSERT_TRUE(context.network.FNodes->Post());
             s.Message("There are No Modems attached to any panels on the Network");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emu.AttachModem({});
        context.calls.clear();
        Call(c.whileOpen, c.more);
        EXPECT_EQ(context.calls.contains("modified 1"), c.modified) << context.calls.join(", ").toStdString();
    }
}

// While the dial-up link holds the port, from the modem's first command to the hang-up, the
// detection leaves it alone: no frame among the modem's commands or in the call, no port closed
// under the call, no balloon.
TEST_F(DialUpCommands, DetectionLeavesThePortOfADialUpCallAlone)
{
    std::vector<int> frames;
    bool portKept = true;
    emu.Modem()->Heard = [&](const QByteArray& line) {
        if (line == "ATZ")
            QTimer::singleShot(0, pc.get(), [&] {
                frames.push_back(DetectionFrames());
                portKept &= pc->PortOpen();
            });
    };
    bool connected = false;
    Call([&] {
        connected = pc->IsModemConnected();
        frames.push_back(DetectionFrames());
        portKept &= pc->PortOpen();
    });
    EXPECT_TRUE(connected);
    EXPECT_EQ(frames, (std::vector<int>{0, 0}));
    EXPECT_TRUE(portKept);
    EXPECT_EQ(Panels().BalloonCount(), 0);
    EXPECT_TRUE(emu.Modem()->Commands.contains("ATE0V1"));
    EXPECT_EQ(emu.Modem()->Dialled, QStringList{"0161 4960000"});
}

// Dialer mode shows the connection window again after each call, until the user cancels: the
// desktop's session ending while it is up ends the program instead, where every showing from then
// on would come back at once. In a process of its own, bounded, since that would never end.
TEST_F(MainPanelCommands, DialerModeEndsWithTheSession)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBoundedChild([&] {
                    QStringList faults;
                    gDialerMode = true;
                    context.connectToPanel = true;
                    DialogScript script;
                    script.Form("frmPC", [](QDialog*) { QCoreApplication::quit(); });
                    QTimer::singleShot(0, pc.get(), [this] { Panels().actDialUpExecute(); });
                    QApplication::exec();
                    if (!script.Done())
                        faults << "the connection window was never shown";
                    if (script.Messages().size() > 0)
                        faults << "messages were shown: " + script.Messages().join(" | ");
                    if (!ApplicationTerminated())
                        faults << "dialer mode did not end the program";
                    return faults;
                }),
                ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------------
// Get Loop From Panel

TEST_F(MainPanelCommands, GetLoopReadsTheLoopAndCancelKeepsWhatWasRead)
{
    TEmuPanel& panel = *emu.FindPanel(Attached);
    for (int address : {10, 20, 30}) {
        panel.Devices[{0, address}] = 94;
        panel.SetRecord(0x12, Bytes({0, address, 0}), SounderReply());
    }
    SelectLoop();
    {
        DialogScript none;
        Panels().mnuGetLoopFromPanelClick();
    }
    for (int address : {10, 20, 30})
        EXPECT_NE(TypeAt(address), -1) << address;
    EXPECT_FALSE(pc->PortOpen());
    EXPECT_FALSE(load.isVisible());
    EXPECT_TRUE(context.calls.contains("refresh tree"));

    // Cancel while address 20 is read: 10 is kept, nothing after 20 is asked.
    TDevice& devices = *context.network.FNodes->FLoops->FDevices;
    ASSERT_TRUE(devices.FindAddress(context.network.FNodes->FLoops->FRecord.RecNo, 30));
    ASSERT_FALSE(context.network.FNodes->DeleteDevice({panelRecNo}, {loopRecNo}, {devices.FRecNo}));
    ASSERT_EQ(TypeAt(30), -1);
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&](const auto& r) {
        if (r.Cmd == 0x12 && r.Data.size() >= 2 && r.Data[1] == 20)
            load.cmdCancel->click();
    });
    emu.Requests.clear();
    SelectLoop();
    {
        DialogScript none;
        Panels().mnuGetLoopFromPanelClick();
    }
    EXPECT_NE(TypeAt(10), -1);
    EXPECT_EQ(TypeAt(30), -1);
    for (const auto& r : emu.Requests)
        EXPECT_FALSE(r.Cmd == 0x12 && r.Data.size() >= 2 && r.Data[1] == 30);
}

TEST_F(MainPanelCommands, GetLoopRefusesWhatItCannotRead)
{
    SelectLoop();
    // A panel of another loop protocol.
    emu.FindPanel(Attached)->LoopProtocol = 0;
    {
        DialogScript script;
        script.Message("The panel has a different protocol than the selected node.", mrOk);
        Panels().mnuGetLoopFromPanelClick();
    }
    EXPECT_EQ(emu.CountOf(0x11), 0);

    // No panel on the cable: one warning, and the command ends.
    emu.Inject(F::Silent, TPanelEmulator::Always);
    Panels().tmrPollTimer();
    emu.Requests.clear();
    {
        DialogScript script;
        script.MessageContaining("No panel answers", mrOk);
        Panels().mnuGetLoopFromPanelClick();
    }
    EXPECT_EQ(emu.CountOf(0x6B), 1);
    EXPECT_EQ(emu.CountOf(0x2E), 0);
    EXPECT_FALSE(pc->PortOpen());
    EXPECT_TRUE(context.poll.isActive());

    // Cause-and-effect entries: nothing is asked of the panel.
    ASSERT_TRUE(context.network.AddAction("Doors"));
    emu.Requests.clear();
    {
        DialogScript script;
        script.Message("The Network has Cause and Effects present. Use the connect screen to retrieve the panel data.",
                       mrOk);
        Panels().mnuGetLoopFromPanelClick();
    }
    EXPECT_TRUE(Delivered());
    EXPECT_TRUE(emu.Requests.empty());
}

// ---------------------------------------------------------------------------------------------
// The report of new items

class NewItems : public MainPanelCommands {
protected:
    // Opens the connection window; while it is open a read adds panel 9 with a loop, two devices
    // and a module, another device to panel 3's loop, and an action.
    void ConnectAndRead(bool viewChanges)
    {
        emu.Inject(F::Silent, TPanelEmulator::Always);
        pc->Timeouts = {kExpiringWaitMs, kExpiringWaitMs, kExpiringWaitMs, kExpiringWaitMs, 4, 0, kExpiringWaitMs};
        pc->chkviewc->setChecked(viewChanges);
        script.Form("frmPC", [&](QDialog*) {
            RunUntil([&] { return pc->tmrPause->isActive(); });
            TNetwork& net = context.network;
            ASSERT_TRUE(net.AddNode("Annex", "H", false, false));
            const int recNo = net.FNodes->FRecNo;
            net.FNodes->FRecord.NodeNumber = 9;
            net.FNodes->FRecord.LoopCount = 1;
            ASSERT_TRUE(net.FNodes->Post());
            net.FNodes->SetLoopCount(0, 'H');
            ASSERT_TRUE(net.FNodes->FLoops->FindLoop(net.FNodes->FRecord.RecNo, 0));
            for (int address : {4, 6})
                ASSERT_TRUE(net.FNodes->AddDevice({recNo}, {net.FNodes->FLoops->FRecNo}, {5}, address, 1, "Hall"));
            ASSERT_TRUE(net.FNodes->AddIOModule(net.FNodes->FRecord.RecNo, "Relays", 2, 1, false));
            ASSERT_TRUE(net.FNodes->AddDevice({panelRecNo}, {loopRecNo}, {5}, 12, 1, "Stair"));
            ASSERT_TRUE(net.AddAction("Evacuate all floors of the building at once now"));
            // Its members are on panels the read has not reached: the navigator keeps it.
            net.FActions->FRecord.AbsentCount = 1;
            ASSERT_TRUE(net.FActions->Post());
            pc->FPanelsRead = true;
            pc->cmdClose->click();
        });
    }
    DialogScript script;
};

TEST_F(NewItems, TheReportListsExactlyWhatTheReadAdded)
{
    ASSERT_TRUE(context.network.FNodes->AddDevice({panelRecNo}, {loopRecNo}, {5}, 5, 1, "Hall"));
    ASSERT_TRUE(context.network.AddAction("Doors"));
    ConnectAndRead(true);
    QStringList shown;
    script.Form("frmStrings", [&](QDialog*) {
        shown = strings.Lines();
        EXPECT_EQ(strings.lblMsg->text(), "New items in the Configuration :");
        EXPECT_FALSE(strings.cmdRemove->isVisible());
        EXPECT_FALSE(strings.cmdcancel->isVisible());
        strings.cmdOK->click();
    });
    Panels().actPCConnectExecute();
    EXPECT_TRUE(script.Done());
    RDeviceTemplateV2 type;
    GetDeviceTemplate(5, type);
    const QString device = "Device %1.0 - " + type.LongName + " (Node %2, Loop 1) : Added";
    EXPECT_EQ(shown, (QStringList{device.arg(12).arg(3), "Node 9 - Annex : Added", "Loop 1 (Node 9) : Added",
                                  device.arg(4).arg(9), device.arg(6).arg(9), "I/O Module 2 - Relays (Node 9) : Added",
                                  "C&E - Evacuate all floors of the building at o : Added"}));
    EXPECT_TRUE(context.calls.contains("modified 1"));
    EXPECT_TRUE(context.calls.contains("refresh tree"));
}

// A read that turns the project into a 'U' one gives its file the 'U' extension: the caption
// follows once the window closes, and the user is told which file a save writes. A window that
// renamed nothing leaves the caption alone and says nothing.
TEST_F(MainPanelCommands, TheCaptionFollowsTheFileAReadRenamed)
{
    emu.Inject(F::Silent, TPanelEmulator::Always);
    pc->Timeouts = {kExpiringWaitMs, kExpiringWaitMs, kExpiringWaitMs, kExpiringWaitMs, 4, 0, kExpiringWaitMs};
    pc->chkviewc->setChecked(false);
    context.SetWindowCaption(QStringLiteral("Pellorin - site.avl"));
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed);
        DialogScript script;
        script.Form("frmPC", [&](QDialog*) {
            RunUntil([&] { return pc->tmrPause->isActive(); });
            // As a 'U' panel's header does to an ".avl" project.
            if (renamed)
                context.network.FProjectFileName = QStringLiteral("site.avw");
            pc->cmdClose->click();
        });
        if (renamed)
            script.Message(QStringLiteral("A loop protocol 'U' panel was read: the project is now a Vore project, and "
                                          "File > Save writes it to\rsite.avw"),
                           TMsgDlgType::mtInformation);
        context.calls.clear();
        Panels().actPCConnectExecute();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(context.caption, renamed ? "Pellorin - site.avw" : "Pellorin - site.avl");
        EXPECT_EQ(context.calls.filter("caption").size(), renamed ? 1 : 0);
    }
}

TEST_F(NewItems, UntickedTheReportIsNotShown)
{
    ConnectAndRead(false);
    Panels().actPCConnectExecute();
    EXPECT_TRUE(script.Done());
}

TEST_F(NewItems, TheSnapshotFindsItemsByAllFourValues)
{
    TConfigSnapshot snapshot;
    snapshot.Take(context.network);
    EXPECT_TRUE(snapshot.FindInSnapshot("H", "B3", 3, 0));
    EXPECT_TRUE(snapshot.FindInSnapshot("3", "C0", 3, 0));
    EXPECT_FALSE(snapshot.FindInSnapshot("H", "B3", 3, 1));
    EXPECT_FALSE(snapshot.FindInSnapshot("A", "B3", 3, 0));
    EXPECT_FALSE(snapshot.FindInSnapshot("H3", "B", 3, 0));
    EXPECT_TRUE(snapshot.NewItems(context.network).isEmpty());
}

}  // namespace
