/*
 * Holds the file to its exact line layout in one pass over its lines, then gives the untouched
 * bytes to an XML parser. A stack of open elements steers the pass: it yields the indent due to
 * the next line, the path stored with a value, and the tag a closing line must carry. A finding
 * goes into Problems and the pass mostly carries on, so one run can list several. Value and
 * ValuesOf search the stored values afterwards by the end of their path.
 */
#include "tests/support/Pn9Checker.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "model/TextCodec.h"

namespace {

// An opening line still waiting for its closing line. Indent is the indent found, not the one
// expected, so a misplaced opening is reported once and its children are judged from where it
// really stands.
struct TOpen {
    QString Tag;
    QString Step;  // as it stands in a path
    int Indent;
};

QString unescape(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand goes last: &amp;lt; has to end as the text &lt;, and an earlier turn would
    // leave an entity for the < replacement to take.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Adds up the Windows-1252 bytes before the first zero byte, so "AB" gives 65 + 66 = 131. The cast
// matters above 127: byte 233 would count as -23 where char is signed.
qint64 sumOf(const QString& text)
{
    qint64 sum = 0;
    for (const char c : ToWin1252(text)) {
        if (c == 0)
            break;
        sum += uint8_t(c);
    }
    return sum;
}

}  // namespace

// Compares text endings, not whole steps: "name" also finds a path ending in "filename", which a
// leading "/" rules out.
QString TPn9Check::Value(const QString& suffix) const
{
    for (const TPn9Value& v : Values)
        if (v.Path.endsWith(suffix))
            return v.Text;
    return QString();
}

QStringList TPn9Check::ValuesOf(const QString& suffix) const
{
    QStringList texts;
    for (const TPn9Value& v : Values)
        if (v.Path.endsWith(suffix))
            texts << v.Text;
    return texts;
}

TPn9Check CheckPn9(const QByteArray& file)
{
    TPn9Check check;
    const auto problem = [&check](int line, const QString& what) {
        check.Problems << QStringLiteral("line %1: %2").arg(line).arg(what);
    };
    if (!file.endsWith("\r\n"))
        check.Problems << QStringLiteral("the file does not end with CR LF");
    // A file ending in LF splits into one empty piece too many; it is dropped so that Lines counts
    // real lines.
    QList<QByteArray> lines = file.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    check.Lines = int(lines.size());

    static const QRegularExpression valueLine(QStringLiteral(R"re(^<(\w+) cs="(\d+)">([^<]*)</(\w+)>$)re"));
    static const QRegularExpression textOpen(QStringLiteral(R"re(^<(\w+) cs="(\d+)">$)re"));
    // This form also fits a text opening such as <tag cs="5">, so the loop must try textOpen
    // first, or that line would be pushed as an ordinary element.
    static const QRegularExpression numbered(QStringLiteral(R"re(^<(\w+) (\w+)="(-?\d+)">$)re"));
    static const QRegularExpression opening(QStringLiteral(R"re(^<(\w+)>$)re"));
    static const QRegularExpression closing(QStringLiteral(R"re(^</(\w+)>$)re"));
    static const QRegularExpression emptyLine(QStringLiteral(R"re(^<(\w+)/>$)re"));
    static const QRegularExpression cdata(QStringLiteral(R"re(^<!\[CDATA\[(.*)\]\]>$)re"));
    // The sections after the panels stand deeper than their parent; the module's closing line
    // stands two blanks left of its opening.
    static const QSet<QString> deepSections = {QStringLiteral("cause_effects"), QStringLiteral("action_messages"),
                                               QStringLiteral("zones"), QStringLiteral("groups"),
                                               QStringLiteral("timers"), QStringLiteral("gui")};

    QList<TOpen> stack;
    // Under <net> and <item no="3">, the tag name gives net/item[3]/name; the attribute's own name
    // is left out.
    const auto path = [&stack](const QString& last) {
        QStringList steps;
        for (const TOpen& o : stack)
            steps << o.Step;
        steps << last;
        return steps.join(u'/');
    };
    // A child is due two blanks in from its parent as found, except that a deep section directly
    // under network is due at 4 blanks from the line start.
    const auto childIndent = [&stack](const QString& tag) {
        if (stack.isEmpty())
            return 0;
        if (stack.last().Tag == QStringLiteral("network") && deepSections.contains(tag))
            return 4;
        return stack.last().Indent + 2;
    };

    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        QByteArray raw = lines[i];
        if (!raw.endsWith('\r')) {
            problem(number, QStringLiteral("no CR before its LF"));
        } else {
            raw.chop(1);
        }
        if (raw.contains('\r'))
            problem(number, QStringLiteral("a CR inside the line"));
        const QString line = QString::fromUtf8(raw);
        // Bytes that are not valid UTF-8 decode to a replacement character, so encoding the line
        // again gives different bytes.
        if (line.toUtf8() != raw)
            problem(number, QStringLiteral("not UTF-8"));
        if (i == 0) {
            if (line != QStringLiteral(R"re(<?xml version= "1.0" encoding="utf-8"?>)re"))
                problem(number, QStringLiteral("not the prolog"));
            continue;
        }
        if (i == 1) {
            if (line != QStringLiteral(R"re(<!DOCTYPE Interface SYSTEM "network.dtd">)re"))
                problem(number, QStringLiteral("not the document type"));
            continue;
        }
        int indent = 0;
        while (indent < line.size() && line[indent] == u' ')
            ++indent;
        const QString body = line.mid(indent);
        const auto expectIndent = [&](int wanted) {
            if (indent != wanted)
                problem(number, QStringLiteral("indented %1, not %2: %3").arg(indent).arg(wanted).arg(body));
        };
        QRegularExpressionMatch m;
        if ((m = valueLine.match(body)).hasMatch()) {
            expectIndent(childIndent(m.captured(1)));
            if (m.captured(1) != m.captured(4))
                problem(number, QStringLiteral("closes another tag"));
            const QString text = unescape(m.captured(3));
            // The sum covers the unescaped text: A&amp;B counts as A&B, 65 + 38 + 66 = 169.
            if (m.captured(2).toLongLong() != sumOf(text))
                problem(number, QStringLiteral("checksum %1 does not match %2").arg(m.captured(2)).arg(sumOf(text)));
            check.Values.append({path(m.captured(1)), text});
        } else if ((m = textOpen.match(body)).hasMatch()) {
            const QString tag = m.captured(1);
            expectIndent(childIndent(tag));
            // A text element takes three lines: opening, CDATA and closing. Without two more lines
            // the line pass ends here, but the checks after the loop still run.
            if (i + 2 >= lines.size()) {
                problem(number, QStringLiteral("text element cut short"));
                break;
            }
            QByteArray second = lines[i + 1];
            QByteArray third = lines[i + 2];
            second.chop(1), third.chop(1);
            const QString inner = QString::fromUtf8(second);
            const QString innerBody = inner.mid(indent + 2);
            const QRegularExpressionMatch c = cdata.match(innerBody);
            if (!inner.startsWith(QString(indent + 2, u' ')) || innerBody.startsWith(u' ') || !c.hasMatch())
                problem(number + 1, QStringLiteral("not a CDATA line at %1").arg(indent + 2));
            if (QString::fromUtf8(third) != QString(indent, u' ') + QStringLiteral("</") + tag + u'>')
                problem(number + 2, QStringLiteral("not the closing line of %1").arg(tag));
            QString text = c.captured(1);
            // The text cannot hold ]]> inside one CDATA section, so the file splits it over two;
            // it is joined again before the sum is taken.
            text.replace(QStringLiteral("]]]]><![CDATA[>"), QStringLiteral("]]>"));
            if (m.captured(2).toLongLong() != sumOf(text))
                problem(number, QStringLiteral("checksum %1 does not match %2").arg(m.captured(2)).arg(sumOf(text)));
            check.Values.append({path(tag), text});
            // Steps over the two lines just read; the loop's own increment then moves past the
            // closing line.
            i += 2;
        } else if ((m = numbered.match(body)).hasMatch()) {
            expectIndent(childIndent(m.captured(1)));
            stack.append({m.captured(1), m.captured(1) + u'[' + m.captured(3) + u']', indent});
        } else if ((m = opening.match(body)).hasMatch()) {
            expectIndent(childIndent(m.captured(1)));
            stack.append({m.captured(1), m.captured(1), indent});
        } else if ((m = closing.match(body)).hasMatch()) {
            if (stack.isEmpty() || stack.last().Tag != m.captured(1)) {
                // The stack stays as it was, so the right closing line can still match further
                // down.
                problem(number, QStringLiteral("closes %1, which is not open").arg(m.captured(1)));
                continue;
            }
            expectIndent(m.captured(1) == QStringLiteral("iomodule") ? stack.last().Indent - 2 : stack.last().Indent);
            stack.removeLast();
        } else if ((m = emptyLine.match(body)).hasMatch()) {
            expectIndent(childIndent(m.captured(1)));
        } else if (body == QStringLiteral(R"re(<text_msg cs="0"/>)re")) {
            expectIndent(childIndent(QStringLiteral("text_msg")));
        } else {
            problem(number, QStringLiteral("in no line form: ") + line);
        }
    }
    if (!stack.isEmpty())
        check.Problems << QStringLiteral("left open: ") + stack.last().Tag;

    // Finds what the line forms let through, such as a bare & in a value. The loop ends at the
    // first error, since atEnd is then true.
    QXmlStreamReader reader(file);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        check.Problems << QStringLiteral("XML: %1 at line %2").arg(reader.errorString()).arg(reader.lineNumber());
    return check;
}
