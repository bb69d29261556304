#include "tests/support/RecordingPrinter.h"

#include <climits>

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace {

// A page that keeps only the texts drawn on it: each goes to `draw` with its place on the page, the
// box it covers there and its font; pictures, lines and fills are dropped.
class RecordingEngine final : public QPaintEngine {
public:
    explicit RecordingEngine(std::function<void(QPointF, QRectF, const QString&, const QFont&)> draw)
        : QPaintEngine(AllFeatures), m_draw(std::move(draw))
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        m_draw(m_transform.map(at), m_transform.mapRect(box), item.text(), item.font());
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    Type type() const override { return User; }

private:
    std::function<void(QPointF, QRectF, const QString&, const QFont&)> m_draw;
    QTransform m_transform;
};

class RecordingDevice final : public QPaintDevice {
public:
    RecordingDevice(QSize pixels, int dpi, std::function<void(QPointF, QRectF, const QString&, const QFont&)> draw)
        : m_pixels(pixels), m_dpi(dpi), m_engine(std::move(draw))
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_pixels.width();
        case PdmHeight: return m_pixels.height();
        case PdmWidthMM: return qRound(m_pixels.width() * 25.4 / m_dpi);
        case PdmHeightMM: return qRound(m_pixels.height() * 25.4 / m_dpi);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return m_dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_pixels;
    int m_dpi;
    mutable RecordingEngine m_engine;
};

QString FontName(const QFont& font)
{
    return font.family() + u' ' + QString::number(font.pointSize());
}

class RecordingSurface final : public IPrintSurface {
public:
    RecordingSurface(RecordingPrinter& printer, int document)
        : m_printer(printer), m_document(document),
          m_device(printer.PagePixels(), printer.ResolutionDpi,
                   [this](QPointF at, QRectF box, const QString& text, const QFont& font) {
                       Record(qRound(at.x()), qRound(at.y()), text, FontName(font), box);
                   })
    {
        m_painter.begin(&m_device);
    }
    void SetFont(const QFont& font) override { m_font = FontName(font); }
    int FontHeight() const override { return m_printer.FontHeightPixels; }
    void DrawText(int x, int y, const QString& text) override
    {
        Record(x, y, text, m_font, QRectF(x, y, 0, m_printer.FontHeightPixels));
    }
    bool NewPage() override
    {
        if (m_printer.FailPrinting)
            return false;
        ++m_page;
        if (m_printer.OnNewPage)
            m_printer.OnNewPage(m_page);
        return true;
    }
    bool EndDocument() override
    {
        m_painter.end();
        m_printer.Documents[m_document].Ended = !m_printer.FailPrinting;
        return !m_printer.FailPrinting;
    }
    void Abort() override
    {
        if (m_painter.isActive()) {
            m_painter.end();
            m_printer.Documents[m_document].Aborted = true;
        }
    }
    QPainter& Painter() override { return m_painter; }
    QSize PageSize() const override { return m_printer.PagePixels(); }
    QPageRanges PageRanges() const override { return m_printer.Pages; }
    ~RecordingSurface() override { Abort(); }

private:
    void Record(int x, int y, const QString& text, const QString& font, QRectF box)
    {
        m_printer.Documents[m_document].Texts.append({m_page, x, y, text, font, box});
    }

    RecordingPrinter& m_printer;
    int m_document;
    int m_page = 1;
    QString m_font;
    RecordingDevice m_device;
    QPainter m_painter;
};

}  // namespace

RecordingPrinter::RecordingPrinter() { SetApplicationPrinter(this); }

RecordingPrinter::~RecordingPrinter() { SetApplicationPrinter(nullptr); }

bool RecordingPrinter::ExecPrintDialog(QWidget*)
{
    ++PrintDialogs;
    OrientationAtDialog.append(m_orientation);
    return PrintDialogAnswer;
}

bool RecordingPrinter::ExecPageSetupDialog(QWidget*)
{
    ++PageSetupDialogs;
    return PageSetupAnswer;
}

std::unique_ptr<IPrintSurface> RecordingPrinter::BeginDocument(const QString& title)
{
    if (FailPrinting)
        return nullptr;
    Documents.append({title, {}, m_orientation, PagePixels()});
    return std::make_unique<RecordingSurface>(*this, int(Documents.size()) - 1);
}

QSize RecordingPrinter::PagePixels() const
{
    const QSize portrait(qRound(PageInches.width() * ResolutionDpi), qRound(PageInches.height() * ResolutionDpi));
    return m_orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QStringList RecordingPrinter::TextsOnPage(int page) const
{
    QStringList texts;
    if (Documents.isEmpty())
        return texts;
    for (const Text& text : Documents.constLast().Texts)
        if (text.Page == page)
            texts << text.Value;
    return texts;
}

int RecordingPrinter::PageCount() const
{
    int pages = 0;
    if (!Documents.isEmpty())
        for (const Text& text : Documents.constLast().Texts)
            pages = std::max(pages, text.Page);
    return pages;
}
