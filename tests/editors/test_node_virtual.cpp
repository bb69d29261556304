// Panel editor virtual-node group and the network's master node.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/WNetNode.h"
#include "tests/editors/NodeFixture.h"

namespace {

// Copies the entries in list order, so a comparison also fails on a wrong order or a repeated
// entry, not just on a missing one.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

}  // namespace

// A virtual panel is tied to a real one by panel number. The tie lives in two places: the virtual
// panel's own record and the network's FVirtualAssignments, which holds pairs of virtual number
// and real number. The test makes the tie through the form and then looks at it from each end.
TEST_F(NodeFixture, DeclaringAVirtualPanelShowsOnBothSides)
{
    MakeProject();
    AddPanel('H', 1);
    const int two = AddPanel('H', 2);
    AddPanel('A', 3);
    const int five = AddPanel('H', 5);
    Open(five);
    // The list offers the other panels of the project and leaves out panel 5 itself.
    EXPECT_EQ(Items(form->cmbPanels), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_TRUE(f.cbVirtualNode->isEnabled());
                  f.cbVirtualNode->setChecked(true);
                  // Index 1 is the entry "2". What gets stored is that number, not the list
                  // position.
                  f.cmbPanels->setCurrentIndex(1);
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Panel(five).VirtualNode(), 1);
    // On a virtual panel RingsBeforeAnswer holds the number of the connected panel, so it has to
    // be read together with the VirtualNode flag.
    EXPECT_EQ(Panel(five).RingsBeforeAnswer, 2);
    EXPECT_EQ(net.FVirtualAssignments, (std::vector<TOEMNodesAssignedPanels>{{5, 2}}));

    Open(five);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_TRUE(f.cbVirtualNode->isChecked());
                  // Once a tie exists, the read-only view of the number replaces the list; the tie
                  // must be ended before another panel can be chosen.
                  EXPECT_TRUE(IsShown(f.edPanels));
                  EXPECT_FALSE(IsShown(f.cmbPanels));
                  EXPECT_EQ(f.edPanels->text(), QStringLiteral("2"));
                  EXPECT_EQ(f.Label23->text(), QStringLiteral("Connected to Panel"));
                  f.cmdCancel->click();
              }),
              mrCancel);
    Open(two);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_FALSE(f.cbVirtualNode->isChecked());
                  // Panel 2 is the real end of the tie. Its box is neither checked nor open to
                  // change, so it cannot be declared virtual while panel 5 depends on it.
                  EXPECT_FALSE(f.cbVirtualNode->isEnabled());
                  EXPECT_EQ(f.edPanels->text(), QStringLiteral("5"));
                  EXPECT_EQ(f.Label23->text(), QStringLiteral("Connected to Virtual Panel"));
                  f.cmdCancel->click();
              }),
              mrCancel);
    // Panels of an assignment are offered to no other panel; repeated loads add no second entry.
    Open(0);
    // Record 0 is panel 1. Of the numbers 1, 2, 3 and 5 it leaves out its own, and 5 and 2 because
    // they form a pair, which leaves 3.
    EXPECT_EQ(Items(form->cmbPanels), QStringList{QStringLiteral("3")});
    EXPECT_EQ(net.FVirtualAssignments, (std::vector<TOEMNodesAssignedPanels>{{5, 2}}));
}

// The box acts on the shared assignment list at once, but on the panel record only through OK.
// Between the two the list and the record may disagree, and the next load settles it in favour of
// the record.
TEST_F(NodeFixture, UncheckingAVirtualPanelRemovesItsAssignmentAtOnce)
{
    MakeProject();
    AddPanel('H', 1);
    AddPanel('H', 2);
    const int five = AddPanel('H', 5);
    // The flag and the number are written directly, so the assignment can only come from the load
    // reading the record.
    EditPanel(five, [](RNodeRec& r) {
        r.VirtualNode() = 1;
        r.RingsBeforeAnswer = 2;
    });
    Open(five);
    EXPECT_EQ(Show([this](TfrmNode& f) {
                  // click() raises the clicked signal as a user's click does, which setChecked()
                  // would not.
                  f.cbVirtualNode->click();
                  EXPECT_FALSE(f.cbVirtualNode->isChecked());
                  EXPECT_TRUE(net.FVirtualAssignments.empty());
                  EXPECT_TRUE(IsShown(f.cmbPanels));
                  // With the pair gone, panel 2 is free again and returns to the list.
                  EXPECT_EQ(Items(f.cmbPanels), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
                  f.cmdCancel->click();
              }),
              mrCancel);
    // Cancel kept the panel's flag: the next load lists it again.
    EXPECT_EQ(Panel(five).VirtualNode(), 1);
    Open(five);
    EXPECT_EQ(net.FVirtualAssignments, (std::vector<TOEMNodesAssignedPanels>{{5, 2}}));
    // OK with the box cleared ends the assignment in the record.
    EXPECT_EQ(Show([](TfrmNode& f) {
                  f.cbVirtualNode->click();
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Panel(five).VirtualNode(), 0);
    // Ending the tie also resets the number to -1, so no old panel number stays behind under a
    // cleared flag.
    EXPECT_EQ(Panel(five).RingsBeforeAnswer, -1);
}

// Building the list adds what the records declare but does not throw out pairs it finds there,
// even when no record confirms them. Comparing the number of pairs with the number of flagged
// panels would not be enough to decide whether something is missing.
TEST_F(NodeFixture, AssignmentsReadFromPanelsStayWhenCountsDiffer)
{
    MakeProject();
    AddPanel('H', 1);
    const int two = AddPanel('H', 2);
    form->SetNetwork(&net, false);
    // Read from the panels: 9 stands for 1 and 8 for 3; no record says so.
    net.FVirtualAssignments = {{9, 1}, {8, 3}};
    EditPanel(two, [](RNodeRec& r) {
        r.VirtualNode() = 1;
        r.RingsBeforeAnswer = 1;
    });
    for (int load = 0; load < 3; ++load)
        form->BuildVirtualNodeList();
    // After three builds panel 2 appears once, added behind the existing pairs. Sharing panel 1
    // with the pair {9, 1} does not make it a duplicate, because the virtual numbers differ.
    EXPECT_EQ(net.FVirtualAssignments, (std::vector<TOEMNodesAssignedPanels>{{9, 1}, {8, 3}, {2, 1}}));
    // A project without virtual panels offers the box only when there is another panel.
    MakeProject();
    const int alone = AddPanel('H', 1);
    // The pairs are cleared by hand so that those set above cannot influence the project with a
    // single panel.
    net.FVirtualAssignments.clear();
    Open(alone);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_FALSE(f.cbVirtualNode->isEnabled());
                  f.cmdCancel->click();
              }),
              mrCancel);
    EXPECT_TRUE(net.FVirtualAssignments.empty());
}

// The master flag is moved as a whole: the first suitable panel gets it and the later holder loses
// it, so one master remains. Panel 1 of type L is passed over, and so is panel 2 with its dialer
// fitted, which makes panel 3 the choice although panel 4 held the flag.
TEST_F(NodeFixture, MasterNodeGoesToTheFirstLoopPanelOfItsOwnProtocol)
{
    MakeProject();
    const int lcd = AddPanel('L', 1);
    const int dialer = AddPanel('H', 2);
    const int first = AddPanel('A', 3);
    const int second = AddPanel('H', 4);
    EditPanel(dialer, [](RNodeRec& r) {
        r.DialerFitted = 1;
        r.DialerReportFlags[5] = 0;
    });
    EditPanel(second, [](RNodeRec& r) { r.MasterNode() = 1; });
    form->SetNetwork(&net, false);
    // The result is 0 although panel 3 was chosen, so it must not be read as the number of the new
    // master.
    EXPECT_EQ(form->AssignMasterNode(), 0);
    EXPECT_EQ(Panel(lcd).MasterNode(), 0);
    EXPECT_EQ(Panel(dialer).DialerReportFlags[5], 0);
    EXPECT_EQ(Panel(first).MasterNode(), 1);
    EXPECT_EQ(Panel(second).MasterNode(), 0);
    Open(first);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_TRUE(f.cbMasterNode->isChecked());
                  // The panel shows that it is the master, but the box is locked, so the flag
                  // cannot be cleared here and leave the network without one.
                  EXPECT_FALSE(f.cbMasterNode->isEnabled());
                  f.cmdCancel->click();
              }),
              mrCancel);
}
