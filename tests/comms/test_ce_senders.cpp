// Cause-and-effect entries sent to the emulated panel: record order and batching, what the panel
// stores and answers back, and the failure lines.
#include <functional>
#include <tuple>

#include <QTemporaryDir>

#include "comms/ZpPCRecords.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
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
        point = AddPanelWithPoint("Panel 3", Attached);
        pc->FNetwork = &net;
        pc->FFailures = QStringList();
        SetWaits(200);
    }

    // A panel of the project with one loop and a device at address 5; its first point.
    int AddPanelWithPoint(const QString& name, int node)
    {
        EXPECT_TRUE(net.AddNode(name, "H", false, false));
        const int panelRecNo = net.FNodes->FRecNo;
        net.FNodes->FRecord.NodeNumber = node;
        net.FNodes->FRecord.LoopCount = 1;
        net.FNodes->Post();
        net.FNodes->SetLoopCount(0, 'H');
        EXPECT_TRUE(net.FNodes->FLoops->FindLoop(panelRecNo, 0));
        EXPECT_TRUE(net.FNodes->AddDevice({panelRecNo}, {net.FNodes->FLoops->FRecNo}, {5}, 5, 1, "Hall"));
        return net.FNodes->FLoops->FDevices->FRecord.FirstSubDevice;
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
    // "Night": the attached panel's point as its cause and `disabled` times as a disabled input.
    RDisableRec& NewDisablement(int disabled)
    {
        EXPECT_TRUE(net.AddDisablement("Night"));
        RDisableRec& d = net.FDisablements->FRecord;
        for (int i = 0; i < disabled; ++i)
            d.DisabledLoopInputs.Set(i, point);
        d.InputDevices.Set(0, point);
        return d;
    }
    // Each request as its command and, for an address record, its item count and the code of
    // its first item: "22 01 58".
    std::vector<QByteArray> Log() const
    {
        std::vector<QByteArray> out;
        for (const auto& r : emu.Requests)
            out.push_back(QByteArray::number(r.Cmd, 16) +
                          (r.Cmd == 0x21 ? QByteArray() : " " + r.Data.mid(8, 2) + " " + r.Data.mid(10, 2)));
        return out;
    }
    static std::vector<int> Codes(const std::vector<TEmuCEItem>& items)
    {
        std::vector<int> out;
        for (const TEmuCEItem& item : items)
            out.push_back(item.Code);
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

// A group whose number a panel cannot take is not sent, and an action naming it sends no group
// item: each says why in its line instead of going out longer than its layout. The action's other
// records still go.
TEST_F(CESenders, GroupNumbersThePanelCannotTakeAreRefused)
{
    ASSERT_TRUE(net.AddGroup("Lobby"));
    ASSERT_TRUE(net.FGroups->Post());
    const int lobby = net.FGroups->FRecNo;
    RActionRec& a = NewAction(1);
    a.GroupRef = lobby;
    ASSERT_TRUE(net.FActions->Post());
    panel().CommsVersion = "4.9";
    const auto refused = [](int number) {
        return QStringList{QStringLiteral("Node 3 Failure programming Group Lobby: group number %1 is not 1 to 99")
                               .arg(number),
                           QStringLiteral("Node 3 Failure programming Action Doors: group Lobby has number %1, not "
                                          "1 to 99")
                               .arg(number)};
    };
    struct Case {
        int number;
        QStringList lines;
    };
    const Case cases[] = {{1, {}}, {99, {}}, {100, refused(100)}, {0, refused(0)}, {-1, refused(-1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(net.FGroups->GotoRecord(lobby));
        net.FGroups->FRecord.GroupNumber = int16_t(c.number);
        ASSERT_TRUE(net.FGroups->Post());
        emu.Requests.clear();
        panel().CEEntries.clear();
        pc->FFailures = QStringList();
        const bool ok = c.lines.isEmpty();
        const TSendResult expected = ok ? TSendResult::Sent : TSendResult::Failed;
        EXPECT_EQ(pc->SendGroup(Attached, lobby, 4.9), expected);
        EXPECT_EQ(pc->SendAction(Attached, 0, 4.9), expected);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(Lines().join(" | ").toStdString(), c.lines.join(" | ").toStdString());
        int groupHeaders = 0;
        for (const auto& r : emu.Requests)
            if (r.Cmd == PanelCmd::CEHeader && r.Data.left(2).toInt() == CEKind::Group) {
                EXPECT_EQ(r.Data.size(), 64);
                ++groupHeaders;
            }
        EXPECT_EQ(groupHeaders, ok ? 1 : 0);
        // The action: its time item, the group item when the number fits, its device.
        const TEmuCEEntry* action = panel().CEEntry(CEKind::Action, 0);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(Codes(action->Causes), ok ? (std::vector<int>{58, 57, 0}) : (std::vector<int>{58, 0}));
        EXPECT_EQ(panel().CEEntry(CEKind::Group, lobby) != nullptr, ok);
        if (ok) {
            EXPECT_EQ(action->Causes[1].Fields, std::vector<int>{c.number});
        }
    }
}

// A panel takes a group's loop devices only: each other kind of member the group has is named in
// the note, and only those it has.
TEST_F(CESenders, AGroupsMembersThePanelDoesNotTakeAreNamedByKind)
{
    enum TList { kZones, kChannels, kLocalIO, kModules };
    struct Case {
        std::vector<TList> lists;
        QString item;
    } cases[] = {
        {{}, {}},
        {{kZones}, "Group Lobby (zone members)"},
        {{kChannels}, "Group Lobby (I/O channel members)"},
        {{kLocalIO}, "Group Lobby (local I/O members)"},
        {{kModules}, "Group Lobby (module members)"},
        {{kZones, kModules}, "Group Lobby (zone members, module members)"},
        {{kZones, kChannels, kLocalIO, kModules},
         "Group Lobby (zone members, I/O channel members, local I/O members, module members)"},
    };
    panel().CommsVersion = "4.9";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        while (net.FGroups->First())
            ASSERT_TRUE(net.DeleteGroup(net.FGroups->FRecNo));
        ASSERT_TRUE(net.AddGroup("Lobby"));
        RGroupRec& g = net.FGroups->FRecord;
        g.GroupNumber = 4;
        g.InputDevices.Set(0, point);
        for (const TList list : c.lists) {
            switch (list) {
            case kZones: g.InputZones.Set(0, 12); break;
            case kChannels: g.InputChannels.Set(0, 1); break;
            case kLocalIO: g.InputLocalIO.Set(0, 1); break;
            case kModules: g.InputModules.Set(0, 1); break;
            }
        }
        ASSERT_TRUE(net.FGroups->Post());
        EXPECT_EQ(pc->SendGroup(Attached, net.FGroups->FRecNo, 4.9), TSendResult::Sent)
            << Lines().join("|").toStdString();
        const std::vector<TPanelNote> notes = pc->TakeLeftOutNotes(Attached, 4.9);
        if (c.item.isEmpty()) {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].What, "a group's zone, I/O channel, local I/O or module members");
        EXPECT_EQ(notes[0].Items, QStringList{c.item});
    }
}

// An entry's note names its kind once: a name that already begins with the kind stands alone.
TEST_F(CESenders, AnEntryNamedAfterItsKindIsNamedOnceInTheNote)
{
    const struct {
        const char* name;
        const char* item;
    } cases[] = {
        {"Action 2", "Action 2 (delay)"},
        {"ACTION 2(1)", "ACTION 2(1) (delay)"},
        {"Doors", "Action Doors (delay)"},
        {"Actions", "Action Actions (delay)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(net.AddAction(c.name));
        RActionRec& a = net.FActions->FRecord;
        a.InputDevices.Set(0, point);
        a.DelayMinutes = 5;
        ASSERT_TRUE(net.FActions->Post());
        EXPECT_EQ(pc->SendAction(Attached, net.FActions->FRecNo, 4.0), TSendResult::Sent)
            << Lines().join("|").toStdString();
        const std::vector<TPanelNote> notes = pc->TakeLeftOutNotes(Attached, 4.0);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].Items, QStringList{c.item});
    }
    for (const auto& [kind, name, item] :
         {std::tuple{"Disablement", "Disablement 1", "Disablement 1"}, {"Test Mode", "test mode 3", "test mode 3"},
          {"Mode Change", "Night", "Mode Change Night"}, {"Group", "Group", "Group"}})
        EXPECT_EQ(EntryNoteItem(kind, name), item) << kind << " " << name;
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

    // Members absent from the project: nothing is sent, and a line names the entry left out.
    for (const int absent : {1, 3}) {
        pc->FFailures = QStringList();
        emu.Requests.clear();
        a.AbsentCount = absent;
        ASSERT_TRUE(net.FActions->Post());
        EXPECT_EQ(pc->SendAction(Attached, 0, 4.0), TSendResult::Skipped);
        EXPECT_TRUE(emu.Requests.empty());
        EXPECT_EQ(Lines(), QStringList{absent == 1 ? "Node 3 Action Doors not sent: 1 member not in the project"
                                                   : "Node 3 Action Doors not sent: 3 members not in the project"});
    }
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

// A panel that ignores global cause and effect gets the disablement marked in field C and its
// causes with node numbers from 128, unless one of the disabled members lies on that panel.
TEST_F(CESenders, GlobalCauseMarkOfADisablement)
{
    const int elsewhere = AddPanelWithPoint("Panel 7", Behind);
    struct Case {
        const char* name;
        bool ignoreGlobal;
        std::vector<int> disabled;
        const char* fieldC;
        int causeNode;
    };
    const Case cases[] = {
        {"effects elsewhere", true, {elsewhere}, "000258", Attached + 127},
        {"one effect on the panel", true, {elsewhere, point}, "000258", Attached},
        {"panel keeps global entries", false, {elsewhere}, "000002", Attached},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(net.FNodes->FindNode(Attached));
        net.FNodes->FRecord.IgnoreGlobalCE() = c.ignoreGlobal ? 1 : 0;
        net.FNodes->Post();
        ASSERT_TRUE(net.AddDisablement(c.name));
        RDisableRec& d = net.FDisablements->FRecord;
        d.Flags = 2;
        for (std::size_t i = 0; i < c.disabled.size(); ++i)
            d.DisabledLoopInputs.Set(int(i), c.disabled[i]);
        d.InputDevices.Set(0, point);
        d.InputDevices.Set(1, elsewhere);
        ASSERT_TRUE(net.FDisablements->Post());
        emu.Requests.clear();
        panel().CEEntries.clear();
        EXPECT_EQ(pc->SendDisablement(Attached, net.FDisablements->FRecNo, 4.0), TSendResult::Sent);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(emu.Requests.at(0).Data.mid(46, 6), c.fieldC);
        ASSERT_EQ(panel().CEEntries.size(), 1u);
        const auto& causes = panel().CEEntries[0].Causes;
        ASSERT_EQ(causes.size(), 2u);
        EXPECT_EQ(causes[0].Fields[0], c.causeNode);
        EXPECT_EQ(causes[1].Fields[0], c.causeNode - Attached + Behind);
        // The effects always name their own panels.
        EXPECT_EQ(panel().CEEntries[0].Effects.at(0).Fields[0], Behind);
    }
    EXPECT_TRUE(Lines().isEmpty());
}

// From 4.9 a disablement sends its effects first, then its time of day, then its causes.
TEST_F(CESenders, DisablementSendsEffectsThenTimeThenCauses)
{
    RDisableRec& d = NewDisablement(0);
    d.StartDay = 8;
    d.StartHour = 7;
    d.StartMinute = 5;
    d.DisabledLocalIO.Set(0, 0);
    d.DisabledZones.Set(0, 300.0);
    d.DisabledLoops.Set(0, net.FNodes->FLoops->FRecNo);
    d.DisabledLoopOutputs.Set(0, point);
    ASSERT_TRUE(net.FDisablements->Post());
    panel().CommsVersion = "4.9";
    EXPECT_EQ(pc->SendDisablement(Attached, 0, 4.9), TSendResult::Sent);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Log(), (std::vector<QByteArray>{"21", "23 04 00", "22 01 58", "22 01 00"}));
    ASSERT_EQ(panel().CEEntries.size(), 1u);
    const TEmuCEEntry& e = panel().CEEntries[0];
    EXPECT_EQ(Codes(e.Effects), (std::vector<int>{0, 5, 4, 6}));
    EXPECT_EQ(e.Effects[2].Fields, (std::vector<int>{1, 44, 0, 0, 0}));
    EXPECT_EQ(Codes(e.Causes), (std::vector<int>{58, 0}));
    EXPECT_EQ(e.Causes[0].Fields, (std::vector<int>{8, 7, 5, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Lines().isEmpty());
}

// A sensor mode change sends its header, its own time item at any version, its causes and then
// one row item per row; without rows it has no effect record.
TEST_F(CESenders, ModeChangeSendsHeaderTimeCausesThenRows)
{
    struct Case {
        const char* name;
        int rows;
        std::vector<QByteArray> log;
    };
    const Case cases[] = {
        {"two rows", 2, {"21", "22 01 58", "22 01 00", "23 02 00"}},
        {"no rows", 0, {"21", "22 01 58", "22 01 00"}},
    };
    panel().CommsVersion = "4.8";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(net.AddMode(c.name));
        TCEMode& modes = *net.FModes;
        const int mode = modes.FHeaderRecNo;
        modes.FHeader.Operator = 2;
        modes.FHeader.StartDay = 2;
        modes.FHeader.DurationHours = 1;
        modes.FHeader.InputDevices.Set(0, point);
        ASSERT_TRUE(modes.Post(0));
        for (int r = 0; r < c.rows; ++r) {
            ASSERT_TRUE(modes.AppendEntry(mode));
            modes.FEntry.Node = Attached;
            modes.FEntry.FirstAddress = 1 + r;
            modes.FEntry.LastAddress = 9;
            modes.FEntry.DayMode = 2;
            modes.FEntry.DayValue = 150;
            ASSERT_TRUE(modes.Post(1));
        }
        emu.Requests.clear();
        panel().CEEntries.clear();
        EXPECT_EQ(pc->SendModeChange(Attached, mode, 4.8), TSendResult::Sent);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(emu.Requests.at(0).Data.size(), 72);
        EXPECT_EQ(emu.Requests.at(0).Data.mid(52, 6), "000060");
        ASSERT_EQ(panel().CEEntries.size(), 1u);
        const TEmuCEEntry& e = panel().CEEntries[0];
        EXPECT_EQ(e.Causes.at(0).Fields, (std::vector<int>{2, 0, 0, 0, 0}));
        ASSERT_EQ(e.Effects.size(), std::size_t(c.rows));
        for (int r = 0; r < c.rows; ++r)
            EXPECT_EQ(e.Effects[std::size_t(r)].Fields, (std::vector<int>{Attached, 0, 1 + r, 9, 1, 0, 2, 0}));
    }
    EXPECT_TRUE(Lines().isEmpty());
}

// A disablement header that only ever gets frames that are no acknowledgement fails with its
// line after four passes, and none of its members go.
TEST_F(CESenders, DisablementHeaderNotAcknowledgedSendsNoMembers)
{
    NewDisablement(1);
    ASSERT_TRUE(net.FDisablements->Post());
    for (F fault : {F::WrongCommand, F::WrongNode, F::AnswerZero}) {
        SCOPED_TRACE(int(fault));
        emu.ClearFaults();
        emu.Requests.clear();
        pc->FFailures = QStringList();
        emu.Inject(fault, TPanelEmulator::Always);
        EXPECT_EQ(pc->SendDisablement(Attached, 0, 4.0), TSendResult::Failed);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(emu.CountOf(0x21), 4);
        EXPECT_EQ(emu.CountOf(0x22) + emu.CountOf(0x23), 0);
        EXPECT_EQ(Lines(), QStringList{"Node 3 Failure programming Disablement Night"});
    }
}

// Cancel while a disablement header waits ends the entry: no member goes and no line is added.
TEST_F(CESenders, CancelDuringADisablementHeaderSendsNothingMore)
{
    NewDisablement(1);
    ASSERT_TRUE(net.FDisablements->Post());
    emu.Inject(F::Silent, TPanelEmulator::Always);
    pc->Timeouts.Reply = 60000;
    DuringWait([&] { trans->BitBtn1->click(); }, 10);
    EXPECT_EQ(pc->SendDisablement(Attached, 0, 4.0), TSendResult::Cancelled);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x21), 1);
    EXPECT_EQ(emu.CountOf(0x22) + emu.CountOf(0x23), 0);
    EXPECT_TRUE(Lines().isEmpty());
}

// An address record that is never answered gives its line; the entry's other records still go.
TEST_F(CESenders, UnansweredAddressRecordGivesItsLineAndTheEntryGoesOn)
{
    NewDisablement(6);
    ASSERT_TRUE(net.FDisablements->Post());
    SetWaits(kReplyWaitMs);
    emu.Inject(F::None, 1);
    emu.Inject(F::Drop, 4);
    EXPECT_EQ(pc->SendDisablement(Attached, 0, 4.0), TSendResult::Failed);
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Log(), (std::vector<QByteArray>{"21", "23 05 00", "23 05 00", "23 05 00", "23 05 00", "23 01 00",
                                              "22 01 00"}));
    EXPECT_EQ(Lines(), QStringList{"Node 3 Failure programming Address 5 Night"});
    ASSERT_EQ(panel().CEEntries.size(), 1u);
    EXPECT_EQ(panel().CEEntries[0].Causes.size(), 1u);
}

// Below 2.0 a zone names the panel by its record number, with the zone in hundredths.
TEST_F(CESenders, ZonesBelowTwoNameThePanelRecord)
{
    ASSERT_TRUE(net.AddDisablement("Night"));
    net.FDisablements->FRecord.DisabledZones.Set(0, 0.07);  // panel record 0, zone 7
    ASSERT_TRUE(net.FDisablements->Post());
    panel().CommsVersion = "1.5";
    EXPECT_EQ(pc->SendDisablement(Attached, 0, 1.5), TSendResult::Sent);
    ASSERT_TRUE(Delivered());
    ASSERT_EQ(emu.Requests.size(), 2u);
    EXPECT_EQ(emu.Requests[1].Cmd, 0x23);
    EXPECT_EQ(emu.Requests[1].Data.mid(10), "04003007000000");
    EXPECT_TRUE(Lines().isEmpty());
}

}  // namespace
