#pragma once
// A printer for tests: installed as the application printer while it lives, it answers the print
// and page setup dialogs as told and records every text drawn and every document printed.
#include "platform/Printer.h"

#include <QList>
#include <QString>
#include <QStringList>

class RecordingPrinter final : public IPrinter {
public:
    struct Text {
        int Page;  // 1-based
        int X;
        int Y;
        QString Value;
        QString Font;  // family and point size, "Courier New 8"
    };
    struct Document {
        QString Title;
        QList<Text> Texts;
        bool Ended = false;
    };
    struct PrintedDocument {
        QString PlainText;
        QPageLayout::Orientation Orientation;
    };

    RecordingPrinter();
    ~RecordingPrinter() override;

    // What the dialogs answer (true: OK).
    bool PrintDialogAnswer = true;
    bool PageSetupAnswer = true;
    // Makes the next pages, documents or printed documents fail.
    bool FailPrinting = false;
    int FontHeightPixels = 50;
    int ResolutionDpi = 600;

    int PrintDialogs = 0;
    int PageSetupDialogs = 0;
    // The orientation while each print dialog was up.
    QList<QPageLayout::Orientation> OrientationAtDialog;
    QList<Document> Documents;
    QList<PrintedDocument> Printed;

    // The texts of the last document drawn on page `page`, in drawing order.
    QStringList TextsOnPage(int page) const;
    int PageCount() const;

    bool ExecPrintDialog(QWidget* parent) override;
    bool ExecPageSetupDialog(QWidget* parent) override;
    QPageLayout::Orientation Orientation() const override { return m_orientation; }
    void SetOrientation(QPageLayout::Orientation orientation) override { m_orientation = orientation; }
    int Resolution() const override { return ResolutionDpi; }
    std::unique_ptr<IPrintSurface> BeginDocument(const QString& title) override;
    bool PrintDocument(const QTextDocument& document) override;

private:
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};
