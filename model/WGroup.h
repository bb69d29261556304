#pragma once
// Groups: named combinations of inputs that an action can take as one cause and an extinguishant
// area can list. One record per group in the file "Group.qdb".
#include <cstddef>
#include <cstdint>

#include "model/ShortString.h"
#include "model/WMemberList.h"

#pragma pack(push, 1)
struct RGroupRec {
    uint16_t RecNo;
    ShortString<40> Name;
    TMemberList<int32_t, 2001> InputDevices;  // sub-device record numbers
    TMemberList<int32_t, 513> InputChannels;  // I/O channel record numbers
    TMemberList<int32_t, 641> InputLocalIO;   // local I/O record numbers
    TMemberList<int32_t, 501> InputZones;     // zone numbers
    TMemberList<int32_t, 33> InputModules;    // I/O module record numbers
    int16_t InputCount;
    int16_t OutputCount;  // always 0: a group has no effect side
    int16_t Operator;
    int16_t GroupNumber;  // the group's number on the panel
    int16_t Flags;
    int16_t AbsentCount;
    uint8_t Deleted;
};
#pragma pack(pop)
static_assert(sizeof(RGroupRec) == 14812);
static_assert(offsetof(RGroupRec, InputDevices) == 43);
static_assert(offsetof(RGroupRec, InputChannels) == 8047);
static_assert(offsetof(RGroupRec, InputLocalIO) == 10099);
static_assert(offsetof(RGroupRec, InputZones) == 12663);
static_assert(offsetof(RGroupRec, InputModules) == 14667);
static_assert(offsetof(RGroupRec, InputCount) == 14799);
static_assert(offsetof(RGroupRec, GroupNumber) == 14805);
static_assert(offsetof(RGroupRec, Flags) == 14807);
static_assert(offsetof(RGroupRec, Deleted) == 14811);

class TGroup : public TCETable<RGroupRec, TGroup> {
public:
    static void SetDefaults(RGroupRec& r);
    // Zones and I/O modules are never searched.
    static bool HoldsMember(const RGroupRec& r, char kind, int32_t number);
};

// A group's number on the panel: 1 to 999, no two live groups of a project alike; -1 until the
// group has one.
constexpr int kFirstGroupNumber = 1;
constexpr int kLastGroupNumber = 999;
constexpr bool IsGroupNumber(int number) { return number >= kFirstGroupNumber && number <= kLastGroupNumber; }

// The lowest group number no live group but record `exceptRecNo` holds; -1 when every number is
// taken. The cursor stays where it is.
int FreeGroupNumber(TGroup& groups, int exceptRecNo);
// True when a live group other than record `exceptRecNo` holds `number`. The cursor stays.
bool GroupNumberTaken(TGroup& groups, int number, int exceptRecNo);
// Gives every live group a number of its own: the first group holding a number keeps it, a later
// one with the same number, or with none, takes the lowest free number. True when a group changed.
bool NumberGroups(TGroup& groups);

class TWAction;
class TArea;

// Deletes group record `recNo` after taking it out of every live action (its group cause) and
// every live area (its group inputs), each losing one counted input per reference. Group numbers
// are reused once the group file empties, so nothing may keep naming a deleted group. False when
// the group is not a live record, or its deletion could not be written.
bool DeleteGroupAndReferences(TGroup& groups, int recNo, TWAction& actions, TArea& areas);
