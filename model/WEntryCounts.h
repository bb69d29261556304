#pragma once
// The member counts an entry keeps beside its lists: how many members each side holds. The
// navigator drops or mends entries by these counts, so whatever fills the lists without the
// editor (a repair, a panel read) sets them from the lists afterwards.
#include "model/WEntryMembers.h"
#include "model/WMemberList.h"
#include "model/WNetworkCounts.h"

template <typename T, int N>
int UsedSlots(const TMemberList<T, N>& list)
{
    return list.CountUsed();
}

template <int N>
int UsedSlots(const TZoneWordList<N>& list)
{
    int used = 0;
    for (int i = 0; i < N; ++i)
        used += list.GetZone(i) >= 0 ? 1 : 0;
    return used;
}

// Used slots over the lists feeding one count of the entry.
template <typename Rec>
int UsedSlotsOn(const Rec& r, TMemberSide side)
{
    int used = 0;
    MemberLists(r, [&](const auto& list, const TMemberListInfo& info) {
        if (info.Side == side)
            used += UsedSlots(list);
    });
    return used;
}

// Lowers the count the side feeds by members taken out of its lists; mode changes have causes only.
template <typename Rec>
void LowerSide(Rec& r, TMemberSide side, int removed)
{
    if (side == TMemberSide::Cause)
        LowerCount(r.InputCount, removed);
    if constexpr (requires { r.OutputCount; }) {
        if (side == TMemberSide::Effect)
            LowerCount(r.OutputCount, removed);
    }
}

// A weekly start is one cause of an action, a disablement or a test mode: the panel holds it among
// the entry's causes and the editors count it so.
inline int WeeklyStartCauses(int32_t startDay) { return startDay > 0 ? 1 : 0; }

// Each sets the entry's counts from its lists; true when a count changed. An action's zone range,
// its group and a weekly start count as one cause each, as do a disablement's and a test mode's
// weekly start; an area's action groups count among its causes. A sensor mode change counts its
// lists alone.
bool CountMembers(RActionRec& r);
bool CountMembers(RDisableRec& r);
bool CountMembers(RTestRec& r);
bool CountMembers(RGroupRec& r);
bool CountMembers(RAreaRec& r);
bool CountMembers(RModeHeaderRec& r);
