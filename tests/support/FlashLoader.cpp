/*
 * Plays the receiving end of a flash download over a pseudo terminal, so that a sender can be
 * tested without a device. Bytes read from the line pass one by one through takeByte, which tells
 * handshakes from frames and undoes the escapes. A finished frame goes through endFrame to
 * checkFrame, and its record enters Image only if the answer is an acceptance. Accepted drives the
 * sequence: it gives both the next expected block and the place in Image. Protocol errors are
 * collected in Faults, while scripted answers let a test provoke refusals, silence or a cut line.
 */
#include "tests/support/FlashLoader.h"

#include <cmath>

#include <QSocketNotifier>
#include <QTimer>

#include "tests/support/PacedTimer.h"
#include "tests/support/PseudoTerminal.h"

namespace {
constexpr quint8 FRAME_START = 0x7E;
constexpr quint8 FRAME_END = 0x23;
constexpr quint8 ESC = 0xBD;
constexpr quint8 CR = 0x0D;
constexpr quint8 ACCEPT = '+';
constexpr quint8 REFUSE = '*';
constexpr quint8 HANDSHAKE = '%';
// A plan always ends here: starting at segment 1 it covers 15 segments, starting at 8 it covers 8.
constexpr int LAST_SEGMENT = 15;
constexpr int HEAD = 3;  // segment, 0, block
constexpr int SUM = 2;
// Indexed by the byte that follows ESC: ESC then 1 stands for FRAME_START, ESC then 3 for
// FRAME_END. The order is part of the protocol.
const quint8 UNESCAPED[] = {ESC, FRAME_START, CR, FRAME_END};
}  // namespace

TFlashLoader::TFlashLoader(QObject* parent) : QObject(parent), m_pty(std::make_unique<TPseudoTerminal>())
{
    // Started before the validity check; with no terminal the notifier stays null, which is why
    // later code tests it.
    m_clock.start();
    if (!m_pty->IsValid())
        return;
    m_notifier = new QSocketNotifier(m_pty->MasterFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TFlashLoader::onReadable);
}

TFlashLoader::~TFlashLoader() = default;

bool TFlashLoader::IsValid() const { return m_pty->IsValid(); }

QString TFlashLoader::DevicePath() const { return m_pty->SlavePath(); }

// Answers add up over several calls and are used one for each well-formed frame of that block.
// Once they run out, the block is accepted as usual.
void TFlashLoader::ScriptBlock(int segment, int block, std::vector<TAnswer> answers)
{
    auto& queue = m_script[{segment, block}];
    queue.insert(queue.end(), answers.begin(), answers.end());
}

void TFlashLoader::Send(const QByteArray& bytes) { write(bytes); }

void TFlashLoader::HangUp()
{
    m_cut = true;
    // Reading stops before the line is closed, so the notifier does not fire on a closed
    // descriptor.
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_pty->CloseLine();
}

// Counts repeats too, including those a script refused or left unanswered, but not frames that
// failed checkFrame.
int TFlashLoader::FramesFor(int segment, int block) const
{
    int n = 0;
    for (const TFrame& f : Frames)
        n += f.Segment == segment && f.Block == block;
    return n;
}

// Ten bits on the line for each byte, in nanoseconds: 9600 baud gives 1,041,666. A Baud of zero or
// less turns the pacing off.
qint64 TFlashLoader::byteNs() const { return Baud > 0 ? 10'000'000'000LL / Baud : 0; }

void TFlashLoader::write(const QByteArray& bytes)
{
    SentBytes += bytes.size();
    m_pty->Write(bytes);
}

void TFlashLoader::onReadable()
{
    const QByteArray bytes = m_pty->ReadAvailable();
    if (bytes.isEmpty()) {
        // The program's end went away: nothing more will come.
        if (m_notifier)
            m_notifier->setEnabled(false);
        return;
    }
    Received += bytes;
    // One reading serves the whole batch. At 9600 baud, three bytes read together on an idle line
    // count as arriving about 1.04, 2.08 and 3.12 ms after it.
    const qint64 now = m_clock.nsecsElapsed();
    for (char c : bytes) {
        // Each byte arrives one byte time after the one before it, once the line is free.
        m_lineFreeNs = std::max(m_lineFreeNs, now) + byteNs();
        takeByte(quint8(c), m_lineFreeNs);
    }
    emit BytesTaken();
}

// Between frames, CR is a handshake, FRAME_START opens a frame and anything else goes to Stray.
// Inside a frame the escape state is handled first, so an escaped value is never taken for a
// marker.
void TFlashLoader::takeByte(quint8 b, qint64 arrivalNs)
{
    if (!m_inFrame) {
        if (b == CR) {
            ++Handshakes;
            // A new run begins: its first frame names the plan again.
            m_segments = 0;
            Accepted = 0;
            // Queued handshake answers are used up first, one per CR; after that the reply is
            // HANDSHAKE.
            answer(HandshakeAnswers.empty() ? TAnswer::With(HANDSHAKE) : HandshakeAnswers.front(), arrivalNs);
            if (!HandshakeAnswers.empty())
                HandshakeAnswers.pop_front();
        } else if (b == FRAME_START) {
            m_inFrame = true;
            m_escape = m_badEscape = false;
            m_body.clear();
            // Counts raw bytes on the line, both markers and escapes included: a five-byte body
            // without escapes makes 7, and each escaped byte adds one.
            m_lineBytes = 1;
        } else {
            Stray.append(char(b));
        }
        return;
    }
    ++m_lineBytes;
    if (m_escape) {
        m_escape = false;
        if (b < sizeof UNESCAPED) {
            m_body.append(char(UNESCAPED[b]));
        } else {
            // The frame is still read to its end, so the sender gets one refusal at the usual
            // moment.
            m_badEscape = true;
            Faults << QStringLiteral("escape followed by 0x%1").arg(b, 2, 16, QLatin1Char('0'));
        }
        return;
    }
    switch (b) {
    case ESC: m_escape = true; return;
    case FRAME_END: m_inFrame = false; endFrame(arrivalNs); return;
    // Reading starts over from this marker, and the cut-off frame gets no answer of its own.
    case FRAME_START:
        Faults << QStringLiteral("'~' inside a frame");
        m_body.clear();
        m_lineBytes = 1;
        return;
    // Noted as a fault but kept as data, so the checksum decides whether the frame stands.
    case CR: Faults << QStringLiteral("a bare CR inside a frame"); break;
    default: break;
    }
    m_body.append(char(b));
}

// Returns false only for a wrong length, a wrong checksum or a block out of turn. Other oddities
// go to Faults and the frame still passes. The length is checked first, as the indexing below
// relies on it.
bool TFlashLoader::checkFrame(const QByteArray& body, TFrame& frame)
{
    const bool erased = body.size() == HEAD + SUM;
    if (!erased && body.size() != HEAD + RecordSize + SUM) {
        Faults << QStringLiteral("frame of %1 bytes").arg(body.size());
        return false;
    }
    // Adds up header and record after unescaping, wrapping at 16 bits; the two sum bytes
    // themselves are left out.
    quint16 sum = 0;
    for (int i = 0; i < body.size() - SUM; ++i)
        sum = quint16(sum + quint8(body[i]));
    // Low byte first: 0x34 then 0x12 reads as 0x1234.
    const quint16 sent = quint16(quint8(body[body.size() - 2]) | quint8(body[body.size() - 1]) << 8);
    frame.Segment = quint8(body[0]);
    frame.Block = quint8(body[2]);
    frame.Erased = erased;
    // An erased block travels without data and is filled out here, so Image gets a full record
    // either way.
    frame.Record = erased ? QByteArray(RecordSize, char(0xFF)) : body.mid(HEAD, RecordSize);
    const QString at = QStringLiteral("segment %1 block %2: ").arg(frame.Segment).arg(frame.Block);
    if (sent != sum) {
        Faults << at + QStringLiteral("checksum %1, should be %2").arg(sent).arg(sum);
        return false;
    }
    if (body[1] != 0)
        Faults << at + QStringLiteral("second byte %1, should be 0").arg(quint8(body[1]));
    if (!erased && frame.Record == QByteArray(RecordSize, char(0xFF)))
        Faults << at + QStringLiteral("an erased block sent with its data");
    // Only the first block after a handshake can set the plan, since m_segments is zero only until
    // then.
    if (m_segments == 0 && frame.Block == 0 && (frame.Segment == 1 || frame.Segment == 8)) {
        m_firstSegment = frame.Segment;
        m_segments = LAST_SEGMENT + 1 - m_firstSegment;
        Image.resize(qsizetype(BlocksInPlan()) * RecordSize);
        Accepted = 0;
    }
    // With a plan starting at segment 8, BlocksPerSegment accepted frames lead to segment 9 block
    // 0. Without a plan, -1 matches no segment, so the frame is refused.
    const int expectedSegment = m_segments ? m_firstSegment + Accepted / BlocksPerSegment : -1;
    const int expectedBlock = Accepted % BlocksPerSegment;
    if (Complete() || frame.Segment != expectedSegment || frame.Block != expectedBlock) {
        Faults << at + QStringLiteral("out of order (expected segment %1 block %2)").arg(expectedSegment).arg(expectedBlock);
        return false;
    }
    return true;
}

void TFlashLoader::endFrame(qint64 arrivalNs)
{
    TFrame frame;
    frame.LineBytes = m_lineBytes;
    const bool good = !m_badEscape && checkFrame(m_body, frame);
    if (!good) {
        answer(TAnswer::With(REFUSE), arrivalNs);
        return;
    }
    Frames.push_back(frame);
    // Emitted before the script is consulted, so a directly connected slot can still queue the
    // answer to this very frame.
    emit FrameReceived(frame);
    const TAnswer a = scripted(frame.Segment, frame.Block, TAnswer::With(ACCEPT));
    // Any other answer leaves Accepted alone, so the same block is expected again.
    if (a.Kind == TAnswer::TKind::Byte && a.Byte == ACCEPT) {
        Image.replace(qsizetype(Accepted) * RecordSize, RecordSize, frame.Record);
        ++Accepted;
    }
    answer(a, arrivalNs);
}

TFlashLoader::TAnswer TFlashLoader::scripted(int segment, int block, TAnswer usual)
{
    const auto it = m_script.find({segment, block});
    if (it == m_script.end() || it->second.empty())
        return usual;
    const TAnswer a = it->second.front();
    it->second.pop_front();
    return a;
}

void TFlashLoader::answer(TAnswer a, qint64 arrivalNs)
{
    switch (a.Kind) {
    case TAnswer::TKind::Silence: emit Unanswered(); return;
    case TAnswer::TKind::CutLine: HangUp(); return;
    case TAnswer::TKind::Byte: break;
    }
    const QByteArray reply(1, char(a.Byte));
    if (Baud <= 0 && ReplyDelayMs <= 0) {
        write(reply);
        return;
    }
    // Sums only the deliberate delay, not the time on the line.
    ReplyTimeNs += qint64(ReplyDelayMs) * 1'000'000;
    // Due once the line has brought everything so far in, the loader has thought, and the answer
    // itself has crossed the line.
    const qint64 dueNs = arrivalNs + qint64(ReplyDelayMs) * 1'000'000 + byteNs();
    // Time already spent is taken off. At 9600 baud with a 5 ms delay the reply is due about 6.04
    // ms after arrival; if 2 ms have gone by, about 4.04 remain.
    const qint64 waitNs = dueNs - m_clock.nsecsElapsed();
    // Having this as context drops a pending reply if the loader is destroyed first.
    QTimer::singleShot(PacedTimerMs(waitNs, TimerRoundingNs), Qt::PreciseTimer, this, [this, reply] { write(reply); });
}
