#pragma once
// The report printed a section at a time: each section laid out at the page's width, cut between
// its lines onto the pages and let go before the next. The whole report as one document takes
// minutes and gigabytes to lay out; a section takes a moment, and the events go through between
// two sections.
#include <memory>
#include <vector>

#include <QPageRanges>

#include "reports/ZpPrintLayout.h"

class IPrintSurface;
class TReportView;

class TReportPrint {
public:
    TReportPrint(const TReportView& view, IPrintSurface& surface);
    ~TReportPrint();
    TReportPrint(const TReportPrint&) = delete;
    TReportPrint& operator=(const TReportPrint&) = delete;

    // The next step: a section made and laid out, or its part that goes on the page under way.
    // False once every section is printed, or when the printer failed.
    bool PrintNext();
    // Numbers the last page and ends the document; false when the printer failed on the way.
    bool Finish();
    bool Failed() const { return m_failed; }
    // The page under way, from 1.
    int Page() const { return m_page; }

private:
    void MakeSection();
    void PutOnPage();
    // Puts the section's part from `from` to `to` (device pixels) at the present height of the page.
    void Draw(double from, double to);
    // Ends the page under way with its number, and starts the next.
    bool NextPage();
    void NumberPage();
    bool PageShown(int page) const;

    const TReportView& m_view;
    IPrintSurface& m_surface;
    QPageRanges m_ranges;
    int m_section = 0;
    int m_page = 1;
    bool m_drawnOnDevice = false;  // the device's page under way holds a page of ours
    bool m_failed = false;
    TPrintFonts m_fonts;
    // The section under way: its layout, where its text ends, where it may be cut onto the next
    // page and how much of it is printed, in device pixels.
    std::unique_ptr<TPrintedSection> m_laidOut;
    double m_end = 0;
    std::vector<double> m_cuts;
    double m_from = 0;
    double m_scale = 1;   // device pixels to a pixel of the sections' layout
    double m_margin = 0;  // every side of the page, in device pixels
    double m_width = 0;   // of the text between the margins
    double m_bottom = 0;  // where the text of a page ends
    double m_y = 0;       // where the next text goes on the page under way
};
