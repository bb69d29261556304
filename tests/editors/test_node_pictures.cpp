// Photographs of the panel editor's pages for a person to look at, not a check: skipped unless
// PELLORIN_SCREENSHOT_DIR names the folder that receives them and PELLORIN_PANEL_PROJECT names the
// header (.qzp) of a project folder the generator wrote (bench/genproject --out DIR).
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

#include "model/WNetNode.h"
#include "model/unWTGeneralUtils.h"
#include "tests/editors/NodeFixture.h"

namespace {

void Photograph(TfrmNode& f, const QString& folder, const QString& prefix)
{
    f.show();
    if (f.dxtNetInterface->topLevelItemCount() > 0)
        f.dxtNetInterface->expandItem(f.dxtNetInterface->topLevelItem(0));
    for (int i = 0; i < f.pgcPanelSettings->count(); ++i) {
        if (!f.pgcPanelSettings->isTabVisible(i))
            continue;
        f.pgcPanelSettings->setCurrentIndex(i);
        QApplication::processEvents();
        const QString path =
            QDir(folder).filePath(prefix + QStringLiteral("-") + f.pgcPanelSettings->widget(i)->objectName() + ".png");
        EXPECT_TRUE(f.grab().save(path)) << path.toStdString();
        std::printf("screenshot: %s\n", qPrintable(path));
    }
    f.hide();
}

}  // namespace

TEST_F(NodeFixture, ScreenshotsOfEveryPage)
{
    const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR");
    const QString project = qEnvironmentVariable("PELLORIN_PANEL_PROJECT");
    if (folder.isEmpty() || project.isEmpty())
        GTEST_SKIP() << "PELLORIN_SCREENSHOT_DIR and PELLORIN_PANEL_PROJECT name no folder and project";
    ASSERT_TRUE(QDir().mkpath(folder));
    gCapacityMode = 2;
    ASSERT_EQ(net.OpenProjectFiles(project, QStringLiteral("Generated.avl"), QString(), false), 0);
    form = std::make_unique<TfrmNode>(host);
    // One panel of each loop protocol the generator made.
    QList<char> seen;
    for (bool ok = nodes().First(); ok; ok = nodes().Next(nodes().FRecNo)) {
        const char letter = nodes().FRecord.Protocol;
        if (seen.contains(letter))
            continue;
        seen << letter;
        const int recNo = nodes().FRecNo;
        Open(recNo);
        Photograph(*form, folder, QStringLiteral("generated-%1").arg(QChar::fromLatin1(letter)));
        nodes().GotoRecord(recNo);
    }
    net.CloseProject();

    // The kinds the generator does not make: a repeater of each kind, and a single-panel project.
    MakeProject();
    AddPanel('H', 1);
    const int lcd = AddPanel('L', 2, QStringLiteral("Lobby"));
    const int none = AddPanel('0', 3, QStringLiteral("Gate"));
    Open(lcd);
    Photograph(*form, folder, QStringLiteral("lcd"));
    Open(none);
    Photograph(*form, folder, QStringLiteral("repeater"));
    net.CloseProject();
    MakeProject(1);
    const int single = AddPanel('H', 1);
    Open(single);
    Photograph(*form, folder, QStringLiteral("single"));
}
