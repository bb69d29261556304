#pragma once
// Disablements: when the causes combine by the operator, the loop devices, I/O channels, loops,
// zones and panel I/O points of the effect side are switched off. File "Disab.qdb".
#include <cstddef>
#include <cstdint>

#include "model/ShortString.h"
#include "model/WMemberList.h"

#pragma pack(push, 1)
struct RDisableRec {
    uint16_t RecNo;
    ShortString<40> Name;
    TMemberList<int64_t, 2001> InputDevices;  // sub-device record numbers
    TMemberList<int32_t, 513> InputChannels;
    TMemberList<int32_t, 641> InputLocalIO;
    TMemberList<int32_t, 501> Reserved;  // not used; carried over by the conversions
    TMemberList<int64_t, 2001> DisabledLoopInputs;
    TMemberList<int64_t, 2001> DisabledLoopOutputs;
    TMemberList<int32_t, 513> DisabledIOInputs;
    TMemberList<int32_t, 513> DisabledIOOutputs;
    TMemberList<int32_t, 257> DisabledLoops;  // loop record numbers
    TMemberList<double, 501> DisabledZones;
    TMemberList<int32_t, 641> DisabledLocalIO;
    int16_t InputCount;
    int16_t OutputCount;
    int16_t Operator;
    int16_t OutputType;
    int16_t Flags;
    int16_t AbsentCount;
    uint8_t Deleted;
    int32_t StartDay;
    int32_t StartHour;
    int32_t StartMinute;
    int32_t DurationHours;
    int32_t DurationMinutes;
    int32_t DelayHours;
    int32_t DelayMinutes;
};

// Older layouts, converted when an older project is opened: the current one up to the deleted
// flag, with 101 zone slots in the 63204-byte records and 501 in the 66404-byte ones.
template <int ZoneSlots>
struct RDisableOldRec {
    uint16_t RecNo;
    ShortString<40> Name;
    TMemberList<int64_t, 2001> InputDevices;
    TMemberList<int32_t, 513> InputChannels;
    TMemberList<int32_t, 641> InputLocalIO;
    TMemberList<int32_t, 501> Reserved;
    TMemberList<int64_t, 2001> DisabledLoopInputs;
    TMemberList<int64_t, 2001> DisabledLoopOutputs;
    TMemberList<int32_t, 513> DisabledIOInputs;
    TMemberList<int32_t, 513> DisabledIOOutputs;
    TMemberList<int32_t, 257> DisabledLoops;
    TMemberList<double, ZoneSlots> DisabledZones;
    TMemberList<int32_t, 641> DisabledLocalIO;
    int16_t InputCount;
    int16_t OutputCount;
    int16_t Operator;
    int16_t OutputType;
    int16_t Flags;
    uint8_t Unconverted[2];
    uint8_t Deleted;
};
#pragma pack(pop)
using RDisable63204Rec = RDisableOldRec<101>;
using RDisable66404Rec = RDisableOldRec<501>;

static_assert(sizeof(RDisableRec) == 66432);
static_assert(offsetof(RDisableRec, InputChannels) == 16051);
static_assert(offsetof(RDisableRec, InputLocalIO) == 18103);
static_assert(offsetof(RDisableRec, Reserved) == 20667);
static_assert(offsetof(RDisableRec, DisabledLoopInputs) == 22671);
static_assert(offsetof(RDisableRec, DisabledLoopOutputs) == 38679);
static_assert(offsetof(RDisableRec, DisabledIOInputs) == 54687);
static_assert(offsetof(RDisableRec, DisabledIOOutputs) == 56739);
static_assert(offsetof(RDisableRec, DisabledLoops) == 58791);
static_assert(offsetof(RDisableRec, DisabledZones) == 59819);
static_assert(offsetof(RDisableRec, DisabledLocalIO) == 63827);
static_assert(offsetof(RDisableRec, InputCount) == 66391);
static_assert(offsetof(RDisableRec, AbsentCount) == 66401);
static_assert(offsetof(RDisableRec, Deleted) == 66403);
static_assert(offsetof(RDisableRec, StartDay) == 66404);
static_assert(offsetof(RDisableRec, DelayMinutes) == 66428);
static_assert(sizeof(RDisable63204Rec) == 63204);
static_assert(offsetof(RDisable63204Rec, DisabledLocalIO) == 60627);
static_assert(offsetof(RDisable63204Rec, InputCount) == 63191);
static_assert(offsetof(RDisable63204Rec, Deleted) == 63203);
static_assert(sizeof(RDisable66404Rec) == 66404);

class TDisable : public TCETable<RDisableRec, TDisable> {
public:
    static void SetDefaults(RDisableRec& r);
    // Loops and zones are never searched.
    static bool HoldsMember(const RDisableRec& r, char kind, int32_t number);

    static bool Upgrade63204(const QString& fileName);
    static bool Upgrade66404(const QString& fileName);
    // "1.16" projects only, before Upgrade63204, on the 63204-byte records the file still holds.
    static bool ScaleZones(const QString& fileName);
};
