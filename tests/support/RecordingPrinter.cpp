#include "tests/support/RecordingPrinter.h"

#include <QFont>
#include <QTextDocument>

namespace {

class RecordingSurface final : public IPrintSurface {
public:
    RecordingSurface(RecordingPrinter& printer, int document) : m_printer(printer), m_document(document) {}
    void SetFont(const QFont& font) override
    {
        m_font = font.family() + u' ' + QString::number(font.pointSize());
    }
    int FontHeight() const override { return m_printer.FontHeightPixels; }
    void DrawText(int x, int y, const QString& text) override
    {
        m_printer.Documents[m_document].Texts.append({m_page, x, y, text, m_font});
    }
    bool NewPage() override
    {
        if (m_printer.FailPrinting)
            return false;
        ++m_page;
        return true;
    }
    bool EndDocument() override
    {
        m_printer.Documents[m_document].Ended = !m_printer.FailPrinting;
        return !m_printer.FailPrinting;
    }

private:
    RecordingPrinter& m_printer;
    int m_document;
    int m_page = 1;
    QString m_font;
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
    Documents.append({title, {}, false});
    return std::make_unique<RecordingSurface>(*this, int(Documents.size()) - 1);
}

bool RecordingPrinter::PrintDocument(const QTextDocument& document)
{
    if (FailPrinting)
        return false;
    Printed.append({document.toPlainText(), m_orientation});
    return true;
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
