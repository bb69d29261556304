/*
 * Stores the loops of the panels and passes device work on to the device table it owns. Adding or
 * removing a device touches both tables, and the loop's DeviceCount is kept in step with them.
 * Both operations move the loop cursor to the loop concerned. MaxAddress and MaxDevices read the
 * protocol letter of the current record, so a loop must be selected before they are called.
 */
#include "model/WLoop.h"

#include <algorithm>
#include <cstring>

#include "model/DeviceKinds.h"
#include "model/RecordFile.h"

// The letter is taken as typed: a lowercase one matches no protocol, and its limits are then 0.
TProtocolLetter::TProtocolLetter(const QString& text)
    : Letter(text.isEmpty() ? '\0' : text.at(0).toLatin1())
{
}

TLoop::TLoop() = default;
TLoop::~TLoop() = default;

bool TLoop::CreateFile(const QString& LoopFile, const QString& DeviceFile, const QString& SubDeviceFile)
{
    // The result is held back so that the device files are created even when the loop file fails.
    const bool own = CreateOwnFile(LoopFile);
    FDevices = std::make_unique<TDevice>();
    const bool devices = FDevices->CreateFile(DeviceFile, SubDeviceFile);
    return own && devices;
}

bool TLoop::OpenFile(const QString& LoopFile, const QString& DeviceFile, const QString& SubDeviceFile)
{
    const bool own = OpenOwnFile(LoopFile);
    if (!FDevices)
        FDevices = std::make_unique<TDevice>();
    const bool devices = FDevices->OpenFile(DeviceFile, SubDeviceFile);
    return own && devices;
}

void TLoop::CloseFile()
{
    if (FDevices)
        FDevices->CloseFile();
    CloseOwnFile();
}

bool TLoop::SaveFile()
{
    // Without a device table there is nothing to save, which counts as success.
    return !FDevices || FDevices->SaveFile();
}

bool TLoop::AppendRecord(uint16_t NodeKey, const QString& Name, TProtocolLetter Protocol, TLoopNumber LoopNumber)
{
    BeginAppend();
    FRecord.NodeKey = NodeKey;
    FRecord.LoopNumber = uint16_t(LoopNumber.Value);
    FRecord.Name = Name;
    FRecord.Protocol = Protocol.Letter;
    return Post();
}

bool TLoop::AddDevice(int LoopKey, int DeviceType, int Address, int Zone, const QString& Location)
{
    // The loop is read afresh, so the count goes to the loop the device is added to.
    if (!FDevices || !GotoRecord(LoopKey))
        return false;
    const int16_t count = FRecord.DeviceCount;
    // A negative stored count is treated as 0, so -3 becomes 1.
    FRecord.DeviceCount = int16_t((count < 0 ? 0 : count) + 1);
    Post();
    if (FDevices->AppendRecord(LoopKey, DeviceType, Address, Zone, Location))
        return true;
    // Puts back the value as read, even a negative one, not the new count less one.
    FRecord.DeviceCount = count;
    Post();
    return false;
}

bool TLoop::RemoveDevice(int DeviceRecNo)
{
    // Both records are reached before anything changes. This also leaves the device cursor on the
    // device that Delete acts on below.
    if (!FDevices || !FDevices->GotoRecord(DeviceRecNo) || !GotoRecord(FDevices->FRecord.LoopKey))
        return false;
    // A count already at 0 stays there instead of going negative.
    if (FRecord.DeviceCount > 0) {
        --FRecord.DeviceCount;
        Post();
    }
    FDevices->Delete();
    return true;
}

bool TLoop::FindFirstOfNode(int NodeKey)
{
    return ScanFrom(0, true, [NodeKey](const RLoopRec& r) { return r.NodeKey == NodeKey; });
}

bool TLoop::FindNextOfNode(int NodeKey)
{
    return ScanFrom(FRecNo + 1, true, [NodeKey](const RLoopRec& r) { return r.NodeKey == NodeKey; });
}

// Loop numbers start at 0, so the loop shown as "Loop 1" is found with 0.
bool TLoop::FindLoop(int NodeKey, int LoopNumber)
{
    return ScanFrom(0, true, [NodeKey, LoopNumber](const RLoopRec& r) {
        return r.NodeKey == NodeKey && r.LoopNumber == LoopNumber;
    });
}

bool TLoop::GotoRecord(int n)
{
    return GotoRecordAt(n, false);
}

int TLoop::MaxAddress() const
{
    return MaxAddressOf(FRecord.Protocol);
}

int TLoop::MaxAddressOf(char protocol)
{
    switch (protocol) {
    case 'A': return 126;
    case 'H': return 127;
    case 'U': return 240;
    default: return 0;
    }
}

int TLoop::HighestAddressOf(char protocol)
{
    const int own = MaxAddressOf(protocol);
    // An unknown letter must give 0, not the bare offset. For 'U', an offset above 14 would pass
    // 254 and is cut to it.
    return own == 0 ? 0 : std::min(own + BaseSounderOffset(protocol), 254);
}

// Not derivable by one rule from MaxAddress: 'A' and 'H' allow twice their highest address, 'U'
// exactly its own.
int TLoop::MaxDevices() const
{
    switch (FRecord.Protocol) {
    case 'A': return 252;
    case 'H': return 254;
    case 'U': return 240;
    default: return 0;
    }
}

bool TLoop::Upgrade51(const QString& FileName)
{
    return UpgradeRecords<RLoopRec51, RLoopRec>(FileName, [](const RLoopRec51& o, RLoopRec& n, int) {
        // The old 51 bytes match the new layout up to Deleted at offset 50, so the copy ends just
        // before SounderLoad.
        std::memcpy(&n, o.Bytes, sizeof o.Bytes);
    });
}
