#pragma once
// The serial port of the panel link, on Qt's serial port. Port number n is the device named by
// the environment variable PELLORIN_COM<n> when it is set, otherwise the n-th port the system
// lists (USB adapters first, then built-in ports, each group in name order).
#include <functional>
#include <vector>

#include <QString>

#include "platform/PanelLine.h"

class QSerialPort;
class QTimer;
class QWidget;

// The device behind port number `comNumber` (1 for COM1), or an empty text when there is none.
QString ResolveComPortName(int comNumber);

// Tells the user, over `owner`, that the panel link's port did not open.
void ShowPortOpenFailed(QWidget* owner);

class TComPort : public TPanelLine {
    Q_OBJECT
public:
    static constexpr int DefaultBaud = 19200;  // 8 data bits, no parity, 1 stop bit
    // What the output buffer holds ahead of the line. Qt queues writes without a limit, so the
    // room left is counted against this.
    static constexpr int OutputBufferSize = 4096;
    // The longest a close waits for the line to take more of a write before it closes the port.
    static constexpr int CloseDrainMs = 3000;

    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    int ComNumber = 1;
    int Baud = DefaultBaud;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    bool Write(const QByteArray& bytes) override;
    int BytesAvailable() const override;
    bool GetChar(quint8& byte) override;
    QString PortName() const;  // the device opened last

    // Takes effect at once on an open port; false when the open port refused it.
    bool SetBaud(int baud);
    // Drop what was received and not read, and what was written and not yet sent.
    void FlushInBuffer();
    void FlushOutBuffer();
    // Room for `count` more bytes in the output buffer; 0 while the port is closed.
    int OutputFree() const;
    // Waits, handling events, until the output buffer has room for `count` bytes. False when the
    // port closed or `ms` passed first.
    bool WaitOutputRoom(int count, int ms);
    // Waits, handling events, until everything written has left for the line. False as above.
    bool Drain(int ms);
    // Waits, handling events, until a received byte waits to be read. False as above.
    bool WaitInput(int ms);
    // The running wait ends now, as its time-out would; false when no wait runs. For a test whose
    // far end has chosen not to answer: the wait then costs nothing, however long its time-out.
    bool ExpireWait();

    // Data-match triggers: TriggerData(handle) is emitted each time the received bytes complete
    // `data` (bytes received before the trigger was added do not count). Handles are above 0.
    int AddDataTrigger(const QByteArray& data);
    void RemoveTrigger(int handle);

signals:
    void TriggerData(int handle);

private:
    struct TDataTrigger {
        int Handle;
        QByteArray Data;
        QByteArray Seen;  // the last bytes received, at most as many as Data holds
    };
    void onReadyRead();
    void onError();
    bool waitFor(const std::function<bool()>& done, int ms);
    void scanTriggers(const QByteArray& fresh);

    QSerialPort* m_port;
    // Received bytes not yet read: taken from the device as they arrive, so that the triggers
    // see every byte once.
    QByteArray m_rx;
    qsizetype m_rxRead = 0;
    std::vector<TDataTrigger> m_triggers;
    int m_nextTrigger = 1;
    QTimer* m_waitTimer = nullptr;  // the time-out of the running wait
};
