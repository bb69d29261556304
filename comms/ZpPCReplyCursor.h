#pragma once
// Taking the text replies of a panel apart: fixed-width fields at 1-based positions.
#include <cstdint>
#include <initializer_list>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "model/TextCodec.h"
#include "model/unFixedField.h"
#include "model/unWTGeneralUtils.h"

inline QString NodeHead(int node) { return QStringLiteral("Node ") + QString::number(node) + QStringLiteral(" "); }

// Fixed-width fields of a reply text, 1-based; a field that does not lie wholly inside the text
// or is no number spoils the cursor, and the caller then stores nothing.
class TReplyCursor {
public:
    explicit TReplyCursor(const QByteArray& text) : m_line(QString::fromLatin1(text)), m_bytes(text) {}
    int Pos = 1;
    bool Ok = true;

    int Num(int width)
    {
        if (!Inside(width))
            return 0;
        QVariant v;
        ReadFixedField(ffInteger, width, Pos, m_line, v);
        const int n = v.toInt();
        if (n < 0)
            Ok = false;
        return n < 0 ? 0 : n;
    }
    QString Text(int width)
    {
        if (!Inside(width))
            return {};
        const QString t = FromWin1252(m_bytes.mid(Pos - 1, width)).trimmed();
        Pos += width;
        return t;
    }

private:
    bool Inside(int width)
    {
        if (Pos - 1 + width > m_line.size()) {
            Ok = false;
            Pos += width;
            return false;
        }
        return true;
    }
    QString m_line;
    QByteArray m_bytes;
};

// An AAF output's flags come in the panel's other order: the ring mode and evacuate flags from
// the places given, alert from pre-alarm, pre-alarm from evacuate, technical alarm from ring mode.
// The flags its layout does not carry keep what they held before the read (`before`): the places
// that reply holds for them carry other flags or nothing.
// `uncarried`: the layout's flags with their names (kAAFPointFlagsNotCarried and the like).
template <class Rec, class Flags>
void TurnAAFFlags(Rec& r, const Rec& before, uint8_t Rec::*ringModeFrom, uint8_t Rec::*evacuateFrom,
                  const Flags& uncarried)
{
    const Rec read = r;
    r.DefRingMode = read.*ringModeFrom;
    r.Evacuatable = read.*evacuateFrom;
    r.AlertAlarmOutput = read.PreAlarmOutput;
    r.PreAlarmOutput = read.Evacuatable;
    r.TechAlarmOutput = read.DefRingMode;
    for (const auto& f : uncarried)
        r.*f.Flag = before.*f.Flag;
}
