// The quick loop grid opens large enough to read: every column whole and inside the window, even
// where no window manager maximises it.
#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "tests/editors/QConfFixture.h"
#include "tests/support/WholeText.h"

namespace {

TEST_F(QConfGrid, OpensShowingEveryColumnWhole)
{
    form.resize(639, 339);
    Open({Row(1, 0, "QPE/QPG/QPK Photo Sensor", 12, "Ground Floor Corridor by Stair 2", 1),
          Row(2, 0, "Multi-sensor", 3, "Plant Room", 2)});
    QApplication::processEvents();
    QTableWidget& grid = *Grid();
    ExpectColumnsWhole(grid, *grid.horizontalHeader(), true);
    EXPECT_GE(form.height(), 339 + 100);
    EXPECT_EQ(grid.horizontalHeaderItem(TfrmQConf::colLocationText)->text(), QStringLiteral("Location Text"));
}

}  // namespace
