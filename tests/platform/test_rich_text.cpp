// The notes' rich-text reader and writer: golden output, round trips, files other writers make,
// and hostile files that must neither crash nor hang.
#include <functional>

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <gtest/gtest.h>

#include "platform/RichText.h"

namespace {

// Documents being compared must share these defaults. Unformatted text carries no font of its own,
// so the writer and runsOf both fall back to the document's default. Ten points is what the golden
// output shows as \fs20, since RTF counts in half points.
void setDefaults(QTextDocument& doc)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
}

// Styles, two fonts, a colour, centring, a tab, a line break, "é€" and a character outside 1252.
void buildSample(QTextDocument& doc)
{
    setDefaults(doc);
    QTextCursor c(&doc);
    QTextCharFormat plain;
    c.insertText(QStringLiteral("Plain "), plain);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold"), bold);
    QTextCharFormat mixed;
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontStrikeOut(true);
    c.insertText(QStringLiteral(" mixed"), mixed);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // insertBlock ends the first paragraph and starts the centred one. The character format has to
    // be passed too, or the new block would carry on with the cursor's current bold-free but
    // italic, underlined format.
    c.insertBlock(centred, plain);
    QTextCharFormat courier;
    courier.setFontFamilies(QStringList{QStringLiteral("Courier New")});
    courier.setFontPointSize(14);
    courier.setForeground(QColor(255, 0, 0));
    c.insertText(QStringLiteral("Loop\t1 {é€}\\"), courier);
    // A line separator stays inside the same block, so it tests \line, whereas insertBlock yields
    // \par.
    c.insertText(QString(QChar(QChar::LineSeparator)) + QStringLiteral("Ω"), plain);
    QTextBlockFormat left;
    c.insertBlock(left, plain);
    c.insertText(QStringLiteral("end"), plain);
}

// One fragment reduced to the properties the tests compare, with the document's defaults already
// filled in. An invalid Colour means that the text sets none.
struct TextRun {
    QString Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    QString Family;
    qreal Points = 0;
    QColor Colour;
    Qt::Alignment Align = Qt::AlignLeft;
};

// Walks the blocks in order and, within each, the fragments, which are stretches of text sharing
// one character format. An empty paragraph has no fragment and so leaves no entry in the list.
QList<TextRun> runsOf(const QTextDocument& doc)
{
    QList<TextRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            TextRun r;
            r.Text = it.fragment().text();
            r.Bold = f.fontWeight() >= QFont::DemiBold;
            r.Italic = f.fontItalic();
            r.Underline = f.fontUnderline();
            r.Strike = f.fontStrikeOut();
            const QStringList families = f.fontFamilies().toStringList();
            // Falling back to the default lets a run without a font equal one that names that same
            // font explicitly, as text read back from a file may do.
            r.Family = families.isEmpty() ? doc.defaultFont().family() : families.first();
            r.Points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc.defaultFont().pointSizeF();
            r.Colour = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
            // Drops any vertical alignment bits, so the result can be compared directly with
            // Qt::AlignLeft or Qt::AlignRight.
            r.Align = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            runs.append(r);
        }
    }
    return runs;
}

// Only the text counts here, so no default font is set. toPlainText gives a new line for both a
// paragraph end and a line break, so callers cannot tell \par from \line by the result.
QString textOf(const QByteArray& rtf)
{
    QTextDocument doc;
    ReadRichText(rtf, doc);
    return doc.toPlainText();
}

TEST(RichText, WriterGoldenOutput)
{
    QTextDocument doc;
    buildSample(doc);
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier New;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "\\pard\\f0\\fs20 Plain \\b bold\\b0\\i\\ul\\strike  mixed\\par\r\n"
        "\\pard\\qc \\i0\\ulnone\\strike0\\f1\\fs28\\cf1 Loop\\tab 1 \\{\\'e9\\'80\\}\\\\\\f0\\fs20\\cf0 \\line \\u937?\\par\r\n"
        "\\pard end}\r\n";
    EXPECT_EQ(WriteRichText(doc), expected);
}

TEST(RichText, RoundTripKeepsTextStylesFontsColourAndAlignment)
{
    QTextDocument doc;
    buildSample(doc);
    const QByteArray written = WriteRichText(doc);
    QTextDocument back;
    setDefaults(back);
    ReadRichText(written, back);
    const QList<TextRun> a = runsOf(doc);
    const QList<TextRun> b = runsOf(back);
    // An assertion rather than an expectation, because the loop indexes both lists by the size of
    // the first.
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].Text.toStdString());
        EXPECT_EQ(a[i].Text, b[i].Text);
        EXPECT_EQ(a[i].Bold, b[i].Bold);
        EXPECT_EQ(a[i].Italic, b[i].Italic);
        EXPECT_EQ(a[i].Underline, b[i].Underline);
        EXPECT_EQ(a[i].Strike, b[i].Strike);
        EXPECT_EQ(a[i].Family, b[i].Family);
        EXPECT_EQ(a[i].Points, b[i].Points);
        // Zero stands for no colour and cannot be mistaken for black, since rgb() includes the
        // alpha: opaque black is 0xff000000.
        EXPECT_EQ(a[i].Colour.isValid() ? a[i].Colour.rgb() : 0u, b[i].Colour.isValid() ? b[i].Colour.rgb() : 0u);
        EXPECT_EQ(a[i].Align, b[i].Align);
    }
    // And written again it is the same file.
    EXPECT_EQ(WriteRichText(back), written);
}

TEST(RichText, HandWrittenSnippets)
{
    struct Case {
        const char* Rtf;
        const char16_t* Text;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi Hello\\par World}", u"Hello\nWorld"},
        {"{\\rtf1 caf\\'e9 \\'80}", u"café €"},
        {"{\\rtf1\\uc1 \\u8364?x}", u"€x"},
        {"{\\rtf1\\uc2 \\u8364\\'80\\'80y}", u"€y"},
        {"{\\rtf1\\uc0 \\u-3913 z}", u"\xF0B7z"},
        {"{\\rtf1 a\\tab b\\line c}", u"a\tb\nc"},  // the line break shows as a new line
        {"{\\rtf1{\\*\\generator Writer 1.0;}{\\info{\\title T}}text}", u"text"},
        {"{\\rtf1 x{\\pict\\pngblip 89504e47}y{\\object{\\objdata 0102}}z}", u"xyz"},
        {"{\\rtf1 a\\bin4 }{\\}b}", u"ab"},
        {"{\\rtf1 \\{braces\\} and \\\\}", u"{braces} and \\"},
        {"{\\rtf1 a\r\nb}", u"ab"},
        {"{\\rtf1 one}two", u"one"},
        {"no rtf here \x80", u"no rtf here €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rtf);
        EXPECT_EQ(textOf(QByteArray(c.Rtf)), QString::fromUtf16(c.Text));
    }
}

TEST(RichText, SnippetStylesAndTables)
{
    QTextDocument doc;
    ReadRichText("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\froman Times New Roman;}}{\\colortbl;\\red0\\green128\\blue0;}"
                 "\\pard\\qr\\f1\\fs36\\cf1\\b bold{\\i both}\\b0 none\\par\\pard next}",
                 doc);
    const QList<TextRun> runs = runsOf(doc);
    // The four runs are "bold", "both", "none" and "next". Closing the inner group ends the italic
    // but not the bold, which was set outside it, so \b0 is still needed before "none". The
    // indexing below relies on this count.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[0].Text, u"bold");
    EXPECT_TRUE(runs[0].Bold);
    EXPECT_FALSE(runs[0].Italic);
    EXPECT_EQ(runs[0].Family, u"Times New Roman");
    // \fs36 is in half points, hence 18.
    EXPECT_EQ(runs[0].Points, 18);
    EXPECT_EQ(runs[0].Colour, QColor(0, 128, 0));
    EXPECT_EQ(runs[0].Align, Qt::AlignRight);
    EXPECT_TRUE(runs[1].Bold && runs[1].Italic);
    EXPECT_FALSE(runs[2].Bold || runs[2].Italic);
    EXPECT_EQ(runs[3].Text, u"next");
    // The second \pard cancels the \qr of the first paragraph.
    EXPECT_EQ(runs[3].Align, Qt::AlignLeft);
}

TEST(RichText, HostileFilesNeitherCrashNorHang)
{
    struct Case {
        const char* Name;
        QByteArray Rtf;
        QString Expected;  // the text that survives
    };
    const Case cases[] = {
        {"10,000 nested groups", "{\\rtf1 a" + QByteArray(10000, '{') + "deep" + QByteArray(10000, '}') + "b}",
         QStringLiteral("ab")},
        {"huge font size", "{\\rtf1\\fs99999999999999999999 big}", QStringLiteral("big")},
        {"cut escape", "{\\rtf1 x\\'e", QStringLiteral("x")},
        {"huge bin", "{\\rtf1 x\\bin999999999999 abc}", QStringLiteral("x")},
        {"unbalanced close", "{\\rtf1 a}}}}b", QStringLiteral("a")},
        {"unbalanced open", "{\\rtf1 a{{{b", QStringLiteral("ab")},
        {"cut control word", "{\\rtf1 a\\", QStringLiteral("a")},
        {"huge uc", "{\\rtf1\\uc999999 \\u65 bc}", QStringLiteral("A")},
        {"negative bin", "{\\rtf1 a\\bin-5 b}", QStringLiteral("ab")},
        {"colour index past table", "{\\rtf1{\\colortbl;}\\cf99 c}", QStringLiteral("c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(textOf(c.Rtf), c.Expected);
    }
}

// Random files made of the format's own pieces: whatever they hold, reading ends and writing what
// was read gives a file that reads back to the same text.
TEST(RichText, RandomPiecesNeverCrashAndReadBackTheSame)
{
    // Several pieces are incomplete so that they merge with whatever follows: "\tab" before "text
    // " becomes one unknown word, and a lone backslash before "{" makes a literal brace.
    const char* const pieces[] = {"{", "}", "\\b", "\\b0", "\\i ", "\\par ", "\\'e9", "\\'", "\\u8364?", "\\u-1 ",
                                  "\\uc3 ", "\\bin3 ", "{\\*\\x ", "{\\fonttbl{\\f0 A;}", "\\f7 ", "\\fs99999 ",
                                  "{\\colortbl;\\red9;}", "\\cf1 ", "\\qc ", "\\pard ", "\\tab", "\\line", "text ",
                                  "\x80\x9f", "\\", "\\123", ";", "\r\n"};
    // A fixed seed gives the same files on each run, so a failure can be repeated.
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped. The 24
        // bits left always fit a non-negative int.
        return seed >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        QByteArray rtf("{\\rtf1 ");
        const int length = int(next() % 60);
        for (int i = 0; i < length; ++i)
            rtf += pieces[next() % std::size(pieces)];
        QTextDocument doc;
        setDefaults(doc);
        ReadRichText(rtf, doc);
        QTextDocument back;
        setDefaults(back);
        // There is no expected text for a random file; what the first reading made of it is the
        // reference.
        ReadRichText(WriteRichText(doc), back);
        ASSERT_EQ(back.toPlainText(), doc.toPlainText()) << rtf.toStdString();
    }
}

// Qt warns once for each font and script it cannot shape, and random characters reach many.
class QuietFontWarnings {
public:
    // Qt takes a plain function pointer, so the earlier handler has to be kept in a static. Only
    // one instance may be alive at a time: a second would store the filter as its own predecessor,
    // and the filter would then call itself without end.
    QuietFontWarnings() { s_previous = qInstallMessageHandler(&filter); }
    ~QuietFontWarnings() { qInstallMessageHandler(s_previous); }
    QuietFontWarnings(const QuietFontWarnings&) = delete;
    QuietFontWarnings& operator=(const QuietFontWarnings&) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_previous && !text.contains(u"OpenType support missing"))
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// Hostile files of every kind, made from a fixed seed and read into an editor's document as the
// notes pane reads them: deep nesting, huge numbers, \bin, code pages that do not exist, random
// bytes and damaged sound files. None crashes or takes more than a moment, and what was read
// writes out and reads back as the same text.
TEST(RichText, FuzzedFilesAreReadQuicklyAndWriteBack)
{
    quint32 seed = 40u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const auto bytes = [&next](qsizetype count) {
        QByteArray out(count, '\0');
        for (char& c : out)
            c = char(next());
        return out;
    };
    // The count leaves out the sign, and a count of zero gives an empty string or a lone "-", so
    // control words also appear with no number or a broken one.
    const auto digits = [&next](int count) {
        QByteArray out = next() % 3 == 0 ? "-" : "";
        for (int i = 0; i < count; ++i)
            out += char('0' + next() % 10);
        return out;
    };
    const char* const words[] = {"fs", "f", "cf", "u", "uc", "bin", "par", "b", "i", "ansicpg", "fcharset",
                                 "red", "deff", "qc", "tab", "line", "cpg", "ul", "strike", "pard"};
    // The list is taken by reference to keep its array type, which std::size needs.
    const auto pick = [&next](const auto& list) { return QByteArray(list[next() % std::size(list)]); };
    QTextDocument soundDocument;
    buildSample(soundDocument);
    // Sound here means undamaged: fifty complete files end to end, the raw material for the last
    // maker.
    const QByteArray sound = WriteRichText(soundDocument).repeated(50);

    // All makers draw from the one seed, so a file depends on every draw before it. Skipping a
    // round or adding a draw changes all the later files.
    const std::function<QByteArray()> makers[] = {
        [&] {  // nesting, balanced or not
            // With the outer group, depth + 1 groups are open, and 0 to depth + 1 are closed. For
            // a depth of 3 that is 4 open and 0 to 4 closed, so both extremes can occur.
            const int depth = int(1 + next() % 100000);
            return "{\\rtf1 a" + QByteArray(depth, '{') + "\\b deep" + QByteArray(int(next() % (depth + 2)), '}') + "z";
        },
        [&] {  // every control word with numbers of any length and sign
            QByteArray file = "{\\rtf1 ";
            // Up to 39 digits, far more than a 64-bit integer holds.
            for (int i = 0; i < 2000; ++i)
                file += '\\' + pick(words) + digits(int(next() % 40)) + (next() % 2 ? " t" : "{x}");
            return file + '}';
        },
        [&] {  // binary data claiming lengths inside the file and far past it
            QByteArray file = "{\\rtf1 ";
            for (int i = 0; i < 200; ++i)
                file += "x\\bin" + digits(int(next() % 12)) + ' ' + bytes(next() % 300);
            return file;
        },
        [&] {  // code pages and character sets that do not exist, and every byte as text
            QByteArray file = "{\\rtf1\\ansi\\ansicpg" + digits(int(next() % 12)) + "\\deff0{\\fonttbl{\\f0\\fcharset"
                              + digits(int(next() % 12)) + "\\cpg" + digits(5) + " X;}}\\f0 ";
            // Each value appears both as a hex escape and as a raw byte, so the raw pass includes
            // a null, a backslash and both braces.
            for (int b = 0; b < 256; ++b)
                file += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0') + char(b) + "\\u"
                        + digits(int(next() % 8)) + '?';
            return file + '}';
        },
        [&] {  // random bytes after the signature
            return "{\\rtf1" + bytes(next() % 65536);
        },
        [&] {  // a sound file with bytes changed, cut short or duplicated
            QByteArray file = sound;
            // The index starts at 1, which leaves the opening brace in place.
            for (int i = 0; i < 40; ++i)
                file[1 + next() % (file.size() - 1)] = char(next());
            file.truncate(1 + next() % file.size());
            return file + file.mid(next() % file.size());
        },
    };
    const QuietFontWarnings quiet;
    for (int round = 0; round < 600; ++round) {
        // The makers take turns, so 600 rounds give each of the six 100 files.
        const QByteArray file = makers[round % std::size(makers)]();
        SCOPED_TRACE(round);
        QTextEdit editor;
        editor.resize(640, 480);
        editor.show();  // only a shown editor lays its document out
        QTextDocument& doc = *editor.document();
        doc.setUndoRedoEnabled(false);
        setDefaults(doc);
        QElapsedTimer timer;
        timer.start();
        ReadRichText(file, doc);
        // The limit is in milliseconds and covers the reading alone, not the writing and second
        // reading below.
        ASSERT_LT(timer.elapsed(), 2000) << file.size() << " bytes";
        QTextDocument back;
        setDefaults(back);
        ReadRichText(WriteRichText(doc), back);
        ASSERT_EQ(back.toPlainText(), doc.toPlainText());
    }
}

TEST(RichText, EmptyDocumentRoundTrips)
{
    QTextDocument doc;
    setDefaults(doc);
    const QByteArray written = WriteRichText(doc);
    // Even with no text the writer must produce the signature, or the file would be taken for
    // plain text when read.
    EXPECT_TRUE(IsRichText(written));
    EXPECT_EQ(textOf(written), QString());
}

}  // namespace
