#include "tests/editors/EditFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "editors/ZpEditRules.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
#include "model/WTest.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "shell/ZpKeys.h"

bool FakeEditHost::PointIsUsed(bool showList)
{
    ++searches;
    const bool used = !whereUsed.ShowWhereUsed(editedKey).isEmpty();
    if (used && showList)
        ++listsShown;
    return used;
}

void EditFixture::SetUp()
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gProductMode = 0;
    gProtocolUEnabled = false;
}

void EditFixture::TearDown()
{
    form.reset();
    net.CloseProject();
    gProductMode = 0;
    gProtocolUEnabled = false;
}

TNetNode& EditFixture::nodes()
{
    return *net.FNodes;
}
TLoop& EditFixture::loops()
{
    return *net.FNodes->FLoops;
}
TDevice& EditFixture::devices()
{
    return *net.FNodes->FLoops->FDevices;
}
TSubDevice& EditFixture::subs()
{
    return *net.FNodes->FLoops->FDevices->FSubDevices;
}

void EditFixture::MakeProject(char protocol, uint8_t productMode, bool variant)
{
    gProductMode = productMode;
    gProtocolUEnabled = protocol == 'U';
    // A folder of its own for every project a test makes.
    const QString folder = dir.filePath(QStringLiteral("p%1").arg(++m_projects));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
    const QString letter(QChar::fromLatin1(protocol));
    ASSERT_TRUE(net.AddNode("Panel 1", letter, productMode == 1, variant));
    nodes().FRecord.LoopCount = 1;
    nodes().Post();
    nodes().SetLoopCount(0, protocol);
    form = std::make_unique<TfrmEdit>(host);
}

int EditFixture::AddDevice(int type, int address, int zone, const QString& text)
{
    EXPECT_TRUE(loops().FindLoop(0, 0));
    EXPECT_TRUE(nodes().AddDevice({0}, {loops().FRecNo}, {type}, address, zone, text));
    return devices().FRecNo;
}

int EditFixture::SubRecNo(int deviceRecNo, int subAddress) const
{
    return net.FNodes->FLoops->FDevices->At(deviceRecNo).FirstSubDevice + subAddress;
}

RSubDeviceRec& EditFixture::Sub(int deviceRecNo, int subAddress)
{
    return subs().At(SubRecNo(deviceRecNo, subAddress));
}

void EditFixture::UseInEntry(char kind, int subRecNo)
{
    const QString name = QStringLiteral("Uses %1").arg(subRecNo);
    switch (kind) {
    case 'G':
        ASSERT_TRUE(net.AddAction(name));
        net.FActions->FRecord.InputDevices.Set(0, subRecNo);
        net.FActions->Post();
        break;
    case 'F':
        ASSERT_TRUE(net.AddDisablement(name));
        net.FDisablements->FRecord.DisabledLoopInputs.Set(0, subRecNo);
        net.FDisablements->Post();
        break;
    case 'g':
        ASSERT_TRUE(net.AddTest(name));
        net.FTests->FRecord.InputDevices.Set(0, subRecNo);
        net.FTests->Post();
        break;
    case 'y':
        ASSERT_TRUE(net.AddGroup(name));
        net.FGroups->FRecord.InputDevices.Set(0, subRecNo);
        net.FGroups->Post();
        break;
    case 'x':
        ASSERT_TRUE(net.AddArea(name));
        net.FAreas->FRecord.InputDevices.Set(0, subRecNo);
        net.FAreas->Post();
        break;
    default:
        ASSERT_TRUE(net.AddMode(name));
        net.FModes->FHeader.InputDevices.Set(0, subRecNo);
        net.FModes->FHeaders.Post();
        break;
    }
}

QByteArray EditFixture::SubDeviceBytes()
{
    QByteArray bytes(reinterpret_cast<const char*>(subs().FRecords.get()), subs().FCount * int(sizeof(RSubDeviceRec)));
    bytes.append(reinterpret_cast<const char*>(&subs().FRecord), sizeof(RSubDeviceRec));
    bytes.append(QByteArray::number(subs().FRecNo));
    return bytes;
}

// ---- The dispatcher's side ----------------------------------------------------------------

void EditFixture::FillLoopPoint(int deviceRecNo, int subAddress)
{
    TfrmEdit& f = *form;
    ASSERT_TRUE(devices().GotoRecord(deviceRecNo));
    ASSERT_TRUE(subs().GotoRecordAt(SubRecNo(deviceRecNo, subAddress), true));
    ASSERT_TRUE(loops().GotoRecord(devices().FRecord.LoopKey));
    ASSERT_TRUE(nodes().GotoRecord(loops().FRecord.NodeKey));
    host.editedKey = MakeKey('E', subs().FRecNo);
    const RSubDeviceRec point = subs().FRecord;
    const int type = devices().FRecord.DeviceType;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(type, tmpl);

    f.FDeviceType = -1;
    f.FDeviceType = type;
    f.grbIncludeZonal->hide();
    f.ResetControls();
    f.SetLocationTexts(net.FLocationTexts);
    f.SetProtocol(loops().FRecord.Protocol);
    f.cmdChange->show();
    f.lblDescription->setText(tmpl.LongName + QStringLiteral(" at Address %1.%2")
                                                  .arg(devices().FRecord.Address, 3, 10, QChar(u'0'))
                                                  .arg(point.SubAddress, 2, 10, QChar(u'0')));
    f.SetZone(point.Zone);
    f.cmbLocation->setEditText(point.Location.str());
    for (QWidget* w : std::initializer_list<QWidget*>{f.cmbDaySens, f.cmbNightSens, f.lblDay, f.lblNight}) {
        w->setEnabled(true);
        w->show();
    }
    f.chkYorvDayNight->setChecked(false);
    if (point.Kind == DeviceKindCommon)
        f.ShowCommonPage(GetProductMode() == 1, point.Zone);
    else if (point.Kind >= DeviceKindSensor && point.Kind <= DeviceKindInput)
        FillInputKinds(point, type, tmpl.Code);
    else if (point.Kind == DeviceKindOutput || point.Kind == DeviceKindSounder)
        FillOutput(point, type);
    if (IsOneOf(type, {85, 93, 102, 106, 107, 109, 110, 111}) && nodes().FRecord.Protocol == 'U') {
        f.cmbModeOPA->setCurrentIndex(point.Data1);
        f.cmbModeOPB->setCurrentIndex(point.Data2);
        f.cmbModeA->setCurrentIndex(point.DaySensitivity);
        f.cmbModeB->setCurrentIndex(point.NightSensitivity);
    }
    f.grbInvertInput->hide();
}

void EditFixture::FillInputKinds(const RSubDeviceRec& point, int type, int code)
{
    TfrmEdit& f = *form;
    if (IsOneOf(type, {14, 22, 23, 24, 25, 80, 135, 168}))
        f.cmbInputDelay->setEnabled(false);
    if (point.Kind == DeviceKindSensor)
        FillSensor(point, type);
    if (point.Kind == DeviceKindCallPoint || point.Kind == DeviceKindBase)
        f.radLatch->setEnabled(false);
    if (point.Kind == DeviceKindCallPoint)
        f.SetCallPointLedFlash(point.Data3 == 0);
    if (point.Kind != DeviceKindSensor && code == 191)
        f.SetModesAndPollLed(point.FlashPollLed, point.DaySensitivity, point.NightSensitivity);
    f.ShowInputPage(point.Kind == DeviceKindSensor);
    if (GetProductMode() == 1) {
        f.ShowDevicePropertiesInput(point.Kind == DeviceKindSensor, false);
        const int byAction[] = {-1, 0, 1, 2, 5};
        int choice = -1;
        if (point.InputAction >= 1 && point.InputAction <= 4)
            choice = byAction[point.InputAction];
        else if (point.InputAction == InputActionTransparent)
            choice = 3;
        else if (point.InputAction == InputActionDisablement)
            choice = 4;
        f.radInputAct->SetItemIndex(choice);
        f.radZone->SetItemIndex(point.Zone - 1);
    } else {
        f.SetActionMessages(net.FUserMessages);
        f.SetInputAction(point.InputAction, point.InputActionMsg);
        f.FillInputDelay180(point.InputDelay);
        f.SetLatching(point.Latching);
        f.SetBypassOutputDelay(point.OutputDelayBypass);
    }
    if (IsOneOf(type, {3, 4, 48})) {
        f.radLatch->SetItemIndex(0);
        f.radLatch->setEnabled(false);
    }
}

void EditFixture::FillSensor(const RSubDeviceRec& point, int type)
{
    TfrmEdit& f = *form;
    f.grpMinMax->show();
    f.DisableInputAction();
    f.chbPreAlarm->setChecked(point.PreAlarm);
    f.SetLoopSounderInstalled(devices().FRecord.HasBaseSounder);
    f.SetSensitivityRange(GetSensitivityLimit(type, true, point.Data1), GetSensitivityLimit(type, false, point.Data2));
    const bool protocolUSensor = IsOneOf(type, {83, 84, 85, 91, 92, 93, 106, 107, 109, 110, 111});
    // Units, range and the range shown, by type.
    struct TRange {
        std::initializer_list<int> types;
        const char* units;
        double max, min;
        const char* maxText;
        const char* minText;
    };
    const TRange ranges[] = {{{11, 135}, "%m Smoke density", 5, 1, "5.0", "1.0"},
                             {{12, 80}, "deg. C. Temp", 88, 0, "88", "0"},
                             {{13}, "Smoke Threshold", 0.45, 0.1, "0.45", "0.1"},
                             {{17}, "%/ft Smoke density", 2.75, 0.88, "2.75", "0.88"}};
    for (const TRange& r : ranges)
        if (IsOneOf(type, r.types)) {
            f.lblUnits->setText(QLatin1String(r.units));
            f.grpMinMax->setTitle(QLatin1String(r.units));
            f.SetSensitivityRange(r.max, r.min);
            f.lblMaxValue->setText(QLatin1String(r.maxText));
            f.lblMinValue->setText(QLatin1String(r.minText));
        }
    if (type == 14 || type == 167) {
        f.lblUnits->setText(QStringLiteral("Level"));
        f.chbFlashPollLed->setEnabled(true);
        for (QComboBox* c : {f.cmbMultiModeDay, f.cmbMultiModeNight}) {
            c->clear();
            c->addItems({QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")});
        }
        f.SetMultiSensorModes(point.Data1, point.Data2, 5, 1, 5, 1, 88, 0, point.Data3 > 0);
    } else if (IsOneOf(type, {28, 29, 30, 31, 63, 164})) {
        f.lblUnits->clear();
        f.SetModesAndPollLed(point.FlashPollLed, point.Data1, point.Data2);
        for (QWidget* w : std::initializer_list<QWidget*>{f.cmbDaySens, f.cmbNightSens, f.lblDay, f.lblNight, f.grpMinMax})
            w->hide();
    } else if (protocolUSensor) {
        f.cbExtended->setVisible(type == 84);
        if (type == 84)
            f.cbExtendedClick();
        f.SetupProtocolUSensor(type, point.DaySensitivity, point.NightSensitivity, point.Data1, point.Data2, true);
    } else if (type == 125) {
        for (QWidget* w : std::initializer_list<QWidget*>{f.bevSensitivity, f.grpMinMax, f.bevLoopSounder})
            w->hide();
    }
    if (IsOneOf(type, {14, 80, 83, 84, 85, 86, 89, 109, 110, 167, 168})) {
        f.bevPollLed->show();
        if (!IsOneOf(type, {14, 167, 168}) && !gProtocolUEnabled) {
            f.grpQMB->show();
            f.cmbQMB_D->setCurrentIndex(point.Data1);
            f.cmbQMB_N->setCurrentIndex(point.Data2);
            f.UpdateHeatModeSensitivity();
        }
        f.chbFlashPollLed->setChecked(bool(point.FlashPollLed) != gProtocolUEnabled);
    }
    f.SetDaySensitivity(point.DaySensitivity);
    f.SetNightSensitivity(point.NightSensitivity);
    if (f.grpMinMax->title() == QStringLiteral("Analogue Value")) {
        f.lblMaxValue->setText(QStringLiteral("70"));
        f.lblMinValue->setText(QStringLiteral("25"));
    }
}

void EditFixture::FillOutput(const RSubDeviceRec& point, int type)
{
    TfrmEdit& f = *form;
    const RNodeRec& panel = nodes().FRecord;
    if (GetProductMode() == 1) {
        f.ShowDevicePropertiesOutput(point.Kind == DeviceKindSounder && type != 76);
        f.radZone->SetItemIndex(point.Zone - 1);
        f.chbYorvSil->setChecked(point.Silenceable);
        f.chkYorvEvac->setChecked(point.Evacuatable);
        f.chkYorvDefRM->setChecked(point.DefRingMode);
        f.FillPanelDelayList(panel.ToneFire);
        f.cmbDelay->setCurrentIndex(point.OutputDelayBypass ? 1 : 0);
        f.chkYorvPulse->setChecked(point.PulsedOutput);
        f.chkyorvReset->setChecked(point.Resettable);
    } else {
        f.ShowOutputPage();
        f.radouttype->SetItemIndex(point.OutputType);
        f.chbEvacuatable->setChecked(point.Evacuatable);
        f.chbPreAlarmOutput->setChecked(point.PreAlarmOutput);
        f.chbFaultOutput->setChecked(point.FaultOutput);
        f.chbDefRing->setChecked(point.DefRingMode);
        f.SetOutputDelay(1, point.DelayStage1);
        f.SetOutputDelay(2, point.DelayStage2);
        f.chbAlertOutput->setChecked(point.AlertAlarmOutput);
        f.chbTechAlarmOutput->setChecked(point.TechAlarmOutput);
        f.chbSecurity->setChecked(point.SecurityAlarmOutput);
        f.chbSilencable->setChecked(point.Silenceable);
        f.SetOutputDelay(1, point.DelayStage1);
        f.SetOutputDelay(2, point.DelayStage2);
    }
    if (point.Kind == DeviceKindSounder || type == 116)
        f.FillVolumeList(point.Data1, panel.DefaultVolume, type, GetProductMode() == 1, panel.Protocol);
    else
        f.bevSounder->hide();
}

void EditFixture::FillLocalIO(int localIORecNo)
{
    TfrmEdit& f = *form;
    TLocalIO& lio = *nodes().FLocalIO;
    ASSERT_TRUE(lio.GotoRecord(localIORecNo));
    host.editedKey = MakeKey('p', localIORecNo);
    const RLocalIORec point = lio.FRecord;
    f.FDeviceType = -1;
    f.FPointMarker = 2;
    f.ResetControls();
    f.SetupNonLoopPoint();
    f.SetZone(point.Zone);
    f.SetLocationTexts(net.FLocationTexts);
    f.cmbLocation->setEditText(point.Location.str());
    f.lblDescription->setText(nodes().FRecord.Name.str() + u' ' + GetLocalIOName(point.LIOType, false));
    if (point.IsOutput) {
        f.ShowOutputPage();
        f.radouttype->SetItemIndex(point.OutputType);
        for (const auto& [box, flag] : {std::pair{f.chbEvacuatable, point.Evacuatable},
                                        {f.chbPreAlarmOutput, point.PreAlarmOutput},
                                        {f.chbFaultOutput, point.FaultOutput},
                                        {f.chbDefRing, point.DefRingMode},
                                        {f.chbAlertOutput, point.AlertAlarmOutput},
                                        {f.chbTechAlarmOutput, point.TechAlarmOutput},
                                        {f.chbSecurity, point.SecurityAlarmOutput},
                                        {f.chbSilencable, point.Silenceable}})
            box->setChecked(flag);
        f.SetOutputDelay(1, point.DelayStage1);
        f.SetOutputDelay(2, point.DelayStage2);
    } else {
        f.ShowInputPage(false);
        f.SetActionMessages(net.FUserMessages);
        f.SetInputAction(point.InputAction, point.InputActionMsg);
        f.FillInputDelay180(point.InputDelay);
        f.SetLatching(point.Latching);
        f.SetBypassOutputDelay(point.OutputDelayBypass);
    }
}

int EditFixture::Show(const std::function<void(TfrmEdit&)>& act, const std::function<void(DialogScript&)>& expect)
{
    DialogScript script;
    script.Form(QStringLiteral("frmEdit"), [&act](QDialog* d) { act(*static_cast<TfrmEdit*>(d)); });
    if (expect)
        expect(script);
    return ShowModal(form.get());
}

int EditFixture::ShowAndOK()
{
    return Show([](TfrmEdit& f) {
        f.cmdOK->click();
        if (f.isVisible())
            f.cmdCancel->click();
    });
}
