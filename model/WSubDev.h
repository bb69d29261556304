#pragma once
// The points of every loop device: one record per sub-address. A device's points are consecutive
// records from its FirstSubDevice; the builder here lays them out from the device type.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

#include "model/ShortString.h"
#include "model/WTable.h"

#pragma pack(push, 1)
struct RSubDeviceRec {
    int32_t RecNo;
    uint16_t DeviceKey;  // RecNo of the owning device
    uint16_t Zone;
    int16_t SubAddress;  // 0 to 16
    ShortString<40> Location;
    uint16_t Kind;       // 0 None, 1 Common, 2 Sensor, 3 Call Point, 4 Base, 5 Input, 6 Output, 7 Sounder
    uint16_t InputAction;
    uint16_t InputActionMsg;
    uint16_t InputDelay;
    uint8_t FlashPollLed;
    uint8_t Latching;
    uint8_t OutputDelayBypass;
    uint8_t PreAlarm;
    uint8_t Evacuatable;
    uint8_t DefRingMode;
    uint8_t Silenceable;
    uint8_t PreAlarmOutput;
    uint8_t FaultOutput;
    uint8_t AlertAlarmOutput;
    uint8_t TechAlarmOutput;
    uint8_t SecurityAlarmOutput;
    uint8_t PulsedOutput;
    uint16_t Reserved72;
    float DelayStage1;   // also the first value of an analogue point
    float DelayStage2;   // also the second value of an analogue point
    uint16_t DaySensitivity;    // x100
    uint16_t NightSensitivity;  // x100
    uint16_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Deleted;
    uint16_t InputFlags;  // marks this program keeps for the point: see InputFlag below
    uint16_t OutputType;
    uint16_t Reserved97[3];
    uint8_t VerifyAlarm;
    uint8_t DayNight;
    uint8_t Resettable;
};

// The record of older projects, before the alert, technical and security alarm outputs.
struct RSubDeviceRec103 {
    uint8_t Head[68];  // RecNo to FaultOutput, laid out as in the current record
    uint8_t PulsedOutput;
    uint16_t Reserved;
    float DelayStage1;
    float DelayStage2;
    uint16_t Words[5];  // DaySensitivity to Data3
    uint8_t Deleted;
    uint16_t OutputType;
    uint16_t InputFlags;
    uint16_t Reserved94[3];
    uint8_t Tail[3];  // VerifyAlarm, DayNight, Resettable
};
#pragma pack(pop)

static_assert(sizeof(RSubDeviceRec) == 106);
static_assert(offsetof(RSubDeviceRec, DeviceKey) == 4);
static_assert(offsetof(RSubDeviceRec, SubAddress) == 8);
static_assert(offsetof(RSubDeviceRec, Location) == 10);
static_assert(offsetof(RSubDeviceRec, Kind) == 51);
static_assert(offsetof(RSubDeviceRec, FlashPollLed) == 59);
static_assert(offsetof(RSubDeviceRec, Evacuatable) == 63);
static_assert(offsetof(RSubDeviceRec, AlertAlarmOutput) == 68);
static_assert(offsetof(RSubDeviceRec, PulsedOutput) == 71);
static_assert(offsetof(RSubDeviceRec, DelayStage1) == 74);
static_assert(offsetof(RSubDeviceRec, DaySensitivity) == 82);
static_assert(offsetof(RSubDeviceRec, Data1) == 86);
static_assert(offsetof(RSubDeviceRec, Deleted) == 92);
static_assert(offsetof(RSubDeviceRec, InputFlags) == 93);
static_assert(offsetof(RSubDeviceRec, OutputType) == 95);
static_assert(offsetof(RSubDeviceRec, VerifyAlarm) == 103);
static_assert(offsetof(RSubDeviceRec, Resettable) == 105);
static_assert(sizeof(RSubDeviceRec103) == 103);
static_assert(offsetof(RSubDeviceRec103, DelayStage1) == 71);
static_assert(offsetof(RSubDeviceRec103, Deleted) == 89);
static_assert(offsetof(RSubDeviceRec103, InputFlags) == 92);
static_assert(offsetof(RSubDeviceRec103, Tail) == 100);

// Word 93 of a point, `InputFlags`: marks this program keeps for the point. No panel is sent
// them and no panel reports them:
// - GroupInput (bit 4, 16): the point is a group input, one whose device uses the second input
//   type. The group wizard offers only points so marked. A read marks each loop point a panel
//   reports as a group's member; the "AAF Input Module" layout marks its point.
// - KeptOutOfGroupLists (0x20): a marked point the group wizard does not offer.
// The same place of a panel's sub-address reply carries the part of the device the point is,
// which tells the panel's variant of a type; a read takes the device's type from that number and
// does not store it here, so that a read into the project keeps the marks.
namespace InputFlag {
inline constexpr uint16_t GroupInput = 0x10;
inline constexpr uint16_t KeptOutOfGroupLists = 0x20;
}  // namespace InputFlag

// A group input of any kind (the wizard counts these as the project's group inputs).
inline bool IsGroupInput(const RSubDeviceRec& point)
{
    return (point.InputFlags & InputFlag::GroupInput) != 0;
}
// A group input the group wizard offers.
inline bool IsOfferedAsGroupInput(const RSubDeviceRec& point)
{
    return (point.InputFlags & (InputFlag::GroupInput | InputFlag::KeptOutOfGroupLists)) == InputFlag::GroupInput;
}
// Marks a point a group holds, so that the group wizard offers it; true when that changed the mark.
inline bool MarkGroupInput(RSubDeviceRec& point)
{
    const uint16_t marked = uint16_t((point.InputFlags | InputFlag::GroupInput) & ~InputFlag::KeptOutOfGroupLists);
    if (marked == point.InputFlags)
        return false;
    point.InputFlags = marked;
    return true;
}

// Records a device owns: sub-addresses 0 to 16.
inline constexpr int SubAddressesPerDevice = 17;

// Types whose devices own the record of sub-address 0 only.
bool IsOneRecordType(int DeviceType);
// The kind a new device of the type gives its sub-address (0 for a sub-address it leaves empty).
int SubAddressKindOf(int DeviceType, int SubAddress);

class TDevice;

class TSubDevice : public TMemTable<RSubDeviceRec> {
public:
    // The owning device table, through which a device's points are found directly. A table
    // without one (an upgrade's) falls back to stepping from the current record or scanning.
    const TDevice* FDevices = nullptr;

    // Both take the capacity the memory-size setting gives now; CreateFile also resizes an array
    // that a table reused from an earlier project was given.
    bool CreateFile(const QString& FileName);
    bool OpenFile(const QString& FileName);
    void CloseFile();

    bool GotoRecord(int n);  // no deleted check
    // The device's live record of that sub-address becomes current.
    bool FindSubAddress(int DeviceKey, int SubAddress);
    // Room for the 17 records of one more device.
    bool HasRoom() const;

    // A new record at the end, with the defaults and the DeviceKey and Zone of the record that
    // was current (the builder appends a device's points one after the other); not posted.
    // False when the table is full.
    bool AppendRecord();
    void ClearRecord();

    // Appends the device's points and lays them out from the type. The record number of its
    // sub-address 0, or -1 (nothing appended) on failure.
    int AppendDevice(int DeviceKey, int DeviceType, const QString& Location, int Zone);
    // Lays out the device's points from the type: a new device's (IsNew) are appended after the
    // current record, which is its sub-address 0; an existing device's are rewritten in place.
    // False when a point could not be reached; the points before it are laid out.
    bool BuildSubDevices(int DeviceKey, int DeviceType, bool IsNew);
    // Sub-addresses First to 16 become empty points.
    bool SubDeviceFill(int DeviceKey, int First, bool IsNew);

    // The point presets of the builder; each fills the current record and posts it.
    void SetInput(int Kind, int Action, bool FlashPollLed, bool Latching, bool PulsedOutput, bool Silenceable,
                  bool DefRingMode, bool Evacuatable, int Code);
    void SetSensor(int Sensitivity, int Value, bool PreAlarm, bool FlashPollLed);
    void SetAnalogue(int Sensitivity, int Kind, int Value);

    // Gives a device that owns only its sub-address 0 the records of sub-addresses 1 to 16. They
    // go at the end, so no other device's records move: sub-address 0 moves with them (its old
    // record is flagged deleted) unless it already is the last record. The device's new first
    // record, or -1 when the table has no room (nothing changed).
    int ExtendDevice(int DeviceKey, int First);
    // Whether record First + k is the device's live sub-address k for every k below Count.
    bool OwnsRecords(int DeviceKey, int First, int Count) const;
    // Every live record the device owns from its first record, in sub-address order: a device
    // whose type was changed to a one-record type keeps the points it had, and they are its
    // members as much as sub-address 0 is.
    std::vector<int> OwnedRecords(int DeviceKey, int First) const;

    static bool Upgrade103(const QString& FileName);

private:
    bool IsPointOf(qint64 n, int DeviceKey, int SubAddress) const;
    bool MoveToSubAddress(int DeviceKey, int First, int SubAddress, bool IsNew);
    bool FillEmpty(int DeviceKey, int First, int From, bool IsNew);
};
