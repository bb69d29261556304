// The point editor's frame: what the protocol set-up shows, the page operations, the zone, and
// the show steps, each for the points whose rules differ.
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "tests/editors/EditFixture.h"

namespace {

using EditFrame = EditFixture;

// SetProtocol is called directly, without showing the form. The expected groups depend on
// protocol, type and sub-address together: type 116 at sub-address 1 has a beacon and no sounder
// on 'A', but a sounder and no beacon on 'H'.
TEST_F(EditFrame, ProtocolSetUpShowsTheGroupsOfTheDeviceAndItsSubAddress)
{
    // The first three fields are the input and the rest is what SetProtocol must leave.
    // alertEnabled stands for two checks, that "Alert Output" is enabled and that it is still
    // ticked.
    struct Case {
        char protocol;
        int type;
        int subAddress;
        bool sounder, beacon, alertEnabled, pollLed, loopSounder;
    };
    const Case cases[] = {
        {'A', 116, 1, false, true, false, true, false},  // the beacon of a sounder beacon
        {'A', 116, 0, true, false, true, true, false},
        {'A', 124, 1, false, true, false, true, false},
        {'A', 124, 0, false, false, true, true, false},  // 124 never has a volume
        {'A', 52, 0, false, false, true, true, false},   {'A', 74, 0, false, false, true, true, false},
        {'A', 75, 0, false, false, true, true, false},   {'A', 77, 0, false, false, true, true, false},
        {'A', 78, 0, false, false, true, true, false},   {'A', 34, 0, true, false, true, true, false},
        {'H', 112, 1, false, true, true, false, true},   {'H', 130, 1, false, true, true, false, true},
        {'H', 112, 0, true, false, true, false, true},   {'H', 116, 1, true, false, true, false, true},
        {'U', 84, 0, false, false, true, false, false},
    };
    // The project stays 'H' and the device stays type 113 for all rows. Only the argument of
    // SetProtocol, FDeviceType and the current sub-device record change, so a row needs no device
    // of its own type.
    MakeProject('H');
    const int device = AddDevice(113, 1);  // two sub-addresses to stand on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.protocol) + " type " + std::to_string(c.type) + "." + std::to_string(c.subAddress));
        // The sub-address reaches the form through the current record of the sub-device table, so
        // the cursor has to be on the right record before SetProtocol runs. If the move fails, the
        // later checks would judge the wrong sub-address, hence the assertion.
        ASSERT_TRUE(subs().GotoRecordAt(SubRecNo(device, c.subAddress), true));
        form->FDeviceType = c.type;
        // The form is shared by all rows. Without the reset, a group shown for one row could still
        // be visible in the next and make its check pass or fail for the wrong reason.
        form->ResetControls();
        // The box is ticked beforehand so that the tick itself can be tested. Where "Alert Output"
        // is not offered, as for 'A' 116 sub-address 1, SetProtocol must clear the tick as well as
        // disable the box; where it is offered, the tick must survive.
        form->chbAlertOutput->setChecked(true);
        form->SetProtocol(c.protocol);
        EXPECT_EQ(form->FProtocol, c.protocol);
        EXPECT_EQ(Shown(form->bevSounder), c.sounder);
        EXPECT_EQ(Shown(form->lblBeacon), c.beacon);
        EXPECT_EQ(form->chbAlertOutput->isEnabled(), c.alertEnabled);
        EXPECT_EQ(form->chbAlertOutput->isChecked(), c.alertEnabled);
        EXPECT_EQ(Shown(form->bevPollLed), c.pollLed);
        EXPECT_EQ(Shown(form->bevLoopSounder), c.loopSounder);
    }
}

// One form goes through the three protocols in turn and then back to 'A', so lists, captions and
// limits have to be replaced and not just filled once.
TEST_F(EditFrame, ProtocolSetUpFillsTheModeListsAndTheRange)
{
    MakeProject('H');
    const int device = AddDevice(11, 1);
    ASSERT_TRUE(subs().GotoRecordAt(SubRecNo(device, 0), true));
    form->FDeviceType = 11;
    struct Case {
        char protocol;
        QStringList modes;
        bool modesEditable;
    };
    const Case cases[] = {
        {'A', {"Mode 1", "Mode 2", "Mode 3", "Mode 4", "Mode 5"}, false},
        {'H', {"%/m Multi", "%/m Optical", "C Heat"}, false},
        {'U', {"High Sensitivity", "Medium High Sensitivity", "Medium Low Sensitivity", "Low Sensitivity"}, false},
    };
    // Entries left from the row before would show up in the count: 'H' after 'A' would list eight
    // modes (five and three) in place of three.
    for (const Case& c : cases) {
        form->ResetControls();
        form->SetProtocol(c.protocol);
        QStringList modes;
        for (int i = 0; i < form->cmbMultiModeDay->count(); ++i)
            modes << form->cmbMultiModeDay->itemText(i);
        // The day list is compared text by text and the night list by its length only.
        EXPECT_EQ(modes, c.modes) << c.protocol;
        EXPECT_EQ(form->cmbMultiModeNight->count(), c.modes.size());
        EXPECT_TRUE(form->cmbDaySens->isEditable() && form->cmbNightSens->isEditable());
        EXPECT_TRUE(form->cmbDaySens->isEnabled());
    }
    // The last row left the form set up for 'U', so the 'A' captions and limits checked here must
    // have been written again by this call.
    form->ResetControls();
    form->SetProtocol('A');
    EXPECT_EQ(form->lblUnits->text(), "Analogue Value");
    EXPECT_EQ(form->grpMinMax->title(), "Analogue Value");
    EXPECT_EQ(form->FDayMax, 70);
    EXPECT_EQ(form->FNightMin, 25);
    EXPECT_FALSE(form->chbFlashPollLed->isEnabled());

    // A point that is not on a loop gets the protocol mark 'z', which is none of the three loop
    // protocols, and the groups that belong to loop devices are hidden.
    form->SetupNonLoopPoint();
    EXPECT_EQ(form->FProtocol, 'z');
    EXPECT_FALSE(Shown(form->bevPollLed) || Shown(form->bevSounder) || Shown(form->bevLoopSounder));
}

TEST_F(EditFrame, PageOperationsShowTheirPageAndForgetTheRememberedAction)
{
    MakeProject('H');
    struct Case {
        const char* name;
        // The operation is a callable on the form, so that page functions with different arguments
        // fit in one table.
        std::function<void(TfrmEdit&)> op;
        std::vector<int> visible;  // of pages 0..5
        int active;
        // A pointer to member names the heading label without needing a form when the table is
        // built. It is null for the NAC page, where the headings are not checked.
        QLabel* TfrmEdit::*heading;
    };
    const Case cases[] = {
        {"input", [](TfrmEdit& f) { f.ShowInputPage(false); }, {0}, 0, &TfrmEdit::lblmsginput},
        {"input+sensor", [](TfrmEdit& f) { f.ShowInputPage(true); }, {0, 5}, 0, &TfrmEdit::lblmsginput},
        {"output", [](TfrmEdit& f) { f.ShowOutputPage(); }, {1}, 1, &TfrmEdit::lblmsgoutput},
        {"common", [](TfrmEdit& f) { f.ShowCommonPage(false, 3); }, {2}, 2, &TfrmEdit::lblmsg},
        {"nac", [](TfrmEdit& f) { f.ShowNacPage(); }, {3}, 3, nullptr},
        {"single output", [](TfrmEdit& f) { f.ShowDevicePropertiesOutput(true); }, {4}, 4, &TfrmEdit::lblmsgoutput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pages 0 and 5 are visible and an action is remembered before the operation runs. So
        // "input" has to take the sensor page away again, the others have to hide both, and
        // FInputActionIndex has to go from 3 back to -1.
        form->ShowInputPage(true);  // something else first
        form->FInputActionIndex = 3;
        c.op(*form);
        // Hidden pages are checked as well as visible ones, so a page left over from the
        // preparation fails the row.
        for (int page = 0; page <= 5; ++page)
            EXPECT_EQ(form->PageVisible(page), std::find(c.visible.begin(), c.visible.end(), page) != c.visible.end())
                << page;
        EXPECT_EQ(form->pgcEdit->currentIndex(), c.active);
        EXPECT_EQ(form->FInputActionIndex, -1);
        if (c.heading) {
            // Just one of the three headings may be visible, the one the row names.
            for (QLabel* h : {form->lblmsg, form->lblmsginput, form->lblmsgoutput})
                EXPECT_EQ(Shown(h), h == (*form).*c.heading);
        }
    }
    // The single-panel input page leaves the sensor page as it was.
    form->ShowInputPage(true);
    form->ShowDevicePropertiesInput(false, false);
    EXPECT_TRUE(form->PageVisible(TfrmEdit::pgSensor));
    EXPECT_FALSE(form->PageVisible(TfrmEdit::pgInput));

    // A single-panel common page: 16 zone buttons in place of the zone box.
    form->ShowCommonPage(true, 7);
    EXPECT_TRUE(Shown(form->radCommonZone));
    EXPECT_FALSE(Shown(form->grbZone));
    // Buttons count from 0 and zones from 1, so zone 7 is button 6.
    EXPECT_EQ(form->radCommonZone->ItemIndex(), 6);
    form->ShowCommonPage(true, 17);
    // Zone 17 has no button among the 16. The selection stays where zone 7 put it; it is neither
    // cleared nor moved to the last button.
    EXPECT_EQ(form->radCommonZone->ItemIndex(), 6);
}

TEST_F(EditFrame, ZoneIsKeptInRangeAsItIsTyped)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(0, 1));
    // Setting and typing treat a zone past the end differently: SetZone(501) shows 0, while 501
    // typed in the table below becomes 500. 500 is the highest zone accepted here.
    form->SetZone(501);
    EXPECT_EQ(form->speZone->text(), "0");
    form->SetZone(500);
    EXPECT_EQ(form->speZone->text(), "500");
    EXPECT_EQ(form->GetZone(), 500);

    // strictOk is the result of ValidateZone(true) on the text left after correction, not on the
    // text typed. "17" in product mode 1 is therefore valid, because it has already become "16".
    struct Case {
        const char* typed;
        uint8_t productMode;
        const char* shown;
        bool strictOk;
    };
    // The upper limit is 16 in product mode 1 and 500 in mode 0, and numbers outside the range
    // move to the nearest end. Empty text and "x" are left as typed, so that a user can go on
    // typing, and are refused only by the strict validation.
    const Case cases[] = {
        {"17", 1, "16", true}, {"16", 1, "16", true}, {"0", 1, "0", true}, {"501", 0, "500", true},
        {"-3", 0, "0", true},  {"", 0, "", false},     {"x", 0, "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The mode is a global and is switched without making a new project, so the limit has to
        // be read when the text changes.
        gProductMode = c.productMode;
        Show([&](TfrmEdit& f) {
            // Focus visits the zone box and then leaves it. When the text is corrected, the focus
            // has to come back, and that check would mean nothing if the box still had it.
            f.speZone->setFocus();
            f.cmbLocation->setFocus();
            f.speZone->setText(QLatin1String(c.typed));
            EXPECT_EQ(f.speZone->text(), QLatin1String(c.shown));
            if (QString(c.typed) != c.shown) {
                EXPECT_EQ(f.focusWidget(), f.speZone);
            }
            EXPECT_EQ(f.ValidateZone(true), c.strictOk);
            // The callback has to close the form itself, since Show gives back a result only once
            // the form has been closed.
            f.cmdCancel->click();
        });
    }
    form->speZone->setText(QStringLiteral("-1"));
    EXPECT_EQ(form->GetZone(), 0);  // corrected as it was set
}

// The show steps, each a row: the point, and what the show leaves.
struct ShowCase {
    const char* name;
    char protocol;
    uint8_t productMode;
    int type;
    int subAddress;
    // Runs after the point is loaded and before the form is shown. It sets a state that the show
    // has to override, such as the call-point LED on a sensor, or one that it has to pick up, such
    // as a chosen action.
    std::function<void(TfrmEdit&)> beforeShow;
    // Runs while the form is open; the loop presses Cancel afterwards, so a check must not close
    // the form.
    std::function<void(TfrmEdit&)> check;
};

TEST_F(EditFrame, ShowStepsSetUpThePointsGroups)
{
    const auto none = [](TfrmEdit&) {};
    const ShowCase cases[] = {
        // 2-4: call-point polling LED and the caption panel beside it.
        {"H call point keeps its LED", 'H', 0, 0, 0, none,
         [](TfrmEdit& f) {
             EXPECT_TRUE(Shown(f.grbLedFlashDev));
             EXPECT_EQ(f.pnlhideExt->maximumWidth(), 263);
         }},
        {"H sensor has none", 'H', 0, 11, 0, [](TfrmEdit& f) { f.SetCallPointLedFlash(true); },
         [](TfrmEdit& f) {
             EXPECT_FALSE(Shown(f.grbLedFlashDev) || Shown(f.chbCPLedFlash) || Shown(f.bevSounderOff));
             // The caption panel takes the width its neighbour leaves: 370 with nothing beside it,
             // 263 beside the LED group and 220 beside the zone disablement group.
             EXPECT_EQ(f.pnlhideExt->maximumWidth(), 370);
         }},
        {"A call point 33 has none", 'A', 0, 33, 0, none, [](TfrmEdit& f) { EXPECT_FALSE(Shown(f.grbLedFlashDev)); }},
        {"A call point 27 keeps it", 'A', 0, 27, 0, none, [](TfrmEdit& f) { EXPECT_TRUE(Shown(f.grbLedFlashDev)); }},
        {"U call point 86 shows it", 'U', 0, 86, 0, none,
         [](TfrmEdit& f) {
             EXPECT_TRUE(Shown(f.grbLedFlashDev) && Shown(f.chbCPLedFlash));
             EXPECT_EQ(f.pnlhideExt->maximumWidth(), 263);
         }},
        {"zone disablement input narrows the caption", 'H', 0, 5, 1, [](TfrmEdit& f) { f.grbIncludeZonal->show(); },
         [](TfrmEdit& f) { EXPECT_EQ(f.pnlhideExt->maximumWidth(), 220); }},
        // 4, 10: no sensor page for radio devices and the radio-linked detector.
        {"U radio sensor", 'U', 0, 91, 0, none, [](TfrmEdit& f) { EXPECT_FALSE(f.PageVisible(TfrmEdit::pgSensor)); }},
        {"U wired sensor", 'U', 0, 84, 0, none, [](TfrmEdit& f) { EXPECT_TRUE(f.PageVisible(TfrmEdit::pgSensor)); }},
        {"radio-linked detector", 'A', 0, 60, 0, none,
         [](TfrmEdit& f) { EXPECT_FALSE(f.PageVisible(TfrmEdit::pgSensor)); }},
        // 5, 6: the fault delay group and the sounder-off time.
        {"POM common", 'H', 0, 115, 0, none, [](TfrmEdit& f) { EXPECT_TRUE(Shown(f.grbPOMFault)); }},
        {"sounder 114", 'H', 0, 114, 0, none,
         [](TfrmEdit& f) {
             EXPECT_FALSE(Shown(f.grbPOMFault));
             EXPECT_TRUE(Shown(f.bevSounderOff));
             EXPECT_EQ(f.speSounderOff->text(), "60");  // a stored 75 shows as the most the box holds
             // The getter still gives the stored 75 although the box shows 60, so opening the
             // point does not shorten its time.
             EXPECT_EQ(f.GetSounderOff(), 75);
         }},
        // 8, 9: location completion and focus.
        {"location", 'H', 0, 0, 0, none,
         [](TfrmEdit& f) {
             EXPECT_NE(f.cmbLocation->completer(), nullptr);
             // An editable combo box contains a line edit, and either of the two may be reported
             // as the focus widget.
             EXPECT_TRUE(f.focusWidget() == f.cmbLocation || f.focusWidget() == f.cmbLocation->lineEdit());
         }},
        // 11, 13, 15: single-panel projects.
        {"single-panel A sensor", 'A', 1, 34, 0, [](TfrmEdit& f) { f.SetDaySensitivity(0); },
         [](TfrmEdit& f) {
             EXPECT_FALSE(Shown(f.lblDay) || Shown(f.grpMinMax) || Shown(f.pnlVol) || Shown(f.lblYorvNote1));
             // The sensitivity was set to 0 before the show, so "55" comes from the show step,
             // which also locks the box.
             EXPECT_EQ(f.cmbDaySens->currentText(), "55");
             EXPECT_FALSE(f.cmbDaySens->isEnabled());
             EXPECT_EQ(f.radZone->maximumHeight(), 201);
         }},
        {"single-panel call point", 'H', 1, 0, 0, none, [](TfrmEdit& f) { EXPECT_FALSE(f.radInputAct->isEnabled()); }},
        // 14: the single-panel action the where-used rule returns to.
        {"single-panel input", 'H', 1, 3, 0, [](TfrmEdit& f) { f.radInputAct->SetItemIndex(2); },
         [](TfrmEdit& f) { EXPECT_EQ(f.FSingleInputActionIndex, 2); }},
        // 21: the caption of the polling LED.
        {"no-flash sensor", 'H', 0, 80, 0, none, [](TfrmEdit& f) { EXPECT_EQ(f.chbFlashPollLed->text(), "No Flash"); }},
        {"flash sensor", 'H', 0, 11, 0, none, [](TfrmEdit& f) { EXPECT_EQ(f.chbFlashPollLed->text(), "Flash"); }},
        // 22: the pull station offers "Fire" and "Technical Alarm" only.
        {"pull station", 'H', 0, 99, 0, none,
         [](TfrmEdit& f) {
             for (int i = 0; i < f.radAction->Count(); ++i)
                 EXPECT_EQ(f.radAction->Button(i)->isEnabled(), i == 0 || i == 3) << i;
         }},
        // 23: a sensor's fixed action is "Fire", remembered as such.
        {"sensor action", 'H', 0, 11, 0, none,
         [](TfrmEdit& f) {
             EXPECT_EQ(f.radAction->ItemIndex(), 0);
             EXPECT_EQ(f.FInputActionIndex, 0);
         }},
        // 24: the wireless input and output modules.
        {"wireless input", 'U', 0, 95, 0, none,
         [](TfrmEdit& f) {
             EXPECT_EQ(f.pgcEdit->currentIndex(), TfrmEdit::pgInput);
             EXPECT_EQ(f.radLatch->ItemIndex(), 0);
             EXPECT_FALSE(f.radLatch->isEnabled());
         }},
        {"wireless output", 'U', 0, 96, 0, none, [](TfrmEdit& f) { EXPECT_EQ(f.pgcEdit->currentIndex(), TfrmEdit::pgOutput); }},
        // 25: "Alert Output" on 'U' loops, and where the units label goes.
        {"U relay", 'U', 0, 100, 0, none,
         [](TfrmEdit& f) {
             EXPECT_FALSE(f.chbAlertOutput->isEnabled());
             // The label is moved to another parent, so its place is checked through parentWidget
             // and not through visibility.
             EXPECT_EQ(f.lblUnits->parentWidget(), f.pnlMove);
         }},
        {"U sounder output", 'U', 0, 88, 0, none, [](TfrmEdit& f) { EXPECT_FALSE(f.chbAlertOutput->isEnabled()); }},
        {"U base sounder", 'U', 0, 101, 0, none, [](TfrmEdit& f) { EXPECT_FALSE(f.chbAlertOutput->isEnabled()); }},
        {"U input", 'U', 0, 89, 0, none, [](TfrmEdit& f) { EXPECT_TRUE(f.chbAlertOutput->isEnabled()); }},
        // 26: the mode panel in the sensitivity group.
        {"U heat", 'U', 0, 107, 0, none,
         [](TfrmEdit& f) {
             // The two panels change places: a heat sensor shows the mode panel and hides the
             // sensitivity values.
             EXPECT_TRUE(Shown(f.pnlPlaceHolder));
             EXPECT_FALSE(Shown(f.pnlSensitivityValues));
         }},
        {"U optical", 'U', 0, 83, 0, none, [](TfrmEdit& f) { EXPECT_FALSE(Shown(f.pnlPlaceHolder)); }},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProject(c.protocol, c.productMode);
        const int device = AddDevice(c.type, 1);
        // The value must be in the record before FillLoopPoint, which loads the form from it. 75
        // is chosen to be above the 60 the box can hold.
        if (c.type == 114)
            Sub(device).DaySensitivity = 75;
        FillLoopPoint(device, c.subAddress);
        c.beforeShow(*form);
        Show([&c](TfrmEdit& f) {
            c.check(f);
            f.cmdCancel->click();
        });
        // GoogleTest runs these once around the whole test, so the loop calls them itself to give
        // the next row a new form and project. The SetUp after the last row leaves a fixture for
        // the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(EditFrame, OutputNoteNamesWhatAChannelOrAlarmContactDoesWithADisablement)
{
    MakeProject('H');
    TLocalIO& lio = *nodes().FLocalIO;
    // FindType moves the table's cursor, so FRecNo has to be copied before the next search
    // overwrites it.
    ASSERT_TRUE(lio.FindType(0, 17));
    const int alarmContact = lio.FRecNo;
    ASSERT_TRUE(lio.FindType(0, 14));
    const int relay = lio.FRecNo;
    struct Case {
        int localIO;
        int marker;
        const char* starts;
        bool shown;
    };
    // The first and last rows use the same relay and differ only in the marker, which decides both
    // the text and whether it is shown. Marker 2 shows the note for the alarm contact but not for
    // the relay.
    const Case cases[] = {
        {relay, 1, "Note : Action will operate when a disablement", true},
        {alarmContact, 2, "Note : Alarm contact will operate when a disablement", true},
        {relay, 2, "Note : Default action is 0.5 second pulse on every fresh fire event", false},
    };
    for (const Case& c : cases) {
        FillLocalIO(c.localIO);
        // The marker is set after the point is loaded and before the show, which is when the note
        // is chosen.
        form->FPointMarker = c.marker;
        Show([&c](TfrmEdit& f) {
            // The text is checked even in the row where the label stays hidden.
            EXPECT_TRUE(f.lblRelay2->text().startsWith(QLatin1String(c.starts))) << f.lblRelay2->text().toStdString();
            EXPECT_EQ(Shown(f.lblRelay2), c.shown);
            f.cmdCancel->click();
        });
    }
}

TEST_F(EditFrame, TypeChoicesOpenOnlyForUnusedPointsOfLiteProjects)
{
    struct Case {
        bool lite;
        bool used;
        bool open;
    };
    // The choices open only when both conditions hold: the project is lite and nothing uses the
    // point. Each of the two closed rows breaks one condition.
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lite) + std::to_string(c.used));
        MakeProject('H');
        host.lite = c.lite;
        const int device = AddDevice(3, 1);
        if (c.used) {
            ASSERT_TRUE(net.AddAction(QStringLiteral("Uses it")));
            // An entry uses a point by holding its sub-device record number in one of its input
            // slots. The slot is filled in the record buffer, and Post then stores it.
            net.FActions->FRecord.InputDevices.Set(0, SubRecNo(device, 0));
            net.FActions->Post();
        }
        FillLoopPoint(device);
        Show([](TfrmEdit& f) { f.cmdCancel->click(); });
        // These are read after Cancel, so the enabled state must also outlast the closing of the
        // form.
        EXPECT_EQ(form->radIType->isEnabled(), c.open);
        EXPECT_EQ(form->radouttype->isEnabled(), c.open);
        // Asked once, without the list.
        EXPECT_EQ(host.searches, 1);
        EXPECT_EQ(host.listsShown, 0);
        // The counter is cleared by hand because the next row again expects exactly one search.
        host.searches = 0;
        host.lite = false;
        TearDown();
        SetUp();
    }
}

TEST_F(EditFrame, CloseGivesTheOptionsBackTheirStateAndRunsChangeAddressOnRequest)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(112, 1));
    const int result = Show([](TfrmEdit& f) {
        // The options are disabled from inside the open form, as a rule might do while a point is
        // edited. Closing has to enable them again, or the next point opened in the same form
        // would find them locked.
        f.grpnac->show();
        f.chbSilencable->setEnabled(false);
        f.chbEvacuatable->setEnabled(false);
        f.radAction->setEnabled(false);
        f.cmdChange->click();
        f.cmdCancel->click();
    });
    // The result is that of Cancel even though cmdChange was pressed first, and the change of
    // address is still asked for exactly once.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(host.changeAddress, 1);
    EXPECT_TRUE(form->radAction->isEnabled());
    EXPECT_TRUE(form->chbSilencable->isEnabled() && form->chbEvacuatable->isEnabled());
    EXPECT_FALSE(Shown(form->lblBeacon));
}

}  // namespace
