#pragma once
// Two projects compared on what the panels hold of them: the project a configuration was sent
// from, and the project it was read back into. Panels are matched by node number, loops by
// number, devices and I/O modules by address, local points by their index, cause-and-effect
// entries by name; an entry's members are compared as sets of what they name on the panels
// (panel, loop, address and sub-address; module and channel; local point; zone), since record
// numbers differ between the two projects. Fields a panel does not hold are left out.
#include <vector>

#include <QStringList>

#include "comms/ZpPCRecords.h"

class TNetwork;

// One line for every field that differs: where it is, the field's name, then the value sent and
// the value read. Empty when the projects agree on all that the panels `nodes` hold at the
// comms version `version`. The tables' cursors may be left anywhere.
QStringList PanelHeldDifferences(TNetwork& sent, TNetwork& read, const std::vector<int>& nodes,
                                 TCommsVersion version);
