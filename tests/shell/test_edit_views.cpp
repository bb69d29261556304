// What the main window shows after an edit through an editor: the status bar's path with the new
// names, the tree as the user had it open, and the edited row of the list where it stood.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "editors/ZpEdit.h"
#include "editors/ZpEditDispatcher.h"
#include "editors/ZpEditNet.h"
#include "editors/ZpIOMod.h"
#include "editors/ZpLoopMgr.h"
#include "editors/ZpNode.h"
#include "platform/ListView.h"
#include "platform/RadioGroup.h"
#include "platform/StatusBar.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "ui/ZpRuzurodaList.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

class EditViews : public MainWindowTest {
protected:
    // The single-instance editors made here belong to this test's window: they go with it, and
    // no later test finds them.
    void TearDown() override
    {
        delete frmIOModule;
        frmIOModule = nullptr;
        delete frmEditSite;
        frmEditSite = nullptr;
        delete frmLoops;
        frmLoops = nullptr;
        MainWindowTest::TearDown();
    }
    QString StatusPath() const { return main->stbStatusBar->PanelText(1); }
    bool Expanded(const TNavNode* node) const
    {
        return main->TreeView->isExpanded(main->Navigator().Model().IndexOf(node));
    }
    // Edit Settings on the tree's selection; `act` plays the user on the form of that name.
    void EditSelected(const char* form, const std::function<void(QDialog*)>& act)
    {
        DialogScript script;
        script.Form(QString::fromLatin1(form), act);
        main->Edits().EditSelectedFromTree();
    }
    QStringList ListKeys() const
    {
        QStringList keys;
        for (int i = 0; i < main->ListView->topLevelItemCount(); ++i)
            keys << main->ListView->topLevelItem(i)->data(0, TRuzurodaList::KeyRole).toString();
        return keys;
    }
};

TEST_F(EditViews, TheStatusPathTakesTheNewNameOfWhatItShows)
{
    struct Case {
        const char* name;
        char kind;
        const char* form;
        std::function<void(QDialog*)> rename;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"site", 'A', "frmEditSite",
         [](QDialog* d) {
             auto* f = static_cast<TfrmEditSite*>(d);
             f->txtName->setText("North Wing");
             f->cmdOK->click();
         },
         "Site\\", "North Wing\\"},
        {"panel", 'B', "frmNode",
         [](QDialog* d) {
             auto* f = static_cast<TfrmNode*>(d);
             f->txtPanelName->setText("East Panel");
             f->cmdOK->click();
         },
         "\\Panel 1\\", "\\East Panel\\"},
        {"I/O module", 'H', "frmIOModule",
         [](QDialog* d) {
             auto* f = static_cast<TfrmIOModule*>(d);
             f->txtName->setText("Pumps");
             f->cmdOK->click();
         },
         "\\Module\\", "\\Pumps\\"},
    };
    for (const Case& c : cases) {
        BuildProject();
        main->Navigator().SelectNode(Node(c.kind, c.kind == 'B' ? QStringLiteral("Panel 1") : QString()));
        ASSERT_TRUE(StatusPath().contains(c.before)) << c.name << ": " << StatusPath().toStdString();
        EditSelected(c.form, c.rename);
        EXPECT_TRUE(StatusPath().contains(c.after)) << c.name << ": " << StatusPath().toStdString();
        EXPECT_FALSE(StatusPath().contains(c.before)) << c.name << ": " << StatusPath().toStdString();
        main->FModified = false;
        main->CloseProject();
    }
}

// OK in the panel editor leaves the tree open where it was and the panel selected, whether the
// edit only renamed the panel or built its node again.
TEST_F(EditViews, ThePanelEditorsOKKeepsTheTreeOpenAndTheSelection)
{
    struct Case {
        const char* name;
        std::function<void(TfrmNode&)> change;
    };
    const Case cases[] = {
        {"name", [](TfrmNode& f) { f.txtPanelName->setText("East Panel"); }},
        {"loop count", [](TfrmNode& f) { f.radNumLoops->SetItemIndex(1); }},
    };
    for (const Case& c : cases) {
        BuildProject();
        TNavNode* panel = Node('B', "Panel 1");
        ASSERT_NE(panel, nullptr);
        const QString panelKey = panel->Key();
        const QString loopKey = Node('C')->Key();
        main->TreeView->expand(main->Navigator().Model().IndexOf(panel));
        main->TreeView->expand(main->Navigator().Model().IndexOf(Node('C')));
        main->Navigator().SelectNode(panel);
        EditSelected("frmNode", [&](QDialog* d) {
            auto* f = static_cast<TfrmNode*>(d);
            c.change(*f);
            f->cmdOK->click();
        });
        TNavNode* after = main->Navigator().Model().FindKey(panelKey);
        ASSERT_NE(after, nullptr) << c.name;
        EXPECT_EQ(main->Navigator().SelectedNode(), after) << c.name;
        EXPECT_EQ(main->Navigator().Model().NodeOf(main->TreeView->currentIndex()), after) << c.name;
        EXPECT_TRUE(Expanded(after)) << c.name;
        TNavNode* loop = main->Navigator().Model().FindKey(loopKey);
        ASSERT_NE(loop, nullptr) << c.name;
        EXPECT_TRUE(Expanded(loop)) << c.name;
        main->FModified = false;
        main->CloseProject();
    }
}

// Closing the Loop Manager after Set Device Attributes, and Delete All Devices on Loop, build the
// tree or the panel's branch again: the branches the user had open stay open, the loop selected.
TEST_F(EditViews, TheLoopManagerAndClearingALoopKeepTheTreeOpenAndTheSelection)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        bool loopKeepsDevices;
    };
    const Case cases[] = {
        {"Loop Manager",
         [this] {
             DialogScript script;
             script.Form("frmLoops", [](QDialog* d) {
                 auto* f = static_cast<TfrmLoops*>(d);
                 f->TreeList->topLevelItem(0)->setSelected(true);
                 f->cmdSetAttribs->click();
                 f->cmdClose->click();
             });
             main->Config().cmdLoopMgrClick();
             EXPECT_TRUE(script.Done());
         },
         true},
        {"Delete All Devices on Loop",
         [this] {
             DialogScript script;
             script.Message("Are you sure you want to Delete All the devices on this Loop?", mrOk);
             main->Config().mnuClearLoopClick();
             EXPECT_TRUE(script.Done());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildProject();
        const QString panelKey = Node('B', "Panel 1")->Key();
        const QString loopKey = Node('C')->Key();
        const QString moduleKey = Node('H')->Key();
        for (const QString& key : {panelKey, loopKey, moduleKey, Node('D')->Key()})
            main->TreeView->expand(main->Navigator().Model().IndexOf(main->Navigator().Model().FindKey(key)));
        main->Navigator().SelectNode(main->Navigator().Model().FindKey(loopKey));
        main->FModified = false;
        c.run();
        EXPECT_TRUE(main->IsModified());
        EXPECT_EQ(main->Navigator().SelectedKey(), loopKey);
        TNavigatorModel& model = main->Navigator().Model();
        EXPECT_EQ(model.NodeOf(main->TreeView->currentIndex()), model.FindKey(loopKey));
        for (const QString& key : {panelKey, moduleKey}) {
            ASSERT_NE(model.FindKey(key), nullptr) << key.toStdString();
            EXPECT_TRUE(Expanded(model.FindKey(key))) << key.toStdString();
        }
        if (c.loopKeepsDevices) {
            EXPECT_TRUE(Expanded(model.FindKey(loopKey)));
            EXPECT_TRUE(Expanded(Node('D')));
        } else {
            EXPECT_EQ(Node('D'), nullptr);
        }
        main->FModified = false;
        main->CloseProject();
    }
}

// An edited row of the list stays where it stood: a device's sub-address rows, and a sub-address
// above the rows of the entries that use it.
TEST_F(EditViews, AnEditedSubAddressRowStaysInItsPlace)
{
    BuildProject();
    TNetwork& net = main->Network();
    // The multi-point device's first point is an input of the action.
    ASSERT_TRUE(net.FActions->GotoRecord(KeyNumber(Node('G')->Key())));
    net.FActions->FRecord.InputDevices.Set(0, KeyNumber(Node('E')->Key()));
    ASSERT_TRUE(net.FActions->Post());
    main->SetModified(true);
    for (const char view : {'D', 'E'}) {
        main->Navigator().SelectNode(Node(view));
        const QStringList before = ListKeys();
        ASSERT_GE(before.size(), 2) << view;
        for (const int row : {0, 1}) {
            if (!before.at(row).startsWith(u'E'))
                continue;
            main->ListView->clearSelection();
            main->ListView->topLevelItem(row)->setSelected(true);
            DialogScript script;
            script.Form("frmEdit", [row](QDialog* d) {
                auto* f = static_cast<TfrmEdit*>(d);
                f->cmbLocation->setEditText(QStringLiteral("Stairs %1").arg(row));
                f->cmdOK->click();
            });
            main->Edits().EditSelectedFromList();
            EXPECT_EQ(ListKeys(), before) << view << " row " << row;
        }
    }
}

}  // namespace
