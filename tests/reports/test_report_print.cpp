// The report on paper: printed a section at a time onto numbered pages, it carries the report's
// text in the report's order; the pages the user chose are the pages printed; Cancel stops it with
// nothing handed to the printer.
#include <algorithm>
#include <set>

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>

#include "model/TextCodec.h"
#include "model/WAction.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "reports/ZpReportPrint.h"
#include "reports/ZpReportView.h"
#include "reports/ZpReportWriter.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpLoad.h"

namespace {

// The page number stands this far below where the text's last line may reach.
constexpr double kNumberGapPoints = 5;

QString Words(const QString& text)
{
    return text.simplified().remove(u' ');
}

// A page as printed: the report's texts on it, and its number.
struct TPrintedPage {
    QString Words;
    QString Number;
    bool NumberBelowText = false;  // the number under every other text, in the bottom margin
    bool TextInsideMargins = true;
    // How far the number's top stands below the lowest the text may reach (the bottom margin's
    // edge), in device pixels.
    double NumberGap = 0;
};

class ReportPrint : public ReportFixture {
protected:
    // A site of a few panels as the generator makes it: every section kind, a few hundred rows.
    // Panels of loop protocols 'H' and 'A', or with --vore among `more` 'U' panels.
    void OpenGeneratedSite(const QString& nodes = QStringLiteral("1,2"), const QString& seed = QStringLiteral("5"),
                           const QStringList& more = {})
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        const QString folder = dir.filePath(QStringLiteral("generated"));
        const QStringList generate = QStringList{"--out",  folder, "--nodes",   nodes, "--loops", "2",
                                                 "--fill", "25",   "--entries", "8",   "--seed",  seed} + more;
        ASSERT_EQ(QProcess::execute(QStringLiteral(GENPROJECT_EXE), generate), 0);
        ASSERT_EQ(net.OpenProjectFiles(folder + "/Generated.qzp", folder + "/Generated.avl", QString(), false), 0);
        Open(-1).mnuCheckAllClick();
        ASSERT_GT(form->WebBrowser->SectionCount(), 20);
    }

    // The report as one document's text, as it printed when it was laid out whole.
    QString WholeText() const
    {
        QTextDocument whole;
        whole.setDefaultFont(form->WebBrowser->font());
        whole.setHtml(FromWin1252(ReadBytes(form->GetReportFileName())));
        return whole.toPlainText();
    }

    static QList<TPrintedPage> Pages(const RecordingPrinter& printer)
    {
        const RecordingPrinter::Document& doc = printer.Documents.constLast();
        const double margin = printer.ResolutionDpi * 2 / 2.54;
        const QSize page = doc.Page;
        // Half a pixel either way for the fonts' metrics, rounded where the texts are placed.
        const QRectF area(margin - 0.5, margin - 0.5, page.width() - 2 * margin + 1, page.height() - 2 * margin + 1);
        QList<TPrintedPage> pages(printer.PageCount());
        QList<int> lowest(pages.size(), 0);
        for (qsizetype i = 0; i < doc.Texts.size(); ++i) {
            const RecordingPrinter::Text& text = doc.Texts[i];
            TPrintedPage& p = pages[text.Page - 1];
            // The number is the page's last text.
            if (i + 1 == doc.Texts.size() || doc.Texts[i + 1].Page != text.Page) {
                p.Number = text.Value;
                p.NumberBelowText = text.Y > lowest[text.Page - 1] && text.Y > page.height() - margin;
                p.NumberGap = text.Box.top() - (page.height() - margin);
                continue;
            }
            p.Words += Words(text.Value);
            lowest[text.Page - 1] = std::max(lowest[text.Page - 1], text.Y);
            p.TextInsideMargins = p.TextInsideMargins && text.Y > margin && text.Y < page.height() - margin
                                  && area.contains(text.Box);
        }
        return pages;
    }
};

TEST_F(ReportPrint, EveryPageCarriesTheReportsTextInItsOrderAndItsNumber)
{
    OpenGeneratedSite();
    RecordingPrinter printer;
    form->actPrintExecute();
    ASSERT_EQ(printer.Documents.size(), 1);
    EXPECT_TRUE(printer.Documents[0].Ended);
    const QList<TPrintedPage> pages = Pages(printer);
    ASSERT_GT(pages.size(), 5);
    QString printed;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(pages[i].Number, QString::number(i + 1));
        EXPECT_TRUE(pages[i].NumberBelowText);
        EXPECT_GE(pages[i].NumberGap, kNumberGapPoints * printer.ResolutionDpi / 72 - 0.5)
            << "the number crowds the text's last line";
        EXPECT_TRUE(pages[i].TextInsideMargins) << "a page's text runs into its margins";
        EXPECT_FALSE(pages[i].Words.isEmpty());
        printed += pages[i].Words;
    }
    // Every line once, none cut between two pages, in the report's order.
    EXPECT_EQ(printed, Words(WholeText()));
    // The title's table in the middle of the page, the title at the left of its column as the project
    // file's name under it. That name is the test's temporary folder, of random letters: it may be
    // the wider of the two.
    const auto find = [&](const QString& value) {
        return std::find_if(printer.Documents[0].Texts.begin(), printer.Documents[0].Texts.end(),
                            [&](const RecordingPrinter::Text& text) { return text.Value.contains(value); });
    };
    const auto title = find(QStringLiteral("CONFIGURATION"));
    const auto fileName = find(net.GetProjectFileName());
    ASSERT_NE(title, printer.Documents[0].Texts.end());
    ASSERT_NE(fileName, printer.Documents[0].Texts.end());
    EXPECT_EQ(title->Page, 1);
    const double millimetre = printer.ResolutionDpi / 25.4;
    EXPECT_NEAR(title->Box.left(), fileName->Box.left(), millimetre);
    const double widest = std::max(title->Box.width(), fileName->Box.width());
    EXPECT_NEAR(title->Box.left() + widest / 2, printer.Documents[0].Page.width() / 2.0, millimetre)
        << "the title's table stands more than a millimetre off the page's middle";

    // The pages chosen in the print dialog, and only those, numbered as in the whole print.
    printer.Pages = QPageRanges();
    printer.Pages.addRange(2, 3);
    form->actPrintExecute();
    ASSERT_EQ(printer.Documents.size(), 2);
    const QList<TPrintedPage> chosen = Pages(printer);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].Number, QStringLiteral("2"));
    EXPECT_EQ(chosen[0].Words, pages[1].Words);
    EXPECT_EQ(chosen[1].Number, QStringLiteral("3"));
    EXPECT_EQ(chosen[1].Words, pages[2].Words);
}

// Action 0's name, "<None>", is a text like the others: the preview shows it and the print prints
// it, in every cell that holds it.
TEST_F(ReportPrint, ANameThatReadsLikeATagIsShownAndPrinted)
{
    // Points of action 0 are few, and only on 'U' panels.
    OpenGeneratedSite(QStringLiteral("1,2"), QStringLiteral("1"), {QStringLiteral("--vore")});
    const QString file = FromWin1252(ReadBytes(form->GetReportFileName()));
    const qsizetype held = file.count(QRegularExpression(QStringLiteral("(<|&lt;)None(>|&gt;)")));
    ASSERT_GT(held, 0) << "no point of the site has action 0";
    EXPECT_EQ(form->WebBrowser->toPlainText().count(QStringLiteral("<None>")), held);
    RecordingPrinter printer;
    form->actPrintExecute();
    ASSERT_EQ(printer.Documents.size(), 1);
    QString printed;
    for (const TPrintedPage& page : Pages(printer))
        printed += page.Words;
    EXPECT_EQ(printed.count(QStringLiteral("<None>")), held);
}

// A heading never ends a page: however many rows stand above it, it goes onto the page of the line
// under it. Header cells, and a panel's name over its rows in the network matrix.
TEST_F(ReportPrint, AHeadingGoesOntoThePageOfTheLineUnderIt)
{
    struct Case {
        const char* Name;
        QByteArray Heading;  // its row
        QByteArray Under;    // the row under it
        QString HeadingText, UnderText;
    };
    const Case cases[] = {
        {"header cells", "<tr><th bgcolor=\"#C0C0C0\">Action : Evacuate</th></tr>",
         "<tr><td>Panel 1 - Loop 1 Address 001.00</td><td></td></tr>", "Action : Evacuate",
         "Panel 1 - Loop 1 Address 001.00"},
        {"a panel over its rows", "<tr><td>02 - Hotel</td></tr>", "<tr><td>Process</td><td>Yes</td></tr>",
         "02 - Hotel", "ProcessYes"},
    };
    RecordingPrinter printer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int moved = 0;
        // More rows above it than a page holds: the heading comes to every place on a page.
        for (int above = 0; above < 100; ++above) {
            QByteArray bytes = "<html><body>" + TReportWriter::SectionFrame() + "<tr><td><table>";
            for (int r = 0; r < above; ++r)
                bytes += "<tr><td>row " + QByteArray::number(r) + "</td><td>text</td></tr>\r\n";
            bytes += c.Heading + c.Under + "<tr><td>last</td><td>text</td></tr></table></td></tr>";
            TReportView view;
            view.SetReport(bytes, {}, TReportWriter::SectionFrame());
            const std::unique_ptr<IPrintSurface> surface = printer.BeginDocument(QStringLiteral("Headings"));
            TReportPrint print(view, *surface);
            while (print.PrintNext()) {
            }
            ASSERT_TRUE(print.Finish());
            const QList<TPrintedPage> pages = Pages(printer);
            const auto pageOf = [&pages](const QString& text) {
                for (int i = 0; i < pages.size(); ++i)
                    if (pages[i].Words.contains(Words(text)))
                        return i + 1;
                return 0;
            };
            const int page = pageOf(c.HeadingText);
            ASSERT_GT(page, 0) << above;
            EXPECT_EQ(page, pageOf(c.UnderText)) << above << " rows above";
            moved += page > 1 ? 1 : 0;
        }
        EXPECT_GT(moved, 0) << "the heading never came near a page's foot";
    }
}

// The characters a reader of the PDF reads back from the glyphs it draws: what its fonts' maps from
// glyphs to text give ("beginbfrange" blocks of single codes, lists and runs).
std::set<uint> PdfTextCharacters(const QByteArray& pdf)
{
    std::set<uint> read;
    const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\]"));
    for (qsizetype at = pdf.indexOf("beginbfrange"); at >= 0; at = pdf.indexOf("beginbfrange", at + 1)) {
        const qsizetype end = pdf.indexOf("endbfrange", at);
        if (end < 0)
            break;
        for (const QByteArray& line : pdf.mid(at, end - at).split('\n')) {
            QList<QString> codes;
            QString list;
            for (const QRegularExpressionMatch& m : hex.globalMatch(QString::fromLatin1(line))) {
                if (m.captured(1).isEmpty())
                    list = m.captured(2);
                else
                    codes << m.captured(1);
            }
            if (!list.isEmpty() && codes.size() == 2) {
                for (const QRegularExpressionMatch& m : hex.globalMatch(list))
                    read.insert(m.captured(1).toUInt(nullptr, 16));
            } else if (codes.size() == 3) {
                const uint from = codes[0].toUInt(nullptr, 16), to = codes[1].toUInt(nullptr, 16);
                for (uint c = codes[2].toUInt(nullptr, 16), g = from; g <= to; ++g, ++c)
                    read.insert(c);
            }
        }
    }
    return read;
}

// The PDF's words read back as typed: no glyph of its text stands for a ligature (U+FB00 to U+FB06),
// which a search or a copy of "Effect", "Office" or "Traffic" would read in place of their letters.
TEST_F(ReportPrint, ThePdfsWordsReadBackAsTyped)
{
    MakeProject();
    const int p = AddPanel('H', 1, QStringLiteral("Traffic"));
    EditPanel(p, [](RNodeRec& r) { r.PanelText = QStringLiteral("Office"); });
    EditPoint(AddDevice(p, 0, 11, 1), 0, [](RSubDeviceRec& s) { s.Location = QStringLiteral("Traffic Office"); });
    ASSERT_TRUE(net.AddAction(QStringLiteral("Office Traffic")));
    ASSERT_TRUE(net.FActions->Post());
    Open(p).TickLastOptions(3);
    form->BuildReport();
    const QString shown = form->WebBrowser->toPlainText();
    for (const char* word : {"Effect", "Office", "Traffic"})
        ASSERT_TRUE(shown.contains(QString::fromLatin1(word))) << word;

    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(pdf);
    TQtPrinter printer(device);
    ASSERT_TRUE(form->PrintReport(printer));
    const std::set<uint> read = PdfTextCharacters(ReadBytes(pdf));
    for (const QChar c : QStringLiteral("EffectOfficeTraffic")) {
        EXPECT_TRUE(read.count(c.unicode())) << "no glyph reads as " << c.toLatin1();
    }
    for (uint ligature = 0xFB00; ligature <= 0xFB06; ++ligature) {
        EXPECT_FALSE(read.count(ligature)) << std::hex << "a glyph reads as U+" << ligature;
    }
}

TEST_F(ReportPrint, CancelInTheWaitWindowStopsThePrintWithNothingHandedOn)
{
    OpenGeneratedSite();
    RecordingPrinter printer;
    TfrmLoad wait;
    frmLoad = &wait;
    form->FQuietBuildMs = 0;
    form->show();
    bool waitShown = false;
    int pages = 0;
    // Pressed as the second page starts, the click comes through between two sections.
    printer.OnNewPage = [&](int page) {
        pages = page;
        if (page != 2)
            return;
        waitShown = wait.isVisible() && wait.cmdCancel->isVisible() && !form->isEnabled()
                    && QApplication::activeModalWidget() == &wait;
        QTimer::singleShot(0, wait.cmdCancel, &QPushButton::click);
    };
    DialogScript script;
    form->actPrintExecute();
    frmLoad = nullptr;
    EXPECT_TRUE(script.Done()) << "a cancelled print is no failure to report";
    ASSERT_EQ(printer.Documents.size(), 1);
    EXPECT_TRUE(printer.Documents[0].Aborted);
    EXPECT_FALSE(printer.Documents[0].Ended);
    EXPECT_TRUE(waitShown);
    EXPECT_LE(pages, 4) << "the print went on after Cancel";
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(wait.isVisible());
    EXPECT_GT(form->WebBrowser->SectionCount(), 20) << "the report stays shown";
}

}  // namespace
