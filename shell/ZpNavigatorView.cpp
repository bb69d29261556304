/*
 * Ties a tree widget to the navigator's model and carries traffic both ways. Selection changes and
 * clicks in the tree go to the navigator, which in turn selects and expands nodes through the view
 * registered with SetView. A flag can silence the change reports while the selection moves. The
 * drawn icons for tree and lists come from here too, with a helper that removes a list row by its
 * key.
 */
#include "shell/ZpNavigatorView.h"

#include <vector>

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>
#include <QTreeWidget>

TNavigatorView::TNavigatorView(TNavigator& navigator, QTreeView* treeView, QObject* parent)
    : QObject(parent), TreeView(treeView), m_navigator(navigator)
{
    // The lambda captures nothing, so the model may keep it after this view is gone.
    m_navigator.Model().SetDecoration([](int picture) { return QVariant(Picture(picture)); });
    TreeView->setModel(&m_navigator.Model());
    TreeView->setHeaderHidden(true);
    TreeView->setUniformRowHeights(true);  // keeps a tree of several hundred thousand nodes quick
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Must follow setModel, which gives the tree a new selection model; a connection made earlier
    // would not watch it.
    connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, &TNavigatorView::CurrentChanged);
    // A click on the node that is already current changes nothing in the selection, so clicks are
    // reported separately, whatever m_connected says.
    connect(TreeView, &QTreeView::clicked, this, [this] { m_navigator.TreeViewClick(); });
    connect(TreeView, &QWidget::customContextMenuRequested, this, &TNavigatorView::ContextMenuRequested);
    m_navigator.SetView(this);
}

TNavigatorView::~TNavigatorView()
{
    // Otherwise the navigator would keep a pointer to a destroyed view. The navigator must
    // therefore outlive it.
    m_navigator.SetView(nullptr);
}

void TNavigatorView::SelectNode(TNavNode* node)
{
    const QModelIndex index = m_navigator.Model().IndexOf(node);
    // A node the model cannot place leaves the selection as it was.
    if (!index.isValid())
        return;
    // This raises currentChanged at once, so the navigator hears of its own selection unless
    // changes are switched off first.
    TreeView->setCurrentIndex(index);
    TreeView->scrollTo(index);
}

void TNavigatorView::ExpandNode(TNavNode* node)
{
    TreeView->expand(m_navigator.Model().IndexOf(node));
}

void TNavigatorView::SetChangeConnected(bool connected)
{
    // The Qt connection stays; only the report to the navigator is held back, and changes made
    // meanwhile are not reported later.
    m_connected = connected;
}

void TNavigatorView::CurrentChanged()
{
    if (m_connected)
        m_navigator.TreeViewChange(m_navigator.Model().NodeOf(TreeView->currentIndex()));
}

void TNavigatorView::ContextMenuRequested(const QPoint& pos)
{
    // The popup acts on the selected node, whatever was under the mouse.
    const QModelIndex current = TreeView->currentIndex();
    if (current.isValid()) {
        TreeView->setFocus();
        TreeView->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    }
    // The position arrives in viewport coordinates, while a popup is placed in screen coordinates.
    emit TreeViewContextPopup(TreeView->viewport()->mapToGlobal(pos));
}

QIcon TNavigatorView::Picture(int index)
{
    // No picture files ship with the program: each index gets a distinct plain square.
    static std::vector<QIcon> pictures;
    if (index < 0)
        return QIcon();
    // Asking for 63 first makes 64 entries; the others stay null icons until they are asked for.
    if (size_t(index) >= pictures.size())
        pictures.resize(size_t(index) + 1);
    QIcon& icon = pictures[size_t(index)];
    if (icon.isNull()) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(Qt::darkGray);
        // Index 63 gives 63 * 37 = 2331, hue 171. As 37 and 360 share no factor, hues repeat only
        // after 360 indexes.
        painter.setBrush(QColor::fromHsv((index * 37) % 360, 140, 230));
        painter.drawRect(1, 1, 13, 13);
        icon = QIcon(pixmap);
    }
    return icon;
}

void RemoveListItemByCode(QTreeWidget* list, const QString& key)
{
    if (!list)
        return;
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->data(0, ListItemKeyRole).toString() == key) {
            // Taking an item hands over its ownership, so it is deleted here. Only the first match
            // goes, but the selection is cleared even without one.
            delete list->takeTopLevelItem(i);
            return;
        }
    }
}
