#pragma once
// The panel's firmware loader, written from the upload protocol rather than from the program's
// code, so that tests check the program against it. It listens on the master side of a
// pseudo-terminal:
//   - a CR outside a frame is the opening handshake: answered '%' (or as HandshakeAnswers say),
//     and the next frame must be the first block of a run again;
//   - '~' ... '#' is a block frame: unescaped (BD 00/01/02/03 for BD, '~', CR, '#') and checked:
//     length (3 + 2 bytes for an erased block, 3 + 256 + 2 for a written one), the zero byte, the
//     16-bit checksum, and segment and block in the order of the plan (segments 8 to 15 of 256
//     blocks, or 1 to 15 when the first frame names segment 1). A good frame is answered '+' and
//     its record goes into Image; a bad one gets the refusal '*' and a line in Faults;
//   - any other byte outside a frame is kept in Stray (the two closing 'x' bytes end up there).
// Per block, ScriptBlock sets what the next frames of that block get instead of the usual answer:
// another byte ('?', 't', a refusal, anything), silence, or a cut line. A silence is told by
// Unanswered as it is chosen, so that a test can end the program's wait then rather than after
// its time. Prompts go out on demand through Send. With Baud set, the loader takes the bytes at
// the pace of that line and answers ReplyDelayMs after the last byte of what it answers has
// arrived.
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

class QSocketNotifier;
class TPseudoTerminal;

class TFlashLoader : public QObject {
    Q_OBJECT
public:
    struct TAnswer {
        enum class TKind { Byte, Silence, CutLine };
        TKind Kind = TKind::Byte;
        quint8 Byte = '+';
        static TAnswer With(quint8 byte) { return {TKind::Byte, byte}; }
        static TAnswer Silence() { return {TKind::Silence, 0}; }
        static TAnswer CutLine() { return {TKind::CutLine, 0}; }
    };
    struct TFrame {
        int Segment = 0;
        int Block = 0;
        bool Erased = false;  // the frame carried no data bytes
        QByteArray Record;    // 256 bytes; all 0xFF for an erased block
        int LineBytes = 0;    // bytes on the line from '~' to '#'
    };

    static constexpr int RecordSize = 256;
    static constexpr int BlocksPerSegment = 256;

    explicit TFlashLoader(QObject* parent = nullptr);
    ~TFlashLoader() override;

    bool IsValid() const;
    QString DevicePath() const;  // the program's end of the line

    // ---- the script ----
    std::deque<TAnswer> HandshakeAnswers;  // for the CRs in turn; '%' once used up
    void ScriptBlock(int segment, int block, std::vector<TAnswer> answers);
    int Baud = 0;          // 0: bytes are taken as fast as they come
    int ReplyDelayMs = 0;  // the loader's own time before it answers
    void Send(const QByteArray& bytes);  // e.g. the prompts "WMon" and "WMulti"
    void HangUp();
    bool LineCut() const { return m_cut; }  // hung up: nothing more arrives

    // ---- what the program sent ----
    QByteArray Received;         // every byte, in order
    int Handshakes = 0;          // CRs outside frames
    std::vector<TFrame> Frames;  // every well-formed frame
    QStringList Faults;          // whatever broke the protocol
    QByteArray Stray;            // other bytes outside frames, in order
    QByteArray Image;            // the records accepted, at their place in the plan
    int Accepted = 0;            // blocks accepted in the current run
    int BlocksInPlan() const { return m_segments * BlocksPerSegment; }
    bool Complete() const { return m_segments > 0 && Accepted == BlocksInPlan(); }
    int FramesFor(int segment, int block) const;
    // Line time both ways at Baud (10 bits a byte), and the time the loader spent on its own
    // answers, in nanoseconds.
    qint64 SentBytes = 0;
    qint64 ReplyTimeNs = 0;
    qint64 TimerRoundingNs = 0;  // what whole-millisecond timers added to the answers' due times

signals:
    void FrameReceived(const TFlashLoader::TFrame& frame);
    // A batch of bytes from the program has been handled.
    void BytesTaken();
    // A CR or a block frame gets no answer.
    void Unanswered();

private:
    void onReadable();
    void takeByte(quint8 b, qint64 arrivalNs);
    void endFrame(qint64 arrivalNs);
    bool checkFrame(const QByteArray& body, TFrame& frame);
    TAnswer scripted(int segment, int block, TAnswer usual);
    void answer(TAnswer a, qint64 arrivalNs);
    void write(const QByteArray& bytes);
    qint64 byteNs() const;

    std::unique_ptr<TPseudoTerminal> m_pty;
    QSocketNotifier* m_notifier = nullptr;
    QElapsedTimer m_clock;
    qint64 m_lineFreeNs = 0;  // when the line has delivered every byte read so far
    std::map<std::pair<int, int>, std::deque<TAnswer>> m_script;
    bool m_inFrame = false;
    bool m_escape = false;
    bool m_badEscape = false;
    int m_lineBytes = 0;
    QByteArray m_body;
    // The run: its plan once the first frame named it, and the block expected next.
    int m_firstSegment = 0;
    int m_segments = 0;
    bool m_cut = false;
};
