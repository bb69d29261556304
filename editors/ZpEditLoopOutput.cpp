// The output branch of the loop point case: how the point settings editor is prepared for a
// sub-address of kind Output or Sounder, and which of its values are stored back.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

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
// On type 114 the word that holds the zone-disablement choice elsewhere is the sounder-off time.
bool OffersZoneDisablementOutput(int type)
{
    // DaySensitivity gets at most one source per type: OutputFields binds it to the include box
    // when this is true, and to the sounder-off time for type 114, which is why 114 is ruled out
    // here even if IsZoneDisablementType accepts it.
    return IsZoneDisablementType(type) && type != 114;
}
}  // namespace

// Takes the record to show as a parameter because it is not always the edited one: for a beacon
// that follows its sounder, FillOutputs passes the sounder's record instead.
void TPointFill::FillOutputFlags(const RSubDeviceRec& point)
{
    TfrmEdit& f = PointEditor();
    f.chbEvacuatable->setChecked(point.Evacuatable);
    f.chbPreAlarmOutput->setChecked(point.PreAlarmOutput);
    f.chbFaultOutput->setChecked(point.FaultOutput);
    f.chbDefRing->setChecked(point.DefRingMode);
    f.SetOutputDelay(1, point.DelayStage1);
    f.SetOutputDelay(2, point.DelayStage2);
}

// Loads the controls that OutputFields later reads, so both must split on GetProductMode in the
// same way. The point is not const because the beacon case writes its Zone.
void TPointFill::FillOutputs(RSubDeviceRec& point, int type)
{
    TfrmEdit& f = PointEditor();
    TNetNode& nodes = *Network().FNodes;
    const RNodeRec& panel = nodes.FRecord;
    const int kind = point.Kind;
    const bool single = GetProductMode() == 1;
    if (single) {
        // 1-3.
        f.pnlVol->hide();
        f.chkYorvPulse->hide();
        f.ShowDevicePropertiesOutput(kind == DeviceKindSounder && type != 76);
        // The pulse box starts hidden and returns only for an output on protocol 'A'; the step
        // shared by both modes near the end hides it again for types 49, 56 and 127.
        if (panel.Protocol == 'A' && kind == DeviceKindOutput)
            f.chkYorvPulse->show();
        // Zones count from 1 and radio items from 0, so zone 3 selects item 2, and OutputFields
        // adds the 1 back.
        f.radZone->SetItemIndex(point.Zone - 1);
        f.chbYorvSil->setChecked(point.Silenceable);
        f.cmbLocation->setEditText(point.Location.str());
        f.chkYorvEvac->setChecked(point.Evacuatable);
        f.chkYorvDefRM->setChecked(point.DefRingMode);
        f.FillPanelDelayList(panel.ToneFire);
        SelectEntry(f.cmbDelay, point.OutputDelayBypass ? 1 : 0);
        // Set even when the box is hidden, because OutputFields reads it regardless of visibility;
        // an unfilled box would overwrite the stored flag.
        f.chkYorvPulse->setChecked(point.PulsedOutput);
        f.chkyorvReset->setChecked(point.Resettable);
    } else {
        // 1.
        f.ShowOutputPage();
        // 2.
        if (OffersZoneDisablementOutput(type)) {
            f.MoveZoneDisablementGroup(TfrmEdit::pgOutput, false);
            // Only the exact constant counts as included. Any other value shows as unticked and is
            // stored back as 0.
            f.chbIncludeZonal->setChecked(point.DaySensitivity == kZoneDisablementIncluded);
            f.grbIncludeZonal->setTitle(QStringLiteral("Include in Zone ") + QString::number(point.Zone) + u' '
                                        + QStringLiteral("Disablement"));
            f.chbIncludeZonal->setText(QStringLiteral("Include"));
            f.grbIncludeZonal->show();
        }
        // 3.
        f.radouttype->SetItemIndex(point.OutputType);
        if (type == 116 && point.SubAddress == 1) {
            // 4. The beacon of a sounder-beacon.
            f.chbSilencable->setChecked(point.Silenceable);
            // The sounder is looked up through the device record currently loaded in the shared
            // tables, not through the point, so that record has to be the point's own device.
            TSubDevice& subs = *nodes.FLoops->FDevices->FSubDevices;
            TDevice& devices = *nodes.FLoops->FDevices;
            const int first = devices.FRecord.FirstSubDevice;
            // The index must lie inside the table and the entry must carry this device's number;
            // otherwise a negative index, or a sub-address of another device, would be taken for
            // the sounder.
            const bool found = first >= 0 && first < subs.FCount && subs.At(first).DeviceKey == devices.FRecNo;
            const RSubDeviceRec sounder = found ? subs.At(first) : point;
            // The beacon follows its sounder only when the panel's default ring mode is 0, the
            // sounder uses the default ring and its first delay is 0. With a first delay of 30,
            // for instance, the beacon shows its own settings.
            const bool follows = found && panel.DefaultRingMode == 0 && sounder.DefRingMode && sounder.DelayStage1 == 0;
            const RSubDeviceRec& shown = follows ? sounder : point;
            FillOutputFlags(shown);
            f.chbAlertOutput->setChecked(shown.AlertAlarmOutput);
            f.chbTechAlarmOutput->setChecked(shown.TechAlarmOutput);
            f.chbSecurity->setChecked(shown.SecurityAlarmOutput);
            if (follows) {
                // Disabling stops edits only; OutputFields still reads these controls, so what
                // they show here is what gets stored for the beacon.
                for (QWidget* w : std::initializer_list<QWidget*>{f.chbDefRing, f.cmbStageOne, f.cmbStageTwo, f.speZone,
                                                                  f.chbSilencable})
                    w->setEnabled(false);
                // Has to come after FillOutputFlags, which has just ticked this box from the
                // sounder's DefRingMode, true whenever the beacon follows.
                f.chbDefRing->setChecked(false);
                f.SetZone(sounder.Zone);
                // The beacon takes the sounder's zone: held in memory, stored on OK.
                point.Zone = sounder.Zone;
            }
        } else {
            // 5.
            FillOutputFlags(point);
            f.chbAlertOutput->setChecked(point.AlertAlarmOutput);
            if (IsAlertRestrictedType(type)) {
                f.chbAlertOutput->setEnabled(false);
                // With output type 0 the alert flag is cleared as well as locked, so it is stored
                // as 0. With other output types the stored value stays visible but cannot be
                // changed.
                if (point.OutputType == 0)
                    f.chbAlertOutput->setChecked(false);
            }
            f.chbTechAlarmOutput->setChecked(point.TechAlarmOutput);
            f.chbSecurity->setChecked(point.SecurityAlarmOutput);
            f.chbSilencable->setChecked(point.Silenceable);
            f.SetOutputDelay(1, point.DelayStage1);
            f.SetOutputDelay(2, point.DelayStage2);
            // Shown first, then taken away by the cases below. The last step of the method also
            // hides it for any point that is neither a sounder nor type 116.
            f.bevSounder->show();
            if (IsSounderPatternType(type)) {
                f.bevSounder->hide();
                f.grpSOM->show();
                f.bevDelay->hide();
                // For pattern types Data1 holds a pattern number counted from 1: pattern 4 selects
                // entry 3, and OutputFields adds 1 on the way back.
                SelectEntry(f.cmbPattern, point.Data1 - 1);
            }
            if (type == 76 || type == 81)
                f.bevSounder->hide();
            if (type == 17)
                f.lblduct->show();
        }
    }
    // Both modes.
    if (kind == DeviceKindOutput && IsOneOf(type, {49, 56, 127}))
        f.chkYorvPulse->hide();
    // Type 116 is included whatever its kind, so its beacon gets a volume list too.
    if (kind == DeviceKindSounder || type == 116) {
        f.FillVolumeList(point.Data1, panel.DefaultVolume, type, single, panel.Protocol);
        if (type == 16 || type == 81) {
            f.cmbVolume->hide();
            f.bevSounder->hide();
        }
        if (IsBaseSounderTypeEx(type, false))
            f.LockLocationAndZone();
    } else {
        f.bevSounder->hide();
    }
}

// Pairs record fields with getters that read the form. Control values are taken when a getter is
// called, not while the map is being built.
void TPointFill::OutputFields(TFieldMap& map, RSubDeviceRec& point, int type)
{
    TfrmEdit& f = PointEditor();
    const char protocol = Network().FNodes->FRecord.Protocol;
    // The inner lambda copies the pointer, so the getter stays usable after this method returns,
    // as long as the form's box still exists.
    const auto flag = [](const QCheckBox* box) { return [box] { return box->isChecked() ? 1.0 : 0.0; }; };
    if (GetProductMode() == 1) {
        map.Add(point, &RSubDeviceRec::Evacuatable, flag(f.chkYorvEvac));
        map.Add(point, &RSubDeviceRec::DefRingMode, flag(f.chkYorvDefRM));
        map.Add(point, &RSubDeviceRec::Silenceable, flag(f.chbYorvSil));
        map.Add(point, &RSubDeviceRec::Zone, [&f] { return f.radZone->ItemIndex() + 1; });
        // Entry 0, or no selection (-1), gives 0; any later entry gives 1, matching the two
        // entries FillOutputs selects.
        map.Add(point, &RSubDeviceRec::OutputDelayBypass, [&f] { return f.cmbDelay->currentIndex() > 0 ? 1 : 0; });
        map.Add(point, &RSubDeviceRec::PulsedOutput, flag(f.chkYorvPulse));
        map.Add(point, &RSubDeviceRec::Resettable, flag(f.chkyorvReset));
        map.Add(point, &RSubDeviceRec::Data1, [&f, protocol] { return f.GetVolume(true, 0, protocol); });
        return;
    }
    if (OffersZoneDisablementOutput(type))
        map.Add(point, &RSubDeviceRec::DaySensitivity, [&f] { return f.chbIncludeZonal->isChecked() ? kZoneDisablementIncluded : 0; });
    map.Add(point, &RSubDeviceRec::Evacuatable, flag(f.chbEvacuatable));
    map.Add(point, &RSubDeviceRec::PreAlarmOutput, flag(f.chbPreAlarmOutput));
    map.Add(point, &RSubDeviceRec::FaultOutput, flag(f.chbFaultOutput));
    map.Add(point, &RSubDeviceRec::DefRingMode, flag(f.chbDefRing));
    map.Add(point, &RSubDeviceRec::AlertAlarmOutput, flag(f.chbAlertOutput));
    map.Add(point, &RSubDeviceRec::TechAlarmOutput, flag(f.chbTechAlarmOutput));
    map.Add(point, &RSubDeviceRec::SecurityAlarmOutput, flag(f.chbSecurity));
    map.Add(point, &RSubDeviceRec::Silenceable, flag(f.chbSilencable));
    // The pulse time is reserved: the form always gives 0.
    map.Add(point, &RSubDeviceRec::Reserved72, [] { return TfrmEdit::GetOutputReserved(); });
    map.Add(point, &RSubDeviceRec::DelayStage1, [&f] { return float(f.GetOutputDelay(1)); });
    map.Add(point, &RSubDeviceRec::DelayStage2, [&f] { return float(f.GetOutputDelay(2)); });
    if (type != 115)
        map.Add(point, &RSubDeviceRec::Data1, [&f, type, protocol] { return f.GetVolume(false, type, protocol); });
    if (type == 114)
        map.Add(point, &RSubDeviceRec::DaySensitivity, [&f] { return f.GetSounderOff(); });
    if (IsSounderPatternType(type))
        map.Add(point, &RSubDeviceRec::Data1, [&f] { return f.cmbPattern->currentIndex() + 1; });
    // With no item selected the index is -1, which is raised to 0 so that a negative output type
    // is never stored.
    map.Add(point, &RSubDeviceRec::OutputType, [&f] { return std::max(f.radouttype->ItemIndex(), 0); });
}
