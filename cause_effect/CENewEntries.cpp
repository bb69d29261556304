// New cause-and-effect entries through their wizards, copies of entries, and the data limits a
// panel accepts that both are held to.
#include <vector>

#include <QString>

#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCECommands.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpCETotal.h"
#include "model/RecordFile.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WEntryNames.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpStoredText.h"

namespace {

bool SingleLoopProject()
{
    return GetProductMode() == 1;
}

// The warning every refusal at a data limit gives; true when `over`.
bool RefusedAtLimit(IMainContext& context, bool over)
{
    if (over)
        context.Message(QStringLiteral("This will exceed the Cause and Effect data limits"), TMsgDlgType::mtWarning, mbOK);
    return over;
}

// Whether one more entry of the kind, with that many causes and effects, stays within what the
// panels accept. The same check serves the navigator's Copy and the summary's.
bool CopyFits(TNetwork& net, const TCETotals& totals, char kind, int inputs, int outputs)
{
    // Every kind a panel is sent counts towards its entries.
    if (net.ActionCount() + net.DisablementCount() + net.TestCount() + net.GroupCount() + net.ModeCount()
        >= TNetwork::kMaxEntries)
        return false;
    if (SingleLoopProject()) {
        if ((kind == 'G' && net.ActionCount() >= TNetwork::kMaxSinglePanelActions)
            || (kind == 'F' && net.DisablementCount() >= TNetwork::kMaxSinglePanelDisablements))
            return false;
        // The panel holds the members of all its entries in one pool.
        return totals.Inputs + inputs + outputs <= TNetwork::kMaxSinglePanelMembers;
    }
    return totals.Inputs + inputs <= TNetwork::kMaxNetworkMembers
           && totals.Outputs + outputs <= TNetwork::kMaxNetworkMembers;
}

// True when a live entry of the table holds this name as the project stores names; the current
// record is put back afterwards.
template <typename Table>
bool NameTaken(Table& table, const QString& name)
{
    const int current = table.FRecNo;
    const bool taken = FindNameHolder(table, name, -1) >= 0;
    table.GotoRecordAt(current, false);
    return taken;
}

// The name a copy gets: the source's with the kind's next number, or, where the suffix does not
// fit in the 40 characters, one the user types; empty when none is to be had.
QString CopyName(IMainContext& context, const QString& source, int count)
{
    const QString name = (source + QStringLiteral(" (") + QString::number(count + 1) + QStringLiteral(")")).left(40);
    if (name != source)
        return name;
    QString typed;
    if (!StoredInputQuery(context.DialogParent(), QStringLiteral("Enter a Unique Name"), QStringLiteral("Name"), typed))
        return QString();
    return typed;
}

// What copying differs in between the kinds.
struct TCopyKind {
    char Letter;
    int Count;                                    // entries of the kind
    bool (TNetwork::*Copy)(int, const QString&);  // the model's copy, leaving the new record current
    void (TNavigator::*Node)(int);
};

}  // namespace

void TCauseEffectCommands::actNewCEExecute()
{
    TNetwork& net = m_context.Network();
    const int limit = SingleLoopProject() ? TNetwork::kMaxSinglePanelEntries : TNetwork::kMaxEntries;
    if (RefusedAtLimit(m_context, net.ActionCount() >= limit || net.DisablementCount() >= limit || net.TestCount() >= limit))
        return;
    if (!net.FNodes || !net.FNodes->First())
        return;
    mnuCESummaryClick();
    BuildAddToCEMenus();
}

namespace {

// What the three New operations share once their wizard is filled: the recent names, fresh totals,
// the kind's limit, the wizard, and on OK the new entry in the tree and the project.
template <typename Table>
void RunNewWizard(IMainContext& context, TCauseEffectCommands& commands, const TCETotals& totals, TCEWizard& wizard,
                  Table* table, bool atLimit, void (TNavigator::*node)(int), bool showSummaryAfter)
{
    TNetwork& net = context.Network();
    wizard.SetLocationTexts(net.FLocationTexts);
    commands.ShowCESummary();
    wizard.SetNetworkTotals(totals);
    if (RefusedAtLimit(context, atLimit))
        return;
    // A new entry the disk refused is not there: the wizard ends with Cancel, and the user hears why.
    if (context.ShowWritingForm(&wizard) == mrOk) {
        const int recNo = wizard.EntryRecNo();
        // Every panel takes the new entry at the next send.
        net.TouchAllNodes();
        (context.Navigator().*node)(recNo);
        context.EndEdit({.Steps = {TEditStep::Sort, TEditStep::List}});
        if (table && table->GotoRecord(recNo))
            net.AddLocationText(table->FRecord.Name.str());
        context.EndEdit({.Steps = {TEditStep::Modified}});
    }
    commands.BuildAddToCEMenus();
    if (showSummaryAfter)
        commands.ShowCESummary();
}

}  // namespace

void TCauseEffectCommands::NewAction(bool showSummaryAfter)
{
    if (!frmCEActionWiz)
        return;
    TNetwork& net = m_context.Network();
    frmCEActionWiz->FillLists(&net, m_context.Settings().FFastCE, m_context.IsLiteProject());
    const int limit = SingleLoopProject() ? TNetwork::kMaxSinglePanelActions : TNetwork::kMaxEntries;
    RunNewWizard(m_context, *this, FCETotals, *frmCEActionWiz, net.FActions.get(),
                 net.ActionCount() >= limit, &TNavigator::AddActionCENode, showSummaryAfter);
}

void TCauseEffectCommands::NewDisablement(bool showSummaryAfter)
{
    if (!frmCEDis)
        return;
    TNetwork& net = m_context.Network();
    frmCEDis->FillLists(&net, m_context.IsLiteProject());
    if (frmCEDis->NoCauseItems())
        m_context.Message(QStringLiteral("Warning! There are no items set to Disablements"), TMsgDlgType::mtWarning, mbOK);
    const int limit = SingleLoopProject() ? TNetwork::kMaxSinglePanelDisablements : TNetwork::kMaxEntries;
    RunNewWizard(m_context, *this, FCETotals, *frmCEDis, net.FDisablements.get(), net.DisablementCount() >= limit,
                 &TNavigator::AddDisableCENode, showSummaryAfter);
}

void TCauseEffectCommands::NewTestMode(bool showSummaryAfter)
{
    if (!frmCETestWiz)
        return;
    TNetwork& net = m_context.Network();
    frmCETestWiz->FillLists(&net, m_context.IsLiteProject());
    if (frmCETestWiz->NoCauseItems())
        m_context.Message(QStringLiteral("Warning! There are no items set to Test Mode"), TMsgDlgType::mtWarning, mbOK);
    RunNewWizard(m_context, *this, FCETotals, *frmCETestWiz, net.FTests.get(), net.TestCount() >= TNetwork::kMaxEntries,
                 &TNavigator::AddTestCENode, showSummaryAfter);
}

void TCauseEffectCommands::mnuCopyCEClick()
{
    const TNavNode* node = m_context.SelectedNode();
    if (!node)
        return;
    const QString key = m_context.SelectedKey();
    const int64_t recNo = ParseMemberKey(key);
    if (key.isEmpty() || recNo < 0)
        return;
    switch (key.at(0).unicode()) {
    case 'G': CopyActionCE(int(recNo)); break;
    case 'F': CopyDisableCE(int(recNo)); break;
    case 'g': CopyTestCE(int(recNo)); break;
    case 'y': CopyGroupCE(int(recNo)); break;
    case '1': CopyModeCE(int(recNo)); break;
    default: break;
    }
}

namespace {

// The copy of entry `recNo` of a table with its own names and counts (all kinds but sensor mode
// changes): the checks, the name, then the model's copy. The new record number, or -1 when refused
// or nothing was made.
template <typename Table>
int CopyTableEntry(IMainContext& context, const TCETotals& totals, Table* table, const TCopyKind& kind, int recNo)
{
    TNetwork& net = context.Network();
    if (!table || !table->GotoRecord(recNo))
        return -1;
    const auto kept = table->FRecord;
    const int outputs = kind.Letter == 'y' ? 0 : kept.OutputCount;  // a group has no effect side
    if (RefusedAtLimit(context, !CopyFits(net, totals, kind.Letter, kept.InputCount, outputs)))
        return -1;
    if (kept.AbsentCount >= 1) {
        context.Message(QStringLiteral("Cannot Copy - The Cause and Effect has absent entries."), TMsgDlgType::mtError, mbOK);
        return -1;
    }
    const QString source = kept.Name.str();
    const QString name = CopyName(context, source, kind.Count);
    if (source.isEmpty() || name.isEmpty() || NameTaken(*table, name))
        return -1;
    // The copy is written whole in one append, or is not there: the limits were checked above, so
    // a refusal now is the disk's.
    const TWriteFailureWatch writes;
    if (!(net.*kind.Copy)(recNo, name)) {
        if (writes.Failed())
            context.ShowMemoryDataError();
        return -1;
    }
    return table->FRecNo;
}

}  // namespace

namespace {

// How every copy ends: the panels stamped, the entry's node in the tree, the list beside it shown
// again (it may be the folder's, which names the copy too), the project modified and the totals
// counted again, so that a send and the next limit check see the copy; the summary window, which
// may have made the copy, shows it selected.
bool EndCopy(IMainContext& context, TCauseEffectCommands& commands, char letter, void (TNavigator::*node)(int),
             int newRecNo)
{
    if (newRecNo < 0)
        return false;
    context.Network().TouchAllNodes();
    (context.Navigator().*node)(newRecNo);
    context.EndEdit({.Steps = {TEditStep::Sort, TEditStep::List, TEditStep::Modified}});
    commands.ShowCESummary();
    if (frmCETotal)
        frmCETotal->SelectEntryRow(MakeKey(letter, newRecNo));
    return true;
}

template <typename Table>
bool CopyOf(IMainContext& context, TCauseEffectCommands& commands, const TCETotals& totals, Table* table,
            const TCopyKind& kind, int recNo)
{
    return EndCopy(context, commands, kind.Letter, kind.Node, CopyTableEntry(context, totals, table, kind, recNo));
}

}  // namespace

bool TCauseEffectCommands::CopyActionCE(int recNo)
{
    TNetwork& net = m_context.Network();
    return CopyOf(m_context, *this, FCETotals, net.FActions.get(),
                  {'G', net.ActionCount(), &TNetwork::CopyAction, &TNavigator::AddActionCENode}, recNo);
}

bool TCauseEffectCommands::CopyDisableCE(int recNo)
{
    TNetwork& net = m_context.Network();
    return CopyOf(m_context, *this, FCETotals, net.FDisablements.get(),
                  {'F', net.DisablementCount(), &TNetwork::CopyDisablement, &TNavigator::AddDisableCENode}, recNo);
}

bool TCauseEffectCommands::CopyTestCE(int recNo)
{
    TNetwork& net = m_context.Network();
    return CopyOf(m_context, *this, FCETotals, net.FTests.get(),
                  {'g', net.TestCount(), &TNetwork::CopyTest, &TNavigator::AddTestCENode}, recNo);
}

bool TCauseEffectCommands::CopyGroupCE(int recNo)
{
    TNetwork& net = m_context.Network();
    return CopyOf(m_context, *this, FCETotals, net.FGroups.get(),
                  {'y', net.GroupCount(), &TNetwork::CopyGroup, &TNavigator::AddGroupCENode}, recNo);
}

bool TCauseEffectCommands::CopyModeCE(int recNo)
{
    TNetwork& net = m_context.Network();
    if (!net.FModes || !net.FModes->FindMode(recNo))
        return false;
    TCEMode& modes = *net.FModes;
    const RModeHeaderRec kept = modes.FHeader;
    // A mode's causes are its device rows' count on the panel; it has no effects to add.
    if (RefusedAtLimit(m_context, !CopyFits(net, FCETotals, '1', modes.EntryCount(), 0)))
        return false;
    if (kept.AbsentCount >= 1) {
        m_context.Message(QStringLiteral("Cannot Copy - The Cause and Effect has absent entries."), TMsgDlgType::mtError, mbOK);
        return false;
    }
    const QString name = CopyName(m_context, kept.Name.str(), net.ModeCount());
    if (!modes.FindMode(recNo))
        return false;
    if (name.isEmpty() || NameTaken(modes.FHeaders, name))
        return false;
    std::vector<RModeEntryRec> rows;
    for (bool row = modes.FindFirstEntry(recNo); row; row = modes.FindNextEntry(recNo, modes.FEntryRecNo))
        rows.push_back(modes.FEntry);
    // The copy is its header with its rows: when any of them cannot be written, none stays.
    const auto headerMark = modes.FHeaders.MarkAppend();
    if (!net.AddMode(name)) {
        m_context.ShowMemoryDataError();
        return false;
    }
    const int newRecNo = modes.FHeaderRecNo;
    modes.FHeader = kept;
    modes.FHeader.RecNo = decltype(kept.RecNo)(newRecNo);
    modes.FHeader.Name = name;
    if (!modes.Post(0) || !modes.AppendEntryCopies(newRecNo, rows)) {
        modes.FHeaders.TakeBackAppends(headerMark);
        m_context.ShowMemoryDataError();
        return false;
    }
    return EndCopy(m_context, *this, '1', &TNavigator::AddModeCENode, newRecNo);
}
