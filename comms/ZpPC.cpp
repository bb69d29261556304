#include "comms/ZpPC.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpPCRecords.h"
#include "platform/ApplicationObject.h"
#include "platform/ComPort.h"

TfrmPC* frmPC = nullptr;

namespace {
constexpr quint8 kStart = 0xDB;
constexpr quint8 kEscape = 0xBD;
constexpr quint8 kFrameComplete = 7;
constexpr int kTimeoutBarTickMs = 50;

void putEscaped(QByteArray& out, quint8 b, int& sum)
{
    if (b == kStart) {
        out.append(char(kEscape));
        out.append(char(0x01));
    } else if (b == kEscape) {
        out.append(char(kEscape));
        out.append(char(0x00));
    } else {
        out.append(char(b));
    }
    sum = (sum + b) & 0xFF;
}
}  // namespace

TfrmPC::TfrmPC(QWidget* parent) : QDialog(parent), tmrTimeout(new QTimer(this))
{
    setObjectName(QStringLiteral("frmPC"));
    setWindowTitle(QStringLiteral("Communications"));
    resize(616, 571);
    tmrTimeout->setObjectName(QStringLiteral("tmrTimeout"));
    tmrTimeout->setSingleShot(true);
    connect(tmrTimeout, &QTimer::timeout, this, &TfrmPC::tmrTimeoutTimer);
    SetLine(std::make_unique<TComPort>());
    BuildPages();
}

TfrmPC::~TfrmPC()
{
    AbortWait();
}

void TfrmPC::SetLine(std::unique_ptr<TPanelLine> line)
{
    FComPort = std::move(line);
    HookLine();
}

void TfrmPC::HookLine()
{
    if (!FComPort)
        return;
    connect(FComPort.get(), &TPanelLine::TriggerAvail, this, &TfrmPC::ComPortTriggerAvail);
    connect(FComPort.get(), &TPanelLine::LineClosed, this, &TfrmPC::WakeWait);
}

bool TfrmPC::OpenPort(int comNumber)
{
    if (auto* port = qobject_cast<TComPort*>(FComPort.get())) {
        if (port->IsOpen() && port->ComNumber == comNumber)
            return true;
        port->Close();
        port->ComNumber = comNumber;
    }
    return FComPort && FComPort->Open();
}

bool TfrmPC::OpenChosenPort() { return FPortIndex >= 0 && FPortIndex < PortChoices && OpenPort(FPortIndex + 1); }

void TfrmPC::ClosePort()
{
    if (FComPort)
        FComPort->Close();
    WakeWait();
}

bool TfrmPC::PortOpen() const { return FComPort && FComPort->IsOpen(); }

// ---------------------------------------------------------------------------------------------
// Sending

void TfrmPC::ClearRx() { FRxBuf.fill(0); }

bool TfrmPC::SendPacket(quint8 addr, quint8 cmd, const QByteArray& data)
{
    // One request at a time: a second one would take over the wait of the first. Data that do
    // not fit one frame are refused: a record cut short would be taken for a whole one. While the
    // modem hangs up, a byte inside its guard silences would cancel the escape and the call would
    // stay up.
    if (FWaitLoop || FHangingUp || data.size() > MaxFrameData)
        return false;
    ClearRx();
    FAborted = false;
    FSeq = FSeq + 1;
    if (FSeq > 255)
        FSeq = 1;
    FRxState = 0;
    RxEscapePending = false;
    if (!PortOpen())
        return true;
    const int len = int(data.size());
    QByteArray frame;
    frame.reserve(2 * (len + 5) + 1);
    frame.append(char(kStart));
    int sum = 0;
    putEscaped(frame, quint8(FSeq), sum);
    putEscaped(frame, addr, sum);
    putEscaped(frame, cmd, sum);
    putEscaped(frame, quint8(len), sum);
    for (int i = 0; i < len; ++i)
        putEscaped(frame, quint8(data[i]), sum);
    const int chk = sum;
    putEscaped(frame, quint8(chk), sum);
    emit FrameSeen(true, frame);
    FComPort->Write(frame);
    return true;
}

bool TfrmPC::SendString(quint8 addr, quint8 cmd, const QByteArray& prefix, int prefixLen, const QByteArray& text)
{
    QByteArray data = prefix.left(qBound(0, prefixLen, int(prefix.size())));
    data.append(text);
    return SendPacket(addr, cmd, data);
}

// ---------------------------------------------------------------------------------------------
// Receiving

void TfrmPC::ComPortTriggerAvail(int count)
{
    if (FDialling || FMonitorRecording)
        return;
    ComRx(count);
}

bool TfrmPC::IsIgnoredReplyCommand(quint8 cmd) { return cmd >= 0xE0 && cmd <= 0xEF; }

void TfrmPC::ComRx(int count)
{
    for (int i = 0; i < count; ++i) {
        quint8 b = 0;
        if (!FComPort || !FComPort->GetChar(b))
            break;
        // A complete frame stays as it is until the next send: whatever follows it (a repeat, a
        // late frame, noise) is read and dropped so that it cannot overwrite the reply.
        if (FRxState == kFrameComplete)
            continue;
        if (b == kStart) {
            FRxState = 1;
            RxEscapePending = false;
            continue;
        }
        if (RxEscapePending) {
            RxEscapePending = false;
            if (b == 0x00) {
                b = kEscape;
            } else if (b == 0x01) {
                b = kStart;
            } else {
                FRxState = 0;
                continue;
            }
        } else if (b == kEscape) {
            RxEscapePending = true;
            continue;
        }
        switch (FRxState) {
        case 1:
            if (b == quint8(FSeq) && b != quint8(FLastRxSeq)) {
                RxSeqBefore = FLastRxSeq;
                FLastRxSeq = FSeq;
                RxChecksum = b;
                FRxState = 2;
            } else {
                FRxState = 0;
            }
            break;
        case 2:
            FRxBuf[0] = b;
            RxChecksum = (RxChecksum + b) & 0xFF;
            FRxState = 3;
            break;
        case 3:
            if (IsIgnoredReplyCommand(b)) {
                // The panel's interim frames do not use up the reply's sequence number.
                FLastRxSeq = RxSeqBefore;
                FRxState = 0;
            } else {
                FRxBuf[1] = b;
                RxChecksum = (RxChecksum + b) & 0xFF;
                FRxState = 4;
            }
            break;
        case 4:
            FRxBuf[2] = b;
            RxWriteIndex = 3;
            RxFrameEnd = b + 3;
            if (b == 0) {
                FRxState = 6;
            } else {
                RxChecksum = (RxChecksum + b) & 0xFF;
                FRxState = 5;
            }
            break;
        case 5:
            RxChecksum = (RxChecksum + b) & 0xFF;
            if (RxWriteIndex < RxBufSize)
                FRxBuf[RxWriteIndex] = b;
            ++RxWriteIndex;
            if (RxWriteIndex >= RxFrameEnd)
                FRxState = 6;
            break;
        case 6:
            // A bad checksum abandons the frame: bytes that follow must not complete it.
            if (b == RxChecksum) {
                FRxState = kFrameComplete;
                emit FrameSeen(false, QByteArray(reinterpret_cast<const char*>(FRxBuf.data()), RxFrameEnd));
                WakeWait();
            } else {
                FRxState = 0;
            }
            break;
        default:
            break;
        }
    }
    if (frmTrans && frmTrans->isVisible())
        frmTrans->ShowPacketLamp();
}

// ---------------------------------------------------------------------------------------------
// Waiting

bool TfrmPC::StopRequested() const
{
    return FCancel || (frmNetFnd && (frmNetFnd->FStop || frmNetFnd->FSkip));
}

void TfrmPC::WatchStopButtons()
{
    if (frmTrans)
        connect(frmTrans, &TfrmTrans::CancelRequested, this, &TfrmPC::CancelOperation, Qt::UniqueConnection);
    if (frmNetFnd)
        connect(frmNetFnd, &TfrmNetFnd::StopOrSkipRequested, this, &TfrmPC::WakeWait, Qt::UniqueConnection);
}

void TfrmPC::WakeWait()
{
    if (FWaitLoop)
        FWaitLoop->quit();
}

void TfrmPC::tmrTimeoutTimer()
{
    FTimedOut = true;
    tmrTimeout->stop();
    WakeWait();
}

void TfrmPC::AbortWait()
{
    FRxState = kFrameComplete;
    FAborted = true;
    WakeWait();
}

// Once the application quits, every event loop returns at once and no time-out fires: a wait of
// the link ends as a Cancel ends it, and so does the operation that waits.
void TfrmPC::CancelIfQuitting()
{
    if (ApplicationQuitting())
        FCancel = true;
}

void TfrmPC::CancelOperation()
{
    // An end of programming is what leaves the panel running: it is not cut short.
    if (FRestarting)
        return;
    FCancel = true;
    AbortWait();
}

bool TfrmPC::WaitReply(int ms)
{
    // Nothing was sent during a hang-up; a wait here would hold the hang-up up until it ran out.
    if (FWaitLoop || FHangingUp)
        return false;
    WatchStopButtons();

    FTimedOut = false;
    tmrTimeout->start(qMax(ms, 0));
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer bar;
    if (frmTrans && frmTrans->isVisible()) {
        frmTrans->SetTimeoutRange(ms);
        connect(&bar, &QTimer::timeout, this, [&] {
            if (frmTrans && frmTrans->isVisible())
                frmTrans->SetTimeoutPosition(int(elapsed.elapsed()));
        });
        bar.start(kTimeoutBarTickMs);
    }

    QEventLoop loop;
    FWaitLoop = &loop;
    bool result = false;
    for (;;) {
        FWaiting = true;
        if (!PortOpen()) {
            FWaiting = false;
            break;
        }
        if (FAborted)
            break;
        if (FRxState == kFrameComplete) {
            result = true;
            break;
        }
        CancelIfQuitting();
        if (StopRequested() || FTimedOut)
            break;
        loop.exec();
    }
    FWaitLoop = nullptr;
    tmrTimeout->stop();
    emit WaitEnded();
    return result;
}

// ---------------------------------------------------------------------------------------------
// The reply

bool TfrmPC::HaveReply() const { return FRxState == kFrameComplete && !FAborted; }

QByteArray TfrmPC::ReplyData() const
{
    return QByteArray(reinterpret_cast<const char*>(FRxBuf.data()) + 3, FRxBuf[2]);
}

QByteArray TrimReply(const QByteArray& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && quint8(text[from]) <= ' ')
        ++from;
    while (to > from && quint8(text[to - 1]) <= ' ')
        --to;
    return text.mid(from, to - from);
}
