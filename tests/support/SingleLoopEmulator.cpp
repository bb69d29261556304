#include "tests/support/SingleLoopEmulator.h"

#include <algorithm>

#include <QSocketNotifier>
#include <QTimer>

#include "model/TextCodec.h"
#include "tests/support/PacedTimer.h"
#include "tests/support/PseudoTerminal.h"

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr int OVERLONG = 130;

quint8 sumOf(QByteArrayView bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return quint8(sum);
}

QByteArray hex2(quint8 v) { return QByteArray::number(v, 16).rightJustified(2, '0').toUpper(); }
}  // namespace

TSingleLoopEmulator::TSingleLoopEmulator(QObject* parent)
    : QObject(parent), m_pty(std::make_unique<TPseudoTerminal>())
{
    m_clock.start();
    if (!m_pty->IsValid())
        return;
    m_notifier = new QSocketNotifier(m_pty->MasterFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TSingleLoopEmulator::onReadable);
}

TSingleLoopEmulator::~TSingleLoopEmulator() = default;

bool TSingleLoopEmulator::IsValid() const { return m_pty->IsValid(); }

QString TSingleLoopEmulator::DevicePath() const { return m_pty->SlavePath(); }

void TSingleLoopEmulator::Inject(TFault fault, int times) { m_faults.push_back({fault, times}); }

void TSingleLoopEmulator::HangUp()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_pty->CloseLine();
}

QByteArray TSingleLoopEmulator::Frame(const QByteArray& payload)
{
    return '$' + hex2(sumOf(payload)) + payload + CR;
}

TSingleLoopEmulator::TFault TSingleLoopEmulator::nextFault()
{
    if (m_faults.empty())
        return TFault::None;
    const TFault fault = m_faults.front().Fault;
    if (m_faults.front().Times != Always && --m_faults.front().Times <= 0)
        m_faults.pop_front();
    return fault;
}

qint64 TSingleLoopEmulator::byteNs() const { return Baud > 0 ? 10'000'000'000LL / Baud : 0; }

void TSingleLoopEmulator::onReadable()
{
    const QByteArray bytes = m_pty->ReadAvailable();
    if (bytes.isEmpty()) {
        // The program's end went away: nothing more will come.
        if (m_notifier)
            m_notifier->setEnabled(false);
        return;
    }
    ReceivedBytes += bytes.size();
    const qint64 now = m_clock.nsecsElapsed();
    for (char c : bytes) {
        m_lineFreeNs = std::max(m_lineFreeNs, now) + byteNs();
        if (c == LF)
            continue;
        if (c != CR) {
            m_line += c;
            continue;
        }
        const QByteArray frame = m_line;
        m_line.clear();
        takeLine(frame, m_lineFreeNs);
    }
}

void TSingleLoopEmulator::takeLine(const QByteArray& frame, qint64 arrivalNs)
{
    const QByteArray payload = frame.mid(3);
    if (frame.size() < 4 || frame[0] != '$' || frame.mid(1, 2).toUpper() != hex2(sumOf(payload))) {
        Faults << QStringLiteral("bad frame \"%1\"").arg(QString::fromLatin1(frame));
        return;
    }
    const qint64 startNs = m_clock.nsecsElapsed();
    const QString text = FromWin1252(payload);
    Received << text;
    QByteArray reply;
    const bool answered = answer(text, reply);
    ReplyTimeNs += m_clock.nsecsElapsed() - startNs;
    if (answered)
        send(reply, arrivalNs);
    emit LineReceived(text);
}

bool TSingleLoopEmulator::answer(const QString& payload, QByteArray& reply)
{
    const QChar letter = payload.front();
    const QString body = payload.mid(1);
    QString out;
    if (letter == u'F') {
        Incoming.clear();
        out = u'F' + QString::fromLatin1(Version);
    } else if (letter == u'Q') {
        out = body == QChar::fromLatin1(Letter) ? QStringLiteral("Q") : QStringLiteral("N");
    } else if (letter.isUpper()) {
        Incoming << payload;
        if (letter == u'X')
            Stored = Incoming;
        out = letter;
    } else if (letter == u'e') {
        m_readAt.clear();
        out = QStringLiteral("e%1%2~%3").arg(QString::fromLatin1(Version)).arg(QChar::fromLatin1(Letter)).arg(countOf(u'D'));
    } else if (letter == u'b') {
        out = QStringLiteral("b%1~%2").arg(countOf(u'K')).arg(countOf(u'J'));
    } else if (letter.isLower() && letter != u'x') {
        const QString line = nextStored(letter.toUpper());
        if (line.isNull())
            return false;
        out = letter + line.mid(1);
    } else {
        return false;
    }
    reply = Frame(ToWin1252(out));
    return true;
}

QString TSingleLoopEmulator::nextStored(QChar letter)
{
    int& read = m_readAt[letter];
    int seen = 0;
    for (const QString& line : Stored)
        if (line.startsWith(letter) && seen++ == read) {
            ++read;
            return line;
        }
    return {};
}

int TSingleLoopEmulator::countOf(QChar letter) const
{
    return int(std::count_if(Stored.begin(), Stored.end(), [letter](const QString& l) { return l.startsWith(letter); }));
}

void TSingleLoopEmulator::send(QByteArray bytes, qint64 arrivalNs)
{
    bool hangUp = false;
    switch (nextFault()) {
    case TFault::None: break;
    case TFault::Silent: return;
    case TFault::BadChecksum: {
        const QByteArray payload = bytes.mid(3, bytes.size() - 4);
        bytes = '$' + hex2(quint8(sumOf(payload) + 1)) + payload + CR;
        break;
    }
    case TFault::WrongLetter: bytes[3] = char(bytes[3] + 1); bytes = Frame(bytes.mid(3, bytes.size() - 4)); break;
    case TFault::Overlong: bytes = '$' + QByteArray(OVERLONG, 'o'); break;
    case TFault::CutLine:
        bytes = bytes.left(bytes.size() / 2);
        hangUp = true;
        break;
    }
    const auto write = [this, bytes, hangUp] {
        SentBytes += bytes.size();
        m_pty->Write(bytes);
        if (hangUp)
            HangUp();
    };
    if (Baud <= 0) {
        write();
        return;
    }
    // Due once the line has brought the request in and the reply has crossed the line.
    m_outFreeNs = std::max(m_outFreeNs, arrivalNs) + byteNs() * bytes.size();
    const qint64 waitNs = m_outFreeNs - m_clock.nsecsElapsed();
    QTimer::singleShot(PacedTimerMs(waitNs, TimerRoundingNs), Qt::PreciseTimer, this, write);
}
