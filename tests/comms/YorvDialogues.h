#pragma once
// Panel replies for the single-loop panel's retrieval: the example panel ("H",
// 1.9, sensors at 1 and 3, a base sounder at 130 under 3) and the feeding of replies in order.
#include <QStringList>

#include "comms/YorvRetrieve.h"
#include "model/WNetworkCounts.h"

inline constexpr int kSensorType = 11;  // panel code 136 on an "H" loop
inline const QString kSensor = QStringLiteral("136");

inline QStringList Repeat(const QString& line, int times)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines << line;
    return lines;
}

// The replies of an "H" 1.9 panel holding sensors at 1 and 3 and a base sounder at 130 under 3.
inline QStringList PanelSettings(const QString& version = QStringLiteral("e1.9H~3"))
{
    return QStringList{version, QStringLiteral("lMain entrance"), QStringLiteral("p1234"), QStringLiteral("o30"),
                       QStringLiteral("g1"), QStringLiteral("y480~480~480~480~480~0~1439~"),
                       QStringLiteral("n1080~1080~1080~1080~1080~0~0~"), QStringLiteral("r2"),
                       QStringLiteral("z10")}
           + Repeat(QStringLiteral("t1~"), 1) + Repeat(QStringLiteral("t0~Spare"), 15)
           + Repeat(QStringLiteral("a3~0~Input"), 24);
}

// The same settings from an "A" panel: its safety flag in place of the volume.
inline QStringList APanelSettings(const QString& version)
{
    QStringList replies = PanelSettings(version);
    replies.removeAll(QStringLiteral("z10"));
    replies.insert(3, QStringLiteral("u2"));
    return replies;
}

inline QStringList SensorAt(int address)
{
    return QStringList{QStringLiteral("d%1~%2").arg(address).arg(kSensor)}
           + Repeat(QStringLiteral("s2~16~0~75~0~0~0~Office"), SubAddressCountOf(kSensorType));
}

inline QStringList ExampleDialogue(const QStringList& tail = {QStringLiteral("b0~0")})
{
    return PanelSettings() + SensorAt(1) + SensorAt(3) + QStringList{QStringLiteral("d130~0"),
                                                                     QStringLiteral("s4~1~10")} + tail;
}

// Feeds the replies in order; the number of replies taken before the retrieval ended or ran out of replies.
inline int Answer(TYorvRetrieval& retrieval, const QStringList& replies)
{
    int taken = 0;
    for (const QString& reply : replies) {
        if (retrieval.Done())
            break;
        if (!retrieval.Take(reply))
            break;
        ++taken;
    }
    return taken;
}

