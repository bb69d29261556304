// Loop Mgr: the Loop Manager opens on the loop of the selected node, its chooser offering the
// panel's loops that hold devices by their shown numbers, and the navigator is rebuilt after it;
// on a loop without devices nothing opens. Driven through a fake main window; the window scripted.
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ruzuroda/ZpConfigCommands.h"
#include "tests/ruzuroda/LoopMgrFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

class LoopManagerLaunch : public LoopMgrFixture {
public:
    struct Seen {
        QStringList Captions;
        QList<int> Loops;
        QString Chosen;
        QStringList Rows;
    };
    // Loop Mgr pressed: what the window showed as it opened (it is closed at once).
    Seen Launch()
    {
        Seen seen;
        DialogScript script;
        script.Form(QStringLiteral("frmLoops"), [&seen](QDialog* dialog) {
            auto* form = static_cast<TfrmLoops*>(dialog);
            form->FormShow();
            for (int i = 0; i < form->cmdLoops->count(); ++i) {
                seen.Captions << form->cmdLoops->itemText(i);
                seen.Loops << form->cmdLoops->itemData(i).toInt();
            }
            seen.Chosen = form->cmdLoops->currentText();
            seen.Rows = TopLevelKeys(*form);
            form->cmdClose->click();
        });
        config().cmdLoopMgrClick();
        return seen;
    }
};

TEST_F(LoopManagerLaunch, TheChooserOffersTheLoopsHoldingDevicesByTheirNumbersAndPicksTheCurrentOne)
{
    MakePanel('A', 4, 4);
    const int first = Add(0, 7, 35);
    const int third = Add(2, 2, 33);
    const int thirdAgain = Add(2, 1, 33);
    struct Case {
        const char* What;
        QString Selected;
        QString Chosen;
        QStringList Rows;
    };
    const Case cases[] = {
        {"the first loop", MakeKey('C', loopRecs[0]), QStringLiteral("Loop 5"), {MakeKey('D', first)}},
        {"the third loop", MakeKey('C', loopRecs[2]), QStringLiteral("Loop 7"),
         {MakeKey('D', thirdAgain), MakeKey('D', third)}},
        {"a device of the third loop", MakeKey('D', third), QStringLiteral("Loop 7"),
         {MakeKey('D', thirdAgain), MakeKey('D', third)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Ready(c.Selected);
        const Seen seen = Launch();
        EXPECT_EQ(seen.Captions, QStringList({QStringLiteral("Loop 5"), QStringLiteral("Loop 7")}));
        EXPECT_EQ(seen.Loops, QList<int>({loopRecs[0], loopRecs[2]}));
        EXPECT_EQ(seen.Chosen, c.Chosen);
        EXPECT_EQ(seen.Rows, c.Rows);
        // Whatever was done in it, the tree is built again; the launch marks nothing itself.
        EXPECT_TRUE(ctx->calls.contains(QStringLiteral("refresh tree")));
        EXPECT_FALSE(ctx->modified);
    }
}

TEST_F(LoopManagerLaunch, ALoopWithoutDevicesOrANodeOutsideTheLoopsOpensNothing)
{
    MakePanel('A', 2);
    Add(0, 7, 35);
    for (const QString& key : {MakeKey('C', loopRecs[1]), PanelNodeKey(0, false)}) {
        SCOPED_TRACE(key.toStdString());
        Ready(key);
        DialogScript script;  // a window shown would be unexpected
        config().cmdLoopMgrClick();
        EXPECT_FALSE(ctx->calls.contains(QStringLiteral("refresh tree")));
    }
}

TEST_F(LoopManagerLaunch, ChoosingAnotherLoopShowsItsDevices)
{
    MakePanel('A', 2);
    const int first = Add(0, 7, 35);
    const int second = Add(1, 4, 33);
    Ready(MakeKey('C', loopRecs[0]));
    DialogScript script;
    script.Form(QStringLiteral("frmLoops"), [&](QDialog* dialog) {
        auto* form = static_cast<TfrmLoops*>(dialog);
        EXPECT_EQ(TopLevelKeys(*form), QStringList({MakeKey('D', first)}));
        form->cmdLoops->setCurrentIndex(1);
        emit form->cmdLoops->activated(1);
        EXPECT_EQ(TopLevelKeys(*form), QStringList({MakeKey('D', second)}));
        EXPECT_EQ(form->TreeList->currentItem(), form->TreeList->topLevelItem(0));
        form->cmdClose->click();
    });
    config().cmdLoopMgrClick();
}

}  // namespace
