#pragma once
// Whether a window shows its texts whole: every shown column of a list or grid as wide as its
// heading and its widest text, and, where the window has room for them, every column inside it.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

// `allInView`: the columns together fit the view, so none is out of sight sideways.
inline void ExpectColumnsWhole(const QAbstractItemView& view, const QHeaderView& header, bool allInView)
{
    int total = 0;
    for (int c = 0; c < header.count(); ++c) {
        if (header.isSectionHidden(c) || header.sectionSize(c) == 0)
            continue;
        SCOPED_TRACE(c);
        EXPECT_LE(header.sectionSizeHint(c), header.sectionSize(c));
        EXPECT_LE(view.sizeHintForColumn(c), header.sectionSize(c));
        total += header.sectionSize(c);
    }
    if (allInView) {
        EXPECT_LE(total, view.viewport()->width());
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    }
}
