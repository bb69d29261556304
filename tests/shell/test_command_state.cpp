// The main window's command state held against its table while the selection walks a project,
// the rules that need other projects, the keyboard, the view toggles that outlive a restart and
// the Options dialog's launch; and that a save keeps the selection.
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QButtonGroup>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "editors/ZpEditDispatcher.h"
#include "model/WAction.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "ui/ZpNavigator.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ListView.h"
#include "platform/StatusBar.h"
#include "ui/ZpRuzurodaList.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoad.h"
#include "ui/ZpStrings.h"
#include "ui/ZpOption.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// The edit and configuration commands the keys reach, recorded instead of run.
class RecordingEdits : public TEditDispatcher {
public:
    // The recorder holds a reference to the caller's list, not a copy, so the test reads what was
    // recorded straight from its own variable.
    RecordingEdits(IMainContext& context, QStringList& calls) : TEditDispatcher(context), m_calls(calls) {}
    // Records the bare word, which lets a test tell the selection's edit command apart from
    // EditRecord, whose entry also carries a key.
    void actEditExecute() override { m_calls << QStringLiteral("edit"); }
    // The node argument is ignored and the key alone identifies the record, so an expected entry
    // looks like "edit " followed by MakeKey('D', device).
    void EditRecord(const QString& key, TNavNode*) override { m_calls << QStringLiteral("edit ") + key; }

private:
    // This is the same list that RecordingCommands writes to. Entries from both recorders
    // therefore stand in the order the commands ran, as in {"edit", "delete"}.
    QStringList& m_calls;
};

// Delete and New Device are replaced here; other configuration commands keep the inherited
// behaviour and would really run if a test triggered them.
class RecordingCommands : public TConfigCommands {
public:
    RecordingCommands(IMainContext& context, QStringList& calls) : TConfigCommands(context), m_calls(calls) {}
    void actDeleteExecute() override { m_calls << QStringLiteral("delete"); }
    void actNewDeviceExecute() override { m_calls << QStringLiteral("new device"); }

private:
    QStringList& m_calls;
};

class CommandState : public MainWindowTest {
protected:
    // The base set-up has to succeed before main is used. The macro returns on a fatal failure,
    // and the test body is then skipped by the framework. Both recorders replace the window's own
    // handlers, so the tests built on this fixture open no real editor through them.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        main->SetEdits(std::make_unique<RecordingEdits>(*main, calls));
        main->SetConfig(std::make_unique<RecordingCommands>(*main, calls));
    }

    // Looks for a tool button first and falls back to the menu item of that name, so names like
    // "cmdNew" report the button's state. A name found in neither place fails the test and counts
    // as disabled.
    bool Enabled(const QString& name)
    {
        if (auto* button = main->findChild<QToolButton*>(name))
            return button->isEnabled();
        QAction* item = main->CommandItem(name);
        // This has to be EXPECT: the ASSERT macros return without a value and do not compile in a
        // function that returns bool. The null check below keeps the run going after the failure.
        EXPECT_NE(item, nullptr) << name.toStdString();
        return item && item->isEnabled();
    }
    // Searches in the opposite order to Enabled: the command item first, then a widget such as
    // "tlbnotes". For widgets it asks isHidden, because isVisible is false for any child of a
    // window that has not been shown, whatever the command state decided.
    bool Visible(const QString& name)
    {
        QAction* item = main->CommandItem(name);
        if (!item) {
            auto* w = main->findChild<QWidget*>(name);
            EXPECT_NE(w, nullptr) << name.toStdString();
            return w && !w->isHidden();
        }
        return item->isVisible();
    }

    // Filled by both recorders in call order. Tests clear it or compare it whole, so an unexpected
    // extra command shows up too.
    QStringList calls;
};

// The items of the walk; each situation's string has one cell per item, 1 on and 0 off.
const char* const kEnabledItems[] = {"actNewItem",      "cmdNew",           "actEdit",   "actDelete",
                                     "actChangeDevType", "actQuickConfig",  "cmdPrint",  "cmdZones",
                                     "cmdLoopMgr",      "mnuAddtoCEInput",  "mnuAddtoCEOutput", "mnuCopyCE",
                                     "mnuTLEFile",      "actWhereUsed",     "mnuMoveLoopto"};
// The order here fixes the meaning of the second string in the walk. The device row's "00101111",
// for example, shows mnuDeviceOperations, mnuMoveDevice, mnuSaveAs, mnuExportPNX and tlbnotes, and
// hides the panel, loop and cause-and-effect menus.
const char* const kVisibleItems[] = {"mnuPanelOperations", "mnuLoopOperations", "mnuDeviceOperations",
                                     "mnuCauseandEffectOperations", "mnuMoveDevice", "mnuSaveAs", "mnuExportPNX",
                                     "tlbnotes"};

// One window is walked through all the situations without a reset. A state left over from the
// previous selection, such as a panel menu still showing on a loop, therefore fails in the next
// row.
TEST_F(CommandState, EveryCommandFollowsTheSelectionTable)
{
    DialogScript script;
    BuildProject();
    ASSERT_GE(MultiPointType('H'), 0);
    // A row names a node to select and the state expected afterwards. The name field serves the
    // failure messages.
    struct Situation {
        const char* name;
        char kind;
        // Needed where the kind is not enough: the panel and the display repeater are both kind
        // 'B' and differ in what they allow.
        const char* caption;
        // Needs 15 characters, one for each entry of kEnabledItems. The length is not checked, so
        // adding an item there means adding a cell to each row here.
        const char* enabled;  // kEnabledItems
        const char* visible;  // kVisibleItems
        // Expected on two items at once, actNewItem and New2, which have to carry the same text.
        const char* newCaption;
    };
    // Read a row by position. The loop's "110001111010001" turns on cell 10, mnuAddtoCEOutput, but
    // not cell 9, mnuAddtoCEInput: a loop can be added as an output and not as an input. Its last
    // cell is mnuMoveLoopto, which is on for the loop alone.
    const Situation walk[] = {
        {"site", 'A', "", "111001110000000", "00000111", "&New Panel..."},
        {"panel", 'B', "Panel 1", "111101110000100", "10000111", "&New I/O Module..."},
        {"display repeater", 'B', "Repeater", "001101110000000", "10000111", "New"},
        {"loop", 'C', "", "110001111010001", "01000111", "&New Device..."},
        {"device", 'D', "", "001111110110010", "00101111", "New"},
        {"sub-address", 'E', "", "001101110110010", "00100111", "New"},
        {"I/O module", 'H', "", "001101110000010", "00000111", "New"},
        {"channel", 'I', "", "001101110110010", "00100111", "New"},
        {"cause-and-effect folder", 'J', "", "111101110000000", "00010111", "&New Cause and Effect..."},
        {"action", 'G', "", "111101110001000", "00010111", "&New Cause and Effect..."},
    };
    for (const Situation& s : walk) {
        TNavNode* node = Node(s.kind, QString::fromLatin1(s.caption));
        ASSERT_NE(node, nullptr) << s.name;
        main->Navigator().SelectNode(node);
        // Confirms that the selection took effect; otherwise the cells below would be compared
        // with the previous node's state.
        ASSERT_EQ(main->Navigator().SelectedNode(), node) << s.name;
        for (size_t i = 0; i < std::size(kEnabledItems); ++i)
            EXPECT_EQ(Enabled(kEnabledItems[i]), s.enabled[i] == '1') << s.name << ": " << kEnabledItems[i];
        for (size_t i = 0; i < std::size(kVisibleItems); ++i)
            EXPECT_EQ(Visible(kVisibleItems[i]), s.visible[i] == '1') << s.name << ": " << kVisibleItems[i];
        EXPECT_EQ(main->CommandItem("actNewItem")->text(), s.newCaption) << s.name;
        EXPECT_EQ(main->CommandItem("New2")->text(), s.newCaption) << s.name;
        // The File menu has one "New", the project's, whatever the selection offers to add.
        QStringList news;
        // The caption is cut at the tab that precedes a shortcut and stripped of its ampersand, so
        // "&New" followed by a tab and a shortcut counts, while "&New Panel..." does not. On a
        // device the selection's own caption is plain "New", and an item showing it in this menu
        // would be caught here.
        for (const QAction* item : main->mnuFile->actions())
            if (item->isVisible() && item->text().section(u'\t', 0, 0).remove(u'&') == "New")
                news << item->objectName();
        EXPECT_EQ(news, QStringList{"mnuNewConfig"}) << s.name;
    }
    // One menu item serves devices and channels, so its caption has to change with the selection
    // and not just its visibility.
    main->Navigator().SelectNode(Node('D'));
    EXPECT_EQ(main->CommandItem("mnuDeviceOperations")->text(), "Device Operations");
    main->Navigator().SelectNode(Node('I'));
    EXPECT_EQ(main->CommandItem("mnuDeviceOperations")->text(), "I/O Operations");

    // A loop with a device selected in the list: delete and change type go to the list's row.
    main->Navigator().SelectNode(Node('C'));
    ASSERT_GT(main->ListView->topLevelItemCount(), 0);
    // The walk's loop row has both delete and change type off, so finding them on below can come
    // only from this selected row.
    main->ListView->topLevelItem(0)->setSelected(true);
    // Called directly, so the check does not depend on the list's selection change reaching the
    // command state by itself.
    main->UpdateCommandState();
    EXPECT_TRUE(Enabled("actDelete"));
    EXPECT_TRUE(Enabled("actChangeDevType"));

    // Closed: the project's menus go, the New button is off and shows the plain picture.
    main->FModified = false;
    // The modified flag was cleared first, so the close has no unsaved changes to deal with.
    main->mnuCloseClick();
    for (const char* hidden : {"mnuSaveAs", "mnuPrint", "mnuPCConnect", "mnuClose", "mnuExploreTop", "mnuView",
                               "mnuEdit", "tlbnotes"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    EXPECT_FALSE(Enabled("cmdNew"));
    EXPECT_EQ(main->findChild<QToolButton*>("cmdNew")->property("ImageIndex").toInt(), 0);
}

// Rules that need another kind of project, held against the table with a recorder.
class Recorder : public ICommandItems {
public:
    // The maps hold just the items the rules wrote to, with the last value winning. A missing name
    // is information in itself: it means the rules left that item alone.
    std::map<QString, bool> enabled, visible;
    std::map<QString, QString> captions;
    void SetEnabled(const QString& n, bool on) override { enabled[n] = on; }
    void SetVisible(const QString& n, bool on) override { visible[n] = on; }
    void SetCaption(const QString& n, const QString& c) override { captions[n] = c; }
    // Pictures play no part in these cases, so they are dropped.
    void SetImage(const QString&, int) override {}
};

// Runs the rules on a hand-made context without a window or a project, which reaches states such
// as 32 modules or a Lite project cheaply.
TEST(CommandRules, ProjectKindsAndLimits)
{
    TCommandContext open;
    open.Open = true;
    open.HasPanel = true;
    open.PanelProtocol = 'H';
    struct Case {
        const char* name;
        // Changes a copy of the open-project context. The "no project" case replaces the copy with
        // a default context, which drops Open and the panel with it.
        std::function<void(TCommandContext&)> set;
        // Lists just the items the case is about; others are not compared.
        std::map<QString, bool> enabled;
        std::map<QString, bool> visible;
    };
    // The first two cases pin the limit from both sides: with 31 modules another can still be
    // added, with 32 it cannot. In Lite and single-panel projects the existing panel blocks a new
    // one, and HasPanel = false opens it again.
    const Case cases[] = {
        {"panel with 32 modules", [](TCommandContext& c) { c.Key = "B0"; c.IOModuleCount = 32; },
         {{"actNewItem", false}, {"cmdNew", false}}, {{"New2", false}}},
        {"panel with 31 modules", [](TCommandContext& c) { c.Key = "B0"; c.IOModuleCount = 31; },
         {{"actNewItem", true}, {"cmdNew", true}}, {{"New2", true}}},
        {"variant panel in a Lite project", [](TCommandContext& c) { c.Key = "B0N"; c.Lite = c.VariantPanel = true; },
         {{"actNewItem", true}, {"cmdNew", false}}, {{"New2", false}}},
        {"site of a Lite project", [](TCommandContext& c) { c.Key = "A0"; c.Lite = true; },
         {{"actNewItem", true}, {"actNewPanel", false}, {"cmdNew", false}}, {}},
        {"site of an empty Lite project", [](TCommandContext& c) { c.Key = "A0"; c.Lite = true; c.HasPanel = false; },
         {{"actNewItem", true}, {"actNewPanel", true}, {"cmdNew", true}}, {}},
        {"site of an empty single-panel project",
         [](TCommandContext& c) { c.Key = "A0"; c.SinglePanel = true; c.HasPanel = false; },
         {{"actNewPanel", true}, {"cmdNew", true}}, {}},
        {"site of a single-panel project with its panel",
         [](TCommandContext& c) { c.Key = "A0"; c.SinglePanel = true; },
         {{"actNewItem", true}, {"actNewPanel", false}, {"cmdNew", false}},
         {{"cmdZones", false}, {"tlbAction", false}, {"cmdDialUp", false}, {"cmdLoopMgr", false},
          {"mnuZoneManager", false}, {"mnuActionMessage", false}, {"mnuFlash", false}, {"mnuExportPNX", false}}},
        {"panel I/O of an ordinary panel, Lite", [](TCommandContext& c) { c.Key = "o0"; c.Lite = true; },
         {{"actEdit", false}}, {}},
        {"panel I/O of a variant panel, Lite",
         [](TCommandContext& c) { c.Key = "o0"; c.Lite = c.VariantPanel = true; }, {{"actEdit", true}}, {}},
        {"panel I/O of a panel without loops", [](TCommandContext& c) { c.Key = "o0"; c.PanelProtocol = '0'; },
         {{"actEdit", false}}, {}},
        {"I/O module of type 7", [](TCommandContext& c) { c.Key = "H0"; c.IOModuleType = 7; },
         {{"actEdit", false}}, {}},
        {"sounder panel of protocol A", [](TCommandContext& c) { c.Key = "C0"; c.PanelProtocol = 'A'; }, {},
         {{"mnuCreateLoopCalculation", true}}},
        {"nothing selected", [](TCommandContext& c) { c.Key = "0"; }, {{"cmdSensMgr", false}, {"actSave", true}},
         {{"mnuCreateEmulator", false}}},
        {"no project", [](TCommandContext& c) { c = TCommandContext(); }, {{"actSave", false}}, {{"mnuView", false}}},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so that one case's flags do not leak into the next.
        TCommandContext context = open;
        c.set(context);
        Recorder items;
        items.enabled["actSave"] = true;  // as the save state left it
        ApplyCommandState(context, items);
        // An item the rules did not write counts as on. An expected false therefore needs a real
        // write, while an expected true also passes when the item was left untouched. The visible
        // map is read the same way.
        for (const auto& [name, on] : c.enabled)
            EXPECT_EQ(items.enabled.count(name) ? items.enabled[name] : true, on) << c.name << ": " << name.toStdString();
        for (const auto& [name, on] : c.visible)
            EXPECT_EQ(items.visible.count(name) ? items.visible[name] : true, on) << c.name << ": " << name.toStdString();
    }
    // With the second argument true, the panel column offers a repeater, and the caption and the
    // target have to agree on that.
    EXPECT_EQ(NewCommandFor(TSelColumn::Panel, true).Caption, "New Repeater");
    EXPECT_EQ(NewCommandFor(TSelColumn::Panel, true).Target, TNewTarget::Repeater);
    // A key the table does not list leaves the selection part alone.
    Recorder items;
    TCommandContext other = open;
    other.Key = "w3";
    // The result reports that the key was not matched. The absence of actEdit, an item that
    // depends on the selection, then shows that nothing was written for it.
    EXPECT_FALSE(ApplyCommandState(other, items));
    EXPECT_EQ(items.enabled.count("actEdit"), 0u);
}

// The list's popup acts on the row it was opened on: with a loop selected in the tree, a device
// row offers Edit Settings (the tree's own item does not) and Where Used finds that device's uses.
TEST_F(CommandState, TheListPopupActsOnTheClickedRow)
{
    DialogScript script;
    BuildProject();
    // The bare record number is kept because it is used twice: to find the sub-address and to
    // rebuild the key that identifies the list row.
    const int device = KeyNumber(Node('D')->Key());
    TSubDevice& subs = *main->Network().FNodes->FLoops->FDevices->FSubDevices;
    // Moves the table to the device's sub-address 0, so that FRecNo below is that record's number.
    ASSERT_TRUE(subs.FindSubAddress(device, 0));
    TWAction& actions = *main->Network().FActions;
    ASSERT_TRUE(actions.First());
    // The action's input refers to the sub-address record and not to the device. Where Used on a
    // device row therefore has to get from the device to its sub-addresses to find this use.
    actions.FRecord.InputDevices.Set(0, subs.FRecNo);
    // Stores the changed FRecord; First() above loaded it.
    actions.Post();
    main->SetModified(true);

    main->Navigator().SelectNode(Node('C'));
    QTreeWidgetItem* row = nullptr;
    // Rows are matched by the key stored with them, not by their text, and the search stops at the
    // first match.
    for (int i = 0; i < main->ListView->topLevelItemCount() && !row; ++i)
        if (main->ListView->topLevelItem(i)->data(0, TRuzurodaList::KeyRole).toString() == MakeKey('D', device))
            row = main->ListView->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    QAction* popEdit = main->CommandItem("mnuPopEditSettings");
    QAction* popWhereUsed = main->CommandItem("mnuPopListWhereUsed");
    ASSERT_NE(popEdit, nullptr);
    ASSERT_NE(popWhereUsed, nullptr);

    // Without a row the popup is the tree's: a loop has no settings of its own.
    main->ShowListPopupState();
    EXPECT_FALSE(popEdit->isEnabled());
    row->setSelected(true);
    main->ShowListPopupState();
    // Taken together with the next check: the row's popup item is on while the tree's command
    // stays off, so the two states are kept apart.
    EXPECT_FALSE(Enabled("actEdit"));
    EXPECT_TRUE(popEdit->isEnabled());
    EXPECT_TRUE(popWhereUsed->isEnabled());
    popEdit->trigger();
    // The entry carries the row's key, so the popup went through EditRecord. The selection's own
    // edit command would have recorded a bare "edit".
    EXPECT_EQ(calls, QStringList{"edit " + MakeKey('D', device)});

    QStringList uses;
    // The handler is registered before the command that opens the form. It copies the lines first,
    // because the click on OK ends the form.
    script.Form("frmStrings", [&uses](QDialog* form) {
        auto* list = static_cast<TfrmStrings*>(form);
        uses = list->Lines();
        list->cmdOK->click();
    });
    popWhereUsed->trigger();
    // Shows that the form really appeared; without it an empty list of uses could not be told from
    // a form that was not opened.
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(uses.join(u' ').contains("Evacuate")) << uses.join(u',').toStdString();
}

TEST_F(CommandState, KeysRunTheCommandsTheirItemsAllow)
{
    DialogScript script;
    BuildProject();
    main->Navigator().SelectNode(Node('D'));
    // Sends the press straight to the given widget and returns after it has been handled, so the
    // recorded calls can be checked at once.
    const auto press = [this](QWidget* to, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &down);
    };
    press(main->TreeView, Qt::Key_Return);
    press(main->TreeView, Qt::Key_Delete);
    press(main->TreeView, Qt::Key_Insert);  // New Device is off on a device
    // The missing third entry is the proof for Insert: the key was pressed but its item was off.
    EXPECT_EQ(calls, QStringList({"edit", "delete"}));
    calls.clear();
    // In the notes editor Delete and Enter are the editor's own.
    main->txtnotes->setPlainText("abc");
    // The cursor stands at the start of the text just set, so Delete has a character to remove in
    // the editor.
    press(main->txtnotes, Qt::Key_Delete);
    press(main->txtnotes, Qt::Key_Return);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
    // The selection is still a device, and the item is switched on by hand. Insert now works,
    // which shows that the key follows the item's enabled flag and not the kind of node.
    main->CommandItem("actNewDevice")->setEnabled(true);
    press(main->TreeView, Qt::Key_Insert);
    EXPECT_TRUE(calls.contains("new device"));
}

TEST_F(CommandState, ASaveKeepsTheSelectionAndLongNamesKeepThePosition)
{
    DialogScript script;
    BuildProject();
    TNavNode* device = Node('D');
    main->Navigator().SelectNode(device);
    // The key and the caption are copied before the save, so the later comparisons hold even if
    // the tree's nodes are built anew.
    const QString key = main->Navigator().SelectedKey();
    const QString shortCaption = device->Caption;
    main->SetModified(true);
    ASSERT_TRUE(main->actSaveExecute());
    EXPECT_EQ(main->Navigator().SelectedKey(), key);
    // Looks the node up again in the current model, so the selection has to be a node of the tree
    // as it now stands, not merely one with the right key.
    EXPECT_EQ(main->Navigator().SelectedNode(), main->Navigator().Model().FindKey(key));

    main->show();  // the splitter gives the panel its width only in a laid-out window
    main->mnuViewClick();
    main->CommandItem("mnuShowLongDeviceNames")->trigger();
    EXPECT_FALSE(main->Settings().FShortDevName);
    // The long names widen the navigator to 300, the same width the restart test expects when the
    // setting is read back.
    EXPECT_EQ(main->splMain->sizes().value(0), 300);
    EXPECT_EQ(main->Navigator().SelectedKey(), key);
    // Goes through the selected node again instead of the earlier pointer, in case the caption
    // change rebuilt the tree.
    EXPECT_NE(main->Navigator().SelectedNode()->Caption, shortCaption);
}

TEST_F(CommandState, TheFamilyPanelStandsOnlyUnderALoopWithFamilies)
{
    DialogScript script;
    BuildProject();
    TNetwork& net = main->Network();
    ASSERT_TRUE(net.AddNode(QStringLiteral("Sounders"), QStringLiteral("A"), false, false));
    TNetNode& nodes = *net.FNodes;
    nodes.FRecord.NodeNumber = 3;
    nodes.FRecord.LoopCount = 2;
    nodes.Post();
    nodes.SetLoopCount(0, 'A');
    // The new panel was added to the network, so the tree has to be rebuilt before its nodes are
    // looked up. Node pointers are taken after this line.
    main->BuildNavigator();
    TNavigator& nav = main->Navigator();
    TNavNode* familyLoop = Node('C', QString());
    for (TNavNode* panel : nav.RootNode()->Children)
        if (panel->Caption.contains("Sounders"))
            familyLoop = panel->Children.front();
    ASSERT_EQ(familyLoop->Kind, 'C');
    TNavNode* plainLoop = Node('C');
    // Two different loops are needed, since the steps expect the panel shown under one and hidden
    // under the other.
    ASSERT_NE(plainLoop, familyLoop);

    // The walk goes back to the family loop before leaving it for its panel, for a plain loop and
    // for a device, so each hiding starts from a panel that was shown.
    const struct {
        TNavNode* selected;
        bool shown;
    } steps[] = {{familyLoop, true}, {familyLoop->Parent, false}, {familyLoop, true}, {plainLoop, false},
                 {familyLoop, true}, {Node('D'), false}};
    for (const auto& s : steps) {
        nav.SelectNode(s.selected);
        EXPECT_EQ(!main->pnlRurevu->isHidden(), s.shown) << s.selected->Caption.toStdString();
    }
    // The last step left the panel hidden. Selecting the family loop again makes sure that it is
    // the close that hides it.
    nav.SelectNode(familyLoop);
    main->FModified = false;
    main->CloseProject();
    EXPECT_TRUE(main->pnlRurevu->isHidden());
}

TEST_F(CommandState, ATypeSixteenModuleOpensItsEditorOncePerSelection)
{
    DialogScript script;
    BuildProject();
    TNetwork& net = main->Network();
    TNetNode& nodes = *net.FNodes;
    ASSERT_TRUE(nodes.First());
    const int panel = nodes.FRecNo;
    // Sixteen is the module type under test; the caption is what the search below finds the node
    // by.
    ASSERT_TRUE(nodes.AddIOModule(panel, QStringLiteral("Extinguishing"), 2, 16, false));
    main->BuildNavigator();
    TNavigator& nav = main->Navigator();
    TNavNode* module = nullptr;
    for (TNavNode* child : Node('B')->Children)
        if (child->Caption.contains("Extinguishing"))
            module = child;
    ASSERT_NE(module, nullptr);
    const QString edit = QStringLiteral("edit ") + module->Key();

    // Selecting is enough to open the editor; no command is triggered here.
    nav.SelectNode(module);
    EXPECT_EQ(calls, QStringList{edit});
    // A list click or an edit brings the command state up to date again: no second editor.
    main->UpdateCommandState();
    main->UpdateCommandState();
    EXPECT_EQ(calls, QStringList{edit});
    // Selected again after another node: its editor again.
    nav.SelectNode(module->Parent);
    nav.SelectNode(module);
    // Two entries for two selections: moving to the parent in between is what lets the module open
    // its editor again.
    EXPECT_EQ(calls, QStringList({edit, edit}));
}

// Nothing of the project's list stays: the list shows the start page, here without a recent
// project, as the settings hold none.
TEST_F(CommandState, CloseLeavesOnlyTheStartPageInTheList)
{
    DialogScript script;
    BuildProject();
    main->Navigator().SelectNode(Node('C'));
    // Makes sure there were project columns to remove, so the check after the close means
    // something.
    ASSERT_FALSE(main->RuzurodaList().ColumnCaptions().isEmpty());
    main->FModified = false;
    main->CloseProject();
    EXPECT_EQ(main->RuzurodaList().ColumnCaptions(), QStringList{"Recent Files"});
    EXPECT_EQ(main->ListView->topLevelItemCount(), 0);
    // The widget's own column count is checked as well as the captions, so no project column is
    // left standing without one.
    EXPECT_EQ(main->ListView->columnCount(), 1);
}

TEST_F(CommandState, ListIconsShowTheRowsAsIconsWithCaptions)
{
    DialogScript script;
    BuildProject();
    main->show();
    main->Navigator().SelectNode(Node('A'));
    const int rows = main->ListView->topLevelItemCount();
    // More than one row is required, so that the loop below compares order as well as content.
    ASSERT_GT(rows, 1);
    main->CommandItem("mnuViewListicons")->trigger();
    EXPECT_TRUE(main->ListView->isHidden());
    EXPECT_FALSE(main->lstIcons->isHidden());
    QAbstractItemModel* model = main->lstIcons->model();
    ASSERT_EQ(model->rowCount(), rows);
    for (int i = 0; i < rows; ++i) {
        // Uses the column the icon view displays, so the test reads the same cells the user sees.
        const QModelIndex index = model->index(i, main->lstIcons->modelColumn());
        EXPECT_EQ(index.data().toString(), main->ListView->topLevelItem(i)->text(0));
        EXPECT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull());
        // An invalid rectangle would mean that the view gives the row no place to be drawn.
        EXPECT_TRUE(main->lstIcons->visualRect(index).isValid());
    }
    // Picking an icon is picking the row.
    main->lstIcons->setCurrentIndex(model->index(0, 0));
    // The selection has to arrive in the list itself, since commands such as delete look at the
    // selected row there.
    ASSERT_EQ(main->ListView->selectedItems().size(), 1);
    EXPECT_EQ(main->ListView->selectedItems().first(), main->ListView->topLevelItem(0));

    main->CommandItem("mnuViewDetail")->trigger();
    EXPECT_FALSE(main->ListView->isHidden());
    EXPECT_TRUE(main->lstIcons->isHidden());
}

TEST(ViewToggles, LongNamesKeepTheWiderNavigatorAfterARestart)
{
    // The settings outlive a window and are shared between tests, so they are cleared before and
    // after. Leftovers would otherwise decide the starting state.
    ClearProgramSettings();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(SettingsKeyPath(), true));
        reg.WriteBool("FastCE", true);  // read as a pair with it
        reg.WriteBool("ShortDevName", false);
    }
    // Created after the values are written, because it stands for the restarted program and has
    // just the stored settings to go by.
    TfrmMain main;
    main.show();
    EXPECT_FALSE(main.Settings().FShortDevName);
    EXPECT_EQ(main.splMain->sizes().value(0), 300);
    ClearProgramSettings();
}

TEST_F(CommandState, ListColumnsAreWideEnoughForTheirTexts)
{
    DialogScript script;
    BuildProject();
    main->show();
    // A long type name and a long location text in the loop, and the panel's usage figures.
    TNetwork& net = main->Network();
    TNetNode& nodes = *net.FNodes;
    ASSERT_TRUE(nodes.First());
    const int panel = nodes.FRecNo;
    // Positions the loop table, so that its FRecNo can be passed to AddDevice as the target loop.
    ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
    ASSERT_TRUE(nodes.AddDevice({panel}, {nodes.FLoops->FRecNo}, {MultiPointType('H')}, 9, 1,
                                QStringLiteral("Plant room behind the north stair, level minus two")));
    main->BuildNavigator();
    // The site, the panel and the loop fill the list with different columns, so the widths are
    // checked for all three.
    for (const char kind : {'A', 'B', 'C'}) {
        main->Navigator().SelectNode(Node(kind));
        const QFontMetrics metrics(main->ListView->font());
        ASSERT_GT(main->ListView->topLevelItemCount(), 0) << kind;
        for (int r = 0; r < main->ListView->topLevelItemCount(); ++r)
            for (int c = 0; c < main->ListView->columnCount(); ++c) {
                const QString text = main->ListView->topLevelItem(r)->text(c);
                // The measure is the bare text in the list's own font. Column headings are not
                // included.
                EXPECT_GE(main->ListView->columnWidth(c), metrics.horizontalAdvance(text))
                    << kind << " row " << r << " column " << c << ": " << text.toStdString();
            }
    }
}

TEST(ViewToggles, SurviveARestart)
{
    ClearProgramSettings();
    {
        // The first window lives in its own block and is gone before the second is created, so the
        // state can pass between them only through the settings.
        TfrmMain main;
        main.mnuViewClick();
        // Long device names need an open project; their setting's round trip is the frame's.
        for (const char* item : {"mnuShowToolBar", "mnuShowStatusBar", "mnuTaskPane", "chkFontBold"})
            main.CommandItem(item)->trigger();
        main.CommandItem("mnuShowGridLines")->trigger();
        EXPECT_TRUE(main.tlbMain->isHidden());
        EXPECT_TRUE(main.stbStatusBar->isHidden());
        EXPECT_TRUE(main.TreeView->font().bold());
        main.show();
        // A refused close returns false, and the test would then stop here instead of blaming the
        // second window.
        ASSERT_TRUE(main.close());
    }
    TfrmMain main;
    EXPECT_TRUE(main.tlbMain->isHidden());
    EXPECT_TRUE(main.stbStatusBar->isHidden());
    EXPECT_FALSE(main.Settings().FTaskPaneVis);
    EXPECT_TRUE(main.Settings().FBoldFonts);
    EXPECT_FALSE(main.ListView->GridLines());
    // Runs the handler of the View menu before the check marks are read, as opening the menu
    // would.
    main.mnuViewClick();
    EXPECT_FALSE(main.CommandItem("mnuShowToolBar")->isChecked());
    EXPECT_FALSE(main.CommandItem("mnuTaskPane")->isChecked());
    ClearProgramSettings();
}

class OptionsLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramSettings();
        // The window uses this global form, so it has to exist before the Options command is
        // triggered.
        frmOptions = new TfrmOptions;
    }
    void TearDown() override
    {
        delete frmOptions;
        // Cleared so that no later test finds a pointer to the deleted form.
        frmOptions = nullptr;
        gCapacityMode = savedCapacity;
        ClearProgramSettings();
    }
    static void press(QDialog* f, const char* name) { f->findChild<QPushButton*>(name)->click(); }
    QTemporaryDir dir;
    // Read when the fixture object is built, which happens anew for each test and before its body
    // changes the global. TearDown puts this value back.
    int savedCapacity = gCapacityMode;
};

TEST_F(OptionsLaunch, RefusesAMissingFolderAndCancelChangesNothing)
{
    TfrmMain main;
    main.Settings().FDefFolder = dir.path();
    // Builds a path without creating anything, so the folder does not exist while its parent does.
    const QString missing = dir.filePath("gone");
    DialogScript script;
    script.Form("frmOptions", [&](QDialog* f) {
        frmOptions->txtProjectFolder->setText(missing);
        frmOptions->chkAuto->setChecked(true);
        press(f, "cmdOK");
        // The refused OK has to leave the form open. Cancel then ends it, so that the Options
        // command can return.
        EXPECT_TRUE(f->isVisible());
        press(f, "cmdCancel");
    });
    // The expected message is queued before the command runs, since it comes up while the form's
    // handler is pressing OK.
    script.Message("The default project folder - \r" + missing + "\rDoes not exist. Please specify a valid folder");
    main.mnuOptionsClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(main.Settings().FDefFolder, dir.path());
    // The automatic save was ticked on the form as well; finding it off shows that the refused OK
    // stored nothing in part.
    EXPECT_FALSE(main.Settings().FAutoSave);
}

TEST_F(OptionsLaunch, OkStoresTheSettingsAndTheNewMemorySizeWaitsForTheNextStart)
{
    // Starts from a known size, so that the slider's 2 is a real change and brings up the restart
    // message.
    gCapacityMode = 1;
    TfrmMain main;
    // An existing folder is needed, or OK would be refused as in the test above.
    main.Settings().FDefFolder = dir.path();
    main.Settings().FCommPort = 2;
    main.Settings().FSplashPath = "/old/site.bmp";
    DialogScript script;
    script.Form("frmOptions", [&](QDialog* f) {
        // The port number and the button's index are the same number: port 2 selects index 2, and
        // index 4 is stored as port 4.
        EXPECT_EQ(TfrmOptions::ItemIndex(frmOptions->radPort), 2);
        EXPECT_EQ(frmOptions->txtFindSplash->text(), "/old/site.bmp");
        // The interval can be chosen once the automatic save is ticked, so it starts disabled
        // here.
        EXPECT_FALSE(frmOptions->cmbInterval->isEnabled());
        TfrmOptions::SetItemIndex(frmOptions->radPort, 4);
        frmOptions->chkUseCustom->setChecked(true);
        frmOptions->txtFindSplash->setText("/pictures/PHOTO.JPG");
        frmOptions->chkAuto->setChecked(true);
        frmOptions->cmbInterval->setCurrentIndex(3);
        frmOptions->SliderMem->setValue(2);
        press(f, "cmdOK");
    });
    script.MessageContaining("Memory Size has Changed - Please Restart");
    main.mnuOptionsClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(main.Settings().FCommPort, 4);
    EXPECT_TRUE(main.Settings().FSplashShowCustom);
    // The JPG picture goes to the second path and the old bitmap path is emptied, so just one of
    // the two holds a picture.
    EXPECT_EQ(main.Settings().FSplashPath2, "/pictures/PHOTO.JPG");
    EXPECT_TRUE(main.Settings().FSplashPath.isEmpty());
    EXPECT_TRUE(main.Settings().FAutoSave);
    // The interval is in milliseconds: the entry at index 3 gives 30 minutes, 30 * 60 * 1000 =
    // 1800000.
    EXPECT_EQ(main.tmrSave->interval(), 1800000);
    EXPECT_EQ(main.stbStatusBar->PanelText(2), "Saved (Auto ON)");
    // The table in use keeps its size; the new one is stored for the next start.
    EXPECT_EQ(gCapacityMode, 1);
    main.WriteSettings();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKeyPath(), false));
    // The default of -1 tells a missing value from a stored one. The stored size is 2 while
    // gCapacityMode is still 1.
    EXPECT_EQ(reg.ReadInteger("MemSize", -1), 2);
}

}  // namespace
