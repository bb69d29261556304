#include "platform/Printer.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "model/FileWrite.h"

namespace {

// Borrows the printer, which must outlive it, and takes the chosen file name at construction.
// Begin must succeed before anything is drawn.
class TPainterSurface final : public IPrintSurface {
public:
    explicit TPainterSurface(QPrinter& printer) : m_printer(printer), m_chosen(printer.outputFileName()) {}
    bool Begin()
    {
        // A file is written beside the one chosen, so a print stopped or failed half-way leaves that
        // one as it was.
        if (!m_chosen.isEmpty()) {
            m_target = ReplacementTarget(m_chosen);
            m_temp = ReplacementTempPath(m_target);
            TFileHandle made(CreateReplacementFile(m_temp, m_target));
            // The file is made and closed again at once, since the printer opens it by name. If it
            // cannot be made, the printer's file name has not been touched yet.
            if (made.get() < 0 || !made.close())
                return false;
            m_printer.setOutputFileName(m_temp);
        }
        if (m_painter.begin(&m_printer))
            return true;
        // Removes the temporary file and gives the printer its chosen name back.
        Settle(false);
        return false;
    }
    // A surface dropped before EndDocument cancels its print; after EndDocument the painter is
    // inactive and this does nothing.
    ~TPainterSurface() override { Abort(); }
    void SetFont(const QFont& font) override { m_painter.setFont(font); }
    // Measured against the printer, whose resolution differs from the screen's.
    int FontHeight() const override { return QFontMetrics(m_painter.font(), &m_printer).height(); }
    void DrawText(int x, int y, const QString& text) override
    {
        // Callers give the top of the line, but QPainter draws from the baseline: y 100 with an
        // ascent of 30 draws at 130.
        m_painter.drawText(QPoint(x, y + QFontMetrics(m_painter.font(), &m_printer).ascent()), text);
    }
    bool NewPage() override { return m_printer.newPage(); }
    bool EndDocument() override
    {
        // The painter has to end first, as an error may show only when the last output is written.
        const bool ended = m_painter.end() && m_printer.printerState() != QPrinter::Error;
        return Settle(ended);
    }
    void Abort() override
    {
        if (!m_painter.isActive())
            return;
        // The print is aborted while still active; ending the painter first would complete the
        // document.
        m_printer.abort();
        m_painter.end();
        Settle(false);
    }
    QPainter& Painter() override { return m_painter; }
    QSize PageSize() const override { return QSize(m_printer.width(), m_printer.height()); }
    QPageRanges PageRanges() const override { return m_printer.pageRanges(); }

private:
    // The file beside put in the chosen one's place when the document is whole, else removed; the
    // printer keeps the name chosen for its next print.
    bool Settle(bool whole)
    {
        // Without a temporary file there is nothing to move, so the result passes through.
        if (m_temp.isEmpty())
            return whole;
        m_printer.setOutputFileName(m_chosen);
        // Taking the name out of m_temp makes a second call harmless.
        const QByteArray temp = QFile::encodeName(std::exchange(m_temp, QString()));
        // rename replaces an existing file in one step. If it fails, the temporary file is removed
        // below and the document counts as failed.
        if (whole && ::rename(temp.constData(), QFile::encodeName(m_target).constData()) == 0)
            return true;
        ::unlink(temp.constData());
        return false;
    }

    QPrinter& m_printer;
    QPainter m_painter;
    QString m_chosen;  // the file the user chose, empty for a printer
    QString m_target;
    QString m_temp;
};

// Not owned; whoever sets it keeps it alive and sets null before it goes.
IPrinter* g_standIn = nullptr;

}  // namespace

bool TQtPrinter::ExecPrintDialog(QWidget* parent)
{
    QPrintDialog dialog(&m_printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TQtPrinter::ExecPageSetupDialog(QWidget* parent)
{
    QPageSetupDialog dialog(&m_printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

QPageLayout::Orientation TQtPrinter::Orientation() const
{
    return m_printer.pageLayout().orientation();
}

void TQtPrinter::SetOrientation(QPageLayout::Orientation orientation)
{
    m_printer.setPageOrientation(orientation);
}

int TQtPrinter::Resolution() const
{
    return m_printer.resolution();
}

std::unique_ptr<IPrintSurface> TQtPrinter::BeginDocument(const QString& title)
{
    m_printer.setDocName(title);
    auto surface = std::make_unique<TPainterSurface>(m_printer);
    if (!surface->Begin())
        return nullptr;
    return surface;
}

IPrinter& ApplicationPrinter()
{
    if (g_standIn)
        return *g_standIn;
    // Made on first use: a printer asks the system for its devices, which start-up need not wait for.
    static QPrinter device(QPrinter::HighResolution);
    // Declared after the device it uses, so it is destroyed before it.
    static TQtPrinter printer(device);
    return printer;
}

void SetApplicationPrinter(IPrinter* printer) { g_standIn = printer; }

TPrinterOrientationScope::TPrinterOrientationScope(QPageLayout::Orientation orientation)
    : m_previous(ApplicationPrinter().Orientation())
{
    ApplicationPrinter().SetOrientation(orientation);
}

TPrinterOrientationScope::~TPrinterOrientationScope() { ApplicationPrinter().SetOrientation(m_previous); }
