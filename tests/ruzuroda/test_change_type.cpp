// Change Device Type: the refusals in their order (what the user is told and that nothing
// changes), the panel's point budget, and a change carried through: same record and address, the
// sub-addresses made again, sub-address 0 with the dialog's text and zone. Driven through a fake
// main window with a real project and tree; the dialogs are scripted.
#include <functional>
#include <memory>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "editors/ZpDevice.h"
#include "model/DeviceKinds.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ProjectInvariants.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigator.h"

namespace {

// The "\r" are line breaks inside one message box. The refusal text is this heading, one line per
// use, then kUsedTail; each use line ends in "\r" and the tail begins with another, so a blank
// line parts the uses from the advice.
const QString kUsedHead = QStringLiteral("The device you are trying to change is used\rin the following Cause and Effect\r\r");
const QString kUsedTail = QStringLiteral("\rRemove all Sub Addresses from Cause and Effect and try again.");
const QString kModeRowEnd = QStringLiteral(
    "The Device Cannot be completely deleted due to it being the last present in 1 or more Cause and Effects.");

// One device for MakeLoop to put on the loop. Zone and text may be left out: {4, 83} is type 83 at
// address 4 in zone 1 with an empty text.
struct Placed {
    int Address;
    int Type;
    int Zone = 1;
    const char* Location = "";
};

// MakeLoop must run first in a case, because the other helpers look records up in the project and
// tree it builds. The helpers that read a record move the table's current record as they do so, so
// a case must not count on FRecord staying where an earlier step left it.
class ChangeType : public ConfigFixture {
public:  // the cases' arrangements reach the project through the fixture
    // Record number of the first loop, -1 until MakeLoop has found it. SelectInTree and the
    // lookups of 'C' nodes depend on it.
    int loopRec = -1;

    // Panel 1 of the protocol with two loops, the first holding `placed`; the records of the devices.
    std::vector<int> MakeLoop(char protocol, const std::vector<Placed>& placed)
    {
        std::vector<int> recs;
        // The global is set on every call, so a 'U' case cannot leave it switched on for an 'H'
        // case that follows it in the same table.
        gProtocolUEnabled = protocol == 'U';
        EXPECT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        EXPECT_TRUE(net().AddNode(QStringLiteral("Panel 1"), QString(QChar::fromLatin1(protocol)), false, false));
        // AddNode has left the new panel as the current record, so the number and loop count go
        // into FRecord and are written with Post before the loops are made.
        nodes().FRecord.NodeNumber = 1;
        nodes().FRecord.LoopCount = 2;
        nodes().Post();
        nodes().SetLoopCount(0, protocol);
        EXPECT_TRUE(loops().FindLoop(0, 0));
        loopRec = loops().FRecNo;
        for (const Placed& p : placed) {
            EXPECT_TRUE(nodes().AddDevice({0}, {loopRec}, {p.Type}, p.Address, p.Zone, QString::fromLatin1(p.Location)));
            // AddDevice leaves the new device current, so its record number has to be taken here,
            // before the next pass adds another. The result is in the order of `placed`.
            recs.push_back(devices().FRecNo);
        }
        nodes().GotoRecord(0);
        // Arranging the project is itself a change. The change time, the modified flag and the
        // recorded calls are all reset, and the last two after the tree is built and selected, so
        // that what a case finds there later comes from the command.
        nodes().FRecord.ChangeTime = 0;
        nodes().Post();
        ctx->navigator->BuildNavigator();
        ctx->navigator->SelectNode(Node('C', loopRec));
        ctx->modified = false;
        ctx->calls.clear();
        return recs;
    }
    // Finds a tree node by its kind letter and record number, 'C' for a loop and 'D' for a device
    // here. A null result means the tree has no such node.
    TNavNode* Node(char kind, int rec) { return ctx->navigator->Model().FindKey(MakeKey(kind, rec)); }
    // The device's node is looked up after its loop has been selected, as a user would reach it by
    // going through the loop.
    void SelectInTree(int deviceRec)
    {
        ctx->navigator->SelectNode(Node('C', loopRec));
        ctx->navigator->SelectNode(Node('D', deviceRec));
    }
    // Sub-addresses lie in consecutive records from the device's first: with FirstSubDevice 10,
    // sub-address 2 is record 12. The device becomes the current record as a side effect.
    int SubRec(int deviceRec, int subAddress)
    {
        EXPECT_TRUE(devices().GotoRecord(deviceRec));
        return devices().FRecord.FirstSubDevice + subAddress;
    }
    // Returns a copy, so a case can hold the record from before the command and compare it with
    // the one read afterwards.
    RDeviceRec Device(int rec)
    {
        EXPECT_TRUE(devices().GotoRecord(rec));
        return devices().FRecord;
    }
    RSubDeviceRec SubAddressZero(int deviceRec)
    {
        EXPECT_TRUE(subs().GotoRecord(SubRec(deviceRec, 0)));
        return subs().FRecord;
    }
    int Points()
    {
        EXPECT_TRUE(nodes().GotoRecord(0));
        return nodes().FRecord.PointCount;
    }
    // Overwrites the panel's stored count without adding devices, which brings a panel to the edge
    // of its budget with a single device on it. It has to follow MakeLoop, whose own devices are
    // counted in the same field.
    void SetPoints(int points)
    {
        ASSERT_TRUE(nodes().GotoRecord(0));
        nodes().FRecord.PointCount = int16_t(points);
        nodes().Post();
    }

    // The device dialog: `check` sees it as it opens, then `type` is chosen, the text and zone
    // typed when given, and Change pressed.
    static std::function<void(QDialog*)> Choose(int type, const char* location = nullptr, int zone = -1,
                                                 std::function<void(TfrmDevice&)> check = {})
    {
        // Everything is captured by value because the closure runs later, when the dialog opens.
        // The text is captured as a pointer, so it must outlive the call; string literals do.
        return [=](QDialog* form) {
            auto* device = static_cast<TfrmDevice*>(form);
            if (check)
                check(*device);
            QTreeWidgetItem* entry = nullptr;
            // The types are spread over several lists, so all of them are searched. Once `entry`
            // is set the inner condition fails at once for the remaining lists, and the first
            // match stands.
            for (QTreeWidget* list : device->findChildren<QTreeWidget*>())
                for (int i = 0; i < list->topLevelItemCount() && !entry; ++i)
                    if (list->topLevelItem(i)->data(0, Qt::UserRole).toString().toInt() == type) {
                        entry = list->topLevelItem(i);
                        // The page holding the list is its parent widget. It is brought to the
                        // front before the entry is made current, so the choice is made on the
                        // page the dialog is showing.
                        device->pgcDevType->setCurrentWidget(list->parentWidget());
                        list->setCurrentItem(entry);
                    }
            ASSERT_NE(entry, nullptr) << "type " << type << " is not offered";
            // A null text or a negative zone means "leave what the dialog loaded", which lets a
            // case check that untouched values are carried over.
            if (location)
                device->cmbLocation->setEditText(QString::fromLatin1(location));
            if (zone >= 0)
                device->speZone->setText(QString::number(zone));
            // A click on a disabled button does nothing in Qt, and the dialog would stay open, so
            // a disabled Change button is reported here first.
            ASSERT_TRUE(device->cmdOK->isEnabled());
            device->cmdOK->click();
        };
    }
};

// Each case makes a fresh project with the device under test at address 5, arranges a reason for
// refusal and runs the command. Where two reasons are present, the text expected shows which is
// tested first. Afterwards type, first sub-address record, point count, modified flag and stamps
// must be as before.
TEST_F(ChangeType, RefusalsComeInTheirOrderAndChangeNothing)
{
    struct Case {
        const char* What;
        char Protocol;
        int Type;
        std::function<void(ChangeType&, int device)> Arrange;
        QString Told;  // empty: nothing is said
    };
    // Builds an arrangement that puts one sub-address of the device into a new entry: 'G' an
    // action's outputs, 'F' a disablement's inputs, any other letter a group's inputs. The Add
    // call leaves the new entry current, so its FRecord is filled and posted directly.
    const auto useIn = [](char entry, int subAddress, const char* name) {
        return [=](ChangeType& t, int device) {
            TNetwork& net = t.net();
            const int sub = t.SubRec(device, subAddress);
            const QString text = QString::fromLatin1(name);
            switch (entry) {
            case 'G':
                ASSERT_TRUE(net.AddAction(text));
                net.FActions->FRecord.OutputDevices.Set(0, sub);
                net.FActions->Post();
                break;
            case 'F':
                ASSERT_TRUE(net.AddDisablement(text));
                net.FDisablements->FRecord.DisabledLoopInputs.Set(0, sub);
                net.FDisablements->Post();
                break;
            default:
                ASSERT_TRUE(net.AddGroup(text));
                net.FGroups->FRecord.InputDevices.Set(0, sub);
                net.FGroups->Post();
                break;
            }
        };
    };
    // Builds an arrangement with a mode holding one row of addresses. The device sits at address
    // 5, so (5, 9) makes it the first address of the row and (2, 5) the last, covering both ends
    // of the range.
    const auto modeRowFrom = [](int first, int last) {
        return [=](ChangeType& t, int) {
            TCEMode& modes = *t.net().FModes;
            ASSERT_TRUE(modes.AppendRecord(QStringLiteral("Night")));
            ASSERT_TRUE(modes.AppendEntry(modes.FHeaderRecNo));
            // The row names the panel by its node number, which MakeLoop set to 1, and not by its
            // record number, which is 0. The loop is counted from 0.
            modes.FEntry.Node = 1;
            modes.FEntry.Loop = 0;
            modes.FEntry.FirstAddress = uint16_t(first);
            modes.FEntry.LastAddress = uint16_t(last);
            ASSERT_TRUE(modes.Post(1));
        };
    };
    const auto fitted = [](ChangeType& t, int device) {
        ASSERT_TRUE(t.nodes().AddDevice({0}, {t.loopRec}, {7}, 5 + BaseSounderOffset('H'), 3, QStringLiteral("Hall")));
        // The base sounder is a device of its own, and adding it makes it current. Its record
        // number is taken before going back to the sensor, whose record must then point to it.
        const int base = t.devices().FRecNo;
        ASSERT_TRUE(t.devices().GotoRecord(device));
        t.devices().FRecord.HasBaseSounder = 1;
        t.devices().FRecord.BaseSounderRecNo = uint16_t(base);
        t.devices().Post();
    };
    // Joins two arrangements, run in the order given. Nested calls build longer chains, as the
    // case with three kinds of use does.
    const auto both = [](auto a, auto b) {
        return [=](ChangeType& t, int device) {
            a(t, device);
            b(t, device);
        };
    };
    // In the last case the group is made first and the action last, yet the action is expected
    // first: the lines go by kind of entry, not by age. "5.02" is address 5, sub-address 2, the
    // one put into the group.
    const Case cases[] = {
        {"an auxiliary powered sounder is passed over", 'H', 71, {}, QString()},
        {"a base sounder", 'H', 7, {},
         QStringLiteral("Can not change device type for Base Sounders Use Sub Address 0 to edit settings")},
        {"a sensor carrying a base sounder, before its uses", 'H', 12, both(fitted, useIn('G', 0, "Doors")),
         QStringLiteral("Can not change device type for sensors that have base sounders installed")},
        {"a radio device", 'U', 91, {},
         QStringLiteral("Cannot change a radio device. Please delete from the configuration to change")},
        {"the first address of a mode row, before its uses", 'U', 148, both(modeRowFrom(5, 9), useIn('G', 0, "Doors")),
         kModeRowEnd},
        {"the last address of a mode row", 'U', 148, modeRowFrom(2, 5), kModeRowEnd},
        {"used by an action, a disablement and a group", 'U', 148,
         both(both(useIn('y', 2, "Stairs"), useIn('F', 0, "Night")), useIn('G', 0, "Doors")),
         kUsedHead + "Address 5.00 - Action - Doors\rAddress5.00 - Disablement - Night\rAddress 5.02 - Group - Stairs\r" +
             kUsedTail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // GoogleTest runs SetUp and TearDown once per test, so the table renews the fixture
        // itself. The project from the last pass is taken down by the framework.
        TearDown();
        SetUp();
        // Another device at address 4 comes first, so the device under test is the second record
        // returned and its record number is not 0.
        const int device = MakeLoop(c.Protocol, {{4, c.Protocol == 'H' ? 12 : 83}, {5, c.Type, 3, "Hall"}})[1];
        if (c.Arrange)
            c.Arrange(*this, device);
        const RDeviceRec before = Device(device);
        const int points = Points();
        SelectInTree(device);
        // Selecting nodes may itself be recorded, so the calls are emptied last, directly before
        // the command.
        ctx->calls.clear();
        {
            DialogScript script;
            if (!c.Told.isEmpty())
                script.Message(c.Told);
            ctx->Config().actChangeDevTypeExecute();
        }
        const RDeviceRec after = Device(device);
        EXPECT_EQ(after.DeviceType, before.DeviceType);
        EXPECT_EQ(after.FirstSubDevice, before.FirstSubDevice);
        EXPECT_EQ(Points(), points);
        EXPECT_FALSE(ctx->modified);
        EXPECT_FALSE(ctx->calls.contains(QStringLiteral("stamp 0")));
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

// Type 7 is offered by the dialog and can be confirmed, so this refusal comes after Change has
// been pressed. The form is scripted before the message for that reason, and the sensor must keep
// both its type and its text.
TEST_F(ChangeType, ABaseSounderChosenInTheDialogIsRefusedAfterIt)
{
    const int device = MakeLoop('H', {{5, 12, 3, "Hall"}})[0];
    SelectInTree(device);
    {
        DialogScript script;
        script.Form(QStringLiteral("frmDevice"), Choose(7));
        script.Message(QStringLiteral("Can not change device type to base sounder\rUse New Device to add Base Sounders"));
        ctx->Config().actChangeDevTypeExecute();
    }
    EXPECT_EQ(Device(device).DeviceType, 12);
    EXPECT_EQ(SubAddressZero(device).Location.str(), QStringLiteral("Hall"));
    EXPECT_FALSE(ctx->modified);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(ChangeType, TheNewTypeMustFitThePanelsPointBudget)
{
    // A one-point input module becomes a three-point zone monitor: two more points.
    for (const int points : {798, 799}) {
        SCOPED_TRACE(points);
        TearDown();
        SetUp();
        const int device = MakeLoop('U', {{5, 89, 3, "Hall"}})[0];
        SetPoints(points);
        SelectInTree(device);
        // The limit is inclusive: 798 + 2 makes 800 and fits, 799 + 2 makes 801 and is refused.
        const bool fits = points + 2 <= 800;
        {
            DialogScript script;
            script.Form(QStringLiteral("frmDevice"), Choose(148));
            // The message counts the device's own point as free, since the change gives it back:
            // 800 - 799 leaves 1, plus that 1 makes the 2 quoted, against the 3 needed.
            if (!fits)
                script.Message(QStringLiteral("Can not add Device.\rThe device you have selected requires 3 Sub "
                                              "Addresses.\rThis Panel has 2 Sub Addresses free."));
            ctx->Config().actChangeDevTypeExecute();
        }
        EXPECT_EQ(Device(device).DeviceType, fits ? 148 : 89);
        EXPECT_EQ(Points(), fits ? points + 2 : points);
        EXPECT_EQ(ctx->modified, fits);
    }
}

// The command is started once from the tree's selection and once from a row of the list, and must
// carry the change through both ways. The dialog is checked as it opens, before anything is
// chosen, to see that it was loaded from the device.
TEST_F(ChangeType, AOneRecordDeviceGrowsWithItsTextAndZoneOnItsNewFirstPoint)
{
    struct Case {
        const char* What;
        bool FromList;
        const char* Typed;  // none: the dialog's text and zone are left as loaded
        int TypedZone;
        const char* Location;
        int Zone;
    };
    const Case cases[] = {
        {"from the tree, text and zone kept", false, nullptr, -1, "Hall", 7},
        {"from the list, text and zone typed", true, "Lobby", 9, "Lobby", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        // The device after it owns the records that follow: the grown device has to move.
        const std::vector<int> recs = MakeLoop('U', {{5, 89, 7, "Hall"}, {6, 83, 2, "Stairs"}});
        const int device = recs[0];
        const int firstBefore = Device(device).FirstSubDevice;
        const int points = Points();
        // For the list case the tree stays on the loop, where MakeLoop left it, and the row's key
        // alone names the device.
        if (c.FromList)
            ctx->listKey = MakeKey('D', device);
        else
            SelectInTree(device);
        {
            DialogScript script;
            script.Form(QStringLiteral("frmDevice"), Choose(148, c.Typed, c.TypedZone, [](TfrmDevice& form) {
                            EXPECT_EQ(form.cmdOK->text(), QStringLiteral("Change"));
                            EXPECT_TRUE(form.grpAddress->isHidden());
                            EXPECT_FALSE(form.cmbQty->isEnabled());
                            EXPECT_EQ(form.GetSelectedDeviceType(), 89);
                            EXPECT_EQ(form.GetLocationText(), QStringLiteral("Hall"));
                            EXPECT_EQ(form.GetZone(), 7);
                        }));
            ctx->Config().actChangeDevTypeExecute();
        }
        const RDeviceRec after = Device(device);
        EXPECT_EQ(after.DeviceType, 148);
        EXPECT_EQ(after.Address, 5);
        // Type 89 has one record and 148 needs three in a row. The record after the first belongs
        // to the device at address 6, so the grown device cannot stay where it was.
        EXPECT_NE(after.FirstSubDevice, firstBefore);
        const RSubDeviceRec zero = SubAddressZero(device);
        EXPECT_EQ(zero.Location.str(), QString::fromLatin1(c.Location));
        EXPECT_EQ(zero.Zone, c.Zone);
        // The neighbour's text shows that the new sub-addresses were not written over its record.
        EXPECT_EQ(SubAddressZero(recs[1]).Location.str(), QStringLiteral("Stairs"));
        EXPECT_EQ(Points(), points + 2);
        EXPECT_TRUE(ctx->modified);
        EXPECT_TRUE(ctx->calls.contains(QStringLiteral("stamp 0")));
        TNavNode* loop = Node('C', loopRec);
        ASSERT_NE(loop, nullptr);
        // Counts the loop's children carrying the device's key. Exactly one is right: none would
        // mean the node was lost in the change, two that the old one was left beside the new.
        int shown = 0;
        for (const TNavNode* child : loop->Children)
            shown += child->Key() == MakeKey('D', device) ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

// Choosing the type the device already has must not make its sub-addresses again, so the first
// record and the point count stay. The new text and zone are still a change, and the project is
// marked and the panel stamped for it.
TEST_F(ChangeType, TheSameTypeOnlyRewritesTextAndZone)
{
    const int device = MakeLoop('U', {{5, 148, 3, "Hall"}})[0];
    const RDeviceRec before = Device(device);
    const int points = Points();
    SelectInTree(device);
    {
        DialogScript script;
        script.Form(QStringLiteral("frmDevice"), Choose(148, "Lobby", 9));
        ctx->Config().actChangeDevTypeExecute();
    }
    const RDeviceRec after = Device(device);
    EXPECT_EQ(after.DeviceType, 148);
    EXPECT_EQ(after.FirstSubDevice, before.FirstSubDevice);
    const RSubDeviceRec zero = SubAddressZero(device);
    EXPECT_EQ(zero.Location.str(), QStringLiteral("Lobby"));
    EXPECT_EQ(zero.Zone, 9);
    EXPECT_EQ(Points(), points);
    // The text typed in the dialog is also expected at the head of the project's location texts.
    EXPECT_EQ(net().FLocationTexts.value(0), QStringLiteral("Lobby"));
    EXPECT_TRUE(ctx->modified);
    EXPECT_TRUE(ctx->calls.contains(QStringLiteral("stamp 0")));
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

}  // namespace
