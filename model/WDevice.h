#pragma once
// The loop devices of every panel, held whole in memory and written back on save. Each device
// owns consecutive records of the sub-device table from its FirstSubDevice.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QString>

#include "model/WSubDev.h"
#include "model/WTable.h"

#pragma pack(push, 1)
struct RDeviceRec {
    uint16_t RecNo;
    uint16_t LoopKey;  // RecNo of the owning loop
    int16_t DeviceType;
    uint16_t Address;
    int32_t FirstSubDevice;  // record of sub-address 0; sub-address k is FirstSubDevice + k
    uint8_t HasBaseSounder;
    uint16_t BaseSounderRecNo;
    uint8_t Deleted;
    int32_t Reserved16[3];
    uint8_t Reserved28[3];
};

// The record of older projects, with a 16-bit first sub-device number.
struct RDeviceRec29 {
    uint16_t RecNo;
    uint16_t LoopKey;
    int16_t DeviceType;
    uint16_t Address;
    uint16_t FirstSubDevice;
    uint8_t HasBaseSounder;
    uint16_t BaseSounderRecNo;
    uint8_t Deleted;
    int32_t Reserved14[3];
    uint8_t Reserved26[3];
};
#pragma pack(pop)

static_assert(sizeof(RDeviceRec) == 31);
static_assert(offsetof(RDeviceRec, LoopKey) == 2);
static_assert(offsetof(RDeviceRec, DeviceType) == 4);
static_assert(offsetof(RDeviceRec, Address) == 6);
static_assert(offsetof(RDeviceRec, FirstSubDevice) == 8);
static_assert(offsetof(RDeviceRec, HasBaseSounder) == 12);
static_assert(offsetof(RDeviceRec, BaseSounderRecNo) == 13);
static_assert(offsetof(RDeviceRec, Deleted) == 15);
static_assert(offsetof(RDeviceRec, Reserved28) == 28);
static_assert(sizeof(RDeviceRec29) == 29);
static_assert(offsetof(RDeviceRec29, Deleted) == 13);
static_assert(offsetof(RDeviceRec29, Reserved26) == 26);

class TDevice : public TMemTable<RDeviceRec> {
public:
    static constexpr int DeviceCapacity = 65535;

    TDevice();
    ~TDevice() override;

    std::unique_ptr<TSubDevice> FSubDevices;

    bool CreateFile(const QString& DeviceFile, const QString& SubDeviceFile);
    bool OpenFile(const QString& DeviceFile, const QString& SubDeviceFile);
    void CloseFile();
    // With the sub-device table's.
    void ReleaseRecords();
    // Writes the device file when it changed, then saves the sub-device table.
    bool SaveFile();

    // A device and its points; the new device is current. False (nothing changed, the cursor as it
    // was) when either table is full.
    bool AppendRecord(int LoopKey, int DeviceType, int Address, int Zone, const QString& Location);
    // Gives the device another type and lays its points out again. False, with nothing changed,
    // when the device cannot be read, its points are missing, or the points a one-record device
    // needs for the new type find no room.
    bool ChangeType(int RecNo, int NewType);

    bool FindFirstOfLoop(int LoopKey);
    bool FindNextOfLoop(int LoopKey);
    bool FindAddress(int LoopKey, int Address);
    bool LocateAddress(int LoopKey, int Address);
    bool GotoRecord(int n);  // refuses a deleted device
    // As GotoRecord, deleted devices included.
    bool FirstRaw();
    bool NextRaw();
    bool GotoRaw(int n);
    void Delete();

    // Record of the device's sub-address 0 as stored in the array, or -1 when there is no such device.
    int FirstSubDeviceOf(int DeviceKey) const;

    static bool UpgradeSubDevices(const QString& SubDeviceFile);
    static bool Upgrade29(const QString& FileName);
    // Shifts stored device types past the types that later catalogues inserted; the three rules
    // run as three separate passes, oldest first.
    static bool RenumberTypes(const QString& FileName, bool SkipNodes, bool Step);
    static int RenumberedType(int DeviceType, bool SkipNodes, bool Step);

private:
    void AttachSubDevices();
};
