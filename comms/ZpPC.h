#pragma once
// The panel connection window. It owns the serial port of the panel link for the whole run, runs
// the link (frames, the receive state machine, the wait for a reply) and the requests that ask a
// panel for something or switch its mode. The window's pages and commands are built on top of
// this by the units that need them.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDialog>
#include <QStringList>

class QEventLoop;
class QTimer;
class TNetNode;
class TPanelLine;

// One entry of the panel editor's virtual-panel assignments.
struct TVirtualAssignment {
    int AssignedPanel = 0;  // 1 to 64: position in the table sent with 0xD0
    int PanelNumber = 0;
};

class TfrmPC : public QDialog {
    Q_OBJECT
public:
    // The panel on the cable, whatever its node number.
    static constexpr quint8 AttachedPanel = 0x41;
    static constexpr int ClientProtocolVersion = 4;
    static constexpr int RxBufSize = 258;  // address, command, length and up to 255 data bytes

    // Waits in milliseconds, with the defaults panels need; tests shorten them.
    struct TTimeouts {
        int Reply = 8000;      // the standard wait
        int Long = 20000;      // identification, programming mode, comms version
        int Name = 5000;       // the panel name
        int Quick = 2000;      // the quick comms version
        int LastLook = 4;      // the final look for a cause-and-effect record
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

    explicit TfrmPC(QWidget* parent = nullptr);
    ~TfrmPC() override;

    // The link's line: the serial port made here, or another line put in its place.
    TPanelLine* ComPort() const { return FComPort.get(); }
    void SetLine(std::unique_ptr<TPanelLine> line);
    // Opens the serial port at port number `comNumber` (1 for COM1); false when it cannot.
    bool OpenPort(int comNumber);
    void ClosePort();
    bool PortOpen() const;

    // ---- the link ----
    void ClearRx();
    // Frames and writes one request. False only when it was refused because another request is
    // waiting for its reply; a closed port still uses up a sequence number.
    bool SendPacket(quint8 addr, quint8 cmd, const QByteArray& data = QByteArray());
    bool SendString(quint8 addr, quint8 cmd, const QByteArray& prefix, int prefixLen, const QByteArray& text);
    void ComPortTriggerAvail(int count);
    void ComRx(int count);
    // Waits for the reply to the frame sent last. True only for a complete frame; false on the
    // time-out, a closed port, Stop, Skip, Cancel, an aborted wait, or while another wait runs.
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
    bool IdentifyPanel(int node, bool showWindow);
    bool EnterProgramMode(int node);
    bool EndProgramMode(int node);
    QByteArray ReadPanelRecord(int node);
    QByteArray ReadPanelName(int node);
    double ReadPanelClock(int node);  // days since 30 December 1899; 0 when unknown
    QByteArray ReadLocalInputs(int node, int block);
    QByteArray ReadLocalOutputs(int node, int block);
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

    void LoadVirtualPanelAssignments();
    void AddFailureLine(const QString& text);

    // ---- link state ----
    int FSeq = 0;
    int FLastRxSeq = 0;
    quint8 FRxState = 0;
    std::array<quint8, RxBufSize> FRxBuf{};
    bool FCancel = false;
    bool FTimedOut = false;
    bool FWaiting = false;
    bool FDialling = false;       // a modem connection is being dialled: received bytes stay unread
    bool FMonitorRecording = false;  // the serial monitor reads the port itself
    QTimer* tmrTimeout;

    // ---- request state ----
    bool FFireEventRefused = false;
    quint16 FPanelType = 0;
    bool FOldProtocol = false;
    int FCachedLoop = 0;
    bool FLoopCacheStale = true;
    std::array<quint8, 257> LoopDeviceBlock{};
    std::vector<TVirtualAssignment> FVirtualAssignments;
    std::optional<QStringList> FFailures;  // present while a transfer collects failure lines
    TNetNode* FNodes = nullptr;            // the project's panel table, when a project is open

signals:
    // Every frame passes here: sent frames as written to the line, received ones from the
    // address byte to the last data byte once complete.
    void FrameSeen(bool sent, const QByteArray& bytes);

private:
    // How a reply ends the tries of a request.
    enum class TReplyRule { Standard, Matched, FromNode, Acknowledged, ProgramMode, AnyFrame };
    bool Exchange(int node, quint8 cmd, const QByteArray& data, int tries, int waitMs, TReplyRule rule);
    bool ReplyEnds(int node, quint8 cmd, TReplyRule rule) const;
    bool Matched(int node, quint8 cmd) const;
    QByteArray Positions(int first, int last) const;
    bool AnsweredBy(int node) const;
    QByteArray ReplyFromNode(int node) const;
    void WakeWait();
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
