#pragma once
// The member counts an entry keeps beside its lists: how many members each side holds. The
// navigator drops or mends entries by these counts, so whatever fills the lists without the
// editor (a repair, a panel read) sets them from the lists afterwards.
#include "model/WMemberList.h"

struct RActionRec;
struct RAreaRec;
struct RDisableRec;
struct RGroupRec;
struct RModeHeaderRec;
struct RTestRec;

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

template <typename... Lists>
int UsedIn(const Lists&... lists)
{
    return (UsedSlots(lists) + ...);
}

// Each sets the entry's counts from its lists; true when a count changed. An action's zone range
// and its group count as one cause each; an area's action groups count among its causes.
bool CountMembers(RActionRec& r);
bool CountMembers(RDisableRec& r);
bool CountMembers(RTestRec& r);
bool CountMembers(RGroupRec& r);
bool CountMembers(RAreaRec& r);
bool CountMembers(RModeHeaderRec& r);
