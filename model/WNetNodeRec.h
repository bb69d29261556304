/*
 * Fixes the byte layout of one panel's settings, counters and power figures, so that the struct in
 * memory matches the record on disk. The fields hold all the data. The accessors below them are
 * other ways into the same bytes: a reference on a writable record, a copy on a const one. Several
 * bytes have two meanings, and nothing in the record's accessors checks which applies, so the
 * caller must know what kind of panel it holds. The asserts at the end stop a build in which a
 * checked field has moved.
 */
#pragma once
// The panel record as it lies in Node.qdb, 1155 bytes.
#include <cstddef>
#include <cstdint>

#include "model/ShortString.h"

// The alarm verification a new panel, and a panel record upgraded from an older file, holds; and
// the one an open's repair gives a value outside 5 to 60.
inline constexpr uint16_t NewPanelAlarmVerification = 1;
// The low end of the accepted range, so a repaired value passes the same test at the next open.
inline constexpr uint16_t RepairedAlarmVerification = 5;

#pragma pack(push, 1)
// Byte packing lets a double start at an odd offset such as 1093; normal alignment would insert
// padding and shift what follows. Fields cannot be reordered, resized or inserted without moving
// later ones away from the data in existing files.
struct RNodeRec {
    uint16_t RecNo;                  // 0
    ShortString<15> Name;            // 2
    ShortString<40> PanelText;       // 18
    uint16_t NodeNumber;             // 59
    char Protocol;                   // 61
    double ChangeTime;               // 62
    // Eight bytes a day: Monday's night start hour is [1][2], at 70 + 8 + 4 = 82.
    uint16_t DayNightTimes[7][4];    // 70: day start h, m, night start h, m; Sunday first
    uint16_t CalibrationHour;        // 126
    uint16_t CalibrationMinute;      // 128
    uint16_t DefaultVolume;          // 130
    uint16_t DefaultTone;            // 132
    uint16_t DefaultRingMode;        // 134
    ShortString<4> AccessCode2;      // 136
    ShortString<4> AccessCode3;      // 141
    uint8_t IntrinsicallySafe;       // 146
    uint16_t Pattern;                // 147
    uint16_t LoopCount;              // 149
    uint16_t IOModuleCount;          // 151
    int16_t PointCount;              // 153: signed, a damaged count may be negative
    uint16_t NetworkEvents[5][64];   // 155: process, display, log, print, buzzer; per node 1..64
    uint16_t ToneFire;               // 795
    uint16_t ToneEvacuate;           // 797
    uint16_t ToneAlert;              // 799
    uint16_t TonePreAlarm;           // 801
    uint16_t ToneTechAlarm;          // 803
    uint16_t ToneFault;              // 805
    uint16_t ToneSecurity;           // 807
    uint8_t Deleted;                 // 809
    ShortString<16> SiteNumber;      // 810
    uint16_t NumericAccessCode2;     // 827: zone indicator LED count
    // A first zone of 17 is stored as 16, so 0 stands for zone 1.
    uint16_t NumericAccessCode3;     // 829: first zone indicator zone less one
    uint16_t LoopOffset;             // 831
    uint16_t AlarmVerification;      // 833
    uint8_t ModemAttached;           // 835
    uint8_t DialerFitted;            // 836
    // On a single-loop panel this byte is read through SinglePanelProtocol19 instead, so check the
    // panel kind before taking it as a graphics flag.
    uint8_t GraphicsSystem;          // 837
    uint8_t LoopOffsetEnabled;       // 838
    ShortString<24> DialerPhone[4];  // 839
    uint8_t LineMonitor1;            // 939
    uint8_t LineMonitor2;            // 940
    ShortString<6> DialerAccount[4]; // 941
    uint8_t AccountContactId[4];     // 969
    // Account 3, group 5 falls at 5*2 + 4 = 14, byte 987, which is also HMMode: writing either one
    // changes the other.
    uint8_t DialerReportFlags[20];   // 973: account a, group g at 5(a-1)+(g-1); shared with panel options
    int32_t RingsBeforeAnswer;       // 993
    int32_t NetworkStartNode;        // 997
    int32_t NetworkEndNode;          // 1001
    uint8_t BackupReport[4];         // 1005: the first three shared with panel options
    uint8_t DaylightSaving[9];       // 1009
    // Holds the later fields at their offsets, so it must keep its 55 bytes.
    uint8_t Reserved1018[55];        // 1018
    char ReportByPoint;              // 1073
    ShortString<16> Reserved1074;    // 1074
    uint16_t ACFailDelay;            // 1091
    double VariantMarker;            // 1093
    // Three bytes give one bit for each hour; seven days take 21 bytes and end at 1122.
    uint8_t DayHours[7][3];          // 1101: 24-bit hour mask per day
    int32_t StandbyHours;            // 1122
    int32_t QuiescentAuxLoad;        // 1126
    int32_t AlarmAuxLoad;            // 1130
    int32_t DialerTestHour;          // 1134
    int32_t DialerTestMinute;        // 1138
    int32_t DialType;                // 1142
    uint8_t RecalcNeeded;            // 1146
    float StandbyCurrent;            // 1147
    float AlarmCurrent;              // 1151

    // Panel options kept in bytes the dialer flags also use; each editor reads its own meaning.
    uint8_t& VirtualNode() { return DialerReportFlags[0]; }              // 973
    uint8_t& DelaysActiveOnInit() { return DialerReportFlags[1]; }       // 974
    uint8_t& HideDisablementForDelays() { return DialerReportFlags[2]; } // 975
    uint8_t& MarineMode() { return DialerReportFlags[3]; }               // 976
    uint8_t& IgnoreGlobalCE() { return DialerReportFlags[4]; }           // 977
    uint8_t& MasterNode() { return DialerReportFlags[5]; }               // 978
    uint8_t& HMMode() { return DialerReportFlags[14]; }                  // 987
    uint8_t& ResoundOtherZone() { return DialerReportFlags[19]; }        // 992
    uint8_t& BypassDelays() { return BackupReport[0]; }                  // 1005
    uint8_t& DisplayInvert() { return BackupReport[1]; }                 // 1006
    uint8_t& ResoundSameZone() { return BackupReport[2]; }               // 1007
    // Tables count from 0 and nodes from 1: table 2 (log), node 3 is NetworkEvents[2][2], at 155 +
    // 256 + 4 = 415. Neither argument is checked, so the caller must keep them to 0..4 and 1..64.
    uint16_t& NetworkEvent(int table, int node) { return NetworkEvents[table][node - 1]; }
    // A single-loop panel keeps in the graphics byte whether it speaks line protocol 1.9 (1) or 1.8.
    uint8_t& SinglePanelProtocol19() { return GraphicsSystem; }  // 837
    // The const overloads repeat the indexes of the writable ones; change both together, or a
    // const record reads a different byte from the one written.
    uint8_t VirtualNode() const { return DialerReportFlags[0]; }
    uint8_t DelaysActiveOnInit() const { return DialerReportFlags[1]; }
    uint8_t HideDisablementForDelays() const { return DialerReportFlags[2]; }
    uint8_t MarineMode() const { return DialerReportFlags[3]; }
    uint8_t IgnoreGlobalCE() const { return DialerReportFlags[4]; }
    uint8_t MasterNode() const { return DialerReportFlags[5]; }
    uint8_t HMMode() const { return DialerReportFlags[14]; }
    uint8_t ResoundOtherZone() const { return DialerReportFlags[19]; }
    uint8_t BypassDelays() const { return BackupReport[0]; }
    uint8_t DisplayInvert() const { return BackupReport[1]; }
    uint8_t ResoundSameZone() const { return BackupReport[2]; }
    uint16_t NetworkEvent(int table, int node) const { return NetworkEvents[table][node - 1]; }
    uint8_t SinglePanelProtocol19() const { return GraphicsSystem; }
};
#pragma pack(pop)

// Size alone misses changes that cancel out: Pattern widened by two bytes and Reserved1018 cut by
// two still gives 1155, but PointCount would move to 155 and fail its own check.
static_assert(sizeof(RNodeRec) == 1155);
static_assert(offsetof(RNodeRec, NodeNumber) == 59);
static_assert(offsetof(RNodeRec, Protocol) == 61);
static_assert(offsetof(RNodeRec, DayNightTimes) == 70);
static_assert(offsetof(RNodeRec, AccessCode3) == 141);
static_assert(offsetof(RNodeRec, PointCount) == 153);
static_assert(offsetof(RNodeRec, NetworkEvents) == 155);
static_assert(offsetof(RNodeRec, ToneFire) == 795);
static_assert(offsetof(RNodeRec, Deleted) == 809);
static_assert(offsetof(RNodeRec, SiteNumber) == 810);
static_assert(offsetof(RNodeRec, DialerPhone) == 839);
static_assert(offsetof(RNodeRec, DialerAccount) == 941);
// The option accessors index from here, so a shift would move every option kept in these flags.
static_assert(offsetof(RNodeRec, DialerReportFlags) == 973);
static_assert(offsetof(RNodeRec, RingsBeforeAnswer) == 993);
static_assert(offsetof(RNodeRec, DaylightSaving) == 1009);
static_assert(offsetof(RNodeRec, ReportByPoint) == 1073);
static_assert(offsetof(RNodeRec, ACFailDelay) == 1091);
static_assert(offsetof(RNodeRec, VariantMarker) == 1093);
static_assert(offsetof(RNodeRec, DayHours) == 1101);
static_assert(offsetof(RNodeRec, StandbyHours) == 1122);
static_assert(offsetof(RNodeRec, RecalcNeeded) == 1146);
static_assert(offsetof(RNodeRec, StandbyCurrent) == 1147);
// The last field: 1151 plus a four-byte float ends at 1155, leaving no tail padding.
static_assert(offsetof(RNodeRec, AlarmCurrent) == 1151);
