/*
 * Drives a modem as a state machine in which m_phase says which answer is awaited. A command goes
 * out through send, received bytes are gathered into lines by onAvail, and takeLine judges each
 * line by the phase. An answer, the time-out or the loss of the line leads to finish, which
 * returns to Idle, and only from Idle can Initialize or Dial start. HangUp alone blocks its
 * caller, running nested event loops while it waits.
 */
#include "platform/Modem.h"

#include <algorithm>

#include <QEventLoop>

namespace {
constexpr int kMaxLine = 80;  // longer answers are no modem's: the line is dropped
}

TModem::TModem(TPanelLine* line, QObject* parent) : QObject(parent), m_line(line)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &TModem::onTimeout);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // The count comes from the clock rather than from counting ticks, so late ticks do not add
        // up: 2400 ms gives 2.
        if (m_phase == TPhase::Dialling)
            emit DialCount(int(m_dialClock.elapsed() / 1000));
    });
    if (line) {
        connect(line, &TPanelLine::TriggerAvail, this, &TModem::onAvail);
        connect(line, &TPanelLine::LineClosed, this, &TModem::finish);
    }
}

TModem::~TModem() = default;

bool IsPhoneNumberText(const QString& number)
{
    // Compares with '0' to '9' because QChar::isDigit also accepts digits of other scripts; it
    // also means toLatin1 in Dial loses nothing.
    for (const QChar c : number)
        if (!(c >= u'0' && c <= u'9') && c != u',' && c != u' ')
            return false;
    return true;
}

bool TModem::IsDiallable(const QString& number)
{
    // The text ", ," passes the first test but has nothing to dial, hence the second.
    return IsPhoneNumberText(number) && std::any_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
}

bool TModem::Initialize()
{
    if (!m_line || !m_line->IsOpen() || m_phase != TPhase::Idle)
        return false;
    m_active = true;
    send("ATZ", TPhase::InitReset, Times.Command);
    return true;
}

bool TModem::Dial(const QString& number)
{
    if (!m_line || !m_line->IsOpen() || m_phase != TPhase::Idle || !IsDiallable(number))
        return false;
    m_active = true;
    m_connected = false;
    send("ATDT" + number.toLatin1(), TPhase::Dialling, Times.Dial);
    m_dialClock.start();
    m_tick.start(Times.Tick);
    return true;
}

void TModem::HangUp()
{
    // These flags fall first, so a closed line or one lost during the waits below still leaves the
    // modem marked as hung up.
    m_active = false;
    m_connected = false;
    m_tick.stop();
    m_timeout.stop();
    if (!m_line || !m_line->IsOpen()) {
        m_phase = TPhase::Idle;
        return;
    }
    // Answers to the escape are read and dropped; only the one to "ATH0" ends the wait.
    m_phase = TPhase::HangingUp;
    // With no last command, an "OK" that arrives before "ATH0" is sent cannot match in takeLine
    // and end the phase early.
    m_lastCommand.clear();
    if (!waitSilence(Times.Guard))
        return;
    m_line->Write("+++");
    Sent << "+++";
    if (!waitSilence(Times.Guard))
        return;
    send("ATH0", TPhase::HangingUp, Times.Command);
    // The answer, the time-out and the line going away all end the phase, and with it the wait.
    QEventLoop loop;
    m_wait = &loop;
    // A quit before exec has no effect, so a phase that ended while the command was being written
    // must not enter the loop, which nothing would then end.
    if (m_phase != TPhase::Idle)
        loop.exec();
    m_wait = nullptr;
    finish();
}

// A silence of the given length on our side; false when the line went away meanwhile.
bool TModem::waitSilence(int ms)
{
    // The nested loop keeps events running, so onAvail goes on draining the line meanwhile.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection closed = connect(m_line, &TPanelLine::LineClosed, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
    disconnect(closed);
    // m_line is a QPointer and turns null if the line object was destroyed during the wait.
    return m_line && m_line->IsOpen();
}

void TModem::send(const QByteArray& command, TPhase phase, int waitMs)
{
    // The phase and the empty buffer are set before the write, so an answer that arrives at once
    // is judged as belonging to this command.
    m_phase = phase;
    m_buffer.clear();
    m_overflow = false;
    m_lastCommand = command;
    Sent << command;
    m_line->Write(command + '\r');
    m_timeout.start(waitMs);
}

void TModem::onAvail()
{
    quint8 b = 0;
    // Reading stops the moment the phase ends: a CONNECT line is the last the modem takes.
    while (m_phase != TPhase::Idle && m_line && m_line->GetChar(b)) {
        if (b == '\r' || b == '\n') {
            // The line is copied and the buffer emptied before takeLine, which may send the next
            // command or run slots that start one. For "OK\r\n" the '\r' delivers the line and the
            // '\n' leaves an empty one, which is skipped.
            const QByteArray line = m_buffer;
            const bool dropped = m_overflow;
            m_buffer.clear();
            m_overflow = false;
            if (!dropped && !line.trimmed().isEmpty())
                takeLine(line.trimmed());
        } else if (m_buffer.size() < kMaxLine) {
            m_buffer.append(char(b));
        } else {
            // The rest of an overlong line is still read up to its line end, so its tail is not
            // taken for a new answer.
            m_overflow = true;
        }
    }
}

void TModem::takeLine(const QByteArray& line)
{
    // Until "ATE0" takes effect the modem echoes commands; an echoed "ATZ" is no answer.
    if (line == m_lastCommand || line == "RING")
        return;
    switch (m_phase) {
    case TPhase::InitReset:
    case TPhase::InitEcho:
        if (line == "OK") {
            if (m_phase == TPhase::InitReset) {
                // E0 turns the echo off and V1 asks for answers in words, which the comparisons
                // here rely on.
                send("ATE0V1", TPhase::InitEcho, Times.Command);
            } else {
                finish();
                emit ModemOK();
            }
        } else if (line == "ERROR") {
            finish();
            emit CommandProcessed(TResult::ModemError);
        }
        return;
    case TPhase::Dialling: {
        if (line.startsWith("CONNECT")) {
            // Going idle before the signals stops the loop in onAvail, and lets a slot read the
            // line itself.
            finish();
            m_connected = true;
            // "CONNECT 9600/ARQ" leaves "9600/ARQ", whose leading digits give 9600; a bare
            // "CONNECT" leaves nothing and gives 0.
            QByteArray speed = line.mid(7).trimmed();
            qsizetype digits = 0;
            while (digits < speed.size() && speed[digits] >= '0' && speed[digits] <= '9')
                ++digits;
            emit Connect();
            emit LineSpeed(speed.left(digits).toInt());
            return;
        }
        void (TModem::*event)() = nullptr;
        if (line == "BUSY")
            event = &TModem::Busy;
        else if (line == "NO CARRIER")
            event = &TModem::NoCarrier;
        else if (line == "NO DIALTONE" || line == "NO DIAL TONE")
            event = &TModem::NoDialTone;
        else if (line == "ERROR")
            event = &TModem::Error;
        else if (line == "NO ANSWER")
            event = &TModem::ConnectFailed;
        // Other lines leave the dial waiting until its time-out.
        if (event) {
            finish();
            emit(this->*event)();
        }
        return;
    }
    case TPhase::HangingUp:
        if (line == "OK" && m_lastCommand == "ATH0")
            finish();
        return;
    case TPhase::Idle:
        return;
    }
}

void TModem::onTimeout()
{
    // Kept because finish resets the phase. A hang-up that times out emits nothing; finish just
    // releases its wait.
    const TPhase phase = m_phase;
    finish();
    if (phase == TPhase::Dialling) {
        // Any character ends a dial the modem is still making.
        if (m_line && m_line->IsOpen())
            m_line->Write("\r");
        emit DialTimedOut();
    } else if (phase == TPhase::InitReset || phase == TPhase::InitEcho) {
        emit CommandProcessed(TResult::CmdTimeout);
    }
}

void TModem::finish()
{
    // Only the wait for the answer to "ATH0" is registered here; the guard silences run loops of
    // their own.
    if (m_wait)
        m_wait->quit();
    // m_active and m_connected are left alone: after a failed dial the modem still counts as
    // active until HangUp.
    m_phase = TPhase::Idle;
    m_timeout.stop();
    m_tick.stop();
    m_buffer.clear();
}
