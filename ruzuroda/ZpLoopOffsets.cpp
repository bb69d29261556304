// Loop numbers across the network: a panel whose loops are offset numbers them on from the panel
// before it in node-number order. The stored offset of each panel carries that numbering, and the
// navigator's loop captions show it.
#include <array>

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpProg.h"
#include "ui/ZpRuzurodaList.h"

namespace {
bool IsLoopPanel(char protocol)
{
    return protocol == 'A' || protocol == 'H' || protocol == 'U';
}

bool ValidNodeNumber(int n)
{
    return n >= 1 && n <= TNetwork::kMaxNodes;
}

// A panel whose numbering the recount moves no longer holds what its panel holds: it is dated as
// changed, so the compare offers it for sending rather than showing it equal.
void storeOffset(TNetNode& nodes, uint16_t offset, uint8_t enabled)
{
    const bool moved = nodes.FRecord.LoopOffset != offset || nodes.FRecord.LoopOffsetEnabled != enabled;
    nodes.FRecord.LoopOffset = offset;
    nodes.FRecord.LoopOffsetEnabled = enabled;
    if (moved)
        nodes.Touch();
    else
        nodes.Post();
}
}  // namespace

void TConfigCommands::UpdateLoopOffsets()
{
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return;
    TNetNode& nodes = *net.FNodes;
    const int kept = nodes.FRecNo;
    std::array<uint8_t, TNetwork::kMaxNodes + 1> flag{};
    std::array<int, TNetwork::kMaxNodes + 1> rec;
    std::array<char, TNetwork::kMaxNodes + 1> protocol{};
    rec.fill(-1);
    for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo)) {
        const int n = nodes.FRecord.NodeNumber;
        if (!ValidNodeNumber(n))
            continue;
        rec[n] = nodes.FRecNo;
        protocol[n] = nodes.FRecord.Protocol;
        // A panel without loops of its own hands the running number on.
        flag[n] = IsLoopPanel(protocol[n]) ? nodes.FRecord.LoopOffsetEnabled : 1;
    }
    // The loop panel with the lowest node number always starts the numbering.
    for (int n = 1; n <= TNetwork::kMaxNodes; ++n) {
        if (rec[n] < 0 || !IsLoopPanel(protocol[n]))
            continue;
        if (nodes.GotoRecord(rec[n]))
            storeOffset(nodes, nodes.FRecord.LoopOffset, 0);
        flag[n] = 0;
        break;
    }
    int first = -1;
    for (int n = 1; n <= TNetwork::kMaxNodes && first < 0; ++n)
        first = rec[n];
    int offset = 0;
    int previous = 0;
    for (int n = 1; n <= TNetwork::kMaxNodes; ++n) {
        if (rec[n] < 0 || !nodes.GotoRecord(rec[n]))
            continue;
        if (flag[n] == 0) {
            storeOffset(nodes, 0, nodes.FRecord.LoopOffsetEnabled);
            offset = 0;
        } else if (rec[n] != first) {
            storeOffset(nodes, uint16_t(offset + previous), nodes.FRecord.LoopOffsetEnabled);
            offset = nodes.FRecord.LoopOffset;
        }
        // The lowest panel with its option set keeps the offset it has.
        previous = nodes.FRecord.LoopCount;
    }
    nodes.GotoRecord(kept);
}

void TConfigCommands::RefreshLoopCaptions()
{
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return;
    TNetNode& nodes = *net.FNodes;
    const int kept = nodes.FRecNo;
    if (!nodes.First())
        return;
    int total = 0;
    std::array<int, TNetwork::kMaxNodes + 1> offsets{};
    for (bool found = true; found; found = nodes.Next(nodes.FRecNo)) {
        if (!IsLoopPanel(nodes.FRecord.Protocol))
            continue;
        total += nodes.FRecord.LoopCount;
        if (ValidNodeNumber(nodes.FRecord.NodeNumber))
            offsets[nodes.FRecord.NodeNumber] = nodes.FRecord.LoopOffset;
    }
    TNavigator& navigator = m_context.Navigator();
    TNavNode* root = navigator.RootNode();
    TNavNode* panel = root && root->HasChildren() ? root->Children.front() : nullptr;
    if (!panel) {
        nodes.GotoRecord(kept);
        return;
    }
    // The rebuild at the end would close every branch the user had open and lose the selection.
    const TTreeState treeState = navigator.TreeState();
    navigator.SelectNode(panel);
    TfrmProgress& progress = formOf(frmProgress, m_context);
    progress.SetRange(total, 1);
    progress.SetPosition(0);
    progress.show();
    const auto caption = [&navigator](TNavNode* node, int number, int max) {
        // Only loop nodes take a loop caption: a panel with one loop has no second.
        if (node && node->Kind == 'C')
            navigator.Model().SetCaption(node, QStringLiteral("Loop ") + TRuzurodaList::FormatLoopNumber(number, max));
    };
    const auto child = [](TNavNode* node, size_t n) {
        return n < node->Children.size() ? node->Children[n] : nullptr;
    };
    while (panel) {
        progress.StepIt();
        progress.repaint();
        if (navigator.Model().NodeCount() < 3) {
            progress.hide();
            return;
        }
        const int number = panel->Caption.left(2).toInt();
        progress.SetMessage(QStringLiteral("Updating Panel ") + QString::number(number));
        if (panel->Kind == 'B')
            nodes.GotoRecord(panel->Number);
        if (panel->HasChildren() && panel->Children.front()->Kind == 'C' && ValidNodeNumber(number)) {
            const int max = nodes.FRecord.LoopCount + nodes.FRecord.LoopOffset;
            const int base = offsets[size_t(number)];
            caption(child(panel, 0), base + 1, max);
            caption(child(panel, 1), base + 2, max);
            // Other four-loop panels get their third and fourth captions from the rebuild.
            if (nodes.FRecord.VariantMarker == 0.1 && child(panel, 2) && child(panel, 2)->Kind == 'C') {
                caption(child(panel, 2), base + 3, max);
                caption(child(panel, 3), base + 4, max);
            }
        }
        const size_t next = size_t(panel->Row) + 1;
        panel = next < root->Children.size() ? root->Children[next] : nullptr;
        if (panel && panel->Kind == 'B')
            continue;
        navigator.AlphaSort();
        navigator.BuildNavigator();
        navigator.RestoreTreeState(treeState);
        progress.hide();
        nodes.GotoRecord(kept);
        return;
    }
}
