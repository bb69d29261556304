#include "ui/ZpNavigatorView.h"

#include <vector>

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QIcon>
#include <QTreeView>
#include <QTreeWidget>

TNavigatorView::TNavigatorView(TNavigator& navigator, QTreeView* treeView, QObject* parent)
    : QObject(parent), TreeView(treeView), m_navigator(navigator)
{
    m_navigator.Model().SetDecoration([](int picture) { return QVariant(Picture(picture)); });
    TreeView->setModel(&m_navigator.Model());
    TreeView->setHeaderHidden(true);
    TreeView->setUniformRowHeights(true);  // keeps a tree of several hundred thousand nodes quick
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, &TNavigatorView::CurrentChanged);
    connect(TreeView, &QTreeView::clicked, this, [this] { m_navigator.TreeViewClick(); });
    connect(TreeView, &QWidget::customContextMenuRequested, this, &TNavigatorView::ContextMenuRequested);
    m_navigator.SetView(this);
    TreeView->setAcceptDrops(true);
    TreeView->viewport()->setAcceptDrops(true);
    TreeView->viewport()->installEventFilter(this);
}

void AcceptAsCopy(QDropEvent& drop)
{
    drop.setDropAction(Qt::CopyAction);
    drop.accept();
}

bool TNavigatorView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != TreeView->viewport() || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(watched, event);
    // Enter, move and drop all carry the drop's data and position.
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    const QString dragKey = data && !DragFormat.isEmpty() && data->hasFormat(DragFormat)
                                ? QString::fromUtf8(data->data(DragFormat))
                                : QString();
    TNavNode* node = m_navigator.Model().NodeOf(TreeView->indexAt(drop->position().toPoint()));
    const QString nodeKey = node ? node->Key() : QString();
    const bool accepted = !dragKey.isEmpty() && DragAccepts && DragAccepts(dragKey, nodeKey);
    if (!accepted) {
        drop->ignore();
        // A drag must be let in to be shown where it is refused.
        if (type == QEvent::DragEnter && !dragKey.isEmpty())
            AcceptAsCopy(*drop);
        return true;
    }
    AcceptAsCopy(*drop);
    if (type == QEvent::Drop && DropOn)
        DropOn(dragKey, nodeKey);
    return true;
}

TNavigatorView::~TNavigatorView()
{
    m_navigator.SetView(nullptr);
}

void TNavigatorView::SelectNode(TNavNode* node)
{
    const QModelIndex index = m_navigator.Model().IndexOf(node);
    if (!index.isValid())
        return;
    TreeView->setCurrentIndex(index);
    TreeView->scrollTo(index);
}

void TNavigatorView::ExpandNode(TNavNode* node)
{
    TreeView->expand(m_navigator.Model().IndexOf(node));
}

bool TNavigatorView::IsExpanded(const TNavNode* node) const
{
    return TreeView->isExpanded(m_navigator.Model().IndexOf(node));
}

void TNavigatorView::SetChangeConnected(bool connected)
{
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
    emit TreeViewContextPopup(TreeView->viewport()->mapToGlobal(pos));
}

// The picture set lives in the library's resources; a static library's resources are registered
// by hand, outside any namespace.
static void RegisterPictures()
{
    Q_INIT_RESOURCE(pictures);
}

QIcon TNavigatorView::Picture(int index)
{
    // One icon per index, loaded once: the tree asks for the same few pictures for each of up to
    // several hundred thousand nodes, and the icon engine keeps the sizes it has drawn.
    static std::vector<QIcon> pictures;
    static const bool registered = (RegisterPictures(), true);
    (void)registered;
    if (index < 0)
        return QIcon();
    if (size_t(index) >= pictures.size())
        pictures.resize(size_t(index) + 1);
    QIcon& icon = pictures[size_t(index)];
    if (icon.isNull()) {
        // An index without a drawing of its own (the device catalogue's picture numbers reach the
        // list in its large-icon style) shows the neutral frame rather than nothing.
        const QString drawn = QStringLiteral(":/pictures/%1.svg").arg(index, 2, 10, QLatin1Char('0'));
        icon = QIcon(QFile::exists(drawn) ? drawn : QStringLiteral(":/pictures/none.svg"));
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
            delete list->takeTopLevelItem(i);
            return;
        }
    }
}
