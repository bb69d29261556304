// The point settings editor's input settings: the input action and its message, latching, the
// input delay, the output-delay bypass, the call-point polling LED, the zone disablement of mixed
// input/output devices, and the refusal of an action change for a point that cause-and-effect
// entries use.
#include <algorithm>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "editors/ZpEdit.h"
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
constexpr int kTestModeIndex = 11;  // the last of the twelve actions the list offers
constexpr int kResetIndex = 8;
constexpr int kDisablementIndex = 10;

QStringList DelayList(int highest)
{
    QStringList items;
    for (int s = 0; s <= highest; s += 10)
        items << QString::number(s);
    return items;
}
}  // namespace

void TfrmEdit::SetInputAction(int action, int messageIndex)
{
    radIType->SetItemIndex(action > 12 ? 1 : 0);
    // Codes past the twelve offered (the extinguishing actions) show as the last entry; the
    // remembered index is the entry shown, so that filling the form never counts as a change.
    const int index = std::clamp(action - 1, 0, radAction->Count() - 1);
    FInputActionIndex = index;
    radAction->SetItemIndex(index);
    SelectEntry(cmbActionMsg, messageIndex);
    if (!radAction->isEnabled())
        FInputActionIndex = -1;
    m_inputAction.Load(action);
}

int TfrmEdit::GetInputAction()
{
    return m_inputAction.Get([this] {
        if (radAction->ItemIndex() < 0) {
            if (radAction->isHidden())
                return 0;
            radAction->SetItemIndex(0);
        }
        return radAction->ItemIndex() + 1;
    });
}

int TfrmEdit::GetActionMessageIndex() const
{
    return std::max(cmbActionMsg->currentIndex(), 0);
}

void TfrmEdit::SetActionMessages(const QStringList& list)
{
    cmbActionMsg->clear();
    cmbActionMsg->addItems(list);
}

void TfrmEdit::SetLatching(bool latching)
{
    radLatch->SetItemIndex(latching ? 0 : 1);
}

bool TfrmEdit::GetLatching() const
{
    return radLatch->ItemIndex() == 0;
}

void TfrmEdit::SetBypassOutputDelay(bool bypass)
{
    chbBypassOutDelay->setChecked(bypass);
}

bool TfrmEdit::GetBypassOutputDelay() const
{
    return chbBypassOutDelay->isChecked();
}

void TfrmEdit::FillInputDelay180(int seconds)
{
    cmbInputDelay->clear();
    cmbInputDelay->addItems(DelayList(180));
    SelectEntry(cmbInputDelay, seconds / 10);
    m_inputDelay.Load(seconds);
}

void TfrmEdit::FillInputDelay90(int seconds)
{
    cmbInputDelay->clear();
    cmbInputDelay->addItems(DelayList(90));
    SelectEntry(cmbInputDelay, seconds / 10);
    m_inputDelay.Load(seconds);
}

int TfrmEdit::GetInputDelay() const
{
    return m_inputDelay.Get([this] {
        const int index = cmbInputDelay->currentIndex();
        return index < 0 ? -10 : index * 10;
    });
}

void TfrmEdit::DisableInputAction()
{
    for (QWidget* w : std::initializer_list<QWidget*>{radAction, cmbActionMsg, radLatch})
        w->setEnabled(false);
}

void TfrmEdit::SetCallPointLedFlash(bool flash)
{
    FCallPointLed = true;
    grbLedFlashDev->show();
    chbCPLedFlash->setEnabled(true);
    chbCPLedFlash->show();
    pnlhideExt->setFixedWidth(263);
    // Set both ways: the form lives on between edits, and a call point that does not flash must not
    // show the last one's tick.
    chbCPLedFlash->setChecked(flash);
}

int TfrmEdit::GetCallPointLedFlash() const
{
    return chbCPLedFlash->isChecked() ? 0 : 1;
}

void TfrmEdit::RestoreInputAction()
{
    if (FInputActionIndex >= 0)
        radAction->SetItemIndex(FInputActionIndex);
}

bool TfrmEdit::CheckWhereUsed(bool showList)
{
    const bool used = m_host.PointIsUsed(showList);
    if (used && showList)
        FWhereUsedShown = true;
    return used;
}

void TfrmEdit::radActionClick()
{
    int i = radAction->ItemIndex();
    if (i < 0)
        return;
    // 1. The threshold inputs keep their own pairing of action and message.
    if (IsDROVModuleType(FDeviceType)) {
        cmbUSALatch->setEnabled(true);
        if (i >= 7 && i <= 9) {
            SelectEntry(cmbActionMsg, 0);
            radAction->SetItemIndex(InputActionTransparent - 1);
        } else if (i + 1 >= 10) {
            SelectEntry(cmbActionMsg, 0);
        }
        return;
    }
    // 2. An AAF input only tests; choosing the last entry runs this handler again for it.
    if (radIType->ItemIndex() == 1 && i != kTestModeIndex) {
        radAction->SetItemIndex(kTestModeIndex);
        return;
    }
    // 3, 4.
    FWhereUsedShown = false;
    SelectEntry(cmbActionMsg, i < 9 ? i + 1 : 0);
    // 5. "Reset" never latches; going back runs this handler for the old action.
    if (i == kResetIndex && radLatch->ItemIndex() == 0 && IsFormLive()) {
        radAction->SetItemIndex(FInputActionIndex);
        return;
    }
    // 6.
    UpdateEn54Warning();
    // 7. A used point cannot move into, out of or between "Disablement" and "Test Mode".
    const int f = FInputActionIndex;
    i = radAction->ItemIndex();
    if (f != i && (f >= kDisablementIndex || i >= kDisablementIndex) && !FWhereUsedBusy) {
        FWhereUsedBusy = true;
        CheckWhereUsed(true);
        if (FWhereUsedShown)
            radAction->SetItemIndex(f);
        FWhereUsedBusy = false;
    }
}

void TfrmEdit::radLatchClick()
{
    if (radLatch->ItemIndex() == 0 && radAction->ItemIndex() == kResetIndex && IsFormLive())
        radLatch->SetItemIndex(1);
    UpdateEn54Warning();
}

void TfrmEdit::cmbActionMsgChange()
{
    UpdateEn54Warning();
}

void TfrmEdit::cmdActMsgsClick()
{
    const int chosen = cmbActionMsg->currentIndex();
    m_host.EditActionMessages();
    SetActionMessages(Net().FUserMessages);
    SelectEntry(cmbActionMsg, chosen);
}

void TfrmEdit::chbSilencableClick()
{
    UpdateSecondStageDelay();
    lblclasssounder->setVisible(chbEvacuatable->isChecked() && chbSilencable->isChecked());
    if (!grpStrobe->isHidden())
        chkStrobeClick();
}

void TfrmEdit::cmbfrcmeChange()
{
    if (!IsDROVModuleType(FDeviceType))
        return;
    const int entry = cmbfrcme->currentIndex();
    const bool delayOffered = entry == 0 || entry == 1 || (entry >= 7 && entry <= 10);
    if (!delayOffered)
        SelectEntry(cmbInputDelay, 0);
    cmbInputDelay->setEnabled(delayOffered);
}

void TfrmEdit::UpdateZoneDisablement()
{
    const RSubDeviceRec& point = CurrentSubDevice();
    const int zoneShown = GetZone();
    if (point.Kind == DeviceKindInput) {
        // An input in another zone than its device may stay out of sub-address 0's zone disablement.
        RSubDeviceRec common{};
        const bool found = VisitSubAddress(0, [&common](TSubDevice& subs) { common = subs.FRecord; });
        const bool offered = found && common.DaySensitivity == 255 && zoneShown != int(common.Zone);
        grbIncludeZonal->setVisible(offered);
        if (offered) {
            pnlhideExt->setFixedWidth(220);
        } else {
            chbIncludeZonal->setChecked(false);
            pnlhideExt->setFixedWidth(370);
        }
        grbIncludeZonal->setTitle(QStringLiteral("Exclude from Zone ") + QString::number(common.Zone) + u' '
                                  + QStringLiteral("Disablement"));
        chbIncludeZonal->setText(QStringLiteral("Exclude"));
    } else if (point.Kind == DeviceKindOutput) {
        grbIncludeZonal->setTitle(QStringLiteral("Include in Zone ") + QString::number(zoneShown) + u' ' + QStringLiteral("Disablement"));
    }
}

void TfrmEdit::MoveZoneDisablementGroup(int page, bool withInfo)
{
    lblIncludeZonal->setVisible(withInfo);
    QWidget* target = page == pgCommon ? tabCommon : page == pgOutput ? tabOutput : tabInput;
    if (grbIncludeZonal->parentWidget() == target)
        return;
    if (page == pgInput) {
        grbIncludeZonal->setParent(tabInput);
        m_zonalHome->insertWidget(m_zonalHome->count() - 1, grbIncludeZonal, 1);
        return;
    }
    grbIncludeZonal->setParent(target);
    if (auto* column = qobject_cast<QBoxLayout*>(target->layout())) {
        // Below the page's own settings, above the space that fills the page.
        const int end = column->count();
        const bool stretchLast = end > 0 && column->itemAt(end - 1)->spacerItem();
        column->insertWidget(stretchLast ? end - 1 : end, grbIncludeZonal);
    }
}
