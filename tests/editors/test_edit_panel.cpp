// The edit dispatcher's panel case: what an OK of the panel editor carries through the project
// and the tree (sensor mode rows, loops, the panel's node and its loop pictures), and a Cancel
// that changes nothing. Projects are made with the program's own add-panel operation.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/ApplicationObject.h"
#include "platform/RadioGroup.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "tests/editors/DispatchFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FileBytes.h"

namespace {

class EditPanel : public DispatchFixture {
protected:
    // A network project with panels added by key, numbered 1, 2, ... in that order.
    void MakePanels(std::initializer_list<const char*> keys)
    {
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        context->navigator->BuildNavigator();
        for (const char* key : keys)
            ASSERT_GE(context->Config().AddPanel(QString::fromLatin1(key), false, false, false), 0);
    }
    TNavNode* PanelNode(int recNo) { return context->navigator->Model().FindKey(MakeKey('B', recNo)); }
    // Edits panel recNo from the tree as the Edit command does; `act` plays the user.
    int EditFromTree(int recNo, const std::function<void(TfrmNode&)>& act,
                     const std::function<void(DialogScript&)>& expect = {})
    {
        context->navigator->SelectNode(PanelNode(recNo));
        int result = -1;
        DialogScript script;
        script.Form(QStringLiteral("frmNode"), [&](QDialog* d) {
            auto* f = static_cast<TfrmNode*>(d);
            if (expect)
                expect(script);
            act(*f);
            result = f->result();
        });
        edits().EditSelectedFromTree();
        return result;
    }
    std::map<QString, QByteArray> Files()
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(net().GetFolder()).entryList(QDir::Files))
            files[name] = ReadBytes(net().GetFolder() + name);
        return files;
    }
    std::vector<int> LoopPictures(int recNo)
    {
        std::vector<int> pictures;
        for (const TNavNode* child : PanelNode(recNo)->Children)
            if (child->Kind == 'C')
                pictures.push_back(child->Picture);
        return pictures;
    }
};

TEST_F(EditPanel, ARenumberedPanelTakesItsSensorModeRowsAlong)
{
    MakePanels({"!BH2", "!BH2", "!BH2"});
    TCEMode& modes = *net().FModes;
    ASSERT_TRUE(modes.AppendRecord(QStringLiteral("Night")));
    const int mode = modes.FHeaderRecNo;
    for (int node : {3, 1, 3}) {
        ASSERT_TRUE(modes.AppendEntry(mode));
        modes.FEntry.Node = node;
        ASSERT_TRUE(modes.Post(1));
    }
    const int result = EditFromTree(
        2, [](TfrmNode& f) {
            f.cmbNodeAddress->setCurrentIndex(f.cmbNodeAddress->findText(QStringLiteral("5")));
            f.cmdOK->click();
        },
        [](DialogScript& s) { s.MessageContaining(QStringLiteral("Node Address has changed.")); });
    EXPECT_EQ(result, mrOk);
    std::vector<int> rows;
    for (bool found = modes.FindFirstEntry(mode); found; found = modes.FindNextEntry(mode, modes.FEntryRecNo))
        rows.push_back(modes.FEntry.Node);
    EXPECT_EQ(rows, (std::vector<int>{5, 1, 5}));
    ASSERT_NE(PanelNode(2), nullptr);
    EXPECT_EQ(PanelNode(2)->Caption, QStringLiteral("05 - Maviro Panel"));
    EXPECT_TRUE(context->modified);
}

// A base sounder placed before names the panel by its old node address: a new address forgets
// them, even when the edit is then cancelled.
TEST_F(EditPanel, ANewNodeAddressForgetsTheBaseSoundersPlaced)
{
    MakePanels({"!BH2"});
    std::vector<TDeviceItem>& placed = context->Config().FBaseSounders;
    placed = {{1, 0, 139}};
    EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) { f.cmdCancel->click(); }), mrCancel);
    EXPECT_EQ(placed, (std::vector<TDeviceItem>{{1, 0, 139}}));
    EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) {
                  f.cmbNodeAddress->setCurrentIndex(f.cmbNodeAddress->findText(QStringLiteral("5")));
                  f.cmdCancel->click();
              }),
              mrCancel);
    EXPECT_TRUE(placed.empty());
}

TEST_F(EditPanel, LoopCountChangesAddOrRemoveLoopsAndRebuildTheNode)
{
    MakePanels({"!BH2"});
    EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) {
                  f.radNumLoops->SetItemIndex(1);
                  f.cmdOK->click();
              }),
              mrOk);
    QStringList names;
    TLoop& loops = *nodes().FLoops;
    for (bool found = loops.FindFirstOfNode(0); found; found = loops.FindNextOfNode(0))
        names << loops.FRecord.Name.str();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Loop 1"), QStringLiteral("Loop 2"), QStringLiteral("Loop 3"),
                                  QStringLiteral("Loop 4")}));
    EXPECT_EQ(LoopPictures(0).size(), 4u);
    EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) {
                  f.radNumLoops->SetItemIndex(0);
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(LoopPictures(0).size(), 2u);
    EXPECT_EQ(nodes().FRecord.LoopCount, 2);
}

// More loops than the loop file has room for: the panel keeps the loops and the count it had, in
// its file and its node, and the user hears why once the edit has ended; so at every such edit,
// whatever edit of the same window came before it.
TEST_F(EditPanel, LoopsWithoutRoomLeaveThePanelWithTheLoopsItHad)
{
    MakePanels({"!BH2"});
    const QString file = net().GetFolder() + net().FLoopFile;
    const QByteArray before = ReadBytes(file);
    struct Before {
        const char* What;
        std::function<void()> Edit;
    };
    const Before cases[] = {
        {"nothing", [] {}},
        {"an edit written whole",
         [this] {
             EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) {
                           f.txtPanelName->setText(QStringLiteral("Stores"));
                           f.cmdOK->click();
                       }),
                       mrOk);
         }},
        {"a cancelled edit",
         [this] { EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) { f.cmdCancel->click(); }), mrCancel); }},
    };
    for (const Before& c : cases) {
        SCOPED_TRACE(c.What);
        c.Edit();
        {
            // Room for one of the two new loops.
            const TDiskFull full(net().FLoopFile, before.size() + qint64(sizeof(RLoopRec)));
            EXPECT_EQ(EditFromTree(0,
                                   [](TfrmNode& f) {
                                       f.radNumLoops->SetItemIndex(1);
                                       f.cmdOK->click();
                                   },
                                   [](DialogScript& script) { script.Message(kMemoryDataError); }),
                      mrOk);
        }
        EXPECT_EQ(ReadBytes(file), before);
        ASSERT_TRUE(nodes().GotoRecord(0));
        EXPECT_EQ(nodes().FRecord.LoopCount, 2);
        EXPECT_EQ(LoopPictures(0).size(), 2u);
    }
}

TEST_F(EditPanel, ANameChangeOnlyRecaptionsTheSameNode)
{
    MakePanels({"!BA2"});
    TNavNode* before = PanelNode(0);
    const size_t children = before->Children.size();
    EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) {
                  f.txtPanelName->setText(QStringLiteral("Stores"));
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(PanelNode(0), before);
    EXPECT_EQ(before->Caption, QStringLiteral("01 - Stores"));
    EXPECT_EQ(before->Children.size(), children);
}

TEST_F(EditPanel, LoopPicturesMarkTheEditedPanelEvenWhenAnotherSortsFirst)
{
    MakePanels({"!BH2", "!BH2"});
    // The first panel becomes number 9, so the second one sorts before it.
    ASSERT_TRUE(nodes().GotoRecord(0));
    nodes().FRecord.NodeNumber = 9;
    nodes().Post();
    AddDevice(11, 1);
    context->navigator->BuildNavigator();
    const std::vector<int> other = LoopPictures(1);
    EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    EXPECT_EQ(LoopPictures(0), (std::vector<int>{2, 27}));
    EXPECT_EQ(LoopPictures(1), other);
}

TEST_F(EditPanel, AnOverloadedLoopWarnsOnceAndIsMarked)
{
    MakePanels({"!BH2", "!BH2"});
    ASSERT_TRUE(nodes().GotoRecord(0));
    nodes().FRecord.NodeNumber = 9;
    nodes().Post();
    // Eighty beacons of 5 mA each on the second loop: above the loop's 390 mA.
    TLoop& loops = *nodes().FLoops;
    ASSERT_TRUE(loops.FindLoop(0, 1));
    const int second = loops.FRecNo;
    for (int address = 1; address <= 80; ++address)
        ASSERT_TRUE(nodes().AddDevice({0}, {second}, {76}, address, 1, QString()));
    context->navigator->BuildNavigator();
    EXPECT_EQ(EditFromTree(
                  0, [](TfrmNode& f) { f.cmdOK->click(); },
                  [](DialogScript& s) { s.Message(QStringLiteral("Warning! Loop Sounder Current Exceeded")); }),
              mrOk);
    EXPECT_EQ(LoopPictures(0), (std::vector<int>{27, 26}));
    EXPECT_EQ(LoopPictures(1), (std::vector<int>{27, 27}));
}

TEST_F(EditPanel, SinglePanelRepeaterNodesFollowTheChannelsAfterOK)
{
    MakeProject({'H', true});
    const auto repeaterNodes = [&] {
        QStringList keys;
        for (const TNavNode* child : context->navigator->RootNode()->Children.front()->Children)
            if (child->Kind == 'r')
                keys << child->Key();
        return keys;
    };
    EXPECT_TRUE(repeaterNodes().isEmpty());
    EXPECT_EQ(EditFromTree(0, [](TfrmNode& f) {
                  f.chkRep[0]->setChecked(true);
                  f.txtRep[0]->setText(QStringLiteral("Lobby"));
                  f.chkRep[2]->setChecked(true);
                  f.txtRep[2]->setText(QStringLiteral("Stairs"));
                  f.cmdOK->click();
              }),
              mrOk);
    const QStringList keys = repeaterNodes();
    ASSERT_EQ(keys.size(), 2);
    // A repeater's key opens the panel editor at its repeaters page.
    const QString key = keys.first();
    QWidget* page = nullptr;
    DialogScript script;
    script.Form(QStringLiteral("frmNode"), [&](QDialog* d) {
        auto* f = static_cast<TfrmNode*>(d);
        page = f->pgcPanelSettings->currentWidget();
        EXPECT_EQ(page, f->tabYorvRepeaters);
        f->cmdCancel->click();
    });
    edits().EditRecord(key, context->navigator->RootNode()->Children.front());
    EXPECT_NE(page, nullptr);
}

TEST_F(EditPanel, CancelChangesNoFileAndRefillsTheList)
{
    MakePanels({"!BH2", "!BA4"});
    // The editor's own load puts the stored master node right once; after that a Cancel writes
    // nothing at all.
    EditFromTree(1, [](TfrmNode& f) { f.cmdCancel->click(); });
    const auto before = Files();
    const int refills = context->refills;
    EXPECT_EQ(EditFromTree(1, [](TfrmNode& f) {
                  f.txtPanelName->setText(QStringLiteral("Changed"));
                  f.cmdCancel->click();
              }),
              mrCancel);
    EXPECT_TRUE(Files() == before);
    EXPECT_GT(context->refills, refills);
}

// While the editor shows, its hints stay up ten seconds; however it closes, the pause it found
// comes back.
TEST_F(EditPanel, HintsStayUpTenSecondsWhileTheEditorShows)
{
    MakePanels({"!BH2"});
    for (const bool ok : {true, false}) {
        SetHintHidePause(2500);
        int shown = 0;
        EditFromTree(0, [&](TfrmNode& f) {
            shown = HintHidePause();
            (ok ? f.cmdOK : f.cmdCancel)->click();
        });
        EXPECT_EQ(shown, 10000) << ok;
        EXPECT_EQ(HintHidePause(), 2500) << ok;
    }
    SetHintHidePause(0);
}

}  // namespace
