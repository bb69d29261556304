#pragma once
// The recent-project lists, the start page, the New command's start dialog and the task pane.
#include <QString>

class IMainContext;
class QAction;

class TRecentProjects {
public:
    TRecentProjects(IMainContext& context, QAction* mnuTaskPane) : m_context(context), mnuTaskPane(mnuTaskPane) {}
    virtual ~TRecentProjects() = default;

    virtual void mnuNewConfigClick();
    virtual void AddRecentProject(const QString& path);
    virtual void RefreshRecentLists(bool startPage);
    virtual void ShowStartPage();
    virtual void ShowTaskPaneGroups(bool withAddGroup);
    virtual void ShowTaskPane(bool visible);
    // The task pane's "New Device" and "New I/O Module" items.
    void TaskNewDevice();
    void TaskNewIOModule();

private:
    IMainContext& m_context;
    QAction* mnuTaskPane;
};
