#pragma once
// What a sound project holds, checked from its records alone and written apart from the damage
// scan it checks: record numbers, deleted flags and text lengths, panels' network numbers, the
// owner each record names, a panel's loops and their protocols, device addresses, each device's
// points, zones, the counts derived from the records, the members entries name (an action's zone
// words among them) and the empty last slot of every list, zone LED counts, deleted mode changes,
// and a file of its own for each table.
#include <QStringList>

class TNetwork;

// One line per fact that does not hold in the open project; empty for a sound one.
QStringList BrokenProjectFacts(TNetwork& net);
