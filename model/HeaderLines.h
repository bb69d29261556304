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
    // The line read last, as it stands in the file.
    QString LastLine() const { return m_pos > 0 ? m_lines.at(m_pos - 1) : QString(); }
    // `count` lines into `out`; False when the file ends first.
    bool Lines(int count, QStringList* out);

private:
    QStringList m_lines;
    int m_pos = 0;
};

// A "3.10" header whose site name, user messages or location texts held a line break when it was
// written, rebuilt as one value a line; each broken value keeps its text, the break a blank.
struct TMendedHeader {
    QStringList Lines;     // empty when the file does not read as such a header
    QStringList Mended;    // what was joined, one phrase each, for the user
};
// `tableNames`: the record file names' endings in header order (panel to local I/O, then group,
// area, mode header, mode row), by which the fixed lines around the free texts are found.
TMendedHeader MendHeaderLines(const QByteArray& bytes, const QStringList& tableNames);
