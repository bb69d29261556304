/*
 * Takes apart and builds item keys, picks the action for a double click and puts list rows in
 * order. CompareListItems chooses a rule by the first characters of two keys and hands numbered
 * names to NaturalCompare. TListItemOrder ranks the letters of one set of rows and calls
 * CompareListItems only between equal ranks, so it has to be built from the same rows it then
 * sorts.
 */
#include "ui/ZpKeys.h"

#include "model/unWTGeneralUtils.h"

QChar KeyKind(const QString& key)
{
    return key.isEmpty() ? QChar() : key.at(0);
}

bool KeyIs(const QString& key, char kind)
{
    return !key.isEmpty() && key.at(0) == QLatin1Char(kind);
}

int ParseZoneSlotKey(const QString& key)
{
    // A lone letter has no digits to convert; "N12" goes on with "12".
    if (key.size() < 2)
        return -1;
    int32_t v = 0;
    return TryStrToInt32(key.mid(1), v) ? int(v) : -1;
}

int KeyNumber(const QString& key)
{
    // "N" keys are zone slots: the member-key rule would take their capital N for a suffix.
    if (KeyIs(key, 'N'))
        return ParseZoneSlotKey(key);
    const int64_t n = ParseMemberKey(key);
    return int(n);
}

QString MakeKey(char kind, int number)
{
    return QLatin1Char(kind) + QString::number(number);
}

QString PanelNodeKey(int panelRecNo, bool variant)
{
    QString key = MakeKey('B', panelRecNo);
    if (variant)
        key += QLatin1Char('N');
    return key;
}

QString WhereUsedEntryKey(const QString& key)
{
    if (key.isEmpty())
        return key;
    char entry = 0;
    switch (key.at(0).unicode()) {
    case 's': entry = 'G'; break;
    case 't': entry = 'F'; break;
    case 'u': entry = 'g'; break;
    default: return key;
    }
    return QLatin1Char(entry) + key.mid(1);
}

TListDoubleClick ListDoubleClickAction(const QString& key, char panelProtocol)
{
    if (key.isEmpty())
        return TListDoubleClick::Nothing;
    // Tested before the protocol, so a recent project opens even when panelProtocol is 'L'.
    if (key.at(0) == QChar(RecentProjectKeyChar))
        return TListDoubleClick::OpenRecentProject;
    if (panelProtocol == 'L')
        return TListDoubleClick::Edit;
    // Case counts here: 'c' edits, while 'C' explores.
    static const QString edited = QStringLiteral("123EILMNOQRSTVWXZabcdefijkmnpqv");
    return edited.contains(key.at(0)) ? TListDoubleClick::Edit : TListDoubleClick::Explore;
}

namespace {
int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}
}  // namespace

int NaturalCompare(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            // Leading zeros do not count; then the longer run is the larger number.
            qsizetype si = i;
            qsizetype sj = j;
            while (si < a.size() && a.at(si) == u'0')
                ++si;
            while (sj < b.size() && b.at(sj) == u'0')
                ++sj;
            qsizetype ei = si;
            qsizetype ej = sj;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Runs are compared by length and then digit by digit, never converted, so a long run
            // cannot overflow. "007" against "12" leaves "7" and "12", lengths 1 and 2, giving -1.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k)
                if (a.at(si + k) != b.at(sj + k))
                    return a.at(si + k) < b.at(sj + k) ? -1 : 1;
            // The two runs may differ in length by their leading zeros, so each index moves to its
            // own end.
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return sign(a.compare(b));
}

bool IsCauseEffectKind(QChar kind)
{
    return QStringLiteral("GKPFUYghlyz(123x*^").contains(kind);
}

int CompareListItems(const TListItemText& a, const TListItemText& b)
{
    if (a.Key.isEmpty() || b.Key.isEmpty())
        return 0;
    const QChar ka = a.Key.at(0);
    const QChar kb = b.Key.at(0);
    if (ka == kb) {
        if (ka == u'B')
            return sign(a.SubItem1.compare(b.SubItem1));
        // IsCauseEffectKind also holds 'G' and 'F', so this test must come first or they would
        // sort by caption instead of the second column.
        if (ka == u'G' || ka == u'F')
            return NaturalCompare(a.SubItem1, b.SubItem1);
        if (ka == u'p')
            return sign(KeyNumber(a.Key) - KeyNumber(b.Key));
        if (IsCauseEffectKind(ka))
            return NaturalCompare(a.Caption, b.Caption);
        return sign(a.Caption.compare(b.Caption));
    }
    // Loops go before I/O modules whichever comes first.
    if (ka == u'C' && kb == u'H')
        return -1;
    if (ka == u'H' && kb == u'C')
        return 1;
    return 0;
}

namespace {
QChar letterOf(const TListItemText& item)
{
    return item.Key.isEmpty() ? QChar() : item.Key.at(0);
}
}  // namespace

TListItemOrder::TListItemOrder(const std::vector<TListItemText>& items)
{
    // Even ranks by first appearance; modules then go just after loops when they came first.
    for (const TListItemText& item : items)
        m_ranks.emplace(letterOf(item), 2 * int(m_ranks.size()));
    const auto loops = m_ranks.find(u'C');
    const auto modules = m_ranks.find(u'H');
    // With first rows H, B, C the ranks are 0, 2 and 4; H moves to 5, giving B, C, H. Other ranks
    // are even, so the odd one never collides.
    if (loops != m_ranks.end() && modules != m_ranks.end() && modules->second < loops->second)
        modules->second = loops->second + 1;
}

int TListItemOrder::rank(const TListItemText& item) const
{
    const auto it = m_ranks.find(letterOf(item));
    // A letter the constructor did not see goes last: with three letters it gets 6, above the
    // highest possible rank of 5.
    return it == m_ranks.end() ? int(2 * m_ranks.size()) : it->second;
}

bool TListItemOrder::operator()(const TListItemText& a, const TListItemText& b) const
{
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb;
    // Strictly less, so two rows that compare as 0 are equal both ways, as a standard sort
    // requires.
    return CompareListItems(a, b) < 0;
}
