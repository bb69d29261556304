// The disablement wizard on a small project: which point goes to which list, the limits of the
// effect page and of a single-loop panel, zones stored as numbers, names, and an entry read from a
// panel that comes back as it was.
#include <functional>
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "cause_effect/ZpCEDis.h"
#include "model/WEntryCounts.h"
#include "model/WDisable.h"
#include "model/unBaseConsts.h"
#include "platform/Dialogs.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Drives the disablement wizard over the fixture's small project. A test builds panels and points
// first, calls Fill to list them, calls Run to show the form with scripted clicks and messages,
// and then reads the stored record through table(). The order matters: Run works on the wizard
// that Fill creates.
class CEDisable : public CEProjectFixture {
protected:
    // Null until the first Fill and then kept for the whole test, so a later Fill works on the
    // same form, with whatever state the earlier run left to be replaced.
    std::unique_ptr<TfrmCEDis> w;

    void Fill()
    {
        if (!w)
            w = std::make_unique<TfrmCEDis>();
        w->FillLists(&net, false);
    }
    // Shows the wizard through the modal seam; `act` works it as a person would, who is shown
    // `messages` in turn.
    int Run(DialogScript& script, const std::function<void(TfrmCEDis&)>& act, const QStringList& messages = {})
    {
        // The handler goes into the script before the messages, since those are raised while the
        // form is being worked. It uses the fixture's own wizard, so the dialog pointer handed to
        // it is ignored.
        script.Form(QStringLiteral("frmCEDis"), [this, act](QDialog*) { act(*w); });
        for (const QString& m : messages)
            script.Message(m);
        return ShowModal(w.get());
    }
    TDisable& table() { return *net.FDisablements; }
    // A disablement written straight into the table, as a panel read leaves it.
    int StoreEntry(const QString& name, const std::function<void(RDisableRec&)>& fill)
    {
        // AddDisablement leaves the new record current, so fill edits FRecord directly and Post
        // stores it. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(net.AddDisablement(name));
        fill(table().FRecord);
        EXPECT_TRUE(table().Post());
        return table().FRecNo;
    }
};

}  // namespace

// An input whose action is Disablement may trigger an entry and belongs to the cause lists; other
// points are offered as things to disable. Both sides are checked, as a point in the wrong list
// could otherwise be ticked as cause and effect at once.
TEST_F(CEDisable, EachPointGoesToItsList)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int repeater = AddPanel(QStringLiteral("0"), 2);
    const int causeSensor = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionDisablement, 2);
    const int sensor = AddPoint(panel, 0, 6, DeviceKindCallPoint, 0);
    const int output = AddPoint(panel, 0, 7, DeviceKindOutput, InputActionDisablement);
    const int common = AddPoint(panel, 0, 8, 1, 0);
    const int zoneBoard = AddModule(panel, 1, 5);
    // Seventeen elements let channel n sit at index n; element 0 is not used.
    std::vector<int> zoneInputs(17);
    // All sixteen channels become inputs with no action, so a channel absent from the list was
    // left out by its number. The table below probes 1, 13 and 14 as listed, and 2, 12, 15 and 16
    // as left out.
    for (int n = 1; n <= 16; ++n)
        zoneInputs[size_t(n)] = SetChannel(zoneBoard, n, false, 0);
    const int nac = AddModule(panel, 2, 2);
    // Two NAC outputs that differ in channel number and in the last argument. The first must
    // appear among the inputs to disable, although it is an output; the second, marked with 1,
    // must not.
    const int nacOut = SetChannel(nac, 1, true, 0, 0);
    const int nacMissing = SetChannel(nac, 2, true, 0, 1);
    const int relays = AddModule(panel, 3, 4);
    // The same board gives one channel to the cause page and one to the effect page: channel 1 is
    // an input set to Disablement, channel 2 a plain output.
    const int causeChannel = SetChannel(relays, 1, false, InputActionDisablement);
    const int relayOut = SetChannel(relays, 2, true, 0);
    const int causePoint = SetPanelPoint(panel, 0, InputActionDisablement);
    const int panelPoint = SetPanelPoint(panel, 1, 0);
    // On the repeater the point type decides: 14 is listed and 8 is not, though both are set up
    // with the same action.
    const int repeaterKept = SetPanelPoint(repeater, 14, 0);
    const int repeaterDropped = SetPanelPoint(repeater, 8, 0);
    Fill();

    TCECauseInputs& cause = *w->Cause;
    // Each row gives a label for the failure text, a list, a record number and whether that list
    // must hold it. The false rows matter as much as the true ones, because they catch a point
    // listed twice.
    ExpectListed({
        {"sensor set to Disablement: a cause", cause.lsvLoopInputs, causeSensor, true},
        {"  ... and not disabled", w->lsvDisabLoopInputs, causeSensor, false},
        {"call point", w->lsvDisabLoopInputs, sensor, true},
        {"output, whatever its input action", w->lsvDisabLoopOutputs, output, true},
        {"common point", w->lsvDisabLoopOutputs, common, false},
        {"common point", w->lsvDisabLoopInputs, common, false},
        {"zone board channel 1", w->lsvDisabIOInputs, zoneInputs[1], true},
        {"zone board channel 13", w->lsvDisabIOInputs, zoneInputs[13], true},
        {"zone board channel 14", w->lsvDisabIOInputs, zoneInputs[14], true},
        {"zone board channel 2", w->lsvDisabIOInputs, zoneInputs[2], false},
        {"zone board channel 12", w->lsvDisabIOInputs, zoneInputs[12], false},
        {"zone board channel 15", w->lsvDisabIOInputs, zoneInputs[15], false},
        {"zone board channel 16", w->lsvDisabIOInputs, zoneInputs[16], false},
        {"NAC output of a real channel", w->lsvDisabIOInputs, nacOut, true},
        {"NAC output marked at byte 88", w->lsvDisabIOInputs, nacMissing, false},
        {"NAC output", w->lsvDisabIOOutputs, nacOut, false},
        {"relay input set to Disablement", cause.lsvIOInputs, causeChannel, true},
        {"relay output", w->lsvDisabIOOutputs, relayOut, true},
        {"panel input set to Disablement", cause.lsvLocalIOInputs, causePoint, true},
        {"  ... and not disabled", w->lsvLocalIODisab, causePoint, false},
        {"panel input", w->lsvLocalIODisab, panelPoint, true},
        {"repeater's type 14", w->lsvLocalIODisab, repeaterKept, true},
        {"repeater's type 8", w->lsvLocalIODisab, repeaterDropped, false},
    });

    // Loop index 0 is worded "Loop 1" and address 5 "005.00". The fifth column is compared with
    // itself, which leaves its text open while the columns around it are fixed.
    EXPECT_EQ((QStringList{"01 - Panel 1", "Loop 1", "005.00", "02", RowTexts(*cause.lsvLoopInputs, causeSensor).value(4),
                           "Hall"}),
              RowTexts(*cause.lsvLoopInputs, causeSensor));
    // The channel column of a NAC output is empty, unlike the zone board row below, which shows
    // its channel number 14.
    EXPECT_EQ((QStringList{"01 - Panel 1", "2 - Mod 2", "", RowTexts(*w->lsvDisabIOInputs, nacOut).value(3)}),
              RowTexts(*w->lsvDisabIOInputs, nacOut));
    EXPECT_EQ(QStringLiteral("14"), RowTexts(*w->lsvDisabIOInputs, zoneInputs[14]).value(2));
    EXPECT_EQ(500, w->lsvDisabZones->topLevelItemCount());
    // Zone rows are keyed by the zone number itself, so key 7 finds "Zone 007" without a record
    // number.
    EXPECT_EQ(QStringLiteral("Zone 007"), RowTexts(*w->lsvDisabZones, 7).value(0));
    // The test has no record number for the loop, so it takes the key from the first row and reads
    // the texts back through it.
    EXPECT_EQ((QStringList{"01 - Panel 1", "Loop 1"}), RowTexts(*w->lsvDisabLoops, w->lsvDisabLoops->KeyOf(w->lsvDisabLoops->topLevelItem(0))));
    EXPECT_FALSE(w->NoCauseItems());
}

// The project has 257 loops, one over the limit, so selecting all of them must raise the message
// and block Next.
TEST_F(CEDisable, MoreThan256LoopsHoldNext)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1, 257);
    Fill();
    ASSERT_EQ(257, w->lsvDisabLoops->topLevelItemCount());
    DialogScript script;
    EXPECT_EQ(mrCancel, Run(script, [](TfrmCEDis& w) {
                  // Opens straight on the effect page at the loops tab. No cause is ticked in this
                  // test, so Next here answers to the effect page alone.
                  w.ShowPage(1, 4);
                  w.cmdSelAll2->click();
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  // One fewer is within the limit again.
                  Tick(*w.lsvDisabLoops, TCheckList::KeyOf(w.lsvDisabLoops->topLevelItem(0)), false);
                  // Unticking one row leaves 257 - 1 = 256, which is still allowed: the limit is
                  // inclusive.
                  EXPECT_TRUE(w.cmdNext->isEnabled());
                  w.cmdCancel->click();
              }, {QStringLiteral("A maximum of 256 Loops can be disabled")}));
    EXPECT_TRUE(script.Done());
}

// Walks the three pages from an empty form to a stored entry, then loads that entry again to check
// the opposite direction.
TEST_F(CEDisable, ZoneSevenIsStoredAsANumberAndTickedAgain)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int cause = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionDisablement);
    Fill();
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [cause](TfrmCEDis& w) {
                  // Next is closed until both an operator and enough inputs are chosen. With OR,
                  // the one sensor ticked below is enough.
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  w.Cause->radOr->setChecked(true);
                  Tick(*w.Cause->lsvLoopInputs, cause);
                  ASSERT_TRUE(w.cmdNext->isEnabled());
                  w.cmdNext->click();
                  // The effect page starts with nothing ticked, and an entry that disables nothing
                  // may not go on.
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  Tick(*w.lsvDisabZones, 7);
                  w.cmdNext->click();
                  w.cmbLocation->setEditText(QStringLiteral("Night"));
                  w.cmdNext->click();
              }));
    ASSERT_TRUE(table().GotoRecord(w->EntryRecNo()));
    // A reference to the table's current record, not a copy: moving the cursor changes what r
    // reads, so the checks on r come before the next Fill and LoadEntry.
    const RDisableRec& r = table().FRecord;
    EXPECT_EQ(QStringLiteral("Night"), r.Name.str());
    // Zones are held as floating-point numbers, packed from slot 0, and -1 marks the first unused
    // slot. Ticking zone 7 therefore gives 7.0, then -1.0.
    EXPECT_EQ(7.0, r.DisabledZones.Get(0));
    EXPECT_EQ(-1.0, r.DisabledZones.Get(1));
    EXPECT_EQ(cause, r.InputDevices.Get(0));
    EXPECT_EQ(2, r.Operator);
    EXPECT_EQ(1, r.InputCount);
    EXPECT_EQ(1, r.OutputCount);

    Fill();
    w->LoadEntry(w->EntryRecNo());
    EXPECT_TRUE(Ticked(*w->lsvDisabZones, 7));
    // Guards against extra ticks: the -1 slots after the 7.0 must not tick a row.
    EXPECT_EQ(1, w->lsvDisabZones->CheckedCount());
}

// OR needs one input; AND and Coincidence need two, a weekly start counting as one.
TEST_F(CEDisable, NextFollowsTheOperatorAndTheInputs)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int a = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionDisablement);
    const int b = AddPoint(panel, 0, 6, DeviceKindSensor, InputActionDisablement);
    // The values index the buttons array below, so both must keep the same order; none is 0 and
    // matches the null pointer, which means no button is pressed.
    enum TOp { none, orOp, andOp, coincidence };
    // The case without an operator stands first, when no button of the new form has been pressed
    // yet. A weekly start adds one input: AND with one device and a start has 1 + 1 = 2 and may go
    // on, while Coincidence with a start alone has 1 and may not.
    const struct {
        TOp Op;
        int Devices;
        bool Weekday, Next;
    } cases[] = {
        {none, 2, false, false},       {orOp, 0, false, false},       {orOp, 1, false, true},
        {andOp, 1, false, false},      {andOp, 2, false, true},       {andOp, 1, true, true},
        {coincidence, 1, false, false}, {coincidence, 2, false, true}, {coincidence, 0, true, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        Fill();
        DialogScript script;
        EXPECT_EQ(mrCancel, Run(script, [&](TfrmCEDis& w) {
                      QRadioButton* buttons[] = {nullptr, w.Cause->radOr, w.Cause->radAnd, w.Cause->radConicidence};
                      if (buttons[c.Op])
                          buttons[c.Op]->setChecked(true);
                      if (c.Devices >= 1)
                          Tick(*w.Cause->lsvLoopInputs, a);
                      // The two tests add up, so Devices = 2 ticks a here after the line for b's
                      // neighbour has run, and Devices = 1 leaves b alone.
                      if (c.Devices >= 2)
                          Tick(*w.Cause->lsvLoopInputs, b);
                      if (c.Weekday)
                          w.Cause->Timing.cmbstartday->setCurrentIndex(3);
                      EXPECT_EQ(c.Next, w.cmdNext->isEnabled()) << "case " << i;
                      w.cmdCancel->click();
                  }));
        ++i;
    }
}

// A single-loop panel has one limit of 750 for inputs and outputs together. The entry starts from
// 745 already used, and the test reaches 751 once through inputs and once through outputs.
TEST_F(CEDisable, SingleLoopPanelHoldsTheMembersItsTotalShows)
{
    MakeProject(1);
    const int panel = AddPanel(QStringLiteral("H"), 1);
    std::vector<int> causes;
    // Six causes, because 745 + 5 is the last total allowed and the sixth makes 751.
    for (int a = 1; a <= 6; ++a)
        causes.push_back(AddPoint(panel, 0, a, DeviceKindSensor, InputActionDisablement));
    std::vector<int> outputs;
    for (int a = 11; a <= 14; ++a)
        outputs.push_back(AddPoint(panel, 0, a, DeviceKindOutput, 0));
    Fill();
    // The project made with 1 offers 16 zones instead of 500, and the tabs checked below are
    // hidden.
    EXPECT_EQ(16, w->lsvDisabZones->topLevelItemCount());
    EXPECT_FALSE(w->Cause->Tabs->isTabVisible(1));
    EXPECT_FALSE(w->Cause->Tabs->isTabVisible(2));
    EXPECT_FALSE(w->pgcDisabEffects->isTabVisible(4));
    w->SetNetworkTotals({745, 0});  // inputs and outputs of every entry of the panel together

    DialogScript script;
    EXPECT_EQ(mrCancel, Run(script, [&](TfrmCEDis& w) {
                  // Inputs and outputs share one total, so the second label stays hidden and
                  // lbltotalin carries the sum.
                  EXPECT_FALSE(w.lbltotalout->isVisible());
                  EXPECT_EQ(QStringLiteral("745 / 750"), w.lbltotalin->text());
                  w.Cause->radAnd->setChecked(true);
                  for (int i = 0; i < 5; ++i)
                      Tick(*w.Cause->lsvLoopInputs, causes[size_t(i)]);
                  EXPECT_EQ(QStringLiteral("750 / 750"), w.lbltotalin->text());
                  EXPECT_TRUE(w.cmdNext->isEnabled());
                  Tick(*w.Cause->lsvLoopInputs, causes[5]);  // 751
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  // Three inputs are taken off again: 745 + 3 = 748, which leaves room for exactly
                  // two outputs on the next page.
                  Tick(*w.Cause->lsvLoopInputs, causes[5], false);
                  Tick(*w.Cause->lsvLoopInputs, causes[4], false);
                  Tick(*w.Cause->lsvLoopInputs, causes[3], false);  // 3 inputs
                  w.cmdNext->click();
                  Tick(*w.lsvDisabLoopOutputs, outputs[0]);
                  Tick(*w.lsvDisabLoopOutputs, outputs[1]);
                  // 745 + 3 inputs + 2 outputs = 750. The causes ticked on the first page still
                  // count here, and the third output goes over the limit with the outputs' own
                  // message.
                  EXPECT_EQ(QStringLiteral("750 / 750"), w.lbltotalin->text());
                  EXPECT_TRUE(w.cmdNext->isEnabled());
                  Tick(*w.lsvDisabLoopOutputs, outputs[2]);  // 751
                  EXPECT_FALSE(w.cmdNext->isEnabled());
                  w.cmdCancel->click();
              }, {QStringLiteral("A maximum of 750 Panel inputs allowed as a disablement cause"),
                  QStringLiteral("A maximum of 750 Panel outputs allowed per configuration")}));
    EXPECT_TRUE(script.Done());
}

// Loads an entry holding values the form cannot show and finishes it without changing a choice.
// Whatever the form cannot show must survive, except the deleted device, which is dropped.
TEST_F(CEDisable, PanelReadEntryComesBackAsItWasLessItsStaleMember)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int cause = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionDisablement);
    const int output = AddPoint(panel, 0, 6, DeviceKindOutput, 0);
    const int other = StoreEntry(QStringLiteral("Other"), [](RDisableRec&) {});
    const int n = StoreEntry(QStringLiteral("Plant"), [&](RDisableRec& r) {
        // The stale number takes slot 0 on purpose, so the live cause in slot 1 has to move up
        // when the entry is saved.
        r.InputDevices.Set(0, 4000);  // a device deleted since
        r.InputDevices.Set(1, cause);
        r.DisabledLoopOutputs.Set(0, output);
        r.DisabledLoopOutputs.Set(2000, 77);  // the last slot is never the wizard's
        r.Reserved.Set(0, 33);
        r.Operator = 2;
        r.OutputType = 5;
        r.Flags = 2;
        r.AbsentCount = 0;
        r.StartDay = 9;  // no weekday the list shows
        r.StartHour = 25;
        r.StartMinute = 7;
        r.DurationMinutes = 61;
        r.DelayHours = 3;
    });
    // Everything the network holds, this entry's one input, its weekly start and its output included.
    const TCETotals totals{2000, 1};
    Fill();
    w->LoadEntry(n);
    // These totals already contain this entry's own 2 inputs and 1 output. The wizard must not add
    // them a second time, or the label would read 2002 instead of 2000.
    w->SetNetworkTotals(totals);
    // Finish has to return to the loaded record by itself. If it wrote at the cursor, the entry
    // "Other" would be overwritten, which the last check of this test would show.
    ASSERT_TRUE(table().GotoRecord(other));  // the caller's cursor may stand anywhere
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [](TfrmCEDis& w) {
                  // A second look at the operator recounts the page with the wizard shown.
                  w.Cause->radAnd->setChecked(true);
                  // Passing through AND and back to OR forces a recount but ends on the stored
                  // operator, 2.
                  w.Cause->radOr->setChecked(true);
                  EXPECT_EQ(QStringLiteral("2000 / 2000"), w.lbltotalin->text());
                  EXPECT_TRUE(w.cmdNext->isEnabled());
                  w.cmdNext->click();
                  w.cmdNext->click();
                  w.cmdNext->click();
              }));
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(table().GotoRecord(n));
    const RDisableRec& r = table().FRecord;
    EXPECT_EQ(QStringLiteral("Plant"), r.Name.str());
    // The list is packed on saving: the slots 4000, cause become cause, -1.
    EXPECT_EQ(cause, r.InputDevices.Get(0));
    EXPECT_EQ(-1, r.InputDevices.Get(1));
    EXPECT_EQ(output, r.DisabledLoopOutputs.Get(0));
    EXPECT_EQ(77, r.DisabledLoopOutputs.Get(2000));
    EXPECT_EQ(33, r.Reserved.Get(0));
    // Day 9 and hour 25 fit no choice on the form, yet they come back unchanged, since a value
    // nobody edited must not be replaced by what a combo box happens to show.
    EXPECT_EQ((std::vector<int>{2, 5, 2, 9, 25, 7, 61, 3}),
              (std::vector<int>{r.Operator, r.OutputType, r.Flags, r.StartDay, r.StartHour, r.StartMinute,
                                r.DurationMinutes, r.DelayHours}));
    // One device plus the weekly start makes 2; the deleted device is not counted.
    EXPECT_EQ(2, r.InputCount);
    EXPECT_EQ(1, r.OutputCount);
    // A panel read counts the disablement afresh from what it holds: the Input Total stays.
    RDisableRec recounted = r;
    // Counts on a copy, so the table's current record keeps the stored counts just checked.
    CountMembers(recounted);
    EXPECT_EQ(2, recounted.InputCount);
    ASSERT_TRUE(table().GotoRecord(other));
    EXPECT_EQ(-1, table().FRecord.InputDevices.Get(0));
}

// Names are compared without regard to case. A taken name gets a number added where that is
// possible; otherwise the wizard refuses it and stays open.
TEST_F(CEDisable, RenamedToATakenNameGetsANumberOrIsRefused)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int cause = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionDisablement);
    // At 38 characters, adding "(1)" would make 41; this is the name that gets refused rather than
    // numbered.
    const QString longName = QString(38, QLatin1Char('x'));
    // Stores a complete entry, with a cause, a zone and the OR operator, so that the name is the
    // one thing the wizard can object to.
    const auto store = [&](const QString& name) {
        EXPECT_TRUE(net.AddDisablement(name));
        table().FRecord.InputDevices.Set(0, cause);
        table().FRecord.DisabledZones.Set(0, 3.0);
        table().FRecord.Operator = 2;
        table().Post();
        return table().FRecNo;
    };
    store(QStringLiteral("Office"));
    store(longName);
    const int edited = store(QStringLiteral("Store"));
    const auto rename = [&](const QString& typed, int result, DialogScript& script, const QStringList& messages) {
        Fill();
        w->LoadEntry(edited);
        w->ShowPage(2, 0);
        EXPECT_EQ(result, Run(script, [&](TfrmCEDis& w) {
                      EXPECT_TRUE(w.cmdBack->isEnabled());  // opened past the cause page
                      w.cmbLocation->setEditText(typed);
                      w.cmdNext->click();
                      // An accepted name closes the form. A refused one leaves it open on the name
                      // page, and Cancel is then needed for the modal call to return.
                      if (w.isVisible()) {
                          EXPECT_EQ(2, w.Pages->currentIndex());
                          w.cmdCancel->click();
                      }
                  }, messages));
    };
    {
        DialogScript script;
        rename(QStringLiteral("OFFICE"), mrOk, script, {});
        ASSERT_TRUE(table().GotoRecord(edited));
        EXPECT_EQ(QStringLiteral("OFFICE(1)"), table().FRecord.Name.str());
    }
    {
        // Taken before the attempt and compared after it, to show that a refused name leaves the
        // stored records as they were.
        const QList<QByteArray> before = RecordFiles();
        DialogScript script;
        rename(longName.toUpper(), mrCancel, script, {QStringLiteral("Enter a Unique Name")});
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(before, RecordFiles());
    }
}
