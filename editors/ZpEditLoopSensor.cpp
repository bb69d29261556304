// The sensor branch of the loop point case: how the point settings editor is prepared for a
// sub-address of kind Sensor, and which of its values are stored back.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "editors/ZpEdit.h"
#include "editors/ZpEditFill.h"
#include "editors/ZpEditFieldMap.h"
#include "editors/ZpEditRules.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"

namespace {
// Units, range and the range shown, by type.
struct TSensorRange {
    // A type stands in one row at most, so the loop in FillSensor applies a single range to it.
    std::initializer_list<int> Types;
    const char* Units;
    // Max stands before Min, the order in which SetSensitivityRange takes them. These numbers set
    // the range, while the two texts below are what the labels show.
    double Max, Min;
    const char* MaxText;
    const char* MinText;
};
const TSensorRange kRanges[] = {{{11, 135}, "%m Smoke density", 5, 1, "5.0", "1.0"},
                                {{12, 80}, "deg. C. Temp", 88, 0, "88", "0"},
                                {{13}, "Smoke Threshold", 0.45, 0.1, "0.45", "0.1"},
                                {{17}, "%/ft Smoke density", 2.75, 0.88, "2.75", "0.88"}};
}  // namespace

// Works in layers: common defaults, then what the type changes, then the stored values. A later
// step overrides an earlier one, so moving a type's branch above the defaults would undo it.
void TPointFill::FillSensor(const RSubDeviceRec& point, int type)
{
    TfrmEdit& f = PointEditor();
    // 1-4.
    f.pnlMove->move(102, f.pnlMove->y());
    f.grpMinMax->show();
    f.DisableInputAction();
    f.grpQMAEMinMax->hide();
    f.grpRurirHeat->hide();
    f.chbPreAlarm->setChecked(point.PreAlarm);
    // Reads the current device record, so the device cursor must already stand on the device this
    // point belongs to.
    f.SetLoopSounderInstalled(Network().FNodes->FLoops->FDevices->FRecord.HasBaseSounder);
    // 5.
    f.SetSensitivityRange(GetSensitivityLimit(type, true, point.Data1), GetSensitivityLimit(type, false, point.Data2));
    // 6.
    for (const TSensorRange& r : kRanges)
        if (IsOneOf(type, r.Types)) {
            f.lblUnits->setText(QLatin1String(r.Units));
            f.grpMinMax->setTitle(QLatin1String(r.Units));
            // Replaces the limits set just before the loop. Type 80, for instance, ends with 88 to
            // 0 whatever GetSensitivityLimit gave for it.
            f.SetSensitivityRange(r.Max, r.Min);
            f.lblMaxValue->setText(QLatin1String(r.MaxText));
            f.lblMinValue->setText(QLatin1String(r.MinText));
        }
    if (type == 14 || type == 167) {
        f.lblUnits->setText(QStringLiteral("Level"));
        f.chbFlashPollLed->setEnabled(true);
        // clear() drops any selection, so both lists are filled before the stored modes are handed
        // over below.
        for (QComboBox* c : {f.cmbMultiModeDay, f.cmbMultiModeNight}) {
            c->clear();
            c->addItems({QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")});
        }
        f.SetMultiSensorModes(point.Data1, point.Data2, 5, 1, 5, 1, 88, 0, point.Data3 > 0);
    } else if (IsOneOf(type, {28, 29, 30, 31, 63, 164})) {
        f.lblUnits->clear();
        f.SetModesAndPollLed(point.FlashPollLed, point.Data1, point.Data2);
        // These types show no sensitivity choice, so the lists and the range group go and the
        // panel moves from 102 to 40. The list type is spelled out because combo boxes and labels
        // share no deduced pointer type.
        for (QWidget* w : std::initializer_list<QWidget*>{f.cmbDaySens, f.cmbNightSens, f.lblDay, f.lblNight})
            w->hide();
        f.pnlMove->move(40, f.pnlMove->y());
        f.grpMinMax->hide();
    } else if (IsProtocolUSensorType(type)) {
        f.cbExtended->setVisible(type == 84);
        if (type == 84)
            f.cbExtendedClick();
        f.SetupProtocolUSensor(type, point.DaySensitivity, point.NightSensitivity, point.Data1, point.Data2, true);
    } else if (type == 125) {
        for (QWidget* w : std::initializer_list<QWidget*>{f.bevSensitivity, f.grpMinMax, f.bevLoopSounder})
            w->hide();
    }
    // 7.
    if (IsPollingLedType(type)) {
        f.bevPollLed->show();
        // The heat mode lists are offered where the type allows them and gProtocolUEnabled is off.
        // Both stored modes are selected before the sensitivity update runs.
        if (!IsHeatModeExclusionType(type) && !gProtocolUEnabled) {
            f.grpQMB->show();
            SelectEntry(f.cmbQMB_D, point.Data1);
            SelectEntry(f.cmbQMB_N, point.Data2);
            f.UpdateHeatModeSensitivity();
        }
        // The box shows the stored flag inverted while gProtocolUEnabled is set: a stored 1 then
        // gives an unticked box and 0 a ticked one.
        f.chbFlashPollLed->setChecked(bool(point.FlashPollLed) != gProtocolUEnabled);
    }
    // 8.
    f.SetDaySensitivity(point.DaySensitivity);
    f.SetNightSensitivity(point.NightSensitivity);
    // Chosen by the title the steps above left. Just the label texts change here, but
    // RangeFallback reads them when a range is empty, and would then check against 25 to 70.
    if (f.grpMinMax->title() == QStringLiteral("Analogue Value")) {
        f.lblMaxValue->setText(QStringLiteral("70"));
        f.lblMinValue->setText(QStringLiteral("25"));
    }
    // 9.
    if (GetProductMode() == 1 && Network().FNodes->FRecord.GraphicsSystem == 0)
        f.ShowDayNightOption(point.DayNight);
}

// Runs once after the fill and again after OK, so that the dispatcher can compare the values. Both
// runs must add the same fields.
void TPointFill::SensorFields(TFieldMap& map, RSubDeviceRec& point, int type)
{
    TfrmEdit& f = PointEditor();
    // 1.
    map.Add(point, &RSubDeviceRec::Latching, [&f] { return f.GetLatching() ? 1 : 0; });
    // The readers outlive this call inside the map. Capturing f by reference is sound because it
    // refers to the editor itself, not to a local object.
    map.Add(point, &RSubDeviceRec::InputAction, [&f] { return f.GetInputAction(); });
    map.Add(point, &RSubDeviceRec::InputActionMsg, [&f] { return f.GetActionMessageIndex(); });
    map.Add(point, &RSubDeviceRec::InputDelay, [&f] { return f.GetInputDelay(); });
    map.Add(point, &RSubDeviceRec::OutputDelayBypass, [&f] { return f.GetBypassOutputDelay() ? 1 : 0; });
    // 2.
    map.Add(point, &RSubDeviceRec::DaySensitivity, [&f, type] { return f.GetDaySensitivity(type); });
    map.Add(point, &RSubDeviceRec::NightSensitivity, [&f, type] { return f.GetNightSensitivity(type); });
    map.Add(point, &RSubDeviceRec::PreAlarm, [&f] { return f.chbPreAlarm->isChecked() ? 1 : 0; });
    // 3. The 'U' panel's modes are paired with their lists apart (LoopPointFields).
    if (Network().FNodes->FRecord.Protocol != 'U') {
        map.Add(point, &RSubDeviceRec::Data1, [&f] { return f.GetDayMode(); });
        map.Add(point, &RSubDeviceRec::Data2, [&f] { return f.GetNightMode(); });
        // Stored as 0 or 1; the fill of types 14 and 167 takes a value above 0 as set.
        map.Add(point, &RSubDeviceRec::Data3, [&f] { return f.GetDoubleKnock() ? 1 : 0; });
    }
    // 5.
    map.Add(point, &RSubDeviceRec::FlashPollLed, [&f] { return f.GetPollLedFlash() ? 1 : 0; });
    // 6.
    if (GetProductMode() == 1) {
        // The first entry of the group, index 0, is zone 1.
        map.Add(point, &RSubDeviceRec::Zone, [&f] { return f.radZone->ItemIndex() + 1; });
        // The same condition under which FillSensor shows the day/night option, so the box is not
        // stored where it was not offered.
        if (Network().FNodes->FRecord.GraphicsSystem == 0)
            map.Add(point, &RSubDeviceRec::DayNight, [&f] { return f.chkYorvDayNight->isChecked() ? 1 : 0; });
    }
}
