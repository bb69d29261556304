#include "model/HeaderLines.h"

#include <algorithm>

#include <QFile>

#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"

THeaderReader::THeaderReader(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        m_lines = LinesOf(f.readAll());
}

QStringList THeaderReader::LinesOf(const QByteArray& bytes)
{
    QString text = FromWin1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // The last line ends with a line break too.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool THeaderReader::Next(QString& line)
{
    if (m_pos >= m_lines.size()) {
        line.clear();
        return false;
    }
    line = m_lines.at(m_pos++);
    return true;
}

QString THeaderReader::Line()
{
    QString line;
    Next(line);
    return line;
}

bool THeaderReader::Count(int& value, int max, bool emptyIsZero)
{
    QString line;
    if (!Next(line))
        return false;
    if (emptyIsZero && line.isEmpty()) {
        value = 0;
        return true;
    }
    int32_t v = 0;
    if (!TryStrToInt32(line, v) || v < 0 || v > max)
        return false;
    value = v;
    return true;
}

bool THeaderReader::Lines(int count, QStringList* out)
{
    for (int i = 0; i < count; ++i) {
        QString line;
        if (!Next(line))
            return false;
        if (out)
            *out << line;
    }
    return true;
}

namespace {
// Lines of a header before the site name, and the record file names and counts after it.
constexpr int kSiteLine = 3;
constexpr int kHeadFiles = 10;
constexpr int kHeadCounts = 4;
// No list a header carries is longer; a larger number is not a count.
constexpr int kMaxListCount = 100000;

bool isCount(const QString& line, bool emptyIsZero = false)
{
    if (emptyIsZero && line.isEmpty())
        return true;
    int32_t v = 0;
    return TryStrToInt32(line, v) && v >= 0 && v <= kMaxListCount;
}

int countOf(const QString& line)
{
    int32_t v = 0;
    TryStrToInt32(line, v);
    return v;
}

bool names(const QString& line, const QString& table)
{
    return line.endsWith(table, Qt::CaseInsensitive);
}

// The ten record file names and the four counts after the site name start at `at`.
bool headFilesAt(const QStringList& lines, qsizetype at, const QStringList& tables)
{
    if (at + kHeadFiles + kHeadCounts >= lines.size())
        return false;
    for (int i = 0; i < kHeadFiles; ++i)
        if (!names(lines.at(at + i), tables.at(i)))
            return false;
    for (int i = 0; i < kHeadCounts; ++i)
        if (!isCount(lines.at(at + kHeadFiles + i)))
            return false;
    return true;
}

// The tail starts at `at` and ends the file, its free last line there or, when it was empty and
// its line ending lost, not.
bool tailAt(const QStringList& lines, qsizetype at, const QStringList& tables, const THeaderTail& tail)
{
    const qsizetype fixed = tail.Lines.size();
    const qsizetype left = lines.size() - at;
    if (at < 0 || left < fixed || left > fixed + (tail.FreeLast ? 1 : 0))
        return false;
    for (qsizetype i = 0; i < fixed; ++i) {
        const int kind = tail.Lines.at(i);
        const QString& line = lines.at(at + i);
        if (kind == THeaderTail::Count ? !isCount(line, true) : !names(line, tables.at(kind)))
            return false;
    }
    return true;
}

// How many lines after `at` (at most `most`) joined to it with a blank each make `value`; -1 when
// none do.
qsizetype linesJoinedAs(const QStringList& lines, qsizetype at, qsizetype most, const QString& value)
{
    QString joined = lines.at(at);
    qsizetype taken = 0;
    while (taken < most && joined.size() < value.size())
        joined += u' ' + lines.at(at + ++taken);
    return joined == value ? taken : -1;
}

// `lines` as `count` values. Lines beyond the count are the rest of values that held a break.
// Where the first values' own texts are known (`known`), a value split over lines is found by
// joining lines until they read as it. The file does not say which other value held a break: the
// lines left over are kept, in order, in the last value, and `moved` is then the first value
// (from 0) that may hold another's text; -1 when every line was put with its own value.
QStringList asValues(QStringList lines, int count, const QStringList& known, int& moved)
{
    moved = -1;
    qsizetype surplus = lines.size() - count;
    if (surplus <= 0 || count <= 0)
        return lines;
    int verified = 0;
    for (; verified < count && verified < known.size() && surplus > 0; ++verified) {
        const qsizetype taken = linesJoinedAs(lines, verified, surplus, known.at(verified));
        if (taken < 0)
            break;
        if (taken == 0)
            continue;
        lines[verified] = known.at(verified);
        lines.remove(verified + 1, taken);
        surplus -= taken;
    }
    if (surplus == 0)
        return lines;
    moved = verified;
    const QString last = lines.mid(count - 1).join(u' ');
    lines = lines.mid(0, count - 1);
    lines << last;
    return lines;
}

// How many of the messages whose texts are known one reading of the message lines keeps in their
// place, from the first on, joining lines where that makes one of them. Only a text found again
// explains a line too many: a reading with more lines than messages gains nothing by that alone.
int fixedMessagesKept(const QStringList& lines, qsizetype from, qsizetype size, int count, const QStringList& known)
{
    const qsizetype checked = std::min<qsizetype>(known.size(), count);
    qsizetype surplus = std::max<qsizetype>(size - count, 0);
    qsizetype at = from;
    int kept = 0;
    for (; kept < checked; ++kept) {
        const qsizetype taken = linesJoinedAs(lines, at, surplus, known.at(kept));
        if (taken < 0)
            break;
        at += taken + 1;
        surplus -= taken;
    }
    return kept;
}
}  // namespace

TMendedHeader MendHeaderLines(const QByteArray& bytes, const QStringList& tableNames, const THeaderTail& tailLines)
{
    // The texts the first user messages always hold, by which a break inside one of them is found.
    const QStringList fixedMessages = TNetwork::DefaultUserMessages().mid(0, TNetwork::FixedUserMessages);
    const QString text = FromWin1252(bytes);
    // Every line is ended by a carriage return and line feed; a bare line feed inside a line was a
    // value's own, and is put back as the blank it stood for.
    QStringList lines;
    QList<bool> heldBreak;
    const bool crlf = text.contains(QStringLiteral("\r\n"));
    lines = crlf ? text.split(QStringLiteral("\r\n")) : text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        heldBreak << line.contains(u'\n');
        line.replace(u'\n', u' ');
    }

    const qsizetype n = lines.size();
    qsizetype files = kSiteLine + 1;
    while (files < n && !headFilesAt(lines, files, tableNames))
        ++files;
    const qsizetype messageCountAt = files + kHeadFiles + kHeadCounts;
    if (files >= n || !isCount(lines.at(messageCountAt)))
        return {};
    const int m = countOf(lines.at(messageCountAt));
    qsizetype tail = n - tailLines.Lines.size() - (tailLines.FreeLast ? 1 : 0);
    if (!tailAt(lines, tail, tableNames, tailLines))
        ++tail;
    if (!tailAt(lines, tail, tableNames, tailLines) || tail <= messageCountAt + m)
        return {};
    // The location count: a count line after the m messages with room for its texts after it. Each
    // further line of either list is a break inside a value: the reading that leaves the fewest
    // such lines, the largest count, is taken, and of two alike the one whose count is followed by
    // exactly as many lines as it says. A count of 0 ends the lists.
    // Before all that, the messages the program always writes as they are: a reading that leaves
    // more of them in their place is taken.
    qsizetype locationCountAt = -1;
    int k = 0;
    int fixedScore = -1;
    for (qsizetype at = messageCountAt + 1 + m; at < tail; ++at) {
        if (!isCount(lines.at(at)))
            continue;
        const int count = countOf(lines.at(at));
        const qsizetype after = tail - at - 1;
        if (count > after || (count == 0 && after > 0))
            continue;
        const int score = fixedMessagesKept(lines, messageCountAt + 1, at - messageCountAt - 1, m, fixedMessages);
        if (locationCountAt < 0 || score > fixedScore
            || (score == fixedScore && (count > k || (count == k && after == count)))) {
            locationCountAt = at;
            k = count;
            fixedScore = score;
        }
    }
    if (locationCountAt < 0 || (m == 0 && locationCountAt > messageCountAt + 1))
        return {};

    TMendedHeader mended;
    int movedMessage = -1, movedText = -1;
    const QStringList messages =
        asValues(lines.mid(messageCountAt + 1, locationCountAt - messageCountAt - 1), m, fixedMessages, movedMessage);
    const QStringList locations = asValues(lines.mid(locationCountAt + 1, tail - locationCountAt - 1), k, {}, movedText);
    // A list with more lines than values whose values could not all be told apart: the user is told
    // from which value on a value may hold another's text, to look there.
    const auto note = [&](qsizetype from, qsizetype to, int values, int moved, const QString& what,
                          const QString& item) {
        const qsizetype surplus = to - from - values;
        const QString lines = surplus == 1 ? QStringLiteral("one line") : QStringLiteral("%1 lines").arg(surplus);
        if (moved >= 0 && moved < values - 1)
            mended.Mended << QStringLiteral("%1 (%2 more than %3, joined to the last; which %4 held the break is not "
                                            "known: %4s %5 to %3 may each hold another's text)")
                                 .arg(what, lines)
                                 .arg(values)
                                 .arg(item)
                                 .arg(moved + 1);
        else if (moved >= 0 && values > 1)
            mended.Mended << QStringLiteral("%1 (%2 more than %3, joined to the last)").arg(what, lines).arg(values);
        else if (surplus > 0 || heldBreak.mid(from, to - from).contains(true))
            mended.Mended << what;
    };
    note(kSiteLine, files, 1, -1, QStringLiteral("the site name"), QString());
    note(messageCountAt + 1, locationCountAt, m, movedMessage, QStringLiteral("the user messages"),
         QStringLiteral("message"));
    note(locationCountAt + 1, tail, k, movedText, QStringLiteral("the location texts"), QStringLiteral("location text"));
    if (mended.Mended.isEmpty())
        return {};
    mended.Lines = lines.mid(0, kSiteLine);
    mended.Lines << lines.mid(kSiteLine, files - kSiteLine).join(u' ');
    mended.Lines << lines.mid(files, messageCountAt + 1 - files);
    mended.Lines << messages;
    mended.Lines << lines.at(locationCountAt);
    mended.Lines << locations;
    mended.Lines << lines.mid(tail);
    return mended;
}
