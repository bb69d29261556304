#pragma once
// Shows the navigator in the main window's tree view: the model with its pictures, the current
// node kept in step with the navigator's selection, clicks and the tree's popup.
#include <functional>

#include <QObject>

#include "ui/ZpNavigator.h"

class QIcon;
class QPoint;
class QTreeView;
class QTreeWidget;
class QDropEvent;

// Takes a drop as a copy whatever the source proposed: the program's drops only read the key a
// drag carries, and a source told "moved" (the notes editor) would delete what was dragged.
void AcceptAsCopy(QDropEvent& drop);

class TNavigatorView : public QObject, public INavigatorView {
    Q_OBJECT
public:
    TNavigatorView(TNavigator& navigator, QTreeView* treeView, QObject* parent = nullptr);
    ~TNavigatorView() override;

    QTreeView* TreeView;

    void SelectNode(TNavNode* node) override;
    void ExpandNode(TNavNode* node) override;
    bool IsExpanded(const TNavNode* node) const override;
    void SetChangeConnected(bool connected) override;

    // Drops on the tree: only drags carrying `DragFormat` (the program's own items) are taken;
    // `DragAccepts` judges the drag's key over a node's key, `DropOn` carries the drop out.
    QString DragFormat;
    std::function<bool(const QString& dragKey, const QString& nodeKey)> DragAccepts;
    std::function<void(const QString& dragKey, const QString& nodeKey)> DropOn;

    // The picture of an image index of the shared tree and list image list.
    static QIcon Picture(int index);

signals:
    // A right click on the tree, after the selected node was selected again: the main window
    // opens the tree's popup menu there.
    void TreeViewContextPopup(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CurrentChanged();
    void ContextMenuRequested(const QPoint& pos);

    TNavigator& m_navigator;
    bool m_connected = true;
};

// The role of column 0 that carries a list item's key in the list beside the tree.
inline constexpr int ListItemKeyRole = Qt::UserRole + 1;
// Clears the list's selection, then deletes the first item whose key equals `key` exactly.
void RemoveListItemByCode(QTreeWidget* list, const QString& key);
