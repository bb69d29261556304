// The point settings editor filled for a loop point: the head steps every loop point shares, the
// Common page, the input kinds with the threshold inputs, and the pairing of the sub-device
// record's fields with the form's values. Sensors are in ZpEditLoopSensor.cpp, outputs and
// sounders in ZpEditLoopOutput.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/ZpEdit.h"
#include "editors/ZpEditFill.h"
#include "editors/ZpEditFieldMap.h"
#include "editors/ZpEditRules.h"
#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "ui/ZpRuzurodaList.h"

namespace {
// Takes the code of the device's template, not its type number. FillInputs and LoopPointFields
// both ask it, and they must agree: it decides whether Data3 is a function picked in cmbfrcme or a
// call point LED flash setting.
bool IsThresholdCode(int code)
{
    return code == 26 || code == 253;
}

// The single-panel input action radio group: entry by stored action and back.
int SingleActionEntry(int action)
{
    switch (action) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    // Action 4 sits last on the radio group, because the transparent and disablement actions take
    // entries 3 and 4.
    case 4: return 5;
    case InputActionTransparent: return 3;
    case InputActionDisablement: return 4;
    // An action the group doesn't offer selects no entry. The getter then gives -1 both after the
    // fill and on OK, so the stored action survives.
    default: return -1;
    }
}
// The inverse of SingleActionEntry, and the two must change together: action 4 is shown as entry
// 5, and entry 5 gives action 4 back. No selection, or an entry outside the table, gives -1, which
// the write-back in LoopPointFields ignores.
int SingleEntryAction(int entry)
{
    static const int kActions[] = {1, 2, 3, InputActionTransparent, InputActionDisablement, 4};
    return entry >= 0 && entry < 6 ? kActions[entry] : -1;
}
}  // namespace

QString TPointFill::LoopPointDescription(int deviceType, int address, int subAddress)
{
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(deviceType, tmpl);
    return tmpl.LongName + QStringLiteral(" at Address ") + TRuzurodaList::ZeroPad(address, 3) + u'.'
           + TRuzurodaList::ZeroPad(subAddress, 2);
}

// With the cursors on the point: the head steps, the kind's settings and the common tail.
bool TPointFill::FillLoopPoint()
{
    TNetwork& net = Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    TfrmEdit& f = PointEditor();
    // The device is a copy, whereas `point` below is a reference to the sub-device cursor's own
    // record, so what the kind's fill puts right lands in that record.
    const RDeviceRec device = devices.FRecord;
    const int type = device.DeviceType;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(type, tmpl);

    // Head 1-7.
    f.FDeviceType = type;
    // The one form serves every point, so a group shown for the previous point would still be
    // there. FillCommon or FillZoneDisablementInput shows it again where it applies.
    f.grbIncludeZonal->hide();
    f.ResetControls();
    f.SetLocationTexts(net.FLocationTexts);
    f.SetProtocol(loops.FRecord.Protocol);
    f.cmdChange->show();
    RSubDeviceRec& point = subs.FRecord;
    f.lblDescription->setText(LoopPointDescription(type, device.Address, point.SubAddress));
    f.SetZone(point.Zone);
    // Set after the form has been given the project's location texts, so that loading them can't
    // replace the point's own text.
    f.cmbLocation->setEditText(point.Location.str());
    // Brought back to a plain state before the kind's fill, which may then restrict them;
    // otherwise what an earlier point hid or disabled would carry over.
    for (QWidget* w : std::initializer_list<QWidget*>{f.cmbDaySens, f.cmbNightSens, f.lblDay, f.lblNight}) {
        w->setEnabled(true);
        w->show();
    }
    // 9.
    f.chkYorvDayNight->setChecked(false);
    // The default warning. FillZoneDisablementInput runs later and replaces it with its own hint
    // for inputs.
    f.grbIncludeZonal->setToolTip(
        QStringLiteral("Warning : This device configuration does Not meet EN54 requirements when this option is checked."));
    // 10.
    const int kind = point.Kind;
    // The kinds are compared as a range: everything from sensor to input goes to FillInputs, which
    // picks out the sensors itself. Renumbering the kinds would send points to the wrong page. A
    // kind that matches no branch gets only the shared head and tail.
    if (kind == DeviceKindCommon)
        FillCommon(point, type);
    else if (kind >= DeviceKindSensor && kind <= DeviceKindInput)
        FillInputs(point, type, tmpl.Code);
    else if (kind == DeviceKindOutput || kind == DeviceKindSounder)
        FillOutputs(point, type);

    // Common tail.
    if (type == DeviceType::AddressableStatusUnit && point.SubAddress > 0)
        return false;
    // The test reads the protocol of the panel record; the one handed to SetProtocol above is the
    // loop's.
    if (IsProtocolUMultiModeType(type) && nodes.FRecord.Protocol == 'U') {
        SelectEntry(f.cmbModeOPA, point.Data1);
        SelectEntry(f.cmbModeOPB, point.Data2);
        SelectEntry(f.cmbModeA, point.DaySensitivity);
        SelectEntry(f.cmbModeB, point.NightSensitivity);
    }
    f.grbInvertInput->hide();
    return true;
}

void TPointFill::FillCommon(const RSubDeviceRec& point, int type)
{
    TfrmEdit& f = PointEditor();
    f.ShowCommonPage(GetProductMode() == 1, point.Zone);
    if (IsZoneDisablementType(type) && point.SubAddress == 0) {
        f.MoveZoneDisablementGroup(TfrmEdit::pgCommon, true);
        // On sub-address 0 of these types DaySensitivity is no sensitivity but the mark for zone
        // disablement. Any value other than the mark shows as unchecked.
        f.chbIncludeZonal->setChecked(point.DaySensitivity == kZoneDisablementIncluded);
        f.grbIncludeZonal->setTitle(QStringLiteral("Include in Zone Disablement"));
        f.chbIncludeZonal->setText(QStringLiteral("Include"));
        f.grbIncludeZonal->show();
    }
}

void TPointFill::FillZoneDisablementInput(const RSubDeviceRec& point)
{
    TfrmEdit& f = PointEditor();
    f.MoveZoneDisablementGroup(TfrmEdit::pgInput, false);
    f.grbIncludeZonal->setToolTip(QStringLiteral("This input will still isolate if input zone is disabled"));
    // The same mark as on sub-address 0, but here the box is captioned "Exclude", so a checked box
    // takes the input out of the other zone's disablement.
    f.chbIncludeZonal->setChecked(point.DaySensitivity == kZoneDisablementIncluded);
    // Sub-address 0 is read where it lies: the cursor stays on the edited point.
    TDevice& devices = *Network().FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    const int first = devices.FRecord.FirstSubDevice;
    // The device's first index is not trusted by itself: the slot must lie inside the table,
    // belong to this device, carry sub-address 0 and be live. Otherwise another device's or a dead
    // record would decide what is shown.
    const bool found = first >= 0 && first < subs.FCount && subs.At(first).DeviceKey == devices.FRecNo
                       && subs.At(first).SubAddress == 0 && TSubDevice::IsLive(subs.At(first));
    const RSubDeviceRec common = found ? subs.At(first) : RSubDeviceRec{};
    // The choice has a meaning only when sub-address 0 is included and lies in another zone. With
    // sub-address 0 included in zone 5, an input in zone 7 is offered "Exclude from Zone 5
    // Disablement"; an input in zone 5 is offered nothing.
    if (!found || common.Zone == point.Zone || common.DaySensitivity != kZoneDisablementIncluded) {
        f.grbIncludeZonal->hide();
        // Unchecked whatever is stored. The form's values are noted after the fill, so the hidden
        // box gives 0 then and on OK, and the stored DaySensitivity stays as it was.
        f.chbIncludeZonal->setChecked(false);
        return;
    }
    f.grbIncludeZonal->setTitle(QStringLiteral("Exclude from Zone ") + QString::number(common.Zone) + u' '
                                + QStringLiteral("Disablement"));
    f.chbIncludeZonal->setText(QStringLiteral("Exclude"));
    f.grbIncludeZonal->show();
}

void TPointFill::FillInputs(RSubDeviceRec& point, int type, int code)
{
    TfrmEdit& f = PointEditor();
    const int kind = point.Kind;
    // 1.
    if (IsZoneDisablementType(type))
        FillZoneDisablementInput(point);
    // 2.
    f.lblInputSeconds->show();
    f.lblRurirMultiWarning->hide();
    if (IsFixedInputDelayType(type))
        f.cmbInputDelay->setEnabled(false);
    // 3.
    if (kind == DeviceKindSensor) {
        FillSensor(point, type);
    } else {
        if (kind == DeviceKindCallPoint || kind == DeviceKindBase)
            f.radLatch->setEnabled(false);
        if (kind == DeviceKindCallPoint)
            f.SetCallPointLedFlash(point.Data3 == 0);
        if (code == 6) {
            // Always latching: held in memory, stored on OK.
            f.radAction->show();
            point.Latching = 1;
        } else if (IsThresholdCode(code)) {
            FillThresholdPage(point);
        } else if (code == 191) {
            f.SetModesAndPollLed(point.FlashPollLed, point.DaySensitivity, point.NightSensitivity);
        }
        if (gProtocolUEnabled && HasCallPointLedFlash(code))
            f.SetCallPointLedFlash(point.Data3 == 0);
    }
    // 4.
    f.ShowInputPage(kind == DeviceKindSensor);
    if (GetProductMode() == 1) {
        // 5.
        f.ShowDevicePropertiesInput(kind == DeviceKindSensor, false);
        if (kind == DeviceKindBase)
            f.ShowDevicePropertiesInput(kind == DeviceKindSensor, true);
        f.radInputAct->SetItemIndex(SingleActionEntry(point.InputAction));
        // Zones count from 1 and entries from 0: zone 1 selects entry 0, and zone 0 gives -1.
        // LoopPointFields adds the one back.
        f.radZone->SetItemIndex(point.Zone - 1);
    } else {
        // 6.
        f.SetActionMessages(Network().FUserMessages);
        // The project's messages are handed over first, as the stored message is an index among
        // them.
        f.SetInputAction(point.InputAction, point.InputActionMsg);
        f.FillInputDelay180(point.InputDelay);
        f.SetLatching(point.Latching);
        f.SetBypassOutputDelay(point.OutputDelayBypass);
        // These types only lose the choice: the stored latching stays on show, unlike the types
        // below, which are forced to the first entry.
        if (IsOneOf(type, {47, 61, 148}))
            f.radLatch->setEnabled(false);
    }
    // 7. These always latch; so does type 95, whose form sets the choice when shown.
    if (code == 6) {
        f.radLatch->SetItemIndex(0);
        f.radLatch->setEnabled(false);
    }
    // Must follow SetLatching above, which would otherwise put the stored setting back on show.
    if (IsOneOf(type, {3, 4, 48, 95})) {
        f.radLatch->SetItemIndex(0);
        f.radLatch->setEnabled(false);
        // The record has to be set here: the radio group is already on its final entry when the
        // form's values are noted, so the field map sees no change and would not write Latching.
        point.Latching = 1;
    }
}

void TPointFill::FillThresholdPage(RSubDeviceRec& point)
{
    TfrmEdit& f = PointEditor();
    const QStringList alarmTypes = {QStringLiteral("Fire"), QStringLiteral("Pre-Alarm"), QStringLiteral("Trouble"),
                                    QStringLiteral("Supervisory"), QStringLiteral("Auxiliary")};
    // Cleared first because the form is kept for the whole run; each further fill would otherwise
    // add the entries again.
    for (QComboBox* c : {f.cmbMultiModeDay, f.cmbMultiModeNight}) {
        c->clear();
        c->addItems(alarmTypes);
    }
    f.radFRCME->show();
    f.cmbUSALatch->show();
    f.radLatch->hide();
    f.radAction->show();
    f.cmbfrcme->clear();
    f.cmbfrcme->addItems({QStringLiteral("General Purpose"), QStringLiteral("General Supervision"),
                          QStringLiteral("General Alarm"), QStringLiteral("Aspirating Smoke Detector"),
                          QStringLiteral("CO Detector"), QStringLiteral("Methane Detector"), QStringLiteral("Gas Detector"),
                          QStringLiteral("Temperature"), QStringLiteral("Pressure"), QStringLiteral("Level"),
                          QStringLiteral("Position"), QStringLiteral("Airflow Monitor")});
    // A function past the list is put right at once, whatever the user then does.
    if (point.Data3 > 12) {
        point.Data3 = 0;
        // Posts the record under the sub-device cursor, so `point` must be that very record, as
        // FillLoopPoint passes it. On a copy the correction would not reach the table.
        Network().FNodes->FLoops->FDevices->FSubDevices->Post();
        Corrected = true;
    }
    // Selected after the correction, so a function that was put right shows as the first entry.
    SelectEntry(f.cmbfrcme, point.Data3);
    f.SetSensitivityRange(24, 3);
    f.lblMaxValue->setText(QStringLiteral("23"));
    f.lblMinValue->setText(QStringLiteral("3"));
    // Thresholds 1 and 2 of sub-addresses 1 and 2 are kept by sub-address 0.
    TDevice& devices = *Network().FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    const int first = devices.FRecord.FirstSubDevice;
    // An index outside the table gives an empty record, so the thresholds read from it below show
    // as defaults instead of reading past the end.
    const RSubDeviceRec common = first >= 0 && first < subs.FCount ? subs.At(first) : RSubDeviceRec{};
    // Thresholds are stored in tenths: 235 shows as 23.5 and 30 as 3.
    const auto tenths = [](double stored) { return QString::number(stored / 10.0); };
    // Sub-address 0 lends its own fields to its neighbours: the two sensitivities hold thresholds
    // 1 and 2 of sub-address 1, the two delay stages those of sub-address 2. For other
    // sub-addresses these two boxes are not filled here.
    if (point.SubAddress == 1) {
        f.edThresh1->setText(tenths(common.DaySensitivity));
        f.edThresh2->setText(tenths(common.NightSensitivity));
    } else if (point.SubAddress == 2) {
        f.edThresh1->setText(tenths(common.DelayStage1));
        f.edThresh2->setText(tenths(common.DelayStage2));
    }
    f.edThresh3->setText(tenths(point.DaySensitivity));
    f.edThresh4->setText(tenths(point.NightSensitivity));
    for (QComboBox* c : {f.cmbMultiModeDay, f.cmbMultiModeNight})
        c->show();
    // Data1 packs two alarm types of three bits each, day above night. A value of 19 gives 19 >> 3
    // = 2, "Trouble", by day and 19 & 7 = 3, "Supervisory", by night.
    SelectEntry(f.cmbMultiModeDay, (point.Data1 >> 3) & 7);
    SelectEntry(f.cmbMultiModeNight, point.Data1 & 7);
    f.lblDay->setText(QStringLiteral("Max"));
    f.lblNight->setText(QStringLiteral("Min"));
    // The sensitivity group is borrowed for thresholds here; EditRecord puts its usual title back
    // at the start of the next dispatch.
    f.bevSensitivity->setTitle(QStringLiteral("Alarm Threshold"));
    f.lblUnits->setText(QStringLiteral("Settings"));
    f.grpRurirHeat->hide();
}

// ---- The fields and the write-back ------------------------------------------------------------

void TPointFill::LoopPointFields(TFieldMap& map, RSubDeviceRec& point)
{
    // The values noted after the fill are matched to these links by position alone. Both passes
    // must therefore add the same links in the same order, so nothing tested here (type, kind,
    // product mode, protocol) may change between them. The links keep references to the form and
    // to `point`, which must both outlive the map.
    const int type = Network().FNodes->FLoops->FDevices->FRecord.DeviceType;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(type, tmpl);
    const int code = tmpl.Code;
    TfrmEdit& f = PointEditor();
    const bool single = GetProductMode() == 1;
    const int kind = point.Kind;
    map.Add(point, &RSubDeviceRec::Zone, [&f] { return f.GetZone(); });
    if (kind == DeviceKindCommon) {
        // Zone is linked a second time. Only a control the user changed writes, so the two don't
        // disturb each other; if both changed, this later link wins.
        if (single)
            map.Add(point, &RSubDeviceRec::Zone, [&f] { return f.radCommonZone->ItemIndex() + 1; });
        if (IsZoneDisablementType(type) && point.SubAddress == 0)
            map.Add(point, &RSubDeviceRec::DaySensitivity, [&f] { return f.chbIncludeZonal->isChecked() ? kZoneDisablementIncluded : 0; });
    } else if (kind == DeviceKindSensor) {
        SensorFields(map, point, type);
    } else if (kind >= DeviceKindCallPoint && kind <= DeviceKindInput) {
        if (single) {
            RSubDeviceRec* rec = &point;
            // Has its own store step instead of the plain field link, because -1 for "no entry"
            // would be cast to 65535 in the unsigned field.
            map.Add([&f] { return SingleEntryAction(f.radInputAct->ItemIndex()); },
                    [rec](double action) {
                        if (action >= 0)
                            rec->InputAction = uint16_t(action);
                    });
            // With no entry selected this gives -1 + 1 = 0, the same zone 0 that FillInputs shows
            // as no selection.
            map.Add(point, &RSubDeviceRec::Zone, [&f] { return f.radZone->ItemIndex() + 1; });
        } else {
            if (IsZoneDisablementType(type))
                map.Add(point, &RSubDeviceRec::DaySensitivity,
                        [&f] { return f.chbIncludeZonal->isChecked() ? kZoneDisablementIncluded : 0; });
            map.Add(point, &RSubDeviceRec::InputAction, [&f] { return f.GetInputAction(); });
            map.Add(point, &RSubDeviceRec::InputActionMsg, [&f] { return f.GetActionMessageIndex(); });
            map.Add(point, &RSubDeviceRec::InputDelay, [&f] { return f.GetInputDelay(); });
            map.Add(point, &RSubDeviceRec::Latching, [&f] { return f.GetLatching() ? 1 : 0; });
            map.Add(point, &RSubDeviceRec::OutputDelayBypass, [&f] { return f.GetBypassOutputDelay() ? 1 : 0; });
            // The threshold inputs keep their function where the others keep the LED flash.
            if (IsThresholdCode(code))
                map.Add(point, &RSubDeviceRec::Data3, [&f] { return std::max(f.cmbfrcme->currentIndex(), 0); });
            else
                map.Add(point, &RSubDeviceRec::Data3, [&f] { return f.GetCallPointLedFlash(); });
        }
    } else if (kind == DeviceKindOutput || kind == DeviceKindSounder) {
        OutputFields(map, point, type);
    }
    // The 'U' panel's multi-mode sensors keep their modes in four words.
    if (IsProtocolUMultiModeType(type) && Network().FNodes->FRecord.Protocol == 'U') {
        // Makes a getter for one combo box. The inner lambda copies the pointer, since it is
        // called long after this helper has returned; no selection counts as entry 0.
        const auto index = [](const QComboBox* c) { return [c] { return std::max(c->currentIndex(), 0); }; };
        map.Add(point, &RSubDeviceRec::Data1, index(f.cmbModeA));
        map.Add(point, &RSubDeviceRec::Data2, index(f.cmbModeB));
        map.Add(point, &RSubDeviceRec::DaySensitivity, index(f.cmbModeA));
        map.Add(point, &RSubDeviceRec::NightSensitivity, index(f.cmbModeB));
        if (kind == DeviceKindSensor && IsHeatModeSensorType(type)) {
            map.Add(point, &RSubDeviceRec::Data1, index(f.cmbModeOPA));
            map.Add(point, &RSubDeviceRec::Data2, index(f.cmbModeOPB));
        }
    }
    // The zone input's three settings, packed in one word.
    if (type == 148 && point.SubAddress == 1 && Network().FNodes->FRecord.Protocol == 'U')
        map.Add(point, &RSubDeviceRec::Data1, [&f] {
            // Current limit in bits 0 to 3, reset in bits 4 and 5, end of line in bits 6 and 7:
            // entries 5, 2 and 1 give 5 + 32 + 64 = 101. A change to one of the three boxes
            // rewrites the whole word from all three.
            return (std::max(f.cmbCurrentLimit->currentIndex(), 0) & 15) + (std::max(f.cmbReset->currentIndex(), 0) & 3) * 16
                   + (std::max(f.cmbEOL->currentIndex(), 0) & 3) * 64;
        });
}

