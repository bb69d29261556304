#pragma once
// The one narrow interface of the panel link's line: the serial port, a modem connection and the
// tests' pseudo-terminal all sit behind it, and nothing above the link knows which it talks to.
#include <QByteArray>
#include <QObject>

class TPanelLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TPanelLine() override = default;

    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Queues the bytes for sending; false when the line is closed or refused them.
    virtual bool Write(const QByteArray& bytes) = 0;
    virtual int BytesAvailable() const = 0;
    // Takes one received byte; false when none is waiting or the line failed.
    virtual bool GetChar(quint8& byte) = 0;

signals:
    // Bytes arrived; `count` is the number waiting to be read.
    void TriggerAvail(int count);
    // The line went away under us (cable pulled, other end closed).
    void LineClosed();
};
