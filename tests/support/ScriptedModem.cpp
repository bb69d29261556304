#include "tests/support/ScriptedModem.h"

QByteArray TScriptedModem::Take(const QByteArray& bytes, QByteArray& reply)
{
    if (m_connected) {
        // The program sends the escape alone between two silences: one read of exactly "+++".
        if (bytes != "+++")
            return bytes;
        ++Escapes;
        m_connected = false;
        if (Heard)
            Heard(bytes);
        reply += Line("OK");
        return {};
    }
    for (const char c : bytes) {
        if (c == '\r') {
            if (Script.Echo)
                reply += m_line + '\r';
            command(m_line.trimmed(), reply);
            m_line.clear();
        } else if (c != '\n' && m_line.size() < 256) {
            m_line += c;
        }
    }
    return {};
}

QByteArray TScriptedModem::DropCarrier()
{
    m_connected = false;
    return Line("NO CARRIER");
}

void TScriptedModem::command(const QByteArray& line, QByteArray& reply)
{
    if (line.isEmpty())
        return;
    Commands << line;
    if (Heard)
        Heard(line);
    const QByteArray upper = line.toUpper();
    if (upper.startsWith("ATE0"))
        Script.Echo = false;
    if (upper.startsWith("ATD")) {
        Dialled << QString::fromLatin1(line.mid(upper.startsWith("ATDT") ? 4 : 3));
        if (Script.RingBeforeResult)
            reply += Line("RING");
        if (!Script.DialResult.isEmpty())
            reply += Line(Script.DialResult);
        m_connected = Script.DialResult.startsWith("CONNECT");
        return;
    }
    if (!Script.CommandAnswer.isEmpty())
        reply += Line(Script.CommandAnswer);
}
