// The Delete command on everything but loop devices and I/O modules: a panel's refusals in their
// order, a panel's modem, dialer and repeater, cause-and-effect entries and groups, and the member
// and use rows of the list beside the tree. Driven through a fake main window with a real project
// and tree; every message and list window is scripted.
#include <functional>
#include <map>
#include <memory>

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cause_effect/ZpCECommands.h"
#include "model/TimeStamp.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryCounts.h"
#include "model/WEntryMembers.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProjectInvariants.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpStrings.h"

namespace {

// The three headings are compared with the label of the list window. The texts that follow them
// are those of plain message boxes, where "\r" is a line break.
const QString kLoopsUsedHeading =
    QStringLiteral("You cannot delete the panel because the Loops are used in the following Disablements :-");
const QString kPanelIOHeading =
    QStringLiteral("You can not delete the panel because the Local IO is used in the following Cause and Effect:-");
const QString kGroupUsedHeading =
    QStringLiteral("The Group is used in a Cause And Effect. Remove it from the Cause and Effects, and try again.:-");
const QString kSingleLoop = QStringLiteral("Please Create a New Project if a New Panel Protocol is required");
const QString kModulesLeft = QStringLiteral(
    "The panel you are trying to delete still has\rI/O Modules installed\rDelete all I/O Modules from this panel and "
    "try again.");
const QString kDevicesLeft = QStringLiteral(
    "The panel you are trying to delete still has\rdevices installed to 1 or more of it's loops.\rDelete all devices "
    "from loops attached to this panel and try again.");
const QString kLastEntry = QStringLiteral("You Cannot Delete the Last entry in a Cause and Effect");

// Finds the lowest type of the protocol whose template has a single sub-address and is not for the
// USA only, or -1 when there is none. With such a type a device and its point correspond one to
// one, which AddPoint relies on.
int OnePointType(char protocol)
{
    for (int type = 0; type < 512; ++type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        if (t.Protocol == protocol && t.SubAddressCount == 1 && t.USAOnly == 0)
            return type;
    }
    return -1;
}

// What the list window showed.
struct TShownList {
    QString Heading;
    QStringList Lines;
    // True when OK is the one button of the three on offer, with Remove and Cancel hidden: the
    // window then informs and gives no way to go on with the deletion.
    bool CloseOnly = false;
};

}  // namespace

// A case adds panels first, then points and entries, then calls ShowTree, selects a node or row
// and runs Delete. The order matters: the entry helpers take filler points from the first panel,
// and the tree shows what the project held when it was built.
class DeleteCommand : public ::testing::Test {
public:  // the tables' cases arrange their projects through it
    QTemporaryDir dir;
    std::unique_ptr<FakeMainContext> ctx;
    int projects = 0;  // a table of cases makes a fresh project for each
    // Record of the device AddPoint made last. AddPoint returns the point's record, while tree
    // keys need the device's, so a caller wanting the first of two devices must read this before
    // adding the second.
    int lastDevice = -1;

    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        // The product mode is a global that one case sets to 1. It is put back on both sides of a
        // case, so the next one does not inherit it.
        gProductMode = 0;
        ctx = std::make_unique<FakeMainContext>();
        // The temporary folder lasts for the whole test while SetUp may run many times in it.
        // Counting up gives site1, site2 and so on, and no project meets the files of an earlier
        // one.
        const QString folder = dir.filePath(QStringLiteral("site%1").arg(++projects));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(net().CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
    }
    void TearDown() override
    {
        // The list window is a global that outlives a case. It is deleted while the main window's
        // context still exists, and the pointer is cleared so that nothing later uses the deleted
        // window. Deleting null is harmless when no list was shown.
        delete frmStrings;
        frmStrings = nullptr;
        ctx.reset();
        gProductMode = 0;
        // An empty function takes away the fixed clock a case may have set.
        SetClockForTests({});
    }

    TNetwork& net() { return ctx->network; }
    TNetNode& nodes() { return *net().FNodes; }

    // Adds a panel and returns its record number, which is not its node number: the first panel
    // made has record 0 and usually node number 1. The offset shifts the loop numbers shown to the
    // user.
    int AddPanel(int nodeNumber, int loops = 2, int loopOffset = 0)
    {
        EXPECT_TRUE(net().AddNode(QStringLiteral("Panel %1").arg(nodeNumber), QStringLiteral("H"),
                                  GetProductMode() == 1, false));
        const int recNo = nodes().FRecNo;
        nodes().FRecord.NodeNumber = uint16_t(nodeNumber);
        nodes().FRecord.LoopCount = uint16_t(loops);
        nodes().FRecord.LoopOffset = uint16_t(loopOffset);
        nodes().Post();
        nodes().SetLoopCount(0, 'H');
        // Goes back to the new panel after the loops have been made, so that callers can go on to
        // use nodes().FRecord as this panel's record.
        nodes().GotoRecord(recNo);
        return recNo;
    }
    // Turns a panel's record number and a loop number counted from 0 into the loop's record
    // number, which is what disablements and tree keys hold.
    int Loop(int panel, int loopNumber)
    {
        EXPECT_TRUE(nodes().FLoops->FindLoop(panel, loopNumber));
        return nodes().FLoops->FRecNo;
    }
    // A one-point device; its point's sub-device record, set to the kind and input action.
    int AddPoint(int panel, int loopNumber, int address, int kind = DeviceKindSensor, int inputAction = 0)
    {
        const int loop = Loop(panel, loopNumber);
        EXPECT_TRUE(nodes().AddDevice({panel}, {loop}, {OnePointType('H')}, address, 1, QStringLiteral("Hall")));
        TDevice& devices = *nodes().FLoops->FDevices;
        lastDevice = devices.FRecNo;
        // The kind and input action are set straight in the record that At gives by reference. As
        // the type has one sub-address, the device's first sub-device record is the whole of it.
        RSubDeviceRec& point = devices.FSubDevices->At(devices.FRecord.FirstSubDevice);
        point.Kind = uint16_t(kind);
        point.InputAction = uint16_t(inputAction);
        return devices.FRecord.FirstSubDevice;
    }
    // Gives the record of one of the panel's own inputs or outputs by its type number. In these
    // tests 0 to 2 serve as inputs and 10 to 12 as outputs.
    int PanelPoint(int panel, int lioType)
    {
        EXPECT_TRUE(nodes().FLocalIO->FindType(uint16_t(panel), lioType));
        return nodes().FLocalIO->FRecNo;
    }

    // The caller's Add call is an argument and so has run before the body starts, which is why
    // table.FRecord is already the new entry. The member counts are derived from the lists and
    // must be brought up to date after filling and before Post.
    template <typename Table, typename Fill>
    int AddEntry(bool added, Table& table, Fill fill)
    {
        EXPECT_TRUE(added);
        fill(table.FRecord);
        CountMembers(table.FRecord);
        EXPECT_TRUE(table.Post());
        return table.FRecNo;
    }
    // The tree mends or drops an entry without a cause and an effect: a side the case leaves empty
    // gets a panel point of the first panel, or zone 1.
    int AddAction(const QString& name, std::function<void(RActionRec&)> fill = [](RActionRec&) {})
    {
        // Types 2 and 12 are kept for filling, while the cases use 0, 1, 10 and 11, so a filler is
        // not mistaken for a member under test. They belong to the first panel, so they do not
        // count as uses of a second panel that a case wants to delete.
        const int input = PanelPoint(0, 2);
        const int output = PanelPoint(0, 12);
        return AddEntry(net().AddAction(name), *net().FActions, [&](RActionRec& r) {
            fill(r);
            // Counting here tells which side the case left empty. With two inputs and no output,
            // InputCount is 2 and OutputCount 0, so just the output filler goes in; AddEntry then
            // counts again and gets 2 and 1.
            CountMembers(r);
            if (r.InputCount == 0)
                r.InputLocalIO.Set(0, input);
            if (r.OutputCount == 0)
                r.OutputLocalIO.Set(0, output);
        });
    }
    int AddDisablement(const QString& name, std::function<void(RDisableRec&)> fill = [](RDisableRec&) {})
    {
        const int filler = PanelPoint(0, 2);
        return AddEntry(net().AddDisablement(name), *net().FDisablements, [&](RDisableRec& r) {
            fill(r);
            CountMembers(r);
            if (r.InputCount == 0)
                r.InputLocalIO.Set(0, filler);
            // The second argument is the zone number, not a record: zone 1 stands as the thing
            // disabled when the case names nothing.
            if (r.OutputCount == 0)
                r.DisabledZones.Set(0, 1);
        });
    }
    int AddTest(const QString& name, std::function<void(RTestRec&)> fill = [](RTestRec&) {})
    {
        const int filler = PanelPoint(0, 2);
        return AddEntry(net().AddTest(name), *net().FTests, [&](RTestRec& r) {
            fill(r);
            CountMembers(r);
            if (r.InputCount == 0)
                r.InputLocalIO.Set(0, filler);
            if (r.OutputCount == 0)
                r.TestZones.Set(0, 1);
        });
    }
    // A group gets a single input, with no output side to fill.
    int AddGroup(const QString& name)
    {
        const int input = PanelPoint(0, 2);
        return AddEntry(net().AddGroup(name), *net().FGroups, [input](RGroupRec& r) { r.InputLocalIO.Set(0, input); });
    }
    // No filler is added here, so the caller has to supply the area's members.
    int AddArea(const QString& name, std::function<void(RAreaRec&)> fill)
    {
        return AddEntry(net().AddArea(name), *net().FAreas, fill);
    }
    // Returns the header's record number. That is the number FindMode and AppendEntry take and the
    // one in the mode's tree key.
    int AddMode(const QString& name)
    {
        EXPECT_TRUE(net().AddMode(name));
        return net().FModes->FHeader.RecNo;
    }

    // A fresh project of a panel, an action "Keeps" and the entry `add` makes, its tree shown and
    // the entry of that kind selected; the entry's record number.
    int SelectFreshEntry(char kind, const std::function<int(DeleteCommand&)>& add)
    {
        TearDown();
        SetUp();
        AddPanel(1);
        // A second entry that stays, so the deletion does not empty the project of entries. It
        // also makes the action count 2 when the entry under test is an action.
        AddAction(QStringLiteral("Keeps"));
        const int n = add(*this);
        ShowTree();
        Select(MakeKey(kind, n));
        return n;
    }
    // Must follow the arranging and precede the selecting. Building the tree can leave traces in
    // the fake window, so the calls and the modified flag are cleared after it.
    void ShowTree()
    {
        ctx->navigator->BuildNavigator();
        ctx->calls.clear();
        ctx->modified = false;
    }
    TNavNode* Node(const QString& key) { return ctx->navigator->Model().FindKey(key); }
    void Select(const QString& key)
    {
        TNavNode* node = Node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // Selecting a node also forgets the selected row. Otherwise the command could act on a row
        // left over from an earlier step instead of on the node.
        ctx->navigator->SelectNode(node);
        ctx->listKey.clear();
    }
    // The row `rowKey` selected in the list the node `holderKey` shows.
    void SelectRow(const QString& holderKey, const QString& rowKey)
    {
        // The holder has to be selected first, because Select empties listKey.
        Select(holderKey);
        ctx->listKey = rowKey;
    }

    // Runs Delete, answering the list window (when it comes) by noting what it showed and closing.
    TShownList DeleteWithList()
    {
        TShownList shown;
        DialogScript script;
        // The window's contents are copied before OK is clicked, while it is still open. If no
        // list window comes, the result keeps its empty heading and the caller's comparison fails
        // on it.
        script.Form("frmStrings", [&shown](QDialog* d) {
            auto& f = static_cast<TfrmStrings&>(*d);
            // isVisibleTo asks whether a button would show once its window does, so the answer
            // depends on what the command hid and not on the window being on screen.
            shown = {f.lblMsg->text(), f.Lines(),
                     f.cmdOK->isVisibleTo(&f) && !f.cmdRemove->isVisibleTo(&f) && !f.cmdcancel->isVisibleTo(&f)};
            f.cmdOK->click();
        });
        ctx->Config().actDeleteExecute();
        return shown;
    }
    // Runs Delete with one message expected, compared by its full text, and answers it with the
    // given button. Refusals and questions both go through here; a refusal is answered with mrOk.
    void DeleteAnswering(const QString& question, int answer)
    {
        DialogScript script;
        script.Message(question, answer);
        ctx->Config().actDeleteExecute();
    }
    // The bytes of every record file of the project, by name.
    std::map<QString, QByteArray> RecordFiles()
    {
        // The bytes are read from disk and not from the tables, so comparing two snapshots shows
        // what was really written.
        std::map<QString, QByteArray> files;
        for (const QString& name : net().RecordFileNames())
            files[name] = ReadBytes(net().GetFolder() + name);
        return files;
    }
    void ExpectRecordFiles(const std::map<QString, QByteArray>& files)
    {
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(ReadBytes(net().GetFolder() + name), bytes) << name.toStdString();
    }
    bool PanelLive(int panel)
    {
        // Reads into a record of its own and leaves the table's FRecord alone. A deleted panel may
        // still be readable, so its Deleted mark is tested as well.
        RNodeRec r{};
        return nodes().ReadRecord(panel, r) && r.Deleted == 0;
    }
};

// ---- Panels ------------------------------------------------------------------------------------

TEST_F(DeleteCommand, PanelRefusalsComeInTheirOrder)
{
    // A case expects either a box or a list, and an empty Message selects the list. Several cases
    // arrange two reasons at once, so the one reported shows the order of the tests: product mode,
    // modules, devices, loops in disablements, panel I/O.
    struct Case {
        const char* What;
        std::function<void(DeleteCommand&, int panel)> Arrange;
        QString Message;   // the refusal's box, or empty
        TShownList List;   // the refusal's list, or no heading
    };
    // Makes the disablement "Night" holding the given loops in consecutive slots. The same loop
    // may be given twice and then takes two slots.
    const auto disableLoops = [](DeleteCommand& t, std::vector<int> loops) {
        t.AddDisablement(QStringLiteral("Night"), [&](RDisableRec& r) {
            for (size_t i = 0; i < loops.size(); ++i)
                r.DisabledLoops.Set(int(i), loops[i]);
        });
    };
    // Loops are shown as number + offset + 1: with an offset of 4, loop 0 is "Loop 5" and loop 1
    // is "Loop 6". "Weekend" is made after "Night" but listed before it, because the lines follow
    // the panel's loops and its loop comes first.
    const std::vector<Case> cases = {
        {"single-loop project", [](DeleteCommand&, int) { gProductMode = 1; }, kSingleLoop, {}},
        {"I/O modules before devices",
         [](DeleteCommand& t, int panel) {
             t.AddPoint(panel, 0, 5);
             t.nodes().AddIOModule(panel, QStringLiteral("Relay"), 1, 1, false);
         },
         kModulesLeft, {}},
        {"devices on the second loop drop the first loop's disablement lines",
         [&](DeleteCommand& t, int panel) {
             disableLoops(t, {t.Loop(panel, 0)});
             t.AddPoint(panel, 1, 7);
         },
         kDevicesLeft, {}},
        {"a loop twice in one disablement gives two lines; loops shown with the panel's offset",
         [&](DeleteCommand& t, int panel) {
             disableLoops(t, {t.Loop(panel, 1), t.Loop(panel, 1)});
             t.AddDisablement(QStringLiteral("Weekend"), [&](RDisableRec& r) { r.DisabledLoops.Set(0, t.Loop(panel, 0)); });
         },
         {},
         {kLoopsUsedHeading,
          {"Disablement - Weekend - Loop 5", "Disablement - Night - Loop 6", "Disablement - Night - Loop 6"},
          true}},
        {"loops before panel I/O",
         [&](DeleteCommand& t, int panel) {
             disableLoops(t, {t.Loop(panel, 0)});
             const int p = t.PanelPoint(panel, 0);
             t.AddAction(QStringLiteral("Hall"), [p](RActionRec& r) { r.InputLocalIO.Set(0, p); });
         },
         {},
         {kLoopsUsedHeading, {"Disablement - Night - Loop 5"}, true}},
        {"panel I/O uses by kind of entry, modes included",
         [](DeleteCommand& t, int panel) {
             // One input is used by three kinds of entry and one output by the action. The lines
             // expected go point by point: the input's action, test and mode, then the output's
             // action, so "Hall" appears twice and not on neighbouring lines.
             const int in = t.PanelPoint(panel, 0);
             const int out = t.PanelPoint(panel, 10);
             t.AddTest(QStringLiteral("Weekly"), [in](RTestRec& r) { r.InputLocalIO.Set(0, in); });
             t.AddAction(QStringLiteral("Hall"), [in, out](RActionRec& r) {
                 r.InputLocalIO.Set(0, in);
                 r.OutputLocalIO.Set(0, out);
             });
             const int mode = t.AddMode(QStringLiteral("Night"));
             // FindMode makes the mode's header current before it is changed. Its counts are
             // refreshed by hand here, because modes do not go through AddEntry.
             ASSERT_TRUE(t.net().FModes->FindMode(mode));
             t.net().FModes->FHeader.InputLocalIO.Set(0, in);
             CountMembers(t.net().FModes->FHeader);
             ASSERT_TRUE(t.net().FModes->Post(0));
         },
         {},
         {kPanelIOHeading,
          {"Action - Hall - " + GetLocalIOName(0, false), "Test Mode - Weekly - " + GetLocalIOName(0, false),
           "Mode - Night - " + GetLocalIOName(0, false), "Action - Hall - " + GetLocalIOName(10, false)},
          true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        AddPanel(1);
        // The panel to delete is the second one, with two loops and an offset of 4. The first
        // holds the filler points, so the uses found on the second are those the case arranged.
        const int panel = AddPanel(2, 2, 4);
        c.Arrange(*this, panel);
        ShowTree();
        Select(PanelNodeKey(panel, false));
        if (!c.Message.isEmpty()) {
            DeleteAnswering(c.Message, mrOk);
        } else {
            const TShownList shown = DeleteWithList();
            EXPECT_EQ(shown.Heading, c.List.Heading);
            EXPECT_EQ(shown.Lines, c.List.Lines);
            EXPECT_TRUE(shown.CloseOnly);
        }
        // Whatever the reason, a refusal leaves the panel's record live, the project unmarked and
        // the node in the tree.
        EXPECT_TRUE(PanelLive(panel));
        EXPECT_FALSE(ctx->modified);
        EXPECT_NE(Node(PanelNodeKey(panel, false)), nullptr);
    }
}

// The same selection serves both answers. No must leave it in place with nothing marked, so Yes
// can follow without selecting again; Yes removes the record and the node together.
TEST_F(DeleteCommand, PanelGoesOnlyAfterYes)
{
    AddPanel(1);
    const int panel = AddPanel(2);
    ShowTree();
    Select(PanelNodeKey(panel, false));
    const QString question = QStringLiteral("Are you sure you want to permanently delete Network Node\rPanel 2");

    DeleteAnswering(question, mrNo);
    EXPECT_TRUE(PanelLive(panel));
    EXPECT_FALSE(ctx->modified);

    DeleteAnswering(question, mrYes);
    EXPECT_FALSE(PanelLive(panel));
    EXPECT_TRUE(ctx->modified);
    EXPECT_EQ(Node(PanelNodeKey(panel, false)), nullptr);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

// ---- Modem, dialer, repeater ------------------------------------------------------------------

TEST_F(DeleteCommand, ModemAndDialerClearTheirFieldsAndLeaveTheOther)
{
    const int panel = AddPanel(1);
    // A reference to the panel's current record, so the assignments that follow fill the table's
    // buffer and take effect with Post.
    RNodeRec& r = nodes().FRecord;
    r.ModemAttached = 1;
    r.DialerFitted = 1;
    r.SiteNumber = QStringLiteral("01234");
    for (int i = 0; i < 4; ++i) {
        r.DialerPhone[i] = QStringLiteral("555%1").arg(i);
        r.DialerAccount[i] = QStringLiteral("A%1").arg(i);
        r.AccountContactId[i] = 1;
    }
    // The line monitors start at 0 because removing the dialer sets them to 1, unlike the other
    // dialer fields, which are emptied. Starting from the opposite value makes the change visible.
    r.LineMonitor1 = 0;
    r.LineMonitor2 = 0;
    std::fill(std::begin(r.DialerReportFlags), std::end(r.DialerReportFlags), uint8_t(1));
    // This value has to survive the removal of the dialer, though it sits in the same record as
    // the fields that are cleared.
    r.RingsBeforeAnswer = 9;
    ASSERT_TRUE(nodes().Post());
    ShowTree();
    // Reads the panel afresh on each call, so the checks do not look at the buffer filled above.
    const auto read = [this, panel] {
        RNodeRec now{};
        EXPECT_TRUE(nodes().ReadRecord(panel, now));
        return now;
    };

    // The dialer has the node 'v' and the modem 'q'. The dialer goes first, while a modem is
    // fitted, so that clearing one can be seen to spare the other.
    Select(MakeKey('v', panel));
    DeleteAnswering(QStringLiteral("Are you sure you want to remove the Dialer from this Panel?"), mrNo);
    EXPECT_EQ(read().DialerFitted, 1);
    DeleteAnswering(QStringLiteral("Are you sure you want to remove the Dialer from this Panel?"), mrYes);
    RNodeRec now = read();
    EXPECT_EQ(now.DialerFitted, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(now.DialerPhone[i].str(), QString());
        EXPECT_EQ(now.DialerAccount[i].str(), QString());
        EXPECT_EQ(now.AccountContactId[i], 0);
    }
    EXPECT_EQ(now.LineMonitor1, 1);
    EXPECT_EQ(now.LineMonitor2, 1);
    for (uint8_t flag : now.DialerReportFlags)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(now.RingsBeforeAnswer, 9);
    // The modem keeps its number and stays in the rebuilt tree; the dialer's node is gone.
    EXPECT_EQ(now.ModemAttached, 1);
    EXPECT_EQ(now.SiteNumber.str(), QStringLiteral("01234"));
    EXPECT_EQ(Node(MakeKey('v', panel)), nullptr);
    EXPECT_NE(Node(MakeKey('q', panel)), nullptr);
    EXPECT_TRUE(ctx->modified);

    // The modem's removal clears its mark and the site number, which the dialer's removal had to
    // leave in place.
    Select(MakeKey('q', panel));
    DeleteAnswering(QStringLiteral("Are you sure you want to remove the Modem from this Panel?"), mrYes);
    now = read();
    EXPECT_EQ(now.ModemAttached, 0);
    EXPECT_EQ(now.SiteNumber.str(), QString());
    EXPECT_EQ(Node(MakeKey('q', panel)), nullptr);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(DeleteCommand, RepeaterLeavesItsChannelWithoutAsking)
{
    const int panel = AddPanel(1);
    ASSERT_TRUE(nodes().AddIOModule(panel, QStringLiteral("Repeaters"), 1, 1, false));
    TIOChannel& channels = *nodes().FIOModules->FChannels;
    // Adding the module leaves it current, and its record number leads to its first channel. The
    // repeater is kept as a mark and a text on that channel and has no record of its own.
    ASSERT_TRUE(channels.FindFirstOfModule(uint16_t(nodes().FIOModules->FRecNo)));
    const int channel = channels.FRecNo;
    channels.FRecord.RepeaterFitted = 1;
    channels.FRecord.Location = QStringLiteral("Repeater Panel");
    ASSERT_TRUE(channels.Post());
    ShowTree();
    SelectRow(PanelNodeKey(panel, false), MakeKey('r', channel));

    // A script with nothing in it: the repeater is expected to go without a question.
    DialogScript none;
    ctx->Config().actDeleteExecute();
    // The channel is looked up again because the command may have moved the table. The channel
    // itself must still exist, with the repeater's mark and text cleared.
    ASSERT_TRUE(channels.GotoRecord(channel));
    EXPECT_EQ(channels.FRecord.RepeaterFitted, 0);
    EXPECT_EQ(channels.FRecord.Location.str(), QString());
    EXPECT_TRUE(ctx->modified);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

// A panel, a repeater and an entry go from the tree and list where they stand: the deletion ends by
// marking the project, with no tree rebuilt and no list refilled.
TEST_F(DeleteCommand, DeletionsEndMarkedWithTheTreeAndListAsTheyStand)
{
    struct Case {
        const char* What;
        // Arranges the project, selects the item and deletes it; the key of its node or row.
        std::function<QString(DeleteCommand&)> Delete;
    };
    // Each case does its own arranging and deleting and returns the key of what went. ShowTree
    // inside it empties the recorded calls, so those left at the end belong to the selection and
    // the deletion.
    const Case cases[] = {
        {"panel",
         [](DeleteCommand& t) {
             t.AddPanel(1);
             const int panel = t.AddPanel(2);
             t.ShowTree();
             t.Select(PanelNodeKey(panel, false));
             t.DeleteAnswering(QStringLiteral("Are you sure you want to permanently delete Network Node\rPanel 2"), mrYes);
             return PanelNodeKey(panel, false);
         }},
        {"repeater",
         [](DeleteCommand& t) {
             const int panel = t.AddPanel(1);
             EXPECT_TRUE(t.nodes().AddIOModule(panel, QStringLiteral("Repeaters"), 1, 1, false));
             TIOChannel& channels = *t.nodes().FIOModules->FChannels;
             EXPECT_TRUE(channels.FindFirstOfModule(uint16_t(t.nodes().FIOModules->FRecNo)));
             const int channel = channels.FRecNo;
             channels.FRecord.RepeaterFitted = 1;
             EXPECT_TRUE(channels.Post());
             t.ShowTree();
             t.SelectRow(PanelNodeKey(panel, false), MakeKey('r', channel));
             DialogScript none;
             t.ctx->Config().actDeleteExecute();
             return MakeKey('r', channel);
         }},
        {"action",
         [](DeleteCommand& t) {
             t.AddPanel(1);
             t.AddAction(QStringLiteral("Keeps"));
             const int action = t.AddAction(QStringLiteral("Stairs"));
             t.ShowTree();
             t.Select(MakeKey('G', action));
             t.DeleteAnswering(QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rStairs"),
                               mrYes);
             return MakeKey('G', action);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        const QString key = c.Delete(*this);
        // Marked modified once; the list may follow the tree's new selection, but nothing is rebuilt.
        QStringList ending;
        // Keeps the calls that mark, stamp or rebuild, and passes over the rest, such as a list
        // following the new selection. One "modified 1" must remain: a second mark, a stamp or
        // "refresh tree" would make the lists differ.
        for (const QString& call : ctx->calls)
            if (call.startsWith(u"modified") || call.startsWith(u"stamp") || call == u"refresh tree")
                ending << call;
        EXPECT_EQ(ending, QStringList{QStringLiteral("modified 1")});
        EXPECT_EQ(Node(key), nullptr);
    }
}

// ---- Entries and groups -------------------------------------------------------------------------

TEST_F(DeleteCommand, EntriesGoAfterTheirConfirmation)
{
    struct Case {
        char Kind;
        QString Question;
        std::function<int(DeleteCommand&)> Add;
        std::function<bool(DeleteCommand&, int)> Live;
    };
    // The kind letters are those of the tree keys: 'G' action, 'F' disablement, 'g' test, '1'
    // mode. Actions and modes are asked about in the same words. A mode is looked up with
    // FindMode, since its number is that of a header.
    const std::vector<Case> cases = {
        {'G', QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rStairs"),
         [](DeleteCommand& t) { return t.AddAction(QStringLiteral("Stairs")); },
         [](DeleteCommand& t, int n) { return t.net().FActions->GotoRecord(n); }},
        {'F', QStringLiteral("Are you sure you want to permanently delete Disablement\rStairs"),
         [](DeleteCommand& t) { return t.AddDisablement(QStringLiteral("Stairs")); },
         [](DeleteCommand& t, int n) { return t.net().FDisablements->GotoRecord(n); }},
        {'g', QStringLiteral("Are you sure you want to permanently delete Test Mode\rStairs"),
         [](DeleteCommand& t) { return t.AddTest(QStringLiteral("Stairs")); },
         [](DeleteCommand& t, int n) { return t.net().FTests->GotoRecord(n); }},
        {'1', QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rStairs"),
         [](DeleteCommand& t) { return t.AddMode(QStringLiteral("Stairs")); },
         [](DeleteCommand& t, int n) { return t.net().FModes->FindMode(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const int n = SelectFreshEntry(c.Kind, c.Add);
        const QString key = MakeKey(c.Kind, n);

        // No comes first and must leave the entry live and the project unmarked, which also shows
        // that the selection alone changes nothing.
        DeleteAnswering(c.Question, mrNo);
        EXPECT_TRUE(c.Live(*this, n));
        EXPECT_FALSE(ctx->modified);

        DeleteAnswering(c.Question, mrYes);
        EXPECT_FALSE(c.Live(*this, n));
        EXPECT_TRUE(ctx->modified);
        EXPECT_EQ(Node(key), nullptr);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

// A deletion whose write the disk refuses leaves the entry live, in its files, its count and the
// tree, with its mode rows; the user hears why once the deletion has ended.
TEST_F(DeleteCommand, ADeletionTheDiskRefusesLeavesTheEntryAndSaysSo)
{
    struct Case {
        char Kind;
        QString Question;
        // A pointer to the member holding the file's name. The project is made anew for each case,
        // so the name is read from the current one when the write is to be refused.
        QString TNetwork::*File;
        std::function<int(DeleteCommand&)> Add;
        std::function<bool(DeleteCommand&, int)> Live;
    };
    // Live tests the count as well as the record: two actions are "Keeps" and "Stairs", the one
    // group is "Stairs", and the mode must keep the one row appended to it. A half-done deletion
    // would show in either.
    const std::vector<Case> cases = {
        {'G', QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rStairs"),
         &TNetwork::FActionFile, [](DeleteCommand& t) { return t.AddAction(QStringLiteral("Stairs")); },
         [](DeleteCommand& t, int n) { return t.net().FActions->GotoRecord(n) && t.net().ActionCount() == 2; }},
        {'y', QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rStairs"),
         &TNetwork::FGroupFile, [](DeleteCommand& t) { return t.AddGroup(QStringLiteral("Stairs")); },
         [](DeleteCommand& t, int n) { return t.net().FGroups->GotoRecord(n) && t.net().GroupCount() == 1; }},
        {'1', QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rStairs"),
         &TNetwork::FModeHdrFile,
         [](DeleteCommand& t) {
             const int mode = t.AddMode(QStringLiteral("Stairs"));
             EXPECT_TRUE(t.net().FModes->AppendEntry(mode));
             return mode;
         },
         [](DeleteCommand& t, int n) { return t.net().FModes->FindMode(n) && t.net().FModes->EntryCount() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const int n = SelectFreshEntry(c.Kind, c.Add);
        const QString key = MakeKey(c.Kind, n);
        // Taken after the entry is made and selected and before the refusal, so that any byte that
        // differs later was written by the failed deletion.
        const std::map<QString, QByteArray> before = RecordFiles();
        {
            // The refusal lasts for this block, so the checks after it work with a disk that
            // accepts writes again. The script expects the question first and the error second.
            const TOneWriteRefused refused(net().*c.File, 10);
            DialogScript script;
            script.Message(c.Question, mrYes);
            script.Message(kMemoryDataError);
            ctx->Config().actDeleteExecute();
            // Checks that both messages came. Without it a deletion that failed in silence could
            // pass, as the entry would be there all the same.
            EXPECT_TRUE(script.Done());
        }
        EXPECT_TRUE(c.Live(*this, n));
        EXPECT_NE(Node(key), nullptr);
        ExpectRecordFiles(before);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

// The area is reached as a row 'x' in its panel's list rather than as a node in the tree, and is
// confirmed in the same words as an action.
TEST_F(DeleteCommand, AnAreaGoesFromTheList)
{
    const int panel = AddPanel(1);
    const int p = AddPoint(panel, 0, 3);
    const int area = AddArea(QStringLiteral("Store"), [p](RAreaRec& r) { r.InputDevices.Set(0, p); });
    ShowTree();
    SelectRow(PanelNodeKey(panel, false), MakeKey('x', area));
    DeleteAnswering(QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rStore"), mrYes);
    EXPECT_FALSE(net().FAreas->GotoRecord(area));
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(DeleteCommand, GroupNamedByAnActionOrAnAreaStays)
{
    AddPanel(1);
    const int used = AddGroup(QStringLiteral("Floor 1"));
    const int free = AddGroup(QStringLiteral("Floor 2"));
    // The group is named in two ways, by the action's single reference and by a slot in the area's
    // list of groups. Both must count as uses, and the action is listed before the area.
    AddAction(QStringLiteral("Alarm"), [used](RActionRec& r) { r.GroupRef = used; });
    AddArea(QStringLiteral("Store"), [used](RAreaRec& r) { r.ActionGroups.Set(0, used); });
    ShowTree();

    Select(MakeKey('y', used));
    const TShownList shown = DeleteWithList();
    EXPECT_EQ(shown.Heading, kGroupUsedHeading);
    EXPECT_EQ(shown.Lines, QStringList({"Action - Alarm", "Area - Store"}));
    EXPECT_TRUE(shown.CloseOnly);
    EXPECT_TRUE(net().FGroups->GotoRecord(used));
    EXPECT_FALSE(ctx->modified);

    // The group nobody names goes after the usual question, so the refusal above depended on the
    // uses and not on the item being a group.
    Select(MakeKey('y', free));
    DeleteAnswering(QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rFloor 2"), mrYes);
    EXPECT_FALSE(net().FGroups->GotoRecord(free));
    EXPECT_EQ(Node(MakeKey('y', free)), nullptr);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(DeleteCommand, SummaryDeletesAnEntryThroughTheCommand)
{
    AddPanel(1);
    const int action = AddAction(QStringLiteral("Stairs"));
    ShowTree();
    // The folder is selected, not the action, so the key handed to the summary's delete is what
    // names the entry. The question must be the same as that of the Delete command.
    Select(ctx->navigator->CEFolderNode()->Key());
    DialogScript script;
    script.Message(QStringLiteral("Are you sure you want to permanently delete Cause and Effect \rStairs"), mrYes);
    ctx->CauseEffect().DeleteCEEntryFromSummary(MakeKey('G', action));
    EXPECT_FALSE(net().FActions->GotoRecord(action));
    EXPECT_EQ(Node(MakeKey('G', action)), nullptr);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

// ---- Member and use rows ----------------------------------------------------------------------

TEST_F(DeleteCommand, MemberRowTakesTheMemberOutButNeverTheLast)
{
    // The action starts with the two inputs a and b. Removing a takes InputCount from 2 to 1
    // without a question; removing b would leave no cause, so it is refused with a message and b
    // stays.
    const int panel = AddPanel(1);
    const int a = AddPoint(panel, 0, 3);
    const int b = AddPoint(panel, 0, 4);
    const int action = AddAction(QStringLiteral("Stairs"), [a, b](RActionRec& r) {
        r.InputDevices.Set(0, a);
        r.InputDevices.Set(1, b);
    });
    ShowTree();
    ASSERT_TRUE(net().FActions->GotoRecord(action));
    SelectRow(MakeKey('G', action), MakeKey('L', a));
    ctx->Config().actDeleteExecute();
    // The record is fetched again before each check, since the command may have left the table on
    // another entry.
    ASSERT_TRUE(net().FActions->GotoRecord(action));
    EXPECT_FALSE(net().FActions->FRecord.InputDevices.Holds(a));
    EXPECT_EQ(net().FActions->FRecord.InputCount, 1);
    EXPECT_TRUE(ProjectInvariantsHold(net()));

    // The action's node is still selected, so changing the row's key is enough to point the
    // command at the second member.
    ctx->listKey = MakeKey('L', b);
    DeleteAnswering(kLastEntry, mrOk);
    ASSERT_TRUE(net().FActions->GotoRecord(action));
    EXPECT_TRUE(net().FActions->FRecord.InputDevices.Holds(b));
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

// A member's removal whose write the disk refuses, from the entry's member row or the item's use
// row, leaves the member in its entry and the project as it was: not marked modified, no panel
// stamped for the next send. The user hears why once the deletion has ended.
TEST_F(DeleteCommand, AMemberRemovalTheDiskRefusesLeavesTheMemberAndSaysSo)
{
    struct Case {
        const char* What;
        // The row to delete, in the list of the action's or the point's device's node.
        std::function<void(DeleteCommand&, int action, int device, int point)> Select;
    };
    // The same membership is removed from its two ends: as the row 'L' of the point under the
    // action, and as the row 's' of the action under the point's device.
    const Case cases[] = {
        {"member row",
         [](DeleteCommand& t, int action, int, int point) {
             t.SelectRow(MakeKey('G', action), MakeKey('L', point));
         }},
        {"use row",
         [](DeleteCommand& t, int action, int device, int) {
             t.SelectRow(MakeKey('D', device), MakeKey('s', action));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        const int panel = AddPanel(1);
        const int a = AddPoint(panel, 0, 3);
        // Kept before the second AddPoint, which would replace it with the device of b.
        const int device = lastDevice;
        const int b = AddPoint(panel, 0, 4);
        const int action = AddAction(QStringLiteral("Stairs"), [a, b](RActionRec& r) {
            r.InputDevices.Set(0, a);
            r.InputDevices.Set(1, b);
        });
        const std::map<QString, QByteArray> before = RecordFiles();
        ASSERT_TRUE(nodes().GotoRecord(panel));
        // The panel's change time before the command. It is later compared for exact equality,
        // which is right for a value that must not have been written at all.
        const double changed = nodes().FRecord.ChangeTime;
        ShowTree();
        c.Select(*this, action, device, a);
        // A stamp of the panel now would carry a time of its own.
        SetClockForTests([] { return QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)); });
        {
            // The write to the action file is refused while the command runs. No question is
            // scripted, because removing a member does not ask; the error is the one message
            // expected.
            const TOneWriteRefused refused(net().FActionFile, 10);
            DialogScript script;
            script.Message(kMemoryDataError);
            ctx->Config().actDeleteExecute();
            EXPECT_TRUE(script.Done());
        }
        // Reading the action again shows that the table holds both members and the old count, and
        // the comparison of files shows the same for the disk.
        ASSERT_TRUE(net().FActions->GotoRecord(action));
        EXPECT_TRUE(net().FActions->FRecord.InputDevices.Holds(a));
        EXPECT_EQ(net().FActions->FRecord.InputCount, 2);
        EXPECT_FALSE(ctx->modified);
        ASSERT_TRUE(nodes().GotoRecord(panel));
        EXPECT_EQ(nodes().FRecord.ChangeTime, changed);
        ExpectRecordFiles(before);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

// A use row under an item takes the item out of the list of its entry that the row, the item's
// kind and its direction name, and out of no other.
TEST_F(DeleteCommand, UseRowTakesTheItemOutOfItsList)
{
    enum class Item { Point, Channel, PanelIO };
    struct Case {
        const char* What;
        Item Of;
        bool Input;
        int InputAction;
        char Row;
        // Named by the letter of the list's member row, as MemberRowList takes it.
        char List;  // the list it is in and leaves; 0: it is in none the row could name
    };
    const int kDisable = InputActionDisablement;
    // The row letter gives the kind of entry: 's' action, 't' disablement, 'u' test. Under 't' an
    // input whose action is disablement is a cause, while any other item is a thing disabled, so
    // the same row leads to different lists. Panel inputs and outputs share the list 'f'. An
    // output under a test has no list to leave, so the command must change nothing.
    const std::vector<Case> cases = {
        {"point input in an action", Item::Point, true, 0, 's', 'L'},
        {"point output in an action", Item::Point, false, 0, 's', 'Q'},
        {"disabling point in a disablement", Item::Point, true, kDisable, 't', 'V'},
        {"point input disabled", Item::Point, true, 0, 't', 'Z'},
        {"point output disabled", Item::Point, false, 0, 't', 'a'},
        {"point input in a test", Item::Point, true, 0, 'u', 'i'},
        {"point output under a test", Item::Point, false, 0, 'u', 0},
        {"channel input in an action", Item::Channel, true, 0, 's', 'M'},
        {"channel output in an action", Item::Channel, false, 0, 's', 'R'},
        {"disabling channel", Item::Channel, true, kDisable, 't', 'W'},
        {"channel input disabled", Item::Channel, true, 0, 't', 'b'},
        {"channel output disabled", Item::Channel, false, 0, 't', 'c'},
        {"channel input in a test", Item::Channel, true, 0, 'u', 'j'},
        {"channel output under a test", Item::Channel, false, 0, 'u', 0},
        {"panel input in an action", Item::PanelIO, true, 0, 's', 'O'},
        {"panel output in an action", Item::PanelIO, false, 0, 's', 'T'},
        {"disabling panel input", Item::PanelIO, true, kDisable, 't', 'X'},
        {"panel input disabled", Item::PanelIO, true, 0, 't', 'f'},
        {"panel output disabled", Item::PanelIO, false, 0, 't', 'f'},
        {"panel input in a test", Item::PanelIO, true, 0, 'u', 'k'},
        {"panel output under a test", Item::PanelIO, false, 0, 'u', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        const int panel = AddPanel(1);
        // The item, and another of its kind that keeps its entry's side from emptying.
        int item = -1;
        int other = -1;
        QString holder;
        switch (c.Of) {
        case Item::Point:
            item = AddPoint(panel, 0, 3, c.Input ? DeviceKindSensor : DeviceKindOutput, c.InputAction);
            // Taken between the two AddPoint calls, because the second moves lastDevice to the
            // other point's device.
            holder = MakeKey('D', lastDevice);
            other = AddPoint(panel, 0, 4, c.Input ? DeviceKindSensor : DeviceKindOutput, c.InputAction);
            break;
        case Item::Channel: {
            ASSERT_TRUE(nodes().AddIOModule(panel, QStringLiteral("Relay"), 1, 1, false));
            TIOChannel& channels = *nodes().FIOModules->FChannels;
            ASSERT_TRUE(channels.FindFirstOfModule(uint16_t(nodes().FIOModules->FRecNo)));
            // The first pass sets up the module's first channel as the item, the second the next
            // channel as the other. The record number is noted before moving on, as
            // FindNextOfModule changes the current channel.
            for (int* ch : {&item, &other}) {
                channels.FRecord.IsOutput = c.Input ? 0 : 1;
                channels.FRecord.InputAction = uint16_t(c.InputAction);
                ASSERT_TRUE(channels.Post());
                *ch = channels.FRecNo;
                channels.FindNextOfModule(uint16_t(nodes().FIOModules->FRecNo));
            }
            holder = MakeKey('I', item);
            break;
        }
        case Item::PanelIO: {
            TLocalIO& points = *nodes().FLocalIO;
            item = PanelPoint(panel, c.Input ? 0 : 10);
            other = PanelPoint(panel, c.Input ? 1 : 11);
            // Only the item is given the input action; the other point is there to keep the list
            // from emptying.
            ASSERT_TRUE(points.GotoRecord(item));
            points.FRecord.InputAction = uint16_t(c.InputAction);
            ASSERT_TRUE(points.Post());
            holder = MakeKey('p', item);
            break;
        }
        }
        // The entry of the row holds the item in the expected list; a row naming no list finds
        // the item in the test's only cause list of its kind.
        const char entry = c.Row == 's' ? 'G' : c.Row == 't' ? 'F' : 'g';
        // With no list named the result is null, and the fill falls back to the first cause list
        // of the item's kind.
        const TMemberRowList* list = MemberRowList(c.List);
        const TMemberKind kind = c.Of == Item::Point     ? TMemberKind::Point
                                 : c.Of == Item::Channel ? TMemberKind::Channel
                                                         : TMemberKind::LocalIO;
        // Generic, because it has to fill an action, a disablement or a test. Side, kind and
        // position among the lists of that kind pick the list; the item goes into slot 0 and the
        // other into slot 1.
        const auto fill = [&](auto& r) {
            const TMemberSide side = list ? list->Side : TMemberSide::Cause;
            const int nth = list ? list->Nth : 0;
            ASSERT_TRUE(WithMemberList(r, side, kind, nth, [&](auto& l) {
                // The callable is compiled for every type of list, those of zones too, so the
                // branch is taken at compile time. Landing on a zone list returns false and fails
                // the assertion.
                if constexpr (IsZoneWordList<std::remove_cvref_t<decltype(l)>>)
                    return false;
                else
                    return l.Set(0, item) && l.Set(1, other);
            }));
        };
        int n = -1;
        if (entry == 'G')
            n = AddAction(QStringLiteral("Uses"), fill);
        else if (entry == 'F')
            n = AddDisablement(QStringLiteral("Uses"), fill);
        else
            n = AddTest(QStringLiteral("Uses"), fill);
        // Looks through all lists of the item's kind in the entry, not just the expected one. An
        // item that had merely moved to another such list would still be found.
        const auto holds = [&](int member) {
            bool held = false;
            const auto look = [&](const auto& r) {
                MemberLists(r, [&](const auto& l, const TMemberListInfo& info) {
                    // Lists without a matching Holds are left out at compile time. The kind is
                    // compared too, since a point and a channel may have equal record numbers.
                    if constexpr (requires { l.Holds(int64_t(0)); })
                        held = held || (info.Kind == kind && l.Holds(member));
                });
            };
            if (entry == 'G' && net().FActions->GotoRecord(n))
                look(net().FActions->FRecord);
            else if (entry == 'F' && net().FDisablements->GotoRecord(n))
                look(net().FDisablements->FRecord);
            else if (entry == 'g' && net().FTests->GotoRecord(n))
                look(net().FTests->FRecord);
            return held;
        };
        // Makes sure the arrangement worked; otherwise an item that was never in the entry would
        // look like one that had been taken out.
        ASSERT_TRUE(holds(item));
        ShowTree();
        SelectRow(holder, MakeKey(c.Row, n));

        ctx->Config().actDeleteExecute();
        // The item must be gone exactly when the row names a list, and the project marked in just
        // those cases. The other member stays in all of them.
        EXPECT_EQ(holds(item), c.List == 0);
        EXPECT_TRUE(holds(other));
        EXPECT_EQ(ctx->modified, c.List != 0);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

// ---- Items Delete leaves alone ------------------------------------------------------------------

TEST_F(DeleteCommand, LoopsAndSubAddressesAreRefusedAndOtherItemsIgnored)
{
    const int panel = AddPanel(1);
    const int point = AddPoint(panel, 0, 3);
    ShowTree();
    SelectRow(MakeKey('D', lastDevice), MakeKey('E', point));
    {
        DialogScript script;
        script.Message(QStringLiteral("Individual Sub Devices can not be deleted."));
        ctx->Config().actDeleteExecute();
    }
    Select(MakeKey('C', Loop(panel, 0)));
    {
        DialogScript script;
        script.Message(QStringLiteral("Loops can not be deleted. Change the number of Loops via panel settings."));
        ctx->Config().actDeleteExecute();
    }
    for (const QString& key : {QStringLiteral("A0"), QStringLiteral("J0")}) {
        Select(key);
        // An empty script, since no message is expected for these items.
        DialogScript none;
        ctx->Config().actDeleteExecute();
    }
    EXPECT_FALSE(ctx->modified);
}

