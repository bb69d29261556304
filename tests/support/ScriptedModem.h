#pragma once
// A modem in front of the panel emulator on the same line: it answers AT commands from a script,
// records the numbers dialled, and once a dial connects hands the line to the panels until the
// program escapes with "+++" or the script drops the carrier.
#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TModemScript {
    QByteArray CommandAnswer = "OK";         // to every command but a dial; empty: silence
    QByteArray DialResult = "CONNECT 9600";  // empty: silence
    bool Echo = false;                       // the modem echoes commands (until "ATE0")
    bool RingBeforeResult = false;           // a "RING" line before the dial result
};

class TScriptedModem {
public:
    explicit TScriptedModem(TModemScript script) : Script(std::move(script)) {}

    TModemScript Script;
    QStringList Dialled;      // numbers of the dials, in order
    QList<QByteArray> Commands;  // every command line, in order
    int Escapes = 0;          // "+++" taken in data mode
    std::function<void(const QByteArray&)> Heard;  // each command line, and "+++", as it comes
    bool Connected() const { return m_connected; }

    // The program's bytes: what the modem answers goes to `reply`; bytes that belong to the
    // panels (data mode) are returned.
    QByteArray Take(const QByteArray& bytes, QByteArray& reply);
    // The carrier goes: "NO CARRIER", and the panels hear nothing more.
    QByteArray DropCarrier();

private:
    void command(const QByteArray& line, QByteArray& reply);
    static QByteArray Line(const QByteArray& text) { return "\r\n" + text + "\r\n"; }
    QByteArray m_line;
    bool m_connected = false;
};
