#include "model/HeaderLines.h"

#include <QFile>

#include "model/TextCodec.h"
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
// Lines of a "3.10" header before the site name, and the fixed lines of its tail: dial-in choice,
// group count and file, area count and file, the two mode change files and the code version.
constexpr int kSiteLine = 3;
constexpr int kHeadFiles = 10;
constexpr int kHeadCounts = 4;
constexpr int kTailLines = 8;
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

// The tail starts at `at` and ends the file, the code version's line there or, when it was empty
// and its line ending lost, not.
bool tailAt(const QStringList& lines, qsizetype at, const QStringList& tables)
{
    const qsizetype left = lines.size() - at;
    if (at < 0 || left < kTailLines - 1 || left > kTailLines)
        return false;
    return isCount(lines.at(at), true) && isCount(lines.at(at + 1), true) && names(lines.at(at + 2), tables.at(10))
           && isCount(lines.at(at + 3), true) && names(lines.at(at + 4), tables.at(11))
           && names(lines.at(at + 5), tables.at(12)) && names(lines.at(at + 6), tables.at(13));
}

// `lines` as `count` values: lines beyond the count are the rest of a value that held a break. The
// file does not say which value that was; the lines are kept, in order, in the last.
QStringList asValues(QStringList lines, int count)
{
    if (lines.size() > count && count > 0) {
        const QString last = lines.mid(count - 1).join(u' ');
        lines = lines.mid(0, count - 1);
        lines << last;
    }
    return lines;
}
}  // namespace

TMendedHeader MendHeaderLines(const QByteArray& bytes, const QStringList& tableNames)
{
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
    qsizetype tail = n - kTailLines;
    if (!tailAt(lines, tail, tableNames))
        ++tail;
    if (!tailAt(lines, tail, tableNames) || tail <= messageCountAt + m)
        return {};
    // The location count: the first line after at least m messages that leaves room for its texts.
    qsizetype locationCountAt = messageCountAt + 1 + m;
    while (locationCountAt < tail
           && !(isCount(lines.at(locationCountAt)) && tail - locationCountAt - 1 >= countOf(lines.at(locationCountAt))
                && (countOf(lines.at(locationCountAt)) > 0 || tail - locationCountAt - 1 == 0)))
        ++locationCountAt;
    if (locationCountAt >= tail || (m == 0 && locationCountAt > messageCountAt + 1))
        return {};
    const int k = countOf(lines.at(locationCountAt));

    TMendedHeader mended;
    // A list with more lines than values does not say which value held the break: the user is
    // told where the lines went, to look there.
    const auto note = [&](qsizetype from, qsizetype to, int values, const QString& what) {
        const qsizetype surplus = to - from - values;
        const QString lines = surplus == 1 ? QStringLiteral("one line") : QStringLiteral("%1 lines").arg(surplus);
        if (surplus > 0 && values > 1)
            mended.Mended << QStringLiteral("%1 (%2 more than %3, joined to the last)").arg(what, lines).arg(values);
        else if (surplus > 0 || heldBreak.mid(from, to - from).contains(true))
            mended.Mended << what;
    };
    note(kSiteLine, files, 1, QStringLiteral("the site name"));
    note(messageCountAt + 1, locationCountAt, m, QStringLiteral("the user messages"));
    note(locationCountAt + 1, tail, k, QStringLiteral("the location texts"));
    if (mended.Mended.isEmpty())
        return {};
    mended.Lines = lines.mid(0, kSiteLine);
    mended.Lines << lines.mid(kSiteLine, files - kSiteLine).join(u' ');
    mended.Lines << lines.mid(files, messageCountAt + 1 - files);
    mended.Lines << asValues(lines.mid(messageCountAt + 1, locationCountAt - messageCountAt - 1), m);
    mended.Lines << lines.at(locationCountAt);
    mended.Lines << asValues(lines.mid(locationCountAt + 1, tail - locationCountAt - 1), k);
    mended.Lines << lines.mid(tail);
    return mended;
}
