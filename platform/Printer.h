#pragma once
// The application's one printer. Everything that prints goes through IPrinter, so that a test can
// stand a recording printer in for the real one: no dialog, spooler or paper is touched, and what
// would have been drawn can be read back.
#include <QPageLayout>
#include <QPageRanges>
#include <QSize>
#include <QString>

#include <memory>

class QFont;
class QPainter;
class QPrinter;
class QWidget;

// A document drawn page by page. Coordinates are the printer's device pixels; a text is placed by
// the top-left corner of its line, as a canvas places text.
class IPrintSurface {
public:
    virtual ~IPrintSurface() = default;
    virtual void SetFont(const QFont& font) = 0;
    // The height of a line of the current font, in device pixels.
    virtual int FontHeight() const = 0;
    virtual void DrawText(int x, int y, const QString& text) = 0;
    // Ends the page and starts the next; false when the printer failed.
    virtual bool NewPage() = 0;
    // Ends the document and hands it to the printer; false when that failed. A document printed to a
    // file is written beside it and takes its place only here, whole.
    virtual bool EndDocument() = 0;
    // Stops the document unfinished: a file chosen for it stays as it was. A document neither ended
    // nor stopped is stopped when the surface goes.
    virtual void Abort() = 0;

    // For what draws itself (a laid-out text document): the painter on the page under way, in device
    // pixels, the page's printable size and the pages the user chose (empty: every page).
    virtual QPainter& Painter() = 0;
    virtual QSize PageSize() const = 0;
    virtual QPageRanges PageRanges() const = 0;
};

class IPrinter {
public:
    virtual ~IPrinter() = default;
    // The print dialog on this printer (its choice of printer, pages, printing to a PDF file);
    // false when the user cancelled.
    virtual bool ExecPrintDialog(QWidget* parent) = 0;
    // The page setup dialog (paper, orientation, margins); false when cancelled.
    virtual bool ExecPageSetupDialog(QWidget* parent) = 0;
    virtual QPageLayout::Orientation Orientation() const = 0;
    virtual void SetOrientation(QPageLayout::Orientation orientation) = 0;
    // Device pixels per inch.
    virtual int Resolution() const = 0;
    // Starts a document drawn page by page; null when the printer cannot start one.
    virtual std::unique_ptr<IPrintSurface> BeginDocument(const QString& title) = 0;
};

// A Qt printer as the program prints on it: the application printer is one, on a high-resolution
// printer; a benchmark or a test sets up its own (printing to a PDF file).
class TQtPrinter final : public IPrinter {
public:
    explicit TQtPrinter(QPrinter& printer) : m_printer(printer) {}
    bool ExecPrintDialog(QWidget* parent) override;
    bool ExecPageSetupDialog(QWidget* parent) override;
    QPageLayout::Orientation Orientation() const override;
    void SetOrientation(QPageLayout::Orientation orientation) override;
    int Resolution() const override;
    std::unique_ptr<IPrintSurface> BeginDocument(const QString& title) override;

private:
    QPrinter& m_printer;
};

// The printer everything prints on: a high-resolution printer made on first use, or the stand-in a
// test installed.
IPrinter& ApplicationPrinter();
// Installs a stand-in (not owned); null gives the real printer back.
void SetApplicationPrinter(IPrinter* printer);

// Puts an orientation on the application printer for as long as it lives, and gives the earlier
// one back on every way out (cancel, failure, exception).
class TPrinterOrientationScope {
public:
    explicit TPrinterOrientationScope(QPageLayout::Orientation orientation);
    ~TPrinterOrientationScope();
    TPrinterOrientationScope(const TPrinterOrientationScope&) = delete;
    TPrinterOrientationScope& operator=(const TPrinterOrientationScope&) = delete;

private:
    QPageLayout::Orientation m_previous;
};
