#pragma once
// Test modes: when the causes combine by the operator, the zones of the effect side go into test,
// silently or audibly, with or without their call points. File "Test.qdb".
#include <cstddef>
#include <cstdint>

#include "model/ShortString.h"
#include "model/WMemberList.h"

// The bits of a test mode's flags word, as the panel takes them.
constexpr int16_t TestFlagAudible = 0x08;
constexpr int16_t TestFlagIncludeCallPoints = 0x40;
constexpr int16_t TestFlagSendToNetwork = 0x80;

#pragma pack(push, 1)
struct RTestRec {
    uint16_t RecNo;
    ShortString<40> Name;
    TMemberList<int64_t, 2001> InputDevices;  // sub-device record numbers
    TMemberList<int32_t, 513> InputChannels;
    TMemberList<int32_t, 641> InputLocalIO;
    TMemberList<int32_t, 501> Reserved1;  // not used; carried over by the conversions
    TMemberList<double, 501> TestZones;   // zone numbers
    TMemberList<int32_t, 257> Reserved2;  // not used; the test editor keeps it empty
    int16_t InputCount;
    int16_t OutputCount;
    int16_t Operator;
    int16_t OutputType;  // 0 silent, 1 audible
    int16_t Flags;
    int16_t AbsentCount;
    uint8_t IncludeCallPoints;
    uint8_t Deleted;
    int32_t StartDay;
    int32_t StartHour;
    int32_t StartMinute;
    int32_t DurationHours;
    int32_t DurationMinutes;
    int32_t DelayHours;
    int32_t DelayMinutes;
    int32_t Reserved3;
    int32_t Reserved4;
};

// Older layouts, converted when an older project is opened: the current one up to the deleted
// flag, with 101 zone slots in the 24521-byte records and 501 in the 27721-byte ones.
template <int ZoneSlots>
struct RTestOldRec {
    uint16_t RecNo;
    ShortString<40> Name;
    TMemberList<int64_t, 2001> InputDevices;
    TMemberList<int32_t, 513> InputChannels;
    TMemberList<int32_t, 641> InputLocalIO;
    TMemberList<int32_t, 501> Reserved1;
    TMemberList<double, ZoneSlots> TestZones;
    TMemberList<int32_t, 257> Reserved2;
    int16_t InputCount;
    int16_t OutputCount;
    int16_t Operator;
    int16_t OutputType;
    int16_t Flags;
    uint8_t Unconverted[2];
    uint8_t IncludeCallPoints;
    uint8_t Deleted;
};
#pragma pack(pop)
using RTest24521Rec = RTestOldRec<101>;
using RTest27721Rec = RTestOldRec<501>;

static_assert(sizeof(RTestRec) == 27757);
static_assert(offsetof(RTestRec, InputChannels) == 16051);
static_assert(offsetof(RTestRec, InputLocalIO) == 18103);
static_assert(offsetof(RTestRec, Reserved1) == 20667);
static_assert(offsetof(RTestRec, TestZones) == 22671);
static_assert(offsetof(RTestRec, Reserved2) == 26679);
static_assert(offsetof(RTestRec, InputCount) == 27707);
static_assert(offsetof(RTestRec, OutputType) == 27713);
static_assert(offsetof(RTestRec, AbsentCount) == 27717);
static_assert(offsetof(RTestRec, IncludeCallPoints) == 27719);
static_assert(offsetof(RTestRec, Deleted) == 27720);
static_assert(offsetof(RTestRec, StartDay) == 27721);
static_assert(offsetof(RTestRec, DelayMinutes) == 27745);
static_assert(sizeof(RTest24521Rec) == 24521);
static_assert(offsetof(RTest24521Rec, Reserved2) == 23479);
static_assert(offsetof(RTest24521Rec, InputCount) == 24507);
static_assert(offsetof(RTest24521Rec, IncludeCallPoints) == 24519);
static_assert(sizeof(RTest27721Rec) == 27721);

class TTest : public TCETable<RTestRec, TTest> {
public:
    static void SetDefaults(RTestRec& r);
    // Zones are never searched.
    static bool HoldsMember(const RTestRec& r, char kind, int32_t number);

    static bool Upgrade24521(const QString& fileName);
    static bool Upgrade27721(const QString& fileName);
    // "1.16" projects only, before Upgrade24521, on the 24521-byte records the file still holds.
    static bool ScaleZones(const QString& fileName);
};
