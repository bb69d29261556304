// The test-mode wizard on a small project: only what is set to start a test mode is listed, the
// test type and options come out as the panels read them, and a weekly start stays and counts.
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "cause_effect/ZpCETest.h"
#include "model/WEntryCounts.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// These tests drive the test-mode wizard against a small in-memory project, from the input lists
// through its pages to the stored record. The tests build panels and points first, then Fill loads
// them into one wizard object that lives for the whole test. Run shows that wizard modally while a
// scripted action clicks through it, so Fill must come before Run. Results are read back from the
// project's test table, or from the wizard's own lists and labels. Because the wizard is kept
// between fills, a test can also see which settings carry over from one entry to the next.
class CETestMode : public CEProjectFixture {
protected:
    std::unique_ptr<TfrmCETestWiz> w;

    // The wizard is built on the first call and refilled on later ones. Building a new one each
    // time would lose the control state that the "Send to Network" checks depend on.
    void Fill()
    {
        if (!w)
            w = std::make_unique<TfrmCETestWiz>();
        w->FillLists(&net, false);
    }
    // The action is queued under the form's object name before ShowModal starts, since ShowModal
    // does not return until the dialog is closed. The action therefore has to end by saving or
    // cancelling.
    int Run(DialogScript& script, const std::function<void(TfrmCETestWiz&)>& act)
    {
        script.Form(QStringLiteral("frmCETestWiz"), [this, act](QDialog*) { act(*w); });
        return ShowModal(w.get());
    }
    TTest& table() { return *net.FTests; }
};

}  // namespace

TEST_F(CETestMode, OnlyInputsSetToTestModeAreListed)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int sensor = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionTestMode);
    const int output = AddPoint(panel, 0, 6, DeviceKindOutput, InputActionTestMode);
    // An input action of 0 is the Fire setting, so this point and the zero-action channel and
    // panel input below stand for inputs that must be left out.
    const int callPoint = AddPoint(panel, 0, 7, DeviceKindCallPoint, 0);
    const int disabling = AddPoint(panel, 0, 8, DeviceKindSensor, InputActionDisablement);
    const int repeater = AddModule(panel, 1, 6);
    const int repeaterChannel = SetChannel(repeater, 1, false, InputActionTestMode);
    const int otherChannel = SetChannel(repeater, 2, false, 0);
    const int panelPoint = SetPanelPoint(panel, 2, InputActionTestMode);
    const int otherPoint = SetPanelPoint(panel, 3, 0);
    Fill();

    TCECauseInputs& cause = *w->Cause;
    ExpectListed({
        {"sensor set to Test Mode", cause.lsvLoopInputs, sensor, true},
        {"output set to Test Mode", cause.lsvLoopInputs, output, true},
        {"call point set to Fire", cause.lsvLoopInputs, callPoint, false},
        {"sensor set to Disablement", cause.lsvLoopInputs, disabling, false},
        {"repeater channel set to Test Mode", cause.lsvIOInputs, repeaterChannel, true},
        {"repeater channel", cause.lsvIOInputs, otherChannel, false},
        {"panel input set to Test Mode", cause.lsvLocalIOInputs, panelPoint, true},
        {"panel input", cause.lsvLocalIOInputs, otherPoint, false},
    });
    EXPECT_EQ(QStringLiteral("Type"), cause.lsvLoopInputs->headerItem()->text(3));  // no zone column
    // Addresses are padded to a fixed width: point 5 reads 005.00 and channel 1 reads 01.
    EXPECT_EQ(QStringLiteral("005.00"), RowTexts(*cause.lsvLoopInputs, sensor).value(2));
    EXPECT_EQ(QStringLiteral("01"), RowTexts(*cause.lsvIOInputs, repeaterChannel).value(2));
    EXPECT_EQ(500, w->lsvZoneOutputs->topLevelItemCount());
}

TEST_F(CETestMode, TestTypeAndOptionsGiveTheFlagsWord)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int sensor = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionTestMode);
    struct TCase {
        bool audible;
        bool callPoints;
        bool toNetwork;
        int flags;
        int type;
    };
    // The second and third rows differ in the network option alone, which gives 0x80. The first
    // row sets audible and call points together, so 0x48 checks the two combined. The type is 1
    // for audible and 0 for silent.
    const TCase cases[] = {{true, true, false, 0x48, 1}, {false, false, true, 0x80, 0}, {false, false, false, 0, 0}};
    // The order of the rows matters because they share one wizard: the second leaves "Send to
    // Network" ticked, and the third has to clear it to get 0.
    for (const TCase& c : cases) {
        Fill();
        // "Send to Network" is carried from the last entry; "Include Call Points" is not.
        EXPECT_FALSE(w->chbIncCallPoints->isChecked());
        DialogScript script;
        EXPECT_EQ(mrOk, Run(script, [&](TfrmCETestWiz& w) {
                      // With OR a single ticked input is enough to leave the first page; AND would
                      // need two. A click on a disabled Next does nothing in Qt, so the steps
                      // below rely on this choice.
                      w.Cause->radOr->setChecked(true);
                      Tick(*w.Cause->lsvLoopInputs, sensor);
                      w.cmdNext->click();
                      // The second page holds Next back until it has both a zone and a test type,
                      // so it is checked after each step.
                      EXPECT_FALSE(w.cmdNext->isEnabled());
                      Tick(*w.lsvZoneOutputs, 12);
                      EXPECT_FALSE(w.cmdNext->isEnabled());  // no test type yet
                      (c.audible ? w.radAudible : w.radSilent)->setChecked(true);
                      EXPECT_TRUE(w.cmdNext->isEnabled());
                      w.chbIncCallPoints->setChecked(c.callPoints);
                      w.chkSendtoNet->setChecked(c.toNetwork);
                      w.cmdNext->click();
                      w.cmbLocation->setEditText(QStringLiteral("Weekly test"));
                      w.cmdNext->click();
                  }));
        // FRecord is the table's current record, so the table has to be moved to the saved entry
        // before its fields are read.
        ASSERT_TRUE(table().GotoRecord(w->EntryRecNo()));
        const RTestRec& r = table().FRecord;
        EXPECT_EQ(c.flags, r.Flags) << c.flags;
        EXPECT_EQ(c.type, r.OutputType) << c.flags;
        EXPECT_EQ(c.callPoints ? 1 : 0, r.IncludeCallPoints);
        // Zones are stored as floating-point numbers, and -1 marks an unused slot: ticking zone 12
        // gives 12.0 and then -1.0.
        EXPECT_EQ(12.0, r.TestZones.Get(0));
        EXPECT_EQ(-1.0, r.TestZones.Get(1));
        EXPECT_EQ(-1, r.Reserved2.Get(255));
        EXPECT_EQ(sensor, r.InputDevices.Get(0));
        EXPECT_EQ(1, r.InputCount);
        EXPECT_EQ(1, r.OutputCount);
    }
    // The last row cleared the option, so it starts cleared here. Ticking it and filling again
    // without a save shows that the setting survives the refill itself.
    Fill();
    EXPECT_FALSE(w->chkSendtoNet->isChecked());
    w->chkSendtoNet->setChecked(true);
    Fill();
    EXPECT_TRUE(w->chkSendtoNet->isChecked());
}

TEST_F(CETestMode, WeeklyStartIsKeptAndCounted)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int sensor = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionTestMode);
    ASSERT_TRUE(net.AddTest(QStringLiteral("Monday")));
    // The new test is the table's current record, so these writes go straight into its buffer and
    // reach the table at Post.
    RTestRec& stored = table().FRecord;
    stored.InputDevices.Set(0, sensor);
    stored.TestZones.Set(0, 4.0);
    stored.Operator = 1;
    stored.OutputType = 1;
    stored.Flags = 0x08;
    stored.StartDay = 3;
    stored.StartHour = 7;
    stored.StartMinute = 45;
    stored.DelayMinutes = 70;  // more than its box holds
    ASSERT_TRUE(table().Post());
    const int n = table().FRecNo;
    Fill();
    w->LoadEntry(n);
    EXPECT_EQ(2, LabelTag(w->lblTotalIn));  // the sensor and the weekly start
    // The network total of 10 already includes this entry's own 2 inputs. The wizard takes them
    // out and adds the current count, 10 - 2 + 2, which is why the label still reads 10.
    w->SetNetworkTotals({10, 1});
    DialogScript script;
    EXPECT_EQ(mrOk, Run(script, [](TfrmCETestWiz& w) {
                  // AND needs two inputs: the weekly start is the second.
                  w.Cause->radOr->setChecked(true);
                  // Going through OR first makes this a real change of state; Qt sends no toggled
                  // signal when a button is already checked.
                  w.Cause->radAnd->setChecked(true);
                  EXPECT_TRUE(w.cmdNext->isEnabled());
                  EXPECT_EQ(QStringLiteral("10 / 2000"), w.lbltotalin->text());
                  // Three clicks pass the cause page, the effect page and the name page, and the
                  // last one saves.
                  w.cmdNext->click();
                  w.cmdNext->click();
                  w.cmdNext->click();
              }));
    ASSERT_TRUE(table().GotoRecord(n));
    const RTestRec& r = table().FRecord;
    // The weekly start and the 70-minute delay come back as stored, although the delay is beyond
    // what its control can show. The counts are 2 inputs, the sensor plus the weekly start, and 1
    // zone.
    EXPECT_EQ((std::vector<int>{3, 7, 45, 70, 2, 1, 1, 8}),
              (std::vector<int>{r.StartDay, r.StartHour, r.StartMinute, r.DelayMinutes, r.InputCount, r.OutputCount,
                                r.Operator, r.Flags}));
    // A panel read counts the test mode afresh from what it holds: the Input Total stays.
    RTestRec recounted = r;
    EXPECT_FALSE(CountMembers(recounted));
    EXPECT_EQ(2, recounted.InputCount);
}

TEST_F(CETestMode, HintsStayUpTenSecondsWhileTheWizardShows)
{
    MakeProject();
    Fill();
    // A starting value other than 10000 lets the test see both the change while the dialog is up
    // and the return to 2500 after it closes.
    SetHintHidePause(2500);
    DialogScript script;
    EXPECT_EQ(mrCancel, Run(script, [](TfrmCETestWiz& w) {
                  EXPECT_EQ(10000, HintHidePause());
                  w.cmdCancel->click();
              }));
    EXPECT_EQ(2500, HintHidePause());
}
