// Adding panels: the add-panel operation from its short keys, the free node numbers, the New
// Panel command in network, 'U' and single-panel projects, and the wizard's panels with their
// loops and standard devices. Driven through a fake main window with a real project and tree.
#include <cstring>
#include <map>
#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editors/ZPSelPro.h"
#include "editors/ZpNode.h"
#include "editors/ZpNodeWizard.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "model/WNewPanel.h"
#include "ui/ZpKeys.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// The device table's capacity, reachable for a test.
struct RoomyDevice : TDevice {
    using TMemTable<RDeviceRec>::Reallocate;
};

// A copy of the loop fields the tests compare, taken because the loop table holds only one current
// record at a time.
struct TLoopSeen {
    QString Name;
    char Protocol;
    int Number;
    int DeviceCount;
};

// Builds on ConfigFixture, from which the tests use the context, the project folder and the net(),
// nodes() and config() accessors. The helpers below reduce records, loops, tree nodes and files to
// values that can be compared.
class AddPanel : public ConfigFixture {
protected:
    void MakeProject(uint8_t productMode = 0, bool protocolU = false)
    {
        // The mode and the 'U' switch are set before the project is created. The project starts
        // without panels; tests add them with AddNumbered or through the commands.
        gProductMode = productMode;
        gProtocolUEnabled = protocolU;
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ctx->navigator->BuildNavigator();
    }
    // Panels with those node numbers, without loops; the tree is rebuilt.
    void AddNumbered(std::initializer_list<int> numbers, char letter = 'H')
    {
        // Records follow the order of the list, not the numbers: {1, 2, 4} gives records 0, 1 and
        // 2, so node 4 is record 2. AddNode leaves the new record current, and the number set here
        // is written by Post.
        for (int n : numbers) {
            ASSERT_TRUE(net().AddNode(QStringLiteral("Panel %1").arg(n), QString(QChar::fromLatin1(letter)), false, false));
            nodes().FRecord.NodeNumber = uint16_t(n);
            nodes().FRecord.LoopCount = 0;
            nodes().Post();
        }
        ctx->navigator->BuildNavigator();
    }
    RNodeRec Panel(int recNo)
    {
        RNodeRec r{};
        EXPECT_TRUE(nodes().ReadRecord(recNo, r));
        return r;
    }
    std::vector<TLoopSeen> LoopsOf(int recNo)
    {
        // The argument is the panel's record number. The walk moves the loop table's current
        // record.
        std::vector<TLoopSeen> seen;
        TLoop& loops = *nodes().FLoops;
        for (bool found = loops.FindFirstOfNode(recNo); found; found = loops.FindNextOfNode(recNo))
            seen.push_back({loops.FRecord.Name.str(), loops.FRecord.Protocol, loops.FRecord.LoopNumber,
                            loops.FRecord.DeviceCount});
        return seen;
    }
    // The new panel's tree node, by its key.
    TNavNode* PanelNode(int recNo)
    {
        // IsVariantPanel looks at the current record, so the panel must be made current before its
        // key is built. The result is null when the tree has no such node.
        nodes().GotoRecord(recNo);
        return ctx->navigator->Model().FindKey(PanelNodeKey(recNo, nodes().IsVariantPanel()));
    }
    int LoopNodes(TNavNode* panel)
    {
        // Only direct children of kind 'C' are counted; each match adds 1 through the comparison's
        // bool.
        int n = 0;
        for (const TNavNode* child : panel->Children)
            n += child->Kind == 'C';
        return n;
    }
    std::map<QString, QByteArray> Files()
    {
        // Every file in the project folder is read in full and stored by name, so comparing two
        // snapshots reveals changed bytes as well as added or removed files. The folder string
        // already ends in a separator.
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(net().GetFolder()).entryList(QDir::Files))
            files[name] = ReadBytes(net().GetFolder() + name);
        return files;
    }
};

// ---- The add-panel operation ----

struct TKeyCase {
    // The expectations for one short key. A null Name stands for the name returned by
    // GetNetworkRepeaterName.
    const char* Key;
    bool Variant;
    uint8_t ProductMode;
    const char* Name;
    char Protocol;
    int Loops;
    const char* FirstLoopName;
};

TEST_F(AddPanel, KeysGiveTheirNamesLoopsAndNodes)
{
    // The letter after "!B" is the protocol and the digit the loop count, so "!BU4" gives a 'U'
    // panel with 4 loops. The 'L' and '0' keys carry a 2 but get no loops, and in product mode 1
    // the single loop is called "Loop" without a number.
    const TKeyCase cases[] = {
        {"!BA2", false, 0, "Rurevu Panel", 'A', 2, "Loop 1"},
        {"!BH1N", true, 0, "Maviro AS", 'H', 1, "Loop 1"},
        {"!BU4", false, 0, "Rurir Panel", 'U', 4, "Loop 1"},
        {"!BL2", false, 0, "Tarsk Repeater", 'L', 0, ""},
        {"!B02", false, 0, nullptr, '0', 0, ""},
        {"!BA1N", true, 1, "Rurevu Panel", 'A', 1, "Loop"},
    };
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Key);
        // Every key gets an empty project, which is why node number 1 is expected each time.
        ctx = std::make_unique<FakeMainContext>();
        QTemporaryDir fresh;
        gProductMode = c.ProductMode;
        ASSERT_TRUE(net().CreateProjectFiles(fresh.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ctx->navigator->BuildNavigator();
        // Nothing is scripted, so adding a panel by its key must not open any dialog or box.
        DialogScript script;
        const int recNo = config().AddPanel(QString::fromLatin1(c.Key), c.Variant, false, false);
        ASSERT_GE(recNo, 0);
        const RNodeRec r = Panel(recNo);
        // The expected name is cut to 15 characters, the length kept in the panel record.
        EXPECT_EQ(r.Name.str(), (c.Name ? QString::fromLatin1(c.Name) : GetNetworkRepeaterName()).left(15));
        EXPECT_EQ(r.Protocol, c.Protocol);
        EXPECT_EQ(r.LoopCount, c.Loops);
        EXPECT_EQ(r.NodeNumber, 1);
        EXPECT_EQ(r.ResoundOtherZone(), 1);
        const std::vector<TLoopSeen> loops = LoopsOf(recNo);
        ASSERT_EQ(int(loops.size()), c.Loops);
        for (int i = 0; i < c.Loops; ++i) {
            EXPECT_EQ(loops[i].Protocol, c.Protocol);
            // Loop numbers start at 0 while the names start at 1: the loop named "Loop 1" has
            // Number 0.
            EXPECT_EQ(loops[i].Number, i);
        }
        if (c.Loops > 0) {
            EXPECT_EQ(loops.front().Name, QString::fromLatin1(c.FirstLoopName));
        }
        TNavNode* node = PanelNode(recNo);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(LoopNodes(node), c.Loops);
        EXPECT_TRUE(ctx->modified);
        EXPECT_TRUE(ctx->calls.contains(QStringLiteral("refresh list")));
        // Only product mode 1 asks for a tree refresh; the list is refreshed in both modes.
        EXPECT_EQ(ctx->calls.contains(QStringLiteral("refresh tree")), c.ProductMode == 1);
        // Releases the project before the temporary folder declared above is deleted at the end of
        // the loop body.
        ctx.reset();
    }
    // The last row leaves product mode 1 behind in the global, so it is put back.
    gProductMode = 0;
}

TEST_F(AddPanel, TakesTheLowestFreeNodeNumber)
{
    MakeProject();
    AddNumbered({1, 2, 4, 5});
    // Numbers 1, 2, 4 and 5 are taken, so 3 comes first. The second argument is a record number,
    // and the call leaves that record current.
    EXPECT_EQ(FreePanelNumbers(net(), 1).first(), QStringLiteral("3"));
    EXPECT_EQ(nodes().FRecNo, 1);
    const int recNo = config().AddPanel(QStringLiteral("!BH2"), false, false, false);
    EXPECT_EQ(Panel(recNo).NodeNumber, 3);
    // Five of the 64 numbers are now in use, which leaves 59; the panel's own number 3 is not
    // offered.
    EXPECT_EQ(FreePanelNumbers(net(), recNo).size(), 59);
}

TEST_F(AddPanel, AFullNetworkIsRefusedByBothRoadsWithNothingChanged)
{
    MakeProject();
    // Uses up every node number from 1 to 64, so the search for a free number fails before a
    // record is attempted.
    for (int n = 1; n <= 64; ++n) {
        ASSERT_TRUE(net().AddNode(QStringLiteral("P"), QStringLiteral("H"), false, false));
        nodes().FRecord.NodeNumber = uint16_t(n);
        nodes().FRecord.LoopCount = 0;
        nodes().Post();
    }
    const auto before = Files();
    ctx->calls.clear();
    {
        DialogScript script;
        script.Message(QStringLiteral("Unable to add Panel. The maximum number of panels are already in use"));
        // The short-key road reports a refusal by returning -1. The two roads word their boxes
        // differently, so each gets its own script.
        EXPECT_EQ(config().AddPanel(QStringLiteral("!BA2"), false, false, false), -1);
    }
    {
        DialogScript script;
        script.Message(QStringLiteral("Unable to add Panel\rThe maximum number of panels are already in use"));
        config().actNewPanelExecute();
    }
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(ctx->modified);
}

TEST_F(AddPanel, AProjectThatRefusesThePanelRecordKeepsEveryFile)
{
    MakeProject();
    AddNumbered({1});
    // The existing panel's record is kept for a byte comparison, to show that the failed add
    // leaves it as it was in the table and not just on disk.
    const RNodeRec current = Panel(0);
    // The project counts itself full although node numbers are free: the record is refused.
    net().FNodeCount = 64;
    const auto before = Files();
    {
        DialogScript script;
        script.Message(kMemoryDataError);
        // Number 2 is still free, so the add gets past the number search and fails at the record
        // itself, with the memory and data error instead of the full-network text.
        EXPECT_EQ(config().AddPanel(QStringLiteral("!BA2"), false, false, false), -1);
    }
    EXPECT_EQ(Files(), before);
    const RNodeRec after = Panel(0);
    EXPECT_EQ(std::memcmp(&current, &after, sizeof current), 0);
    EXPECT_FALSE(ctx->modified);
}

// ---- New Panel ----

TEST_F(AddPanel, NewPanelInAUProjectAddsATwoLoopPanelAndOpensItsOwnEditor)
{
    MakeProject(0, true);
    // Nodes 1 and 3 are records 0 and 1, so the new panel takes free number 2 and also record 2.
    AddNumbered({1, 3}, 'U');
    int shown = -1;
    {
        DialogScript script;
        // Only the panel editor is scripted: in a 'U' project neither the wizard nor the protocol
        // dialog may appear.
        script.Form(QStringLiteral("frmNode"), [&](QDialog* d) {
            auto* f = static_cast<TfrmNode*>(d);
            shown = f->FRecNo;
            // Cancel closes the editor only. The panel was added before the editor opened and
            // stays, as the checks below show.
            f->cmdCancel->click();
        });
        config().actNewPanelExecute();
    }
    // The argument is a node number and the result a record number; here both happen to be 2.
    ASSERT_EQ(nodes().RecNoOfNode(2), 2);
    EXPECT_EQ(shown, 2);
    const RNodeRec r = Panel(2);
    EXPECT_EQ(r.Protocol, 'U');
    EXPECT_EQ(r.LoopCount, 2);
    EXPECT_EQ(r.Name.str(), QStringLiteral("Rurir Panel"));
    EXPECT_EQ(LoopsOf(2).size(), 2u);
}

TEST_F(AddPanel, SinglePanelProjectAsksTheProtocolOnceAndStartsOnMaviro)
{
    MakeProject(1);
    int firstChoice = -1;
    {
        DialogScript script;
        script.Form(QStringLiteral("frmSelectProtocol"), [&](QDialog* d) {
            auto* f = static_cast<TfrmSelectProtocol*>(d);
            EXPECT_FALSE(f->radProtocol->isVisibleTo(f));
            // Another protocol is chosen and then cancelled, so the next opening can show that the
            // choice was not remembered.
            f->radLoopProto->SetItemIndex(1);
            f->cmdCancel->click();
        });
        config().actNewPanelExecute();
    }
    EXPECT_EQ(net().NodeCount(), 0);
    {
        DialogScript script;
        script.Form(QStringLiteral("frmSelectProtocol"), [&](QDialog* d) {
            auto* f = static_cast<TfrmSelectProtocol*>(d);
            // Read before the choice is changed, it must be 0 again. Index 1 is then confirmed and
            // gives the 'A' protocol.
            firstChoice = f->radLoopProto->ItemIndex();
            EXPECT_TRUE(f->cmdOK->isEnabled());
            f->radLoopProto->SetItemIndex(1);
            f->cmdOK->click();
        });
        script.Form(QStringLiteral("frmNode"), [&](QDialog* d) { static_cast<TfrmNode*>(d)->cmdCancel->click(); });
        config().actNewPanelExecute();
    }
    EXPECT_EQ(firstChoice, 0);
    ASSERT_EQ(net().NodeCount(), 1);
    const RNodeRec r = Panel(0);
    EXPECT_EQ(r.Protocol, 'A');
    EXPECT_EQ(r.Name.str(), QStringLiteral("Rurevu Panel"));
    ASSERT_EQ(LoopsOf(0).size(), 1u);
    EXPECT_EQ(LoopsOf(0).front().Name, QStringLiteral("Loop"));
    // A single-panel project now has its panel, so a further New Panel must neither open a dialog
    // nor change a file.
    const auto before = Files();
    {
        DialogScript script;  // nothing may open
        config().actNewPanelExecute();
    }
    EXPECT_EQ(Files(), before);
}

// ---- The wizard's panels ----

// Plays the wizard: `fill` sets its pages' choices, then Next runs to Finish.
void RunWizard(QDialog* d, const std::function<void(TfrmNodeWizard&)>& fill)
{
    // The cast relies on the script having matched the form by name.
    auto* w = static_cast<TfrmNodeWizard*>(d);
    fill(*w);
    // At most ten clicks, so a wizard that refuses to move on fails the test's later checks and
    // does not loop forever. The loop ends early once Finish has closed the window.
    for (int guard = 0; guard < 10 && w->isVisible(); ++guard)
        w->cmdNext->click();
}

// The row is the kind of device and the column the loop, counted from 0: an amount of 2 in column
// 0 puts two devices on the first loop. The table item must already exist.
void SetCell(TfrmNodeWizard& w, int row, int column, int amount)
{
    w.TreeListDevice->setCurrentCell(row, column);
    w.TreeListDevice->item(row, column)->setText(QString::number(amount));
}

TEST_F(AddPanel, WizardRurevuPanelGetsItsDevicesAndOpensItsEditor)
{
    MakeProject();
    // Leaves number 3 as the gap; the three panels are records 0 to 2, so the new one becomes
    // record 3.
    AddNumbered({1, 2, 4});
    int edited = -1;
    {
        DialogScript script;
        script.Form(QStringLiteral("frmNodeWizard"), [&](QDialog* d) {
            RunWizard(d, [](TfrmNodeWizard& w) {
                w.radgrpProto->SetItemIndex(TfrmNodeWizard::protoRurevu);
                // This tick affects the device types: the heat devices come out as type 30 here,
                // while the unticked Rurevu case further down gets 36.
                w.chbUseApDiscv->setChecked(true);
                w.txtPanelName->setText(QStringLiteral("Stores"));
                // The index is a choice, not a count: 1 stands for two loops here.
                w.radNumLoops->SetItemIndex(1);
                SetCell(w, TfrmNodeWizard::rowHeat, 0, 2);
                SetCell(w, TfrmNodeWizard::rowOptical, 0, 1);
                w.radWhattodonext->SetItemIndex(TfrmNodeWizard::nextEditSettings);
            });
        });
        script.Form(QStringLiteral("frmNode"), [&](QDialog* d) {
            auto* f = static_cast<TfrmNode*>(d);
            edited = f->FRecNo;
            f->cmdCancel->click();
        });
        config().actNewPanelExecute();
    }
    const int recNo = nodes().RecNoOfNode(3);
    ASSERT_EQ(recNo, 3);
    EXPECT_EQ(edited, recNo);
    const RNodeRec r = Panel(recNo);
    EXPECT_EQ(r.Name.str(), QStringLiteral("Stores"));
    EXPECT_EQ(r.Protocol, 'A');
    // Two heat devices and one optical make 3 points, all on the first loop because only column 0
    // was filled.
    EXPECT_EQ(r.PointCount, 3);
    EXPECT_EQ(r.ResoundOtherZone(), 1);
    const std::vector<TLoopSeen> loops = LoopsOf(recNo);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].DeviceCount, 3);
    EXPECT_EQ(loops[1].DeviceCount, 0);
    TDevice& devices = *nodes().FLoops->FDevices;
    std::vector<std::pair<int, int>> seen;  // address, type
    for (int i = 0; i < devices.FCount; ++i) {
        ASSERT_TRUE(devices.GotoRecord(i));
        seen.push_back({devices.FRecord.Address, devices.FRecord.DeviceType});
        // The zone is kept on the sub-device, which is reached through the record number stored in
        // the device.
        ASSERT_TRUE(devices.FSubDevices->GotoRecord(devices.FRecord.FirstSubDevice));
        EXPECT_EQ(devices.FSubDevices->FRecord.Zone, 1);
    }
    // Addresses run on from 1 across the kinds: the two heat devices take 1 and 2, then the
    // optical one takes 3.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 30}, {2, 30}, {3, 29}}));
    TNavNode* node = PanelNode(recNo);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(LoopNodes(node), 2);
    // The wizard form outlives the run, so its last page must be back on the default for the next
    // panel.
    EXPECT_EQ(frmNodeWizard->radWhattodonext->ItemIndex(), TfrmNodeWizard::nextReturn);
    EXPECT_EQ(config().FUseNewPanelWizard, 0);
}

// The wizard choices for one panel and what they must give. HeatType is -1 for panels without
// loops, which get no device, and a null Name again means the network repeater's name.
struct TWizardCase {
    int Choice;
    bool Tick;
    int LoopChoice;
    char Protocol;
    int Loops;
    bool Variant;
    int HeatType;
    const char* Name;
};

TEST_F(AddPanel, WizardPanelsPerProtocolAndLoopChoice)
{
    // The loop choice means different counts per protocol: index 0 gives no loops for protoMaviro,
    // and the panel becomes a '0' panel, but 1 loop for protoASMaviro. Index 1 gives 2 loops for
    // Rurevu and none for the LCD panel.
    const TWizardCase cases[] = {
        {TfrmNodeWizard::protoMaviro, false, 2, 'H', 4, false, 12, "Maviro Panel"},
        {TfrmNodeWizard::protoMaviro, false, 0, '0', 0, false, -1, nullptr},
        {TfrmNodeWizard::protoRurevu, false, 1, 'A', 2, false, 36, "Rurevu Panel"},
        {TfrmNodeWizard::protoASMaviro, false, 0, 'H', 1, true, 12, "Maviro Panel"},
        {TfrmNodeWizard::protoASRurevu, true, 1, 'A', 2, true, 30, "Rurevu Panel"},
        {TfrmNodeWizard::protoLCD, false, 1, 'L', 0, false, -1, "Tarsk Repeater"},
    };
    for (const TWizardCase& c : cases) {
        // Puts both choices into one number for the failure output: choice 3 with loop choice 1
        // would read 31.
        SCOPED_TRACE(c.Choice * 10 + c.LoopChoice);
        ctx = std::make_unique<FakeMainContext>();
        QTemporaryDir fresh;
        ASSERT_TRUE(net().CreateProjectFiles(fresh.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ctx->navigator->BuildNavigator();
        {
            DialogScript script;
            script.Form(QStringLiteral("frmNodeWizard"), [&](QDialog* d) {
                RunWizard(d, [&](TfrmNodeWizard& w) {
                    w.radgrpProto->SetItemIndex(c.Choice);
                    w.chbUseApDiscv->setChecked(c.Tick);
                    w.radNumLoops->SetItemIndex(c.LoopChoice);
                    w.radRingMode->SetItemIndex(2);
                    // A panel without loops gets no devices, so the device table is left alone for
                    // it.
                    if (c.Loops > 0)
                        SetCell(w, TfrmNodeWizard::rowHeat, 0, 1);
                });
            });
            config().actNewPanelExecute();
        }
        ASSERT_EQ(net().NodeCount(), 1);
        const RNodeRec r = Panel(0);
        EXPECT_EQ(r.Protocol, c.Protocol);
        EXPECT_EQ(r.LoopCount, c.Loops);
        EXPECT_EQ(r.Name.str(), (c.Name ? QString::fromLatin1(c.Name) : GetNetworkRepeaterName()).left(15));
        EXPECT_EQ(r.DefaultRingMode, 2);
        EXPECT_EQ(r.DefaultTone, 1);
        // The variant flag is stored as the exact value 0.1 in this field, so it is compared
        // without a tolerance.
        EXPECT_EQ(r.VariantMarker == 0.1, c.Variant);
        EXPECT_EQ(int(LoopsOf(0).size()), c.Loops);
        TDevice& devices = *nodes().FLoops->FDevices;
        if (c.HeatType < 0) {
            EXPECT_EQ(devices.FCount, 0);
        } else {
            ASSERT_EQ(devices.FCount, 1);
            ASSERT_TRUE(devices.GotoRecord(0));
            EXPECT_EQ(devices.FRecord.DeviceType, c.HeatType);
        }
        // The project is let go before its temporary folder disappears with the end of the loop
        // body.
        ctx.reset();
    }
}

TEST_F(AddPanel, AFullDeviceTableWarnsOnceAndKeepsTheCountsRight)
{
    MakeProject();
    // Room for two devices only.
    const auto reallocate = &RoomyDevice::Reallocate;
    (nodes().FLoops->FDevices.get()->*reallocate)(2);
    {
        DialogScript script;
        script.Form(QStringLiteral("frmNodeWizard"), [&](QDialog* d) {
            RunWizard(d, [](TfrmNodeWizard& w) {
                w.radgrpProto->SetItemIndex(TfrmNodeWizard::protoMaviro);
                // Six devices are asked for, but the table has room for two. The two heat devices
                // fill it, the optical one no longer fits, and the second loop gets none of its
                // three.
                SetCell(w, TfrmNodeWizard::rowHeat, 0, 2);
                SetCell(w, TfrmNodeWizard::rowOptical, 0, 1);
                SetCell(w, TfrmNodeWizard::rowHeat, 1, 3);
            });
        });
        // Scripted once although four devices find no room, so the wizard must stop or stay quiet
        // after the first warning.
        script.Message(QStringLiteral("Not enought free memory to add devices - Increase memory size in options"));
        config().actNewPanelExecute();
    }
    const std::vector<TLoopSeen> loops = LoopsOf(0);
    ASSERT_EQ(loops.size(), 2u);
    // The counts must match the devices really stored, 2 on the first loop and 2 points on the
    // panel, and not the amounts entered.
    EXPECT_EQ(loops[0].DeviceCount, 2);
    EXPECT_EQ(loops[1].DeviceCount, 0);
    EXPECT_EQ(Panel(0).PointCount, 2);
}

TEST_F(AddPanel, WizardCancelAndARefusedRecordAddNothing)
{
    MakeProject();
    AddNumbered({1});
    // Serves both halves of the test: after the cancelled wizard and after the refused record the
    // files must still equal this one snapshot.
    const auto before = Files();
    {
        DialogScript script;
        script.Form(QStringLiteral("frmNodeWizard"),
                    [](QDialog* d) { static_cast<TfrmNodeWizard*>(d)->cmdCancel->click(); });
        config().actNewPanelExecute();
    }
    EXPECT_EQ(Files(), before);
    // The project counts itself full although node numbers are free: Finish cannot add the record.
    net().FNodeCount = 64;
    {
        DialogScript script;
        script.Form(QStringLiteral("frmNodeWizard"), [](QDialog* d) {
            RunWizard(d, [](TfrmNodeWizard& w) { SetCell(w, TfrmNodeWizard::rowHeat, 0, 2); });
            // Read while the handler still has the form, after Finish was clicked: the wizard
            // notes the failure itself, and the error box comes as well.
            EXPECT_TRUE(static_cast<TfrmNodeWizard*>(d)->FCreateFailed);
        });
        script.Message(kMemoryDataError);
        config().actNewPanelExecute();
    }
    EXPECT_EQ(Files(), before);
    // The table's own record count is checked, because the project's panel counter was overwritten
    // by the test above.
    EXPECT_EQ(nodes().RecordCount(), 1);
}

}  // namespace
