#pragma once
// The recent-project lists (File > Reopen, the start page, the start dialog's list) with the
// summaries kept for them, the New command with its start dialog, and the task pane.
#include <QString>
#include <QStringList>

class IMainContext;
class QAction;
class QMenu;
class TAddBarPanel;
class TRuzurodaList;
class TfrmTaskPane;

// What of the main window the recent lists and the task pane work on; any may be missing.
struct TRecentWidgets {
    QAction* mnuTaskPane = nullptr;
    QMenu* mnuReopen = nullptr;
    TfrmTaskPane* frmTask = nullptr;
    TRuzurodaList* List = nullptr;  // the list beside the tree, which shows the start page
    TAddBarPanel* AddBar = nullptr;  // the add bar, which offers the start page's new projects
};

class TRecentProjects {
public:
    TRecentProjects(IMainContext& context, const TRecentWidgets& widgets) : m_context(context), w(widgets) {}
    virtual ~TRecentProjects() = default;
    // The list beside the tree exists only once the window's create handler has run.
    void SetList(TRuzurodaList* list) { w.List = list; }
    void SetAddBar(TAddBarPanel* addBar) { w.AddBar = addBar; }

    // File > New and the start without arguments: the start dialog and what it chose.
    virtual void mnuNewConfigClick();

    // Recent lists.
    // Puts `path` first in the recent list; its summary is written while it is the open project.
    virtual void AddRecentProject(const QString& path);
    QString RecentSummary();
    QString ProjectKindName() const;
    virtual void RefreshRecentLists(bool startPage);
    bool RecentItemListed(const QString& caption) const;
    void mnuReopenclick(const QAction* item);
    virtual void ShowStartPage();
    void PrepareStartDialog();
    // "Load Config" and "Quick Load Config" of the start page's popup.
    void mnuLoadConfigClick();
    void mnuQuickLoadConfigClick();
    // Opens a recent project named by a Reopen item, the start page or its popup; a file that has
    // gone since the list was made leaves the open project as it is and is said so.
    void OpenRecentProject(const QString& path, bool quickLoad);

    // The task pane.
    virtual void ShowTaskPaneGroups(bool withAddGroup);
    virtual void ShowTaskPane(bool visible);
    // The pane at full size, as the View menu shows it.
    void ExpandTaskPane();
    bool TaskPaneShown() const;
    // The window's show: the pane at the top right at full size while the setting asks for it.
    void ShowTaskPaneAtStart();
    // The task pane's "New Device" and "New I/O Module" items.
    void TaskNewDevice();
    void TaskNewIOModule();

private:
    // The paths of "Recent" whose files exist, in the key's order.
    static QStringList existingRecentPaths();
    void openSelectedRecent(bool quickLoad);
    void connectToNewProject();

    IMainContext& m_context;
    TRecentWidgets w;
};
