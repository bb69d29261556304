// The window's cause-and-effect items reach the commands: the tree's build fills the add-to
// submenus with the project's entries, and Copy Cause and Effect copies the selected entry.
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WNetwork.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpNavigator.h"

namespace {

class CauseEffectMenus : public MainWindowTest {};

QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    if (menu)
        for (const QAction* item : menu->actions())
            captions << item->text();
    return captions;
}

}  // namespace

TEST_F(CauseEffectMenus, TreeBuildFillsAddToAndCopyCopiesTheSelectedEntry)
{
    DialogScript script;
    ASSERT_NO_FATAL_FAILURE(BuildProject());
    EXPECT_EQ(QStringList{QStringLiteral("Evacuate")}, Captions(main->findChild<QMenu*>(QStringLiteral("mnuAddtoCEInput"))));
    EXPECT_EQ(QStringList{QStringLiteral("Evacuate")}, Captions(main->findChild<QMenu*>(QStringLiteral("mnuAddtoCEOutput"))));

    TNavNode* action = Node('G');
    ASSERT_NE(nullptr, action);
    main->Navigator().SelectNode(action);
    main->CommandItem(QStringLiteral("mnuCopyCE"))->trigger();
    TNetwork& net = main->Network();
    EXPECT_EQ(2, net.ActionCount());
    // The list shown again after the copy reads the entries: the copy is found by its node.
    TNavNode* copy = Node('G', QStringLiteral("Evacuate (2)"));
    ASSERT_NE(nullptr, copy);
    ASSERT_TRUE(net.FActions->GotoRecord(copy->Number));
    EXPECT_EQ(QStringLiteral("Evacuate (2)"), net.FActions->FRecord.Name.str());
    EXPECT_TRUE(main->IsModified());
}
