/*
 * Draws a flat tree widget as a list, with optional grid lines painted row by row over the
 * finished cells. It also passes a bulk change of rows to the views as a single signal.
 */
#include "platform/ListView.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>

TListView::TListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setHeaderLabels({QString()});  // columns come with the list's contents
}

void TListView::SetGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

void TListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class paints first; otherwise cell backgrounds would cover the lines.
    QTreeWidget::drawRow(painter, option, index);
    if (!m_gridLines)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    const QRect row = option.rect;
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    for (int section = 0; section < header()->count(); ++section) {
        // The line takes the column's last pixel: a column at 0 with width 100 gets it at 99.
        const int x = columnViewportPosition(section) + columnWidth(section) - 1;
        painter->drawLine(x, row.top(), x, row.bottom());
    }
    painter->restore();
}

void TListView::TopLevelRowsChanged(int first, int last)
{
    if (first > last)
        return;
    QAbstractItemModel* list = model();
    emit list->dataChanged(list->index(first, 0), list->index(last, std::max(0, list->columnCount() - 1)));
}
