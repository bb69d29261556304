// The point settings editor's output settings: which panel events drive an output, its delays, the
// extinguishant outputs, sounder volume, LED colour, strobe and auxiliary power, the NAC page, and
// the programmable settings of the powered output module (type 115).
#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "editors/ZpEdit.h"
#include "editors/ZpEditRules.h"
#include "editors/ZpNumberText.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"

namespace {

constexpr int kStageEntries = 21;  // 0 to 10 minutes in half minutes
// The radouttype entry that swaps the ordinary options for the extinguishant group and makes the
// delay methods use that group's boxes.
constexpr int kAAF = 1;

// A list text as a number: either separator, unreadable as 0.
double ListNumber(const QString& text)
{
    return ReadDecimal(CommaToDot(text)).value_or(0.0);
}

// Text that is empty, not a number or beyond 32 bits gives 0, so callers that must refuse such
// input check it beforehand, as CheckTypedCounts does.
int WholeNumber(const QString& text)
{
    int32_t value = 0;
    return TryStrToInt32(text, value) ? value : 0;
}

// The volume choices of one case of the table: the dB values in list order and the default entry.
struct TVolumeChoices {
    bool yorvList = false;  // the single-panel page's list rather than the output page's
    // The position in this vector is the position in the combo box, so the order here decides
    // which volume an entry stands for.
    std::vector<int> decibels;
    // Whether a "(Def.)" entry follows the dB values.
    bool hasDefault = true;
    // The lowest figure the "(Def.)" text may show; 0 leaves the panel's own default as it is.
    int defaultAtLeast = 0;
    int zeroEntry = 0;  // the entry a stored 0 (the panel's default volume) chooses
};

// FillVolumeList and GetVolume both build their choices here and must pass the same arguments, or
// an entry would be read back as another volume. The order of the tests matters: protocol 'A' wins
// over the single panel and so uses the output page's list.
TVolumeChoices VolumeChoices(bool singlePanel, int deviceType, char protocol)
{
    TVolumeChoices c;
    if (protocol == 'A') {
        c.decibels = {60, 70, 74, 78, 82, 86, 92};
    } else if (singlePanel) {
        c.yorvList = true;
        c.decibels = {70, 78, 81, 85, 88, 91, 93, 94, 95, 98};
    } else if (IsVQDSounderType(deviceType)) {
        c.decibels = {50, 55, 60, 70, 78, 80, 85, 88, 90, 93, 94, 95, 98};
    } else if (deviceType == 114) {
        // No default entry here, so a stored 0 chooses entry 3, which is 100 dB. The early return
        // keeps the general zeroEntry below from replacing it.
        c.decibels = {90, 95, 98, 100, 102};
        c.hasDefault = false;
        c.zeroEntry = 3;
        return c;
    } else {
        c.decibels = {70, 78, 80, 85, 88, 90, 93, 94, 95, 98};
        c.defaultAtLeast = 70;
    }
    // The default entry comes right after the dB values: with ten values, 0 to 9, it is entry 10.
    c.zeroEntry = int(c.decibels.size());
    return c;
}

}  // namespace

// ---- Delays -------------------------------------------------------------------------------

void TfrmEdit::FillStageDelayLists()
{
    // An entry's index is twice its minutes: index 5 reads "2.5" and index 20 reads "10.0".
    // DelayToStageIndex relies on this.
    QStringList entries{QStringLiteral("0")};
    for (int half = 1; half < kStageEntries; ++half)
        entries << QString::number(half / 2.0, 'f', 1);
    for (QComboBox* c : {cmbStageOne, cmbStageTwo}) {
        c->clear();
        c->addItems(entries);
    }
}

// Exact comparison works because halves have exact float values: 2.5 gives 5. Zero, a value
// between the steps such as 2.3 and one above 10 all give 0; the stored value itself is kept apart
// by the caller.
int TfrmEdit::DelayToStageIndex(float minutes)
{
    for (int index = 1; index < kStageEntries; ++index)
        if (minutes == float(index) * 0.5f)
            return index;
    return 0;
}

// The output type and the tick boxes decide which control receives the value, so they must be set
// before the delays. Each branch also loads the stored value beside the control, so that an entry
// the user leaves alone can go back unchanged even if the list cannot show it.
void TfrmEdit::SetOutputDelay(int stage, float value)
{
    if (radouttype->ItemIndex() != kAAF) {
        SelectEntry(stage == 1 ? cmbStageOne : cmbStageTwo, DelayToStageIndex(value));
        (stage == 1 ? m_stageOne : m_stageTwo).Load(value);
    } else if (chbTechAlarmOutput->isChecked() || chkEXOut->isChecked()) {
        if (stage == 1) {
            // A value the list does not hold makes findText return -1; the value loaded next still
            // remembers it.
            SelectEntry(cmbExtD, cmbExtD->findText(PlainNumber(value)));
            m_extDelay.Load(value);
        } else {
            // A stored 0 is shown as 120 seconds, while the value loaded below stays 0. Other
            // values are rounded to whole seconds, so 90.4 shows as 90.
            cmbExtD2->setText(QString::number(value == 0 ? 120 : std::lround(value)));
            m_extDuration.Load(value);
        }
    }
    // Comes last because it puts the second stage back to 0 when the output cannot be silenced,
    // whatever was just selected.
    UpdateSecondStageDelay();
}

// The counterpart of SetOutputDelay. The function passed to Get turns the control into a number
// for the case that the user changed it.
double TfrmEdit::GetOutputDelay(int stage) const
{
    if (radouttype->ItemIndex() == kAAF) {
        // Without the extinguishant output ticked both stages read as 0, whatever the boxes hold.
        if (!chkEXOut->isChecked())
            return 0;
        if (stage == 1)
            return m_extDelay.Get([this] { return ListNumber(cmbExtD->currentText()); });
        return m_extDuration.Get([this] { return double(WholeNumber(cmbExtD2->text())); });
    }
    return (stage == 1 ? m_stageOne : m_stageTwo).Get([this, stage] {
        const QString one = cmbStageOne->currentText();
        const QString two = cmbStageTwo->currentText();
        // For stage 1 an empty text in either list gives 0; for stage 2 just its own list counts.
        if ((stage == 1 && one.isEmpty()) || two.isEmpty())
            return 0.0;
        return ListNumber(stage == 1 ? one : two);
    });
}

void TfrmEdit::UpdateSecondStageDelay()
{
    // A second-stage delay exists only for silenceable outputs.
    const bool silenceable = chbSilencable->isChecked();
    // Set to 0 before the list is disabled and hidden, so that no second-stage time stays behind
    // where it cannot be seen.
    if (!silenceable)
        SelectEntry(cmbStageTwo, 0);
    cmbStageTwo->setEnabled(silenceable);
    pnlstage2->setVisible(silenceable);
}

// ---- Volume, LED colour -------------------------------------------------------------------

void TfrmEdit::FillVolumeList(int volume, int panelDefault, int deviceType, bool singlePanel, char protocol)
{
    const TVolumeChoices c = VolumeChoices(singlePanel, deviceType, protocol);
    // The single-panel page has a list of its own; the choice made here must match the one in
    // GetVolume and the holder loaded at the end.
    QComboBox* list = c.yorvList ? cmbYorvDB : cmbVolume;
    list->clear();
    for (const int db : c.decibels)
        list->addItem(QString::number(db));
    // The text shows the larger of the panel default and the floor: with a floor of 70, a panel
    // default of 65 reads "(Def.) 70". It is text alone, as the entry is stored as 0.
    if (c.hasDefault)
        list->addItem(QStringLiteral("(Def.) ") + QString::number(std::max(panelDefault, c.defaultAtLeast)));
    // Stays -1 for a volume the list does not offer. With protocol 'A', 92 gives entry 6, while 85
    // is not found and lives on just in the loaded value.
    int entry = -1;
    if (volume == 0)
        entry = c.zeroEntry;
    else if (const auto at = std::find(c.decibels.begin(), c.decibels.end(), volume); at != c.decibels.end())
        entry = int(at - c.decibels.begin());
    SelectEntry(list, entry);
    (c.yorvList ? m_yorvVolume : m_volume).Load(volume);
}

int TfrmEdit::GetVolume(bool singlePanel, int deviceType, char protocol) const
{
    const TVolumeChoices c = VolumeChoices(singlePanel, deviceType, protocol);
    const QComboBox* list = c.yorvList ? cmbYorvDB : cmbVolume;
    return (c.yorvList ? m_yorvVolume : m_volume).Get([&c, list, deviceType] {
        const int entry = list->currentIndex();
        if (entry < 0)
            return deviceType == 114 ? 3 : 0;
        // The entry past the dB values is the default one and goes back as 0, which FillVolumeList
        // turns into that entry again.
        return entry < int(c.decibels.size()) ? c.decibels[size_t(entry)] : 0;
    });
}

// Colours are stored from 1 and entries count from 0, so colour 1 selects entry 0, and colour 0
// asks for -1.
void TfrmEdit::SetLEDColour(int colour)
{
    bevLEDColour->show();
    SelectEntry(cmbLEDColour, colour - 1);
}

int TfrmEdit::GetLEDColour() const
{
    // With nothing selected the index is -1, which gives colour 0, the reverse of SetLEDColour.
    return cmbLEDColour->currentIndex() + 1;
}

void TfrmEdit::cmbLEDColourChange()
{
    struct TMeaning {
        const char* text;
        QColor colour;
    };
    // Indexed by the combo box entry, so these rows must stay in the order of the list.
    static const TMeaning meanings[] = {
        {"Fire, transmission of signal to fire routing equipment and fire protection equipment", QColor(0xFF, 0, 0)},
        {"Indication of the supply of power", QColor(0, 0xFF, 0)},
        {"Fault warnings, disablements, test state, transmission of signal to fault routing equipment",
         QColor(0xFF, 0xFF, 0)},
    };
    // An entry without a row here leaves the text and the swatch as they were.
    const int entry = cmbLEDColour->currentIndex();
    if (entry < 0 || entry > 2)
        return;
    lblLED->setText(QLatin1String(meanings[entry].text));
    QPalette swatch = LEDSh->palette();
    swatch.setColor(QPalette::Window, meanings[entry].colour);
    LEDSh->setPalette(swatch);
}

// ---- Options and the extinguishant group --------------------------------------------------

void TfrmEdit::IOMimicAttributes(bool disable)
{
    // Disabling leaves the ticks alone and hides the delay group; enabling does not show that
    // group again, which is up to the caller.
    for (QCheckBox* c : {chbEvacuatable, chbAlertOutput, chbPreAlarmOutput, chbTechAlarmOutput, chbFaultOutput, chbSecurity})
        c->setEnabled(!disable);
    if (disable)
        bevDelay->hide();
}

// Leaves chbSilencable alone. Each change can raise a signal that comes back to the exclusion
// handlers, so ExtingChange sets FExclusionBusy around the call.
void TfrmEdit::ClearOutputOptions()
{
    for (QCheckBox* c : {chbEvacuatable, chbDefRing, chbPreAlarmOutput, chbFaultOutput, chbAlertOutput,
                         chbTechAlarmOutput, chbSecurity})
        c->setChecked(false);
}

// The box given as except keeps its tick, and stagesOnly spares chkEXOut too. With nullptr and
// false, as NormalChange calls it, all five are cleared.
void TfrmEdit::ClearExtinguishantChecks(QCheckBox* except, bool stagesOnly)
{
    for (QCheckBox* c : {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut})
        if (c != except && !(stagesOnly && c == chkEXOut))
            c->setChecked(false);
}

void TfrmEdit::NormalChange()
{
    // While the form is being filled, the stored ticks must not clear each other. FExclusionBusy
    // stops the changes made here from setting off the opposite handler.
    if (!FFilling && IsFormLive() && !FExclusionBusy) {
        FExclusionBusy = true;
        ClearExtinguishantChecks(nullptr, false);
        FExclusionBusy = false;
    }
    // Outside the guard, so the label also follows the two boxes during a fill.
    lblclasssounder->setVisible(chbEvacuatable->isChecked() && chbSilencable->isChecked());
}

// The other half of the exclusion in NormalChange: touching an extinguishant box clears the
// ordinary output options.
void TfrmEdit::ExtingChange(QCheckBox* sender)
{
    if (FFilling || !IsFormLive() || FExclusionBusy)
        return;
    FExclusionBusy = true;
    ClearOutputOptions();
    // The options above go even when the sender was just unticked, but the other extinguishant
    // boxes are cleared only by a new tick.
    if (sender->isChecked())
        ClearExtinguishantChecks(sender, sender == chkEXOut);
    FExclusionBusy = false;
}

void TfrmEdit::chkEXOutClick()
{
    // Matches GetOutputDelay, which reads these boxes only while chkEXOut is ticked.
    SetExtinguishantDelayEnabled(chkEXOut->isChecked());
}

void TfrmEdit::SetExtinguishantDelayEnabled(bool enabled)
{
    cmbExtD->setEnabled(enabled);
    cmbExtD2->setEnabled(enabled);
    for (QLabel* l : lblExtLabels)
        l->setEnabled(enabled);
}

void TfrmEdit::chbAlertOutputClick()
{
    // In the extinguishant type the options are hidden and the alert box has no say over them.
    if (FFilling || radouttype->ItemIndex() == kAAF)
        return;
    const bool alert = chbAlertOutput->isChecked();
    // Alert excludes these four. Unticking it enables them again but does not bring back the ticks
    // it cleared.
    for (QCheckBox* c : {chbPreAlarmOutput, chbTechAlarmOutput, chbFaultOutput, chbSecurity}) {
        if (alert)
            c->setChecked(false);
        c->setEnabled(!alert);
    }
    pnlAlertNote->setVisible(alert);
    // Called last so that the extinguishant ticks and the class label follow the new state.
    NormalChange();
}

void TfrmEdit::radouttypeClick()
{
    // isHidden() tells whether the group itself was hidden, so this also works while the form is
    // not yet on screen, when isVisible() would be false.
    if (radouttype->isHidden())
        return;
    const int type = radouttype->ItemIndex();
    if (type == 0) {
        bevOptions->show();
        grpext->hide();
        bevDelay->show();
        const int module = CurrentIOModuleType();
        // Must follow the line that shows bevDelay, because the mimic setting hides that group
        // again.
        if (lblDescription->text().contains(QStringLiteral("Mimic")) && (module == 8 || module == 9))
            IOMimicAttributes(true);
        // A list without a selection has an empty text, which GetOutputDelay reads as no delay;
        // the first entry makes that 0 visible.
        for (QComboBox* c : {cmbStageOne, cmbStageTwo})
            if (c->currentIndex() < 0)
                SelectEntry(c, 0);
        lblnote->setText(QStringLiteral("Note : Uncheck Def. Ring Mode if Output is to be controlled by Cause and Effects"));
    } else if (type == kAAF) {
        // The options make way for the extinguishant group.
        bevOptions->hide();
        grpext->show();
        bevDelay->hide();
        // Unticked before it is disabled, since the user could no longer clear it afterwards.
        chbSilencable->setChecked(false);
        chbSilencable->setEnabled(false);
        lblnote->setText(QStringLiteral("Note : Check Extinguishant Output to Enable Delay"));
    }
}

void TfrmEdit::chkFireCont2ACClick()
{
    const bool delayed = chkFireCont2AC->isChecked();
    // While ticked, this option stands alone: the others are cleared and locked and the first
    // delay returns to 0. Unticking unlocks them but restores neither ticks nor delay.
    for (QCheckBox* c : {chbEvacuatable, chbDefRing, chbPreAlarmOutput, chbFaultOutput, chbAlertOutput,
                         chbTechAlarmOutput, chbSecurity, chbSilencable}) {
        if (delayed)
            c->setChecked(false);
        c->setEnabled(!delayed);
    }
    if (delayed)
        SelectEntry(cmbStageOne, 0);
    bevDelay->setVisible(!delayed);
}

// ---- Strobe and auxiliary power -----------------------------------------------------------

void TfrmEdit::FillNacAuxList()
{
    // The sync protocols need both the strobe tick and a variant panel; otherwise the same list
    // offers the auxiliary supply modes. An index thus means different things in the two lists.
    const bool sync = chkStrobe->isChecked() && Net().FNodes->IsVariantPanel();
    cmbnacaux->clear();
    if (sync) {
        grpnac->setTitle(QStringLiteral("Sync Protocol"));
        cmbnacaux->addItems({QStringLiteral("None"), QStringLiteral("AMSECO"), QStringLiteral("GENTEX"),
                             QStringLiteral("SYSTEM SENSOR"), QStringLiteral("WHEELOCK")});
    } else {
        grpnac->setTitle(QStringLiteral("Aux 24V DC"));
        cmbnacaux->addItems({QStringLiteral("OFF"), QStringLiteral("Continuous constant power"),
                             QStringLiteral("Door holder continuous power"), QStringLiteral("Reset-able constant power")});
    }
    // The notes belong to the auxiliary supply and would mislead beside the sync protocols.
    for (QLabel* l : lblNacAuxNotes)
        l->setVisible(!sync);
}

void TfrmEdit::chkStrobeClick()
{
    // Refilling drops the selection, and an old index could mean something else in the new list,
    // so the first entry is chosen right after.
    FillNacAuxList();
    SelectEntry(cmbnacaux, 0);
    const bool silence = chkStrobe->isChecked() && chbSilencable->isChecked();
    // Cleared before it is hidden, so that a tick out of sight is not kept.
    if (!silence)
        chkStrobeSilence->setChecked(false);
    chkStrobeSilence->setVisible(silence);
}

// ---- NAC page -----------------------------------------------------------------------------

namespace {
// Sets every widget in the first list one way or the other, so nothing stays enabled from the
// channel shown before. An empty second list disables them all; a widget missing from the first
// list is not touched.
void EnableOnly(std::initializer_list<QWidget*> all, std::initializer_list<QWidget*> enabled)
{
    for (QWidget* w : all)
        w->setEnabled(std::find(enabled.begin(), enabled.end(), w) != enabled.end());
}
}  // namespace

void TfrmEdit::SetupNacInput()
{
    EnableOnly({rad12A, rad12B, chk12Temp, rad34A, rad34B, chk34Temp, radAuxon, radAuxoff, radCommonYes, radCommonNo}, {});
    grbZone->hide();
    // Of the four NAC set-ups this is the one that lets the location be typed.
    cmbLocation->setEnabled(true);
}

void TfrmEdit::SetupNacOutput(int channelType)
{
    const std::initializer_list<QWidget*> classAndTemporal = {rad12A, rad12B, chk12Temp, rad34A, rad34B, chk34Temp};
    // Types 10 and 11 belong to the 1/2 pair and 12 and 13 to the 3/4 pair, the even one choosing
    // the class and the odd one the temporal option. Another type leaves these six as they were,
    // though the auxiliary and common buttons below are still disabled.
    switch (channelType) {
    case 10: EnableOnly(classAndTemporal, {rad12A, rad12B}); break;
    case 11: EnableOnly(classAndTemporal, {chk12Temp}); break;
    case 12: EnableOnly(classAndTemporal, {rad34A, rad34B}); break;
    case 13: EnableOnly(classAndTemporal, {chk34Temp}); break;
    default: break;
    }
    EnableOnly({radAuxon, radAuxoff, radCommonYes, radCommonNo}, {});
    grbZone->hide();
    cmbLocation->setEnabled(false);
}

void TfrmEdit::SetupNacCommon()
{
    // Takes the full list, so that class, temporal and auxiliary choices left enabled by another
    // channel are locked here.
    EnableOnly({rad12A, rad12B, chk12Temp, rad34A, rad34B, chk34Temp, radAuxon, radAuxoff, radCommonYes, radCommonNo},
               {radCommonYes, radCommonNo});
    grbZone->hide();
    cmbLocation->setEnabled(false);
}

void TfrmEdit::SetupNacAux()
{
    // The auxiliary on and off buttons are the only choice left to this channel.
    EnableOnly({rad12A, rad12B, chk12Temp, rad34A, rad34B, chk34Temp, radAuxon, radAuxoff, radCommonYes, radCommonNo},
               {radAuxon, radAuxoff});
    grbZone->hide();
    cmbLocation->setEnabled(false);
}

// ---- Sounder off (type 114) ---------------------------------------------------------------

int TfrmEdit::GetSounderOff() const
{
    // A changed text that is no whole number would read as 0 here; for type 114 CheckTypedCounts
    // refuses it on OK while the box is shown.
    return m_sounderOff.Get([this] { return WholeNumber(speSounderOff->text()); });
}

// ---- Powered output module (type 115) -----------------------------------------------------

namespace {
constexpr int kTimedEntries = 7;  // 0 to 30 minutes in fives; then 10, 20 and 30 seconds

// Turns the stored word into a list entry. A single shot stores the entry itself, and a value of
// 256 or more, beyond the last entry 255, falls back to 0.
int DurationEntry(const RSubDeviceRec& point, bool singleShot)
{
    if (singleShot)
        return point.NightSensitivity >= 256 ? 0 : point.NightSensitivity;
    const int code = point.DaySensitivity;
    // Codes 1 to 3 are the seconds entries 7 to 9; the rest are minutes in fives. Code 2 gives
    // entry 8 (20 seconds) and code 15 gives entry 3 (15 minutes).
    return code >= 1 && code <= 3 ? code + 6 : code / 5;
}

// The reverse of DurationEntry for timed outputs: entry 3 gives 15 and entry 8 gives 2. The two
// ranges cannot clash, as no multiple of five lies between 1 and 3.
int DurationCode(int entry)
{
    return entry < kTimedEntries ? entry * 5 : entry - 6;
}
}  // namespace

void TfrmEdit::FillSingleShotList(bool singleShot)
{
    cmbShutDown->clear();
    if (singleShot) {
        cmbShutDown->addItem(QStringLiteral("Infinity"));
        // Entry n stands for n times 20 ms, up to entry 255 for 5100 ms, so the index can be
        // stored without conversion.
        for (int ms = 20; ms <= 5100; ms += 20)
            cmbShutDown->addItem(QString::number(ms) + QStringLiteral("ms"));
        lblShutDown->setText(QStringLiteral("Single Shot Time"));
    } else {
        const bool dropOnReset = chbPomReset->isChecked();
        cmbShutDown->addItem(dropOnReset ? QStringLiteral("Def. 5 Sec") : QStringLiteral("Infinity"));
        // The order is fixed by DurationEntry and DurationCode: six entries of minutes, then three
        // of seconds.
        cmbShutDown->addItems({QStringLiteral("5 Min"), QStringLiteral("10 Min"), QStringLiteral("15 Min"),
                               QStringLiteral("20 Min"), QStringLiteral("25 Min"), QStringLiteral("30 Min"),
                               QStringLiteral("10 Sec"), QStringLiteral("20 Sec"), QStringLiteral("30 Sec")});
        lblShutDown->setText(dropOnReset ? QStringLiteral("Reset Duration") : QStringLiteral("Output Duration"));
    }
    // Every refill ends on the first entry, so a stored time must be selected after this call.
    SelectEntry(cmbShutDown, 0);
}

void TfrmEdit::cbSingleShotClick()
{
    FillSingleShotList(cbSingleShot->isChecked());
}

void TfrmEdit::cbIOMonitorClick()
{
    const bool normallyOn = cbIOMonitor->isChecked();
    // The reset option exists just for an output that is normally on, and the single shot just for
    // one that is not. Each is unticked as it is locked, so the two cannot both stay set.
    if (normallyOn) {
        chbPomReset->setEnabled(true);
        cbSingleShot->setChecked(false);
        cbSingleShot->setEnabled(false);
    } else {
        chbPomReset->setChecked(false);
        chbPomReset->setEnabled(false);
        cbSingleShot->setEnabled(true);
    }
}

void TfrmEdit::chbPomResetClick()
{
    // The first entry and the caption name what the output does when no time is set; the
    // single-shot list has its own.
    if (cbSingleShot->isChecked() || cmbShutDown->count() == 0)
        return;
    const bool dropOnReset = chbPomReset->isChecked();
    // Renaming the entry in place keeps the user's selected time, which a refill would reset to
    // the first entry.
    cmbShutDown->setItemText(0, dropOnReset ? QStringLiteral("Def. 5 Sec") : QStringLiteral("Infinity"));
    lblShutDown->setText(dropOnReset ? QStringLiteral("Reset Duration") : QStringLiteral("Output Duration"));
}

// The settings come from two records: the current limit and the output mode from sub-address 0,
// shared by the module, and the duration from the current sub-address.
void TfrmEdit::LoadPOMSettings()
{
    grpPOMCurrent->show();
    // Starts as zeros and takes a copy, so the values remain at hand after the visit is over.
    RSubDeviceRec common{};
    VisitSubAddress(0, [&common](TSubDevice& subs) { common = subs.FRecord; });
    SelectEntry(cmbPOMCurrentLimit, common.DaySensitivity);
    m_pomCurrentLimit.Load(common.DaySensitivity);
    // Bit 0 is the normally-on setting and bit 1 the reset option, so a stored 3 ticks both.
    cbIOMonitor->setChecked(common.NightSensitivity & 1);
    chbPomReset->setChecked(common.NightSensitivity & 2);
    const RSubDeviceRec& point = CurrentSubDevice();
    const bool singleShot = point.Data1 == 1;
    cbSingleShot->setChecked(singleShot);
    // Called directly because setChecked raises no signal when the state stays the same, and the
    // list would then not be filled. It must follow the reset box, which names the first entry,
    // and precede the selection of the stored time.
    cbSingleShotClick();
    SelectEntry(cmbShutDown, DurationEntry(point, singleShot));
    // Keeps the raw stored word, an entry number for a single shot and a duration code otherwise,
    // the same form in which WritePOMSettings asks for it.
    m_pomDuration.Load(singleShot ? point.NightSensitivity : point.DaySensitivity);
}

// Expects the cursor on the edited output and writes that record first, then the shared settings
// in sub-address 0.
void TfrmEdit::WritePOMSettings()
{
    TSubDevice& subs = *Net().FNodes->FLoops->FDevices->FSubDevices;
    RSubDeviceRec& point = subs.FRecord;
    // No selection counts as the first entry, so -1 cannot reach the unsigned fields.
    const int entry = std::max(cmbShutDown->currentIndex(), 0);
    if (cbSingleShot->isChecked()) {
        point.NightSensitivity = uint16_t(m_pomDuration.Get([entry] { return entry; }));
        // Only one of the two words holds a time; the other is zeroed, and Data1 tells
        // LoadPOMSettings which to read.
        point.DaySensitivity = 0;
        point.Data1 = 1;
    } else {
        point.DaySensitivity = uint16_t(m_pomDuration.Get([entry] { return DurationCode(entry); }));
        point.NightSensitivity = 0;
        point.Data1 = 0;
    }
    // Posted before the visit below turns to the record of sub-address 0.
    subs.Post();
    const int limit = m_pomCurrentLimit.Get([this] { return std::max(cmbPOMCurrentLimit->currentIndex(), 0); });
    // Gives 0, 1 or 3: the reset bit is added only to a normally-on output, as the boxes allow.
    const int outputs = cbIOMonitor->isChecked() ? 1 + (chbPomReset->isChecked() ? 2 : 0) : 0;
    VisitSubAddress(0, [limit, outputs](TSubDevice& common) {
        common.FRecord.DaySensitivity = uint16_t(limit);
        common.FRecord.NightSensitivity = uint16_t(outputs);
        common.Post();
    });
}

void TfrmEdit::LoadFaultDelay()
{
    const int stored = CurrentSubDevice().Data2;
    // The delay is found by its text, so one the list lacks gives -1 and is remembered only by the
    // value loaded next.
    SelectEntry(cmbFaultDelay, cmbFaultDelay->findText(QString::number(stored)));
    m_faultDelay.Load(stored);
}

void TfrmEdit::WriteFaultDelay()
{
    TSubDevice& subs = *Net().FNodes->FLoops->FDevices->FSubDevices;
    // The number is read from the entry's text rather than its index, so the list may change its
    // order freely; an empty text counts as 0.
    subs.FRecord.Data2 = uint16_t(m_faultDelay.Get([this] { return WholeNumber(cmbFaultDelay->currentText()); }));
    subs.Post();
}
