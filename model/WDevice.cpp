/*
 * Keeps the device table and the sub-device table it owns in step: creating, opening, closing,
 * releasing and saving act on both. Appending or retyping a device also lays out its points in the
 * sub-device table and stores where they start in FirstSubDevice. Searches and gotos move one
 * cursor, FRecNo with its record in FRecord, and edits go into FRecord before Post. The static
 * upgrades work on a named file and use neither the cursor nor the tables held here.
 */
#include "model/WDevice.h"

#include <cstring>

#include "model/RecordFile.h"

TDevice::TDevice() = default;
TDevice::~TDevice() = default;

// Points the sub-device table back at this one. FSubDevices must already exist, so this runs after
// each make_unique.
void TDevice::AttachSubDevices()
{
    FSubDevices->FDevices = this;
}

// Both files are tried even when the first fails, so a false result can leave one of them created.
// An earlier sub-device table is destroyed here, and pointers to it die with it.
bool TDevice::CreateFile(const QString& DeviceFile, const QString& SubDeviceFile)
{
    const bool own = CreateOwnFile(DeviceFile, DeviceCapacity);
    FSubDevices = std::make_unique<TSubDevice>();
    AttachSubDevices();
    const bool subs = FSubDevices->CreateFile(SubDeviceFile);
    return own && subs;
}

bool TDevice::OpenFile(const QString& DeviceFile, const QString& SubDeviceFile)
{
    const bool own = OpenOwnFile(DeviceFile, DeviceCapacity);
    // A table from an earlier open or create is kept, so pointers to it stay valid across a
    // reopen.
    if (!FSubDevices) {
        FSubDevices = std::make_unique<TSubDevice>();
        AttachSubDevices();
    }
    const bool subs = FSubDevices->OpenFile(SubDeviceFile);
    return own && subs;
}

void TDevice::CloseFile()
{
    if (FSubDevices)
        FSubDevices->CloseFile();
    CloseOwnFile();
}

void TDevice::ReleaseRecords()
{
    if (FSubDevices)
        FSubDevices->ReleaseRecords();
    TMemTable::ReleaseRecords();
}

bool TDevice::SaveFile()
{
    const bool own = TMemTable::SaveFile();
    const bool subs = !FSubDevices || FSubDevices->SaveFile();
    return own && subs;
}

bool TDevice::AppendRecord(int LoopKey, int DeviceType, int Address, int Zone, const QString& Location)
{
    // Room in both tables is checked before the cursor moves, so a full table needs no rollback.
    if (FCount >= DeviceCapacity || !FSubDevices || !FSubDevices->HasRoom())
        return false;
    const int savedRecNo = FRecNo;
    const RDeviceRec saved = FRecord;
    if (!BeginAppend())
        return false;
    FRecord.LoopKey = uint16_t(LoopKey);
    FRecord.DeviceType = int16_t(DeviceType);
    FRecord.Address = uint16_t(Address);
    // The points need the new device's number, which is known only after BeginAppend, and their
    // first record number must be in FRecord before Post.
    const int first = FSubDevices->AppendDevice(FRecNo, DeviceType, Location, Zone);
    if (first < 0) {
        CancelAppend();
        FRecNo = savedRecNo;
        FRecord = saved;
        return false;
    }
    FRecord.FirstSubDevice = first;
    Post();
    return true;
}

bool TDevice::ChangeType(int RecNo, int NewType)
{
    // Read afresh: the cursor may stand on the number without ever having read the record.
    if (!GotoRecord(RecNo) || !FSubDevices)
        return false;
    TSubDevice& subs = *FSubDevices;
    const int first = FRecord.FirstSubDevice;
    if (!subs.OwnsRecords(RecNo, first, 1))
        return false;
    if (!IsOneRecordType(NewType) && !subs.OwnsRecords(RecNo, first, SubAddressesPerDevice)) {
        // A device that was made with a one-record type has no records for sub-addresses 1 to 16.
        const int moved = subs.ExtendDevice(RecNo, first);
        // Leaves before FRecord is touched, so the device keeps its old type and first record.
        if (moved < 0)
            return false;
        FRecord.FirstSubDevice = moved;
    }
    FRecord.DeviceType = int16_t(NewType);
    Post();
    return subs.BuildSubDevices(RecNo, NewType, false);
}

bool TDevice::FindFirstOfLoop(int LoopKey)
{
    return ScanFrom(0, true, [LoopKey](const RDeviceRec& r) { return r.LoopKey == LoopKey; });
}

// Resumes just after the cursor, which must still stand on the previous match; another search or
// goto in between changes where the walk continues.
bool TDevice::FindNextOfLoop(int LoopKey)
{
    return ScanFrom(FRecNo + 1, true, [LoopKey](const RDeviceRec& r) { return r.LoopKey == LoopKey; });
}

bool TDevice::FindAddress(int LoopKey, int Address)
{
    return ScanFrom(0, true, [LoopKey, Address](const RDeviceRec& r) {
        return r.LoopKey == LoopKey && r.Address == Address;
    });
}

bool TDevice::LocateAddress(int LoopKey, int Address)
{
    const int savedRecNo = FRecNo;
    const RDeviceRec saved = FRecord;
    if (!FindAddress(LoopKey, Address))
        return false;
    // The device is read again by the number it carries.
    if (GotoRecord(FRecord.RecNo))
        return true;
    // FindAddress has already moved the cursor by now, so position and record are put back
    // together.
    FRecNo = savedRecNo;
    FRecord = saved;
    return false;
}

bool TDevice::GotoRecord(int n)
{
    return GotoRecordAt(n, true);
}

bool TDevice::FirstRaw()
{
    return GotoRecordAt(0, false);
}

bool TDevice::NextRaw()
{
    return GotoRecordAt(FRecNo + 1, false);
}

bool TDevice::GotoRaw(int n)
{
    return GotoRecordAt(n, false);
}

// Marks the current record but keeps its slot, so the numbers of later devices do not shift.
void TDevice::Delete()
{
    FRecord.Deleted = 1;
    Post();
}

// Reads the array directly and leaves the cursor alone. A deleted device still gives its stored
// number.
int TDevice::FirstSubDeviceOf(int DeviceKey) const
{
    if (DeviceKey < 0 || DeviceKey >= FCount)
        return -1;
    const int first = FRecords[DeviceKey].FirstSubDevice;
    return first < 0 ? -1 : first;
}

bool TDevice::UpgradeSubDevices(const QString& SubDeviceFile)
{
    return TSubDevice::Upgrade103(SubDeviceFile);
}

bool TDevice::Upgrade29(const QString& FileName)
{
    return UpgradeRecords<RDeviceRec29, RDeviceRec>(FileName, [](const RDeviceRec29& o, RDeviceRec& n, int) {
        n.RecNo = o.RecNo;
        n.LoopKey = o.LoopKey;
        n.DeviceType = o.DeviceType;
        n.Address = o.Address;
        n.FirstSubDevice = o.FirstSubDevice;  // zero-extended: numbers above 32767 stay positive
        n.HasBaseSounder = o.HasBaseSounder;
        n.BaseSounderRecNo = o.BaseSounderRecNo;
        n.Deleted = o.Deleted;
        // The reserved bytes keep their sizes but start at offset 16 instead of 14, because
        // FirstSubDevice grew from two bytes to four.
        std::memcpy(n.Reserved16, o.Reserved14, sizeof o.Reserved14);
        std::memcpy(n.Reserved28, o.Reserved26, sizeof o.Reserved26);
    });
}

// The thresholds test the stored type, not the shifted one. With both flags false 16 becomes 26;
// with SkipNodes alone 63 becomes 64; with both true 25 becomes 26, and 63 also moves by just one.
int TDevice::RenumberedType(int DeviceType, bool SkipNodes, bool Step)
{
    int type = DeviceType;
    if (!SkipNodes && DeviceType >= 16)
        type += 10;
    if (SkipNodes && !Step && DeviceType >= 63)
        type += 1;
    if (Step && DeviceType >= 25)
        type += 1;
    return type;
}

// A pass leaves no mark in the records, so running it twice shifts twice: 16 becomes 26, then 36.
bool TDevice::RenumberTypes(const QString& FileName, bool SkipNodes, bool Step)
{
    return UpgradeRecords<RDeviceRec, RDeviceRec>(FileName, [=](const RDeviceRec& o, RDeviceRec& n, int) {
        n = o;
        n.DeviceType = int16_t(RenumberedType(o.DeviceType, SkipNodes, Step));
    });
}
