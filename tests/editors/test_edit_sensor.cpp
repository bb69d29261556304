// The point editor's sensor settings: sensitivities typed and stored, the modes of 'H' and 'U'
// sensors, the extended modes, the heat modes and the zone monitor's thresholds.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/WDevice.h"
#include "model/WNetNode.h"
#include "platform/RadioGroup.h"
#include "tests/editors/EditFixture.h"

namespace {

using EditSensor = EditFixture;

constexpr int kPhotoSensor = 11;   // 'H', range 1 to 5
constexpr int kMultiSensor = 14;   // 'H', three modes
constexpr int kIonMonitor = 34;    // 'A', range 25 to 70

TEST_F(EditSensor, TypedSensitivitiesAreStoredAsTruncatedHundredths)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kPhotoSensor, 1));
    struct Case {
        const char* typed;
        int stored;
        // Read after the getters have run, because reading an empty box leaves "0" in it, while
        // text that is no number stays as typed.
        const char* shownAfter;
    };
    // A comma counts as the decimal point, so "1,5" gives 150. 0.29 times 100 falls just under 29
    // in double arithmetic and a plain cut to int would give 28, yet the row expects 29. "12.3"
    // lies above the sensor's range of 1 to 5 and still comes back as 1230: the getters convert
    // and do not clamp.
    const Case cases[] = {{"1.5", 150, "1.5"}, {"0.55", 55, "0.55"}, {"0.29", 29, "0.29"}, {"1,5", 150, "1,5"},
                          {"", 0, "0"},        {"x", 0, "x"},        {"12.3", 1230, "12.3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        for (QComboBox* box : {form->cmbDaySens, form->cmbNightSens})
            box->lineEdit()->setText(QLatin1String(c.typed));
        EXPECT_EQ(form->GetDaySensitivity(kPhotoSensor), c.stored);
        EXPECT_EQ(form->GetNightSensitivity(kPhotoSensor), c.stored);
        EXPECT_EQ(form->cmbDaySens->currentText(), QLatin1String(c.shownAfter));
    }
}

TEST_F(EditSensor, EveryStoredSensitivityComesBackUnchangedThroughItsBox)
{
    for (const char protocol : {'A', 'H'}) {
        MakeProject(protocol);
        FillLoopPoint(AddDevice(protocol == 'A' ? kIonMonitor : kPhotoSensor, 1));
        // Day counts up while night counts down. As 9999 is odd the two figures are never equal,
        // so a getter that reads the other box fails at once. The run goes far outside both
        // sensors' ranges, so the setters must not clamp either.
        for (int stored = 0; stored <= 9999; ++stored) {
            form->SetDaySensitivity(stored);
            form->SetNightSensitivity(9999 - stored);
            // An assertion that stops the test, so one broken conversion does not report thousands
            // of failures.
            ASSERT_EQ(form->GetDaySensitivity(form->FDeviceType), stored) << form->cmbDaySens->currentText().toStdString();
            ASSERT_EQ(form->GetNightSensitivity(form->FDeviceType), 9999 - stored);
        }
        // The box shows the figure; 53 is one that a typed "0.53" would not give back.
        form->SetDaySensitivity(53);
        EXPECT_EQ(form->cmbDaySens->currentText(), "0.53");
        EXPECT_EQ(form->GetDaySensitivity(form->FDeviceType), 53);
        // Each protocol needs a project of its own within one test. The closing SetUp also leaves
        // a fixture for the TearDown that GoogleTest runs at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(EditSensor, ProtocolUSensorsStoreTheirModes)
{
    MakeProject('U');
    struct Case {
        int type;
        int day;    // stored
        int night;
        int dayGot;
        int nightGot;
    };
    // Modes come back as stored, except in the last row, where a stored 7 on type 89 reads as 1
    // for both day and night.
    const Case cases[] = {{83, 3, 2, 3, 2}, {84, 2, 4, 2, 4}, {92, 1, 1, 1, 1}, {107, 2, 3, 2, 3}, {89, 7, 7, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The remainder keeps the second argument below 100 and different in each row: 83, 84, 92,
        // 7 and 89. The 60 used further down is free as well.
        const int device = AddDevice(c.type, c.type % 100);
        // The record is written before FillLoopPoint, which loads the form from it; a later write
        // would not reach the boxes checked below.
        Sub(device).DaySensitivity = uint16_t(c.day);
        Sub(device).NightSensitivity = uint16_t(c.night);
        FillLoopPoint(device);
        EXPECT_EQ(form->GetDaySensitivity(c.type), c.dayGot);
        EXPECT_EQ(form->GetNightSensitivity(c.type), c.nightGot);
    }
    // The multi-criteria sensors choose their detection mode in the sensitivity boxes.
    const int multi = AddDevice(92, 60);
    // Data1 holds the day mode and Data2 the night mode: 2 shows as "Heat" and 1 as "Photo", and
    // the mode getters return the same numbers.
    Sub(multi).Data1 = 2;
    Sub(multi).Data2 = 1;
    FillLoopPoint(multi);
    EXPECT_FALSE(form->cmbDaySens->isEditable());
    EXPECT_EQ(form->cmbDaySens->currentText(), "Heat");
    EXPECT_EQ(form->cmbNightSens->currentText(), "Photo");
    EXPECT_EQ(form->GetDayMode(), 2);
    EXPECT_EQ(form->GetNightMode(), 1);
    // The polling LED is stored inverted on 'U' loops.
    form->chbFlashPollLed->setChecked(true);
    EXPECT_FALSE(form->GetPollLedFlash());
}

TEST_F(EditSensor, ModesByProtocolAndTheHeatSensor)
{
    struct Case {
        char protocol;
        int type;
        int dayIndex;  // chosen in the day mode list
        int got;
    };
    // On 'A' the mode is the list index plus one, so index 2 gives 3 and no choice (-1) gives 0.
    // On 'H' the index is itself the mode, so 1 gives 1, but no choice must still give 0 and not
    // -1.
    const Case cases[] = {{'A', kIonMonitor, 2, 3}, {'A', kIonMonitor, -1, 0}, {'H', kMultiSensor, 1, 1},
                          {'H', kMultiSensor, -1, 0}};
    for (const Case& c : cases) {
        MakeProject(c.protocol);
        FillLoopPoint(AddDevice(c.type, 1));
        form->cmbMultiModeDay->setCurrentIndex(c.dayIndex);
        EXPECT_EQ(form->GetDayMode(), c.got) << c.protocol << c.dayIndex;
        EXPECT_FALSE(form->GetDoubleKnock());  // the double-knock group is never shown
        TearDown();
        // The last pass leaves an empty fixture here, which the heat sensor's project below relies
        // on.
        SetUp();
    }
    MakeProject('H');
    FillLoopPoint(AddDevice(80, 1));  // the heat sensor: its mode is the heat-mode list's
    EXPECT_TRUE(Shown(form->grpQMB));
    form->cmbQMB_D->setCurrentIndex(2);
    // Run after each choice, since it decides whether the day sensitivity can be edited: heat mode
    // 2 disables the box and mode 1 enables it again.
    form->UpdateHeatModeSensitivity();
    EXPECT_EQ(form->GetDayMode(), 2);
    EXPECT_FALSE(form->cmbDaySens->isEnabled());
    form->cmbQMB_D->setCurrentIndex(1);
    form->UpdateHeatModeSensitivity();
    EXPECT_TRUE(form->cmbDaySens->isEnabled());
}

TEST_F(EditSensor, MultiSensorModeSetsTheRangeAndTheDefaultFigure)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kMultiSensor, 1));
    Show(
        [](TfrmEdit& f) {
            f.cmbMultiModeDay->setCurrentIndex(2);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // test emits it itself. Mode 2 then puts in the figure 60 with the range 0 to 88;
            // modes 0 and 1 go back to a maximum of 5.
            f.cmbMultiModeDay->activated(2);
            EXPECT_EQ(f.cmbDaySens->currentText(), "60");
            EXPECT_EQ(f.FDayMax, 88);
            EXPECT_EQ(f.FDayMin, 0);
            f.cmbMultiModeNight->setCurrentIndex(1);
            f.cmbMultiModeNight->activated(1);
            EXPECT_EQ(f.cmbNightSens->currentText(), "3");
            EXPECT_EQ(f.FNightMax, 5);
            // The heat warning comes once per edit.
            f.cmbMultiModeNight->setCurrentIndex(2);
            // The day list's move to mode 2 has already used up the one message the script
            // expects, so this move must stay silent.
            f.cmbMultiModeNight->activated(2);
            f.cmbMultiModeDay->setCurrentIndex(0);
            f.cmbMultiModeDay->activated(0);
            EXPECT_EQ(f.cmbDaySens->currentText(), "4");
            EXPECT_EQ(f.FDayMax, 5);
            EXPECT_EQ(f.FDayMin, 1);
            f.cmdCancel->click();
        },
        [](DialogScript& s) {
            s.Message("Ensure detectors are installed to the code of practice spacing requirements for heat detectors");
        });
}

TEST_F(EditSensor, ModeListsOfModesAndPollLed)
{
    MakeProject('A');
    FillLoopPoint(AddDevice(kIonMonitor, 1));
    // Day mode 0 hides the day list, while night mode 3 shows its list at index 2, the same offset
    // of one that GetDayMode applies on 'A'.
    form->SetModesAndPollLed(true, 0, 3);
    EXPECT_FALSE(Shown(form->cmbMultiModeDay));
    EXPECT_TRUE(Shown(form->cmbMultiModeNight) && Shown(form->lblMode));
    EXPECT_EQ(form->cmbMultiModeNight->currentIndex(), 2);
    EXPECT_TRUE(form->chbFlashPollLed->isChecked() && form->chbFlashPollLed->isEnabled());
}

TEST_F(EditSensor, ExtendedModesOfTheMultiCriteriaDetector)
{
    MakeProject('U');
    struct Case {
        int day, night;
        int entries;
        bool warning;
    };
    // A single stored mode above 4 is enough to extend both lists: night 5 gives nine entries and
    // the warning, though day is only 2. With 2 and 3 both lists keep four entries.
    const Case cases[] = {{2, 5, 9, true}, {2, 3, 4, false}};
    for (const Case& c : cases) {
        const int device = AddDevice(84, c.day * 10 + c.night);
        Sub(device).DaySensitivity = uint16_t(c.day);
        Sub(device).NightSensitivity = uint16_t(c.night);
        FillLoopPoint(device);
        EXPECT_EQ(form->cmbMultiModeDay->count(), c.entries);
        EXPECT_EQ(form->cmbMultiModeNight->count(), c.entries);
        EXPECT_EQ(Shown(form->lblRurirMultiWarning), c.warning);
        EXPECT_EQ(form->cmbMultiModeNight->currentIndex(), c.night - 1);
        EXPECT_EQ(form->GetNightSensitivity(84), c.night);
        // Cleared so that the next row, which uses the same form, does not start with the extended
        // modes ticked.
        form->cbExtended->setChecked(false);
    }
}

TEST_F(EditSensor, ZoneMonitorThresholdsAndTheirWarning)
{
    MakeProject('U');
    const int monitor = AddDevice(148, 1);
    // Three settings packed in one word: the current limit in bits 0 to 3, the reset in bits 4 and
    // 5, the EOL from bit 6 up. Here 5 + 16 + 0 = 21, which the boxes show as indexes 5, 1 and 0.
    Sub(monitor, 1).Data1 = uint16_t(5 + (1 << 4) + (0 << 6));  // the defaults
    FillLoopPoint(monitor, 1);
    Show([](TfrmEdit& f) {
        EXPECT_TRUE(f.PageVisible(TfrmEdit::pgThreshold));
        EXPECT_EQ(f.cmbCurrentLimit->currentIndex(), 5);
        EXPECT_EQ(f.cmbReset->currentIndex(), 1);
        EXPECT_EQ(f.cmbEOL->currentIndex(), 0);
        // Choosing the value already set is no change, so the warning stays hidden.
        f.cmbCurrentLimit->activated(5);
        EXPECT_FALSE(Shown(f.lblZMWarning));
        f.cmbEOL->setCurrentIndex(2);
        f.cmbEOL->activated(2);
        EXPECT_TRUE(Shown(f.lblZMWarning));
        // Going back to the default does not take the warning away: once raised, it stays while
        // the editor shows.
        f.cmbEOL->setCurrentIndex(0);
        f.cmbEOL->activated(0);
        EXPECT_TRUE(Shown(f.lblZMWarning));
        f.cmdCancel->click();
    });
    // Packs to 3 + 32 + 192 = 227, but this record has no threshold page, so its values must not
    // reach the boxes. It also follows a raised warning and so checks that the warning is cleared.
    Sub(monitor, 2).Data1 = uint16_t(3 + (2 << 4) + (3 << 6));
    FillLoopPoint(monitor, 2);
    Show([](TfrmEdit& f) {
        EXPECT_FALSE(f.PageVisible(TfrmEdit::pgThreshold));
        EXPECT_FALSE(Shown(f.lblZMWarning));
        f.cmdCancel->click();
    });
    // The same 227 now goes into the record that does have the page. The limit box still holds 5
    // from the first showing until Show loads 3, 2 and 3.
    Sub(monitor, 1).Data1 = uint16_t(3 + (2 << 4) + (3 << 6));
    FillLoopPoint(monitor, 1);
    EXPECT_EQ(form->cmbCurrentLimit->currentIndex(), 5);  // read only when shown
    Show([](TfrmEdit& f) {
        EXPECT_EQ(f.cmbCurrentLimit->currentIndex(), 3);
        EXPECT_EQ(f.cmbReset->currentIndex(), 2);
        EXPECT_EQ(f.cmbEOL->currentIndex(), 3);
        f.cmdCancel->click();
    });
}

}  // namespace
