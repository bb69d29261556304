#pragma once
// The View menu's commands: the bars and the navigator shown or hidden, long device names, bold
// fonts, the task pane, and the tree's full expand and contract.
class IMainContext;
class QAction;
class QSplitter;
class QStatusBar;
class QToolBar;
class QTreeView;
class QWidget;
class TCommandItems;
class TListView;

struct TViewWidgets {
    QToolBar* tlbMain = nullptr;
    QStatusBar* stbStatusBar = nullptr;
    QWidget* pnlTree = nullptr;
    QSplitter* splMain = nullptr;
    QTreeView* TreeView = nullptr;
    TListView* ListView = nullptr;
    QToolBar* tlbnotes = nullptr;
    QAction* mnuShowtlbNotes = nullptr;
};

class TViewCommands {
public:
    TViewCommands(IMainContext& context, const TCommandItems& items, const TViewWidgets& widgets)
        : m_context(context), m_items(items), w(widgets)
    {
    }

    void mnuShowToolBarClick();
    void mnuShowStatusBarClick();
    void mnuShowLoopNavigatorClick();
    void SplitterMoved();
    // Ticks the View menu's items as the window stands.
    void mnuViewClick();
    void actFullExpandExecute();
    void actFullContractExecute();
    void mnuShowLongDeviceNamesClick();
    void chkFontBoldClick();
    void ApplyBoldFonts(bool bold);
    void mnuTaskPaneClick();

private:
    QAction* item(const char* name) const;
    // Builds the tree again and selects the node at the selected node's position.
    void rebuildKeepingPosition();

    IMainContext& m_context;
    const TCommandItems& m_items;
    TViewWidgets w;
};
