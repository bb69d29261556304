// TNetwork's validation at the end of an open and its repairs: panel settings put back in range,
// duplicate names and members removed, and the device table renumbered and compacted.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <QHash>

#include "model/WAction.h"
#include "model/WAlarmVerification.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryCounts.h"
#include "model/WEntryMembers.h"
#include "model/WEntryNames.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {

// The largest sub-device capacity: no member number can lie above it.
constexpr int64_t kMaxMember = 552704;
constexpr int kMaxNodeNumber = 64;

template <typename Field, typename Value>
bool Mend(Field& field, bool valid, Value replacement)
{
    if (valid)
        return false;
    field = Field(replacement);
    return true;
}

// The live panels in the order First and Next give them.
std::vector<int> LivePanels(TNetNode& nodes)
{
    std::vector<int> panels;
    for (bool found = nodes.First(); found && int(panels.size()) < kMaxNodeNumber * 4; found = nodes.Next(nodes.FRecNo))
        panels.push_back(nodes.FRecNo);
    return panels;
}

// ---- Panel pass ----

// Every live panel read again by the number it carries; a table whose cursor does not move forward
// is refused. The panels visited, in order, and their point total.
bool ReadPanelsInOrder(TNetNode& nodes, std::vector<int>& visited, int64_t& points)
{
    const int limit = nodes.RecordCount();
    for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo)) {
        const int stored = nodes.FRecord.RecNo;
        if (!nodes.GotoRecord(stored) || stored < int(visited.size()) || int(visited.size()) >= limit)
            return false;
        visited.push_back(nodes.FRecNo);
        points += nodes.FRecord.PointCount;
    }
    return true;
}

// Panels sharing a node number, or holding one no panel can have, take numbers of their own.
void RenumberDuplicateNodes(TNetNode& nodes, const std::vector<int>& panels)
{
    for (const TNodeRenumbering& change : NodeRenumberings(nodes, panels)) {
        if (change.Given == 0 || !nodes.GotoRecord(change.Panel))
            continue;
        nodes.FRecord.NodeNumber = uint16_t(change.Given);
        nodes.Post();
    }
}

// ---- Single-panel projects ----

void ValidateSinglePanel(TNetNode& nodes)
{
    if (!nodes.First())
        return;
    const int panel = nodes.FRecNo;
    nodes.FRecord.LoopCount = 1;
    nodes.Post();
    TLoop& loops = *nodes.FLoops;
    int firstLoop = -1;
    for (bool found = loops.FindFirstOfNode(panel); found; found = loops.FindNextOfNode(panel)) {
        if (firstLoop < 0)
            firstLoop = loops.FRecNo;
        else
            loops.Delete();
    }
    if (nodes.FRecord.Protocol != 'A' || firstLoop < 0)
        return;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    for (int n = 0; n < devices.FCount; ++n) {
        const RDeviceRec& d = devices.At(n);
        if (d.Deleted || d.LoopKey != firstLoop || !subs.FindSubAddress(n, 0) || subs.FRecord.Kind != DeviceKindSensor)
            continue;
        if (subs.FRecord.DaySensitivity != 5500 || subs.FRecord.NightSensitivity != 5500) {
            subs.FRecord.DaySensitivity = subs.FRecord.NightSensitivity = 5500;
            subs.Post();
        }
    }
}

// ---- Network projects ----

// Multi-sensors stored with the detection modes of an older catalogue, three higher than now.
bool ShiftMultiSensorModes(RSubDeviceRec& s)
{
    bool changed = false;
    const auto shift = [&changed](uint16_t& mode, uint16_t& sensitivity) {
        if (mode <= 2)
            return;
        mode = uint16_t(mode - 3);
        if (mode == 2)
            sensitivity = 6000;  // heat
        changed = true;
    };
    shift(s.Data1, s.DaySensitivity);
    shift(s.Data2, s.NightSensitivity);
    return changed;
}

// Every panel's point count from the devices its live loops hold.
void RecountPoints(TNetNode& nodes, const std::vector<int>& panels)
{
    const std::vector<int> owner = LoopOwners(nodes, panels);
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    std::vector<int64_t> points(size_t(std::max(nodes.RecordCount(), 0)), 0);
    ForEachCountedDevice(devices, subs, owner, [&](const RDeviceRec& d, int panel) {
        points[size_t(panel)] += SubAddressCountOf(d.DeviceType);
        if ((d.DeviceType == 14 || d.DeviceType == 167) && ShiftMultiSensorModes(subs.At(d.FirstSubDevice)))
            subs.FDirty = true;
    });
    for (int panel : panels) {
        if (!nodes.GotoRecord(panel))
            continue;
        const int16_t count = ClampedPoints(points[size_t(panel)]);
        if (nodes.FRecord.PointCount != count) {
            nodes.FRecord.PointCount = count;
            nodes.Post();
        }
    }
}

// Each character outside "1" to "4" becomes the level's repair digit; a short code is filled up.
bool MendAccessCode(ShortString<4>& code, char repair)
{
    QByteArray bytes = code.bytes();
    bool changed = bytes.size() < 4;
    bytes = bytes.leftJustified(4, repair, true);
    for (char& c : bytes)
        if (c < '1' || c > '4') {
            c = repair;
            changed = true;
        }
    if (changed)
        code.setBytes(bytes);
    return changed;
}

constexpr char kAccessCode2Repair = '2';
constexpr char kAccessCode3Repair = '3';

bool MendFirstPanelFields(TNetNode& nodes)
{
    RNodeRec& r = nodes.FRecord;
    bool changed = false;
    changed |= Mend(r.CalibrationHour, r.CalibrationHour <= 23, 7);
    changed |= Mend(r.CalibrationMinute, r.CalibrationMinute <= 30, 0);
    changed |= Mend(r.DefaultRingMode, r.DefaultRingMode <= 3, 0);
    changed |= MendAccessCode(r.AccessCode2, kAccessCode2Repair);
    changed |= MendAccessCode(r.AccessCode3, kAccessCode3Repair);
    changed |= Mend(r.NodeNumber, r.NodeNumber >= 1 && r.NodeNumber <= kMaxNodeNumber, 1);
    if (r.Protocol == 'L' || r.Protocol == '0')
        changed |= Mend(r.LoopCount, r.LoopCount == 0, 0);
    else if ((r.Protocol == 'A' || r.Protocol == 'H') && !nodes.IsVariantPanel())
        changed |= Mend(r.LoopCount, r.LoopCount == 2 || r.LoopCount == 4, 4);  // loops come in pairs
    changed |= Mend(r.AlarmVerification, IsAlarmVerification(r.AlarmVerification), RepairedAlarmVerification);
    return changed;
}

// The first panel's loops agree with its loop count and type.
void MendFirstPanelLoops(TNetNode& nodes)
{
    RNodeRec& r = nodes.FRecord;
    const int panel = nodes.FRecNo;
    TLoop& loops = *nodes.FLoops;
    std::array<int, 4> deviceCounts{};
    int remaining = 0;
    for (bool found = loops.FindFirstOfNode(panel); found; found = loops.FindNextOfNode(panel)) {
        if (r.LoopCount == 0 || remaining >= 5) {
            loops.Delete();
            continue;
        }
        ++remaining;
        if (loops.FRecord.LoopNumber < deviceCounts.size())
            deviceCounts[loops.FRecord.LoopNumber] = loops.FRecord.DeviceCount;
    }
    for (int number = 0; number < r.LoopCount; ++number)
        if (!loops.FindLoop(panel, number)) {
            r.LoopCount = 0;
            r.Protocol = '0';
            nodes.Post();
            break;
        }
    if (r.Protocol != 'H' && r.Protocol != 'A' && r.Protocol != 'L' && !nodes.IsVariantPanel()) {
        int count = r.LoopCount;
        if (deviceCounts[0] > 0 || deviceCounts[1] > 0)
            count = 2;
        if (deviceCounts[2] > 0 || deviceCounts[3] > 0)
            count = 4;
        if (count != r.LoopCount) {
            r.LoopCount = uint16_t(count);
            nodes.Post();
        }
    }
}

void MendFirstPanel(TNetNode& nodes)
{
    if (!nodes.First())
        return;
    if (MendFirstPanelFields(nodes))
        nodes.Post();
    MendFirstPanelLoops(nodes);
    RNodeRec& r = nodes.FRecord;
    Mend(r.DefaultVolume, r.DefaultVolume >= 50 && r.DefaultVolume <= 98, 85);
    Mend(r.DefaultTone, r.DefaultTone >= 1, 1);
    Mend(r.StandbyHours, r.StandbyHours >= 6 && r.StandbyHours <= 72, 24);
    for (uint16_t* tone : {&r.ToneFire, &r.ToneEvacuate, &r.ToneAlert, &r.TonePreAlarm, &r.ToneTechAlarm, &r.ToneFault,
                           &r.ToneSecurity})
        Mend(*tone, *tone >= 1, 1);
    nodes.Post();
}

// Devices of type 104 are no longer made: each becomes a type 114 at the same place. The new one
// is appended before the old one goes, so a full table keeps the old device. True when any was replaced.
bool ReplaceRetiredDevices(TNetNode& nodes, const std::vector<int>& owner)
{
    constexpr int kRetired = 104;
    constexpr int kReplacement = 114;
    const int panel = nodes.FRecNo;
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    bool replaced = false;
    const int count = devices.FCount;
    for (int n = 0; n < count; ++n) {
        const RDeviceRec d = devices.At(n);
        if (d.Deleted || d.DeviceType != kRetired || d.LoopKey >= owner.size() || owner[d.LoopKey] != panel)
            continue;
        int zone = 0;
        QString location;
        if (subs.FindSubAddress(n, 0)) {
            zone = subs.FRecord.Zone;
            location = subs.FRecord.Location.str();
        }
        if (!devices.AppendRecord(d.LoopKey, kReplacement, d.Address, zone, location) || !devices.GotoRaw(n))
            continue;
        devices.Delete();
        nodes.FRecord.PointCount = int16_t(nodes.FRecord.PointCount - (SubAddressCountOf(kRetired) - SubAddressCountOf(kReplacement)));
        nodes.Post();
        replaced = true;
    }
    return replaced;
}

struct RInputDefault {
    uint16_t Function;
    uint16_t Message;
};

RInputDefault InputDefaultOf(int type)
{
    switch (type) {
    case 0: return {2, 2};
    case 1: return {9, 9};
    case 2: return {6, 6};
    case 3: return {1, 1};
    case 4: return {8, 8};
    default: return {10, 19};
    }
}

// Panel inputs with a function or message no panel knows get their type's default; the replaced
// messages are reported.
QString MendLocalInputs(TNetwork& net, TNetNode& nodes)
{
    TLocalIO& points = *nodes.FLocalIO;
    const RNodeRec& panel = nodes.FRecord;
    QString report;
    for (bool found = points.FindFirstOfNode(uint16_t(nodes.FRecNo)); found;
         found = points.FindNextOfNode(uint16_t(nodes.FRecNo))) {
        RLocalIORec& r = points.FRecord;
        if (r.LIOType > 9)
            continue;
        const RInputDefault def = InputDefaultOf(r.LIOType);
        bool changed = Mend(r.InputAction, r.InputAction != 0 && r.InputAction <= 25, def.Function);
        if (r.InputActionMsg > 20) {
            r.InputActionMsg = def.Message;
            changed = true;
            report += QStringLiteral("User Action Message incorrect. Panel ") + QString::number(panel.NodeNumber)
                      + QStringLiteral(" : ") + GetLocalIOName(r.LIOType, panel.VariantMarker > 0)
                      + QStringLiteral(" has been set to ") + net.FUserMessages.value(def.Message)
                      + QStringLiteral(" . Please check the setting\r");
        }
        if (changed)
            points.Post();
    }
    return report;
}

// Channel 14 of a type-8 module is the panel's fixed silence input.
void MendModuleChannels(TNetNode& nodes)
{
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    const uint16_t panel = uint16_t(nodes.FRecNo);
    for (bool found = modules.FindFirstOfNode(panel); found; found = modules.FindNextOfNode(panel)) {
        if (modules.FRecord.ModuleType != ModuleKind::Mimic8)
            continue;
        const uint16_t module = uint16_t(modules.FRecNo);
        for (bool ch = channels.FindFirstOfModule(module); ch; ch = channels.FindNextOfModule(module)) {
            RIOChannelRec& c = channels.FRecord;
            if (c.Number == 14 && (c.InputAction != 15 || c.InputActionMsg != 15)) {
                c.InputAction = c.InputActionMsg = 15;
                channels.Post();
            }
        }
    }
}

// ---- Names ----

// Makes `name` different by one step: another "_", or, for a name that has no room left, another
// last character. `attempt` counts the steps taken for this name.
QString NextCandidate(const QString& name, int attempt)
{
    if (name.size() < kEntryNameLength)
        return name + u'_';
    static const QString fill = QStringLiteral("_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return name.left(kEntryNameLength - 1) + fill.at(attempt % fill.size());
}

// Visits the live records in order; while another live record has the same name ignoring case, the
// visited one takes another "_". Names are read once and only changed records are written.
template <typename Table>
void RenameDuplicatesIn(Table* table)
{
    if (!table || !table->IsOpen())
        return;
    struct REntry {
        int RecNo;
        QString Name;
    };
    std::vector<REntry> entries;
    QHash<QString, int> holders;
    constexpr int width = decltype(table->FRecord.Name)::Capacity;
    const auto key = [](const QString& name) { return StoredNameKey(name, width); };
    for (bool found = table->First(); found; found = table->Next(table->FRecNo)) {
        entries.push_back({table->FRecNo, table->FRecord.Name.str()});
        ++holders[key(entries.back().Name)];
    }
    for (REntry& e : entries) {
        QString name = e.Name;
        // Bounded: a name that cannot be made unique within these steps keeps what it has reached.
        for (int attempt = 0; holders.value(key(name)) > 1 && attempt < 2 * kEntryNameLength; ++attempt) {
            --holders[key(name)];
            name = NextCandidate(name, attempt);
            ++holders[key(name)];
        }
        if (name == e.Name || !table->GotoRecord(e.RecNo))
            continue;
        table->FRecord.Name = name;
        table->Post();
    }
}

template <typename Table>
int NameUsedElsewhere(Table* table, const QString& name, int recNo)
{
    if (!table || !table->IsOpen())
        return -1;
    const int found = FindNameHolder(*table, name, recNo);
    table->GotoRecordAt(recNo, false);
    return found;
}

// ---- Member lists ----

template <typename T>
bool IsValidMember(T v)
{
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(v) && v >= -1.0 && v <= double(kMaxMember);
    else
        return int64_t(v) >= -1 && int64_t(v) <= kMaxMember;
}

// Empties every slot holding a duplicate (the highest of equal slots keeps the value) or a number
// outside the members' range. True when a slot changed.
template <typename T, int N>
bool CleanList(TMemberList<T, N>& list)
{
    std::unordered_set<T> seen;
    bool changed = false;
    for (int i = N - 1; i >= 0; --i) {
        const T v = list.Get(i);
        if (v == EmptySlot<T>())
            continue;
        if (!IsValidMember(v) || !seen.insert(v).second) {
            list.Set(i, EmptySlot<T>());
            changed = true;
        }
    }
    return changed;
}

// Zone words are read unsigned, so every word but the empty one is a zone: only duplicates go.
template <int N>
bool CleanList(TZoneWordList<N>& list)
{
    std::unordered_set<int32_t> seen;
    bool changed = false;
    for (int i = N - 1; i >= 0; --i) {
        const int32_t v = list.GetZone(i);
        if (v >= 0 && !seen.insert(v).second) {
            list.SetZone(i, -1);
            changed = true;
        }
    }
    return changed;
}

// Cleans the lists feeding the counts, then counts them afresh.
template <typename Rec>
bool CleanMembers(Rec& r)
{
    bool cleaned = false;
    MemberLists(r, [&cleaned](auto& list, const TMemberListInfo& info) {
        if (info.Side != TMemberSide::Uncounted)
            cleaned = CleanList(list) || cleaned;
    });
    return CountMembers(r) || cleaned;
}

// A record carrying the same number as the one before it means the table is damaged from there
// on: it is flagged deleted and the rest of the table is left alone.
template <typename Table>
void DedupeTable(Table* table)
{
    if (!table || !table->IsOpen())
        return;
    bool first = true;
    int previous = -1;
    for (bool found = table->First(); found; found = table->Next(table->FRecNo)) {
        auto& r = table->FRecord;
        if (!first && int(r.RecNo) == previous) {
            r.Deleted = 1;
            table->Post();
            return;
        }
        first = false;
        previous = r.RecNo;
        if (CleanMembers(r))
            table->Post();
    }
}

// ---- Device table compaction ----

// Old sub-device record numbers to new ones; -1 where the record was not carried over.
using TMemberMap = std::vector<int32_t>;

// Rewrites the sub-device members of a list; a member whose record was not carried over is
// removed (it would otherwise name whatever device now has that number). The members removed.
template <typename T, int N>
int RemapList(TMemberList<T, N>& list, const TMemberMap& map, bool& changed)
{
    int removed = 0;
    for (int i = 0; i < N; ++i) {
        const T v = list.Get(i);
        if (!(v >= 0 && v < T(map.size())))
            continue;
        const int32_t mapped = map[size_t(v)];
        if (T(mapped) == v)
            continue;
        list.Set(i, T(mapped));
        changed = true;
        removed += mapped < 0 ? 1 : 0;
    }
    return removed;
}

// The lists of loop device points, each lowering the count it feeds by the members removed.
template <typename Rec>
bool RemapMembers(Rec& r, const TMemberMap& map)
{
    bool changed = false;
    RecordNumberLists(r, [&](auto& list, const TMemberListInfo& info) {
        if (info.Kind == TMemberKind::Point)
            LowerSide(r, info.Side, RemapList(list, map, changed));
    });
    return changed;
}

// One pass over a table, writing only the records that changed.
template <typename Table>
void RemapTable(Table* table, const TMemberMap& map)
{
    if (!table || !table->IsOpen())
        return;
    for (bool found = table->First(); found; found = table->Next(table->FRecNo))
        if (RemapMembers(table->FRecord, map))
            table->Post();
}

// Whether sub-device record n is sub-address k of the device at `position` (which its points may
// name by position or by the number the device carries).
bool IsPointOfDevice(const TSubDevice& subs, int64_t n, int position, int stored, int k)
{
    if (n < 0 || n >= subs.FCount)
        return false;
    const RSubDeviceRec& s = subs.At(int(n));
    return s.Deleted == 0 && s.SubAddress == k && (s.DeviceKey == position || s.DeviceKey == stored);
}

struct RCompacted {
    std::vector<RDeviceRec> Devices;
    std::vector<RSubDeviceRec> SubDevices;
    TMemberMap DeviceMap;  // old device position to new record number
    TMemberMap MemberMap;  // old sub-device record to new record
};

// Builds the compacted tables beside the live ones: every live device in file order, with every
// point it owns and its settings; points it lacks are laid out afresh from its type. False when the
// result would not fit the tables, and then nothing was changed.
bool BuildCompacted(const TDevice& devices, const TSubDevice& subs, RCompacted& out)
{
    out.Devices.reserve(size_t(devices.FCount));
    out.SubDevices.reserve(size_t(subs.FCount));
    out.DeviceMap.assign(size_t(devices.FCount), -1);
    out.MemberMap.assign(size_t(subs.FCount), -1);

    // Lays out a device's points without touching the real table.
    TSubDevice scratch;
    scratch.FRecords.reset(new RSubDeviceRec[SubAddressesPerDevice]);
    scratch.FCapacity = SubAddressesPerDevice;

    for (int p = 0; p < devices.FCount; ++p) {
        const RDeviceRec& d = devices.At(p);
        if (d.Deleted)
            continue;
        const int index = int(out.Devices.size());
        const int first = d.FirstSubDevice;
        int owned = 0;
        while (owned < SubAddressesPerDevice && IsPointOfDevice(subs, int64_t(first) + owned, p, d.RecNo, owned))
            ++owned;
        const int needed = IsOneRecordType(d.DeviceType) ? 1 : SubAddressesPerDevice;
        const int carried = std::max(owned, needed);
        const int newFirst = int(out.SubDevices.size());
        if (index >= TDevice::DeviceCapacity || int64_t(newFirst) + carried > subs.FCapacity)
            return false;
        if (owned < needed) {
            // A device without its sub-address 0 starts again in zone 1 without a location.
            const RSubDeviceRec* zero = owned > 0 ? &subs.At(first) : nullptr;
            scratch.FCount = 0;
            scratch.FRecNo = 0;
            if (scratch.AppendDevice(index, d.DeviceType, zero ? zero->Location.str() : QString(), zero ? zero->Zone : 1)
                    < 0
                || scratch.FCount < needed)
                return false;
        }
        for (int k = 0; k < carried; ++k) {
            RSubDeviceRec s = k < owned ? subs.At(first + k) : scratch.At(k);
            s.RecNo = newFirst + k;
            s.DeviceKey = uint16_t(index);
            s.SubAddress = int16_t(k);
            s.Deleted = 0;
            out.SubDevices.push_back(s);
            if (k < owned)
                out.MemberMap[size_t(first + k)] = newFirst + k;
        }
        RDeviceRec nd = d;
        nd.RecNo = uint16_t(index);
        nd.FirstSubDevice = newFirst;
        nd.Deleted = 0;
        out.Devices.push_back(nd);
        out.DeviceMap[size_t(p)] = index;
    }
    // Base sounders keep their hosts; a link to a device that was not carried over would name
    // another device now.
    for (RDeviceRec& d : out.Devices) {
        if (!d.HasBaseSounder)
            continue;
        const int old = d.BaseSounderRecNo;
        if (old < int(out.DeviceMap.size()) && out.DeviceMap[size_t(old)] >= 0) {
            d.BaseSounderRecNo = uint16_t(out.DeviceMap[size_t(old)]);
        } else {
            d.HasBaseSounder = 0;
            d.BaseSounderRecNo = 0;
        }
    }
    return true;
}

template <typename Rec, typename Table>
void SwitchTo(Table& table, const std::vector<Rec>& records)
{
    if (!records.empty())
        std::memcpy(static_cast<void*>(table.FRecords.get()), records.data(), records.size() * sizeof(Rec));
    table.FCount = int(records.size());
    table.FDirty = true;
    table.FRecNo = 0;
    if (records.empty())
        std::memset(static_cast<void*>(&table.FRecord), 0, sizeof(Rec));
    else
        table.FRecord = records.front();
}

}  // namespace

// ---- Validation ----

int TNetwork::ValidateProject(bool quickCheck)
{
    Q_UNUSED(quickCheck);  // the open always asks for the quick form, the only one there is
    FValidationReport.clear();
    FSaveAfterOpen = false;
    if (!FNodes || !FNodes->IsOpen() || !FNodes->First())
        return orNoPanel;
    TNetNode& nodes = *FNodes;

    std::vector<int> panels;
    int64_t points = 0;
    if (!ReadPanelsInOrder(nodes, panels, points))
        return orBadCounters;
    RenumberDuplicateNodes(nodes, panels);
    // Every point needs at least one sub-device record. Counting the 17 records a device owns for
    // each point would refuse projects that fill the table exactly, at every capacity.
    if (points > SubDeviceCapacity())
        return orCapacity;
    // A group without a number of its own (-1 in older projects, or one another group holds)
    // could not be sent or named by an action.
    if (FGroups && FGroups->IsOpen() && NumberGroups(*FGroups))
        Host().SetModified();

    if (GetProductMode() == 1) {
        ValidateSinglePanel(nodes);
        return orOpen;
    }

    RecountPoints(nodes, panels);
    MendFirstPanel(nodes);
    RenameDuplicates();

    const std::vector<int> owner = LoopOwners(nodes, LivePanels(nodes));
    bool replaced = false;
    for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo)) {
        if (ReplaceRetiredDevices(nodes, owner)) {
            replaced = true;
            Host().SetModified();
        }
        const QString report = MendLocalInputs(*this, nodes);
        if (!report.isEmpty()) {
            FValidationReport << report;
            Host().ShowValidationReport(report);
        }
        MendModuleChannels(nodes);
    }
    if (replaced) {
        FSaveAfterOpen = true;
        Host().SaveProjectAfterOpen();
    }
    return orOpen;
}

// ---- Names ----

void TNetwork::RenameDuplicates()
{
    RenameDuplicatesIn(FActions.get());
    RenameDuplicatesIn(FDisablements.get());
    RenameDuplicatesIn(FTests.get());
}

int TNetwork::ActionNameUsedElsewhere(const QString& name, int recNo)
{
    return NameUsedElsewhere(FActions.get(), name, recNo);
}

int TNetwork::DisablementNameUsedElsewhere(const QString& name, int recNo)
{
    return NameUsedElsewhere(FDisablements.get(), name, recNo);
}

int TNetwork::TestNameUsedElsewhere(const QString& name, int recNo)
{
    return NameUsedElsewhere(FTests.get(), name, recNo);
}

int TNetwork::GroupNameUsedElsewhere(const QString& name, int recNo)
{
    return NameUsedElsewhere(FGroups.get(), name, recNo);
}

int TNetwork::AreaNameUsedElsewhere(const QString& name, int recNo)
{
    return NameUsedElsewhere(FAreas.get(), name, recNo);
}

int TNetwork::ModeNameUsedElsewhere(const QString& name, int recNo)
{
    return FModes ? NameUsedElsewhere(&FModes->FHeaders, name, recNo) : -1;
}

// ---- Members ----

void TNetwork::DedupeMembers()
{
    DedupeTable(FActions.get());
    DedupeTable(FDisablements.get());
    DedupeTable(FTests.get());
    DedupeTable(FGroups.get());
}

// ---- Device table ----

void TNetwork::RenumberDevice(int index)
{
    if (!FNodes || !FNodes->FLoops || !FNodes->FLoops->FDevices)
        return;
    TDevice& devices = *FNodes->FLoops->FDevices;
    if (!devices.GotoRaw(index) || devices.FRecord.RecNo == index)
        return;
    devices.FRecord.Deleted = 1;
    devices.FRecord.RecNo = uint16_t(index);
    devices.Post();
    devices.FSubDevices->GotoRecord(devices.FRecord.FirstSubDevice);
}

void TNetwork::CompactDevices(int count)
{
    Q_UNUSED(count);
    if (!FNodes || !FNodes->FLoops || !FNodes->FLoops->FDevices || !FNodes->FLoops->FDevices->FSubDevices)
        return;
    TDevice& devices = *FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    RCompacted compacted;
    // Nothing is touched unless every device could be carried over.
    if (!BuildCompacted(devices, subs, compacted))
        return;
    SwitchTo(devices, compacted.Devices);
    SwitchTo(subs, compacted.SubDevices);
    RemapTable(FActions.get(), compacted.MemberMap);
    RemapTable(FDisablements.get(), compacted.MemberMap);
    RemapTable(FTests.get(), compacted.MemberMap);
    RemapTable(FGroups.get(), compacted.MemberMap);
    RemapTable(FAreas.get(), compacted.MemberMap);
    if (FModes)
        RemapTable(&FModes->FHeaders, compacted.MemberMap);
    RecountDevices();
}

void TNetwork::RecountDevices()
{
    if (!FNodes || !FNodes->IsOpen() || !FNodes->FLoops)
        return;
    TNetNode& nodes = *FNodes;
    TLoop& loops = *nodes.FLoops;
    const TDevice& devices = *loops.FDevices;
    // One pass over the devices; then each loop and panel is written once.
    std::vector<int> deviceCount(size_t(std::max(loops.RecordCount(), 0)), 0);
    std::vector<int64_t> loopPoints(deviceCount.size(), 0);
    for (int n = 0; n < devices.FCount; ++n) {
        const RDeviceRec& d = devices.At(n);
        if (d.Deleted || d.LoopKey >= deviceCount.size())
            continue;
        ++deviceCount[d.LoopKey];
        loopPoints[d.LoopKey] += SubAddressCountOf(d.DeviceType);
    }
    for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo)) {
        const int panel = nodes.FRecNo;
        int64_t points = 0;
        for (bool l = loops.FindFirstOfNode(panel); l; l = loops.FindNextOfNode(panel)) {
            loops.FRecord.DeviceCount = int16_t(std::min(deviceCount[size_t(loops.FRecNo)], int(INT16_MAX)));
            loops.Post();
            points += loopPoints[size_t(loops.FRecNo)];
        }
        nodes.FRecord.PointCount = ClampedPoints(points);
        nodes.Post();
    }
}
