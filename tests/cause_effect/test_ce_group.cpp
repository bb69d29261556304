// The group wizard on a small project: what each panel's group mode lists and how it words the
// form, the operator and its Next rules, what Finish stores, the kept operator, the module limit,
// and Cancel writing nothing.
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "cause_effect/ZpGroup.h"
#include "model/WDevice.h"
#include "model/WGroup.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "platform/Dialogs.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Drives the group wizard over the fixture's project. Tests set each panel's mode and points
// first, since Fill builds the lists from them; Open then loads a stored group, Run works the
// form, and Stored reads the result back.
class CEGroup : public CEProjectFixture {
protected:
    std::unique_ptr<TfrmGroup> w;

    void Fill()
    {
        if (!w)
            w = std::make_unique<TfrmGroup>();
        w->FillLists(&net, false);
    }
    // Fills before loading, because the members of the group are shown as ticks on rows that must
    // already be there.
    void Open(int group)
    {
        Fill();
        w->LoadEntry(group);
    }
    int Run(DialogScript& script, const std::function<void(TfrmGroup&)>& act)
    {
        // The form is matched by its object name. Run queues no messages, so a test that expects
        // one adds it to the script itself.
        script.Form(QStringLiteral("frmGroup"), [this, act](QDialog*) { act(*w); });
        return ShowModal(w.get());
    }
    void SetMode(int panel, bool hm)
    {
        TNetNode& nodes = *net.FNodes;
        ASSERT_TRUE(nodes.GotoRecord(panel));
        // HMMode() is assigned through, so it gives access to the record's own field: 1 for HM, 0
        // for AAF. Post then stores the record, and it must happen before Fill for the wizard to
        // see the mode.
        nodes.FRecord.HMMode() = hm ? 1 : 0;
        ASSERT_TRUE(nodes.Post());
    }
    // Returns a reference into the sub-device table, so callers change a field in place, without a
    // Post.
    RSubDeviceRec& Sub(int sub) { return net.FNodes->FLoops->FDevices->FSubDevices->At(sub); }
    // A group input: a sensor marked as belonging to groups.
    int GroupSensor(int panel, int address, uint16_t flags = 0x10)
    {
        const int sub = AddPoint(panel, 0, address, DeviceKindSensor, 0);
        // 0x10 alone makes the sensor a listed group input. 0x30 is 0x10 plus 0x20, and the extra
        // bit keeps it out of the lists.
        Sub(sub).InputFlags = flags;
        return sub;
    }
    // An "AAF Input Module" on loop 1 of the panel; its first point's record number.
    int AddAAFInputModule(int panel, int address)
    {
        TLoop& loops = *net.FNodes->FLoops;
        // FindLoop moves the cursor to the panel's first loop, and the next line depends on it:
        // loops.FRecNo is the loop the device is added to.
        EXPECT_TRUE(loops.FindLoop(panel, 0));
        EXPECT_TRUE(net.FNodes->AddDevice({panel}, {loops.FRecNo}, {165}, address, 3, QStringLiteral("Door")));
        return loops.FDevices->FRecord.FirstSubDevice;
    }
    int StoreGroup(const QString& name, const std::function<void(RGroupRec&)>& fill)
    {
        // The new group is the current record after AddGroup, so fill writes into it and Post
        // stores it.
        EXPECT_TRUE(net.AddGroup(name));
        fill(net.FGroups->FRecord);
        EXPECT_TRUE(net.FGroups->Post());
        return net.FGroups->FRecNo;
    }
    // Returns a copy, so the caller can go on reading it after the table's cursor has moved.
    RGroupRec Stored(int group)
    {
        EXPECT_TRUE(net.FGroups->GotoRecord(group));
        return net.FGroups->FRecord;
    }
};

void Click(QPushButton* button)
{
    // click() does nothing on a disabled button, so a blocked Next would go unnoticed without this
    // check. ASSERT leaves just this helper, and the test carries on. Where a test expects Next to
    // refuse, it calls click() directly.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    button->click();
}

}  // namespace

// In AAF mode the wizard offers loop devices and zone inputs. The relay channel and the panel
// point are there to prove that the module and panel lists stay empty.
TEST_F(CEGroup, AnAAFPanelListsOnlyItsLoopDevicesAndZones)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    SetMode(panel, false);
    const int member = GroupSensor(panel, 5);
    const int keptOut = GroupSensor(panel, 6, 0x30);
    const int plain = GroupSensor(panel, 7, 0);
    const int disabling = AddPoint(panel, 0, 8, DeviceKindCallPoint, InputActionDisablement);
    // The flag alone would make this call point a group input; its Disablement action must still
    // keep it out.
    Sub(disabling).InputFlags = 0x10;
    const int output = AddPoint(panel, 0, 9, DeviceKindOutput, 0);
    const int aafModule = AddAAFInputModule(panel, 10);
    const int relays = AddModule(panel, 1, 4);
    SetChannel(relays, 1, false, 0);
    SetPanelPoint(panel, 0, 0);
    Fill();

    EXPECT_EQ(QStringLiteral("AAF Action"), w->windowTitle());
    EXPECT_EQ(QStringLiteral("Select the Output conditions that will cause the AAF Action"), w->lblAAFOutput->text());
    EXPECT_EQ(QStringLiteral("Enter a name that can be used to identify this AAF entry."), w->lblSelectName->text());
    ExpectListed({{"InputFlags 0x10", w->lsvLoopInputs, member, true},
                  {"InputFlags 0x30", w->lsvLoopInputs, keptOut, false},
                  {"InputFlags 0", w->lsvLoopInputs, plain, false},
                  {"a disablement input", w->lsvLoopInputs, disabling, false},
                  {"AAF input module on an AAF panel", w->lsvLoopInputs, aafModule, true}});
    EXPECT_TRUE(ListHolds(*w->lsvLoopOutputs, output));
    // The first column packs panel, loop and address into one padded text, so the spaces count.
    // The second column is compared with itself and left open.
    EXPECT_EQ((QStringList{QStringLiteral("    01        Loop 1       005.00           02"), RowTexts(*w->lsvLoopInputs, member)[1],
                           QStringLiteral("Hall")}),
              RowTexts(*w->lsvLoopInputs, member));
    EXPECT_EQ(0, w->lsvIOInputs->topLevelItemCount());
    EXPECT_EQ(0, w->lsvLocalIOInputs->topLevelItemCount());
    EXPECT_EQ(0, w->lsvZoneOutputs->topLevelItemCount());
    EXPECT_EQ(500, w->lsvZoneInputs->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Zone 001"), w->lsvZoneInputs->topLevelItem(0)->text(0));
    EXPECT_TRUE(w->HasGroupInputs());
    // The filter offers each listed device type once.
    EXPECT_EQ(QStringLiteral("Devices"), w->cmbchkbox->itemText(0));
    // The heading "Devices" and two types make 3 items.
    EXPECT_EQ(3, w->cmbchkbox->count());
}

// Two panels in HM mode bring in the panel points, the modules and the zone outputs. Channels are
// checked by number, since a board offers just some of its sixteen.
TEST_F(CEGroup, TwoHMPanelsListTheirPanelPointsModulesAndZonesTwice)
{
    MakeProject();
    const int first = AddPanel(QStringLiteral("H"), 1);
    const int second = AddPanel(QStringLiteral("H"), 2);
    SetMode(first, true);
    SetMode(second, true);
    const int aafModule = AddAAFInputModule(first, 10);
    const int keptOut = GroupSensor(first, 6, 0x30);
    const int relays = AddModule(first, 1, 4);
    const int zoneBoard = AddModule(first, 2, 5);
    const int sounders = AddModule(first, 3, 3);
    const int extinguishant = AddModule(first, 4, 32);
    const int control = AddModule(second, 1, 16);
    std::vector<int> relayIn(17), relayOut(17), zoneIn(17), sounderIn(17);
    for (int n = 1; n <= 16; ++n) {
        relayIn[size_t(n)] = SetChannel(relays, n, false, 0);
        zoneIn[size_t(n)] = SetChannel(zoneBoard, n, false, 0);
        sounderIn[size_t(n)] = SetChannel(sounders, n, false, 0);
        SetChannel(extinguishant, n, false, 0);
    }
    for (int n = 1; n <= 16; ++n)
        relayOut[size_t(n)] = SetChannel(relays, n, true, 0);  // the same channels turned outputs
    // Must follow the loop above, which would otherwise set channel 6 back to no action.
    const int testChannel = SetChannel(zoneBoard, 6, false, InputActionTestMode);
    const int panelInput = SetPanelPoint(first, 0, 0);
    const int panelDisabling = SetPanelPoint(first, 1, InputActionDisablement);
    const int panelOutput = SetPanelPoint(first, 10, 0);
    const int panelOutput24 = SetPanelPoint(first, 24, 0);
    Fill();

    EXPECT_EQ(QStringLiteral("HM Action"), w->windowTitle());
    EXPECT_EQ(QStringLiteral("HM Room Inputs"), w->lblAAFRoom->text());
    // 500 zones for each of two panels. The rows run panel by panel: index 499 is the first
    // panel's Zone 500 and index 500 starts again at Zone 001.
    EXPECT_EQ(1000, w->lsvZoneOutputs->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Zone 500"), w->lsvZoneOutputs->topLevelItem(499)->text(0));
    EXPECT_EQ(QStringLiteral("Zone 001"), w->lsvZoneOutputs->topLevelItem(500)->text(0));
    EXPECT_FALSE(ListHolds(*w->lsvLoopInputs, aafModule)) << "an AAF input module on an HM panel";
    EXPECT_FALSE(ListHolds(*w->lsvLoopInputs, keptOut));
    // The two answers differ on purpose: 0x30 hides the sensor from the list but still counts when
    // the project is asked whether it has group inputs.
    EXPECT_TRUE(w->HasGroupInputs()) << "a 0x30 sensor still makes the project hold group inputs";

    // The relay board's channels are outputs now: 1 to 8 offered, 9 to 16 not.
    EXPECT_TRUE(ListHolds(*w->lsvIOOutputs, relayOut[8]));
    // Channels 8 and 9 are the two sides of the limit.
    EXPECT_FALSE(ListHolds(*w->lsvIOOutputs, relayOut[9]));
    for (int n = 1; n <= 16; ++n) {
        const bool zoneOffered = n == 9 || n == 11 || n == 13 || n == 15;  // 6 is set to test mode
        EXPECT_EQ(zoneOffered, ListHolds(*w->lsvIOInputs, zoneIn[size_t(n)])) << "zone board channel " << n;
        EXPECT_EQ(n >= 15, ListHolds(*w->lsvIOInputs, sounderIn[size_t(n)])) << "sounder board channel " << n;
    }
    EXPECT_FALSE(ListHolds(*w->lsvIOInputs, testChannel));
    // The sounder board's inputs are numbered from 1 in the list, not by channel: 15 shows as "01"
    // and 16 as "02", that is, channel minus 14.
    EXPECT_EQ(QStringLiteral("01"), RowTexts(*w->lsvIOInputs, sounderIn[15]).value(2));
    EXPECT_EQ(QStringLiteral("3 - Mod 3"), RowTexts(*w->lsvIOInputs, sounderIn[15]).value(1));
    EXPECT_EQ(QStringLiteral("02"), RowTexts(*w->lsvIOInputs, sounderIn[16]).value(2));
    // No channel of the extinguishant module, and the control module as one member.
    EXPECT_EQ(1, w->lsvIOModules->topLevelItemCount());
    EXPECT_TRUE(ListHolds(*w->lsvIOModules, control));
    EXPECT_EQ(QStringLiteral("02 - Panel 2"), RowTexts(*w->lsvIOModules, control).value(0));
    EXPECT_TRUE(ListHolds(*w->lsvLocalIOInputs, panelInput));
    EXPECT_FALSE(ListHolds(*w->lsvLocalIOInputs, panelDisabling));
    EXPECT_TRUE(ListHolds(*w->lsvLocalIOOutputs, panelOutput));
    // Point 10 and point 24 are set up alike, so it is the number that keeps 24 out.
    EXPECT_FALSE(ListHolds(*w->lsvLocalIOOutputs, panelOutput24));
}

// Edits a stored group through all three pages and checks the record slot by slot: what is packed,
// what is replaced and what must be left alone.
TEST_F(CEGroup, FinishStoresTheInputsModulesAndOperator)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    SetMode(panel, true);
    const int a = GroupSensor(panel, 5);
    const int b = GroupSensor(panel, 6);
    const int out = AddPoint(panel, 0, 7, DeviceKindOutput, 0);
    const int out2 = AddPoint(panel, 0, 8, DeviceKindSounder, 0);
    const int control = AddModule(panel, 1, 16);
    const int group = StoreGroup(QStringLiteral("Old"), [&](RGroupRec& r) {
        r.InputDevices.Set(0, a);
        r.InputDevices.Set(1, 9999);  // a device no longer there
        r.InputZones.Set(0, 7);
        r.InputDevices.Set(2000, 4242);  // the last slot is never read or written
        r.Operator = 2;
        r.GroupNumber = 12;
    });
    {
        // The member no list holds is dropped at Finish, and the user is told so on opening.
        DialogScript warned;
        // The warning comes from loading the group, before any form is shown, so this script holds
        // a message and no form.
        warned.Message(QStringLiteral("1 of this group's members cannot be shown in these lists and will be removed "
                                      "from the group when it is saved."),
                       TMsgDlgType::mtWarning);
        Open(group);
        EXPECT_TRUE(warned.Done());
    }
    // Sensor a and zone 7 make 2. The missing device 9999 is not counted.
    EXPECT_EQ(2, LabelTag(w->lblTotalIn));
    EXPECT_TRUE(w->radGroupOr->isChecked());
    w->ShowPage(0, 0);

    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [&](TfrmGroup& g) {
                  g.radGroupConicidence->setChecked(true);
                  // With the zone gone, sensor a is the one input left, too few for Coincidence,
                  // so the click on Next below must leave the wizard on page 0.
                  Tick(*g.lsvZoneInputs, 7, false);
                  EXPECT_EQ(1, g.UpdateGroupPage());
                  g.cmdNext->click();
                  EXPECT_EQ(0, g.Pages->currentIndex()) << "Coincidence needs two inputs";
                  Tick(*g.lsvLoopInputs, b);
                  g.cmdNext->click();
                  ASSERT_EQ(1, g.Pages->currentIndex());
                  Tick(*g.lsvLoopOutputs, out);
                  // Coincidence asks for two outputs as well, so one ticked output holds the
                  // wizard on this page.
                  g.cmdNext->click();
                  EXPECT_EQ(1, g.Pages->currentIndex()) << "and two outputs";
                  Tick(*g.lsvLoopOutputs, out2);
                  // The module is ticked on the outputs page but is stored in InputModules, as the
                  // check after Finish shows.
                  Tick(*g.lsvIOModules, control);
                  Click(g.cmdNext);
                  ASSERT_EQ(2, g.Pages->currentIndex());
                  EXPECT_EQ(QStringLiteral("Finish"), g.cmdNext->text());
                  // An empty name is accepted; the group is then stored as "AAF/HM Group".
                  g.cmbLocation->setEditText(QString());
                  Click(g.cmdNext);
              }));
    const RGroupRec r = Stored(group);
    EXPECT_EQ(QStringLiteral("AAF/HM Group"), r.Name.str());
    EXPECT_EQ(4, r.Operator);
    // Sensor b takes the slot that held 9999, and -1 closes the list after it.
    EXPECT_EQ(a, r.InputDevices.Get(0));
    EXPECT_EQ(b, r.InputDevices.Get(1));
    EXPECT_EQ(-1, r.InputDevices.Get(2));
    EXPECT_EQ(4242, r.InputDevices.Get(2000));
    // Zone 7 was unticked, so its slot goes back to -1.
    EXPECT_EQ(-1, r.InputZones.Get(0));
    EXPECT_EQ(control, r.InputModules.Get(0));
    EXPECT_EQ(2, r.InputCount) << "modules are not counted";
    EXPECT_EQ(0, r.OutputCount) << "the outputs are not stored";
    // The form was never asked to change the group number, and saving must carry it over.
    EXPECT_EQ(12, r.GroupNumber);
}

// Stored operators seen here are 1 for AND, and 16 or 48 for Any Two In Zone. A value that matches
// no button must leave all buttons clear and be written back unchanged.
TEST_F(CEGroup, OperatorsTheFormCannotShowAreKept)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int a = GroupSensor(panel, 5);
    const int out = AddPoint(panel, 0, 7, DeviceKindOutput, 0);
    const int chosen = StoreGroup(QStringLiteral("Chosen"), [&](RGroupRec& r) {
        r.InputDevices.Set(0, a);
        r.Operator = 1;
    });
    for (const int op : {77, 0, 8}) {
        const int odd = StoreGroup(QStringLiteral("Odd %1").arg(op), [&](RGroupRec& r) {
            r.InputDevices.Set(0, a);
            r.Operator = int16_t(op);
        });
        // Loading an AND group first puts a check on the form. If loading the odd group did not
        // clear it, the loop over the buttons would find it.
        Open(chosen);  // the form chooses AND first
        ASSERT_TRUE(w->radGroupAnd->isChecked());
        Open(odd);
        for (QRadioButton* b : {w->radGroupAnd, w->radGroupOr, w->radGroupConicidence, w->radCoinTwoDevices})
            EXPECT_FALSE(b->isChecked()) << op;
        w->ShowPage(0, 0);
        DialogScript script;
        EXPECT_EQ(mrOk, Run(script, [&](TfrmGroup& g) {
                      // Next must be open although no operator is chosen: a kept operator counts
                      // as a choice here.
                      Click(g.cmdNext);
                      Tick(*g.lsvLoopOutputs, out);
                      Click(g.cmdNext);
                      Click(g.cmdNext);
                  }));
        EXPECT_EQ(op, Stored(odd).Operator);
    }
    // Any Two In Zone with and without call points.
    for (const bool exclude : {false, true}) {
        Open(chosen);
        w->radCoinTwoDevices->setChecked(true);
        w->chbCoinIncCP->setChecked(exclude);
        // Opens on the name page, so a single Next finishes and the operator is saved without
        // going through the outputs.
        w->ShowPage(2, 0);
        DialogScript script;
        EXPECT_EQ(mrOk, Run(script, [](TfrmGroup& g) { Click(g.cmdNext); }));
        // The check box adds 32 to the 16: 16 + 32 = 48. Loading the group again must split the
        // sum back into the button and the box.
        EXPECT_EQ(exclude ? 48 : 16, Stored(chosen).Operator);
        Open(chosen);
        EXPECT_TRUE(w->radCoinTwoDevices->isChecked());
        EXPECT_EQ(exclude, w->chbCoinIncCP->isChecked());
    }
}

// The match ignores case, and the number is added to the name as typed: "PLANT ROOM" becomes
// "PLANT ROOM(1)", not "Plant Room(1)".
TEST_F(CEGroup, ARenameToAnotherGroupsNameIsNumbered)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    GroupSensor(panel, 5);
    StoreGroup(QStringLiteral("Plant Room"), [](RGroupRec&) {});
    const int group = StoreGroup(QStringLiteral("Other"), [](RGroupRec& r) { r.Operator = 2; });
    Open(group);
    w->ShowPage(2, 0);
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [](TfrmGroup& g) {
                  g.cmbLocation->setEditText(QStringLiteral("PLANT ROOM"));
                  Click(g.cmdNext);
              }));
    EXPECT_EQ(QStringLiteral("PLANT ROOM(1)"), Stored(group).Name.str());
}

TEST_F(CEGroup, MoreThan32ModulesAreRefused)
{
    MakeProject();
    const int first = AddPanel(QStringLiteral("H"), 1);
    const int second = AddPanel(QStringLiteral("H"), 2);
    SetMode(first, true);
    SetMode(second, true);
    const int a = GroupSensor(first, 5);
    const int out = AddPoint(first, 0, 7, DeviceKindOutput, 0);
    std::vector<int> modules;
    // Spreads 33 modules over two panels: i = 0 to 16 gives numbers 1 to 17 on the first, and i =
    // 17 to 32 gives 1 to 16 on the second. The limit therefore has to count across panels.
    for (int i = 0; i < 33; ++i)
        modules.push_back(AddModule(i < 17 ? first : second, 1 + i % 17, 16));
    const int group = StoreGroup(QStringLiteral("Doors"), [&](RGroupRec& r) {
        r.InputDevices.Set(0, a);
        r.Operator = 2;
    });
    Open(group);
    w->ShowPage(1, 4);
    w->pgcActionOutputs->setCurrentWidget(w->lsvIOModules);
    DialogScript script;
    // Registers the handler here instead of through Run, because the expected message has to be
    // queued between the form and ShowModal.
    script.Form(QStringLiteral("frmGroup"), [&](QDialog*) {
        // Meets the need for an output, so that the state of Next below depends on the number of
        // modules alone.
        Tick(*w->lsvLoopOutputs, out);
        for (int i = 0; i < 32; ++i)
            Tick(*w->lsvIOModules, modules[size_t(i)]);
        EXPECT_TRUE(w->cmdNext->isEnabled());
        Tick(*w->lsvIOModules, modules[32]);  // the message below
        EXPECT_FALSE(w->cmdNext->isEnabled());
        // 33 - 1 = 32 is allowed again, whichever module is taken off; here it is the first, not
        // the one that went over.
        Tick(*w->lsvIOModules, modules[0], false);
        EXPECT_TRUE(w->cmdNext->isEnabled());
        w->cmdCancel->click();
    });
    script.Message(QStringLiteral("A maximum of 32 I/O Modules allowed"));
    EXPECT_EQ(mrCancel, ShowModal(w.get()));
    // Compares the whole list of messages, so a second warning, for instance on unticking, would
    // fail the test.
    EXPECT_EQ(QStringList{QStringLiteral("A maximum of 32 I/O Modules allowed")}, script.Messages());
}

// Cancels from each of the three pages after changing the name and the operator. The record files
// must match byte for byte, so opening the group must not write either.
TEST_F(CEGroup, CancelOnEveryPageWritesNothing)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    SetMode(panel, true);
    const int a = GroupSensor(panel, 5);
    const int group = StoreGroup(QStringLiteral("Doors"), [&](RGroupRec& r) {
        r.InputDevices.Set(0, a);
        r.Operator = 77;
    });
    // Taken once, before the first pass, so a write in an early pass would still show in the later
    // ones.
    const QList<QByteArray> before = RecordFiles();
    for (int page = 0; page < 3; ++page) {
        // Loads the group again on each pass, because the same form object still holds the changes
        // cancelled in the pass before.
        Open(group);
        w->ShowPage(page, 0);
        DialogScript script;
        EXPECT_EQ(mrCancel, Run(script, [](TfrmGroup& g) {
                      g.cmbLocation->setEditText(QStringLiteral("Changed"));
                      g.radGroupAnd->setChecked(true);
                      g.cmdCancel->click();
                  }));
        EXPECT_EQ(before, RecordFiles()) << "page " << page;
    }
}
