// The point editor's output settings: stage and extinguishant delays, the exclusion between the
// ordinary options and the extinguishant group, "Alert Output", the second delay, strobe and
// auxiliary power, the NAC page, sounder volumes, and the powered output module's words.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "model/WDevice.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "platform/RadioGroup.h"
#include "tests/editors/EditFixture.h"

namespace {

using EditOutput = EditFixture;

// Collects the texts in list order, so that a comparison also catches a wrong order or an extra
// entry.
QStringList Items(const QComboBox* c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// A panel output of the project's first panel, filled as the dispatcher fills it.
int FirstPanelOutput(TLocalIO& lio)
{
    // Leaves the cursor on the record it returns; -1 means that the node has no output.
    lio.FindFirstOfNode(0);
    do {
        if (lio.FRecord.IsOutput)
            return lio.FRecNo;
    } while (lio.FindNextOfNode(0));
    return -1;
}

// A whole number of half minutes from 0 to 10 minutes gives twice the minutes: 2.5 gives 5.
// Everything else gives 0 without rounding: 2.4 would be 4.8, and 10.5 would be 21, past the last
// entry, 20. Index 0 can therefore mean "none" as well as "not in the list".
TEST(EditOutputDelay, StageIndexIsTheHalfMinuteOrNone)
{
    const std::pair<float, int> cases[] = {{0.0f, 0},  {0.5f, 1},  {1.0f, 2},  {2.5f, 5},   {2.4f, 0},
                                           {10.0f, 20}, {10.5f, 0}, {-0.5f, 0}, {0.25f, 0}, {9.5f, 19}};
    for (const auto& [minutes, index] : cases)
        EXPECT_EQ(TfrmEdit::DelayToStageIndex(minutes), index) << minutes;
}

// What the list shows and what the form returns are two things: a stored delay that has no entry
// shows as "0", yet is returned unchanged until the user picks another.
TEST_F(EditOutput, StageDelaysShowTheirEntryAndKeepWhatTheListLacks)
{
    MakeProject('H');
    TLocalIO& lio = *nodes().FLocalIO;
    const int output = FirstPanelOutput(lio);
    ASSERT_GE(output, 0);
    FillLocalIO(output);
    TfrmEdit& f = *form;
    EXPECT_EQ(f.cmbStageOne->count(), 21);
    EXPECT_EQ(f.cmbStageOne->itemText(0), "0");
    EXPECT_EQ(f.cmbStageOne->itemText(20), "10.0");
    // Needed for the stage 2 cases, since a second delay exists only for a silenceable output.
    f.chbSilencable->setChecked(true);

    struct Case {
        int stage;
        float stored;
        QString shown;
        double got;
    };
    // 2.4 is stored as a float, and its nearest float is not the double 2.4; the expected value is
    // therefore double(2.4f), which shows that the stored value comes back untouched.
    const Case cases[] = {{1, 2.5f, "2.5", 2.5}, {1, 2.4f, "0", double(2.4f)}, {2, 3.0f, "3.0", 3.0},
                          {2, 12.0f, "0", 12.0}, {1, 0.0f, "0", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        f.SetOutputDelay(c.stage, c.stored);
        EXPECT_EQ((c.stage == 1 ? f.cmbStageOne : f.cmbStageTwo)->currentText(), c.shown);
        EXPECT_EQ(f.GetOutputDelay(c.stage), c.got);
    }
    f.SetOutputDelay(1, 2.4f);
    // Picking entry 3 drops the kept 2.4, and the delay is then 3 half minutes, 1.5.
    f.cmbStageOne->setCurrentIndex(3);
    EXPECT_EQ(f.GetOutputDelay(1), 1.5);

    // Only a silenceable output has a second delay.
    f.SetOutputDelay(2, 3.0f);
    // Unchecking does not merely hide the second delay: its list goes back to entry 0, and the 3.0
    // set just before is no longer returned.
    f.chbSilencable->setChecked(false);
    EXPECT_EQ(f.cmbStageTwo->currentIndex(), 0);
    EXPECT_FALSE(f.cmbStageTwo->isEnabled());
    EXPECT_FALSE(Shown(f.pnlstage2));
    EXPECT_EQ(f.GetOutputDelay(2), 0.0);
    f.chbSilencable->setChecked(true);
    EXPECT_TRUE(f.cmbStageTwo->isEnabled() && Shown(f.pnlstage2));
}

// The same two delays on an output of type 1, where stage 1 is a list of delays and stage 2 a
// typed duration, both in seconds. They count only while "Extinguishant Output" or the technical
// alarm is checked.
TEST_F(EditOutput, ExtinguishantDelayAndDurationOfAnAAFOutput)
{
    MakeProject('H');
    TLocalIO& lio = *nodes().FLocalIO;
    const int output = FirstPanelOutput(lio);
    // The type must be posted before the fill, since it decides which groups the form shows.
    lio.GotoRecord(output);
    lio.FRecord.OutputType = 1;
    lio.Post();
    FillLocalIO(output);
    TfrmEdit& f = *form;
    Show([](TfrmEdit& shown) {
        EXPECT_FALSE(Shown(shown.bevOptions));
        EXPECT_TRUE(Shown(shown.grpext));
        EXPECT_FALSE(Shown(shown.bevDelay));
        EXPECT_FALSE(shown.chbSilencable->isChecked() || shown.chbSilencable->isEnabled());
        EXPECT_EQ(shown.lblnote->text(), "Note : Check Extinguishant Output to Enable Delay");
        shown.cmdCancel->click();
    });

    // Neither "Tech. Alarm Output" nor "Extinguishant Output": nothing is set.
    f.SetOutputDelay(1, 15);
    // The 15 was ignored and the list still stands at 30. The check box must therefore be set
    // before the delays, as the next line does.
    EXPECT_EQ(f.cmbExtD->currentText(), "30");
    f.chkEXOut->setChecked(true);
    EXPECT_TRUE(f.cmbExtD->isEnabled() && f.cmbExtD2->isEnabled());

    struct Case {
        int stage;
        float stored;
        QString shown;
        double got;
    };
    // A value the control cannot show is still returned as stored: 17 has no entry and leaves the
    // list blank, 0 appears as the usual 120, and 150.4 appears as 150. 95 needs no entry, because
    // the duration is a text box.
    const Case cases[] = {{1, 15, "15", 15}, {1, 17, "", 17}, {2, 0, "120", 0}, {2, 150.4f, "150", double(150.4f)},
                          {2, 95, "95", 95}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        f.SetOutputDelay(c.stage, c.stored);
        EXPECT_EQ(c.stage == 1 ? f.cmbExtD->currentText() : f.cmbExtD2->text(), c.shown);
        EXPECT_EQ(f.GetOutputDelay(c.stage), c.got);
    }
    // Typed text takes the place of the kept 95.
    f.cmbExtD2->setText(QStringLiteral("200"));
    EXPECT_EQ(f.GetOutputDelay(2), 200);
    // Without the check box both getters return 0, although the boxes still held values.
    f.chkEXOut->setChecked(false);
    EXPECT_FALSE(f.cmbExtD->isEnabled() || f.cmbExtD2->isEnabled());
    EXPECT_EQ(f.GetOutputDelay(1), 0);
    EXPECT_EQ(f.GetOutputDelay(2), 0);
}

// Goes through one long sequence on a single form, so each step starts from the state the previous
// one left. Inserting or moving a click changes what the later ones toggle.
TEST_F(EditOutput, OptionsAndExtinguishantChecksExcludeEachOtherOnceShown)
{
    MakeProject('H');
    FillLocalIO(FirstPanelOutput(*nodes().FLocalIO));
    // While the dispatcher fills the form, both may be set.
    form->chbDefRing->setChecked(true);
    // With the exclusion already active, this would clear chbDefRing. It has to wait until the
    // form is shown, or filling a record with both set would lose one of them.
    form->chkEX1stAl->setChecked(true);
    EXPECT_TRUE(form->chbDefRing->isChecked() && form->chkEX1stAl->isChecked());
    Show([](TfrmEdit& f) {
        // chkEXOut is in neither list, because it excludes both the ordinary options and the stage
        // checks and is looked at separately.
        const std::vector<QCheckBox*> ordinary = {f.chbEvacuatable, f.chbDefRing, f.chbPreAlarmOutput, f.chbFaultOutput,
                                                  f.chbAlertOutput, f.chbTechAlarmOutput, f.chbSecurity};
        const std::vector<QCheckBox*> stages = {f.chkEX1stCo, f.chkEX2ndCo, f.chkEX1stAl, f.chkEX2ndAl};
        const auto checked = [](const std::vector<QCheckBox*>& boxes) {
            int n = 0;
            for (QCheckBox* b : boxes)
                n += b->isChecked();
            return n;
        };
        // A stage check clears the options and the other extinguishant checks.
        f.chbDefRing->setChecked(true);
        // Set by the program and not clicked, and the exclusion works all the same.
        f.chkEXOut->setChecked(true);
        EXPECT_EQ(checked(ordinary), 0);
        f.chkEX2ndCo->click();
        EXPECT_TRUE(f.chkEX2ndCo->isChecked());
        EXPECT_FALSE(f.chkEXOut->isChecked() || f.chkEX1stAl->isChecked());
        // "Extinguishant Output" clears the stage checks.
        f.chkEXOut->click();
        EXPECT_EQ(checked(stages), 0);
        EXPECT_TRUE(f.chkEXOut->isChecked());
        // An ordinary option clears every extinguishant check; unchecking one clears the options too.
        f.chbEvacuatable->click();
        EXPECT_FALSE(f.chkEXOut->isChecked());
        f.chbSecurity->click();
        // The first click checks the box and clears chbSecurity; the second unchecks it again, and
        // the options must still be clear.
        f.chkEX1stCo->click();
        f.chkEX1stCo->click();
        EXPECT_EQ(checked(ordinary), 0);
        // "(Classified as Sounder)" marks an evacuating, silenceable output.
        f.chbSilencable->setChecked(true);
        // The steps above left chbEvacuatable unchecked, so this click checks it and the next one
        // clears it. The label needs both this option and chbSilencable.
        f.chbEvacuatable->click();
        EXPECT_TRUE(Shown(f.lblclasssounder));
        f.chbEvacuatable->click();
        EXPECT_FALSE(Shown(f.lblclasssounder));
        f.cmdCancel->click();
    });
}

// While "Alert Output" is checked, four other options are cleared and locked; chbEvacuatable is
// not among them and stays usable.
TEST_F(EditOutput, AlertOutputStandsAlone)
{
    MakeProject('H');
    FillLocalIO(FirstPanelOutput(*nodes().FLocalIO));
    Show([](TfrmEdit& f) {
        const std::vector<QCheckBox*> others = {f.chbPreAlarmOutput, f.chbTechAlarmOutput, f.chbFaultOutput, f.chbSecurity};
        // Starts from unchecked, so that the four others are free to be set and the click below
        // really turns the option on.
        f.chbAlertOutput->setChecked(false);
        for (QCheckBox* b : others)
            b->setChecked(true);
        f.chbAlertOutput->click();
        for (QCheckBox* b : others)
            EXPECT_FALSE(b->isChecked() || b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(Shown(f.pnlAlertNote));
        EXPECT_TRUE(f.chbEvacuatable->isEnabled());
        // Unchecking gives the four boxes back to the user. Only their being enabled is checked
        // here, not whether their old checks return.
        f.chbAlertOutput->click();
        for (QCheckBox* b : others)
            EXPECT_TRUE(b->isEnabled());
        EXPECT_FALSE(Shown(f.pnlAlertNote));
        f.cmdCancel->click();
    });
}

// The group beside the strobe has two uses. On a variant panel with the strobe checked it offers
// five sync protocols; otherwise it offers the four auxiliary supply choices with their notes.
TEST_F(EditOutput, StrobeOfAVariantPanelOffersTheSyncProtocols)
{
    struct Case {
        bool variant;
        QString caption;
        QString first;
        bool notes;
    };
    const Case cases[] = {{true, "Sync Protocol", "None", false}, {false, "Aux 24V DC", "OFF", true}};
    for (const Case& c : cases) {
        MakeProject('H', 0, c.variant);
        FillLocalIO(FirstPanelOutput(*nodes().FLocalIO));
        TfrmEdit& f = *form;
        f.grpStrobe->show();
        // Both checks are needed before chkStrobeSilence appears.
        f.chbSilencable->setChecked(true);
        f.chkStrobe->setChecked(true);
        EXPECT_EQ(f.grpnac->title(), c.caption);
        EXPECT_EQ(f.cmbnacaux->currentText(), c.first);
        EXPECT_EQ(f.cmbnacaux->count(), c.variant ? 5 : 4);
        EXPECT_EQ(Shown(f.lblNacAuxNotes.front()), c.notes);
        EXPECT_TRUE(Shown(f.chkStrobeSilence));
        // Checked first, to show that losing the silenceable option also unchecks this box and
        // does not only hide it.
        f.chkStrobeSilence->setChecked(true);
        f.chbSilencable->setChecked(false);
        EXPECT_FALSE(Shown(f.chkStrobeSilence) || f.chkStrobeSilence->isChecked());
        f.chkStrobe->setChecked(false);
        // Without the strobe, the variant panel too goes back to the auxiliary supply caption.
        EXPECT_EQ(f.grpnac->title(), "Aux 24V DC");
        TearDown();
        SetUp();
    }
}

// Each setup must leave enabled exactly the controls of its own channel and disable the other
// choices, whatever was enabled before.
TEST_F(EditOutput, NacSetupsEnableOnlyTheirOwnChoices)
{
    MakeProject('H');
    FillLocalIO(FirstPanelOutput(*nodes().FLocalIO));
    TfrmEdit& f = *form;
    f.ShowNacPage();
    const std::vector<QWidget*> all = {f.rad12A, f.rad12B, f.chk12Temp, f.rad34A, f.rad34B,
                                       f.chk34Temp, f.radAuxon, f.radAuxoff, f.radCommonYes, f.radCommonNo};
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<QWidget*> enabled;
        bool locationEnabled;
    };
    // Channel types 10 and 11 are the class and temporal choice of outputs 1-2, and 12 and 13 the
    // same for outputs 3-4. Only the input keeps the location box enabled.
    const Case cases[] = {
        {"input", [&f] { f.SetupNacInput(); }, {}, true},
        {"outputs 1-2 class", [&f] { f.SetupNacOutput(10); }, {f.rad12A, f.rad12B}, false},
        {"outputs 1-2 temporal", [&f] { f.SetupNacOutput(11); }, {f.chk12Temp}, false},
        {"outputs 3-4 class", [&f] { f.SetupNacOutput(12); }, {f.rad34A, f.rad34B}, false},
        {"outputs 3-4 temporal", [&f] { f.SetupNacOutput(13); }, {f.chk34Temp}, false},
        {"common", [&f] { f.SetupNacCommon(); }, {f.radCommonYes, f.radCommonNo}, false},
        {"aux", [&f] { f.SetupNacAux(); }, {f.radAuxon, f.radAuxoff}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is enabled and the zone group shown before each setup, so that a control
        // found disabled or hidden was changed by this setup and not by the one before.
        for (QWidget* w : all)
            w->setEnabled(true);
        f.grbZone->show();
        c.setup();
        for (QWidget* w : all)
            EXPECT_EQ(w->isEnabled(), std::find(c.enabled.begin(), c.enabled.end(), w) != c.enabled.end())
                << w->objectName().toStdString();
        EXPECT_FALSE(Shown(f.grbZone));
        EXPECT_EQ(f.cmbLocation->isEnabled(), c.locationEnabled);
    }
    // Another output channel type leaves class and temporal choices as they were.
    for (QWidget* w : all)
        w->setEnabled(true);
    // Type 9 matches none of the four class and temporal setups, so those controls keep the state
    // given above, but the auxiliary and common choices are still disabled.
    f.SetupNacOutput(9);
    EXPECT_TRUE(f.rad12A->isEnabled() && f.chk34Temp->isEnabled());
    EXPECT_FALSE(f.radAuxon->isEnabled() || f.radCommonYes->isEnabled());
}

// Covers which list is offered, which entry is shown and what is stored. The form is filled only
// through FillVolumeList here, and the whole list is compared, including the order.
TEST_F(EditOutput, VolumeListsByProtocolTypeAndProjectKeepAVolumeTheyLack)
{
    MakeProject('H');
    const QStringList aList = {"60", "70", "74", "78", "82", "86", "92"};
    const QStringList yorvList = {"70", "78", "81", "85", "88", "91", "93", "94", "95", "98"};
    const QStringList beaconList = {"50", "55", "60", "70", "78", "80", "85", "88", "90", "93", "94", "95", "98"};
    const QStringList otherList = {"70", "78", "80", "85", "88", "90", "93", "94", "95", "98"};
    struct Case {
        const char* name;
        char protocol;
        bool singlePanel;
        int type;
        int stored;
        int panelDefault;
        QStringList list;  // without the default entry
        QString shown;
        int got;
    };
    // Where there is a default entry, it comes last and stands for a stored 0, so GetVolume
    // returns 0 and not the number shown. In the general list a panel default below 70 is raised:
    // 60 becomes "(Def.) 70", while the base sounder beacon keeps 60. Type 114 has no default
    // entry: 0 shows 100 but stays 0. A volume not in the list, such as 77, selects nothing and is
    // returned as stored.
    const Case cases[] = {
        {"A default", 'A', false, 116, 0, 74, aList + QStringList{"(Def.) 74"}, "(Def.) 74", 0},
        {"A listed", 'A', false, 116, 78, 74, aList + QStringList{"(Def.) 74"}, "78", 78},
        {"A single-panel", 'A', true, 116, 86, 74, aList + QStringList{"(Def.) 74"}, "86", 86},
        {"single-panel", 'H', true, 112, 81, 78, yorvList + QStringList{"(Def.) 78"}, "81", 81},
        {"base sounder beacon", 'H', false, 113, 0, 60, beaconList + QStringList{"(Def.) 60"}, "(Def.) 60", 0},
        {"other default at least 70", 'H', false, 6, 0, 60, otherList + QStringList{"(Def.) 70"}, "(Def.) 70", 0},
        {"other listed", 'H', false, 6, 93, 80, otherList + QStringList{"(Def.) 80"}, "93", 93},
        {"114 default is 100, 0 kept", 'H', false, 114, 0, 80, {"90", "95", "98", "100", "102"}, "100", 0},
        {"114 listed", 'H', false, 114, 102, 80, {"90", "95", "98", "100", "102"}, "102", 102},
        {"unlisted kept", 'H', false, 6, 77, 80, otherList + QStringList{"(Def.) 80"}, "", 77},
        {"single-panel unlisted kept", 'H', true, 6, 60, 80, yorvList + QStringList{"(Def.) 80"}, "", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->FillVolumeList(c.stored, c.panelDefault, c.type, c.singlePanel, c.protocol);
        // A single-panel project has a list of its own, except under protocol 'A', which uses
        // cmbVolume in both kinds of project.
        const QComboBox* list = c.singlePanel && c.protocol != 'A' ? form->cmbYorvDB : form->cmbVolume;
        EXPECT_EQ(Items(list), c.list);
        EXPECT_EQ(list->currentText(), c.shown);
        // A single-panel project passes type 0, so the volume must come back without the help of
        // the type.
        EXPECT_EQ(form->GetVolume(c.singlePanel, c.singlePanel ? 0 : c.type, c.protocol), c.got);
    }
    // A choice is stored as chosen; the default entry stores 0.
    form->FillVolumeList(77, 80, 6, false, 'H');
    // Entry 3 is 85. Entry 10 follows the ten volumes and is the default, so it stores 0. In both
    // cases the kept 77 is gone.
    form->cmbVolume->setCurrentIndex(3);
    EXPECT_EQ(form->GetVolume(false, 6, 'H'), 85);
    form->cmbVolume->setCurrentIndex(10);
    EXPECT_EQ(form->GetVolume(false, 6, 'H'), 0);
    form->FillVolumeList(0, 80, 114, false, 'H');
    form->cmbVolume->setCurrentIndex(2);
    EXPECT_EQ(form->GetVolume(false, 114, 'H'), 98);
}

// The colour group stays hidden until a colour is set. The text and the sample colour are
// refreshed by cmbLEDColourChange, which the test calls itself.
TEST_F(EditOutput, LedColourShowsItsMeaning)
{
    MakeProject('H');
    FillLocalIO(FirstPanelOutput(*nodes().FLocalIO));
    TfrmEdit& f = *form;
    EXPECT_FALSE(Shown(f.bevLEDColour));
    f.SetLEDColour(2);
    EXPECT_TRUE(Shown(f.bevLEDColour));
    EXPECT_EQ(f.GetLEDColour(), 2);
    f.cmbLEDColourChange();
    EXPECT_EQ(f.lblLED->text(), "Indication of the supply of power");
    EXPECT_EQ(f.LEDSh->palette().color(QPalette::Window), QColor(0, 0xFF, 0));
    // List index 2 is not colour value 2: SetLEDColour(2) above led to the power supply text,
    // while index 2 leads to the fault warnings.
    f.cmbLEDColour->setCurrentIndex(2);
    f.cmbLEDColourChange();
    EXPECT_TRUE(f.lblLED->text().startsWith("Fault warnings"));
}

// The module's settings are spread over two records. Sub-address 0 holds the current limit in
// DaySensitivity and the monitor and reset flags in NightSensitivity. Sub-address 1 holds the
// duration in DaySensitivity, or in NightSensitivity when Data1 is 1 for single shot. The tests
// edit sub-address 1 and check both.
class EditPOM : public EditFixture {
protected:
    int device = -1;
    // The base SetUp must run first, as the project and the device are made in what it prepares.
    void SetUp() override
    {
        EditFixture::SetUp();
        MakeProject('H');
        device = AddDevice(115, 1);
    }
    // Opens sub-address 1, lets `choose` set the form, presses OK.
    void OKOnOutput(const std::function<void(TfrmEdit&)>& choose)
    {
        FillLoopPoint(device, 1);
        EXPECT_EQ(Show([&choose](TfrmEdit& f) {
                      choose(f);
                      f.cmdOK->click();
                  }),
                  mrOk);
    }
    // What the form shows when the output is opened again.
    void Reopen(const std::function<void(TfrmEdit&)>& look)
    {
        // Fills from the records again, so `look` sees what was stored and not what the last edit
        // left in the controls. Cancel then keeps the look from writing.
        FillLoopPoint(device, 1);
        Show([&look](TfrmEdit& f) {
            look(f);
            f.cmdCancel->click();
        });
    }
};

// Stores each list entry, checks the words, and opens the form again to see the same entry. This
// shows that no two entries share a stored value.
TEST_F(EditPOM, DurationAndLimitRoundTripOverEveryEntry)
{
    for (int entry = 0; entry < 10; ++entry) {
        SCOPED_TRACE(entry);
        OKOnOutput([entry](TfrmEdit& f) {
            // Both checks come before the entry, because they decide which list cmbShutDown holds.
            f.cbIOMonitor->setChecked(false);
            f.cbSingleShot->setChecked(false);
            f.cmbShutDown->setCurrentIndex(entry);
        });
        // Entries 0 to 6 are minutes in steps of five, so entry 6 is stored as 30. Entries 7 to 9
        // are tens of seconds, stored as 1 to 3: entry 8 gives 2. The two ranges cannot meet, as
        // the first minute value after 0 is 5.
        EXPECT_EQ(Sub(device, 1).DaySensitivity, entry < 7 ? entry * 5 : entry - 6);
        EXPECT_EQ(Sub(device, 1).NightSensitivity, 0);
        EXPECT_EQ(Sub(device, 1).Data1, 0);
        Reopen([entry](TfrmEdit& f) { EXPECT_EQ(f.cmbShutDown->currentIndex(), entry); });
    }
    for (int entry = 0; entry < 256; ++entry) {
        SCOPED_TRACE(entry);
        OKOnOutput([entry](TfrmEdit& f) {
            f.cbIOMonitor->setChecked(false);
            f.cbSingleShot->setChecked(true);
            f.cmbShutDown->setCurrentIndex(entry);
        });
        // In single shot mode the entry is stored as it is, in the other word, and the duration
        // word goes to 0.
        EXPECT_EQ(Sub(device, 1).NightSensitivity, entry);
        EXPECT_EQ(Sub(device, 1).DaySensitivity, 0);
        EXPECT_EQ(Sub(device, 1).Data1, 1);
        Reopen([entry](TfrmEdit& f) {
            EXPECT_TRUE(f.cbSingleShot->isChecked());
            EXPECT_EQ(f.cmbShutDown->currentIndex(), entry);
        });
    }
    for (int limit = 0; limit < 16; ++limit) {
        SCOPED_TRACE(limit);
        OKOnOutput([limit](TfrmEdit& f) {
            f.cmbPOMCurrentLimit->setCurrentIndex(limit);
            // Monitoring is set before the reset check, which is cleared and disabled when
            // monitoring goes off.
            f.cbIOMonitor->setChecked(limit % 2 == 1);
            f.chbPomReset->setChecked(limit % 4 == 1);
        });
        EXPECT_EQ(Sub(device, 0).DaySensitivity, limit);
        // Monitoring counts 1 and the reset check adds 2. Limit 5 has both and gives 3, limit 7
        // only monitoring and gives 1, limit 6 neither and gives 0.
        EXPECT_EQ(Sub(device, 0).NightSensitivity, limit % 2 == 0 ? 0 : (limit % 4 == 1 ? 3 : 1));
        Reopen([limit](TfrmEdit& f) {
            EXPECT_EQ(f.cmbPOMCurrentLimit->currentIndex(), limit);
            EXPECT_EQ(f.cbIOMonitor->isChecked(), limit % 2 == 1);
            EXPECT_EQ(f.chbPomReset->isChecked(), limit % 4 == 1);
        });
    }
}

// Opening a point and pressing OK must not alter a word that the lists cannot show.
TEST_F(EditPOM, WordsTheListsCannotShowAreKeptUntilChanged)
{
    struct Case {
        const char* name;
        int limit;         // sub-address 0, word 82
        int singleShot;    // word 86
        int duration;      // word 84 in single-shot mode, word 82 otherwise
    };
    // Each row has one value without an entry: the limit list ends at 15, single shot at 255, and
    // a duration is 0 to 30 in fives or 1 to 3, which leaves out both 100 and 7.
    const Case cases[] = {{"limit past the list", 20, 0, 10}, {"single shot past the list", 3, 1, 300},
                          {"duration past the list", 3, 0, 100}, {"duration between entries", 3, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sub(device, 0).DaySensitivity = uint16_t(c.limit);
        Sub(device, 1).Data1 = uint16_t(c.singleShot);
        (c.singleShot ? Sub(device, 1).NightSensitivity : Sub(device, 1).DaySensitivity) = uint16_t(c.duration);
        // Nothing is touched, so OK has to write back the words as they were.
        OKOnOutput([](TfrmEdit&) {});
        EXPECT_EQ(Sub(device, 0).DaySensitivity, c.limit);
        EXPECT_EQ(c.singleShot ? Sub(device, 1).NightSensitivity : Sub(device, 1).DaySensitivity, c.duration);
        // Changed, they store the choice.
        OKOnOutput([](TfrmEdit& f) {
            // The same entry 2 is stored in two ways: as 2 for single shot, and as 2 x 5 = 10
            // minutes otherwise.
            f.cmbPOMCurrentLimit->setCurrentIndex(1);
            f.cmbShutDown->setCurrentIndex(2);
        });
        EXPECT_EQ(Sub(device, 0).DaySensitivity, 1);
        EXPECT_EQ(c.singleShot ? Sub(device, 1).NightSensitivity : Sub(device, 1).DaySensitivity,
                  c.singleShot ? 2 : 10);
    }
}

TEST_F(EditPOM, OutputOnAndDropOnResetShapeTheDurationList)
{
    Reopen([](TfrmEdit& f) {
        EXPECT_TRUE(Shown(f.grpPOMCurrent));
        // Switched on and off again, so that the handler runs whatever state the fill left.
        f.cbIOMonitor->setChecked(true);
        f.cbIOMonitor->setChecked(false);
        EXPECT_FALSE(f.chbPomReset->isEnabled() || f.chbPomReset->isChecked());
        EXPECT_TRUE(f.cbSingleShot->isEnabled());
        f.cbSingleShot->setChecked(true);
        // One entry for each value from 0 to 255, in steps of 20 ms: 255 x 20 = 5100.
        EXPECT_EQ(f.cmbShutDown->count(), 256);
        EXPECT_EQ(f.cmbShutDown->itemText(1), "20ms");
        EXPECT_EQ(f.cmbShutDown->itemText(255), "5100ms");
        EXPECT_EQ(f.lblShutDown->text(), "Single Shot Time");
        // Turning monitoring on ends single shot mode, and the list changes from 256 times to the
        // ten durations.
        f.cbIOMonitor->setChecked(true);
        EXPECT_FALSE(f.cbSingleShot->isChecked() || f.cbSingleShot->isEnabled());
        EXPECT_EQ(Items(f.cmbShutDown),
                  (QStringList{"Infinity", "5 Min", "10 Min", "15 Min", "20 Min", "25 Min", "30 Min", "10 Sec", "20 Sec",
                               "30 Sec"}));
        // An entry other than 0 is chosen, to show that relabelling entry 0 for the reset check
        // does not lose the selection.
        f.cmbShutDown->setCurrentIndex(4);
        f.chbPomReset->setChecked(true);
        EXPECT_EQ(f.cmbShutDown->itemText(0), "Def. 5 Sec");
        EXPECT_EQ(f.lblShutDown->text(), "Reset Duration");
        EXPECT_EQ(f.cmbShutDown->currentIndex(), 4);
        f.chbPomReset->setChecked(false);
        EXPECT_EQ(f.cmbShutDown->itemText(0), "Infinity");
        EXPECT_EQ(f.lblShutDown->text(), "Output Duration");
    });
}

}  // namespace
