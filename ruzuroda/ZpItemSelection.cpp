/*
 * Settles which item a command acts on and takes a removed item out of both the tree and the list.
 * A selection in the list wins over the tree's; the holder noted with it is the node that later
 * loses the child. With nothing selected the item comes back as it was constructed.
 */
#include <QTreeWidgetItem>

#include "platform/ListView.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpRuzurodaList.h"

TConfigCommands::TItemSelection TConfigCommands::SelectedItem() const
{
    TItemSelection item;
    const QString listKey = m_context.ListSelectedKey();
    if (!listKey.isEmpty()) {
        item.Key = listKey;
        item.Holder = m_context.SelectedNode();
        item.FromList = true;
    } else {
        TNavNode* node = m_context.SelectedNode();
        if (!node)
            return item;
        item.Key = node->Key();
        item.Holder = node->Parent;
    }
    item.Number = KeyNumber(item.Key);
    return item;
}

void TConfigCommands::RemoveSelectedItem(const TItemSelection& item)
{
    if (item.Holder)
        m_context.Navigator().RemoveChildNodeByCode(item.Holder, item.Key);
    if (!item.FromList)
        return;
    TRuzurodaList* list = m_context.RuzurodaListView();
    if (!list)
        return;
    TListView& view = list->List();
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        if (view.topLevelItem(i)->data(0, TRuzurodaList::KeyRole).toString() == item.Key) {
            // takeTopLevelItem only detaches the row, so the delete is what frees it. The loop
            // ends here because the rows behind it have moved up.
            delete view.takeTopLevelItem(i);
            return;
        }
    }
}
