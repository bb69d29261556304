#pragma once
// A report-style list with the option of grid lines between its rows and columns.
#include <QTreeWidget>

class TListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool on);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_gridLines = false;
};
