#include "tests/support/ScriptedModem.h"

QByteArray TScriptedModem::Take(const QByteArray& bytes, QByteArray& reply)
{
    QByteArray commands = bytes;
    QByteArray data;
    if (m_connected) {
        // The program sends the escape alone between two silences. This modem shares the event
        // loop with the program, so one read may take the escape together with the last frame
        // before it or the command after it: "+++" ending the read or followed by a command is
        // the escape. No frame starts with "AT" or ends a read with "+++".
        qsizetype at = -1;
        for (qsizetype from = 0; (from = bytes.indexOf("+++", from)) >= 0; ++from)
            if (from + 3 == bytes.size() || bytes.mid(from + 3, 2).toUpper() == "AT") {
                at = from;
                break;
            }
        if (at < 0)
            return bytes;
        data = bytes.left(at);
        commands = bytes.mid(at + 3);
        ++Escapes;
        m_connected = false;
        if (Heard)
            Heard("+++");
        reply += Line("OK");
    }
    for (const char c : commands) {
        if (c == '\r') {
            if (Script.Echo)
                reply += m_line + '\r';
            command(m_line.trimmed(), reply);
            m_line.clear();
        } else if (c != '\n' && m_line.size() < 256) {
            m_line += c;
        }
    }
    return data;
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
