#pragma once
// The single-loop panel's line framing: "$", two hexadecimal digits of the payload's byte sum, the
// payload, a carriage return. Pure text work, so that the window, the emulator and the tests share
// one definition of a good line.
#include <cstdint>

#include <QByteArray>
#include <QString>

// Every character of a reply must come within this time of the wait for it starting.
constexpr int kYorvCharTimeoutMs = 2000;
// Characters collected without a carriage return before a read gives up.
constexpr int kYorvMaxLine = 128;

// The bytes that carry `payload` (Windows-1252) to the panel, carriage return included.
QByteArray FrameYorvLine(const QString& payload);

// Collects one received line a byte at a time.
class TYorvLineReader {
public:
    enum class TState : uint8_t {
        Pending,   // no carriage return yet
        Line,      // a good frame: Payload() holds its payload
        Corrupt,   // a frame too short, without "$" or with a wrong checksum
        Overlong,  // more than kYorvMaxLine characters without a carriage return
    };

    // Takes the next received byte; once the state is no longer Pending, further bytes are not
    // looked at until Reset.
    TState Feed(char byte);
    TState State() const { return m_state; }
    QString Payload() const { return m_payload; }
    void Reset();

private:
    TState check();

    QByteArray m_bytes;
    QString m_payload;
    TState m_state = TState::Pending;
};

// Takes the next "~" field off `rest`. Without a "~" the field is the whole of `rest`, which is
// left as it was, so a line's last field reads the same with or without a closing "~".
bool NextField(QString& rest, QString& field);
