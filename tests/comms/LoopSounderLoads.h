#pragma once
// Kept apart from the link's records: the loop list's figures come from the UI layer, which names
// another limit as the records name their loop addresses.
#include <map>
#include <utility>

class TNetwork;

// Each loop's sounder current as the loop list shows it (the stored figure, counted from the
// devices when there is none), by panel node number and loop number; `recount`: counted from the
// devices in any case.
std::map<std::pair<int, int>, float> LoopSounderLoads(TNetwork& project, bool recount);
