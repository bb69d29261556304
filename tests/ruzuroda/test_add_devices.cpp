// Adding loop devices and base sounders through both front ends, New Device's dialog pass and the
// add bar, over one table of cases: where the devices land, what stops them and what the user is
// told. Driven through a fake main window with a real project and tree; the dialogs are scripted.
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "editors/ZpDevice.h"
#include "editors/ZpHost.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "tests/ruzuroda/FakeAddList.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpNavigator.h"

namespace {

// Dialog runs a case through config().AddLoopDevices() with a scripted device dialog, AddBar
// through config().DispatchAddBarItem(). Their refusals can be worded differently, so a Case
// carries two lists of texts.
enum class Front { Dialog, AddBar };

const QString kTooManyInterfaces =
    QStringLiteral("There can only be a maximum of 5 ZUzevar Loop Interface Modules per Loop.");
const QString kAddressInUse =
    QStringLiteral("Address already in use. Please delete a device before adding this Base Sounder");

// A device placed before the add: address, type, zone, text.
struct Placed {
    int Address;
    int Type;
    int Zone = 1;
    const char* Location = "";
};

// One row of the table. Rows use designated initializers, which must follow the declaration order,
// so moving a field here breaks the rows that name it. An empty Landed means the add must be
// refused, with no stamp and no modified mark.
struct Case {
    const char* What = "";
    char Protocol = 'H';
    std::vector<Placed> Before{};
    int Type = 0;
    int Start = 0;     // the dialog's address (0: the first free one it offers)
    int Quantity = 1;  // the dialog's quantity; the add bar's "Add n New"
    std::vector<int> Hosts{};   // base sounders: the host addresses ticked
    std::vector<int> Landed{};  // addresses of the devices added, in order
    // Messages expected from the front end, in this order. Empty means the add should say nothing,
    // even if it stops short of the quantity.
    QStringList DialogTexts{};
    QStringList AddBarTexts{};
    // Written straight into the node's PointCount, so a nearly full panel needs no hundreds of
    // devices.
    int Points = 0;   // the panel's points in use before
    bool SinglePanel = false;
    bool OnlyDialog = false;
    bool OnlyAddBar = false;
    bool Drop = false;  // the add bar's item dropped on the loop node
};

// Both ends are included: Span(1, 126, 12) gives 126 devices and leaves 127 free. If from is above
// to, the list is empty.
std::vector<Placed> Span(int from, int to, int type)
{
    std::vector<Placed> devices;
    for (int a = from; a <= to; ++a)
        devices.push_back({a, type});
    return devices;
}

class AddDevices : public ConfigFixture {
protected:
    // Record number of the loop under test, -1 until MakeLoop has found it. It is also the number
    // in the loop node's key.
    int loopRec = -1;

    // One panel of the protocol with one loop holding `before`; the loop node is selected.
    void MakeLoop(char protocol, const std::vector<Placed>& before, int points = 0, bool singlePanel = false)
    {
        // This global and gProductMode below are set on every call, so a 'U' or single-panel case
        // does not leak into the next one.
        gProtocolUEnabled = protocol == 'U';
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ASSERT_TRUE(net().AddNode(QStringLiteral("Panel 1"), QString(QChar::fromLatin1(protocol)), false, false));
        nodes().FRecord.NodeNumber = 1;
        nodes().FRecord.LoopCount = 1;
        nodes().Post();
        nodes().SetLoopCount(0, protocol);
        ASSERT_TRUE(loops().FindLoop(0, 0));
        loopRec = loops().FRecNo;
        for (const Placed& p : before)
            ASSERT_TRUE(nodes().AddDevice({0}, {loopRec}, {p.Type}, p.Address, p.Zone, QString::fromLatin1(p.Location)));
        // Done after the devices are placed, so the figure the case asks for stands whatever the
        // placing did to the count.
        if (points > 0) {
            nodes().GotoRecord(0);
            nodes().FRecord.PointCount = int16_t(points);
            nodes().Post();
        }
        gProductMode = singlePanel ? 1 : 0;
        nodes().GotoRecord(0);
        // The setup may itself have stamped the panel, so the time goes back to 0 at the end.
        // Check reads a nonzero ChangeTime as the mark of an add; the modified flag and the call
        // log are cleared below for the same reason.
        nodes().FRecord.ChangeTime = 0;
        nodes().Post();
        // Built once the records are complete. SelectNode depends on it, because LoopNode() looks
        // the loop up in the built model.
        ctx->navigator->BuildNavigator();
        ctx->navigator->SelectNode(LoopNode());
        ctx->modified = false;
        ctx->calls.clear();
    }
    TNavNode* LoopNode() { return ctx->navigator->Model().FindKey(MakeKey('C', loopRec)); }

    // The live devices of the loop by address, in record order.
    std::vector<RDeviceRec> LoopDevices()
    {
        // The scan moves the devices() cursor, and RecordAt does so too through this method. A
        // test that wants a certain FRecord has to call GotoRecord afterwards.
        std::vector<RDeviceRec> seen;
        for (bool found = devices().FindFirstOfLoop(loopRec); found; found = devices().FindNextOfLoop(loopRec))
            seen.push_back(devices().FRecord);
        return seen;
    }
    // Gives the record number, not the address, or -1 when no device on the loop has that address.
    // Record 0 is a valid answer, so callers compare with >= 0.
    int RecordAt(int address)
    {
        for (const RDeviceRec& d : LoopDevices())
            if (d.Address == address)
                return d.RecNo;
        return -1;
    }
    RSubDeviceRec Point(int deviceRec, int subAddress)
    {
        EXPECT_TRUE(subs().FindSubAddress(deviceRec, subAddress));
        return subs().FRecord;
    }
    double ChangeTime()
    {
        RNodeRec r{};
        EXPECT_TRUE(nodes().ReadRecord(0, r));
        return r.ChangeTime;
    }

    // Ticks the hosts at those addresses in the host picker and presses OK.
    static std::function<void(QDialog*)> TickHosts(std::vector<int> addresses)
    {
        // The addresses are captured by value because the picker opens after this call has
        // returned. One that is not offered is passed over silently here and shows up later as a
        // device missing from the result.
        return [addresses](QDialog* form) {
            auto* host = static_cast<TfrmHost*>(form);
            for (int i = 0; i < host->lsvSensors->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = host->lsvSensors->topLevelItem(i);
                // Rows show the address padded to three digits, so it is compared as a number:
                // "013" reads as 13.
                for (const int a : addresses)
                    if (row->text(0).toInt() == a)
                        row->setCheckState(0, Qt::Checked);
            }
            form->done(mrOk);
        };
    }

    // Picks the type on its tab, the address and the quantity in the device dialog and presses
    // its OK button, which must be enabled.
    static std::function<void(QDialog*)> ChooseDevice(int type, int address, int quantity)
    {
        return [type, address, quantity](QDialog* form) {
            auto* device = static_cast<TfrmDevice*>(form);
            QTreeWidgetItem* entry = nullptr;
            // The types are spread over several lists, one to a tab. Once entry is set the inner
            // loop no longer runs, so the first match stays chosen. Its tab is brought to the
            // front before the item is made current.
            for (QTreeWidget* list : device->findChildren<QTreeWidget*>())
                for (int i = 0; i < list->topLevelItemCount() && !entry; ++i)
                    if (list->topLevelItem(i)->data(0, Qt::UserRole).toString().toInt() == type) {
                        entry = list->topLevelItem(i);
                        device->pgcDevType->setCurrentWidget(list->parentWidget());
                        list->setCurrentItem(entry);
                    }
            ASSERT_NE(entry, nullptr) << "type " << type << " is not offered";
            if (address > 0)
                device->cmbAddress->setCurrentText(QString::number(address));
            // The quantity list starts at 1, so a quantity of 50 is index 49.
            device->cmbQty->setCurrentIndex(quantity - 1);
            // click() does nothing on a disabled button, so without this check a choice the dialog
            // rejects would go unnoticed here.
            ASSERT_TRUE(device->cmdOK->isEnabled());
            device->cmdOK->click();
        };
    }

    // A drop on the loop node, a double click (quantity 1: "Add 1 New to Config" counts 0) or the
    // popup's "Add n New to Config", through the add bar's one dispatcher.
    void AddThroughAddBar(const Case& c)
    {
        // Type 12 on an 'H' panel gives "!DH12".
        const QString key = QStringLiteral("!D") + QChar::fromLatin1(c.Protocol) + QString::number(c.Type);
        const QString target = c.Drop ? MakeKey('C', loopRec) : QString();
        FakeAddList list;
        config().FAddList = &list;
        config().FDragKey = key;
        config().DispatchAddBarItem(key, target, QString(), c.Drop || c.Quantity == 1 ? 0 : c.Quantity, key);
        config().FDragKey.clear();
        // The fake list lives in this stack frame, so the pointer must be cleared before the
        // method returns.
        config().FAddList = nullptr;
    }

    // Runs the case through one front end and checks what it added, what it said, and that the
    // panel is stamped and the project marked exactly when something was added.
    void Check(const Case& c, Front front)
    {
        SCOPED_TRACE(std::string(c.What) + (front == Front::Dialog ? " (dialog)" : " (add bar)"));
        // The old context is destroyed before its successor is built, and the project directory is
        // emptied so that MakeLoop can create Site.qzp at the same path again. Nothing of the
        // previous case is left for this one to see.
        ctx.reset();
        ctx = std::make_unique<FakeMainContext>();
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        MakeLoop(c.Protocol, c.Before, c.Points, c.SinglePanel);
        // Counted after the setup: in record order, the devices from this index on are taken as
        // the ones the add made. This relies on new records coming after those already placed.
        const int before = int(LoopDevices().size());
        {
            // The script lives just while the front end runs. For a base sounder through the
            // dialog, frmDevice is answered first and the host picker after it.
            DialogScript script;
            if (front == Front::Dialog)
                script.Form(QStringLiteral("frmDevice"), ChooseDevice(c.Type, c.Start, c.Quantity));
            if (!c.Hosts.empty())
                script.Form(QStringLiteral("frmHost"), TickHosts(c.Hosts));
            for (const QString& text : front == Front::Dialog ? c.DialogTexts : c.AddBarTexts)
                script.Message(text);
            if (front == Front::AddBar)
                AddThroughAddBar(c);
            else
                config().AddLoopDevices();
        }
        std::vector<int> landed;
        const std::vector<RDeviceRec> after = LoopDevices();
        for (size_t i = size_t(before); i < after.size(); ++i)
            landed.push_back(after[i].Address);
        EXPECT_EQ(landed, c.Landed);
        const bool added = !c.Landed.empty();
        // A partial add counts as an add: five asked for with three free lands 125 to 127 and
        // shows a message, yet must still stamp the panel and mark the project.
        EXPECT_EQ(ChangeTime() != 0, added);
        EXPECT_EQ(ctx->modified, added);
        // One edit for the pass or the add bar's batch.
        EXPECT_EQ(ctx->calls.count(QStringLiteral("stamp 0")), added ? 1 : 0);
        if (!c.Drop) {  // a drop selects its loop first, which shows that loop's list
            EXPECT_EQ(ctx->calls.count(QStringLiteral("refresh list")), added ? 1 : 0);
        }
    }
    // A case with neither flag runs twice, on a fresh project each time. With both flags set it
    // would not run at all.
    void CheckBoth(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            if (!c.OnlyAddBar)
                Check(c, Front::Dialog);
            if (!c.OnlyDialog)
                Check(c, Front::AddBar);
        }
    }
};

}  // namespace

TEST_F(AddDevices, WhereDevicesLandAndWhatStopsThem)
{
    const QString noFree = QStringLiteral("There are No Free Addresses on this Loop");
    std::vector<Case> cases;
    auto add = [&cases](Case c) { cases.push_back(std::move(c)); };
    // 1, 2 and 4 are taken, so the first device fills the gap at 3 and the second goes past 4 to
    // 5.
    add({.What = "the lowest free address", .Protocol = 'H', .Before = {{1, 12}, {2, 12}, {4, 12}}, .Type = 12,
         .Quantity = 2, .Landed = {3, 5}, .OnlyAddBar = true});
    // 127 is the one address left, so the second device finds none. The dialog stops without a
    // word, while the add bar reports it.
    add({.What = "the last address, then the end", .Protocol = 'H', .Before = Span(1, 126, 12), .Type = 12,
         .Start = 127, .Quantity = 2, .Landed = {127}, .AddBarTexts = {noFree}});
    // From 10 the dialog places 10 and 11, then meets 12, which is used. It does not go on to 13
    // with the remaining three.
    add({.What = "a quantity that meets a used address stops there", .Protocol = 'H', .Before = {{12, 12}}, .Type = 12,
         .Start = 10, .Quantity = 5, .Landed = {10, 11}, .OnlyDialog = true});
    add({.What = "five on a loop with three free", .Protocol = 'H', .Before = Span(1, 124, 12), .Type = 12,
         .Quantity = 5, .Landed = {125, 126, 127}, .AddBarTexts = {noFree}, .OnlyAddBar = true});
    // 797 of 800 points are in use, which leaves 3 where type 8 needs 4. The dialog names both
    // figures, the add bar neither.
    add({.What = "4 points on a panel with 3 free", .Protocol = 'H', .Type = 8, .Start = 1, .Quantity = 1,
         .DialogTexts = {QStringLiteral("Can not add Device.\rThe device you have selected requires 4 Sub Addresses."
                                        "\rThis Panel has 3 Sub Addresses free.")},
         .AddBarTexts = {QStringLiteral("There are Not enough Free Sub Addresses on this Loop to add that Device")},
         .Points = 797});
    // 796 + 4 = 800, so reaching the limit itself is allowed.
    add({.What = "4 points on a panel with 4 free", .Protocol = 'H', .Type = 8, .Start = 1, .Quantity = 1,
         .Landed = {1}, .Points = 796});
    add({.What = "5 points up to 800 exactly", .Protocol = 'A', .Type = 159, .Start = 1, .Quantity = 1,
         .Landed = {1}, .Points = 795});
    // With SinglePanel the limit is 200, so 197 leaves 3, one short of the 4 needed. Against 800
    // the same count would leave 603.
    add({.What = "a single-panel project counts to 200", .Protocol = 'H', .Type = 8, .Start = 1, .Quantity = 1,
         .DialogTexts = {QStringLiteral("Can not add Device.\rThe device you have selected requires 4 Sub Addresses."
                                        "\rThis Panel has 3 Sub Addresses free.")},
         .AddBarTexts = {QStringLiteral("There are Not enough Free Sub Addresses on this Loop to add that Device")},
         .Points = 197, .SinglePanel = true});
    // 63 is the last address type 65 may take. Filling 1 to 62 makes it the lowest free one, so
    // the add bar, which takes no start address, arrives there too.
    add({.What = "a lower-half monitor at 63", .Protocol = 'A', .Before = Span(1, 62, 36), .Type = 65, .Start = 63,
         .Quantity = 1, .Landed = {63}});
    // The texts differ between "Cannot" and "Can not", so the two front ends cannot share one
    // constant here.
    add({.What = "a lower-half monitor at 64", .Protocol = 'A', .Before = Span(1, 63, 36), .Type = 65, .Start = 64,
         .Quantity = 1, .DialogTexts = {QStringLiteral("Cannot Add that Type of Device to Address 64 or above")},
         .AddBarTexts = {QStringLiteral("Can not Add that Type of Device to Address 64 or above")}});
    add({.What = "an upper-half call point below 64", .Protocol = 'A', .Type = 68, .Start = 63, .Quantity = 1,
         .DialogTexts = {QStringLiteral("Cannot Add that Type of Device to Address 63 or below")}, .OnlyDialog = true});
    // The loop is empty, yet the add bar passes over 1 to 63 and starts at 64, the lowest address
    // this type may take.
    add({.What = "an upper-half call point goes up to its half", .Protocol = 'A', .Type = 68, .Quantity = 1,
         .Landed = {64}, .OnlyAddBar = true});
    // 1 to 63 are free, but this type may not go there, so the add is refused instead of falling
    // back to the lower half.
    add({.What = "an upper-half call point with its half full", .Protocol = 'A', .Before = Span(64, 126, 36),
         .Type = 68, .Quantity = 1,
         .AddBarTexts = {QStringLiteral("Can not Add that Type of Device to Address 63 or below")}, .OnlyAddBar = true});
    add({.What = "a sixth loop interface", .Protocol = 'A', .Before = Span(1, 5, 117), .Type = 117, .Start = 6,
         .Quantity = 1, .DialogTexts = {kTooManyInterfaces}, .AddBarTexts = {kTooManyInterfaces}});
    // A drop passes the loop node's key as its target instead of an empty one, and the limit of
    // five has to hold on that path too.
    add({.What = "a sixth loop interface dropped on the loop", .Protocol = 'A', .Before = Span(1, 5, 117), .Type = 117,
         .Quantity = 1, .AddBarTexts = {kTooManyInterfaces}, .OnlyAddBar = true, .Drop = true});
    // On an 'H' loop a base sounder sits 127 above its host: 12 + 127 = 139.
    add({.What = "a base sounder on an 'H' host", .Protocol = 'H', .Before = {{12, 12, 7, "Hall"}}, .Type = 7,
         .Quantity = 1, .Hosts = {12}, .Landed = {139}});
    // One host choice places base sounders on every host ticked: "Add 3 New" opens it once.
    add({.What = "three base sounders asked for", .Protocol = 'H', .Before = {{12, 12, 7, "Hall"}, {13, 12}},
         .Type = 7, .Quantity = 3, .Hosts = {12, 13}, .Landed = {139, 140}, .OnlyAddBar = true});
    // On an 'A' loop the distance is 126: 12 + 126 = 138.
    add({.What = "a base sounder on an 'A' host", .Protocol = 'A', .Before = {{12, 30, 7, "Hall"}}, .Type = 74,
         .Quantity = 1, .Hosts = {12}, .Landed = {138}});
    // On a 'U' loop the distance is 120: 12 + 120 = 132.
    add({.What = "a base sounder on a 'U' host", .Protocol = 'U', .Before = {{12, 83, 7, "Hall"}}, .Type = 101,
         .Quantity = 1, .Hosts = {12}, .Landed = {132}});
    // Host 12 needs 132, which is taken, so the message appears and that host gets nothing. The
    // pass still goes on to host 13, whose 13 + 120 = 133 is free.
    add({.What = "a taken 'U' address passes its host over", .Protocol = 'U',
         .Before = {{12, 83, 7, "Hall"}, {13, 83, 8, "Stair"}, {132, 83}}, .Type = 101, .Quantity = 1,
         .Hosts = {12, 13}, .Landed = {133}, .DialogTexts = {kAddressInUse}, .AddBarTexts = {kAddressInUse}});
    CheckBoth(cases);
}

TEST_F(AddDevices, ABaseSounderTakesItsHostsZoneAndText)
{
    MakeLoop('H', {{12, 12, 7, "Hall"}, {13, 12, 8, "Stair"}});
    const int host = RecordAt(12);
    {
        DialogScript script;
        script.Form(QStringLiteral("frmHost"), TickHosts({12}));
        EXPECT_TRUE(config().AddLoopDevice(QStringLiteral("!DH7"), QString(), QString()));
    }
    const int base = RecordAt(139);
    ASSERT_GE(base, 0);
    const RSubDeviceRec point = Point(base, 0);
    EXPECT_EQ(point.Zone, 7);
    // The zone comes over from the host unchanged, but the text is not its "Hall": it names the
    // host by its three-digit address.
    EXPECT_EQ(point.Location.str(), QStringLiteral("Attached to address 012"));
    // RecordAt(139) scanned the loop, so the host must be made current again before its fields are
    // read.
    ASSERT_TRUE(devices().GotoRecord(host));
    EXPECT_EQ(devices().FRecord.HasBaseSounder, 1);
    EXPECT_EQ(devices().FRecord.BaseSounderRecNo, base);
    EXPECT_EQ(config().FBaseSounders, (std::vector<TDeviceItem>{{1, 1, 139}}));
    // The host carries it now: it is not offered again, so only the other sensor is.
    {
        DialogScript script;
        script.Form(QStringLiteral("frmHost"), [](QDialog* form) {
            auto* picker = static_cast<TfrmHost*>(form);
            ASSERT_EQ(picker->lsvSensors->topLevelItemCount(), 1);
            EXPECT_EQ(picker->lsvSensors->topLevelItem(0)->text(0), QStringLiteral("013"));
            form->done(mrCancel);
        });
        EXPECT_FALSE(config().AddLoopDevice(QStringLiteral("!DH7"), QString(), QString()));
    }
    // Its node shows the base sounder beneath it.
    TNavNode* hostNode = ctx->navigator->Model().FindKey(MakeKey('D', host));
    ASSERT_NE(hostNode, nullptr);
    ASSERT_EQ(hostNode->Children.size(), 1u);
    EXPECT_EQ(hostNode->Children.front()->Key(), MakeKey('D', base));
}

TEST_F(AddDevices, NewDeviceReopensAfterEachAddUntilClosed)
{
    MakeLoop('H', {{1, 12}});
    DialogScript script;
    // Address 0 keeps the first free one, which is 2 because 1 is used. A quantity of 2 then fills
    // 2 and 3.
    script.Form(QStringLiteral("frmDevice"), ChooseDevice(12, 0, 2));
    script.Form(QStringLiteral("frmDevice"), [](QDialog* form) {
        // A fresh list: the two just added are gone from it.
        EXPECT_EQ(static_cast<TfrmDevice*>(form)->cmbAddress->itemText(0), QStringLiteral("4"));
        static_cast<TfrmDevice*>(form)->cmdCancel->click();
    });
    config().actNewDeviceExecute();
    std::vector<int> addresses;
    for (const RDeviceRec& d : LoopDevices())
        addresses.push_back(d.Address);
    EXPECT_EQ(addresses, (std::vector<int>{1, 2, 3}));
    // Two devices were added but in one pass, and the cancelled second dialog adds no stamp of its
    // own.
    EXPECT_EQ(ctx->calls.count(QStringLiteral("stamp 0")), 1);
}

TEST_F(AddDevices, AFullLoopIsRefusedBeforeTheDialogOpens)
{
    // Fills the 'U' loop from 1 to 240. No device dialog is scripted, because the refusal has to
    // come before it.
    MakeLoop('U', Span(1, 240, 83));
    DialogScript script;
    script.Message(QStringLiteral("Can not add device. The maximum number of addresses are in use for this loop"));
    config().actNewDeviceExecute();
    EXPECT_FALSE(ctx->modified);
}

TEST_F(AddDevices, SoundersAboveTheLoopBudgetWarnOncePerAddAndStoreTheRecount)
{
    MakeLoop('H', {});
    nodes().GotoRecord(0);
    nodes().FRecord.DefaultVolume = 91;
    nodes().Post();
    {
        // 50 high-output sounders at 8 mA: 400 mA of a 390 mA budget, told once.
        DialogScript script;
        script.Form(QStringLiteral("frmDevice"), ChooseDevice(16, 0, 50));
        script.Message(QStringLiteral("Warning! Loop Sounder Current Exceeded"));
        EXPECT_TRUE(config().AddLoopDevices());
    }
    ASSERT_TRUE(loops().GotoRecord(loopRec));
    const float stored = loops().FRecord.SounderLoad;
    // The stored load must agree with a fresh count over the loop, so a load kept from before the
    // add would fail here.
    EXPECT_FLOAT_EQ(stored, LoopSounderCurrent(net(), loopRec, true));
    EXPECT_NEAR(stored, 400.0f, 0.01f);
    EXPECT_EQ(LoopNode()->Picture, 26);
    {
        // One more at 8 mA makes about 408 mA. Being over the budget already does not silence the
        // warning, and the warning does not stop the add, which still returns true.
        DialogScript script;
        script.Message(QStringLiteral("Warning! Loop Sounder Current Exceeded"));
        EXPECT_TRUE(config().AddLoopDevice(QStringLiteral("!DH16"), QString(), QString()));
    }
}

TEST_F(AddDevices, SounderTonesAboveSevenRefuseTheKMVSounders)
{
    const QString tones = QStringLiteral(
        "Sounder Tones are set outside of the range of the KMV-BS device\rAdjust tones within supported range before "
        "adding device");
    // The sensor at 5 is there as a host for the base sounder tried at the end, whose refusal
    // comes after its hosts are found.
    MakeLoop('H', {{5, 12}});
    nodes().GotoRecord(0);
    nodes().FRecord.ToneAlert = 8;
    nodes().Post();
    for (const int type : {6, 16}) {
        DialogScript script;
        // Scripted once for each front end: the add bar refuses straight away, the dialog after
        // the type was chosen and OK pressed.
        script.Message(tones);
        EXPECT_FALSE(config().AddLoopDevice(QStringLiteral("!DH") + QString::number(type), QString(), QString()));
        script.Form(QStringLiteral("frmDevice"), ChooseDevice(type, 0, 1));
        script.Message(tones);
        EXPECT_FALSE(config().AddLoopDevices());
    }
    // The base sounder is refused once its hosts were found, before the picker shows.
    DialogScript script;
    script.Message(tones);
    EXPECT_FALSE(config().AddLoopDevice(QStringLiteral("!DH7"), QString(), QString()));
    EXPECT_EQ(LoopDevices().size(), 1u);
    EXPECT_FALSE(ctx->modified);
}

TEST_F(AddDevices, ABaseSounderPlacedAndDeletedEarlierDoesNotHoldItsAddress)
{
    MakeLoop('U', {{12, 83, 4}});
    DialogScript script;
    // Noted when it was placed; the device has gone since.
    config().FBaseSounders = {{1, 1, 132}};
    // FBaseSounders still lists 132 but no live device holds it, so the answer must come from the
    // loop's devices and not from that list.
    EXPECT_TRUE(config().IsBaseSounderAddressFree(1, 1, 132));
    const int host = RecordAt(12);
    ASSERT_TRUE(devices().GotoRecord(host));
    // The host itself is the target, so no host picker is scripted. 12 + 120 = 132 is the very
    // address noted above.
    EXPECT_TRUE(config().AddBaseSounder(QStringLiteral("!DU101"), MakeKey('D', host), QString()));
    EXPECT_GE(RecordAt(132), 0);
    // A live device holds 132 now, so the same question gets the opposite answer, while the
    // neighbouring 133 stays free.
    EXPECT_FALSE(config().IsBaseSounderAddressFree(1, 1, 132));
    EXPECT_TRUE(config().IsBaseSounderAddressFree(1, 1, 133));
}
