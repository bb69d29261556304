// The edit dispatcher: each control reaches its one field, the sensor and output settings of loop
// points, zone disablement, descriptions, NAC channels, keys that name nothing, the invalid point,
// the list row after an edit and which double clicks edit.
#include <cstring>
#include <map>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpStrings.h"
#include "tests/editors/DispatchFixture.h"

namespace {

// ---- Each control reaches its one field --------------------------------------------------------

struct TControlCase {
    // Also becomes the test's name once characters other than letters and digits are turned into
    // underscores, so two rows must still differ after that.
    const char* Name;
    char Protocol;
    int Type;
    int SubAddress;
    std::function<void(TfrmEdit&)> Change;
    // Offset and Width describe a byte range within one RSubDeviceRec and are filled together by
    // FIELD.
    size_t Offset;  // of the one field that is to change
    size_t Width;
    // A field the form's own rules change with it (the message follows the action), else 0.
    size_t AlsoOffset = 0;
    // With a width of 0 no second range is let through, so rows with a single FIELD can leave both
    // members out.
    size_t AlsoWidth = 0;
};

// Expands to two values, the field's offset and its size, which fill two neighbouring struct
// members. A row with two FIELDs thus fills the second pair as well.
#define FIELD(f) offsetof(RSubDeviceRec, f), sizeof(RSubDeviceRec::f)

// Picks entry 1, or entry 2 when 1 is already chosen, so the selection changes whatever it was.
// The combo box needs at least three entries for that.
void SelectOther(QComboBox* c)
{
    c->setCurrentIndex(c->currentIndex() == 1 ? 2 : 1);
}

// Each change must differ from what a fresh point holds, or the final check reports that the field
// kept its value. The points are added in zone 2, for example, so the zone row types 7. The
// protocol and type in a row have to be ones whose form offers that control.
const TControlCase kControlCases[] = {
    {"zone", 'H', 11, 0, [](TfrmEdit& f) { f.speZone->setText(QStringLiteral("7")); }, FIELD(Zone)},
    {"day sensitivity", 'H', 11, 0, [](TfrmEdit& f) { f.cmbDaySens->setEditText(QStringLiteral("3.5")); }, FIELD(DaySensitivity)},
    {"night sensitivity", 'H', 11, 0, [](TfrmEdit& f) { f.cmbNightSens->setEditText(QStringLiteral("3.5")); }, FIELD(NightSensitivity)},
    {"pre-alarm", 'H', 11, 0, [](TfrmEdit& f) { f.chbPreAlarm->toggle(); }, FIELD(PreAlarm)},
    {"input action", 'H', 3, 0, [](TfrmEdit& f) { f.radAction->SetItemIndex(1); }, FIELD(InputAction), FIELD(InputActionMsg)},
    {"action message", 'H', 3, 0, [](TfrmEdit& f) { SelectOther(f.cmbActionMsg); }, FIELD(InputActionMsg)},
    {"input delay", 'H', 3, 0, [](TfrmEdit& f) { SelectOther(f.cmbInputDelay); }, FIELD(InputDelay)},
    {"latching", 'H', 3, 0, [](TfrmEdit& f) { f.radLatch->SetItemIndex(f.radLatch->ItemIndex() == 0 ? 1 : 0); }, FIELD(Latching)},
    {"bypass", 'H', 3, 0, [](TfrmEdit& f) { f.chbBypassOutDelay->toggle(); }, FIELD(OutputDelayBypass)},
    {"call point flash", 'A', 27, 0, [](TfrmEdit& f) { f.chbCPLedFlash->toggle(); }, FIELD(Data3)},
    {"volume", 'H', 6, 0, [](TfrmEdit& f) { SelectOther(f.cmbVolume); }, FIELD(Data1)},
    {"evacuate", 'H', 6, 0, [](TfrmEdit& f) { f.chbEvacuatable->toggle(); }, FIELD(Evacuatable)},
    {"fault output", 'H', 6, 0, [](TfrmEdit& f) { f.chbFaultOutput->toggle(); }, FIELD(FaultOutput)},
    {"security", 'H', 6, 0, [](TfrmEdit& f) { f.chbSecurity->toggle(); }, FIELD(SecurityAlarmOutput)},
    {"silenceable", 'H', 6, 0, [](TfrmEdit& f) { f.chbSilencable->toggle(); }, FIELD(Silenceable)},
    {"stage one", 'H', 6, 0, [](TfrmEdit& f) { SelectOther(f.cmbStageOne); }, FIELD(DelayStage1)},
    {"stage two", 'H', 6, 0, [](TfrmEdit& f) { SelectOther(f.cmbStageTwo); }, FIELD(DelayStage2)},
    {"mode of operation", 'U', 109, 0, [](TfrmEdit& f) { SelectOther(f.cmbModeOPA); }, FIELD(Data1)},
};

class DispatchControl : public DispatchFixture, public ::testing::WithParamInterface<TControlCase> {};

// Compares the raw bytes of the whole sub-device table before and after an edit. A control that
// also wrote to another field, or to another point, shows up as a changed byte outside its range.
TEST_P(DispatchControl, ReachesItsOneFieldOnly)
{
    const TControlCase& c = GetParam();
    MakeProject({c.Protocol, false});
    const int device = AddDevice(c.Type, 5, 2, QStringLiteral("Hall"));
    ASSERT_GE(device, 0);
    const int recNo = SubRecNo(device, c.SubAddress);
    // The mode words the 'U' editor sets on its own OK, already in place.
    if (c.Protocol == 'U') {
        // These go in before the first snapshot; set later, or left for the editor to set, the two
        // words would count as stray changes.
        subs().At(recNo).DaySensitivity = 2;
        subs().At(recNo).NightSensitivity = 2;
    }
    const QByteArray before = SubDeviceBytes();
    ASSERT_EQ(EditOK(MakeKey('E', recNo), c.Change), mrOk);
    const QByteArray after = SubDeviceBytes();
    // Records lie one after the other, so the point's bytes start at its number times the record
    // size, and the offsets of the case are counted from there.
    const int at = recNo * int(sizeof(RSubDeviceRec));
    for (int i = 0; i < before.size(); ++i) {
        const bool inField = i >= at + int(c.Offset) && i < at + int(c.Offset + c.Width);
        const bool inAlso = c.AlsoWidth > 0 && i >= at + int(c.AlsoOffset) && i < at + int(c.AlsoOffset + c.AlsoWidth);
        // Stops at the first stray byte. The number in the message is counted from the start of
        // the point: a negative one, or one beyond the record size, means that another point was
        // written.
        if (!inField && !inAlso) {
            ASSERT_EQ(before.at(i), after.at(i)) << c.Name << ": byte " << i - at << " of the point changed";
        }
    }
    // Without this, a control wired to nothing would pass, as it changes no other byte either. The
    // second range is merely allowed to change and is not checked.
    EXPECT_NE(before.mid(at + int(c.Offset), int(c.Width)), after.mid(at + int(c.Offset), int(c.Width)))
        << c.Name << ": the field kept its value";
}

INSTANTIATE_TEST_SUITE_P(Controls, DispatchControl, ::testing::ValuesIn(kControlCases),
                         [](const ::testing::TestParamInfo<TControlCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in the
                             // names of cases, so "pre-alarm" becomes "pre_alarm".
                             std::string name = info.param.Name;
                             // The cast in the loop is needed because isalnum is undefined for a
                             // negative char.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

using DispatchEdit = DispatchFixture;

TEST_F(DispatchEdit, LocationTextReachesTheRecordAndTheRecentTexts)
{
    MakeProject({'H', false});
    const int device = AddDevice(11, 5);
    // The key names the device, not a point, and the text is expected at sub-address 0. The same
    // OK must also add it to the recent texts and mark the project.
    ASSERT_EQ(EditOK(MakeKey('D', device), [](TfrmEdit& f) { f.cmbLocation->setEditText(QStringLiteral("Lobby")); }), mrOk);
    EXPECT_EQ(subs().At(SubRecNo(device, 0)).Location.str(), QStringLiteral("Lobby"));
    EXPECT_TRUE(net().FLocationTexts.contains(QStringLiteral("Lobby")));
    EXPECT_TRUE(context->modified);
}

TEST_F(DispatchEdit, ChannelAndPanelPointControlsReachTheirFields)
{
    MakeProject({'H', false});
    AddModules({4});
    int output = -1;
    RIOChannelRec before;
    // The second condition ends the loop at the first output found, so `before` still holds that
    // channel's record afterwards and serves as the copy to compare with.
    for (int number = 1; number <= 16 && output < 0; ++number) {
        const int recNo = ChannelRecNo(4, number);
        if (recNo >= 0 && channels().ReadRecord(recNo, before) && before.IsOutput)
            output = recNo;
    }
    ASSERT_GE(output, 0);
    ASSERT_TRUE(before.IsOutput);
    ASSERT_EQ(EditOK(MakeKey('I', output), [](TfrmEdit& f) { f.chbFaultOutput->toggle(); }), mrOk);
    RIOChannelRec after;
    ASSERT_TRUE(channels().ReadRecord(output, after));
    EXPECT_NE(after.FaultOutput, before.FaultOutput);
    // Puts the one permitted difference back, after which the two records must match byte for
    // byte. This covers the rest of the record without naming its fields.
    after.FaultOutput = before.FaultOutput;
    EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);

    // A panel input: the latch choice alone.
    int input = -1;
    // Takes the first panel point that is not an output, so the test does not depend on how the
    // panel numbers its points.
    for (int i = 0; i < localIO().RecordCount() && input < 0; ++i) {
        RLocalIORec p;
        if (localIO().ReadRecord(i, p) && !p.IsOutput)
            input = i;
    }
    ASSERT_GE(input, 0);
    RLocalIORec pointBefore;
    ASSERT_TRUE(localIO().ReadRecord(input, pointBefore));
    ASSERT_EQ(EditOK(MakeKey('p', input),
                     [](TfrmEdit& f) { f.radLatch->SetItemIndex(f.radLatch->ItemIndex() == 0 ? 1 : 0); }),
              mrOk);
    RLocalIORec pointAfter;
    ASSERT_TRUE(localIO().ReadRecord(input, pointAfter));
    EXPECT_NE(pointAfter.Latching, pointBefore.Latching);
    // As with the channel above, the latch is put back and the rest of the record compared as
    // bytes.
    pointAfter.Latching = pointBefore.Latching;
    EXPECT_EQ(std::memcmp(&pointAfter, &pointBefore, sizeof pointBefore), 0);
}

TEST_F(DispatchEdit, CancelWritesNothing)
{
    MakeProject({'H', false});
    const int device = AddDevice(6, 5);
    const QByteArray before = SubDeviceBytes();
    ASSERT_EQ(Edit(MakeKey('D', device),
                   [](TfrmEdit& f) {
                       // A control is changed before Cancel, so that there is something that could
                       // wrongly be stored.
                       f.chbEvacuatable->toggle();
                       f.cmdCancel->click();
                   }),
              mrCancel);
    EXPECT_EQ(SubDeviceBytes(), before);
    EXPECT_FALSE(context->modified);
}

// ---- Sensors ------------------------------------------------------------------------------------

TEST_F(DispatchEdit, SensorShowsItsSensitivityAndRange)
{
    MakeProject({'H', false});
    const int device = AddDevice(11, 5);
    // The word holds hundredths: 250 is shown as 2.5. The limits in the labels are shown on the
    // same scale.
    subs().At(SubRecNo(device, 0)).DaySensitivity = 250;
    Edit(MakeKey('D', device), [](TfrmEdit& f) {
        EXPECT_EQ(f.cmbDaySens->currentText(), QStringLiteral("2.5"));
        EXPECT_EQ(f.lblMinValue->text(), QStringLiteral("1.0"));
        EXPECT_EQ(f.lblMaxValue->text(), QStringLiteral("5.0"));
        EXPECT_EQ(f.grpMinMax->title(), QStringLiteral("%m Smoke density"));
        f.cmdCancel->click();
    });
}

TEST_F(DispatchEdit, HeatSensorInModeTwoWorksAtItsFixedLevel)
{
    MakeProject({'H', false});
    const int device = AddDevice(80, 5);
    ASSERT_EQ(EditOK(MakeKey('D', device), [](TfrmEdit& f) {
                  EXPECT_TRUE(IsShown(f.grpQMB));
                  // Only the day's mode is changed. Its level has to become 3000, and the night
                  // word must not take the same value, which is what the last check looks at.
                  f.cmbQMB_D->setCurrentIndex(2);
              }),
              mrOk);
    const RSubDeviceRec& point = subs().At(SubRecNo(device, 0));
    EXPECT_EQ(point.Data1, 2);
    EXPECT_EQ(point.DaySensitivity, 3000);
    EXPECT_NE(point.NightSensitivity, 3000);
}

TEST_F(DispatchEdit, ProtocolUPollingLedIsShownInvertedBothWays)
{
    MakeProject({'U', false});
    const int device = AddDevice(83, 5);
    RSubDeviceRec& point = subs().At(SubRecNo(device, 0));
    // The tick is the opposite of the stored flag. Stored 0 shows as ticked, and unticking it
    // stores 1; stored 1 shows as unticked, and ticking it stores 0. Both directions are run,
    // because an inversion left out on both the read and the write would cancel itself out.
    for (const int stored : {0, 1}) {
        point.FlashPollLed = uint8_t(stored);
        ASSERT_EQ(EditOK(MakeKey('D', device), [stored](TfrmEdit& f) {
                      EXPECT_FALSE(IsShown(f.grpQMB));
                      EXPECT_EQ(f.chbFlashPollLed->isChecked(), stored == 0);
                      f.chbFlashPollLed->toggle();
                  }),
                  mrOk);
        EXPECT_EQ(subs().At(SubRecNo(device, 0)).FlashPollLed, stored == 0 ? 1 : 0);
    }
}

TEST_F(DispatchEdit, FirelinkOpensWithoutSensitivityGroups)
{
    MakeProject({'H', false});
    const int device = AddDevice(125, 5);
    // The form is cancelled from inside the callback: Edit leaves closing to its caller, whereas
    // EditOK presses OK after the change.
    Edit(MakeKey('D', device), [](TfrmEdit& f) {
        EXPECT_FALSE(IsShown(f.bevSensitivity));
        EXPECT_FALSE(IsShown(f.grpMinMax));
        EXPECT_FALSE(IsShown(f.bevLoopSounder));
        f.cmdCancel->click();
    });
}

TEST_F(DispatchEdit, ProtocolUHeatDetectorStoresModeAndClass)
{
    MakeProject({'U', false});
    const int device = AddDevice(109, 5);
    ASSERT_EQ(EditOK(MakeKey('D', device), [](TfrmEdit& f) {
                  f.cmbModeOPA->setCurrentIndex(2);
                  f.cmbModeOPB->setCurrentIndex(1);
              }),
              mrOk);
    // Both words take the list index as it is: entry 2 is stored as 2 and entry 1 as 1.
    EXPECT_EQ(subs().At(SubRecNo(device, 0)).Data1, 2);
    EXPECT_EQ(subs().At(SubRecNo(device, 0)).Data2, 1);
}

// ---- Outputs ------------------------------------------------------------------------------------

TEST_F(DispatchEdit, BeaconFollowsItsSounderOnlyOnCommonRinging)
{
    // Runs the same edit under both ring modes of the panel. With 0 the beacon is tied to its
    // sounder; with 1 it keeps settings of its own.
    for (const int ringMode : {0, 1}) {
        SCOPED_TRACE(ringMode);
        // Each round starts on a new context and folder. The context is replaced first; after the
        // swap, `folder` holds the previous directory, which is removed with it at the end of the
        // round.
        context = std::make_unique<DispatchContext>();
        QTemporaryDir folder;
        dir.swap(folder);
        MakeProject({'A', false});
        nodes().FRecord.DefaultRingMode = uint16_t(ringMode);
        nodes().Post();
        const int device = AddDevice(116, 5, 5);
        RSubDeviceRec& sounder = subs().At(SubRecNo(device, 0));
        sounder.DefRingMode = 1;
        sounder.DelayStage1 = 0;
        // The sounder is in zone 5, so a beacon in zone 2 shows which of the two zones the form
        // took.
        subs().At(SubRecNo(device, 1)).Zone = 2;
        const bool follows = ringMode == 0;
        ASSERT_EQ(EditOK(MakeKey('E', SubRecNo(device, 1)), [follows](TfrmEdit& f) {
                      EXPECT_EQ(f.speZone->isEnabled(), !follows);
                      EXPECT_EQ(f.chbDefRing->isEnabled(), !follows);
                      EXPECT_EQ(f.speZone->text(), follows ? QStringLiteral("5") : QStringLiteral("2"));
                  }),
                  mrOk);
        // With ring mode 0 the stored 2 is replaced by the sounder's 5 on OK, although the user
        // could not touch the field. With ring mode 1 it stays 2.
        EXPECT_EQ(subs().At(SubRecNo(device, 1)).Zone, follows ? 5 : 2);
    }
}

TEST_F(DispatchEdit, SounderPatternStoresTheEntryPlusOne)
{
    MakeProject({'H', false});
    const int device = AddDevice(71, 5);
    ASSERT_GE(device, 0);
    ASSERT_EQ(EditOK(MakeKey('D', device), [](TfrmEdit& f) {
                  EXPECT_TRUE(IsShown(f.grpSOM));
                  // The entry is looked up by its text, so the test does not rest on its place in
                  // the list. The stored number is expected to be one above that place, unlike the
                  // mode lists, which store the index itself.
                  f.cmbPattern->setCurrentIndex(f.cmbPattern->findText(QStringLiteral("Temporal")));
              }),
              mrOk);
    EXPECT_EQ(subs().At(SubRecNo(device, 0)).Data1, 2);
}

TEST_F(DispatchEdit, OutputsOutsideZoneDisablementKeepTheirWord)
{
    MakeProject({'H', false});
    const int device = AddDevice(81, 5);
    // For other outputs this word holds the zone-disablement choice. An OK that stored that choice
    // regardless would replace the 77, so the evacuate box is toggled just to have something to
    // save.
    subs().At(SubRecNo(device, 0)).DaySensitivity = 77;
    ASSERT_EQ(EditOK(MakeKey('D', device), [](TfrmEdit& f) {
                  EXPECT_FALSE(IsShown(f.grbIncludeZonal));
                  f.chbEvacuatable->toggle();
              }),
              mrOk);
    EXPECT_EQ(subs().At(SubRecNo(device, 0)).DaySensitivity, 77);
}

TEST_F(DispatchEdit, HighOutputSounderStoresItsSounderOffTime)
{
    MakeProject({'H', false});
    const int device = AddDevice(114, 5);
    // Stored as a plain number: 5 is shown as "5" and "12" is stored as 12, without the hundredths
    // used for a sensor's level in the same word.
    subs().At(SubRecNo(device, 0)).DaySensitivity = 5;
    ASSERT_EQ(EditOK(MakeKey('D', device), [](TfrmEdit& f) {
                  // The word holds the time here: no zone-disablement choice is offered for it.
                  EXPECT_FALSE(IsShown(f.grbIncludeZonal));
                  EXPECT_EQ(f.speSounderOff->text(), QStringLiteral("5"));
                  f.speSounderOff->setText(QStringLiteral("12"));
              }),
              mrOk);
    EXPECT_EQ(subs().At(SubRecNo(device, 0)).DaySensitivity, 12);
}

TEST_F(DispatchEdit, AttachedBaseSounderTakesTheZoneAndLocation)
{
    MakeProject({'H', false});
    // Both rounds share one project, so the type number also serves as the sensor's address and
    // keeps the rounds apart: 112 with a sounder at 239, then 113 with one at 240. The sounder
    // sits 127 above its sensor.
    for (const int soundertype : {112, 113}) {
        SCOPED_TRACE(soundertype);
        ASSERT_TRUE(IsBaseSounderTypeEx(soundertype, false));
        const int sensor = AddDevice(11, soundertype, 1, QStringLiteral("Hall"));
        const int sounder = AddDevice(soundertype, soundertype + 127, 1, QStringLiteral("Hall"));
        ASSERT_GE(sounder, 0);
        // The link is made by hand and has two parts, the mark on the sensor and the record number
        // of the sounder. The edit finds the sounder's points by them.
        devices().At(sensor).HasBaseSounder = 1;
        devices().At(sensor).BaseSounderRecNo = uint16_t(sounder);
        ASSERT_EQ(EditOK(MakeKey('D', sensor),
                         [](TfrmEdit& f) {
                             f.speZone->setText(QStringLiteral("9"));
                             f.cmbLocation->setEditText(QStringLiteral("Atrium"));
                         }),
                  mrOk);
        // Type 113 has two points and both must follow the sensor; type 112 has one.
        const int points = soundertype == 113 ? 2 : 1;
        for (int k = 0; k < points; ++k) {
            EXPECT_EQ(subs().At(SubRecNo(sounder, k)).Zone, 9) << k;
            EXPECT_EQ(subs().At(SubRecNo(sounder, k)).Location.str(), QStringLiteral("Atrium")) << k;
        }
        // Writing to the sounder must not leave the device table standing on it: the sensor is
        // still the device being edited.
        EXPECT_EQ(devices().FRecNo, sensor);
    }
}

// ---- Zone disablement ---------------------------------------------------------------------------

TEST_F(DispatchEdit, ExcludeIsOfferedOnlyInAnotherZoneOfAnIncludedDevice)
{
    // CommonInclusion goes into the word of sub-address 0, where 255 means included, and InputZone
    // into the input at sub-address 1. The device itself is in zone 1.
    struct TCase {
        uint16_t CommonInclusion;
        uint16_t InputZone;
        bool Offered;
    };
    // The choice needs both conditions. 255 with zone 3 offers it; 255 with zone 1 does not, as
    // the input shares the device's zone; 0 with zone 3 does not, as the device is not included.
    for (const TCase c : {TCase{255, 3, true}, TCase{255, 1, false}, TCase{0, 3, false}}) {
        SCOPED_TRACE(::testing::Message() << c.CommonInclusion << " " << c.InputZone);
        MakeProject({'H', false});
        const int device = AddDevice(5, 5, 1);
        subs().At(SubRecNo(device, 0)).DaySensitivity = c.CommonInclusion;
        RSubDeviceRec& input = subs().At(SubRecNo(device, 1));
        ASSERT_EQ(input.Kind, DeviceKindInput);
        input.Zone = c.InputZone;
        Edit(MakeKey('E', SubRecNo(device, 1)), [&c](TfrmEdit& f) {
            EXPECT_EQ(IsShown(f.grbIncludeZonal), c.Offered);
            if (c.Offered) {
                // The title names the zone of the device, 1, and not the input's own zone 3,
                // because that is the disablement the input would be left out of.
                EXPECT_EQ(f.grbIncludeZonal->title(), QStringLiteral("Exclude from Zone 1 Disablement"));
                EXPECT_EQ(f.chbIncludeZonal->text(), QStringLiteral("Exclude"));
            }
            f.cmdCancel->click();
        });
        // Prepares the next round, as MakeProject is called again at the top of the loop. The old
        // folder goes when `folder` leaves its scope.
        context = std::make_unique<DispatchContext>();
        QTemporaryDir folder;
        dir.swap(folder);
    }
}

TEST_F(DispatchEdit, UntickingSubAddressZeroClearsTheInputs)
{
    MakeProject({'H', false});
    const int device = AddDevice(5, 5, 1);
    // The inputs start as included too, so the zeros at the end can only come from unticking the
    // box at sub-address 0.
    for (int k = 0; k < 3; ++k)
        subs().At(SubRecNo(device, k)).DaySensitivity = 255;
    ASSERT_EQ(EditOK(MakeKey('D', device), [](TfrmEdit& f) {
                  EXPECT_TRUE(IsShown(f.grbIncludeZonal));
                  EXPECT_TRUE(f.chbIncludeZonal->isChecked());
                  f.chbIncludeZonal->setChecked(false);
              }),
              mrOk);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(subs().At(SubRecNo(device, k)).DaySensitivity, 0) << k;
}

// ---- Descriptions, NAC and zone boards ----------------------------------------------------------

TEST_F(DispatchEdit, SubAddressDescriptionNamesAddressAndSubAddress)
{
    MakeProject({'H', false});
    const int device = AddDevice(8, 17);
    Edit(MakeKey('E', SubRecNo(device, 3)), [](TfrmEdit& f) {
        // The address is padded to three digits and the sub-address to two: device 17, sub-address
        // 3 reads 017.03.
        EXPECT_TRUE(f.lblDescription->text().endsWith(QStringLiteral(" at Address 017.03")));
        f.cmdCancel->click();
    });
}

TEST_F(DispatchEdit, ChannelDescriptionsByModuleKind)
{
    MakeProject({'H', false});
    AddModules({7, 8, 1, 5, 3, 4});
    struct TCase {
        int ModuleType;
        int Number;
        QString Expected;
    };
    // Module addresses follow the order above: the linear heat unit is at address 1.
    RIOChannelRec mimicChannel;
    // A mimic channel is described by its stored location, so the expected text is taken from the
    // record and not written out.
    ASSERT_TRUE(channels().ReadRecord(ChannelRecNo(8, 2), mimicChannel));
    // The linear heat unit counts on from its address: channel 4 plus 16 for address 1, less 320,
    // gives -300. The other kinds differ in wording and padding: "Relay 5" is unpadded, and
    // channel 15 of type 3 counts as "Input 01".
    const TCase cases[] = {{7, 4, QStringLiteral("Mod 7 - ") + QString::number(4 + 16 - 320)},
                           {8, 2, QStringLiteral("Mod 8 - ") + mimicChannel.Location.str()},
                           {1, 3, QStringLiteral("Mod 1  Channel  3")},
                           {5, 9, QStringLiteral("Detection Zone 01 - Fire")},
                           {3, 15, QStringLiteral("Mod 3 - Input 01")},
                           {4, 5, QStringLiteral("Mod 4 - Relay 5")}};
    for (const TCase& c : cases) {
        const int recNo = ChannelRecNo(c.ModuleType, c.Number);
        ASSERT_GE(recNo, 0) << c.ModuleType;
        Edit(MakeKey('I', recNo), [&c](TfrmEdit& f) {
            EXPECT_EQ(f.lblDescription->text(), c.Expected) << c.ModuleType;
            f.cmdCancel->click();
        });
    }
}

TEST_F(DispatchEdit, ChannelWithoutADescriptionShowsNoneRatherThanTheLastOne)
{
    MakeProject({'H', false});
    AddModules({4, 3});
    // This first edit leaves a text in the description. The channel opened next has none, so a
    // label that was not cleared would still show the relay's.
    Edit(MakeKey('I', ChannelRecNo(4, 5)), [](TfrmEdit& f) { f.cmdCancel->click(); });
    Edit(MakeKey('I', ChannelRecNo(3, 10)), [](TfrmEdit& f) {
        EXPECT_EQ(f.lblDescription->text(), QString());
        f.cmdCancel->click();
    });
}

TEST_F(DispatchEdit, ZoneBoardFaultLinesOpenNothing)
{
    MakeProject({'H', false});
    AddModules({5});
    // These are the board's channels that carry no editable zone line; channel 9, by contrast,
    // opens and is described as a fire zone in the test above.
    for (const int number : {2, 4, 7, 8, 10, 12, 14, 16})
        EditNothingOpens(MakeKey('I', ChannelRecNo(5, number)));
}

TEST_F(DispatchEdit, NacChannelsStoreTheirOptionAndAreNamed)
{
    MakeProject({'H', false});
    AddModules({2});
    struct TCase {
        int Number;
        std::function<void(TfrmEdit&)> Choose;
        // A pointer to the field that the control sets, so one loop can clear and check Latching
        // or OutputDelayBypass, depending on the case.
        uint8_t RIOChannelRec::*Field;
    };
    // The radio buttons store into Latching and the two check boxes into OutputDelayBypass, with
    // one channel number for each control.
    const TCase cases[] = {{10, [](TfrmEdit& f) { f.rad12A->setChecked(true); }, &RIOChannelRec::Latching},
                           {11, [](TfrmEdit& f) { f.chk12Temp->setChecked(true); }, &RIOChannelRec::OutputDelayBypass},
                           {12, [](TfrmEdit& f) { f.rad34A->setChecked(true); }, &RIOChannelRec::Latching},
                           {13, [](TfrmEdit& f) { f.chk34Temp->setChecked(true); }, &RIOChannelRec::OutputDelayBypass},
                           {14, [](TfrmEdit& f) { f.radCommonYes->setChecked(true); }, &RIOChannelRec::Latching},
                           {15, [](TfrmEdit& f) { f.radAuxon->setChecked(true); }, &RIOChannelRec::Latching}};
    for (const TCase& c : cases) {
        const int recNo = ChannelRecNo(2, c.Number);
        ASSERT_GE(recNo, 0);
        RIOChannelRec before;
        ASSERT_TRUE(channels().ReadRecord(recNo, before));
        // The record is put into a known state: with no location, the name found afterwards must
        // come from the edit, and with the field at 0, the expected 1 is a real change.
        before.Location = QString();
        before.*c.Field = 0;
        before.Zone = 3;
        channels().GotoRecord(recNo);
        // The table is moved to the channel first, since assigning FRecord replaces the contents
        // of whichever record is current, and Post then stores it there.
        channels().FRecord = before;
        channels().Post();
        ASSERT_EQ(EditOK(MakeKey('I', recNo),
                         [&c](TfrmEdit& f) {
                             c.Choose(f);
                             // A zone is typed although it must not be stored; the check below
                             // still expects the 3 set before the edit.
                             f.speZone->setText(QStringLiteral("9"));
                         }),
                  mrOk);
        RIOChannelRec after;
        ASSERT_TRUE(channels().ReadRecord(recNo, after));
        EXPECT_EQ(after.*c.Field, 1) << c.Number;
        EXPECT_EQ(after.Location.str(), QStringLiteral("NAC Fault")) << c.Number;
        // Channels 5 and above keep their zone: it is no setting of theirs.
        EXPECT_EQ(after.Zone, 3) << c.Number;
    }
}

TEST_F(DispatchEdit, StrayLedColourIsClearedWhenTheFormIsFilled)
{
    MakeProject({'H', false});
    int recNo = -1;
    for (int i = 0; i < localIO().RecordCount() && recNo < 0; ++i) {
        RLocalIORec p;
        // Looks for an output whose type lies outside 22 to 24, so that the colour stored below is
        // one the point should not have.
        if (localIO().ReadRecord(i, p) && p.IsOutput && (p.LIOType < 22 || p.LIOType > 24))
            recNo = i;
    }
    ASSERT_GE(recNo, 0);
    ASSERT_TRUE(localIO().GotoRecord(recNo));
    localIO().FRecord.LedColour = 2;
    localIO().Post();
    // The form is cancelled, yet the colour is expected to be 0 afterwards, so the clearing
    // belongs to filling the form and not to OK.
    Edit(MakeKey('p', recNo), [](TfrmEdit& f) { f.cmdCancel->click(); });
    RLocalIORec after;
    ASSERT_TRUE(localIO().ReadRecord(recNo, after));
    EXPECT_EQ(after.LedColour, 0);
}

// ---- Keys that name nothing, invalid points -----------------------------------------------------

TEST_F(DispatchEdit, MissingOrDeletedRecordsOpenNothing)
{
    MakeProject({'H', false});
    AddModules({1});
    const int device = AddDevice(11, 5);
    const int gone = AddDevice(11, 6);
    // Marks the record but leaves it in the table, so the number in the key still reaches a
    // record. Opening must depend on the mark and not just on the number.
    devices().At(gone).Deleted = 1;
    const int deletedPoint = AddDevice(6, 7);
    subs().At(SubRecNo(deletedPoint, 0)).Deleted = 1;
    // Taken after the points were marked, so that the comparison at the end sees changes made by
    // the dispatcher alone.
    const QByteArray before = SubDeviceBytes();
    // Covers three sorts of key: numbers beyond the end of each table, records marked as deleted,
    // and keys with no number or no text at all.
    for (const QString& key : {MakeKey('D', 999), MakeKey('E', 99999), MakeKey('D', gone),
                               MakeKey('E', SubRecNo(deletedPoint, 0)), MakeKey('I', 9999), MakeKey('p', 9999),
                               QStringLiteral("E"), QString()})
        EditNothingOpens(key);
    // A sub-device whose device key names another device.
    subs().At(SubRecNo(device, 0)).DeviceKey = uint16_t(deletedPoint + 10);
    EditNothingOpens(MakeKey('E', SubRecNo(device, 0)));
    // The right key is put back, or the byte comparison at the end would report the test's own
    // change.
    subs().At(SubRecNo(device, 0)).DeviceKey = uint16_t(device);
    // A channel of a deleted module.
    const int channel = ChannelRecNo(1, 1);
    TIOModule& modules = *nodes().FIOModules;
    ASSERT_TRUE(modules.FindRecNo(0));
    // The channel record itself is left as it was. It must refuse to open because of the module it
    // belongs to.
    modules.FRecord.Deleted = 1;
    modules.Post();
    EditNothingOpens(MakeKey('I', channel));
    EXPECT_EQ(SubDeviceBytes(), before);
    EXPECT_FALSE(context->modified);
}

TEST_F(DispatchEdit, InvalidKindIsRepairedWithItsMessage)
{
    MakeProject({'H', false});
    const int device = AddDevice(11, 5);
    // A sensor type whose point claims to be of kind 8: the right kind can be restored from the
    // device's type.
    subs().At(SubRecNo(device, 0)).Kind = 8;
    {
        DialogScript script;
        // Just the message is scripted and no form, so the dispatch is expected to stop after the
        // repair.
        script.Message(QStringLiteral("The device is invalid, it will be repaired"));
        edits().EditRecord(MakeKey('D', device), nullptr);
    }
    EXPECT_EQ(subs().At(SubRecNo(device, 0)).Kind, DeviceKindSensor);
}

// ---- The list row after an edit -----------------------------------------------------------------

QTreeWidgetItem* RowOf(QTreeWidget& list, const QString& key)
{
    // Looks at the top-level rows only and compares the key kept in column 0 under KeyRole, not
    // the text shown. Returns null when no row has the key.
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->data(0, TRuzurodaList::KeyRole).toString() == key)
            return list.topLevelItem(i);
    return nullptr;
}

// Selects the tree node, then the list row of `rowKey`, edits it from the list with `change` and
// OK; the cells of that row afterwards (none when it is gone). `rowsKept` tells whether the list
// has as many rows as before, `refilled` how often it was refilled.
QStringList EditRowFromList(DispatchContext& context, const QString& nodeKey,
                            const QString& rowKey, const std::function<void(TfrmEdit&)>& change, bool& rowsKept,
                            int& refilled)
{
    // EXPECT with an early return stands in for ASSERT here, because the function returns a value.
    TNavNode* node = context.navigator->Model().FindKey(nodeKey);
    EXPECT_NE(node, nullptr);
    if (!node)
        return {};
    context.navigator->SelectNode(node);
    QTreeWidget& list = *context.listView;
    const int rows = list.topLevelItemCount();
    QTreeWidgetItem* row = RowOf(list, rowKey);
    EXPECT_NE(row, nullptr);
    if (!row)
        return {};
    row->setSelected(true);
    // Read after the node was selected, so the fill caused by the selection itself does not count
    // as part of the edit.
    const int refills = context.refills;
    {
        DialogScript script;
        script.Form(QStringLiteral("frmEdit"), [&change](QDialog* d) {
            auto& f = *static_cast<TfrmEdit*>(d);
            change(f);
            f.cmdOK->click();
        });
        context.Edits().EditSelectedFromList();
    }
    rowsKept = list.topLevelItemCount() == rows;
    refilled = context.refills - refills;
    // The row is looked up again, because the edit may have rebuilt it and the earlier pointer
    // must not be used any more. It has to be selected again too, so that the user can go on from
    // the same place.
    QTreeWidgetItem* again = RowOf(list, rowKey);
    EXPECT_TRUE(again && again->isSelected());
    // The cells come from the list's own rows rather than the widget, so the result can be
    // searched as plain strings.
    for (const TRuzurodaRow& r : context.list->Rows())
        if (r.Key == rowKey)
            return r.Cells;
    return {};
}

TEST_F(DispatchEdit, EditFromTheListPutsTheRowBackUpdated)
{
    MakeProject({'H', false});
    const int device = AddDevice(6, 5, 1, QStringLiteral("Hall"));
    // A second device on the loop gives the list more than the edited row, so a rebuild that
    // dropped the others would be seen in the row count.
    AddDevice(11, 6);
    context->navigator->BuildNavigator();
    bool rowsKept = false;
    int refilled = 0;
    const QStringList cells = EditRowFromList(
        *context, MakeKey('C', devices().At(device).LoopKey), MakeKey('D', device),
        [](TfrmEdit& f) { f.cmbLocation->setEditText(QStringLiteral("Stairs")); }, rowsKept, refilled);
    EXPECT_TRUE(cells.contains(QStringLiteral("Stairs"))) << cells.join(u'|').toStdString();
    EXPECT_TRUE(rowsKept);
    // One refill (the write-back's first step); the row itself is rebuilt, not the list.
    EXPECT_EQ(refilled, 1);
}

TEST_F(DispatchEdit, PanelPointEditedFromTheFolderListKeepsItsRowUpdated)
{
    MakeProject({'H', false});
    context->navigator->BuildNavigator();
    bool rowsKept = false;
    int refilled = 0;
    const QStringList cells = EditRowFromList(
        *context, MakeKey('o', 0), MakeKey('p', 0), [](TfrmEdit& f) { f.speZone->setText(QStringLiteral("12")); },
        rowsKept, refilled);
    EXPECT_TRUE(cells.contains(QStringLiteral("12"))) << cells.join(u'|').toStdString();
    EXPECT_TRUE(rowsKept);
    // Unlike a loop point, a panel point causes no refill at all when edited from its folder's
    // list: just its row is renewed.
    EXPECT_EQ(refilled, 0);
}

TEST_F(DispatchEdit, PanelPointEditedFromItsNodeRefillsTheList)
{
    MakeProject({'H', false});
    context->navigator->BuildNavigator();
    const int recNo = 0;
    TNavNode* node = context->navigator->Model().FindKey(MakeKey('p', recNo));
    ASSERT_NE(node, nullptr);
    context->navigator->SelectNode(node);
    const int refills = context->refills;
    DialogScript script;
    script.Form(QStringLiteral("frmEdit"), [](QDialog* d) { static_cast<TfrmEdit*>(d)->cmdOK->click(); });
    edits().EditSelectedFromTree();
    // Edited from its own node, the point has the whole list behind it refilled, once. The tree
    // must stay on the node.
    EXPECT_EQ(context->refills, refills + 1);
    EXPECT_EQ(context->SelectedKey(), MakeKey('p', recNo));
}

// ---- Which double clicks edit -------------------------------------------------------------------

class RecordingDispatcher : public TEditDispatcher {
public:
    using TEditDispatcher::TEditDispatcher;
    // Collects the keys in the order they are asked for. With EditRecord replaced, the double
    // click and the menu action still decide what to edit, but no form opens.
    QStringList edited;
    void EditRecord(const QString& key, TNavNode*) override { edited << key; }
};

// The keys of every node the tree shows, loops' devices loaded.
QStringList TreeKeys(TNavigatorModel& model)
{
    // Walks the tree with a stack of its own, so the keys come in no particular order. Keys are
    // returned instead of node pointers, so the caller can go on using them while the tree
    // changes.
    QStringList keys;
    // Starts with the root's children, which leaves the invisible root itself out of the result.
    std::vector<const TNavNode*> pending(model.InvisibleRoot()->Children.begin(), model.InvisibleRoot()->Children.end());
    while (!pending.empty()) {
        const TNavNode* node = pending.back();
        pending.pop_back();
        keys << node->Key();
        pending.insert(pending.end(), node->Children.begin(), node->Children.end());
    }
    return keys;
}

TEST_F(DispatchEdit, DoubleClickEditsPointsModulesAndEntriesOnly)
{
    MakeProject({'H', false});
    AddModules({1});
    const int device = AddDevice(5, 5);
    context->navigator->BuildNavigator();
    auto* recording = new RecordingDispatcher(*context);
    // The context takes ownership and deletes the recorder; the plain pointer is kept for reading
    // its list and is valid as long as the context keeps that dispatcher.
    context->edits.reset(recording);
    // Whether a double click on a node of each kind edits it. Every kind the tree shows has a
    // row and every row's kind is in the tree, so a kind dropped from the double click fails here.
    const std::map<QChar, bool> edited = {
        {u'A', false}, {u'B', false}, {u'C', false}, {u'D', true}, {u'E', true},
        {u'H', true},  {u'I', true},  {u'J', false}, {u'o', false}, {u'p', true},
    };
    std::set<QChar> seen;
    // Selecting a loop loads its devices: walk until no new node turns up.
    QStringList visited;
    // Each pass works on a copy of the keys. Nodes that a selection adds are met in the next pass,
    // and the walk ends with a pass that finds no unvisited key.
    for (bool more = true; more;) {
        more = false;
        for (const QString& key : TreeKeys(context->navigator->Model())) {
            if (visited.contains(key))
                continue;
            visited << key;
            more = true;
            const QChar kind = KeyKind(key);
            seen.insert(kind);
            const auto row = edited.find(kind);
            // A kind without a row is reported as a failure and then skipped, so the rest of the
            // tree is still checked.
            if (row == edited.end()) {
                ADD_FAILURE() << "no row for the tree's node " << key.toStdString();
                continue;
            }
            context->navigator->SelectNode(context->navigator->Model().FindKey(key));
            recording->edited.clear();
            recording->TreeViewDblClick();
            // Compares the whole list, so a double click that edited the right node twice fails
            // just like one that edited nothing.
            EXPECT_EQ(recording->edited, row->second ? QStringList{key} : QStringList{}) << key.toStdString();
        }
    }
    // The other direction: a row for a kind that the walk did not meet would have tested nothing.
    for (const auto& [kind, edits] : edited)
        EXPECT_TRUE(seen.count(kind)) << "the tree shows no node of kind " << QString(kind).toStdString();
    // A display repeater: its panel node edits once; a node below it edits once too.
    nodes().FRecord.Protocol = 'L';
    nodes().Post();
    // Panel node "B0" must edit here although the table above says that kind does not, because the
    // panel's protocol is now 'L'. The device node must still edit only once, and not a second
    // time for the panel's sake.
    for (const QString& key : {MakeKey('B', 0), MakeKey('D', device)}) {
        TNavNode* node = context->navigator->Model().FindKey(key);
        ASSERT_NE(node, nullptr);
        context->navigator->SelectNode(node);
        // Written again after the selection, which may have loaded the panel's record anew, so
        // that the double click sees a repeater.
        nodes().FRecord.Protocol = 'L';
        recording->edited.clear();
        recording->TreeViewDblClick();
        EXPECT_EQ(recording->edited, QStringList{key}) << key.toStdString();
    }
}

TEST_F(DispatchEdit, EditSettingsEditsTheTreeNodeWhenTheListHasNoSelection)
{
    MakeProject({'H', false});
    const int device = AddDevice(11, 5);
    context->navigator->BuildNavigator();
    auto* recording = new RecordingDispatcher(*context);
    context->edits.reset(recording);
    TNavNode* node = context->navigator->Model().FindKey(MakeKey('D', device));
    ASSERT_NE(node, nullptr);
    context->navigator->SelectNode(node);
    // The list claims the focus but has nothing selected. The command must then fall back on the
    // tree's node and not do nothing.
    context->listFocus = true;
    context->listView->clearSelection();
    recording->actEditExecute();
    EXPECT_EQ(recording->edited, QStringList{MakeKey('D', device)});
}

TEST_F(DispatchEdit, AClickDeliveredWhileTheDispatchStartsOpensNoSecondForm)
{
    MakeProject({'H', false});
    const int first = AddDevice(11, 5);
    const int second = AddDevice(6, 6);
    // Queued before the dispatch: delivered by its one turn of the message queue.
    QTimer::singleShot(0, [&] { edits().EditRecord(MakeKey('D', second), nullptr); });
    EXPECT_EQ(EditOK(MakeKey('D', first)), mrOk);
}

TEST_F(DispatchEdit, ThresholdInputStoresItsFunctionAndPutsAnUnknownOneRight)
{
    MakeProject({'H', false});
    const int device = AddDevice(103, 5);
    ASSERT_GE(device, 0);
    // The four thresholds lie in two records: the first pair in the words of sub-address 0 and the
    // second pair in those of the input. They are stored in tenths, so 200 is shown as "20" and 50
    // as "5".
    RSubDeviceRec& common = subs().At(SubRecNo(device, 0));
    common.DaySensitivity = 200;
    common.NightSensitivity = 150;
    RSubDeviceRec& input = subs().At(SubRecNo(device, 1));
    input.DaySensitivity = 100;
    input.NightSensitivity = 50;
    // 15 matches no function in the list. Filling the form has to fall back to entry 0.
    input.Data3 = 15;
    // Put right and posted while the form is filled, also when the user then cancels.
    Edit(MakeKey('E', SubRecNo(device, 1)), [](TfrmEdit& f) {
        EXPECT_EQ(f.cmbfrcme->currentIndex(), 0);
        EXPECT_EQ(f.edThresh1->text(), QStringLiteral("20"));
        EXPECT_EQ(f.edThresh4->text(), QStringLiteral("5"));
        f.cmdCancel->click();
    });
    // The form was cancelled, but the corrected value is stored and the project is marked as
    // changed.
    EXPECT_EQ(subs().At(SubRecNo(device, 1)).Data3, 0);
    EXPECT_TRUE(context->modified);
    // The function chosen is what the word keeps, not the call-point flash.
    ASSERT_EQ(EditOK(MakeKey('E', SubRecNo(device, 1)), [](TfrmEdit& f) { f.cmbfrcme->setCurrentIndex(3); }), mrOk);
    EXPECT_EQ(subs().At(SubRecNo(device, 1)).Data3, 3);
}

TEST_F(DispatchEdit, SinglePanelInputActionAndZoneComeFromTheirRadioGroups)
{
    // The second value sets up the single-panel form of the project, in which action and zone are
    // chosen from radio groups; the other tests pass false.
    MakeProject({'H', true});
    const int device = AddDevice(3, 5, 2);
    ASSERT_GE(device, 0);
    struct TCase {
        int Entry;
        int Action;
    };
    // The button's index is not the stored action: button 1 stores 2 and button 5 stores 4, so a
    // form that stored the index directly would fail.
    for (const TCase c : {TCase{1, 2}, TCase{3, InputActionTransparent}, TCase{4, InputActionDisablement}, TCase{5, 4}}) {
        ASSERT_EQ(EditOK(MakeKey('D', device),
                         [&c](TfrmEdit& f) {
                             f.radInputAct->SetItemIndex(c.Entry);
                             f.radZone->SetItemIndex(6);
                         }),
                  mrOk);
        EXPECT_EQ(subs().At(SubRecNo(device, 0)).InputAction, c.Action) << c.Entry;
        // The zone buttons count from 0 and zones from 1, so button 6 stores zone 7.
        EXPECT_EQ(subs().At(SubRecNo(device, 0)).Zone, 7) << c.Entry;
    }
}

TEST_F(DispatchEdit, EachLetterOpensItsEditor)
{
    MakeProject({'H', false});
    AddModules({1});
    context->navigator->BuildNavigator();
    struct TCase {
        QString Key;
        const char* Form;
    };
    const TCase cases[] = {{QStringLiteral("A0"), "frmEditSite"},      {MakeKey('H', 0), "frmIOModule"},
                           {MakeKey('o', 0), "frmEditLIO"},           {MakeKey('q', 0), "frmModem"},
                           {MakeKey('v', 0), "frmUSADialer"},         {MakeKey('I', ChannelRecNo(1, 1)), "frmEdit"},
                           {MakeKey('p', 0), "frmEdit"}};
    for (const TCase& c : cases) {
        // The record is selected in the navigator first, as it would be when a user opens it, and
        // the edit is then asked for by key alone.
        context->navigator->SelectRecordByCode(c.Key);
        DialogScript script;
        script.Form(QLatin1String(c.Form), [](QDialog* d) { d->reject(); });
        edits().EditRecord(c.Key, nullptr);
    }
    // The point editor's action-message button opens the project's action messages.
    const int callPoint = AddDevice(0, 9);
    DialogScript script;
    script.Form(QStringLiteral("frmEdit"), [](QDialog* d) {
        auto& f = *static_cast<TfrmEdit*>(d);
        // The click opens the message form on top of the editor. The second step of the script
        // therefore answers while this callback is still running, and the editor is cancelled
        // after that.
        f.cmdActMsgs->click();
        f.cmdCancel->click();
    });
    script.Form(QStringLiteral("frmActMsg"), [](QDialog* d) { d->reject(); });
    edits().EditRecord(MakeKey('D', callPoint), nullptr);
    // Loops, the areas folder and keys of the add bar open nothing.
    for (const QString& key : {MakeKey('C', 0), QStringLiteral("w0"), QStringLiteral("}3"), QStringLiteral("#1")})
        EditNothingOpens(key);
}

TEST_F(DispatchEdit, VariantMarkFollowsTheKey)
{
    MakeProject({'H', false});
    // There is no panel record 3: the panel case says so.
    DialogScript script;
    const QString unreadable = QStringLiteral("Error accessing database file\n\rThe disk may be full or write protected");
    // Two steps, one for each call below: the panel cannot be read in either of them.
    script.Message(unreadable).Message(unreadable);
    // The mark comes from the trailing letter of the key and is set even though the record cannot
    // be read. The second call, without the letter, must reset it and not keep the earlier answer.
    edits().EditRecord(QStringLiteral("B3N"), nullptr);
    EXPECT_TRUE(edits().FASPanelSelected);
    edits().EditRecord(QStringLiteral("B3"), nullptr);
    EXPECT_FALSE(edits().FASPanelSelected);
}

// A point that an entry uses keeps its action, and the user is shown which entries use it.
TEST_F(DispatchEdit, PointUsedByAnEntryShowsWhereUsedAndKeepsItsAction)
{
    MakeProject({'H', false});
    int input = -1;
    for (int i = 0; i < localIO().RecordCount() && input < 0; ++i) {
        RLocalIORec p;
        if (localIO().ReadRecord(i, p) && !p.IsOutput)
            input = i;
    }
    ASSERT_GE(input, 0);
    ASSERT_TRUE(net().AddAction(QStringLiteral("Lifts")));
    // AddAction leaves the table on the new action, so the member, its count and the Post all
    // apply to that record.
    net().FActions->FRecord.InputLocalIO.Set(0, input);
    net().FActions->FRecord.InputCount = 1;
    ASSERT_TRUE(net().FActions->Post());

    Edit(MakeKey('p', input), [](TfrmEdit& f) {
        const int before = f.radAction->ItemIndex();
        // Button 10 is clicked below, so the point must start on another action, or an unchanged
        // index would prove nothing.
        ASSERT_LT(before, 10);
        {
            // A second script is set up inside the editor's callback, in a block of its own, so it
            // is in place just for the list that the click brings up.
            DialogScript script;
            script.Form(QStringLiteral("frmStrings"), [](QDialog* d) {
                auto& list = static_cast<TfrmStrings&>(*d);
                EXPECT_EQ(list.lblMsg->text(), "The selected item is used in the following Cause and Effect:-");
                EXPECT_EQ(list.Lines(), QStringList{"Action - Lifts"});
                list.cmdOK->click();
            });
            // The button is clicked as a user would, since it is the form's reaction to the click
            // that must show the list and put the old action back.
            f.radAction->Button(10)->click();  // Disablement
        }
        EXPECT_EQ(f.radAction->ItemIndex(), before);
        f.cmdCancel->click();
    });
    // The list form is kept in a global pointer. It is deleted and the pointer cleared, so that
    // tests that run later do not start with this one's form.
    delete frmStrings;
    frmStrings = nullptr;
}

}  // namespace
