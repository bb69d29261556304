#include "platform/Printer.h"
#include "tests/support/RecordingPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "tests/support/FileBytes.h"

namespace {

// The orientation a report prints in must not stay on the printer for the next print, whichever
// way the print ends.
TEST(Printer, OrientationScopeGivesTheEarlierOrientationBackOnEveryWayOut)
{
    RecordingPrinter printer;
    printer.SetOrientation(QPageLayout::Portrait);
    {
        TPrinterOrientationScope landscape(QPageLayout::Landscape);
        EXPECT_EQ(ApplicationPrinter().Orientation(), QPageLayout::Landscape);
    }
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);
    try {
        TPrinterOrientationScope landscape(QPageLayout::Landscape);
        throw std::runtime_error("printer gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);
}

TEST(Printer, StandInIsInstalledOnlyWhileItLives)
{
    IPrinter* real = &ApplicationPrinter();
    {
        RecordingPrinter printer;
        EXPECT_EQ(&ApplicationPrinter(), &printer);
        auto surface = ApplicationPrinter().BeginDocument("list");
        ASSERT_TRUE(surface);
        surface->DrawText(75, 250, "first");
        ASSERT_TRUE(surface->NewPage());
        surface->DrawText(75, 210, "second");
        EXPECT_TRUE(surface->EndDocument());
        EXPECT_EQ(printer.TextsOnPage(1), QStringList{"first"});
        EXPECT_EQ(printer.TextsOnPage(2), QStringList{"second"});
        EXPECT_EQ(printer.PageCount(), 2);
    }
    EXPECT_EQ(&ApplicationPrinter(), real);
}

// A text drawn through the painter is recorded with the box it covers on the page, as a laid-out
// document draws it: scaled from the screen's pixels to the printer's.
TEST(Printer, StandInRecordsWhereAPaintedTextLands)
{
    RecordingPrinter printer;
    auto surface = printer.BeginDocument(QStringLiteral("boxes"));
    ASSERT_TRUE(surface);
    QPainter& painter = surface->Painter();
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(QPointF(100, 300), QStringLiteral("Mg"));
    painter.save();
    painter.translate(1000, 2000);
    painter.scale(3, 3);
    painter.drawText(QPointF(10, 50), QStringLiteral("Mg"));
    painter.restore();
    const QList<RecordingPrinter::Text>& texts = printer.Documents.constLast().Texts;
    ASSERT_EQ(texts.size(), 2);
    const QRectF plain = texts[0].Box;
    EXPECT_NEAR(plain.left(), 100, 1);
    EXPECT_NEAR(plain.top(), 300 - metrics.ascent(), 1);
    EXPECT_NEAR(plain.bottom(), 300 + metrics.descent(), 1);
    EXPECT_NEAR(plain.width(), metrics.horizontalAdvance(QStringLiteral("Mg")), 1);
    const QRectF scaled = texts[1].Box;
    EXPECT_EQ(texts[1].Y, 2150);
    EXPECT_NEAR(scaled.left(), 1030, 1);
    EXPECT_NEAR(scaled.bottom() - 2150, 3 * (plain.bottom() - 300), 3);
    EXPECT_NEAR(scaled.width(), 3 * plain.width(), 3);
}

// Printed to a file, a document is written beside the file chosen: stopped half-way it leaves that
// file as it was and nothing beside it; ended, it takes the file's place. The printer keeps the
// name chosen either way.
TEST(Printer, APrintToAFileTakesItsPlaceOnlyWhole)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("report.pdf"));
    {
        QFile old(chosen);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report");
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen);
    TQtPrinter qtPrinter(printer);
    const auto files = [&dir] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "ended");
        auto surface = qtPrinter.BeginDocument(QStringLiteral("report"));
        ASSERT_TRUE(surface);
        surface->DrawText(0, 0, QStringLiteral("first"));
        ASSERT_TRUE(surface->NewPage());
        EXPECT_EQ(ReadBytes(chosen), "old report") << "nothing is written into the file chosen while it prints";
        if (stopped)
            surface->Abort();
        else
            EXPECT_TRUE(surface->EndDocument());
        surface.reset();
        EXPECT_EQ(files(), QStringList{QStringLiteral("report.pdf")});
        EXPECT_EQ(printer.outputFileName(), chosen);
        if (stopped)
            EXPECT_EQ(ReadBytes(chosen), "old report");
        else
            EXPECT_TRUE(ReadBytes(chosen).startsWith("%PDF"));
    }
}

}  // namespace
