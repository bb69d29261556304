#pragma once
// The figures a project derives from its live records, counted in one place so that validation,
// the repairs and the damage scan of an open agree on them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/WDevice.h"
#include "model/WSubDev.h"

class TNetNode;

// Sub-addresses a device of the type uses on its panel; 0 for a type the catalogue lacks.
int SubAddressCountOf(int deviceType);
// A point total as the panel record's signed 16-bit field can hold it.
int16_t ClampedPoints(int64_t points);
// The panel each live loop of a live panel belongs to, by loop record; -1 for the others.
std::vector<int> LoopOwners(TNetNode& nodes, const std::vector<int>& panels);

// A live panel whose network number the open changes. The first of `panels` to hold a number
// keeps it; a later one holding the same number, or a number no panel can have, takes the lowest
// number no panel holds. Numbers are claimed before any is handed out, so a panel whose number
// was its own never loses it.
struct TNodeRenumbering {
    int Panel;   // its record
    int Found;   // the number it carries
    int HeldBy;  // the panel record that keeps that number; -1 for a number no panel can have
    int Given;   // its new number; 0 where every number is held, and it keeps its own
};
std::vector<TNodeRenumbering> NodeRenumberings(TNetNode& nodes, const std::vector<int>& panels);

// A count lowered by members taken out, never below 0.
template <typename Count>
void LowerCount(Count& count, int removed)
{
    count = Count(std::max<int64_t>(int64_t(count) - removed, 0));
}

// Every device that counts towards its panel's points: live, on a loop `owner` gives a panel, and
// with its first point in the sub-device table. `visit` gets the device and its panel's record.
template <typename Visit>
void ForEachCountedDevice(const TDevice& devices, const TSubDevice& subs, const std::vector<int>& owner, Visit visit)
{
    for (int n = 0; n < devices.FCount; ++n) {
        const RDeviceRec& d = devices.At(n);
        if (d.Deleted || d.LoopKey >= owner.size() || owner[d.LoopKey] < 0)
            continue;
        if (d.FirstSubDevice < 0 || d.FirstSubDevice >= subs.FCount)
            continue;
        visit(d, owner[d.LoopKey]);
    }
}
