// The edit dispatcher's cause-and-effect cases: an entry, one of its sides or member lists, or a
// device's use of it opens the entry's wizard at the page and list tab the key's letter names;
// after OK the entry's node is built again and the project's derived lists follow.
#include <memory>

#include "cause_effect/ZPCEArea.h"
#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCECommands.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpGroup.h"
#include "editors/ZpEditDispatcher.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpNavigator.h"

namespace {

// What a letter opens: the entry kind (its own letter), whether the record number comes from the
// tree node's key (the member lists' rows carry a member's number), the page and tab (-1: the
// page the wizard's fill leaves), and whether it is a device's use of the entry (no absent check,
// no page, no totals).
struct TCELetter {
    char Letter;
    char Entry;
    bool FromNode;
    int Page;
    int Tab;
    bool Use = false;
};

constexpr TCELetter kCELetters[] = {
    // Actions.
    {'G', 'G', false, 0, 0}, {'K', 'G', false, 0, 0}, {'L', 'G', true, 0, 0}, {'M', 'G', true, 0, 1},
    {'N', 'G', true, 0, 2}, {'O', 'G', true, 0, 3}, {'P', 'G', false, 1, 0}, {'Q', 'G', true, 1, 0},
    {'R', 'G', true, 1, 1}, {'S', 'G', true, 1, 2}, {'T', 'G', true, 1, 3},
    // Disablements.
    {'F', 'F', false, 0, 0}, {'U', 'F', false, 0, 0}, {'V', 'F', true, 0, 0}, {'W', 'F', true, 0, 1},
    {'X', 'F', true, 0, 2}, {'Y', 'F', false, 1, 0}, {'Z', 'F', true, 1, 0}, {'a', 'F', true, 1, 1},
    {'b', 'F', true, 1, 2}, {'c', 'F', true, 1, 3}, {'d', 'F', true, 1, 4}, {'e', 'F', true, 1, 5},
    {'f', 'F', true, 1, 6},
    // Test modes.
    {'g', 'g', false, 0, 0}, {'h', 'g', false, 0, 0}, {'i', 'g', true, 0, 0}, {'j', 'g', true, 0, 1},
    {'k', 'g', true, 0, 2}, {'l', 'g', false, 1, 0}, {'m', 'g', true, 1, 0}, {'n', 'g', true, 1, 1},
    // Groups.
    {'y', 'y', false, 0, 0}, {'z', 'y', false, 0, 0}, {'+', 'y', true, 0, 0}, {'-', 'y', true, 0, 1},
    {'=', 'y', true, 0, 2}, {'_', 'y', true, 0, 3}, {'(', 'y', false, 1, 0}, {')', 'y', false, -1, 0},
    {'?', 'y', false, -1, 0}, {'\\', 'y', false, -1, 0}, {']', 'y', false, -1, 0},
    // Areas: the page control's pages, no tabs.
    {'x', 'x', false, -1, 0}, {'*', 'x', true, 0, -1}, {'^', 'x', true, 1, -1},
    // Sensor mode changes.
    {'1', '1', false, -1, 0}, {'2', '1', false, -1, 0}, {'3', '1', false, -1, 0},
    // A device's uses.
    {'s', 'G', false, -1, 0, true}, {'t', 'F', false, -1, 0, true}, {'u', 'g', false, -1, 0, true},
};

const TCELetter* FindCELetter(QChar letter)
{
    for (const TCELetter& l : kCELetters)
        if (QChar(QLatin1Char(l.Letter)) == letter)
            return &l;
    return nullptr;
}

// Positions the entry of that kind; false when there is none.
bool PositionEntry(TNetwork& net, char entry, int n)
{
    switch (entry) {
    case 'G': return net.FActions->GotoRecord(n);
    case 'F': return net.FDisablements->GotoRecord(n);
    case 'g': return net.FTests->GotoRecord(n);
    case 'y': return net.FGroups->GotoRecord(n);
    case 'x': return net.FAreas->GotoRecord(n);
    case '1': return net.FModes->FindMode(int(uint16_t(n)));
    default: return false;
    }
}

// The absent-member count of the positioned entry (areas keep none that matters).
int AbsentCount(TNetwork& net, char entry)
{
    switch (entry) {
    case 'G': return net.FActions->FRecord.AbsentCount;
    case 'F': return net.FDisablements->FRecord.AbsentCount;
    case 'g': return net.FTests->FRecord.AbsentCount;
    case 'y': return net.FGroups->FRecord.AbsentCount;
    case '1': return net.FModes->FHeader.AbsentCount;
    default: return 0;
    }
}

QString EntryName(TNetwork& net, char entry)
{
    switch (entry) {
    case 'G': return net.FActions->FRecord.Name.str();
    case 'F': return net.FDisablements->FRecord.Name.str();
    case 'g': return net.FTests->FRecord.Name.str();
    case 'y': return net.FGroups->FRecord.Name.str();
    case 'x': return net.FAreas->FRecord.Name.str();
    case '1': return net.FModes->FHeader.Name.str();
    default: return QString();
    }
}

// The program's single disablement or test-mode wizard, filled and loaded with entry n, where the
// run made it: what it carries from one use to the next (its name drop-down, "Send to Network")
// then carries across edits and new entries alike. Null for other kinds, and where the run made
// none (a test's), which the dispatcher's own wizard then stands for.
TCEWizard* PrepareSingleWizard(TNetwork& net, char entry, int n, bool lite)
{
    if (entry == 'F' && frmCEDis) {
        frmCEDis->FillLists(&net, lite);
        frmCEDis->LoadEntry(n);
        return frmCEDis;
    }
    if (entry == 'g' && frmCETestWiz) {
        frmCETestWiz->FillLists(&net, lite);
        frmCETestWiz->LoadEntry(n);
        return frmCETestWiz;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TCEWizard> TEditDispatcher::PrepareCEWizard(char entry, int n, bool use)
{
    TNetwork& net = Network();
    const bool lite = IsLiteProject();
    QWidget* parent = m_context.DialogParent();
    switch (entry) {
    case 'G': {
        auto wiz = std::make_unique<TfrmCEActionWiz>(parent);
        wiz->FillLists(&net, use || m_context.Settings().FFastCE, lite);
        wiz->LoadEntry(n);
        if (!use)
            wiz->SetLocationTexts(net.FLocationTexts);
        return wiz;
    }
    case 'F': {
        auto wiz = std::make_unique<TfrmCEDis>(parent);
        wiz->FillLists(&net, lite);
        wiz->LoadEntry(n);
        return wiz;
    }
    case 'g': {
        auto wiz = std::make_unique<TfrmCETestWiz>(parent);
        wiz->FillLists(&net, lite);
        wiz->LoadEntry(n);
        return wiz;
    }
    case 'y': {
        auto wiz = std::make_unique<TfrmGroup>(parent);
        wiz->FillLists(&net, lite);
        wiz->LoadEntry(n);
        wiz->SetLocationTexts(net.FLocationTexts);
        return wiz;
    }
    case 'x': {
        auto wiz = std::make_unique<TfrmArea>(parent);
        wiz->FillLists(&net, lite);
        wiz->LoadEntry(n);
        return wiz;
    }
    case '1': {
        auto wiz = std::make_unique<TfrmCEMode>(parent);
        wiz->FillLists(&net, lite);
        wiz->LoadEntry(n);
        return wiz;
    }
    default: return nullptr;
    }
}

void TEditDispatcher::EditCauseEffect(QChar letter, int n, TNavNode* node)
{
    const TCELetter* l = FindCELetter(letter);
    if (!l)
        return;
    if (l->FromNode) {
        if (!node)
            return;
        n = KeyNumber(node->Key());
    }
    TNetwork& net = Network();
    const char entry = l->Entry;
    if (!PositionEntry(net, entry, n))
        return;
    if (!l->Use && entry != 'x' && AbsentCount(net, entry) > 0) {
        m_context.Message(QStringLiteral("This Cause and Effect is absent some entries as the network has not been fully "
                                         "retrieved yet.\r To fix this you must extract configurations from All the "
                                         "panels from the network."),
                          TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK);
        return;
    }
    std::unique_ptr<TCEWizard> own;
    TCEWizard* wiz = PrepareSingleWizard(net, entry, n, IsLiteProject());
    if (!wiz) {
        own = PrepareCEWizard(entry, n, l->Use);
        wiz = own.get();
    }
    if (!wiz)
        return;
    if (l->Page >= 0)
        wiz->ShowPage(l->Page, l->Tab);
    // The totals the wizard's limits read are brought up to date before it shows; the fill moved
    // the entry's cursor.
    if (!l->Use && entry != '1') {
        if (entry != 'x')
            m_context.CauseEffect().ShowCESummary();
        if (!PositionEntry(net, entry, n))
            return;
    }
    // A wizard of the edit's own is not among those the summary hands its totals to: without them
    // its limits would count from nothing.
    wiz->SetNetworkTotals(m_context.CauseEffect().SummaryTotals());
    const int result = m_context.ShowForm(wiz);
    const bool saved = entry == '1' ? result != mrCancel : result == mrOk;
    if (!saved)
        return;

    net.TouchAllNodes();
    TNavigator& navigator = m_context.Navigator();
    TEditEnding ending;
    ending.Steps = {TEditStep::Rebuild, TEditStep::Sort, TEditStep::List, TEditStep::Write, TEditStep::Modified};
    ending.Node = entry == 'x' ? navigator.AreasFolderNode() : navigator.CEFolderNode();
    ending.Key = MakeKey(entry, n);
    ending.Build = [&navigator, entry, n](TNavNode*) {
        switch (entry) {
        case 'G': navigator.AddActionCENode(n); break;
        case 'F': navigator.AddDisableCENode(n); break;
        case 'g': navigator.AddTestCENode(n); break;
        case 'y': navigator.AddGroupCENode(n); break;
        case 'x': navigator.AddAreaCENode(n); break;
        case '1': navigator.AddModeCENode(n); break;
        default: break;
        }
    };
    // The node's rebuild moves the table's cursor: the name is read again from the entry.
    ending.Write = [&net, entry, n] {
        if (PositionEntry(net, entry, n))
            net.AddLocationText(EntryName(net, entry));
    };
    m_context.EndEdit(ending);
    navigator.BuildAddToCEMenus();
    // Every change of an entry changes the totals the limits of the next edit read.
    m_context.CauseEffect().ShowCESummary();
}
