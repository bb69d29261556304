#include "tests/support/PanelEmulator.h"

#include <algorithm>

#include <QSocketNotifier>
#include <QTimer>

#include "comms/ZpPCRecords.h"
#include "tests/support/PacedTimer.h"
#include "tests/support/PseudoTerminal.h"

namespace {
constexpr quint8 START = 0xDB;
constexpr quint8 ESC = 0xBD;
constexpr quint8 ACK = 0x01;
constexpr quint8 NO_ANSWER = 0x00;
constexpr quint8 FIRE_BUSY = 0x3C;
constexpr int BLOCK = 140;  // device codes per loop-device reply
constexpr int kEmuNetworkRows = 64;  // a panel's network table, one row a node
constexpr int kEmuRepeaterType = 3;  // the panel type a display repeater identifies itself by

void escapeInto(QByteArray& line, quint8 b)
{
    if (b == START)
        line.append(char(ESC)).append(char(0x01));
    else if (b == ESC)
        line.append(char(ESC)).append(char(0x00));
    else
        line.append(char(b));
}

// Body = SEQ ADDR CMD LEN data, unescaped; the checksum is given separately so faults can spoil it.
QByteArray lineOf(const QByteArray& body, quint8 chk)
{
    QByteArray line(1, char(START));
    for (char c : body)
        escapeInto(line, quint8(c));
    escapeInto(line, chk);
    return line;
}

// A panel may report its version with a decimal comma.
double versionOf(const TEmuPanel& p) { return QByteArray(p.CommsVersion).replace(',', '.').toDouble(); }


quint8 sumOf(const QByteArray& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum += quint8(c);
    return quint8(sum);
}

QByteArray bodyOf(quint8 seq, quint8 addr, quint8 cmd, const QByteArray& data)
{
    QByteArray body;
    body.append(char(seq)).append(char(addr)).append(char(cmd)).append(char(quint8(data.size())));
    return body + data.left(255);
}

// How a panel takes a configuration record apart: the bytes before the text, the bytes of them
// that tell the record from others of its command, and the lengths the text may have at the
// panel's comms version (empty: any).
struct TWriteLayout {
    int Prefix = 0;
    int Identity = 0;
    std::vector<int> Lengths;
};

constexpr int NAC_SETTINGS_PREFIX = 7;
constexpr int MODULE_TEXT = 18;

QByteArray Bytes2(int a, int b)
{
    QByteArray out;
    out.append(char(quint8(a))).append(char(quint8(b)));
    return out;
}

bool writeLayout(quint8 cmd, double version, qsizetype dataSize, TWriteLayout& out)
{
    const bool from30 = version >= 3.0;
    switch (cmd) {
    case 0x0B: out = {0, 0, {4}}; return true;                                  // class B
    case 0x13: out = {0, 0, {version >= 4.9 ? 107 : version > 3.5 ? 142 : 160}}; return true;  // panel data
    case 0x14: out = {1, 1, {54}}; return true;                                 // local input
    case 0x15: out = {1, 1, from30 ? std::vector<int>{32} : std::vector<int>{26, 32}}; return true;  // local output
    case 0x16: out = {3, 2, {0}}; return true;                                  // device type
    case 0x17: out = {version >= 4.0 ? 4 : 3, 3, {from30 ? 94 : 88}}; return true;  // loop point
    case 0x18: out = {0, 0, {12}}; return true;                                 // time stamp
    case 0x19: out = {0, 0, {150}}; return true;                                // user messages
    case 0x28:                                                                  // I/O channel, NAC settings
        if (dataSize == NAC_SETTINGS_PREFIX + MODULE_TEXT)
            out = {NAC_SETTINGS_PREFIX, 1, {MODULE_TEXT}};
        else
            out = {2, 2, from30 ? std::vector<int>{85} : std::vector<int>{79, 85}};
        return true;
    case 0x2A: out = {1, 1, {MODULE_TEXT, 35}}; return true;                    // I/O module
    case 0x2B: out = {0, 0, {28}}; return true;                                 // network interface
    case 0x52: out = {2, 2, {40}}; return true;                                 // NAC channel name
    case 0x55: out = {0, 0, {20, 21, 22}}; return true;                         // panel options
    case 0x72: out = {0, 0, {7}}; return true;                                  // panel settings
    case 0xF1: case 0xF5: out = {0, 0, {}}; return true;                        // panel text and name
    default: return false;
    }
}
}  // namespace

QByteArray TEmuPanel::WriteKey(quint8 cmd, const QByteArray& identity) { return QByteArray(1, char(cmd)) + identity; }

const TEmuWrite* TEmuPanel::Written(quint8 cmd, const QByteArray& identity) const
{
    const auto it = Stored.find(WriteKey(cmd, identity));
    return it == Stored.end() ? nullptr : &it->second;
}

void TEmuPanel::SetRecord(quint8 cmd, const QByteArray& request, const QByteArray& reply)
{
    Records[QByteArray(1, char(cmd)) + request] = reply;
}

TPanelEmulator::TPanelEmulator(QObject* parent) : QObject(parent), m_pty(std::make_unique<TPseudoTerminal>())
{
    m_clock.start();
    plug();
}

void TPanelEmulator::plug()
{
    if (!m_pty->IsValid())
        return;
    m_notifier = new QSocketNotifier(m_pty->MasterFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TPanelEmulator::onReadable);
}

bool TPanelEmulator::Replug()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_pty = std::make_unique<TPseudoTerminal>();
    m_inFrame = false;
    plug();
    return IsValid();
}

TPanelEmulator::~TPanelEmulator() = default;

bool TPanelEmulator::IsValid() const { return m_pty->IsValid(); }

QString TPanelEmulator::DevicePath() const { return m_pty->SlavePath(); }

TEmuPanel& TPanelEmulator::AddPanel(int node)
{
    TEmuPanel p;
    p.Node = node;
    p.Name = "Panel " + QByteArray::number(node);
    Panels.push_back(p);
    return Panels.back();
}

TEmuPanel* TPanelEmulator::FindPanel(int node)
{
    for (TEmuPanel& p : Panels)
        if (p.Node == node)
            return &p;
    return nullptr;
}

void TPanelEmulator::Inject(TFault fault, int times, int param) { m_faults.push_back({fault, times, param}); }

void TPanelEmulator::InjectAt(quint8 cmd, int node, TFault fault, int times, int param)
{
    m_faultsAt.push_back({cmd, node, {fault, times, param}});
}

// A fault waiting for this request comes before any queued: it is this request's.
void TPanelEmulator::startFaultsAt(const TRequest& r)
{
    for (auto it = m_faultsAt.begin(); it != m_faultsAt.end();) {
        if (it->Cmd == r.Cmd && it->Node == r.Addr) {
            m_faults.push_front(it->Step);
            it = m_faultsAt.erase(it);
        } else {
            ++it;
        }
    }
}

void TPanelEmulator::ClearFaults()
{
    m_faults.clear();
    m_faultsAt.clear();
}

TPanelEmulator::TFaultStep TPanelEmulator::nextFault()
{
    if (m_faults.empty())
        return {TFault::None, 1, 0};
    TFaultStep step = m_faults.front();
    if (step.Times != Always && --m_faults.front().Times <= 0)
        m_faults.pop_front();
    return step;
}

int TPanelEmulator::CountOf(quint8 cmd) const
{
    int n = 0;
    for (const TRequest& r : Requests)
        n += r.Cmd == cmd;
    return n;
}

void TPanelEmulator::SendRaw(const QByteArray& bytes) { m_pty->Write(bytes); }

void TPanelEmulator::HangUp()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_pty->CloseLine();
}

QByteArray TPanelEmulator::Frame(quint8 seq, quint8 addr, quint8 cmd, const QByteArray& data)
{
    const QByteArray body = bodyOf(seq, addr, cmd, data);
    return lineOf(body, sumOf(body));
}

void TPanelEmulator::onReadable()
{
    QByteArray bytes = m_pty->ReadAvailable();
    Received += bytes;
    ReceivedBytes += bytes.size();
    if (m_modem) {
        QByteArray reply;
        bytes = m_modem->Take(bytes, reply);
        if (!reply.isEmpty())
            m_pty->Write(reply);
    }
    for (char c : bytes)
        takeByte(quint8(c));
}

TScriptedModem& TPanelEmulator::AttachModem(const TModemScript& script)
{
    m_modem = std::make_unique<TScriptedModem>(script);
    return *m_modem;
}

void TPanelEmulator::DropCarrier()
{
    if (m_modem && m_modem->Connected())
        m_pty->Write(m_modem->DropCarrier());
}

qint64 TPanelEmulator::Now() const { return m_clock.nsecsElapsed(); }

qint64 TPanelEmulator::wireNs(qsizetype bytes) const
{
    constexpr qint64 kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
    return m_baud > 0 ? bytes * kBitsPerByte * 1000000000LL / m_baud : 0;
}

void TPanelEmulator::takeByte(quint8 b)
{
    ++m_frameWireBytes;
    if (b == START) {
        m_inFrame = true;
        m_escape = false;
        m_body.clear();
        m_frameStartNs = Now();
        m_frameWireBytes = 1;
        return;
    }
    if (!m_inFrame)
        return;
    if (m_escape) {
        m_escape = false;
        if (b > 1) {
            m_inFrame = false;
            return;
        }
        b = b == 0 ? ESC : START;
    } else if (b == ESC) {
        m_escape = true;
        return;
    }
    m_body.append(char(b));
    if (m_body.size() < 5 || m_body.size() < 5 + quint8(m_body[3]))
        return;
    m_inFrame = false;
    const QByteArray content = m_body.left(m_body.size() - 1);
    if (sumOf(content) != quint8(m_body.back()))
        return;  // a panel ignores a frame with a bad checksum
    TRequest r;
    r.Seq = quint8(content[0]);
    r.Addr = quint8(content[1]);
    r.Cmd = quint8(content[2]);
    r.Data = content.mid(4);
    if (m_baud <= 0) {
        take(r);
        return;
    }
    // The frame is in once its last byte has crossed the line, after whatever was still on it.
    m_inFreeNs = std::max(m_inFreeNs, m_frameStartNs) + wireNs(m_frameWireBytes);
    const qint64 waitNs = m_inFreeNs - Now();
    if (waitNs <= 0)
        take(r);
    else
        QTimer::singleShot(PacedTimerMs(waitNs), Qt::PreciseTimer, this, [this, r] { take(r); });
}

void TPanelEmulator::take(TRequest r)
{
    // Paced, the reply starts when the request was in, not when the timer came round to it.
    m_takenNs = m_baud > 0 ? m_inFreeNs : Now();
    r.AtNs = m_takenNs;
    Requests.push_back(r);
    startFaultsAt(r);
    emit RequestReceived(r);
    const qint64 start = Now();
    handle(r);
    ReplyTimeNs += Now() - start;
}

void TPanelEmulator::send(const QByteArray& line, qint64 notBeforeNs)
{
    SentBytes += line.size();
    if (m_baud <= 0) {
        m_pty->Write(line);
        return;
    }
    m_outFreeNs = std::max(m_outFreeNs, notBeforeNs) + wireNs(line.size());
    const qint64 waitNs = m_outFreeNs - Now();
    if (waitNs <= 0)
        m_pty->Write(line);
    else
        QTimer::singleShot(PacedTimerMs(waitNs, TimerRoundingNs), Qt::PreciseTimer, this,
                           [this, line] { m_pty->Write(line); });
}

void TPanelEmulator::handle(const TRequest& r)
{
    TEmuPanel* panel = Panels.empty() ? nullptr : r.Addr == AttachedAddress ? &Panels.front() : FindPanel(r.Addr);
    if (!panel) {
        emit Unanswered(r);  // nobody on the network has that number
        return;
    }
    quint8 cmd = NO_ANSWER;
    QByteArray data;
    if (!answer(*panel, r, cmd, data)) {
        cmd = NO_ANSWER;
        data.clear();
    }
    quint8 addr = quint8(panel->Node);
    quint8 seq = r.Seq;
    const TFaultStep f = nextFault();
    switch (f.Fault) {
    case TFault::Drop:
    case TFault::Silent: emit Unanswered(r); return;
    case TFault::StaleSeq: seq = seq == 1 ? 255 : quint8(seq - 1); break;
    case TFault::WrongNode: addr = f.Param ? quint8(f.Param) : quint8(addr + 1); break;
    case TFault::WrongCommand: cmd = f.Param ? quint8(f.Param) : quint8(r.Cmd + 1); break;
    case TFault::AnswerZero: cmd = NO_ANSWER, data.clear(); break;
    case TFault::Answer3C: cmd = FIRE_BUSY, data.clear(); break;
    default: break;
    }
    QByteArray body = bodyOf(seq, addr, cmd, data);
    quint8 chk = sumOf(body);
    if (f.Fault == TFault::BadChecksum)
        chk = quint8(chk + 1);
    if (f.Fault == TFault::CorruptByte) {
        const int i = f.Param < 0 || f.Param >= body.size() ? int(body.size()) - 1 : f.Param;
        body[i] = char(quint8(body[i]) ^ 0x55);
    }
    QByteArray line = lineOf(body, chk);
    switch (f.Fault) {
    case TFault::Delay:
        QTimer::singleShot(f.Param, this, [this, line] { send(line, Now()); });
        return;
    case TFault::Interim:
        send(Frame(seq, addr, f.Param ? quint8(f.Param) : quint8(0xE1), QByteArray()), m_takenNs);
        break;
    case TFault::CutLine:
        send(line.left(line.size() / 2), m_takenNs);
        HangUp();
        return;
    default: break;
    }
    send(line, m_takenNs);
}

// The panel's answer to one request: the reply command and its data. False: no answer (command 0).
bool TPanelEmulator::answer(TEmuPanel& p, const TRequest& r, quint8& cmd, QByteArray& data)
{
    auto text = [&](const QByteArray& value) {
        cmd = r.Cmd;
        data = value;
        return !value.isEmpty();
    };
    if (detectionAnswer(p, r, cmd, data))
        return cmd != NO_ANSWER;
    if (keepAliveAnswer(p, r, cmd, data))
        return true;
    if (serviceAnswer(p, r, cmd, data))
        return cmd != NO_ANSWER;
    if (takeWrite(p, r, cmd))
        return cmd == ACK;
    if (!p.Records.count(QByteArray(1, char(r.Cmd)) + r.Data) && takeCE(p, r, cmd, data))
        return cmd != NO_ANSWER;
    if (r.Cmd == 0x12 && r.Data.size() >= 3 && !p.Records.count(QByteArray(1, char(r.Cmd)) + r.Data)) {
        if (const TEmuWrite* point = p.Written(0x17, r.Data.left(3)))
            return text(loopPointReply(p, *point));
    }
    if (const TEmuWrite* module = ioRecord(p, r)) {
        if (r.Cmd == 0x4F) {
            cmd = r.Cmd;
            data = module->Prefix.mid(1);
            return true;
        }
        return text(r.Cmd == 0x29 ? moduleReply(module->Text) : module->Text);
    }
    if (r.Cmd == 0x29 && r.Data.size() == 1 && !p.Records.count(QByteArray(1, char(r.Cmd)) + r.Data))
        return text("000" + QByteArray(15, ' '));  // no module at that address
    if (const TEmuWrite* point = localPoint(p, r))
        return text(r.Cmd == 0x10 ? localOutputReply(p, point->Text) : point->Text);
    if (r.Cmd == 0x2C && networkRowReply(p, r, data)) {
        cmd = r.Cmd;
        return true;
    }
    switch (r.Cmd) {
    case 0x0A: {  // class B read, from the class B record written last
        const TEmuWrite* classB = p.Written(0x0B);
        if (!classB)
            return false;
        cmd = r.Cmd;
        data.append(char(classB->Text.left(2).toInt())).append(char(classB->Text.mid(2, 2).toInt()));
        data.append(char(p.AlarmVerification));
        return true;
    }
    case 0x02:
        cmd = ACK;
        data.append(char(p.PanelType >> 8)).append(char(p.PanelType & 0xFF));
        return true;
    case 0x03:
        if (p.FireEvent) {
            cmd = FIRE_BUSY;
            return true;
        }
        p.ProgramMode = true;
        cmd = ACK;
        return true;
    case 0xD0:
        p.VirtualPanelTable = r.Data;
        cmd = ACK;
        return true;
    case 0x04:
        p.ProgramMode = false;
        cmd = ACK;
        return true;
    case 0x05: return text(p.PanelRecord.isEmpty() ? panelRecordReply(p) : p.PanelRecord);
    case 0x07: return text(p.Name);
    case 0x08: return text(p.Clock);
    case 0x1A:
        cmd = r.Cmd;
        data = p.Lite ? QByteArray(3, '\0') : QByteArray(1, '\0');
        return true;
    case 0x20: {
        const TEmuWrite* messages = p.Written(0x19);
        return text(p.UserMessages.isEmpty() && messages ? messages->Text : p.UserMessages);
    }
    case 0xD2: return text(p.VirtualPanelTable);
    case 0x2D: return text(p.ProtocolVersion);
    case 0x2E: return text(p.CommsVersion);
    case 0x73: return text(p.OffsetAndCodes.isEmpty() ? offsetReply(p) : p.OffsetAndCodes);
    // A display repeater's text and name: those set by the test, else those written to it.
    case 0xF4: return text(p.InterfaceName.isEmpty() && p.Written(0xF1) ? p.Written(0xF1)->Text : p.InterfaceName);
    case 0xF6: return text(p.InterfaceLabel.isEmpty() && p.Written(0xF5) ? p.Written(0xF5)->Text : p.InterfaceLabel);
    case 0x11: {
        if (r.Data.size() < 2)
            return false;
        const int loop = quint8(r.Data[0]);
        const int address = quint8(r.Data[1]);
        // A device set by the test, else the device type written to the panel.
        auto codeAt = [&](int a) {
            const auto it = p.Devices.find({loop, a});
            if (it != p.Devices.end())
                return char(it->second);
            const TEmuWrite* written = p.Written(0x16, Bytes2(loop, a));
            return char(written && written->Prefix.size() > 2 ? quint8(written->Prefix[2]) : 255);
        };
        cmd = r.Cmd;
        if (versionOf(p) < 4) {
            data.append(codeAt(address));
            return true;
        }
        // One code per address for the half of the loop that holds the asked address.
        const int first = address <= BLOCK ? 1 : BLOCK + 1;
        for (int a = first; a < first + std::min(BLOCK, p.DeviceBlockLength); ++a)
            data.append(codeAt(a));
        return true;
    }
    default: {
        const auto it = p.Records.find(QByteArray(1, char(r.Cmd)) + r.Data);
        if (it == p.Records.end())
            return false;
        cmd = r.Cmd;
        data = it->second;
        return true;
    }
    }
}

bool TPanelEmulator::detectionAnswer(const TEmuPanel& p, const TRequest& r, quint8& cmd, QByteArray& data) const
{
    constexpr quint8 ATTACHED_NODE = 0x6B, LOOP_PROTOCOL = 0x40;
    if (r.Cmd == ATTACHED_NODE) {
        cmd = !Panels.empty() && &p == &Panels.front() ? ACK : NO_ANSWER;
        return true;
    }
    if (r.Cmd == LOOP_PROTOCOL) {
        cmd = p.LoopProtocol < 0 ? NO_ANSWER : r.Cmd;
        if (p.LoopProtocol >= 0)
            data.append(char(p.LoopProtocol));
        return true;
    }
    return false;
}

// A dial-up call's keep-alive: acknowledged, or answered with the busy status and a byte of data
// when the panel ends the call.
bool TPanelEmulator::keepAliveAnswer(const TEmuPanel& p, const TRequest& r, quint8& cmd, QByteArray& data) const
{
    constexpr quint8 KEEP_ALIVE = 0x56;
    if (r.Cmd != KEEP_ALIVE)
        return false;
    cmd = p.EndsCall ? FIRE_BUSY : ACK;
    if (p.EndsCall)
        data.append(char(1));
    return true;
}

// The panel record as a panel reports it (0x05), from the panel data and options written to it:
// name, text, the day times (above 4.9 the hour masks, as three-digit numbers), the 31 characters
// from the calibration hour to the access codes, the entry count, a filler of 12, then the tones
// and option characters of the options record (before 4.0 those the panel data carried). A panel
// of 4.9 itself takes hour masks but reports day times, which it was never given: all 0.
QByteArray TPanelEmulator::panelRecordReply(const TEmuPanel& p)
{
    const TEmuWrite* data = p.Written(0x13);
    if (!data)
        return {};
    const QByteArray& t = data->Text;
    const bool hourMasks = t.size() == 107;
    QByteArray out = t.left(55);
    int at = 55;
    if (hourMasks && versionOf(p) > 4.9) {
        for (int i = 0; i < 21; ++i)
            out += QByteArray::number(quint8(t[at + i])).rightJustified(3, '0');
        at += 21;
    } else if (hourMasks) {
        out += QByteArray(56, '0');
        at += 21;
    } else {
        out += t.mid(at, 56);
        at += 56;
    }
    using namespace PanelRecordReply;
    out += t.mid(at, SettingsWidth);
    at += SettingsWidth;
    out += QByteArray::number(p.EntryCount >= 0 ? p.EntryCount : int(p.CEEntries.size()))
               .rightJustified(EntryCountWidth, '0');
    out += QByteArray(TonesFrom - SettingsWidth - EntryCountWidth, ' ');
    const TEmuWrite* options = p.Written(0x55);
    out += options ? options->Text : t.mid(at);
    return out;
}

// The local input (0x14) or output (0x15) written for the index a read (0x09, 0x10) asks, unless
// the test set a reply of its own.
const TEmuWrite* TPanelEmulator::localPoint(const TEmuPanel& p, const TRequest& r)
{
    if ((r.Cmd != 0x09 && r.Cmd != 0x10) || r.Data.isEmpty() || p.Records.count(QByteArray(1, char(r.Cmd)) + r.Data))
        return nullptr;
    return p.Written(r.Cmd == 0x09 ? 0x14 : 0x15, r.Data.left(1));
}

// A local output as a panel reports it: from 3.0 the LED colour moves from after the pre-alarm
// flag to the end, behind the alert, technical-alarm and security flags.
QByteArray TPanelEmulator::localOutputReply(const TEmuPanel& p, const QByteArray& written)
{
    constexpr int LED_AT = 24;
    if (p.CommsVersion.toDouble() < 3.0 || written.size() < LED_AT + 2)
        return written;
    return written.left(LED_AT) + written.mid(LED_AT + 2) + written.mid(LED_AT, 2);
}

// A loop point as a panel reports it (0x12): the flags up to the output type, the location text,
// from 3.0 the alert, technical-alarm and security flags after it, and from 4.0 for sub-address 0
// the part of the device the point's prefix named, as two digits.
QByteArray TPanelEmulator::loopPointReply(const TEmuPanel& p, const TEmuWrite& point)
{
    constexpr int FLAGS_END = 48, ALARM_FLAGS = 6;
    const QByteArray& t = point.Text;
    const bool alarmFlags = t.size() == 94;
    QByteArray out = t.left(FLAGS_END) + t.mid(FLAGS_END + (alarmFlags ? ALARM_FLAGS : 0));
    if (alarmFlags)
        out += t.mid(FLAGS_END, ALARM_FLAGS);
    if (p.CommsVersion.toDouble() >= 4.0 && point.Prefix.size() > 3 && point.Prefix[2] == 0)
        out += QByteArray::number(quint8(point.Prefix[3])).rightJustified(2, '0');
    return out;
}

// A network row (0x2C) from the interface records written (0x2B), unless the test set a reply of
// its own; false past the table. A panel's row i is node i + 1's, every node's row there (a node
// never written has zeros); a display repeater's row i is node i's, with the masks in its own
// order (process, buzzer, log, print, display), and its row 0 holds zeros.
bool TPanelEmulator::networkRowReply(const TEmuPanel& p, const TRequest& r, QByteArray& data)
{
    if (r.Data.isEmpty() || p.Records.count(QByteArray(1, char(r.Cmd)) + r.Data))
        return false;
    const int row = quint8(r.Data[0]);
    const bool repeater = p.PanelType == kEmuRepeaterType;
    const int node = repeater ? row : row + 1;
    if (node > kEmuNetworkRows)
        return false;
    const TEmuWrite* written = node >= 1 ? p.Written(0x2B, QByteArray(1, char(node))) : nullptr;
    QByteArray masks = written ? written->Text.mid(8, 20) : QByteArray(20, '0');
    if (repeater)
        masks = masks.mid(0, 4) + masks.mid(16, 4) + masks.mid(8, 4) + masks.mid(12, 4) + masks.mid(4, 4);
    data = QByteArray::number(row).rightJustified(4, '0') + masks;
    return true;
}

// The I/O module (0x2A), channel (0x28) or type-2 settings (0x28 with 0xFF) written for what a
// read (0x29, 0x27, 0x4F) asks, unless the test set a reply of its own.
const TEmuWrite* TPanelEmulator::ioRecord(const TEmuPanel& p, const TRequest& r)
{
    if (r.Data.isEmpty() || p.Records.count(QByteArray(1, char(r.Cmd)) + r.Data))
        return nullptr;
    switch (r.Cmd) {
    case 0x29: return p.Written(0x2A, r.Data.left(1));
    case 0x27: return r.Data.size() < 2 ? nullptr : p.Written(0x28, r.Data.left(2));
    case 0x4F: return p.Written(0x28, r.Data.left(1) + QByteArray(1, char(0xFF)));
    default: return nullptr;
    }
}

// A module as a panel reports it (0x29): a type-16 module's mode is three digits there and its
// settings follow one place further on.
QByteArray TPanelEmulator::moduleReply(const QByteArray& written)
{
    constexpr int MODE_AT = 20, SETTINGS_LENGTH = 35;
    if (written.size() != SETTINGS_LENGTH)
        return written;
    return written.left(MODE_AT) + "0" + written.mid(MODE_AT);
}

// Loop offset and zone-indicator values as bytes (0x73), from the panel settings written. The
// offset's two digits are two bytes, its tens and its units: the reader runs the decimal forms of
// the bytes together and takes the first two characters, which then give back every offset from
// 0 to 99.
QByteArray TPanelEmulator::offsetReply(const TEmuPanel& p)
{
    const TEmuWrite* settings = p.Written(0x72);
    if (!settings)
        return {};
    const QByteArray& t = settings->Text;
    const int offset = t.left(2).toInt(), code2 = t.mid(2, 2).toInt(), code3 = t.mid(4, 3).toInt();
    QByteArray out;
    out.append(char(offset / 10)).append(char(offset % 10));
    out.append(char(code2 >> 8)).append(char(code2 & 0xFF)).append(char(code3 >> 8)).append(char(code3 & 0xFF));
    return out;
}

bool TPanelEmulator::takeWrite(TEmuPanel& p, const TRequest& r, quint8& cmd)
{
    TWriteLayout layout;
    if (!writeLayout(r.Cmd, versionOf(p), r.Data.size(), layout))
        return false;
    cmd = NO_ANSWER;
    if (r.Data.size() < layout.Prefix)
        return true;
    TEmuWrite w;
    w.Cmd = r.Cmd;
    w.Prefix = r.Data.left(layout.Prefix);
    w.Text = r.Data.mid(layout.Prefix);
    const bool fits = layout.Lengths.empty() ||
                      std::find(layout.Lengths.begin(), layout.Lengths.end(), int(w.Text.size())) != layout.Lengths.end();
    if (!fits)
        return true;
    QByteArray identity = w.Prefix.left(layout.Identity);
    if (r.Cmd == 0x28 && layout.Prefix == NAC_SETTINGS_PREFIX)
        identity.append(char(0xFF));
    if (r.Cmd == 0x2B)
        identity = QByteArray(1, char(w.Text.left(4).toInt()));
    if (r.Cmd == 0x18)
        p.Clock = w.Text;
    p.Stored[TEmuPanel::WriteKey(r.Cmd, identity)] = w;
    emit RecordStored(p.Node, w);
    cmd = ACK;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Cause-and-effect entries

TEmuCEEntry* TEmuPanel::CEEntry(int kind, int recNo)
{
    for (TEmuCEEntry& e : CEEntries)
        if (e.Kind == kind && e.RecNo == recNo)
            return &e;
    return nullptr;
}

namespace {
constexpr int CE_SHORT_HEADER = 64;
constexpr int CE_LONG_HEADER = 72;
constexpr int CE_TIME_AT = 52;   // the header's fourth field: a duration in minutes, or nothing
constexpr int CE_RECNO_AT = 58;
constexpr int CE_DELAY_AT = 64;  // a long header's delay in minutes, then its tone
constexpr int CE_ACTION_KIND = 1;
constexpr int CE_MODE_KIND = 6;

bool digits(const QByteArray& text, int& value)
{
    bool ok = !text.isEmpty();
    for (char c : text)
        ok = ok && ((c >= '0' && c <= '9') || c == '-');
    value = ok ? text.toInt(&ok) : 0;
    return ok;
}

// The widths of an item's fields after its two-digit code; padding: characters "0" that follow.
std::vector<int> itemWidths(int code, int kind, bool effects, double version, int& padding)
{
    padding = 0;
    if (code == 58)
        return std::vector<int>(kind == CE_MODE_KIND ? 5 : 8, 3);
    if (code == 57 || code == 59) {
        padding = 16;
        return {3};
    }
    if (code == 0 && kind == CE_MODE_KIND && effects)
        return {3, 3, 3, 3, 3, 3, 1, 1};
    return std::vector<int>(version >= 4.9 ? 5 : 4, 3);
}

// The items of an address record, or false when they do not fill it exactly.
bool splitItems(const QByteArray& text, int count, int kind, bool effects, double version,
                std::vector<TEmuCEItem>& items)
{
    qsizetype at = 0;
    for (int n = 0; n < count; ++n) {
        TEmuCEItem item;
        if (!digits(text.mid(at, 2), item.Code) || text.mid(at, 2).size() != 2)
            return false;
        at += 2;
        int padding = 0;
        for (int width : itemWidths(item.Code, kind, effects, version, padding)) {
            int v = 0;
            if (text.mid(at, width).size() != width || !digits(text.mid(at, width), v))
                return false;
            item.Fields.push_back(v);
            at += width;
        }
        if (text.mid(at, padding) != QByteArray(padding, '0'))
            return false;
        at += padding;
        items.push_back(item);
    }
    return at == text.size();
}

QByteArray number(int value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }
}  // namespace

TEmuCETimes TEmuCEEntry::Times() const
{
    const auto field = [this](int at, int width) { return Header.size() >= at + width ? Header.mid(at, width).toInt() : 0; };
    constexpr int kSecondsPerMinute = 60;
    switch (Kind) {
    case CE_ACTION_KIND:
        return {field(CE_DELAY_AT, 6) * kSecondsPerMinute, field(CE_TIME_AT, 6) * kSecondsPerMinute, field(CE_DELAY_AT + 6, 2)};
    case CE_MODE_KIND: return {field(CE_TIME_AT, 6) * kSecondsPerMinute, 0, 0};
    default: return {};  // a disablement's or test's fourth field is its absent count, a group's 0
    }
}

bool TPanelEmulator::takeCE(TEmuPanel& p, const TRequest& r, quint8& cmd, QByteArray& data)
{
    const QByteArray& t = r.Data;
    int kind = 0, recNo = 0, count = 0;
    switch (r.Cmd) {
    case 0x21: {
        cmd = NO_ANSWER;
        if ((t.size() != CE_SHORT_HEADER && t.size() != CE_LONG_HEADER) || !digits(t.left(2), kind) ||
            !digits(t.mid(58, 6), recNo))
            return true;
        TEmuCEEntry* e = p.CEEntry(kind, recNo);
        if (!e)
            e = &p.CEEntries.emplace_back();
        // A header sent again starts the entry over.
        *e = TEmuCEEntry{kind, recNo, t, {}, {}};
        cmd = ACK;
        return true;
    }
    case 0x22:
    case 0x23: {
        cmd = NO_ANSWER;
        std::vector<TEmuCEItem> items;
        if (!digits(t.left(2), kind) || !digits(t.mid(2, 6), recNo) || !digits(t.mid(8, 2), count))
            return true;
        TEmuCEEntry* e = p.CEEntry(kind, recNo);
        if (!e || count < 1 || count > 5 ||
            !splitItems(t.mid(10), count, kind, r.Cmd == 0x23, versionOf(p), items))
            return true;
        auto& side = r.Cmd == 0x22 ? e->Causes : e->Effects;
        side.insert(side.end(), items.begin(), items.end());
        cmd = ACK;
        return true;
    }
    case 0x24:
    case 0x25:
    case 0x26: {
        cmd = NO_ANSWER;
        if (t.size() != 2)
            return true;
        const int index = quint8(t[0]) * 256 + quint8(t[1]);
        int next = 1;
        for (std::size_t i = 0; i < p.CEEntries.size(); ++i) {
            const TEmuCEEntry& e = p.CEEntries[i];
            const int causes = next, effects = next + int(e.Causes.size());
            next = effects + int(e.Effects.size());
            if (r.Cmd == 0x24 && int(i) == index) {
                const TEmuCETimes times = e.Times();
                data = e.Header.left(CE_TIME_AT) + number(times.First, 6) +
                       e.Header.mid(CE_RECNO_AT, CE_SHORT_HEADER - CE_RECNO_AT) + number(causes, 6) +
                       number(effects - 1, 6) + number(effects, 6) + number(next - 1, 6) + number(times.Second, 6) +
                       number(times.Tone, 2);
                cmd = r.Cmd;
                return true;
            }
            const int first = r.Cmd == 0x25 ? causes : effects;
            const auto& side = r.Cmd == 0x25 ? e.Causes : e.Effects;
            if (r.Cmd != 0x24 && index >= first && index < first + int(side.size())) {
                const TEmuCEItem& item = side[std::size_t(index - first)];
                data = number(item.Code, 3);
                for (int f : item.Fields)
                    data += number(f, 3);
                cmd = r.Cmd;
                return true;
            }
        }
        return true;
    }
    default: return false;
    }
}
