#pragma once
// The panel connection window. It owns the serial port of the panel link for the whole run, runs
// the link (frames, the receive state machine, the wait for a reply) and the requests that ask a
// panel for something or switch its mode. The window's pages and commands are built on top of
// this by the units that need them.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QStringList>

#include "comms/ZpPCNotes.h"
#include "comms/ZpPCRecords.h"
#include "platform/Modem.h"

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateTime;
class QEventLoop;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QTreeWidgetItem;
class TListView;
class TNetNode;
class TNetwork;
class TPanelLine;
struct TPanelRecord;
struct TCEHeaderFields;
struct TCEMemberReply;
class TCEBatch;
// An item, or none when a record on the way is missing.
using TCEItemResult = std::optional<TPanelRecord>;
struct RIOModuleRec;
struct RLocalIORec;
struct TPanelRecNo;
struct TLoopRecNo;
struct TDeviceRecNo;

// What a sender did with its record.
enum class TSendResult {
    Sent,       // acknowledged by the panel
    Failed,     // not acknowledged or not sendable; the failure line is written
    Skipped,    // nothing to send: a record on the way is missing from the project
    Cancelled,  // Cancel, or a panel that stopped answering, ended the run; no failure line
};

// How one record's tries ended.
enum class TAckResult {
    Acknowledged,  // a frame from the node with command 1
    Refused,       // the last try got a frame, but no acknowledgement (or the link refused the frame)
    TimedOut,      // the last try got no frame at all
    Cancelled,     // Cancel, or the panel stopped answering (see TfrmPC::PanelStoppedAnswering)
};

// The shapes in which records are retried: Tries sends of the record, each followed by a wait of
// WaitMs; with SecondWait a send that brought no frame is waited for once more before the next
// send; with EndOnAnyFrame a frame that is not an acknowledgement ends the tries; PauseMs is
// waited before each send.
struct TRetryPattern {
    int Tries = 1;
    int WaitMs = 0;
    bool SecondWait = false;
    bool EndOnAnyFrame = false;
    int PauseMs = 0;

    static TRetryPattern Plain(int tries, int waitMs) { return {tries, waitMs, false, false, 0}; }
    static TRetryPattern WithSecondWait(int tries, int waitMs) { return {tries, waitMs, true, false, 0}; }
    // Sends again only while the panel stays silent.
    static TRetryPattern WhileSilent(int tries, int waitMs) { return {tries, waitMs, false, true, 0}; }
};

// The class B settings a panel reports: first and last node of the class B network range, and
// its alarm verification.
struct TClassBValues {
    int FirstNode = 0;
    int LastNode = 0;
    int AlarmVerification = 0;
};

// One entry of the panel editor's virtual-panel assignments.
struct TVirtualAssignment {
    int AssignedPanel = 0;  // 1 to 64: position in the table sent with 0xD0
    int PanelNumber = 0;
};

// Setup's arguments, each of its own type so that no two can be swapped.
struct TPortIndex {
    int Value;  // 0 to 7 for COM1 to COM8
};
struct TDialUp {
    bool Value;
};
struct THideModemList {
    bool Value;
};
struct TLiteFlag {
    bool Value;
};

class TfrmPC : public QDialog {
    Q_OBJECT
public:
    // The panel on the cable, whatever its node number.
    static constexpr quint8 AttachedPanel = 0x41;
    static constexpr int ClientProtocolVersion = 4;
    // The panel type code of the variant panel, whose record carries the variant marker.
    static constexpr quint16 VariantPanelType = 8;
    static constexpr int RxBufSize = 258;  // address, command, length and up to 255 data bytes

    // Waits in milliseconds, with the defaults panels need; tests shorten them.
    struct TTimeouts {
        int Reply = 8000;      // the standard wait
        int Long = 20000;      // identification, programming mode, comms version
        int Name = 5000;       // the panel name
        int Quick = 2000;      // the quick comms version
        int LastLook = 4;      // the final look for a cause-and-effect record
        int PointPause = 300;  // before each loop point record of a device's further parts (from 4.0)
        int Scan = 20000;      // the network scan's identification of each address, most of them empty
    };
    TTimeouts Timeouts;
    // Sends per request. The standard pattern is four series of three sends; a series ends at the
    // first reply that answers, and then no further series starts, so it amounts to twelve sends.
    static constexpr int StandardTries = 4 * 3;
    static constexpr int ProgramModeTries = 4;   // programming mode in and out, the virtual-panel table
    static constexpr int MatchedTries = 4;       // local inputs, cause-and-effect members, I/O modules
    static constexpr int LocalOutputTries = 6;
    static constexpr int LoopBlockTries = 3 * 2;
    static constexpr int CERecordWaits = 4 * 3;  // waits for the one cause-and-effect record frame
    static constexpr int RecordTries = 4;        // class B, local I/O, loop points, I/O modules and channels
    static constexpr int DeviceTypeTries = 10;
    static constexpr int NACSingleTries = 1;     // the NAC channel names and settings go once

    explicit TfrmPC(QWidget* parent = nullptr);
    ~TfrmPC() override;

    // The link's line: the serial port made here, or another line put in its place.
    TPanelLine* ComPort() const { return FComPort.get(); }
    void SetLine(std::unique_ptr<TPanelLine> line);
    // Opens the serial port at port number `comNumber` (1 for COM1); false when it cannot.
    bool OpenPort(int comNumber);
    // Opens the port chosen for this showing (FPortIndex); false when it cannot, or the choice is
    // none of COM1 to COM8 (damaged settings).
    bool OpenChosenPort();
    void ClosePort();
    bool PortOpen() const;

    // ---- the link ----
    void ClearRx();
    // Frames and writes one request. False when it was refused, nothing written: another request
    // is waiting for its reply, the modem is hanging up, or the data do not fit one frame. A
    // closed port still uses up a sequence number.
    bool SendPacket(quint8 addr, quint8 cmd, const QByteArray& data = QByteArray());
    // Refuses (false, nothing sent) data that do not fit one frame rather than cutting them.
    bool SendString(quint8 addr, quint8 cmd, const QByteArray& prefix, int prefixLen, const QByteArray& text);
    void ComPortTriggerAvail(int count);
    void ComRx(int count);
    // Waits for the reply to the frame sent last. True only for a complete frame; false on the
    // time-out, a closed port, Stop, Skip, Cancel, an aborted wait, or while another wait or the
    // modem's hang-up runs.
    // The application quitting ends it as Cancel does.
    bool WaitReply(int ms);
    void AbortWait();
    void tmrTimeoutTimer();
    static bool IsIgnoredReplyCommand(quint8 cmd);
    // True while a request waits for its reply.
    bool IsWaiting() const { return FWaitLoop != nullptr; }
    // Transfer window's Cancel: the wait ends and the running operation stops at its next step.
    void CancelOperation();
    // Stop, Skip or Cancel is set: a running operation ends at its next step.
    bool StopRequested() const;

    // The complete reply in the receive buffer, if there is one.
    bool HaveReply() const;
    quint8 ReplyAddress() const { return FRxBuf[0]; }
    quint8 ReplyCommand() const { return FRxBuf[1]; }
    QByteArray ReplyData() const;  // LEN data bytes

    // ---- the request set ----
    // Waits Timeouts.Long for the answer, or waitMs.
    bool IdentifyPanel(int node, bool showWindow);
    bool IdentifyPanel(int node, bool showWindow, int waitMs);
    bool EnterProgramMode(int node);
    bool EndProgramMode(int node);
    QByteArray ReadPanelRecord(int node);
    QByteArray ReadPanelName(int node);
    double ReadPanelClock(int node);  // days since 30 December 1899; 0 when unknown
    QByteArray ReadLocalInputs(int node, int block);
    QByteArray ReadLocalOutputs(int node, int block);
    // The panel device code at that address, NoLoopDevice when the panel has none there, or
    // NoLoopAnswer when it did not say.
    static constexpr int NoLoopDevice = -1;
    static constexpr int NoLoopAnswer = -2;
    int ReadLoopDevice(int node, int loop, int address);
    QByteArray ReadSubAddressRecord(int node, int loop, int address, int subAddress);
    bool IsLitePanel(int node);
    QByteArray ReadUserMessages(int node);
    QByteArray ReadCERecord(int node, int index);
    QByteArray ReadCEAddresses(int node, int index, quint8 cmd);
    QByteArray ReadIOChannelRecord(int node, int module, int channel);
    QByteArray ReadIOModuleRecord(int node, int module);
    QByteArray ReadInterfaceEntry(int node, int index);
    QByteArray ReadInterfaceEntryChecked(int node, int index);
    QByteArray ReadProtocolVersion(int node);
    QByteArray ReadCommsVersion(int node, bool quick);
    QByteArray ReadOffsetAndCodes(int node);
    QByteArray ReadInterfaceName(int node);
    QByteArray ReadInterfaceLabel(int node);

    bool ReadClassB(int node, TClassBValues& values);  // true when the panel reported them

    void LoadVirtualPanelAssignments();
    void AddFailureLine(const QString& text);

    // ---- what a send leaves out ----
    // `item` (an entry or a point), or the `settings` of it named, cannot be held by the panel
    // being sent.
    void NoteLeftOut(TLeftOut kind, const QString& item, const QStringList& settings = {});
    // The notes of the panel just sent, one a kind, and a fresh start for the next panel.
    std::vector<TPanelNote> TakeLeftOutNotes(int node, double commsVersion);
    // ---- what a read cannot take back ----
    // `item` of the panel being read, with the `settings` its replies at its comms version do not
    // carry; kept: the project held the item before the read, which kept them.
    void NoteNotReported(bool kept, const QString& item, const QStringList& settings);
    // The notes of the panel just read, and a fresh start for the next panel.
    std::vector<TPanelNote> TakeNotReportedNotes(int node, double commsVersion);
    // Beside the failure lines, the notes of the panels sent and read in this synchronise run:
    // not failures, the panels were programmed or read.
    std::vector<TPanelNote> FNotes;

    // ---- reading a panel's configuration into the project ----
    // Copies the configuration of panel `node` (1 to 64) into FNetwork; every problem becomes a
    // failure line. The panel's change time becomes the panel's date only when the read went to
    // its end without one and, once the run's members are resolved, no entry it gave is left with
    // absent members. The panel table's cursor is left on the panel that was read.
    void ReadNodeFromPanel(int node);
    static char ProtocolLetterOfCode(int code);
    // Local input 0 to 9 and local output 0 to 14 of the panel whose record number is given, read
    // over the matching local I/O record; a reply that is missing or does not parse leaves the
    // record as it was and gives its line.
    void ReadLocalInput(int nodeRecNo, int input, double protocolVersion);
    void ReadLocalOutput(int nodeRecNo, int output, double protocolVersion);
    // Brings the device at that loop address in line with the panel and reads its sub-addresses.
    void ReadLoopAddress(TPanelRecNo panel, int loop, double protocolVersion, int address);
    // The I/O module at that address (1 to 32) of the panel, with its channels.
    void ReadIOModule(int nodeRecNo, int node, double protocolVersion, int address);
    // Invalid: a field of the reply was no number; NoData: the panel sent nothing for the point.
    enum class TSubRead { Done, Failed, Invalid, NoData };
    TSubRead ReadSubAddress(TPanelRecNo panel, TLoopRecNo loop, double protocolVersion, int subAddress,
                            TDeviceRecNo device);
    // Cause-and-effect entry `index` of the panel, merged into the project by name; its members
    // are read with ReadCauseEffectMembers.
    void ReadCauseEffect(int node, int index, double protocolVersion);
    enum class TCESide { Cause, Effect };
    // One member of the current entry of that kind; true when it is stored or was there already.
    bool ReadCauseEffectMembers(int node, int kind, bool existing, double protocolVersion, TCESide side,
                                int memberIndex);
    // The members a read could not resolve to the project's records, kept with the reply that
    // names them: they may sit on a panel the run reads later. By entry (kind's created-entry list
    // and record number), merged from every copy of the entry the run read, whatever the order of
    // the panels, as the members resolved at once are.
    struct TUnresolvedMember {
        TCESide Side = TCESide::Cause;
        QByteArray Reply;
        int Node = 0;  // the panel whose reply it is, which holds the entry
        double ProtocolVersion = 0;
        bool Existing = false;  // the entry was in the project when this copy was read
    };
    struct TUnresolvedEntry {
        int Kind = 0;
        std::vector<int> Readers;  // the panels that gave a copy of the entry, in read order
        int Unreadable = 0;        // member replies that were missing or unreadable
        int UnreadableNode = 0;    // the first panel that gave one
        std::vector<TUnresolvedMember> Members;
        int Absent() const { return Unreadable + int(Members.size()); }
    };
    std::map<std::pair<int, int>, TUnresolvedEntry> FUnresolvedMembers;
    static void KeepMember(TUnresolvedEntry& entry, TUnresolvedMember member);
    // While kept members are resolved: a zone an entry holds already is there, whichever copy
    // gave it first.
    bool FResolvingKept = false;
    // The panels read whole and without a failure line in this run, with their clocks: each is
    // stamped once the members are resolved, unless an entry it gave is left with absent members.
    std::vector<std::pair<int, double>> FPendingStamps;
    void StampWholePanels(const std::set<int>& incomplete);
    // Resolves the kept members against the project as the run's reads left it, sets each entry's
    // absent count to what is still left, names every entry left with absent members, and then
    // stamps the panels read whole that gave none of them. Run once every panel of a run has been
    // read, on every way out of the run.
    void ResolveUnresolvedMembers();
    // Actions given a panel group number by this read get the record number of the group with
    // that number instead.
    void LinkActionGroups();
    // Panel identities of the entries created in one synchronise run, one list per kind (groups
    // share one): a second panel of the run does not create them again.
    static constexpr int kCreatedKinds = 6;
    std::array<std::vector<int>, kCreatedKinds> FCreatedEntries;
    std::array<std::vector<int>, kCreatedKinds> FCreatedRecNos;  // their record numbers in the project
    // Of those, the entries created from a panel whose reply did not carry the settings a reply
    // above 4.9 carries (times, tone): they hold none of their own, so the first panel of the run
    // that reports them gives them. Each with the items the read's notes named it by.
    struct TEntryAwaitingSettings {
        int RecNo = -1;
        QString Item;  // "Action name", as the notes name it
    };
    std::array<std::vector<TEntryAwaitingSettings>, kCreatedKinds> FAwaitingSettings;
    // While the members of such a mode change are read from a panel that reports row day values:
    // its rows read before without one take this panel's.
    bool FGiveModeRowDayValues = false;
    void ClearCreatedEntries();
    // A later panel gave `entry` its settings: the notes no longer name it.
    void WithdrawNotReported(const TEntryAwaitingSettings& entry);
    std::vector<int> FGroupNumberActions;  // actions whose group field holds a panel group number
    std::map<int, int> FPanelGroups;        // the read panel's group numbers to the project's groups
    // 0xD2: the panel's virtual-panel table, the bytes of the reply inside its length (at most 61).
    QByteArray RequestNodeAssignments(int node);
    // The main window's switch of the open network to the newer panel code's hour masks, made
    // when a panel read reports code version 7 or more. Unset: nothing is switched.
    std::function<void()> UpgradeNetworkCode;
    double FProtocolVersion = 0;  // comms version of the panel read last
    double FCodeVersion = 0;
    bool FBecameLite = false;
    // ---- sending a configuration ----
    // Writes the project's configuration of panel `node` into that panel; every problem becomes
    // a failure line.
    void SendConfiguration(int node);
    // A transfer stopped early: the cancel flag goes, the transfer window hides and this window
    // is usable again.
    void EndTransfer();
    bool IsModemConnected() const { return FModemConnected; }

    // ---- the window (ZpPCWindow.cpp) ----
    // Prepares the window before each showing.
    void Setup(TNetwork* network, TPortIndex port, TDialUp dialUp, THideModemList hideModemList, TLiteFlag lite);
    void FormShow();
    void FormActivate();
    // Stops the virtual panel and every timer that can start a request or read the line.
    void StopServices();
    void FormClose();
    void cmdCloseClick();
    void PostClose();
    // The direction marks of the transfer list.
    static QString ReadFromPanelArrow() { return QStringLiteral("<--"); }
    static QString SendToPanelArrow() { return QStringLiteral("-->"); }
    bool PanelsWereRead() const { return FPanelsRead; }
    bool ProjectTurnedLite() const { return FBecameLite; }
    // True from the showing until the window closes.
    bool IsOpen() const { return FOpen; }

    // ---- the dial-up link (ZpPCDialUp.cpp) ----
    // Waits of the link's supervision, in milliseconds; tests shorten them.
    struct TDialUpTimes {
        int Tick = 3000;            // the supervision's interval
        int Pause = 3000;           // from the showing to the supervision's start
        int KeepAliveReply = 8000;  // the panel's answer to a keep-alive
    };
    TDialUpTimes DialUpTimes;
    static constexpr int PortChoices = 8;  // COM1 to COM8
    // The modem's own waits (its dial time-out follows the site's dial-in choice).
    TModem::TTimes ModemTimes;
    // The dial time-out in seconds and the idle limit in supervision ticks of a dial-in choice; a
    // choice outside 0 to 3 (a damaged project) counts as the first.
    static int DialTimeoutSeconds(int dialInIndex);
    static int IdleTickLimit(int dialInIndex);
    // A modem for the next call, bound to this window's line; the old one goes.
    void CreateModem();
    TModem* Modem() const { return FModem; }
    // A dial-up connection is up or being made: the modem has been initialised or has dialled.
    bool IsDialUpConnected() const;
    // Opens the port, shows the dial-up window and initialises the modem, then waits for the
    // connection, the port closing or Cancel.
    void OpenModem();
    void DialNumber(const QString& number);
    void AbandonConnection() { FCloseRequested = true; }
    // The last showing could not open its port (dial-up).
    bool PortFailed() const { return FPortFailed; }
    bool FPortFailed = false;
    void TimerHTimer();
    // The dial-up window's Cancel: the call ends and so does the window.
    void DialerCancelled();
    // The call is gone: the panel lists and the transfer list emptied, their commands disabled.
    void ForgetConnection();
    void WakeDialWait();
    // The narrowed window of dialer mode: the service pages only, the virtual panel first.
    void PrepareForDialer();
    bool FModemDialling = false;      // from the modem's opening until connected or hung up
    bool FModemReady = false;         // the modem answered its initialisation
    bool FTerminatedByPanel = false;  // a keep-alive reply ended the call
    bool FDialWaitEnded = false;      // the wait for a connection ended without one
    QEventLoop* FDialWait = nullptr;  // OpenModem's wait, while it runs
    int FKeepAliveFailures = 0;       // keep-alives in a row without an answer
    // Requests in a row a panel left unanswered that end its connection: keep-alives over a
    // modem, the virtual panel's display polls over the cable.
    static constexpr int LostAfterMisses = 4;
    QFrame* shp = nullptr;            // the packet lamp, lit while a keep-alive runs
    // ---- compare and synchronise (ZpPCSync.cpp) ----
    void actCompareExecute();
    void actTagExecute();
    void actChangeDirectionExecute();
    void cmdChangeAllLClick();
    void cmdchangeallRClick();
    void actSyncExecute();
    // The restart of a panel that did not take it.
    static QString NeedsSW2Text();
    // A send that put its panel into programming mode and stopped before the panel held the whole
    // configuration.
    static QString LeftPartWayText();
    // A ticked panel that a close of the window left untouched.
    static QString NotTransferredText();
    bool FSynchronizing = false;  // a synchronisation runs: this window stays disabled until its end
    // From Synchronize's start to the end of its list: a close of the window waits for the run.
    bool FSyncRunning = false;
    bool FCloseAfterRun = false;  // a close came: the run stops and the window closes after its list
    int FCloseResult = 0;
    // The transfer under way stops as Cancel stops it, and the window closes once the run is over.
    void StopRunToClose(int result);
    bool FRestarting = false;        // an end of programming runs: Cancel and a close wait for it
    bool FSendLeftPartWay = false;   // the last send left its panel part-way, in programming mode
    QToolButton* cmdChangeAllL = nullptr;
    QToolButton* cmdchangeallR = nullptr;
    QLabel* lblHelp = nullptr;
    QAction* mnuChange = nullptr;

    // ---- network scan and transfer list (ZpPCScan.cpp) ----
    void ScanNetwork();
    void lsvTransfereSelectItem();
    void lsvTransfereClick();
    void lsvTransfereKeyPress();
    // A row's check box was ticked or unticked by the user (the mouse-down of the list).
    void lsvTransfereMouseDown(QTreeWidgetItem* item);
    void UncheckIdleRows();
    static QString PanelTypeName(int panelType);
    // The transfer list's columns, wide enough for their captions and whatever a row can hold.
    void SizeTransferColumns();
    // A change time or panel date in thousandths of a day, as the compare takes them.
    static int Thousandths(double stamp);
    static QString ConfigDateText(double stamp);
    enum TTransferColumn { colSync, colNode, colPCConfig, colPCModified, colMark, colPanel, colPanelModified, colType };
    // The node number a row carries.
    static int RowNode(const QTreeWidgetItem* row);
    // Whether the transfer list shows a panel that answered at node number `node`.
    bool ListsPanelFound(int node) const;

    int FPortIndex = 0;
    bool FHideModemList = false;
    bool FFullScan = false;     // a full compare runs: names and dates are asked
    bool FPanelsRead = false;   // a panel's configuration was read while the window was open
    bool FLastWaitOK = true;
    bool FSyncPossible = false;
    bool FListBusy = false;     // a fetch of panel details runs
    bool FCloseRequested = false;
    bool FVPanelRunning = false;
    int FVPanelNode = -1;
    int FIdleTicks = 0;
    int FetchPauseMs = 500;     // the pauses between the steps of a fetch on check

    QTabWidget* pgcMain = nullptr;
    QWidget* tabTransfer = nullptr;
    QWidget* tabLogo = nullptr;
    QWidget* tabEventLog = nullptr;
    QWidget* tabAnalogue = nullptr;
    QWidget* tabVirtualPanel = nullptr;
    QWidget* tabMonitor = nullptr;
    TListView* lsvTransfere = nullptr;
    QCheckBox* chkviewc = nullptr;
    QAction* actSynchronize = nullptr;
    QAction* actChange = nullptr;
    QAction* actTag = nullptr;
    QAction* actFullCompare = nullptr;
    QToolButton* cmdSynchronize = nullptr;
    QToolButton* cmdChange = nullptr;
    QToolButton* cmdTag = nullptr;
    QToolButton* cmdFullCompare = nullptr;
    QPushButton* cmdSyncTime = nullptr;
    QPushButton* cmdSendLogo = nullptr;
    QPushButton* cmdClose = nullptr;
    QMenu* mnuTransfer = nullptr;
    QAction* mnuTag = nullptr;
    QComboBox* cmbEventPanel = nullptr;
    QComboBox* cmbVPanel = nullptr;
    QComboBox* cmbAnalog = nullptr;
    QPushButton* cmdGetEvents = nullptr;
    QPushButton* cmdGetValues = nullptr;
    QPushButton* cmdVPanel = nullptr;
    QPushButton* cmdFont2 = nullptr;
    TListView* lsvEvent = nullptr;
    TListView* lstvwAnalog = nullptr;
    std::array<QRadioButton*, 4> radLoops{};  // rad1 to rad4
    QProgressBar* pgbDev = nullptr;
    QLabel* lblDev = nullptr;
    QLabel* lblmintag = nullptr;
    QLabel* lblmaxtag = nullptr;
    QLabel* lblsens = nullptr;
    QLabel* imgPhone = nullptr;
    QLabel* imgSirena = nullptr;
    std::vector<QLabel*> FLeds;       // cLED1 to cLED12, cLED19, cLED20
    std::vector<QLabel*> FLedLabels;  // lblled1 to lblled13
    QTimer* tmrPause = nullptr;
    QTimer* TimerH = nullptr;
    QTimer* TimerMonitor = nullptr;

    // ---- the panel services (ZpPCServicePages.cpp, ZpPCVirtualPanel.cpp, ZpPCEventLog.cpp,
    // ZpPCAnalogue.cpp, ZpPCMonitor.cpp) ----
    // Virtual panel.
    void cmdVPanelClick();
    void StartVirtualPanel();
    // The start's first poll, and the same once the link is free again (see FFirstPollPending).
    void FirstPoll();
    void FirstPollWhenFree();
    // The panel on the cable stopped answering: the virtual panel stops and says so.
    void PanelLostOnCable();
    void tmrDisplayTimer();
    bool RefreshDisplay();
    bool PollDisplay();
    // A press (0xFD) or release (0xFE) of one key to the panel shown; nothing while stopped.
    void SendVirtualKey(quint8 key, quint8 cmd);
    // A key button's mouse-down and mouse-up (the key table decides what each sends).
    void VirtualKeyDown(int key);
    void VirtualKeyUp(int key);
    void cmdVLampTestMouseDown();
    void pgcPCConnectChange();
    // The display text of a 0xF9 reply as the box's eight lines (see PollDisplay).
    static QStringList DisplayLines(const QByteArray& data);
    // The display timer's interval: for the panel on the cable, the same while a dial-up connection
    // is still being made, and for any other panel. Tests lengthen them.
    struct TDisplayIntervals {
        int Attached = 1000;
        int Dialling = 2000;
        int Other = 4000;
    };
    TDisplayIntervals DisplayIntervals;
    static constexpr int DisplayRows = 8;
    static constexpr int DisplayColumns = 40;
    static constexpr quint8 KeyPressed = 0xFD;
    static constexpr quint8 KeyReleased = 0xFE;
    static constexpr int KeyBeepHz = 3450;
    static constexpr int KeyBeepMs = 50;
    static constexpr int LampTestBeepMs = 200;
    // LEDs and the time.
    QLabel* LedShape(int index) const;
    static QColor LedColour(int tag);
    QByteArray RequestLeds(int node);
    int LedState(const QByteArray& ledBytes, int index) const;
    void UpdateLeds(int node);
    void tmrLEDTimer();
    void cmdSyncTimeClick();
    static QByteArray TimeRequestData(const QDateTime& when);
    // Event log.
    void cmdGetEventsClick();
    void ReadEventLog();
    void cmdSaveClick();
    // One event record as the list's eleven cells.
    struct TEventFormat {
        double Version = 0;       // the panel's protocol version
        bool ProtocolU = false;   // the project uses loop protocol U
        bool VariantPanel = false;  // the panel's record marks the variant (kind 7's names)
    };
    static QStringList EventRowCells(const QByteArray& record, const TEventFormat& format);
    static constexpr int EventColumns = 11;
    // Analogue values.
    void cmdGetValuesClick();
    bool ReadAnalogueValues();
    void cmdSaveAnalogClick();
    void lstvwAnalogSelectItem();
    void lstvwAnalogExit();
    int SensorHealth(int deviceType, int value, int firePoint);
    int FLoopIndex = 0;
    // Serial monitor.
    void cmdStartMonitorClick();
    void TimerMonitorTimer();
    void cmdSavemonitorClick();
    void cmdClearClick();
    static QString MonitorText(const QByteArray& bytes);

    QTimer* tmrDisplay = nullptr;
    QTimer* tmrLED = nullptr;
    QPlainTextEdit* txtLCD = nullptr;
    QToolButton* cmdBuzz = nullptr;
    QLabel* lblcon = nullptr;
    std::vector<QToolButton*> FKeyButtons;
    QToolButton* cmdVLampTest = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSaveAnalog = nullptr;
    QPushButton* cmdStartMonitor = nullptr;
    QPushButton* cmdSavemonitor = nullptr;
    QPushButton* cmdClear = nullptr;
    QTextEdit* txtcom = nullptr;
    bool FDisplayGreen = false;
    bool FDisplayBusy = false;   // a display tick runs
    // The start's first display poll waits for an earlier request to end its wait: a poll that
    // never went out must not pass for one the panel answered.
    bool FFirstPollPending = false;
    bool FPollWaiting = false;   // a display poll waits for its reply
    int FVPanelRun = 0;          // counts the starts and stops: a poll of a run that is over shows nothing
    int FDisplayMisses = 0;      // display polls in a row without an answer over the cable
    // The start button's pictures (idle, polling, polled) and the round lamps by colour and
    // size, each made once: a fresh picture on every repaint leaves a new entry in the pixmap cache.
    enum TVPanelPicture { vpIdle, vpPolling, vpPolled };
    std::array<QIcon, 3> FVPanelPictures;
    std::map<std::pair<QRgb, int>, QIcon> FLamps;
    const QIcon& Lamp(const QColor& colour, int size);
    void ShowVPanelPicture(TVPanelPicture picture);
    bool FLedPhase = false;
    std::array<bool, 20> FLedFlashing{};

    // ---- the record senders ----
    // Sends one record to `node` until it is acknowledged, in the given pattern; writes no line.
    // While a configuration run watches the line (FSilence), the record that makes
    // SilentRecordLimit in a row without a single frame, and every record after it, give
    // Cancelled without going out.
    TAckResult SendUntilAcknowledged(int node, quint8 cmd, const TPanelRecord& record, const TRetryPattern& pattern);
    // A line gone dead mid-send would otherwise cost every record left its full tries.
    static constexpr int SilentRecordLimit = 3;
    struct TSilence {
        int Records = 0;             // records in a row that got no frame on any try
        qsizetype LinesBefore = 0;   // failure lines there were before the first of them
        QStringList LeftOut;         // lines of entries left out between them, which no record gave
    };
    std::optional<TSilence> FSilence;  // present while a configuration run watches the line
    bool PanelStoppedAnswering() const { return FSilence && FSilence->Records >= SilentRecordLimit; }
    TSendResult SendClassB(int node, int firstNode, int lastNode);
    TSendResult SendLocalInput(int nodeRecNo, int input);
    TSendResult SendLocalOutput(int nodeRecNo, int output, double commsVersion);
    // The device at that address of the panel's loop, then its points.
    TSendResult SendDeviceType(int nodeRecNo, int loopNumber, int address, double commsVersion);
    TSendResult SendLoopDevice(int subDeviceRecNo, double commsVersion);
    TSendResult SendIOModule(int nodeRecNo, int moduleRecNo, double commsVersion);

    // Cause-and-effect entries, each to the panel with node number `node`. Skipped: the entry,
    // the panel or a member's panel is missing, or the entry lists members a panel lacks; an
    // entry with members absent from the project is skipped with a failure line naming it.
    TSendResult SendAction(int node, int recNo, double commsVersion);
    TSendResult SendDisablement(int node, int recNo, double commsVersion);
    TSendResult SendTest(int node, int recNo, double commsVersion);
    TSendResult SendGroup(int node, int recNo, double commsVersion);
    TSendResult SendModeChange(int node, int modeRecNo, double commsVersion);
    // The line that refuses a send because a group that would go out, as an entry or as an
    // action's group cause, has a number a panel does not take; empty when every such group fits.
    QString GroupNumberRefusal();
    // The line naming an entry of panel kind `kind` that is not sent for its absent members.
    TSendResult LeaveOutEntry(int node, int kind, const QString& name, int absent);
    // One record of members (command CECauses or CEEffects), retried until acknowledged.
    TSendResult SendAddressRecord(int node, quint8 command, int recNo, int kind, int count, const QByteArray& items,
                                  const QString& name);
    // Member items by record number; no item when a record on the way is missing. offset: the
    // node field carries node + 127; clearMark: a member on panel `node` clears FGlobalCauses.
    struct TMemberFlags {
        bool Offset = false;
        bool ClearMark = false;
    };
    TCEItemResult FormatDeviceItem(int subDeviceRecNo, int node, TMemberFlags flags, double commsVersion);
    TCEItemResult FormatIOItem(int channelRecNo, int node, TMemberFlags flags, double commsVersion);
    TCEItemResult FormatLocalIOItem(int localIORecNo, int node, TMemberFlags flags, double commsVersion);
    TCEItemResult FormatLoopItem(int loopRecNo, int node, TMemberFlags flags, double commsVersion);
    // A zone (second below 0) or a range of zones; withFilter: the filter is the last field.
    TCEItemResult FormatZoneItem(bool withFilter, double first, double second, double filter, double commsVersion);
    TCEItemResult FormatZoneRefItem(bool withFilter, double zone, double node, double filter, double commsVersion);
    static TPanelRecord FormatTimeItem(int day, int hour, int minute);
    // Set by each disablement: its causes go out marked as global unless an effect lies on the
    // receiving panel.
    bool FGlobalCauses = false;

    // ---- link state ----
    int FSeq = 0;
    int FLastRxSeq = 0;
    quint8 FRxState = 0;
    std::array<quint8, RxBufSize> FRxBuf{};
    bool FCancel = false;
    bool FTimedOut = false;
    bool FWaiting = false;
    bool FDialling = false;       // a modem connection is being dialled: received bytes stay unread
    bool FHangingUp = false;      // the modem's escape and hang-up own the line: no frame is written
    bool FMonitorRecording = false;  // the serial monitor reads the port itself
    QTimer* tmrTimeout;

    // ---- request state ----
    bool FFireEventRefused = false;
    quint16 FPanelType = 0;
    int FIdentifiedNode = 0;  // the panel FPanelType came from
    bool FOldProtocol = false;
    int FCachedLoop = 0;
    bool FLoopCacheStale = true;
    std::array<quint8, 257> LoopDeviceBlock{};
    std::vector<TVirtualAssignment> FVirtualAssignments;
    // Set by the program: the end of programming takes the virtual-panel assignments from the
    // project. A run without it (a test) keeps the list its owner put in FVirtualAssignments.
    bool FAssignmentsFromProject = false;
    std::optional<QStringList> FFailures;  // present while a transfer collects failure lines
    int FFailureLinesAdded = 0;            // every failure line, collected or not
    std::array<QStringList, std::size_t(TLeftOut::Count)> FLeftOut;  // of the panel being sent
    std::array<QStringList, 2> FNotReported;  // of the panel being read: set to defaults, kept
    QStringList FUntoldTypes;                 // of the panel being read: devices typed by their points
    QStringList FUnsureTypes;                 // of the panel being read: devices typed by their code
    int FReportedDevicePart = 0;              // of the last sub-address read (DevicePart)
    bool FReadPanelKnown = false;          // the project held the panel being read before the read
    int FHeldDeviceRecNo = -1;             // the device being read, when the project held it at
    int FHeldDeviceType = -1;              //   its address with this type before the read
    bool FLite = false;                    // the open project is a Lite project
    int FAttachedNode = 0;                 // node number of the panel on the cable
    double FCommsVersion = 0;              // of the panel last sent to
    bool FRestartPending = false;          // the panel on the cable waits for its restart
    bool FModemConnected = false;
    TNetwork* FNetwork = nullptr;          // the open project, when there is one
    TModem* FModem = nullptr;              // the modem of the current dial-up call, owned by this window

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

signals:
    // Every frame passes here: sent frames as written to the line, received ones from the
    // address byte to the last data byte once complete.
    void FrameSeen(bool sent, const QByteArray& bytes);
    // A wait of the link has ended: the link takes a request again once its caller is done.
    void WaitEnded();

private:
    // How a reply ends the tries of a request.
    enum class TReplyRule { Standard, Matched, FromNode, Acknowledged, ProgramMode, AnyFrame };
    bool Exchange(int node, quint8 cmd, const QByteArray& data, int tries, int waitMs, TReplyRule rule);
    bool ReplyEnds(int node, quint8 cmd, TReplyRule rule) const;
    bool Matched(int node, quint8 cmd) const;
    // The reply comes from the panel asked: that node, or for 0x41 whichever panel 1 to 64 answered.
    bool FromAsked(int node) const;
    QByteArray Positions(int first, int last) const;
    bool AnsweredBy(int node) const;
    QByteArray ReplyFromNode(int node) const;
    TNetNode* Nodes() const;
    // Waits ms without a frame; false when Cancel, or the application quitting, ended the pause.
    bool PauseLink(int ms);
    void CancelIfQuitting();
    // One record's tries are over: any frame on them, even a wrong one, starts the count again.
    void CountSilence(bool panelAnswered);
    void WatchStopButtons();
    void SetTransferStatus(const QString& text);
    TSendResult SendLocalPoint(int nodeRecNo, int lioType, quint8 cmd,
                               const std::function<TPanelRecord(const RLocalIORec&)>& build, const QString& failure);
    // Writes "Node n " + text as a failure line and gives Failed.
    TSendResult Fail(int node, const QString& text);
    // A refused record and one never acknowledged get their line; Cancel gives no line.
    TSendResult SendRecord(int node, quint8 cmd, const TPanelRecord& record, const TRetryPattern& pattern,
                           const QString& failure);
    TSendResult SendIOChannels(int node, const RIOModuleRec& module, double commsVersion);
    TSendResult SendNACRecords(int node, const RIOModuleRec& module, double commsVersion);
    bool FirstAreaHoldIsFailSafe() const;
    friend class TConfigurationRun;
    friend class TCEBatch;
    TSendResult SendCEHeader(int node, const TCEHeaderFields& header, const TRetryPattern& pattern,
                             const QString& failure);
    TCEItemResult MemberItem(int code, int memberNode, int f2, int f3, int f4, int node, TMemberFlags flags,
                             double commsVersion);
    TCEItemResult OldZoneItem(double value);
    // A member read: stored (or there already), not resolved to the project's records, or its
    // reply missing or unreadable (with its line). Unresolved keeps the reply in `reply`.
    enum class TMemberRead { Stored, Unresolved, Unreadable };
    TMemberRead ReadMember(int node, int kind, bool existing, double protocolVersion, TCESide side, int memberIndex,
                           QByteArray& reply);
    // The member a reply names, resolved and stored in the current entry of that kind; `node` is
    // the panel that holds the entry.
    bool StoreCauseEffectMember(int node, int kind, bool existing, double protocolVersion, TCESide side,
                                const TCEMemberReply& m);
    // The steps of ReadNodeFromPanel, all but the date stamp: true when the panel was read to
    // its end; `panelClock` gets the panel's date (0: none given).
    bool ReadWholePanel(int node, double& panelClock);
    // Steps of ReadNodeFromPanel; false: the read stops.
    bool ReadLiteRules(int node);
    bool MakePanelRecord(int node, int& oldLoopCount);
    bool ReadPanelHeader(int node, int& loopProtocolCode, int& entryCount);
    bool ReadNetworkRows(int node, bool repeater);
    void ReadRepeater(int node);
    void ReadPanelOptions(int node);
    void ReadUserMessagesInto();
    void ReadVirtualAssignments(int node);
    // Finds the panel and its local I/O record for a reader; false (with its line) when either is missing.
    bool FindLocalPoint(int nodeRecNo, int lioType, const QString& what);
    // Sub-address read with its one repeat after a reply that did not parse: Invalid after the
    // second. NoData is given back without its failure line when `mayEnd` (AddNoDataLine adds it).
    TSubRead ReadSubAddressTwice(TPanelRecNo panel, TLoopRecNo loop, double protocolVersion, int subAddress,
                                 TDeviceRecNo device, bool mayEnd = false);
    void AddNoDataLine(int subAddress);
    // A failure line of a sub-address of the device current in the loop table.
    void AddSubAddressLine(int subAddress, const QString& what);
    // A device whose type its panel code shares with other types of the loop's protocol, and that
    // has fewer points than the type the code gave: the type of the code with that many points.
    // The device takes that type whole, its points as a new device of the type has them.
    bool SetTypeByPointCount(TPanelRecNo panel, TLoopRecNo loop, TDeviceRecNo device, int code, char letter,
                             int points);
    // The device current in the loop table becomes `type`, its panel's point count following.
    void SetReadDeviceType(int type);
    // 0x4F: the latching and delay-bypass settings of channels 10 to 15 of a type-2 module.
    void ReadNACSettings(int node, int address, quint16 moduleKey);
    void SetBaseSounderHost(int loopKey, int hostAddress, int deviceRecNo);
    bool Cancelled();
    void WakeWait();
    // The window's pages and controls (ZpPCWindow.cpp).
    void BuildPages();
    void BuildServicePages();
    void BuildVirtualPanelPage();
    void SetDisplayLines(const QStringList& lines);
    void PaintDisplay(bool running);
    void PaintLed(int index, const QColor& colour);
    // Saves a service list as a comma-separated file: the header, then each row's first `columns` cells.
    void SaveServiceList(const TListView* list, const QStringList& header, int columns, const QString& emptyWarning);
    void ResetAnalogueDetail();
    void RelabelLoopButtons(int node);
    void ClearTransferLists();
    // The dial-up part of the showing (ZpPCDialUp.cpp); the virtual panel and the logo page.
    void ConnectDialUp();
    void StopVirtualPanel();
    void tmrPauseTimer();
    bool IsUpgradedNetwork() const;
public:
    // The dial-up link's keep-alive (true when the panel answered normally), the lost-connection
    // handling and the hang-up (ZpPCDialUp.cpp); the services call them over a dial-up connection.
    bool KeepAlive();
    void ConnectionLost();
    void HangUp();
private:
    // Scan steps (ZpPCScan.cpp). True when the panel on the cable told its node number.
    bool AskAttachedNode();
    // pcName: the project panel's name, null when the project has no panel of that number.
    void AddTransferRow(int node, const QString* pcName, bool found, double pcTime, double panelTime,
                        const QString& name);
    void FinishScan();
    void MarkEqualTexts();
    // Synchronise's steps (ZpPCSync.cpp).
    class TRunHold;
    void BuildSyncControls(QBoxLayout* transfer, QBoxLayout* buttons);
    void SetAllDirections(const QString& mark);
    struct TSyncRow;
    std::vector<TSyncRow> CheckedRows() const;
    void SyncTransfer(int node, bool read);
    void ShowSyncFailures();
    bool CheckPanelType(QTreeWidgetItem* row);
    void FetchDetails(QTreeWidgetItem* row);
    // Rows ticked while a fetch ran, fetched in the order they were ticked.
    void FetchTicksWaiting();
    std::vector<QPersistentModelIndex> FTicksWaiting;
    // Waits ms with the window painting; false when the window closed meanwhile.
    bool FetchPause();
    void SetChecked(QTreeWidgetItem* row, bool checked);
    void QueueListAction(void (TfrmPC::*action)());
    bool FOpen = false;
    int FShowCount = 0;
    bool FSettingChecks = false;
    void HookLine();

    std::unique_ptr<TPanelLine> FComPort;
    QEventLoop* FWaitLoop = nullptr;
    bool FAborted = false;
    // Receive variables of the state machine.
    bool RxEscapePending = false;
    int RxChecksum = 0;
    int RxWriteIndex = 3;
    int RxFrameEnd = 3;
    int RxSeqBefore = 0;  // the accepted sequence number before the frame being received
};

extern TfrmPC* frmPC;

// Trims leading and trailing characters up to and including the blank.
QByteArray TrimReply(const QByteArray& text);
