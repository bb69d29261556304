// The task pane in the main window: where it keeps itself, rolling up and down, snapping, closing
// and the setting that brings it back, the sections it offers, its links, and a new project from it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "model/unWTGeneralUtils.h"
#include "shell/ZpTask.h"
#include "tests/shell/RecentFixtures.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButtons held)
{
    QMouseEvent event(type, widget->mapFromGlobal(global), global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses on `widget`, drags by `by` and lets go.
void Drag(QWidget* widget, QPoint by)
{
    const QPoint start = widget->mapToGlobal(QPoint(3, 3));
    SendMouse(widget, QEvent::MouseButtonPress, start, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, start + by, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}

void Click(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(2, 2));
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

class TaskPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProgramSettings();
        SetProductMode(0);
        ASSERT_TRUE(temp.isValid());
        main = std::make_unique<TfrmMain>();
        main->resize(1000, 700);
        main->show();
        pane = main->frmTask;
    }
    void TearDown() override
    {
        main->FModified = false;
        main->CloseProject();
        main.reset();
        SetProductMode(0);
        ClearProgramSettings();
    }
    // The main window's outer width and height.
    int MW() const { return pane->MainWindowSize().width(); }
    int MH() const { return pane->MainWindowSize().height(); }

    QTemporaryDir temp;
    std::unique_ptr<TfrmMain> main;
    TfrmTaskPane* pane = nullptr;
};

TEST_F(TaskPane, ShowsAtTheTopRightAtFullSize)
{
    ASSERT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->size(), QSize(210, 430));
    EXPECT_EQ(pane->bvlTop->width(), 210);
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 220, 1));
    EXPECT_TRUE(pane->chkShow->isChecked());
    EXPECT_EQ(pane->lbltasks->text(), "Tasks");
    // No project: nothing to add to; the firmware tool needs none.
    EXPECT_TRUE(pane->pnlAdd->isHidden());
    EXPECT_FALSE(pane->pnltools->isHidden());
    EXPECT_FALSE(pane->lblflash->isHidden());
    EXPECT_FALSE(pane->pnlNew->isHidden());
    EXPECT_FALSE(pane->pnlOpt->isHidden());
}

TEST_F(TaskPane, KeepsItselfInsideTheMainWindow)
{
    const struct {
        QSize window;
        QPoint placed;
        QPoint kept;
        bool raised;  // the top is then MH - 430 - 70, MH the window's outer height
    } cases[] = {
        {{1000, 700}, {150, 40}, {150, 40}, false},
        {{1000, 700}, {-50, 40}, {1, 40}, false},
        {{1000, 700}, {100, 400}, {100, 0}, true},
        {{1000, 700}, {100, -20}, {100, 1}, false},
        // Too low for the pane: the top would be negative, so it is 1.
        {{800, 400}, {100, 50}, {100, 1}, false},
    };
    for (const auto& c : cases) {
        main->resize(c.window);
        pane->MoveInClient(c.placed);
        pane->KeepInsideMainWindow();
        const QPoint kept = c.raised ? QPoint(c.kept.x(), MH() - 500) : c.kept;
        EXPECT_EQ(pane->ClientPos(), kept) << c.window.height() << " " << c.placed.x() << "," << c.placed.y();
    }
    // Dragged so that its right edge comes within 10 pixels of the window's: MW - 220.
    main->resize(1000, 700);
    pane->MoveInClient({300, 40});
    Drag(pane->bvlTop, {MW() - 215 - 300, 20});
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 220, 60));
    // Its background drags it too; its links do not.
    Drag(pane->pnlcenter, {-100, 0});
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 320, 60));
    Drag(pane->lblSave, {-100, 0});
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 320, 60));
}

TEST_F(TaskPane, RollingUpKeepsTheLeftEdgeAndRollingDownPullsItBackInside)
{
    pane->MoveInClient({300, 100});
    pane->cmddown->click();
    EXPECT_EQ(pane->size(), QSize(62, 22));
    EXPECT_EQ(pane->ClientPos(), QPoint(300, 100));
    EXPECT_TRUE(pane->pnlUp->isHidden());
    EXPECT_TRUE(pane->lbltasks->isHidden());
    EXPECT_EQ(pane->pnlDown->pos(), QPoint(23, 2));
    EXPECT_EQ(pane->pnlClose->pos(), QPoint(41, 2));
    EXPECT_FALSE(pane->pnlDown->isHidden());
    EXPECT_FALSE(pane->pnlClose->isHidden());
    // Rolled up it still moves; rolled down low in the window it comes back inside.
    Drag(pane->bvlTop, {0, 400});
    EXPECT_EQ(pane->ClientPos(), QPoint(300, 500));
    Click(pane->imgtopclick);  // the picture rolls as the button does
    EXPECT_EQ(pane->size(), QSize(210, 430));
    EXPECT_EQ(pane->ClientPos(), QPoint(300, MH() - 430 - 70));
    EXPECT_FALSE(pane->pnlUp->isHidden());
    EXPECT_FALSE(pane->lbltasks->isHidden());
    EXPECT_EQ(pane->pnlUp->pos(), QPoint(152, 2));
}

TEST_F(TaskPane, SnappedToTheToolBarItCannotBeDraggedUntilRolledDown)
{
    pane->MoveInClient({200, 200});
    pane->cmdup->click();
    EXPECT_EQ(pane->FSnapped, 1);
    EXPECT_EQ(pane->size(), QSize(62, 22));
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 72, 1));
    Drag(pane->bvlTop, {-300, 200});
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 72, 1));
    // The window grows: the snapped pane stays at its right edge.
    main->resize(1200, 700);
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 72, 1));
    pane->cmddown->click();
    EXPECT_EQ(pane->FSnapped, 0);
    EXPECT_EQ(pane->size(), QSize(210, 430));
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 220, 1));
    Drag(pane->bvlTop, {-300, 0});
    EXPECT_EQ(pane->ClientPos(), QPoint(MW() - 520, 1));
}

TEST_F(TaskPane, ClosedItComesBackAtTheNextStartWhileShowAtStartupIsTicked)
{
    pane->cmdClose->click();
    EXPECT_TRUE(pane->isHidden());
    main->mnuViewClick();
    EXPECT_FALSE(main->CommandItem("mnuTaskPane")->isChecked());
    EXPECT_TRUE(main->close());
    main = std::make_unique<TfrmMain>();
    main->show();
    ASSERT_TRUE(main->frmTask->isVisible());

    main->frmTask->chkShow->setChecked(false);
    EXPECT_TRUE(main->close());
    main = std::make_unique<TfrmMain>();
    main->show();
    EXPECT_TRUE(main->frmTask->isHidden());
    main->mnuViewClick();
    EXPECT_FALSE(main->CommandItem("mnuTaskPane")->isChecked());
    // The View menu brings it back at full size, and the setting with it.
    main->frmTask->cmdup->click();
    main->CommandItem("mnuTaskPane")->trigger();
    EXPECT_TRUE(main->frmTask->isVisible());
    EXPECT_EQ(main->frmTask->size(), QSize(210, 430));
    EXPECT_TRUE(main->Settings().FTaskPaneVis);
}

TEST_F(TaskPane, OffersTheIOModuleLinkToNetworkProjectsOnly)
{
    const struct {
        bool lite;
        uint8_t productMode;
        bool offered;
    } cases[] = {{false, 0, true}, {true, 0, false}, {false, 1, false}};
    for (const auto& c : cases) {
        main->SetLiteProject(c.lite);
        SetProductMode(c.productMode);
        main->ShowTaskPaneGroups(true);
        EXPECT_EQ(!pane->lbladdiomod->isHidden(), c.offered) << c.lite << int(c.productMode);
        EXPECT_FALSE(pane->pnlAdd->isHidden());
    }
    // Without a project the add section is not offered; the others are.
    main->FormActivate();
    EXPECT_TRUE(pane->pnlAdd->isHidden());
    EXPECT_FALSE(pane->pnlNew->isHidden());
    EXPECT_FALSE(pane->pnlOpt->isHidden());
}

TEST_F(TaskPane, ALinkRunsItsCommand)
{
    DialogScript script;
    ASSERT_TRUE(main->CreateProject(temp.filePath("Site.avl"), 0));
    script.Message("Please Select a Loop to Add a New Device");
    Click(pane->lbladddev);
    EXPECT_TRUE(script.Done());
}

TEST_F(TaskPane, EveryCancelOfANewProjectLeavesTheOpenProjectAlone)
{
    const QString open = temp.filePath("Open.avl");
    const struct {
        int answer;
        bool fileChooser;
    } cases[] = {{mrCancel, false}, {mrNo, true}, {mrYes, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(main->CreateProject(open, 0));
        main->SetModified(true);
        DialogScript script;
        script.MessageContaining("Do you want to save the current project", c.answer);
        if (c.fileChooser)
            script.File(TFileChoice::Save, "");
        Click(pane->lblnewavl);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(main->ProjectFiles().FProjectOpen) << c.answer;
        EXPECT_EQ(main->Network().GetProjectFileName(), open);
        EXPECT_EQ(main->IsModified(), c.answer != mrYes);
        main->FModified = false;
        main->CloseProject();
    }
}

TEST_F(TaskPane, ANewProjectReplacesTheOpenOneWithoutEnteringTheRecentList)
{
    DialogScript script;
    ASSERT_TRUE(main->CreateProject(temp.filePath("Old.avl"), 0));
    SetProductMode(1);
    script.File(TFileChoice::Save, temp.filePath("Lite"));
    Click(pane->lblnewlite);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(main->Network().GetProjectFileName(), temp.filePath("Lite.avl"));
    EXPECT_TRUE(main->IsLiteProject());
    EXPECT_EQ(GetProductMode(), 0);
    EXPECT_TRUE(RecentValues().isEmpty());
}

}  // namespace
