// Sending a whole configuration to an emulated panel: what goes out at which comms version, the
// failure lines of a run, the display repeater's short path, the restart, Cancel, and what the
// panel holds afterwards.
#include <functional>
#include <map>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include "comms/ZpPCRecords.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/TimeStamp.h"
#include "model/WLocalIO.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/CommsFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TimeZoneScope.h"

namespace {

using F = TPanelEmulator::TFault;

const QString kCancelled = QStringLiteral("Transfer cancelled, configuration not completely downloaded");

// A project with the panel on the cable (node 3, one "H" loop with a device at address 5) and
// one action, disablement, test, group and sensor mode change; panel 7 of the emulator is not
// in the project until a test adds it.
class SendConfig : public CommsTest {
protected:
    QTemporaryDir dir;
    TNetwork net;
    int point = 0;

    void SetUp() override
    {
        CommsTest::SetUp();
        gProtocolUEnabled = false;
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        point = AddPanel("Panel 3", Attached, 1);
        ASSERT_TRUE(net.AddAction("Doors"));
        net.FActions->FRecord.InputDevices.Set(0, point);
        ASSERT_TRUE(net.FActions->Post());
        ASSERT_TRUE(net.AddDisablement("Night"));
        net.FDisablements->FRecord.InputDevices.Set(0, point);
        net.FDisablements->FRecord.DisabledLoopInputs.Set(0, point);
        ASSERT_TRUE(net.FDisablements->Post());
        ASSERT_TRUE(net.AddTest("Weekly"));
        net.FTests->FRecord.InputDevices.Set(0, point);
        ASSERT_TRUE(net.FTests->Post());
        ASSERT_TRUE(net.AddGroup("Lobby"));
        net.FGroups->FRecord.Operator = 8;
        net.FGroups->FRecord.GroupNumber = 12;
        ASSERT_TRUE(net.FGroups->Post());
        ASSERT_TRUE(net.AddMode("Day"));
        pc->FNetwork = &net;
        pc->FFailures = QStringList();
        pc->FAttachedNode = Attached;
        for (TEmuPanel& p : emu.Panels)
            p.CommsVersion = "4.0";
    }
    void TearDown() override
    {
        pc->FNetwork = nullptr;
        net.CloseProject();
        CommsTest::TearDown();
    }

    // A panel with `loops` "H" loops and a device at address 5 on each; its first point.
    int AddPanel(const QString& name, int node, int loops)
    {
        EXPECT_TRUE(net.AddNode(name, "H", false, false));
        const int recNo = net.FNodes->FRecNo;
        net.FNodes->FRecord.NodeNumber = node;
        net.FNodes->FRecord.LoopCount = quint16(loops);
        net.FNodes->Post();
        net.FNodes->SetLoopCount(0, 'H');
        int first = -1;
        for (int l = 0; l < loops; ++l) {
            EXPECT_TRUE(net.FNodes->FLoops->FindLoop(recNo, l));
            EXPECT_TRUE(net.FNodes->AddDevice({recNo}, {net.FNodes->FLoops->FRecNo}, {5}, 5, 1, "Hall"));
            if (first < 0)
                first = net.FNodes->FLoops->FDevices->FRecord.FirstSubDevice;
        }
        return first;
    }

    TEmuPanel& panel(int node = Attached) { return *emu.FindPanel(node); }
    QStringList Lines() const { return *pc->FFailures; }
    QString All() const { return Lines().join(QStringLiteral(" | ")); }
    int Count(quint8 cmd) const { return emu.CountOf(cmd); }
    // Cause-and-effect headers of one kind (the kind is the header text's first two characters).
    int Headers(int kind) const
    {
        int n = 0;
        for (const auto& r : emu.Requests)
            n += r.Cmd == PanelCmd::CEHeader && r.Data.left(2).toInt() == kind;
        return n;
    }
    void Send(int node = Attached)
    {
        pc->SendConfiguration(node);
        ASSERT_TRUE(Delivered());
    }
    // Every request of `cmd` from now on is answered as `fault` says.
    void Answer(quint8 cmd, F fault, std::function<bool(const QByteArray&)> which = {})
    {
        QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [=, this](const TPanelEmulator::TRequest& r) {
            if (r.Cmd == cmd && (!which || which(r.Data)))
                emu.Inject(fault);
        });
    }
    // The first request of `cmd` (its data starting with `first`, when given) runs `act`. The
    // requests from that one on.
    std::vector<TPanelEmulator::TRequest> SendFrom(quint8 cmd, const QByteArray& first, const std::function<void()>& act)
    {
        size_t from = 0;
        bool started = false;
        const auto watch =
            QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [&](const TPanelEmulator::TRequest& r) {
                if (started || r.Cmd != cmd || !r.Data.startsWith(first))
                    return;
                started = true;
                from = emu.Requests.size() - 1;
                act();
            });
        Send();
        QObject::disconnect(watch);
        EXPECT_TRUE(started);
        return {emu.Requests.begin() + qsizetype(from), emu.Requests.end()};
    }
    // The commands of the records among `requests`: the tries of one record follow each other.
    static std::vector<int> Records(const std::vector<TPanelEmulator::TRequest>& requests)
    {
        std::vector<int> out;
        for (size_t i = 0; i < requests.size(); ++i)
            if (i == 0 || requests[i].Cmd != requests[i - 1].Cmd || requests[i].Data != requests[i - 1].Data)
                out.push_back(requests[i].Cmd);
        return out;
    }
    // Every file of the project's folder, by name.
    std::map<QString, QByteArray> ProjectFiles() const
    {
        std::map<QString, QByteArray> out;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            out[name] = ReadBytes(dir.filePath(name));
        return out;
    }
};

TEST_F(SendConfig, CompleteRunToTheAttachedPanelLeavesItsRestartToTheCaller)
{
    bool enabledDuringRun = false;
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu,
                     [&](const TPanelEmulator::TRequest&) { enabledDuringRun |= pc->isEnabled(); });
    Send();
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_TRUE(pc->isEnabled());
    EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    EXPECT_EQ(Count(0x03), 1);
    EXPECT_EQ(Count(0x18), 1);
    EXPECT_EQ(Count(0x04), 0);
    EXPECT_TRUE(pc->FRestartPending);
    EXPECT_DOUBLE_EQ(pc->FCommsVersion, 4.0);
    EXPECT_EQ(trans->pgbCurrentTrans->value(), trans->pgbCurrentTrans->maximum());
}

TEST_F(SendConfig, AnotherPanelIsRestartedLastAndItsRefusalAsksForSW2)
{
    AddPanel("Panel 7", Behind, 1);
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        pc->FFailures = QStringList();
        emu.Requests.clear();
        if (refused)
            Answer(0x04, F::AnswerZero);
        Send(Behind);
        ASSERT_FALSE(emu.Requests.empty());
        EXPECT_EQ(emu.Requests.back().Cmd, 0x04);
        EXPECT_EQ(emu.Requests.back().Addr, Behind);
        EXPECT_FALSE(pc->FRestartPending);
        if (refused)
            EXPECT_EQ(Lines(), QStringList{"Node 7 needs the internal processor switch SW2 to be pressed, even if the "
                                           "panel is already in the initialization sequence."});
        else
            EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    }
}

// Which records go at which comms version, read from the request log.
TEST_F(SendConfig, VersionGating)
{
    AddPanel("Panel 7", Behind, 1);
    net.FNodes->FindNode(Behind);
    net.FNodes->FRecord.Deleted = 1;  // a panel that is no longer live gets no interface record
    net.FNodes->Post();
    AddPanel("Panel 9", 9, 1);
    struct Case {
        const char* comms;
        int interfaces, options, groups;
    };
    for (const Case& c : {Case{"1.9", 0, 0, 0}, Case{"2.0", 2, 0, 0}, Case{"3.5", 2, 0, 0}, Case{"3.51", 2, 1, 0},
                          Case{"4.89", 2, 1, 0}, Case{"4.9", 2, 1, 1}, Case{"3,5", 2, 0, 0}}) {
        SCOPED_TRACE(c.comms);
        emu.Requests.clear();
        pc->FFailures = QStringList();
        panel().CommsVersion = c.comms;
        Send();
        EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
        EXPECT_EQ(Count(0x2B), c.interfaces);
        EXPECT_EQ(Count(0x55), c.options);
        EXPECT_EQ(Count(0x72), c.options);
        EXPECT_EQ(Headers(CEKind::Group), c.groups);
        EXPECT_EQ(Headers(CEKind::ModeChange), c.groups);
        // From 4.9 the panel data carry the hour masks: the emulator takes the record only at
        // the length of its version.
        ASSERT_NE(panel().Written(0x13), nullptr);
        if (c.interfaces) {
            ASSERT_NE(panel().Written(0x2B, Bytes({Attached})), nullptr);
            EXPECT_NE(panel().Written(0x2B, Bytes({9})), nullptr);
            EXPECT_EQ(panel().Written(0x2B, Bytes({Behind})), nullptr);
        }
    }
    EXPECT_DOUBLE_EQ(pc->FCommsVersion, 3.5);
}

// Groups as the project makes them, one never edited and one an action names, reach a 4.9 panel
// whole: each header of 64 characters carries the group's own number, and so does the action's
// group item of 21 characters.
TEST_F(SendConfig, GroupsGoOutWithTheNumbersTheProjectGaveThem)
{
    ASSERT_TRUE(net.AddGroup("Stairs"));
    net.FGroups->FRecord.InputDevices.Set(0, point);
    ASSERT_TRUE(net.FGroups->Post());
    const int stairs = net.FGroups->FRecNo;
    ASSERT_TRUE(net.FActions->First());
    net.FActions->FRecord.GroupRef = stairs;
    ASSERT_TRUE(net.FActions->Post());
    panel().CommsVersion = "4.9";
    Send();
    EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    QList<QByteArray> headers, items;
    for (const auto& r : emu.Requests) {
        if (r.Cmd == PanelCmd::CEHeader && r.Data.left(2).toInt() == CEKind::Group)
            headers << r.Data;
        if (r.Cmd == PanelCmd::CECauses && (r.Data.mid(10, 2) == "57" || r.Data.mid(10, 2) == "59"))
            items << r.Data.mid(10);
    }
    ASSERT_EQ(headers.size(), 2);
    for (const QByteArray& h : headers)
        EXPECT_EQ(h.size(), 64) << h.constData();
    EXPECT_EQ(headers[0].mid(42, 4), "0812");  // "Lobby": NOT, its number set by hand
    EXPECT_EQ(headers[1].mid(42, 4), "0001");  // operator never set, the lowest number free
    EXPECT_EQ(items, QList<QByteArray>{"570010000000000000000"});
    const TEmuCEEntry* stored = panel().CEEntry(CEKind::Group, stairs);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Causes.size(), 1u);
}

// A group that would go out with a number no panel takes refuses the send before its first
// frame, with one line naming every such group: as an entry, or as the group cause of an action
// that goes out. A group with absent members that no action names would not go out. With every
// number fitting, the same project goes out whole.
TEST_F(SendConfig, AGroupNumberNoPanelTakesRefusesTheSendBeforeItsFirstFrame)
{
    const auto group = [&](const char* name, int number, int absent) {
        EXPECT_TRUE(net.AddGroup(name));
        net.FGroups->FRecord.GroupNumber = int16_t(number);
        net.FGroups->FRecord.AbsentCount = int16_t(absent);
        EXPECT_TRUE(net.FGroups->Post());
        return net.FGroups->FRecNo;
    };
    const int hall = group("Hall", 100, 0);
    group("Loft", 101, 1);
    const int cellar = group("Cellar", 0, 1);
    ASSERT_TRUE(net.FActions->First());
    net.FActions->FRecord.GroupRef = cellar;
    ASSERT_TRUE(net.FActions->Post());
    panel().CommsVersion = "4.9";
    const qint64 before = sentBytes;
    pc->SendConfiguration(Attached);
    EXPECT_EQ(sentBytes, before);
    EXPECT_EQ(All().toStdString(), "Node 3 Configuration not sent to any panel: a panel takes group numbers 1 to 99 "
                                   "only, and these groups have other numbers: Hall (100), Cellar (0)");

    for (const int recNo : {hall, cellar}) {
        ASSERT_TRUE(net.FGroups->GotoRecord(recNo));
        net.FGroups->FRecord.GroupNumber = int16_t(recNo == hall ? 99 : 98);
        ASSERT_TRUE(net.FGroups->Post());
    }
    pc->FFailures = QStringList();
    Send();
    // Lobby and Hall go out; the other two have absent members: each is named, and the panel is
    // not stamped as holding the project.
    EXPECT_EQ(All().toStdString(), "Node 3 Group Loft not sent: 1 member not in the project | "
                                   "Node 3 Group Cellar not sent: 1 member not in the project | "
                                   "Node 3  Panel configuration invalid, Programming errors occurred");
    EXPECT_EQ(Headers(CEKind::Group), 2);
    EXPECT_EQ(Count(PanelCmd::TimeStamp), 0);
}

// An entry of any kind with members absent from the project is left out with a line that names it
// by its kind, the others go out, and the panel is not stamped as holding the project.
TEST_F(SendConfig, AnEntryOfEachKindWithAbsentMembersIsNamedAndLeftOut)
{
    panel().CommsVersion = "5.0";
    // Each kind's entry of the fixture, and how its absent count is set.
    const auto firstRecordAbsent = [](auto& table) {
        return [&table](int n) {
            ASSERT_TRUE(table->First());
            table->FRecord.AbsentCount = decltype(table->FRecord.AbsentCount)(n);
            ASSERT_TRUE(table->Post());
        };
    };
    const struct {
        int kind;
        const char* line;
        std::function<void(int)> setAbsent;
    } cases[] = {
        {CEKind::Action, "Node 3 Action Doors not sent: 1 member not in the project",
         firstRecordAbsent(net.FActions)},
        {CEKind::Disablement, "Node 3 Disablement Night not sent: 1 member not in the project",
         firstRecordAbsent(net.FDisablements)},
        {CEKind::Test, "Node 3 Test Mode Weekly not sent: 1 member not in the project",
         firstRecordAbsent(net.FTests)},
        {CEKind::Group, "Node 3 Group Lobby not sent: 1 member not in the project",
         firstRecordAbsent(net.FGroups)},
        {CEKind::ModeChange, "Node 3 Mode Change Day not sent: 1 member not in the project",
         [&](int n) {
             ASSERT_TRUE(net.FModes->First());
             net.FModes->FHeader.AbsentCount = decltype(net.FModes->FHeader.AbsentCount)(n);
             ASSERT_TRUE(net.FModes->Post(0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        c.setAbsent(1);
        pc->FFailures = QStringList();
        emu.Requests.clear();
        Send();
        EXPECT_EQ(All().toStdString(), c.line + std::string(" | Node 3  Panel configuration invalid, Programming errors occurred"));
        for (const int kind : {CEKind::Action, CEKind::Disablement, CEKind::Test, CEKind::Group, CEKind::ModeChange})
            EXPECT_EQ(Headers(kind), kind == c.kind ? 0 : 1) << "headers of kind " << kind;
        EXPECT_EQ(Count(PanelCmd::TimeStamp), 0);
        c.setAbsent(0);
    }
}

// The status each project panel has in the network interface records: the variant marker first,
// then a display repeater's protocol, then the virtual mark.
TEST_F(SendConfig, NodeStatusCodes)
{
    struct Case {
        int node;
        const char* protocol;
        double marker;
        bool isVirtual;
        int status;
    };
    const Case cases[] = {
        {10, "H", 0.1, false, 8}, {11, "L", 0.1, true, 8}, {12, "L", 0, true, 3},
        {13, "H", 0, false, 1},   {14, "H", 0, true, 9},   {15, "H", 0.2, false, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(net.AddNode(QStringLiteral("Panel"), QString::fromLatin1(c.protocol), false, false));
        net.FNodes->FRecord.NodeNumber = c.node;
        net.FNodes->FRecord.Protocol = c.protocol[0];
        net.FNodes->FRecord.VariantMarker = c.marker;
        net.FNodes->FRecord.VirtualNode() = c.isVirtual ? 1 : 0;
        ASSERT_TRUE(net.FNodes->Post());
    }
    Send();
    EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const TEmuWrite* w = panel().Written(0x2B, Bytes({c.node}));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Text.mid(4, 4).toInt(), c.status);
    }
}

// Every live panel's record goes out, the last node number included, each with its own node's
// masks by position; a node without a live panel gets none.
TEST_F(SendConfig, NetworkInterfaceRecordsReachNodeSixtyFour)
{
    for (int node : {1, 63, 64})
        AddPanel(QStringLiteral("Panel %1").arg(node), node, 0);
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    for (int p = 1; p <= 64; ++p)
        for (int k = 0; k < 5; ++k)
            net.FNodes->FRecord.NetworkEvent(k, p) = quint16(100 * p + k + 1);
    ASSERT_TRUE(net.FNodes->Post());
    Send();
    EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    EXPECT_EQ(Count(PanelCmd::NetworkInterface), 4);
    auto number = [](int v) { return QByteArray::number(v).rightJustified(4, '0'); };
    for (int node : {1, Attached, 63, 64}) {
        SCOPED_TRACE(node);
        const TEmuWrite* w = panel().Written(PanelCmd::NetworkInterface, Bytes({node}));
        ASSERT_NE(w, nullptr);
        QByteArray expected = number(node) + number(1);
        for (int k = 0; k < 5; ++k)
            expected += number(100 * node + k + 1);
        EXPECT_EQ(w->Text, expected);
    }
}

TEST_F(SendConfig, DisplayRepeaterTypeFollowsItsOwnPathFromFour)
{
    panel().PanelType = 3;
    for (const char* comms : {"3.9", "4.0"}) {
        SCOPED_TRACE(comms);
        emu.Requests.clear();
        pc->FFailures = QStringList();
        panel().CommsVersion = comms;
        Send();
        EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
        const bool repeater = QByteArray(comms) == "4.0";
        EXPECT_EQ(Count(0xF1), repeater ? 1 : 0);
        EXPECT_EQ(Count(0xF5), repeater ? 1 : 0);
        EXPECT_EQ(Count(0x19), 1);
        EXPECT_EQ(Count(0x2B), 1);
        EXPECT_EQ(Count(0x03), repeater ? 0 : 1);
        EXPECT_EQ(Count(0x18), repeater ? 0 : 1);
        EXPECT_EQ(Count(0x04), 0);
        EXPECT_EQ(Count(0x13), repeater ? 0 : 1);
    }
    EXPECT_EQ(emu.Requests.back().Cmd, 0x19);
}

TEST_F(SendConfig, DisplayRepeaterGoesOnAfterARefusedPanelText)
{
    panel().PanelType = 3;
    Answer(0xF1, F::WrongCommand);
    Send();
    EXPECT_EQ(Lines(), QStringList{"Node 3 Unable to program panel data "});
    EXPECT_EQ(Count(0xF1), 1);
    EXPECT_EQ(Count(0xF5), 1);
    EXPECT_EQ(Count(0x2B), 1);
    EXPECT_EQ(Count(0x19), 1);
}

TEST_F(SendConfig, ChecksBeforeProgrammingEndTheRunWithTheirLine)
{
    const QString upgrade = QStringLiteral(
        "Node 3  : Panel Code Version is 7.00. You must upgrade the configuration in\r order to send the config to the "
        "panel. You can do this by closing the RI Dururuz window,\r and then clicking File > Upgrade Network Code "
        "Version. Then Send this config to the panel again.");
    struct Case {
        int node;
        const char* code;
        const char* comms;
        bool lite;
        bool fire;
        QString line;
    };
    const Case cases[] = {
        {Nobody, "1.00", "4.0", false, false, "Node 50 Not found on network, Unable to download"},
        {Behind, "1.00", "4.0", false, false, "Node 7 Not found in PC configuration. Unable to download"},
        {Attached, "7.00", "4.0", false, false, upgrade},
        {Attached, "", "4.0", false, false, "Node 3 Time out retrieving panel code version"},
        {Attached, "abc", "4.0", false, false, "Node 3 Invalid Panel Code Version."},
        {Attached, "1.00", "", false, false, "Node 3 Time out retrieving comms version"},
        {Attached, "1.00", "x", false, false, "Node 3 Invalid Comms Protocol."},
        {Attached, "1.00", "3.9", true, false,
         "Only Standard panels with a network can be downloaded to when using Lite Panels."},
        {Attached, "1.00", "4.0", false, true, "Node 3 Panel is Processing a Fire Event. Configuration not downloaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        emu.Requests.clear();
        pc->FFailures = QStringList();
        panel().ProtocolVersion = c.code;
        panel().CommsVersion = c.comms;
        panel().Lite = c.lite;
        panel().FireEvent = c.fire;
        Send(c.node);
        EXPECT_EQ(Lines(), QStringList{c.line});
        EXPECT_EQ(Count(0x13), 0);
        EXPECT_EQ(Count(0x04), 0);
    }
}

TEST_F(SendConfig, CodeVersionBelowSevenGoesOnAndIsCutToFiveCharacters)
{
    for (const char* code : {"6.99", "6.9912"}) {
        emu.Requests.clear();
        panel().ProtocolVersion = code;
        Send();
        EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
        EXPECT_EQ(Count(0x18), 1);
        EXPECT_EQ(trans->windowTitle(),
                  QStringLiteral("Synchronization Process, Panel Code : ") + QString::fromLatin1(code).left(5));
    }
}

TEST_F(SendConfig, ALiteProjectMaySendToALitePanel)
{
    panel().Lite = true;
    panel().CommsVersion = "3.9";
    pc->FLite = true;
    Send();
    EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    EXPECT_EQ(Count(0x18), 1);
}

TEST_F(SendConfig, ModemConnectionSendsNothing)
{
    pc->FModemConnected = true;
    DialogScript script;
    script.Message(QStringLiteral("Cannot Upload to a Panel when using a Dial-Up Connection"));
    pc->SendConfiguration(Attached);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(emu.Requests.empty());
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_TRUE(pc->isEnabled());
}

TEST_F(SendConfig, ARefusedLocalInputLetsTheRestGoButNoTimeStampOrRestart)
{
    Answer(0x14, F::AnswerZero, [](const QByteArray& d) { return !d.isEmpty() && d[0] == 0; });
    Send();
    ASSERT_GE(Lines().size(), 2);
    EXPECT_TRUE(Lines().front().startsWith("Node 3 ")) << All().toStdString();
    EXPECT_EQ(Lines().back(), "Node 3  Panel configuration invalid, Programming errors occurred");
    EXPECT_EQ(Count(0x15), 15);
    EXPECT_EQ(Headers(CEKind::Action), 1);
    EXPECT_EQ(Headers(CEKind::Disablement), 1);
    EXPECT_EQ(Headers(CEKind::Test), 1);
    EXPECT_EQ(Count(0x18), 0);
    EXPECT_EQ(Count(0x04), 0);
    EXPECT_FALSE(pc->FRestartPending);
}

TEST_F(SendConfig, EarlierLinesOfOtherPanelsDoNotSpoilThisRun)
{
    pc->FFailures = QStringList{"Node 9 Not found on network, Unable to download"};
    Send();
    EXPECT_EQ(Lines().size(), 1) << All().toStdString();
    EXPECT_EQ(Count(0x18), 1);
}

TEST_F(SendConfig, CancelDuringTheSecondLoopStopsBeforeTheNextRequest)
{
    net.FNodes->FindNode(Attached);
    const int recNo = net.FNodes->FRecNo;
    net.FNodes->FRecord.LoopCount = 2;
    net.FNodes->Post();
    net.FNodes->SetLoopCount(1, 'H');
    ASSERT_TRUE(net.FNodes->FLoops->FindLoop(recNo, 1));
    ASSERT_TRUE(net.FNodes->AddDevice({recNo}, {net.FNodes->FLoops->FRecNo}, {5}, 7, 1, "Stairs"));
    pc->FRestartPending = false;
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [this](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == PanelCmd::DeviceType && !r.Data.isEmpty() && r.Data[0] == 1)
            pc->CancelOperation();
    });
    Send();
    EXPECT_EQ(Lines(), QStringList{"Node 3 " + kCancelled});
    EXPECT_NE(panel().Written(0x16, Bytes({0, 5})), nullptr);
    EXPECT_NE(panel().Written(0x17, Bytes({0, 5, 0})), nullptr);
    // The device type that was on its way when Cancel came is the panel's; none of its points.
    for (const auto& [key, write] : panel().Stored) {
        if (write.Cmd == PanelCmd::LoopPoint) {
            EXPECT_EQ(write.Prefix[0], 0) << key.toHex().toStdString();
        }
    }
    EXPECT_EQ(Count(0x2A), 0);
    EXPECT_EQ(Headers(CEKind::Action), 0);
    EXPECT_EQ(Count(0x18), 0);
    EXPECT_EQ(Count(0x04), 0);
    EXPECT_FALSE(pc->FRestartPending);
    EXPECT_FALSE(pc->FCancel);
    EXPECT_FALSE(trans->isVisible());
    EXPECT_TRUE(pc->isEnabled());
}

// The panel falls silent partway, at records of every sender the run uses: the record that is
// the third in a row without a frame ends the run with one line, whatever the records were; no
// time stamp or restart follows, the project stays as it was, and the waits keep the window
// running.
TEST_F(SendConfig, APanelGoneSilentEndsTheRunAfterThreeRecordsWithOneLine)
{
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    ASSERT_TRUE(net.FNodes->AddIOModule(net.FNodes->FRecNo, QStringLiteral("Module 1"), 1, 1, false));
    struct Case {
        const char* where;
        quint8 cmd;
        QByteArray first;
        std::vector<int> records;
    };
    const Case cases[] = {
        {"local outputs", PanelCmd::LocalOutput, Bytes({4}), {0x15, 0x15, 0x15}},
        {"device type, module, entry header", PanelCmd::DeviceType, {}, {0x16, 0x2A, 0x21}},
        {"loop points", PanelCmd::LoopPoint, {}, {0x17, 0x17, 0x17}},
        {"module, then entry headers", PanelCmd::IOModule, {}, {0x2A, 0x21, 0x21}},
        {"channel, then entry headers", PanelCmd::IOChannel, Bytes({1, 2}), {0x28, 0x21, 0x21}},
        {"entry members, then headers", PanelCmd::CECauses, {}, {0x22, 0x21, 0x21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        emu.ClearFaults();
        emu.Requests.clear();
        pc->FFailures = QStringList();
        pc->Timeouts.Reply = kReplyWaitMs;
        const auto files = ProjectFiles();
        QTimer ticks;
        int ticked = 0;
        QObject::connect(&ticks, &QTimer::timeout, [&] { ++ticked; });
        // No reply comes from here on: every later wait may run out at once.
        const auto after = SendFrom(c.cmd, c.first, [&] {
            emu.Inject(F::Silent, TPanelEmulator::Always);
            pc->Timeouts.Reply = kExpiringWaitMs;
            ticks.start(0);
        });
        EXPECT_EQ(Lines(), QStringList{"Node 3 Panel stopped answering, configuration not completely downloaded"});
        EXPECT_EQ(Records(after), c.records);
        EXPECT_GT(ticked, 0);
        EXPECT_EQ(Count(0x18), 0);
        EXPECT_EQ(Count(0x04), 0);
        EXPECT_FALSE(pc->FRestartPending);
        EXPECT_FALSE(pc->FSilence.has_value());
        EXPECT_TRUE(pc->isEnabled());
        EXPECT_EQ(ProjectFiles(), files);
    }
    // The next run starts its count afresh.
    emu.ClearFaults();
    pc->FFailures = QStringList();
    pc->Timeouts.Reply = kReplyWaitMs;
    Send();
    EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    EXPECT_EQ(Count(0x18), 1);
}

// Any frame, even a refusal or another command's, between records that get none starts the count
// again: each silent record keeps its own line and the run goes to its end.
TEST_F(SendConfig, APanelAnsweringWronglyBetweenSilencesIsNotTakenForGone)
{
    // The replies that come, before the silences and after them, have all the time a loaded
    // machine may need; each silence ends its wait as soon as the emulator has chosen it.
    ExpireWaitsOnSilence();
    for (F wrong : {F::AnswerZero, F::WrongCommand}) {
        SCOPED_TRACE(int(wrong));
        emu.Requests.clear();
        pc->FFailures = QStringList();
        pc->Timeouts.Reply = kAnsweredWaitMs;
        // Local outputs 5 and 6 silent, 7 answered wrongly once and then silent, 8 and 9 silent.
        const auto after = SendFrom(PanelCmd::LocalOutput, Bytes({4}), [&] {
            emu.Inject(F::Drop, 2 * TfrmPC::RecordTries);
            emu.Inject(wrong);
            emu.Inject(F::Drop, 3 * TfrmPC::RecordTries - 1);
        });
        QStringList expected;
        for (int output = 5; output <= 9; ++output)
            expected << QStringLiteral("Node 3 Unable to program Local Output%1").arg(output);
        expected << "Node 3  Panel configuration invalid, Programming errors occurred";
        EXPECT_EQ(Lines(), expected);
        EXPECT_EQ(Count(0x15), 15 + 5 * (TfrmPC::RecordTries - 1));
        EXPECT_EQ(Headers(CEKind::Test), 1);
    }
}

TEST_F(SendConfig, LongUserMessagesAreCutInTheProject)
{
    // Every request is answered: the waits can be as long as a loaded machine needs.
    SetWaits(kAnsweredWaitMs);
    ExpireWaitsOnSilence();
    net.FUserMessages[12] = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    Send();
    EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    EXPECT_EQ(net.FUserMessages[12], QStringLiteral("ABCDEFGHIJKLMNO"));
    ASSERT_NE(panel().Written(0x19), nullptr);
    EXPECT_EQ(panel().Written(0x19)->Text, UserMessagesRecord(net.FUserMessages).Text);
}

TEST_F(SendConfig, RangeCountsEveryStep)
{
    net.FNodes->FindNode(Attached);
    net.FNodes->FRecord.LoopCount = 0;
    net.FNodes->Post();
    int steps = 0;
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [&](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == 0x03)
            steps = trans->pgbCurrentTrans->maximum();
    });
    Send();
    EXPECT_EQ(steps, 1 + 1 + 1 + 25);
    EXPECT_EQ(Count(0x16), 0);
}

// A change time in the hour the local clock skips is sent as stored: New York's clocks spring
// forward from 02:00 to 03:00 on 8 March 2026.
TEST_F(SendConfig, AChangeTimeInTheHourTheClockSkipsIsSentAsStored)
{
    TimeZoneScope newYork("America/New_York");
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    net.FNodes->FRecord.ChangeTime = StampOf(QDate(2026, 3, 8), QTime(2, 30));
    ASSERT_TRUE(net.FNodes->Post());
    Send();
    EXPECT_TRUE(Lines().isEmpty()) << All().toStdString();
    EXPECT_EQ(panel().Clock, "202603080230");
}

// The panel's records as stored equal what the project gives: the fields of the records that
// carry the network, class B, clock and local point settings are read back one by one; the other
// panel records are compared with their layouts whole. The cuts the records make on purpose: user
// action messages 10 to 19 keep 15 characters, and the time stamp keeps minutes.
TEST_F(SendConfig, RoundTripStoresTheProject)
{
    panel().CommsVersion = "4.89";  // the test is the last entry sent
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    for (int k = 0; k < 5; ++k)
        net.FNodes->FRecord.NetworkEvent(k, Attached) = quint16(100 + k);
    net.FNodes->FRecord.NetworkStartNode = 1;
    net.FNodes->FRecord.NetworkEndNode = 9;
    net.FNodes->FRecord.ChangeTime = DateTimeToStamp(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    ASSERT_TRUE(net.FNodes->Post());
    ASSERT_TRUE(net.FNodes->FLocalIO->FindType(net.FNodes->FRecNo, 0));
    net.FNodes->FLocalIO->FRecord.Zone = 7;
    net.FNodes->FLocalIO->FRecord.Location = QStringLiteral("Door");
    ASSERT_TRUE(net.FNodes->FLocalIO->Post());

    // The last entry's cause lies on another panel: describing it moves the panel table's cursor
    // there just before the time stamp.
    const int elsewhere = AddPanel("Panel 7", Behind, 1);
    net.FNodes->FRecord.ChangeTime = DateTimeToStamp(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(net.FNodes->Post());
    ASSERT_TRUE(net.FTests->First());
    net.FTests->FRecord.InputDevices.Set(0, elsewhere);
    ASSERT_TRUE(net.FTests->Post());

    Send();
    ASSERT_TRUE(Lines().isEmpty()) << All().toStdString();
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    const RNodeRec p = net.FNodes->FRecord;

    const TEmuWrite* net3 = panel().Written(0x2B, Bytes({Attached}));
    ASSERT_NE(net3, nullptr);
    EXPECT_EQ(net3->Text.mid(0, 4).toInt(), Attached);
    EXPECT_NE(panel().Written(0x2B, Bytes({Behind})), nullptr);
    EXPECT_EQ(net3->Text.mid(4, 4).toInt(), 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(net3->Text.mid(8 + 4 * k, 4).toInt(), p.NetworkEvent(k, Attached));
    ASSERT_NE(panel().Written(0x0B), nullptr);
    EXPECT_EQ(panel().Written(0x0B)->Text, "0109");
    EXPECT_EQ(panel().Clock, "202603040506");
    const TEmuWrite* input = panel().Written(0x14, Bytes({0}));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->Text.left(3).toInt(), 7);
    EXPECT_EQ(input->Text.mid(3, 4), "Door");

    const TCommsVersion v(4.89);
    EXPECT_EQ(panel().Written(0x13)->Text, PanelDataRecord(p, v, 256, PanelSoundersOf(*net.FNodes, p)).Text);
    EXPECT_EQ(panel().Written(0x55)->Text, PanelOptionsRecord(p, false).Text);
    EXPECT_EQ(panel().Written(0x72)->Text, PanelSettingsRecord(p).Text);
    EXPECT_EQ(panel().Written(0x19)->Text, UserMessagesRecord(net.FUserMessages).Text);
    EXPECT_NE(panel().Written(0x16, Bytes({0, 5})), nullptr);
    EXPECT_EQ(panel().CEEntries.size(), 3u);
}

}  // namespace

namespace {

// Paced as a 19,200 baud line, every byte either way costs 1/1,920 s, escapes included: the
// request is taken once its last byte is in, and the reply is there once its last byte is.
TEST_F(CommsTest, PacedEmulatorTakesTheLineTime)
{
    constexpr qint64 kNsPerByte = 1000000000LL / 1920;
    emu.SetBaud(19200);
    const QByteArray starts(20, char(0xDB));  // each goes as two bytes
    const qint64 before = emu.Now();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(pc->SendPacket(Attached, 0x2D, starts));
    ASSERT_TRUE(pc->WaitReply(kReplyWaitMs));
    const qint64 elapsed = clock.nsecsElapsed();
    ASSERT_EQ(emu.Requests.size(), 1u);
    EXPECT_EQ(emu.Requests[0].Data, starts);
    EXPECT_GE(sentBytes, 46);
    EXPECT_GE(emu.Requests[0].AtNs - before, sentBytes * kNsPerByte);
    EXPECT_GE(elapsed, (sentBytes + emu.SentBytes) * kNsPerByte);
}

}  // namespace
