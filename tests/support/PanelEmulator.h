#pragma once
// The panel side of the panel protocol, written from the protocol itself rather than from the
// program's code, so that tests check the program against it. It serves an in-memory network of
// panels on the master side of a pseudo-terminal: the first panel is the one on the cable; it
// answers requests to 0x41 with its own node number and passes requests for other node numbers on
// to the panel with that number (no such panel: no answer).
//
// Faults, each set from a test in one line and applied to the next replies in turn:
//   Inject(TFault::Drop)               no reply to the next request
//   Inject(TFault::Delay, 1, ms)       the reply goes out ms later
//   Inject(TFault::CorruptByte, 1, i)  byte i of the reply (0 SEQ, 1 ADDR, 2 CMD, 3 LEN, 4.. data;
//                                      -1 the last one before the checksum) is changed after the
//                                      checksum was taken
//   Inject(TFault::BadChecksum)        the checksum is off by one
//   Inject(TFault::StaleSeq)           the reply carries the sequence number before the request's
//   Inject(TFault::WrongNode, 1, n)    the reply names node n (0: the asked node + 1)
//   Inject(TFault::WrongCommand, 1, c) the reply carries command c (0: the request's + 1)
//   Inject(TFault::AnswerZero)         the panel answers command 0 (no answer for this request)
//   Inject(TFault::Answer3C)           the panel answers 0x3C (busy with a fire event)
//   Inject(TFault::Interim, 1, c)      a frame with command c (0: 0xE1, one of the panel's interim
//                                      commands 0xE0 to 0xEF) and the same sequence number goes
//                                      out before the reply
//   Inject(TFault::CutLine)            half the reply goes out, then the line is hung up
//   Inject(TFault::None, n)            the next n replies go out as they should
//   Inject(TFault::Silent, TPanelEmulator::Always)   no replies at all from now on
//   InjectAt(cmd, node, fault, times, param)   the fault as Inject gives it, from the first request
//                                      of command cmd to address node on (0x41 for the panel on
//                                      the cable as such): a line that goes deaf (Silent, Always)
//                                      or closes (CutLine) at a chosen frame
// A line hung up (CutLine, HangUp) can be plugged in again with Replug: a new device, the same
// panels as they were left.
// A request left unanswered (Drop, Silent, or no panel with its number) is told by Unanswered as
// it is taken, so that a test can end the program's wait for it then rather than after its time.
//
// Configuration records written to a panel (class B, panel data and options, network interface,
// user messages, time stamp, local I/O, device types, loop points, I/O modules and channels) are
// taken apart by their layouts, acknowledged with command 1 and stored per panel; a record whose
// text has not its layout's length is refused with command 0 and not stored. The time stamp
// becomes the panel's clock and the class B record answers the class B read; the panel data and
// options answer the panel record read (0x05), the interface records the network rows (0x2C; a
// display repeater, panel type 3, in its own row layout), a repeater's text and name (0xF1,
// 0xF5) its interface reads (0xF4, 0xF6), the panel settings the offset read (0x73: the
// offset's tens and units as two bytes, then the two zone-indicator words high byte first), the
// user messages their read (0x20), the local inputs and outputs their reads (0x09, 0x10), the
// device types and loop points the device reads (0x11, 0x12), the I/O modules, channels and
// type-2 settings their reads (0x29, 0x27, 0x4F) and the virtual-panel table its read (0xD2),
// each in the layout a panel reports it.
//
// Services: the display (0xF9), keys (0xFD, 0xFE, answered with their own command), the event
// log (0x2D version, 0xFB count, 0xFA events), the analogue blocks (0x3E), the LEDs (0xF7) and the
// time (0x58, acknowledged; it becomes the panel's clock) answer from the panel's service fields.
//
// Detection: only the panel on the cable answers 0x6B (command 1, no data); every panel answers
// 0x40 with its loop protocol code (LoopProtocol), unless that is -1.
//
// Cause-and-effect entries: a header (0x21) starts or restarts the entry of its kind and record
// number; address records (0x22 causes, 0x23 effects) add their items in arrival order, taken
// apart by the item layouts; a record whose items do not fill it exactly, or whose entry has no
// header yet, is refused with command 0. The entry reads answer from them: 0x24 with entry index
// i gives the i-th entry's header fields with its member indexes (members are numbered from 1
// across the panel, each entry's causes then its effects) and its times in seconds (an action's
// delay and duration, a mode change's duration; the header sent them in minutes), 0x25 and 0x26
// a member as a three-digit type followed by its fields, three digits each.
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include "tests/support/ScriptedModem.h"

class QSocketNotifier;
class TPseudoTerminal;

// One member of a cause-and-effect entry: its item code and the numbers after it.
struct TEmuCEItem {
    int Code = 0;
    std::vector<int> Fields;
};

// The times an entry reply carries, in seconds, and its tone.
struct TEmuCETimes {
    int First = 0;
    int Second = 0;
    int Tone = 0;
};

struct TEmuCEEntry {
    int Kind = 0;
    int RecNo = 0;
    QByteArray Header;  // the header record's text
    std::vector<TEmuCEItem> Causes;
    std::vector<TEmuCEItem> Effects;
    // What the panel keeps of the header's times, as its reply gives them: an action's delay then
    // its duration, a mode change's duration alone; nothing for the other kinds.
    TEmuCETimes Times() const;
};

// One configuration record as a panel stored it.
struct TEmuWrite {
    quint8 Cmd = 0;
    QByteArray Prefix;  // the bytes before the text
    QByteArray Text;
};

struct TEmuPanel {
    int Node = 1;
    quint16 PanelType = 0x0102;
    QByteArray Name = "Panel";
    QByteArray CommsVersion = "4.0";     // below 4: loop devices are answered one address a request
    QByteArray ProtocolVersion = "1.00";
    QByteArray Clock = "200312251430";   // yyyymmddhhmm
    bool Lite = false;
    bool FireEvent = false;              // refuses programming mode with 0x3C
    QByteArray PanelRecord;
    QByteArray UserMessages;
    QByteArray OffsetAndCodes;
    QByteArray InterfaceName;
    QByteArray InterfaceLabel;
    std::map<std::pair<int, int>, int> Devices;  // (loop, address) -> device code; else the types written
    // Replies to the record reads, keyed by the command byte followed by the request's data
    // (sub-addresses 0x12, local I/O 0x09 / 0x10, cause-and-effect 0x24 to 0x26, I/O 0x27 / 0x29,
    // interface entries 0x2C). A read with no entry here is answered with command 0.
    std::map<QByteArray, QByteArray> Records;

    int AlarmVerification = 0;           // the third value of the class B read
    int EntryCount = -1;  // cause-and-effect entries the panel record reports; -1: those it holds
    int DeviceBlockLength = 140;         // device codes in a loop-device block; fewer: a cut-short block
    int LoopProtocol = 0;                // the 0x40 answer: 0 "A", 1 "H", 2 "U"; -1 no answer
    bool EndsCall = false;               // a keep-alive (0x56) is answered: the panel ends the call

    // The services (PanelEmulatorServices.cpp). The display's 0xF9 answer (empty: 0xFF, nothing
    // shown); the event log, oldest first, counted by 0xFB and read by index with 0xFA (one index
    // byte below protocol version 5.0, two from it); the analogue blocks 0x3E answers, by loop
    // index and start address (AddSensor fills them); the LED bytes of 0xF7.
    QByteArray Display;
    std::vector<QByteArray> Events;
    QByteArray EventCount;  // the 0xFB answer when set, else the number of events
    std::map<std::pair<int, int>, QByteArray> AnalogueBlocks;
    QByteArray Leds;
    void AddSensor(int loopIndex, int address, int code, int value, int zeroPoint, int firePoint, int zone);
    // A display text, three events, five sensors on loop 1 and some LEDs, for a panel run by hand.
    void FillServiceSample();
    // What the panel was told by the services: the keys in order (0xFD press or 0xFE release,
    // then the key code) and the time set with 0x58 (its seven bytes).
    std::vector<std::pair<int, int>> Keys;
    QByteArray TimeSet;

    // What the panel was told.
    bool ProgramMode = false;
    QByteArray VirtualPanelTable;
    // The configuration records written, by WriteKey.
    std::map<QByteArray, TEmuWrite> Stored;
    // Cause-and-effect entries in the order their first header came.
    std::vector<TEmuCEEntry> CEEntries;
    TEmuCEEntry* CEEntry(int kind, int recNo);

    void SetRecord(quint8 cmd, const QByteArray& request, const QByteArray& reply);
    // The stored record of that command and identity (see WriteKey), or null.
    const TEmuWrite* Written(quint8 cmd, const QByteArray& identity = {}) const;
    // A record's identity is what tells it from the others of its command: local I/O index; loop,
    // address (and sub-address of a loop point); module address (and channel less 1 of a channel,
    // 0xFF for a NAC module's settings); node of a network interface record; nothing for the rest.
    static QByteArray WriteKey(quint8 cmd, const QByteArray& identity);
};

class TPanelEmulator : public QObject {
    Q_OBJECT
public:
    enum class TFault {
        None, Drop, Delay, CorruptByte, BadChecksum, StaleSeq, WrongNode, WrongCommand,
        AnswerZero, Answer3C, Interim, CutLine, Silent,
    };
    static constexpr int Always = -1;
    static constexpr quint8 AttachedAddress = 0x41;

    struct TRequest {
        quint8 Seq = 0;
        quint8 Addr = 0;
        quint8 Cmd = 0;
        QByteArray Data;
        qint64 AtNs = 0;  // when it was taken (its last byte in), from the emulator's start
    };

    explicit TPanelEmulator(QObject* parent = nullptr);
    ~TPanelEmulator() override;

    bool IsValid() const;
    QString DevicePath() const;  // the program's end of the line

    // The network; the first panel is the one on the cable.
    std::vector<TEmuPanel> Panels;
    TEmuPanel& AddPanel(int node);
    TEmuPanel* FindPanel(int node);

    // Paces the line as a serial line of `baud` with ten bits a byte (8N1): a request is taken
    // when its last byte, escapes counted, would have arrived, and a reply reaches the program
    // whole when its last byte would have. 0: no pacing.
    void SetBaud(int baud) { m_baud = baud; }
    qint64 Now() const;  // ns since the emulator started

    void Inject(TFault fault, int times = 1, int param = 0);
    void InjectAt(quint8 cmd, int node, TFault fault, int times = 1, int param = 0);
    // A fresh line in place of one hung up; DevicePath names it.
    bool Replug();
    // Puts a scripted modem between the program and the panels: the panels hear only what comes
    // while a call is connected. Null: the panels are on the cable.
    TScriptedModem* Modem() { return m_modem.get(); }
    TScriptedModem& AttachModem(const TModemScript& script);
    // The modem's carrier goes (a call already down: nothing happens).
    void DropCarrier();
    void ClearFaults();

    // Every well-formed request received, and every byte the program wrote, in order.
    std::vector<TRequest> Requests;
    QByteArray Received;
    qint64 ReceivedBytes = 0;  // how many bytes the program wrote; never cleared
    qint64 SentBytes = 0;      // how many bytes went to the program
    qint64 ReplyTimeNs = 0;    // time spent making the replies
    // What whole-millisecond timers added to the replies' due times. A request's own timer is left
    // out: its reply is reckoned from the request's exact arrival, so the reply's line time takes it up.
    qint64 TimerRoundingNs = 0;
    int CountOf(quint8 cmd) const;
    // Bytes written to the program as they are (garbage, hand-made frames).
    void SendRaw(const QByteArray& bytes);
    void HangUp();

    // A frame as it goes on the line: start byte, escaped body, escaped checksum.
    static QByteArray Frame(quint8 seq, quint8 addr, quint8 cmd, const QByteArray& data);

signals:
    void RequestReceived(const TPanelEmulator::TRequest& request);
    void Unanswered(const TPanelEmulator::TRequest& request);
    void RecordStored(int node, const TEmuWrite& write);

private:
    struct TFaultStep {
        TFault Fault;
        int Times;
        int Param;
    };
    void onReadable();
    void takeByte(quint8 b);
    void take(TRequest r);
    // Writes `line` to the program, after its time on the line when paced.
    void send(const QByteArray& line, qint64 notBeforeNs);
    qint64 wireNs(qsizetype bytes) const;
    void handle(const TRequest& r);
    bool answer(TEmuPanel& panel, const TRequest& r, quint8& cmd, QByteArray& data);
    // A configuration record: stores it when its layout fits. False when r is none.
    bool takeWrite(TEmuPanel& panel, const TRequest& r, quint8& cmd);
    TFaultStep nextFault();
    // Cause-and-effect writes and reads; false when r is none of them.
    bool takeCE(TEmuPanel& panel, const TRequest& r, quint8& cmd, QByteArray& data);
    // The service requests (display, keys, event log, analogue values, LEDs, time); false when r
    // is none of them.
    bool serviceAnswer(TEmuPanel& p, const TRequest& r, quint8& cmd, QByteArray& data);
    // The attached-node (0x6B) and loop-protocol (0x40) requests; false when r is neither.
    bool detectionAnswer(const TEmuPanel& p, const TRequest& r, quint8& cmd, QByteArray& data) const;
    bool keepAliveAnswer(const TEmuPanel& p, const TRequest& r, quint8& cmd, QByteArray& data) const;
    static QByteArray panelRecordReply(const TEmuPanel& p);
    static QByteArray offsetReply(const TEmuPanel& p);
    static const TEmuWrite* localPoint(const TEmuPanel& p, const TRequest& r);
    static QByteArray localOutputReply(const TEmuPanel& p, const QByteArray& written);
    static QByteArray loopPointReply(const TEmuPanel& p, const TEmuWrite& point);
    static const TEmuWrite* ioRecord(const TEmuPanel& p, const TRequest& r);
    static bool networkRowReply(const TEmuPanel& p, const TRequest& r, QByteArray& data);
    static QByteArray moduleReply(const QByteArray& written);

    std::unique_ptr<TPseudoTerminal> m_pty;
    std::unique_ptr<TScriptedModem> m_modem;
    QSocketNotifier* m_notifier = nullptr;
    QElapsedTimer m_clock;
    std::deque<TFaultStep> m_faults;
    struct TFaultAt {
        quint8 Cmd;
        int Node;
        TFaultStep Step;
    };
    std::vector<TFaultAt> m_faultsAt;  // faults waiting for their request
    void startFaultsAt(const TRequest& r);
    void plug();
    // Receive side of the emulator's own frame reader.
    bool m_inFrame = false;
    bool m_escape = false;
    QByteArray m_body;
    // Pacing: when the frame being read started, its bytes so far, and when each direction of
    // the line is free again.
    int m_baud = 0;
    qint64 m_frameStartNs = 0;
    qsizetype m_frameWireBytes = 0;
    qint64 m_inFreeNs = 0;
    qint64 m_outFreeNs = 0;
    qint64 m_takenNs = 0;  // when the request being answered was in
};
