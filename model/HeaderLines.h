#pragma once
// The project header file as lines: the reader every header parse uses, and the mending of a header
// that an earlier release wrote with a line break inside a value.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The header read line by line; nothing reads past its end.
class THeaderReader {
public:
    explicit THeaderReader(const QString& path);
    explicit THeaderReader(QStringList lines) : m_lines(std::move(lines)) {}
    // The file's lines as every release has read them: split at each line feed.
    static QStringList LinesOf(const QByteArray& bytes);

    bool Next(QString& line);
    QString Line();
    // A decimal count no project can exceed; an empty line counts as 0 where `emptyIsZero`.
    bool Count(int& value, int max, bool emptyIsZero = false);
    // Lines not read yet.
    int Left() const { return int(m_lines.size()) - m_pos; }
    // The lines read so far: the number (from 1) of the line read last.
    int LineNo() const { return m_pos; }
    // The line read last, as it stands in the file.
    QString LastLine() const { return m_pos > 0 ? m_lines.at(m_pos - 1) : QString(); }
    // `count` lines into `out`; False when the file ends first.
    bool Lines(int count, QStringList* out);

private:
    QStringList m_lines;
    int m_pos = 0;
};

// The lines a header's format has after its location texts, by which the end of the lists is found:
// each a count (an empty line counting as 0) or the name of a record file, given by its place in
// the table names; then, where the format has one, a last line of free text, which may be missing
// when it was empty.
struct THeaderTail {
    static constexpr int Count = -1;
    QList<int> Lines;
    bool FreeLast = false;
};

// A header whose site name, user messages or location texts held a line break when it was written,
// rebuilt as one value a line; each broken value keeps its text, the break a blank.
struct TMendedHeader {
    QStringList Lines;     // empty when the file does not read as such a header
    QStringList Mended;    // what was joined, one phrase each, for the user
};
// `tableNames`: the record file names' endings in header order (panel to local I/O, then group,
// area, mode header, mode row), by which the fixed lines around the free texts are found; `tail`:
// the lines of the header's format after the location texts.
TMendedHeader MendHeaderLines(const QByteArray& bytes, const QStringList& tableNames, const THeaderTail& tail);
