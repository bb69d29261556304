/*
 * Decides what the sub-address records of a device hold, and appends, rewrites, finds and upgrades
 * those records. A static table gives device types their points, each a short run of steps;
 * BuildSubDevices takes them in order and ApplyPoint plays the steps onto the current record and
 * posts it. Lookups rely on a device's records being consecutive, with sub-address k at first
 * record + k. The methods share one cursor, FRecNo with its working copy FRecord, so edits must be
 * posted before the cursor moves on.
 */
#include "model/WSubDev.h"

#include <array>
#include <cstring>
#include <vector>

#include "model/RecordFile.h"
#include "model/WDevice.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

// Types outside 0 to 170 count as one-record types too. BuildSubDevices asks this after writing
// the layout's points, and a true answer stops it from adding empty records for the remaining
// sub-addresses.
bool IsOneRecordType(int DeviceType)
{
    switch (DeviceType) {
    case 32: case 87: case 88: case 89: case 95: case 96: case 100: case 108: case 117: case 131:
        return true;
    default:
        return DeviceType < 0 || DeviceType > 170;
    }
}

// ---------------------------------------------------------------------------------------------
// The layouts of the device types, one point per sub-address from 0. A point is a preset and the
// fields set after it; the sub-addresses after the last point are empty, except on one-record types.

namespace {

// The first three steps are presets that overwrite a whole group of fields, including the kind.
// Set changes a single field, so it has to come after the preset whose value it replaces.
enum class EStep : uint8_t { Input, Sensor, Analogue, Set };
enum class EField : uint8_t {
    OutputDelayBypass, FlashPollLed, AlertAlarmOutput, Resettable, DefRingMode, Evacuatable, Data1, DaySensitivity,
    InputFlags
};

// Input preset flags.
enum : int { fLatching = 1, fSilenceable = 2, fDefRingMode = 4, fEvacuatable = 8 };
constexpr int CatalogueKind = -1;  // the kind the catalogue gives the device type

// Input: kind, action, flags. Sensor: sensitivity, data value. Analogue: sensitivity, kind, value.
// Set: field, value.
struct RStep {
    // A, B and C change meaning with Op. For Set, A holds an EField cast to int, which ApplyPoint
    // casts back.
    EStep Op;
    int A = 0;
    int B = 0;
    int C = 0;
};

struct RPoint {
    std::vector<RStep> Steps;

    // Works on a copy, so a shared point can be extended without changing it: type 27 adds
    // FlashPollLed to callPoint, and type 0 still gets the plain callPoint.
    RPoint with(EField field, int value) const
    {
        RPoint p = *this;
        p.Steps.push_back({EStep::Set, int(field), value});
        return p;
    }
    // Joins two presets on the same sub-address. Type 103 runs an input preset and then an
    // analogue one on sub-address 0: the second decides the kind, while Resettable, which
    // SetAnalogue does not touch, keeps the 0 written by the first.
    RPoint then(const RPoint& next) const
    {
        RPoint p = *this;
        p.Steps.insert(p.Steps.end(), next.Steps.begin(), next.Steps.end());
        return p;
    }
};

RPoint In(int kind, int action, int flags) { return {{{EStep::Input, kind, action, flags}}}; }
// Keeps the catalogue's kind for the device type, whereas I() below forces an input. The second
// argument is a yes or no that becomes the fLatching bit, so T(1, 1) is action 1, latching.
RPoint T(int action, int latching) { return In(CatalogueKind, action, latching ? fLatching : 0); }
RPoint I(int action, int latching) { return In(DeviceKindInput, action, latching ? fLatching : 0); }
RPoint Out(int kind, int silenceable, int defRingMode, int evacuatable)
{
    return In(kind, 0, (silenceable ? fSilenceable : 0) | (defRingMode ? fDefRingMode : 0) | (evacuatable ? fEvacuatable : 0));
}
// The arguments are silenceable, default ring mode and evacuatable. O6(1, 1, 0) therefore sets the
// first two flags only, and SetInput then derives AlertAlarmOutput 0 from the missing third.
RPoint O6(int s, int d, int e) { return Out(DeviceKindOutput, s, d, e); }
RPoint O7(int s, int d, int e) { return Out(DeviceKindSounder, s, d, e); }
// Resettable has to be a separate step after the preset, because SetInput clears it.
RPoint R(int d) { return O6(0, d, 0).with(EField::Resettable, 1); }
RPoint S(int sensitivity, int value) { return {{{EStep::Sensor, sensitivity, value}}}; }
RPoint Analogue(int sensitivity, int kind, int value) { return {{{EStep::Analogue, sensitivity, kind, value}}}; }
RPoint A() { return Analogue(80, DeviceKindInput, 0); }

// One list of points serves all the types named beside it, so editing a row changes each of those
// types.
struct RLayout {
    std::vector<int> Types;
    std::vector<RPoint> Points;
};

// The position in a row is the sub-address. Type 5 has three points: 0 with the catalogue's kind
// and action 0, 1 as a latching input with action 1, and 2 as a non-latching input with action 2.
// Inserting a point in the middle shifts the later ones to other sub-addresses.
std::vector<RLayout> BuildLayouts()
{
    using F = EField;
    const RPoint callPoint = T(1, 1).with(F::OutputDelayBypass, 1);
    // Being evacuatable, the preset would leave AlertAlarmOutput at 1, so the extra step turns it
    // off again.
    const RPoint sensorOut = O6(0, 1, 1).with(F::AlertAlarmOutput, 0);
    return {
        {{0}, {callPoint}},
        {{1, 2, 3, 25}, {T(1, 1)}},
        {{4, 26}, {T(0, 0), I(1, 1), I(1, 1)}},
        {{5}, {T(0, 0), I(1, 1), I(2, 0)}},
        {{6, 7, 16, 52, 74, 75, 76, 77, 78, 81, 90, 97, 112, 114, 124, 129, 146, 147, 149}, {O7(1, 1, 1)}},
        {{8}, {T(0, 0), O6(1, 1, 1), O6(1, 1, 1), I(2, 0)}},
        {{9}, {T(0, 0), I(1, 0), I(2, 0), I(1, 0), I(2, 0), I(1, 0), I(2, 0), I(1, 0), I(2, 0),
               R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1)}},
        {{10}, {T(0, 0), R(1), R(1), I(2, 0)}},
        {{11, 125}, {S(300, 0)}},
        {{12, 80}, {S(6000, 0)}},
        {{13}, {S(28, 0)}},
        {{14, 167}, {S(400, 0)}},
        {{15}, {T(0, 0), R(1), I(2, 0)}},
        {{17}, {S(200, 0), sensorOut}},
        {{18, 33, 44, 53, 54, 68, 86, 94, 99, 122, 138, 139, 140, 141, 151}, {callPoint}},
        {{19, 105, 136}, {T(0, 0), O6(1, 1, 0).with(F::Data1, 2)}},
        {{20}, {T(0, 0).with(F::Resettable, 1), O6(1, 1, 1)}},
        {{21, 142, 143, 144, 145}, {T(0, 0), O6(0, 0, 0), O6(0, 0, 0)}},
        {{22, 135, 168}, {S(250, 0)}},
        {{23}, {S(135, 0)}},
        {{24}, {S(33, 0)}},
        {{27}, {callPoint.with(F::FlashPollLed, 1)}},
        {{28, 29, 30, 31, 63, 164}, {S(5500, 3).with(F::FlashPollLed, 1)}},
        {{34, 35, 36, 37, 38, 39, 40, 41, 42, 60, 62, 65, 66, 67, 73, 118, 119, 120, 121, 150, 152, 153, 160},
         {S(5500, 0)}},
        {{43, 45, 59, 70, 137, 161}, {T(0, 0), I(1, 1)}},
        {{46}, {T(0, 0), I(1, 1), O6(0, 0, 0)}},
        {{47, 48, 55}, {I(1, 1)}},
        {{49, 56, 123, 127, 163}, {O6(1, 1, 1)}},
        {{50, 69}, {T(0, 0), R(1)}},
        {{51}, {T(0, 0), R(1), I(1, 1), I(1, 1)}},
        {{162}, {T(0, 0).with(F::Data1, 2), R(1), I(1, 1), I(1, 1)}},
        {{57}, {T(0, 0), I(1, 1), R(1), I(1, 1), R(1), I(1, 1), R(1)}},
        {{58}, {T(0, 0), I(1, 1), R(1)}},
        {{61}, {T(0, 0), I(1, 1), I(1, 1), O6(1, 1, 1)}},
        {{64}, {T(0, 0), O6(0, 0, 0), I(1, 1), I(1, 1), R(0), R(0), I(1, 1)}},
        {{71, 72}, {O7(1, 1, 0).with(F::Data1, 2)}},
        {{79}, {T(0, 0), O6(0, 0, 0), I(17, 0), I(14, 0), R(0), R(0), I(13, 1)}},
        {{82}, {O6(1, 1, 0).with(F::Data1, 1)}},
        {{83, 84, 85, 93, 102, 106, 107, 109, 110, 111}, {S(4, 0), sensorOut}},
        {{87, 89, 95}, {T(1, 1)}},
        {{88}, {T(0, 1).with(F::DefRingMode, 1).with(F::Evacuatable, 1).with(F::AlertAlarmOutput, 0)}},
        {{91, 92}, {S(1, 0)}},
        {{96, 100}, {T(0, 1).with(F::DefRingMode, 1)}},
        {{98}, {T(0, 0)}},
        {{101}, {O7(1, 1, 1).with(F::AlertAlarmOutput, 0)}},
        {{103}, {T(0, 0).then(Analogue(160, DeviceKindCommon, 0)), A()}},
        {{104}, {T(0, 0).then(Analogue(160, DeviceKindCommon, 160)), A(), A()}},
        {{113, 130}, {O7(1, 1, 1), O7(1, 1, 1)}},
        {{115}, {T(0, 0).with(F::DaySensitivity, 7), In(DeviceKindOutput, 1, 0), I(1, 1), I(2, 0)}},
        {{116}, {O7(1, 1, 1).with(F::Data1, 0), O7(1, 1, 1).with(F::AlertAlarmOutput, 0)}},
        {{126, 128, 170}, {T(0, 0), I(1, 0), I(2, 0), I(1, 0), I(2, 0), R(1), R(1), R(1), R(1)}},
        {{132}, {T(3, 1).with(F::OutputDelayBypass, 1).with(F::Data1, 10)}},
        {{133}, {T(1, 1).with(F::OutputDelayBypass, 1).with(F::Data1, 11)}},
        {{134}, {T(4, 1).with(F::OutputDelayBypass, 1).with(F::Data1, 12)}},
        {{148}, {In(DeviceKindCommon, 0, 0), I(1, 1).with(F::Data1, 21), O6(0, 1, 1)}},
        {{154}, {O6(1, 1, 1).with(F::Data1, 0)}},
        {{155}, {O7(1, 1, 1).with(F::Data1, 1)}},
        {{156}, {In(DeviceKindCommon, 0, fLatching).with(F::Data1, 0)}},
        {{157, 169}, {In(DeviceKindCommon, 0, fLatching).with(F::Data1, 1)}},
        {{158}, {T(0, 0).with(F::Data1, 1), R(1), I(1, 1)}},
        {{159}, {T(0, 0).with(F::Data1, 0), O6(0, 1, 0), I(1, 1), I(1, 1), O6(0, 1, 0)}},
        {{165}, {T(4, 0).with(F::InputFlags, InputFlag::GroupInput)}},
        {{166}, {T(1, 0)}},
    };
}

// The points of a type, or none for the types whose layout changes nothing.
const std::vector<RPoint>* LayoutOf(int DeviceType)
{
    // Must be declared before byType, which keeps pointers into it. Both are built once, on the
    // first call, and the layouts are const afterwards, so the pointers stay valid for the life of
    // the program.
    static const std::vector<RLayout> layouts = BuildLayouts();
    // Holds one slot for each type from 0 to 170. A row with a higher type number needs a larger
    // array, since the fill loop below indexes it without a check.
    static const std::array<const std::vector<RPoint>*, 171> byType = [] {
        // Value-initialised to null, which is how a type without a row, such as 32, is told apart
        // from one with points.
        std::array<const std::vector<RPoint>*, 171> index{};
        // If a type stood in two rows, the later row would replace the earlier one here.
        for (const RLayout& layout : layouts)
            for (int type : layout.Types)
                index[size_t(type)] = &layout.Points;
        return index;
    }();
    if (DeviceType < 0 || DeviceType >= int(byType.size()))
        return nullptr;
    return byType[size_t(DeviceType)];
}

// Narrows the value to the field's width and changes only the record passed in; storing it is left
// to the Post at the end of ApplyPoint.
void SetField(RSubDeviceRec& r, EField field, int value)
{
    switch (field) {
    case EField::OutputDelayBypass: r.OutputDelayBypass = uint8_t(value); break;
    case EField::FlashPollLed: r.FlashPollLed = uint8_t(value); break;
    case EField::AlertAlarmOutput: r.AlertAlarmOutput = uint8_t(value); break;
    case EField::Resettable: r.Resettable = uint8_t(value); break;
    case EField::DefRingMode: r.DefRingMode = uint8_t(value); break;
    case EField::Evacuatable: r.Evacuatable = uint8_t(value); break;
    case EField::Data1: r.Data1 = uint16_t(value); break;
    case EField::DaySensitivity: r.DaySensitivity = uint16_t(value); break;
    case EField::InputFlags: r.InputFlags = uint16_t(value); break;
    }
}

int CatalogueKindOf(int DeviceType)
{
    RDeviceTemplateV2 entry;
    GetDeviceTemplate(DeviceType, entry);
    return entry.Kind;
}

// Fills the current record from the point and posts it.
void ApplyPoint(TSubDevice& table, const RPoint& point, int DeviceType)
{
    // Steps run strictly in order, so a later one wins wherever two write the same field.
    for (const RStep& step : point.Steps) {
        switch (step.Op) {
        case EStep::Input:
            // The int flags become bool parameters here, so fEvacuatable, which is 8, arrives as
            // true and is stored as 1. The device type is passed on because SetInput treats one
            // code specially.
            table.SetInput(step.A == CatalogueKind ? CatalogueKindOf(DeviceType) : step.A, step.B, false,
                           step.C & fLatching, false, step.C & fSilenceable, step.C & fDefRingMode,
                           step.C & fEvacuatable, DeviceType);
            break;
        case EStep::Sensor: table.SetSensor(step.A, step.B, true, false); break;
        case EStep::Analogue: table.SetAnalogue(step.A, step.B, step.C); break;
        case EStep::Set: SetField(table.FRecord, EField(step.A), step.B); break;
        }
    }
    // The presets post by themselves, but Set steps change only FRecord. Without this last Post
    // their values would be lost when the cursor moves.
    table.Post();
}

// Action messages above the twelfth follow the seven user messages.
uint16_t ActionMessageOf(int Action)
{
    // Action 12 gives message 12, while action 13 gives message 20, which leaves 13 to 19 to the
    // user messages.
    return uint16_t(Action >= 13 ? Action + 7 : Action);
}

}  // namespace

// Works out the kind from the layout alone, without touching the table or its cursor. It has to
// follow the same rules as ApplyPoint, so a new preset step must be added to both.
int SubAddressKindOf(int DeviceType, int SubAddress)
{
    const std::vector<RPoint>* points = LayoutOf(DeviceType);
    if (!points)
        return SubAddress == 0 ? CatalogueKindOf(DeviceType) : 0;
    // Sub-addresses past the last point get kind 0, matching what FillEmpty writes. For type 5
    // that means 3 and above.
    if (SubAddress < 0 || SubAddress >= int(points->size()))
        return 0;
    // The kind of the last preset of the point, as ApplyPoint leaves it.
    int kind = SubAddress == 0 ? CatalogueKindOf(DeviceType) : 0;
    // Type 103 at sub-address 0 starts with the catalogue's kind and ends as DeviceKindCommon,
    // because its analogue preset comes last.
    for (const RStep& step : (*points)[size_t(SubAddress)].Steps) {
        switch (step.Op) {
        case EStep::Input: kind = step.A == CatalogueKind ? CatalogueKindOf(DeviceType) : step.A; break;
        case EStep::Sensor: kind = DeviceKindSensor; break;
        case EStep::Analogue: kind = step.B; break;
        case EStep::Set: break;
        }
    }
    return kind;
}

// ---------------------------------------------------------------------------------------------

bool TSubDevice::CreateFile(const QString& FileName)
{
    Reallocate(int(SubDeviceCapacity()));
    return CreateOwnFile(FileName, FCapacity);
}

bool TSubDevice::OpenFile(const QString& FileName)
{
    return OpenOwnFile(FileName, int(SubDeviceCapacity()));
}

void TSubDevice::CloseFile()
{
    CloseOwnFile();
}

bool TSubDevice::GotoRecord(int n)
{
    return GotoRecordAt(n, false);
}

// Reads the record array directly, so neither the cursor nor unposted edits in FRecord are
// disturbed. The 64-bit index lets callers add an offset to a record number without int overflow;
// out-of-range indexes and flagged records simply do not match.
bool TSubDevice::IsPointOf(qint64 n, int DeviceKey, int SubAddress) const
{
    if (n < 0 || n >= FCount)
        return false;
    const RSubDeviceRec& r = FRecords[n];
    return r.DeviceKey == DeviceKey && r.SubAddress == SubAddress && r.Deleted == 0;
}

// True only if sub-addresses 0 to Count - 1 lie in consecutive records from First, all live and of
// this device. A Count of 0 is trivially true.
bool TSubDevice::OwnsRecords(int DeviceKey, int First, int Count) const
{
    for (int k = 0; k < Count; ++k)
        if (!IsPointOf(qint64(First) + k, DeviceKey, k))
            return false;
    return true;
}

// Unlike OwnsRecords, this tolerates gaps: records that are missing, flagged or another device's
// are skipped, and the rest are returned in ascending order.
std::vector<int> TSubDevice::OwnedRecords(int DeviceKey, int First) const
{
    std::vector<int> owned;
    for (int k = 0; k < SubAddressesPerDevice; ++k)
        if (IsPointOf(qint64(First) + k, DeviceKey, k))
            owned.push_back(First + k);
    return owned;
}

// Makes the wanted sub-address current. The start of the device comes from the device table if
// there is one, otherwise from the current record if it belongs to the device, and only failing
// both is the table scanned from the start. When the start is known, a failed match leaves the
// cursor where it was.
bool TSubDevice::FindSubAddress(int DeviceKey, int SubAddress)
{
    if (SubAddress < 0 || SubAddress >= SubAddressesPerDevice)
        return false;
    // With record 42 current at sub-address 2, the device starts at 40, so sub-address 5 is looked
    // for at record 45.
    qint64 first;
    if (FDevices)
        first = FDevices->FirstSubDeviceOf(DeviceKey);
    else if (IsPointOf(FRecNo, DeviceKey, FRecord.SubAddress))
        first = FRecNo - FRecord.SubAddress;
    else
        return ScanFrom(0, true, [DeviceKey, SubAddress](const RSubDeviceRec& r) {
            return r.DeviceKey == DeviceKey && r.SubAddress == SubAddress;
        });
    // The device keeps that sub-address in one known record: only that one is looked at.
    return first >= 0 && IsPointOf(first + SubAddress, DeviceKey, SubAddress) && GotoRecord(int(first + SubAddress));
}

bool TSubDevice::HasRoom() const
{
    // Asks for space for a full set of sub-addresses, even though a one-record type would need
    // less. The sum is made in 64 bits so that it cannot overflow.
    return qint64(FCount) + SubAddressesPerDevice <= FCapacity;
}

bool TSubDevice::AppendRecord()
{
    // The new record inherits the device and zone of the record that was current. The loops that
    // add further sub-addresses depend on this, as they set neither themselves.
    const uint16_t deviceKey = FRecord.DeviceKey;
    const uint16_t zone = FRecord.Zone;
    if (!BeginAppend())
        return false;
    FRecord.DeviceKey = deviceKey;
    FRecord.Zone = zone;
    ClearRecord();
    return true;
}

// Leaves DeviceKey, Zone and RecNo alone. Evacuatable and Silenceable start at 1 rather than 0,
// and a new empty sub-address keeps those values, since FillEmpty sets only the kind.
void TSubDevice::ClearRecord()
{
    RSubDeviceRec& r = FRecord;
    r.SubAddress = 0;
    r.Location = QString();
    r.Kind = 0;
    r.InputAction = 0;
    r.InputActionMsg = 0;
    r.InputDelay = 0;
    r.FlashPollLed = r.Latching = r.OutputDelayBypass = r.PreAlarm = 0;
    r.DefRingMode = r.PreAlarmOutput = r.FaultOutput = r.AlertAlarmOutput = 0;
    r.TechAlarmOutput = r.SecurityAlarmOutput = r.PulsedOutput = 0;
    r.Evacuatable = 1;
    r.Silenceable = 1;
    r.Reserved72 = 0;
    r.DelayStage1 = r.DelayStage2 = 0;
    r.DaySensitivity = r.NightSensitivity = 0;
    r.Data1 = r.Data2 = r.Data3 = 0;
    r.Deleted = 0;
    r.InputFlags = 0;
    r.OutputType = 0;
    std::memset(r.Reserved97, 0, sizeof r.Reserved97);
    r.VerifyAlarm = r.DayNight = r.Resettable = 0;
}

// Returns the record number of sub-address 0, or -1 with the count, cursor and working copy as
// they were before the call. On success the cursor stays on the last record appended.
int TSubDevice::AppendDevice(int DeviceKey, int DeviceType, const QString& Location, int Zone)
{
    const int start = FCount;
    const int savedRecNo = FRecNo;
    const RSubDeviceRec saved = FRecord;
    bool ok = AppendRecord();
    if (ok) {
        FRecord.DeviceKey = uint16_t(DeviceKey);
        FRecord.Zone = uint16_t(Zone);
        FRecord.Location = Location;
        FRecord.Kind = uint16_t(CatalogueKindOf(DeviceType));
        Post();
        // The record just posted must still be current here: with IsNew true, BuildSubDevices
        // takes it as sub-address 0 without looking it up.
        ok = BuildSubDevices(DeviceKey, DeviceType, true);
    }
    if (ok)
        return start;
    // Half a device would shift every later device's points: take it all back.
    FCount = start;
    // The appends moved both the cursor and FRecord. The saved copy also brings back edits the
    // caller had not yet posted.
    FRecNo = savedRecNo;
    FRecord = saved;
    return -1;
}

// For a new device this appends a record and numbers it in FRecord only, so the caller must post.
// For an existing one it moves to the record already there, and fails if that record is flagged or
// belongs to another device.
bool TSubDevice::MoveToSubAddress(int DeviceKey, int First, int SubAddress, bool IsNew)
{
    if (IsNew) {
        if (!AppendRecord())
            return false;
        FRecord.SubAddress = int16_t(SubAddress);
        return true;
    }
    // A type change rewrites only records that are this device's own.
    const qint64 n = qint64(First) + SubAddress;
    return IsPointOf(n, DeviceKey, SubAddress) && GotoRecord(int(n));
}

// A new device needs its sub-address 0 to be the current record; an existing one is looked up. A
// false result part-way leaves the points already written in the table; for a new device
// AppendDevice then takes them back.
bool TSubDevice::BuildSubDevices(int DeviceKey, int DeviceType, bool IsNew)
{
    if (!IsNew && !FindSubAddress(DeviceKey, 0))
        return false;
    const int first = FRecNo;
    const std::vector<RPoint>* points = LayoutOf(DeviceType);
    // Without a layout, sub-address 0 is stored as it stands and no further records are added.
    if (!points) {
        Post();
        return true;
    }
    for (int n = 0; n < int(points->size()); ++n) {
        // Sub-address 0 is already current, so only the later points need a move or an append.
        if (n > 0 && !MoveToSubAddress(DeviceKey, first, n, IsNew))
            return false;
        ApplyPoint(*this, (*points)[size_t(n)], DeviceType);
    }
    if (IsOneRecordType(DeviceType))
        return true;
    // Filling starts right after the last point: a type with three points has sub-addresses 0 to 2
    // written, and 3 onwards get kind 0.
    return FillEmpty(DeviceKey, first, int(points->size()), IsNew);
}

bool TSubDevice::FillEmpty(int DeviceKey, int First, int From, bool IsNew)
{
    for (int n = From; n < SubAddressesPerDevice; ++n) {
        if (!MoveToSubAddress(DeviceKey, First, n, IsNew))
            return false;
        // Only the kind is reset, so in an existing record the other fields keep their values. If
        // From is already at the end, nothing is written and the result is true.
        FRecord.Kind = 0;
        Post();
    }
    return true;
}

// First is the sub-address to start filling from, not a record number; the record number of the
// device's start is the local `first`.
bool TSubDevice::SubDeviceFill(int DeviceKey, int First, bool IsNew)
{
    int first = FRecNo;  // a new device's points are appended after the current record
    if (!IsNew) {
        if (!FindSubAddress(DeviceKey, 0))
            return false;
        first = FRecNo;
    }
    return FillEmpty(DeviceKey, first, First, IsNew);
}

// Overwrites the output, delay and sensitivity fields along with the kind and action, then posts.
// Data1 to Data3 and InputFlags are not touched, so a layout that needs a value there adds its own
// step.
void TSubDevice::SetInput(int Kind, int Action, bool FlashPollLed, bool Latching, bool PulsedOutput,
                          bool Silenceable, bool DefRingMode, bool Evacuatable, int Code)
{
    RSubDeviceRec& r = FRecord;
    r.Kind = uint16_t(Kind);
    r.InputAction = uint16_t(Action);
    r.InputActionMsg = ActionMessageOf(Action);
    r.FlashPollLed = FlashPollLed;
    r.Latching = Latching;
    r.PulsedOutput = PulsedOutput;
    r.Silenceable = Silenceable;
    r.DefRingMode = DefRingMode;
    r.Evacuatable = Evacuatable;
    // Follows Evacuatable except for code 101, where it stays 0 although that type is evacuatable.
    r.AlertAlarmOutput = Code == 101 ? 0 : Evacuatable;
    r.TechAlarmOutput = 0;
    r.SecurityAlarmOutput = 0;
    r.PreAlarm = 0;
    r.DelayStage1 = r.DelayStage2 = 0;
    r.DaySensitivity = r.NightSensitivity = 0;
    r.Resettable = 0;
    Post();
}

namespace {
// What a sensor and an analogue point share: a latching input that drives no outputs.
void SetLatchingInput(RSubDeviceRec& r, int Kind, int Action, int Sensitivity)
{
    // Resettable is left alone here, and the message is 1 whatever the action, so an analogue
    // point has action 0 with message 1.
    r.Kind = uint16_t(Kind);
    r.InputAction = uint16_t(Action);
    r.InputActionMsg = 1;
    r.Latching = 1;
    r.Evacuatable = r.AlertAlarmOutput = r.SecurityAlarmOutput = r.TechAlarmOutput = 0;
    r.DefRingMode = r.Silenceable = r.PulsedOutput = 0;
    r.DaySensitivity = r.NightSensitivity = uint16_t(Sensitivity);
}
}  // namespace

// Day and night share one sensitivity, and both data words share one value: S(5500, 3) stores 5500
// twice and 3 twice.
void TSubDevice::SetSensor(int Sensitivity, int Value, bool PreAlarm, bool FlashPollLed)
{
    RSubDeviceRec& r = FRecord;
    SetLatchingInput(r, DeviceKindSensor, 1, Sensitivity);
    r.DelayStage1 = r.DelayStage2 = 0;
    r.Data1 = r.Data2 = uint16_t(Value);
    r.PreAlarm = PreAlarm;
    r.FlashPollLed = FlashPollLed;
    Post();
}

void TSubDevice::SetAnalogue(int Sensitivity, int Kind, int Value)
{
    RSubDeviceRec& r = FRecord;
    SetLatchingInput(r, Kind, 0, Sensitivity);
    // Value goes into both delay stages, not into the data words as in SetSensor. Type 104 thus
    // has 160 in both stages at sub-address 0.
    r.DelayStage1 = r.DelayStage2 = float(Value);
    r.Data1 = 9;
    r.Data2 = 18;
    r.PreAlarm = 0;
    r.FlashPollLed = 0;
    Post();
}

// Turns a device held in one record into one with a full set of sub-addresses. Returns the record
// of sub-address 0, which differs from First if the device had to move, or -1 if the record is not
// the device's own or there is no room.
int TSubDevice::ExtendDevice(int DeviceKey, int First)
{
    if (!OwnsRecords(DeviceKey, First, 1))
        return -1;
    // The last record can grow where it is, because the new ones land directly after it. Anywhere
    // else the following record is in the way, so sub-address 0 moves to the end and one more
    // record is needed.
    const bool inPlace = First == FCount - 1;
    const int needed = SubAddressesPerDevice - (inPlace ? 1 : 0);
    // Room for the whole set is checked before any record is flagged or appended.
    if (qint64(FCount) + needed > FCapacity || !GotoRecord(First))
        return -1;
    int first = First;
    if (!inPlace) {
        // Copied before the flag is set, so the moved record is live.
        const RSubDeviceRec subAddress0 = FRecord;
        FRecord.Deleted = 1;  // its old place stays, flagged, so that no lookup finds it there
        Post();
        AppendRecord();
        first = FRecNo;
        FRecord = subAddress0;
        // The copy carries the old record number, which has to be replaced by the new one before
        // posting.
        FRecord.RecNo = first;
        Post();
    }
    for (int n = 1; n < SubAddressesPerDevice; ++n) {
        // Device and zone come from the record before it, and ClearRecord supplies kind 0, so only
        // the sub-address is left to set.
        AppendRecord();
        FRecord.SubAddress = int16_t(n);
        Post();
    }
    return first;
}

bool TSubDevice::Upgrade103(const QString& FileName)
{
    return UpgradeRecords<RSubDeviceRec103, RSubDeviceRec>(
        FileName, [](const RSubDeviceRec103& o, RSubDeviceRec& n, int) {
            // Copies the leading fields as raw bytes, which requires the new record to begin with
            // the same layout as Head.
            std::memcpy(&n, o.Head, sizeof o.Head);
            n.PulsedOutput = o.PulsedOutput;
            // The old format has no field copied for this, so it takes the value of Evacuatable,
            // as SetInput does. The Head copy must therefore come first.
            n.AlertAlarmOutput = n.Evacuatable;
            n.TechAlarmOutput = 0;
            n.SecurityAlarmOutput = 0;
            n.Reserved72 = o.Reserved;
            n.DelayStage1 = o.DelayStage1;
            n.DelayStage2 = o.DelayStage2;
            // Writes beyond DaySensitivity into the fields that follow it, as far as Words
            // reaches. Reordering or inserting fields there would put old values in the wrong
            // place; the same holds for the Tail copy from VerifyAlarm.
            std::memcpy(&n.DaySensitivity, o.Words, sizeof o.Words);
            n.Deleted = o.Deleted;
            n.OutputType = o.OutputType;
            n.InputFlags = o.InputFlags;
            std::memcpy(n.Reserved97, o.Reserved94, sizeof o.Reserved94);
            std::memcpy(&n.VerifyAlarm, o.Tail, sizeof o.Tail);
        });
}
