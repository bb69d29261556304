#pragma once
// The serial port of the panel link, on Qt's serial port. Port number n is the device named by
// the environment variable PELLORIN_COM<n> when it is set, otherwise the n-th port the system
// lists (USB adapters first, then built-in ports, each group in name order).
#include <QString>

#include "platform/PanelLine.h"

class QSerialPort;

// The device behind port number `comNumber` (1 for COM1), or an empty text when there is none.
QString ResolveComPortName(int comNumber);

class TComPort : public TPanelLine {
    Q_OBJECT
public:
    static constexpr int DefaultBaud = 19200;  // 8 data bits, no parity, 1 stop bit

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

private:
    void onError();
    QSerialPort* m_port;
};
