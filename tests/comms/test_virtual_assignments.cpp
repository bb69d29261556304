// The end of programming takes its virtual-panel table from the panel editor, loaded with the
// project's first panel, as the program's one editor instance keeps the assignments.
#include <QTemporaryDir>

#include "editors/ZpNode.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/CommsFixture.h"

namespace {

class NodeHost : public INodeEditorHost {
public:
    bool ASPanelSelected() const override { return false; }
    void ClearPendingBaseSounders() override {}
    bool LocationAutoComplete() const override { return false; }
};

class VirtualAssignments : public CommsTest {
protected:
    QTemporaryDir dir;
    TNetwork net;
    NodeHost host;
    std::unique_ptr<TfrmNode> editor;

    void SetUp() override
    {
        CommsTest::SetUp();
        SetProgramIdentity(QStringLiteral("Pellorin"));
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        editor = std::make_unique<TfrmNode>(host);
        frmNode = editor.get();
        pc->FNetwork = &net;
    }
    void TearDown() override
    {
        frmNode = nullptr;
        editor.reset();
        net.CloseProject();
        CommsTest::TearDown();
    }
    void AddPanel(int nodeNumber, bool isVirtual, int connected)
    {
        ASSERT_TRUE(net.AddNode(QStringLiteral("P"), QStringLiteral("H"), false, false));
        RNodeRec& r = net.FNodes->FRecord;
        r.NodeNumber = uint16_t(nodeNumber);
        r.LoopCount = 0;
        r.VirtualNode() = isVirtual ? 1 : 0;
        r.RingsBeforeAnswer = connected;
        ASSERT_TRUE(net.FNodes->Post());
    }
};

TEST_F(VirtualAssignments, TheTableComesFromTheVirtualPanelsOfTheProject)
{
    AddPanel(Attached, false, -1);
    AddPanel(5, true, 2);
    pc->FVirtualAssignments = {{9, 9}};  // stale: replaced by what the editor holds
    EXPECT_TRUE(pc->EndProgramMode(Attached));
    ASSERT_EQ(pc->FVirtualAssignments.size(), 1u);
    EXPECT_EQ(pc->FVirtualAssignments[0].AssignedPanel, 2);
    EXPECT_EQ(pc->FVirtualAssignments[0].PanelNumber, 5);
    QByteArray table(64, '\0');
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
