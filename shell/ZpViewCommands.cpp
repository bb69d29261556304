/*
 * Carries out the View menu's commands on widgets the main window lends through TViewWidgets. The
 * show and hide handlers read the tick of their menu item as the wanted state, so the tick must
 * already have changed when they run; mnuViewClick goes the other way and sets the ticks from the
 * widgets and settings. Long names and bold fonts are stored in the settings before the views are
 * changed.
 */
#include "shell/ZpViewCommands.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

#include "platform/ListView.h"
#include "shell/ZpCommandItems.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "shell/ZpRecentProjects.h"

QAction* TViewCommands::item(const char* name) const
{
    return m_items.CommandItem(QLatin1String(name));
}

void TViewCommands::mnuShowToolBarClick()
{
    w.tlbMain->setVisible(item("mnuShowToolBar")->isChecked());
}

void TViewCommands::mnuShowStatusBarClick()
{
    w.stbStatusBar->setVisible(item("mnuShowStatusBar")->isChecked());
}

void TViewCommands::mnuShowLoopNavigatorClick()
{
    constexpr int kNarrowest = 29;
    w.pnlTree->setVisible(item("mnuShowLoopNavigator")->isChecked());
    // A pane squeezed almost shut would stay out of sight even when shown, so it is widened to 29.
    // This relies on pnlTree being the splitter's first widget.
    if (!w.pnlTree->isHidden() && w.pnlTree->width() < kNarrowest) {
        QList<int> sizes = w.splMain->sizes();
        sizes[0] = kNarrowest;
        w.splMain->setSizes(sizes);
    }
}

void TViewCommands::SplitterMoved()
{
    if (w.pnlTree->width() < 29)
        item("mnuShowLoopNavigator")->setChecked(false);
}

// Uses isHidden, not isVisible, because isVisible is also false while a parent window is not
// shown. An item name with no action is skipped by tick.
void TViewCommands::mnuViewClick()
{
    const auto tick = [this](const char* name, bool on) {
        if (QAction* a = item(name))
            a->setChecked(on);
    };
    tick("mnuShowToolBar", !w.tlbMain->isHidden());
    tick("mnuShowGridLines", w.ListView->GridLines());
    tick("mnuShowStatusBar", !w.stbStatusBar->isHidden());
    tick("mnuShowLoopNavigator", !w.pnlTree->isHidden());
    w.mnuShowtlbNotes->setChecked(!w.tlbnotes->isHidden());
    tick("mnuTaskPane", m_context.Recent().TaskPaneShown());
    tick("mnuShowLongDeviceNames", !m_context.Settings().FShortDevName);
    item("actFullExpand")->setVisible(!w.TreeView->isHidden());
    item("actFullContract")->setVisible(!w.TreeView->isHidden());
}

void TViewCommands::actFullExpandExecute()
{
    TNavigator& navigator = m_context.Navigator();
    if (TNavNode* node = navigator.SelectedNode())
        w.TreeView->expandRecursively(navigator.Model().IndexOf(node));
}

// QTreeView remembers the open state of nodes under a collapsed one, so collapsing the selected
// node alone would show its branches open again at the next expand.
void TViewCommands::actFullContractExecute()
{
    TNavigator& navigator = m_context.Navigator();
    TNavNode* node = navigator.SelectedNode();
    if (!node)
        return;
    // Deepest first, so that every level ends collapsed.
    const std::function<void(TNavNode*)> collapse = [&](TNavNode* n) {
        for (TNavNode* child : n->Children)
            collapse(child);
        w.TreeView->collapse(navigator.Model().IndexOf(n));
    };
    collapse(node);
}

// The node is remembered by number, not by pointer, so nothing depends on old nodes surviving
// RefreshTree. It finds the same item only if the new tree has the same shape.
void TViewCommands::rebuildKeepingPosition()
{
    TNavigator& navigator = m_context.Navigator();
    // The selected node's position, root first and depth first.
    const std::function<int(const TNavNode*, const TNavNode*, int&)> find =
        [&find](const TNavNode* n, const TNavNode* target, int& count) -> int {
        // Counts a node before its children: with a root holding A and B, and A holding A1, the
        // numbers are root 0, A 1, A1 2 and B 3.
        const int here = count++;
        if (n == target)
            return here;
        for (const TNavNode* child : n->Children)
            if (const int at = find(child, target, count); at >= 0)
                return at;
        return -1;
    };
    // The reverse of find, counting down in the same order: for 3, left falls to 2 after the root,
    // 1 after A and 0 after A1, so B is returned. Null if the tree has too few nodes.
    const std::function<TNavNode*(TNavNode*, int&)> at = [&at](TNavNode* n, int& left) -> TNavNode* {
        if (left-- == 0)
            return n;
        for (TNavNode* child : n->Children)
            if (TNavNode* hit = at(child, left))
                return hit;
        return nullptr;
    };
    // Stays -1 with no tree or no selection; the tree is then still rebuilt, but nothing is
    // selected afterwards.
    int position = -1;
    if (TNavNode* root = navigator.RootNode(); root && navigator.SelectedNode()) {
        int count = 0;
        position = find(root, navigator.SelectedNode(), count);
    }
    w.ListView->viewport()->update();
    w.TreeView->viewport()->update();
    m_context.RefreshTree();
    if (position < 0 || !navigator.RootNode())
        return;
    int left = position;
    if (TNavNode* node = at(navigator.RootNode(), left))
        navigator.SelectNode(node);
}

void TViewCommands::mnuShowLongDeviceNamesClick()
{
    const bool longNames = item("mnuShowLongDeviceNames")->isChecked();
    m_context.Settings().FShortDevName = !longNames;
    QList<int> sizes = w.splMain->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    sizes[0] = longNames ? 300 : 220;
    // The list gets what the tree leaves: of 900 in all, long names give 300 and 600, short ones
    // 220 and 680. A total under the tree's width gives the list 0, not a negative size.
    sizes[1] = std::max(0, total - sizes[0]);
    w.splMain->setSizes(sizes);
    if (!m_context.Navigator().Model().IsEmpty())
        rebuildKeepingPosition();
}

void TViewCommands::chkFontBoldClick()
{
    m_context.Settings().FBoldFonts = item("chkFontBold")->isChecked();
    ApplyBoldFonts(m_context.Settings().FBoldFonts);
}

void TViewCommands::ApplyBoldFonts(bool bold)
{
    for (QWidget* widget : {static_cast<QWidget*>(w.TreeView), static_cast<QWidget*>(w.ListView)}) {
        QFont font = widget->font();
        font.setBold(bold);
        widget->setFont(font);
    }
    // The tick follows the stored setting, not the argument, so chkFontBoldClick stores the
    // setting before calling this.
    item("chkFontBold")->setChecked(m_context.Settings().FBoldFonts);
}

void TViewCommands::mnuTaskPaneClick()
{
    m_context.Settings().FTaskPaneVis = item("mnuTaskPane")->isChecked();
    m_context.Recent().ShowTaskPane(m_context.Settings().FTaskPaneVis);
    m_context.Recent().ExpandTaskPane();
}
