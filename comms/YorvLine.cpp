#include "comms/YorvLine.h"

#include "model/TextCodec.h"
#include "model/unWTGeneralUtils.h"

namespace {
constexpr char kStart = '$';
constexpr char kReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr int kHeader = 3;  // "$" and the two checksum digits

uint8_t ByteSum(QByteArrayView bytes)
{
    uint8_t sum = 0;
    for (const char c : bytes)
        sum = uint8_t(sum + uint8_t(c));
    return sum;
}
}  // namespace

QByteArray FrameYorvLine(const QString& payload)
{
    // A carriage return in a text would end the line mid-frame, a line feed be dropped by the
    // panel: neither may reach the line.
    const QByteArray body = ToWin1252(StorableText(payload));
    QByteArray frame(1, kStart);
    frame += QByteArray::number(ByteSum(body), 16).rightJustified(2, '0').toUpper();
    frame += body;
    frame += kReturn;
    return frame;
}

TYorvLineReader::TState TYorvLineReader::Feed(char byte)
{
    if (m_state != TState::Pending || byte == kLineFeed)
        return m_state;
    if (byte == kReturn)
        m_state = check();
    else if (m_bytes.size() >= kYorvMaxLine)
        m_state = TState::Overlong;
    else
        m_bytes += byte;
    return m_state;
}

TYorvLineReader::TState TYorvLineReader::check()
{
    if (m_bytes.size() < kHeader + 1 || m_bytes.front() != kStart)
        return TState::Corrupt;
    // Bad digits give -1, which no sum equals.
    const QByteArrayView body = QByteArrayView(m_bytes).sliced(kHeader);
    if (HexByte(m_bytes[1], m_bytes[2]) != ByteSum(body))
        return TState::Corrupt;
    m_payload = FromWin1252(body);
    return TState::Line;
}

void TYorvLineReader::Reset()
{
    m_bytes.clear();
    m_payload.clear();
    m_state = TState::Pending;
}

bool NextField(QString& rest, QString& field)
{
    const qsizetype tilde = rest.indexOf(u'~');
    if (tilde < 0) {
        field = rest;
        return true;
    }
    field = rest.left(tilde);
    rest.remove(0, tilde + 1);
    return true;
}
