// The action wizard on a small project: which point goes to which list and how it reads, when Next
// may be pressed, the limits, names, zones taken on one panel and an action read from a panel that
// comes back as it was.
#include <functional>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "cause_effect/ZpCEAction.h"
#include "model/WEntryCounts.h"
#include "model/WAction.h"
#include "model/WGroup.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Keeps one wizard for the length of a test. Fill makes it at the first call and refills the same
// object later, so whatever a fill does not reset is carried from one use to the next. StoreEntry
// writes an action past the wizard, which lets a test load values that the pages cannot produce.
// Run then drives the open form, and the test reads the result back from the table.
class CEAction : public CEProjectFixture {
protected:
    // Null until the first Fill. It is destroyed after TearDown has closed the project but before
    // the network in the base fixture goes, because members of a derived class are destroyed
    // first.
    std::unique_ptr<TfrmCEActionWiz> w;

    void Fill(bool lite = false)
    {
        if (!w)
            w = std::make_unique<TfrmCEActionWiz>();
        w->FillLists(&net, true, lite);
    }
    int Run(DialogScript& script, const std::function<void(TfrmCEActionWiz&)>& act, const QStringList& messages = {})
    {
        // The form's steps and the expected messages are queued before ShowModal, in the order in
        // which they come up, because the steps run while that call is still waiting. The steps
        // work on the fixture's own wizard, not on the dialog pointer they are handed, and have to
        // finish with a click that closes the form.
        script.Form(QStringLiteral("frmCEActionWiz"), [this, act](QDialog*) { act(*w); });
        for (const QString& m : messages)
            script.Message(m);
        return ShowModal(w.get());
    }
    TWAction& table() { return *net.FActions; }
    int StoreEntry(const QString& name, const std::function<void(RActionRec&)>& fill)
    {
        // The new action has to be the current record here, since fill writes straight into the
        // table's record buffer and Post stores it. The record number returned stays usable after
        // the cursor moves on.
        EXPECT_TRUE(net.AddAction(name));
        fill(table().FRecord);
        EXPECT_TRUE(table().Post());
        return table().FRecNo;
    }
    // The node menu item of `node` for the zone, as the user picks it.
    void PickNode(TfrmCEActionWiz::TZoneSide side, int zone, const QString& node)
    {
        QMenu* menu = w->ZoneNodeMenu(side, zone);
        ASSERT_NE(nullptr, menu) << "no node menu for zone " << zone;
        for (QAction* item : menu->actions())
            if (item->text() == node) {
                // Hands the item to the wizard's own handler instead of opening the menu, which
                // would wait for a user. The first item with the text is taken; a node that is not
                // offered is reported as a failure below.
                w->ZoneNodeMenuClick(item);
                return;
            }
        ADD_FAILURE() << "no node " << node.toStdString() << " in the menu of zone " << zone;
    }
    QStringList NodeMenuItems(TfrmCEActionWiz::TZoneSide side, int zone)
    {
        // A zone without a node menu gives an empty list, not a failure, so a test can compare the
        // result directly.
        QStringList items;
        if (QMenu* menu = w->ZoneNodeMenu(side, zone))
            for (QAction* item : menu->actions())
                items << item->text();
        return items;
    }
};

}  // namespace

// Places one point for each rule of sorting into lists, fills the wizard once and then checks the
// lists by record number. A point that must not be listed stands beside a similar one that must,
// so a rule that lets too much or too little through shows up by its case name.
TEST_F(CEAction, EachPointGoesToItsListAndReadsAsItShould)
{
    MakeProject();
    // Eleven loops give a loop number of two digits, which the order of the rows is checked with
    // at the end. AddPoint counts loops from 0, so index 10 is shown as loop 11 and index 1 as
    // loop 2.
    const int panel = AddPanel(QStringLiteral("H"), 3, 11);
    const int repeater = AddPanel(QStringLiteral("0"), 4);
    const int sensor = AddPoint(panel, 1, 5, DeviceKindSensor, 0, 7, QStringLiteral("Lobby"));
    const int callPoint = AddPoint(panel, 0, 6, DeviceKindCallPoint, 0);
    const int sounder = AddPoint(panel, 0, 7, DeviceKindSounder, 0);
    // The input action outweighs the kind: a sensor set to Disablement appears neither among the
    // inputs nor among the outputs.
    const int disabling = AddPoint(panel, 0, 8, DeviceKindSensor, InputActionDisablement);
    const int testing = AddPoint(panel, 0, 9, DeviceKindInput, InputActionTestMode);
    const int onLoop11 = AddPoint(panel, 10, 1, DeviceKindSensor, 0);
    const int relays = AddModule(panel, 1, 4);
    const int relayOut8 = SetChannel(relays, 8, true, 0);
    const int relayIn7 = SetChannel(relays, 7, false, 0);
    const int relayDisabling = SetChannel(relays, 6, false, InputActionDisablement);
    const int zoneBoard = AddModule(panel, 2, 5);
    // On this module type input 9 is listed and input 10 is not, though both channels are set
    // alike. The sounder board below does the same with 15 and 3, so the channel number matters as
    // well as its direction.
    const int zoneIn9 = SetChannel(zoneBoard, 9, false, 0);
    const int zoneIn10 = SetChannel(zoneBoard, 10, false, 0);
    const int zoneOut6 = SetChannel(zoneBoard, 6, true, 0);
    const int sounderBoard = AddModule(panel, 3, 3);
    const int sounderIn15 = SetChannel(sounderBoard, 15, false, 0);
    const int sounderIn3 = SetChannel(sounderBoard, 3, false, 0);
    const int panelIn = SetPanelPoint(panel, 2, 0);
    const int panelTest = SetPanelPoint(panel, 3, InputActionTestMode);
    // The repeater has the opposite of the panel's rule for type 2: the panel's input of that type
    // is listed, the repeater's is not, while its type 8 is.
    const int repeaterIn8 = SetPanelPoint(repeater, 8, 0);
    const int repeaterIn2 = SetPanelPoint(repeater, 2, 0);
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Doors")));
    // Operator 8 is what the group's third column shows as "NOT".
    net.FGroups->FRecord.Operator = 8;
    net.FGroups->Post();
    const int group = net.FGroups->FRecNo;
    const int groupNumber = net.FGroups->FRecord.GroupNumber;
    // The lists are filled last, when all the records exist, because the rows are made from what
    // the project holds at this moment.
    Fill();

    ExpectListed({
        {"sensor", w->lsvLoopInputs, sensor, true},
        {"call point", w->lsvLoopInputs, callPoint, true},
        {"sounder: an output", w->lsvLoopOutputs, sounder, true},
        {"sounder: not an input", w->lsvLoopInputs, sounder, false},
        {"sensor set to Disablement", w->lsvLoopInputs, disabling, false},
        {"  ... nor an output", w->lsvLoopOutputs, disabling, false},
        {"input set to Test Mode", w->lsvLoopInputs, testing, false},
        {"relay output 8", w->lsvIOOutputs, relayOut8, true},
        {"relay input 7", w->lsvIOInputs, relayIn7, true},
        {"relay input set to Disablement", w->lsvIOInputs, relayDisabling, false},
        {"zone board input 9", w->lsvIOInputs, zoneIn9, true},
        {"zone board input 10", w->lsvIOInputs, zoneIn10, false},
        {"zone board output 6", w->lsvIOOutputs, zoneOut6, true},
        {"sounder board input 15", w->lsvIOInputs, sounderIn15, true},
        {"sounder board input 3", w->lsvIOInputs, sounderIn3, false},
        {"panel input", w->lsvLocalIOInputs, panelIn, true},
        {"panel input set to Test Mode", w->lsvLocalIOInputs, panelTest, false},
        {"repeater's input type 8", w->lsvLocalIOInputs, repeaterIn8, true},
        {"repeater's input type 2", w->lsvLocalIOInputs, repeaterIn2, false},
        {"group", w->lstvGroups, group, true},
    });

    const QStringList sensorRow = RowTexts(*w->lsvLoopInputs, sensor);
    // The first column packs four values: node 3 as "03", loop index 1 as "Loop 2", address 5 as
    // "005.00" and zone 7 as "07". The blanks between them are part of the expected text.
    EXPECT_EQ(QStringLiteral("    03        Loop 2       005.00           07"), sensorRow.value(0));
    EXPECT_EQ(QStringLiteral("Lobby"), sensorRow.value(2));
    // The type name is not spelled out, as it comes from the catalogue. The test asks that the
    // row's second column and the one entry after "Devices" in the filter box agree.
    EXPECT_EQ(sensorRow.value(1), w->cmbchkbox->itemText(1));
    EXPECT_EQ(QStringLiteral("Devices"), w->cmbchkbox->itemText(0));
    EXPECT_EQ(2, w->cmbchkbox->count());  // one type, listed once
    // Input 15 of the sounder board is shown as "01", whereas relay output 8 below keeps its
    // number as "08". The fourth column is compared with itself, so its wording is left open and
    // just the number of columns is tied down.
    EXPECT_EQ((QStringList{"03 - Panel 3", "3 - Mod 3", "01", RowTexts(*w->lsvIOInputs, sounderIn15).value(3)}),
              RowTexts(*w->lsvIOInputs, sounderIn15));
    EXPECT_EQ(QStringLiteral("08"), RowTexts(*w->lsvIOOutputs, relayOut8).value(2));
    EXPECT_EQ((QStringList{QString::number(groupNumber), "Doors", "NOT"}), RowTexts(*w->lstvGroups, group));
    EXPECT_EQ(500, w->lsvZoneInputs->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Zone 042"), RowTexts(*w->lsvZoneOutputs, 42).value(0));
    EXPECT_EQ(QStringLiteral("(Use Individual Zones)"), w->cmbStartZ->itemText(0));
    // The 500 entries are the "(Use Individual Zones)" line and zones 1 to 499. Zone 500 cannot
    // start a range, as an end has to follow it; for the same reason the end box begins at zone 2.
    EXPECT_EQ(500, w->cmbStartZ->count());
    EXPECT_EQ(QStringLiteral("Zone 002"), w->cmbEndZ->itemText(0));

    // Loop 11 reads "Loop 11", which orders before "Loop 2".
    const auto rowOf = [this](int key) { return w->lsvLoopInputs->indexOfTopLevelItem(w->lsvLoopInputs->RowOfKey(key)); };
    EXPECT_LT(rowOf(onLoop11), rowOf(sensor));
    // The call point is on loop 1, so the full order is loop 1, loop 11, loop 2: text order, not
    // number order.
    EXPECT_LT(rowOf(callPoint), rowOf(onLoop11));
}

// Fills the same wizard twice over one project. The Lite fill keeps the type 8 input and drops
// type 2; the full fill after it has to bring type 2 back, so nothing of the narrower choice may
// stick.
TEST_F(CEAction, LiteAndSingleLoopProjectsNarrowThePanelPoints)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int liteIn = SetPanelPoint(panel, 8, 0);
    const int otherIn = SetPanelPoint(panel, 2, 0);
    Fill(true);
    ExpectListed({{"Lite: type 8", w->lsvLocalIOInputs, liteIn, true},
                  {"Lite: type 2", w->lsvLocalIOInputs, otherIn, false}});
    Fill(false);
    ExpectListed({{"full: type 2", w->lsvLocalIOInputs, otherIn, true}});
}

// Product mode 1 has to be set through MakeProject before the panel is added, since AddPanel
// passes the mode on to the network. The wizard then offers 16 zones in place of 500 and hides
// whole tabs.
TEST_F(CEAction, SingleLoopPanelShowsSixteenZonesAndNamedOutputs)
{
    MakeProject(1);
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int output = SetPanelPoint(panel, 12, 0);
    Fill();
    EXPECT_EQ(16, w->lsvZoneInputs->topLevelItemCount());
    // The number shown is one higher than the type: type 12 reads "Output 13".
    EXPECT_EQ(QStringLiteral("Output 13"), RowTexts(*w->lsvLocalIOOutputs, output).value(1));
    // Tabs are hidden, not removed, so the indexes of the others stay. On the input side, index 3
    // is the tab titled "Panel Inputs".
    EXPECT_FALSE(w->pgcActionInputs->isTabVisible(1));
    EXPECT_FALSE(w->pgcActionInputs->isTabVisible(3));
    EXPECT_FALSE(w->pgcActionOutputs->isTabVisible(2));
}

// On a single-loop panel, inputs and outputs share one total with a limit of 750. The test walks
// that total up to the limit, one below it, back to the limit through an output, and one past it.
TEST_F(CEAction, SingleLoopPanelHoldsTheMembersItsTotalShows)
{
    MakeProject(1);
    const int panel = AddPanel(QStringLiteral("H"), 1);
    std::vector<int> inputs;
    for (int a = 1; a <= 3; ++a)
        inputs.push_back(AddPoint(panel, 0, a, DeviceKindSensor, 0));
    std::vector<int> outputs;
    for (int a = 11; a <= 12; ++a)
        outputs.push_back(AddPoint(panel, 0, a, DeviceKindSounder, 0));
    Fill();
    w->SetNetworkTotals({747, 0});  // inputs and outputs of every entry of the panel together
    DialogScript script;
    EXPECT_EQ(mrCancel, Run(script, [&](TfrmCEActionWiz& w) {
                  // With one shared total there is one label: the output label is hidden, and the
                  // input label goes on counting when outputs are ticked on the next page.
                  EXPECT_FALSE(w.lbltotalout->isVisible());
                  EXPECT_EQ(QStringLiteral("747 / 750"), w.lbltotalin->text());
                  w.radActionOr->setChecked(true);
                  for (int i = 0; i < 3; ++i)
                      Tick(*w.lsvLoopInputs, inputs[size_t(i)]);
                  EXPECT_EQ(QStringLiteral("750 / 750"), w.lbltotalin->text());
                  // This leaves 749, so the first output brings the total to exactly 750, which is
                  // still allowed. A count of inputs alone would stay at 749 and fail the check
                  // below.
                  Tick(*w.lsvLoopInputs, inputs[2], false);
                  w.cmdNext->click();
                  w.radActionIntermittent->setChecked(true);
                  Tick(*w.lsvLoopOutputs, outputs[0]);
                  EXPECT_EQ(QStringLiteral("750 / 750"), w.lbltotalin->text());
                  EXPECT_TRUE(w.cmdNext->isEnabled());
                  Tick(*w.lsvLoopOutputs, outputs[1]);  // 751
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  w.cmdCancel->click();
              }, {QStringLiteral("A maximum of 750 Panel outputs allowed per configuration")}));
    EXPECT_TRUE(script.Done());
}

// Runs each combination of operator and inputs on a refilled wizard and looks at Next alone,
// without opening the form. The second half checks how the operator buttons exclude each other.
TEST_F(CEAction, NextFollowsTheOperatorAndTheInputs)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int a = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int b = AddPoint(panel, 0, 6, DeviceKindSensor, 0);
    // The order has to match the buttons array in the loop, which is indexed by these values; none
    // stands for its null entry, where no button is pressed.
    enum TOp { none, orOp, andOp, coincidence, anyTwo };
    // Or needs one input and And needs two, where a weekly start counts as one: And with one
    // device and a weekday passes. Coincidence fails with one device and passes when a zone joins
    // it. Any Two In Zone passes with a zone alone or with two devices, but not with a single
    // device. Without an operator two devices are not enough.
    const struct {
        TOp Op;
        int Devices, Zones;
        bool Weekday, Next;
    } cases[] = {
        {none, 2, 0, false, false},       {orOp, 0, 0, false, false},       {orOp, 1, 0, false, true},
        {andOp, 1, 0, false, false},      {andOp, 2, 0, false, true},       {andOp, 1, 0, true, true},
        {coincidence, 1, 0, false, false}, {coincidence, 1, 1, false, true}, {anyTwo, 0, 1, false, true},
        {anyTwo, 1, 0, false, false},     {anyTwo, 2, 0, false, true},      {orOp, 0, 0, true, true},
    };
    int i = 0;
    for (const auto& c : cases) {
        // The refill clears the ticks and choices of the case before; otherwise a later row would
        // count inputs it does not name.
        Fill();
        QRadioButton* buttons[] = {nullptr, w->radActionOr, w->radActionAnd, w->radActionConicidence,
                                   w->radCoinTwoDevices};
        if (buttons[c.Op])
            buttons[c.Op]->setChecked(true);
        if (c.Devices >= 1)
            Tick(*w->lsvLoopInputs, a);
        if (c.Devices >= 2)
            Tick(*w->lsvLoopInputs, b);
        if (c.Zones)
            Tick(*w->lsvZoneInputs, 4);
        // A start day other than the first entry makes a weekly start, which the last case uses as
        // the sole input.
        if (c.Weekday)
            w->Cause->Timing.cmbstartday->setCurrentIndex(3);
        EXPECT_EQ(c.Next, w->cmdNext->isEnabled()) << "case " << i;
        ++i;
    }

    // "Any Two In Zone" is one choice with the other three; "Exclude Call Points" only goes with it.
    Fill();
    EXPECT_FALSE(w->chbCoinIncCP->isEnabled());
    w->radCoinTwoDevices->setChecked(true);
    EXPECT_TRUE(w->chbCoinIncCP->isEnabled());
    w->chbCoinIncCP->setChecked(true);
    // Choosing another operator has to do three things at once: release Any Two In Zone, untick
    // the call point box and disable it, so no hidden tick is left behind.
    w->radActionOr->setChecked(true);
    EXPECT_FALSE(w->radCoinTwoDevices->isChecked());
    EXPECT_FALSE(w->chbCoinIncCP->isChecked());
    EXPECT_FALSE(w->chbCoinIncCP->isEnabled());
    w->radCoinTwoDevices->setChecked(true);
    EXPECT_FALSE(w->radActionOr->isChecked());
}

// Goes through all three pages as a user would, checking at each step when Next opens, and then
// compares the stored record field by field.
TEST_F(CEAction, NewActionStartsUnchosenAndIsSavedWithItsDefaults)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int input = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int output = AddPoint(panel, 0, 6, DeviceKindSounder, 0);
    Fill();
    w->SetNetworkTotals({10, 20});
    // A value unlike the 5000 expected inside the form, so the test sees both that the wizard
    // raises the pause while it is open and that it puts back what it found.
    SetHintHidePause(2500);
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [&](TfrmCEActionWiz& w) {
                  EXPECT_EQ(5000, HintHidePause());  // the long hints of the operators can be read
                  EXPECT_EQ(0, w.Pages->currentIndex());
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  EXPECT_FALSE(w.cmdBack->isEnabled());
                  EXPECT_EQ(QStringLiteral("10 / 2000"), w.lbltotalin->text());
                  EXPECT_EQ(QStringLiteral("Check"), w.Cause->cmdSelAll->text());
                  EXPECT_TRUE(w.cmbchkbox->isVisible());
                  w.radActionOr->setChecked(true);
                  Tick(*w.lsvLoopInputs, input);
                  // The total starts from the 10 inputs given by SetNetworkTotals, and the one
                  // tick makes 11.
                  EXPECT_EQ(QStringLiteral("11 / 2000"), w.lbltotalin->text());
                  ASSERT_TRUE(w.cmdNext->isEnabled());
                  w.cmdNext->click();
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  Tick(*w.lsvLoopOutputs, output);
                  EXPECT_FALSE(w.cmdNext->isEnabled());  // no output type yet
                  w.radActionContinuous->setChecked(true);
                  ASSERT_TRUE(w.cmdNext->isEnabled());
                  w.cmdNext->click();
                  EXPECT_EQ(QStringLiteral("Finish"), w.cmdNext->text());
                  // On the last page the button stays off until there is a name; the text set next
                  // is what enables the final click.
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  w.cmbLocation->setEditText(QStringLiteral("Lobby"));
                  w.cmdNext->click();
              }));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(2500, HintHidePause());
    ASSERT_TRUE(table().GotoRecord(w->EntryRecNo()));
    const RActionRec& r = table().FRecord;
    EXPECT_EQ(QStringLiteral("Lobby"), r.Name.str());
    EXPECT_EQ(input, r.InputDevices.Get(0));
    // The first unused slot holds -1, which ends the member list.
    EXPECT_EQ(-1, r.InputDevices.Get(1));
    EXPECT_EQ(output, r.OutputDevices.Get(0));
    EXPECT_EQ(-1, r.InputZones.GetZone(0));
    // Operator 2 is Or and output type 2 is Continuous. One member on each side makes the two
    // counts 1, and a group reference of -1 means no group. Tone starts at 1, and the times,
    // delays, filter and both zone ranges stay 0.
    EXPECT_EQ((std::vector<int>{2, 2, 1, 1, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              (std::vector<int>{r.Operator, r.OutputType, r.InputCount, r.OutputCount, r.GroupRef, r.Tone, r.StartDay,
                                r.StartHour, r.StartMinute, r.DurationHours, r.DurationMinutes, r.DelayHours,
                                r.DelayMinutes, r.InputZoneFrom, r.InputZoneTo, r.DeviceFilter, r.OutputZoneFrom,
                                r.OutputZoneTo}));
}

// Stores a record with values the pages cannot show, loads it and finishes without touching
// anything. What the wizard does not understand has to come back unchanged; the one thing that may
// go is the member that no longer exists.
TEST_F(CEAction, PanelReadActionComesBackAsItWasLessItsStaleMember)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int cause = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int output = AddPoint(panel, 0, 6, DeviceKindOutput, 0);
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Doors")));
    const int group = net.FGroups->FRecNo;
    // A second record for the cursor to stand on while the wizard saves, and to show afterwards
    // that the save did not land there.
    const int other = StoreEntry(QStringLiteral("Other"), [](RActionRec&) {});
    const int n = StoreEntry(QStringLiteral("Plant"), [&](RActionRec& r) {
        // The stale number stands first on purpose: once it is dropped, the real device has to
        // move from slot 1 to slot 0, leaving no gap.
        r.InputDevices.Set(0, 4000);  // a device deleted since
        r.InputDevices.Set(1, cause);
        r.InputDevices.Set(2000, 77);  // the last slot is never the wizard's
        r.OutputDevices.Set(0, output);
        r.OutputZones.SetZone(0, 9);
        r.Reserved1.Set(0, 33);
        r.GroupRef = group;
        r.Operator = 99;  // no choice the page shows
        r.OutputType = OutputModeMarch();
        r.Flags = 2;
        r.StartDay = 9;
        r.StartHour = 25;
        r.DurationMinutes = 61;
        r.Tone = 77;
        r.InputZoneFrom = 3;
        r.InputZoneTo = 8;
        r.DeviceFilter = 2;
        r.OutputZoneFrom = 0;
        r.OutputZoneTo = 0;
        r.Reserved3 = 5;
    });
    Fill();
    w->LoadEntry(n);
    EXPECT_FALSE(w->lsvZoneInputs->isEnabled());  // the range stands for the zones
    EXPECT_FALSE(w->lsvZoneInputs->CheckBoxesShown());
    EXPECT_TRUE(w->lstvGroups->RowOfKey(group)->checkState(0) == Qt::Checked);
    // Page 2 is the last one, where the Next button finishes, so a single click in the script
    // saves the entry.
    w->ShowPage(2, 0);
    ASSERT_TRUE(table().GotoRecord(other));  // the caller's cursor may stand anywhere
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [](TfrmCEActionWiz& w) { w.cmdNext->click(); }));
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(table().GotoRecord(n));
    const RActionRec& r = table().FRecord;
    EXPECT_EQ(QStringLiteral("Plant"), r.Name.str());
    EXPECT_EQ(cause, r.InputDevices.Get(0));
    EXPECT_EQ(-1, r.InputDevices.Get(1));
    EXPECT_EQ(77, r.InputDevices.Get(2000));
    EXPECT_EQ(output, r.OutputDevices.Get(0));
    EXPECT_EQ(9, r.OutputZones.GetZone(0));
    EXPECT_EQ(-1, r.InputZones.GetZone(0));
    EXPECT_EQ(33, r.Reserved1.Get(0));
    // Operator 99, start day 9, hour 25, 61 minutes and tone 77 all lie outside normal choices and
    // still return as stored. The third value is the March output mode, stored as 3.
    EXPECT_EQ((std::vector<int>{group, 99, 3, 2, 9, 25, 61, 77, 3, 8, 2, 0, 0, 5}),
              (std::vector<int>{r.GroupRef, r.Operator, r.OutputType, r.Flags, r.StartDay, r.StartHour,
                                r.DurationMinutes, r.Tone, r.InputZoneFrom, r.InputZoneTo, r.DeviceFilter,
                                r.OutputZoneFrom, r.OutputZoneTo, r.Reserved3}));
    // The device, the group, the weekly start and the range; the output and the zone.
    EXPECT_EQ(4, r.InputCount);
    EXPECT_EQ(2, r.OutputCount);
    // A panel read counts the action afresh from what it holds (never the last slot, which this
    // record fills behind the wizard's back): the Input Total stays.
    RActionRec recounted = r;
    // Works on a copy, so the stored record keeps its 77. CountMembers returning false means that
    // the counts the wizard saved already agree with a fresh count.
    recounted.InputDevices.Set(2000, -1);
    EXPECT_FALSE(CountMembers(recounted));
    EXPECT_EQ(4, recounted.InputCount);
    ASSERT_TRUE(table().GotoRecord(other));
    // The record the cursor stood on has no device, so the save went to the loaded entry by its
    // own number.
    EXPECT_EQ(-1, table().FRecord.InputDevices.Get(0));
}

TEST_F(CEAction, MoreThan2000LoopInputsHoldNext)
{
    MakeProject();
    // A panel holds at most 800 points: three panels of 667.
    const int panels[] = {AddPanel(QStringLiteral("H"), 1, 8), AddPanel(QStringLiteral("H"), 2, 8),
                          AddPanel(QStringLiteral("H"), 3, 8)};
    // Spreads the points by division: i / 667 picks the panel, the remainder divided by 99 the
    // loop, and what is left plus 1 the address, 1 to 99. For i = 2000 that is panel index 2 with
    // remainder 666, then loop index 6 and address 73.
    for (int i = 0; i < 2001; ++i)
        AddPoint(panels[i / 667], i % 667 / 99, i % 667 % 99 + 1, DeviceKindSensor, 0);
    Fill();
    ASSERT_EQ(2001, w->lsvLoopInputs->topLevelItemCount());
    DialogScript script;
    EXPECT_EQ(mrCancel, Run(script, [](TfrmCEActionWiz& w) {
                  w.radActionOr->setChecked(true);
                  // Check ticks all 2001 rows in one go, so the limit is passed by a mass change,
                  // not by a single tick.
                  w.Cause->cmdSelAll->click();
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  // One row less is exactly 2000, which is allowed, so Next has to come back
                  // without any other step.
                  Tick(*w.lsvLoopInputs, TCheckList::KeyOf(w.lsvLoopInputs->topLevelItem(0)), false);
                  EXPECT_TRUE(w.cmdNext->isEnabled());
                  w.cmdCancel->click();
              }, {QStringLiteral("A maximum of 2000 Loop inputs allowed per configuration")}));
    EXPECT_TRUE(script.Done());
}

// Checks that the members an entry already has are not counted twice when it is edited, by growing
// it right up to the limit of the network.
TEST_F(CEAction, EditedEntryMayGrowToTheNetworkLimit)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    std::vector<int> points;
    for (int a = 1; a <= 16; ++a)
        points.push_back(AddPoint(panel, 0, a, DeviceKindSensor, 0));
    const int n = StoreEntry(QStringLiteral("Plant"), [&](RActionRec& r) {
        for (int i = 0; i < 5; ++i)
            r.InputDevices.Set(i, points[size_t(i)]);
        r.Operator = 1;
    });
    Fill();
    w->LoadEntry(n);
    w->SetNetworkTotals({1990, 0});  // the entry's own 5 among them
    DialogScript script;
    EXPECT_EQ(mrCancel, Run(script, [&](TfrmCEActionWiz& w) {
                  // Ten more ticks on top of 1990 give 2000. If the entry's own five were added
                  // again, the label would read 2005 and Next would be off too early.
                  for (int i = 5; i < 15; ++i)
                      Tick(*w.lsvLoopInputs, points[size_t(i)]);
                  EXPECT_EQ(QStringLiteral("2000 / 2000"), w.lbltotalin->text());
                  EXPECT_TRUE(w.cmdNext->isEnabled());
                  // The sixteenth point is number 2001 and brings up the message.
                  Tick(*w.lsvLoopInputs, points[15]);
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  w.cmdCancel->click();
              }, {QStringLiteral("A maximum of 2000 Panel inputs allowed per configuration")}));
    EXPECT_TRUE(script.Done());
}

// Saves a series of names and compares what is stored, then tries a name that cannot be made
// unique and checks that the project is left untouched.
TEST_F(CEAction, NamesAreMadeUniqueBeforeAnythingIsAdded)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int input = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int output = AddPoint(panel, 0, 6, DeviceKindSounder, 0);
    // Forty characters fill the name field, so there is no room to append "(1)" to it.
    const QString longName = QString(40, QLatin1Char('x'));
    StoreEntry(QStringLiteral("Office"), [](RActionRec&) {});
    StoreEntry(longName, [](RActionRec&) {});
    const int edited = StoreEntry(QStringLiteral("Store"), [&](RActionRec& r) {
        r.InputDevices.Set(0, input);
        r.OutputDevices.Set(0, output);
        r.Operator = 2;
        r.OutputType = 1;
    });
    // The cases build on each other and their order matters. "Office" is taken, so it becomes
    // "Office(1)". "OFFICE" clashes regardless of case and finds (1) in use, so the edited entry
    // becomes "OFFICE(2)". "office(1)" clashes with the first result and gets a number of its own.
    // "Store" is free again, because the entry that held it was renamed two cases earlier, and
    // "Pump" never clashed.
    const struct {
        const char* Typed;
        bool Edit;
        const char* Saved;  // null: refused
    } cases[] = {
        {"Office", false, "Office(1)"},
        {"OFFICE", true, "OFFICE(2)"},
        {"office(1)", false, "office(1)(1)"},
        {"Store", true, "Store"},
        {"Pump", false, "Pump"},
    };
    for (const auto& c : cases) {
        Fill();
        if (c.Edit)
            w->LoadEntry(edited);
        else {
            Tick(*w->lsvLoopInputs, input);
            Tick(*w->lsvLoopOutputs, output);
            w->radActionOr->setChecked(true);
            w->radActionIntermittent->setChecked(true);
        }
        w->ShowPage(2, 0);
        DialogScript script;
        EXPECT_EQ(mrOk, Run(script, [&](TfrmCEActionWiz& w) {
                      w.cmbLocation->setEditText(QString::fromLatin1(c.Typed));
                      w.cmdNext->click();
                  }));
        // EntryRecNo gives the record the wizard saved to, whether it was added just now or loaded
        // before, so both kinds of case are read back in the same way.
        ASSERT_TRUE(table().GotoRecord(w->EntryRecNo()));
        EXPECT_EQ(QString::fromLatin1(c.Saved), table().FRecord.Name.str()) << c.Typed;
    }

    // A clashing name of 40 characters cannot take a number: nothing is added, nothing written.
    for (const bool edit : {false, true}) {
        // The count would show an added action and the file bytes any changed one; both are taken
        // before the wizard is filled.
        const int actions = net.ActionCount();
        const QList<QByteArray> before = RecordFiles();
        Fill();
        if (edit)
            w->LoadEntry(edited);
        w->ShowPage(2, 0);
        DialogScript script;
        EXPECT_EQ(mrCancel, Run(script, [&](TfrmCEActionWiz& w) {
                      // Upper case makes the name differ from the stored one in case alone, which
                      // still has to count as a clash.
                      w.cmbLocation->setEditText(longName.toUpper());
                      w.cmdNext->click();
                      // The refusal leaves the form open on the name page, so Cancel is needed to
                      // end it and the result is mrCancel.
                      EXPECT_EQ(2, w.Pages->currentIndex());
                      w.cmdCancel->click();
                  }, {QStringLiteral("Enter a Unique Name")}));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(actions, net.ActionCount());
        EXPECT_EQ(before, RecordFiles()) << (edit ? "edit" : "new");
    }
}

// Takes zones by node, saves them, loads them again and finally turns the input side back to
// global zones. Each side has its own mode, so the output side has to stay by node throughout.
TEST_F(CEAction, ZonesByNodeAreSavedAsNodeWords)
{
    MakeProject();
    const int panel3 = AddPanel(QStringLiteral("H"), 3);
    AddPanel(QStringLiteral("0"), 5);  // no loops: not offered
    AddPanel(QStringLiteral("H"), 7);
    AddPanel(QStringLiteral("H"), 64);
    const int input = AddPoint(panel3, 0, 5, DeviceKindSensor, 0);
    // Fills the wizard, makes the fixed choices, lets the caller set its zones and saves from the
    // last page. It leaves the table on the saved record, which the checks after the call rely on.
    const auto save = [&](const std::function<void()>& zones) {
        Fill();
        w->radActionOr->setChecked(true);
        Tick(*w->lsvLoopInputs, input);
        w->radActionIntermittent->setChecked(true);
        zones();
        w->ShowPage(2, 0);
        DialogScript script;
        EXPECT_EQ(mrOk, Run(script, [](TfrmCEActionWiz& w) {
                      w.cmbLocation->setEditText(QStringLiteral("Zones"));
                      w.cmdNext->click();
                  }));
        EXPECT_TRUE(table().GotoRecord(w->EntryRecNo()));
        return table().FRecNo;
    };

    const int byNode = save([&] {
        EXPECT_EQ(20, w->lsvZoneInputs->sizeHintForRow(0));  // global zones
        Tick(*w->lsvZoneInputs, 9);
        w->rgZoneInputs->SetItemIndex(1);
        EXPECT_EQ(0, w->lsvZoneInputs->CheckedCount());  // by node, each zone is picked again
        Tick(*w->lsvZoneInputs, 5);
        // The menu offers the node numbers of panels with loops, so 5, the repeater, is left out.
        EXPECT_EQ((QStringList{"3", "7", "64"}), NodeMenuItems(TfrmCEActionWiz::InputSide, 5));
        PickNode(TfrmCEActionWiz::InputSide, 5, QStringLiteral("3"));
        PickNode(TfrmCEActionWiz::InputSide, 5, QStringLiteral("7"));  // the first choice stays
        EXPECT_EQ(QStringLiteral("3"), RowTexts(*w->lsvZoneInputs, 5).value(1));
        Tick(*w->lsvZoneInputs, 6);
        PickNode(TfrmCEActionWiz::InputSide, 6, QStringLiteral("7"));
        Tick(*w->lsvZoneInputs, 6, false);  // forgets its node
        // An unticked zone has no menu at all. Ticking it again starts without a node, so 64 can
        // be picked where 7 was before.
        EXPECT_EQ(nullptr, w->ZoneNodeMenu(TfrmCEActionWiz::InputSide, 6));
        Tick(*w->lsvZoneInputs, 6);
        PickNode(TfrmCEActionWiz::InputSide, 6, QStringLiteral("64"));
        w->rgZoneOutputs->SetItemIndex(1);
        Tick(*w->lsvZoneOutputs, 2);
        PickNode(TfrmCEActionWiz::OutputSide, 2, QStringLiteral("7"));
    });
    // A zone word is node * 512 + zone: node 3 and zone 5 give 1541, node 64 and zone 6 give
    // 32774. The latter is past 32767, so read as a signed 16-bit number it would turn negative.
    // The -1 marks the end.
    EXPECT_EQ((std::vector<int>{1541, 64 * 512 + 6, -1}),
              (std::vector<int>{table().FRecord.InputZones.GetZone(0), table().FRecord.InputZones.GetZone(1),
                                table().FRecord.InputZones.GetZone(2)}));
    EXPECT_EQ(7 * 512 + 2, table().FRecord.OutputZones.GetZone(0));
    // The device and the two input zones; the output zone is not part of this count.
    EXPECT_EQ(3, table().FRecord.InputCount);

    // Loaded again: the nodes come back, node 64 too, and are saved as they were.
    Fill();
    w->LoadEntry(byNode);
    EXPECT_EQ(1, w->rgZoneInputs->ItemIndex());
    EXPECT_EQ(QStringLiteral("64"), RowTexts(*w->lsvZoneInputs, 6).value(1));
    // A fill keeps the mode the last use left, and zone rows taken by node stand higher.
    Fill();
    EXPECT_EQ(1, w->rgZoneInputs->ItemIndex());
    EXPECT_EQ(22, w->lsvZoneInputs->sizeHintForRow(0));
    EXPECT_EQ(22, w->lsvZoneOutputs->sizeHintForRow(0));
    // The fill has emptied the rows, so the entry is loaded once more before its mode is changed.
    w->LoadEntry(byNode);
    // Back to global zones: the ticks stay, the nodes go.
    w->rgZoneInputs->SetItemIndex(0);
    EXPECT_TRUE(Ticked(*w->lsvZoneInputs, 5));
    // The second column held the node, so its disappearance shows that the list has left the
    // by-node mode.
    EXPECT_EQ(1, w->lsvZoneInputs->columnCount());
    w->ShowPage(2, 0);
    {
        DialogScript script;
        EXPECT_EQ(mrOk, Run(script, [](TfrmCEActionWiz& w) { w.cmdNext->click(); }));
    }
    ASSERT_TRUE(table().GotoRecord(byNode));
    // Without a node the word is the bare zone number, here 5 and 6. The output word remains 7 *
    // 512 + 2 = 3586, as that side was not switched.
    EXPECT_EQ(5, table().FRecord.InputZones.GetZone(0));
    EXPECT_EQ(6, table().FRecord.InputZones.GetZone(1));
    EXPECT_EQ(7 * 512 + 2, table().FRecord.OutputZones.GetZone(0));
}

// Loads a mix of global words, words with a node and invalid ones, and saves it without a change
// by the user. Valid words keep their node even though the page shows the global mode.
TEST_F(CEAction, StoredZoneWordsComeBackAsTheyWere)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 3);
    const int input = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int n = StoreEntry(QStringLiteral("Words"), [&](RActionRec& r) {
        r.InputDevices.Set(0, input);
        // Node 3, zone 5: 3 * 512 + 5.
        r.InputZones.SetZone(0, 1541);
        r.InputZones.SetZone(1, 3 * 512);        // node 3, zone 0: no zone
        r.InputZones.SetZone(2, 3 * 512 + 501);  // past the highest zone
        r.InputZones.SetZone(3, 64 * 512 + 12);
        r.InputZones.SetZone(4, 9);
        r.Operator = 2;
    });
    Fill();
    w->LoadEntry(n);
    EXPECT_EQ(0, w->rgZoneInputs->ItemIndex());  // the last word is global
    // Zones 5, 12 and 9 are left of the five words; zone 0 and zone 501 have no row to tick.
    EXPECT_EQ(3, w->lsvZoneInputs->CheckedCount());
    EXPECT_TRUE(Ticked(*w->lsvZoneInputs, 5));
    EXPECT_TRUE(Ticked(*w->lsvZoneInputs, 9));
    w->ShowPage(2, 0);
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [](TfrmCEActionWiz& w) { w.cmdNext->click(); }));
    ASSERT_TRUE(table().GotoRecord(n));
    const RActionRec& r = table().FRecord;
    // The words come back in the order of the zone rows, 5, 9, 12, not in the stored order 5, 12,
    // 9, and they close up over the two that were dropped.
    EXPECT_EQ((std::vector<int>{1541, 9, 64 * 512 + 12, -1}),
              (std::vector<int>{r.InputZones.GetZone(0), r.InputZones.GetZone(1), r.InputZones.GetZone(2),
                                r.InputZones.GetZone(3)}));
    // One device and three zones.
    EXPECT_EQ(4, r.InputCount);
}

// Checks the table from key letters to pages in both directions: the letter has to give a page and
// a tab, and ShowPage has to bring exactly these to the front.
TEST_F(CEAction, KeyLettersOpenTheirPageAndTab)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1);
    Fill();
    const struct {
        char Letter;
        int Page, Tab;
    } cases[] = {{'G', 0, 0}, {'M', 0, 1}, {'N', 0, 2}, {'O', 0, 3}, {'Q', 1, 0}, {'S', 1, 2}, {'T', 1, 3}};
    for (const auto& c : cases) {
        // Starting from -1, which is no valid index, shows that the call really sets both values.
        int page = -1, tab = -1;
        ASSERT_TRUE(TfrmCEActionWiz::PageOfKeyLetter(c.Letter, page, tab)) << c.Letter;
        w->ShowPage(page, tab);
        EXPECT_EQ(c.Page, w->Pages->currentIndex()) << c.Letter;
        // Pages 0 and 1 have a tab control each, so the tab is read from the one that belongs to
        // the page.
        EXPECT_EQ(c.Tab, (c.Page == 0 ? w->pgcActionInputs : w->pgcActionOutputs)->currentIndex()) << c.Letter;
    }
    EXPECT_EQ(QStringLiteral("Panel Inputs"), w->pgcActionInputs->tabText(3));
    int page = 0, tab = 0;
    // A letter without a page is answered with false, not with a default page.
    EXPECT_FALSE(TfrmCEActionWiz::PageOfKeyLetter('F', page, tab));
}

// Lays a range over an entry that has a single zone ticked, saves, and then goes back to single
// zones. While a range is chosen the rows are locked and not saved, though their ticks stay
// visible.
TEST_F(CEAction, AChosenRangeStandsForTheZoneRows)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int input = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int n = StoreEntry(QStringLiteral("Range"), [&](RActionRec& r) {
        r.InputDevices.Set(0, input);
        r.InputZones.SetZone(0, 4);
        r.Operator = 2;
    });
    Fill();
    w->LoadEntry(n);
    // Entry 0 is the line for individual zones, so the index equals the zone number.
    w->cmbStartZ->setCurrentIndex(6);  // zone 6: the end follows to zone 7
    EXPECT_EQ(QStringLiteral("Zone 007"), w->cmbEndZ->currentText());
    EXPECT_FALSE(w->lsvZoneInputs->isEnabled());
    // Check and UnCheck leave the zone rows the range stands for as they are.
    w->ShowPage(0, 2);
    // The zone tab has to be in front, because Check and UnCheck act on the list that is showing.
    // With one tick before and after, neither button has reached the rows.
    w->Cause->cmdSelAll->click();
    EXPECT_EQ(1, w->lsvZoneInputs->CheckedCount());
    w->Cause->cmdUnCheckAll->click();
    EXPECT_TRUE(Ticked(*w->lsvZoneInputs, 4));
    // Index 0 of the end box is zone 2, which lies before the start at zone 6, so the box returns
    // to zone 7.
    w->cmbEndZ->setCurrentIndex(0);  // an end before the start is put after it again
    EXPECT_EQ(QStringLiteral("Zone 007"), w->cmbEndZ->currentText());
    w->cmbDevType->setCurrentIndex(3);
    w->ShowPage(2, 0);
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [](TfrmCEActionWiz& w) { w.cmdNext->click(); }));
    ASSERT_TRUE(table().GotoRecord(n));
    const RActionRec& r = table().FRecord;
    // Range 6 to 7 with device filter 3; the ticked zone 4 is not stored. The count is 2 because
    // the device is one input and the whole range is another, however many zones it spans.
    EXPECT_EQ((std::vector<int>{6, 7, 3, -1, 2}), (std::vector<int>{r.InputZoneFrom, r.InputZoneTo, r.DeviceFilter,
                                                                   r.InputZones.GetZone(0), r.InputCount}));

    // Back to single zones: the rows count again.
    Fill();
    w->LoadEntry(n);
    w->cmbStartZ->setCurrentIndex(0);
    EXPECT_TRUE(w->lsvZoneInputs->isEnabled());
    // Without a start there is no end either, so the end box shows no choice.
    EXPECT_EQ(-1, w->cmbEndZ->currentIndex());
    Tick(*w->lsvZoneInputs, 8);
    w->ShowPage(2, 0);
    DialogScript again;
    EXPECT_EQ(mrOk, Run(again, [](TfrmCEActionWiz& w) { w.cmdNext->click(); }));
    ASSERT_TRUE(table().GotoRecord(n));
    // The range is back to 0 and 0, and zone 8 stands alone: zone 4 was already lost in the first
    // save. The device and this zone make 2.
    EXPECT_EQ((std::vector<int>{0, 0, 8, 2}), (std::vector<int>{table().FRecord.InputZoneFrom, table().FRecord.InputZoneTo,
                                                                table().FRecord.InputZones.GetZone(0),
                                                                table().FRecord.InputCount}));
}

// Gives a name in letters a panel cannot store, sees it refused, and corrects it in the same
// session, so the form has to stay usable after the message.
TEST_F(CEAction, ANameAPanelCannotStoreIsRefusedAtFinishAndMendedThere)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1);
    const QList<QByteArray> before = RecordFiles();
    Fill();
    w->ShowPage(2, 0);
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [&](TfrmCEActionWiz& w) {
                  // The message names each of the six letters once, in the order of the text, and
                  // treats the small and the capital A as different characters. The blank between
                  // the words is not listed.
                  w.cmbLocation->setEditText(QString::fromUtf16(u"Пожар А"));
                  w.cmdNext->click();
                  EXPECT_EQ(2, w.Pages->currentIndex());
                  EXPECT_TRUE(w.isVisible());
                  // Compared while the form is still open, so it covers the refused attempt alone,
                  // before the corrected name is saved.
                  EXPECT_EQ(before, RecordFiles());
                  // A pasted line break is a blank as it enters the box.
                  w.cmbLocation->lineEdit()->selectAll();
                  // Inserting over the selection goes through the edit line like a paste would,
                  // whereas setting the text as a whole would take another path.
                  w.cmbLocation->lineEdit()->insert(QStringLiteral("Fire\nA"));
                  EXPECT_EQ(QStringLiteral("Fire A"), w.cmbLocation->currentText());
                  w.cmdNext->click();
              }, {QString::fromUtf16(u"The text \"Пожар А\" holds characters a panel cannot store: П (U+041F), о (U+043E), ж (U+0436), а (U+0430), р (U+0440), А (U+0410). "
                                     u"Please replace them.")}));
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(table().GotoRecord(w->EntryRecNo()));
    EXPECT_EQ(QStringLiteral("Fire A"), table().FRecord.Name.str());
}
