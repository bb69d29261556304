// The quick loop grid's bridge: which panel it opens on, the rows it fills from the loops and the
// zones and texts it writes back, driven through a fake main window over a real project.
#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include "editors/ZpQConf.h"
#include "editors/ZpSelNode.h"
#include "model/DeviceKinds.h"
#include "model/WNetworkCounts.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"

namespace {

// Runs actQuickConfigExecute over a project with real files, edits the grid's rows from inside the
// scripted dialog and then reads the points back from the tables. A test builds panels and
// devices, names the selected panel in ctx->listKey, registers its act with OnGrid and then
// launches; the act runs during the launch. The helpers work through the tables' current records,
// so their calls move the current panel, loop, device and point. The constants are the device
// types that the tests put on loops of each protocol.
constexpr int kAPhoto = 35;         // 'A', one point
constexpr int kABaseSounder = 74;   // 'A' base sounder
constexpr int kHPoint = 2;          // 'H', one point
constexpr int kUOptical = 83;       // 'U', one point

class QuickConfig : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // One test puts a 'U' device on a 'U' panel, so this protocol is switched on for the
        // fixture.
        gProtocolUEnabled = true;
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
    }
    void TearDown() override
    {
        delete frmQConf;
        frmQConf = nullptr;
        delete frmSelNode;
        frmSelNode = nullptr;
        ConfigFixture::TearDown();
    }

    // A panel with its loops numbered from 0 in record order.
    int AddPanel(int node, char protocol, int loops, const QString& name = QStringLiteral("Panel"))
    {
        EXPECT_TRUE(net().AddNode(name, QString(QChar::fromLatin1(protocol)), false, false));
        const int panel = nodes().FRecNo;
        nodes().FRecord.NodeNumber = uint16_t(node);
        nodes().FRecord.LoopCount = uint16_t(loops);
        nodes().Post();
        // The same 0 is passed for a second panel, whose loops are then found under its own record
        // number, so the call relies on the new panel still being current.
        nodes().SetLoopCount(0, protocol);
        return panel;
    }
    int Loop(int panel, int number)
    {
        EXPECT_TRUE(loops().FindLoop(panel, number));
        return loops().FRecNo;
    }
    int AddDevice(int panel, int loopRec, int type, int address, int zone, const QString& text)
    {
        EXPECT_TRUE(nodes().AddDevice({panel}, {loopRec}, {type}, address, zone, text));
        return devices().FRecNo;
    }
    RSubDeviceRec Point(int deviceRec, int subAddress)
    {
        EXPECT_TRUE(devices().GotoRaw(deviceRec));
        // A device's points lie in consecutive records from FirstSubDevice, so the sub-address is
        // the offset. The caller gets a copy, while the table stays on that point.
        EXPECT_TRUE(subs().GotoRecord(devices().FRecord.FirstSubDevice + subAddress));
        return subs().FRecord;
    }
    void SetPoint(int deviceRec, int subAddress, int zone, const QString& text)
    {
        // Called for its side effect: it makes the point current, so that the edits and the Post
        // below go to that record.
        Point(deviceRec, subAddress);
        subs().FRecord.Zone = uint16_t(zone);
        subs().FRecord.Location = text;
        subs().Post();
    }
    // The grid's act while it is shown: `act` gets it, then it closes.
    void OnGrid(DialogScript& script, std::function<void(TfrmQConf&)> act)
    {
        // The handler runs later, inside the launch, so it keeps its own copy of act. Closing with
        // reject still stores a modified grid, as the tests that read the points afterwards show.
        script.Form(QStringLiteral("frmQConf"), [act](QDialog* form) {
            act(*static_cast<TfrmQConf*>(form));
            form->reject();
        });
    }
    static void SetRow(TfrmQConf& grid, int loop, int row, int zone, const QString& text)
    {
        RLoopDevice& entry = grid.LoopRows(loop).at(size_t(row));
        entry.Zone = zone;
        entry.LocationText = text;
        // The row was changed directly and not through the grid's cells, so the modified mark has
        // to be set here. A grid without it counts as unchanged.
        grid.MarkModified();
    }
};

TEST_F(QuickConfig, OnePanelOpensFromAnySelectionWithoutAskingTwoAskForThePanel)
{
    const int first = AddPanel(1, 'H', 2, QStringLiteral("North"));
    AddDevice(first, Loop(first, 0), kHPoint, 3, 4, QStringLiteral("Hall"));
    {
        DialogScript script;
        OnGrid(script, [](TfrmQConf& grid) {
            ASSERT_EQ(grid.LoopRows(0).size(), 1u);
            EXPECT_EQ(grid.LoopRows(0)[0].LocationText, QStringLiteral("Hall"));
            EXPECT_EQ(grid.LoopTabCaption(0), QStringLiteral("Loop 1"));
            // The panel has two loops, so tabs 0 and 1 are shown and tab 2 is not.
            EXPECT_TRUE(grid.IsTabShown(1));
            EXPECT_FALSE(grid.IsTabShown(2));
        });
        config().actQuickConfigExecute();
    }

    const int second = AddPanel(2, 'A', 2, QStringLiteral("South"));
    AddDevice(second, Loop(second, 1), kAPhoto, 9, 2, QStringLiteral("Stair"));
    DialogScript script;
    script.Form(QStringLiteral("frmSelNode"), [](QDialog* form) {
        auto* picker = static_cast<TfrmSelNode*>(form);
        // With two panels and no panel chosen in this test, the picker comes up first; its row 1
        // is South.
        picker->ListView->setCurrentRow(1);
        picker->cmdokClick();
    });
    OnGrid(script, [](TfrmQConf& grid) {
        EXPECT_TRUE(grid.LoopRows(0).empty());
        // The device was put on South's second loop, so the first tab stays empty and the second
        // has one row.
        ASSERT_EQ(grid.LoopRows(1).size(), 1u);
        EXPECT_EQ(grid.LoopRows(1)[0].Address, 9);
        ASSERT_EQ(grid.cmbPanel->count(), 2);
        EXPECT_EQ(grid.cmbPanel->itemText(0), QStringLiteral("01 - North"));
        EXPECT_EQ(grid.cmbPanel->currentText(), QStringLiteral("02 - South"));
    });
    config().actQuickConfigExecute();
}

TEST_F(QuickConfig, StatusUnitGivesOneRowAndItsOtherPointsKeepTheirValues)
{
    const int panel = AddPanel(1, 'A', 2);
    const int unit = AddDevice(panel, Loop(panel, 0), DeviceType::AddressableStatusUnit, 5, 3, QStringLiteral("Plant"));
    const int points = SubAddressCountOf(DeviceType::AddressableStatusUnit);
    // With a single point there would be no others to keep, and the loops over points 1 and up
    // would check nothing.
    ASSERT_GT(points, 1);
    for (int s = 1; s < points; ++s)
        SetPoint(unit, s, 9, QStringLiteral("Keep %1").arg(s));
    ctx->listKey = MakeKey('B', panel);

    DialogScript script;
    OnGrid(script, [](TfrmQConf& grid) {
        ASSERT_EQ(grid.LoopRows(0).size(), 1u);
        EXPECT_EQ(grid.LoopRows(0)[0].SubAddress, 0);
        // The row stands for point 0 alone. Zone 12 must reach that point, while the others keep
        // the 9 they were given.
        SetRow(grid, 0, 0, 12, QStringLiteral("Boiler"));
    });
    config().actQuickConfigExecute();

    EXPECT_EQ(Point(unit, 0).Zone, 12);
    EXPECT_EQ(Point(unit, 0).Location.str(), QStringLiteral("Boiler"));
    for (int s = 1; s < points; ++s) {
        EXPECT_EQ(Point(unit, s).Zone, 9) << s;
        EXPECT_EQ(Point(unit, s).Location.str(), QStringLiteral("Keep %1").arg(s)) << s;
    }
    EXPECT_TRUE(ctx->modified);
}

TEST_F(QuickConfig, BaseSoundersHaveNoRowsAndTakeTheirHostsTextAndZone)
{
    const int panel = AddPanel(1, 'A', 2);
    const int loop = Loop(panel, 0);
    const int host = AddDevice(panel, loop, kAPhoto, 5, 1, QStringLiteral("Old"));
    const int base = AddDevice(panel, loop, kABaseSounder, 5 + BaseSounderOffset('A'), 1, QStringLiteral("Old"));
    ASSERT_TRUE(devices().GotoRaw(host));
    devices().FRecord.HasBaseSounder = 1;
    // The host record carries both the flag and the record number of its base sounder; the two
    // devices also share the loop.
    devices().FRecord.BaseSounderRecNo = uint16_t(base);
    devices().Post();
    AddDevice(panel, loop, kAPhoto, 126, 1, QStringLiteral("Last"));
    ctx->listKey = MakeKey('B', panel);

    DialogScript script;
    OnGrid(script, [](TfrmQConf& grid) {
        std::vector<int> addresses;
        for (const RLoopDevice& row : grid.LoopRows(0))
            addresses.push_back(row.Address);
        // The base sounder lies on the same loop between these two records but gives no row, and
        // the device at 126 is still listed after it.
        EXPECT_EQ(addresses, (std::vector<int>{5, 126}));
        SetRow(grid, 0, 0, 7, QStringLiteral("Lobby"));
    });
    config().actQuickConfigExecute();

    // Each point of the base sounder started with zone 1 and "Old", so a point that was passed
    // over would show here.
    for (int s = 0; s < SubAddressCountOf(kABaseSounder); ++s) {
        EXPECT_EQ(Point(base, s).Zone, 7) << s;
        EXPECT_EQ(Point(base, s).Location.str(), QStringLiteral("Lobby")) << s;
    }
}

TEST_F(QuickConfig, TheHighestAddressOfEachLoopProtocolIsListed)
{
    struct Case {
        char protocol;
        int type;
        int address;
    };
    const Case cases[] = {{'A', kAPhoto, 126}, {'H', kHPoint, 127}, {'U', kUOptical, 240}};
    int node = 1;
    for (const Case& c : cases) {
        // The panels pile up in one project, so each gets a new node number, and listKey picks the
        // one the grid is to open on.
        const int panel = AddPanel(node++, c.protocol, 2);
        AddDevice(panel, Loop(panel, 0), c.type, c.address, 1, QString());
        ctx->listKey = MakeKey('B', panel);
        DialogScript script;
        OnGrid(script, [&c](TfrmQConf& grid) {
            ASSERT_EQ(grid.LoopRows(0).size(), 1u) << c.protocol;
            EXPECT_EQ(grid.LoopRows(0)[0].Address, c.address) << c.protocol;
        });
        config().actQuickConfigExecute();
    }
}

TEST_F(QuickConfig, LoopsStoredOutOfNumberOrderComeBackToTheirOwnPoints)
{
    EXPECT_TRUE(net().AddNode(QStringLiteral("Panel"), QStringLiteral("H"), false, false));
    const int panel = nodes().FRecNo;
    nodes().FRecord.NodeNumber = 1;
    nodes().FRecord.LoopCount = 2;
    // The offset shifts the captions and not the loop numbers: loop 0 reads 0 + 4 + 1 = "Loop 5"
    // and loop 1 reads "Loop 6".
    nodes().FRecord.LoopOffset = 4;
    nodes().Post();
    // The second loop's record comes first.
    ASSERT_TRUE(loops().AppendRecord(uint16_t(panel), QStringLiteral("Loop 2"), TProtocolLetter('H'), TLoopNumber(1)));
    const int second = loops().FRecNo;
    ASSERT_TRUE(loops().AppendRecord(uint16_t(panel), QStringLiteral("Loop 1"), TProtocolLetter('H'), TLoopNumber(0)));
    const int first = loops().FRecNo;
    // Both loops have a device at address 1, so an address alone cannot tell which point a row
    // belongs to.
    const int onSecond = AddDevice(panel, second, kHPoint, 1, 2, QStringLiteral("Second"));
    const int onFirst = AddDevice(panel, first, kHPoint, 1, 1, QStringLiteral("First"));
    const int alsoFirst = AddDevice(panel, first, kHPoint, 2, 1, QStringLiteral("First too"));
    ctx->listKey = MakeKey('B', panel);

    DialogScript script;
    OnGrid(script, [](TfrmQConf& grid) {
        EXPECT_EQ(grid.LoopTabCaption(0), QStringLiteral("Loop 5"));
        EXPECT_EQ(grid.LoopTabCaption(1), QStringLiteral("Loop 6"));
        // Tab 0 is filled from loop number 0, although that loop's record is the second in the
        // file.
        ASSERT_EQ(grid.LoopRows(0).size(), 2u);
        ASSERT_EQ(grid.LoopRows(1).size(), 1u);
        EXPECT_EQ(grid.LoopRows(1)[0].LocationText, QStringLiteral("Second"));
        for (int loop = 0; loop < 2; ++loop)
            for (size_t r = 0; r < grid.LoopRows(loop).size(); ++r)
                SetRow(grid, loop, int(r), 10 * (loop + 1) + grid.LoopRows(loop)[r].Address,
                       QStringLiteral("Tab %1 address %2").arg(loop).arg(grid.LoopRows(loop)[r].Address));
    });
    config().actQuickConfigExecute();

    // The zone written is 10 * (tab + 1) + address: tab 0 at address 1 gives 11, and tab 1 at
    // address 1 gives 21. Rows stored by record order would swap the two.
    EXPECT_EQ(Point(onFirst, 0).Zone, 11);
    EXPECT_EQ(Point(alsoFirst, 0).Location.str(), QStringLiteral("Tab 0 address 2"));
    EXPECT_EQ(Point(onSecond, 0).Zone, 21);
    EXPECT_EQ(Point(onSecond, 0).Location.str(), QStringLiteral("Tab 1 address 1"));
}

TEST_F(QuickConfig, SwitchingPanelsStoresTheShownPanelAndTheStoreGoesToThePanelFilled)
{
    const int north = AddPanel(1, 'H', 2, QStringLiteral("North"));
    const int northPoint = AddDevice(north, Loop(north, 0), kHPoint, 3, 1, QStringLiteral("N"));
    const int south = AddPanel(2, 'A', 2, QStringLiteral("South"));
    const int southPoint = AddDevice(south, Loop(south, 0), kAPhoto, 8, 1, QStringLiteral("S"));
    ctx->listKey = MakeKey('B', north);

    DialogScript script;
    // Capturing by reference works because the act runs within the launch below, while the test's
    // locals are still alive.
    OnGrid(script, [&](TfrmQConf& grid) {
        SetRow(grid, 0, 0, 21, QStringLiteral("North changed"));
        grid.cmbPanel->setCurrentIndex(1);
        grid.cmbPanelChange();
        // The first panel was written before the grid was filled again.
        EXPECT_EQ(Point(northPoint, 0).Zone, 21);
        EXPECT_EQ(Point(northPoint, 0).Location.str(), QStringLiteral("North changed"));
        // The switch leaves the newly filled grid unmodified, so the next edit has to mark it
        // again.
        EXPECT_FALSE(grid.IsModified());
        ASSERT_EQ(grid.LoopRows(0).size(), 1u);
        EXPECT_EQ(grid.LoopRows(0)[0].Address, 8);
        SetRow(grid, 0, 0, 22, QStringLiteral("South changed"));
        // Whatever the program made current meanwhile, the store goes to the panel shown.
        ASSERT_TRUE(nodes().GotoRecord(north));
    });
    config().actQuickConfigExecute();

    EXPECT_EQ(Point(southPoint, 0).Zone, 22);
    EXPECT_EQ(Point(southPoint, 0).Location.str(), QStringLiteral("South changed"));
    EXPECT_EQ(Point(northPoint, 0).Location.str(), QStringLiteral("North changed"));
}

TEST_F(QuickConfig, AnUnchangedGridWritesNothing)
{
    const int panel = AddPanel(1, 'H', 2);
    AddDevice(panel, Loop(panel, 0), kHPoint, 3, 1, QStringLiteral("Hall"));
    ctx->listKey = MakeKey('B', panel);
    // Cleared after the project is built, so that the flag tells of the grid alone.
    ctx->modified = false;
    DialogScript script;
    OnGrid(script, [](TfrmQConf&) {});
    config().actQuickConfigExecute();
    EXPECT_FALSE(ctx->modified);
}

}  // namespace
