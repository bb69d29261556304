/*
 * Shows a long report as a stack of sections, with a QTextDocument for a section made when it has
 * to be measured or painted. SetReport cuts the bytes and gives the sections estimated heights;
 * m_tops adds these up, and the scroll bar's value is a pixel offset into that sum. A paint first
 * lays out what is in sight, which turns estimates into measured heights and moves the bar so the
 * top line stays, and then draws section by section. Made creates and measures the kept documents
 * and drops the least recently used beyond kKeptDocuments. A new width leaves the documents but
 * marks their layouts as stale.
 */
#include "reports/ZpReportView.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>

#include "model/TextCodec.h"

namespace {
// The height of a byte of a section before any section has been laid out to tell the real one: a
// table row of the report is some 400 bytes and 22 pixels high. The estimate goes by bytes, not
// rows, because counting the rows means reading the whole report before its first screen.
constexpr double kFirstBytePixels = 22.0 / 400.0;
// A section's margin and heading, over its rows.
constexpr int kSectionExtra = 8;
const QByteArray kPageOpen = QByteArrayLiteral("<html><body>");
const QByteArray kPageClose = QByteArrayLiteral("</table></body></html>");
}  // namespace

TReportView::TReportView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("WebBrowser"));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
}

TReportView::~TReportView() = default;

void TReportView::SetReport(const QByteArray& bytes, const std::vector<qsizetype>& sectionStarts, const QByteArray& frame)
{
    // Old documents and the running pixels-per-byte average go first, so the estimates for the new
    // bytes start again from kFirstBytePixels.
    clear();
    m_bytes = bytes;
    m_frame = frame;
    qsizetype from = 0;
    const auto add = [this](qsizetype start, qsizetype end) {
        TSection s;
        s.From = start;
        s.To = end;
        m_sections.push_back(std::move(s));
    };
    for (const qsizetype start : sectionStarts) {
        // Offsets that do not move on, or lie at or past the end, are skipped, so no section is
        // empty. With 1000 bytes and the starts 0, 300, 300 and 1200, the sections are 0 to 300
        // and 300 to 1000.
        if (start <= from || start >= m_bytes.size())
            continue;
        add(from, start);
        from = start;
    }
    if (from < m_bytes.size())
        add(from, m_bytes.size());
    for (TSection& s : m_sections)
        s.Height = EstimatedHeight(s);
    UpdateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void TReportView::clear()
{
    // The section tables go with the report, not only their entries.
    std::vector<TSection>().swap(m_sections);
    m_made.clear();
    m_tops = std::vector<qint64>(1, 0);
    m_bytes = QByteArray();
    m_laidBytes = 0;
    m_laidHeight = 0;
    m_bytePixels = 0;
    UpdateScrollRange();
    viewport()->update();
}

QString TReportView::SectionHtml(int index) const
{
    return PageOf(index, true);
}

QString TReportView::BareSectionHtml(int index) const
{
    return PageOf(index, false);
}

// The index is not checked: it must lie from 0 to SectionCount() - 1.
QString TReportView::PageOf(int index, bool framed) const
{
    const TSection& s = m_sections[size_t(index)];
    const QByteArrayView bytes = QByteArrayView(m_bytes).sliced(s.From, s.To - s.From);
    QByteArray page;
    page.reserve(bytes.size() + 128);
    // The first section opens the page and the table itself; the others are rows of that table, in
    // its opening when framed.
    if (s.From > 0)
        page.append(kPageOpen).append(framed ? m_frame : QByteArray());
    page.append(bytes).append(kPageClose);
    return FromWin1252(page);
}

QString TReportView::toPlainText() const
{
    // Works with documents of its own, so the kept ones, their order and the measured heights stay
    // as they are.
    QString text;
    for (int i = 0; i < SectionCount(); ++i) {
        QTextDocument doc;
        doc.setHtml(SectionHtml(i));
        text += doc.toPlainText();
    }
    return text;
}

// Before any layout a section of 4000 bytes counts as 8 + 4000 * 0.055 = 228 pixels. Once 10000
// bytes have measured 600 pixels, the same section counts as 8 + 240 = 248.
int TReportView::EstimatedHeight(const TSection& s) const
{
    const double perByte = m_bytePixels > 0 ? m_bytePixels : kFirstBytePixels;
    return kSectionExtra + int(std::lround(perByte * double(s.To - s.From)));
}

void TReportView::UpdateScrollRange()
{
    // Has to run after any change of a height, since SectionAt and the painting go by m_tops.
    // Heights of 300, 500 and 200 give the tops 0, 300, 800 and 1000, and in a view 400 high the
    // bar runs from 0 to 600. The sum is 64-bit and is cut to what the bar's int can hold.
    m_tops.resize(m_sections.size() + 1);
    qint64 y = 0;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        m_tops[i] = y;
        y += m_sections[i].Height;
    }
    m_tops[m_sections.size()] = y;
    const int page = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(page);
    bar->setRange(0, int(std::min<qint64>(INT_MAX, std::max<qint64>(0, y - page))));
}

int TReportView::SectionAt(qint64 y, qint64* top) const
{
    if (m_sections.empty())
        return -1;
    // The last entry, the whole height, is left out of the search, so a place past the end gives
    // the last section. With the tops 0, 300, 800 and 1000, y = 300 gives section 1 and y = 5000
    // gives section 2; a negative y gives section 0.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    const int index = std::max(0, int(it - m_tops.begin()) - 1);
    if (top)
        *top = m_tops[size_t(index)];
    return index;
}

// Height and LaidOut stay, so the section keeps its place in the scroll range without its
// document.
void TReportView::Forget(int index)
{
    m_sections[size_t(index)].Document.reset();
    m_made.remove(index);
}

QTextDocument& TReportView::Made(int index)
{
    TSection& s = m_sections[size_t(index)];
    // Moved to the front first, so the trimming at the end cannot drop the document being
    // returned. The reference lasts until later calls push the section out or the report is
    // cleared.
    m_made.remove(index);
    m_made.push_front(index);
    const bool fresh = !s.Document;
    if (fresh) {
        s.Document = std::make_unique<QTextDocument>();
        s.Document->setDefaultFont(font());
        s.Document->setHtml(SectionHtml(index));
    }
    if (fresh || !s.LaidOut) {
        s.Document->setTextWidth(m_width);
        s.Height = int(std::ceil(s.Document->documentLayout()->documentSize().height()));
    }
    // LaidOut outlives the document, so a section made again at the same width is not counted
    // twice in the average.
    if (!s.LaidOut) {
        s.LaidOut = true;
        m_laidBytes += s.To - s.From;
        m_laidHeight += s.Height;
        if (m_laidBytes > 0)
            m_bytePixels = double(m_laidHeight) / double(m_laidBytes);
    }
    while (int(m_made.size()) > kKeptDocuments)
        Forget(m_made.back());
    return *s.Document;
}

void TReportView::LayOutAround(int above, int below)
{
    // The flag turns away a nested call while heights and bar are half changed.
    if (m_sections.empty() || m_adjusting)
        return;
    m_adjusting = true;
    QScrollBar* bar = verticalScrollBar();
    // The view stays on the line it shows while the heights around it turn from estimates into
    // laid-out ones.
    for (int round = 0; round < 8; ++round) {
        qint64 top = 0;
        const int anchor = SectionAt(bar->value(), &top);
        // The pixels of the top section that are already scrolled past. If its top moves from 1000
        // to 1100 while the bar stands at 1040, the bar goes to 1140 and the same line stays on
        // top.
        const qint64 into = bar->value() - top;
        const qint64 from = qint64(bar->value()) - above;
        const qint64 to = qint64(bar->value()) + below;
        bool changed = false;
        for (int i = SectionAt(std::max<qint64>(0, from), nullptr); i < int(m_sections.size()) && m_tops[size_t(i)] < to;
             ++i)
            if (!m_sections[size_t(i)].LaidOut) {
                Made(i);
                changed = true;
            }
        // Heights smaller than estimated bring more sections into the range, so the rounds go on
        // until one finds nothing left to lay out, or eight are done.
        if (!changed)
            break;
        for (TSection& s : m_sections)
            if (!s.LaidOut)
                s.Height = EstimatedHeight(s);
        UpdateScrollRange();
        bar->setValue(int(std::min<qint64>(INT_MAX, m_tops[size_t(anchor)] + into)));
    }
    m_adjusting = false;
}

void TReportView::MoveBy(int pixels)
{
    // The strip the move crosses is laid out first, so the step is one of measured pixels. The bar
    // is read afterwards because the layout may have moved it.
    LayOutAround(std::max(0, -pixels), viewport()->height() + std::max(0, pixels));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(int(std::clamp<qint64>(qint64(bar->value()) + pixels, bar->minimum(), bar->maximum())));
}

void TReportView::ShowEnd()
{
    if (m_sections.empty())
        return;
    // The last sections laid out until they fill a screen: the range then ends where the report does.
    qint64 filled = 0;
    for (int i = int(m_sections.size()) - 1; i >= 0 && filled < viewport()->height(); --i) {
        if (!m_sections[size_t(i)].LaidOut)
            Made(i);
        filled += m_sections[size_t(i)].Height;
    }
    for (TSection& s : m_sections)
        if (!s.LaidOut)
            s.Height = EstimatedHeight(s);
    // The range is rebuilt before the bar is set; its old maximum still rests on estimates for the
    // last sections.
    UpdateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

std::pair<int, int> TReportView::TopPlace() const
{
    qint64 top = 0;
    const int value = verticalScrollBar()->value();
    const int index = SectionAt(value, &top);
    return {index, index < 0 ? 0 : int(value - top)};
}

int TReportView::SectionWidth(int index) const
{
    const TSection& s = m_sections[size_t(index)];
    return s.Document ? int(s.Document->textWidth()) : -1;
}

void TReportView::paintEvent(QPaintEvent* event)
{
    // Comes before the bar's value is read, as it may move the bar.
    LayOutVisible();
    QPainter painter(viewport());
    if (m_sections.empty())
        return;
    const QRect clip = event->rect();
    const qint64 value = verticalScrollBar()->value();
    qint64 top = 0;
    bool first = true;
    for (int i = SectionAt(value + clip.top(), &top); i >= 0 && i < int(m_sections.size()); ++i) {
        top = m_tops[size_t(i)];
        if (top - value > clip.bottom())
            break;
        if (first)
            m_shown.first = i;
        first = false;
        m_shown.second = i;
        QTextDocument& doc = Made(i);
        painter.save();
        painter.translate(0, double(top - value));
        // The clip is turned into the section's own coordinates: with the bar at 1040 and a top of
        // 1000, the painter moves up 40 pixels and the clip starts 40 pixels into the document.
        doc.drawContents(&painter, QRectF(clip.translated(0, int(value - top))));
        painter.restore();
        ++m_paints;
    }
}

void TReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int width = viewport()->width();
    // A change of height alone leaves the layouts valid. m_bytePixels is kept until a section is
    // measured at the new width, so the estimates go on from the last known average.
    if (width != m_width) {
        m_width = width;
        m_laidBytes = 0;
        m_laidHeight = 0;
        for (TSection& s : m_sections)
            s.LaidOut = false;
    }
    UpdateScrollRange();
}

void TReportView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TReportView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Down: MoveBy(bar->singleStep()); break;
    case Qt::Key_Up: MoveBy(-bar->singleStep()); break;
    case Qt::Key_PageDown: MoveBy(bar->pageStep()); break;
    case Qt::Key_PageUp: MoveBy(-bar->pageStep()); break;
    // The top is at 0 whatever the estimates say, so nothing has to be laid out first.
    case Qt::Key_Home: bar->setValue(0); break;
    case Qt::Key_End: ShowEnd(); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}
