#pragma once
// The report's view: the report's bytes cut at its sections, each section made into a document of
// its own only when it scrolls into sight, and only a few such documents kept. A 64-panel report is
// tens of megabytes of tables: as one document it takes minutes and gigabytes to lay out, while the
// screen never shows more than a few sections at once.
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include <QAbstractScrollArea>
#include <QByteArray>

class QTextDocument;

class TReportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TReportView(QWidget* parent = nullptr);
    ~TReportView() override;

    // Shows `bytes` (the report file's Windows-1252 text), cut before each offset of `sectionStarts`
    // (ascending); each section after the first is shown inside `frame`, the opening of the table
    // that holds the sections in the whole report. The bytes are shared, not copied.
    void SetReport(const QByteArray& bytes, const std::vector<qsizetype>& sectionStarts, const QByteArray& frame);
    void clear();

    // A section as a page of its own, for a document to show it: inside the table that holds the
    // sections, so each of its tables takes the view's width.
    QString SectionHtml(int index) const;
    // A section as a page of its own for the printer: bare, outside the table that holds the
    // sections, so each of its tables is as wide as its columns need.
    QString BareSectionHtml(int index) const;
    // The whole report as text, section by section (for tests and small reports: it makes every
    // section's document once).
    QString toPlainText() const;
    int SectionCount() const { return int(m_sections.size()); }
    // Sections whose documents are made now; at most kKeptDocuments.
    int MadeDocuments() const { return int(m_made.size()); }
    // How many times a section's document was painted, for telling when the first screen is up.
    quint64 Paints() const { return m_paints; }
    // The first and last section of the last paint; -1 before any.
    std::pair<int, int> ShownSections() const { return m_shown; }
    // The section at the view's top and how many of its pixels are above the top; -1 when empty.
    std::pair<int, int> TopPlace() const;
    // The width a section's document is laid out to; -1 when it has none.
    int SectionWidth(int index) const;

    static constexpr int kKeptDocuments = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TSection {
        qsizetype From = 0;
        qsizetype To = 0;
        int Height = 0;        // in pixels: laid out, or estimated from the section's bytes
        bool LaidOut = false;  // at the present width
        std::unique_ptr<QTextDocument> Document;
    };

    QString PageOf(int index, bool framed) const;
    // The section's document, made and laid out at the present width when it is not; its height
    // then replaces the estimate (and the sections above the top keep the view where it was).
    QTextDocument& Made(int index);
    void Forget(int index);
    int EstimatedHeight(const TSection& s) const;
    void UpdateScrollRange();
    // The section at pixel `y` of the whole report, and its top.
    int SectionAt(qint64 y, qint64* top) const;
    // Lays out the sections from `above` pixels over the view's top to `below` pixels under it,
    // keeping the line at the top where it is while their estimates turn into heights.
    void LayOutAround(int above, int below);
    void LayOutVisible() { LayOutAround(0, viewport()->height()); }
    // Moves the view by `pixels`, over heights laid out, not estimated.
    void MoveBy(int pixels);
    // The report's last screen, laid out, at the view's bottom.
    void ShowEnd();

    QByteArray m_bytes;
    QByteArray m_frame;
    std::vector<TSection> m_sections;
    std::vector<qint64> m_tops;  // each section's top; one more entry: the whole height
    std::list<int> m_made;       // sections with a document, most recently used first
    double m_bytePixels = 0;     // pixels per byte over the sections laid out so far
    qint64 m_laidBytes = 0;
    qint64 m_laidHeight = 0;
    int m_width = 0;
    quint64 m_paints = 0;
    std::pair<int, int> m_shown{-1, -1};
    bool m_adjusting = false;
};
