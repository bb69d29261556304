#pragma once
// The single-loop panel's side of its line protocol, written from the protocol rather than from
// the program's code, so that tests check the program against it. One panel on the master side of
// a pseudo-terminal, speaking protocol "1.8" or "1.9" with loop protocol letter 'H' or 'A'.
//
// Lines are "$", two hexadecimal digits of the payload's byte sum, the payload, a carriage return.
// A line whose frame does not check is not answered (it goes to Faults).
//
// Sending to the panel: "F" is answered "F" + the version and starts a new configuration; "Q" + a
// letter is answered "Q" when the letter is the panel's, else "N"; every other upper-case line is
// acknowledged with its letter alone and kept in Incoming; "X" (acknowledged) makes Incoming the
// panel's configuration, Stored.
//
// Reading from the panel: a lower-case request is answered from the stored lines of the same
// letter in upper case, in the order they were stored, with the letter lowered: the n-th "c"
// request after an "e" gets the n-th stored "C" line. "e" answers "e" + version + letter + "~" +
// the number of "D" lines and starts the reading over; "b" answers the numbers of "K" and "J"
// lines. A request with no stored line left is not answered; "x" is never answered.
//
// Faults, each set from a test in one line and applied to the next replies in turn:
//   Inject(TFault::Silent)             no reply
//   Inject(TFault::BadChecksum)        the checksum is off by one
//   Inject(TFault::WrongLetter)        the reply's first letter is the next one in the alphabet
//   Inject(TFault::Overlong)           130 characters without a carriage return
//   Inject(TFault::CutLine)            half the reply goes out, then the line is hung up
//   Inject(TFault::None, n)            the next n replies go out as they should
//   Inject(TFault::Silent, TSingleLoopEmulator::Always)   no replies at all from now on
#include <deque>
#include <memory>

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QStringList>

class QSocketNotifier;
class TPseudoTerminal;

class TSingleLoopEmulator : public QObject {
    Q_OBJECT
public:
    enum class TFault { None, Silent, BadChecksum, WrongLetter, Overlong, CutLine };
    static constexpr int Always = -1;

    explicit TSingleLoopEmulator(QObject* parent = nullptr);
    ~TSingleLoopEmulator() override;

    bool IsValid() const;
    QString DevicePath() const;  // the program's end of the line

    QByteArray Version = "1.9";
    char Letter = 'H';

    // The panel's configuration, one payload a line in the order it came ("L...", "D1~2", ...);
    // a test may fill it directly to be read back.
    QStringList Stored;
    // The lines of the send in progress, acknowledged so far.
    QStringList Incoming;
    // Every payload received in a good frame, in order, and what did not check.
    QStringList Received;
    QStringList Faults;

    // Paces the line as a serial line of `baud` with ten bits a byte: a line is taken when its last
    // byte would have arrived, and a reply reaches the program whole when its last byte would have.
    // 0: no pacing.
    int Baud = 0;
    qint64 SentBytes = 0;      // bytes to the program
    qint64 ReceivedBytes = 0;  // bytes from the program
    qint64 ReplyTimeNs = 0;    // time spent making the replies
    qint64 TimerRoundingNs = 0;  // what whole-millisecond timers added to the replies' due times

    void Inject(TFault fault, int times = 1);
    void HangUp();
    // The frame of `payload` as the panel sends it.
    static QByteArray Frame(const QByteArray& payload);

signals:
    // A line in a good frame, once the panel has taken it (and Stored holds it when it was "X").
    void LineReceived(const QString& payload);

private:
    struct TFaultStep {
        TFault Fault;
        int Times;
    };
    void onReadable();
    void takeLine(const QByteArray& frame, qint64 arrivalNs);
    // The reply to `payload`; false when the panel says nothing.
    bool answer(const QString& payload, QByteArray& reply);
    QString nextStored(QChar letter);
    int countOf(QChar letter) const;
    TFault nextFault();
    void send(QByteArray bytes, qint64 arrivalNs);
    qint64 byteNs() const;

    std::unique_ptr<TPseudoTerminal> m_pty;
    QSocketNotifier* m_notifier = nullptr;
    QElapsedTimer m_clock;
    qint64 m_lineFreeNs = 0;  // when the line has brought in every byte read so far
    qint64 m_outFreeNs = 0;   // when the line to the program is free again
    QByteArray m_line;
    std::deque<TFaultStep> m_faults;
    QMap<QChar, int> m_readAt;  // per letter: the stored lines of it already read back
};
