#pragma once
// How much the process's resident memory rose at its highest while a piece of work ran, for tests
// that hold reading a file to a cost in proportion to its size.
#include <malloc.h>

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 where there is none.
inline qint64 ProcessStatusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// Starts the peak resident size from the present one; the peak from here on is the work's.
class PeakMemory {
public:
    PeakMemory()
    {
        // Memory freed earlier goes back to the system first, or the work would reuse it unseen.
        malloc_trim(0);
        m_before = ProcessStatusBytes("VmRSS");
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        m_known = m_before >= 0 && refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    }
    // Bytes the peak rose above the resident size at the start; -1 when the system cannot tell.
    qint64 Growth() const { return m_known ? ProcessStatusBytes("VmHWM") - m_before : -1; }

private:
    qint64 m_before = -1;
    bool m_known = false;
};
