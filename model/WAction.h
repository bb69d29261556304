#pragma once
// Actions: the main cause-and-effect entries. When the causes combine by the operator, the effects
// operate in the output mode, optionally delayed and for a duration. File "Action.qdb".
#include <cstddef>
#include <cstdint>

#include "model/ShortString.h"
#include "model/WMemberList.h"

#pragma pack(push, 1)
struct RActionRec {
    uint16_t RecNo;
    ShortString<40> Name;
    TMemberList<int32_t, 2001> InputDevices;  // sub-device record numbers
    TMemberList<int32_t, 513> InputChannels;  // I/O channel record numbers
    TZoneWordList<501> InputZones;            // node * 512 + zone, or the plain zone
    TMemberList<int32_t, 641> InputLocalIO;   // local I/O record numbers
    TMemberList<int16_t, 257> Reserved1;
    TMemberList<int16_t, 65> Reserved2;
    TMemberList<int32_t, 2001> OutputDevices;
    TMemberList<int32_t, 513> OutputChannels;
    TZoneWordList<501> OutputZones;
    TMemberList<int32_t, 641> OutputLocalIO;
    int16_t InputCount;
    int16_t OutputCount;
    int16_t Operator;
    int16_t OutputType;  // OutputModeIntermittent, OutputModeContinuous or OutputModeMarch
    int16_t Flags;
    int16_t AbsentCount;
    uint8_t Deleted;
    int32_t GroupRef;  // record number of the group that is a cause; -1 none
    int32_t StartDay;
    int32_t StartHour;
    int32_t StartMinute;
    // Duration first, then delay, each in hours and minutes: the sender reads them in this order.
    int32_t DurationHours;
    int32_t DurationMinutes;
    int32_t DelayHours;
    int32_t DelayMinutes;
    int32_t Tone;  // position in the tone list
    int32_t InputZoneFrom;  // 0: individual zones
    int32_t InputZoneTo;
    int32_t DeviceFilter;
    int32_t OutputZoneFrom;
    int32_t OutputZoneTo;
    int32_t Reserved3;
};

// Older layouts, converted when an older project is opened. They differ only in the number of
// zone slots: 101 in the 44924-byte records, 501 in the 51324-byte ones.
template <int ZoneSlots>
struct RActionOldRec {
    uint16_t RecNo;
    ShortString<40> Name;
    TMemberList<int64_t, 2001> InputDevices;
    TMemberList<int32_t, 513> InputChannels;
    TMemberList<double, ZoneSlots> InputZones;
    TMemberList<int32_t, 641> InputLocalIO;
    uint8_t Unconverted1[2004];
    TMemberList<int64_t, 2001> OutputDevices;
    TMemberList<int32_t, 513> OutputChannels;
    TMemberList<double, ZoneSlots> OutputZones;
    TMemberList<int32_t, 641> OutputLocalIO;
    int16_t InputCount;
    int16_t OutputCount;
    int16_t Operator;
    int16_t OutputType;
    int16_t Flags;
    uint8_t Unconverted2[2];
    uint8_t Deleted;
};
#pragma pack(pop)
using RAction44924Rec = RActionOldRec<101>;
using RAction51324Rec = RActionOldRec<501>;

static_assert(sizeof(RActionRec) == 28004);
static_assert(offsetof(RActionRec, InputDevices) == 43);
static_assert(offsetof(RActionRec, InputChannels) == 8047);
static_assert(offsetof(RActionRec, InputZones) == 10099);
static_assert(offsetof(RActionRec, InputLocalIO) == 11101);
static_assert(offsetof(RActionRec, Reserved1) == 13665);
static_assert(offsetof(RActionRec, Reserved2) == 14179);
static_assert(offsetof(RActionRec, OutputDevices) == 14309);
static_assert(offsetof(RActionRec, OutputChannels) == 22313);
static_assert(offsetof(RActionRec, OutputZones) == 24365);
static_assert(offsetof(RActionRec, OutputLocalIO) == 25367);
static_assert(offsetof(RActionRec, InputCount) == 27931);
static_assert(offsetof(RActionRec, OutputType) == 27937);
static_assert(offsetof(RActionRec, Flags) == 27939);
static_assert(offsetof(RActionRec, Deleted) == 27943);
static_assert(offsetof(RActionRec, GroupRef) == 27944);
static_assert(offsetof(RActionRec, DurationHours) == 27960);
static_assert(offsetof(RActionRec, DelayHours) == 27968);
static_assert(offsetof(RActionRec, Tone) == 27976);
static_assert(offsetof(RActionRec, InputZoneFrom) == 27980);
static_assert(offsetof(RActionRec, DeviceFilter) == 27988);
static_assert(offsetof(RActionRec, OutputZoneTo) == 27996);

static_assert(sizeof(RAction44924Rec) == 44924);
static_assert(offsetof(RAction44924Rec, InputZones) == 18103);
static_assert(offsetof(RAction44924Rec, InputLocalIO) == 18911);
static_assert(offsetof(RAction44924Rec, OutputDevices) == 23479);
static_assert(offsetof(RAction44924Rec, OutputZones) == 41539);
static_assert(offsetof(RAction44924Rec, InputCount) == 44911);
static_assert(offsetof(RAction44924Rec, Deleted) == 44923);
static_assert(sizeof(RAction51324Rec) == 51324);
static_assert(offsetof(RAction51324Rec, InputLocalIO) == 22111);
static_assert(offsetof(RAction51324Rec, OutputDevices) == 26679);
static_assert(offsetof(RAction51324Rec, OutputZones) == 44739);
static_assert(offsetof(RAction51324Rec, OutputLocalIO) == 48747);
static_assert(offsetof(RAction51324Rec, InputCount) == 51311);
static_assert(offsetof(RAction51324Rec, Deleted) == 51323);

class TWAction : public TCETable<RActionRec, TWAction> {
public:
    static void SetDefaults(RActionRec& r);
    // "y" names the group cause; zones are never searched.
    static bool HoldsMember(const RActionRec& r, char kind, int32_t number);

    // Convert a file of 44924- or 51324-byte records to the current layout.
    static bool Upgrade44924(const QString& fileName);
    static bool Upgrade51324(const QString& fileName);
    // "1.16" projects only, before Upgrade44924: turns node.zone values into zone numbers in the
    // 44924-byte records the file still holds.
    static bool ScaleZones(const QString& fileName);
};
