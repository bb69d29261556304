// What the point settings editor's OK button checks and writes, and the red EN54 warning.
//
// Every check runs before anything is written: a refusal leaves the form open and every record
// exactly as it was, so that Cancel after a refusal changes nothing. Only once the sensitivities,
// thresholds, typed counts and the zone have passed does the form write the few sub-device values
// it owns (the powered output module's words, the zone shared by a two-address module, the 'U'
// mode words) and close.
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
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "ui/ZpStoredText.h"

namespace {
constexpr double kEn54CombinedDelay = 10.0;  // minutes
constexpr int kLowestDuration = 90;          // extinguishant duration, seconds
constexpr int kHighestDuration = 300;
constexpr int kHighestSounderOff = 60;  // minutes

bool IsWholeNumberIn(const QString& text, int lowest, int highest)
{
    int32_t value = 0;
    return TryStrToInt32(text, value) && value >= lowest && value <= highest;
}
}  // namespace

bool TfrmEdit::RefuseWith(const QString& message, QWidget* focus, int page)
{
    MessageDlg(message, TMsgDlgType::mtError, mbOK, this);
    if (page >= 0)
        SetActivePageIndex(page);
    if (focus && focus->isEnabled())
        focus->setFocus();
    return false;
}

// The text as a plain decimal, once its commas are written back as points.
bool TfrmEdit::ReadChecked(QLineEdit* edit, double& value)
{
    value = 0;
    if (!edit)
        return false;
    const QString dotted = CommaToDot(edit->text());
    if (dotted != edit->text())
        edit->setText(dotted);
    const auto read = ReadDecimal(dotted);
    value = read.value_or(0);
    return read.has_value();
}

void TfrmEdit::RangeFallback()
{
    // A range the dispatcher left empty is the one the form shows.
    const double shownMin = ReadDecimal(CommaToDot(lblMinValue->text())).value_or(0);
    const double shownMax = ReadDecimal(CommaToDot(lblMaxValue->text())).value_or(0);
    if (FDayMin == FDayMax) {
        FDayMin = shownMin;
        FDayMax = shownMax;
    }
    if (FNightMin == FNightMax) {
        FNightMin = shownMin;
        FNightMax = shownMax;
    }
}

bool TfrmEdit::CheckThresholds()
{
    QLineEdit* const thresholds[] = {edThresh1, edThresh2, edThresh3, edThresh4};
    double previous = 0;
    for (int k = 0; k < 4; ++k) {
        // Read first: an unreadable threshold is refused as such, never compared.
        double value = 0;
        if (!ReadChecked(thresholds[k], value))
            return RefuseWith(QStringLiteral("Invalid day sensitivity"), thresholds[k]);
        if (k > 0 && value > previous)
            return RefuseWith(QStringLiteral("Threshold %1 Must be greater than Threshold %2").arg(k).arg(k + 1),
                              thresholds[k - 1]);
        RangeFallback();
        if (value < FDayMin || value > FDayMax)
            return RefuseWith(SensitivityRangeMessage(FDayMin, FDayMax), thresholds[k]);
        previous = value;
    }
    return true;
}

bool TfrmEdit::CheckSensitivities()
{
    double day = 0;
    if (!ReadChecked(cmbDaySens->lineEdit(), day))
        return RefuseWith(QStringLiteral("Invalid day sensitivity"), cmbDaySens, pgSensor);
    RangeFallback();
    if (day < FDayMin || day > FDayMax)
        return RefuseWith(SensitivityRangeMessage(FDayMin, FDayMax), cmbDaySens, pgSensor);
    double night = 0;
    if (!ReadChecked(cmbNightSens->lineEdit(), night))
        return RefuseWith(QStringLiteral("Invalid night sensitivity"), cmbNightSens, pgSensor);
    if (night < FNightMin || night > FNightMax)
        return RefuseWith(SensitivityRangeMessage(FNightMin, FNightMax), cmbNightSens, pgSensor);
    return true;
}

bool TfrmEdit::CheckTypedCounts()
{
    // The two counts typed into plain boxes are read only when they are stored; one the user left
    // as it was filled keeps its stored value and needs no check.
    if (FDeviceType == 114 && !bevSounderOff->isHidden() && !m_sounderOff.Untouched()
        && !IsWholeNumberIn(speSounderOff->text(), 0, kHighestSounderOff))
        return RefuseWith(QStringLiteral("Sounder off timeout to be between 0 & %1 minutes").arg(kHighestSounderOff),
                          speSounderOff, pgOutput);
    if (radouttype->ItemIndex() == 1 && chkEXOut->isChecked() && !m_extDuration.Untouched()
        && !IsWholeNumberIn(cmbExtD2->text(), kLowestDuration, kHighestDuration))
        return RefuseWith(QStringLiteral("Extinguishant duration to be between %1 & %2 seconds")
                              .arg(kLowestDuration)
                              .arg(kHighestDuration),
                          cmbExtD2, pgOutput);
    return true;
}

void TfrmEdit::cmdOKClick()
{
    if (!StoredTextsFit(this))
        return;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(FDeviceType, tmpl);
    // Devices of the first family have no device-specific step.
    const bool deviceSpecific = tmpl.Family != 1;
    if (deviceSpecific && (FProtocol == 'A' || FProtocol == 'H')) {
        if (IsDROVModuleType(FDeviceType) && CurrentSubAddress() >= 1 && !CheckThresholds())
            return;
        if (PageVisible(pgSensor) && !CheckSensitivities())
            return;
    }
    if (!CheckTypedCounts())
        return;

    // Stage delays over EN54's limit are allowed: the user is told and OK goes on.
    const QString one = cmbStageOne->currentText();
    const QString two = cmbStageTwo->currentText();
    if (!one.isEmpty() && !two.isEmpty() && PageVisible(pgOutput)) {
        const double sum = ReadDecimal(CommaToDot(one)).value_or(0) + ReadDecimal(CommaToDot(two)).value_or(0);
        if (sum > kEn54CombinedDelay)
            MessageDlg(QStringLiteral("Combined delay values exceed the EN54 limit of 10 Minutes"),
                       TMsgDlgType::mtInformation, mbOK, this);
    }
    if (!ValidateZone(true)) {
        speZone->setFocus();
        return;
    }
    if (deviceSpecific)
        WriteDeviceSpecific();
    done(mrOk);
}

void TfrmEdit::WriteDeviceSpecific()
{
    if (FProtocol == 'A' || FProtocol == 'H') {
        const int subAddress = CurrentSubAddress();
        if (FDeviceType == 115 && subAddress == 0)
            WriteFaultDelay();
        else if (FDeviceType == 115)
            WritePOMSettings();
        if (IsZoneCopyType(FDeviceType))
            CopyZoneToOtherAddress();
    } else if (FProtocol == 'U' && IsProtocolUMultiModeType(FDeviceType) && PanelProtocol() == 'U') {
        WriteProtocolUModes();
    }
}

void TfrmEdit::CopyZoneToOtherAddress()
{
    // The two addresses of these modules always share one zone.
    const int zone = GetZone();
    VisitSubAddress(CurrentSubAddress() == 0 ? 1 : 0, [zone](TSubDevice& other) {
        other.FRecord.Zone = uint16_t(zone);
        other.Post();
    });
}

void TfrmEdit::WriteProtocolUModes()
{
    // Into the current record only: the dispatcher's write-back posts it.
    RSubDeviceRec& point = CurrentSubDevice();
    if (FDeviceType == 102) {
        point.DaySensitivity = uint16_t(std::max(cmbModeA->currentIndex(), 0));
        point.NightSensitivity = uint16_t(std::max(cmbModeB->currentIndex(), 0));
    } else {
        point.DaySensitivity = 2;
        point.NightSensitivity = 2;
    }
}

// ---- EN54 warning -------------------------------------------------------------------------

bool TfrmEdit::En54NetworkRules() const
{
    const int type = FDeviceType;
    const bool fire = radAction->ItemIndex() == 0;
    const bool bypass = chbBypassOutDelay->isChecked();
    const bool delayed = cmbInputDelay->currentIndex() > 0;
    if (type == 86 || type == 94)
        return !bypass || delayed;
    const auto in = [type](std::initializer_list<int> set) { return IsOneOf(type, set); };
    const bool messageNotFirst = cmbActionMsg->currentIndex() != 1;
    const bool sensitivityChanged = cmbDaySens->currentText() != QStringLiteral("55")
                                    || cmbNightSens->currentText() != QStringLiteral("55");
    const bool rangeOfRule5 = (type >= 34 && type <= 37) || (type >= 39 && type <= 42) || type == 62 || type == 73
                              || (type >= 118 && type <= 121);
    const bool rangeOfRule4 = (type >= 0 && type <= 4) || (type >= 11 && type <= 14) || (type >= 28 && type <= 31)
                              || (type >= 33 && type <= 36) || (type >= 39 && type <= 42)
                              || in({47, 48, 53, 54, 60, 61, 63, 73}) || (type >= 117 && type <= 122)
                              || in({125, 135, 164, 167, 168});
    return (radLatch->ItemIndex() == 1 && fire)                                                    // 1
           || (!bypass && in({0, 33, 53, 54, 122}))                                                // 2
           || (messageNotFirst && in({0, 1, 2, 4, 27, 33, 47, 48, 53, 54, 86, 117, 122}))          // 3
           || (delayed && rangeOfRule4)                                                            // 4
           || (sensitivityChanged && rangeOfRule5)                                                 // 5
           || (!fire && in({0, 1, 2, 4, 27, 33, 47, 48, 53, 54, 61, 117, 122}));                   // 6
}

void TfrmEdit::UpdateEn54Warning()
{
    lblEn54Glob->hide();
    if (pgcEdit->currentIndex() == pgOutput)
        return;
    bool warn = false;
    if (GetProductMode() == 1)
        warn = chkYorvDayNight->isChecked() || ((FDeviceType == 3 || FDeviceType == 4) && radInputAct->ItemIndex() != 0);
    else
        warn = En54NetworkRules();
    lblEn54Glob->setVisible(warn);
}
