// The damage scan of an open: what a record file cut short or overwritten leaves behind, found in
// one pass over the tables the open has read and set right. Nothing here trusts a stored number:
// every key, count and slot is checked against the tables as they are. This unit runs the steps
// and holds the last ones, the counts and member lists derived from the records.
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QFileInfo>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryCounts.h"
#include "model/WEntryMembers.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WNetworkDamageScan.h"
#include "model/WSubDev.h"
#include "model/WTest.h"

QString TDamageFinding::Line() const
{
    if (Record < 0)
        return File + QStringLiteral(": ") + What;
    if (Count <= 1)
        return QStringLiteral("%1, record %2: %3").arg(File).arg(Record).arg(What);
    return QStringLiteral("%1, records %2 to %3: %4").arg(File).arg(Record).arg(Record + Count - 1).arg(What);
}

TDamageFinding TDamageFinding::CutShort(const QString& file, qint64 record, qint64 bytes, int recordSize)
{
    return {file, int(record), 1, QStringLiteral("cut short: %1 of its %2 bytes").arg(bytes).arg(recordSize)};
}

namespace damage {

// What each kind of member may name: a record number below the table's count that passes the
// table's own test (a point must belong to a live device).
struct TMemberTarget {
    int64_t Records = 0;
    std::function<bool(int64_t)> Valid;
    bool Names(int64_t v) const { return v >= 0 && v < Records && (!Valid || Valid(v)); }
};

struct TMemberLimits {
    TMemberTarget SubDevices, Channels, LocalIO, Loops, Groups, Modules;
};

}  // namespace damage

namespace {

using damage::ForEachRecord;
using damage::TMemberLimits;
using damage::TMemberTarget;
using damage::PutBack;

template <typename Table, typename Visit>
void ForEachLive(Table& table, Visit visit)
{
    ForEachRecord(table, [&](int n, auto& r) {
        if (table.IsLive(r))
            visit(n, r);
    });
}

template <typename Table>
int LiveCount(Table& table)
{
    int count = 0;
    damage::ForEachRecordInPlace(table, [&](int, const auto& r) { count += table.IsLive(r) ? 1 : 0; });
    return count;
}

// Slots an entry may use holding neither the empty value nor a record a member may name. The last
// slot, which no entry uses, is judged on its own (LastSlotHeld).
template <typename T, int N>
bool IsBadSlot(const TMemberList<T, N>& list, int i, const TMemberTarget& target)
{
    const T v = list.Get(i);
    return v != EmptySlot<T>() && !target.Names(int64_t(v));
}

template <typename T, int N>
int BadSlots(const TMemberList<T, N>& list, const TMemberTarget& target)
{
    int bad = 0;
    for (int i = 0; i < TMemberList<T, N>::UsableSlots; ++i)
        bad += IsBadSlot(list, i, target) ? 1 : 0;
    return bad;
}

// Empties the bad slots; gives how many of them a count took as members (those of 0 or more).
template <typename T, int N>
int EmptyBadSlots(TMemberList<T, N>& list, const TMemberTarget& target)
{
    int counted = 0;
    for (int i = 0; i < TMemberList<T, N>::UsableSlots; ++i) {
        if (!IsBadSlot(list, i, target))
            continue;
        counted += list.Get(i) >= 0 ? 1 : 0;
        list.Set(i, EmptySlot<T>());
    }
    return counted;
}

// Points the scan moved to new records are named by their new numbers.
template <typename T, int N>
bool MovePoints(TMemberList<T, N>& list, const std::unordered_map<int64_t, int64_t>& moved)
{
    bool changed = false;
    for (int i = 0; i < N && !moved.empty(); ++i) {
        const auto it = moved.find(int64_t(list.Get(i)));
        if (it == moved.end())
            continue;
        list.Set(i, T(it->second));
        changed = true;
    }
    return changed;
}

// What the slots of a list of the kind may name.
const TMemberTarget* TargetOf(const TMemberLimits& l, TMemberKind kind)
{
    switch (kind) {
    case TMemberKind::Point: return &l.SubDevices;
    case TMemberKind::Channel: return &l.Channels;
    case TMemberKind::LocalIO: return &l.LocalIO;
    case TMemberKind::Loop: return &l.Loops;
    case TMemberKind::Group: return &l.Groups;
    case TMemberKind::Module: return &l.Modules;
    default: return nullptr;
    }
}

// Every list of record numbers an entry holds (zone lists hold zone numbers), with what it names.
template <typename Rec, typename Visit>
void RecordLists(Rec& r, const TMemberLimits& limits, Visit visit)
{
    RecordNumberLists(r, [&](auto& list, const TMemberListInfo& info) {
        if (const TMemberTarget* target = TargetOf(limits, info.Kind))
            visit(list, *target, info);
    });
}

QString SlotsText(int bad, const char* list)
{
    return bad == 1 ? QStringLiteral("one slot of its %1 names no record").arg(QLatin1String(list))
                    : QStringLiteral("%1 slots of its %2 name no record").arg(bad).arg(QLatin1String(list));
}

QString ZoneSlotsText(int bad, const char* list)
{
    return bad == 1 ? QStringLiteral("one slot of its %1 holds no zone").arg(QLatin1String(list))
                    : QStringLiteral("%1 slots of its %2 hold no zone").arg(bad).arg(QLatin1String(list));
}

// Whether slot i of a zone list holds a zone or is empty. An action's zone word names a zone of
// one panel of the network, or of every panel (node 0): one naming a node past the network's last
// names no zone, whatever its zone.
template <typename T, int N>
bool HoldsZoneOrNothing(const TMemberList<T, N>& list, int i)
{
    return IsZoneSlot(list.Get(i));
}

template <int N>
bool HoldsZoneOrNothing(const TZoneWordList<N>& list, int i)
{
    const int32_t v = list.GetZone(i);
    return v == -1 || ZoneWordNode(v) <= TNetwork::kMaxNodes;
}

// Slots of a zone list that an entry may use and that hold no zone; the last is judged on its own.
template <typename List>
int BadZoneSlots(const List& list)
{
    int bad = 0;
    for (int i = 0; i < List::SlotCount - 1; ++i)
        bad += HoldsZoneOrNothing(list, i) ? 0 : 1;
    return bad;
}

// Empties the slots of a zone list that hold no zone; gives how many of them a count took as
// members, as the list's own count of used slots does.
template <typename List>
int EmptyBadZoneSlots(List& list)
{
    const int usedBefore = UsedSlots(list);
    for (int i = 0; i < List::SlotCount - 1; ++i)
        if (!HoldsZoneOrNothing(list, i))
            EntryMembersDetail::EmptySlotAt(list, i);
    return usedBefore - UsedSlots(list);
}

// Whether a list's last slot, which no entry uses, holds anything; with `empty` it is emptied.
template <typename List>
bool LastSlotHeld(List& list, bool empty)
{
    constexpr int last = List::SlotCount - 1;
    if constexpr (IsZoneWordList<List>) {
        if (list.GetZone(last) == -1)
            return false;
        if (empty)
            list.SetZone(last, -1);
    } else {
        using T = decltype(list.Get(0));
        if (list.IsEmpty(last))
            return false;
        if (empty)
            list.Set(last, EmptySlot<T>());
    }
    return true;
}

}  // namespace

TNetNode& TDamageScan::Nodes() { return *m_net.FNodes; }
TLoop& TDamageScan::Loops() { return *Nodes().FLoops; }
TDevice& TDamageScan::Devices() { return *Loops().FDevices; }
TSubDevice& TDamageScan::SubDevices() { return *Devices().FSubDevices; }
TIOModule& TDamageScan::Modules() { return *Nodes().FIOModules; }
TIOChannel& TDamageScan::Channels() { return *Modules().FChannels; }
TLocalIO& TDamageScan::LocalIO() { return *Nodes().FLocalIO; }

void TDamageScan::Run()
{
    TNetNode* nodes = m_net.FNodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->FLoops || !nodes->FLoops->FDevices
        || !nodes->FLoops->FDevices->FSubDevices || !nodes->FIOModules || !nodes->FIOModules->FChannels
        || !nodes->FLocalIO)
        return;
    RecordsCutShort();
    RecordFields();
    RecordValues();
    PanelProtocols();
    PanelNumbers();
    OwnerKeys();
    ModuleChannels();
    PanelLocalIO();
    PanelLoops();
    DeviceAddresses();
    DevicePoints();
    DeviceTypesAndBaseSounders();
    Zones();
    LoopDeviceCounts();
    ModeRowCounts();
    PanelCounts();
    ZoneLedCounts();
    HeaderCounts();
    Members();
}

void TDamageScan::Add(const QString& file, int record, const QString& what)
{
    if (m_looking) {
        m_lookFound = true;
        return;
    }
    if (!Findings.isEmpty()) {
        TDamageFinding& last = Findings.last();
        if (record >= 0 && last.Record >= 0 && last.File == file && last.What == what
            && int64_t(last.Record) + last.Count == record) {
            ++last.Count;
            return;
        }
    }
    Findings.append({file, record, 1, what});
}

bool TDamageScan::IsLivePoint(int64_t subDevice) const
{
    return subDevice >= 0 && subDevice < int64_t(m_livePoints.size()) && m_livePoints[size_t(subDevice)];
}

// A loop's device count is the number of live devices on it.
void TDamageScan::LoopDeviceCounts()
{
    TLoop& loops = Loops();
    std::vector<int> found(size_t(std::max(loops.RecordCount(), 0)), 0);
    ForEachLive(Devices(), [&found](int, const RDeviceRec& d) {
        if (d.LoopKey < found.size())
            ++found[d.LoopKey];
    });
    ForEachLive(loops, [&](int n, RLoopRec& r) {
        const int16_t count = int16_t(std::min(found[size_t(n)], int(INT16_MAX)));
        if (r.DeviceCount == count)
            return;
        Add(m_net.FLoopFile, n,
            QStringLiteral("device count %1, devices found %2").arg(r.DeviceCount).arg(found[size_t(n)]));
        if (m_setRight) {
            r.DeviceCount = count;
            PutBack(loops, n, r);
            Changed = true;
        }
    });
}

// A mode change's row count is the number of its live rows.
void TDamageScan::ModeRowCounts()
{
    if (!m_net.FModes)
        return;
    TCEMode& modes = *m_net.FModes;
    std::vector<int> found(size_t(std::max(modes.FHeaders.RecordCount(), 0)), 0);
    damage::ForEachRecordInPlace(modes.FEntries, [&](int, const RModeEntryRec& row) {
        if (modes.FEntries.IsLive(row) && row.ModeKey < found.size())
            ++found[row.ModeKey];
    });
    // Headers are tens of kilobytes: only one whose count is wrong is copied.
    damage::ForEachRecordInPlace(modes.FHeaders, [&](int h, const RModeHeaderRec& seen) {
        if (!modes.FHeaders.IsLive(seen) || seen.RowCount == found[size_t(h)])
            return;
        Add(m_net.FModeHdrFile, h,
            QStringLiteral("row count %1, rows found %2").arg(seen.RowCount).arg(found[size_t(h)]));
        if (m_setRight) {
            const auto r = std::make_unique<RModeHeaderRec>(seen);
            r->RowCount = found[size_t(h)];
            PutBack(modes.FHeaders, h, *r);
            Changed = true;
        }
    });
}

// A panel's point count is what validation counts; its module count is its live modules.
void TDamageScan::PanelCounts()
{
    TNetNode& nodes = Nodes();
    std::vector<int> panels;
    ForEachLive(nodes, [&panels](int n, const RNodeRec&) { panels.push_back(n); });
    std::vector<int64_t> points(size_t(std::max(nodes.RecordCount(), 0)), 0);
    ForEachCountedDevice(Devices(), SubDevices(), LoopOwners(nodes, panels),
                         [&points](const RDeviceRec& d, int panel) {
                             points[size_t(panel)] += SubAddressCountOf(d.DeviceType);
                         });
    std::vector<int> modules(points.size(), 0);
    ForEachLive(Modules(), [&modules](int, const RIOModuleRec& m) {
        if (m.NodeKey < modules.size())
            ++modules[m.NodeKey];
    });
    for (int panel : panels) {
        RNodeRec r = damage::ReadCopy(nodes, panel);
        const int16_t pointCount = ClampedPoints(points[size_t(panel)]);
        const uint16_t moduleCount = uint16_t(std::min(modules[size_t(panel)], int(UINT16_MAX)));
        if (r.PointCount == pointCount && r.IOModuleCount == moduleCount)
            continue;
        if (r.PointCount != pointCount)
            Add(m_net.FNodeFile, panel,
                QStringLiteral("point count %1, points found %2").arg(r.PointCount).arg(pointCount));
        if (r.IOModuleCount != moduleCount)
            Add(m_net.FNodeFile, panel,
                QStringLiteral("I/O module count %1, modules found %2").arg(r.IOModuleCount).arg(moduleCount));
        if (m_setRight) {
            r.PointCount = pointCount;
            r.IOModuleCount = moduleCount;
            PutBack(nodes, panel, r);
            Changed = true;
        }
    }
}

// A panel's first panel I/O point carries its zone indicator LED count, one of the counts a panel
// has; another is no count, and goes to the exports as it stands. The panel's own copy says which.
void TDamageScan::ZoneLedCounts()
{
    TNetNode& nodes = Nodes();
    TLocalIO& points = LocalIO();
    const auto isCount = [](int n) { return n == 0 || n == 16 || n == 48 || n == 96; };
    std::vector<bool> seen(size_t(std::max(nodes.RecordCount(), 0)), false);
    ForEachRecord(points, [&](int n, RLocalIORec& r) {
        if (r.NodeKey >= seen.size() || seen[r.NodeKey])
            return;
        seen[r.NodeKey] = true;
        if (isCount(r.MaxZoneLeds))
            return;
        const RNodeRec panel = damage::ReadCopy(nodes, r.NodeKey);
        if (panel.Deleted != 0)
            return;
        const bool panelsOwn = isCount(panel.NumericAccessCode2);
        const uint16_t count = panelsOwn ? panel.NumericAccessCode2 : 0;
        Add(m_net.FLIOFile, n,
            QStringLiteral("zone indicator LED count %1, which no panel has; set to %2%3")
                .arg(r.MaxZoneLeds)
                .arg(count)
                .arg(panelsOwn ? QStringLiteral(", its panel's") : QString()));
        if (m_setRight) {
            r.MaxZoneLeds = count;
            PutBack(points, n, r);
            Changed = true;
        }
    });
}

// The header counts the live records of each table it names.
void TDamageScan::HeaderCounts()
{
    TNetwork& n = m_net;
    const QString header = QFileInfo(n.FHeaderFileName).fileName();
    bool recounted = false;
    const auto check = [&](int& counter, auto* table, const char* kind) {
        if (!table || !table->IsOpen())
            return;
        const int live = LiveCount(*table);
        if (counter == live)
            return;
        Add(header, -1,
            QStringLiteral("%1 count %2, %1 records found %3").arg(QLatin1String(kind)).arg(counter).arg(live));
        if (m_setRight) {
            counter = live;
            recounted = true;
        }
    };
    check(n.FNodeCount, n.FNodes.get(), "panel");
    check(n.FActionCount, n.FActions.get(), "action");
    check(n.FDisablementCount, n.FDisablements.get(), "disablement");
    check(n.FTestCount, n.FTests.get(), "test");
    check(n.FGroupCount, n.FGroups.get(), "group");
    check(n.FAreaCount, n.FAreas.get(), "area");
    if (recounted) {
        n.WriteHeaderFile(n.Host().IsLiteProject() ? 1 : 0);
        Changed = true;
    }
}

// Member slots naming no record are emptied, and the side that counted them lowered. Points the
// scan moved are named where they went. Gives whether the entry was changed.
template <typename Rec>
bool TDamageScan::LiveMembers(Rec& r, int n, const QString& file, const damage::TMemberLimits& limits)
{
    bool changed = false;
    RecordLists(r, limits, [&](auto& list, const TMemberTarget&, const TMemberListInfo& info) {
        if (info.Kind == TMemberKind::Point && m_setRight)
            changed |= MovePoints(list, m_movedPoints);
    });
    RecordLists(r, limits, [&](auto& list, const TMemberTarget& target, const TMemberListInfo& info) {
        const int bad = BadSlots(list, target);
        if (bad == 0)
            return;
        Add(file, n, SlotsText(bad, info.Name));
        if (m_setRight) {
            LowerSide(r, info.Side, EmptyBadSlots(list, target));
            changed = true;
        }
    });
    // Zone lists: a slot that is no zone is never shown as one, yet is sent and counted.
    MemberLists(r, [&](auto& list, const TMemberListInfo& info) {
        if (info.Kind != TMemberKind::Zone)
            return;
        const int bad = BadZoneSlots(list);
        if (bad == 0)
            return;
        Add(file, n, ZoneSlotsText(bad, info.Name));
        if (m_setRight) {
            LowerSide(r, info.Side, EmptyBadZoneSlots(list));
            changed = true;
        }
    });
    if constexpr (std::is_same_v<Rec, RActionRec>) {
        if (r.GroupRef != -1 && !limits.Groups.Names(r.GroupRef)) {
            Add(file, n, QStringLiteral("its group cause names no record"));
            if (m_setRight) {
                LowerSide(r, r.GroupRef >= 0 ? TMemberSide::Cause : TMemberSide::Uncounted, 1);
                r.GroupRef = -1;
                changed = true;
            }
        }
    }
    return changed;
}

// The member lists of every entry: the last slot of each, then what a live entry's lists name. A
// deleted entry is never read, and its other slots are as they were when it was deleted.
template <typename Rec>
void TDamageScan::MembersOf(TFileTable<Rec>* table, const QString& file, const damage::TMemberLimits& limits)
{
    if (!table || !table->IsOpen())
        return;
    const auto judge = [&](int n, Rec& r) {
        bool changed = false;
        // No entry ever writes a list's last slot: one that holds anything, even a record or zone
        // that exists, was written over since, and no count took it in.
        MemberLists(r, [&](auto& list, const TMemberListInfo& info) {
            if (!LastSlotHeld(list, m_setRight))
                return;
            Add(file, n, QStringLiteral("the last slot of its %1 not empty, as no list's is; emptied")
                             .arg(QLatin1String(info.Name)));
            changed = changed || m_setRight;
        });
        if (table->IsLive(r))
            changed = LiveMembers(r, n, file, limits) || changed;
        return changed;
    };
    // Entries are tens of kilobytes: each is first looked at where it lies, and only one with
    // something to report is copied and judged again. A point the scan moved is flagged deleted
    // where it was, so an entry naming it has that to report.
    damage::ForEachRecordInPlace(*table, [&](int n, const Rec& seen) {
        if (!WouldReport([&] { judge(n, const_cast<Rec&>(seen)); }))
            return;
        const auto r = std::make_unique<Rec>(seen);
        if (judge(n, *r)) {
            PutBack(*table, n, *r);
            Changed = true;
        }
    });
}

void TDamageScan::Members()
{
    TNetwork& n = m_net;
    TMemberLimits limits;
    limits.SubDevices = {SubDevices().FCount, [this](int64_t v) { return !m_pointsKnown || IsLivePoint(v); }};
    limits.Channels = {Channels().RecordCount(), nullptr};
    limits.LocalIO = {LocalIO().RecordCount(), nullptr};
    limits.Loops = {Loops().RecordCount(), nullptr};
    limits.Groups = {n.FGroups ? n.FGroups->RecordCount() : 0, nullptr};
    limits.Modules = {Modules().RecordCount(), nullptr};
    MembersOf<RActionRec>(n.FActions.get(), n.FActionFile, limits);
    MembersOf<RDisableRec>(n.FDisablements.get(), n.FDisabFile, limits);
    MembersOf<RTestRec>(n.FTests.get(), n.FTestFile, limits);
    MembersOf<RGroupRec>(n.FGroups.get(), n.FGroupFile, limits);
    MembersOf<RAreaRec>(n.FAreas.get(), n.FAreaFile, limits);
    if (n.FModes)
        MembersOf<RModeHeaderRec>(&n.FModes->FHeaders, n.FModeHdrFile, limits);
}

QList<TDamageFinding> TNetwork::FindDamage()
{
    TDamageScan scan(*this, false);
    scan.Run();
    return scan.Findings;
}

bool TNetwork::RepairDamage()
{
    TDamageScan scan(*this, true);
    scan.Run();
    FDamage = FHeaderDamage + scan.Findings;
    // The header as it was read, mended, is what the files hold from now on.
    if (!FHeaderDamage.isEmpty())
        WriteHeaderFile(Host().IsLiteProject() ? 1 : 0);
    return scan.Changed || !FHeaderDamage.isEmpty();
}
