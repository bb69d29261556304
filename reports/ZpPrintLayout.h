#pragma once
// A section of the report laid out for the printer. The report is tables of short cells, tens of
// thousands of rows on a large site; a text document per section parses, lays out and draws each
// cell through its general machinery three times over, which makes the print of such a site take
// half a minute. Here the section's few tags (tables, rows, cells, fonts, line breaks, headings)
// are read once, each cell's text is shaped once, and the columns take the width their widest cell
// needs, shrinking to the page when the table would not fit it. Fonts come from a text document
// given the same tags, so the print keeps the faces and sizes of the preview.
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QFont>
#include <QString>

class QPainter;
class QTextLayout;

// The font of each kind of text in the report, as a text document with `base` as its default font
// gives it; asked of the document once per kind.
class TPrintFonts {
public:
    explicit TPrintFonts(const QFont& base) : m_base(base) {}
    struct TFont {
        QFont Font;
        double LineHeight = 0;  // of a line of it, its leading included
    };
    // `face` and `size` are a font tag's attributes as written ("" for none); `heading` is 1 to 6
    // inside a heading, else 0.
    const TFont& For(const QString& face, const QString& size, bool header, int heading);

private:
    QFont m_base;
    std::map<std::tuple<QString, QString, bool, int>, TFont> m_fonts;
};

class TPrintedSection {
public:
    // Lays out `html` to `width` pixels of the fonts' resolution.
    TPrintedSection(const QString& html, double width, TPrintFonts& fonts);
    ~TPrintedSection();
    TPrintedSection(const TPrintedSection&) = delete;
    TPrintedSection& operator=(const TPrintedSection&) = delete;

    double Height() const { return m_height; }
    // Where the section may go onto the next page: in the middle of each gap between its lines of
    // text, so no line is cut and a row's cells keep their background whole, but never under a
    // heading before the line that follows it. Ascending.
    const std::vector<double>& Cuts() const { return m_cuts; }
    // Draws what stands between `from` and `to` (the section's pixels) with the section's top at
    // the painter's origin; the caller clips to the band.
    void Draw(QPainter& painter, double from, double to) const;
    // The section's text in its order, a line of text to a line (for tests).
    QString Text() const;

    struct TLine {
        const QTextLayout* Layout;
        int Index;       // of the line in its layout
        QPointF Origin;  // of its layout
        double Top;
        double Bottom;
    };
    struct TFill {
        QRectF Rect;
        QColor Colour;
    };

    const std::vector<TLine>& Lines() const { return m_lines; }
    const std::vector<TFill>& Fills() const { return m_fills; }

private:
    // Takes out the cuts within each heading row (its lines, from the first to one past the last)
    // and between it and the line after it.
    void KeepHeadingsWithNext(const std::vector<std::pair<size_t, size_t>>& headings);

    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<TLine> m_lines;  // in the report's order
    std::vector<TFill> m_fills;
    std::vector<double> m_cuts;
    double m_height = 0;
};
