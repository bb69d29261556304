// The tree popup's loop and device operations: a loop's devices moved or copied to an empty loop,
// a device copied to another address with its base sounder, Change Address, and the address
// picker they share. Driven through a fake main window with a real project and tree.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editors/ZpEditDispatcher.h"
#include "editors/ZpSelNode.h"
#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ProjectInvariants.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpNavigator.h"

namespace {

// Runs the loop and device commands on a small real project and checks the records, the tree and
// the messages they leave. MakePanel builds one panel with four loops, fills the first two, builds
// the tree and clears the modified flag, so whatever a test sees afterwards comes from the command
// itself. The tables, navigator and selection belong to one context, and the helpers that read
// devices, loops and points move the same record cursors the commands use. Dialogs are answered by
// a script that must be filled before the command runs, because the command opens them while it is
// running.
const QString kCanNotAdd = QStringLiteral("Can not add Device.");
const QString kUsed = QStringLiteral("The device you are trying to change is used");
const QString kExceeds = QStringLiteral("Device exceeds maximum address allowed");

// A loop device placed before the operation: address, type, and the base sounder it carries
// (type 0: none) at the panel's offset above it.
struct Placed {
    int Address;
    int Type;
    int BaseType = 0;
};

// The host types and base sounders of each panel letter, as the add path places them.
struct Letter {
    char Protocol;
    int Host;
    int Base;
    int Offset;
};
// The base sounder sits at the host's address plus Offset in the same loop, so a host at 12 has
// its base at 139 on 'H', 138 on 'A' and 132 on 'U'. Tests that run over this table must compute
// the base address from Offset.
const Letter kLetters[] = {{'H', 12, 7, 127}, {'A', 30, 74, 126}, {'U', 83, 101, 120}};

// Loops are named here by index 0 to 3 and turned into record numbers through loopRecs, since the
// commands and tree keys take record numbers. The helpers that return a value check with EXPECT,
// because gtest's ASSERT macros can only be used in functions returning void.
class LoopOps : public ConfigFixture {
protected:
    std::vector<int> loopRecs;

    // A fresh project: one panel of the letter with four loops, the first holding `first`, the
    // second `second`; the first loop's node selected.
    void MakePanel(char protocol, const std::vector<Placed>& first, const std::vector<Placed>& second = {})
    {
        // Destroying the old context first matters: assigning the new one directly would build it
        // while the old one still existed. The directory is emptied after that and made again, so
        // a test can call MakePanel once per table row and reuse the same file name.
        ctx.reset();
        ctx = std::make_unique<FakeMainContext>();
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        // This is a global switch, set again for each panel so that a 'U' case does not leave it
        // on for the 'H' or 'A' case that follows.
        gProtocolUEnabled = protocol == 'U';
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ASSERT_TRUE(net().AddNode(QStringLiteral("Panel 1"), QString(QChar::fromLatin1(protocol)), false, false));
        nodes().FRecord.NodeNumber = 1;
        nodes().FRecord.LoopCount = 4;
        nodes().Post();
        nodes().SetLoopCount(0, protocol);
        loopRecs.clear();
        // FindLoop leaves the loop cursor on the loop it found, and FRecNo is read from there.
        // Tests use loopRecs[2] and loopRecs[3] as the empty destinations.
        for (int n = 0; n < 4; ++n) {
            ASSERT_TRUE(loops().FindLoop(0, n));
            loopRecs.push_back(loops().FRecNo);
        }
        // Devices go in before BuildNavigator so that the tree has nodes for them, which FindKey
        // needs later. The flag and the recorded calls are cleared last because the setup itself
        // may touch them.
        Place(loopRecs[0], protocol, first);
        Place(loopRecs[1], protocol, second);
        ctx->navigator->BuildNavigator();
        SelectLoop(0);
        ctx->modified = false;
        ctx->calls.clear();
    }
    void Place(int loopRec, char protocol, const std::vector<Placed>& placed)
    {
        for (const Placed& p : placed) {
            ASSERT_TRUE(nodes().AddDevice({0}, {loopRec}, {p.Type}, p.Address, 1, QString()));
            // AddDevice leaves the device cursor on the new record. The number is kept at once
            // because adding the base sounder below moves the cursor away from the host.
            const int host = devices().FRecNo;
            // Each device's first point tells its copy from a new device.
            ASSERT_TRUE(subs().FindSubAddress(host, 0));
            // The zone follows from the address: 12 gives 14 and 30 gives 32. The remainder keeps
            // it between 2 and 91, so high addresses also get a small value, and the copy test
            // recomputes the same formula.
            subs().FRecord.Zone = uint16_t(p.Address % 90 + 2);
            subs().FRecord.Location = QStringLiteral("Room %1").arg(p.Address);
            subs().Post();
            if (p.BaseType == 0)
                continue;
            ASSERT_TRUE(nodes().AddDevice({0}, {loopRec}, {p.BaseType}, p.Address + BaseSounderOffset(protocol), 1,
                                          QString()));
            const int base = devices().FRecNo;
            // The link is stored on the host and holds the base sounder's record number, not its
            // address. The cursor must return to the host first, or the base sounder would be
            // linked to itself.
            ASSERT_TRUE(devices().GotoRecord(host));
            devices().FRecord.HasBaseSounder = 1;
            devices().FRecord.BaseSounderRecNo = uint16_t(base);
            devices().Post();
        }
        // The current is worked out once all devices and links are in place. The move test needs a
        // SounderLoad above zero on the source loop, otherwise it could not tell a load that moved
        // from one that was never there.
        ASSERT_TRUE(loops().GotoRecord(loopRec));
        LoopSounderCurrent(net(), loopRec, true);
    }
    void SelectLoop(int index)
    {
        // An empty listKey means no device row is selected in the list, so the loop node alone is
        // what the command acts on.
        ctx->listKey.clear();
        ctx->navigator->SelectNode(ctx->navigator->Model().FindKey(MakeKey('C', loopRecs[size_t(index)])));
    }
    // The device at `address` of the first loop as the list's selected row.
    void SelectDevice(int address)
    {
        // SelectLoop has to come first, because it clears listKey and would wipe the device key
        // set on the next line.
        SelectLoop(0);
        ctx->listKey = MakeKey('D', At(0, address).RecNo);
    }

    // Devices come back in the order the loop's find calls give them, as copies that stay valid
    // when the cursor moves. The move test compares this order, so it must not be sorted here.
    std::vector<RDeviceRec> LoopDevices(int index)
    {
        std::vector<RDeviceRec> seen;
        const int loop = loopRecs[size_t(index)];
        for (bool found = devices().FindFirstOfLoop(loop); found; found = devices().FindNextOfLoop(loop))
            seen.push_back(devices().FRecord);
        return seen;
    }
    std::vector<int> Addresses(int index)
    {
        std::vector<int> a;
        for (const RDeviceRec& d : LoopDevices(index))
            a.push_back(d.Address);
        // Sorting makes the comparison independent of the order in which the loop lists its
        // devices, so expected lists are written in ascending address order.
        std::sort(a.begin(), a.end());
        return a;
    }
    RDeviceRec At(int index, int address)
    {
        for (const RDeviceRec& d : LoopDevices(index))
            if (d.Address == address)
                return d;
        // A missing device marks the test as failed but does not stop it. The caller goes on with
        // a default record, so later mismatches in the same test may only follow from this one.
        ADD_FAILURE() << "no device at " << address;
        return RDeviceRec{};
    }
    RLoopRec Loop(int index)
    {
        EXPECT_TRUE(loops().GotoRecord(loopRecs[size_t(index)]));
        return loops().FRecord;
    }
    int Points()
    {
        EXPECT_TRUE(nodes().GotoRecord(0));
        return nodes().FRecord.PointCount;
    }
    RSubDeviceRec FirstPoint(int deviceRec)
    {
        EXPECT_TRUE(subs().FindSubAddress(deviceRec, 0));
        return subs().FRecord;
    }

    // Chooses the address item of that caption in the picker and presses OK.
    static std::function<void(QDialog*)> PickAddress(const QString& caption, QStringList* offered = nullptr)
    {
        // The caption is captured by value, but offered is a plain pointer, so the caller's list
        // must outlive the dialog. A failed ASSERT leaves only this function, before OK is
        // pressed.
        return [caption, offered](QDialog* form) {
            auto& picker = static_cast<TfrmSelNode&>(*form);
            // isVisibleTo asks whether the panel would show once the picker is shown, so the check
            // does not depend on the picker being on screen.
            ASSERT_TRUE(picker.pnlAddress->isVisibleTo(&picker));
            if (offered)
                for (int i = 0; i < picker.lstAddress->count(); ++i)
                    *offered << picker.lstAddress->item(i)->text();
            const QList<QListWidgetItem*> found = picker.lstAddress->findItems(caption, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << caption.toStdString();
            picker.lstAddress->setCurrentItem(found.first());
            picker.cmdok->click();
        };
    }
};

}  // namespace

TEST_F(LoopOps, CopiedLoopCarriesPointsAndRelinksEachHostToItsCopiedBaseSounder)
{
    for (const Letter& l : kLetters) {
        SCOPED_TRACE(std::string(1, l.Protocol));
        // Two hosts with base sounders and one without give five devices. On 'H' they stand at 12,
        // 20, 30, 139 and 157.
        MakePanel(l.Protocol, {{12, l.Host, l.Base}, {20, l.Host}, {30, l.Host, l.Base}});
        const std::vector<int> sourceAddresses = Addresses(0);
        const int pointsBefore = Points();
        config().CopyLoopDevices(loopRecs[2], 0);
        EXPECT_TRUE(ProjectInvariantsHold(net()));

        EXPECT_EQ(Addresses(2), sourceAddresses);
        EXPECT_EQ(Addresses(0), sourceAddresses);  // the source loop stays as it was
        // The panel holds no other devices, so a full copy doubles its point count exactly. A copy
        // that shared the original's points or left some out would show here.
        EXPECT_EQ(Points(), pointsBefore * 2);
        EXPECT_EQ(Loop(2).DeviceCount, 5);
        for (const int host : {12, 30}) {
            const RDeviceRec copy = At(2, host);
            const RDeviceRec base = At(2, host + l.Offset);
            EXPECT_EQ(copy.HasBaseSounder, 1);
            // The link is a record number, so copying the host record as it stands would leave the
            // copy pointing at the source loop's base sounder. It must name the base sounder in
            // loop index 2.
            EXPECT_EQ(copy.BaseSounderRecNo, base.RecNo) << host;
            EXPECT_NE(copy.RecNo, At(0, host).RecNo);
            // The original's points, as new records of the copy.
            const RSubDeviceRec point = FirstPoint(copy.RecNo);
            EXPECT_EQ(point.Location.str(), QStringLiteral("Room %1").arg(host));
            EXPECT_EQ(point.Zone, host % 90 + 2);
            EXPECT_EQ(point.DeviceKey, copy.RecNo);
            EXPECT_NE(point.RecNo, FirstPoint(At(0, host).RecNo).RecNo);
        }
        EXPECT_EQ(At(2, 20).HasBaseSounder, 0);
        EXPECT_TRUE(ctx->modified);
        EXPECT_EQ(ctx->SelectedKey(), MakeKey('C', loopRecs[0]));
    }
}

TEST_F(LoopOps, LoopCopyThatWouldPassThePointBudgetIsRefusedWithNothingCopied)
{
    MakePanel('H', {{12, 12, 7}, {20, 12}});
    const int needed = Points();
    // Other loops filled to one point short of room for the whole copy.
    const int filler = TNetNode::kPointLimit + 1 - 2 * needed;
    const int multi = SubAddressCountOf(9);
    ASSERT_EQ(SubAddressCountOf(12), 1);
    std::vector<Placed> many, single;
    // The filler is made of as many type 9 devices as fit, with single-point type 12 devices for
    // the remainder. With 5 points to a type 9, a filler of 23 would be four of them and three
    // singles. They go to loop indexes 1 and 3, leaving 2 empty as the destination.
    for (int n = 1; n <= filler / multi; ++n)
        many.push_back({n, 9});
    for (int n = 1; n <= filler % multi; ++n)
        single.push_back({n, 12});
    Place(loopRecs[1], 'H', many);
    Place(loopRecs[3], 'H', single);
    // With n points in the source loop, the filler of limit + 1 - 2n brings the panel to limit + 1
    // - n. Copying n more would make limit + 1, exactly one too many, so the refusal is tested at
    // its edge.
    ASSERT_EQ(Points(), TNetNode::kPointLimit - needed + 1);
    {
        DialogScript script;
        script.Message(kCanNotAdd);
        config().CopyLoopDevices(loopRecs[2], 0);
    }
    EXPECT_TRUE(ProjectInvariantsHold(net()));
    EXPECT_TRUE(Addresses(2).empty());
    EXPECT_EQ(Loop(2).DeviceCount, 0);
    EXPECT_EQ(Points(), TNetNode::kPointLimit - needed + 1);
    EXPECT_FALSE(ctx->modified);
}

TEST_F(LoopOps, MovedLoopTakesItsRecordsCountAndCurrentAlongUnlessAModeRowEndsOnOne)
{
    struct Case {
        const char* What;
        int First, Last;  // a mode row over loop 1; 0: none
        bool Moved;
    };
    // The devices stand at 12, 20 and 139. A row from 5 to 25 covers 12 and 20 but has neither end
    // on a device, so the move goes ahead; a row from 5 to 20 ends on the device at 20 and blocks
    // the whole loop.
    const Case cases[] = {
        {"no mode row", 0, 0, true},
        {"a row around the devices", 5, 25, true},
        {"a row ending on a device", 5, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MakePanel('H', {{12, 12, 7}, {20, 9}});
        if (c.First > 0)
            AddModeRow(c.First, c.Last);
        const std::vector<RDeviceRec> before = LoopDevices(0);
        const RLoopRec source = Loop(0);
        ASSERT_EQ(source.DeviceCount, 3);
        ASSERT_GT(source.SounderLoad, 0.0f);
        const int points = Points();
        {
            DialogScript script;
            if (!c.Moved)
                script.Message(kUsed);
            config().MoveLoopDevices(loopRecs[2], 0);
        }
        EXPECT_TRUE(ProjectInvariantsHold(net()));
        // For a refused move the two indexes swap, so the same checks below prove that everything
        // stayed in the source loop and the destination is still empty.
        const int to = c.Moved ? 2 : 0;
        const int from = c.Moved ? 0 : 2;
        std::vector<int> records;
        for (const RDeviceRec& d : LoopDevices(to))
            records.push_back(d.RecNo);
        std::vector<int> expected;
        for (const RDeviceRec& d : before)
            expected.push_back(d.RecNo);
        // Equal record numbers in the same order show that the devices were moved, not deleted and
        // created again. Links held by record number, such as BaseSounderRecNo, therefore stay
        // valid.
        EXPECT_EQ(records, expected);
        EXPECT_TRUE(LoopDevices(from).empty());
        EXPECT_EQ(Loop(to).DeviceCount, 3);
        EXPECT_FLOAT_EQ(Loop(to).SounderLoad, source.SounderLoad);
        EXPECT_EQ(Loop(from).DeviceCount, 0);
        EXPECT_EQ(Loop(from).SounderLoad, 0.0f);
        EXPECT_EQ(Points(), points);
        EXPECT_EQ(ctx->modified, c.Moved);
    }
}

TEST_F(LoopOps, NextFreeCopyLooksNoHigherThanTheBaseSounderOffset)
{
    struct Case {
        const char* What;
        char Protocol;
        std::vector<Placed> Before;
        int Copied;  // the address of the device copied
        int Landed;  // 0: no copy
    };
    // The search starts above the copied device and stops at the letter's base sounder offset,
    // although 'U' addresses run on beyond it. From 119 with 120 taken, nothing is found even
    // though 121 is free, and a device at 125 already starts past the end.
    const Case cases[] = {
        {"'U': the next free address", 'U', {{117, 9}, {118, 9}}, 117, 119},
        {"'U': 120 is the last it looks at", 'U', {{119, 9}, {121, 9}}, 119, 120},
        {"'U': nothing free up to 120", 'U', {{119, 9}, {120, 9}}, 119, 0},
        {"'U': a device above 120", 'U', {{125, 9}}, 125, 0},
        {"'H': up to 127", 'H', {{126, 9}}, 126, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MakePanel(c.Protocol, c.Before);
        std::vector<int> expected = Addresses(0);
        if (c.Landed > 0) {
            expected.push_back(c.Landed);
            std::sort(expected.begin(), expected.end());
        }
        SelectDevice(c.Copied);
        config().CopyDevice(true);  // no message either way
        EXPECT_TRUE(ProjectInvariantsHold(net()));
        EXPECT_EQ(Addresses(0), expected);
        EXPECT_EQ(ctx->modified, c.Landed > 0);
        if (c.Landed > 0) {
            // The room text was written from the source's address, so it shows that the new device
            // is a copy and not a fresh one of the same type.
            EXPECT_EQ(FirstPoint(At(0, c.Landed).RecNo).Location.str(), QStringLiteral("Room %1").arg(c.Copied));
        }
    }
}

TEST_F(LoopOps, CopyDeviceTakesThePickedAddressAndItsBaseSounderWithIt)
{
    for (const Letter& l : kLetters) {
        SCOPED_TRACE(std::string(1, l.Protocol));
        MakePanel(l.Protocol, {{12, l.Host, l.Base}});
        SelectDevice(12);
        QStringList offered;
        {
            DialogScript script;
            script.Form(QStringLiteral("frmSelNode"), PickAddress(QStringLiteral("Address - 005"), &offered));
            config().CopyDevice(false);
        }
        EXPECT_TRUE(ProjectInvariantsHold(net()));
        EXPECT_EQ(offered.first(), QStringLiteral("Address - 001"));
        // The maximum is written without padding, so this matches the three-digit captions only
        // while the maximum itself has three digits.
        EXPECT_EQ(offered.last(), QStringLiteral("Address - %1").arg(TLoop::MaxAddressOf(l.Protocol)));
        const RDeviceRec copy = At(0, 5);
        // The base sounder's address is not picked: it follows from the host's new one. For 5 that
        // is 132 on 'H', 131 on 'A' and 125 on 'U'.
        const RDeviceRec base = At(0, 5 + l.Offset);
        EXPECT_EQ(copy.DeviceType, l.Host);
        EXPECT_EQ(base.DeviceType, l.Base);
        EXPECT_EQ(copy.HasBaseSounder, 1);
        EXPECT_EQ(copy.BaseSounderRecNo, base.RecNo);
        EXPECT_EQ(FirstPoint(copy.RecNo).Location.str(), QStringLiteral("Room 12"));
        EXPECT_EQ(Loop(0).DeviceCount, 4);
        EXPECT_TRUE(ctx->modified);
    }
}

TEST_F(LoopOps, ChangeAddressMovesTheDeviceAndItsBaseSounderOrRefuses)
{
    struct Case {
        const char* What;
        char Protocol;
        std::vector<Placed> Before;
        int Moved;        // the device's address
        QString Pick;     // the picker's item; empty: no picker
        QStringList Told;
        std::vector<int> After;
        int ModeFirst = 0, ModeLast = 0;
    };
    // A moved host takes its base sounder along at the same offset: on 'H', 12 to 5 takes 139 to
    // 132. On 'U', 125 would need 245, past 240, and 10 would need 130, which is taken; both are
    // refused after the picker closes. A base sounder or a device at the end of a mode row is
    // refused before the picker opens.
    const Case cases[] = {
        {"a plain device", 'H', {{12, 9}}, 12, QStringLiteral("Address - 005"), {}, {5}},
        {"a host and its base sounder", 'H', {{12, 12, 7}}, 12, QStringLiteral("Address - 005"), {}, {5, 132}},
        {"a 'U' host whose base sounder would pass 240", 'U', {{12, 83, 101}}, 12, QStringLiteral("Address - 125"),
         {kExceeds}, {12, 132}},
        {"a 'U' host whose base sounder's address is taken", 'U', {{12, 83, 101}, {130, 9}}, 12,
         QStringLiteral("Address - 010"), {QStringLiteral("Address already in use. Please delete a device before "
                                                          "adding this Base Sounder")},
         {12, 130, 132}},
        {"a base sounder", 'H', {{12, 12, 7}}, 139, QString(), {QStringLiteral("Can not move Base Sounder")}, {12, 139}},
        {"the end of a mode row", 'H', {{12, 9}}, 12, QString(), {kUsed}, {12}, 5, 12},
        {"inside a mode row", 'H', {{12, 9}}, 12, QStringLiteral("Address - 005"), {}, {5}, 10, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MakePanel(c.Protocol, c.Before);
        if (c.ModeFirst > 0)
            AddModeRow(c.ModeFirst, c.ModeLast);
        // The record number is read before the move, since the address that finds the device now
        // will no longer find it afterwards.
        const int device = At(0, c.Moved).RecNo;
        SelectDevice(c.Moved);
        {
            DialogScript script;
            if (!c.Pick.isEmpty())
                script.Form(QStringLiteral("frmSelNode"), PickAddress(c.Pick));
            for (const QString& text : c.Told)
                script.Message(text);
            // The point editor's Change button.
            ctx->Edits().ChangeAddress();
        }
        EXPECT_TRUE(ProjectInvariantsHold(net()));
        EXPECT_EQ(Addresses(0), c.After);
        const bool moved = c.Told.isEmpty();
        EXPECT_EQ(ctx->modified, moved);
        if (moved) {
            // After is in ascending order and a host lies below its base sounder, so the first
            // entry is the moved device's new address.
            EXPECT_EQ(At(0, c.After.front()).RecNo, device);  // the same record
            TNavNode* node = ctx->navigator->Model().FindKey(MakeKey('D', device));
            ASSERT_NE(node, nullptr);
            // The last three characters of the picked item are the padded address, so picking 005
            // expects a caption starting with "005 - ". This proves the tree was updated along
            // with the record.
            EXPECT_TRUE(node->Caption.startsWith(c.Pick.right(3) + QStringLiteral(" - "))) << node->Caption.toStdString();
        }
    }
}

TEST_F(LoopOps, PopupOffersOnlyTheOtherEmptyLoopsOfThePanel)
{
    QAction moveItem, copyItem, expand, contract;
    QMenu moveMenu, copyMenu;
    const TConfigCommands::TTreePopupItems items{&moveItem, &moveMenu, &copyItem, &copyMenu, &expand, &contract};
    const auto captions = [](const QMenu& menu) {
        QStringList texts;
        for (const QAction* a : menu.actions())
            texts << a->text();
        return texts;
    };

    // Loop indexes 0 and 1 hold devices, leaving 2 and 3 as possible destinations.
    MakePanel('H', {{12, 9}}, {{3, 9}});
    ASSERT_TRUE(nodes().GotoRecord(0));
    // The captions add the panel's offset to the loop's own number, so the empty third and fourth
    // loops appear as 7 and 8.
    nodes().FRecord.LoopOffset = 4;
    nodes().Post();
    config().mnuPopTreeViewPopup(items);
    EXPECT_EQ(captions(moveMenu), (QStringList{QStringLiteral("Loop 7"), QStringLiteral("Loop 8")}));
    EXPECT_EQ(captions(copyMenu), captions(moveMenu));
    EXPECT_EQ(moveItem.menu(), &moveMenu);
    // The copy item acts on the loop it names.
    copyMenu.actions().at(1)->trigger();
    EXPECT_TRUE(ProjectInvariantsHold(net()));
    // The second menu entry, Loop 8, stands for loop index 3. The device arriving there shows that
    // the caption offset does not leak into the choice of record.
    EXPECT_EQ(Addresses(3), std::vector<int>{12});
    EXPECT_EQ(Addresses(0), std::vector<int>{12});

    // Opened again: loop 4 holds devices now; a device node offers no loop.
    SelectLoop(0);
    config().mnuPopTreeViewPopup(items);
    EXPECT_EQ(captions(moveMenu), QStringList{QStringLiteral("Loop 7")});
    ctx->navigator->SelectNode(ctx->navigator->Model().FindKey(MakeKey('D', At(0, 12).RecNo)));
    config().mnuPopTreeViewPopup(items);
    // The menu filled by the previous popup has to be emptied and detached from its item, or a
    // device node would still offer the old loops.
    EXPECT_TRUE(moveMenu.isEmpty());
    EXPECT_EQ(moveItem.menu(), nullptr);
    {
        DialogScript script;
        script.Message(QStringLiteral("There are no empty Loops available"));
        // The menu is still empty from the popup before, and clicking the item then gives this
        // message instead of a move.
        config().mnuMoveLooptoClick(&moveMenu);
    }
}
