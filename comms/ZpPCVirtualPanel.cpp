// The virtual panel: the panel's display polled into the display box, its keys, its LEDs with
// their blinking, and the two small services beside it: the panel's time and the page change
// that stops whatever runs.
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "comms/ZpListFile.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "model/TextCodec.h"
#include "model/TimeStamp.h"
#include "platform/ComPort.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"

namespace {
constexpr quint8 kDisplay = 0xF9;
constexpr quint8 kDisplayAlt = 0xFC;   // the display's other answer
constexpr quint8 kNothingShown = 0xFF;
constexpr quint8 kEndOfLine = 0xFD;
constexpr quint8 kCursorMark = 0xFE;
constexpr quint8 kLeds = 0xF7;
constexpr quint8 kSetTime = 0x58;
constexpr int kLedCount = 20;
const QColor kLcdRunning(0x00, 0xFF, 0x00);
const QColor kLcdStopped(0x80, 0x80, 0x00);

// Help, Function One and Function Two are held while the mouse button is down; every other key
// is one press sent when the button is let go.
bool isHeldKey(int key) { return key == 'H' || key == 'Z' || key == 'X'; }
}  // namespace

void TfrmPC::cmdVPanelClick()
{
    if (FVPanelRunning)
        StopVirtualPanel();
    else
        StartVirtualPanel();
}

void TfrmPC::StartVirtualPanel()
{
    if (FVPanelRunning)
        return;
    if (!PortOpen()) {
        // The cable's port closes when its device goes (the line hung up, the adapter pulled). With
        // a panel chosen it is opened again, and a port that will not open is the reason given. A
        // dial-up call gone with its port leaves no panel chosen.
        if (FModem || cmbVPanel->currentIndex() < 0) {
            MessageDlg(QStringLiteral("Please select a network panel"), TMsgDlgType::mtInformation, mbOK, this);
            return;
        }
        if (!OpenChosenPort()) {
            ShowPortOpenFailed(this);
            return;
        }
    }
    if (cmbVPanel->count() == 0)
        ScanNetwork();
    if (cmbVPanel->currentIndex() < 0) {
        MessageDlg(QStringLiteral("Please select a network panel"), TMsgDlgType::mtInformation, mbOK, this);
        if (pgcMain->currentWidget() == tabVirtualPanel)
            cmbVPanel->setFocus();
        return;
    }
    bool ok = false;
    const int node = ServiceEntryNode(cmbVPanel, ok);
    if (!ok)
        return;
    FVPanelNode = node;
    ++FVPanelRun;
    FDisplayMisses = 0;
    PaintDisplay(true);
    if (IsDialUpConnected())
        shp->show();
    FVPanelRunning = true;
    cmdVPanel->setText(QStringLiteral("&Stop"));
    ShowVPanelPicture(vpPolling);
    tmrLED->start();
    if (FVPanelNode == FAttachedNode) {
        lblcon->show();
        tmrDisplay->setInterval(FDialling ? DisplayIntervals.Dialling : DisplayIntervals.Attached);
    } else {
        tmrDisplay->setInterval(DisplayIntervals.Other);
    }
    tmrDisplay->start();
    // A start clicked while an earlier request still waits (a poll of the run just stopped, a
    // key, the LEDs), or while the modem hangs up, cannot send now; its poll goes out once that
    // wait is over, or the window closes with the hang-up.
    if (IsWaiting() || FHangingUp) {
        FFirstPollPending = true;
        return;
    }
    FirstPoll();
}

void TfrmPC::FirstPollWhenFree()
{
    if (FFirstPollPending && FVPanelRunning && !IsWaiting() && !FHangingUp) {
        FFirstPollPending = false;
        FirstPoll();
    }
}

void TfrmPC::FirstPoll()
{
    const int run = FVPanelRun;
    const bool ok = RefreshDisplay();
    if (run != FVPanelRun)
        return;  // stopped while it waited: a later start polls for itself
    if (!ok) {
        if (IsDialUpConnected())
            ConnectionLost();
        else
            PanelLostOnCable();
        return;
    }
    if (FVPanelRunning && !IsDialUpConnected())
        UpdateLeds(FVPanelNode);
}

void TfrmPC::PanelLostOnCable()
{
    StopVirtualPanel();
    MessageDlg(QStringLiteral("Connection to Panel Lost!"), TMsgDlgType::mtWarning, mbOK, this);
}

void TfrmPC::StopVirtualPanel()
{
    // The display of a stopped panel is of no use: its poll's wait ends now rather than hold the
    // link for its full time.
    if (FPollWaiting)
        AbortWait();
    FFirstPollPending = false;
    ++FVPanelRun;
    lblcon->hide();
    tmrLED->stop();
    tmrDisplay->stop();
    FVPanelRunning = false;
    cmdVPanel->setText(QStringLiteral("&Start"));
    ShowVPanelPicture(vpIdle);
    PaintDisplay(false);
    SetDisplayLines(QStringList(DisplayRows, QStringLiteral(" ")));
    FLedFlashing.fill(false);
    for (int i = 0; i < kLedCount; ++i)
        PaintLed(i, Qt::black);
    shp->hide();
}

void TfrmPC::ShowVPanelPicture(TVPanelPicture picture) { cmdVPanel->setIcon(FVPanelPictures[size_t(picture)]); }

void TfrmPC::PaintDisplay(bool running)
{
    FDisplayGreen = running;
    const QColor c = running ? kLcdRunning : kLcdStopped;
    txtLCD->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: black; }").arg(c.name()));
}

void TfrmPC::SetDisplayLines(const QStringList& lines) { txtLCD->setPlainText(lines.join(QLatin1Char('\n'))); }

void TfrmPC::tmrDisplayTimer()
{
    // One request at a time: a tick that finds another request waiting, or its own previous tick
    // still running, lets its turn pass.
    // The start's own first poll goes before any tick's.
    if (FDisplayBusy || IsWaiting() || FFirstPollPending)
        return;
    FDisplayBusy = true;
    const int run = FVPanelRun;
    ShowVPanelPicture(vpPolling);
    const bool ok = RefreshDisplay();
    if (run != FVPanelRun) {
        // Stopped, and perhaps started again, while the poll waited: the rest is the new run's.
        FDisplayBusy = false;
        return;
    }
    if (!IsDialUpConnected() && FVPanelRunning) {
        // A display that no longer comes must not stand for the panel's: the misses that end a
        // modem's call end the polling over the cable too.
        FDisplayMisses = ok ? 0 : FDisplayMisses + 1;
        if (FDisplayMisses >= LostAfterMisses) {
            FDisplayBusy = false;
            PanelLostOnCable();
            return;
        }
    } else if (!ok && pgcMain->currentWidget() == tabVirtualPanel && FVPanelRunning) {
        ConnectionLost();
    }
    ShowVPanelPicture(FVPanelRunning ? vpPolled : vpIdle);
    // A panel that left its display unanswered would only keep its LEDs waiting as long.
    if (ok && FVPanelRunning && !IsDialUpConnected() && !IsWaiting())
        UpdateLeds(FVPanelNode);
    // The dial-up link keeps its connection alive between the polls.
    if (FVPanelRunning && IsDialUpConnected() && !IsWaiting())
        KeepAlive();
    FDisplayBusy = false;
}

bool TfrmPC::RefreshDisplay()
{
    if (!FVPanelRunning)
        return false;
    if (IsDialUpConnected()) {
        if (!tmrDisplay->isActive())
            return true;
        tmrDisplay->stop();
        PollDisplay();
        if (FVPanelRunning)
            tmrDisplay->start();
        return true;
    }
    return PollDisplay() || !tmrDisplay->isActive();
}

bool TfrmPC::PollDisplay()
{
    if (!FVPanelRunning)
        return true;
    if (!PortOpen())
        return false;
    // A poll that could not go out is no answer from the panel.
    if (!SendPacket(quint8(FVPanelNode), kDisplay, QByteArray(1, '\0')))
        return false;
    const int run = FVPanelRun;
    FPollWaiting = true;
    const bool replied = WaitReply(Timeouts.Long) && HaveReply();
    FPollWaiting = false;
    if (!replied || run != FVPanelRun)
        return false;
    const quint8 cmd = ReplyCommand();
    if (cmd != kDisplay && cmd != kDisplayAlt)
        return true;
    const QByteArray data = ReplyData();
    if (!data.isEmpty() && quint8(data[0]) == kNothingShown) {
        if (FDisplayGreen)
            SetDisplayLines(QStringList(DisplayRows, QString(DisplayColumns, QLatin1Char('X'))));
        return true;
    }
    SetDisplayLines(DisplayLines(data));
    return true;
}

QStringList TfrmPC::DisplayLines(const QByteArray& data)
{
    QStringList lines(DisplayRows);
    int row = 0;
    QByteArray buffer;
    for (const char c : data) {
        if (row >= DisplayRows)
            break;
        const quint8 b = quint8(c);
        if (b == kEndOfLine) {
            while (buffer.size() < DisplayColumns)
                buffer.append(' ');
        } else if (b == kCursorMark) {
            buffer.append('>');
        } else {
            buffer.append(c);
        }
        if (buffer.size() >= DisplayColumns) {
            lines[row++] = FromWin1252(buffer);
            buffer.clear();
        }
    }
    return lines;
}

void TfrmPC::SendVirtualKey(quint8 key, quint8 cmd)
{
    if (!FVPanelRunning)
        return;
    if (cmd == KeyPressed && !cmdBuzz->isChecked())
        BeepTone(KeyBeepHz, KeyBeepMs);
    tmrDisplay->stop();
    const bool sent = SendPacket(quint8(FVPanelNode), cmd, QByteArray(1, char(key)));
    const bool replied = sent && WaitReply(Timeouts.Reply) && HaveReply();
    if (!replied) {
        if (FVPanelRunning)
            tmrDisplay->start();
        if (sent && IsDialUpConnected())
            ConnectionLost();
        return;
    }
    RefreshDisplay();
    if (FVPanelRunning)
        tmrDisplay->start();
}

void TfrmPC::VirtualKeyDown(int key)
{
    if (isHeldKey(key))
        SendVirtualKey(quint8(key), KeyPressed);
}

void TfrmPC::VirtualKeyUp(int key)
{
    if (!FVPanelRunning)
        return;
    SendVirtualKey(quint8(key), isHeldKey(key) ? KeyReleased : KeyPressed);
}

void TfrmPC::cmdVLampTestMouseDown()
{
    if (cmbVPanel->currentIndex() >= 0 && !cmdBuzz->isChecked())
        BeepTone(KeyBeepHz, LampTestBeepMs);
}

void TfrmPC::pgcPCConnectChange()
{
    if (FVPanelRunning)
        StopVirtualPanel();
    if (FMonitorRecording)
        cmdStartMonitorClick();
    ResetAnalogueDetail();
}

// ---- LEDs ----

QLabel* TfrmPC::LedShape(int index) const
{
    if (index >= 0 && index < 12 && size_t(index) < FLeds.size())
        return FLeds[size_t(index)];
    if ((index == 18 || index == 19) && FLeds.size() == 14)
        return FLeds[size_t(index - 6)];
    return nullptr;
}

QColor TfrmPC::LedColour(int tag)
{
    switch (tag) {
    case 0: return QColor(255, 255, 0);
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(0, 255, 0);
    default: return QColor(0, 0, 0);
    }
}

void TfrmPC::PaintLed(int index, const QColor& colour)
{
    // The LEDs change every second: a picture made once per colour, never a new style sheet.
    if (QLabel* led = LedShape(index))
        led->setPixmap(Lamp(colour, led->width()).pixmap(led->size()));
}

QByteArray TfrmPC::RequestLeds(int node)
{
    if (!SendPacket(quint8(node), kLeds, QByteArray(1, '\0')))
        return {};
    if (!WaitReply(Timeouts.Reply) || !HaveReply()) {
        Beep();
        return {};
    }
    if (ReplyAddress() != quint8(node) || ReplyCommand() != kLeds)
        return {};
    return ReplyData();
}

int TfrmPC::LedState(const QByteArray& ledBytes, int index) const
{
    if (!FVPanelRunning || ledBytes.isEmpty() || index < 0)
        return 0;
    const int at = index / 4;
    if (at >= ledBytes.size())
        return 0;
    const int value = (quint8(ledBytes[at]) >> (6 - 2 * (index % 4))) & 3;
    return value == 3 ? 0 : value;
}

void TfrmPC::UpdateLeds(int node)
{
    if (IsDialUpConnected())
        return;
    const QByteArray bytes = RequestLeds(node);
    if (bytes.isEmpty())
        return;
    for (int k = 0; k < kLedCount; ++k) {
        QLabel* shape = LedShape(k);
        if (!shape)
            continue;
        FLedFlashing[size_t(k)] = false;
        const int state = LedState(bytes, k);
        const QColor colour = LedColour(shape->property("tag").toInt());
        PaintLed(k, state == 0 ? QColor(Qt::black) : colour);
        if (state == 2)
            FLedFlashing[size_t(k)] = true;
    }
}

void TfrmPC::tmrLEDTimer()
{
    FLedPhase = !FLedPhase;
    for (int k = 0; k < kLedCount; ++k)
        if (FLedFlashing[size_t(k)])
            if (QLabel* shape = LedShape(k))
                PaintLed(k, FLedPhase ? QColor(Qt::black) : LedColour(shape->property("tag").toInt()));
}

// ---- the panel's time ----

QByteArray TfrmPC::TimeRequestData(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QByteArray data;
    for (int v : {d.year() >> 8, d.year() & 0xFF, d.month(), d.day(), t.hour(), t.minute(), d.dayOfWeek() % 7 + 1})
        data.append(char(quint8(v)));
    return data;
}

void TfrmPC::cmdSyncTimeClick()
{
    if (FAttachedNode <= 0)
        return;
    if (!SendPacket(quint8(FAttachedNode), kSetTime, TimeRequestData(CurrentDateTime())))
        return;
    const bool replied = WaitReply(Timeouts.Long) && HaveReply();
    if (replied && ReplyCommand() == PanelCmd::Ack) {
        MessageDlg(QStringLiteral("Time Synchronized Correctly"), TMsgDlgType::mtInformation, mbOK, this);
        return;
    }
    // A write the panel never confirmed failed, whether it refused or stayed silent.
    MessageDlg(QStringLiteral("Node %1 - Unable to Synchronise Time ").arg(FAttachedNode), TMsgDlgType::mtError,
               mbOK, this);
}
