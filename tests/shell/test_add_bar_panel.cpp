// The add bar on the main window: items dropped on the tree by the program's own drag type only,
// the bar's height through its toggle, the enlarge command and the line above it, and the family
// column sliding in.
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "shell/ZpAddBarPanel.h"
#include "shell/ZpMain.h"
#include "shell/ZpNotes.h"
#include "tests/shell/ShellFixtures.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"

namespace {

class AddBarWindow : public MainWindowTest {
protected:
    TAddBarPanel& bar() { return main->AddBar(); }

    void Select(TNavNode* node)
    {
        ASSERT_NE(node, nullptr);
        main->Navigator().SelectNode(node);
    }
    // Selects the add list's item of that key, as a click before a drag does.
    void PickItem(const QString& key)
    {
        for (int i = 0; i < bar().lstAdd->count(); ++i)
            if (bar().lstAdd->item(i)->data(TAddList::KeyRole).toString() == key) {
                bar().lstAdd->setCurrentRow(i);
                return;
            }
        FAIL() << key.toStdString() << " is not offered";
    }
    int DevicesOn(TNavNode* loop)
    {
        TLoop& loops = *main->Network().FNodes->FLoops;
        EXPECT_TRUE(loops.GotoRecord(KeyNumber(loop->Key())));
        return loops.FRecord.DeviceCount;
    }
    // Enter, move and drop of `data` over the middle of the node's row; whether the move and the
    // drop were taken.
    std::pair<bool, bool> DropOn(TNavNode* node, QMimeData& data)
    {
        QTreeView* tree = main->TreeView;
        const QModelIndex index = main->Navigator().Model().IndexOf(node);
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        EXPECT_EQ(tree->indexAt(at), index);
        // Offered as the notes editor offers its text: copy or move, move proposed (without a
        // drag under way, Shift is what makes the platform propose a move).
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(drop.proposedAction(), Qt::MoveAction);
        QCoreApplication::sendEvent(tree->viewport(), &drop);
        m_dropAction = drop.dropAction();
        return {move.isAccepted(), drop.isAccepted()};
    }
    void DragLineBy(int dy)
    {
        QWidget* line = bar().Splitter1;
        const QPointF start = line->mapToGlobal(QPointF(5, 2));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 2), start, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(line, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 2 + dy), start + QPointF(0, dy), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(line, &move);
    }
    QString Title() const { return main->AddBar().pnlmainaddbartop->text(); }
    Qt::DropAction m_dropAction = Qt::IgnoreAction;
};

TEST_F(AddBarWindow, AnItemDroppedOnALoopAddsADeviceThereOnlyWhenItCarriesTheProgramsType)
{
    BuildProject();
    main->resize(1024, 700);
    main->show();
    TNavNode* loop = Node('C');
    Select(loop);
    PickItem(QStringLiteral("!DH12"));
    const int before = DevicesOn(loop);

    // The same key as plain text, as another program would drag it: refused, nothing added.
    QMimeData plain;
    plain.setText(QStringLiteral("!DH12"));
    EXPECT_EQ(DropOn(loop, plain), std::make_pair(false, false));
    EXPECT_EQ(DevicesOn(loop), before);

    // A panel item over the loop: refused.
    QMimeData panel;
    panel.setData(TNotesEdit::DragKeyFormat(), QByteArrayLiteral("!BH2"));
    EXPECT_EQ(DropOn(loop, panel), std::make_pair(false, false));
    EXPECT_EQ(main->Network().NodeCount(), 2);

    // A device item over its panel: refused there (the pointer shows it), nothing added.
    QMimeData device;
    device.setData(TNotesEdit::DragKeyFormat(), QByteArrayLiteral("!DH12"));
    EXPECT_EQ(DropOn(Node('B', QStringLiteral("Panel 1")), device), std::make_pair(false, false));
    EXPECT_EQ(DevicesOn(loop), before);

    EXPECT_EQ(DropOn(loop, device), std::make_pair(true, true));
    EXPECT_EQ(DevicesOn(loop), before + 1);
    EXPECT_TRUE(main->Config().FDragKey.isEmpty()) << "the drag's key is let go when it ends";
}

// What the list shows of each view: its items in caption order, each with its tip and the picture
// of what it adds.
TEST_F(AddBarWindow, TheListShowsEachViewInCaptionOrderWithTipsAndPictures)
{
    BuildProject();
    for (TNavNode* node : {Node('A'), Node('B', QStringLiteral("Panel 1")), Node('C'), Node('J')}) {
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->Key().toStdString());
        Select(node);
        QListWidget* list = bar().lstAdd;
        ASSERT_GT(list->count(), 1);
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            const QString key = item->data(TAddList::KeyRole).toString();
            if (i > 0) {
                EXPECT_LE(list->item(i - 1)->text().compare(item->text(), Qt::CaseInsensitive), 0) << key.toStdString();
            }
            EXPECT_EQ(item->toolTip(), AddBarInfoTip(item->text(), key));
            EXPECT_EQ(item->icon().cacheKey(), TNavigatorView::Picture(AddBarItemPicture(key)).cacheKey());
        }
    }
}

// Every caption of the list is read whole, the long device names of a loop too.
TEST_F(AddBarWindow, EveryCaptionOfTheListIsShownWhole)
{
    BuildProject();
    main->resize(1024, 700);
    main->show();
    for (TNavNode* node : {Node('A'), Node('B', QStringLiteral("Panel 1")), Node('C'), Node('J')}) {
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->Key().toStdString());
        Select(node);
        QApplication::processEvents();
        TAddList& list = *bar().lstAdd;
        ASSERT_GT(list.count(), 1);
        for (int i = 0; i < list.count(); ++i) {
            const QString caption = list.item(i)->text();
            const QRect room = list.CaptionRoom(list.visualRect(list.model()->index(i, 0)));
            const QRect used = list.fontMetrics().boundingRect(room, TAddList::kCaptionFlags, caption);
            EXPECT_LE(used.width(), room.width()) << caption.toStdString();
            EXPECT_LE(used.height(), room.height()) << caption.toStdString();
        }
    }
}

// Close Current Project leaves the bar as the start page has it: no item of the closed project's
// loop, whose keys would add nothing, but the two new projects.
TEST_F(AddBarWindow, CloseLeavesTheStartItems)
{
    BuildProject();
    Select(Node('C'));
    ASSERT_TRUE(bar().lstAdd->item(0)->data(TAddList::KeyRole).toString().startsWith(u"!D"));
    main->FModified = false;
    main->mnuCloseClick();
    QStringList keys;
    for (int i = 0; i < bar().lstAdd->count(); ++i)
        keys << bar().lstAdd->item(i)->data(TAddList::KeyRole).toString();
    EXPECT_EQ(keys, (QStringList{"%2", "%1"}));
    EXPECT_TRUE(main->pnlRurevu->isHidden());
}

// A drop only reads what it is given: taken as a move, the notes editor would cut the dragged
// text out of the project's notes.
TEST_F(AddBarWindow, ADropIsTakenAsACopySoTheNotesKeepTheirText)
{
    BuildProject();
    main->resize(1024, 700);
    main->show();
    TNavNode* panel = Node('B', QStringLiteral("Panel 1"));
    ASSERT_TRUE(panel);
    QMimeData text;
    text.setData(TNotesEdit::DragKeyFormat(), QByteArrayLiteral("|Plant room"));
    EXPECT_EQ(DropOn(panel, text), std::make_pair(true, true));
    EXPECT_EQ(m_dropAction, Qt::CopyAction);
}

TEST_F(AddBarWindow, TheBarsHeightByToggleEnlargeAndTheLineAboveIt)
{
    // Too low a window to open the bar in: the toggle rolls it up instead.
    main->resize(1024, 300);
    ASSERT_LE(main->height(), 315);
    bar().CollapseAddBar();
    bar().cmdAddBarClick();
    EXPECT_EQ(main->pnlAddbar->height(), TAddBarPanel::kRolledUp);
    EXPECT_EQ(Title(), TAddBarPanel::kRolledUpTitle);

    main->resize(1024, 600);
    bar().cmdAddBarClick();
    EXPECT_EQ(main->pnlAddbar->height(), TAddBarPanel::kWorkingHeight);
    EXPECT_EQ(Title(), bar().PageTitle(0));
    main->cmdfullsizeClick();
    EXPECT_EQ(main->pnlAddbar->height(), 454);

    // The line dragged down until the bar has no height rolls it up; dragged up it shows the title.
    main->pgcMain->setCurrentIndex(1);
    DragLineBy(1000);
    EXPECT_EQ(main->pnlAddbar->height(), TAddBarPanel::kRolledUp);
    EXPECT_EQ(Title(), TAddBarPanel::kRolledUpTitle);
    EXPECT_TRUE(main->pgcMain->isHidden());
    DragLineBy(-100);
    EXPECT_EQ(main->pnlAddbar->height(), TAddBarPanel::kRolledUp + 100);
    EXPECT_EQ(Title(), bar().PageTitle(1));
    EXPECT_FALSE(main->pgcMain->isHidden());
}

TEST_F(AddBarWindow, TheFamilyColumnSlidesInOverTenTicks)
{
    BuildProject();
    TNetwork& net = main->Network();
    ASSERT_TRUE(net.AddNode(QStringLiteral("Panel 3"), QStringLiteral("A"), false, false));
    TNetNode& nodes = *net.FNodes;
    const int panel = nodes.FRecNo;
    nodes.FRecord.NodeNumber = 3;
    nodes.FRecord.LoopCount = 1;
    nodes.Post();
    nodes.SetLoopCount(0, 'A');
    ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
    const int loop = nodes.FLoops->FRecNo;
    main->BuildNavigator();
    Select(main->Navigator().Model().FindKey(MakeKey('C', loop)));

    EXPECT_TRUE(bar().tmrslide->isActive());
    EXPECT_EQ(main->pnlRurevu->width(), 0);
    for (int tick = 0; tick < 10; ++tick)
        bar().tmrslideTimer();
    EXPECT_EQ(main->pnlRurevu->minimumWidth(), 70);
    EXPECT_FALSE(bar().tmrslide->isActive());
    EXPECT_GT(bar().lstAdd->count(), 0);
}

}  // namespace
