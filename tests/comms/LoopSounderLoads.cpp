/*
 * Builds the loop figures in passes: it lists the panels, lists each panel's loops, then makes
 * panel and loop current again for each figure.
 */
#include "tests/comms/LoopSounderLoads.h"

#include <utility>
#include <vector>

#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "ui/ZpLoopCurrent.h"

std::map<std::pair<int, int>, float> LoopSounderLoads(TNetwork& project, bool recount)
{
    std::map<std::pair<int, int>, float> out;
    TNetNode& nodes = *project.FNodes;
    TLoop& loops = *nodes.FLoops;
    std::vector<std::pair<int, int>> panels;  // node number, record number
    // Listed in full first, because the GotoRecord calls below move the current record this walk
    // steps from.
    for (bool n = nodes.First(); n; n = nodes.Next(nodes.FRecNo))
        panels.emplace_back(nodes.FRecord.NodeNumber, nodes.FRecNo);
    for (const auto& [node, recNo] : panels) {
        std::vector<std::pair<int, int>> panelLoops;  // loop number, record number
        if (!nodes.GotoRecord(recNo))
            continue;
        // Both calls read the panel's key from the current node record, so the panel must stay
        // current throughout.
        for (bool l = loops.FindFirstOfNode(nodes.FRecord.RecNo); l; l = loops.FindNextOfNode(nodes.FRecord.RecNo))
            panelLoops.emplace_back(loops.FRecord.LoopNumber, loops.FRecNo);
        // The count takes the panel's default volume from the current panel.
        for (const auto& [number, loop] : panelLoops)
            if (nodes.GotoRecord(recNo) && loops.GotoRecord(loop))
                out[{node, number}] = LoopSounderCurrent(project, loop, recount);
    }
    // A loop whose record could not be reached has no key here, rather than a zero.
    return out;
}
