// Reading a panel's configuration back from the emulated panel: what the record senders wrote
// into it comes back field by field into an empty project, and replies that are short, garbled
// or endless leave the project as it was or stop where they must.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "comms/ZpPCRecords.h"
#include "model/TimeStamp.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryCounts.h"
#include "model/WGroup.h"
#include "model/WLocalIO.h"
#include "model/WModeCh.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WDayTimes.h"
#include "model/WLoop.h"
#include "model/WLoopRange.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/CommsFixture.h"
#include "tests/support/FileBytes.h"

namespace {

using F = TPanelEmulator::TFault;

class ReadPanel : public CommsTest {
protected:
    QTemporaryDir dir;
    TNetwork source;  // the project whose records the panel holds
    TNetwork target;  // the project the panel is read into

    void SetUp() override
    {
        CommsTest::SetUp();
        SetProtocolSwitches(TLoopRange::AH);
        ASSERT_TRUE(source.CreateProjectFiles(dir.filePath("Source.qzp"), "source.avl", 0, ""));
        ASSERT_TRUE(target.CreateProjectFiles(dir.filePath("Target.qzp"), "target.avl", 0, ""));
        ASSERT_TRUE(source.AddNode("Panel 3", "H", false, false));
        RNodeRec& r = source.FNodes->FRecord;
        r.NodeNumber = Attached;
        r.Name = QStringLiteral("Main Hall");
        r.PanelText = QStringLiteral("Tarsk Road Site");
        for (int d = 0; d < 7; ++d) {
            r.DayNightTimes[d][0] = quint16(6 + d);
            r.DayNightTimes[d][1] = 15;
            r.DayNightTimes[d][2] = 19;
            r.DayNightTimes[d][3] = quint16(d * 5);
            r.DayHours[d][0] = quint8(d * 30);
            r.DayHours[d][1] = 0xFF;
            r.DayHours[d][2] = quint8(200 + d);
        }
        r.CalibrationHour = 4;
        r.DefaultTone = 3;
        r.DefaultRingMode = 2;
        r.IntrinsicallySafe = 1;
        r.MasterNode() = 1;
        r.LoopCount = 2;
        r.IOModuleCount = 0;
        r.AccessCode2 = QStringLiteral("1234");
        r.AccessCode3 = QStringLiteral("0077");
        r.ToneFire = 1, r.ToneEvacuate = 2, r.ToneAlert = 3, r.TonePreAlarm = 4;
        r.ToneTechAlarm = 5, r.ToneFault = 6, r.ToneSecurity = 7;
        r.ModemAttached = 1;
        r.GraphicsSystem = 1;
        r.ResoundOtherZone() = 1;
        r.DelaysActiveOnInit() = 1;
        r.LoopOffset = 5;
        for (int k = 0; k < 5; ++k)
            for (int p = 1; p <= 64; ++p)
                r.NetworkEvent(k, p) = quint16((k * 64 + p) % 10000);
        source.FNodes->Post();
        source.FNodes->SetLoopCount(0, 'H');
        source.FNodes->GotoRecord(0);
        r.DefaultVolume = quint16(PanelVolumeToDecibels(
            DecibelsToPanelVolume(85, PanelVolumeSelector, PanelSoundersOf(*source.FNodes, r)), PanelVolumeSelector,
            PanelSoundersOf(*source.FNodes, r)));
        source.FNodes->Post();
        for (int i = 10; i < 20; ++i)
            source.FUserMessages[i] = QStringLiteral("Message %1").arg(i);
        FillSourcePoints();
        pc->FNetwork = &target;
        pc->FFailures = QStringList();
    }
    void TearDown() override
    {
        pc->FNetwork = nullptr;
        source.CloseProject();
        target.CloseProject();
        CommsTest::TearDown();
    }

    // Local inputs and outputs whose fields differ from point to point and from the defaults;
    // the last output is an AAF output, its delays in seconds.
    void FillSourcePoints()
    {
        TLocalIO& points = *source.FNodes->FLocalIO;
        const int key = source.FNodes->FRecord.RecNo;
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(points.FindType(key, i));
            RLocalIORec& p = points.FRecord;
            p.Zone = quint16(100 + i);
            p.Location = QStringLiteral("Input %1 Caf\u00e9").arg(i);
            p.InputAction = quint16(i + 1);
            p.InputActionMsg = quint16(9 - i);
            p.InputDelay = quint16(10 * i);
            p.Latching = i % 2;
            p.OutputDelayBypass = (i + 1) % 2;
            points.Post();
        }
        for (int o = 0; o < 15; ++o) {
            ASSERT_TRUE(points.FindType(key, o + 10));
            RLocalIORec& p = points.FRecord;
            const bool aaf = o == 14;
            p.Zone = quint16(200 + o);
            p.OutputType = aaf ? 1 : 0;
            p.DelayStage1 = aaf ? 30.0f : 0.5f * float(o % 4 + 1);
            p.DelayStage2 = aaf ? 90.0f : 1.5f;
            p.Silenceable = o & 1;
            p.DefRingMode = (o >> 1) & 1;
            p.Evacuatable = (o >> 2) & 1;
            p.FaultOutput = (o >> 3) & 1;
            p.PreAlarmOutput = !(o & 1);
            p.AlertAlarmOutput = !((o >> 1) & 1);
            p.TechAlarmOutput = !((o >> 2) & 1);
            p.SecurityAlarmOutput = !((o >> 3) & 1);
            p.LedColour = quint16(o % 4);
            p.ReportFailureDelayed = quint8(o % 3);
            points.Post();
        }
    }
    // The source's local I/O record of that type.
    RLocalIORec SourcePoint(int lioType)
    {
        EXPECT_TRUE(source.FNodes->FLocalIO->FindType(source.FNodes->FRecord.RecNo, lioType));
        return source.FNodes->FLocalIO->FRecord;
    }
    // The target's record of that type, for the panel read last.
    RLocalIORec TargetPoint(int lioType)
    {
        EXPECT_TRUE(target.FNodes->FindNode(Attached));
        EXPECT_TRUE(target.FNodes->FLocalIO->FindType(target.FNodes->FRecord.RecNo, lioType));
        return target.FNodes->FLocalIO->FRecord;
    }

    // What comes back of the source's local I/O: below 3.0 the panel has no alert, technical-alarm
    // or security flag; an AAF output carries no fault or security flag, and those keep what the
    // new panel's output had.
    void ExpectLocalPointsRead(TCommsVersion v)
    {
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const RLocalIORec s = SourcePoint(i), r = TargetPoint(i);
            EXPECT_EQ(r.Zone, s.Zone);
            EXPECT_EQ(r.Location.str(), s.Location.str());
            EXPECT_EQ(r.InputAction, s.InputAction);
            EXPECT_EQ(r.InputActionMsg, s.InputActionMsg);
            EXPECT_EQ(r.InputDelay, s.InputDelay);
            EXPECT_EQ(r.Latching, s.Latching);
            EXPECT_EQ(r.OutputDelayBypass, s.OutputDelayBypass);
        }
        const bool v3 = v.Reaches(TCommsLevel::From3_0);
        for (int o = 0; o < 15; ++o) {
            SCOPED_TRACE(o + 10);
            const RLocalIORec s = SourcePoint(o + 10), r = TargetPoint(o + 10);
            const bool aaf = s.OutputType == 1;
            EXPECT_EQ(r.Zone, s.Zone);
            EXPECT_EQ(r.OutputType, s.OutputType);
            EXPECT_EQ(r.DelayStage1, s.DelayStage1);
            EXPECT_EQ(r.DelayStage2, s.DelayStage2);
            EXPECT_EQ(r.Silenceable, s.Silenceable);
            EXPECT_EQ(r.PreAlarmOutput, s.PreAlarmOutput);
            EXPECT_EQ(r.LedColour, s.LedColour);
            if (v.Reaches(TCommsLevel::From2_0)) {
                EXPECT_EQ(r.ReportFailureDelayed, s.ReportFailureDelayed);
            }
            if (aaf) {
                EXPECT_EQ(r.AlertAlarmOutput, s.AlertAlarmOutput);
                EXPECT_EQ(r.TechAlarmOutput, s.TechAlarmOutput);
                // Not in an AAF record: a new panel's last output has neither flag.
                EXPECT_EQ(r.FaultOutput, 0);
                EXPECT_EQ(r.SecurityAlarmOutput, 0);
            } else {
                EXPECT_EQ(r.FaultOutput, s.FaultOutput);
            }
            if (v3 || !aaf) {
                EXPECT_EQ(r.DefRingMode, s.DefRingMode);
                EXPECT_EQ(r.Evacuatable, s.Evacuatable);
            }
            if (v3 && !aaf) {
                EXPECT_EQ(r.AlertAlarmOutput, s.AlertAlarmOutput);
                EXPECT_EQ(r.TechAlarmOutput, s.TechAlarmOutput);
                EXPECT_EQ(r.SecurityAlarmOutput, s.SecurityAlarmOutput);
            }
        }
    }

    TEmuPanel& panel() { return emu.Panels.front(); }
    RNodeRec& src() { return source.FNodes->FRecord; }
    QStringList Lines() const { return *pc->FFailures; }

    void Send(quint8 cmd, const TPanelRecord& record)
    {
        ASSERT_FALSE(record.Refused()) << record.Refusal.toStdString();
        ASSERT_EQ(pc->SendUntilAcknowledged(Attached, cmd, record, TRetryPattern::Plain(1, kReplyWaitMs)),
                  TAckResult::Acknowledged);
    }
    // Writes the source panel into the emulated panel of comms version `version`, its loops of
    // the protocol that `loopProtocolCode` names.
    void WritePanel(const char* version, int loopProtocolCode = 256)
    {
        panel().CommsVersion = version;
        const TCommsVersion v(QByteArray(version).toDouble());
        const TPanelSounders sounders = PanelSoundersOf(*source.FNodes, src());
        Send(PanelCmd::PanelData, PanelDataRecord(src(), v, loopProtocolCode, sounders));
        if (v.Reaches(TCommsLevel::Above3_5))
            Send(PanelCmd::PanelOptions, PanelOptionsRecord(src(), false));
        Send(PanelCmd::PanelSettings, PanelSettingsRecord(src()));
        for (int p = 1; p <= 64; ++p)
            Send(PanelCmd::NetworkInterface, NetworkInterfaceRecord(src(), p, 0));
        Send(PanelCmd::UserMessages, UserMessagesRecord(source.FUserMessages));
        Send(PanelCmd::ClassB, ClassBRecord(2, 9));
        for (int i = 0; i < 10; ++i)
            Send(PanelCmd::LocalInput, LocalInputRecord(SourcePoint(i), i));
        for (int o = 0; o < 15; ++o)
            Send(PanelCmd::LocalOutput, LocalOutputRecord(SourcePoint(o + 10), o, v));
    }
    RNodeRec& Read()
    {
        pc->ReadNodeFromPanel(Attached);
        EXPECT_TRUE(target.FNodes->FindNode(Attached));
        return target.FNodes->FRecord;
    }
};

// Every version's layout: P after the day times or hour masks, tones from 3.0, options above 3.5.
TEST_F(ReadPanel, RoundTripAtEveryVersion)
{
    for (const char* version : {"2.9", "3.0", "3.5", "4.0", "5.0"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        WritePanel(version);
        const TCommsVersion v(QByteArray(version).toDouble());
        const RNodeRec& r = Read();
        const RNodeRec& s = src();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(r.Name.str(), s.Name.str());
        EXPECT_EQ(r.PanelText.str(), s.PanelText.str());
        if (v.Reaches(TCommsLevel::ReadAbove4_9))
            EXPECT_EQ(0, memcmp(r.DayHours, s.DayHours, sizeof s.DayHours));
        else
            EXPECT_EQ(0, memcmp(r.DayNightTimes, s.DayNightTimes, sizeof s.DayNightTimes));
        EXPECT_EQ(r.CalibrationHour, 4);
        EXPECT_EQ(r.DefaultVolume, s.DefaultVolume);
        EXPECT_EQ(r.DefaultTone, 3);
        EXPECT_EQ(r.DefaultRingMode, 2);
        EXPECT_EQ(r.Protocol, 'H');
        EXPECT_EQ(r.IntrinsicallySafe, 1);
        EXPECT_EQ(r.MasterNode(), 1);
        EXPECT_EQ(r.LoopCount, 2);
        EXPECT_EQ(r.AccessCode2.str(), "1234");
        EXPECT_EQ(r.AccessCode3.str(), "0077");
        EXPECT_EQ(r.NetworkStartNode, 2);
        EXPECT_EQ(r.NetworkEndNode, 9);
        EXPECT_EQ(0, memcmp(r.NetworkEvents, s.NetworkEvents, sizeof s.NetworkEvents));
        if (v.Reaches(TCommsLevel::From3_0)) {
            EXPECT_EQ(r.ToneSecurity, 7);
            EXPECT_EQ(r.TonePreAlarm, 4);
        }
        const bool options = v.Reaches(TCommsLevel::Above3_5);
        EXPECT_EQ(r.ModemAttached, options ? 1 : 0);
        EXPECT_EQ(r.GraphicsSystem, v.Reaches(TCommsLevel::Above3_5) || v.IsExactly3_5() ? 1 : 0);
        EXPECT_EQ(r.ResoundOtherZone(), options ? 1 : 0);
        EXPECT_EQ(r.DelaysActiveOnInit(), options ? 1 : 0);
        EXPECT_EQ(r.LoopOffset, options ? 5 : 0);
        EXPECT_EQ(r.LoopOffsetEnabled, options ? 1 : 0);
        EXPECT_EQ(target.FUserMessages.mid(10, 10), source.FUserMessages.mid(10, 10));
        EXPECT_TRUE(target.FNodes->FLoops->FindLoop(target.FNodes->FRecNo, 1));
        ExpectLocalPointsRead(v);
    }
}

// The class B read gives the network's first and last node; the alarm verification only where it
// is one a panel holds, since no send writes it back: a new panel keeps its own and the send that
// follows names no loss.
TEST_F(ReadPanel, ClassBTakesOnlyWhatThePanelReports)
{
    const struct {
        const char* what;
        int reported;  // the panel's alarm verification
        int kept;
    } cases[] = {
        {"a panel without one", 0, NewPanelAlarmVerification},
        {"below what a panel holds", 4, NewPanelAlarmVerification},
        {"the least a panel holds", 5, 5},
        {"a panel's own", 30, 30},
        {"the most a panel holds", 60, 60},
        {"past what a panel holds", 61, NewPanelAlarmVerification},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WritePanel("5.0");
        panel().AlarmVerification = c.reported;
        const RNodeRec& r = Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(r.AlarmVerification, c.kept);
        EXPECT_EQ(r.NetworkStartNode, 2);
        EXPECT_EQ(r.NetworkEndNode, 9);
        // A repair's value, which 5 is, is nobody's choice either.
        EXPECT_EQ(ClassBSettingsNotSent(TCommsVersion(5.0), r).isEmpty(),
                  c.kept == NewPanelAlarmVerification || c.kept == RepairedAlarmVerification);
    }
    // A panel that does not answer the class B read leaves the project's values.
    panel().Stored.erase(TEmuPanel::WriteKey(PanelCmd::ClassB, {}));
    target.FNodes->FRecord.AlarmVerification = 20;
    ASSERT_TRUE(target.FNodes->Post());
    const RNodeRec& r = Read();
    EXPECT_EQ(r.AlarmVerification, 20);
    EXPECT_EQ(r.NetworkStartNode, 2);
    EXPECT_EQ(r.NetworkEndNode, 9);
}

// A local input's user action message goes out as its index and comes back as that index, at
// and past the panel's own first message (10) as below it.
TEST_F(ReadPanel, LocalInputMessagesRoundTripAcrossTen)
{
    const int messages[10] = {0, 9, 10, 11, 14, 15, 19, 10, 1, 9};
    for (const char* version : {"2.0", "4.0"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        TLocalIO& points = *source.FNodes->FLocalIO;
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(points.FindType(src().RecNo, i));
            points.FRecord.InputActionMsg = quint16(messages[i]);
            points.Post();
        }
        WritePanel(version);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const TEmuWrite* w = panel().Written(PanelCmd::LocalInput, Bytes({i}));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Text.mid(45, 2), QByteArray::number(messages[i]).rightJustified(2, '0'));
        }
        Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(TargetPoint(i).InputActionMsg, messages[i]) << i;
    }
}

// The zone-indicator LEDs and the first zone less one, which runs to 496, go out whole in the
// panel settings record and come back whole in the panel's word.
TEST_F(ReadPanel, ZoneIndicatorsRoundTrip)
{
    const struct {
        int leds, firstLessOne;
        QByteArray wire;  // the loop offset of panel 3 is 5
    } cases[] = {{0, 0, "0500000"},    {16, 15, "0516015"},   {48, 99, "0548099"},
                 {48, 100, "0548100"}, {96, 496, "0596496"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLessOne);
        pc->FFailures = QStringList();
        src().NumericAccessCode2 = quint16(c.leds);
        src().NumericAccessCode3 = quint16(c.firstLessOne);
        source.FNodes->Post();
        WritePanel("4.0");
        const TEmuWrite* w = panel().Written(PanelCmd::PanelSettings);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Text, c.wire);
        const RNodeRec& r = Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(r.NumericAccessCode2, c.leds);
        EXPECT_EQ(r.NumericAccessCode3, c.firstLessOne);
        EXPECT_EQ(r.LoopOffset, 5);
    }
}

TEST_F(ReadPanel, SixLoopsAreCutToFourBeforeTheLoopsAreMade)
{
    src().LoopCount = 6;
    WritePanel("4.0");
    const RNodeRec& r = Read();
    EXPECT_EQ(r.LoopCount, 4);
    const int panelRecNo = target.FNodes->FRecNo;
    TLoop& loops = *target.FNodes->FLoops;
    for (int l = 0; l < 4; ++l)
        EXPECT_TRUE(loops.FindLoop(panelRecNo, l)) << l;
    EXPECT_FALSE(loops.FindLoop(panelRecNo, 4));
    EXPECT_FALSE(loops.FindLoop(panelRecNo, 5));
}

// A header that is short, or holds a field that is no number, stores nothing of itself.
TEST_F(ReadPanel, BadHeaderLeavesThePanelAsItWas)
{
    WritePanel("4.0");
    ASSERT_TRUE(target.AddNode("Old Name", "H", false, false));
    target.FNodes->FRecord.NodeNumber = Attached;
    target.FNodes->FRecord.CalibrationHour = 9;
    target.FNodes->Post();
    const QByteArray good = [&] {
        pc->ReadPanelRecord(Attached);
        return pc->ReplyData();
    }();
    ASSERT_GT(good.size(), 150);
    QByteArray garbled = good;
    garbled[112] = 'x';  // the calibration hour
    QByteArray badCount = good;
    badCount.replace(142, 6, "999999");
    for (const QByteArray& reply : {good.left(100), garbled, badCount, QByteArray()}) {
        SCOPED_TRACE(reply.left(20).toStdString());
        pc->FFailures = QStringList();
        panel().PanelRecord = reply;
        if (reply.isEmpty())
            panel().Stored.erase(TEmuPanel::WriteKey(PanelCmd::PanelData, {}));
        const RNodeRec& r = Read();
        EXPECT_EQ(r.Name.str(), "Old Name");
        EXPECT_EQ(r.CalibrationHour, 9);
        EXPECT_TRUE(Lines().contains("Node 3  Panel configuration invalid, Programming errors occurred"))
            << Lines().join('|').toStdString();
    }
}

// A panel running code version 7 or more switches the open network to hour masks, before the
// panel's own record is read.
TEST_F(ReadPanel, CodeVersionSevenSwitchesTheNetwork)
{
    WritePanel("5.0");
    const struct {
        const char* code;
        bool upgrade;
    } cases[] = {{"7", true}, {"7.0", true}, {"12.5", true}, {"6.99", false}, {"x7", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        panel().ProtocolVersion = c.code;
        int upgrades = 0;
        pc->UpgradeNetworkCode = [&] {
            ++upgrades;
            EXPECT_FALSE(target.FNodes->FindNode(Attached)) << "the panel is read after the switch";
        };
        if (target.FNodes->FindNode(Attached))
            target.DeleteNode(target.FNodes->FRecNo);
        Read();
        EXPECT_EQ(upgrades, c.upgrade ? 1 : 0);
    }
    pc->UpgradeNetworkCode = nullptr;
}

TEST_F(ReadPanel, NetworkRowsStayInsideTheTables)
{
    WritePanel("4.0");
    // A panel that answers every row index: the read asks 64 and ends.
    for (auto it = panel().Stored.begin(); it != panel().Stored.end();)
        it = it->second.Cmd == 0x2B ? panel().Stored.erase(it) : std::next(it);
    for (int row = 0; row < 200; ++row)
        panel().SetRecord(0x2C, Bytes({row}), QByteArray::number(row).rightJustified(4, '0') + "00010002000300040005");
    const RNodeRec& r = Read();
    EXPECT_EQ(emu.CountOf(0x2C), 64);
    EXPECT_EQ(r.NetworkEvent(0, 64), 1);
    EXPECT_EQ(r.NetworkEvent(4, 1), 5);
    EXPECT_EQ(r.ToneFire, 1);  // the record after the tables is untouched
}

TEST_F(ReadPanel, RepeaterRowsZeroAndPastSixtyFourLeaveThePointCount)
{
    panel().PanelType = 3;
    panel().CommsVersion = "4.0";
    panel().InterfaceName = "Front Door";
    panel().InterfaceLabel = "Rep 1";
    // Every row holds numbers of its own: row i gives 10 i + 1 to 10 i + 5.
    auto number = [](int v) { return QByteArray::number(v).rightJustified(4, '0'); };
    for (int row = 0; row < 127; ++row) {
        QByteArray reply = number(row);
        for (int k = 1; k <= 5; ++k)
            reply += number(10 * row + k);
        panel().SetRecord(0x2C, Bytes({row}), reply);
    }
    const RNodeRec& r = Read();
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    EXPECT_EQ(emu.CountOf(0x2C), 127);
    EXPECT_EQ(r.PointCount, 0);
    EXPECT_EQ(r.Protocol, 'L');
    EXPECT_EQ(r.LoopCount, 0);
    EXPECT_EQ(r.PanelText.str(), "Front Door");
    // Row i is node i, its numbers 1 to 5 go to tables 1, 5, 3, 4 and 2.
    constexpr int kTableOfNumber[5] = {0, 4, 2, 3, 1};
    for (int node = 1; node <= 64; ++node)
        for (int k = 0; k < 5; ++k)
            ASSERT_EQ(r.NetworkEvent(kTableOfNumber[k], node), 10 * node + k + 1) << "node " << node << " number " << k + 1;
}

// A display repeater gets the masks of every live panel of the project by position, and gives
// them back in its own row layout. Every node and table holds a number of its own, so a row or
// table that slips by one on either side shows.
TEST_F(ReadPanel, DisplayRepeaterRowsByPositionBothWays)
{
    src().Protocol = 'L';
    for (int p = 1; p <= 64; ++p)
        for (int k = 0; k < 5; ++k)
            src().NetworkEvent(k, p) = quint16(100 * p + k + 1);
    source.FNodes->Post();
    const std::map<int, int> live{{1, 1}, {Attached, 3}, {5, 1}, {63, 1}, {64, 1}};  // node, status
    for (const auto& [node, status] : live) {
        if (node == Attached)
            continue;
        ASSERT_TRUE(source.AddNode(QStringLiteral("Panel %1").arg(node), "H", false, false));
        source.FNodes->FRecord.NodeNumber = quint16(node);
        source.FNodes->Post();
    }
    panel().PanelType = 3;
    panel().CommsVersion = "4.0";
    pc->FNetwork = &source;
    pc->FAttachedNode = Attached;
    pc->SendConfiguration(Attached);
    ASSERT_TRUE(Delivered());
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    auto number = [](int v) { return QByteArray::number(v).rightJustified(4, '0'); };
    for (int p = 1; p <= 64; ++p) {
        SCOPED_TRACE(p);
        const TEmuWrite* w = panel().Written(PanelCmd::NetworkInterface, Bytes({p}));
        if (!live.count(p)) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        QByteArray expected = number(p) + number(live.at(p));
        for (int k = 0; k < 5; ++k)
            expected += number(100 * p + k + 1);
        EXPECT_EQ(w->Text, expected);
    }

    pc->FNetwork = &target;
    const RNodeRec& r = Read();
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    EXPECT_EQ(r.Protocol, 'L');
    EXPECT_EQ(r.Name.str(), "Main Hall");
    EXPECT_EQ(r.PanelText.str(), "Tarsk Road Site");
    for (int p = 1; p <= 64; ++p)
        for (int k = 0; k < 5; ++k)
            ASSERT_EQ(r.NetworkEvent(k, p), live.count(p) ? 100 * p + k + 1 : 0) << "node " << p << " table " << k;
}

// The loop offset is the number that the first two characters of the reply's text make, the text
// being the decimal form of every data byte run together; the zone-indicator words need six bytes
// and a shorter reply leaves them as they were. Cases run in order on one project panel.
TEST_F(ReadPanel, OffsetIsTheFirstTwoDigitsAndCodesNeedSixBytes)
{
    WritePanel("4.0");
    const struct {
        QByteArray reply;
        int offset, leds, firstLessOne;
    } cases[] = {
        {Bytes({5}), 5, 0, 0},                // one byte: one character
        {Bytes({0, 0, 0, 48, 1, 2}), 0, 48, 258},
        {Bytes({0, 3, 0, 16, 0, 15}), 3, 16, 15},
        {Bytes({4, 7, 0, 96, 1, 240}), 47, 96, 496},
        {Bytes({3, 0}), 30, 96, 496},         // tens then units, whatever a panel meant
        {Bytes({12, 5}), 12, 96, 496},        // "125"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toHex().toStdString());
        panel().OffsetAndCodes = c.reply;
        const RNodeRec& r = Read();
        EXPECT_EQ(r.LoopOffset, c.offset);
        EXPECT_EQ(r.LoopOffsetEnabled, c.offset > 0 ? 1 : 0);
        EXPECT_EQ(r.NumericAccessCode2, c.leds);
        EXPECT_EQ(r.NumericAccessCode3, c.firstLessOne);
    }
}

// A loop offset of one digit or two on a panel other than node 1 goes out in the panel settings,
// comes back from the panel's two bytes at every version that sends it, and a send of the project
// read gives the panel the same offset again.
TEST_F(ReadPanel, LoopOffsetComesBackAndTheNextSendKeepsIt)
{
    for (const char* version : {"4.0", "4.9", "5.0"})
        for (const int offset : {3, 47}) {
            SCOPED_TRACE(std::string(version) + " offset " + std::to_string(offset));
            TearDown();
            SetUp();
            src().LoopOffset = quint16(offset);
            src().LoopOffsetEnabled = 1;
            source.FNodes->Post();
            const QByteArray digits = QByteArray::number(offset).rightJustified(2, '0');
            WritePanel(version);
            ASSERT_NE(panel().Written(PanelCmd::PanelSettings), nullptr);
            EXPECT_EQ(panel().Written(PanelCmd::PanelSettings)->Text.left(2), digits);
            const RNodeRec& r = Read();
            EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
            EXPECT_EQ(r.LoopOffset, offset);
            EXPECT_EQ(r.LoopOffsetEnabled, 1);

            panel().Stored.erase(TEmuPanel::WriteKey(PanelCmd::PanelSettings, {}));
            pc->FAttachedNode = Attached;
            pc->SendConfiguration(Attached);
            ASSERT_TRUE(Delivered());
            EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
            const TEmuWrite* sentBack = panel().Written(PanelCmd::PanelSettings);
            ASSERT_NE(sentBack, nullptr);
            EXPECT_EQ(sentBack->Text.left(2), digits);
        }
}

// A panel that gives no date, its clock all zeros or its clock request unanswered, leaves the
// change time the project had for it (a new panel's its own), with no line: the read is not
// wrong for it. A date it gives becomes the change time.
TEST_F(ReadPanel, OnlyADateThePanelGivesBecomesTheChangeTime)
{
    ExpireWaitsOnSilence();
    bool clockSilent = false;
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&](const TPanelEmulator::TRequest& r) {
        if (clockSilent && r.Cmd == 0x08)
            emu.Inject(F::Drop);
    });
    WritePanel("4.0");
    panel().Clock = "000000000000";
    const RNodeRec& added = Read();
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    EXPECT_NE(added.ChangeTime, 0.0) << "a new panel keeps the time it was made";

    const double kept = DateTimeToStamp(QDateTime(QDate(2021, 5, 6), QTime(7, 8)));
    const struct {
        const char* what;
        QByteArray clock;
        bool silent;
        double changeTime;
    } cases[] = {
        {"zeros", "000000000000", false, kept},
        {"no reply", "202403010930", true, kept},
        {"a date", "202403010930", false, DateTimeToStamp(QDateTime(QDate(2024, 3, 1), QTime(9, 30)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(target.FNodes->FindNode(Attached));
        target.FNodes->FRecord.ChangeTime = kept;
        target.FNodes->FRecord.Name = QStringLiteral("Renamed");
        ASSERT_TRUE(target.FNodes->Post());
        panel().Clock = c.clock;
        clockSilent = c.silent;
        pc->FFailures = QStringList();
        const RNodeRec& r = Read();
        clockSilent = false;
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(r.Name.str(), "Main Hall") << "the rest of the panel is read";
        EXPECT_DOUBLE_EQ(r.ChangeTime, c.changeTime);
    }
}

// A panel record a read makes and does not take the panel's date for compares as older than any
// date a panel gives, whatever the minute the record was made in: the compare asks for a read,
// never shows "=" or offers to send the part read. A panel that gives no date is read whole and
// keeps the time its record was made.
TEST_F(ReadPanel, ARecordTheReadMadeAndDidNotDateWantsARead)
{
    WritePanel("4.0");
    const QDateTime panelDate(QDate(2024, 3, 1), QTime(9, 30));
    const struct {
        const char* what;
        QDateTime made;       // when the read makes the record
        QByteArray clock;     // the panel's date
        bool garbled;         // a local input's reply cannot be read
        bool wantsRead;       // else: keeps the time it was made
    } cases[] = {
        {"a failure, made in the panel's own minute", panelDate.addSecs(20), "202403010930", true, true},
        {"a failure, made a day later", panelDate.addDays(1), "202403010930", true, true},
        {"a failure, made before the panel's date", panelDate.addDays(-1), "202403010930", true, true},
        {"no date given, read whole", panelDate.addDays(1), "000000000000", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (target.FNodes->FindNode(Attached)) {
            ASSERT_TRUE(target.DeleteNode(target.FNodes->FRecNo));
        }
        SetClockForTests([&c] { return c.made; });
        panel().Clock = c.clock;
        panel().Records.clear();
        if (c.garbled)
            panel().SetRecord(0x09, Bytes({1}), QByteArray(54, 'x'));
        pc->FFailures = QStringList();
        const RNodeRec& r = Read();
        SetClockForTests({});
        EXPECT_EQ(Lines().isEmpty(), !c.garbled) << Lines().join('|').toStdString();
        if (c.wantsRead) {
            EXPECT_LT(TfrmPC::Thousandths(r.ChangeTime), TfrmPC::Thousandths(DateTimeToStamp(panelDate)));
            EXPECT_GT(TfrmPC::Thousandths(r.ChangeTime), 0) << "a panel that does not answer is not shown \"=\"";
        } else {
            EXPECT_DOUBLE_EQ(r.ChangeTime, DateTimeToStamp(c.made));
        }
    }
}

// Above comms 3.5 a panel that leaves the loop offset request unanswered keeps the project's offset
// and its date: the next send would otherwise number its loops from 1, over the panels before it.
TEST_F(ReadPanel, AnUnansweredLoopOffsetKeepsTheProjectsOffsetAndDate)
{
    ExpireWaitsOnSilence();
    WritePanel("4.0");
    Read();
    const double kept = DateTimeToStamp(QDateTime(QDate(2021, 5, 6), QTime(7, 8)));
    ASSERT_TRUE(target.FNodes->FindNode(Attached));
    target.FNodes->FRecord.LoopOffset = 4;
    target.FNodes->FRecord.LoopOffsetEnabled = 1;
    target.FNodes->FRecord.ChangeTime = kept;
    ASSERT_TRUE(target.FNodes->Post());
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [this](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == 0x73)
            emu.Inject(F::Drop);
    });
    pc->FFailures = QStringList();
    const RNodeRec& r = Read();
    EXPECT_EQ(Lines(), QStringList{"Node 3 Loop Offset No data sent from panel"});
    EXPECT_EQ(r.LoopOffset, 4);
    EXPECT_EQ(r.LoopOffsetEnabled, 1);
    EXPECT_DOUBLE_EQ(r.ChangeTime, kept);
}

TEST_F(ReadPanel, VirtualAssignmentsOnlyInsideTheReply)
{
    WritePanel("4.0");
    panel().VirtualPanelTable = Bytes({0, 5, 0x7F, 65, 2});
    Read();
    ASSERT_EQ(pc->FVirtualAssignments.size(), 2u);
    EXPECT_EQ(pc->FVirtualAssignments[0].AssignedPanel, 2);
    EXPECT_EQ(pc->FVirtualAssignments[0].PanelNumber, 5);
    EXPECT_EQ(pc->FVirtualAssignments[1].AssignedPanel, 5);
    EXPECT_EQ(pc->FVirtualAssignments[1].PanelNumber, 2);
}

TEST_F(ReadPanel, AFullProjectGetsNoPanelFilledInstead)
{
    WritePanel("4.0");
    for (int n = 1; n <= 64; ++n) {
        ASSERT_TRUE(target.AddNode(QStringLiteral("P%1").arg(n), "H", false, false));
        target.FNodes->FRecord.NodeNumber = quint16(n == Attached ? 99 : n);
        target.FNodes->Post();
    }
    pc->ReadNodeFromPanel(Attached);
    EXPECT_EQ(Lines(), QStringList{"Node 3 Panel could not be added to the project"});
    ASSERT_TRUE(target.FNodes->FindNode(99));
    EXPECT_EQ(target.FNodes->FRecord.Name.str(), "P3");
}

// Day times the panel's editor refuses ("Start time must be before End time") are not taken: a
// 4.9 panel, sent the hour map, reports every time as 0, and a panel may report a day that ends
// before it starts or an hour past 23. A panel new to the project keeps a new panel's times, a
// known one the project's own, and the note says which; times the editor takes come back.
TEST_F(ReadPanel, DayTimesThePanelEditorRefusesAreNotTaken)
{
    const auto spoilDay = [](int day, std::array<int, 4> times) {
        return [=](RNodeRec& r) {
            for (int k = 0; k < 4; ++k)
                r.DayNightTimes[day][k] = quint16(times[std::size_t(k)]);
        };
    };
    const struct {
        const char* what;
        const char* version;
        std::function<void(RNodeRec&)> spoil;  // the source's times as the panel is to hold them
        bool taken;
    } cases[] = {
        {"a 4.9 panel, given the hour map", "4.9", [](RNodeRec&) {}, false},
        {"a day ending before it starts", "4.0", spoilDay(3, {18, 0, 8, 0}), false},
        {"a day ending as it starts", "3.5", spoilDay(0, {8, 30, 8, 30}), false},
        {"an hour past 23", "4.0", spoilDay(6, {6, 0, 24, 0}), false},
        {"a minute past 59", "4.0", spoilDay(1, {6, 60, 18, 0}), false},
        {"the least and the most a day takes", "4.0", spoilDay(2, {0, 0, 23, 59}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.spoil(src());
        ASSERT_TRUE(source.FNodes->Post());
        WritePanel(c.version);
        // Read fresh: a new panel's times.
        ASSERT_TRUE(source.AddNode("New", "H", false, false));
        const RNodeRec fresh = source.FNodes->FRecord;
        ASSERT_TRUE(source.FNodes->FindNode(Attached));
        pc->FNotes.clear();
        const RNodeRec read = Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        const auto& expected = c.taken ? src().DayNightTimes : fresh.DayNightTimes;
        EXPECT_EQ(0, memcmp(read.DayNightTimes, expected, sizeof expected));
        const QString freshNote = NoteLines(pc->FNotes).join('\n');
        // Read into the project that holds the panel, with times of its own.
        RNodeRec& held = target.FNodes->FRecord;
        for (int d = 0; d < 7; ++d) {
            held.DayNightTimes[d][0] = 6, held.DayNightTimes[d][1] = 15;
            held.DayNightTimes[d][2] = 19, held.DayNightTimes[d][3] = quint16(40 + d);
        }
        ASSERT_TRUE(target.FNodes->Post());
        const RNodeRec own = held;
        pc->FNotes.clear();
        const RNodeRec again = Read();
        EXPECT_EQ(0, memcmp(again.DayNightTimes, c.taken ? src().DayNightTimes : own.DayNightTimes,
                            sizeof own.DayNightTimes));
        // Whatever the read stored, the panel's editor takes.
        EXPECT_TRUE(AreDayPeriods(again.DayNightTimes));
        const QString keptNote = NoteLines(pc->FNotes).join('\n');
        for (const auto& [note, outcome] :
             {std::pair{freshNote, "set to a new panel's or entry's defaults"}, std::pair{keptNote, "kept as the project held them"}}) {
            const QString version = QString::fromLatin1(c.version);
            const QString heading = QStringLiteral("Panel 3 (comms %1) does not report these settings, %2").arg(version, outcome);
            const bool named = note.contains(heading) && note.contains(QRegularExpression(
                                                            QStringLiteral("Panel Data \\([^)]*day/night times\\)")));
            EXPECT_EQ(named, !c.taken) << note.toStdString();
        }
    }
}

// One network holds panels of one loop range: 'U' panels (a Vore project) or 'A' and 'H' panels.
// A panel of the other range is refused with a line that says why, before anything of it is
// stored; a panel that fits leaves the protocol switches agreeing with the panels the project
// holds, and a 'U' panel makes an ".avl" project a Vore one.
TEST_F(ReadPanel, APanelOfTheOtherLoopRangeIsRefusedAndTheSwitchesFollowThePanels)
{
    const QString refusedU = QStringLiteral(
        "Node 3 Loop protocol 'U' panel not read: the project holds 'A' and 'H' panels, and a network holds either "
        "'U' panels or 'A' and 'H' panels");
    const QString intoVore = QStringLiteral(
        "Node 3 Loop protocol 'H' panel not read: the project is a Vore project, whose network holds 'U' panels alone");
    const QString intoBoth = QStringLiteral(
        "Node 3 Loop protocol 'H' panel not read: the project holds both 'U' panels and 'A' and 'H' panels, and a "
        "network holds either 'U' panels or 'A' and 'H' panels");
    enum Switches { AH, U };
    const struct {
        const char* what;
        const char* file;            // the project's file name
        const char* others;          // the letters of the project's other panels
        const char* held;            // the letter the project holds the panel under, or none
        int code;                    // the panel's loop protocol code
        bool uBefore;                // the switches before the read: 'U' alone, else 'A' and 'H'
        QString refusal;             // empty: the panel is read
        Switches after;
        const char* fileAfter;
    } cases[] = {
        {"a 'U' panel beside 'H' and 'A' ones", "site.avl", "HA", "", 768, false, refusedU, AH, "site.avl"},
        {"a known panel turned 'U'", "site.avl", "A", "H", 768, false, refusedU, AH, "site.avl"},
        {"an 'H' panel beside 'U' ones", "site.avw", "U", "", 256, true, intoVore, U, "site.avw"},
        {"an 'H' panel into an empty Vore project", "site.avw", "", "", 256, true, intoVore, U, "site.avw"},
        {"an 'H' panel into an earlier mixed project", "site.avl", "UA", "", 256, false, intoBoth, AH, "site.avl"},
        {"a 'U' panel into an empty project", "site.avl", "", "", 768, false, {}, U, "site.avw"},
        {"a 'U' panel beside 'U' ones", "site.avw", "UU", "U", 768, true, {}, U, "site.avw"},
        {"an 'A' panel after a Vore project", "site.avl", "H", "", 512, true, {}, AH, "site.avl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        target.FProjectFileName = QString::fromLatin1(c.file);
        int node = 10;
        for (const char* letter = c.others; *letter; ++letter) {
            ASSERT_TRUE(target.AddNode(QStringLiteral("Other"), QString(QChar::fromLatin1(*letter)), false, false));
            target.FNodes->FRecord.NodeNumber = quint16(node++);
            ASSERT_TRUE(target.FNodes->Post());
        }
        if (*c.held) {
            ASSERT_TRUE(target.AddNode(QStringLiteral("Known"), QString::fromLatin1(c.held), false, false));
            target.FNodes->FRecord.NodeNumber = Attached;
            target.FNodes->FRecord.CalibrationHour = 9;
            ASSERT_TRUE(target.FNodes->Post());
            ASSERT_TRUE(target.FNodes->SetLoopCount(0, c.held[0]));
        }
        const int panels = target.NodeCount();
        WritePanel("5.0", c.code);
        SetProtocolSwitches(c.uBefore ? TLoopRange::U : TLoopRange::AH);
        std::map<QString, QByteArray> files;
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            files[f.fileName()] = ReadBytes(f.filePath());

        pc->ReadNodeFromPanel(Attached);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
            ASSERT_TRUE(target.FNodes->FindNode(Attached));
            EXPECT_EQ(target.FNodes->FRecord.Protocol, TfrmPC::ProtocolLetterOfCode(c.code));
        } else {
            EXPECT_EQ(Lines(), QStringList{c.refusal});
            // Nothing of the panel was stored: not its record, nor its points, nor its class B.
            EXPECT_EQ(target.NodeCount(), panels);
            for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
                EXPECT_TRUE(files.count(f.fileName()) && files[f.fileName()] == ReadBytes(f.filePath()))
                    << f.fileName().toStdString();
            EXPECT_EQ(target.FNodes->FindNode(Attached), *c.held != 0);
            if (*c.held) {
                EXPECT_EQ(target.FNodes->FRecord.Protocol, c.held[0]);
                EXPECT_EQ(target.FNodes->FRecord.CalibrationHour, 9);
            }
        }
        EXPECT_EQ(gProtocolUEnabled, c.after == U);
        EXPECT_EQ(gProtocolAEnabled, c.after == AH);
        EXPECT_EQ(gProtocolHEnabled, c.after == AH);
        EXPECT_EQ(target.GetProjectFileName(), c.fileAfter);
    }
    SetProtocolSwitches(TLoopRange::AH);
}

// Loop devices written by the device and loop point senders come back with their points. Cuts:
// the poll LED follows data 3; inputs keep their delays and outputs their input delay; a
// sounder keeps its sensitivities; flags the
// panel has no place for (evacuate and silence on non-outputs, three of an AAF output's) are
// not compared.
class ReadLoops : public ReadPanel {
protected:
    struct TPlaced {
        int loop, address, type;
    };
    std::vector<TPlaced> placed{{0, 1, 11}, {0, 2, 5}, {0, 3, 10}, {0, 5, 12}, {0, 130, 7}, {1, 200, 10}};

    void AddSourceDevices()
    {
        TNetNode& nodes = *source.FNodes;
        ASSERT_TRUE(nodes.GotoRecord(0));
        const int panelKey = nodes.FRecord.RecNo;
        int n = 0;
        for (const TPlaced& p : placed) {
            ASSERT_TRUE(nodes.FLoops->FindLoop(panelKey, p.loop));
            ASSERT_TRUE(nodes.AddDevice(TPanelRecNo{0}, TLoopRecNo{nodes.FLoops->FRecNo}, TDeviceType{p.type}, p.address,
                                        1, QString()));
            TDevice& devices = *nodes.FLoops->FDevices;
            ASSERT_TRUE(devices.FindAddress(nodes.FLoops->FRecord.RecNo, p.address));
            const int key = devices.FRecord.RecNo;
            RDeviceTemplateV2 t;
            GetDeviceTemplate(p.type, t);
            for (int i = 0; i < t.SubAddressCount; ++i, ++n) {
                ASSERT_TRUE(devices.FSubDevices->FindSubAddress(key, i));
                RSubDeviceRec& r = devices.FSubDevices->FRecord;
                const bool aaf = p.type == 10 && i == 1;
                r.Zone = quint16(10 + n);
                r.Location = QStringLiteral("Point %1 \u00c9tage").arg(n);
                r.InputAction = quint16(1 + n % 7);  // a sensor's "none" goes out as its first function
                r.InputActionMsg = quint16(n % 9);
                r.InputDelay = quint16(n * 2);
                r.OutputType = aaf ? 1 : 0;
                r.DelayStage1 = aaf ? 10.0f : 0.5f;
                r.DelayStage2 = aaf ? 30.0f : 1.5f;
                r.DaySensitivity = p.type == 11 ? 150 : p.type == 12 ? 200 : quint16(n);
                r.NightSensitivity = p.type == 11 ? 90 : p.type == 12 ? 300 : quint16(n + 1);
                r.Data1 = p.type == 7 ? 78 : quint16(n % 5);
                r.Data2 = quint16(n % 3);
                r.Data3 = quint16(n % 2);
                r.FlashPollLed = r.Data3 > 0;
                r.Latching = n & 1, r.OutputDelayBypass = (n >> 1) & 1, r.PreAlarm = (n >> 2) & 1;
                r.Evacuatable = !(n & 1), r.DefRingMode = !((n >> 1) & 1), r.Silenceable = !((n >> 2) & 1);
                r.PreAlarmOutput = n & 1, r.FaultOutput = !(n & 1);
                r.AlertAlarmOutput = (n >> 1) & 1, r.TechAlarmOutput = n & 1, r.SecurityAlarmOutput = !(n & 1);
                devices.FSubDevices->Post();
            }
        }
    }
    void WriteDevices(TCommsVersion v)
    {
        TNetNode& nodes = *source.FNodes;
        ASSERT_TRUE(nodes.GotoRecord(0));
        for (const TPlaced& p : placed) {
            ASSERT_TRUE(nodes.FLoops->FindLoop(nodes.FRecord.RecNo, p.loop));
            TDevice& devices = *nodes.FLoops->FDevices;
            ASSERT_TRUE(devices.FindAddress(nodes.FLoops->FRecord.RecNo, p.address));
            Send(PanelCmd::DeviceType, DeviceTypeRequest(nodes.FLoops->FRecord, devices.FRecord, v));
            RDeviceTemplateV2 t;
            GetDeviceTemplate(p.type, t);
            for (int i = 0; i < t.SubAddressCount; ++i) {
                ASSERT_TRUE(devices.FSubDevices->FindSubAddress(devices.FRecord.RecNo, i));
                Send(PanelCmd::LoopPoint, LoopPointRecord(devices.FSubDevices->FRecord, devices.FRecord,
                                                          nodes.FLoops->FRecord, src(), false, v));
            }
        }
    }
    // The device at that address of the network's first panel, with its points.
    struct TDeviceRead {
        RDeviceRec device{};
        std::vector<RSubDeviceRec> points;
    };
    static TDeviceRead DeviceAt(TNetwork& net, int loop, int address)
    {
        TDeviceRead out;
        TNetNode& nodes = *net.FNodes;
        EXPECT_TRUE(nodes.FindNode(Attached));
        if (!nodes.FLoops->FindLoop(nodes.FRecord.RecNo, loop))
            return out;
        TDevice& devices = *nodes.FLoops->FDevices;
        if (!devices.FindAddress(nodes.FLoops->FRecord.RecNo, address))
            return out;
        out.device = devices.FRecord;
        RDeviceTemplateV2 t;
        GetDeviceTemplate(out.device.DeviceType, t);
        for (int i = 0; i < t.SubAddressCount; ++i)
            if (devices.FSubDevices->FindSubAddress(out.device.RecNo, i))
                out.points.push_back(devices.FSubDevices->FRecord);
        return out;
    }
    void ExpectDevicesRead()
    {
        for (const TPlaced& p : placed) {
            SCOPED_TRACE(QStringLiteral("loop %1 address %2").arg(p.loop).arg(p.address).toStdString());
            const TDeviceRead s = DeviceAt(source, p.loop, p.address), r = DeviceAt(target, p.loop, p.address);
            EXPECT_EQ(r.device.DeviceType, p.type);
            ASSERT_EQ(r.points.size(), s.points.size());
            for (size_t i = 0; i < s.points.size(); ++i) {
                SCOPED_TRACE(i);
                const RSubDeviceRec &a = s.points[i], &b = r.points[i];
                const bool input = a.Kind == 2 || a.Kind == 3 || a.Kind == 5;
                const bool output = a.Kind == 6 || a.Kind == 7;
                EXPECT_EQ(b.Zone, a.Zone);
                EXPECT_EQ(b.Kind, a.Kind);
                EXPECT_EQ(b.Location.str(), a.Location.str());
                EXPECT_EQ(b.InputAction, a.InputAction);
                EXPECT_EQ(b.InputActionMsg, a.InputActionMsg);
                EXPECT_EQ(b.InputDelay, input ? a.InputDelay : 0);
                if (!input) {
                    EXPECT_EQ(b.DelayStage1, a.DelayStage1);
                    EXPECT_EQ(b.DelayStage2, a.DelayStage2);
                }
                if (p.type != 7) {  // a sounder's sensitivities are not the panel's
                    EXPECT_EQ(b.DaySensitivity, a.DaySensitivity);
                    EXPECT_EQ(b.NightSensitivity, a.NightSensitivity);
                }
                EXPECT_EQ(b.Data1, a.Data1);
                EXPECT_EQ(b.Data2, a.Data2);
                EXPECT_EQ(b.Data3, a.Data3);
                EXPECT_EQ(b.FlashPollLed, a.Data3 > 0);
                EXPECT_EQ(b.OutputType, a.OutputType);
                EXPECT_EQ(b.DefRingMode, a.DefRingMode);
                EXPECT_EQ(b.PreAlarmOutput, a.PreAlarmOutput);
                EXPECT_EQ(b.FaultOutput, a.FaultOutput);
                EXPECT_EQ(b.AlertAlarmOutput, a.AlertAlarmOutput);
                EXPECT_EQ(b.TechAlarmOutput, a.TechAlarmOutput);
                EXPECT_EQ(b.SecurityAlarmOutput, a.SecurityAlarmOutput);
                if (a.OutputType == 0) {
                    EXPECT_EQ(b.Latching, a.Latching);
                    EXPECT_EQ(b.OutputDelayBypass, a.OutputDelayBypass);
                    EXPECT_EQ(b.PreAlarm, a.PreAlarm);
                }
                if (output || a.OutputType != 0) {
                    EXPECT_EQ(b.Evacuatable, a.Evacuatable);
                    EXPECT_EQ(b.Silenceable, a.Silenceable);
                }
            }
        }
        // The base sounder at 130 sits on the device at 3.
        const TDeviceRead host = DeviceAt(target, 0, 3), sounder = DeviceAt(target, 0, 130);
        EXPECT_EQ(host.device.HasBaseSounder, 1);
        EXPECT_EQ(host.device.BaseSounderRecNo, sounder.device.RecNo);
    }
};

TEST_F(ReadLoops, DevicesAndPointsRoundTrip)
{
    for (const char* version : {"3.0", "4.0"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        AddSourceDevices();
        WritePanel(version);
        WriteDevices(TCommsVersion(QByteArray(version).toDouble()));
        const int points = Read().PointCount;
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        ASSERT_TRUE(source.FNodes->GotoRecord(0));
        EXPECT_EQ(points, src().PointCount);
        ExpectDevicesRead();
        // Reading the same panel again changes nothing, the point count included.
        EXPECT_EQ(Read().PointCount, points);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        ExpectDevicesRead();
    }
}

// A target panel with one loop of the given protocol, read address by address from hand-made
// replies.
class ReadDevices : public ReadPanel {
public:
    int panelRecNo = -1;
    int loopKey = -1;
    void MakeLoop(char letter)
    {
        ASSERT_TRUE(target.AddNode("Loops", QString(QChar(letter)), false, false));
        target.FNodes->FRecord.NodeNumber = Attached;
        target.FNodes->FRecord.LoopCount = 1;
        target.FNodes->Post();
        target.FNodes->SetLoopCount(0, letter);
        panelRecNo = target.FNodes->FRecNo;
        ASSERT_TRUE(target.FNodes->FLoops->FindLoop(target.FNodes->FRecord.RecNo, 0));
        target.FNodes->FLoops->FRecord.Protocol = letter;
        target.FNodes->FLoops->Post();
        loopKey = target.FNodes->FLoops->FRecord.RecNo;
    }
    // A sub-address reply: zone 1, the kind, no action or message, the delays or input delay m1
    // and m2, sensitivities 0, day mode `data1`, the output type, a location, from 3.0 three
    // flags, then what `tail` adds (the extra setting).
    static QByteArray SubReply(int kind, int data1, int outputType = 0, int m1 = 0, int m2 = 0,
                               const QByteArray& flags = "0000000000000000", const QByteArray& tail = {})
    {
        auto num = [](int v, int w) { return QByteArray::number(v).rightJustified(w, '0'); };
        return "001" + num(kind, 2) + "0000" + num(m1, 3) + num(m2, 3) + "000000" + num(data1, 3) + "000000" + flags +
               num(outputType, 2) + QByteArray("Here").leftJustified(40, ' ') + "000000" + tail;
    }
    void Reply(int address, int sub, const QByteArray& reply)
    {
        panel().SetRecord(0x12, Bytes({0, address, sub}), reply);
    }
    void ReadAt(int address, double version = 4.0)
    {
        pc->ReadLoopAddress(TPanelRecNo{panelRecNo}, 0, version, address);
    }
    int PointCount()
    {
        EXPECT_TRUE(target.FNodes->GotoRecord(panelRecNo));
        return target.FNodes->FRecord.PointCount;
    }
    // The device at the address: its type, or -1.
    int TypeAt(int address)
    {
        TDevice& devices = *target.FNodes->FLoops->FDevices;
        return devices.FindAddress(loopKey, address) ? devices.FRecord.DeviceType : -1;
    }
    // A case of its own: a fresh fixture with one 'A' loop and, when `own` is a type, the
    // project's device of that type at the address.
    void FreshALoopWith(int own, int address)
    {
        TearDown();
        SetUp();
        MakeLoop('A');
        if (own >= 0) {
            ASSERT_TRUE(target.FNodes->AddDevice(TPanelRecNo{panelRecNo}, TLoopRecNo{target.FNodes->FLoops->FRecNo},
                                                 TDeviceType{own}, address, 1, QString()));
        }
    }
    RSubDeviceRec PointAt(int address, int sub)
    {
        TDevice& devices = *target.FNodes->FLoops->FDevices;
        EXPECT_TRUE(devices.FindAddress(loopKey, address));
        EXPECT_TRUE(devices.FSubDevices->FindSubAddress(devices.FRecord.RecNo, sub));
        return devices.FSubDevices->FRecord;
    }
};

// Silence or a block that does not reach the address keeps the project's device; the panel's
// "no device" removes it with its points.
TEST_F(ReadDevices, NoDeviceIsNotNoAnswer)
{
    MakeLoop('H');
    for (int address : {5, 6, 120})
        ASSERT_TRUE(target.FNodes->AddDevice(TPanelRecNo{panelRecNo}, TLoopRecNo{target.FNodes->FLoops->FRecNo},
                                             TDeviceType{11}, address, 1, QString()));
    ASSERT_EQ(PointCount(), 3);
    SetWaits(kExpiringWaitMs);
    emu.Inject(F::Silent, TPanelEmulator::Always);
    ReadAt(5);
    emu.ClearFaults();
    SetWaits(kReplyWaitMs);
    panel().DeviceBlockLength = 100;
    ReadAt(120);
    ReadAt(6);  // the panel has nothing there
    EXPECT_EQ(Lines(), (QStringList{"Node 3 Loop 1 Address 005 No data sent from panel",
                                    "Node 3 Loop 1 Address 120 No data sent from panel"}));
    EXPECT_EQ(TypeAt(5), 11);
    EXPECT_EQ(TypeAt(120), 11);
    EXPECT_EQ(TypeAt(6), -1);
    EXPECT_EQ(PointCount(), 2);
}

TEST_F(ReadDevices, TypeAndPointsFromTheReplies)
{
    struct Case {
        const char* what;
        char letter;
        int address, code;
        std::vector<QByteArray> subs;  // replies for sub-addresses 0, 1, ...
        int type;
        std::function<void(ReadDevices&)> check;
    };
    const Case cases[] = {
        {"a sounder reported above 127 is a base sounder", 'H', 130, 94, {SubReply(7, 6)}, 7, nullptr},
        {"a sounder's volume code is stored in dB", 'H', 140, 254, {SubReply(7, 11)}, 112,
         [](ReadDevices& t) { EXPECT_EQ(t.PointAt(140, 0).Data1, 93); }},
        {"code 132 with day mode 3 is a loop interface", 'A', 9, 132, {SubReply(1, 3)}, 117, nullptr},
        {"code 132 with day mode 4 keeps its type", 'A', 9, 132, {SubReply(1, 4)}, 47, nullptr},
        {"code 130 with day mode 2 and extra 2 stays an I/O unit", 'A', 9, 130,
         {SubReply(1, 2, 0, 0, 0, "0000000000000000", "02"), SubReply(5, 0), SubReply(5, 0), SubReply(6, 0)}, 51,
         [](ReadDevices& t) { EXPECT_EQ(t.PointCount(), 4); }},
        {"code 130 with day mode 2 is a three-channel unit", 'A', 9, 130,
         {SubReply(1, 2), SubReply(5, 0), SubReply(5, 0), SubReply(5, 0), SubReply(6, 0), SubReply(6, 0),
          SubReply(6, 0)},
         64, [](ReadDevices& t) { EXPECT_EQ(t.PointCount(), 7); }},
        {"an AAF output counts seconds and turns its flags", 'H', 9, 124,
         {SubReply(1, 0), SubReply(6, 0, 1, 10, 30, "0101000000000000"), SubReply(6, 0, 0, 10, 30), SubReply(6, 0)},
         10, [](ReadDevices& t) {
             const RSubDeviceRec aaf = t.PointAt(9, 1), normal = t.PointAt(9, 2);
             EXPECT_EQ(aaf.DelayStage1, 10.0f);
             EXPECT_EQ(aaf.DelayStage2, 30.0f);
             EXPECT_EQ(aaf.DefRingMode, 1);  // from the latching place
             EXPECT_EQ(aaf.Evacuatable, 1);  // from the delay-bypass place
             EXPECT_FLOAT_EQ(normal.DelayStage1, 10 / 60.0f);
             EXPECT_EQ(normal.DelayStage2, 0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MakeLoop(c.letter);
        panel().Devices[{0, c.address}] = c.code;
        for (size_t i = 0; i < c.subs.size(); ++i)
            Reply(c.address, int(i), c.subs[i]);
        ReadAt(c.address);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(TypeAt(c.address), c.type);
        if (c.check)
            c.check(*this);
    }
}

// An AAF output's record carries no latching, delay bypass or pre-alarm flag: the places the
// normal layout gives them hold its ring mode and evacuate flags and a 0, and the point keeps its
// own three, those of a new point of its type.
TEST_F(ReadDevices, AnAAFOutputKeepsTheFlagsItsRecordDoesNotCarry)
{
    MakeLoop('H');
    ASSERT_TRUE(target.FNodes->AddDevice(TPanelRecNo{panelRecNo}, TLoopRecNo{target.FNodes->FLoops->FRecNo},
                                         TDeviceType{10}, 9, 1, QString()));
    const RSubDeviceRec held = PointAt(9, 1);
    panel().Devices[{0, 9}] = 124;
    // Each of the three places holds the opposite of the flag the normal layout would put there.
    auto opposite = [](int flag) -> QByteArray { return flag ? "00" : "01"; };
    const QByteArray flags =
        opposite(held.Latching) + opposite(held.OutputDelayBypass) + opposite(held.PreAlarm) + "0000000000";
    Reply(9, 0, SubReply(1, 0));
    Reply(9, 1, SubReply(6, 0, 1, 10, 30, flags));
    Reply(9, 2, SubReply(6, 0));
    Reply(9, 3, SubReply(6, 0));
    ReadAt(9);
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    const RSubDeviceRec aaf = PointAt(9, 1);
    EXPECT_EQ(aaf.DefRingMode, held.Latching ? 0 : 1);
    EXPECT_EQ(aaf.Evacuatable, held.OutputDelayBypass ? 0 : 1);
    const std::array<int, 3> kept{aaf.Latching, aaf.OutputDelayBypass, aaf.PreAlarm};
    EXPECT_EQ(kept, (std::array<int, 3>{held.Latching, held.OutputDelayBypass, held.PreAlarm}));
}

// Several types share a panel code. A device of the project whose type has the reported code
// keeps it where the code alone cannot tell; the day mode then names no other type. A type of
// another code gives way, and the extra setting a device's prefix gave still names its range.
TEST_F(ReadDevices, AProjectDeviceOfTheCodeKeepsItsType)
{
    struct Case {
        const char* what;
        int own;  // the project's device at the address; -1 none
        int code;
        QByteArray sub0;
        int type;
    };
    const Case cases[] = {
        {"a radio detector keeps its type", 150, 133, SubReply(2, 0), 150},
        {"a radio detector in day mode 1 keeps its type", 150, 133, SubReply(2, 1), 150},
        {"a radio multi-sensor keeps its type", 160, 157, SubReply(2, 1), 160},
        {"a radio sounder beacon keeps its type", 155, 129, SubReply(7, 1), 155},
        {"without a device the code gives the lowest type", -1, 133, SubReply(2, 0), 35},
        {"without a device day mode 1 names the wireless type", -1, 133, SubReply(2, 1), 118},
        {"a type of another code gives way", 33, 133, SubReply(2, 0), 35},
        {"the extra setting still names the VEriviv range", 35, 133,
         SubReply(2, 0, 0, 0, 0, "0000000000000000", "01"), 65},
        {"the extra setting names the VEriviv mini switch", -1, 204,
         SubReply(1, 0, 0, 0, 0, "0000000000000000", "01"), 70},
        {"without the extra setting the mini switch is the older one", -1, 204, SubReply(1, 0), 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr int kAddress = 9;
        ASSERT_NO_FATAL_FAILURE(FreshALoopWith(c.own, kAddress));
        panel().Devices[{0, kAddress}] = c.code;
        Reply(kAddress, 0, c.sub0);
        Reply(kAddress, 1, SubReply(1, 0));  // the mini switches' second point
        ReadAt(kAddress);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(TypeAt(kAddress), c.type);
    }
}

// The part of a device a sub-address 0 reply reports names the newer of two code twins only when
// it is that twin's own part; a family-1 sensor with a base sounder reports a part too. Either
// way the point's own marks (a group input) stay as the project holds them.
TEST_F(ReadDevices, TheReportedDevicePartNamesATwinAndLeavesThePointsMarks)
{
    struct Case {
        const char* what;
        double version;
        QByteArray part;  // the reply's tail after the flags
        int type;
    };
    const Case cases[] = {
        {"no part reported at 4.0", 4.0, {}, 35},
        {"the base sounder's part", 4.0, "03", 35},
        {"the base sounder's part in three digits", 5.0, "003", 35},
        {"the newer twin's part", 4.0, "01", 65},
        {"below 4.0 the tail is not read", 3.0, "01", 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr int kAddress = 9;
        ASSERT_NO_FATAL_FAILURE(FreshALoopWith(35, kAddress));
        TSubDevice& subs = *target.FNodes->FLoops->FDevices->FSubDevices;
        ASSERT_TRUE(subs.FindSubAddress(target.FNodes->FLoops->FDevices->FRecord.RecNo, 0));
        subs.FRecord.InputFlags = InputFlag::GroupInput;
        subs.Post();
        panel().CommsVersion = QByteArray::number(c.version, 'f', 1);
        panel().Devices[{0, kAddress}] = 133;
        Reply(kAddress, 0, SubReply(2, 0, 0, 0, 0, "0000000000000000", c.part));
        ReadAt(kAddress, c.version);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(TypeAt(kAddress), c.type);
        EXPECT_EQ(PointAt(kAddress, 0).InputFlags, InputFlag::GroupInput);
    }
}

// Code 130 on an 'A' loop names several types. Below 4.0 no sub-address 0 is read first, and the
// device's first point stands in for it: a three-channel unit stays one. A device that reports
// fewer points than the type the code gave is the code's type with that many, named in the notes,
// and no point it did not report is added or failed; a device of the project keeps its type.
TEST_F(ReadDevices, Code130DevicesByTheirPoints)
{
    struct Case {
        const char* what;
        double version;
        int own;     // the project's device at the address; -1 none
        int points;  // the panel reports sub-addresses 0 to points - 1
        QByteArray part;
        int type;
        bool noted;
    };
    const Case cases[] = {
        {"a three-channel unit below 4.0", 3.0, -1, 7, {}, 64, false},
        {"a three-channel unit at 2.0", 2.0, -1, 7, {}, 64, false},
        {"an output unit below 4.0", 3.0, -1, 2, {}, 69, true},
        {"an output unit from 4.0", 4.0, -1, 2, "01", 69, true},
        {"an I/O unit below 4.0", 3.0, -1, 4, {}, 51, true},
        {"an I/O unit from 4.0 by its part", 4.0, -1, 4, "02", 51, false},
        {"the project's output unit below 4.0", 3.0, 69, 2, {}, 69, false},
        {"the project's output unit from 4.0", 4.9, 69, 2, "01", 69, false},
        {"the project's three-channel unit below 4.0", 3.0, 64, 7, {}, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr int kAddress = 52;
        ASSERT_NO_FATAL_FAILURE(FreshALoopWith(c.own, kAddress));
        panel().CommsVersion = QByteArray::number(c.version, 'f', 1);
        panel().Records.clear();  // the emulator outlives a case: no point of the last one stays
        panel().Devices[{0, kAddress}] = 130;
        for (int i = 0; i < c.points; ++i)
            Reply(kAddress, i, SubReply(i == 0 ? 1 : 6, 2, 0, 0, 0, "0000000000000000", i == 0 ? c.part : ""));
        pc->FUntoldTypes.clear();
        ReadAt(kAddress, c.version);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(TypeAt(kAddress), c.type);
        EXPECT_EQ(PointCount(), c.points);
        RDeviceTemplateV2 tpl;
        GetDeviceTemplate(c.type, tpl);
        EXPECT_EQ(pc->FUntoldTypes, c.noted ? QStringList{"Loop 1 Address 052 " + tpl.LongName} : QStringList{});
    }
}

// Below 4.0 no sub-address 0 is read before a code-130 device's points: the device's own first
// point, as the project holds it, tells its type. A first point in day mode 1 names the
// two-channel wireless unit, whose five points are read and no more; the notes need not name it.
TEST_F(ReadDevices, BelowFourTheFirstPointTellsACode130Device)
{
    constexpr int kAddress = 52;
    ASSERT_NO_FATAL_FAILURE(FreshALoopWith(45, kAddress));  // a switch monitor, of another code
    TSubDevice& subs = *target.FNodes->FLoops->FDevices->FSubDevices;
    ASSERT_TRUE(subs.FindSubAddress(target.FNodes->FLoops->FDevices->FRecord.RecNo, 0));
    subs.FRecord.Data1 = 1;
    subs.Post();
    panel().CommsVersion = "3.0";
    panel().Devices[{0, kAddress}] = 130;
    for (int i = 0; i < 5; ++i)
        Reply(kAddress, i, SubReply(i == 0 ? 1 : 6, 2));
    pc->FUntoldTypes.clear();
    emu.Requests.clear();
    ReadAt(kAddress, 3.0);
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    EXPECT_EQ(TypeAt(kAddress), 159);
    EXPECT_EQ(pc->FUntoldTypes, QStringList{});
    EXPECT_EQ(emu.CountOf(0x12), 5);
}

// A device whose first point the panel leaves unanswered is its line, whether or not its type is
// one the read may still fit to the points the panel reports.
TEST_F(ReadDevices, AnUnansweredFirstPointIsALine)
{
    const struct {
        const char* what;
        char letter;
        int code;
        double version;
    } cases[] = {
        {"an 'A' sensor below 4.0", 'A', 133, 3.0},
        {"an 'A' switch monitor from 4.0", 'A', 140, 4.0},
        {"an 'A' three-channel unit below 4.0", 'A', 130, 3.0},
        {"an 'H' sensor", 'H', 136, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MakeLoop(c.letter);
        panel().CommsVersion = QByteArray::number(c.version, 'f', 1);
        panel().Devices[{0, 9}] = c.code;
        ReadAt(9, c.version);
        ASSERT_FALSE(Lines().isEmpty());
        EXPECT_EQ(Lines().front(), "Node 3 Loop 1 Address 009.00 No data sent from panel");
    }
}

// Read into the project that holds it, a device of the same type keeps what no reply carries:
// an AAF output's latching, delay bypass and pre-alarm flags on an 'H' loop at 5.0, an output's
// alert, technical alarm and security flags on an 'A' loop at 2.0, and an input's evacuate and
// silenceable flags, whose places carry 0.
TEST_F(ReadDevices, AHeldDeviceKeepsWhatNoReplyCarries)
{
    using Flags = std::array<int, 3>;
    struct Case {
        const char* what;
        char letter;
        double version;
        int type, code, sub;
        std::vector<QByteArray> replies;
        std::function<void(RSubDeviceRec&)> set;
        std::function<Flags(const RSubDeviceRec&)> kept;
        Flags expected{1, 1, 1};
    };
    const QByteArray none = "0000000000000000";
    const Case cases[] = {
        {"an AAF output at 5.0", 'H', 5.0, 10, 124, 1,
         {SubReply(1, 0), SubReply(6, 0, 1, 10, 30, none), SubReply(6, 0), SubReply(6, 0)},
         [](RSubDeviceRec& p) { p.OutputType = 1, p.Latching = p.OutputDelayBypass = p.PreAlarm = 1; },
         [](const RSubDeviceRec& p) { return Flags{p.Latching, p.OutputDelayBypass, p.PreAlarm}; }},
        {"an output at 2.0", 'A', 2.0, 64, 130, 1,
         {SubReply(1, 2), SubReply(6, 0), SubReply(5, 0), SubReply(5, 0), SubReply(6, 0), SubReply(6, 0),
          SubReply(5, 0)},
         [](RSubDeviceRec& p) { p.AlertAlarmOutput = p.TechAlarmOutput = p.SecurityAlarmOutput = 1; },
         [](const RSubDeviceRec& p) { return Flags{p.AlertAlarmOutput, p.TechAlarmOutput, p.SecurityAlarmOutput}; }},
        // The two flags apart, so that neither takes the other's place.
        {"a sensor at 5.0, evacuate only", 'H', 5.0, 11, 136, 0, {SubReply(2, 0)},
         [](RSubDeviceRec& p) { p.Evacuatable = 1, p.Silenceable = 0; },
         [](const RSubDeviceRec& p) { return Flags{p.Evacuatable, p.Silenceable, 1}; }, Flags{1, 0, 1}},
        {"a sensor at 5.0, silenceable only", 'H', 5.0, 11, 136, 0, {SubReply(2, 0)},
         [](RSubDeviceRec& p) { p.Evacuatable = 0, p.Silenceable = 1; },
         [](const RSubDeviceRec& p) { return Flags{p.Evacuatable, p.Silenceable, 1}; }, Flags{0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr int kAddress = 9;
        TearDown();
        SetUp();
        MakeLoop(c.letter);
        ASSERT_TRUE(target.FNodes->AddDevice(TPanelRecNo{panelRecNo}, TLoopRecNo{target.FNodes->FLoops->FRecNo},
                                             TDeviceType{c.type}, kAddress, 1, QString()));
        TSubDevice& subs = *target.FNodes->FLoops->FDevices->FSubDevices;
        ASSERT_TRUE(subs.FindSubAddress(target.FNodes->FLoops->FDevices->FRecord.RecNo, c.sub));
        c.set(subs.FRecord);
        subs.Post();
        panel().CommsVersion = QByteArray::number(c.version, 'f', 1);
        panel().Devices[{0, kAddress}] = c.code;
        for (size_t i = 0; i < c.replies.size(); ++i)
            Reply(kAddress, int(i), c.replies[i]);
        ReadAt(kAddress, c.version);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(TypeAt(kAddress), c.type);
        EXPECT_EQ(c.kept(PointAt(kAddress, c.sub)), c.expected);
    }
}

// Where another type the program offers shares a device's code and nothing the panel reports
// tells them apart, the read names the device; a type the replies, the address or the points
// tell, and a type the project held, are not named.
TEST_F(ReadDevices, ADeviceWhoseTypeTheReadCannotTellIsNamed)
{
    const struct {
        const char* what;
        char letter;
        int own, address, code;
        std::vector<QByteArray> replies;
        double version;
        int type;
        bool named;
    } cases[] = {
        {"a wall sounder may be a high output one", 'H', -1, 20, 94, {SubReply(7, 6)}, 5.0, 6, true},
        {"a photo sensor may be an aspirating detector", 'H', -1, 20, 136, {SubReply(2, 0)}, 5.0, 11, true},
        {"a base sounder is told by its address", 'H', -1, 130, 94, {SubReply(7, 6)}, 5.0, 7, false},
        {"the project's high output sounder", 'H', 16, 20, 94, {SubReply(7, 6)}, 5.0, 16, false},
        {"a zone monitor is told by its day mode", 'A', -1, 20, 132, {SubReply(1, 4)}, 4.0, 47, false},
        {"a photo monitor below 4.0 may be the newer twin", 'A', -1, 20, 133, {SubReply(2, 0)}, 3.0, 35, true},
        {"a three-channel unit is told by its points", 'A', -1, 20, 130,
         {SubReply(1, 2), SubReply(5, 0), SubReply(5, 0), SubReply(5, 0), SubReply(6, 0), SubReply(6, 0),
          SubReply(6, 0)},
         3.0, 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MakeLoop(c.letter);
        if (c.own >= 0) {
            ASSERT_TRUE(target.FNodes->AddDevice(TPanelRecNo{panelRecNo}, TLoopRecNo{target.FNodes->FLoops->FRecNo},
                                                 TDeviceType{c.own}, c.address, 1, QString()));
        }
        panel().CommsVersion = QByteArray::number(c.version, 'f', 1);
        panel().Devices[{0, c.address}] = c.code;
        for (size_t i = 0; i < c.replies.size(); ++i)
            Reply(c.address, int(i), c.replies[i]);
        pc->FUnsureTypes.clear();
        ReadAt(c.address, c.version);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(TypeAt(c.address), c.type);
        RDeviceTemplateV2 tpl;
        GetDeviceTemplate(c.type, tpl);
        const QString line = QStringLiteral("Loop 1 Address %1 ").arg(c.address, 3, 10, QLatin1Char('0')) + tpl.LongName;
        EXPECT_EQ(pc->FUnsureTypes, c.named ? QStringList{line} : QStringList{});
    }
}

// A device the budget has no room for is skipped with its line; a sub-address that twice does
// not parse gives its line and the read goes on with the next address.
TEST_F(ReadDevices, RefusedAndUnreadableDevicesAreSkipped)
{
    MakeLoop('H');
    target.FNodes->FRecord.PointCount = 800;
    target.FNodes->Post();
    for (int address : {1, 2, 3})
        panel().Devices[{0, address}] = 136;
    ReadAt(1);
    EXPECT_EQ(TypeAt(1), -1);
    EXPECT_EQ(PointCount(), 800);
    target.FNodes->FRecord.PointCount = 0;
    target.FNodes->Post();
    Reply(2, 0, "junk");
    Reply(3, 0, SubReply(2, 0));
    emu.Requests.clear();
    ReadAt(2);
    EXPECT_EQ(emu.CountOf(0x12), 2);
    ReadAt(3);
    EXPECT_EQ(Lines(), (QStringList{"Node 3 Loop 1 Address 001 Device not added, the panel has no points left",
                                    "Node 3 Loop 1 Address 002.00 Invalid data from panel"}));
    EXPECT_EQ(PointAt(3, 0).Zone, 1);
    EXPECT_EQ(PointCount(), 2);
}

// Radio devices share their panel codes with other ranges. Sent and read back into the project
// that holds them, each keeps its type and its points; read into a project without them, the
// panel's report alone gives the type: the lowest type of the code, or the one a day mode names.
TEST_F(ReadLoops, RadioDevicesRoundTripIntoTheirProject)
{
    const struct {
        int address, type, code, fromReportAlone;
    } cases[] = {{1, 150, 133, 35}, {2, 151, 159, 33}, {3, 152, 134, 36}, {4, 153, 142, 37}, {5, 160, 157, 39},
                 {6, 154, 129, 49}, {7, 155, 129, 124}, {8, 35, 133, 35},  {9, 118, 133, 118}};
    src().Protocol = 'A';
    source.FNodes->Post();
    TNetNode& nodes = *source.FNodes;
    for (int l = 0; l < 2; ++l) {
        ASSERT_TRUE(nodes.FLoops->FindLoop(src().RecNo, l));
        nodes.FLoops->FRecord.Protocol = 'A';
        nodes.FLoops->Post();
    }
    ASSERT_TRUE(nodes.FLoops->FindLoop(src().RecNo, 0));
    const int loopRecNo = nodes.FLoops->FRecNo;
    for (const auto& c : cases) {
        ASSERT_TRUE(nodes.GotoRecord(0));
        ASSERT_TRUE(nodes.AddDevice(TPanelRecNo{0}, TLoopRecNo{loopRecNo}, TDeviceType{c.type}, c.address, 1, QString()));
        TDevice& devices = *nodes.FLoops->FDevices;
        ASSERT_TRUE(devices.FindAddress(nodes.FLoops->FRecord.RecNo, c.address));
        ASSERT_TRUE(devices.FSubDevices->FindSubAddress(devices.FRecord.RecNo, 0));
        RSubDeviceRec& point = devices.FSubDevices->FRecord;
        point.Zone = quint16(20 + c.address);
        point.Location = QStringLiteral("Radio %1").arg(c.address);
        point.InputActionMsg = quint16(c.address);
        if (c.type == 118)
            point.Data1 = 1;  // what a wireless detector always sends as its first setting
        devices.FSubDevices->Post();
    }
    WritePanel("4.0", 512);
    pc->FNetwork = &source;
    for (const auto& c : cases) {
        ASSERT_EQ(pc->SendDeviceType(0, 0, c.address, 4.0), TSendResult::Sent) << c.type;
        const TEmuWrite* w = panel().Written(PanelCmd::DeviceType, Bytes({0, c.address}));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Prefix, Bytes({0, c.address, c.code})) << c.type;
    }
    std::map<int, TDeviceRead> sent;
    for (const auto& c : cases)
        sent[c.address] = DeviceAt(source, 0, c.address);

    pc->FNetwork = &target;
    Read();
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    for (const auto& c : cases)
        EXPECT_EQ(DeviceAt(target, 0, c.address).device.DeviceType, c.fromReportAlone) << c.type;

    pc->FNetwork = &source;
    pc->ReadNodeFromPanel(Attached);
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const TDeviceRead& a = sent[c.address];
        const TDeviceRead b = DeviceAt(source, 0, c.address);
        EXPECT_EQ(b.device.DeviceType, c.type);
        ASSERT_EQ(b.points.size(), a.points.size());
        for (size_t i = 0; i < a.points.size(); ++i) {
            const RSubDeviceRec &p = a.points[i], &q = b.points[i];
            EXPECT_EQ(q.Zone, p.Zone);
            EXPECT_EQ(q.Kind, p.Kind);
            EXPECT_EQ(q.Location.str(), p.Location.str());
            EXPECT_EQ(q.InputAction, p.InputAction);
            EXPECT_EQ(q.InputActionMsg, p.InputActionMsg);
            EXPECT_EQ(q.DaySensitivity, p.DaySensitivity);
            EXPECT_EQ(q.NightSensitivity, p.NightSensitivity);
            EXPECT_EQ(q.Data1, p.Data1);
            EXPECT_EQ(q.Data2, p.Data2);
        }
    }
}

// Cancel while the second loop is read keeps what the first loop gave.
TEST_F(ReadLoops, CancelInTheSecondLoopKeepsTheFirst)
{
    AddSourceDevices();
    WritePanel("4.0");
    WriteDevices(TCommsVersion(4.0));
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, [this](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == 0x11 && r.Data.size() >= 2 && r.Data[0] == 1)
            pc->FCancel = true;
    });
    Read();
    EXPECT_EQ(DeviceAt(target, 0, 3).device.DeviceType, 10);
    EXPECT_EQ(DeviceAt(target, 0, 130).device.DeviceType, 7);
    EXPECT_EQ(DeviceAt(target, 1, 200).device.DeviceType, 0);
    EXPECT_FALSE(pc->FCancel);
}

// I/O modules written by the module sender come back with their channels. Cuts: a channel's
// output flag only chooses its defaults; a type-16 module's channels past the first are not
// asked for; a repeater has no channel.
class ReadModules : public ReadPanel {
protected:
    struct TPlaced {
        int address, type;
    };
    std::vector<TPlaced> placed{{1, 4}, {2, 1}, {3, 8}, {4, 16}, {5, 6}};

    void AddSourceModules()
    {
        TNetNode& nodes = *source.FNodes;
        ASSERT_TRUE(nodes.GotoRecord(0));
        int n = 0;
        for (const TPlaced& p : placed) {
            ASSERT_TRUE(nodes.AddIOModule(nodes.FRecord.RecNo, QStringLiteral("Module %1").arg(p.address), p.address,
                                          p.type, false));
            ASSERT_TRUE(nodes.FIOModules->FindAddress(nodes.FRecord.RecNo, p.address));
            const int key = nodes.FIOModules->FRecord.RecNo;
            TIOChannel& channels = *nodes.FIOModules->FChannels;
            for (int c = 1; c <= 16; ++c, ++n) {
                ASSERT_TRUE(channels.FindChannel(key, c));
                RIOChannelRec& r = channels.FRecord;
                r.Zone = quint16(20 + n);
                r.Location = QStringLiteral("Channel %1 Gr\u00fcn").arg(n);
                r.InputAction = quint16(1 + n % 5);
                r.InputActionMsg = quint16(n % 9);
                r.InputDelay = quint16(n % 50);
                r.DelayStage1 = 0.5f;
                // A mimic's first channel keeps there the address of the mimic it follows.
                r.DelayStage2 = p.type == 8 && c == 1 ? 3.0f : 1.5f;
                r.Latching = n & 1, r.OutputDelayBypass = (n >> 1) & 1, r.Silenceable = (n >> 2) & 1;
                r.DefRingMode = !(n & 1), r.Evacuatable = !((n >> 1) & 1), r.FaultOutput = (n >> 3) & 1;
                r.PreAlarmOutput = n & 1, r.AlertAlarmOutput = (n >> 1) & 1, r.TechAlarmOutput = !(n & 1);
                r.SecurityAlarmOutput = (n >> 2) & 1;
                r.ModuleSettings = p.type == 16 ? 5 : p.type == 8 && c == 1 ? 2 : 0;
                if (p.type == 16 && c == 1)
                    r.ModuleSettings2 = 3, r.DischargeTime = 12, r.ReleaseDelay = 30, r.ReleaseTime = 120;
                channels.Post();
            }
        }
    }
    void WriteModules(double version)
    {
        pc->FNetwork = &source;
        TNetNode& nodes = *source.FNodes;
        for (const TPlaced& p : placed) {
            ASSERT_TRUE(nodes.GotoRecord(0));
            ASSERT_TRUE(nodes.FIOModules->FindAddress(nodes.FRecord.RecNo, p.address));
            EXPECT_EQ(pc->SendIOModule(0, nodes.FIOModules->FRecord.RecNo, version), TSendResult::Sent);
        }
        pc->FNetwork = &target;
    }
    // The modules placed come back with their type, name and channels, field by field as far as
    // the channel replies carry them: before 3.0 no alert, technical-alarm or security flag; no
    // zone on an extinguishant module; a relay board has eight channels, a type-16 module and a
    // repeater none that are read.
    void ExpectModulesRead(double version)
    {
        for (const TPlaced& p : placed) {
            SCOPED_TRACE(p.address);
            TNetNode& nodes = *target.FNodes;
            ASSERT_TRUE(nodes.FindNode(Attached));
            ASSERT_TRUE(nodes.FIOModules->FindAddress(nodes.FRecord.RecNo, p.address));
            EXPECT_EQ(nodes.FIOModules->FRecord.ModuleType, p.type);
            EXPECT_EQ(nodes.FIOModules->FRecord.Name.str(), QStringLiteral("Module %1").arg(p.address));
            const int channels = p.type == ModuleKind::RelayBoard                                  ? 8
                                 : p.type == ModuleKind::Zorvik || p.type == ModuleKind::Repeater ? 0
                                                                                                   : 16;
            for (int c = 1; c <= channels; ++c) {
                SCOPED_TRACE(c);
                const RIOChannelRec a = ChannelOf(source, p.address, c), b = ChannelOf(target, p.address, c);
                EXPECT_EQ(b.Zone, p.type == ModuleKind::Extinguishant ? 0 : a.Zone);
                EXPECT_EQ(b.Location.str(), a.Location.str());
                EXPECT_EQ(b.InputAction, a.InputAction);
                EXPECT_EQ(b.InputActionMsg, a.InputActionMsg);
                EXPECT_EQ(b.IsOutput, a.IsOutput);
                if (a.IsOutput) {
                    EXPECT_EQ(b.DelayStage1, a.DelayStage1);
                } else {
                    EXPECT_EQ(b.InputDelay, a.InputDelay);
                }
                EXPECT_EQ(b.DelayStage2, a.DelayStage2);
                EXPECT_EQ(b.Latching, a.Latching);
                EXPECT_EQ(b.OutputDelayBypass, a.OutputDelayBypass);
                EXPECT_EQ(b.Silenceable, a.Silenceable);
                EXPECT_EQ(b.DefRingMode, a.DefRingMode);
                EXPECT_EQ(b.Evacuatable, a.Evacuatable);
                EXPECT_EQ(b.FaultOutput, a.FaultOutput);
                EXPECT_EQ(b.PreAlarmOutput, a.PreAlarmOutput);
                const bool alarmFlags = version >= 3.0;
                EXPECT_EQ(b.AlertAlarmOutput, alarmFlags ? a.AlertAlarmOutput : 0);
                EXPECT_EQ(b.TechAlarmOutput, alarmFlags ? a.TechAlarmOutput : 0);
                EXPECT_EQ(b.SecurityAlarmOutput, alarmFlags ? a.SecurityAlarmOutput : 0);
                if (IsMimicModule(p.type) && c == 1) {
                    EXPECT_EQ(b.ModuleSettings, a.ModuleSettings);
                }
            }
        }
    }
    // Sends the source's modules through the module sender to a panel of comms version 4.0 and
    // reads the panel back; the emulator keeps the requests of the read only.
    void SendAndReadModules()
    {
        WritePanel("4.0");
        WriteModules(4.0);
        emu.Requests.clear();
        Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    }
    static RIOChannelRec ChannelOf(TNetwork& net, int address, int number)
    {
        TNetNode& nodes = *net.FNodes;
        EXPECT_TRUE(nodes.FindNode(Attached));
        EXPECT_TRUE(nodes.FIOModules->FindAddress(nodes.FRecord.RecNo, address));
        EXPECT_TRUE(nodes.FIOModules->FChannels->FindChannel(nodes.FIOModules->FRecord.RecNo, number));
        return nodes.FIOModules->FChannels->FRecord;
    }
};

TEST_F(ReadModules, ModulesAndChannelsRoundTrip)
{
    for (const char* version : {"2.9", "4.0"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        AddSourceModules();
        WritePanel(version);
        const double v = QByteArray(version).toDouble();
        WriteModules(v);
        emu.Requests.clear();
        Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        // A relay board is asked for eight channels, a repeater and a type-16 module for none.
        EXPECT_EQ(emu.CountOf(0x27), 8 + 16 + 16);
        ExpectModulesRead(v);
        const RIOChannelRec s = ChannelOf(source, 4, 1), r = ChannelOf(target, 4, 1);
        EXPECT_EQ(r.InputAction, s.InputAction);
        EXPECT_EQ(r.ModuleSettings, 5);
        EXPECT_EQ(r.ModuleSettings2, 3);
        EXPECT_EQ(r.DischargeTime, 12);
        EXPECT_EQ(r.ReleaseDelay, 30);
        EXPECT_EQ(r.ReleaseTime, 120);
    }
}

// Every channel of a NAC module is sent in the channel layout and read back whole, with the
// module's settings after it.
TEST_F(ReadModules, NACModuleRoundTripsEveryChannel)
{
    placed = {{6, ModuleKind::NAC}};
    AddSourceModules();
    SendAndReadModules();
    EXPECT_EQ(emu.CountOf(0x27), 16);
    EXPECT_EQ(emu.CountOf(0x4F), 1);
    ExpectModulesRead(4.0);
}

// The settings record carries the latching of channels 14 and 15 in that order, and the panel's
// report of it puts each back on its own channel.
TEST_F(ReadModules, NACSettingsComeBackOnTheirOwnChannels)
{
    placed = {{6, ModuleKind::NAC}};
    AddSourceModules();
    // Each setting differs from its neighbours, so a pair of them swapped shows.
    const struct {
        int channel;
        uint8_t RIOChannelRec::*flag;
        int value;
    } settings[] = {{10, &RIOChannelRec::Latching, 1},          {11, &RIOChannelRec::OutputDelayBypass, 0},
                    {12, &RIOChannelRec::Latching, 0},          {13, &RIOChannelRec::OutputDelayBypass, 1},
                    {14, &RIOChannelRec::Latching, 1},          {15, &RIOChannelRec::Latching, 0}};
    TIOChannel& channels = *source.FNodes->FIOModules->FChannels;
    ASSERT_TRUE(source.FNodes->GotoRecord(0));
    ASSERT_TRUE(source.FNodes->FIOModules->FindAddress(src().RecNo, 6));
    const int key = source.FNodes->FIOModules->FRecord.RecNo;
    for (const auto& s : settings) {
        ASSERT_TRUE(channels.FindChannel(key, s.channel));
        channels.FRecord.*s.flag = uint8_t(s.value);
        channels.Post();
    }
    SendAndReadModules();
    const TEmuWrite* written = panel().Written(0x28, Bytes({6, 0xFF}));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Prefix, Bytes({6, 1, 0, 0, 1, 1, 0}));
    for (const auto& s : settings) {
        SCOPED_TRACE(s.channel);
        EXPECT_EQ(ChannelOf(target, 6, s.channel).*s.flag, s.value);
    }
}

// An extinguishant module (type 32) is read like the others; its channels carry no zone.
TEST_F(ReadModules, ExtinguishantModuleRoundTrips)
{
    placed = {{9, ModuleKind::Extinguishant}};
    AddSourceModules();
    SendAndReadModules();
    ASSERT_NE(panel().Written(PanelCmd::IOModule, Bytes({9})), nullptr);
    EXPECT_EQ(panel().Written(PanelCmd::IOModule, Bytes({9}))->Text, QByteArray("032Module 9       "));
    EXPECT_EQ(emu.CountOf(0x27), 16);
    ExpectModulesRead(4.0);
}

// The read asks every module address from 1 to 32, once each and in order, and the module at the
// last address comes back with its channels.
TEST_F(ReadModules, EveryAddressToThirtyTwoIsAskedOnce)
{
    placed = {{1, 4}, {32, 1}};
    AddSourceModules();
    SendAndReadModules();
    std::vector<int> asked, expected;
    for (const TPanelEmulator::TRequest& r : emu.Requests)
        if (r.Cmd == 0x29)
            asked.push_back(quint8(r.Data.at(0)));
    for (int m = 1; m <= 32; ++m)
        expected.push_back(m);
    EXPECT_EQ(asked, expected);
    ExpectModulesRead(4.0);
}

// Hand-made module and channel replies read into a target panel of node 3.
class ReadModuleReplies : public ReadModules {
protected:
    int panelRecNo = -1;
    void SetUp() override
    {
        ReadModules::SetUp();
        ASSERT_TRUE(target.AddNode("Modules", "H", false, false));
        target.FNodes->FRecord.NodeNumber = Attached;
        target.FNodes->Post();
        panelRecNo = target.FNodes->FRecNo;
    }
    void AddModule(int address, int type)
    {
        ASSERT_TRUE(target.FNodes->AddIOModule(target.FNodes->FRecord.RecNo, "Old", address, type, false));
    }
    // zone 7, the output flag, a name, action 2, message 3, the delays, mimic mode 0, then the flags
    // in reply order (ten from 3.0, seven before) with the output type after the fourth.
    static QByteArray ChannelReply(int output, int d1, int d2, int outputType, const QByteArray& flags10)
    {
        auto num = [](int v, int w) { return QByteArray::number(v).rightJustified(w, '0'); };
        return "007" + num(output, 2) + "000000" + QByteArray("Door").leftJustified(40, ' ') + "0203" + num(d1, 3) +
               num(d2, 3) + "00" + flags10.left(8) + num(outputType, 2) + flags10.mid(8);
    }
    void ReadAt(int address, double version = 4.0)
    {
        pc->ReadIOModule(panelRecNo, Attached, version, address);
    }
    bool HasModule(int address)
    {
        EXPECT_TRUE(target.FNodes->GotoRecord(panelRecNo));
        return target.FNodes->FIOModules->FindAddress(target.FNodes->FRecord.RecNo, address);
    }
};

TEST_F(ReadModuleReplies, ModuleReplies)
{
    AddModule(2, 1);
    AddModule(3, 16);
    AddModule(7, 1);
    SetWaits(kExpiringWaitMs);
    panel().SetRecord(0x29, Bytes({2}), "000");
    panel().SetRecord(0x29, Bytes({3}), QByteArray("016Ext").leftJustified(18, ' ') + "01005x30102123012");
    panel().SetRecord(0x29, Bytes({7}), "032New");
    panel().SetRecord(0x29, Bytes({8}), "0x1New");
    for (int m : {1, 2, 3, 7, 8, 9})
        ReadAt(m);
    // Type 32 is the extinguishant module: taken like any other, its channels then asked for.
    EXPECT_EQ(Lines(), (QStringList{"Node 3 IO Module Address 3 Invalid data from panel",
                                    "Node 3 IO Module Address 7 Channel  1 No data sent from panel",
                                    "Node 3 IO Module Address 8 Invalid data from panel"}));
    EXPECT_FALSE(HasModule(1));
    EXPECT_FALSE(HasModule(2));
    ASSERT_TRUE(HasModule(3));
    EXPECT_EQ(target.FNodes->FIOModules->FRecord.ModuleType, 16);
    EXPECT_EQ(ChannelOf(target, 3, 1).DischargeTime, 0);
    ASSERT_TRUE(HasModule(7));
    EXPECT_EQ(target.FNodes->FIOModules->FRecord.Name.str(), "New");
    EXPECT_EQ(target.FNodes->FIOModules->FRecord.ModuleType, ModuleKind::Extinguishant);
    EXPECT_FALSE(HasModule(8));
    // Only the extinguishant module's first channel was asked for, and then no more.
    EXPECT_GT(emu.CountOf(0x27), 0);
    for (const TPanelEmulator::TRequest& r : emu.Requests) {
        if (r.Cmd == 0x27) {
            EXPECT_EQ(r.Data, Bytes({7, 0}));
        }
    }
}

TEST_F(ReadModuleReplies, ChannelReplies)
{
    AddModule(2, 1);
    const RIOChannelRec before = ChannelOf(target, 2, 5);
    panel().SetRecord(0x29, Bytes({2}), "001Inputs");
    panel().SetRecord(0x27, Bytes({2, 0}), ChannelReply(1, 30, 90, 0, "01010101000101010101"));
    panel().SetRecord(0x27, Bytes({2, 1}), ChannelReply(1, 30, 90, 1, "01010001010001010000"));
    panel().SetRecord(0x27, Bytes({2, 2}), ChannelReply(0, 45, 0, 0, "00000000000000000000"));
    // A 2.x panel's channel: too short for 4.0.
    panel().SetRecord(0x27, Bytes({2, 3}), ChannelReply(1, 30, 90, 0, "01010101000101"));
    SetWaits(kExpiringWaitMs);
    ReadAt(2);
    ReadAt(2, 2.0);
    EXPECT_EQ(Lines(), (QStringList{"Node 3 IO Module Address 2 Channel  4 Invalid data from panel",
                                    "Node 3 IO Module Address 2 Channel  5 No data sent from panel"}));
    const RIOChannelRec normal = ChannelOf(target, 2, 1), aaf = ChannelOf(target, 2, 2), input = ChannelOf(target, 2, 3);
    EXPECT_EQ(normal.DelayStage1, 0.5f);
    EXPECT_EQ(normal.DelayStage2, 1.5f);
    EXPECT_EQ(normal.Zone, 7);
    EXPECT_EQ(normal.Location.str(), "Door");
    // Read last under 2.0, whose reply has no place for the three flags after the pre-alarm flag:
    // they stay as the read at 4.0 left them.
    EXPECT_EQ(normal.AlertAlarmOutput, 1);
    EXPECT_EQ(normal.SecurityAlarmOutput, 1);
    EXPECT_EQ(aaf.DelayStage1, 30.0f);
    EXPECT_EQ(aaf.DelayStage2, 90.0f);
    const std::array<int, 5> aafFlags{aaf.DefRingMode, aaf.Evacuatable, aaf.TechAlarmOutput, aaf.PreAlarmOutput,
                                      aaf.AlertAlarmOutput};
    EXPECT_EQ(aafFlags, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(input.InputDelay, 45);
    EXPECT_EQ(input.DelayStage1, 0.0f);
    const RIOChannelRec after = ChannelOf(target, 2, 5);
    EXPECT_EQ(after.Location.str(), before.Location.str());
    EXPECT_EQ(after.Zone, before.Zone);
}

// An AAF channel's record carries its ring mode and evacuate flags where the normal layout has
// latching and delay bypass, and nothing where it has silenceable, fault and security: those five
// keep what the channel held, its output defaults.
TEST_F(ReadModuleReplies, AnAAFChannelKeepsTheFlagsItsRecordDoesNotCarry)
{
    AddModule(2, 1);
    TIOChannel& channels = *target.FNodes->FIOModules->FChannels;
    channels.SetOutputDefaults(1, target.FNodes->FIOModules->FRecord.RecNo, 2);
    const RIOChannelRec held = ChannelOf(target, 2, 2);
    // The ring mode and evacuate places hold different values, each once the opposite of the flag
    // the normal layout would put there, so that neither a swap of the two nor a flag taken from
    // the wrong layout passes; every other place holds the opposite of the flag kept.
    auto opposite = [](int flag) -> QByteArray { return flag ? "00" : "01"; };
    auto same = [](int flag) -> QByteArray { return flag ? "01" : "00"; };
    const struct {
        QByteArray ringMode, evacuate;
    } cases[] = {{opposite(held.Latching), same(held.Latching)},
                 {same(held.OutputDelayBypass), opposite(held.OutputDelayBypass)}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.ringMode + " " + c.evacuate).toStdString());
        const QByteArray flags = c.ringMode + c.evacuate + opposite(held.Silenceable) + "01" "01" +
                                 opposite(held.FaultOutput) + "01" "00" "00" + opposite(held.SecurityAlarmOutput);
        panel().SetRecord(0x29, Bytes({2}), "001Inputs");
        panel().SetRecord(0x27, Bytes({2, 0}), ChannelReply(1, 30, 90, 0, "00000000000000000000"));
        panel().SetRecord(0x27, Bytes({2, 1}), ChannelReply(1, 30, 90, 1, flags));
        SetWaits(kExpiringWaitMs);
        ReadAt(2);
        const RIOChannelRec aaf = ChannelOf(target, 2, 2);
        EXPECT_EQ(aaf.DefRingMode, c.ringMode.toInt());
        EXPECT_EQ(aaf.Evacuatable, c.evacuate.toInt());
        EXPECT_EQ(aaf.TechAlarmOutput, 1);
        EXPECT_EQ(aaf.PreAlarmOutput, 1);
        EXPECT_EQ(aaf.AlertAlarmOutput, 1);
        const std::array<int, 5> kept{aaf.Latching, aaf.OutputDelayBypass, aaf.Silenceable, aaf.FaultOutput,
                                      aaf.SecurityAlarmOutput};
        EXPECT_EQ(kept, (std::array<int, 5>{held.Latching, held.OutputDelayBypass, held.Silenceable,
                                            held.FaultOutput, held.SecurityAlarmOutput}));
    }
}

// Read into the project that holds it, a module of the same type keeps what its channel replies
// have no place for: an AAF output's latching, delay bypass, silenceable, fault and security
// flags, and before 3.0 an output's alert, technical alarm and security flags. A module the panel
// now reports as another type keeps none of them: its channels take that type's defaults.
TEST_F(ReadModuleReplies, AHeldModuleKeepsWhatItsChannelRepliesDoNotCarry)
{
    using Flag = uint8_t RIOChannelRec::*;
    const std::vector<Flag> alarmFlags{&RIOChannelRec::AlertAlarmOutput, &RIOChannelRec::TechAlarmOutput,
                                       &RIOChannelRec::SecurityAlarmOutput};
    const struct {
        const char* what;
        double version;
        int outputType;
        std::vector<Flag> kept;
        int reportedType;  // the type the panel reports; the project holds an I/O module
    } cases[] = {
        {"an AAF output at 5.0", 5.0, 1,
         {&RIOChannelRec::Latching, &RIOChannelRec::OutputDelayBypass, &RIOChannelRec::Silenceable,
          &RIOChannelRec::FaultOutput, &RIOChannelRec::SecurityAlarmOutput},
         ModuleKind::IOModule},
        {"an output at 2.0", 2.0, 0, alarmFlags, ModuleKind::IOModule},
        {"an output at 2.0 of a module now a sounder board", 2.0, 0, alarmFlags, ModuleKind::SounderBoard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const bool sameType = c.reportedType == ModuleKind::IOModule;
        const QByteArray module = QByteArray::number(c.reportedType).rightJustified(3, '0') + "Inputs";
        SetWaits(kExpiringWaitMs);
        // The channel as the same replies give it to a module the project did not hold.
        for (const int address : {2, 5}) {
            panel().SetRecord(0x29, Bytes({address}), module);
            panel().SetRecord(0x27, Bytes({address, 0}), ChannelReply(1, 30, 90, 0, "00000000000000000000"));
            panel().SetRecord(0x27, Bytes({address, 1}),
                              ChannelReply(1, 30, 90, c.outputType, "00000000000000000000"));
        }
        ReadAt(5, c.version);
        const RIOChannelRec fresh = ChannelOf(target, 5, 2);
        ASSERT_TRUE(target.FNodes->GotoRecord(panelRecNo));
        AddModule(2, ModuleKind::IOModule);
        TIOChannel& channels = *target.FNodes->FIOModules->FChannels;
        channels.SetOutputDefaults(ModuleKind::IOModule, target.FNodes->FIOModules->FRecord.RecNo, 2);
        ASSERT_TRUE(channels.FindChannel(target.FNodes->FIOModules->FRecord.RecNo, 2));
        ASSERT_EQ(channels.FRecord.IsOutput, 1);
        // Each flag kept is the opposite of what every place of the reply holds, and of what the
        // read gives a module the project did not hold.
        for (Flag f : c.kept) {
            ASSERT_EQ(fresh.*f, 0);
            channels.FRecord.*f = 1;
        }
        channels.FRecord.ModuleSettings2 = quint16(c.outputType);
        ASSERT_TRUE(channels.Post());
        ReadAt(2, c.version);
        ASSERT_TRUE(HasModule(2));
        ASSERT_EQ(target.FNodes->FIOModules->FRecord.ModuleType, c.reportedType);
        const RIOChannelRec read = ChannelOf(target, 2, 2);
        for (Flag f : c.kept)
            EXPECT_EQ(read.*f, sameType ? 1 : fresh.*f);
    }
}

// A type-2 module's further settings: bytes 0 to 5 of the 0x4F reply, in the settings record's
// order, on channels 10, 12, 11, 13, 14 and 15.
TEST_F(ReadModuleReplies, TypeTwoSettings)
{
    AddModule(6, 2);
    panel().SetRecord(0x29, Bytes({6}), "002Sounders");
    for (int c = 0; c < 16; ++c)
        panel().SetRecord(0x27, Bytes({6, c}), ChannelReply(1, 0, 0, 0, "00000000000000000000"));
    SetWaits(kExpiringWaitMs);
    ReadAt(6);  // no settings reply: the channels keep what their replies said
    EXPECT_EQ(ChannelOf(target, 6, 14).Latching, 0);
    SetWaits(kReplyWaitMs);
    panel().SetRecord(0x4F, Bytes({6}), Bytes({1, 2, 3, 4, 5, 6}));
    ReadAt(6);
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    EXPECT_EQ(ChannelOf(target, 6, 10).Latching, 1);
    EXPECT_EQ(ChannelOf(target, 6, 11).OutputDelayBypass, 3);
    EXPECT_EQ(ChannelOf(target, 6, 12).Latching, 2);
    EXPECT_EQ(ChannelOf(target, 6, 13).OutputDelayBypass, 4);
    EXPECT_EQ(ChannelOf(target, 6, 14).Latching, 5);
    EXPECT_EQ(ChannelOf(target, 6, 15).Latching, 6);
}

// The target's own panel, its local I/O records as made, for reading single records into.
class ReadLocalPoints : public ReadPanel {
protected:
    int recNo = -1;
    void SetUp() override
    {
        ReadPanel::SetUp();
        ASSERT_TRUE(target.AddNode("Local", "H", false, false));
        target.FNodes->FRecord.NodeNumber = Attached;
        target.FNodes->Post();
        recNo = target.FNodes->FRecNo;
    }
    RLocalIORec& Point(int lioType)
    {
        EXPECT_TRUE(target.FNodes->FLocalIO->FindType(target.FNodes->FRecord.RecNo, lioType));
        return target.FNodes->FLocalIO->FRecord;
    }
};

TEST_F(ReadLocalPoints, InputReplies)
{
    const QByteArray text = QByteArray("Lobby").leftJustified(40, ' ');
    struct Case {
        const char* version;
        QByteArray reply;
        int zone, message;  // -1: the record as it was
        QString line;
    };
    const Case cases[] = {
        // The message index comes back as it went, on both sides of the panel's own first (10).
        {"2.0", "012" + text + "03" "09" "045" "01" "00", 12, 9, {}},
        {"2.0", "012" + text + "03" "10" "045" "01" "00", 12, 10, {}},
        {"2.0", "012" + text + "03" "19" "045" "01" "00", 12, 19, {}},
        {"1.5", "12" + text + "03" "12" "045" "01" "00", 12, 12, {}},
        // An index past the project's twenty messages has no place there.
        {"2.0", "012" + text + "03" "20" "045" "01" "00", 12, 0,
         "Node 3 Local Input 2 Message 20 not in PC configuration, none set"},
        {"2.0", "012" + text + "03" "12" "045" "01" "0", -1, -1, "Node 3 Local Input 2 Invalid data from panel"},
        {"2.0", "012" + text + "03" "12" "0x5" "01" "00", -1, -1, "Node 3 Local Input 2 Invalid data from panel"},
        {"2.0", "", -1, -1, "Node 3 Local Input 2 No data sent from panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString() + " at " + c.version);
        pc->FFailures = QStringList();
        RLocalIORec& before = Point(1);
        before.Zone = 77, before.InputActionMsg = 5, before.Location = QStringLiteral("Old");
        target.FNodes->FLocalIO->Post();
        panel().SetRecord(0x09, Bytes({1}), c.reply);
        pc->ReadLocalInput(recNo, 1, QByteArray(c.version).toDouble());
        const RLocalIORec& r = Point(1);
        EXPECT_EQ(Lines(), c.line.isEmpty() ? QStringList() : QStringList{c.line});
        if (c.zone < 0) {
            EXPECT_EQ(r.Zone, 77);
            EXPECT_EQ(r.InputActionMsg, 5);
            EXPECT_EQ(r.Location.str(), "Old");
            continue;
        }
        EXPECT_EQ(r.Zone, c.zone);
        EXPECT_EQ(r.InputActionMsg, c.message);
        EXPECT_EQ(r.Location.str(), "Lobby");
        EXPECT_EQ(r.InputAction, 3);
        EXPECT_EQ(r.InputDelay, 45);
        EXPECT_EQ(r.Latching, 1);
        EXPECT_EQ(r.OutputDelayBypass, 0);
    }
}

TEST_F(ReadLocalPoints, OutputReplies)
{
    // Flags in the order ring mode, evacuate, alert, pre-alarm, technical alarm, security, fault.
    struct Case {
        const char* version;
        QByteArray reply;
        float d1, d2;
        int zone, type, led, pulse, option;
        std::array<int, 7> flags;
        bool invalid;
    };
    // The record before each case: delays 7 and 8, pulse 0, option 9, ring mode, alert, technical
    // alarm and fault set.
    const std::array<int, 7> before{1, 0, 1, 0, 1, 0, 1};
    const Case cases[] = {
        {"4.0", "005030090002" "01" "01" "00" "00" "01" "00" "01" "00" "01" "03", 0.5f, 1.5f, 5, 0, 3, 0, 2,
         {1, 0, 1, 0, 0, 1, 1}, false},
        // AAF: seconds, and the five flags each take another's value. Its record carries no fault
        // or security flag: the places the normal layout gives them keep theirs.
        {"4.0", "005030090001" "01" "01" "01" "00" "00" "01" "00" "01" "01" "02", 30, 90, 5, 1, 2, 0, 1,
         {1, 1, 1, 0, 1, 0, 1}, false},
        // A reply as short as a 2.x panel's, read as 4.0: too short, nothing is stored.
        {"4.0", "005030090000" "01" "01" "00" "00" "01" "00" "03", 7, 8, 0, 0, 0, 0, 9, before, true},
        {"2.5", "005030090004" "01" "00" "00" "01" "01" "01" "03", 0.5f, 1.5f, 5, 0, 3, 0, 4,
         {0, 1, 1, 1, 1, 0, 1}, false},
        // Before 3.0 an AAF reply stops before its ring mode and evacuate flags: they are kept too.
        {"2.5", "005030090000" "01" "01" "01" "00" "00" "00" "03", 30, 90, 5, 1, 3, 0, 0,
         {1, 0, 0, 0, 1, 0, 1}, false},
        // Below 2.0 the option's place holds the pulse time.
        {"1.5", "05" "030" "090" "007" "01" "01" "00" "00" "01" "00" "03", 7, 8, 5, 0, 3, 7, 9,
         {1, 0, 1, 0, 1, 0, 1}, false},
        {"4.0", "0x5030090000" "01" "01" "00" "00" "01" "00" "01" "00" "01" "03", 7, 8, 0, 0, 0, 0, 9, before, true},
        // The option is a byte: a wider number is no option the send could have given.
        {"4.0", "005030090256" "01" "01" "00" "00" "01" "00" "01" "00" "01" "03", 7, 8, 0, 0, 0, 0, 9, before, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString() + " at " + c.version);
        pc->FFailures = QStringList();
        RLocalIORec& p = Point(12);
        p.Zone = 0, p.DelayStage1 = 7, p.DelayStage2 = 8, p.PulseTime = 0, p.OutputType = 0, p.LedColour = 0;
        p.ReportFailureDelayed = 9;
        p.DefRingMode = before[0], p.Evacuatable = before[1], p.AlertAlarmOutput = before[2];
        p.PreAlarmOutput = before[3], p.TechAlarmOutput = before[4], p.SecurityAlarmOutput = before[5];
        p.FaultOutput = before[6];
        target.FNodes->FLocalIO->Post();
        panel().SetRecord(0x10, Bytes({2}), c.reply);
        pc->ReadLocalOutput(recNo, 2, QByteArray(c.version).toDouble());
        const RLocalIORec& r = Point(12);
        EXPECT_EQ(Lines(), c.invalid ? QStringList{"Node 3 Local Output 3 Invalid data from panel"} : QStringList());
        EXPECT_EQ(r.DelayStage1, c.d1);
        EXPECT_EQ(r.DelayStage2, c.d2);
        EXPECT_EQ(r.Zone, c.zone);
        EXPECT_EQ(r.OutputType, c.type);
        EXPECT_EQ(r.LedColour, c.led);
        EXPECT_EQ(r.PulseTime, c.pulse);
        EXPECT_EQ(r.ReportFailureDelayed, c.option);
        const std::array<int, 7> flags{r.DefRingMode,    r.Evacuatable,         r.AlertAlarmOutput, r.PreAlarmOutput,
                                       r.TechAlarmOutput, r.SecurityAlarmOutput, r.FaultOutput};
        EXPECT_EQ(flags, c.flags);
    }
}

// Whatever is missing gives its line and the read of the panel goes on with the next record.
TEST_F(ReadLocalPoints, MissingPanelPointOrReply)
{
    SetWaits(kExpiringWaitMs);
    pc->ReadLocalInput(recNo + 5, 0, 4.0);
    ASSERT_TRUE(target.AddNode("Repeater", "L", false, false));
    target.FNodes->FRecord.NodeNumber = 9;
    target.FNodes->Post();
    const int noPoints = target.FNodes->FRecNo;  // a repeater's record has no local I/O
    pc->ReadLocalOutput(noPoints, 4, 4.0);
    pc->ReadLocalOutput(recNo, 4, 4.0);
    EXPECT_EQ(Lines(), (QStringList{"Node not found in PC configuration. data not saved",
                                    "Node 9 Local Output 5 Not found in PC configuration. Unable to download",
                                    "Node 3 Local Output 5 No data sent from panel"}));
}

// A bad record is its own line: the transfer window stays up and the next records are read.
TEST_F(ReadPanel, BadLocalInputLeavesTheRestOfTheRead)
{
    WritePanel("4.0");
    panel().SetRecord(0x09, Bytes({3}), "junk");
    trans->show();
    Read();
    EXPECT_EQ(Lines(), QStringList{"Node 3 Local Input 4 Invalid data from panel"});
    EXPECT_TRUE(trans->isVisible());
    EXPECT_EQ(TargetPoint(4).Zone, SourcePoint(4).Zone);
    EXPECT_EQ(TargetPoint(14).Zone, SourcePoint(14).Zone);
}

TEST_F(ReadPanel, ProtocolLetters)
{
    EXPECT_EQ(TfrmPC::ProtocolLetterOfCode(256), 'H');
    EXPECT_EQ(TfrmPC::ProtocolLetterOfCode(512), 'A');
    EXPECT_EQ(TfrmPC::ProtocolLetterOfCode(768), 'U');
    EXPECT_EQ(TfrmPC::ProtocolLetterOfCode(0), '0');
}

// Cause-and-effect entries written by the entry senders come back into the project that the
// panel is read into, their members resolved to that project's records. Up to 4.9 a panel gives
// no delay, duration, time, group or sensor day value back.
class ReadCE : public ReadLoops {
protected:
    // A member as what it names, so records of two projects compare: "d loop.address.sub",
    // "l type".
    static QString SubName(TNetwork& net, int64_t recNo)
    {
        TNetNode& nodes = *net.FNodes;
        TSubDevice& subs = *nodes.FLoops->FDevices->FSubDevices;
        TDevice& devices = *nodes.FLoops->FDevices;
        if (!subs.GotoRecord(int(recNo)) || !devices.GotoRecord(subs.FRecord.DeviceKey) ||
            !nodes.FLoops->GotoRecord(devices.FRecord.LoopKey))
            return QStringLiteral("?");
        return QStringLiteral("d %1.%2.%3")
            .arg(nodes.FLoops->FRecord.LoopNumber)
            .arg(devices.FRecord.Address)
            .arg(subs.FRecord.SubAddress);
    }
    static QString PointName(TNetwork& net, int64_t recNo)
    {
        TLocalIO& points = *net.FNodes->FLocalIO;
        return points.GotoRecord(int(recNo)) ? QStringLiteral("l %1").arg(points.FRecord.LIOType) : QStringLiteral("?");
    }
    static QString ChannelName(TNetwork& net, int64_t recNo)
    {
        TIOModule& modules = *net.FNodes->FIOModules;
        TIOChannel& channels = *modules.FChannels;
        if (!channels.GotoRecord(int(recNo)) || !modules.FindRecNo(channels.FRecord.ModuleKey))
            return QStringLiteral("?");
        return QStringLiteral("c %1.%2").arg(modules.FRecord.Address).arg(channels.FRecord.Number);
    }
    static QString LoopName(TNetwork& net, int64_t recNo)
    {
        TLoop& loops = *net.FNodes->FLoops;
        return loops.GotoRecord(int(recNo)) ? QStringLiteral("loop %1").arg(loops.FRecord.LoopNumber) : QStringLiteral("?");
    }
    template <typename T, int N>
    static QStringList Names(TNetwork& net, const TMemberList<T, N>& list, QString (*name)(TNetwork&, int64_t))
    {
        QStringList out;
        for (int i = 0; i < N; ++i)
            if (!list.IsEmpty(i))
                out << (name ? name(net, int64_t(list.Get(i))) : QString::number(double(list.Get(i))));
        return out;
    }
    template <int N>
    static QStringList Zones(const TZoneWordList<N>& list)
    {
        QStringList out;
        for (int i = 0; i < N; ++i)
            if (list.GetZone(i) >= 0)
                out << QString::number(list.GetZone(i));
        return out;
    }
    int Sub(int loop, int address, int subAddress)
    {
        TNetNode& nodes = *source.FNodes;
        EXPECT_TRUE(nodes.GotoRecord(0));
        EXPECT_TRUE(nodes.FLoops->FindLoop(nodes.FRecord.RecNo, loop));
        TDevice& devices = *nodes.FLoops->FDevices;
        EXPECT_TRUE(devices.FindAddress(nodes.FLoops->FRecord.RecNo, address));
        EXPECT_TRUE(devices.FSubDevices->FindSubAddress(devices.FRecord.RecNo, subAddress));
        return devices.FSubDevices->FRecord.RecNo;
    }
    int Point(int lioType) { return SourcePoint(lioType).RecNo; }
    int Channel(int number)
    {
        TIOModule& modules = *source.FNodes->FIOModules;
        EXPECT_TRUE(modules.FindAddress(source.FNodes->FRecord.RecNo, 1));
        EXPECT_TRUE(modules.FChannels->FindChannel(modules.FRecord.RecNo, number));
        return modules.FChannels->FRecord.RecNo;
    }
    int LoopRecord(int number)
    {
        EXPECT_TRUE(source.FNodes->FLoops->FindLoop(source.FNodes->FRecord.RecNo, number));
        return source.FNodes->FLoops->FRecord.RecNo;
    }

    // One entry of each kind the senders send, every member kind they carry.
    void AddSourceEntries()
    {
        // A module whose channels 1 to 8 are outputs and 9 to 16 inputs.
        TNetNode& nodes = *source.FNodes;
        ASSERT_TRUE(nodes.GotoRecord(0));
        ASSERT_TRUE(nodes.AddIOModule(nodes.FRecord.RecNo, QStringLiteral("Sounders"), 1, 3, false));
        ASSERT_TRUE(nodes.GotoRecord(0));
        ASSERT_TRUE(source.AddGroup("Lobby"));
        RGroupRec& g = source.FGroups->FRecord;
        g.Operator = 2, g.GroupNumber = 12, g.Flags = 4;
        g.InputDevices.Set(0, Sub(0, 1, 0));
        CountMembers(g);
        ASSERT_TRUE(source.FGroups->Post());
        const int lobby = source.FGroups->FRecNo;

        ASSERT_TRUE(source.AddAction("Doors"));
        RActionRec& a = source.FActions->FRecord;
        a.Operator = 2, a.OutputType = 3, a.Flags = 8, a.Tone = 2;
        a.DurationHours = 1, a.DurationMinutes = 5, a.DelayHours = 0, a.DelayMinutes = 7;
        a.StartDay = 2, a.StartHour = 6, a.StartMinute = 30;
        a.GroupRef = lobby;
        a.InputDevices.Set(0, Sub(0, 2, 0));
        a.InputLocalIO.Set(0, Point(1));
        a.InputZones.SetZone(0, Attached * 512 + 12);
        a.OutputDevices.Set(0, Sub(1, 200, 1));
        a.OutputLocalIO.Set(0, Point(12));
        a.OutputZones.SetZone(0, 2 * 512 + 40);
        // Global zones: the zone alone, on every panel.
        a.InputZones.SetZone(1, 4);
        a.OutputZones.SetZone(1, 9);
        a.InputChannels.Set(0, Channel(9));
        a.OutputChannels.Set(0, Channel(2));
        CountMembers(a);
        ASSERT_TRUE(source.FActions->Post());

        // Causes that are global zones only, with the devices of those zones they take.
        ASSERT_TRUE(source.AddAction("Hall"));
        RActionRec& global = source.FActions->FRecord;
        global.Operator = 1, global.OutputType = 2, global.GroupRef = -1, global.DeviceFilter = 2;
        global.InputZones.SetZone(0, 4);
        global.InputZones.SetZone(1, 11);
        global.OutputDevices.Set(0, Sub(1, 200, 1));
        CountMembers(global);
        ASSERT_TRUE(source.FActions->Post());

        // Ranges of zones instead of zone words, on both sides.
        ASSERT_TRUE(source.AddAction("Stairs"));
        RActionRec& range = source.FActions->FRecord;
        range.Operator = 1, range.OutputType = 1, range.GroupRef = -1;
        range.InputZoneFrom = 5, range.InputZoneTo = 20, range.DeviceFilter = 3;
        range.OutputZoneFrom = 260, range.OutputZoneTo = 300;
        CountMembers(range);
        ASSERT_TRUE(source.FActions->Post());

        ASSERT_TRUE(source.AddDisablement("Night"));
        RDisableRec& d = source.FDisablements->FRecord;
        d.Operator = 1, d.OutputType = 1;
        d.InputDevices.Set(0, Sub(0, 2, 0));
        d.DisabledLoopInputs.Set(0, Sub(0, 3, 0));
        d.DisabledZones.Set(0, 7.0);
        d.DisabledLocalIO.Set(0, Point(14));
        d.InputLocalIO.Set(0, Point(2));
        d.InputChannels.Set(0, Channel(10));
        d.DisabledLoops.Set(0, LoopRecord(1));
        d.DisabledIOInputs.Set(0, Channel(11));
        d.DisabledIOOutputs.Set(0, Channel(3));
        d.DisabledLoopOutputs.Set(0, Sub(1, 200, 1));
        CountMembers(d);
        ASSERT_TRUE(source.FDisablements->Post());

        ASSERT_TRUE(source.AddTest("Weekly"));
        RTestRec& t = source.FTests->FRecord;
        t.Operator = 2, t.OutputType = 1;
        t.Flags = TestFlagAudible | TestFlagIncludeCallPoints;
        t.IncludeCallPoints = 1;
        t.InputLocalIO.Set(0, Point(5));
        t.TestZones.Set(0, 4.0);
        t.TestZones.Set(1, 9.0);
        t.InputChannels.Set(0, Channel(12));
        CountMembers(t);
        ASSERT_TRUE(source.FTests->Post());

        ASSERT_TRUE(source.AddMode("Winter"));
        TCEMode& modes = *source.FModes;
        const int mode = modes.FHeaderRecNo;
        modes.FHeader.Operator = 2;
        modes.FHeader.StartDay = 3, modes.FHeader.StartHour = 7;
        modes.FHeader.DurationHours = 2, modes.FHeader.DurationMinutes = 15;
        modes.FHeader.InputDevices.Set(0, Sub(0, 5, 0));
        CountMembers(modes.FHeader);
        ASSERT_TRUE(modes.Post(0));
        ASSERT_TRUE(modes.AppendEntry(mode));
        modes.FEntry.Node = Attached, modes.FEntry.Loop = 0, modes.FEntry.FirstAddress = 1;
        modes.FEntry.LastAddress = 5, modes.FEntry.DayMode = 1, modes.FEntry.DayValue = 150;
        modes.FEntry.NightMode = 2, modes.FEntry.NightValue = 300;
        ASSERT_TRUE(modes.Post(1));
    }
    void WriteEntries(double v)
    {
        pc->FNetwork = &source;
        ASSERT_TRUE(source.FNodes->GotoRecord(0));
        ASSERT_TRUE(source.FNodes->FIOModules->FindAddress(source.FNodes->FRecord.RecNo, 1));
        EXPECT_EQ(pc->SendIOModule(0, source.FNodes->FIOModules->FRecord.RecNo, v), TSendResult::Sent);
        panel().CEEntries.clear();
        EXPECT_EQ(pc->SendGroup(Attached, 0, v), TSendResult::Sent);
        EXPECT_EQ(pc->SendAction(Attached, 0, v), TSendResult::Sent);
        EXPECT_EQ(pc->SendAction(Attached, 1, v), TSendResult::Sent);
        EXPECT_EQ(pc->SendAction(Attached, 2, v), TSendResult::Sent);
        EXPECT_EQ(pc->SendDisablement(Attached, 0, v), TSendResult::Sent);
        EXPECT_EQ(pc->SendTest(Attached, 0, v), TSendResult::Sent);
        EXPECT_EQ(pc->SendModeChange(Attached, 0, v), TSendResult::Sent);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        panel().EntryCount = int(panel().CEEntries.size());
        pc->FNetwork = &target;
    }

    // Every list of every entry, as names, with the settings: what a read must reproduce.
    QStringList Entries(TNetwork& net, bool above49)
    {
        QStringList out;
        auto section = [&out](const QString& head, const QStringList& items) { out << head + ": " + items.join(','); };
        for (bool f = net.FGroups->First(); f; f = net.FGroups->Next(net.FGroups->FRecNo)) {
            const RGroupRec r = net.FGroups->FRecord;
            out << QStringLiteral("group %1 op %2 no %3 flags %4 absent %5")
                       .arg(r.Name.str())
                       .arg(r.Operator)
                       .arg(r.GroupNumber)
                       .arg(r.Flags)
                       .arg(r.AbsentCount);
            section("devices", Names(net, r.InputDevices, SubName));
        }
        for (bool f = net.FActions->First(); f; f = net.FActions->Next(net.FActions->FRecNo)) {
            const RActionRec r = net.FActions->FRecord;
            QString group = QStringLiteral("none");
            if (r.GroupRef >= 0 && net.FGroups->GotoRecord(r.GroupRef))
                group = net.FGroups->FRecord.Name.str();
            out << QStringLiteral("action %1 op %2 mode %3 flags %4 absent %5 group %6 start %7 %8 %9")
                       .arg(r.Name.str())
                       .arg(r.Operator)
                       .arg(r.OutputType)
                       .arg(r.Flags)
                       .arg(r.AbsentCount)
                       .arg(above49 ? group : QString())
                       .arg(above49 ? r.StartDay : 0)
                       .arg(above49 ? r.StartHour : 0)
                       .arg(above49 ? r.StartMinute : 0);
            if (above49)
                out << QStringLiteral("times %1 %2 %3 %4 tone %5")
                           .arg(r.DurationHours)
                           .arg(r.DurationMinutes)
                           .arg(r.DelayHours)
                           .arg(r.DelayMinutes)
                           .arg(r.Tone);
            section("in devices", Names(net, r.InputDevices, SubName));
            section("in points", Names(net, r.InputLocalIO, PointName));
            section("in zones", Zones(r.InputZones));
            section("out devices", Names(net, r.OutputDevices, SubName));
            section("out points", Names(net, r.OutputLocalIO, PointName));
            section("out zones", Zones(r.OutputZones));
            section("in channels", Names(net, r.InputChannels, ChannelName));
            section("out channels", Names(net, r.OutputChannels, ChannelName));
            out << QStringLiteral("ranges %1-%2 filter %3, %4-%5")
                       .arg(r.InputZoneFrom)
                       .arg(r.InputZoneTo)
                       .arg(above49 ? r.DeviceFilter : 0)
                       .arg(r.OutputZoneFrom)
                       .arg(r.OutputZoneTo);
        }
        for (bool f = net.FDisablements->First(); f; f = net.FDisablements->Next(net.FDisablements->FRecNo)) {
            const RDisableRec r = net.FDisablements->FRecord;
            out << QStringLiteral("disablement %1 op %2 mode %3 absent %4").arg(r.Name.str()).arg(r.Operator).arg(r.OutputType).arg(r.AbsentCount);
            section("in devices", Names(net, r.InputDevices, SubName));
            section("off devices", Names(net, r.DisabledLoopInputs, SubName));
            section("off zones", Names(net, r.DisabledZones, nullptr));
            section("off points", Names(net, r.DisabledLocalIO, PointName));
            section("in points", Names(net, r.InputLocalIO, PointName));
            section("in channels", Names(net, r.InputChannels, ChannelName));
            section("off loops", Names(net, r.DisabledLoops, LoopName));
            section("off channel inputs", Names(net, r.DisabledIOInputs, ChannelName));
            section("off channel outputs", Names(net, r.DisabledIOOutputs, ChannelName));
            section("off device outputs", Names(net, r.DisabledLoopOutputs, SubName));
        }
        for (bool f = net.FTests->First(); f; f = net.FTests->Next(net.FTests->FRecNo)) {
            const RTestRec r = net.FTests->FRecord;
            out << QStringLiteral("test %1 op %2 mode %3 absent %4 flags %5 call points %6")
                       .arg(r.Name.str())
                       .arg(r.Operator)
                       .arg(r.OutputType)
                       .arg(r.AbsentCount)
                       .arg(r.Flags)
                       .arg(r.IncludeCallPoints);
            section("points", Names(net, r.InputLocalIO, PointName));
            section("zones", Names(net, r.TestZones, nullptr));
            section("channels", Names(net, r.InputChannels, ChannelName));
        }
        TCEMode& modes = *net.FModes;
        for (bool f = modes.First(); f; f = modes.Next()) {
            const RModeHeaderRec r = modes.FHeader;
            out << QStringLiteral("mode %1 op %2 absent %3 start %4 %5 %6 times %7 %8")
                       .arg(r.Name.str())
                       .arg(r.Operator)
                       .arg(r.AbsentCount)
                       .arg(r.StartDay)
                       .arg(r.StartHour)
                       .arg(r.StartMinute)
                       .arg(above49 ? r.DurationHours : 0)
                       .arg(above49 ? r.DurationMinutes : 0);
            section("devices", Names(net, r.InputDevices, SubName));
            for (bool e = modes.FindFirstEntry(r.RecNo); e; e = modes.FindNextEntry(r.RecNo, modes.FEntryRecNo)) {
                const RModeEntryRec& row = modes.FEntry;
                out << QStringLiteral("row %1 %2 %3-%4 day %5 %6 night %7 %8")
                           .arg(row.Node)
                           .arg(row.Loop)
                           .arg(row.FirstAddress)
                           .arg(row.LastAddress)
                           .arg(row.DayMode)
                           .arg(above49 ? row.DayValue : 0)
                           .arg(row.NightMode)
                           .arg(row.NightValue);
            }
        }
        return out;
    }
};

// The entries whose stored counts are not what their lists hold: the navigator drops an entry
// whose counts say a side is empty.
template <typename Table>
QStringList MiscountedIn(Table& table)
{
    QStringList out;
    for (bool f = table.First(); f; f = table.Next(table.FRecNo)) {
        auto r = table.FRecord;
        if (CountMembers(r) || r.InputCount == 0)
            out << table.FRecord.Name.str();
    }
    return out;
}
QStringList Miscounted(TNetwork& net)
{
    QStringList out = MiscountedIn(*net.FActions) + MiscountedIn(*net.FDisablements) + MiscountedIn(*net.FTests) +
                      MiscountedIn(*net.FGroups);
    for (bool f = net.FModes->First(); f; f = net.FModes->Next()) {
        RModeHeaderRec r = net.FModes->FHeader;
        if (CountMembers(r) || r.InputCount == 0)
            out << r.Name.str();
    }
    return out;
}

TEST_F(ReadCE, EntriesRoundTripAndReadingAgainChangesNothing)
{
    for (const char* version : {"4.0", "5.0"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        AddSourceDevices();
        AddSourceEntries();
        const double v = QByteArray(version).toDouble();
        WritePanel(version);
        WriteDevices(TCommsVersion(v));
        WriteEntries(v);
        Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        const QStringList expected = Entries(source, v > 4.9);
        EXPECT_EQ(Entries(target, v > 4.9).join("\n").toStdString(), expected.join("\n").toStdString());
        EXPECT_EQ(Miscounted(target), QStringList());
        // A second read of the same panel merges into the entries it made: no member twice.
        Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        EXPECT_EQ(Entries(target, v > 4.9).join("\n").toStdString(), expected.join("\n").toStdString());
    }
}

// Entries made up in the panel, read into a target that already holds the panel and its devices.
class ReadCEReplies : public ReadCE {
protected:
    void SetUp() override
    {
        ReadCE::SetUp();
        panel().CEEntries.clear();
        panel().EntryCount = 0;
        AddSourceDevices();
        WritePanel("5.0");
        WriteDevices(TCommsVersion(5.0));
        Read();
        ASSERT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    }
    static QByteArray Header(int kind, const char* name, int b, int identity)
    {
        return QByteArray::number(kind).rightJustified(2, '0') + QByteArray(name).leftJustified(40, ' ') + "02" +
               QByteArray::number(b).rightJustified(2, '0') + "000000000000" +
               QByteArray::number(identity).rightJustified(6, '0') + "00000000";
    }
    void Put(std::vector<TEmuCEEntry> entries)
    {
        panel().CEEntries = std::move(entries);
        panel().EntryCount = int(panel().CEEntries.size());
        pc->FFailures = QStringList();
    }
    // The target's action of that name as its absent count, group and cause zones.
    QString Action(const char* name)
    {
        TWAction& actions = *target.FActions;
        for (bool f = actions.First(); f; f = actions.Next(actions.FRecNo))
            if (actions.FRecord.Name.str() == QLatin1String(name))
                return QStringLiteral("absent %1 group %2 zones %3")
                    .arg(actions.FRecord.AbsentCount)
                    .arg(actions.FRecord.GroupRef)
                    .arg(Zones(actions.FRecord.InputZones).join(','));
        return QStringLiteral("none");
    }
};

TEST_F(ReadCEReplies, MembersAndEntriesTheReadRefusesOrKeeps)
{
    using Items = std::vector<TEmuCEItem>;
    struct Case {
        const char* name;
        std::vector<TEmuCEEntry> entries;
        int actionsBefore;  // target actions made before the read
        QString doors, later;
        QStringList lines;
    };
    const QString groupLine = QStringLiteral("Action Doors: no group 9 in the project");
    const Case cases[] = {
        {"zone words hold nodes 1 to 64 and zones up to 511, and node 0 is a global zone",
         {{1, 0, Header(1, "Doors", 1, 1),
           Items{{4, {1, 255, 64, 0, 0}}, {4, {2, 0, 3, 0, 0}}, {4, {0, 7, 65, 0, 0}}, {4, {0, 7, 0, 0, 0}}}, {}}},
         0, "absent 2 group -1 zones 33279,7", "none",
         {"Node 3 Action Doors: 2 members not in the project; it can be neither edited nor sent"}},
        {"a short member is its line, the read goes on",
         {{1, 0, Header(1, "Doors", 1, 1), Items{{0, {Attached, 0}}}, {}},
          {1, 1, Header(1, "Later", 1, 2), Items{{6, {Attached, 1, 0, 0, 0}}}, {}}},
         0, "absent 1 group -1 zones ", "absent 0 group -1 zones ",
         {"Invalid CE Address data sent from panel.",
          "Node 3 Action Doors: 1 member not read from the panel; it can be neither edited nor sent"}},
        {"group numbers become the group's record, 0 included",
         {{4, 0, Header(4, "Zero", 0, 1), {}, {}},
          {4, 1, Header(4, "Five", 5, 2), {}, {}},
          {1, 0, Header(1, "Doors", 1, 3), Items{{57, {5}}}, {}},
          {1, 1, Header(1, "Later", 1, 4), Items{{59, {0}}}, {}}},
         0, "absent 0 group 1 zones ", "absent 0 group 0 zones ", {}},
        {"no group with the number: none, and a line",
         {{4, 0, Header(4, "Five", 5, 1), {}, {}}, {1, 0, Header(1, "Doors", 1, 2), Items{{57, {9}}}, {}}},
         0, "absent 0 group -1 zones ", "none", {groupLine}},
        {"an action the project has no room for is skipped with its line",
         {{1, 0, Header(1, "Doors", 1, 1), Items{{57, {0}}}, {}}},
         TNetwork::kMaxEntries, "none", "none",
         {"Node 3 Cause & Effect 0. No room for another entry, not read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (int i = 0; i < c.actionsBefore; ++i)
            ASSERT_TRUE(target.AddAction(QStringLiteral("Old %1").arg(i)));
        // An action the read does not touch keeps its group.
        ASSERT_TRUE(target.FActions->First() || target.AddAction("Old"));
        target.FActions->FRecord.GroupRef = 3;
        ASSERT_TRUE(target.FActions->Post());
        const int old = target.FActions->FRecNo;
        Put(c.entries);
        Read();
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(Action("Doors"), c.doors);
        EXPECT_EQ(Action("Later"), c.later);
        ASSERT_TRUE(target.FActions->GotoRecord(old));
        EXPECT_EQ(target.FActions->FRecord.GroupRef, 3);
    }
}

// A zone an existing action holds global is the same zone when a panel names it with its node: the
// read counts it present and adds no word beside it.
TEST_F(ReadCEReplies, AZoneHeldGlobalIsNotAddedAgainWithItsNode)
{
    ASSERT_TRUE(target.AddAction(QStringLiteral("Doors")));
    ASSERT_TRUE(target.FActions->FRecord.InputZones.SetZone(0, 7));
    ASSERT_TRUE(target.FActions->Post());
    Put({{1, 0, Header(1, "Doors", 1, 1), std::vector<TEmuCEItem>{{4, {0, 7, Attached, 0, 0}}}, {}}});
    Read();
    EXPECT_EQ(Lines(), QStringList());
    EXPECT_EQ(Action("Doors"), "absent 0 group -1 zones 7");
}

// A group the read makes keeps the panel's number unless another group of the project holds it;
// that group keeps its own and the new one keeps the number its append gave it. An action's group
// cause names the panel's group either way, also when the project's group of that name has
// another number, and also from a panel of comms 4.9.
TEST_F(ReadCEReplies, ActionsNameThePanelsGroupWhateverItsNumberInTheProject)
{
    using Items = std::vector<TEmuCEItem>;
    struct Case {
        const char* name;
        const char* version;
        std::vector<std::pair<const char*, int>> before;  // the target's groups and their numbers
        QString after;
    };
    const Case cases[] = {
        {"number free", "5.0", {}, "Five 5 | Doors: Five"},
        {"at 4.9", "4.9", {}, "Five 5 | Doors: Five"},
        {"number held by another group", "5.0", {{"Hall", 5}}, "Hall 5, Five 1 | Doors: Five"},
        {"the group there with another number", "5.0", {{"Hall", 5}, {"Five", 7}}, "Hall 5, Five 7 | Doors: Five"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const auto& [name, number] : c.before) {
            ASSERT_TRUE(target.AddGroup(QString::fromLatin1(name)));
            target.FGroups->FRecord.GroupNumber = int16_t(number);
            ASSERT_TRUE(target.FGroups->Post());
        }
        Put({{4, 0, Header(4, "Five", 5, 1), {}, {}},
             {1, 0, Header(1, "Doors", 1, 2), Items{{57, {5}}}, {}}});
        panel().CommsVersion = c.version;
        Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        QStringList groups;
        for (bool f = target.FGroups->First(); f; f = target.FGroups->Next(target.FGroups->FRecNo))
            groups << QStringLiteral("%1 %2").arg(target.FGroups->FRecord.Name.str()).arg(target.FGroups->FRecord.GroupNumber);
        QString doors = QStringLiteral("none");
        for (bool f = target.FActions->First(); f; f = target.FActions->Next(target.FActions->FRecNo))
            if (target.FActions->FRecord.Name.str() == QLatin1String("Doors"))
                doors = target.FGroups->GotoRecord(target.FActions->FRecord.GroupRef)
                            ? target.FGroups->FRecord.Name.str()
                            : QString::number(target.FActions->FRecord.GroupRef);
        EXPECT_EQ(groups.join(", ") + " | Doors: " + doors, c.after);
    }
}

// The panel gives an entry's times in seconds: an action's delay first and its duration last, a
// mode change's one time, its duration, first. The records keep hours and minutes, so an hour
// reads as one hour, not sixty. A mode change counts the rows it read.
TEST_F(ReadCEReplies, TimesComeInSecondsAndAModeCountsItsRows)
{
    const auto reply = [](const char* kindAndName, const char* d1, const char* indexes, const char* d2) {
        return QByteArray(kindAndName, 2) + QByteArray(kindAndName + 2).leftJustified(40, ' ') + "0201000000" + d1 +
               "000009" + indexes + d2 + "03";
    };
    const char* noMembers = "000001000000000001000000";
    const struct {
        const char* name;
        const char* d1;
        const char* d2;
        QString action, mode;
    } cases[] = {
        {"an hour and minutes", "000420", "003900", "delay 0:07 duration 1:05", "duration 0:07 rows 1"},
        {"an hour", "003600", "000060", "delay 1:00 duration 0:01", "duration 1:00 rows 1"},
        {"seconds short of a minute", "000059", "086399", "delay 0:00 duration 23:59", "duration 0:00 rows 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A mode change whose one effect is a row for addresses 1 to 5 of loop 1.
        Put({{1, 0, Header(1, "Doors", 1, 1), {}, {}},
             {6, 0, Header(6, "Winter", 0, 2), {}, {{0, {Attached, 0, 1, 5, 15, 3, 1, 2}}}}});
        panel().Records[QByteArray("\x24\x00\x00", 3)] = reply("01Doors", c.d1, noMembers, c.d2);
        panel().Records[QByteArray("\x24\x00\x01", 3)] = reply("06Winter", c.d1, "000001000000000001000001", c.d2);
        Read();
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
        ASSERT_TRUE(target.FActions->First());
        const RActionRec& a = target.FActions->FRecord;
        EXPECT_EQ(QStringLiteral("delay %1:%2 duration %3:%4")
                      .arg(a.DelayHours)
                      .arg(a.DelayMinutes, 2, 10, QChar(u'0'))
                      .arg(a.DurationHours)
                      .arg(a.DurationMinutes, 2, 10, QChar(u'0')),
                  c.action);
        EXPECT_EQ(a.Tone, 3);
        ASSERT_TRUE(target.FModes->First());
        const RModeHeaderRec& m = target.FModes->FHeader;
        EXPECT_EQ(QStringLiteral("duration %1:%2 rows %3")
                      .arg(m.DurationHours)
                      .arg(m.DurationMinutes, 2, 10, QChar(u'0'))
                      .arg(m.RowCount),
                  c.mode);
        EXPECT_EQ(target.FModes->EntryCount(), 1);
    }
}

// A panel reports an entry's weekly start among its causes: a read counts it as one input, as the
// entry's wizard does, so the Input Total of an entry read back is the one it was sent with.
TEST_F(ReadCEReplies, AWeeklyStartReadIsOneOfTheEntrysInputs)
{
    using Items = std::vector<TEmuCEItem>;
    const Items input{{6, {Attached, 1, 0, 0, 0}}};
    const Items inputAndStart{{6, {Attached, 1, 0, 0, 0}}, {58, {2, 6, 30}}};
    Put({{1, 0, Header(1, "Doors", 1, 1), inputAndStart, {}},
         {1, 1, Header(1, "Later", 1, 2), input, {}},
         {2, 0, Header(2, "Night", 1, 3), inputAndStart, {}},
         {3, 0, Header(3, "Weekly", 1, 4), inputAndStart, {}}});
    Read();
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('|').toStdString();
    std::map<QString, int> inputs;
    for (bool f = target.FActions->First(); f; f = target.FActions->Next(target.FActions->FRecNo))
        inputs[target.FActions->FRecord.Name.str()] = target.FActions->FRecord.InputCount;
    ASSERT_TRUE(target.FDisablements->First());
    inputs[target.FDisablements->FRecord.Name.str()] = target.FDisablements->FRecord.InputCount;
    ASSERT_TRUE(target.FTests->First());
    inputs[target.FTests->FRecord.Name.str()] = target.FTests->FRecord.InputCount;
    EXPECT_EQ(inputs, (std::map<QString, int>{{"Doors", 2}, {"Later", 1}, {"Night", 2}, {"Weekly", 2}}));
}

// An entry a run created from a panel whose reply has no place for its times and tone holds none
// of its own: the first panel of the run that reports them gives them, and the notes no longer
// name what a panel gave. A panel read after that does not take them back, and an entry the
// project held keeps its own.
TEST_F(ReadCEReplies, ALaterPanelGivesTheSettingsAnEarlierOneCouldNotReport)
{
    const auto reply = [](const char* kindAndName, int identity, const char* d1, const char* d2,
                          const char* members = "000001000000000001000000") {
        return QByteArray(kindAndName, 2) + QByteArray(kindAndName + 2).leftJustified(40, ' ') + "0201000000" + d1 +
               QByteArray::number(identity).rightJustified(6, '0') + members + d2 + "03";
    };
    // Winter's one row, for addresses 1 to 5 of loop 1: a day value of 15 in mode 1.
    Put({{1, 0, Header(1, "Doors", 1, 1), {}, {}},
         {6, 0, Header(6, "Winter", 0, 2), {}, {{0, {Attached, 0, 1, 5, 15, 3, 1, 2}}}},
         {1, 0, Header(1, "Held", 1, 3), {}, {}}});
    panel().Records[QByteArray("\x24\x00\x00", 3)] = reply("01Doors", 1, "000420", "003900");
    panel().Records[QByteArray("\x24\x00\x01", 3)] = reply("06Winter", 2, "000420", "003900", "000001000000000001000001");
    panel().Records[QByteArray("\x24\x00\x02", 3)] = reply("01Held", 3, "000420", "003900");
    ASSERT_TRUE(target.AddAction(QStringLiteral("Held")));
    target.FActions->FRecord.DelayMinutes = 2;
    target.FActions->FRecord.Tone = 5;
    ASSERT_TRUE(target.FActions->Post());
    auto times = [](const auto& r) {
        return QStringLiteral("%1:%2 %3:%4").arg(r.DelayHours).arg(r.DelayMinutes).arg(r.DurationHours).arg(r.DurationMinutes);
    };
    auto action = [&](const QString& name) {
        for (bool f = target.FActions->First(); f; f = target.FActions->Next(target.FActions->FRecNo))
            if (target.FActions->FRecord.Name.str() == name)
                return times(target.FActions->FRecord) + QStringLiteral(" tone %1").arg(target.FActions->FRecord.Tone);
        return QStringLiteral("none");
    };
    auto mode = [&] {
        const RModeHeaderRec& h = target.FModes->FHeader;
        return target.FModes->First() ? QStringLiteral("%1:%2").arg(h.DurationHours).arg(h.DurationMinutes)
                                      : QStringLiteral("none");
    };
    auto dayValue = [&] {
        return target.FModes->First() && target.FModes->FindFirstEntry(target.FModes->FHeader.RecNo)
                   ? target.FModes->FEntry.DayValue
                   : -1;
    };
    ASSERT_TRUE(target.FNodes->FindNode(Attached));
    const int givenDayValue = ModeRowStoredValue(target.FNodes->FRecord.Protocol, 1, 15);
    auto readAt = [&](double version) {
        pc->FNotReported = {};
        for (int index = 0; index < 3; ++index)
            pc->ReadCauseEffect(Attached, index, version);
        for (TPanelNote& note : pc->TakeNotReportedNotes(Attached, version))
            pc->FNotes.push_back(std::move(note));
    };
    auto noted = [&] {
        QStringList items;
        for (const TPanelNote& note : pc->FNotes)
            for (const QString& item : note.Items)
                items << note.Comms + ": " + item;
        return items;
    };
    pc->ClearCreatedEntries();
    pc->FNotes.clear();
    readAt(4.9);
    EXPECT_EQ(action("Doors"), "0:0 0:0 tone 1");
    EXPECT_EQ(mode(), "0:0");
    EXPECT_EQ(dayValue(), 0);
    EXPECT_EQ(noted(), (QStringList{"4.9: Action Doors (delay, duration, tone)",
                                    "4.9: Mode Change Winter (duration, day values)",
                                    "4.9: Action Held (delay, duration, tone)"}));
    readAt(5.0);
    EXPECT_EQ(action("Doors"), "0:7 1:5 tone 3");
    EXPECT_EQ(mode(), "0:7");
    EXPECT_EQ(action("Held"), "0:2 0:0 tone 5");
    // The rows the mode change was created with take the day values this panel gives with them.
    EXPECT_EQ(dayValue(), givenDayValue);
    EXPECT_EQ(noted(), (QStringList{"4.9: Action Held (delay, duration, tone)"}));
    readAt(4.0);
    EXPECT_EQ(action("Doors"), "0:7 1:5 tone 3");
    EXPECT_EQ(mode(), "0:7");
    EXPECT_EQ(dayValue(), givenDayValue);
    EXPECT_EQ(noted(), (QStringList{"4.9: Action Held (delay, duration, tone)", "4.0: Action Held (duration)"}));
}

// An entry the run created already is not created again by another panel of the run; the next
// run starts afresh. An entry the panel does not answer is its line, and an entry's option 0x100
// marks the panel as ignoring global entries.
TEST_F(ReadCEReplies, CreatedEntriesMissingRepliesAndGlobalMark)
{
    QByteArray global = Header(2, "Night", 1, 7);
    global.replace(46, 6, "000256");
    Put({{1, 0, Header(1, "Doors", 1, 12), {{6, {Attached, 1, 0, 0, 0}}}, {}}, {2, 0, global, {}, {}}});
    panel().EntryCount = 3;
    pc->ClearCreatedEntries();
    EXPECT_EQ(Read().IgnoreGlobalCE(), 1);
    EXPECT_EQ(Lines(), QStringList{"Node 3 CE 2. No data sent from panel"});
    // The bit is the panel's: the disablement keeps its own options only.
    ASSERT_TRUE(target.FDisablements->First());
    EXPECT_EQ(target.FDisablements->FRecord.Flags, 0);
    EXPECT_EQ(Action("Doors"), "absent 0 group -1 zones ");
    ASSERT_TRUE(target.DeleteAction(target.FActions->FRecNo));
    Read();
    EXPECT_EQ(Action("Doors"), "none");
    pc->ClearCreatedEntries();
    Read();
    EXPECT_EQ(Action("Doors"), "absent 0 group -1 zones ");
}

// An entry reply that falls short, holds a field that is no number, or names a member index a
// request cannot carry stores nothing and is its line; the next entry is still read.
TEST_F(ReadCEReplies, UnreadableEntryRepliesStoreNothing)
{
    const QByteArray good = "01" + QByteArray("Doors").leftJustified(40, ' ') + "0101000000000000000001";
    const struct {
        const char* name;
        QByteArray reply;
    } cases[] = {
        {"cause index past two bytes", good + "065536065535000001000000" + "00000000"},
        {"effect index past two bytes", good + "000001000000000001065536" + "00000000"},
        {"cut inside the indexes", good + "00000100000"},
        {"a field no number", good + "0000010000x0000001000000" + "00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put({{1, 0, Header(1, "Spare", 1, 1), {}, {}}, {1, 1, Header(1, "Later", 1, 2), {}, {}}});
        panel().Records[QByteArray("\x24\x00\x00", 3)] = c.reply;
        Read();
        EXPECT_EQ(Lines(), QStringList{"Node 3 Cause & Effect 0. Invalid data from panel"});
        EXPECT_EQ(Action("Doors"), "none");
        EXPECT_EQ(Action("Later"), "absent 0 group -1 zones ");
    }
}

// The panel record's count of entries, behind the access codes: more than the panel holds gives
// a line for each entry missing and keeps the entries read; a count that is no number, or more
// than the requests can ask for, is a line of its own, asks for no entry and leaves the project's
// entries as they were.
TEST_F(ReadCEReplies, AnEntryCountThePanelCannotMeetIsALine)
{
    Put({{1, 0, Header(1, "Doors", 1, 1), {{6, {Attached, 1, 0, 0, 0}}}, {}},
         {1, 1, Header(1, "Later", 1, 2), {}, {}}});
    panel().EntryCount = 4;
    Read();
    EXPECT_EQ(Lines().join(" | ").toStdString(),
              "Node 3 CE 2. No data sent from panel | Node 3 CE 3. No data sent from panel");
    EXPECT_EQ(Action("Doors"), "absent 0 group -1 zones ");
    EXPECT_EQ(Action("Later"), "absent 0 group -1 zones ");
    ASSERT_TRUE(target.FActions->First());
    const RActionRec doors = target.FActions->FRecord;
    ASSERT_EQ(doors.InputCount, 1);

    pc->ReadPanelRecord(Attached);
    const QByteArray good = pc->ReplyData();
    const int countAt = 55 + 21 * 3 + PanelRecordReply::SettingsWidth;  // behind the hour masks
    ASSERT_EQ(good.mid(countAt, PanelRecordReply::EntryCountWidth), "000004");
    for (const QByteArray count : {"00x004", "      ", "999999"}) {
        SCOPED_TRACE(count.constData());
        QByteArray reply = good;
        panel().PanelRecord = reply.replace(countAt, count.size(), count);
        pc->FFailures = QStringList();
        emu.Requests.clear();
        Read();
        EXPECT_EQ(Lines().join(" | ").toStdString(), "Node 3 Cause & Effect count. Invalid data from panel | "
                                                     "Node 3  Panel configuration invalid, Programming errors occurred");
        EXPECT_EQ(emu.CountOf(0x24), 0);
        ASSERT_TRUE(target.FActions->First());
        EXPECT_EQ(std::memcmp(&target.FActions->FRecord, &doors, sizeof doors), 0);
        EXPECT_EQ(Action("Later"), "absent 0 group -1 zones ");
    }
}

// Panels 3, 7 and 9 of one site, alike but for their entries, read in one synchronise run: an
// entry several panels hold is one entry of the project, whose members are every copy's, and a
// panel is taken as read whole only once every entry it gave has all its members.
class ReadEntryCopies : public ReadCEReplies {
protected:
    static constexpr int Later = 9;  // a panel the members name, read before, between or after

    // Each panel as panel 3 is but for its entries, at comms version `version`.
    void Stock(const std::map<int, std::vector<TEmuCEEntry>>& entries, const char* version = "5.0")
    {
        if (QByteArray(version) != "5.0")
            WritePanel(version);
        if (!emu.FindPanel(Later))
            emu.AddPanel(Later);
        const TEmuPanel model = panel();
        for (TEmuPanel& p : emu.Panels) {
            const int node = p.Node;
            p = model;
            p.Node = node;
            const auto given = entries.find(node);
            p.CEEntries = given != entries.end() ? given->second : std::vector<TEmuCEEntry>{};
            p.EntryCount = int(p.CEEntries.size());
        }
    }
    // One run over the panels in `order`, into a project that holds panel 3 only, not yet dated,
    // and no entry.
    std::string Run(const std::vector<int>& order)
    {
        for (const int node : {Behind, Later})
            if (target.FNodes->FindNode(node)) {
                EXPECT_TRUE(target.DeleteNode(target.FNodes->FRecNo));
            }
        while (target.FActions->First() && target.DeleteAction(target.FActions->FRecNo)) {}
        while (target.FDisablements->First() && target.DeleteDisablement(target.FDisablements->FRecNo)) {}
        while (target.FGroups->First() && target.DeleteGroup(target.FGroups->FRecNo)) {}
        EXPECT_TRUE(target.FNodes->FindNode(Attached));
        target.FNodes->FRecord.ChangeTime = 0;
        EXPECT_TRUE(target.FNodes->Post());
        pc->FFailures = QStringList();
        pc->ClearCreatedEntries();
        pc->FSynchronizing = true;
        for (const int node : order)
            pc->ReadNodeFromPanel(node);
        pc->ResolveUnresolvedMembers();
        pc->FSynchronizing = false;
        return Lines().join(" | ").toStdString();
    }
    // The panels of `order` the run took as read whole: those given the panel's date.
    std::vector<int> Stamped(const std::vector<int>& order)
    {
        std::vector<int> out;
        for (const int node : order)
            if (target.FNodes->FindNode(node) && StampFields(target.FNodes->FRecord.ChangeTime).Date == QDate(2003, 12, 25))
                out.push_back(node);
        return out;
    }
    static std::vector<std::vector<int>> Orders(std::vector<int> nodes)
    {
        std::vector<std::vector<int>> out;
        std::sort(nodes.begin(), nodes.end());
        do
            out.push_back(nodes);
        while (std::next_permutation(nodes.begin(), nodes.end()));
        return out;
    }
    static std::string Text(const std::vector<int>& order)
    {
        std::string out;
        for (const int node : order)
            out += std::to_string(node) + ' ';
        return out;
    }
    // The target's entry of that name in `table`: its absent count and its causes' local inputs
    // and zones, by the panel that holds them.
    template <typename Table>
    QString Entry(Table& table, const char* name)
    {
        for (bool f = table.First(); f; f = table.Next(table.FRecNo)) {
            const auto& r = table.FRecord;
            if (r.Name.str() != QLatin1String(name))
                continue;
            QStringList inputs;
            for (const QString& point : Names(target, r.InputLocalIO, nullptr)) {
                TLocalIO& points = *target.FNodes->FLocalIO;
                if (!points.GotoRecord(point.toInt()))
                    continue;
                TNetNode& nodes = *target.FNodes;
                for (bool n = nodes.First(); n; n = nodes.Next(nodes.FRecNo))
                    if (nodes.FRecord.RecNo == points.FRecord.NodeKey)
                        inputs << QStringLiteral("%1.%2").arg(nodes.FRecord.NodeNumber).arg(points.FRecord.LIOType + 1);
            }
            QString zones;
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r)>, RDisableRec>)
                zones = QStringLiteral(" zones ") + Names(target, r.DisabledZones, nullptr).join(',');
            inputs.sort();
            return QStringLiteral("absent %1 inputs %2%3").arg(r.AbsentCount).arg(inputs.join(','), zones);
        }
        return QStringLiteral("none");
    }
};

// An action naming input 2 of panel 9 on panel 3 and not on panel 7: in every order of the three
// panels the action ends with the input, and every panel is read whole; without panel 9 the
// input is absent, named once, and neither panel that gave the action is taken as read whole.
TEST_F(ReadEntryCopies, AnEntrysMembersAreEveryCopysWhateverTheReadOrder)
{
    const TEmuCEEntry withInput{1, 0, Header(1, "Doors", 1, 1), {{6, {Later, 1, 0, 0, 0}}, {6, {Attached, 0, 0, 0, 0}}}, {}};
    const TEmuCEEntry without{1, 0, Header(1, "Doors", 1, 1), {{6, {Attached, 0, 0, 0, 0}}}, {}};
    Stock({{Attached, {withInput}}, {Behind, {without}}});
    for (const std::vector<int>& order : Orders({Attached, Behind, Later})) {
        SCOPED_TRACE(Text(order));
        EXPECT_EQ(Run(order), "");
        EXPECT_EQ(Entry(*target.FActions, "Doors"), "absent 0 inputs 3.1,9.2");
        EXPECT_EQ(Stamped(order), order);
    }
    for (const std::vector<int>& order : Orders({Attached, Behind})) {
        SCOPED_TRACE(Text(order));
        EXPECT_EQ(Run(order), "Node 3 Action Doors: 1 member not in the project; it can be neither edited nor sent");
        EXPECT_EQ(Entry(*target.FActions, "Doors"), "absent 1 inputs 3.1");
        EXPECT_EQ(Stamped(order), std::vector<int>());
    }
}

// A group the panel gives in two records, the first naming an input of panel 9: the second
// record adds to the group and forgets nothing of the first.
TEST_F(ReadEntryCopies, AGroupInTwoRecordsKeepsTheFirstRecordsMembers)
{
    Stock({{Attached,
            {{7, 0, Header(7, "Hall", 12, 1), {{6, {Later, 1, 0, 0, 0}}}, {}},
             {4, 1, Header(4, "Hall", 12, 1), {{6, {Attached, 0, 0, 0, 0}}}, {}}}}});
    for (const std::vector<int>& order : {std::vector<int>{Attached, Later}, std::vector<int>{Later, Attached}}) {
        SCOPED_TRACE(Text(order));
        EXPECT_EQ(Run(order), "");
        EXPECT_EQ(Entry(*target.FGroups, "Hall"), "absent 0 inputs 3.1,9.2");
        EXPECT_EQ(Stamped(order), order);
    }
    EXPECT_EQ(Run({Attached}), "Node 3 Group Hall: 1 member not in the project; it can be neither edited nor sent");
    EXPECT_EQ(Entry(*target.FGroups, "Hall"), "absent 1 inputs 3.1");
    EXPECT_EQ(Stamped({Attached}), std::vector<int>());
}

// Below comms 2.0 a zone names its panel, which must be in the project: two identical copies of a
// disablement with zone 5 of panel 9 keep the zone, whether panel 9 comes before, between or
// after them; a panel never read leaves it absent and said. (The panels' other records were
// written at 5.0 and give their own lines at 1.9: only the entry's are looked at.)
TEST_F(ReadEntryCopies, IdenticalOldCopiesKeepAZoneOfALaterPanel)
{
    const TEmuCEEntry night{2, 0, Header(2, "Night", 1, 1), {}, {{4, {Later, 5, 0, 0, 0}}}};
    Stock({{Attached, {night}}, {Behind, {night}}}, "1.9");
    const auto entryLines = [this](const std::vector<int>& order) {
        Run(order);
        return Lines().filter(QStringLiteral("Night")).join(" | ").toStdString();
    };
    for (const std::vector<int>& order : Orders({Attached, Behind, Later})) {
        SCOPED_TRACE(Text(order));
        EXPECT_EQ(entryLines(order), "");
        EXPECT_EQ(Entry(*target.FDisablements, "Night"), "absent 0 inputs  zones 5");
    }
    EXPECT_EQ(entryLines({Attached, Behind}),
              "Node 3 Disablement Night: 1 member not in the project; it can be neither edited nor sent");
    EXPECT_EQ(Entry(*target.FDisablements, "Night"), "absent 1 inputs  zones ");
}

// A read on its own resolves its entries' members before it takes the panel's date: an action
// naming a panel the project lacks leaves the panel undated, and the line names the entry once
// with its kind, however its name begins.
TEST_F(ReadEntryCopies, ALoneReadDatesThePanelOnlyWhenEveryMemberIsThere)
{
    Stock({{Attached, {{1, 0, Header(1, "Action 1", 1, 1), {{6, {Later, 1, 0, 0, 0}}}, {}}}}});
    target.FNodes->FindNode(Attached);
    target.FNodes->FRecord.ChangeTime = 0;
    ASSERT_TRUE(target.FNodes->Post());
    pc->FFailures = QStringList();
    pc->ClearCreatedEntries();
    Read();
    EXPECT_EQ(Lines(), QStringList{"Node 3 Action 1: 1 member not in the project; it can be neither edited nor sent"});
    EXPECT_EQ(Stamped({Attached}), std::vector<int>());
    EXPECT_EQ(Entry(*target.FActions, "Action 1"), "absent 1 inputs ");
}

// Two actions whose names share a beginning, created from a panel that cannot report their times:
// a later panel giving one of them its times withdraws that one's note and not the other's.
TEST_F(ReadCEReplies, GivingOneEntryItsSettingsKeepsTheNoteOfAnotherSharingItsName)
{
    const auto reply = [](const char* name, int identity) {
        return "01" + QByteArray(name).leftJustified(40, ' ') + "0201000000" + "000420" +
               QByteArray::number(identity).rightJustified(6, '0') + "000001000000000001000000" + "003900" + "03";
    };
    Put({{1, 0, Header(1, "Doors", 1, 1), {}, {}}, {1, 1, Header(1, "Doors (East)", 1, 2), {}, {}}});
    panel().Records[QByteArray("\x24\x00\x00", 3)] = reply("Doors", 1);
    panel().Records[QByteArray("\x24\x00\x01", 3)] = reply("Doors (East)", 2);
    pc->ClearCreatedEntries();
    pc->FNotes.clear();
    const auto readAt = [&](double version, int entries) {
        pc->FNotReported = {};
        for (int index = 0; index < entries; ++index)
            pc->ReadCauseEffect(Attached, index, version);
        for (TPanelNote& note : pc->TakeNotReportedNotes(Attached, version))
            pc->FNotes.push_back(std::move(note));
    };
    readAt(4.9, 2);
    readAt(5.0, 1);
    QStringList items;
    for (const TPanelNote& note : pc->FNotes)
        items << note.Items;
    EXPECT_EQ(items, QStringList{"Action Doors (East) (delay, duration, tone)"});
}

}  // namespace
