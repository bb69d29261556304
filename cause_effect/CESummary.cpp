#include "cause_effect/CESummary.h"

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include <QLabel>

#include "cause_effect/ZPCEArea.h"
#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCECommands.h"
#include "cause_effect/ZpCETotal.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpGroup.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "model/WTest.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpNavigator.h"

namespace {

struct TKindRow {
    const char* Type;
    int Image;
    char Letter;
};
constexpr TKindRow kAction{"Action", 13, 'G'};
constexpr TKindRow kDisablement{"Disablement", 14, 'F'};
constexpr TKindRow kTest{"Test", 20, 'g'};
constexpr TKindRow kGroup{"Group", 54, 'y'};
constexpr TKindRow kArea{"Area", 52, 'x'};
constexpr TKindRow kMode{"Mode", 59, '1'};

struct TCounts {
    int Inputs;
    int Outputs;       // what the row shows
    int OutputsTotal;  // what the outputs total takes
    int Absent;
};

// Every live record of the table in record order, read beside its cursor; entry records run to
// tens of kilobytes, so one buffer on the heap serves the pass.
template <typename Table, typename Visit>
void EachLive(Table& table, Visit visit)
{
    using Rec = std::remove_reference_t<decltype(table.FRecord)>;
    auto rec = std::make_unique<Rec>();
    const int count = table.RecordCount();
    for (int n = 0; n < count; ++n)
        if (table.ReadRecord(n, *rec) && Table::IsLive(*rec))
            visit(n, *rec);
}

class TSummaryBuilder {
public:
    TSummaryBuilder(TCESummary& s, bool singleLoop) : m_s(s), m_singleLoop(singleLoop) {}

    template <typename Table, typename Count>
    int AddKind(Table& table, const TKindRow& kind, bool together, Count count)
    {
        int rows = 0;
        EachLive(table, [&](int n, const auto& r) {
            const TCounts c = count(r);
            m_s.Rows.push_back({r.Name.str(), QString::fromLatin1(kind.Type), kind.Image, MakeKey(kind.Letter, n),
                                c.Inputs, c.Outputs, c.Absent});
            if (together && m_singleLoop) {
                m_s.Totals.Inputs += c.Inputs + c.OutputsTotal;
            } else {
                m_s.Totals.Inputs += c.Inputs;
                m_s.Totals.Outputs += c.OutputsTotal;
            }
            m_s.Absent += c.Absent;
            ++rows;
        });
        return rows;
    }

private:
    TCESummary& m_s;
    bool m_singleLoop;
};

template <typename Rec>
TCounts EntryCounts(const Rec& r)
{
    return {r.InputCount, r.OutputCount, r.OutputCount, r.AbsentCount};
}

// Live rows of each mode, by the header's RecNo, from one pass over the row file.
std::unordered_map<int, int> ModeRowCounts(TCEMode& modes)
{
    std::unordered_map<int, int> rows;
    RModeEntryRec row{};
    const int count = modes.FEntries.RecordCount();
    for (int n = 0; n < count; ++n)
        if (modes.FEntries.ReadRecord(n, row) && row.Deleted == 0)
            ++rows[row.ModeKey];
    return rows;
}

}  // namespace

TCESummary ComputeCESummary(TNetwork& net, bool singleLoop)
{
    TCESummary s;
    if (!net.FActions || !net.FDisablements || !net.FTests || !net.FGroups || !net.FAreas || !net.FModes)
        return s;
    TSummaryBuilder b(s, singleLoop);
    s.Actions = b.AddKind(*net.FActions, kAction, true, EntryCounts<RActionRec>);
    s.Disablements = b.AddKind(*net.FDisablements, kDisablement, true, EntryCounts<RDisableRec>);
    s.Tests = b.AddKind(*net.FTests, kTest, false, EntryCounts<RTestRec>);
    s.Groups = b.AddKind(*net.FGroups, kGroup, false, [](const RGroupRec& r) {
        return TCounts{r.InputCount, 0, r.OutputCount, r.AbsentCount};
    });
    s.Areas = b.AddKind(*net.FAreas, kArea, false, EntryCounts<RAreaRec>);
    const std::unordered_map<int, int> rows = ModeRowCounts(*net.FModes);
    s.Modes = b.AddKind(net.FModes->FHeaders, kMode, false, [&rows](const RModeHeaderRec& r) {
        const auto it = rows.find(r.RecNo);
        const int outputs = it == rows.end() ? 0 : it->second;
        return TCounts{ModeCauseCount(r), outputs, outputs, r.AbsentCount};
    });
    return s;
}

void HandTotalsToWizards(const TCETotals& totals)
{
    for (TCEWizard* w : std::initializer_list<TCEWizard*>{frmCEActionWiz, frmCEDis, frmCETestWiz, frmArea, frmCEMode})
        if (w)
            w->SetNetworkTotals(totals);
    if (frmGroup)
        SetLabelTag(frmGroup->lbltotalin, totals.Inputs);
}

namespace {
// A live panel, read beside the panel table's cursor.
bool HasPanel(TNetwork& net)
{
    if (!net.FNodes || !net.FNodes->IsOpen())
        return false;
    RNodeRec panel{};
    for (int n = 0; n < net.FNodes->RecordCount(); ++n)
        if (net.FNodes->ReadRecord(n, panel) && TNetNode::IsLive(panel))
            return true;
    return false;
}
}  // namespace

void TCauseEffectCommands::ShowCESummary()
{
    TNetwork& net = m_context.Network();
    const bool single = GetProductMode() == 1;
    const TCESummary summary = ComputeCESummary(net, single);
    FSummaryTotals = summary.Totals;
    HandTotalsToWizards(summary.Totals);
    if (!frmCETotal)
        return;
    frmCETotal->ShowSummary(summary, single, HasPanel(net));
    frmCETotal->FActionCount = net.ActionCount();
    frmCETotal->FDisablementCount = net.DisablementCount();
    frmCETotal->FTestCount = net.TestCount();
    frmCETotal->FGroupCount = net.GroupCount();
    frmCETotal->FAreaCount = net.AreaCount();
    frmCETotal->FModeCount = net.FModes ? net.ModeCount() : 0;
}

void TCauseEffectCommands::mnuCESummaryClick()
{
    ShowCESummary();
    TNavigator& navigator = m_context.Navigator();
    if (TNavNode* folder = navigator.CEFolderNode())
        navigator.SelectNode(folder);
    if (!frmCETotal)
        return;
    frmCETotal->Bind(*this);
    frmCETotal->FillNewList(GetProductMode() == 1);
    m_context.ShowForm(frmCETotal);
}

void TCauseEffectCommands::DeleteCEEntryFromSummary(const QString& key)
{
    // Areas would be deleted from their own folder, which the navigator never builds.
    if (key.startsWith(u'x'))
        return;
    TNavigator& navigator = m_context.Navigator();
    TNavNode* folder = navigator.CEFolderNode();
    if (!folder)
        return;
    // Only the entry's own node is selected: selecting each one on the way refills the list for
    // every entry passed.
    for (TNavNode* child : folder->Children) {
        if (child->Key() != key)
            continue;
        navigator.SelectNode(child);
        m_context.actDeleteExecute();
        ShowCESummary();
        return;
    }
}
