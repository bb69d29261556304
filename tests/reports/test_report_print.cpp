// The report on paper: printed a section at a time onto numbered pages, it carries the report's
// text in the report's order; the pages the user chose are the pages printed; Cancel stops it with
// nothing handed to the printer.
#include <algorithm>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

#include "model/TextCodec.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "reports/ZpReportView.h"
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
    void OpenGeneratedSite()
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        const QString folder = dir.filePath(QStringLiteral("generated"));
        const QStringList generate = {"--out",  folder, "--nodes",   "1,2", "--loops", "2",
                                      "--fill", "25",   "--entries", "8",   "--seed",  "5"};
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
    // The title in the middle of the page.
    const auto title = std::find_if(printer.Documents[0].Texts.begin(), printer.Documents[0].Texts.end(),
                                    [](const RecordingPrinter::Text& text) { return text.Value.contains("CONFIGURATION"); });
    ASSERT_NE(title, printer.Documents[0].Texts.end());
    EXPECT_EQ(title->Page, 1);
    EXPECT_NEAR(title->Box.center().x(), printer.Documents[0].Page.width() / 2.0, printer.ResolutionDpi / 25.4)
        << "the title stands more than a millimetre off the page's middle";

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
