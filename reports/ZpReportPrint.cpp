#include "reports/ZpReportPrint.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/Printer.h"
#include "reports/ZpReportView.h"

namespace {
// Every side of the page keeps 2 cm clear, and the page's number stands in the bottom one, 5 points
// below the text's last line could reach: the pages as the report has always printed them.
constexpr double kMarginInches = 2 / 2.54;
constexpr double kNumberGapPoints = 5;
}  // namespace

TReportPrint::TReportPrint(const TReportView& view, IPrintSurface& surface)
    : m_view(view), m_surface(surface), m_ranges(surface.PageRanges()), m_fonts(view.font())
{
    const QPaintDevice& device = *surface.Painter().device();
    const QSize page = surface.PageSize();
    m_margin = kMarginInches * device.logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_scale = device.logicalDpiY() / (screen ? screen->logicalDotsPerInchY() : 96.0);
    m_width = std::max(1.0, page.width() - 2 * m_margin);
    m_bottom = page.height() - m_margin;
    m_y = m_margin;
    m_drawnOnDevice = PageShown(1);
}

TReportPrint::~TReportPrint() = default;

bool TReportPrint::PageShown(int page) const
{
    return m_ranges.isEmpty() || m_ranges.contains(page);
}

bool TReportPrint::PrintNext()
{
    if (m_failed || m_section >= m_view.SectionCount() || (!m_ranges.isEmpty() && m_page > m_ranges.lastPage()))
        return false;
    if (m_laidOut)
        PutOnPage();
    else
        MakeSection();
    return !m_failed;
}

void TReportPrint::MakeSection()
{
    // Laid out in the screen's pixels and drawn scaled to the printer's: shaped in the printer's
    // own, the fonts' hinting at its sizes costs twice the time.
    m_laidOut = std::make_unique<TPrintedSection>(m_view.BareSectionHtml(m_section), m_width / m_scale, m_fonts);
    m_end = m_laidOut->Height() * m_scale;
    m_cuts = m_laidOut->Cuts();
    for (double& cut : m_cuts)
        cut *= m_scale;
    m_from = 0;
}

void TReportPrint::PutOnPage()
{
    const double room = m_bottom - m_y;
    if (m_end - m_from <= room) {
        Draw(m_from, m_end);
        m_y += m_end - m_from;
        m_laidOut.reset();
        ++m_section;
        return;
    }
    const auto fits = std::upper_bound(m_cuts.begin(), m_cuts.end(), m_from + room);
    double cut = fits == m_cuts.begin() ? m_from : *(fits - 1);
    if (cut <= m_from) {
        // Nothing fits whole: onto a fresh page, and cut a line only where even a page is short.
        if (m_y > m_margin) {
            NextPage();
            return;
        }
        cut = m_from + room;
    }
    Draw(m_from, cut);
    NextPage();
    m_from = cut;
}

void TReportPrint::Draw(double from, double to)
{
    if (!PageShown(m_page))
        return;
    QPainter& painter = m_surface.Painter();
    painter.save();
    painter.translate(m_margin, m_y - from);
    painter.scale(m_scale, m_scale);
    // The whole width of the page: a table wider than the text runs into the margin, as it always has.
    const QRectF clip(-m_margin / m_scale, from / m_scale, m_surface.PageSize().width() / m_scale,
                      (to - from) / m_scale);
    painter.setClipRect(clip);
    // Black on paper, whatever the screen's colours.
    painter.setPen(Qt::black);
    m_laidOut->Draw(painter, from / m_scale, to / m_scale);
    painter.restore();
}

void TReportPrint::NumberPage()
{
    if (!PageShown(m_page))
        return;
    QPainter& painter = m_surface.Painter();
    painter.save();
    painter.setFont(m_view.font());
    const QString number = QString::number(m_page);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QSize page = m_surface.PageSize();
    const double dpi = painter.device()->logicalDpiY();
    painter.drawText(QPointF(page.width() - m_margin - metrics.horizontalAdvance(number),
                             page.height() - m_margin + metrics.ascent() + kNumberGapPoints * dpi / 72),
                     number);
    painter.restore();
}

bool TReportPrint::NextPage()
{
    NumberPage();
    ++m_page;
    m_y = m_margin;
    if (!PageShown(m_page))
        return true;
    if (m_drawnOnDevice && !m_surface.NewPage())
        m_failed = true;
    m_drawnOnDevice = true;
    return !m_failed;
}

bool TReportPrint::Finish()
{
    if (!m_failed)
        NumberPage();
    return m_surface.EndDocument() && !m_failed;
}
