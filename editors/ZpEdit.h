#pragma once
// The point settings editor: the modal form that edits one point, a sub-address of a loop device,
// a channel of an I/O module or a panel I/O point. One instance lives for the whole run and owns no
// data: the edit dispatcher positions the cursors, fills the form through the operations below,
// shows it and reads the values back through the getters. The form itself writes only the few
// sub-device values its OK button is responsible for, and only once every check has passed.
//
// Its seven pages are addressed by index (0 input, 1 output, 2 common, 3 NAC, 4 single-panel
// device properties, 5 sensor, 6 threshold). The frame, the pages and the input settings live in
// ZpEdit.cpp, ZpEditLayout.cpp and ZpEditInput.cpp; output, sensor, OK and single-panel settings
// in ZpEditOutput.cpp, ZpEditSensor.cpp, ZpEditOK.cpp and ZpEditSingle.cpp.
#include <functional>
#include <vector>

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include "ui/ZpStoredValue.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QCompleter;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TNetwork;
class TRadioGroup;
class TSubDevice;
struct RSubDeviceRec;

// What the editor needs of the main window.
class IPointEditorHost {
public:
    virtual ~IPointEditorHost() = default;
    // The open project, its cursors on the edited point.
    virtual TNetwork& Network() = 0;
    virtual bool IsLiteProject() const = 0;
    // The "AutoCompl" setting: location texts complete as they are typed.
    virtual bool LocationAutoComplete() const = 0;
    // Whether any cause-and-effect entry uses the point being edited; with showList a use is also
    // shown to the user as the list of those entries. The search reads the where-used index.
    virtual bool PointIsUsed(bool showList) = 0;
    // The main window's "Action Messages" command: the user edits the project's messages.
    virtual void EditActionMessages() = 0;
    // The main window's Change Address command for the selected device.
    virtual void ChangeAddress() = 0;
};

class TfrmEdit : public QDialog {
    Q_OBJECT
public:
    enum TPage { pgInput = 0, pgOutput, pgCommon, pgNAC, pgDeviceProperties, pgSensor, pgThreshold, PageCount };

    explicit TfrmEdit(IPointEditorHost& host, QWidget* parent = nullptr);
    ~TfrmEdit() override;

    // ---- Frame (shared by every page) ----
    void ResetControls();
    void SetLocationTexts(const QStringList& list);
    void SetProtocol(char letter);
    void SetupNonLoopPoint();
    void ShowInputPage(bool withSensor);
    void ShowOutputPage();
    void ShowCommonPage(bool singlePanel, int zone);
    void ShowNacPage();
    void SetActivePageIndex(int page);
    void SetZone(int zone);
    int GetZone() const;
    void LockLocationAndZone();
    bool ValidateZone(bool strict);
    void speZoneChange();
    void cmdChangeClick();
    void FormShow();
    void FormClose();
    // Whether a page's tab is shown.
    bool PageVisible(int page) const;

    // ---- Input settings ----
    void SetInputAction(int action, int messageIndex);
    int GetInputAction();
    int GetActionMessageIndex() const;
    void SetActionMessages(const QStringList& list);
    void SetLatching(bool latching);
    bool GetLatching() const;
    void SetBypassOutputDelay(bool bypass);
    bool GetBypassOutputDelay() const;
    void FillInputDelay180(int seconds);
    void FillInputDelay90(int seconds);
    int GetInputDelay() const;
    void DisableInputAction();
    void SetCallPointLedFlash(bool flash);
    int GetCallPointLedFlash() const;
    void RestoreInputAction();
    void radActionClick();
    void radLatchClick();
    void cmbActionMsgChange();
    void cmdActMsgsClick();
    void chbSilencableClick();
    void cmbfrcmeChange();
    void UpdateZoneDisablement();
    // Puts the zone-disablement group on the Input, Output or Common page, with or without its
    // information text.
    void MoveZoneDisablementGroup(int page, bool withInfo);

    // ---- Output, Common and NAC settings ----
    void SetOutputDelay(int stage, float value);
    static int DelayToStageIndex(float minutes);
    double GetOutputDelay(int stage) const;
    void FillVolumeList(int volume, int panelDefault, int deviceType, bool singlePanel, char protocol);
    int GetVolume(bool singlePanel, int deviceType, char protocol) const;
    void SetLEDColour(int colour);
    int GetLEDColour() const;
    static int GetOutputReserved() { return 0; }
    void IOMimicAttributes(bool disable);
    void FillNacAuxList();
    void SetupNacInput();
    void SetupNacOutput(int channelType);
    void SetupNacCommon();
    void SetupNacAux();
    // The auxiliary power choice is read back by the dispatcher; choosing one changes nothing here.
    void cmbnacauxChange() {}
    // Type 114: the sounder-off minutes to store.
    int GetSounderOff() const;
    void NormalChange();
    void chbAlertOutputClick();
    void ExtingChange(QCheckBox* sender);
    void chkEXOutClick();
    void radouttypeClick();
    void UpdateSecondStageDelay();
    void cmbLEDColourChange();
    void chkStrobeClick();
    void chkFireCont2ACClick();
    void cbIOMonitorClick();
    void chbPomResetClick();
    void cbSingleShotClick();

    // ---- Sensor and threshold settings ----
    void SetLoopSounderInstalled(bool installed);
    void SetSensitivityRange(double max, double min);
    void SetMultiSensorModes(int dayMode, int nightMode, double multiMax, double multiMin, double opticalMax,
                             double opticalMin, double heatMax, double heatMin, bool doubleKnock);
    void SetModesAndPollLed(bool pollFlash, int dayMode, int nightMode);
    void SetupProtocolUSensor(int deviceType, int dayMode, int nightMode, int daySensorMode, int nightSensorMode,
                              bool setExtended);
    void UpdateHeatModeSensitivity();
    // The stored sensitivities (hundredths) into the day and night boxes, as the shortest decimal;
    // an untouched box gives the stored value back.
    void SetDaySensitivity(int hundredths);
    void SetNightSensitivity(int hundredths);
    int GetDaySensitivity(int deviceType) const;
    int GetNightSensitivity(int deviceType) const;
    int GetDayMode() const;
    int GetNightMode() const;
    bool GetDoubleKnock() const;
    bool GetPollLedFlash() const;
    // Called by the check box itself with fromBox, by the dispatcher without.
    void cbExtendedClick(bool fromBox = false);
    void cmbMultiModeDayChange();
    void cmbMultiModeNightChange();
    void cmbCurrentLimitChange();

    // ---- OK and the EN54 warning ----
    void cmdOKClick();
    void UpdateEn54Warning();

    // ---- Single-panel projects ----
    void ShowDevicePropertiesInput(bool lockA, bool lockB);
    void ShowDevicePropertiesOutput(bool withVolume);
    void FillPanelDelayList(int delayCode);
    void ShowDayNightOption(bool checked);
    void radInputActClick();
    void chbYorvSilClick();
    void chkyorvResetClick();

    // ---- State kept between the dispatcher's calls ----
    int FDeviceType = -1;
    int FPointMarker = 0;
    char FProtocol = 0;
    int FInputActionIndex = -1;
    int FSingleInputActionIndex = -1;
    bool FCallPointLed = false;
    bool FFilling = false;
    bool FExclusionBusy = false;
    bool FWhereUsedBusy = false;
    bool FWhereUsedShown = false;
    bool FHeatWarningShown = false;
    double FDayMax = 0, FDayMin = 0, FNightMax = 0, FNightMin = 0;
    double FMultiMax = 0, FMultiMin = 0, FOpticalMax = 0, FOpticalMin = 0, FHeatMax = 0, FHeatMin = 0;

    // ---- Frame controls ----
    QLabel* lblmsg = nullptr;
    QLabel* lblmsginput = nullptr;
    QLabel* lblmsgoutput = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdChange = nullptr;
    QTabWidget* pgcEdit = nullptr;
    QWidget* tabInput = nullptr;
    QWidget* tabOutput = nullptr;
    QWidget* tabCommon = nullptr;
    QWidget* tabNAC = nullptr;
    QWidget* tabYorvOutput = nullptr;
    QWidget* tabSensor = nullptr;
    QWidget* tabThresholds = nullptr;
    QGroupBox* grbLocationText = nullptr;
    QComboBox* cmbLocation = nullptr;
    QWidget* grbZone = nullptr;
    QLineEdit* speZone = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblEn54Glob = nullptr;
    QGroupBox* grbInvertInput = nullptr;
    QCheckBox* cbInvertInput = nullptr;

    // ---- Input page ----
    QLabel* pnlhideExt = nullptr;
    TRadioGroup* radIType = nullptr;
    QGroupBox* grbLedFlashDev = nullptr;
    QCheckBox* chbCPLedFlash = nullptr;
    QGroupBox* grbIncludeZonal = nullptr;
    QLabel* lblIncludeZonal = nullptr;
    QCheckBox* chbIncludeZonal = nullptr;
    TRadioGroup* radAction = nullptr;
    TRadioGroup* radLatch = nullptr;
    QGroupBox* bevActionMsg = nullptr;
    QComboBox* cmbActionMsg = nullptr;
    QToolButton* cmdActMsgs = nullptr;
    QGroupBox* bevInputDelay = nullptr;
    QComboBox* cmbInputDelay = nullptr;
    QLabel* lblInputSeconds = nullptr;
    QGroupBox* bevOutDelay = nullptr;
    QCheckBox* chbBypassOutDelay = nullptr;
    QGroupBox* radFRCME = nullptr;
    QComboBox* cmbfrcme = nullptr;
    QComboBox* cmbUSALatch = nullptr;
    QGroupBox* grbClim = nullptr;
    QLineEdit* edThresh1 = nullptr;
    QLineEdit* edThresh2 = nullptr;
    QLineEdit* edThresh3 = nullptr;
    QLineEdit* edThresh4 = nullptr;

    // ---- Output page ----
    QLabel* pnlhideExt2 = nullptr;
    TRadioGroup* radouttype = nullptr;
    QGroupBox* bevOptions = nullptr;
    QCheckBox* chbEvacuatable = nullptr;
    QCheckBox* chbDefRing = nullptr;
    QCheckBox* chbPreAlarmOutput = nullptr;
    QCheckBox* chbFaultOutput = nullptr;
    QCheckBox* chbAlertOutput = nullptr;
    QCheckBox* chbTechAlarmOutput = nullptr;
    QCheckBox* chbSecurity = nullptr;
    QLabel* lblclasssounder = nullptr;
    QLabel* pnlAlertNote = nullptr;
    QGroupBox* grpext = nullptr;
    QCheckBox* chkEX1stCo = nullptr;
    QCheckBox* chkEX2ndCo = nullptr;
    QCheckBox* chkEX1stAl = nullptr;
    QCheckBox* chkEX2ndAl = nullptr;
    QCheckBox* chkEXOut = nullptr;
    QComboBox* cmbExtD = nullptr;
    QLineEdit* cmbExtD2 = nullptr;
    std::vector<QLabel*> lblExtLabels;  // "Delay", "Sec", "Duration", "Sec"
    QGroupBox* bevDelay = nullptr;
    QComboBox* cmbStageOne = nullptr;
    QWidget* pnlstage2 = nullptr;
    QComboBox* cmbStageTwo = nullptr;
    QGroupBox* bevAckAlarm = nullptr;
    QCheckBox* chbSilencable = nullptr;
    QGroupBox* bevSounder = nullptr;
    QComboBox* cmbVolume = nullptr;
    QGroupBox* bevSounderOff = nullptr;
    QLineEdit* speSounderOff = nullptr;
    QGroupBox* bevLEDColour = nullptr;
    QComboBox* cmbLEDColour = nullptr;
    QLabel* lblLED = nullptr;
    QFrame* LEDSh = nullptr;
    QGroupBox* grpStrobe = nullptr;
    QCheckBox* chkStrobe = nullptr;
    QCheckBox* chkStrobeSilence = nullptr;
    QGroupBox* grpnac = nullptr;
    QComboBox* cmbnacaux = nullptr;
    std::vector<QLabel*> lblNacAuxNotes;
    QGroupBox* grpFireContact2AC = nullptr;
    QCheckBox* chkFireCont2AC = nullptr;
    QGroupBox* grpPOMCurrent = nullptr;
    QComboBox* cmbPOMCurrentLimit = nullptr;
    QGroupBox* grpOutOn = nullptr;
    QCheckBox* cbIOMonitor = nullptr;
    QCheckBox* chbPomReset = nullptr;
    QCheckBox* cbSingleShot = nullptr;
    QLabel* lblShutDown = nullptr;
    QComboBox* cmbShutDown = nullptr;
    QGroupBox* grpSOM = nullptr;
    QComboBox* cmbPattern = nullptr;
    QWidget* pnlnote = nullptr;
    QLabel* lblnote = nullptr;
    QLabel* lblRelay1 = nullptr;
    QLabel* lblRelay2 = nullptr;
    QLabel* lblduct = nullptr;
    QLabel* lblBeacon = nullptr;

    // ---- Common page ----
    QLabel* lblCommon = nullptr;
    QLabel* lblSubAddressZero = nullptr;
    TRadioGroup* radCommonZone = nullptr;
    QGroupBox* grbPOMFault = nullptr;
    QComboBox* cmbFaultDelay = nullptr;

    // ---- NAC page ----
    QGroupBox* grpOut12 = nullptr;
    QRadioButton* rad12A = nullptr;
    QRadioButton* rad12B = nullptr;
    QCheckBox* chk12Temp = nullptr;
    QGroupBox* grpOut34 = nullptr;
    QRadioButton* rad34A = nullptr;
    QRadioButton* rad34B = nullptr;
    QCheckBox* chk34Temp = nullptr;
    QGroupBox* grpAux = nullptr;
    QRadioButton* radAuxon = nullptr;
    QRadioButton* radAuxoff = nullptr;
    QGroupBox* grpcommon = nullptr;
    QRadioButton* radCommonYes = nullptr;
    QRadioButton* radCommonNo = nullptr;

    // ---- Device properties page (single-panel projects) ----
    TRadioGroup* radInputAct = nullptr;
    QLabel* pnllatch = nullptr;
    QGroupBox* grpYorvOutput = nullptr;
    QCheckBox* chkYorvEvac = nullptr;
    QCheckBox* chkYorvDefRM = nullptr;
    QCheckBox* chkYorvPulse = nullptr;
    QComboBox* cmbDelay = nullptr;
    QWidget* pnlVol = nullptr;
    QComboBox* cmbYorvDB = nullptr;
    QGroupBox* radSilReset = nullptr;
    QCheckBox* chbYorvSil = nullptr;
    QCheckBox* chkyorvReset = nullptr;
    TRadioGroup* radZone = nullptr;
    QLabel* lblYorvNote1 = nullptr;

    // ---- Sensor page ----
    QGroupBox* bevSensitivity = nullptr;
    QWidget* pnlSensitivityValues = nullptr;  // what pnlPlaceHolder covers when it moves in
    QLabel* lblDay = nullptr;
    QLabel* lblNight = nullptr;
    QLabel* lblUnits = nullptr;
    QComboBox* cmbDaySens = nullptr;
    QComboBox* cmbNightSens = nullptr;
    QWidget* pnlMove = nullptr;
    QLabel* lblMode = nullptr;
    QComboBox* cmbMultiModeDay = nullptr;
    QComboBox* cmbMultiModeNight = nullptr;
    QCheckBox* cbExtended = nullptr;
    QWidget* pnlYorvSens = nullptr;
    QCheckBox* chkYorvDayNight = nullptr;
    QGroupBox* bevPollLed = nullptr;
    QCheckBox* chbFlashPollLed = nullptr;
    QGroupBox* bevPreAlarm = nullptr;
    QCheckBox* chbPreAlarm = nullptr;
    QGroupBox* bevLoopSounder = nullptr;
    QLabel* lblLoopSounder = nullptr;
    QLabel* imgLoopSounderChk = nullptr;
    QGroupBox* grpMinMax = nullptr;
    QLabel* lblMinValue = nullptr;
    QLabel* lblMaxValue = nullptr;
    QGroupBox* grpQMAEMinMax = nullptr;
    std::vector<QLabel*> lblQMAEHeat;  // "C Heat Min:", "0", "C Heat Max:", "88"
    QGroupBox* grpQMB = nullptr;
    QComboBox* cmbQMB_D = nullptr;
    QComboBox* cmbQMB_N = nullptr;
    QGroupBox* grpRurirHeat = nullptr;
    QComboBox* cmbRurirHeatD = nullptr;
    QComboBox* cmbRurirHeatN = nullptr;
    QGroupBox* grpKnock = nullptr;
    QCheckBox* chkKnock = nullptr;
    QLabel* lblRurirMultiWarning = nullptr;

    // ---- Threshold page ----
    QWidget* pnlPlaceHolder = nullptr;
    QLabel* lblHeatMode = nullptr;
    QComboBox* cmbModeOPA = nullptr;
    QComboBox* cmbModeOPB = nullptr;
    QComboBox* cmbModeA = nullptr;
    QComboBox* cmbModeB = nullptr;
    QWidget* pnlThresholds = nullptr;
    QComboBox* cmbCurrentLimit = nullptr;
    QComboBox* cmbEOL = nullptr;
    QComboBox* cmbReset = nullptr;
    QLabel* lblZMWarning = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void done(int result) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Building the form (ZpEditLayout.cpp).
    void BuildFrame();
    void BuildInputPage();
    void BuildOutputPage();
    void BuildCommonPage();
    void BuildNacPage();
    void BuildDevicePropertiesPage();
    void BuildSensorPage();
    void BuildThresholdPage();
    void ConnectHandlers();

    // Room for the fullest page of any point, so that the form keeps one size from one edit to
    // the next.
    static constexpr int kClientWidth = 492;
    static constexpr int kClientHeight = 557;

    // Shared steps.
    void SetHeading(QLabel* heading);
    void ShowOnlyPages(std::initializer_list<int> shown, int lastHidden);
    TNetwork& Net() { return m_host.Network(); }
    char PanelProtocol();
    RSubDeviceRec& CurrentSubDevice();
    int CurrentSubAddress();
    int CurrentIOModuleType();
    // Runs `work` with the edited device's sub-address current; afterwards the edited point is
    // current again exactly as it was. False (nothing run) when the device has no such point.
    bool VisitSubAddress(int subAddress, const std::function<void(TSubDevice&)>& work);
    bool IsFormLive() const;
    void MakeSensitivityBoxesTyped();
    void ShowSensitivityBoxes();
    void FreeModeWidths();
    void MoveUnitsIntoModePanel();
    void ShowOutputNotes();
    void SetPreAlarmWidthToSensitivity(bool toSensitivity);
    void ForgetStoredValues();

    // Input.
    bool CheckWhereUsed(bool showList);

    // Output: the powered output module (type 115) and the fault delay of its sub-address 0.
    void FillStageDelayLists();
    void LoadPOMSettings();
    void LoadFaultDelay();
    void WritePOMSettings();
    void WriteFaultDelay();
    void ClearOutputOptions();
    void ClearExtinguishantChecks(QCheckBox* except, bool stagesOnly);
    void SetExtinguishantDelayEnabled(bool enabled);
    void FillSingleShotList(bool singleShot);

    // Sensor.
    int SensitivityOf(bool day, int deviceType) const;
    void ApplyMultiMode(bool day);
    void LoadThresholdPage();
    void FillExtendedModes(bool extended);

    // Single-panel outputs.
    void KeepSilenceOrReset(QCheckBox* clicked, QCheckBox* other);

    // OK (ZpEditOK.cpp).
    bool RefuseWith(const QString& message, QWidget* focus, int page = -1);
    bool ReadChecked(QLineEdit* edit, double& value);
    void RangeFallback();
    bool CheckThresholds();
    bool CheckSensitivities();
    bool CheckTypedCounts();
    void WriteDeviceSpecific();
    void CopyZoneToOtherAddress();
    void WriteProtocolUModes();
    bool En54NetworkRules() const;
    void GrowToFit();

    IPointEditorHost& m_host;
    QBoxLayout* m_zonalHome = nullptr;  // where the zone-disablement group sits on the Input page
    QPoint m_dragFrom;
    // The size every edit shows at: it only ever grows, when a point needs more than it has had.
    QSize m_keptSize{kClientWidth, kClientHeight};
    QCompleter* m_locationCompleter = nullptr;

    // Values loaded from records that their controls may not show exactly.
    TStoredValue<int> m_inputAction;
    TStoredValue<int> m_inputDelay;
    TStoredValue<double> m_stageOne;
    TStoredValue<double> m_stageTwo;
    TStoredValue<double> m_extDelay;
    TStoredValue<double> m_extDuration;
    TStoredValue<int> m_volume;
    TStoredValue<int> m_yorvVolume;
    TStoredValue<int> m_faultDelay;
    TStoredValue<int> m_sounderOff;
    TStoredValue<int> m_pomCurrentLimit;
    TStoredValue<int> m_pomDuration;
    TStoredValue<int> m_daySensitivity;
    TStoredValue<int> m_nightSensitivity;
};
