// The red EN54 label's rules, and the single-panel "Device Properties" page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "model/WDevice.h"
#include "model/WNetNode.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "tests/editors/EditFixture.h"

namespace {

using EditEn54 = EditFixture;
using EditSinglePanel = EditFixture;

constexpr int kContactMonitor = 18;  // an 'H' input no rule but the first names

// The settings a rule looks at; the defaults conform.
struct TInputSettings {
    // The defaults keep the rules quiet, so a case that changes one field tests the rule for that
    // field alone. Action 0 raises a fire and action 1 a fault, as the case names below show.
    int action = 0;
    bool latching = true;
    bool bypass = true;
    int message = 1;
    int delay = 0;
    const char* day = "55";
    const char* night = "55";
};

// Puts one case on the form and asks for the verdict. The type goes straight into FDeviceType, so
// a single loop point in the project can stand for every device type in the table. The last step
// calls UpdateEn54Warning itself, so the result does not hang on which of the setters emit a
// signal.
void Apply(TfrmEdit& f, int type, const TInputSettings& s)
{
    f.FDeviceType = type;
    f.radAction->SetItemIndex(s.action);
    f.radLatch->SetItemIndex(s.latching ? 0 : 1);
    f.chbBypassOutDelay->setChecked(s.bypass);
    f.cmbActionMsg->setCurrentIndex(s.message);
    f.cmbInputDelay->setCurrentIndex(s.delay);
    f.cmbDaySens->setEditText(QLatin1String(s.day));
    f.cmbNightSens->setEditText(QLatin1String(s.night));
    f.UpdateEn54Warning();
}

TEST_F(EditEn54, NetworkRulesAndTheOverrideOfTheUCallPoints)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kContactMonitor, 1));
    struct Case {
        const char* name;
        int type;
        TInputSettings settings;
        bool warns;
    };
    // Builds a conforming record and lets the lambda spoil it, so a row states just what differs.
    // With latching = false alone, action stays 0 and rule 1 warns; adding action = 1 to the same
    // row silences it.
    const auto with = [](auto change) {
        TInputSettings s;
        change(s);
        return s;
    };
    // Type 86 stays quiet with action 1, no latching and message 3, though message 2 is flagged on
    // type 1 and action 1 on type 47. What still counts under the override is the bypass, shown
    // with 86, and the delay, shown with 94.
    const Case cases[] = {
        {"conforming", kContactMonitor, {}, false},
        {"1: non-latching fire", kContactMonitor, with([](TInputSettings& s) { s.latching = false; }), true},
        {"1: non-latching fault", kContactMonitor, with([](TInputSettings& s) { s.latching = false, s.action = 1; }), false},
        {"2: call point without bypass", 0, with([](TInputSettings& s) { s.bypass = false; }), true},
        {"2: contact monitor without bypass", kContactMonitor, with([](TInputSettings& s) { s.bypass = false; }), false},
        {"3: base with another message", 1, with([](TInputSettings& s) { s.message = 2; }), true},
        {"3: contact monitor with another message", kContactMonitor, with([](TInputSettings& s) { s.message = 2; }), false},
        {"4: sensor with a delay", 11, with([](TInputSettings& s) { s.delay = 1; }), true},
        {"4: contact monitor with a delay", kContactMonitor, with([](TInputSettings& s) { s.delay = 1; }), false},
        {"5: monitor with its day changed", 34, with([](TInputSettings& s) { s.day = "60"; }), true},
        {"5: monitor with its night changed", 119, with([](TInputSettings& s) { s.night = "50"; }), true},
        {"5: sensor of another range", 11, with([](TInputSettings& s) { s.day = "60"; }), false},
        {"6: zone monitor raising a fault", 47, with([](TInputSettings& s) { s.action = 1; }), true},
        {"6: contact monitor raising a fault", kContactMonitor, with([](TInputSettings& s) { s.action = 1; }), false},
        {"override: 86 with bypass and no delay", 86,
         with([](TInputSettings& s) { s.action = 1, s.latching = false, s.message = 3; }), false},
        {"override: 86 without bypass", 86, with([](TInputSettings& s) { s.bypass = false; }), true},
        {"override: 94 with a delay", 94, with([](TInputSettings& s) { s.delay = 2; }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass leaves the output page in front, where the label stays hidden, so each
        // pass must bring the input page back before it judges.
        form->SetActivePageIndex(TfrmEdit::pgInput);
        Apply(*form, c.type, c.settings);
        EXPECT_EQ(Shown(form->lblEn54Glob), c.warns);
        // Nothing is judged while the output page is in front.
        form->SetActivePageIndex(TfrmEdit::pgOutput);
        form->UpdateEn54Warning();
        EXPECT_FALSE(Shown(form->lblEn54Glob));
    }
}

TEST_F(EditEn54, LabelFollowsTheUsersChoices)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kContactMonitor, 1));
    Show([](TfrmEdit& f) {
        // UpdateEn54Warning is not called in this test: the clicks go through the real radio
        // buttons, so the form's own handlers must refresh the label. The first click fixes the
        // starting state, and the return to Button(0) proves that the warning is withdrawn as well
        // as raised.
        f.radLatch->Button(0)->click();
        EXPECT_FALSE(Shown(f.lblEn54Glob));
        f.radLatch->Button(1)->click();
        EXPECT_TRUE(Shown(f.lblEn54Glob));
        f.radLatch->Button(0)->click();
        EXPECT_FALSE(Shown(f.lblEn54Glob));
        f.cmdCancel->click();
    });
}

TEST_F(EditEn54, SinglePanelRules)
{
    struct Case {
        int type;
        int action;
        bool dayNight;
        bool warns;
    };
    // Types 3 and 4 show the rule on the input action, which type 18 escapes with the same action
    // 1. The last row leaves type 18 at action 0 and warns through the day/night tick alone.
    const Case cases[] = {{3, 0, false, false}, {3, 1, false, true}, {4, 5, false, true},
                          {kContactMonitor, 1, false, false}, {kContactMonitor, 0, true, true}};
    MakeProject('H', 1);
    FillLoopPoint(AddDevice(kContactMonitor, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.action);
        form->FDeviceType = c.type;
        form->radInputAct->SetItemIndex(c.action);
        form->chkYorvDayNight->setChecked(c.dayNight);
        form->UpdateEn54Warning();
        EXPECT_EQ(Shown(form->lblEn54Glob), c.warns);
    }
}

TEST_F(EditSinglePanel, SilenceableAndResettableAreNeverBothAndOneOfThemWithAnOption)
{
    MakeProject('H', 1);
    FillLoopPoint(AddDevice(112, 1));
    struct Case {
        const char* name;
        bool evac, ringMode, silenceable, resettable;
        QCheckBox* TfrmEdit::*clicked;
        bool silenceableAfter, resettableAfter, note;
    };
    const Case cases[] = {
        {"ring mode: unchecking silenceable checks resettable", false, true, true, false, &TfrmEdit::chbYorvSil, false,
         true, false},
        {"evacuatable: unchecking resettable checks silenceable", true, false, false, true, &TfrmEdit::chkyorvReset, true,
         false, false},
        {"no option: unchecking both shows the note", false, false, true, false, &TfrmEdit::chbYorvSil, false, false, true},
        {"resettable unchecks silenceable", false, false, true, false, &TfrmEdit::chkyorvReset, false, true, false},
        {"silenceable unchecks resettable", false, false, false, true, &TfrmEdit::chbYorvSil, true, false, false},
        {"checking evacuatable asks for silenceable", false, false, false, false, &TfrmEdit::chkYorvEvac, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The starting state as stored, without the rules running.
            TfrmEdit& f = *form;
            // The blockers last until the end of this inner block, so the stored state goes in
            // untouched and the clicks below emit signals again. Without them, ticking one box
            // could already change the other. The names skip c, which would hide the case being
            // read.
            const QSignalBlocker a(f.chkYorvEvac), b(f.chkYorvDefRM), d(f.chbYorvSil), e(f.chkyorvReset);
            f.chkYorvEvac->setChecked(c.evac);
            f.chkYorvDefRM->setChecked(c.ringMode);
            f.chbYorvSil->setChecked(c.silenceable);
            f.chkyorvReset->setChecked(c.resettable);
        }
        // In the first row silenceable starts ticked and ring mode is on, so the click unticks
        // silenceable and resettable must come on in its place. In the third row neither option is
        // on: both boxes end up clear, the note appears and the maximum height of radZone is 147
        // instead of 201.
        Show([&c](TfrmEdit& f) {
            (f.*c.clicked)->click();
            EXPECT_EQ(f.chbYorvSil->isChecked(), c.silenceableAfter);
            EXPECT_EQ(f.chkyorvReset->isChecked(), c.resettableAfter);
            EXPECT_EQ(Shown(f.lblYorvNote1), c.note);
            EXPECT_EQ(f.radZone->maximumHeight(), c.note ? 147 : 201);
            f.cmdCancel->click();
        });
    }
}

TEST_F(EditSinglePanel, DelayListVolumeLocksAndLatchCaption)
{
    MakeProject('H', 1);
    FillLoopPoint(AddDevice(kContactMonitor, 1));
    TfrmEdit& f = *form;
    // Codes 12 and -1 add no delay of their own and leave the list with just "0", while code 0
    // adds "0.5".
    const std::pair<int, QStringList> delays[] = {
        {0, {"0", "0.5"}}, {7, {"0", "7"}}, {1, {"0", "1"}}, {10, {"0", "10"}}, {12, {"0"}}, {-1, {"0"}}};
    for (const auto& [code, items] : delays) {
        f.FillPanelDelayList(code);
        QStringList shown;
        for (int i = 0; i < f.cmbDelay->count(); ++i)
            shown << f.cmbDelay->itemText(i);
        EXPECT_EQ(shown, items) << code;
    }

    f.FillVolumeList(0, 85, 112, true, 'H');
    f.cmbYorvDB->setCurrentIndex(f.cmbYorvDB->findText("81"));
    EXPECT_EQ(f.GetVolume(true, 0, 'H'), 81);

    // Either lock on its own disables the input action, but disabling is not hiding: the group
    // must stay visible in all three combinations.
    for (const auto& [lockA, lockB] : {std::pair{false, false}, {true, false}, {false, true}}) {
        f.ShowDevicePropertiesInput(lockA, lockB);
        EXPECT_EQ(f.radInputAct->isEnabled(), !lockA && !lockB);
        EXPECT_TRUE(Shown(f.radInputAct));
        EXPECT_FALSE(Shown(f.radSilReset) || Shown(f.grbZone) || Shown(f.grpYorvOutput));
    }
    f.ShowDevicePropertiesOutput(false);
    EXPECT_FALSE(Shown(f.radInputAct) || Shown(f.pnlVol));
    EXPECT_TRUE(Shown(f.radSilReset) && f.cmbDelay->isEnabled());

    f.ShowDayNightOption(true);
    EXPECT_TRUE(Shown(f.pnlYorvSens) && f.chkYorvDayNight->isChecked());

    const char* captions[] = {"Latching Input", "Non Latching Input", "Latching Input",
                              "Non Latching Input", "Non Latching Input", "Latching Input"};
    for (int action = 0; action < 6; ++action) {
        f.radInputAct->SetItemIndex(action);
        EXPECT_EQ(f.pnllatch->text(), QLatin1String(captions[action])) << action;
        // The captions above never use this text, so it shows whether SetSensitivityRange writes
        // the label. For actions 1, 3 and 4 it must leave the text alone; for 0, 2 and 5 it must
        // put "Latching Input" back.
        f.pnllatch->setText(QStringLiteral("Non Latching"));
        f.SetSensitivityRange(5, 1);
        EXPECT_EQ(f.pnllatch->text(), action == 1 || action == 3 || action == 4 ? "Non Latching" : "Latching Input");
    }
}

}  // namespace
