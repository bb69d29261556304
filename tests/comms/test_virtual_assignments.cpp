// The end of programming takes its virtual-panel table from the project's assignments, which the
// panel editor keeps too; no editor needs to be open.
#include <QTemporaryDir>

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/CommsFixture.h"

namespace {

// Each test posts panels into a temporary project that pc reads through FNetwork, ends
// programming, then compares pc's assignment list with what reached the emulator.
class VirtualAssignments : public CommsTest {
protected:
    // Declared before net so that it is destroyed after it: the folder outlives the network whose
    // files it holds.
    QTemporaryDir dir;
    TNetwork net;

    void SetUp() override
    {
        CommsTest::SetUp();
        SetProgramIdentity(QStringLiteral("Pellorin"));
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        pc->FNetwork = &net;
        pc->FAssignmentsFromProject = true;
    }
    void TearDown() override
    {
        net.CloseProject();
        CommsTest::TearDown();
    }
    void AddPanel(int nodeNumber, bool isVirtual, int connected)
    {
        ASSERT_TRUE(net.AddNode(QStringLiteral("P"), QStringLiteral("H"), false, false));
        // A reference, so the fields set below go into the record that Post stores.
        RNodeRec& r = net.FNodes->FRecord;
        r.NodeNumber = uint16_t(nodeNumber);
        r.LoopCount = 0;
        r.VirtualNode() = isVirtual ? 1 : 0;
        // For a virtual panel this field carries the panel it is assigned to; ordinary panels here
        // pass -1.
        r.RingsBeforeAnswer = connected;
        ASSERT_TRUE(net.FNodes->Post());
    }
};

TEST_F(VirtualAssignments, TheTableComesFromTheVirtualPanelsOfTheProject)
{
    AddPanel(Attached, false, -1);
    AddPanel(5, true, 2);
    pc->FVirtualAssignments = {{9, 9}};  // stale: replaced by what the project holds
    EXPECT_TRUE(pc->EndProgramMode(Attached));
    ASSERT_EQ(pc->FVirtualAssignments.size(), 1u);
    EXPECT_EQ(pc->FVirtualAssignments[0].AssignedPanel, 2);
    EXPECT_EQ(pc->FVirtualAssignments[0].PanelNumber, 5);
    QByteArray table(64, '\0');
    // Indexed by assigned panel less one, holding the virtual panel's number: panel 5 on panel 2
    // puts 5 at index 1.
    table[1] = 5;
    EXPECT_EQ(emu.Panels[0].VirtualPanelTable, table);
}

TEST_F(VirtualAssignments, NoVirtualPanelSendsNoTable)
{
    AddPanel(Attached, false, -1);
    EXPECT_TRUE(pc->EndProgramMode(Attached));
    EXPECT_TRUE(pc->FVirtualAssignments.empty());
    EXPECT_EQ(emu.CountOf(0xD0), 0);
}

}  // namespace
