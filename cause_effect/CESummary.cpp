#include "cause_effect/CESummary.h"

#include <initializer_list>
#include <memory>
#include <cstddef>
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
    QString Type;  // one text that every row of the kind shares
    int Image;
    char Letter;
};
const TKindRow kAction{QStringLiteral("Action"), 13, 'G'};
const TKindRow kDisablement{QStringLiteral("Disablement"), 14, 'F'};
const TKindRow kTest{QStringLiteral("Test"), 20, 'g'};
const TKindRow kGroup{QStringLiteral("Group"), 54, 'y'};
const TKindRow kArea{QStringLiteral("Area"), 52, 'x'};
const TKindRow kMode{QStringLiteral("Mode"), 59, '1'};

// What a row takes from its entry.
struct THead {
    QString Name;
    int Inputs = 0;
    int Outputs = 0;  // all of them: what the outputs total takes
    int Absent = 0;
};

// The row's fields of record n, read without its member lists (which make up nearly all of an
// entry record); false for a deleted record or one that cannot be read.
template <typename Rec>
bool ReadHead(TRecordFile& file, int n, THead& h)
{
    const auto field = [&file, n](size_t offset, auto& value) {
        return file.ReadPart(n, int(offset), int(sizeof value), &value);
    };
    decltype(Rec::Deleted) deleted{};
    decltype(Rec::Name) name{};
    decltype(Rec::InputCount) inputs{};
    decltype(Rec::OutputCount) outputs{};
    decltype(Rec::AbsentCount) absent{};
    if (!field(offsetof(Rec, Deleted), deleted) || deleted != 0 || !field(offsetof(Rec, Name), name)
        || !field(offsetof(Rec, InputCount), inputs) || !field(offsetof(Rec, OutputCount), outputs)
        || !field(offsetof(Rec, AbsentCount), absent))
        return false;
    h = {name.str(), inputs, outputs, absent};
    return true;
}

class TSummaryBuilder {
public:
    TSummaryBuilder(TCESummary& s, bool singleLoop) : m_s(s), m_singleLoop(singleLoop) {}

    // Every live entry of the table. `together`: a single-loop panel counts the kind's inputs and
    // outputs in one total; `showOutputs` false: the row shows 0 outputs, though they count.
    template <typename Rec, typename Table>
    int AddKind(Table& table, const TKindRow& kind, bool together, bool showOutputs = true)
    {
        THead h;
        int rows = 0;
        for (int n = 0; n < table.RecordCount(); ++n)
            if (ReadHead<Rec>(table.FFile, n, h)) {
                Add(kind, n, h, together, showOutputs);
                ++rows;
            }
        return rows;
    }

    void Add(const TKindRow& kind, int recNo, const THead& h, bool together, bool showOutputs)
    {
        m_s.Rows.push_back({h.Name, kind.Type, kind.Image, MakeKey(kind.Letter, recNo), h.Inputs,
                            showOutputs ? h.Outputs : 0, h.Absent});
        if (together && m_singleLoop) {
            m_s.Totals.Inputs += h.Inputs + h.Outputs;
        } else {
            m_s.Totals.Inputs += h.Inputs;
            m_s.Totals.Outputs += h.Outputs;
        }
        m_s.Absent += h.Absent;
    }

private:
    TCESummary& m_s;
    bool m_singleLoop;
};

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
    s.Rows.reserve(size_t(net.FActions->RecordCount() + net.FDisablements->RecordCount() + net.FTests->RecordCount()
                          + net.FGroups->RecordCount() + net.FAreas->RecordCount() + net.FModes->FHeaders.RecordCount()));
    TSummaryBuilder b(s, singleLoop);
    s.Actions = b.AddKind<RActionRec>(*net.FActions, kAction, true);
    s.Disablements = b.AddKind<RDisableRec>(*net.FDisablements, kDisablement, true);
    s.Tests = b.AddKind<RTestRec>(*net.FTests, kTest, false);
    s.Groups = b.AddKind<RGroupRec>(*net.FGroups, kGroup, false, false);
    s.Areas = b.AddKind<RAreaRec>(*net.FAreas, kArea, false);
    // A mode's inputs are its used cause slots and its outputs its device rows: read whole.
    const std::unordered_map<int, int> rows = ModeRowCounts(*net.FModes);
    TModeHeaderFile& headers = net.FModes->FHeaders;
    auto header = std::make_unique<RModeHeaderRec>();
    for (int n = 0; n < headers.RecordCount(); ++n) {
        if (!headers.ReadRecord(n, *header) || !TModeHeaderFile::IsLive(*header))
            continue;
        const auto it = rows.find(header->RecNo);
        b.Add(kMode, n, {header->Name.str(), ModeCauseCount(*header), it == rows.end() ? 0 : it->second, header->AbsentCount},
              false, true);
        ++s.Modes;
    }
    return s;
}

void HandTotalsToWizards(const TCETotals& totals)
{
    for (TCEWizard* w :
         std::initializer_list<TCEWizard*>{frmCEActionWiz, frmCEDis, frmCETestWiz, frmArea, frmCEMode, frmGroup})
        if (w)
            w->SetNetworkTotals(totals);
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
    FCETotals = summary.Totals;
    HandTotalsToWizards(summary.Totals);
    if (!frmCETotal)
        return;
    frmCETotal->ShowSummary(summary, single, HasPanel(net));
    frmCETotal->FActionCount = net.ActionCount();
    frmCETotal->FDisablementCount = net.DisablementCount();
    frmCETotal->FTestCount = net.TestCount();
    frmCETotal->FGroupCount = net.GroupCount();
    frmCETotal->FAreaCount = net.AreaCount();
    // The model counts modes by walking their cursor, which the summary leaves where it is: the
    // live headers the summary read are the same count.
    frmCETotal->FModeCount = summary.Modes;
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
