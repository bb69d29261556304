/*
 * Reads memory figures from /proc/meminfo afresh on each call and turns numbers into display text.
 * An unreadable figure is -1 inside the file, and both public memory functions turn it into 0.
 */
#include "platform/SystemInfo.h"

#include <QFile>
#include <QLocale>
#include <QSysInfo>

namespace {
// A field of /proc/meminfo in bytes ("MemTotal:  16318480 kB"); -1 when absent.
qint64 memInfo(const QByteArray& field)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    for (const QByteArray& line : lines) {
        // The colon makes the whole field name match, not just a prefix of a longer one.
        if (!line.startsWith(field + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(field.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 kb = parts.value(0).toLongLong(&ok);
        return ok ? kb * 1024 : -1;
    }
    return -1;
}
}  // namespace

qint64 PhysicalMemoryBytes()
{
    return std::max<qint64>(0, memInfo("MemTotal"));
}

int MemoryLoadPercent()
{
    const qint64 total = memInfo("MemTotal");
    const qint64 available = memInfo("MemAvailable");
    if (total <= 0 || available < 0 || available > total)
        return 0;
    // Multiplying first keeps the fraction: 16000 total and 4000 available give 1200000 / 16000 =
    // 75.
    return int((total - available) * 100 / total);
}

QString OperatingSystemName()
{
    return QSysInfo::prettyProductName();
}

QString MegabytesText(qint64 bytes)
{
    QString digits = QString::number(bytes / 1048576);
    const QString separator = QLocale::system().groupSeparator();
    // Working from the right keeps the positions still to come valid: "3072" gets its separator at
    // 1.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator.isEmpty() ? QStringLiteral(",") : separator);
    return digits + QStringLiteral(" MB");
}

QString PercentText(int percent)
{
    return QString::number(percent) + QStringLiteral(" %");
}
