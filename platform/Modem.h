#pragma once
// A Hayes-style modem on the panel link's line: initialise, dial, hang up, and the modem's answers
// as events. The modem reads the line only while it waits for an answer of its own and stops at
// the end of the CONNECT line: what follows belongs to the panel link.
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "platform/PanelLine.h"

// Digits, commas (dial pauses) and blanks only: what a modem is given to dial, and what the
// project's modem and dialer numbers may hold. An empty text passes.
bool IsPhoneNumberText(const QString& number);

class TModem : public QObject {
    Q_OBJECT
public:
    // What a command other than a dial came to.
    enum class TResult { ModemError, CmdTimeout };

    // Waits in milliseconds; tests shorten them.
    struct TTimes {
        int Command = 3000;  // an answer to a command
        int Dial = 120000;   // from the dial to the connection
        int Guard = 1100;    // the silence around the escape "+++"
        int Tick = 1000;     // the dial count's step
    };
    TTimes Times;

    explicit TModem(TPanelLine* line, QObject* parent = nullptr);
    ~TModem() override;

    // Starts the initialisation ("ATZ", then "ATE0V1", each answered "OK"); ModemOK at its end.
    // False when the line is not open: nothing is sent.
    bool Initialize();
    // Dials the number (phone-number text with a digit at least). False, nothing sent, when the
    // line is closed, another command is under way or the number is no such text.
    bool Dial(const QString& number);
    static bool IsDiallable(const QString& number);
    // Ends a call: the escape between two guard silences, then "ATH0". The line stays as it is;
    // the caller closes it.
    void HangUp();
    // Initialised or dialled since it was made, and not hung up.
    bool IsActive() const { return m_active; }
    // A CONNECT came and no hang-up since.
    bool IsConnected() const { return m_connected; }
    // The commands written, in order, for the record of a call.
    QList<QByteArray> Sent;

signals:
    void ModemOK();
    void Connect();
    void LineSpeed(int bitsPerSecond);  // the connection is up (0 when the modem gave no speed)
    void Busy();
    void NoCarrier();
    void NoDialTone();
    void Error();
    void ConnectFailed();
    void DialTimedOut();
    void DialCount(int seconds);
    void CommandProcessed(TModem::TResult result);

private:
    enum class TPhase { Idle, InitReset, InitEcho, Dialling, HangingUp };
    void send(const QByteArray& command, TPhase phase, int waitMs);
    void onAvail();
    void takeLine(const QByteArray& line);
    void onTimeout();
    void finish();
    bool waitSilence(int ms);

    QPointer<TPanelLine> m_line;
    QEventLoop* m_wait = nullptr;  // the hang-up's wait for its answer
    TPhase m_phase = TPhase::Idle;
    QByteArray m_buffer;
    QByteArray m_lastCommand;
    QTimer m_timeout;
    QTimer m_tick;
    QElapsedTimer m_dialClock;
    bool m_active = false;
    bool m_connected = false;
    bool m_overflow = false;
};
