// The report's view on a report of many sections: only what is in sight is made, however far the
// view goes, and the sections in sight are the ones the scroll bar points at.
#include <algorithm>

#include <QApplication>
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
}  // namespace

TEST(ReportView, OnlyTheSectionsInSightAreMadeWhereverTheViewGoes)
{
    std::vector<qsizetype> starts;
    const QByteArray bytes = ManySections(400, 12, starts);
    TReportView view;
    view.resize(500, 300);
    view.SetReport(bytes, starts, kFrame);
    view.show();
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
