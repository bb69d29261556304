#include "platform/Printer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {

class TPainterSurface final : public IPrintSurface {
public:
    explicit TPainterSurface(QPrinter& printer) : m_printer(printer) {}
    bool Begin() { return m_painter.begin(&m_printer); }
    ~TPainterSurface() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    void SetFont(const QFont& font) override { m_painter.setFont(font); }
    int FontHeight() const override { return QFontMetrics(m_painter.font(), &m_printer).height(); }
    void DrawText(int x, int y, const QString& text) override
    {
        m_painter.drawText(QPoint(x, y + QFontMetrics(m_painter.font(), &m_printer).ascent()), text);
    }
    bool NewPage() override { return m_printer.newPage(); }
    bool EndDocument() override { return m_painter.end() && m_printer.printerState() != QPrinter::Error; }

private:
    QPrinter& m_printer;
    QPainter m_painter;
};

class TQtPrinter final : public IPrinter {
public:
    TQtPrinter() : m_printer(QPrinter::HighResolution) {}
    bool ExecPrintDialog(QWidget* parent) override
    {
        QPrintDialog dialog(&m_printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    bool ExecPageSetupDialog(QWidget* parent) override
    {
        QPageSetupDialog dialog(&m_printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    QPageLayout::Orientation Orientation() const override { return m_printer.pageLayout().orientation(); }
    void SetOrientation(QPageLayout::Orientation orientation) override { m_printer.setPageOrientation(orientation); }
    int Resolution() const override { return m_printer.resolution(); }
    std::unique_ptr<IPrintSurface> BeginDocument(const QString& title) override
    {
        m_printer.setDocName(title);
        auto surface = std::make_unique<TPainterSurface>(m_printer);
        if (!surface->Begin())
            return nullptr;
        return surface;
    }
    bool PrintDocument(const QTextDocument& document) override
    {
        document.print(&m_printer);
        return m_printer.printerState() != QPrinter::Error;
    }

private:
    QPrinter m_printer;
};

IPrinter* g_standIn = nullptr;

}  // namespace

IPrinter& ApplicationPrinter()
{
    if (g_standIn)
        return *g_standIn;
    // Made on first use: a printer asks the system for its devices, which start-up need not wait for.
    static TQtPrinter printer;
    return printer;
}

void SetApplicationPrinter(IPrinter* printer) { g_standIn = printer; }

TPrinterOrientationScope::TPrinterOrientationScope(QPageLayout::Orientation orientation)
    : m_previous(ApplicationPrinter().Orientation())
{
    ApplicationPrinter().SetOrientation(orientation);
}

TPrinterOrientationScope::~TPrinterOrientationScope() { ApplicationPrinter().SetOrientation(m_previous); }
