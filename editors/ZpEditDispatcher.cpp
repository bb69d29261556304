// The edit dispatcher's frame: the main window's entry points, the head every dispatch runs and
// the table of key letters that hands each key to its case (ZpEditDispatcher.h says where each
// case lives).
#include "editors/ZpEditDispatcher.h"

#include <QApplication>
#include <QGroupBox>
#include <QTreeWidget>

#include "cause_effect/ZpCECommands.h"
#include "editors/ZpActMsg.h"
#include "editors/ZpIOEdits.h"
#include "model/RecordFile.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpStrings.h"
#include "ui/ZpWhereUsed.h"

TEditDispatcher::TEditDispatcher(IMainContext& context) : m_context(context) {}

TEditDispatcher::~TEditDispatcher() = default;

TfrmEdit& TEditDispatcher::PointEditor()
{
    if (!m_pointEditor)
        m_pointEditor = std::make_unique<TfrmEdit>(*this, m_context.DialogParent());
    return *m_pointEditor;
}

TfrmNode& TEditDispatcher::PanelEditor()
{
    if (frmNode)
        return *frmNode;
    if (!m_panelEditor)
        m_panelEditor = std::make_unique<TfrmNode>(*this, m_context.DialogParent());
    return *m_panelEditor;
}

void TEditDispatcher::ClearPendingBaseSounders() { m_context.ClearBaseSounders(); }

// ---- Entry points -------------------------------------------------------------------------

void TEditDispatcher::actEditExecute()
{
    TRuzurodaList* list = m_context.RuzurodaListView();
    if (list && m_context.ListHasFocus() && !list->List().selectedItems().isEmpty())
        EditSelectedFromList();
    else
        EditSelectedFromTree();
}

void TEditDispatcher::EditSelectedFromList()
{
    TRuzurodaList* list = m_context.RuzurodaListView();
    if (!list)
        return;
    QTreeWidget& view = list->List();
    const QList<QTreeWidgetItem*> selected = view.selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.first();
    const int index = view.indexOfTopLevelItem(item);
    view.setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    const QString key = item->data(0, TRuzurodaList::KeyRole).toString();
    m_listGuard = &view;
    m_listItem = item;
    EditRecord(key, m_context.SelectedNode());
    m_listItem = nullptr;
    m_listGuard.clear();
    if (index >= 0 && index < view.topLevelItemCount())
        view.setCurrentItem(view.topLevelItem(index), 0, QItemSelectionModel::NoUpdate);
}

void TEditDispatcher::EditSelectedFromTree()
{
    TNavNode* node = m_context.SelectedNode();
    if (!node)
        return;
    const QString key = node->Key();
    TNavigatorModel& model = m_context.Navigator().Model();
    TNavNode* parent = node->Parent == model.InvisibleRoot() ? nullptr : node->Parent;
    const QString parentKey = parent ? parent->Key() : QString();
    EditRecord(key, parent);
    // The edited node may have been rebuilt: select it again by its key among the parent's
    // children. The parent is found again by its key, as the edit may have rebuilt it too.
    if (parentKey.isEmpty())
        return;
    TNavNode* again = model.FindKey(parentKey);
    if (!again)
        return;
    for (TNavNode* child : again->Children)
        if (child->Key() == key) {
            if (child != m_context.SelectedNode())
                m_context.Navigator().SelectNode(child);
            break;
        }
}

void TEditDispatcher::TreeViewDblClick()
{
    TNavNode* selected = m_context.SelectedNode();
    if (!selected)
        return;
    const QString key = m_context.SelectedKey();
    TNetNode* nodes = Network().FNodes.get();
    // On a display repeater every node edits its panel; only the panel's own node, so that a
    // double click on another node does not open the editor twice.
    if (nodes && nodes->IsOpen() && nodes->FRecord.Protocol == 'L') {
        if (KeyIs(key, 'B') && KeyNumber(key) == nodes->FRecNo) {
            EditSelectedFromTree();
            return;
        }
    }
    static const QString kEditedByDoubleClick = QStringLiteral("(*DEHIKPUY^hlpqvz");
    const QChar letter = KeyKind(key);
    if (!letter.isNull() && kEditedByDoubleClick.contains(letter))
        EditSelectedFromTree();
}

void TEditDispatcher::mnuSiteDetailsClick()
{
    TNavNode* root = m_context.Navigator().RootNode();
    EditRecord(root ? root->Key() : QStringLiteral("A0"), nullptr);
}

void TEditDispatcher::RefreshEditActionMessages()
{
    if (m_pointEditor)
        m_pointEditor->SetActionMessages(Network().FUserMessages);
}

// ---- The dispatch ---------------------------------------------------------------------------

void TEditDispatcher::EditRecord(const QString& key, TNavNode* node)
{
    // A click delivered by the message-queue turn below must not start a second dispatch. A case
    // may itself dispatch once its form is filled (the panel editor edits a repeater so).
    if (m_dispatching)
        return;
    // 1, 2.
    const QString copy = key;
    FASPanelSelected = copy.endsWith(u'N');
    const int n = KeyNumber(copy);
    // 3.
    if (m_pointEditor)
        m_pointEditor->FDeviceType = -1;
    m_dispatching = true;
    QApplication::processEvents();
    m_dispatching = false;
    if (m_pointEditor) {
        m_pointEditor->bevSensitivity->setTitle(QStringLiteral("Sensitivity"));
        m_pointEditor->grbInvertInput->hide();
    }
    // 4.
    if (copy.isEmpty())
        return;
    const QChar letter = copy.at(0);
    // A write of the edit that the disk refused left its record as it was, or not there when it
    // was appended. Told once, after the outermost edit.
    const TWriteFailureWatch writes;
    ++m_editDepth;
    switch (letter.unicode()) {
    case 'A': EditSite(); break;
    case 'B': EditPanel(copy, n, node); break;
    case 'D':
    case 'E': EditLoopPoint(char(letter.unicode()), n); break;
    case 'H': EditIOModule(n, node); break;
    case 'I': EditIOChannel(n); break;
    case 'o': EditLocalIOFolder(); break;
    case 'p': EditLocalIOPoint(n); break;
    case 'q': EditModem(); break;
    case 'v': EditDialer(); break;
    case 'r': EditRepeater(n, node); break;
    case 'J': m_context.CauseEffect().ShowCESummary(); break;
    default:
        if (IsCauseEffectLetter(letter))
            EditCauseEffect(letter, n, node);
        break;
    }
    if (--m_editDepth == 0 && writes.Failed())
        m_context.ShowMemoryDataError();
}

bool TEditDispatcher::IsCauseEffectLetter(QChar letter)
{
    static const QString kLetters = QStringLiteral("GKLMNOPQRST" "FUVWXYZabcdef" "ghijklmn" "yz()+-=?\\]_" "x*^" "123" "stu");
    return kLetters.contains(letter);
}

// ---- The point editor's host ----------------------------------------------------------------

TNetwork& TEditDispatcher::Network()
{
    return m_context.Network();
}

bool TEditDispatcher::IsLiteProject() const
{
    return m_context.IsLiteProject();
}

bool TEditDispatcher::LocationAutoComplete() const
{
    return m_context.Settings().FAutoCompl;
}

bool TEditDispatcher::PointIsUsed(bool showList)
{
    if (m_editedKey.isEmpty())
        return false;
    const QList<TWhereUsedFinding> findings = m_context.CauseEffect().FindUses(m_editedKey);
    if (!findings.isEmpty() && showList)
        ShowWhereUsedList(m_editedKey, findings);
    return !findings.isEmpty();
}

void TEditDispatcher::ShowWhereUsedList(const QString& itemKey, const QList<TWhereUsedFinding>& findings)
{
    TfrmStrings& list = ListWindow(m_context);
    TWhereUsed::FillReport(list, m_context.Network(), KeyKind(itemKey), findings);
    m_context.ShowForm(&list);
}

// ---- Cases of the other editors --------------------------------------------------------------

void TEditDispatcher::EditSite()
{
    EditSiteRecord(m_context);
}

void TEditDispatcher::EditIOModule(int n, TNavNode* node)
{
    EditIOModuleRecord(m_context, MakeKey('H', n), node);
}

void TEditDispatcher::EditLocalIOFolder()
{
    EditLocalIORecord(m_context);
}

void TEditDispatcher::EditModem()
{
    EditModemRecord(m_context);
}

void TEditDispatcher::EditDialer()
{
    EditDialerRecord(m_context);
}

// The point's device is the selected item: the window's Change Address moves it.
void TEditDispatcher::ChangeAddress()
{
    m_context.mnuMoveDeviceClick();
}

void TEditDispatcher::EditActionMessages()
{
    actActionTextExecute();
}

void TEditDispatcher::actActionTextExecute()
{
    if (::actActionTextExecute(m_context))
        RefreshEditActionMessages();
}
