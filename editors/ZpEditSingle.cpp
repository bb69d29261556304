// The point settings editor in single-panel projects: the "Device Properties" page with its six
// input actions, the output options of the single-loop panel with its one configured delay, and
// the silenceable / resettable pair.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include "editors/ZpEdit.h"
#include "editors/ZpEditRules.h"
#include "platform/RadioGroup.h"

namespace {
constexpr int kFault = 1;
constexpr int kTransparent = 3;
constexpr int kDisablement = 4;
constexpr int kZoneHeight = 201;
constexpr int kZoneHeightWithNote = 147;
}  // namespace

void TfrmEdit::ShowDevicePropertiesInput(bool lockA, bool lockB)
{
    ShowOnlyPages({pgDeviceProperties}, pgDeviceProperties);
    SetActivePageIndex(pgDeviceProperties);
    // The input action stands where the output options would.
    radInputAct->show();
    pnllatch->show();
    grpYorvOutput->hide();
    radSilReset->hide();
    grbZone->hide();
    radInputAct->setEnabled(!lockA && !lockB);
}

void TfrmEdit::ShowDevicePropertiesOutput(bool withVolume)
{
    ShowOnlyPages({pgDeviceProperties}, pgSensor);
    SetActivePageIndex(pgDeviceProperties);
    grbZone->hide();
    radInputAct->hide();
    pnllatch->hide();
    grpYorvOutput->show();
    radSilReset->show();
    pnlVol->setVisible(withVolume);
    SetHeading(lblmsgoutput);
    cmbDelay->setEnabled(true);
}

void TfrmEdit::FillPanelDelayList(int delayCode)
{
    cmbDelay->clear();
    cmbDelay->addItem(QStringLiteral("0"));
    if (delayCode == 0)
        cmbDelay->addItem(QStringLiteral("0.5"));
    else if (delayCode >= 1 && delayCode <= 10)
        cmbDelay->addItem(QString::number(delayCode));
}

void TfrmEdit::ShowDayNightOption(bool checked)
{
    pnlYorvSens->show();
    pnlYorvSens->raise();
    chkYorvDayNight->setChecked(checked);
}

void TfrmEdit::radInputActClick()
{
    const int index = radInputAct->ItemIndex();
    pnllatch->setText(index == kFault || index == kTransparent || index == kDisablement
                          ? QStringLiteral("Non Latching Input")
                          : QStringLiteral("Latching Input"));
    // A used input cannot move into or out of "Disablement".
    const int shown = FSingleInputActionIndex;
    if (IsFormLive() && index != shown && (index == kDisablement || shown == kDisablement) && !FWhereUsedBusy) {
        FWhereUsedBusy = true;
        if (CheckWhereUsed(true))
            radInputAct->SetItemIndex(shown);
        FWhereUsedBusy = false;
    }
    UpdateEn54Warning();
}

void TfrmEdit::chbYorvSilClick()
{
    KeepSilenceOrReset(chbYorvSil, chkyorvReset);
}

// "Evacuatable" and "Def. Ring Mode" run this too, as a click on "Resettable".
void TfrmEdit::chkyorvResetClick()
{
    KeepSilenceOrReset(chkyorvReset, chbYorvSil);
}

// An output is silenceable or resettable, never both; with an option checked it must be one of them.
void TfrmEdit::KeepSilenceOrReset(QCheckBox* clicked, QCheckBox* other)
{
    lblYorvNote1->hide();
    radZone->setFixedHeight(kZoneHeight);
    if (clicked->isChecked() && other->isChecked())
        other->setChecked(false);
    const bool option = chkYorvDefRM->isChecked() || chkYorvEvac->isChecked();
    const bool neither = !clicked->isChecked() && !other->isChecked();
    if (option && neither)
        other->setChecked(true);
    if (!option && neither) {
        lblYorvNote1->show();
        radZone->setFixedHeight(kZoneHeightWithNote);
    }
}
