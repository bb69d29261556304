#pragma once
// A printer for tests: installed as the application printer while it lives, it answers the print
// and page setup dialogs as told and records every text drawn, by the surface's own text calls or
// through its painter (a laid-out document's lines), with its page, place and the box it covers.
#include "platform/Printer.h"

#include <functional>

#include <QList>
#include <QPageRanges>
#include <QRectF>
#include <QSize>
#include <QSizeF>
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
        // What it covers on the page, in device pixels: drawn through the painter, from its font's
        // ascent to its descent and across its characters; drawn by the surface's own calls, its
        // top-left corner and a line's height.
        QRectF Box;
    };
    struct Document {
        QString Title;
        QList<Text> Texts;
        QPageLayout::Orientation Orientation = QPageLayout::Portrait;
        QSize Page;  // printable, in device pixels
        bool Ended = false;
        bool Aborted = false;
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
    // The printable page in inches, portrait (turned for landscape), and the pages the user chose.
    QSizeF PageInches{8.0, 10.5};
    QPageRanges Pages;
    // Runs as each page is started after the first (the page's number), e.g. to press a Cancel.
    std::function<void(int page)> OnNewPage;

    int PrintDialogs = 0;
    int PageSetupDialogs = 0;
    // The orientation while each print dialog was up.
    QList<QPageLayout::Orientation> OrientationAtDialog;
    QList<Document> Documents;

    // The texts of the last document drawn on page `page`, in drawing order.
    QStringList TextsOnPage(int page) const;
    int PageCount() const;

    bool ExecPrintDialog(QWidget* parent) override;
    bool ExecPageSetupDialog(QWidget* parent) override;
    QPageLayout::Orientation Orientation() const override { return m_orientation; }
    void SetOrientation(QPageLayout::Orientation orientation) override { m_orientation = orientation; }
    int Resolution() const override { return ResolutionDpi; }
    std::unique_ptr<IPrintSurface> BeginDocument(const QString& title) override;
    // The page's printable size in device pixels, as the orientation turns it.
    QSize PagePixels() const;

private:
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};
