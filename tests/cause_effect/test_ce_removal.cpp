// Where used, and taking members out of cause-and-effect entries, through the commands on a real
// project: the report's lines and keys, the member row's Delete and the removal of a whole device
// or I/O module before it is deleted.
#include <functional>
#include <memory>

#include <QPlainTextEdit>
#include <QPushButton>

#include "cause_effect/ZpCECommands.h"
#include "model/TimeStamp.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryMembers.h"
#include "model/WGroup.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpStrings.h"

namespace {

// The fake window on the fixture's project, its navigator included.
class ProjectContext : public FakeMainContext {
public:
    // The navigator is built in the body, after m_net is bound, because it works on that network.
    // The context keeps only a reference, so the network has to outlive it.
    explicit ProjectContext(TNetwork& net) : m_net(net)
    {
        navigator = std::make_unique<TNavigator>(m_net, *navigatorHost);
    }
    TNetwork& Network() override { return m_net; }

private:
    TNetwork& m_net;
};

const QString kUsedHeading = QStringLiteral("The selected item is used in the following Cause and Effect:-");
const QString kModuleHeading = QStringLiteral("This I/O Module has I/O Channels used in the following Cause and Effect:-");
const QString kLastEntry = QStringLiteral("You Cannot Delete the Last entry in a Cause and Effect");
const QString kDeviceKept =
    QStringLiteral("The Device Cannot be completely deleted due to it being the last present in 1 or more Cause and Effects.");

// A catalogue type of the protocol with that many points.
int TypeWithPoints(char protocol, int points)
{
    // The first match in the range is taken, and -1 tells the caller that no type fits. The point
    // count must match exactly: a type with more points is passed over.
    for (int type = 0; type < 512; ++type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        if (t.Protocol == protocol && t.SubAddressCount == points && t.USAOnly == 0)
            return type;
    }
    return -1;
}

// Reads the first slots as wide integers, so lists with different element types compare against
// one kind of literal. An empty slot reads as -1. The count is not checked against the list's
// size.
template <typename List>
QList<qint64> Slots(const List& list, int count)
{
    QList<qint64> values;
    for (int i = 0; i < count; ++i)
        values << qint64(list.Get(i));
    return values;
}

}  // namespace

class CERemoval : public CEProjectFixture {
protected:
    std::unique_ptr<ProjectContext> ctx;
    int panel = -1;

    // The project and its panel come before the context, whose navigator is built on that network.
    // The panel is node 3, the node AddNightMode writes into its row, so the two must change
    // together.
    void SetUp() override
    {
        CEProjectFixture::SetUp();
        MakeProject();
        panel = AddPanel(QStringLiteral("H"), 3, 2);
        ctx = std::make_unique<ProjectContext>(net);
    }
    void TearDown() override
    {
        // The list window outlives nobody's context.
        delete frmStrings;
        frmStrings = nullptr;
        // The context refers to the fixture's network and therefore goes before the base class
        // takes the project down.
        ctx.reset();
        CEProjectFixture::TearDown();
    }

    TCauseEffectCommands& commands() { return ctx->CauseEffect(); }

    // A device of `points` points on loop 0 at the address; its device record number.
    int AddDevice(int address, int points)
    {
        TNetNode& nodes = *net.FNodes;
        TLoop& loops = *nodes.FLoops;
        // Making loop 0 current gives the record number passed below. These checks use EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(loops.FindLoop(panel, 0));
        const int type = TypeWithPoints('H', points);
        EXPECT_GE(type, 0);
        EXPECT_TRUE(nodes.AddDevice({panel}, {loops.FRecNo}, {type}, address, 2, QStringLiteral("Hall")));
        // The table stands on the device just added, so its current record number is the new
        // device's.
        return loops.FDevices->FRecNo;
    }
    // The points of a device have consecutive record numbers from here: for a device at address
    // 12, FirstPoint + 1 is sub-address 12.01 and FirstPoint + 7 is 12.07.
    int FirstPoint(int device) { return net.FNodes->FLoops->FDevices->At(device).FirstSubDevice; }
    // The device's panel and loop made current, as the tree's selection leaves them.
    void StandOnDevice(int device)
    {
        // Panel, then loop, then device: each step picks the records the next one searches. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(net.FNodes->GotoRecord(panel));
        ASSERT_TRUE(net.FNodes->FLoops->FindLoop(panel, 0));
        ASSERT_TRUE(net.FNodes->FLoops->FDevices->GotoRecord(device));
    }

    // An action whose cause and effect lists get `fill`; its counts are the used slots.
    int AddAction(const QString& name, const std::function<void(RActionRec&)>& fill)
    {
        EXPECT_TRUE(net.AddAction(name));
        RActionRec& r = net.FActions->FRecord;
        // The callback edits the current record in place and nothing is stored until Post, so it
        // need not set the counts. With p and q as inputs and q as output, the loop over the lists
        // below gives an InputCount of 2 and an OutputCount of 1.
        fill(r);
        r.InputCount = 0;
        r.OutputCount = 0;
        MemberLists(r, [&r](const auto& list, const TMemberListInfo& info) {
            int used = 0;
            // The list type arrives as a const reference and is stripped before the test. Zone
            // words are counted one by one through GetZone, where a negative result means an empty
            // slot.
            if constexpr (IsZoneWordList<std::remove_cvref_t<decltype(list)>>) {
                for (int i = 0; i < std::remove_cvref_t<decltype(list)>::SlotCount; ++i)
                    used += list.GetZone(i) >= 0 ? 1 : 0;
            } else {
                used = list.CountUsed();
            }
            (info.Side == TMemberSide::Cause ? r.InputCount : r.OutputCount) += int16_t(used);
        });
        EXPECT_TRUE(net.FActions->Post());
        return net.FActions->FRecNo;
    }
    // Reads the entry again from its table and returns a copy, so the result shows what was stored
    // and stays valid when the table moves on.
    RActionRec Action(int recNo)
    {
        EXPECT_TRUE(net.FActions->GotoRecord(recNo));
        return net.FActions->FRecord;
    }
    int AddNightMode(int first, int last)
    {
        EXPECT_TRUE(net.AddMode(QStringLiteral("Night")));
        // The header's record number ties the appended row to the new mode; it is also the number
        // in the mode's '1' key.
        const int mode = net.FModes->FHeader.RecNo;
        EXPECT_TRUE(net.FModes->AppendEntry(mode));
        RModeEntryRec& row = net.FModes->FEntry;
        row.Node = 3;
        row.Loop = 0;  // loop numbers count from 0
        row.FirstAddress = first;
        // The last address belongs to the range: a row from 10 to 20 covers a device at 20, which
        // the area and mode test relies on.
        row.LastAddress = last;
        EXPECT_TRUE(net.FModes->Post(1));
        return mode;
    }
};

// The search goes point by point. 12.00 gives the mode, 12.01 gives Stairs, Lifts and the mode,
// 12.02 gives the mode again, and 12.07 gives Elsewhere without the mode. That makes six findings,
// with the mode repeated once for each of the three points its type counts.
TEST_F(CERemoval, WhereUsedOfADeviceListsEachSubAddressAndTheModesCoveringIt)
{
    const int device = AddDevice(12, 3);
    const int p = FirstPoint(device);
    const int first = AddAction("Stairs", [p](RActionRec& r) { r.InputDevices.Set(0, p + 1); });
    const int second = AddAction("Lifts", [p](RActionRec& r) { r.OutputDevices.Set(0, p + 1); });
    // Beyond the points its type counts, but still a point the device owns.
    const int elsewhere = AddAction("Elsewhere", [p](RActionRec& r) { r.InputDevices.Set(0, p + 7); });
    const int mode = AddNightMode(10, 20);
    StandOnDevice(device);

    {
        // Shown: the heading, one line per finding and Close alone.
        DialogScript script;
        // The callback runs while the window is open and has to end with the click on OK, which
        // closes it.
        script.Form("frmStrings", [](QDialog* d) {
            auto& f = static_cast<TfrmStrings&>(*d);
            EXPECT_EQ(f.lblMsg->text(), kUsedHeading);
            EXPECT_EQ(f.Lines(), QStringList({"Mode - Night", "Address 12.01 - Action - Stairs",
                                              "Address 12.01 - Action - Lifts", "Mode - Night", "Mode - Night",
                                              "Address 12.07 - Action - Elsewhere"}));
            // isVisibleTo asks whether the button would show along with the window, whatever the
            // state of the window itself.
            EXPECT_FALSE(f.cmdRemove->isVisibleTo(&f));
            EXPECT_FALSE(f.cmdcancel->isVisibleTo(&f));
            EXPECT_TRUE(f.cmdOK->isVisibleTo(&f));
            f.cmdOK->click();
        });
        EXPECT_TRUE(commands().ShowWhereUsedOf(MakeKey('D', device), true));
    }
    // The keys run parallel to the lines, repeats included, so the position of a line in the
    // window also finds its entry.
    EXPECT_EQ(commands().WhereUsedKeys(), QStringList({MakeKey('1', mode), MakeKey('G', first), MakeKey('G', second),
                                                       MakeKey('1', mode), MakeKey('1', mode),
                                                       MakeKey('G', elsewhere)}));
    // The device stays current for whoever asked.
    EXPECT_EQ(net.FNodes->FLoops->FDevices->FRecNo, device);

    // Silent: the keys alone, no window.
    EXPECT_TRUE(commands().ShowWhereUsedOf(MakeKey('D', device), false));
    EXPECT_EQ(commands().WhereUsedKeys().size(), 6);

    // One sub-address: its entries, in the point order, without an address.
    {
        DialogScript script;
        script.Form("frmStrings", [](QDialog* d) {
            auto& f = static_cast<TfrmStrings&>(*d);
            // The mode covers address 12, yet it is not listed when a single sub-address is asked
            // for; only the whole device brings it up.
            EXPECT_EQ(f.Lines(), QStringList({"Action - Stairs", "Action - Lifts"}));
            f.cmdOK->click();
        });
        EXPECT_TRUE(commands().ShowWhereUsedOf(MakeKey('E', p + 1), true));
    }
    // Used nowhere, or not an item entries name: nothing found, nothing shown, no keys.
    EXPECT_FALSE(commands().ShowWhereUsedOf(MakeKey('E', p + 2), true));
    EXPECT_FALSE(commands().ShowWhereUsedOf(MakeKey('B', panel), true));
    // The search before this one had left keys behind, so an empty list shows that a search
    // without findings clears them.
    EXPECT_TRUE(commands().WhereUsedKeys().isEmpty());
    // A key with its letter but no record number counts as nothing found.
    EXPECT_FALSE(commands().ShowWhereUsedOf(QStringLiteral("D"), true));
}

TEST_F(CERemoval, WhereUsedOfAModuleNamesTheChannel)
{
    const int module = AddModule(panel, 1, 1);
    const int channel3 = SetChannel(module, 3, false, 0);
    const int action = AddAction("Doors", [channel3](RActionRec& r) { r.InputChannels.Set(0, channel3); });
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Level 2")));
    net.FGroups->FRecord.InputChannels.Set(0, channel3);
    // Set by hand, because the recount in AddAction serves actions only.
    net.FGroups->FRecord.InputCount = 1;
    ASSERT_TRUE(net.FGroups->Post());
    const int group = net.FGroups->FRecNo;

    DialogScript script;
    script.Form("frmStrings", [](QDialog* d) {
        auto& f = static_cast<TfrmStrings&>(*d);
        EXPECT_EQ(f.lblMsg->text(), kModuleHeading);
        // The line names the channel by its number on the module, not by its record number, and
        // the action comes before the group.
        EXPECT_EQ(f.Lines(), QStringList({"Channel 03 - Action - Doors", "Channel 03 - Group - Level 2"}));
        f.cmdOK->click();
    });
    EXPECT_TRUE(commands().ShowWhereUsedOf(MakeKey('H', module), true));
    EXPECT_EQ(commands().WhereUsedKeys(), QStringList({MakeKey('G', action), MakeKey('y', group)}));
}

// A member row's Delete on the current action.
TEST_F(CERemoval, MemberRowDeleteKeepsTheLastMemberOfASide)
{
    const int a = AddPoint(panel, 0, 1, DeviceKindSensor, 0);
    const int b = AddPoint(panel, 0, 2, DeviceKindSensor, 0);
    // The value is 32773, which would turn negative in a signed 16-bit number and then look like
    // an empty slot. The row's key is therefore "S32773", and GetZone has to give back the same
    // number.
    const int zone = 64 * 512 + 5;  // a zone word of panel 64, above 32767
    struct Case {
        const char* what;
        std::function<void(RActionRec&)> fill;
        QString key;
        bool refused;
        QList<qint64> inputs;  // the first three input device slots afterwards
        int inputCount;
        int zoneAfter;  // the first effect zone afterwards
        bool modified;
    };
    // Removal empties slots without closing the gap: with a and b in slots 0 and 1, deleting a
    // leaves -1 and b. Every copy of the member goes, so a, b, a drops the count from 3 to 1. A
    // side's last member is refused, but the zone row may go because the effect side still has a
    // device.
    const Case cases[] = {
        {"last member", [a](RActionRec& r) { r.InputDevices.Set(0, a); }, MakeKey('L', a), true, {a, -1, -1}, 1, -1,
         false},
        {"one of two", [a, b](RActionRec& r) { r.InputDevices.Set(0, a); r.InputDevices.Set(1, b); }, MakeKey('L', a),
         false, {-1, b, -1}, 1, -1, true},
        {"duplicates",
         [a, b](RActionRec& r) {
             r.InputDevices.Set(0, a);
             r.InputDevices.Set(1, b);
             r.InputDevices.Set(2, a);
         },
         MakeKey('L', a), false, {-1, b, -1}, 1, -1, true},
        {"zone row",
         [a](RActionRec& r) {
             r.InputDevices.Set(0, a);
             r.OutputZones.SetZone(0, zone);
             r.OutputDevices.Set(0, a);
         },
         QStringLiteral("S%1").arg(zone), false, {a, -1, -1}, 1, -1, true},
        {"last effect zone", [a](RActionRec& r) { r.InputDevices.Set(0, a); r.OutputZones.SetZone(0, zone); },
         QStringLiteral("S%1").arg(zone), true, {a, -1, -1}, 1, zone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int action = AddAction(c.what, c.fill);
        // Cleared after the action is made, so that only the deletion can set the flag or add
        // calls.
        ctx->modified = false;
        ctx->calls.clear();
        {
            DialogScript script;
            if (c.refused)
                script.Message(kLastEntry);
            // The key names just the member. The entry it is taken from is the current action, the
            // one AddAction has left current.
            commands().DeleteCEEntryByList(c.key);
        }
        const RActionRec r = Action(action);
        EXPECT_EQ(Slots(r.InputDevices, 3), c.inputs);
        EXPECT_EQ(r.InputCount, c.inputCount);
        EXPECT_EQ(r.OutputZones.GetZone(0), c.zoneAfter);
        EXPECT_EQ(ctx->modified, c.modified);
        // A refused deletion must neither mark the project nor refill the list; the two effects go
        // together in every row.
        EXPECT_EQ(ctx->calls.contains("refresh list"), c.modified);
    }
}

TEST_F(CERemoval, DeviceRemovalKeepsALastMemberAndStopsTheDelete)
{
    const int device = AddDevice(12, 1);
    const int other = AddDevice(13, 1);
    const int p = FirstPoint(device);
    const int q = FirstPoint(other);
    // The device is the sole cause here, so it has to stay; in the next action q remains as a
    // cause and p can go. One call meets both cases.
    const int only = AddAction("Only input", [p, q](RActionRec& r) {
        r.InputDevices.Set(0, p);
        r.OutputDevices.Set(0, q);
    });
    const int shared = AddAction("Two inputs", [p, q](RActionRec& r) {
        r.InputDevices.Set(0, p);
        r.InputDevices.Set(1, q);
        r.OutputDevices.Set(0, q);
    });
    TfrmStrings list(nullptr, ctx.get());
    // The command finds the list window through this global pointer. It must be null again before
    // the test ends, since TearDown deletes whatever it points to and this window lives on the
    // stack.
    frmStrings = &list;
    list.SetMessage(kUsedHeading);
    StandOnDevice(device);
    {
        DialogScript script;
        script.Message(kDeviceKept);
        // False means the device must not be deleted. The removals that were possible are still
        // kept, as the second action shows.
        EXPECT_FALSE(commands().RemoveDeviceFromAllCE(device));
    }
    frmStrings = nullptr;
    EXPECT_EQ(Slots(Action(only).InputDevices, 1), QList<qint64>({p}));
    EXPECT_EQ(Action(only).InputCount, 1);
    EXPECT_EQ(Slots(Action(shared).InputDevices, 2), QList<qint64>({-1, q}));
    EXPECT_EQ(Action(shared).InputCount, 1);
    // The list window's Delete does not go on to delete the device.
    EXPECT_EQ(list.FDeleteAllowed, 0);
    // One action did change, so the project is marked although the removal as a whole was refused.
    EXPECT_TRUE(ctx->modified);
}

TEST_F(CERemoval, DeviceRemovalCoversAreasAndModes)
{
    const int device = AddDevice(12, 1);
    const int other = AddDevice(13, 1);
    const int p = FirstPoint(device);
    const int q = FirstPoint(other);
    ASSERT_TRUE(net.AddArea(QStringLiteral("Server room")));
    RAreaRec& area = net.FAreas->FRecord;
    area.InputDevices.Set(0, p);
    area.InputDevices.Set(1, q);
    area.OutputDevices.Set(0, q);
    // The counts are set to match the slots by hand: two causes and one effect. With q left on
    // both sides, taking p out empties neither.
    area.InputCount = 2;
    area.OutputCount = 1;
    ASSERT_TRUE(net.FAreas->Post());
    const int areaRecNo = net.FAreas->FRecNo;

    DialogScript script;  // no box expected
    // Only in an area: taken out, and the caller told that it was used.
    StandOnDevice(device);
    // The result says whether the device was free before the call, not whether the removal worked:
    // it is false here although the area gave the device up.
    EXPECT_FALSE(commands().RemoveDeviceFromAllCE(device));
    ASSERT_TRUE(net.FAreas->GotoRecord(areaRecNo));
    EXPECT_EQ(Slots(net.FAreas->FRecord.InputDevices, 2), QList<qint64>({-1, q}));
    EXPECT_EQ(net.FAreas->FRecord.InputCount, 1);
    EXPECT_TRUE(ctx->modified);
    // Asked again it is used nowhere: the caller may delete it.
    ctx->modified = false;
    StandOnDevice(device);
    EXPECT_TRUE(commands().RemoveDeviceFromAllCE(device));
    EXPECT_FALSE(ctx->modified);

    // A mode row ending at the device names it: found, the row stays, nothing changes.
    const int ended = AddDevice(20, 1);
    AddNightMode(10, 20);
    const int rows = net.FModes->FEntries.RecordCount();
    StandOnDevice(ended);
    // False does not imply a change: the mode row still names the address, so the caller must not
    // delete the device even though nothing was taken out or marked.
    EXPECT_FALSE(commands().RemoveDeviceFromAllCE(ended));
    EXPECT_EQ(net.FModes->FEntries.RecordCount(), rows);
    EXPECT_FALSE(ctx->modified);
}

TEST_F(CERemoval, ModuleRemovalTakesEveryChannelOut)
{
    const int module = AddModule(panel, 1, 1);
    const int c1 = SetChannel(module, 1, false, 0);
    const int c3 = SetChannel(module, 3, true, 0);
    const int a = AddPoint(panel, 0, 1, DeviceKindSensor, 0);
    const int action = AddAction("Doors", [a, c1, c3](RActionRec& r) {
        r.InputDevices.Set(0, a);
        r.InputChannels.Set(0, c1);
        r.OutputChannels.Set(0, c3);
        r.OutputDevices.Set(0, a);
    });
    ASSERT_TRUE(net.FNodes->FIOModules->FindRecNo(module));
    ASSERT_TRUE(net.FNodes->GotoRecord(panel));
    // The tree's selection names the module.
    ctx->Navigator().BuildNavigator();
    TNavNode* node = ctx->Navigator().Model().FindKey(MakeKey('H', module));
    ASSERT_NE(node, nullptr);
    ctx->Navigator().SelectNode(node);
    DialogScript script;  // no box expected
    // With -1 no device is named, and the selected module decides whose channels are taken out.
    EXPECT_FALSE(commands().RemoveDeviceFromAllCE(-1));
    const RActionRec r = Action(action);
    EXPECT_EQ(r.InputChannels.Get(0), -1);
    EXPECT_EQ(r.OutputChannels.Get(0), -1);
    // Each side held a channel and a device. Only the channel goes, so both counts fall from 2 to
    // 1 and the last-member rule is not met.
    EXPECT_EQ(r.InputCount, 1);
    EXPECT_EQ(r.OutputCount, 1);
    EXPECT_TRUE(ctx->modified);
}

// Taking members out stamps every panel and ends by marking the project; from a member row the list
// is refilled after it, while a device's removal leaves the list to the delete that follows it.
TEST_F(CERemoval, RemovalsEndStampedAndMarked)
{
    const int device = AddDevice(12, 1);
    const int other = AddDevice(13, 1);
    const int p = FirstPoint(device);
    const int q = FirstPoint(other);
    // Keeps the order of the calls and drops the unrelated ones. Stamp calls pass the filter as
    // well, so one turning up would fail the comparisons below.
    const auto endingOf = [this] {
        QStringList ending;
        for (const QString& call : ctx->calls)
            if (call.startsWith(u"modified") || call.startsWith(u"stamp") || call.startsWith(u"refresh"))
                ending << call;
        return ending;
    };
    const auto changeTime = [this] {
        // Moves to the panel again, so the time comes from the stored record and not from a record
        // loaded earlier.
        EXPECT_TRUE(net.FNodes->GotoRecord(panel));
        return net.FNodes->FRecord.ChangeTime;
    };
    const QDateTime later(QDate(2031, 5, 6), QTime(7, 8, 9));
    // A fixed clock makes the stamp an exact value that can be compared.
    SetClockForTests([later] { return later; });

    AddAction("Row", [p, q](RActionRec& r) {
        r.InputDevices.Set(0, p);
        r.InputDevices.Set(1, q);
        r.OutputDevices.Set(0, q);
    });
    ctx->calls.clear();
    commands().DeleteCEEntryByList(MakeKey('L', p));
    EXPECT_EQ(endingOf(), QStringList({QStringLiteral("modified 1"), QStringLiteral("refresh list")}));
    EXPECT_EQ(changeTime(), DateTimeToStamp(later));

    AddAction("Device", [p, q](RActionRec& r) {
        r.InputDevices.Set(0, p);
        r.InputDevices.Set(1, q);
        r.OutputDevices.Set(0, q);
    });
    net.FNodes->GotoRecord(panel);
    // The first removal has already stamped the panel with this same fixed time. Without the zero,
    // the last check would pass even if the device's removal stamped nothing.
    net.FNodes->FRecord.ChangeTime = 0;
    net.FNodes->Post();
    ctx->calls.clear();
    StandOnDevice(device);
    {
        DialogScript script;  // no box expected
        EXPECT_FALSE(commands().RemoveDeviceFromAllCE(device));
    }
    EXPECT_EQ(endingOf(), QStringList{QStringLiteral("modified 1")});
    EXPECT_EQ(changeTime(), DateTimeToStamp(later));
    // Takes the fixed clock away again, as it would otherwise stay in force for later tests in the
    // same process.
    SetClockForTests({});
}
