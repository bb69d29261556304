#pragma once
// The panels' own inputs and outputs, 25 points per panel (local I/O types 0 to 24), in LIO.qdb.
// The points live as long as their panel record: there is no deleted flag.
#include <array>
#include <cstddef>
#include <cstdint>

#include <QString>

#include "model/ShortString.h"
#include "model/WIOChan.h"
#include "model/WTable.h"

#pragma pack(push, 1)
struct RLocalIORec {
    uint16_t RecNo;                // 0
    uint16_t NodeKey;              // 2: RecNo of the owning panel record
    uint16_t Zone;                 // 4: 0 none
    ShortString<40> Location;      // 6
    uint16_t LIOType;              // 47: 0 to 9 inputs, 10 to 24 outputs
    uint8_t IsOutput;              // 49
    uint16_t InputAction;          // 50
    uint16_t InputActionMsg;       // 52
    uint16_t InputDelay;           // 54
    uint8_t Latching;              // 56
    uint8_t OutputDelayBypass;     // 57
    uint8_t Evacuatable;           // 58
    uint8_t DefRingMode;           // 59
    uint8_t Silenceable;           // 60
    uint8_t PreAlarmOutput;        // 61
    uint8_t FaultOutput;           // 62
    uint8_t AlertAlarmOutput;      // 63
    uint8_t TechAlarmOutput;       // 64
    uint8_t SecurityAlarmOutput;   // 65
    uint8_t BeamReset;             // 66
    uint16_t PulseTime;            // 67
    float DelayStage1;             // 69: minutes when OutputType is 0, seconds otherwise
    float DelayStage2;             // 73: same units
    uint16_t LedColour;            // 77: LED outputs (types 22 to 24)
    uint8_t Reserved79;            // 79
    uint16_t Reserved80;           // 80
    uint16_t OutputType;           // 82: 0 Normal, 1 AAF
    uint16_t Reserved84;           // 84
    uint16_t MaxZoneLeds;          // 86: the panel's first point only: zone indicator LEDs
    uint16_t ZoneLedOffset;        // 88: the panel's first point only: zone indicator offset
    uint8_t ReportFailureDelayed;  // 90: type 17
    uint8_t Reserved91;            // 91
    uint8_t Resettable;            // 92: single-panel projects
};

// The 90-byte point record of older projects.
struct RLocalIORec90 {
    uint16_t RecNo;                // 0
    uint16_t NodeKey;              // 2
    uint16_t Zone;                 // 4
    ShortString<40> Location;      // 6
    uint16_t LIOType;              // 47
    uint8_t IsOutput;              // 49
    uint16_t InputAction;          // 50
    uint16_t InputActionMsg;       // 52
    uint16_t InputDelay;           // 54
    uint8_t Latching;              // 56
    uint8_t OutputDelayBypass;     // 57
    uint8_t Evacuatable;           // 58
    uint8_t DefRingMode;           // 59
    uint8_t Silenceable;           // 60
    uint8_t PreAlarmOutput;        // 61
    uint8_t FaultOutput;           // 62
    uint8_t BeamReset;             // 63
    uint16_t PulseTime;            // 64
    float DelayStage1;             // 66
    float DelayStage2;             // 70
    uint16_t LedColour;            // 74
    uint8_t Reserved76;            // 76
    uint16_t Words77[5];           // 77: now at 80 to 89
    uint8_t Bytes87[3];            // 87: now at 90 to 92
};
#pragma pack(pop)

static_assert(sizeof(RLocalIORec) == 93);
static_assert(offsetof(RLocalIORec, NodeKey) == 2);
static_assert(offsetof(RLocalIORec, Location) == 6);
static_assert(offsetof(RLocalIORec, LIOType) == 47);
static_assert(offsetof(RLocalIORec, IsOutput) == 49);
static_assert(offsetof(RLocalIORec, AlertAlarmOutput) == 63);
static_assert(offsetof(RLocalIORec, DelayStage2) == 73);
static_assert(offsetof(RLocalIORec, LedColour) == 77);
static_assert(offsetof(RLocalIORec, OutputType) == 82);
static_assert(offsetof(RLocalIORec, MaxZoneLeds) == 86);
static_assert(offsetof(RLocalIORec, ReportFailureDelayed) == 90);
static_assert(offsetof(RLocalIORec, Resettable) == 92);
static_assert(sizeof(RLocalIORec90) == 90);
static_assert(offsetof(RLocalIORec90, LedColour) == 74);
static_assert(offsetof(RLocalIORec90, Words77) == 77);
static_assert(offsetof(RLocalIORec90, Bytes87) == 87);

inline constexpr int LocalIOPointsPerPanel = 25;
// Local I/O types 0 to 9 are the inputs; output n is type FirstLocalOutputType + n.
inline constexpr int FirstLocalOutputType = 10;

// Captions of the points of single-panel projects, by local I/O type 0 to 23.
inline constexpr std::array<const char*, 24> LocalOutputNames = {
    "Output 01", "Output 02", "Output 03", "Output 04", "Output 05", "Output 06", "Output 07", "Output 08",
    "Output 09", "Output 10", "Output 11", "Output 12", "Output 13", "Output 14", "Output 15", "Output 16",
    "Output 17", "Output 18", "Output 19", "Output 20", "Output 21", "Output 22", "Output 23", "Output 24"};

class TLocalIO : public TFileTable<RLocalIORec> {
public:
    bool CreateFile(const QString& localIOFile) { return CreateOwnFile(localIOFile); }
    bool OpenFile(const QString& localIOFile) { return OpenOwnFile(localIOFile); }
    void CloseFile() { CloseOwnFile(); }

    // Appends a point of type LIOType for the panel NodeKey with its defaults. The last argument
    // is passed by the panel table and not used here.
    bool AppendRecord(int LIOType, uint16_t NodeKey, bool SinglePanel, bool Variant, bool Unused = false);

    bool GotoRecord(int n) { return GotoRecordAt(n, false); }
    bool FindFirstOfNode(uint16_t NodeKey);
    bool FindNextOfNode(uint16_t NodeKey);
    bool FindType(uint16_t NodeKey, int LIOType);

    // The output settings used with an extinguishing module, on six of the panel's points.
    void SetExtinguishingDefaults(uint16_t NodeKey);

    static bool Upgrade90(const QString& localIOFile);

private:
    bool ScanNode(int start, uint16_t NodeKey);
};
