// The edit dispatcher's panel cases: 'B' (a panel) and 'r' (a repeater panel on an I/O channel,
// edited at the panel editor's repeaters page). The panel editor writes the panel record in its
// own OK; this case carries what the edit changed through the project and the tree.
#include <QComboBox>
#include <QTabWidget>

#include "editors/ZpEditDispatcher.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"

namespace {
// Loop node pictures.
constexpr int kLoopPicture = 2;
constexpr int kOneLoopASSecondPicture = 23;
constexpr int kOverloadedLoopPicture = 26;
constexpr int kEmptyLoopPicture = 27;
constexpr int kLoopNumbers = 4;

// What the panel had before the edit, for what must follow a change.
struct TPanelBefore {
    int DefaultVolume, LoopCount, NodeNumber;
    bool Modem, Dialer, Graphics, Offset;
};
}  // namespace

void TEditDispatcher::EditRepeater(int, TNavNode*)
{
    TfrmNode& form = PanelEditor();
    // The editor opens at its repeaters page for this one show.
    form.pgcPanelSettings->setProperty("Tag", 1);
    TNavNode* root = m_context.Navigator().RootNode();
    if (!root || root->Children.empty())
        return;
    m_context.Navigator().SelectNode(root->Children.front());
    form.pgcPanelSettings->setCurrentWidget(form.tabYorvRepeaters);
    // From the tree, whatever has the focus: the list's row is the repeater that brought us here.
    EditSelectedFromTree();
}

void TEditDispatcher::EditPanel(const QString& key, int n, TNavNode* node)
{
    TNetwork& net = Network();
    TNetNode& nodes = *net.FNodes;
    TNavigator& navigator = m_context.Navigator();
    TNavNode* treeNode = node ? node : navigator.RootNode();
    // The tree re-sorted and the list refilled, Cancel and failure included; the status bar's path
    // takes a new name.
    const auto finish = [this] { m_context.EndEdit({.Steps = {TEditStep::Sort, TEditStep::List, TEditStep::Path}}); };
    // 1.
    if (!nodes.GotoRecord(n)) {
        m_context.Message(QStringLiteral("Error accessing database file\n\rThe disk may be full or write protected"),
                          TMsgDlgType::mtError, mbOK);
        finish();
        return;
    }
    // 2 - 4.
    const RNodeRec& r = nodes.FRecord;
    const TPanelBefore before{r.DefaultVolume, r.LoopCount, r.NodeNumber, r.ModemAttached == 1,
                              r.DialerFitted == 1, r.GraphicsSystem == 1, r.LoopOffsetEnabled == 1};
    TfrmNode& form = PanelEditor();
    PreparePanelEditor(form, net, n, IsLiteProject());
    const TTreeState treeState = navigator.TreeState();
    // The panel's own first point, which carries the zone LEDs the editor's OK writes.
    TLocalIO& localIO = *nodes.FLocalIO;
    const int firstPoint = localIO.FindFirstOfNode(uint16_t(n)) ? localIO.FRecNo : -1;
    if (firstPoint >= 0)
        localIO.GotoRecord(firstPoint);
    // 5.
    if (m_context.ShowForm(&form) != mrOk || !nodes.GotoRecord(n)) {
        finish();
        return;
    }
    // 6.1.
    m_context.EndEdit({.Steps = {TEditStep::Modified, TEditStep::Stamp}, .Panel = n});
    net.AddLocationText(form.cmbLocation->currentText());
    net.AddLocationText(form.cmbLCDLocation->currentText());
    nodes.GotoRecord(n);
    const RNodeRec after = nodes.FRecord;
    // 6.2.
    if (after.NodeNumber != before.NodeNumber)
        RenumberModeRows(before.NodeNumber, after.NodeNumber);
    // 6.3: only the point the editor's OK wrote; any other current record is not this edit's.
    if (firstPoint >= 0 && localIO.FRecNo == firstPoint && localIO.FRecord.NodeKey == n && after.Protocol != 'L')
        localIO.Post();
    // 6.4, 6.5.
    const bool singlePanel = GetProductMode() == 1;
    const bool loopsChanged = after.LoopCount != before.LoopCount;
    const bool soundersChanged = after.DefaultVolume != before.DefaultVolume || (after.ModemAttached == 1) != before.Modem;
    if (loopsChanged) {
        nodes.SetLoopCount(before.LoopCount, after.Protocol);
        nodes.GotoRecord(n);
    }
    if (loopsChanged || soundersChanged) {
        // One rebuild serves both changes.
        navigator.RemoveChildNodeByCode(treeNode, key);
        navigator.AddPanelNode(treeNode, n);
        if (soundersChanged && singlePanel) {
            navigator.AlphaSort();
            navigator.SelectNode(navigator.RootNode());
        }
    } else if (treeNode) {
        for (TNavNode* child : treeNode->Children)
            if (child->Key() == key) {
                QString caption = QStringLiteral("%1 - ").arg(int(after.NodeNumber), 2, 10, QLatin1Char('0')) + after.Name.str();
                // As the panel's node is built, so that a recaption keeps the Lite mark.
                if (IsLiteProject())
                    caption += QStringLiteral(" Lite");
                navigator.Model().SetCaption(child, caption);
                break;
            }
    }
    // 6.6.
    std::array<int, kLoopNumbers> deviceCount{-1, -1, -1, -1};
    std::array<int, kLoopNumbers> overloaded{-1, -1, -1, -1};
    TLoop& loops = *nodes.FLoops;
    std::vector<int> panelLoops;
    for (bool found = loops.FindFirstOfNode(n); found; found = loops.FindNextOfNode(n))
        panelLoops.push_back(loops.FRecNo);
    for (int loopRecNo : panelLoops) {
        if (!loops.GotoRecord(loopRecNo))
            continue;
        const int number = loops.FRecord.LoopNumber;
        if (number < 0 || number >= kLoopNumbers)
            continue;
        deviceCount[number] = loops.FRecord.DeviceCount;
        const float current = LoopSounderCurrent(net, loopRecNo, true);
        if (LoopCurrentPercent(current) > 100) {
            m_context.Message(QStringLiteral("Warning! Loop Sounder Current Exceeded"), TMsgDlgType::mtWarning, mbOK);
            overloaded[number] = loopRecNo;
        }
    }
    // 6.7: the edited node stays where it was, with the branches the user had open; a rebuilt
    // panel node would otherwise come back closed, the selection on its parent.
    navigator.RestoreTreeState(treeState);
    nodes.GotoRecord(n);
    // 6.8: the panel's node is found by its key, as a rebuild and the sort moved it.
    MarkPanelLoops(n, deviceCount, overloaded);
    // 6.9.
    if ((after.LoopOffsetEnabled == 1) != before.Offset || after.NodeNumber != before.NodeNumber
        || after.LoopCount != before.LoopCount) {
        if (!singlePanel && !IsLiteProject()) {
            m_context.UpdateLoopOffsets();
            m_context.RefreshLoopCaptions();
        }
    }
    // 6.10.
    navigator.SelectRecordByCode(key);
    // 7.
    if (singlePanel)
        RefreshRepeaterNodes();
    // 8.
    finish();
}

void TEditDispatcher::RenumberModeRows(int oldNodeNumber, int newNodeNumber)
{
    TCEMode* modes = Network().FModes.get();
    if (!modes)
        return;
    for (bool header = modes->First(); header; header = modes->Next()) {
        const int mode = modes->FHeaderRecNo;
        for (bool row = modes->FindFirstEntry(mode); row; row = modes->FindNextEntry(mode, modes->FEntryRecNo))
            if (modes->FEntry.Node == oldNodeNumber) {
                modes->FEntry.Node = newNodeNumber;
                modes->Post(1);
            }
    }
}

void TEditDispatcher::MarkPanelLoops(int n, const std::array<int, 4>& deviceCount, const std::array<int, 4>& overloaded)
{
    TNetNode& nodes = *Network().FNodes;
    if (!nodes.GotoRecord(n))
        return;
    const bool variant = nodes.IsVariantPanel();
    const int loopCount = nodes.FRecord.LoopCount;
    if (loopCount < 1)
        return;
    TNavigator& navigator = m_context.Navigator();
    TNavNode* panelNode = navigator.Model().FindKey(PanelNodeKey(n, variant));
    if (!panelNode)
        return;
    TLoop& loops = *nodes.FLoops;
    // In a single-panel project only the first loop node is marked.
    const int marked = GetProductMode() == 0 ? kLoopNumbers : 1;
    int index = 0;
    for (TNavNode* child : panelNode->Children) {
        if (child->Kind != 'C' || index >= marked)
            continue;
        const int number = loops.GotoRecord(child->Number) ? loops.FRecord.LoopNumber : index;
        ++index;
        if (number < 0 || number >= kLoopNumbers)
            continue;
        int picture = kLoopPicture;
        if (deviceCount[number] < 1)
            picture = number == 1 && variant && loopCount == 1 ? kOneLoopASSecondPicture : kEmptyLoopPicture;
        if (child->Number == overloaded[number])
            picture = kOverloadedLoopPicture;
        navigator.Model().SetPicture(child, picture);
    }
    nodes.GotoRecord(n);
}

void TEditDispatcher::RefreshRepeaterNodes()
{
    TNavigator& navigator = m_context.Navigator();
    TNavNode* root = navigator.RootNode();
    if (!root || root->Children.empty())
        return;
    TNavNode* panelNode = root->Children.front();
    navigator.SelectNode(panelNode);
    while (!panelNode->Children.empty() && panelNode->Children.back()->Kind == 'r')
        navigator.Model().RemoveChild(panelNode, panelNode->Children.back()->Row);
    TNetNode& nodes = *Network().FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    if (!modules.FindFirstOfNode(uint16_t(panelNode->Number)))
        return;
    const int module = modules.FRecNo;
    for (bool found = channels.FindFirstOfModule(uint16_t(module)); found;
         found = channels.FindNextOfModule(uint16_t(module)))
        if (channels.FRecord.RepeaterFitted == 1)
            navigator.AddRepeaterNode(panelNode, channels.FRecNo);
}
