#pragma once
// The project's virtual-panel assignments: the panel each virtual panel stands for. The panel
// editor keeps them as panels are edited and the link sends them at the end of programming; both
// read them from the project.
#include <cstdint>
#include <vector>

class TNetwork;
struct RNodeRec;

// One virtual-panel assignment: the virtual panel and the panel it stands for (node numbers).
struct TOEMNodesAssignedPanels {
    int32_t VirtualPanel = 0;
    int32_t ConnectedPanel = 0;
    bool operator==(const TOEMNodesAssignedPanels&) const = default;
};

// While a dialer is fitted, the bytes of the virtual-node option and the master flag are the
// dialer's: such a panel is neither a virtual panel nor a master-node candidate.
bool CanBeVirtual(const RNodeRec& r);

// Gives the master-node flag to the first live panel that can hold it and takes it from the
// others, posting what changed; the number of virtual panels.
int AssignMasterNode(TNetwork& net);

// Lists every virtual panel not listed yet; a list exactly as long as the virtual panels are many
// is made again from the records.
void BuildVirtualNodeList(TNetwork& net);

// Whether virtual panel `n` is listed.
bool HasVirtualEntry(const TNetwork& net, int n);
