#pragma once
// A report-style list with the option of grid lines between its rows and columns.
#include <QTreeWidget>

class TListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool on);
    // Tells the list at once that the top-level rows first to last show new data, for items that
    // give their data themselves and were changed without telling it row by row.
    void TopLevelRowsChanged(int first, int last);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_gridLines = false;
};
