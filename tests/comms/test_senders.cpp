// The record senders against the emulated panel: what reaches the panel, how each record is
// retried, and which failure lines a transfer collects.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "comms/ZpPCRecords.h"
#include "model/WArea.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/TimeStamp.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/CommsFixture.h"

namespace {

using F = TPanelEmulator::TFault;

// A project whose panel record 0 is the panel on the cable (node 3) with two "H" loops, sent to
// an emulated panel of comms version 4.0; failure lines are collected.
class Senders : public CommsTest {
protected:
    static constexpr double kVersion = 4.0;
    QTemporaryDir dir;
    TNetwork net;

    void SetUp() override
    {
        CommsTest::SetUp();
        gProtocolUEnabled = false;
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 3", "H", false, false));
        nodes().FRecord.NodeNumber = Attached;
        nodes().FRecord.LoopCount = 2;
        nodes().Post();
        nodes().SetLoopCount(0, 'H');
        pc->FNetwork = &net;
        pc->FFailures = QStringList();
        emu.Panels.front().CommsVersion = "4.0";
    }
    void TearDown() override
    {
        pc->FNetwork = nullptr;
        net.CloseProject();
        CommsTest::TearDown();
    }

    TNetNode& nodes() { return *net.FNodes; }
    TSubDevice& subs() { return *net.FNodes->FLoops->FDevices->FSubDevices; }
    TIOChannel& channels() { return *net.FNodes->FIOModules->FChannels; }
    TEmuPanel& panel() { return emu.Panels.front(); }
    QStringList Lines() const { return *pc->FFailures; }

    // The device's record number; it is on loop 1 of panel record 0.
    int AddDevice(int type, int address)
    {
        EXPECT_TRUE(nodes().GotoRecord(0));
        EXPECT_TRUE(nodes().FLoops->FindLoop(0, 0));
        EXPECT_TRUE(nodes().AddDevice({0}, {nodes().FLoops->FRecNo}, {type}, address, 1, "Hall"));
        return nodes().FLoops->FDevices->FRecNo;
    }
    RSubDeviceRec& Point(int deviceRecNo, int subAddress)
    {
        return subs().At(net.FNodes->FLoops->FDevices->At(deviceRecNo).FirstSubDevice + subAddress);
    }
    int PointRecNo(int deviceRecNo, int subAddress)
    {
        return net.FNodes->FLoops->FDevices->At(deviceRecNo).FirstSubDevice + subAddress;
    }
    int AddModule(int type, int address, const char* name)
    {
        EXPECT_TRUE(nodes().GotoRecord(0));
        EXPECT_TRUE(nodes().AddIOModule(0, QString::fromLatin1(name), address, type, false));
        return nodes().FIOModules->FRecNo;
    }
    // Changes a channel of the module so that it is no longer found.
    void LoseChannel(int moduleRecNo, int number)
    {
        ASSERT_TRUE(channels().FindChannel(uint16_t(moduleRecNo), number));
        channels().FRecord.Number = 99;
        channels().Post();
    }
    // The command and the bytes that name the record of every request from the n-th on: module
    // address; loop, address (and sub-address); module address and channel less 1, or "settings"
    // for the seven-byte prefix of a NAC module's settings.
    std::vector<std::pair<int, QByteArray>> Sequence(size_t from = 0) const
    {
        std::vector<std::pair<int, QByteArray>> out;
        for (size_t i = from; i < emu.Requests.size(); ++i) {
            const TPanelEmulator::TRequest& r = emu.Requests[i];
            const int length = r.Cmd == 0x2A ? 1 : r.Cmd == 0x16 || r.Cmd == 0x17 ? 3 : 2;
            const bool settings = r.Cmd == 0x28 && r.Data.size() == 7 + 18;
            out.emplace_back(r.Cmd, settings ? QByteArray("settings") : r.Data.left(length).toHex(' '));
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Loop devices

TEST_F(Senders, DeviceTypeThenEachPointAsBuilt)
{
    const int device = AddDevice(5, 5);  // three points
    ASSERT_EQ(pc->SendDeviceType(0, 0, 5, kVersion), TSendResult::Sent);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Sequence(), (std::vector<std::pair<int, QByteArray>>{
                                  {0x16, "00 05 39"}, {0x17, "00 05 00"}, {0x17, "00 05 01"}, {0x17, "00 05 02"}}));
    TLoop& loops = *nodes().FLoops;
    ASSERT_TRUE(loops.FindLoop(0, 0));
    const RDeviceRec dev = loops.FDevices->At(device);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TEmuWrite* w = panel().Written(0x17, Bytes({0, 5, k}));
        ASSERT_NE(w, nullptr);
        const TPanelRecord built =
            LoopPointRecord(Point(device, k), dev, loops.FRecord, nodes().FRecord, false, TCommsVersion(kVersion));
        EXPECT_EQ(w->Prefix + w->Text, built.Data());
    }
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(Senders, SensorWithoutFunctionGoesAsTheFirstAndIsStoredSo)
{
    const int device = AddDevice(14, 6);
    Point(device, 0).InputAction = 0;
    ASSERT_EQ(pc->SendDeviceType(0, 0, 6, kVersion), TSendResult::Sent);
    const TEmuWrite* w = panel().Written(0x17, Bytes({0, 6, 0}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text.mid(5, 2), "01");
    EXPECT_EQ(Point(device, 0).InputAction, 1);
}

// A damaged device whose points run into the next device's records sends only its own.
TEST_F(Senders, ADevicesPointsAreItsOwnRecordsOnly)
{
    const int first = AddDevice(5, 5);
    const int second = AddDevice(14, 6);
    TDevice& devices = *nodes().FLoops->FDevices;
    devices.At(first).FirstSubDevice = devices.At(second).FirstSubDevice - 1;
    ASSERT_EQ(pc->SendDeviceType(0, 0, 5, kVersion), TSendResult::Sent);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Sequence(), (std::vector<std::pair<int, QByteArray>>{{0x16, "00 05 39"}, {0x17, "00 05 10"}}));
}

TEST_F(Senders, NoDeviceAtTheAddressSendsNothing)
{
    AddDevice(14, 6);
    EXPECT_EQ(pc->SendDeviceType(0, 0, 7, kVersion), TSendResult::Skipped);
    EXPECT_EQ(pc->SendDeviceType(0, 5, 6, kVersion), TSendResult::Skipped);  // no such loop
    EXPECT_EQ(pc->SendDeviceType(9, 0, 6, kVersion), TSendResult::Skipped);  // no such panel
    EXPECT_TRUE(emu.Requests.empty());
    EXPECT_TRUE(Lines().isEmpty());
}

// A device type that is never acknowledged costs ten tries and one line, and none of its points go.
TEST_F(Senders, DeviceTypeNotAcknowledgedTenTimes)
{
    AddDevice(5, 5);
    for (F fault : {F::Drop, F::WrongCommand}) {
        SCOPED_TRACE(int(fault));
        emu.Requests.clear();
        pc->FFailures = QStringList();
        SetWaits(fault == F::Drop ? kExpiringWaitMs : kReplyWaitMs);
        emu.Inject(fault, 10);
        EXPECT_EQ(pc->SendDeviceType(0, 0, 5, kVersion), TSendResult::Failed);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(emu.CountOf(0x16), 10);
        EXPECT_EQ(emu.CountOf(0x17), 0);
        EXPECT_EQ(Lines(), QStringList{"Node 3 Unable to set device type for Loop 1 Address 005"});
    }
}

struct PointFailureCase {
    const char* name;
    F fault;
    int wait;
    const char* line;
};

TEST_F(Senders, PointNotAcknowledgedGivesItsLineAfterFourTries)
{
    const int device = AddDevice(5, 5);
    const PointFailureCase cases[] = {
        {"frame not matching", F::WrongCommand, kReplyWaitMs, "Node 3 Unable to program Loop 1 Address 005.02"},
        {"refused with 0", F::AnswerZero, kReplyWaitMs, "Node 3 Unable to program Loop 1 Address 005.02"},
        {"another node", F::WrongNode, kReplyWaitMs, "Node 3 Unable to program Loop 1 Address 005.02"},
        {"no frame", F::Drop, kExpiringWaitMs, "Node 3 Time out 1 Address 005.02"},
    };
    for (const PointFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        emu.Requests.clear();
        pc->FFailures = QStringList();
        SetWaits(c.wait);
        emu.Inject(c.fault, 4);
        EXPECT_EQ(pc->SendLoopDevice(PointRecNo(device, 2), kVersion), TSendResult::Failed);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(emu.CountOf(0x17), 4);
        EXPECT_EQ(Lines(), QStringList{QString::fromLatin1(c.line)});
    }
    // The fourth try still counts.
    emu.Requests.clear();
    pc->FFailures = QStringList();
    SetWaits(kReplyWaitMs);
    emu.Inject(F::WrongCommand, 3);
    EXPECT_EQ(pc->SendLoopDevice(PointRecNo(device, 2), kVersion), TSendResult::Sent);
    EXPECT_EQ(emu.CountOf(0x17), 4);
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(Senders, AFailedPointDoesNotStopTheDevicesOthers)
{
    AddDevice(5, 5);
    emu.Inject(F::None, 1);
    emu.Inject(F::WrongCommand, 4);
    EXPECT_EQ(pc->SendDeviceType(0, 0, 5, kVersion), TSendResult::Failed);
    EXPECT_EQ(Lines(), QStringList{"Node 3 Unable to program Loop 1 Address 005.00"});
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Sequence(1), (std::vector<std::pair<int, QByteArray>>{{0x17, "00 05 00"}, {0x17, "00 05 00"},
                                                                   {0x17, "00 05 00"}, {0x17, "00 05 00"},
                                                                   {0x17, "00 05 01"}, {0x17, "00 05 02"}}));
}

TEST_F(Senders, CancelDuringADeviceEndsItAsCancelled)
{
    AddDevice(5, 5);
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == 0x17)
            trans->BitBtn1->click();
    });
    EXPECT_EQ(pc->SendDeviceType(0, 0, 5, kVersion), TSendResult::Cancelled);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x17), 1);
    EXPECT_TRUE(Lines().isEmpty());
    // Still cancelled: the next device sends nothing at all.
    AddDevice(14, 6);
    emu.Requests.clear();
    EXPECT_EQ(pc->SendDeviceType(0, 0, 6, kVersion), TSendResult::Cancelled);
    ASSERT_TRUE(Delivered());
    EXPECT_TRUE(emu.Requests.empty());
}

// Cancel in the last try's wait is a cancel too, not a record that failed.
TEST_F(Senders, CancelInTheLastWaitIsNoFailure)
{
    emu.Inject(F::Silent, TPanelEmulator::Always);
    DuringWait([&] { trans->BitBtn1->click(); }, 10);
    EXPECT_EQ(pc->SendUntilAcknowledged(Attached, 0x0B, ClassBRecord(1, 2), TRetryPattern::Plain(1, 60000)),
              TAckResult::Cancelled);
    EXPECT_TRUE(Lines().isEmpty());
}

// From 4.0 a point of a device's further parts waits before it goes; Cancel ends the wait.
TEST_F(Senders, PauseBeforeAFurtherPartWaitsAndEndsOnCancel)
{
    const int device = AddDevice(14, 6);
    pc->Timeouts.PointPause = 150;
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(pc->SendLoopDevice(PointRecNo(device, 0), kVersion), TSendResult::Sent);
    EXPECT_GE(clock.elapsed(), 150);

    pc->Timeouts.PointPause = 60000;
    emu.Requests.clear();
    DuringWait([&] { trans->BitBtn1->click(); }, 20);
    clock.restart();
    EXPECT_EQ(pc->SendLoopDevice(PointRecNo(device, 0), kVersion), TSendResult::Cancelled);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(emu.Requests.empty());
}

// ---------------------------------------------------------------------------------------------
// I/O modules

TEST_F(Senders, AChannelThatFailsEndsTheModule)
{
    const int module = AddModule(4, 1, "Relays");
    // The answers come whatever the load, and a dropped request ends its wait as soon as the
    // emulator has dropped it: a late answer would be a send more than the test counts.
    SetWaits(kAnsweredWaitMs);
    ExpireWaitsOnSilence();
    emu.Inject(F::None, 5);  // the module and channels 1 to 4
    emu.Inject(F::Drop, 4);
    EXPECT_EQ(pc->SendIOModule(0, module, kVersion), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x2A), 1);
    EXPECT_EQ(Sequence(1), (std::vector<std::pair<int, QByteArray>>{{0x28, "01 00"}, {0x28, "01 01"}, {0x28, "01 02"},
                                                                   {0x28, "01 03"}, {0x28, "01 04"}, {0x28, "01 04"},
                                                                   {0x28, "01 04"}, {0x28, "01 04"}}));
    EXPECT_EQ(Lines(), QStringList{"Node 3 Unable to program IO Module 1 Channel  5"});
}

// A reply late for its first wait but in time for the second still acknowledges the channel,
// even in the last pass. The panel is silent to channel 1's sends; the last one the test answers
// itself once its first wait has run out, inside the second. No wait is left to a clock: each that
// is to run out ends as soon as its turn comes, and the others are as long as any load needs.
TEST_F(Senders, AnAcknowledgementInTheLastSecondWaitCounts)
{
    const int module = AddModule(4, 1, "Relays");
    SetWaits(kAnsweredWaitMs);
    emu.Inject(F::None, 1);
    emu.Inject(F::Drop, TfrmPC::RecordTries);
    ExpireWaitsOnSilence();
    bool answeredLate = false;
    // A send's first wait has run out: its second follows at once, for the same sequence number.
    QObject::connect(pc->tmrTimeout, &QTimer::timeout, pc.get(), [&] {
        const quint8 seq = quint8(pc->FSeq);
        QTimer::singleShot(0, pc.get(), [&, seq] {
            if (!pc->IsWaiting() || quint8(pc->FSeq) != seq || answeredLate)
                return;
            if (emu.CountOf(PanelCmd::IOChannel) < TfrmPC::RecordTries) {
                pc->tmrTimeout->start(0);
                return;
            }
            answeredLate = true;
            emu.SendRaw(TPanelEmulator::Frame(seq, Attached, PanelCmd::Ack, QByteArray()));
        });
    });
    EXPECT_EQ(pc->SendIOModule(0, module, kVersion), TSendResult::Sent);
    EXPECT_TRUE(answeredLate);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(PanelCmd::IOChannel), TfrmPC::RecordTries + 15);
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(Senders, ModuleRecordNotAcknowledgedSendsNoChannels)
{
    const int module = AddModule(4, 1, "Relays");
    emu.Inject(F::WrongCommand, 4);
    EXPECT_EQ(pc->SendIOModule(0, module, kVersion), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x2A), 4);
    EXPECT_EQ(emu.CountOf(0x28), 0);
    EXPECT_EQ(Lines(), QStringList{"Node 3 Unable to program IO Module 1"});
    EXPECT_EQ(trans->lblTransfer->text(), QStringLiteral("IO Module Addr: 1"));
}

// A channel missing from the project is never sent with another channel's settings.
TEST_F(Senders, AMissingChannelEndsTheModuleWithItsLine)
{
    const int relays = AddModule(4, 1, "Relays");
    LoseChannel(relays, 3);
    EXPECT_EQ(pc->SendIOModule(0, relays, kVersion), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x28), 2);
    EXPECT_EQ(Lines(), QStringList{"Node 3 Unable to program IO Module 1 Channel  3"});

    const int zorvik = AddModule(16, 4, "Zorvik");
    emu.Requests.clear();
    pc->FFailures = QStringList();
    ASSERT_EQ(pc->SendIOModule(0, zorvik, kVersion), TSendResult::Sent);
    ASSERT_NE(panel().Written(0x2A, Bytes({4})), nullptr);
    EXPECT_EQ(panel().Written(0x2A, Bytes({4}))->Text.size(), 35);
    EXPECT_EQ(emu.CountOf(0x28), 16);
    LoseChannel(zorvik, 1);
    emu.Requests.clear();
    EXPECT_EQ(pc->SendIOModule(0, zorvik, kVersion), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_TRUE(emu.Requests.empty());
    EXPECT_EQ(Lines(), QStringList{"Node 3 Unable to program IO Module 4"});
}

// The zone board's fault channels repeat the zone and location of the channel before them, and
// an extinguishant module's hold inputs latch when the first area's hold input is fail-safe.
TEST_F(Senders, ChannelsTakeWhatTheirModuleAndAreasSay)
{
    const int zones = AddModule(5, 2, "Zones");
    ASSERT_TRUE(channels().FindChannel(uint16_t(zones), 9));
    channels().FRecord.Zone = 3;
    channels().FRecord.Location = QStringLiteral("Zone 3 fire");
    channels().Post();
    ASSERT_TRUE(channels().FindChannel(uint16_t(zones), 10));
    channels().FRecord.Zone = 7;
    channels().FRecord.Location = QStringLiteral("Own text");
    channels().Post();
    ASSERT_EQ(pc->SendIOModule(0, zones, kVersion), TSendResult::Sent);
    const TEmuWrite* fault = panel().Written(0x28, Bytes({2, 9}));
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->Text.left(3), "003");
    EXPECT_EQ(fault->Text.mid(11, 40), QByteArray("Zone 3 fire").leftJustified(40, ' '));

    const int gas = AddModule(32, 6, "Gas");
    ASSERT_TRUE(channels().FindChannel(uint16_t(gas), 10));
    channels().FRecord.Latching = 0;
    channels().Post();
    auto latching = [&] {
        EXPECT_EQ(pc->SendIOModule(0, gas, kVersion), TSendResult::Sent);
        const TEmuWrite* hold = panel().Written(0x28, Bytes({6, 9}));
        return hold ? hold->Text.mid(63, 2) : QByteArray();
    };
    EXPECT_EQ(latching(), "00");
    ASSERT_TRUE(net.AddArea(QStringLiteral("Area 1")));
    net.FAreas->FRecord.OutputType = 1;
    net.FAreas->Post();
    EXPECT_EQ(latching(), "01");
    EXPECT_TRUE(Lines().isEmpty());
}

// The names of channels 5 to 9, the settings, then every channel: the panel reports all sixteen.
TEST_F(Senders, NACModuleSendsNamesSettingsThenEveryChannel)
{
    const int module = AddModule(2, 5, "NAC 1");
    ASSERT_EQ(pc->SendIOModule(0, module, kVersion), TSendResult::Sent);
    ASSERT_TRUE(Delivered());
    std::vector<std::pair<int, QByteArray>> expected = {{0x2A, "05"},    {0x52, "05 04"}, {0x52, "05 05"},
                                                        {0x52, "05 06"}, {0x52, "05 07"}, {0x52, "05 08"},
                                                        {0x28, "settings"}};
    for (int c = 0; c < 16; ++c)
        expected.push_back({0x28, Bytes({5, c}).toHex(' ')});
    EXPECT_EQ(Sequence(), expected);
    const TEmuWrite* settings = panel().Written(0x28, Bytes({5, 0xFF}));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Prefix.size(), 7);
    EXPECT_EQ(settings->Text, QByteArray("002NAC 1          "));
    ASSERT_TRUE(nodes().FIOModules->FindRecNo(module));
    const RIOModuleRec nac = nodes().FIOModules->FRecord;
    for (int c = 1; c <= 16; ++c) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(channels().FindChannel(uint16_t(module), c));
        const TEmuWrite* channel = panel().Written(0x28, Bytes({5, c - 1}));
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->Text, NACChannelRecord(nac, channels().FRecord, TCommsVersion(kVersion)).Text);
    }
    EXPECT_EQ(trans->lblTransfer->text(), QStringLiteral("NAC Addr: 5 Channel 16"));
    EXPECT_TRUE(Lines().isEmpty());

    // The names and the settings go once: one refusal ends the module.
    emu.Requests.clear();
    emu.Inject(F::None, 2);
    emu.Inject(F::WrongCommand, 1);
    EXPECT_EQ(pc->SendIOModule(0, module, kVersion), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x52), 2);
    EXPECT_EQ(emu.CountOf(0x28), 0);
    EXPECT_EQ(Lines(), QStringList{"Node 3 Unable to program IO Module 5 Channel  "});
}

// ---------------------------------------------------------------------------------------------
// Local inputs and outputs, class B

TEST_F(Senders, LocalInputsAndOutputs)
{
    ASSERT_EQ(pc->SendLocalInput(0, 3), TSendResult::Sent);
    ASSERT_TRUE(nodes().FLocalIO->FindType(0, 3));
    const TEmuWrite* input = panel().Written(0x14, Bytes({3}));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->Prefix + input->Text, LocalInputRecord(nodes().FLocalIO->FRecord, 3).Data());

    ASSERT_EQ(pc->SendLocalOutput(0, 4, 3.0), TSendResult::Sent);
    EXPECT_EQ(trans->lblTransfer->text(), QStringLiteral("Local Output 5"));
    ASSERT_TRUE(nodes().FLocalIO->FindType(0, 14));
    const TEmuWrite* output = panel().Written(0x15, Bytes({4}));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->Prefix + output->Text, LocalOutputRecord(nodes().FLocalIO->FRecord, 4, TCommsVersion(3.0)).Data());

    emu.Requests.clear();
    emu.Inject(F::WrongCommand, 4);
    EXPECT_EQ(pc->SendLocalInput(0, 3), TSendResult::Failed);
    SetWaits(kExpiringWaitMs);
    emu.Inject(F::Drop, 4);
    EXPECT_EQ(pc->SendLocalOutput(0, 4, 3.0), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x14), 4);
    EXPECT_EQ(emu.CountOf(0x15), 4);
    EXPECT_EQ(Lines(), (QStringList{"Node 3 Unable to program Local Input4", "Node 3 Unable to program Local Output5"}));
}

TEST_F(Senders, APanelWithoutLocalIOGetsNoneAndNoLine)
{
    ASSERT_TRUE(net.AddNode("Repeater", "L", false, false));
    const int repeater = nodes().FRecNo;
    EXPECT_EQ(pc->SendLocalInput(repeater, 0), TSendResult::Skipped);
    EXPECT_EQ(pc->SendLocalOutput(repeater, 0, kVersion), TSendResult::Skipped);
    EXPECT_TRUE(emu.Requests.empty());
    EXPECT_TRUE(Lines().isEmpty());
}

// A record that outgrew its layout goes out as nothing, with one line that names it.
TEST_F(Senders, RecordsThatOutgrowTheirLayoutSendNoFrame)
{
    ASSERT_TRUE(nodes().FLocalIO->FindType(0, 10));
    nodes().FLocalIO->FRecord.OutputType = 0;
    nodes().FLocalIO->FRecord.DelayStage1 = 20.0f;  // 1200 s
    nodes().FLocalIO->Post();
    const int device = AddDevice(14, 6);
    Point(device, 0).Zone = 12345;

    EXPECT_EQ(pc->SendLocalOutput(0, 0, 3.0), TSendResult::Failed);
    EXPECT_EQ(pc->SendLoopDevice(PointRecNo(device, 0), kVersion), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_TRUE(emu.Requests.empty());
    EXPECT_EQ(Lines(), (QStringList{"Node 3 Incorrect Packet Length - Length is 33 at Local Output 1",
                                    "Node 3 Incorrect Packet Length - Length is 96 at Loop 1 Address 006.00"}));
}

struct ClassBCase {
    const char* name;
    F fault;
    int wait;
    TSendResult result;
    int sends;
    QStringList lines;
};

// Class B: silence is a failure of the transfer; a panel without the record refuses it quietly.
TEST_F(Senders, ClassBRecord)
{
    const ClassBCase cases[] = {
        {"acknowledged", F::None, kReplyWaitMs, TSendResult::Sent, 1, {}},
        {"silent", F::Drop, kExpiringWaitMs, TSendResult::Failed, 4, {"Node 3 Time out programming panel data "}},
        {"refused", F::AnswerZero, kReplyWaitMs, TSendResult::Failed, 4, {}},
    };
    for (const ClassBCase& c : cases) {
        SCOPED_TRACE(c.name);
        emu.Requests.clear();
        pc->FFailures = QStringList();
        SetWaits(c.wait);
        emu.Inject(c.fault, 4);
        EXPECT_EQ(pc->SendClassB(Attached, 1, 9), c.result);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(emu.CountOf(0x0B), c.sends);
        EXPECT_EQ(Lines(), c.lines);
        emu.ClearFaults();
    }
    ASSERT_NE(panel().Written(0x0B), nullptr);
    EXPECT_EQ(panel().Written(0x0B)->Text, "0109");
}

TEST_F(Senders, ClassBReadTakesThreeValuesFromTheNodeOnly)
{
    TClassBValues v{7, 7, 7};
    EXPECT_FALSE(pc->ReadClassB(Attached, v));  // nothing stored: the panel answers 0
    EXPECT_EQ(v.FirstNode + v.LastNode + v.AlarmVerification, 0);
    EXPECT_EQ(emu.CountOf(0x0A), 1);

    panel().AlarmVerification = 2;
    ASSERT_EQ(pc->SendClassB(Attached, 1, 9), TSendResult::Sent);
    ASSERT_TRUE(pc->ReadClassB(Attached, v));
    EXPECT_EQ(v.FirstNode, 1);
    EXPECT_EQ(v.LastNode, 9);
    EXPECT_EQ(v.AlarmVerification, 2);

    emu.Inject(F::WrongNode, TPanelEmulator::Always);
    EXPECT_FALSE(pc->ReadClassB(Attached, v));
    EXPECT_EQ(v.FirstNode + v.LastNode + v.AlarmVerification, 0);

    // Two values only: the third would be a zero of the cleared buffer.
    emu.ClearFaults();
    emu.Inject(F::Silent, TPanelEmulator::Always);
    DuringWait([&] { emu.SendRaw(TPanelEmulator::Frame(quint8(pc->FSeq), Attached, 0x0A, Bytes({1, 9}))); });
    EXPECT_FALSE(pc->ReadClassB(Attached, v));
    EXPECT_EQ(v.FirstNode + v.LastNode + v.AlarmVerification, 0);
}

// The emulated panel takes each record apart by its layout: a text of another length is refused,
// and the time stamp becomes its clock.
TEST_F(Senders, EmulatedPanelKeepsTheLayouts)
{
    auto record = [](const QByteArray& prefix, const QByteArray& text) {
        TPanelRecord r;
        r.Prefix = prefix;
        r.Text = text;
        return r;
    };
    const TRetryPattern once = TRetryPattern::Plain(1, kReplyWaitMs);
    struct Case {
        const char* name;
        quint8 cmd;
        TPanelRecord record;
        TAckResult result;
    } cases[] = {
        {"point of 94", 0x17, record(Bytes({0, 5, 0, 0}), QByteArray(94, '0')), TAckResult::Acknowledged},
        {"point of 93", 0x17, record(Bytes({0, 5, 0, 0}), QByteArray(93, '0')), TAckResult::Refused},
        {"point with the prefix of 3.x", 0x17, record(Bytes({0, 5, 0}), QByteArray(94, '0')), TAckResult::Refused},
        {"panel data of 142", 0x13, record({}, QByteArray(142, '0')), TAckResult::Acknowledged},
        {"panel data of 107", 0x13, record({}, QByteArray(107, '0')), TAckResult::Refused},
        {"network interface of 27", 0x2B, record({}, QByteArray(27, '0')), TAckResult::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pc->SendUntilAcknowledged(Attached, c.cmd, c.record, once), c.result);
    }

    RNodeRec stamped = nodes().FRecord;
    stamped.ChangeTime = DateTimeToStamp(QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
    ASSERT_EQ(pc->SendUntilAcknowledged(Attached, 0x18, TimeStampRecord(stamped), once), TAckResult::Acknowledged);
    EXPECT_EQ(StampFields(pc->ReadPanelClock(Attached)), (TStampFields{QDate(2024, 2, 29), QTime(23, 59)}));
}

// ---------------------------------------------------------------------------------------------
// The retry routine

struct PatternCase {
    const char* name;
    TRetryPattern pattern;
    std::vector<std::pair<F, int>> faults;
    TAckResult result;
    int sends;
};

TEST_F(Senders, RetryPatterns)
{
    const int r = kReplyWaitMs, x = kExpiringWaitMs;
    const int always = TPanelEmulator::Always;
    const PatternCase cases[] = {
        {"four, silent", TRetryPattern::Plain(4, x), {{F::Drop, always}}, TAckResult::TimedOut, 4},
        {"four, not matching", TRetryPattern::Plain(4, r), {{F::WrongCommand, always}}, TAckResult::Refused, 4},
        {"four, the third acknowledged", TRetryPattern::Plain(4, r), {{F::Drop, 2}}, TAckResult::Acknowledged, 3},
        {"four, last silent after frames", TRetryPattern::Plain(4, r), {{F::WrongCommand, 3}, {F::Drop, 1}},
         TAckResult::TimedOut, 4},
        {"one, silent", TRetryPattern::Plain(1, x), {{F::Drop, always}}, TAckResult::TimedOut, 1},
        {"while silent, a frame ends it", TRetryPattern::WhileSilent(10, r), {{F::Drop, 2}, {F::AnswerZero, 1}},
         TAckResult::Refused, 3},
        {"while silent, silent", TRetryPattern::WhileSilent(10, x), {{F::Drop, always}}, TAckResult::TimedOut, 10},
        {"second wait, silent", TRetryPattern::WithSecondWait(4, x), {{F::Drop, always}}, TAckResult::TimedOut, 4},
        {"second wait, not matching", TRetryPattern::WithSecondWait(4, r), {{F::WrongNode, always}},
         TAckResult::Refused, 4},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        emu.ClearFaults();
        emu.Requests.clear();
        for (const auto& [fault, times] : c.faults)
            emu.Inject(fault, times);
        EXPECT_EQ(pc->SendUntilAcknowledged(Attached, 0x0B, ClassBRecord(1, 2), c.pattern), c.result);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(emu.CountOf(0x0B), c.sends);
    }
    EXPECT_TRUE(Lines().isEmpty());
}

}  // namespace
