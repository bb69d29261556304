#include "model/WLocalIO.h"

#include "model/unBaseConsts.h"

namespace {

void SetAction(RLocalIORec& r, uint16_t action, uint16_t message)
{
    r.InputAction = action;
    r.InputActionMsg = message;
}

// The network panel's defaults by local I/O type, on a record already holding the common ones.
void TypeDefaults(RLocalIORec& r, int type, bool variant)
{
    switch (type) {
    case 0: SetAction(r, 2, 2); break;
    case 1: SetAction(r, 9, 9); break;
    case 2: SetAction(r, 6, 6); break;
    case 3: SetAction(r, 5, 5); break;
    case 4: SetAction(r, 8, 0); break;
    case 8:
        // A variant panel's first function input evacuates.
        if (variant) {
            SetAction(r, 5, 5);
            r.Latching = 1;
            r.Evacuatable = 1;
        }
        break;
    case 10: case 11: case 12: case 13: case 17:
        r.IsOutput = 1;
        SetAction(r, 0, 0);
        r.DefRingMode = 1;
        r.Silenceable = 1;
        r.Evacuatable = 1;
        r.AlertAlarmOutput = 1;
        break;
    case 14: case 15:
        r.IsOutput = 1;
        SetAction(r, 0, 0);
        break;
    case 16: case 18:
        r.IsOutput = 1;
        SetAction(r, 0, 0);
        r.DefRingMode = 1;
        r.Evacuatable = 1;
        break;
    case 19:
        r.IsOutput = 1;  // keeps the transparent action
        break;
    case 20: case 21:
        r.IsOutput = 1;
        SetAction(r, 0, 0);
        r.FaultOutput = 1;
        break;
    case 22: case 23: case 24:
        r.IsOutput = 1;
        SetAction(r, 0, 0);
        r.LedColour = 1;
        break;
    default:  // 5, 6, 7, 9 and unknown types keep the common defaults
        break;
    }
}

struct ExtinguishingOutput {
    int Type;
    uint16_t OutputType;
    uint8_t RLocalIORec::*Flag;
};

// In the order they are set.
constexpr ExtinguishingOutput ExtinguishingOutputs[] = {
    {16, 1, &RLocalIORec::DefRingMode},       // Fire Contact
    {17, 1, &RLocalIORec::Evacuatable},       // Alarm Contact
    {10, 1, &RLocalIORec::AlertAlarmOutput},  // Sounder Circuit 1
    {11, 1, &RLocalIORec::PreAlarmOutput},    // Sounder Circuit 2
    {19, 1, &RLocalIORec::TechAlarmOutput},   // Extinguishant
    {20, 0, &RLocalIORec::FaultOutput},       // Fault Contact
};

}  // namespace

bool TLocalIO::AppendRecord(int LIOType, uint16_t NodeKey, bool SinglePanel, bool Variant, bool /*Unused*/)
{
    // The record starts zero-filled: zone, text, delays, flags and the panel-level words are all
    // none until set below.
    BeginAppend();
    FRecord.NodeKey = NodeKey;
    FRecord.LIOType = uint16_t(LIOType);
    SetAction(FRecord, uint16_t(InputActionTransparent), 0);

    if (SinglePanel) {
        // A single-panel project's points are all resettable outputs of zone 1.
        FRecord.IsOutput = 1;
        FRecord.Zone = 1;
        FRecord.Resettable = 1;
    } else {
        TypeDefaults(FRecord, LIOType, Variant);
    }
    return Post();
}

bool TLocalIO::ScanNode(int start, uint16_t NodeKey)
{
    return ScanFrom(start, false, [NodeKey](const RLocalIORec& r) { return r.NodeKey == NodeKey; });
}

bool TLocalIO::FindFirstOfNode(uint16_t NodeKey)
{
    return ScanNode(0, NodeKey);
}

bool TLocalIO::FindNextOfNode(uint16_t NodeKey)
{
    return ScanNode(FRecNo + 1, NodeKey);
}

bool TLocalIO::FindType(uint16_t NodeKey, int LIOType)
{
    return ScanFrom(0, false, [NodeKey, LIOType](const RLocalIORec& r) {
        return r.NodeKey == NodeKey && int(r.LIOType) == LIOType;
    });
}

void TLocalIO::SetExtinguishingDefaults(uint16_t NodeKey)
{
    for (const ExtinguishingOutput& o : ExtinguishingOutputs) {
        if (!FindType(NodeKey, o.Type))
            continue;
        FRecord.OutputType = o.OutputType;
        FRecord.DefRingMode = 0;
        FRecord.Evacuatable = 0;
        FRecord.AlertAlarmOutput = 0;
        FRecord.PreAlarmOutput = 0;
        FRecord.TechAlarmOutput = 0;
        FRecord.FaultOutput = 0;
        FRecord.SecurityAlarmOutput = 0;
        FRecord.*o.Flag = 1;
        Post();
    }
}

bool TLocalIO::Upgrade90(const QString& localIOFile)
{
    return UpgradeRecords<RLocalIORec90, RLocalIORec>(localIOFile, [](const RLocalIORec90& o, RLocalIORec& n, int) {
        UpgradePointSettings(o, n);
        // Only message numbers up to 10 are carried over; compared signed, as the field was read then.
        n.InputActionMsg = int16_t(o.InputActionMsg) <= 10 ? o.InputActionMsg : 0;
        n.LedColour = o.LedColour;
        n.Reserved79 = o.Reserved76;
        n.Reserved80 = o.Words77[0];
        n.OutputType = o.Words77[1];
        n.Reserved84 = o.Words77[2];
        n.MaxZoneLeds = o.Words77[3];
        n.ZoneLedOffset = o.Words77[4];
        n.ReportFailureDelayed = o.Bytes87[0];
        n.Reserved91 = o.Bytes87[1];
        n.Resettable = o.Bytes87[2];
    });
}
