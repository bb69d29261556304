// The add bar's one way of carrying out an item, whatever started it: a double click, the popup's
// "Add n New to Config", or a drop on the navigator or the list.
#include <algorithm>

#include "cause_effect/ZpCECommands.h"
#include "model/unBaseConsts.h"
#include "ruzuroda/ZpAddBar.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"

void TConfigCommands::cmdlstDiscoClick()
{
    if (FAddList)
        FAddList->cmdlstDiscoClick();
}

void TConfigCommands::DispatchAddBarItem(const QString& key, const QString& targetKey, const QString& targetIndex,
                                         int count, const QString& flagsKey)
{
    if (FDragKey.isEmpty())
        return;
    const int selected = FAddList ? FAddList->SelectedIndex() : -1;
    if (FDragKey.startsWith(u'|')) {
        // The text is written at once: a write the disk refuses is told.
        m_context.RunWriting([&] { DropLocationText(key, targetKey, targetIndex); });
        return;
    }
    // Without a selected item there is nothing to add: a key of the add list's kind alone is
    // never taken for a location text.
    if (selected < 0 || (!key.startsWith(u'!') && !key.startsWith(u'%')))
        return;
    if (key == u"%1" || key == u"%2") {
        FAddList->NewProject(key == u"%2");
        return;
    }
    if (key.size() < 2)
        return;
    const QChar kind = key.at(1);
    if (count <= 0) {
        if (kind == u'B') {
            AddPanel(key, flagsKey.size() > 4 && flagsKey.at(4) == u'N', false,
                     flagsKey.size() > 5 && flagsKey.at(5) == u'E');
        } else if (kind == u'H') {
            AddIOModule(key, targetKey, targetIndex);
        } else if (kind == u'q') {
            AddModem(key, targetKey, targetIndex);
        } else if (kind == u'r') {
            AddRepeater(key, targetKey, targetIndex);
        } else if (kind == u'D') {
            AddLoopDevice(key, targetKey, targetIndex);
        } else if (kind == u'G') {
            m_context.CauseEffect().NewAction(false);
        } else if (kind == u'F') {
            m_context.CauseEffect().NewDisablement(false);
        } else if (kind == u'g') {
            m_context.CauseEffect().NewTestMode(false);
        }
        m_context.Navigator().AlphaSort();
        FAddList->Repaint();
        // The same place of the list is offered again for the next add.
        if (!FAddList->HasFocus() && FAddList->ItemCount() > 0) {
            int index = selected;
            if (FAddList->ItemCount() <= index)
                --index;
            index = std::max(index, 0);
            if (index >= FAddList->ItemCount())
                --index;
            if (index >= 0)
                FAddList->SelectItem(index);
        }
        return;
    }
    // One host choice places base sounders on several hosts: the choice is offered once.
    if (kind == u'D' && IsBaseSounderTypeEx(key.mid(3).toInt(), false))
        count = 1;
    BeginAddBatch();
    for (int n = 0; n < count; ++n)
        if (!AddLoopDevice(key, targetKey, targetIndex))
            break;
    EndAddBatch();
    FAddList->Repaint();
}
