#pragma once
// The member lists of every kind of cause-and-effect entry, named once: what each list's slots
// name, which count of the entry it feeds and what reports call it. Whatever walks an entry's
// members (searches, counts, repairs, the damage scan, where-used, the senders and the reader)
// walks them through MemberLists. A list's slot limits are its type's SlotCount and UsableSlots.
// The reserved lists some layouts carry are no member lists and are not listed.
#include <cstdint>
#include <type_traits>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
#include "model/WTest.h"

// What the slots of a member list name: a loop device's point (sub-device record), an I/O
// channel, a panel I/O point (local I/O record), a loop, a zone (a zone number, or an action's
// zone word), a group or an I/O module (their record numbers).
enum class TMemberKind { Point, Channel, LocalIO, Loop, Zone, Group, Module };

// Which count of its entry a list feeds: InputCount, OutputCount, or neither.
enum class TMemberSide { Cause, Effect, Uncounted };

struct TMemberListInfo {
    TMemberKind Kind;
    TMemberSide Side;
    const char* Name;  // as the damage report names the list
};

// The letter of the member keys naming members of the kind ("E", "I", "p"); 0 for the kinds the
// member searches and where-used never look at.
constexpr char MemberKeyLetter(TMemberKind kind)
{
    switch (kind) {
    case TMemberKind::Point: return 'E';
    case TMemberKind::Channel: return 'I';
    case TMemberKind::LocalIO: return 'p';
    default: return 0;
    }
}

// An action's zone words hold node and zone in one word and are read through GetZone, not Get.
template <typename List>
constexpr bool IsZoneWordList = requires(const List& l) { l.GetZone(0); };

// Every member list of the entry `r` (const or not), handed to visit(list, info) cause lists first,
// each side in the order the entry is sent to a panel.
template <typename Rec, typename Visit>
void MemberLists(Rec& r, Visit&& visit)
{
    using R = std::remove_const_t<Rec>;
    using K = TMemberKind;
    using S = TMemberSide;
    const auto list = [&visit](auto& l, K kind, S side, const char* name) { visit(l, TMemberListInfo{kind, side, name}); };
    static_assert(std::is_same_v<R, RActionRec> || std::is_same_v<R, RDisableRec> || std::is_same_v<R, RTestRec>
                      || std::is_same_v<R, RGroupRec> || std::is_same_v<R, RAreaRec>
                      || std::is_same_v<R, RModeHeaderRec>,
                  "an entry record");

    list(r.InputDevices, K::Point, S::Cause, "cause devices");
    list(r.InputChannels, K::Channel, S::Cause, "cause I/O channels");
    if constexpr (std::is_same_v<R, RActionRec> || std::is_same_v<R, RModeHeaderRec>)
        list(r.InputZones, K::Zone, S::Cause, "cause zones");
    list(r.InputLocalIO, K::LocalIO, S::Cause, "cause panel I/O");
    if constexpr (std::is_same_v<R, RGroupRec>) {
        list(r.InputZones, K::Zone, S::Cause, "cause zones");
        // A group's count does not take its modules in.
        list(r.InputModules, K::Module, S::Uncounted, "cause I/O modules");
    }
    if constexpr (std::is_same_v<R, RAreaRec>)
        list(r.ActionGroups, K::Group, S::Cause, "cause groups");
    if constexpr (std::is_same_v<R, RActionRec> || std::is_same_v<R, RAreaRec>) {
        list(r.OutputDevices, K::Point, S::Effect, "effect devices");
        list(r.OutputChannels, K::Channel, S::Effect, "effect I/O channels");
        if constexpr (std::is_same_v<R, RActionRec>)
            list(r.OutputZones, K::Zone, S::Effect, "effect zones");
        list(r.OutputLocalIO, K::LocalIO, S::Effect, "effect panel I/O");
    }
    if constexpr (std::is_same_v<R, RDisableRec>) {
        list(r.DisabledLoopInputs, K::Point, S::Effect, "disabled device inputs");
        list(r.DisabledLoopOutputs, K::Point, S::Effect, "disabled device outputs");
        list(r.DisabledIOInputs, K::Channel, S::Effect, "disabled I/O channel inputs");
        list(r.DisabledIOOutputs, K::Channel, S::Effect, "disabled I/O channel outputs");
        list(r.DisabledLoops, K::Loop, S::Effect, "disabled loops");
        list(r.DisabledZones, K::Zone, S::Effect, "disabled zones");
        list(r.DisabledLocalIO, K::LocalIO, S::Effect, "disabled panel I/O");
    }
    if constexpr (std::is_same_v<R, RTestRec>)
        list(r.TestZones, K::Zone, S::Effect, "test zones");
}

// The lists whose slots hold record numbers: every member list but the zone lists.
template <typename Rec, typename Visit>
void RecordNumberLists(Rec& r, Visit&& visit)
{
    MemberLists(r, [&visit](auto& list, const TMemberListInfo& info) {
        // Zone numbers are doubles in some layouts and zone words in actions: only the lists of
        // signed whole numbers can hold a record number.
        if constexpr (requires { list.Holds(int64_t(0)); }) {
            if (info.Kind != TMemberKind::Zone)
                visit(list, info);
        }
    });
}

// The `nth` list (0 the first) of that side and kind, handed to use(list); false, with `use` not
// called, when the entry has no such list.
template <typename Rec, typename Use>
bool WithMemberList(Rec& r, TMemberSide side, TMemberKind kind, int nth, Use use)
{
    bool result = false;
    int seen = 0;
    MemberLists(r, [&](auto& list, const TMemberListInfo& info) {
        if (info.Side == side && info.Kind == kind && seen++ == nth)
            result = use(list);
    });
    return result;
}

// Empties every member list of the entry.
template <typename Rec>
void ClearMemberLists(Rec& r)
{
    MemberLists(r, [](auto& list, const TMemberListInfo&) { list.Clear(); });
}

// The member search of the tables: a list the keys of `letter` name holds `number` in a slot an
// entry may use.
template <typename Rec>
bool MemberListsHold(const Rec& r, char letter, int32_t number)
{
    bool held = false;
    RecordNumberLists(r, [&](const auto& list, const TMemberListInfo& info) {
        held = held || (MemberKeyLetter(info.Kind) == letter && list.Holds(number));
    });
    return held;
}

// The member rows the list beside the tree shows under an entry's Cause and Effect nodes: each row
// key is the letter of its list followed by the member's stored value (a zone word's value read
// unsigned). The letter names the entry kind ("G" action, "F" disablement, "g" test mode) and the
// list by side, kind and place among that side's lists of the kind.
struct TMemberRowList {
    char Letter;
    char Entry;
    TMemberSide Side;
    TMemberKind Kind;
    int Nth;
};
inline constexpr TMemberRowList kMemberRowLists[] = {
    {'L', 'G', TMemberSide::Cause, TMemberKind::Point, 0},   {'M', 'G', TMemberSide::Cause, TMemberKind::Channel, 0},
    {'N', 'G', TMemberSide::Cause, TMemberKind::Zone, 0},    {'O', 'G', TMemberSide::Cause, TMemberKind::LocalIO, 0},
    {'Q', 'G', TMemberSide::Effect, TMemberKind::Point, 0},  {'R', 'G', TMemberSide::Effect, TMemberKind::Channel, 0},
    {'S', 'G', TMemberSide::Effect, TMemberKind::Zone, 0},   {'T', 'G', TMemberSide::Effect, TMemberKind::LocalIO, 0},
    {'V', 'F', TMemberSide::Cause, TMemberKind::Point, 0},   {'W', 'F', TMemberSide::Cause, TMemberKind::Channel, 0},
    {'X', 'F', TMemberSide::Cause, TMemberKind::LocalIO, 0}, {'Z', 'F', TMemberSide::Effect, TMemberKind::Point, 0},
    {'a', 'F', TMemberSide::Effect, TMemberKind::Point, 1},  {'b', 'F', TMemberSide::Effect, TMemberKind::Channel, 0},
    {'c', 'F', TMemberSide::Effect, TMemberKind::Channel, 1}, {'d', 'F', TMemberSide::Effect, TMemberKind::Loop, 0},
    {'e', 'F', TMemberSide::Effect, TMemberKind::Zone, 0},   {'f', 'F', TMemberSide::Effect, TMemberKind::LocalIO, 0},
    {'i', 'g', TMemberSide::Cause, TMemberKind::Point, 0},   {'j', 'g', TMemberSide::Cause, TMemberKind::Channel, 0},
    {'k', 'g', TMemberSide::Cause, TMemberKind::LocalIO, 0}, {'m', 'g', TMemberSide::Effect, TMemberKind::Zone, 0},
};

// The list a row letter names; null for any other letter.
constexpr const TMemberRowList* MemberRowList(char letter)
{
    for (const TMemberRowList& l : kMemberRowLists)
        if (l.Letter == letter)
            return &l;
    return nullptr;
}

// What taking a member out of a list did.
struct TMemberRemoval {
    int Removed = 0;
    bool Refused = false;  // a slot holding it stayed: it was the last member of its side
};

namespace EntryMembersDetail {
template <typename List>
bool SlotHolds(const List& list, int i, int64_t id)
{
    if constexpr (IsZoneWordList<List>)
        return list.GetZone(i) == id;
    else if constexpr (std::is_floating_point_v<std::remove_cvref_t<decltype(list.Get(0))>>)
        return list.Get(i) == double(id);
    else
        return int64_t(list.Get(i)) == id;
}

template <typename List>
void EmptySlotAt(List& list, int i)
{
    if constexpr (IsZoneWordList<List>)
        list.SetZone(i, -1);
    else
        list.Set(i, EmptySlot<std::remove_cvref_t<decltype(list.Get(0))>>());
}

// Every slot holding `id`, the last slot included, is emptied while the side keeps another member.
// A count already at 1 or below (a damaged record) refuses rather than letting it wrap.
template <typename List, typename Count>
void RemoveFromSlots(List& list, int64_t id, Count& count, bool counted, TMemberRemoval& result)
{
    for (int i = 0; i < List::SlotCount; ++i) {
        if (!SlotHolds(list, i, id))
            continue;
        if (counted && count <= 1) {
            result.Refused = true;
            continue;
        }
        EmptySlotAt(list, i);
        if (counted)
            --count;
        ++result.Removed;
    }
}
}  // namespace EntryMembersDetail

// Takes `id` out of the entry's `nth` list of that side and kind, keeping the last member of the
// side; the caller posts the record when anything was removed.
template <typename Rec>
TMemberRemoval RemoveMember(Rec& r, TMemberSide side, TMemberKind kind, int nth, int64_t id)
{
    TMemberRemoval result;
    WithMemberList(r, side, kind, nth, [&](auto& list) {
        // The counts sit in packed records: work on a copy.
        if (side == TMemberSide::Effect) {
            if constexpr (requires { r.OutputCount; }) {
                auto count = r.OutputCount;
                EntryMembersDetail::RemoveFromSlots(list, id, count, true, result);
                r.OutputCount = count;
            }
        } else {
            auto count = r.InputCount;
            EntryMembersDetail::RemoveFromSlots(list, id, count, side == TMemberSide::Cause, result);
            r.InputCount = count;
        }
        return true;
    });
    return result;
}
