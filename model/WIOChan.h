#pragma once
// The channels of every I/O module, 16 per module, in IOChan.qdb. A channel lives as long as its
// module record: there is no deleted flag, and deleting a module leaves its channels in place.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QString>

#include "model/ShortString.h"
#include "model/WTable.h"

#pragma pack(push, 1)
struct RIOChannelRec {
    uint16_t RecNo;                // 0
    uint16_t ModuleKey;            // 2: RecNo of the owning module record
    uint16_t Zone;                 // 4: 0 (none) to 500
    ShortString<40> Location;      // 6
    uint16_t Number;               // 47: channel number on the module, 1 to 16
    uint8_t IsOutput;              // 49
    uint16_t InputAction;          // 50: on channel 1 of a type-16 module, the two mode bits
    uint16_t InputActionMsg;       // 52
    uint16_t InputDelay;           // 54: seconds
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
    float DelayStage1;             // 69
    float DelayStage2;             // 73: channel 1 of a 16-zone mimic, the address of the 8-zone mimic it follows
    uint8_t Reserved77;            // 77
    uint16_t ModuleSettings;       // 78: channel 1, mimic LED mode or the type-16 option bits
    uint16_t ModuleSettings2;      // 80: channel 1, further type-16 option bits
    uint16_t DischargeTime;        // 82: type 16, channel 1
    uint16_t ReleaseDelay;         // 84: type 16, channel 1
    uint16_t ReleaseTime;          // 86: type 16, channel 1
    uint8_t NoChannel;             // 88: the module type has no channel with this number
    uint8_t RepeaterFitted;        // 89: single-panel projects
    uint8_t Reserved90;            // 90
};

// The 88-byte channel record of older projects.
struct RIOChannelRec88 {
    uint16_t RecNo;                // 0
    uint16_t ModuleKey;            // 2
    uint16_t Zone;                 // 4
    ShortString<40> Location;      // 6
    uint16_t Number;               // 47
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
    uint8_t Reserved74;            // 74
    uint16_t ModuleSettings;       // 75
    uint16_t ModuleSettings2;      // 77
    uint16_t DischargeTime;        // 79
    uint16_t ReleaseDelay;         // 81
    uint16_t ReleaseTime;          // 83
    uint8_t Dropped85;             // 85: not carried over
    uint8_t RepeaterFitted;        // 86
    uint8_t Reserved87;            // 87
};
#pragma pack(pop)

static_assert(sizeof(RIOChannelRec) == 91);
static_assert(offsetof(RIOChannelRec, ModuleKey) == 2);
static_assert(offsetof(RIOChannelRec, Location) == 6);
static_assert(offsetof(RIOChannelRec, Number) == 47);
static_assert(offsetof(RIOChannelRec, IsOutput) == 49);
static_assert(offsetof(RIOChannelRec, AlertAlarmOutput) == 63);
static_assert(offsetof(RIOChannelRec, PulseTime) == 67);
static_assert(offsetof(RIOChannelRec, DelayStage2) == 73);
static_assert(offsetof(RIOChannelRec, ModuleSettings) == 78);
static_assert(offsetof(RIOChannelRec, NoChannel) == 88);
static_assert(offsetof(RIOChannelRec, Reserved90) == 90);
static_assert(sizeof(RIOChannelRec88) == 88);
static_assert(offsetof(RIOChannelRec88, BeamReset) == 63);
static_assert(offsetof(RIOChannelRec88, DelayStage1) == 66);
static_assert(offsetof(RIOChannelRec88, ModuleSettings) == 75);
static_assert(offsetof(RIOChannelRec88, RepeaterFitted) == 86);

// Channels and local I/O points carry the same settings block and grew by three bytes together:
// the alert flag was added (taking the evacuate setting, which used to cover both), the technical
// and security flags came new, and the fields from the beam reset on moved up by three. Bytes 0 to
// 62 lie where they did; the caller moves what follows the delay stages.
template <typename OldRec, typename NewRec>
void UpgradePointSettings(const OldRec& o, NewRec& n)
{
    static_assert(offsetof(OldRec, FaultOutput) == 62 && offsetof(NewRec, FaultOutput) == 62);
    std::memcpy(static_cast<void*>(&n), static_cast<const void*>(&o), offsetof(OldRec, FaultOutput) + 1);
    n.AlertAlarmOutput = o.Evacuatable;
    n.TechAlarmOutput = 0;
    n.SecurityAlarmOutput = 0;
    n.BeamReset = o.BeamReset;
    n.PulseTime = o.PulseTime;
    n.DelayStage1 = o.DelayStage1;
    n.DelayStage2 = o.DelayStage2;
}

class TIOChannel : public TFileTable<RIOChannelRec> {
public:
    static constexpr int ChannelsPerModule = 16;
    static constexpr int MaxZone = 500;

    bool CreateFile(const QString& channelFile) { return CreateOwnFile(channelFile); }
    bool OpenFile(const QString& channelFile) { return OpenOwnFile(channelFile); }
    void CloseFile() { CloseOwnFile(); }

    // A new channel starts zero-filled: callers that want defaults apply them afterwards
    // (ApplyTemplate). False when the record cannot be written.
    bool AppendRecord(uint16_t ModuleKey, const QString& Text, int Zone, int Number);

    bool GotoRecord(int n) { return GotoRecordAt(n, false); }
    bool FindFirstOfModule(uint16_t ModuleKey);
    bool FindNextOfModule(uint16_t ModuleKey);
    bool FindChannel(uint16_t ModuleKey, int Number);

    // Find the channel, give it the defaults of the module type and post it; a missing channel is
    // left alone and nothing is written.
    void SetInputDefaults(int ModuleType, uint16_t ModuleKey, int Number);
    void SetOutputDefaults(int ModuleType, uint16_t ModuleKey, int Number);
    // Lays out the 16 channels of the module that owns the current channel record.
    void ApplyTemplate(int ModuleType);
    // Lays out one channel of a module as the module type has it (Number 1 to 16).
    void ApplyTemplate(int ModuleType, uint16_t ModuleKey, int Number);
    void SetNameAndZone(uint16_t ModuleKey, int Number, int Zone, const QString& Text);

    // The zone board's channel captions; any other channel number leaves Text as it was.
    static void ZoneBoardChannelName(int Number, bool LongForm, QString& Text);
    // A zone outside 0 to 500 is stored as none.
    static uint16_t StoredZone(int Zone) { return Zone >= 0 && Zone <= MaxZone ? uint16_t(Zone) : 0; }

    static bool Upgrade88(const QString& channelFile);

private:
    bool ScanModule(int start, uint16_t ModuleKey);
};
