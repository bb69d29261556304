#pragma once
// Extinguishant areas: the inputs that start a release (loop devices, panel I/O points, I/O
// channels and groups) and the outputs it operates. Read from panels and kept; never sent back.
// File "Area.qdb".
#include <cstddef>
#include <cstdint>

#include "model/ShortString.h"
#include "model/WMemberList.h"

#pragma pack(push, 1)
struct RAreaRec {
    uint16_t RecNo;
    ShortString<40> Name;
    TMemberList<int32_t, 2001> InputDevices;  // sub-device record numbers
    TMemberList<int32_t, 641> InputLocalIO;
    TMemberList<int32_t, 2001> InputChannels;  // areas take up to 2000 channels a side
    TMemberList<int32_t, 501> ActionGroups;    // group record numbers
    TMemberList<int32_t, 2001> OutputDevices;
    TMemberList<int32_t, 641> OutputLocalIO;
    TMemberList<int32_t, 2001> OutputChannels;
    int16_t InputCount;
    int16_t OutputCount;
    int16_t Operator;
    int16_t OutputType;  // 1 when the area's hold input is fail-safe, else 0
    int16_t Flags;
    int16_t AbsentCount;
    uint8_t Deleted;
};
#pragma pack(pop)
static_assert(sizeof(RAreaRec) == 39204);
static_assert(offsetof(RAreaRec, InputLocalIO) == 8047);
static_assert(offsetof(RAreaRec, InputChannels) == 10611);
static_assert(offsetof(RAreaRec, ActionGroups) == 18615);
static_assert(offsetof(RAreaRec, OutputDevices) == 20619);
static_assert(offsetof(RAreaRec, OutputLocalIO) == 28623);
static_assert(offsetof(RAreaRec, OutputChannels) == 31187);
static_assert(offsetof(RAreaRec, InputCount) == 39191);
static_assert(offsetof(RAreaRec, OutputType) == 39197);
static_assert(offsetof(RAreaRec, Deleted) == 39203);

class TArea : public TCETable<RAreaRec, TArea> {
public:
    static void SetDefaults(RAreaRec& r);
    // Groups listed as inputs are never searched.
    static bool HoldsMember(const RAreaRec& r, char kind, int32_t number);
};
