// A photograph of the quick loop grid for a person to look at, not a check: skipped unless
// PELLORIN_SCREENSHOT_DIR names the folder that receives it.
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDir>

#include "tests/editors/QConfFixture.h"

// Opens the grid on made-up rows, selects some cells and saves the window's picture. A missing
// folder is created, and a failed save fails the test.
TEST_F(QConfGrid, ScreenshotOfTheWindow)
{
    const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PELLORIN_SCREENSHOT_DIR names no folder for the screenshot";
    ASSERT_TRUE(QDir().mkpath(folder));
    form.cmbPanel->addItem(QStringLiteral("01 - Main Building Panel"));
    std::vector<RLoopDevice> rows;
    for (int address = 1; address <= 30; ++address) {
        // Addresses 7, 14, 21 and 28 become SOM rows with two sub-addresses, which makes 26 + 8 =
        // 34 rows. The last number is unique because sub stays below 4: address 7 gives 28 and 29,
        // address 8 gives 32.
        const bool som = address % 7 == 0;
        const int subs = som ? 2 : 1;
        for (int sub = 0; sub < subs; ++sub)
            rows.push_back({address, sub, som ? QStringLiteral("SOM") : QStringLiteral("Multi-Criteria Optical/Heat Sensor"),
                            som ? QStringLiteral("Output") : QStringLiteral("Sensor"), address % 12,
                            QStringLiteral("Ground Floor Corridor By Room %1").arg(address), address * 4 + sub});
    }
    Open(rows, 2);
    form.resize(900, 600);
    Select(2, 6, TfrmQConf::colLocationText);
    // Lets pending layout and paint events run, so that the picture shows the new size and
    // selection.
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(QStringLiteral("quick-loop-grid.png"));
    EXPECT_TRUE(form.grab().save(path)) << path.toStdString();
    std::printf("screenshot: %s\n", qPrintable(path));
}
