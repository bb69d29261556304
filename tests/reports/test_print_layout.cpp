// A report section laid out for the printer: the report's tags read as its preview's document
// reads them (the same text, in the same order), columns that line up and fit the page, cuts that
// fall between lines, and whatever the bytes, a layout.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "reports/ZpPrintLayout.h"

namespace {

// Leaves only the non-space characters, so two texts compare equal however each one breaks its
// lines or spaces its cells: "Panel 1\nLoop 2" and "Panel 1 Loop  2" both become "Panel1Loop2".
// Order still counts, so text that is lost, doubled or moved shows up.
QString Words(const QString& text)
{
    return text.simplified().remove(u' ');
}

// The yardstick for the printed text: Qt's own HTML reader decides what a tag, an entity or a
// comment comes to.
QString PreviewText(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Measures to the end of the text itself: naturalTextWidth is the width the characters take up,
// not the width the line was given to fill. A line's x counts from its layout, so the layout's
// Origin is added to get a place on the page.
double RightEdge(const TPrintedSection::TLine& line)
{
    return line.Origin.x() + line.Layout->lineAt(line.Index).x() + line.Layout->lineAt(line.Index).naturalTextWidth();
}

double LeftEdge(const TPrintedSection::TLine& line)
{
    return line.Origin.x() + line.Layout->lineAt(line.Index).x();
}

// Each case is checked twice: exactly, line by line, against the expected text, and then, with
// white space dropped, against the preview, which may end its lines elsewhere.
TEST(PrintLayout, ReadsTheReportsTagsIntoTheTextItsPreviewShows)
{
    struct Case {
        const char* Name;
        QString Html;
        QString Lines;  // the printed lines, joined by '\n'
        // Malformed text the report never holds (it escapes every '<' of its texts) is kept as
        // written, where the preview's document swallows it.
        bool AsPreview = true;
    };
    // The font tag is left open, so each case's text is followed directly by "</td>".
    const QString cell = QStringLiteral("<table><tr><td><font face = \"Tahoma, Arial\" size =1>%1</td></tr></table>");
    // The cases fix where a '<' starts a tag. Before a space or a digit it is plain text, as in "a
    // < b, x<3". Before a letter it opens a tag that lasts to the next '>', so in "a<b</td>" the
    // cell's own closing tag is swallowed and only "a" is left. An unknown tag such as <None>
    // vanishes, while an unknown entity such as &bogus; stays as written.
    const Case cases[] = {
        {"entities", cell.arg("a &amp; b &lt;c&gt; &#65;&#x42; &bogus;"), "a & b <c> AB &bogus;"},
        {"tag the writer left unescaped", cell.arg("x<None>y"), "xy"},
        {"white space folded", cell.arg("\r\n\tPanel 33  -\tLoop 2\r\n"), "Panel 33 - Loop 2"},
        {"line break in a cell", cell.arg("one<br>two<br>"), "one\ntwo"},
        {"a '<' that opens no tag", cell.arg("a < b, x<3"), "a < b, x<3", false},
        {"a tag that runs into the next", cell.arg("a<b"), "a"},
        {"comment", cell.arg("a<!-- hidden <td>b</td> -->c"), "ac"},
        {"heading and text around tables",
         "<html><body>\n<br><table align = center border = 0>\n<tr><td><font size =1><H2>\nTITLE\n</H2></td></tr>"
         "<tr><td><font size =1>site.avl\n</td></tr></table>between<table><tr><td>after</td></tr></table>",
         "TITLE\nsite.avl\nbetween\nafter"},
        {"a header given without its row, and rows outside any table",
         "<html><body><tr><td>\n<table align = left CELLSPACING=0 CELLPADDING=4 frame = below border = 0>\n"
         "<th align = left bgcolor=\"#C0C0C0\" colspan=2><font size =1>Panel 1 - Loop 2</font></th>\n"
         "<tr><th align = left bgcolor=\"#C0C0C0\"><font size =1>Address</font></th><th>Name</th></tr>\n"
         "<tr>\n<td><font size =1>001.00</td><td><font size =1>Multi     </td>\t<td>Sensor</td>\n</tr>\n"
         "</table>\n</td></tr><tr><td><br></td></tr>\n</table></body></html>",
         "Panel 1 - Loop 2\nAddress\nName\n001.00\nMulti\nSensor"},
        {"text between a table's cells", "<table><tr><td>a</td>loose<td>b</td></tr></table>", "a\nloose\nb"},
    };
    TPrintFonts fonts(QApplication::font());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPrintedSection section(c.Html, 800, fonts);
        EXPECT_EQ(section.Text(), c.Lines);
        if (c.AsPreview) {
            EXPECT_EQ(Words(section.Text()), Words(PreviewText(c.Html))) << "the preview shows other text";
        }
    }
}

// The report's title is a heading, bold and larger than the lines under it; headers are bold.
TEST(PrintLayout, EveryTextPrintsInTheFontItsPreviewShowsItIn)
{
    const QString font = QStringLiteral("<font face = \"Tahoma, Arial\" size =1>");
    const QString html = QStringLiteral("<br><table align = center border = 0><tr><td>") + font
                         + QStringLiteral("<H2>\nTITLE\n</H2></td></tr><tr><td>") + font
                         + QStringLiteral("site.avl\n</td></tr></table><table><th align = left bgcolor=\"#C0C0C0\">")
                         + font + QStringLiteral("Address</font></th><th>Name</th><tr><td>") + font
                         + QStringLiteral("001.00</td><td>Multi</td></tr></table>");
    TPrintFonts fonts(QApplication::font());
    const TPrintedSection section(html, 800, fonts);
    QTextDocument preview;
    // Set before the HTML is read, so that texts without a font tag, "Name" and "Multi", start
    // from the same application font that TPrintFonts was given.
    preview.setDefaultFont(QApplication::font());
    preview.setHtml(html);
    const auto& lines = section.Lines();
    // One line for each of the six texts. This must hold before lines[0] and lines[1] are indexed
    // below.
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& line : lines) {
        const QString text = line.Layout->text();
        SCOPED_TRACE(text.toStdString());
        // The search takes the first match from the document's start, so every text in the HTML
        // has to be distinct, and none may be part of an earlier one.
        const QTextCursor shown = preview.find(text);
        ASSERT_FALSE(shown.isNull());
        // The found cursor stands at the end of its match, so this is the format of the text's
        // last character.
        const QFont want = shown.charFormat().font();
        const QFont printed = line.Layout->font();
        EXPECT_EQ(printed.families(), want.families());
        EXPECT_DOUBLE_EQ(printed.pointSizeF(), want.pointSizeF());
        EXPECT_EQ(printed.bold(), want.bold());
    }
    // The title stands out from the lines under it.
    EXPECT_TRUE(lines[0].Layout->font().bold());
    // Bottom less Top is a line's height, so the heading's font must make its line taller than the
    // file name's.
    EXPECT_GT(lines[0].Bottom - lines[0].Top, lines[1].Bottom - lines[1].Top);
}

TEST(PrintLayout, ColumnsLineUpAndATableTooWideWrapsToThePage)
{
    TPrintFonts fonts(QApplication::font());
    const QString rows = QStringLiteral("<table><tr><th align=left bgcolor=\"#C0C0C0\">Address</th><th>Name</th></tr>"
                                        "<tr><td>001.00</td><td>Multi</td></tr>"
                                        "<tr><td>Panel 1 - Loop 2 Address 001.00</td><td>Zone</td></tr></table>");
    const TPrintedSection narrow(rows, 2000, fonts);
    ASSERT_EQ(narrow.Lines().size(), 6u);
    const auto& lines = narrow.Lines();
    EXPECT_DOUBLE_EQ(LeftEdge(lines[0]), LeftEdge(lines[2]));
    EXPECT_DOUBLE_EQ(LeftEdge(lines[3]), LeftEdge(lines[5]));
    EXPECT_GT(LeftEdge(lines[5]), RightEdge(lines[4])) << "the second column starts past the first's widest text";
    EXPECT_LT(lines[0].Bottom, lines[2].Top);
    // The header's grey covers its text, and stands out as far below it as above.
    ASSERT_EQ(narrow.Fills().size(), 1u);
    const QRectF grey = narrow.Fills()[0].Rect;
    // The point tested lies one unit into the text, at half the line's height.
    EXPECT_TRUE(grey.contains(QPointF(LeftEdge(lines[0]) + 1, (lines[0].Top + lines[0].Bottom) / 2)));
    EXPECT_EQ(narrow.Fills()[0].Colour, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_GT(lines[0].Top, grey.top());
    // The 1e-9 only absorbs rounding in the two subtractions; equal room above and below passes.
    EXPECT_GE(grey.bottom() - lines[0].Bottom, lines[0].Top - grey.top() - 1e-9) << "the grey ends at its text";

    // Long texts side by side, on a page narrower than they are: every line inside the page and
    // every word kept.
    QString wide = QStringLiteral("<table>");
    for (int r = 0; r < 3; ++r)
        wide += QStringLiteral("<tr><td>the first column's long text of row %1</td><td>and the second column's text, "
                               "longer still, of row %1</td></tr>")
                    .arg(r);
    wide += QStringLiteral("</table>");
    const double page = 300;
    const TPrintedSection wrapped(wide, page, fonts);
    EXPECT_GT(wrapped.Lines().size(), 6u) << "nothing wrapped";
    for (const auto& line : wrapped.Lines())
        EXPECT_LE(RightEdge(line), page + 0.5);
    EXPECT_EQ(Words(wrapped.Text()), Words(PreviewText(wide)));
    // Wrapped to any width, a cell's lines end the table's spacing (the room left of its first
    // column) before the next column starts, the last column's before the page's edge.
    for (const double width : {180.0, 240.0, 300.0, 420.0, 560.0}) {
        SCOPED_TRACE(width);
        const TPrintedSection section(wide, width, fonts);
        // The distinct Origin.x values are the columns' left edges, two for this table. They must
        // be exactly equal within a column, since std::unique merges only equal values. The page's
        // width is then added as the edge that closes the last column.
        std::vector<double> starts;
        for (const auto& line : section.Lines())
            starts.push_back(line.Origin.x());
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        ASSERT_EQ(starts.size(), 2u);
        starts.push_back(width);
        const double spacing = starts.front();
        ASSERT_GT(spacing, 0);
        for (const auto& line : section.Lines()) {
            // Finds the first edge strictly right of the line's own column. With starts of 4 and
            // 150 on a width of 300, a first-column line must end by 146 and a second-column line
            // by 296.
            const double next = *std::upper_bound(starts.begin(), starts.end(), line.Origin.x());
            EXPECT_LE(RightEdge(line), next - spacing + 0.05) << line.Layout->text().toStdString();
        }
    }
    // A word longer than the page breaks rather than runs off it.
    const QString word = QStringLiteral("W").repeated(500);
    const QString longWord = QStringLiteral("<table><tr><td>%1</td><td>next</td></tr></table>").arg(word);
    const TPrintedSection broken(longWord, page, fonts);
    // Unbroken, the two cells would give just two lines.
    EXPECT_GT(broken.Lines().size(), 2u);
    double widest = 0;
    for (const auto& line : broken.Lines()) {
        EXPECT_LE(RightEdge(line), page + 0.5);
        widest = std::max(widest, RightEdge(line) - LeftEdge(line));
    }
    // The short "next" beside it must not cost the long word its room: one of its lines has to
    // span at least 150 of the 300.
    EXPECT_GE(widest, page / 2) << "the long word's column is narrower than the page leaves it";
    EXPECT_EQ(Words(broken.Text()), word + QStringLiteral("next"));

    // A centred table stands in the middle of the page.
    const TPrintedSection centred(QStringLiteral("<table align = center><tr><td>TITLE</td></tr></table>"), 800, fonts);
    ASSERT_EQ(centred.Lines().size(), 1u);
    EXPECT_NEAR((LeftEdge(centred.Lines()[0]) + RightEdge(centred.Lines()[0])) / 2, 400, 3);
}

TEST(PrintLayout, ABlankRowBetweenEntriesKeepsALinesHeight)
{
    TPrintFonts fonts(QApplication::font());
    const QString font = QStringLiteral("<font face = \"Tahoma, Arial\" size =1>");
    const QString before = QStringLiteral("<table><tr><td>") + font + QStringLiteral("Panel 1</td></tr>");
    const QString after = QStringLiteral("<tr><td>") + font + QStringLiteral("Panel 2</td></tr></table>");
    // The gap between the two texts with the report's blank row between them, and without it.
    const auto gap = [&fonts](const QString& html) {
        const TPrintedSection section(html, 600, fonts);
        EXPECT_EQ(section.Lines().size(), 2u);
        return section.Lines().size() == 2 ? section.Lines()[1].Top - section.Lines()[0].Bottom : 0.0;
    };
    const TPrintedSection alone(before + QStringLiteral("</table>"), 600, fonts);
    ASSERT_EQ(alone.Lines().size(), 1u);
    const double line = alone.Lines()[0].Bottom - alone.Lines()[0].Top;
    const QString blank = QStringLiteral("<tr><td>") + font + QStringLiteral("<br></td></tr>");
    // Subtracting the two gaps cancels the spacing that the rows have anyway. If the texts stand 6
    // apart without the blank row and 26 with it, the row itself takes 20, which must be no less
    // than a text line's height.
    EXPECT_GE(gap(before + blank + after) - gap(before + after), line);
}

TEST(PrintLayout, CutsFallBetweenLinesAndOutsideTheGreyOfHeaders)
{
    TPrintFonts fonts(QApplication::font());
    QString html = QStringLiteral("<table><th align=left bgcolor=\"#C0C0C0\" colspan=2>Panel 1 - Loop 1</th>"
                                  "<tr><th bgcolor=\"#C0C0C0\">Address</th><th bgcolor=\"#C0C0C0\">Text</th></tr>");
    // The second cell is two lines high beside a single line, so a row offers its cuts a chance to
    // go wrong in either column.
    for (int r = 0; r < 40; ++r)
        html += QStringLiteral("<tr><td>%1</td><td>Room %1<br>second line</td></tr>").arg(r);
    html += QStringLiteral("</table><br><table><tr><td>next</td></tr></table>");
    const TPrintedSection section(html, 600, fonts);
    ASSERT_FALSE(section.Cuts().empty());
    // Starting from 0 with strict comparisons, the loop demands that cuts rise without repeats and
    // that neither the section's top nor its end is among them.
    double previous = 0;
    for (const double cut : section.Cuts()) {
        EXPECT_GT(cut, previous);
        EXPECT_LT(cut, section.Height());
        previous = cut;
        // The comparisons are strict, so a cut may lie exactly on a line's edge, just not inside
        // it.
        for (const auto& line : section.Lines())
            EXPECT_FALSE(line.Top < cut && cut < line.Bottom) << "a cut through a line at " << cut;
        for (const auto& fill : section.Fills())
            EXPECT_FALSE(fill.Rect.top() < cut && cut < fill.Rect.bottom()) << "a cut through a header at " << cut;
    }
    // Between every two rows, but none under the headings before the first row is with them.
    ASSERT_EQ(section.Lines()[3].Layout->text(), QStringLiteral("0"));
    EXPECT_GT(section.Cuts().front(), section.Lines()[3].Top);
    // Forty rows have 39 boundaries between them, and the boundary before the following table
    // makes 40.
    EXPECT_GE(section.Cuts().size(), 40u);
}

// No text is expected here; each input only has to come through with a finite height that is not
// negative and with its cuts in order.
TEST(PrintLayout, AnyBytesGiveALayoutAndNoFault)
{
    TPrintFonts fonts(QApplication::font());
    const QString sample = QStringLiteral(
        "<html><body><tr><td>\n<table align = left CELLSPACING=0 CELLPADDING=4 frame = below border = 0>\n"
        "<th align = left bgcolor=\"#C0C0C0\" colspan=2><font face = \"Tahoma, Arial\" size =1>Panel 1</font></th>\n"
        "<tr><td><font face = \"Tahoma, Arial\" size =1>001.00</td><td>&amp;<br>x</td></tr>\n</table>\n"
        "</td></tr><tr><td><br></td></tr>\n</table></body></html>");
    // Handmade extremes: nothing at all, tags cut short, spans far too large or negative, stray
    // quotes, character numbers that are too big or half a surrogate pair, nesting 5000 deep, 3000
    // cells in one row, a word of 20000 letters, and closing tags that match no opening one.
    QStringList inputs = {
        QString(),
        QStringLiteral("<"),
        QStringLiteral("<table"),
        QStringLiteral("<td colspan=99999999>a</td><table><tr><td colspan=99999999>a<td colspan=-5>b"),
        QStringLiteral("<table><tr><td><font size=\"\"\" face='\"<x>'>q</td></tr></table>"),
        QStringLiteral("&#99999999999; &#xD800; &#; &;"),
        QStringLiteral("<table>").repeated(5000) + QStringLiteral("x") + QStringLiteral("</table>").repeated(5000),
        QStringLiteral("<table><tr>") + QStringLiteral("<td>").repeated(3000) + QStringLiteral("</tr></table>"),
        QStringLiteral("<table><tr><td>") + QStringLiteral("W").repeated(20000) + QStringLiteral("</td></tr></table>"),
        QStringLiteral("<h9>a</h9><h0>b<hx>c</h1></font></td></tr></table>"),
    };
    // The fixed seed gives the same 200 mutations on every run, so a failing input comes up again.
    std::mt19937 random(72);
    for (int i = 0; i < 200; ++i) {
        QString mutated = sample;
        for (int k = 0; k < 6; ++k) {
            // Drawn anew for each of the six edits because the length changes between them. The
            // extra 1 lets an insertion land after the last character; a removal there does
            // nothing.
            const int at = int(random() % (mutated.size() + 1));
            switch (random() % 3) {
            case 0:
                // Any code from 0 to 0x17F, control characters and NUL included.
                mutated.insert(at, QChar(char16_t(random() % 0x180)));
                break;
            case 1:
                mutated.remove(at, int(random() % 8));
                break;
            default:
                // Picks one of the eight characters that markup is made of, so many mutations
                // break tags, quotes and entities rather than plain text.
                mutated.insert(at, QStringLiteral("<>&;\"'=/").at(int(random() % 8)));
            }
        }
        inputs.append(mutated);
    }
    for (const QString& html : inputs) {
        const TPrintedSection section(html, 500, fonts);
        // Checked apart from the sign, since an infinite height would pass the comparison with 0.
        EXPECT_TRUE(std::isfinite(section.Height()));
        EXPECT_GE(section.Height(), 0);
        EXPECT_TRUE(std::is_sorted(section.Cuts().begin(), section.Cuts().end()));
    }
}

}  // namespace
