/*
 * Keeps the tree's nodes, their lookup by key and the signals that tell views about changes. Edits
 * go through methods that update the children list, the stored rows and the key index together,
 * and that announce the change unless a bulk run is open. A QModelIndex carries the node's address
 * as its internal pointer, so the Qt overrides go straight from index to node.
 */
#include "ui/ZpNavModel.h"

#include <algorithm>

#include "ui/ZpKeys.h"

// The key is put together on demand: Kind 'B' and Number 3 with Variant set give "B3N".
QString TNavNode::Key() const
{
    QString key = MakeKey(Kind, Number);
    if (Variant)
        key += QLatin1Char('N');
    return key;
}

TNavigatorModel::TNavigatorModel(QObject* parent) : QAbstractItemModel(parent) {}

TNavigatorModel::~TNavigatorModel() = default;

void TNavigatorModel::BeginBulk()
{
    // Bulk runs may nest. Only the outermost pair resets the model, so an inner EndBulk does not
    // let views read a half-built tree.
    if (m_bulk++ == 0)
        beginResetModel();
}

void TNavigatorModel::EndBulk()
{
    if (m_bulk > 0 && --m_bulk == 0)
        endResetModel();
}

TNavNode* TNavigatorModel::NewNode()
{
    // Recycled nodes are used before the pool grows. Growing a deque at its end leaves existing
    // elements where they are, which the Parent links, the key index and the model indexes depend
    // on.
    ++m_live;
    if (!m_free.empty()) {
        TNavNode* node = m_free.back();
        m_free.pop_back();
        return node;
    }
    return &m_pool.emplace_back();
}

TNavNode* TNavigatorModel::AddChild(TNavNode* parent, const QString& key, const QString& caption, int picture)
{
    // The letter is used as a subscript into the 128 lists of m_index, so other characters are
    // refused here.
    if (!parent || key.isEmpty() || key.at(0).unicode() >= 128)
        return nullptr;
    const int row = int(parent->Children.size());
    if (!InBulk())
        beginInsertRows(IndexOf(parent), row, row);
    TNavNode* node = NewNode();
    node->Kind = char(key.at(0).unicode());
    node->Number = KeyNumber(key);
    node->Variant = key.size() > 1 && key.endsWith(QLatin1Char('N'));
    node->Caption = caption;
    node->Picture = picture;
    node->Parent = parent;
    node->Row = row;
    parent->Children.push_back(node);
    // A node with a negative number stays in the tree but is not indexed, so FindKey does not
    // return it.
    if (node->Number >= 0) {
        std::vector<TNavNode*>& byNumber = m_index[size_t(node->Kind)];
        if (size_t(node->Number) >= byNumber.size())
            byNumber.resize(size_t(node->Number) + 1, nullptr);
        // The first node of a key is the one a search finds.
        if (!byNumber[size_t(node->Number)])
            byNumber[size_t(node->Number)] = node;
    }
    if (!InBulk())
        endInsertRows();
    return node;
}

void TNavigatorModel::ReserveIndex(char kind, int count)
{
    if (kind >= 0 && count > 0)
        m_index[size_t(kind)].reserve(size_t(count));
}

void TNavigatorModel::Unindex(TNavNode* node)
{
    // The branch is recycled from the bottom up. Its nodes go to m_free and may be handed out
    // again by the next AddChild, so no pointer into the branch may be kept.
    for (TNavNode* child : node->Children)
        Unindex(child);
    if (node->Number >= 0) {
        std::vector<TNavNode*>& byNumber = m_index[size_t(node->Kind)];
        // The slot is cleared only when it names this very node. Removing a second node with the
        // same key leaves the first one findable.
        if (size_t(node->Number) < byNumber.size() && byNumber[size_t(node->Number)] == node)
            byNumber[size_t(node->Number)] = nullptr;
    }
    node->Children.clear();
    node->Caption.clear();
    node->Parent = nullptr;
    node->Lazy = false;
    m_free.push_back(node);
    --m_live;
}

void TNavigatorModel::RemoveChild(TNavNode* parent, int row)
{
    if (!parent || row < 0 || row >= int(parent->Children.size()))
        return;
    if (!InBulk())
        beginRemoveRows(IndexOf(parent), row, row);
    TNavNode* node = parent->Children[size_t(row)];
    parent->Children.erase(parent->Children.begin() + row);
    // Later siblings have moved up by one, and IndexOf trusts the stored Row, so they are
    // renumbered before views hear that the removal is finished.
    Renumber(parent);
    Unindex(node);
    if (!InBulk())
        endRemoveRows();
}

void TNavigatorModel::Clear()
{
    if (!InBulk())
        beginResetModel();
    // Emptying the pool destroys the nodes, so each pointer a caller still holds, apart from the
    // invisible root, is dead after this.
    m_top.Children.clear();
    m_pool.clear();
    m_free.clear();
    for (auto& byNumber : m_index)
        std::vector<TNavNode*>().swap(byNumber);
    m_live = 0;
    if (!InBulk())
        endResetModel();
}

void TNavigatorModel::SetCaption(TNavNode* node, const QString& caption)
{
    if (!node || node->Caption == caption)
        return;
    node->Caption = caption;
    if (!InBulk()) {
        const QModelIndex i = IndexOf(node);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

void TNavigatorModel::SetPicture(TNavNode* node, int picture)
{
    if (!node || node->Picture == picture)
        return;
    node->Picture = picture;
    if (!InBulk()) {
        const QModelIndex i = IndexOf(node);
        emit dataChanged(i, i, {Qt::DecorationRole, PictureRole});
    }
}

TNavNode* TNavigatorModel::FindKey(const QString& key) const
{
    if (key.isEmpty() || key.at(0).unicode() >= 128)
        return nullptr;
    const int number = KeyNumber(key);
    if (number < 0)
        return nullptr;
    const std::vector<TNavNode*>& byNumber = m_index[key.at(0).unicode()];
    if (size_t(number) >= byNumber.size())
        return nullptr;
    TNavNode* node = byNumber[size_t(number)];
    // Keys compare exactly: "B3" does not find a variant panel's "B3N".
    return node && node->Key() == key ? node : nullptr;
}

QModelIndex TNavigatorModel::IndexOf(const TNavNode* node) const
{
    if (!node || node == &m_top || !node->Parent)
        return QModelIndex();
    // The row is read from the node instead of searched for among its siblings, so this stays
    // cheap under a parent with many children.
    return createIndex(node->Row, 0, const_cast<TNavNode*>(node));
}

TNavNode* TNavigatorModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TNavNode*>(index.internalPointer()) : nullptr;
}

void TNavigatorModel::Renumber(TNavNode* node)
{
    for (size_t i = 0; i < node->Children.size(); ++i)
        node->Children[i]->Row = int(i);
}

void TNavigatorModel::SortRecursive(TNavNode* node, bool recursive, const TNodeLess& less)
{
    if (node->Children.size() > 1) {
        // The children's Row values are wrong from the sort until Renumber has run.
        std::stable_sort(node->Children.begin(), node->Children.end(), less);
        Renumber(node);
    }
    if (recursive)
        for (TNavNode* child : node->Children)
            SortRecursive(child, true, less);
}

void TNavigatorModel::SortChildren(TNavNode* node, bool recursive, const TNodeLess& less)
{
    if (!node)
        return;
    if (InBulk()) {
        SortRecursive(node, recursive, less);
        return;
    }
    // Persistent indexes, such as a view's selection and open branches, hold old rows. They are
    // mapped to the new ones through their node pointers before layoutChanged; otherwise they
    // would point at other nodes.
    emit layoutAboutToBeChanged();
    SortRecursive(node, recursive, less);
    // The nodes stay where they are in memory; only their rows move.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        TNavNode* n = NodeOf(i);
        after << (n ? createIndex(n->Row, i.column(), n) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QModelIndex TNavigatorModel::index(int row, int column, const QModelIndex& parent) const
{
    const TNavNode* p = parent.isValid() ? NodeOf(parent) : &m_top;
    if (!p || column != 0 || row < 0 || row >= int(p->Children.size()))
        return QModelIndex();
    return createIndex(row, column, p->Children[size_t(row)]);
}

QModelIndex TNavigatorModel::parent(const QModelIndex& child) const
{
    const TNavNode* n = NodeOf(child);
    if (!n || !n->Parent || n->Parent == &m_top)
        return QModelIndex();
    return createIndex(n->Parent->Row, 0, n->Parent);
}

int TNavigatorModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const TNavNode* p = parent.isValid() ? NodeOf(parent) : &m_top;
    return p ? int(p->Children.size()) : 0;
}

int TNavigatorModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TNavigatorModel::data(const QModelIndex& index, int role) const
{
    const TNavNode* n = NodeOf(index);
    if (!n)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return n->Caption;
    case KeyRole: return n->Key();
    case PictureRole: return n->Picture;
    case Qt::DecorationRole: return m_decoration ? m_decoration(n->Picture) : QVariant();
    default: return QVariant();
    }
}
