// Cause-and-effect entries sent to the emulated panel: record order and batching, what the panel
// stores and answers back, and the failure lines.
#include <functional>

#include <QTemporaryDir>

#include "comms/ZpPCRecords.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WTest.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/CommsFixture.h"

namespace {

using F = TPanelEmulator::TFault;

class CESenders : public CommsTest {
protected:
    QTemporaryDir dir;
    TNetwork net;
    int point = -1;  // a loop device point on the attached panel

    void SetUp() override
    {
        CommsTest::SetUp();
        gProtocolUEnabled = false;
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 3", "H", false, false));
        net.FNodes->FRecord.NodeNumber = Attached;
        net.FNodes->FRecord.LoopCount = 1;
        net.FNodes->Post();
        net.FNodes->SetLoopCount(0, 'H');
        ASSERT_TRUE(net.FNodes->FLoops->FindLoop(0, 0));
        ASSERT_TRUE(net.FNodes->AddDevice({0}, {net.FNodes->FLoops->FRecNo}, {5}, 5, 1, "Hall"));
        point = net.FNodes->FLoops->FDevices->FRecord.FirstSubDevice;
        pc->FNetwork = &net;
        pc->FFailures = QStringList();
        SetWaits(200);
    }
    void TearDown() override
    {
        pc->FNetwork = nullptr;
        net.CloseProject();
        CommsTest::TearDown();
    }
    TEmuPanel& panel() { return emu.Panels.front(); }
    QStringList Lines() const { return *pc->FFailures; }
    RActionRec& NewAction(int inputDevices)
    {
        EXPECT_TRUE(net.AddAction("Doors"));
        RActionRec& a = net.FActions->FRecord;
        for (int i = 0; i < inputDevices; ++i)
            a.InputDevices.Set(i, point);
        return a;
    }
    std::vector<QByteArray> Sent()
    {
        std::vector<QByteArray> out;
        for (const auto& r : emu.Requests)
            out.push_back(QByteArray::number(r.Cmd, 16) + ":" + r.Data.mid(8, 2));
        return out;
    }
};

TEST_F(CESenders, TwelveDevicesGoFiveFiveTwoWithoutEffects)
{
    panel().CommsVersion = "4.8";
    NewAction(12);
    ASSERT_TRUE(net.FActions->Post());
    EXPECT_EQ(pc->SendAction(Attached, 0, 4.8), TSendResult::Sent) << Lines().join("|").toStdString();
    ASSERT_TRUE(Delivered());
    ASSERT_EQ(emu.Requests.size(), 4u);
    EXPECT_EQ(emu.Requests[0].Cmd, 0x21);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(emu.Requests[i].Cmd, 0x22);
    EXPECT_EQ(emu.Requests[1].Data.mid(8, 2), "05");
    EXPECT_EQ(emu.Requests[3].Data.mid(8, 2), "02");
    ASSERT_EQ(panel().CEEntries.size(), 1u);
    EXPECT_EQ(panel().CEEntries[0].Causes.size(), 12u);
    EXPECT_EQ(panel().CEEntries[0].Causes[0].Fields, (std::vector<int>{Attached, 0, 5, 0}));
    EXPECT_TRUE(Lines().isEmpty());
}

// From 4.9: header, time, group, then causes with the range closing its record, then effects.
TEST_F(CESenders, ActionAt49SendsTimeGroupAndRangeInOrder)
{
    ASSERT_TRUE(net.AddGroup("Lobby"));
    net.FGroups->FRecord.Operator = 8;
    net.FGroups->FRecord.GroupNumber = 12;
    ASSERT_TRUE(net.FGroups->Post());
    RActionRec& a = NewAction(3);
    a.GroupRef = 0;
    a.InputZoneFrom = 10;
    a.InputZoneTo = 20;
    a.DeviceFilter = 3;
    a.OutputZones.SetZone(0, 64 * 512 + 7);
    ASSERT_TRUE(net.FActions->Post());
    panel().CommsVersion = "4.9";
    EXPECT_EQ(pc->SendAction(Attached, 0, 4.9), TSendResult::Sent);
    ASSERT_TRUE(Delivered());
    ASSERT_EQ(emu.Requests.size(), 5u);
    EXPECT_EQ(emu.Requests[1].Data.mid(10), "58000000000000000000000000");
    EXPECT_EQ(emu.Requests[2].Data.mid(10), "590120000000000000000");
    EXPECT_EQ(emu.Requests[3].Data.mid(8, 2), "04");
    EXPECT_TRUE(emu.Requests[3].Data.endsWith("04000010000020003"));
    EXPECT_EQ(emu.Requests[4].Cmd, 0x23);
    EXPECT_EQ(emu.Requests[4].Data.mid(10), "04000007064000000");
    EXPECT_TRUE(Lines().isEmpty());

    // The reader's view of what the panel stored: header fields, member indexes, then members.
    const QByteArray entry = pc->ReadCERecord(Attached, 0);
    ASSERT_EQ(entry.size(), 96);
    EXPECT_EQ(entry.mid(64, 24), "000001000006000007000007");
    EXPECT_EQ(pc->ReadCEAddresses(Attached, 2, 0x25), "059012");
    EXPECT_EQ(pc->ReadCEAddresses(Attached, 7, 0x26), "004000007064000000");
}

TEST_F(CESenders, FailureLinesAndSkips)
{
    RActionRec& a = NewAction(2);
    a.InputDevices.Set(1, 99999);  // a point the project no longer has
    ASSERT_TRUE(net.FActions->Post());
    EXPECT_EQ(pc->SendAction(Attached, 0, 4.0), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    ASSERT_FALSE(emu.Requests.empty());
    EXPECT_EQ(emu.Requests.back().Data.mid(8, 2), "01");
    EXPECT_EQ(Lines(), QStringList{"Node 3 Action Doors member not found"});

    // A silent panel: the header's line and no address record.
    pc->FFailures = QStringList();
    emu.Requests.clear();
    emu.Inject(F::Silent, TPanelEmulator::Always);
    EXPECT_EQ(pc->SendAction(Attached, 0, 4.0), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x21), 4);
    EXPECT_EQ(emu.CountOf(0x22), 0);
    EXPECT_EQ(Lines(), QStringList{"Node 3 Failure programming Action Doors"});

    // Members a panel reported absent: nothing is sent and nothing reported.
    pc->FFailures = QStringList();
    emu.Requests.clear();
    a.AbsentCount = 1;
    ASSERT_TRUE(net.FActions->Post());
    EXPECT_EQ(pc->SendAction(Attached, 0, 4.0), TSendResult::Skipped);
    EXPECT_TRUE(emu.Requests.empty());
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(CESenders, TestHeaderSilentForFourPassesGivesOneLine)
{
    ASSERT_TRUE(net.AddTest("Weekly"));
    ASSERT_TRUE(net.FTests->Post());
    emu.Inject(F::Silent, TPanelEmulator::Always);
    EXPECT_EQ(pc->SendTest(Attached, 0, 4.0), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x21), 4);
    EXPECT_EQ(Lines(), QStringList{"Node 3 Failure programming Test Mode  Weekly"});
}

// An entry the user never edited holds -1 in its operator and output mode: it goes out with 0 in
// those fields instead of a header too long for its layout.
TEST_F(CESenders, SettingsNotSetGoOutAsZero)
{
    struct Case {
        const char* name;
        std::function<TSendResult()> send;
        const char* fields;  // field A and B of the header
    };
    ASSERT_TRUE(net.AddAction("Doors"));
    ASSERT_TRUE(net.FActions->Post());
    ASSERT_TRUE(net.AddAction("Shutters"));
    net.FActions->FRecord.Operator = 4;
    net.FActions->FRecord.OutputType = 3;
    ASSERT_TRUE(net.FActions->Post());
    ASSERT_TRUE(net.AddTest("Weekly"));
    ASSERT_TRUE(net.FTests->Post());
    ASSERT_TRUE(net.AddDisablement("Night"));
    ASSERT_TRUE(net.FDisablements->Post());
    const Case cases[] = {
        {"new action", [&] { return pc->SendAction(Attached, 0, 4.0); }, "0000"},
        {"edited action", [&] { return pc->SendAction(Attached, 1, 4.0); }, "0403"},
        {"new test mode", [&] { return pc->SendTest(Attached, 0, 4.0); }, "0000"},
        {"new disablement", [&] { return pc->SendDisablement(Attached, 0, 4.0); }, "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu.Requests.clear();
        EXPECT_EQ(c.send(), TSendResult::Sent);
        ASSERT_TRUE(Delivered());
        ASSERT_EQ(emu.Requests.size(), 1u);
        EXPECT_EQ(emu.Requests[0].Data.size(), 64);
        EXPECT_EQ(emu.Requests[0].Data.mid(42, 4), c.fields);
    }
    EXPECT_TRUE(Lines().isEmpty());
}

}  // namespace
