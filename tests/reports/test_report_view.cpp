// The report's view on a report of many sections: only what is in sight is made, however far the
// view goes, the sections in sight are the ones the scroll bar points at, the keys land where they
// say however far the estimated heights are off, and a resize lays out again what is in sight.
#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "model/TextCodec.h"
#include "reports/ZpReportView.h"

namespace {
const QByteArray kFrame = QByteArrayLiteral("<table width = 100% border = 0>");

// A report of `sections` sections of `rows` rows each, and where each section starts.
QByteArray ManySections(int sections, int rows, std::vector<qsizetype>& starts)
{
    QByteArray bytes = "<html><body>\r\n<h2>Title</h2>\r\n" + kFrame + "\r\n";
    for (int s = 0; s < sections; ++s) {
        starts.push_back(bytes.size());
        bytes += "<tr><td>\r\n<table><tr><th>Section " + QByteArray::number(s) + "</th></tr>\r\n";
        for (int r = 0; r < rows; ++r)
            bytes += "<tr><td>row " + QByteArray::number(r) + "</td></tr>\r\n";
        bytes += "</table>\r\n</td></tr>\r\n";
    }
    return bytes + "</table></body></html>\r\n";
}

// Sections whose height per byte differs as the report's do: the first half rows of long markup
// and little text, the second half rows of short markup, some of them of several lines, so the
// estimate made from the first half is far off for the second.
QByteArray UnevenSections(std::vector<qsizetype>& starts)
{
    QByteArray bytes = "<html><body>\r\n<h2>Title</h2>\r\n" + kFrame + "\r\n";
    const QByteArray longCell = "<td align = left bgcolor=\"#FFFFFF\"><font face = \"Tahoma, Arial\" size =1>";
    for (int s = 0; s < 300; ++s) {
        starts.push_back(bytes.size());
        bytes += "<tr><td>\r\n<table><tr><th>Section " + QByteArray::number(s) + "</th></tr>\r\n";
        for (int r = 0; r < 10; ++r)
            if (s < 150)
                bytes += "<tr>" + longCell + "row</td>" + longCell + "x</td>" + longCell + "y</td></tr>\r\n";
            else
                bytes += "<tr><td>row<br>" + QByteArray(r % 3 == 0 ? "more<br>lines" : "") + "</td></tr>\r\n";
        bytes += "</table>\r\n</td></tr>\r\n";
    }
    return bytes + "</table></body></html>\r\n";
}

// The view `size` big, shown, with the report in it.
void Show(TReportView& view, const QByteArray& bytes, const std::vector<qsizetype>& starts, QSize size = {500, 300})
{
    view.resize(size);
    view.SetReport(bytes, starts, kFrame);
    view.show();
}

void Press(TReportView& view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&view, &press);
    view.grab();
}
}  // namespace

TEST(ReportView, OnlyTheSectionsInSightAreMadeWhereverTheViewGoes)
{
    std::vector<qsizetype> starts;
    const QByteArray bytes = ManySections(400, 12, starts);
    TReportView view;
    Show(view, bytes, starts);
    ASSERT_EQ(view.SectionCount(), 401);  // the title and the sections
    QScrollBar* bar = view.verticalScrollBar();
    // Drawn at once, as the screen would show it.
    const auto paint = [&view] { view.grab(); };
    const auto showAt = [&](int value) {
        bar->setValue(value);
        paint();
    };

    paint();
    EXPECT_EQ(view.ShownSections().first, 0);
    // The end as laid out: the estimates turn into heights as the last sections are made, and the
    // view follows until it stands at the very end.
    for (int jumps = 0; jumps < 10 && (jumps == 0 || bar->value() != bar->maximum()); ++jumps)
        showAt(bar->maximum());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view.ShownSections().second, 400);
    const int step = std::max(1, bar->maximum() / 37);
    for (int value = bar->maximum(); value > 0; value -= step)
        showAt(value);
    EXPECT_LE(view.MadeDocuments(), TReportView::kKeptDocuments);

    // A section above the top that is laid out again keeps the section in sight where it was.
    showAt(bar->maximum() / 2);
    const int shown = view.ShownSections().first;
    view.resize(520, 300);
    QApplication::processEvents();
    paint();
    EXPECT_EQ(view.ShownSections().first, shown);
}

TEST(ReportView, ClearedItShowsNothingAndLetsGoOfTheBytes)
{
    std::vector<qsizetype> starts;
    QByteArray bytes = ManySections(3, 2, starts);
    TReportView view;
    view.SetReport(bytes, starts, kFrame);
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Section 2")));
    view.clear();
    EXPECT_TRUE(view.toPlainText().isEmpty());
    EXPECT_EQ(view.SectionCount(), 0);
    EXPECT_TRUE(bytes.isDetached());
}

TEST(ReportView, TheKeysLandWhereTheySayOverEstimatedHeights)
{
    std::vector<qsizetype> starts;
    const QByteArray bytes = UnevenSections(starts);
    // The places every key should reach, from a view whose every section was laid out before.
    TReportView laid;
    Show(laid, bytes, starts);
    QScrollBar* laidBar = laid.verticalScrollBar();
    // Down half a page at a time until the last section is laid out and in sight.
    for (int value = 0; laid.ShownSections().second < laid.SectionCount() - 1 || laidBar->value() < laidBar->maximum();
         value += laidBar->pageStep() / 2) {
        laidBar->setValue(value);
        laid.grab();
    }
    const int page = laidBar->pageStep();
    const auto placeAt = [&](int value) {
        laidBar->setValue(value);
        return laid.TopPlace();
    };

    TReportView view;
    Show(view, bytes, starts);
    view.grab();
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_EQ(bar->pageStep(), page);

    // Ctrl+End: the last line in sight at the first press.
    Press(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.ShownSections().second, view.SectionCount() - 1);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the view stopped short of the end";
    EXPECT_EQ(view.TopPlace(), placeAt(laidBar->maximum()));
    // Page Up from the end and Page Down back, a page at a time as laid out.
    for (int pages = 1; pages <= 3; ++pages) {
        Press(view, Qt::Key_PageUp);
        EXPECT_EQ(view.TopPlace(), placeAt(laidBar->maximum() - pages * page)) << pages << " pages up";
    }
    Press(view, Qt::Key_PageDown);
    EXPECT_EQ(view.TopPlace(), placeAt(laidBar->maximum() - 2 * page));
    // Ctrl+Home, then down from the top into sections not yet seen.
    Press(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.TopPlace(), std::make_pair(0, 0));
    for (int pages = 1; pages <= 4; ++pages) {
        Press(view, Qt::Key_PageDown);
        EXPECT_EQ(view.TopPlace(), placeAt(pages * page)) << pages << " pages down";
    }
    // In the middle, where the estimates change over.
    bar->setValue(bar->maximum() / 2);
    view.grab();
    const std::pair<int, int> middle = view.TopPlace();
    Press(view, Qt::Key_PageDown);
    Press(view, Qt::Key_PageDown);
    Press(view, Qt::Key_PageUp);
    Press(view, Qt::Key_PageUp);
    EXPECT_EQ(view.TopPlace(), middle);
}

TEST(ReportView, AResizeLaysOutTheSectionsInSightToTheNewWidth)
{
    std::vector<qsizetype> starts;
    const QByteArray bytes = ManySections(60, 12, starts);
    TReportView view;
    Show(view, bytes, starts, {600, 300});
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    view.grab();
    for (const int width : {350, 700}) {
        SCOPED_TRACE(width);
        view.resize(width, 300);
        QApplication::processEvents();
        view.grab();
        const auto [first, last] = view.ShownSections();
        ASSERT_GE(first, 0);
        for (int i = first; i <= last; ++i)
            EXPECT_EQ(view.SectionWidth(i), view.viewport()->width()) << "section " << i;
    }
}
