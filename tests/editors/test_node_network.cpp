// Panel editor network interface page: the response matrix and Global Class B.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "model/WNetNode.h"
#include "tests/editors/NodeFixture.h"

namespace {

// The texts MatrixCell gives for a checked and an unchecked cell. A parent cell whose children
// differ gives an empty string instead.
const QString T = QStringLiteral("True");
const QString F = QStringLiteral("False");

// The index counts the other panels in node order and is not a node number. With panel 1 being
// edited, row 0 is panel 2 and row 1 is panel 3.
QTreeWidgetItem* Row(TfrmNode& f, int panelIndex)
{
    return f.dxtNetInterface->topLevelItem(panelIndex);
}

// Finds the menu entry by its object name and triggers it without opening the menu. If the name is
// not found, the assert leaves this helper but the test goes on.
void Trigger(TfrmNode& f, const char* name)
{
    QAction* action = f.popmnu->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
}

}  // namespace

TEST_F(NodeFixture, MatrixRowsFollowTheOtherPanelsInNodeOrder)
{
    MakeProject();
    // The panels are added as 5, 12 and 2, so the expected order 02, 12 can come from sorting
    // alone. The edited panel 5 gets no row for itself.
    const int edited = AddPanel('H', 5, QStringLiteral("Main"));
    AddPanel('A', 12, QStringLiteral("East"));
    AddPanel('L', 2, QStringLiteral("Lobby"));
    Open(edited);
    QTreeWidget* m = form->dxtNetInterface;
    ASSERT_EQ(m->topLevelItemCount(), 2);
    EXPECT_EQ(m->topLevelItem(0)->text(0), QStringLiteral("02 - Lobby"));
    EXPECT_EQ(m->topLevelItem(1)->text(0), QStringLiteral("12 - East"));
    ASSERT_EQ(m->topLevelItem(1)->childCount(), 5);
    // The order of the rows is the order of the event tables, 0 to 4. The blank at the end of
    // "Buzz " is part of the text.
    const QStringList children{QStringLiteral("Process"), QStringLiteral("Display"), QStringLiteral("Log"),
                               QStringLiteral("Print"), QStringLiteral("Buzz ")};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(m->topLevelItem(1)->child(k)->text(0), children[k]);
    EXPECT_EQ(m->headerItem()->text(1), QStringLiteral("Fire"));
    EXPECT_EQ(m->headerItem()->text(10), QStringLiteral("Status"));
}

TEST_F(NodeFixture, MatrixRoundTripsEveryBitOfEveryTable)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    AddPanel('H', 2);
    // Table j of panel 2: every bit but bit j, and bit 9 only in the buzzer table, so that
    // each bit and each table are told apart; the process and display words agree on bit 0.
    EditPanel(edited, [](RNodeRec& r) {
        // Each table lacks a different bit: table 0 holds 0x1FD, without bit 1, and table 4 holds
        // 0x1DF, without bit 5, which the next line raises to 0x3DF.
        for (int j = 0; j < 5; ++j)
            r.NetworkEvent(j, 2) = uint16_t(0x1FF & ~(1u << (j + 1)));
        r.NetworkEvent(4, 2) |= 0x200;
    });
    Open(edited);
    QTreeWidgetItem* parent = Row(*form, 0);
    for (int j = 0; j < 5; ++j)
        for (int c = 1; c <= 10; ++c) {
            // Column 0 holds the row's name, so column c shows bit c - 1 and the ten events fill
            // columns 1 to 10.
            const uint16_t word = Panel(edited).NetworkEvent(j, 2);
            EXPECT_EQ(TfrmNode::MatrixCell(parent->child(j), c), (word >> (c - 1)) & 1 ? T : F) << j << " " << c;
        }
    EXPECT_EQ(TfrmNode::MatrixCell(parent, 1), T);   // all five hold bit 0
    // Column 2 is bit 1, which table 0 lacks and the other four hold, so the parent has no single
    // value to show.
    EXPECT_EQ(TfrmNode::MatrixCell(parent, 2), QString());  // mixed
    EXPECT_EQ(TfrmNode::MatrixCell(parent, 10), QString());
    const RNodeRec before = Panel(edited);
    // OK without an edit must give back the same words. Process lacks bit 1 while Display has it,
    // and the reverse holds for bit 2, so tying the two rows together on opening or saving would
    // change stored data.
    EXPECT_EQ(Show([](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(Panel(edited).NetworkEvent(j, 2), before.NetworkEvent(j, 2)) << j;
}

TEST_F(NodeFixture, ProcessAndDisplayGoTogether)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    AddPanel('H', 2);
    // The words are cleared so that the checks start from an empty matrix whatever a new panel is
    // given.
    EditPanel(edited, [](RNodeRec& r) {
        for (int j = 0; j < 5; ++j)
            r.NetworkEvent(j, 2) = 0;
    });
    Open(edited);
    TfrmNode& f = *form;
    QTreeWidgetItem* parent = Row(f, 0);
    QTreeWidgetItem* process = parent->child(0);
    QTreeWidgetItem* display = parent->child(1);
    // Processing an event displays it too.
    process->setCheckState(1, Qt::Checked);
    EXPECT_EQ(TfrmNode::MatrixCell(display, 1), T);
    // Two of the five children are now checked and three are not, so the parent is mixed.
    EXPECT_EQ(TfrmNode::MatrixCell(parent, 1), QString());
    // Neither can be taken off alone.
    display->setCheckState(1, Qt::Unchecked);
    // Display springs back because Process is still checked, and the next step shows the same the
    // other way round. Clearing the pair takes the parent cell.
    EXPECT_EQ(TfrmNode::MatrixCell(display, 1), T);
    process->setCheckState(1, Qt::Unchecked);
    EXPECT_EQ(TfrmNode::MatrixCell(process, 1), T);
    // The parent cell clears them all.
    parent->setCheckState(1, Qt::Checked);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(TfrmNode::MatrixCell(parent->child(k), 1), T);
    EXPECT_EQ(TfrmNode::MatrixCell(parent, 1), T);
    parent->setCheckState(1, Qt::Unchecked);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(TfrmNode::MatrixCell(parent->child(k), 1), F);
    // A child that makes all five agree settles the parent.
    for (int k = 2; k < 5; ++k)
        parent->child(k)->setCheckState(3, Qt::Checked);
    // Log, Print and Buzz are checked by now. Checking Process brings Display with it, so this one
    // step makes all five agree.
    process->setCheckState(3, Qt::Checked);
    EXPECT_EQ(TfrmNode::MatrixCell(parent, 3), T);
    EXPECT_EQ(Show([](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    // Column 3 is bit 2, so each table holds 4. Column 1 was cleared through the parent and leaves
    // nothing behind.
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(Panel(edited).NetworkEvent(j, 2), 1u << 2) << j;
}

TEST_F(NodeFixture, PopupChecksAndUnchecksAllOrOneEvent)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    AddPanel('H', 2);
    AddPanel('H', 3);
    Open(edited);
    TfrmNode& f = *form;
    // Clearing the matrix first makes the result independent of the events a new panel starts
    // with.
    Trigger(f, "mnuUnCheckAll");
    // The number in the action's name is the bit, not the column: 5 is bit 5, shown in column 6.
    Trigger(f, "mnuCheck5");  // Fault
    EXPECT_EQ(Show([](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    for (const int panel : {2, 3})
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(Panel(edited).NetworkEvent(j, panel), 1u << 5);
    Open(edited);
    Trigger(f, "mnuCheckAll");
    Trigger(f, "mnuUnCheck0");  // Fire
    EXPECT_EQ(TfrmNode::MatrixCell(Row(f, 1), 1), F);
    EXPECT_EQ(TfrmNode::MatrixCell(Row(f, 1), 2), T);
    EXPECT_EQ(Show([](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    // Ten bits set give 0x3FF, and taking off bit 0 leaves 0x3FE. Table 3 of panel 3 stands for
    // the rest, as the menu acts on all rows and tables.
    EXPECT_EQ(Panel(edited).NetworkEvent(3, 3), 0x3FEu);
}

TEST_F(NodeFixture, LcdRepeaterListsProcessDisplayAndBuzzOnly)
{
    MakeProject();
    const int lcd = AddPanel('L', 4);
    AddPanel('H', 2);
    // The buzzer word is set to differ from the other two, so the parent cell below shows whether
    // it is counted.
    EditPanel(lcd, [](RNodeRec& r) {
        r.NetworkEvent(0, 2) = 0x3FF;
        r.NetworkEvent(1, 2) = 0x3FF;
        r.NetworkEvent(4, 2) = 0;
    });
    Open(lcd);
    QTreeWidgetItem* parent = Row(*form, 0);
    ASSERT_EQ(parent->childCount(), 3);
    // On this panel the third child stands for table 4, not table 2, so a row's position cannot be
    // used as the table number here.
    EXPECT_EQ(parent->child(2)->text(0), QStringLiteral("Buzz "));
    // The parent follows Process and Display only.
    EXPECT_EQ(TfrmNode::MatrixCell(parent, 1), T);
    EXPECT_EQ(Show([](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    EXPECT_EQ(Panel(lcd).NetworkEvent(0, 2), 0x3FF);
    // Tables 2 and 3, Log and Print, have no rows on this panel and must hold 0 after OK.
    EXPECT_EQ(Panel(lcd).NetworkEvent(2, 2), 0);
    EXPECT_EQ(Panel(lcd).NetworkEvent(3, 2), 0);
    EXPECT_EQ(Panel(lcd).NetworkEvent(4, 2), 0);
}

TEST_F(NodeFixture, OnePanelNetworkHasAnEmptyMatrix)
{
    MakeProject();
    const int edited = AddPanel('A', 1);
    Open(edited);
    EXPECT_EQ(form->dxtNetInterface->topLevelItemCount(), 0);
    // The Class B list offers the off entry and the edited panel itself. Unlike the matrix, it
    // does not leave that panel out.
    EXPECT_EQ(form->cmbClassb1->count(), 2);
}

// ---- Global Class B ---------------------------------------------------------------------------

namespace {

// One choice in the two Class B lists. The indexes are positions in the lists, so they must be
// turned into node numbers before they are compared with what is stored.
struct TClassBCase {
    int first;  // list indexes: 0 off, 1.. the panels in node order
    int last;
    bool valid;
};

class ClassBChoice : public NodeFixture, public ::testing::WithParamInterface<TClassBCase> {};

}  // namespace

TEST_P(ClassBChoice, IsCheckedAtOKAndWrittenToEveryPanel)
{
    const TClassBCase c = GetParam();
    MakeProject();
    const int edited = AddPanel('H', 12);
    const int other = AddPanel('A', 5);
    const int lcd = AddPanel('L', 30);
    Open(edited);
    EXPECT_EQ(form->cmbClassb1->itemText(0), QStringLiteral("0 (OFF : Closed Loop)"));
    EXPECT_EQ(form->cmbClassb1->itemText(1), QStringLiteral("5 :Panel 5"));
    EXPECT_EQ(form->cmbClassb1->itemText(2), QStringLiteral("12 :Panel 12"));
    // Maps a list index to the node number stored for it. The panels were added as 12, 5 and 30
    // but are listed in node order, so index 2 means node 12.
    const int numbers[] = {0, 5, 12, 30};
    const int result = Show(
        [&](TfrmNode& f) {
            f.cmbClassb1->setCurrentIndex(c.first);
            f.cmbClassb2->setCurrentIndex(c.last);
            f.cmdOK->click();
            // A refused choice leaves the form open, and without this Cancel the call to Show
            // would not return.
            if (f.isVisible())
                f.cmdCancel->click();
        },
        [&](DialogScript& s) {
            if (!c.valid)
                s.Message(QStringLiteral("Invalid Setting for Global Class B Network Node Addresses"));
        });
    EXPECT_EQ(result, c.valid ? mrOk : mrCancel);
    // The setting belongs to the network, so an accepted choice is written to all three panels and
    // not just the edited one. After a refusal they all keep 0.
    for (const int recNo : {edited, other, lcd}) {
        EXPECT_EQ(Panel(recNo).NetworkStartNode, c.valid ? numbers[c.first] : 0);
        EXPECT_EQ(Panel(recNo).NetworkEndNode, c.valid ? numbers[c.last] : 0);
    }
}

// The pair 0, 0 switches the setting off, and off may also be combined with a last node: 0, 2
// stores 0 and 12. Once a first node is chosen, the last must come later in the list, so 2, 0 and
// 2, 2 are refused.
INSTANTIATE_TEST_SUITE_P(Cases, ClassBChoice,
                         ::testing::Values(TClassBCase{0, 0, true}, TClassBCase{0, 2, true},
                                           TClassBCase{1, 3, true}, TClassBCase{2, 0, false},
                                           TClassBCase{2, 2, false}));

TEST_F(NodeFixture, ClassBNodeNoLongerInTheProjectReadsOff)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    const int other = AddPanel('H', 2);
    for (const int recNo : {edited, other})
        EditPanel(recNo, [](RNodeRec& r) {
            // No panel has node 40, so the first list finds no entry for it and falls back to off,
            // while node 2 exists and is still shown.
            r.NetworkStartNode = 40;
            r.NetworkEndNode = 2;
        });
    Open(edited);
    EXPECT_EQ(form->cmbClassb1->currentIndex(), 0);
    EXPECT_EQ(form->cmbClassb2->currentText(), QStringLiteral("2 :Panel 2"));
    EXPECT_EQ(Show([](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    // OK writes the lists as shown: the stale 40 becomes 0 in the other panel too, and the last
    // node stays 2.
    EXPECT_EQ(Panel(other).NetworkStartNode, 0);
    EXPECT_EQ(Panel(other).NetworkEndNode, 2);
}

TEST_F(NodeFixture, ChangingAClassBListWarnsOfTheRestrictions)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    AddPanel('H', 2);
    Open(edited);
    EXPECT_EQ(Show(
                  [](TfrmNode& f) {
                      // The signal is sent by hand, as a person's pick would send it. The index
                      // does not have to change for the warning to appear.
                      emit f.cmbClassb2->activated(0);
                      f.cmdCancel->click();
                  },
                  [](DialogScript& s) {
                      s.MessageContaining(QStringLiteral(
                          "WARNING! Open ended network configuration has the following network restrictions"));
                  }),
              mrCancel);
}
