#pragma once
// The navigator's nodes and the item model the tree view shows them through. A project at the
// limits has several hundred thousand nodes, so a node is a small struct kept in a pool, its key
// is held as letter and number, and a key-to-node index finds any node without a walk.
#include <array>
#include <deque>
#include <functional>
#include <vector>

#include <QAbstractItemModel>
#include <QString>

struct TNavNode {
    char Kind = 0;         // the key's letter
    bool Variant = false;  // a panel key's trailing "N"
    bool Lazy = false;     // a loop whose devices are loaded on its first selection
    int Number = 0;        // the key's record number
    int Picture = 0;       // image index; the selected index is always the same
    int Row = 0;           // position among the parent's children
    QString Caption;
    TNavNode* Parent = nullptr;
    std::vector<TNavNode*> Children;

    QString Key() const;
    bool HasChildren() const { return !Children.empty(); }
};

class TNavigatorModel : public QAbstractItemModel {
public:
    enum Roles { KeyRole = Qt::UserRole + 1, PictureRole };

    explicit TNavigatorModel(QObject* parent = nullptr);
    ~TNavigatorModel() override;

    // The top-level nodes hang below this node, which the view never shows.
    TNavNode* InvisibleRoot() { return &m_top; }
    const TNavNode* InvisibleRoot() const { return &m_top; }
    TNavNode* FirstTopNode() const { return m_top.Children.empty() ? nullptr : m_top.Children.front(); }
    bool IsEmpty() const { return m_top.Children.empty(); }

    // A whole rebuild runs between these: views are told once, at the end.
    void BeginBulk();
    void EndBulk();
    bool InBulk() const { return m_bulk > 0; }

    TNavNode* AddChild(TNavNode* parent, const QString& key, const QString& caption, int picture);
    // Room in the index for keys of `kind` numbered below `count`, made once before a build rather
    // than grown as the numbers come.
    void ReserveIndex(char kind, int count);
    // Takes the child at `row` and everything below it out of the tree.
    void RemoveChild(TNavNode* parent, int row);
    void Clear();
    void SetCaption(TNavNode* node, const QString& caption);
    void SetPicture(TNavNode* node, int picture);

    // The node carrying exactly this key, or none.
    TNavNode* FindKey(const QString& key) const;
    int NodeCount() const { return m_live; }

    QModelIndex IndexOf(const TNavNode* node) const;
    TNavNode* NodeOf(const QModelIndex& index) const;

    // Orders the children of `node` (and, recursively, of every node below it) with `less`, a
    // stable sort: nodes the order leaves equal keep their order.
    using TNodeLess = std::function<bool(const TNavNode*, const TNavNode*)>;
    void SortChildren(TNavNode* node, bool recursive, const TNodeLess& less);

    // Gives the view its pictures; without it the model offers none.
    void SetDecoration(std::function<QVariant(int picture)> decoration) { m_decoration = std::move(decoration); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TNavNode* NewNode();
    void Unindex(TNavNode* node);
    void SortRecursive(TNavNode* node, bool recursive, const TNodeLess& less);
    static void Renumber(TNavNode* node);

    TNavNode m_top;
    std::deque<TNavNode> m_pool;
    std::vector<TNavNode*> m_free;
    std::array<std::vector<TNavNode*>, 128> m_index;
    std::function<QVariant(int)> m_decoration;
    int m_bulk = 0;
    int m_live = 0;
};
