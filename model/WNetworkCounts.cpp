/*
 * Works out figures from the live records and changes none of them; the caller compares or stores
 * the results. LoopOwners gives ForEachCountedDevice the panel of each loop, so a visitor can add
 * up SubAddressCountOf per panel and fit the total with ClampedPoints. NodeRenumberings only
 * proposes numbers, in the order of `panels`.
 */
#include "model/WNetworkCounts.h"

#include <array>

#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"

int SubAddressCountOf(int deviceType)
{
    // Filled on the first call, so later calls in a loop over devices cost one array lookup.
    static const std::array<int, MaxDeviceType + 1> counts = [] {
        std::array<int, MaxDeviceType + 1> c{};
        for (int t = 0; t <= MaxDeviceType; ++t) {
            RDeviceTemplateV2 d;
            GetDeviceTemplate(t, d);
            c[size_t(t)] = d.SubAddressCount;
        }
        return c;
    }();
    return deviceType >= 0 && deviceType <= MaxDeviceType ? counts[size_t(deviceType)] : 0;
}

int16_t ClampedPoints(int64_t points)
{
    return int16_t(std::clamp<int64_t>(points, 0, INT16_MAX));
}

std::vector<int> LoopOwners(TNetNode& nodes, const std::vector<int>& panels)
{
    TLoop& loops = *nodes.FLoops;
    // A negative record count becomes 0 before the cast, which would otherwise give a huge size.
    std::vector<int> owner(size_t(std::max(loops.RecordCount(), 0)), -1);
    std::vector<bool> livePanel(size_t(std::max(nodes.RecordCount(), 0)), false);
    // Entries must be record numbers below RecordCount(), as they index unchecked.
    for (int panel : panels)
        livePanel[size_t(panel)] = true;
    RLoopRec r;
    for (int n = 0; n < int(owner.size()); ++n)
        if (loops.ReadRecord(n, r) && r.Deleted == 0 && r.NodeKey < livePanel.size() && livePanel[r.NodeKey])
            owner[size_t(n)] = r.NodeKey;
    return owner;
}

std::vector<TNodeRenumbering> NodeRenumberings(TNetNode& nodes, const std::vector<int>& panels)
{
    constexpr int kMax = TNetwork::kMaxNodes;
    std::array<int, kMax + 1> holder;
    holder.fill(-1);
    std::vector<TNodeRenumbering> changes;
    RNodeRec r;
    for (int panel : panels) {
        if (!nodes.ReadRecord(panel, r))
            continue;
        const int number = r.NodeNumber;
        const bool possible = number >= 1 && number <= kMax;
        if (possible && holder[size_t(number)] < 0)
            holder[size_t(number)] = panel;
        else
            changes.push_back({panel, number, possible ? holder[size_t(number)] : -1, 0});
    }
    // Never steps back, since every number below it is held. Records 0, 1 and 2 carrying 3, 3 and
    // 0: record 0 keeps 3, record 1 gets 1, record 2 gets 2.
    int free = 1;
    for (TNodeRenumbering& c : changes) {
        while (free <= kMax && holder[size_t(free)] >= 0)
            ++free;
        if (free > kMax)
            break;  // every number held: the rest keep theirs
        holder[size_t(free)] = c.Panel;
        c.Given = free;
    }
    return changes;
}
