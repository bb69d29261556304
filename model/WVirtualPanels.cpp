/*
 * Keeps two results in step with the panel records: which panel carries the master flag, and which
 * virtual panels are listed. Both walk the live records through the shared cursor of net.FNodes,
 * so a caller's current record is lost.
 */
#include "model/WVirtualPanels.h"

#include <algorithm>

#include "model/WNetNode.h"
#include "model/WNetwork.h"

namespace {

bool NextLive(TNetNode& nodes)
{
    return nodes.ScanFrom(nodes.FRecNo + 1, true, [](const RNodeRec&) { return true; });
}

}  // namespace

bool CanBeVirtual(const RNodeRec& r)
{
    return r.DialerFitted == 0;
}

int AssignMasterNode(TNetwork& net)
{
    TNetNode& nodes = *net.FNodes;
    int virtualPanels = 0;
    bool masterGiven = false;
    for (bool ok = nodes.First(); ok; ok = NextLive(nodes)) {
        RNodeRec& r = nodes.FRecord;
        if (!CanBeVirtual(r))
            continue;
        if (r.VirtualNode())
            ++virtualPanels;
        // Only 'A' and 'H' panels get past this line; others neither take the flag nor have it
        // cleared.
        if (r.Protocol == 'U' || (r.Protocol != 'A' && r.Protocol != 'H'))
            continue;
        const uint8_t flag = masterGiven ? 0 : 1;
        masterGiven = true;
        if (r.MasterNode() != flag) {
            r.MasterNode() = flag;
            // Posted only on a difference, so unchanged records are not rewritten.
            nodes.Post();
        }
    }
    return virtualPanels;
}

void BuildVirtualNodeList(TNetwork& net)
{
    // The call also reassigns the master flag, so it must run even when the list stays.
    if (int(net.FVirtualAssignments.size()) == AssignMasterNode(net))
        net.FVirtualAssignments.clear();
    TNetNode& nodes = *net.FNodes;
    for (bool ok = nodes.First(); ok; ok = NextLive(nodes)) {
        const RNodeRec& r = nodes.FRecord;
        if (CanBeVirtual(r) && r.VirtualNode() && !HasVirtualEntry(net, r.NodeNumber))
            net.FVirtualAssignments.push_back({r.NodeNumber, r.RingsBeforeAnswer});
    }
}

bool HasVirtualEntry(const TNetwork& net, int n)
{
    return std::any_of(net.FVirtualAssignments.begin(), net.FVirtualAssignments.end(),
                       [n](const TOEMNodesAssignedPanels& a) { return a.VirtualPanel == n; });
}
