// The point settings editor's sensor settings: day and night sensitivity (hundredths for 'A' and
// 'H' devices, named modes for 'U' devices), detection modes, polling LED, pre-alarm, the loop
// sounder indicator, heat modes, and the zone monitor's threshold page.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "editors/ZpEdit.h"
#include "editors/ZpEditRules.h"
#include "editors/ZpNumberText.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"

namespace {
// The order of these entries matters, because SetupProtocolUSensor selects entry mode - 1: a
// stored mode of 5 picks "Smoke only - High Sensitivity". FillExtendedModes offers the first four
// alone as the short list, so a given index means the same mode in both lists.
const QStringList kExtendedModes = {QStringLiteral("Heat/Smoke - High Sensitivity"),
                                    QStringLiteral("Heat/Smoke - Med/High Sensitivity"),
                                    QStringLiteral("Heat/Smoke - Med/Low Sensitivity"),
                                    QStringLiteral("Heat/Smoke - Low Sensitivity"),
                                    QStringLiteral("Smoke only - High Sensitivity"),
                                    QStringLiteral("Smoke only - Med/High Sensitivity"),
                                    QStringLiteral("Smoke only - Med/Low Sensitivity"),
                                    QStringLiteral("Smoke only - Low Sensitivity"),
                                    QStringLiteral("Heat only")};

// Clearing drops the current selection, so a caller that needs a particular entry must select it
// again after the refill.
void SetItems(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
}
}  // namespace

void TfrmEdit::SetLoopSounderInstalled(bool installed)
{
    imgLoopSounderChk->setVisible(installed);
    lblLoopSounder->setText(installed ? QStringLiteral("Installed") : QStringLiteral("Not Installed"));
}

void TfrmEdit::SetSensitivityRange(double max, double min)
{
    // Day and night start with the same limits. ApplyMultiMode may later replace one side's pair
    // without touching the other's.
    FDayMax = FNightMax = max;
    FDayMin = FNightMin = min;
    const int action = radInputAct->ItemIndex();
    if (action != 1 && action != 3 && action != 4)
        pnllatch->setText(QStringLiteral("Latching Input"));
}

void TfrmEdit::SetMultiSensorModes(int dayMode, int nightMode, double multiMax, double multiMin, double opticalMax,
                                   double opticalMin, double heatMax, double heatMin, bool doubleKnock)
{
    // These limits have to be stored before the change handlers are called below, as
    // ApplyMultiMode copies the chosen mode's pair from them into the day or night range.
    FMultiMax = multiMax;
    FMultiMin = multiMin;
    FOpticalMax = opticalMax;
    FOpticalMin = opticalMin;
    FHeatMax = heatMax;
    FHeatMin = heatMin;
    for (QWidget* w : std::initializer_list<QWidget*>{lblMode, cmbMultiModeDay, cmbMultiModeNight})
        w->show();
    SelectEntry(cmbMultiModeDay, dayMode);
    SelectEntry(cmbMultiModeNight, nightMode);
    chkKnock->setChecked(doubleKnock);
    // SelectEntry runs no handler, so both are called by hand to bring limits and controls into
    // line with the modes. For 'H' devices outside the DROV types they also write the mode's
    // preset into the sensitivity boxes, so a stored sensitivity must be loaded after this method,
    // not before.
    cmbMultiModeDayChange();
    cmbMultiModeNightChange();
    grpQMAEMinMax->show();
    const bool singlePanel = GetProductMode() == 1;
    for (QLabel* l : lblQMAEHeat)
        l->setVisible(!singlePanel);
    cmbMultiModeDay->setEnabled(!singlePanel);
    grpMinMax->hide();
}

void TfrmEdit::SetModesAndPollLed(bool pollFlash, int dayMode, int nightMode)
{
    // Modes count from 1 and list entries from 0, so mode 3 selects entry 2. A mode outside 1 to 5
    // leaves its list as it was: neither shown, enabled nor reselected.
    if (dayMode >= 1 && dayMode <= 5) {
        lblMode->show();
        cmbMultiModeDay->show();
        cmbMultiModeDay->setEnabled(true);
        SelectEntry(cmbMultiModeDay, dayMode - 1);
    }
    if (nightMode >= 1 && nightMode <= 5) {
        lblMode->show();
        cmbMultiModeNight->show();
        cmbMultiModeNight->setEnabled(true);
        SelectEntry(cmbMultiModeNight, nightMode - 1);
    }
    chbFlashPollLed->setChecked(pollFlash);
    chbFlashPollLed->setEnabled(true);
}

// dayMode and nightMode count from 1, while daySensorMode and nightSensorMode are plain list
// indexes. Pass setExtended as false from the extended box's own handler: ticking the box here
// would run that handler again, and it calls this method.
void TfrmEdit::SetupProtocolUSensor(int deviceType, int dayMode, int nightMode, int daySensorMode, int nightSensorMode,
                                    bool setExtended)
{
    // 1.
    if (deviceType == 85 || deviceType == 109)
        bevSensitivity->hide();
    // This type needs only its two mode lists shown. It returns before any entry is selected, so
    // the selection stays as the lists already had it.
    if (deviceType == 93) {
        for (QComboBox* c : {cmbMultiModeDay, cmbMultiModeNight}) {
            c->show();
            c->setEnabled(true);
        }
        grpMinMax->hide();
        return;
    }
    // 2.
    lblUnits->setText(QStringLiteral("Smoke density"));
    grpMinMax->setTitle(QStringLiteral("Smoke density"));
    for (QWidget* w : std::initializer_list<QWidget*>{lblMode, cmbMultiModeDay, cmbMultiModeNight}) {
        w->show();
        w->setEnabled(true);
    }
    if (gProtocolUEnabled) {
        const bool heatOnly = IsHeatOnlySensorType(deviceType);
        for (QWidget* w : std::initializer_list<QWidget*>{cmbModeOPB, cmbModeA, cmbModeB, lblHeatMode})
            w->setVisible(!heatOnly);
    }
    // 3. Mode lists in place of the sensitivity boxes.
    const auto selectModes = [this, dayMode, nightMode] {
        // A mode of 0 becomes index -1, which leaves the list with nothing selected.
        SelectEntry(cmbMultiModeDay, dayMode - 1);
        SelectEntry(cmbMultiModeNight, nightMode - 1);
    };
    if (IsModeListSensorType(deviceType)) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmbDaySens, cmbNightSens, grpMinMax})
            w->hide();
        // At least the widths the lists were drawn for; a longer entry widens them.
        if (deviceType == 84) {
            pnlMove->setMinimumWidth(200);
            bevSensitivity->setMinimumWidth(250);
        } else {
            pnlMove->setMinimumWidth(150);
            cmbMultiModeDay->setMinimumWidth(140);
            cmbMultiModeNight->setMinimumWidth(140);
            bevSensitivity->setMinimumWidth(201);
        }
        selectModes();
        if (deviceType == 84 || IsHeatModeSensorType(deviceType)) {
            SelectEntry(cmbModeA, dayMode - 1);
            SelectEntry(cmbModeB, nightMode - 1);
        }
        // A mode that its list lacks has left no selection, so the first entry stands in. For a
        // type that step 4 does not handle, mode 0 therefore ends at entry 0.
        for (QComboBox* c : {cmbMultiModeDay, cmbMultiModeNight})
            if (c->currentIndex() < 0)
                SelectEntry(c, 0);
        if (deviceType == 84 && setExtended) {
            // Checked from code: its handler runs, as a click's would.
            cbExtended->setChecked(dayMode - 1 >= 4 || nightMode - 1 >= 4);
        }
    }
    // 4. The detection mode of the multi-criteria sensors.
    if (deviceType == 84 || deviceType == 92) {
        grpMinMax->hide();
        // For these types the two sensitivity boxes hold a detection mode, not a figure, so typing
        // is turned off. ModeOf reads the choice back as the list index.
        for (QComboBox* c : {cmbDaySens, cmbNightSens}) {
            c->setEditable(false);
            SetItems(c, {QStringLiteral("Multi"), QStringLiteral("Photo"), QStringLiteral("Heat")});
        }
        SelectEntry(cmbDaySens, daySensorMode);
        SelectEntry(cmbNightSens, nightSensorMode);
        // Ticking the extended box in step 3 can refill the mode lists and select from the current
        // point, so the modes passed in are selected once more.
        selectModes();
    }
}

void TfrmEdit::FillExtendedModes(bool extended)
{
    const QStringList modes = extended ? kExtendedModes : kExtendedModes.mid(0, 4);
    SetItems(cmbMultiModeDay, modes);
    SetItems(cmbMultiModeNight, modes);
}

// With fromBox true the box's state decides which list is shown; with false the point's stored
// sensitivities decide. Either way the lists are refilled and then selected from CurrentSubDevice,
// so choices made in them beforehand are not kept.
void TfrmEdit::cbExtendedClick(bool fromBox)
{
    if (!gProtocolUEnabled)
        return;
    const RSubDeviceRec point = CurrentSubDevice();
    bool apply = fromBox;
    if (!fromBox && (point.DaySensitivity >= 4 || point.NightSensitivity >= 4)) {
        // Checked here and applied here: the box's own handler must not run a second time.
        const QSignalBlocker quiet(cbExtended);
        cbExtended->setChecked(true);
        apply = true;
    }
    // A tick already in the box does not count on a call that is not from the box, unless the
    // stored values asked for the extended list just above.
    const bool extended = cbExtended->isChecked() && apply;
    lblRurirMultiWarning->setVisible(extended);
    FillExtendedModes(extended);
    SetupProtocolUSensor(FDeviceType, point.DaySensitivity, point.NightSensitivity, point.Data1, point.Data2, false);
}

// Each half of the day follows its own heat mode list: entries 0 and 1, or no selection, leave the
// sensitivity box open, and entry 2 upwards locks it.
void TfrmEdit::UpdateHeatModeSensitivity()
{
    cmbDaySens->setEnabled(cmbQMB_D->currentIndex() <= 1);
    cmbNightSens->setEnabled(cmbQMB_N->currentIndex() <= 1);
}

// ---- Sensitivities ------------------------------------------------------------------------

void TfrmEdit::SetDaySensitivity(int hundredths)
{
    cmbDaySens->setEditText(HundredthsText(hundredths));
    m_daySensitivity.Load(hundredths);
}

void TfrmEdit::SetNightSensitivity(int hundredths)
{
    cmbNightSens->setEditText(HundredthsText(hundredths));
    m_nightSensitivity.Load(hundredths);
}

namespace {
// 'A' and 'H' sensitivities are hundredths of the typed figure; an empty box counts as "0".
int TypedHundredths(QComboBox* box)
{
    if (box->currentText().isEmpty())
        box->setEditText(QStringLiteral("0"));
    // Text that cannot be read as a number counts as 0, the same as an empty box.
    return int(ReadHundredths(box->currentText()).value_or(0));
}
}  // namespace

int TfrmEdit::GetDaySensitivity(int deviceType) const
{
    return SensitivityOf(true, deviceType);
}

int TfrmEdit::GetNightSensitivity(int deviceType) const
{
    return SensitivityOf(false, deviceType);
}

// The result's meaning depends on the protocol: hundredths for 'A' and 'H', a mode for 'U', and 0
// for any other. A 'U' mode list at entry 2 gives 3, and one with no selection gives 0.
int TfrmEdit::SensitivityOf(bool day, int deviceType) const
{
    switch (FProtocol) {
    case 'A':
    case 'H': {
        QComboBox* box = day ? cmbDaySens : cmbNightSens;
        // Get receives a reader instead of a value, so the box is parsed only if Get calls it.
        // That reader can write "0" into an empty box, although this method is const.
        return (day ? m_daySensitivity : m_nightSensitivity).Get([box] { return TypedHundredths(box); });
    }
    case 'U':
        // 'U' sensors store the chosen mode instead.
        if (IsModeEntrySensorType(deviceType))
            return (day ? cmbMultiModeDay : cmbMultiModeNight)->currentIndex() + 1;
        if (IsHeatModeSensorType(deviceType))
            return (day ? cmbModeA : cmbModeB)->currentIndex();
        return 1;
    default: return 0;
    }
}

namespace {
// Each protocol counts differently: entry 2 is mode 3 for 'A' but 2 for 'H'. With nothing
// selected, 'A' and 'H' both give 0, while 'U' passes on -1 from the detection mode box.
int ModeOf(char protocol, const QComboBox* modeList, const QComboBox* sensitivity)
{
    switch (protocol) {
    case 'A': return std::max(modeList->currentIndex() + 1, 0);
    case 'H': return std::max(modeList->currentIndex(), 0);
    case 'U': return sensitivity->currentIndex();
    default: return 0;
    }
}
}  // namespace

int TfrmEdit::GetDayMode() const
{
    // Type 80 has mode lists of its own, which are read whatever the protocol.
    return FDeviceType == 80 ? cmbQMB_D->currentIndex() : ModeOf(FProtocol, cmbMultiModeDay, cmbDaySens);
}

int TfrmEdit::GetNightMode() const
{
    return FDeviceType == 80 ? cmbQMB_N->currentIndex() : ModeOf(FProtocol, cmbMultiModeNight, cmbNightSens);
}

bool TfrmEdit::GetDoubleKnock() const
{
    // isHidden is true only when the group itself was hidden. isVisible would also fail while the
    // group's tab page is not the current one, and the tick would be lost.
    return chkKnock->isChecked() && !grpKnock->isHidden();
}

bool TfrmEdit::GetPollLedFlash() const
{
    // The box's sense turns over with gProtocolUEnabled: when that is set, a ticked box gives
    // false and a clear one true.
    return chbFlashPollLed->isChecked() != gProtocolUEnabled;
}

// ---- Modes of the 'H' multi-criteria sensors ----------------------------------------------

void TfrmEdit::cmbMultiModeDayChange()
{
    ApplyMultiMode(true);
}

void TfrmEdit::cmbMultiModeNightChange()
{
    ApplyMultiMode(false);
}

void TfrmEdit::ApplyMultiMode(bool day)
{
    // Hidden before the protocol test, so it applies to every protocol. GetDoubleKnock then
    // returns false until the group is shown again.
    grpKnock->hide();
    if (FProtocol != 'H')
        return;
    if (IsDROVModuleType(FDeviceType)) {
        const int d = cmbMultiModeDay->currentIndex();
        const int n = cmbMultiModeNight->currentIndex();
        // Both lists count here, whichever one changed. Day mode 0 with night mode 2 still forces
        // latch entry 1 and locks the list.
        if (d != 0 && n != 0) {
            cmbUSALatch->setEnabled(true);
        } else {
            SelectEntry(cmbUSALatch, 1);
            cmbUSALatch->setEnabled(false);
        }
        const bool preAlarmMode = d == 1 || n == 1;
        // Mode 1 in either list clears pre-alarm and locks it. Leaving that mode unlocks the box
        // but does not bring the tick back.
        if (preAlarmMode)
            chbPreAlarm->setChecked(false);
        chbPreAlarm->setEnabled(!preAlarmMode);
        return;
    }
    // References let one switch write the limits of whichever half is being changed. With no
    // selection, or an entry past 2, limits and text stay as they are.
    double& max = day ? FDayMax : FNightMax;
    double& min = day ? FDayMin : FNightMin;
    QComboBox* text = day ? cmbDaySens : cmbNightSens;
    switch ((day ? cmbMultiModeDay : cmbMultiModeNight)->currentIndex()) {
    case 0:
        max = FMultiMax;
        min = FMultiMin;
        text->setEditText(QStringLiteral("4"));
        break;
    case 1:
        max = FOpticalMax;
        min = FOpticalMin;
        text->setEditText(QStringLiteral("3"));
        break;
    case 2:
        max = FHeatMax;
        min = FHeatMin;
        text->setEditText(QStringLiteral("60"));
        // The warning waits until the form is live, so filling the form does not raise it. The
        // flag is set before the dialog opens, so a further change during it cannot raise a second
        // one.
        if (!FHeatWarningShown && IsFormLive()) {
            FHeatWarningShown = true;
            MessageDlg(QStringLiteral("Ensure detectors are installed to the code of practice spacing requirements for "
                                      "heat detectors"),
                       TMsgDlgType::mtWarning, mbOK, this);
        }
        break;
    default: break;
    }
}

// ---- Threshold page -----------------------------------------------------------------------

void TfrmEdit::LoadThresholdPage()
{
    const bool zoneInput = FDeviceType == 148 && gProtocolUEnabled && CurrentSubAddress() == 1;
    pgcEdit->setTabVisible(pgThreshold, zoneInput);
    if (!zoneInput)
        return;
    pnlThresholds->show();
    // Three settings share this value: bits 0 to 3 hold the current limit, bits 4 and 5 the reset,
    // bits 6 and 7 the EOL entry. For example, 21 is 16 + 5, giving limit 5, reset 1 and EOL 0,
    // the combination cmbCurrentLimitChange treats as the defaults.
    const int settings = CurrentSubDevice().Data1;
    SelectEntry(cmbCurrentLimit, settings & 15);
    SelectEntry(cmbReset, (settings >> 4) & 3);
    SelectEntry(cmbEOL, (settings >> 6) & 3);
}

void TfrmEdit::cmbCurrentLimitChange()
{
    // All three lists must stand at their default entries together; a change in just one is enough
    // to show the warning.
    const bool defaults = cmbEOL->currentIndex() == 0 && cmbReset->currentIndex() == 1 && cmbCurrentLimit->currentIndex() == 5;
    if (!defaults)
        lblZMWarning->show();
}
