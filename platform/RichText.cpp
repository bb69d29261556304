#include "platform/RichText.h"

#include <algorithm>
#include <vector>

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "model/TextCodec.h"
#include "model/unWTGeneralUtils.h"
#include "platform/FreedMemory.h"

namespace {
// Font sizes in half points, as the format counts them; outside this a file is not to be believed.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
constexpr int kDefaultHalfPoints = 24;
// A \ucN that asks to skip more than this is not a file any writer made.
constexpr int kMaxUnicodeSkip = 16;
// Building the document frees as it goes: the copies its tables leave as they grow, and the
// pieces of text on their way in. On a heap that earlier work has left in pieces these land in
// pages handed back before and stay resident once freed: a file of short lines took up to twice
// what the document keeps. Handing them back as the file is read keeps the peak near
// what the document holds. So much of the file is read between two hand-backs.
constexpr qsizetype kReleaseEvery = 256 * 1024;

enum class Destination { Text, FontTable, ColourTable, Skip };

struct CharState {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    int Font = -1;
    int HalfPoints = kDefaultHalfPoints;
    int Colour = 0;
};

struct GroupState {
    Destination Dest = Destination::Text;
    CharState Char;
    int UnicodeSkip = 1;
};

bool operator==(const CharState& a, const CharState& b)
{
    return a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline && a.Strike == b.Strike
           && a.Font == b.Font && a.HalfPoints == b.HalfPoints && a.Colour == b.Colour;
}

// Destinations whose text is not part of the document.
bool isSkippedDestination(const QByteArray& word)
{
    static const char* const skipped[] = {"pict", "object", "info", "stylesheet", "header", "headerl", "headerr",
                                          "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
                                          "listtable", "listoverridetable", "pntext", "pntxta", "pntxtb",
                                          "themedata", "colorschememapping", "latentstyles", "datastore",
                                          "xmlnstbl", "rsidtbl", "generator", "fldinst", "filetbl", "revtbl",
                                          "nonshppict", "shp", "shpinst", "annotation", "atnid", "atnauthor"};
    return std::any_of(std::begin(skipped), std::end(skipped), [&](const char* name) { return word == name; });
}

char16_t unit(QChar c)
{
    return c.unicode();
}

// Of a Windows-1252 byte only the line ends matter here, and they are ASCII.
char16_t unit(char c)
{
    return uchar(c);
}

// The paragraph breaks the document makes of this text, as it inserts it: one at each line end
// (CR LF being one), paragraph separator and frame mark.
template <typename Text>
qsizetype paragraphBreaks(Text text)
{
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = unit(text[i]);
        if (c == u'\r' && i + 1 < text.size() && unit(text[i + 1]) == u'\n')
            continue;
        breaks += c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1;
    }
    return breaks;
}

// Reads the file into the document; without a document it only counts the paragraphs.
class Reader {
public:
    Reader(const QByteArray& bytes, QTextDocument* document)
        : m_in(bytes), m_maxBreaks(RichTextParagraphLimit(bytes.size()))
    {
        if (document)
            m_cursor = QTextCursor(document);
    }

    // False when the file holds more paragraphs than a document is given; reading stops there.
    bool Run()
    {
        // One edit for the whole file: the document is laid out once at the end, not again for
        // every run of text, which made reading a paragraph of many runs take quadratic time.
        m_cursor.beginEditBlock();
        m_stack.push_back(GroupState{});
        // The outer group's own brace opens the text.
        qsizetype i = 0;
        qsizetype nextRelease = kReleaseEvery;
        while (i < m_in.size() && m_breaks < m_maxBreaks) {
            if (i >= nextRelease && !m_cursor.isNull()) {
                HandBackFreedMemory();
                nextRelease = i + kReleaseEvery;
            }
            const char c = m_in[i];
            if (c == '{') {
                ++i;
                openGroup();
            } else if (c == '}') {
                ++i;
                if (!closeGroup())
                    break;  // the braces do not balance: the text ends here
            } else if (c == '\\') {
                i = control(i + 1);
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else {
                if (!skipPending())
                    textByte(c);
                ++i;
            }
        }
        flushText();
        m_cursor.endEditBlock();
        return m_breaks < m_maxBreaks;
    }

private:
    GroupState& top() { return m_stack.back(); }

    void openGroup()
    {
        flushText();
        ++m_depth;
        GroupState next = top();
        // Past the cap a group's contents are not read, only counted, so nesting costs no memory.
        if (m_depth > kRichTextMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(next);
    }

    // False when there is no group to close.
    bool closeGroup()
    {
        flushText();
        if (m_depth == 0)
            return false;
        --m_depth;
        if (m_overflow > 0) {
            --m_overflow;
            return true;
        }
        const GroupState closed = top();
        m_stack.pop_back();
        if (closed.Dest == Destination::FontTable)
            endFontEntry();
        m_pendingSkip = 0;
        return m_depth > 0;  // the outer group closed: the document ends
    }

    bool skipping() const { return m_overflow > 0 || m_stack.back().Dest == Destination::Skip; }

    // A character that stands in for the one just given as \uN is dropped.
    bool skipPending()
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return true;
        }
        return false;
    }

    // Reads a control word or symbol starting after its backslash; returns where reading goes on.
    qsizetype control(qsizetype i)
    {
        if (i >= m_in.size())
            return i;
        const char c = m_in[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter)
            return symbol(i);
        QByteArray word;
        while (i < m_in.size() && ((m_in[i] >= 'a' && m_in[i] <= 'z') || (m_in[i] >= 'A' && m_in[i] <= 'Z'))) {
            if (word.size() < 32)
                word.append(m_in[i]);
            ++i;
        }
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (i < m_in.size() && m_in[i] == '-') {
            negative = true;
            ++i;
        }
        int digits = 0;
        while (i < m_in.size() && m_in[i] >= '0' && m_in[i] <= '9') {
            if (digits < kRichTextMaxDigits)
                param = param * 10 + (m_in[i] - '0');
            ++digits;
            hasParam = true;
            ++i;
        }
        if (i < m_in.size() && m_in[i] == ' ')
            ++i;
        if (negative)
            param = -param;
        const int value = int(std::clamp<qint64>(param, INT32_MIN, INT32_MAX));
        if (word == "bin") {
            // Binary data: its bytes are skipped whatever they hold, never past the end.
            const qint64 length = hasParam && param > 0 ? param : 0;
            return i + qsizetype(std::min<qint64>(length, m_in.size() - i));
        }
        if (word == "u" && hasParam) {
            if (skipPending())
                return i;
            if (!skipping())
                unicode(value);
            m_pendingSkip = top().UnicodeSkip;
            return i;
        }
        if (skipPending())
            return i;
        word_(word, hasParam, value);
        return i;
    }

    qsizetype symbol(qsizetype i)
    {
        const char c = m_in[i];
        if (c == '\'') {
            // Two hex digits; a cut or bad escape gives nothing.
            if (i + 2 < m_in.size()) {
                const int byte = HexByte(m_in[i + 1], m_in[i + 2]);
                if (byte >= 0 && !skipPending() && !skipping())
                    textByte(char(byte));
            }
            return std::min<qsizetype>(i + 3, m_in.size());
        }
        if (c == '*') {
            flushText();
            top().Dest = Destination::Skip;
            return i + 1;
        }
        if (skipPending())
            return i + 1;
        switch (c) {
        case '\\':
        case '{':
        case '}': textByte(c); break;
        case '~': textChar(QChar(0x00A0)); break;
        case '_': textChar(QChar(0x2011)); break;
        case '\r':
        case '\n': paragraph(); break;
        default: break;  // \- and unknown symbols carry no text
        }
        return i + 1;
    }

    void word_(const QByteArray& word, bool hasParam, int value)
    {
        GroupState& g = top();
        const bool on = !hasParam || value != 0;
        if (word == "fonttbl") {
            flushText();
            g.Dest = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            flushText();
            g.Dest = Destination::ColourTable;
            m_red = m_green = m_blue = 0;
            m_colourSet = false;
            return;
        }
        if (isSkippedDestination(word)) {
            flushText();
            g.Dest = Destination::Skip;
            return;
        }
        if (g.Dest == Destination::Skip || m_overflow > 0)
            return;
        if (g.Dest == Destination::FontTable) {
            if (word == "f" && hasParam) {
                m_fontEntry = value;
                m_fontName.clear();
            }
            return;
        }
        if (g.Dest == Destination::ColourTable) {
            const int channel = std::clamp(value, 0, 255);
            if (word == "red")
                m_red = channel;
            else if (word == "green")
                m_green = channel;
            else if (word == "blue")
                m_blue = channel;
            else
                return;
            m_colourSet = true;
            return;
        }
        if (word == "uc") {
            g.UnicodeSkip = std::clamp(value, 0, kMaxUnicodeSkip);
            return;
        }
        if (word == "deff") {
            m_defaultFont = value;
            return;
        }
        CharState next = g.Char;
        if (word == "b")
            next.Bold = on;
        else if (word == "i")
            next.Italic = on;
        else if (word == "ul")
            next.Underline = on;
        else if (word == "ulnone")
            next.Underline = false;
        else if (word == "strike")
            next.Strike = on;
        else if (word == "f" && hasParam)
            next.Font = value;
        else if (word == "fs" && hasParam)
            next.HalfPoints = std::clamp(value, kMinHalfPoints, kMaxHalfPoints);
        else if (word == "cf")
            next.Colour = hasParam ? value : 0;
        else if (word == "plain")
            next = CharState{};
        else if (word == "par")
            paragraph();
        else if (word == "line")
            textChar(QChar(QChar::LineSeparator));
        else if (word == "tab")
            textChar(QChar(u'\t'));
        else if (word == "pard")
            setAlignment(Qt::AlignLeft);
        else if (word == "ql")
            setAlignment(Qt::AlignLeft);
        else if (word == "qc")
            setAlignment(Qt::AlignHCenter);
        else if (word == "qr")
            setAlignment(Qt::AlignRight);
        else if (word == "emdash")
            textChar(QChar(0x2014));
        else if (word == "endash")
            textChar(QChar(0x2013));
        else if (word == "bullet")
            textChar(QChar(0x2022));
        else if (word == "lquote")
            textChar(QChar(0x2018));
        else if (word == "rquote")
            textChar(QChar(0x2019));
        else if (word == "ldblquote")
            textChar(QChar(0x201C));
        else if (word == "rdblquote")
            textChar(QChar(0x201D));
        if (!(next == g.Char)) {
            flushText();
            g.Char = next;
        }
    }

    void textByte(char c)
    {
        GroupState& g = top();
        if (m_overflow > 0 || g.Dest == Destination::Skip)
            return;
        if (g.Dest == Destination::FontTable) {
            if (c == ';')
                endFontEntry();
            else
                m_fontName.append(c);
            return;
        }
        if (g.Dest == Destination::ColourTable) {
            if (c == ';') {
                m_colours.append(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colourSet = false;
            }
            return;
        }
        m_bytes.append(c);
    }

    void textChar(QChar c)
    {
        if (skipping() || top().Dest != Destination::Text)
            return;
        decodeBytes();
        m_text.append(c);
    }

    void unicode(int value)
    {
        if (top().Dest == Destination::FontTable) {
            return;
        }
        textChar(QChar(char16_t(value < 0 ? value + 65536 : value)));
    }

    void endFontEntry()
    {
        if (m_fontEntry >= 0) {
            QString name = FromWin1252(m_fontName).trimmed();
            m_fonts.insert(m_fontEntry, name);
        }
        m_fontEntry = -1;
        m_fontName.clear();
    }

    void decodeBytes()
    {
        if (!m_bytes.isEmpty()) {
            m_text += FromWin1252(m_bytes);
            m_bytes.clear();
        }
    }

    QTextCharFormat format(const CharState& s) const
    {
        QTextCharFormat f;
        f.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.Italic);
        f.setFontUnderline(s.Underline);
        f.setFontStrikeOut(s.Strike);
        const int font = s.Font >= 0 ? s.Font : m_defaultFont;
        const QString family = m_fonts.value(font);
        if (!family.isEmpty())
            f.setFontFamilies(QStringList{family});
        f.setFontPointSize(s.HalfPoints / 2.0);
        if (s.Colour > 0 && s.Colour < m_colours.size() && m_colours[s.Colour].isValid())
            f.setForeground(m_colours[s.Colour]);
        return f;
    }

    // Text collected so far goes into the document in the format it was read under.
    void flushText()
    {
        decodeBytes();
        if (m_text.isEmpty())
            return;
        // Every change of style flushes first, so the text holds the style now in force.
        m_breaks += paragraphBreaks(QStringView(m_text));
        if (!m_cursor.isNull())
            m_cursor.insertText(m_text, format(top().Char));
        m_text.clear();
    }

    void paragraph()
    {
        if (skipping() || top().Dest != Destination::Text)
            return;
        flushText();
        ++m_breaks;
        if (!m_cursor.isNull())
            m_cursor.insertBlock(blockFormat(), format(top().Char));
    }

    QTextBlockFormat blockFormat() const
    {
        QTextBlockFormat b;
        b.setAlignment(m_alignment);
        return b;
    }

    void setAlignment(Qt::Alignment alignment)
    {
        if (skipping() || top().Dest != Destination::Text)
            return;
        m_alignment = alignment;
        m_cursor.setBlockFormat(blockFormat());
    }

    const QByteArray& m_in;
    QTextCursor m_cursor;  // null when only counting
    const qsizetype m_maxBreaks;
    qsizetype m_breaks = 0;
    std::vector<GroupState> m_stack;
    int m_depth = 0;
    int m_overflow = 0;
    int m_pendingSkip = 0;
    QByteArray m_bytes;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QHash<int, QString> m_fonts;
    int m_fontEntry = -1;
    QByteArray m_fontName;
    int m_defaultFont = 0;
    QList<QColor> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
};
}  // namespace

bool IsRichText(const QByteArray& bytes)
{
    return bytes.startsWith("{\\rtf");
}

namespace {
// Plain text goes in a piece at a time, so that the file is never held decoded whole beside the
// document's own copy of it. As with setting plain text, loading it is no step to undo.
void readPlainText(const QByteArray& bytes, QTextDocument& document)
{
    constexpr qsizetype kPiece = 64 * 1024;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype length = std::min(kPiece, bytes.size() - at);
        if (bytes[at + length - 1] == '\r' && at + length < bytes.size())
            ++length;  // CR LF is one line end, so the two stay in one piece
        cursor.insertText(FromWin1252(QByteArrayView(bytes).sliced(at, length)));
        if (at / kReleaseEvery != (at + length) / kReleaseEvery)
            HandBackFreedMemory();
        at += length;
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}
}  // namespace

bool ReadRichText(const QByteArray& bytes, QTextDocument& document)
{
    if (!IsRichText(bytes)) {
        if (paragraphBreaks(QByteArrayView(bytes)) >= RichTextParagraphLimit(bytes.size()))
            return false;
        readPlainText(bytes, document);
        return true;
    }
    // Counted before the document is touched, so that a file refused leaves it as it was.
    if (!Reader(bytes, nullptr).Run())
        return false;
    document.clear();
    Reader(bytes, &document).Run();
    return true;
}

namespace {
class Writer {
public:
    explicit Writer(const QTextDocument& document) : m_document(document)
    {
        m_defaultFamily = familyOf(document.defaultFont());
        m_defaultHalfPoints = halfPointsOf(document.defaultFont().pointSizeF());
        m_fonts.append(m_defaultFamily);
        m_state.HalfPoints = m_defaultHalfPoints;
    }

    QByteArray Run()
    {
        // The tables are known only once the text is written: body first, header around it.
        QByteArray body;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool first = true;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            if (!first)
                body += "\\par\r\n";
            first = false;
            const Qt::Alignment next = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            if (next != alignment) {
                body += "\\pard";
                if (next & Qt::AlignHCenter)
                    body += "\\qc";
                else if (next & Qt::AlignRight)
                    body += "\\qr";
                body += ' ';
                alignment = next;
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid())
                    writeFragment(fragment, body);
            }
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil " + escapeText(m_fonts[i]) + ";}";
        out += "}\r\n";
        if (!m_colours.isEmpty()) {
            out += "{\\colortbl ;";
            for (const QColor& c : m_colours)
                out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                       + QByteArray::number(c.blue()) + ';';
            out += "}\r\n";
        }
        out += "\\pard\\f0\\fs" + QByteArray::number(m_defaultHalfPoints) + ' ';
        out += body;
        out += "}\r\n";
        return out;
    }

private:
    static QString familyOf(const QFont& font)
    {
        const QStringList families = font.families();
        return families.isEmpty() ? font.family() : families.first();
    }

    static int halfPointsOf(qreal points)
    {
        if (points <= 0)
            return kDefaultHalfPoints;
        return std::clamp(int(points * 2 + 0.5), kMinHalfPoints, kMaxHalfPoints);
    }

    CharState stateOf(const QTextCharFormat& f)
    {
        CharState s;
        s.Bold = f.fontWeight() >= QFont::DemiBold;
        s.Italic = f.fontItalic();
        s.Underline = f.fontUnderline();
        s.Strike = f.fontStrikeOut();
        const QStringList families = f.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? m_defaultFamily : families.first();
        s.Font = int(m_fonts.indexOf(family));
        if (s.Font < 0) {
            m_fonts.append(family);
            s.Font = int(m_fonts.size() - 1);
        }
        s.HalfPoints = f.hasProperty(QTextFormat::FontPointSize) ? halfPointsOf(f.fontPointSize()) : m_defaultHalfPoints;
        s.Colour = 0;
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
            const QColor c = f.foreground().color();
            const QColor plain(c.red(), c.green(), c.blue());
            qsizetype at = m_colours.indexOf(plain);
            if (at < 0) {
                m_colours.append(plain);
                at = m_colours.size() - 1;
            }
            s.Colour = int(at) + 1;
        }
        return s;
    }

    void writeFragment(const QTextFragment& fragment, QByteArray& out)
    {
        const CharState next = stateOf(fragment.charFormat());
        QByteArray controls;
        const auto flag = [&](bool was, bool is, const char* on, const char* off) {
            if (was != is)
                controls += is ? on : off;
        };
        flag(m_state.Bold, next.Bold, "\\b", "\\b0");
        flag(m_state.Italic, next.Italic, "\\i", "\\i0");
        flag(m_state.Underline, next.Underline, "\\ul", "\\ulnone");
        flag(m_state.Strike, next.Strike, "\\strike", "\\strike0");
        if (m_state.Font != next.Font)
            controls += "\\f" + QByteArray::number(next.Font);
        if (m_state.HalfPoints != next.HalfPoints)
            controls += "\\fs" + QByteArray::number(next.HalfPoints);
        if (m_state.Colour != next.Colour)
            controls += "\\cf" + QByteArray::number(next.Colour);
        if (!controls.isEmpty())
            out += controls + ' ';
        m_state = next;
        out += escapeText(fragment.text());
    }

    // Text as the format carries it: specials escaped, tabs and line breaks as their words, what
    // Windows-1252 cannot hold as \uN with '?' for readers that do not know it.
    static QByteArray escapeText(const QString& text)
    {
        QByteArray out;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += char(u);
            } else if (u == u'\t') {
                out += "\\tab ";
            } else if (u == QChar::LineSeparator || u == u'\n' || u == u'\r') {
                out += "\\line ";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else {
                const QByteArray coded = ToWin1252(QString(c));
                if (u >= 0x80 && coded.size() == 1 && coded != "?") {
                    out += "\\'" + QByteArray::number(uchar(coded[0]), 16).rightJustified(2, '0');
                } else {
                    out += "\\u" + QByteArray::number(qint16(u)) + '?';
                }
            }
        }
        return out;
    }

    const QTextDocument& m_document;
    QString m_defaultFamily;
    int m_defaultHalfPoints = kDefaultHalfPoints;
    QStringList m_fonts;
    QList<QColor> m_colours;
    CharState m_state{false, false, false, false, 0, 0, 0};
};
}  // namespace

QByteArray WriteRichText(const QTextDocument& document)
{
    Writer writer(document);
    return writer.Run();
}
