// The point settings editor's frame: the pages and their choice, the protocol set-up, zone and
// location, the show and close steps and the wiring of the controls to their handlers.
#include "editors/ZpEdit.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

#include "editors/ZpEditRules.h"
#include "model/WDevice.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"

// The order matters here: the controls must exist before they are wired and watched, and
// ResetControls comes last because it clears the watched values and unchecks boxes whose handlers
// are already connected.
TfrmEdit::TfrmEdit(IPointEditorHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_host(host)
{
    BuildFrame();
    ConnectHandlers();
    m_locationCompleter = cmbLocation->completer();
    m_inputAction.Watch(ShownState(radAction));
    m_inputDelay.Watch(ShownState(cmbInputDelay));
    m_stageOne.Watch(ShownState(cmbStageOne));
    m_stageTwo.Watch(ShownState(cmbStageTwo));
    m_extDelay.Watch(ShownState(cmbExtD));
    m_extDuration.Watch(ShownState(cmbExtD2));
    m_volume.Watch(ShownState(cmbVolume));
    m_yorvVolume.Watch(ShownState(cmbYorvDB));
    m_faultDelay.Watch(ShownState(cmbFaultDelay));
    m_sounderOff.Watch(ShownState(speSounderOff));
    m_pomCurrentLimit.Watch(ShownState(cmbPOMCurrentLimit));
    // The duration list means another thing in single-shot mode: both decide what it shows.
    m_pomDuration.Watch([this, list = ShownState(cmbShutDown)] {
        // The check box state goes in front of what the list shows. If that is "5", the result is
        // "15" in single-shot mode and "05" otherwise, so ticking the box counts as a change even
        // when the list stays put.
        return (cbSingleShot->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) + list();
    });
    m_daySensitivity.Watch(ShownState(cmbDaySens));
    m_nightSensitivity.Watch(ShownState(cmbNightSens));

    // FormCreate.
    FPointMarker = 0;
    lblBeacon->hide();
    FProtocol = 0;
    ResetControls();
}

TfrmEdit::~TfrmEdit() = default;

void TfrmEdit::ConnectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, &TfrmEdit::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(cmdChange, &QPushButton::clicked, this, &TfrmEdit::cmdChangeClick);
    // Setting the zone from code runs its change handler, as the spin edit's did.
    connect(speZone, &QLineEdit::textChanged, this, &TfrmEdit::speZoneChange);

    // Radio groups and check boxes: their handlers run for clicks and for changes made from code.
    connect(radAction, &TRadioGroup::Click, this, &TfrmEdit::radActionClick);
    connect(radLatch, &TRadioGroup::Click, this, &TfrmEdit::radLatchClick);
    connect(radouttype, &TRadioGroup::Click, this, &TfrmEdit::radouttypeClick);
    connect(radInputAct, &TRadioGroup::Click, this, &TfrmEdit::radInputActClick);
    connect(chbBypassOutDelay, &QCheckBox::toggled, this, &TfrmEdit::UpdateEn54Warning);
    connect(chbSilencable, &QCheckBox::toggled, this, &TfrmEdit::chbSilencableClick);
    connect(chbIncludeZonal, &QCheckBox::toggled, this, &TfrmEdit::chbSilencableClick);
    for (QCheckBox* option : {chbEvacuatable, chbDefRing, chbPreAlarmOutput, chbFaultOutput, chbTechAlarmOutput, chbSecurity})
        connect(option, &QCheckBox::toggled, this, &TfrmEdit::NormalChange);
    connect(chbAlertOutput, &QCheckBox::toggled, this, &TfrmEdit::chbAlertOutputClick);
    for (QCheckBox* stage : {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut})
        connect(stage, &QCheckBox::toggled, this, [this, stage] { ExtingChange(stage); });
    connect(chkEXOut, &QCheckBox::toggled, this, &TfrmEdit::chkEXOutClick);
    connect(chkStrobe, &QCheckBox::toggled, this, &TfrmEdit::chkStrobeClick);
    connect(chkFireCont2AC, &QCheckBox::toggled, this, &TfrmEdit::chkFireCont2ACClick);
    connect(cbIOMonitor, &QCheckBox::toggled, this, &TfrmEdit::cbIOMonitorClick);
    connect(chbPomReset, &QCheckBox::toggled, this, &TfrmEdit::chbPomResetClick);
    connect(cbSingleShot, &QCheckBox::toggled, this, &TfrmEdit::cbSingleShotClick);
    connect(cbExtended, &QCheckBox::toggled, this, [this] { cbExtendedClick(true); });
    connect(chbYorvSil, &QCheckBox::toggled, this, &TfrmEdit::chbYorvSilClick);
    for (QCheckBox* c : {chkyorvReset, chkYorvEvac, chkYorvDefRM})
        connect(c, &QCheckBox::toggled, this, &TfrmEdit::chkyorvResetClick);
    connect(chkYorvDayNight, &QCheckBox::toggled, this, &TfrmEdit::UpdateEn54Warning);

    // Lists: only the user's choice runs a handler; choosing an entry from code runs nothing.
    connect(cmbActionMsg, &QComboBox::activated, this, &TfrmEdit::cmbActionMsgChange);
    connect(cmbInputDelay, &QComboBox::activated, this, &TfrmEdit::UpdateEn54Warning);
    connect(cmbfrcme, &QComboBox::activated, this, &TfrmEdit::cmbfrcmeChange);
    connect(cmbLEDColour, &QComboBox::activated, this, &TfrmEdit::cmbLEDColourChange);
    connect(cmbMultiModeDay, &QComboBox::activated, this, &TfrmEdit::cmbMultiModeDayChange);
    connect(cmbModeA, &QComboBox::activated, this, &TfrmEdit::cmbMultiModeDayChange);
    connect(cmbMultiModeNight, &QComboBox::activated, this, &TfrmEdit::cmbMultiModeNightChange);
    connect(cmbModeB, &QComboBox::activated, this, &TfrmEdit::cmbMultiModeNightChange);
    for (QComboBox* heat : {cmbQMB_D, cmbQMB_N, cmbRurirHeatD, cmbRurirHeatN})
        connect(heat, &QComboBox::activated, this, &TfrmEdit::UpdateHeatModeSensitivity);
    for (QComboBox* threshold : {cmbCurrentLimit, cmbEOL, cmbReset})
        connect(threshold, &QComboBox::activated, this, &TfrmEdit::cmbCurrentLimitChange);
    // The sensitivity boxes are lists for some sensors and typed boxes for others; the warning is
    // only recomputed, so it may follow every change of their text.
    for (QComboBox* sensitivity : {cmbDaySens, cmbNightSens})
        connect(sensitivity, &QComboBox::currentTextChanged, this, &TfrmEdit::UpdateEn54Warning);
    connect(cmdActMsgs, &QToolButton::clicked, this, &TfrmEdit::cmdActMsgsClick);
}

// ---- Helpers ------------------------------------------------------------------------------

char TfrmEdit::PanelProtocol()
{
    TNetwork& net = Net();
    return net.FNodes ? net.FNodes->FRecord.Protocol : char(0);
}

RSubDeviceRec& TfrmEdit::CurrentSubDevice()
{
    // Needs a current panel, loop and device, since each pointer is followed directly. The result
    // refers to the cursor's own record, so it shows another point's data as soon as the cursor
    // moves.
    return Net().FNodes->FLoops->FDevices->FSubDevices->FRecord;
}

int TfrmEdit::CurrentSubAddress()
{
    return CurrentSubDevice().SubAddress;
}

int TfrmEdit::CurrentIOModuleType()
{
    TNetwork& net = Net();
    return net.FNodes && net.FNodes->FIOModules ? net.FNodes->FIOModules->FRecord.ModuleType : 0;
}

bool TfrmEdit::VisitSubAddress(int subAddress, const std::function<void(TSubDevice&)>& work)
{
    TSubDevice& subs = *Net().FNodes->FLoops->FDevices->FSubDevices;
    const int recNo = subs.FRecNo;
    // A full copy, because the search puts another sub-device into FRecord while the edited point
    // may hold changes not yet saved. Whatever the callback leaves in the shared record is
    // overwritten by the restore below, so it has to copy out or save what it needs before
    // returning.
    const RSubDeviceRec record = subs.FRecord;
    const bool found = subs.FindSubAddress(record.DeviceKey, subAddress);
    if (found)
        work(subs);
    // The edited point is current again, as it stood, with whatever the fill put into it.
    subs.FRecNo = recNo;
    subs.FRecord = record;
    return found;
}

bool TfrmEdit::IsFormLive() const
{
    return isVisible();
}

void TfrmEdit::SetHeading(QLabel* heading)
{
    for (QLabel* l : {lblmsg, lblmsginput, lblmsgoutput})
        l->setVisible(l == heading);
}

void TfrmEdit::ShowOnlyPages(std::initializer_list<int> shown, int lastHidden)
{
    // Pages numbered above lastHidden keep the visibility they had, even when they are in the
    // list. With the list {pgOutput} and a limit of pgSensor, every page from 0 to pgSensor except
    // pgOutput is hidden.
    for (int page = 0; page <= lastHidden; ++page)
        pgcEdit->setTabVisible(page, std::find(shown.begin(), shown.end(), page) != shown.end());
}

bool TfrmEdit::PageVisible(int page) const
{
    return pgcEdit->isTabVisible(page);
}

void TfrmEdit::SetActivePageIndex(int page)
{
    pgcEdit->setCurrentIndex(page);
    // Dropping the pending input action means that a caller who wants a certain one must set
    // FInputActionIndex after choosing the page; FormShow turns a remaining -1 into action 0.
    FInputActionIndex = -1;
}

void TfrmEdit::SetPreAlarmWidthToSensitivity(bool toSensitivity)
{
    if (toSensitivity) {
        // setFixedWidth in the other branch pins both limits, so both have to be released; freeing
        // only the minimum would leave the group unable to grow past the old width.
        bevPreAlarm->setMinimumWidth(0);
        bevPreAlarm->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        // 125 pixels, or what its caption needs in the desktop's font.
        bevPreAlarm->setFixedWidth(std::max(125, bevPreAlarm->sizeHint().width()));
    }
}

void TfrmEdit::ForgetStoredValues()
{
    for (TStoredValueBase* v : std::initializer_list<TStoredValueBase*>{
             &m_inputAction, &m_inputDelay, &m_stageOne, &m_stageTwo, &m_extDelay, &m_extDuration, &m_volume,
             &m_yorvVolume, &m_faultDelay, &m_sounderOff, &m_pomCurrentLimit, &m_pomDuration, &m_daySensitivity,
             &m_nightSensitivity})
        v->Forget();
}

void SelectEntry(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// ---- Reset, protocol, pages ---------------------------------------------------------------

void TfrmEdit::ResetControls()
{
    // Undoes what an earlier point may have left behind: the location and zone fields that
    // LockLocationAndZone disabled come back, and so does the latch group that FormShow locks for
    // type 95. It has to run before a point's values are loaded, because it would overwrite them.
    ForgetStoredValues();
    grbZone->show();
    radLatch->show();
    FCallPointLed = false;
    for (QWidget* w : std::initializer_list<QWidget*>{radAction, cmbActionMsg, cmbInputDelay, radLatch, chbBypassOutDelay,
                                                      cmbLocation, speZone, radZone, chbAlertOutput, cmbDaySens,
                                                      cmbNightSens})
        w->setEnabled(true);
    chbBypassOutDelay->setChecked(false);
    cmbDelay->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{bevLEDColour, lblMode, cmbMultiModeDay, cmbMultiModeNight, grpKnock,
                                                      grpQMB, grpRurirHeat, radFRCME, pnlYorvSens, grpSOM, lblduct,
                                                      grpStrobe, grpQMAEMinMax, cmdChange, grpnac, grpFireContact2AC})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{radAction, bevAckAlarm, bevDelay, grpMinMax, bevSensitivity})
        w->show();
    for (QComboBox* c : {cmbDaySens, cmbNightSens, cmbMultiModeDay, cmbMultiModeNight})
        c->setCurrentIndex(-1);
    chbFlashPollLed->setChecked(false);
    // Unchecked from code: their handlers run, with the form hidden, so only the delay controls follow.
    for (QCheckBox* c : {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut})
        c->setChecked(false);
    cmbExtD2->setText(QStringLiteral("120"));
    SelectEntry(cmbExtD, 6);
    SelectEntry(cmbStageOne, 0);
    SelectEntry(cmbStageTwo, 0);
    lblnote->setText(QStringLiteral("Note : Uncheck Def. Ring Mode if Output is to be controlled by Cause and Effects"));
}

void TfrmEdit::SetLocationTexts(const QStringList& list)
{
    // clear and addItems both alter the edit field, the second by selecting the first entry, so
    // the text being edited is saved and put back.
    const QString text = cmbLocation->currentText();
    cmbLocation->clear();
    cmbLocation->addItems(list);
    cmbLocation->setEditText(text);
}

void TfrmEdit::SetProtocol(char letter)
{
    // FDeviceType and, for the types tested below, the current sub-device must already be those of
    // the point, since the choice of groups depends on them. A letter other than A, H or U is
    // stored and otherwise only hides the beacon caption.
    FProtocol = letter;
    lblBeacon->hide();
    const QStringList threeModes = {QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")};
    switch (letter) {
    case 'A': {
        bevPollLed->show();
        chbFlashPollLed->setEnabled(false);
        SetPreAlarmWidthToSensitivity(false);
        // Sub-address 1 of these two types gets the beacon caption in place of the sounder group,
        // with its alert output cleared and locked. For other types && stops early and the
        // sub-device is not read here.
        const bool beaconOfSounder = (FDeviceType == 116 || FDeviceType == 124) && CurrentSubAddress() == 1;
        if (beaconOfSounder) {
            bevSounder->hide();
            lblBeacon->show();
            chbAlertOutput->setChecked(false);
            chbAlertOutput->setEnabled(false);
        } else {
            bevSounder->show();
        }
        // Comes after the choice above because it overrides it: a type in this set loses the
        // sounder group even though the else branch has just shown it.
        if (IsNoSounderSettingsType(FDeviceType))
            bevSounder->hide();
        bevLoopSounder->hide();
        FreeModeWidths();
        QStringList modes;
        for (int m = 1; m <= 5; ++m)
            modes << QStringLiteral("Mode %1").arg(m);
        // Refilling drops any chosen mode, so a stored mode has to be selected after the protocol
        // is set, not before.
        for (QComboBox* c : {cmbMultiModeDay, cmbMultiModeNight}) {
            c->clear();
            c->addItems(modes);
        }
        lblUnits->setText(QStringLiteral("Analogue Value"));
        grpMinMax->setTitle(QStringLiteral("Analogue Value"));
        MakeSensitivityBoxesTyped();
        cmbDaySens->setEnabled(true);
        cmbNightSens->setEnabled(true);
        SetSensitivityRange(70, 25);
        break;
    }
    case 'H':
        bevPollLed->hide();
        SetPreAlarmWidthToSensitivity(true);
        if (IsVQDSounderType(FDeviceType) && CurrentSubAddress() == 1) {
            bevSounder->hide();
            lblBeacon->show();
        } else {
            bevSounder->show();
            lblBeacon->hide();
        }
        bevLoopSounder->show();
        FreeModeWidths();
        for (QComboBox* c : {cmbMultiModeDay, cmbMultiModeNight}) {
            c->clear();
            c->addItems(threeModes);
        }
        ShowSensitivityBoxes();
        break;
    case 'U':
        for (QWidget* w : std::initializer_list<QWidget*>{bevPollLed, bevLoopSounder, bevSounder})
            w->hide();
        SetPreAlarmWidthToSensitivity(true);
        ShowSensitivityBoxes();
        for (QComboBox* c : {cmbMultiModeDay, cmbMultiModeNight}) {
            c->setMinimumWidth(200);
            c->clear();
            c->addItems({QStringLiteral("High Sensitivity"), QStringLiteral("Medium High Sensitivity"),
                         QStringLiteral("Medium Low Sensitivity"), QStringLiteral("Low Sensitivity")});
        }
        break;
    default:
        break;
    }
}

void TfrmEdit::FreeModeWidths()
{
    // Releases the minimum of 200 that the 'U' protocol puts on the two mode lists, which would
    // otherwise carry over to 'A' and 'H'.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbMultiModeDay, cmbMultiModeNight, pnlMove, bevSensitivity})
        w->setMinimumWidth(0);
}

void TfrmEdit::MoveUnitsIntoModePanel()
{
    // Called at each show while the U protocol is enabled, yet the move happens once: adding the
    // label to the panel's layout makes the panel its parent, and the next call stops here.
    if (lblUnits->parentWidget() == pnlMove)
        return;
    static_cast<QGridLayout*>(pnlMove->layout())->addWidget(lblUnits, 4, 0);
}

// A sensor's figures are typed, four characters at most; some 'U' sensors made the boxes lists.
void TfrmEdit::MakeSensitivityBoxesTyped()
{
    for (QComboBox* c : {cmbDaySens, cmbNightSens}) {
        // The box has to be editable first: lineEdit returns null for a plain list.
        c->setEditable(true);
        c->lineEdit()->setMaxLength(4);
    }
}

void TfrmEdit::ShowSensitivityBoxes()
{
    MakeSensitivityBoxesTyped();
    for (QWidget* w : std::initializer_list<QWidget*>{cmbDaySens, cmbNightSens, lblDay, lblNight}) {
        w->setEnabled(true);
        w->show();
    }
}

void TfrmEdit::SetupNonLoopPoint()
{
    for (QWidget* w : std::initializer_list<QWidget*>{bevPollLed, bevSounder, bevLoopSounder})
        w->hide();
    SetPreAlarmWidthToSensitivity(true);
    MakeSensitivityBoxesTyped();
    // 'z' matches no case in SetProtocol and fails the 'A' test in FormShow, so the steps there
    // that hang on a protocol letter leave such a point alone.
    FProtocol = 'z';
}

void TfrmEdit::ShowInputPage(bool withSensor)
{
    ShowOnlyPages(withSensor ? std::initializer_list<int>{pgInput, pgSensor} : std::initializer_list<int>{pgInput},
                  pgSensor);
    SetHeading(lblmsginput);
    SetActivePageIndex(pgInput);
}

void TfrmEdit::ShowOutputPage()
{
    ShowOnlyPages({pgOutput}, pgSensor);
    SetHeading(lblmsgoutput);
    SetActivePageIndex(pgOutput);
    lblRelay1->hide();
    lblRelay2->hide();
    FillStageDelayLists();
    chbDefRing->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{chbDefRing, cmbStageOne, cmbStageTwo, speZone, chbSilencable})
        w->setEnabled(true);
}

void TfrmEdit::ShowCommonPage(bool singlePanel, int zone)
{
    ShowOnlyPages({pgCommon}, pgSensor);
    SetHeading(lblmsg);
    SetActivePageIndex(pgCommon);
    radCommonZone->setVisible(singlePanel);
    grbZone->setVisible(!singlePanel);
    // Button indices start at 0, so zone 16 selects button 15. Zone 0 or 17 leaves the selection
    // as it was.
    if (singlePanel && zone >= 1 && zone <= 16)
        radCommonZone->SetItemIndex(zone - 1);
}

void TfrmEdit::ShowNacPage()
{
    ShowOnlyPages({pgNAC}, pgSensor);
    SetActivePageIndex(pgNAC);
}

// ---- Zone and location --------------------------------------------------------------------

void TfrmEdit::SetZone(int zone)
{
    // Out of range becomes 0 rather than the nearest limit: 501 gives 0, while the same number
    // typed by the user is brought down to the highest zone by ValidateZone. Setting a different
    // text runs speZoneChange.
    speZone->setText(QString::number(zone >= 0 && zone <= 500 ? zone : 0));
}

int TfrmEdit::GetZone() const
{
    int32_t zone = 0;
    // A text that is no number reads as the spin edit's minimum.
    if (!TryStrToInt32(speZone->text(), zone))
        zone = 0;
    return zone < 0 ? -1 : zone;
}

void TfrmEdit::LockLocationAndZone()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbLocation, speZone, radZone})
        w->setEnabled(false);
}

bool TfrmEdit::ValidateZone(bool strict)
{
    // Only blank text depends on strict: it passes while the user is retyping a zone and fails in
    // a strict check. A number out of range is replaced by the nearest limit, yet the result is
    // still false for this call.
    const QString text = speZone->text();
    if (text.trimmed().isEmpty())
        return !strict;
    int32_t zone = 0;
    if (!TryStrToInt32(text, zone))
        return false;
    if (zone < 0) {
        speZone->setText(QStringLiteral("0"));
        return false;
    }
    // Product mode 1 stops at zone 16, the range ShowCommonPage also accepts for its buttons: 17
    // there becomes 16, and 620 in the other modes becomes 500.
    const int highest = GetProductMode() == 1 ? 16 : 500;
    if (zone > highest) {
        // Changing the text runs speZoneChange again from inside this call; the nested check finds
        // a valid zone, so it goes no deeper.
        speZone->setText(QString::number(highest));
        return false;
    }
    return true;
}

void TfrmEdit::speZoneChange()
{
    if (!ValidateZone(false))
        speZone->setFocus();
    if (IsZoneDisablementType(FDeviceType))
        UpdateZoneDisablement();
}

void TfrmEdit::cmdChangeClick()
{
    m_host.ChangeAddress();
}

// ---- Show and close -----------------------------------------------------------------------

void TfrmEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for instance when the window is restored
    // after being minimised. Running FormShow then would set controls again over what the user has
    // changed.
    if (event->spontaneous())
        return;
    FormShow();
    // A group moved onto another page since the last show may need more room than the layout
    // has yet worked out.
    pgcEdit->updateGeometry();
    // The layout is brought up to date now, because GrowToFit reads its minimum size straight
    // after and could otherwise measure an outdated arrangement.
    layout()->activate();
    // One size for every edit, so the form does not change width from one point to the next.
    resize(m_keptSize);
    GrowToFit();
}

bool TfrmEdit::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // A group or note the user's choice uncovers gets its room at once, not squeezed onto its neighbours.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        GrowToFit();
    return handled;
}

void TfrmEdit::GrowToFit()
{
    QSize needed = minimumSizeHint();
    // Wrapped notes need more height the narrower they are, which the minimum leaves out.
    if (layout()->hasHeightForWidth())
        needed.setHeight(std::max(needed.height(), layout()->totalHeightForWidth(std::max(width(), needed.width()))));
    // expandedTo takes the larger of each dimension: 600 by 400 kept and 500 by 450 needed gives
    // 600 by 450. The kept size therefore never shrinks here.
    m_keptSize = m_keptSize.expandedTo(needed);
    if (width() < needed.width() || height() < needed.height())
        resize(size().expandedTo(needed));
}

void TfrmEdit::done(int result)
{
    // QDialog's accept and reject both end in done, so the clean-up also runs for Escape and the
    // window's close button.
    FormClose();
    QDialog::done(result);
}

void TfrmEdit::FormShow()
{
    // Expects the point to be loaded into the controls already and applies the rules that depend
    // on type, panel and project. The step order counts, as later steps override earlier ones.
    const int type = FDeviceType;
    const bool singlePanel = GetProductMode() == 1;
    const char panel = PanelProtocol();
    // 1.
    lblZMWarning->hide();
    // 2. Only a few call points keep their polling-LED and sounder-off groups.
    if ((panel == 'H' && type != 0 && !(type >= 132 && type <= 134)) || (panel == 'A' && type != 27)
        || gProtocolUEnabled) {
        chbCPLedFlash->hide();
        bevSounderOff->hide();
        grbLedFlashDev->hide();
        pnlhideExt->setFixedWidth(370);
    }
    // 3.
    if (IsZoneDisablementType(type) && !grbIncludeZonal->isHidden())
        pnlhideExt->setFixedWidth(220);
    // 4.
    if (gProtocolUEnabled && IsRadioDeviceType(type))
        pgcEdit->setTabVisible(pgSensor, false);
    // Step 2 has hidden these because the U protocol is enabled. The types that do have the group
    // get it back here, and the panel beside it goes from 370 to 263 wide.
    if (gProtocolUEnabled && HasCallPointLedFlash(type)) {
        chbCPLedFlash->show();
        grbLedFlashDev->show();
        pnlhideExt->setFixedWidth(263);
    }
    // 5, 6.
    grbPOMFault->setVisible(type == 115);
    if (type == 114) {
        const int stored = CurrentSubDevice().DaySensitivity;
        // For type 114 the day sensitivity field holds the sounder-off figure. The box shows it
        // clamped to 0..60, but Load gets the raw figure: 75 stored shows as 60 and is handed on
        // as 75.
        speSounderOff->setText(QString::number(std::clamp(stored, 0, 60)));
        m_sounderOff.Load(stored);
        bevSounderOff->show();
    }
    // 7.
    ShowOutputNotes();
    // 8.
    cmbLocation->setCompleter(m_host.LocationAutoComplete() ? m_locationCompleter : nullptr);
    // 9.
    FHeatWarningShown = false;
    // Stays true until step 20, so the handlers called directly in between run with it set. Step
    // 23 chooses the input action after it is cleared, so a handler started by that choice finds
    // it false.
    FFilling = true;
    FWhereUsedBusy = false;
    if (cmbLocation->isEnabled() && !cmbLocation->isHidden())
        cmbLocation->setFocus();
    radInputAct->raise();
    // 10, 11.
    if (type == 60)
        pgcEdit->setTabVisible(pgSensor, false);
    if (singlePanel) {
        lblDay->hide();
        if (cmbDaySens->currentText() == QStringLiteral("0"))
            cmbDaySens->setEditText(QStringLiteral("55"));
        if (FCallPointLed)
            radInputAct->setEnabled(false);
    }
    // 12, 13.
    UpdateEn54Warning();
    if (singlePanel && FProtocol == 'A') {
        grpMinMax->hide();
        pnlVol->hide();
        cmbDaySens->setEnabled(false);
    }
    // 14, 15.
    FSingleInputActionIndex = radInputAct->ItemIndex();
    // Selecting a list entry from code runs no handler, so the one for the LED colour is called by
    // hand once the entry is in place.
    cmbLEDColourChange();
    if (singlePanel) {
        lblYorvNote1->hide();
        radZone->setFixedHeight(201);
    }
    // 16, 17.
    radIType->setEnabled(radAction->isEnabled());
    radouttypeClick();
    // A check box signals only a change of state. If loading left it as it already was, its
    // handler has not run, so it is called here to bring the dependent controls into line.
    chkEXOutClick();
    // 18. The type choices stay open only for points no cause-and-effect entry uses.
    FWhereUsedShown = true;
    const bool used = CheckWhereUsed(false);
    radIType->setEnabled(!used);
    radouttype->setEnabled(radIType->isEnabled());
    // 19, 20.
    FFilling = false;
    // Outside a Lite project the type choices stay locked whatever step 18 found, so they can open
    // only in a Lite project for an unused point.
    if (!m_host.IsLiteProject()) {
        radIType->setEnabled(false);
        radouttype->setEnabled(false);
    }
    // 21.
    chbFlashPollLed->setText(IsNoFlashPollLedType(type) ? QStringLiteral("No Flash") : QStringLiteral("Flash"));
    // 22.
    if (type == 99)
        for (int i = 0; i < radAction->Count(); ++i)
            radAction->Button(i)->setEnabled(i == 0 || i == 3);
    // 23. The list offers only the twelve network actions; the index names one of them.
    if (FInputActionIndex == -1)
        FInputActionIndex = 0;
    if (radAction->Count() >= FInputActionIndex)
        radAction->SetItemIndex(FInputActionIndex);
    // 24.
    if (type == 95) {
        // SetActivePageIndex resets FInputActionIndex to -1, so this has to follow step 23, which
        // needs the index.
        SetActivePageIndex(pgInput);
        radLatch->SetItemIndex(0);
        radLatch->setEnabled(false);
    } else if (type == 96) {
        SetActivePageIndex(pgOutput);
    }
    // 25.
    if (gProtocolUEnabled) {
        chbAlertOutput->setEnabled(!IsNoAlertOutputType(type));
        MoveUnitsIntoModePanel();
    }
    // 26.
    const bool modesInSensitivity = IsProtocolUMultiModeType(type);
    pnlPlaceHolder->setVisible(modesInSensitivity);
    pnlSensitivityValues->setVisible(!modesInSensitivity);
    // 27.
    LoadThresholdPage();
    if (type == 115 && CurrentSubAddress() == 0)
        LoadFaultDelay();
    // Type 115 is split by sub-address: 0 loads the fault delay, 1 and above the POM settings. The
    // else belongs to this test alone, so sub-address 0 and every other type have the current
    // group hidden.
    if (type == 115 && CurrentSubAddress() >= 1)
        LoadPOMSettings();
    else
        grpPOMCurrent->hide();
}

void TfrmEdit::ShowOutputNotes()
{
    const auto& localIO = *Net().FNodes->FLocalIO;
    // The point marker is tested first, so a marker of 1 wins over local I/O type 17. The last
    // branch only changes the text and leaves the label's visibility alone, so a note hidden by
    // ShowOutputPage is not brought back by it.
    if (FDeviceType == -1 && FPointMarker == 1) {
        lblRelay2->show();
        lblRelay2->setText(QStringLiteral("Note : Action will operate when a disablement is active on the panel.  (This "
                                          "mode applies if no default flags are set and channel output is not included in "
                                          "cause and effect) "));
    } else if (FDeviceType == -1 && localIO.FRecord.LIOType == 17) {
        lblRelay2->show();
        lblRelay2->setText(QStringLiteral("Note : Alarm contact will operate when a disablement is active on the panel.  "
                                          "(This mode applies if no default flags are set and the output is not included "
                                          "in cause and effect) "));
    } else {
        lblRelay2->setText(QStringLiteral("Note : Default action is 0.5 second pulse on every fresh fire event"));
    }
}

void TfrmEdit::FormClose()
{
    radAction->setEnabled(true);
    // isHidden tells whether the group itself was hidden, whatever page is in front. isVisible
    // would be false for a group on another page, and the flags would then stay disabled for the
    // next point.
    if (!grpFireContact2AC->isHidden() || !grpnac->isHidden())
        for (QWidget* w : std::initializer_list<QWidget*>{chbEvacuatable, chbDefRing, chbPreAlarmOutput, chbFaultOutput,
                                                          chbAlertOutput, chbTechAlarmOutput, chbSecurity, chbSilencable})
            w->setEnabled(true);
    lblBeacon->hide();
    const int module = CurrentIOModuleType();
    if (module == 8 || module == 9)
        IOMimicAttributes(false);
}

// Dragging anywhere on the form moves it, as its caption does.
void TfrmEdit::mousePressEvent(QMouseEvent* event)
{
    // Keeps the offset from the frame's corner to the pointer. With the frame at (100, 100) and a
    // press at (130, 150) it is (30, 50); moving the pointer to (140, 150) then puts the frame at
    // (110, 100). frameGeometry is used because move places the frame, not the client area.
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TfrmEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragFrom);
    QDialog::mouseMoveEvent(event);
}
