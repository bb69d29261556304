#pragma once
// The panel editor: the modal form that edits one panel record (a loop panel, an LCD repeater, a
// repeater without loops, or the one panel of a single-panel project). One instance lives for the
// whole run. Its caller fills it in this order: SetLocationTexts, SetAddressList, SetNetwork,
// LoadNode, in a single-panel project LoadRepeaters, FillClassBLists(network, node number, -1);
// then shows it modally. OK writes the panel record (and, for every panel, the network's Global
// Class B pair) itself, only once every check has passed; Cancel writes nothing.
//
// The frame, loading and the panel data page live in ZpNode.cpp; the OK handler in ZpNodeOK.cpp;
// the network matrix and Global Class B in ZpNodeNetwork.cpp; the times in ZpNodeTimes.cpp; the
// single-panel pages in ZpNodeSingle.cpp; virtual panels and the master node in ZpNodeVirtual.cpp;
// the loop sounder tones and the device scans in ZpNodeTones.cpp.
#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>
#include <QStringList>

#include "ui/ZpStoredValue.h"
#include "platform/DragMove.h"
#include "model/WNetNodeRec.h"

class QCheckBox;
class QComboBox;
class QCompleter;
class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TNetwork;
class TNetNode;
class TRadioGroup;

// What the editor needs of the main window.
class INodeEditorHost {
public:
    virtual ~INodeEditorHost() = default;
    // The panel in hand is an AS panel (the main window's FASPanelSelected).
    virtual bool ASPanelSelected() const = 0;
    // The main window's list of base sounders placed since the project was opened.
    virtual void ClearPendingBaseSounders() = 0;
    // The "AutoCompl" setting: location texts complete as they are typed.
    virtual bool LocationAutoComplete() const = 0;
};

// A two-digit time field with wrapping arrows (hours 0..23, minutes 0..59).
class TTimeSpin : public QSpinBox {
public:
    TTimeSpin(int maximum, QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};

// A warning label that can blink.
class TBlinkLabel : public QLabel {
public:
    explicit TBlinkLabel(QWidget* parent = nullptr);
    void SetBlinking(bool blinking);
    bool Blinking() const;

private:
    QTimer* m_timer;
};

// The loop devices of a panel that restrict its sounder tones, found in one walk of its loops.
struct TSounderDevices {
    bool BaseSounders = false;  // types 6, 7, 16
    bool RA95 = false;          // types 52, 74, 127
    bool DSBB = false;          // type 116
};

class TfrmNode : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNode(INodeEditorHost& host, QWidget* parent = nullptr);
    ~TfrmNode() override;

    // ---- Filling and loading ----
    void SetNetwork(TNetwork* network, bool isLite);
    void SetAddressList(const QStringList& numbers);
    void SetLocationTexts(const QStringList& texts);
    void LoadNode(int recNo);
    void ShowProtocolPages(const QString& letter);
    void LayoutPanelDataPage();
    void FormShow();
    void FormClose();
    void cmdOKClick();
    void cmbNodeAddressChange();
    // The caption and virtual-node fields for the chosen address; the load shows them too, and a
    // load changes no address.
    void ShowNodeAddress();
    void rbZoneClick(int tag);
    // Whether a page's tab is shown.
    bool PageVisible(QWidget* page) const;

    // ---- Network matrix and Global Class B ----
    void ClearNetworkMatrix();
    void AddMatrixRow(int n);
    void BuildClassBLists(TNetwork& network, int which);
    bool FillClassBLists(TNetwork& network, int nodeNumber, int which);
    void cmbClassbChange();
    // A click on a matrix cell: parent cells set their children, child cells couple Process and
    // Display and recompute their parent.
    void ToggleMatrixCell(QTreeWidgetItem* item, int column, bool checked);
    // "Check All" / "UnCheck All": every event column (column 0) or that of one event (1..10).
    void SetMatrixColumn(int column, bool checked);
    static QString MatrixCell(const QTreeWidgetItem* item, int column);

    // ---- Times ----
    bool CheckDayTimes();
    void LoadHourMap(const RNodeRec& node);
    void StoreHourMap(RNodeRec& node) const;

    // ---- Single-panel pages ----
    void LoadRepeaters();
    void chkRepClick(int n);

    // ---- Virtual panels and the master node ----
    void BuildVirtualNodeList();
    int AssignMasterNode();
    void FillVirtualPanelChoices();
    bool FindAssignment(int n, int& connected) const;
    bool HasVirtualEntry(int n) const;
    int ConnectedPanelOf(int n) const;
    int VirtualPanelOf(int n) const;
    bool RemoveShownAssignment();
    void cbVirtualNodeMouseUp();

    // ---- Loop sounder tones ----
    bool CheckBaseSounderTones();
    bool FindRA95Sounder();
    bool FindDSBBSounders();
    bool TonesAboveSeven();
    bool SetAAForHMMode(int recNo);
    void RefreshSounderPage();
    void cmbRurevuDefToneChange();
    // One walk of the current panel's loops; the loop, device and sub-device cursors are restored.
    TSounderDevices ScanSounderDevices();

    // ---- State ----
    TNetwork* FNetwork = nullptr;
    int FRecNo = -1;
    int FNodeNumber = 0;
    QString FProtocolLetter;
    int FPointCount = 0;
    int FModuleCount = 0;
    int FClassBFirst = 0;
    int FClassBLast = 0;
    int FSavedHintHidePause = 0;
    bool FLite = false;
    // The hidden hour grid: row = day (Sunday first), column = bit of the day's 24-bit mask.
    std::array<std::array<bool, 24>, 7> FHourMap{};
    // The battery values, carried from the record to the record.
    int FStandbyHours = 0, FAuxQuiescent = 0, FAuxAlarm = 0;

    // ---- Frame ----
    QLabel* lblHeader = nullptr;
    QLabel* dxfLabel2 = nullptr;
    QLabel* imgLite = nullptr;
    QTabWidget* pgcPanelSettings = nullptr;
    QWidget* tabPanelData = nullptr;
    QWidget* tabLCD = nullptr;
    QWidget* tabYorv = nullptr;
    QWidget* tabDayNight = nullptr;
    QWidget* tabYorvRepeaters = nullptr;
    QWidget* tabNetwork = nullptr;
    QWidget* tabMaviroOptions = nullptr;
    QWidget* tabBatt = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // ---- Panel data page ----
    QLabel* lblName = nullptr;
    QLineEdit* txtPanelName = nullptr;
    QComboBox* cmbNodeAddress = nullptr;
    QComboBox* cmbLocation = nullptr;
    QGroupBox* grpAccess = nullptr;
    std::array<QComboBox*, 4> cmbA2Char{};
    std::array<QComboBox*, 4> cmbA3Char{};
    TRadioGroup* radNumLoops = nullptr;
    TRadioGroup* radRingMode = nullptr;
    QGroupBox* grpLoopSounders = nullptr;
    QComboBox* cmbDefVolume = nullptr;
    QGroupBox* grbSubAddr = nullptr;
    QLabel* lblNumAdr = nullptr;
    QProgressBar* progsub = nullptr;
    QLabel* lblDevTotal = nullptr;
    QGroupBox* grpOptions = nullptr;
    QCheckBox* chkModem = nullptr;
    QCheckBox* ckbGraphics = nullptr;
    QCheckBox* chbOffset = nullptr;
    QGroupBox* grpIntrinsicallySafe = nullptr;
    QCheckBox* chbIntrinsicallySafe = nullptr;
    QGroupBox* grpProtocol = nullptr;
    QLabel* imgMavi = nullptr;
    QLabel* imgAp = nullptr;
    QLabel* imgRurir = nullptr;
    QLabel* imgUSA = nullptr;
    QLabel* imgXJM = nullptr;
    QLabel* lblProtocol = nullptr;
    QGroupBox* grbEN54Options = nullptr;
    QCheckBox* cbBypassDlays = nullptr;
    QCheckBox* cbResoundAlarm = nullptr;
    QCheckBox* cbDelayActiveOnInit = nullptr;
    QCheckBox* cbShowDisableEvent = nullptr;
    QCheckBox* cbResoundOnOtherZone = nullptr;
    QCheckBox* cbIgnoreGlobalCE = nullptr;
    QCheckBox* cbDisplayInvert = nullptr;
    QCheckBox* chbMarineMode = nullptr;
    QLabel* lblDialerOptions = nullptr;
    QGroupBox* gbZoneIndicators = nullptr;
    QRadioButton* rbZone0 = nullptr;
    QRadioButton* rbZone16 = nullptr;
    QRadioButton* rbZone48 = nullptr;
    QRadioButton* rbZone96 = nullptr;
    QComboBox* cmbZoneIndicator = nullptr;
    QGroupBox* gbVN = nullptr;
    QCheckBox* cbVirtualNode = nullptr;
    QLabel* Label23 = nullptr;
    QComboBox* cmbPanels = nullptr;
    QLineEdit* edPanels = nullptr;
    QCheckBox* cbMasterNode = nullptr;

    // ---- LCD repeater page ----
    QLineEdit* txtLCDName = nullptr;
    QComboBox* cmbLCDAdd = nullptr;
    QComboBox* cmbLCDLocation = nullptr;

    // ---- Times page ----
    QGroupBox* tabOldTimes = nullptr;
    // Per day, Sunday first: start hour, start minute, end hour, end minute.
    std::array<std::array<TTimeSpin*, 4>, 7> updTimes{};
    QGroupBox* grbCalibrationTime = nullptr;
    TTimeSpin* updCalHr = nullptr;
    TTimeSpin* updCalMin = nullptr;

    // ---- Single-panel pages ----
    QLineEdit* txtYorvName = nullptr;
    std::array<QComboBox*, 4> cmbYorvA{};
    TRadioGroup* radYorvDefRingMode = nullptr;
    QGroupBox* grpYorvLoopSounders = nullptr;
    QComboBox* cmbYorvDefaultDb = nullptr;
    QGroupBox* grpYorvDevice = nullptr;
    QCheckBox* chkYorvIS = nullptr;
    QLabel* imgYorvMavi = nullptr;
    QLabel* imgYorvAp = nullptr;
    QLabel* lblyorvsub = nullptr;
    QCheckBox* chkYorvPnlSndDl = nullptr;
    QComboBox* cmbYorvDelayTime = nullptr;
    TRadioGroup* radYrvmode = nullptr;
    std::array<QCheckBox*, 16> chkRep{};
    std::array<QLineEdit*, 16> txtRep{};

    // ---- Network interface page ----
    QTreeWidget* dxtNetInterface = nullptr;
    QMenu* popmnu = nullptr;
    QGroupBox* grpClass = nullptr;
    QComboBox* cmbClassb1 = nullptr;
    QComboBox* cmbClassb2 = nullptr;

    // ---- Loop sounder options page ----
    QGroupBox* bevSounderTones = nullptr;
    QLabel* lblSounderInstructions = nullptr;
    TBlinkLabel* mSounderTones = nullptr;
    QLabel* lblRurevuTones = nullptr;
    // Fire, Evacuate, Alert, Pre-alarm, Technical alarm, Fault, Security: the record's order.
    std::array<QComboBox*, 7> cmbTones{};
    std::array<QLabel*, 7> lblTones{};
    QGroupBox* bevRurevuSounder = nullptr;
    QComboBox* cmbRurevuDefTone = nullptr;
    TRadioGroup* radRurevuPrimSec = nullptr;
    TBlinkLabel* mRA95Warning = nullptr;
    QLabel* lblDSBB = nullptr;
    QGroupBox* grbArgPollingLED = nullptr;
    QCheckBox* cbLedColour = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    INodeEditorHost& m_host;
    TDragMove m_drag;
    QCompleter* m_locationCompleter = nullptr;
    // The matrix row pictures, made once: a panel, an LCD repeater, a response row.
    QIcon m_panelIcon, m_lcdIcon, m_rowIcon;
    bool m_matrixBusy = false;
    bool m_dialer = false;             // the loaded panel has a dialer fitted
    bool m_modemWasTicked = false;     // the modem box as loaded
    bool m_hasRepeaterModule = false;  // single-panel: the panel has an I/O module for its repeaters
    int m_repeaterModule = -1;         // its record number
    TSounderDevices m_sounders;        // the load's one device scan
    RNodeRec m_loaded{};               // the record as loaded: carried values and stored bytes
    // Values the lists may not be able to show: kept unless the user picks an entry.
    TStoredValue<int> m_defVolume;
    TStoredValue<int> m_yorvVolume;
    TStoredValue<int> m_ringMode;
    TStoredValue<int> m_yorvRingMode;
    TStoredValue<int> m_defaultTone;
    std::array<TStoredValue<int>, 7> m_tones;
    std::array<TStoredValue<char>, 4> m_code2;
    std::array<TStoredValue<char>, 4> m_code3;
    std::array<TStoredValue<char>, 4> m_yorvCode;
    TStoredValue<int> m_yorvDelay;

    void BuildFrame();
    QWidget* BuildPanelDataPage();
    QWidget* BuildLCDPage();
    QWidget* BuildYorvPage();
    QWidget* BuildTimesPage();
    QWidget* BuildRepeatersPage();
    QWidget* BuildNetworkPage();
    QWidget* BuildSounderPage();
    void BuildMatrixMenu();
    void SetPageVisible(QWidget* page, bool visible);
    TNetNode& Nodes() const;

    void LoadPanelData(const RNodeRec& r);
    void LoadLCD(const RNodeRec& r);
    void LoadAccessCodes(const RNodeRec& r);
    void LoadTimes(const RNodeRec& r);
    void LoadYorv(const RNodeRec& r);
    void LoadMatrix();
    void LoadTones(const RNodeRec& r);
    void ShowVirtualGroup(const RNodeRec& r);
    void ShowDialerOptions(bool dialer);
    void ShowSounderWarning(bool baseSounders, char letter);
    int SelectedAddress(QComboBox* list, bool& ok) const;
    static int LeadingNumber(const QString& item);

    // OK: the checks first, then the writes.
    bool CheckLoopRemoval(const RNodeRec& r, int& want);
    void WritePanelData(RNodeRec& r, int address, int loopCount);
    void WriteLCD(RNodeRec& r, int address);
    void WriteTimes(RNodeRec& r);
    void WriteYorv(RNodeRec& r);
    void WriteRepeaters();
    void WriteTones(RNodeRec& r);
    void WriteVirtualNode(RNodeRec& r);
    void WriteZoneLeds(RNodeRec& r);
    void WriteMatrix(RNodeRec& r);
    void WriteClassB();
    void RecomputeParent(QTreeWidgetItem* parent);
    void SetCell(QTreeWidgetItem* item, int column, const QString& value);
};

// Day names as the times page's messages use them, Sunday first.
QString DayTimeName(int day);

// The editor filled for panel `recNo` in its loading order (location texts, free node numbers,
// project, the panel, a single-panel project's repeaters, the Global Class B lists); nothing is
// shown. False when the panel record cannot be read (nothing is loaded then).
bool PreparePanelEditor(TfrmNode& form, TNetwork& net, int recNo, bool isLite);

// The one instance of the running program, made at start-up.
extern TfrmNode* frmNode;
