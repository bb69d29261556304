#include "shell/ZpRecentProjects.h"

#include <QAction>

#include "model/unWTGeneralUtils.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "shell/ZpKeys.h"
#include "shell/ZpMainContext.h"
#include "shell/ZpNavigator.h"

// Placeholder until the start dialog exists: a start without arguments shows the empty window.
void TRecentProjects::mnuNewConfigClick() {}

// Placeholder until the recent lists exist.
void TRecentProjects::AddRecentProject(const QString&) {}

// Placeholder until the recent lists exist.
void TRecentProjects::RefreshRecentLists(bool) {}

// Placeholder until the start page exists.
void TRecentProjects::ShowStartPage() {}

// Placeholder until the task pane exists.
void TRecentProjects::ShowTaskPaneGroups(bool) {}

// Placeholder until the task pane exists: only its setting and its menu tick are kept.
void TRecentProjects::ShowTaskPane(bool visible)
{
    mnuTaskPane->setChecked(visible);
}

void TRecentProjects::TaskNewDevice()
{
    if (m_context.Navigator().Model().IsEmpty())
        return;
    if (KeyIs(m_context.SelectedKey(), 'C'))
        m_context.Config().actNewDeviceExecute();
    else
        m_context.Message(QStringLiteral("Please Select a Loop to Add a New Device"), TMsgDlgType::mtInformation,
                          mbOK);
}

void TRecentProjects::TaskNewIOModule()
{
    if (m_context.Navigator().Model().IsEmpty() || GetProductMode() == 1 || m_context.IsLiteProject())
        return;
    if (KeyIs(m_context.SelectedKey(), 'B'))
        m_context.Config().actNewIOModuleExecute();
    else
        m_context.Message(QStringLiteral("Please Select a Panel to add a New IO Module"), TMsgDlgType::mtInformation,
                          mbOK);
}
