// The damage scan of an open: what a record file cut short or overwritten leaves behind, found in
// one pass over the tables the open has read, and the part of it that can be put right. Nothing
// here trusts a stored number: every key, count and slot is checked against the tables as they are.
#include <memory>
#include <type_traits>
#include <vector>

#include <QFileInfo>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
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

QString TDamageFinding::Line() const
{
    if (Record < 0)
        return File + QStringLiteral(": ") + What;
    if (Count <= 1)
        return QStringLiteral("%1, record %2: %3").arg(File).arg(Record).arg(What);
    return QStringLiteral("%1, records %2 to %3: %4").arg(File).arg(Record).arg(Record + Count - 1).arg(What);
}

namespace {

// Every record of a file table, read without moving its cursor; `visit` gets the record number
// and the record. A record is read into the heap, as the entry records are tens of kilobytes.
template <typename Rec, typename Visit>
void ForEachRecord(TFileTable<Rec>& table, Visit visit)
{
    const auto r = std::make_unique<Rec>();
    const int count = table.RecordCount();
    for (int n = 0; n < count && table.ReadRecord(n, *r); ++n)
        visit(n, *r);
}

template <typename Rec, typename Visit>
void ForEachRecord(const TMemTable<Rec>& table, Visit visit)
{
    for (int n = 0; n < table.FCount; ++n)
        visit(n, table.At(n));
}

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
    ForEachLive(table, [&count](int, const auto&) { ++count; });
    return count;
}

// Writes a changed record back in place.
template <typename Rec>
void PutBack(TFileTable<Rec>& table, int n, const Rec& r)
{
    if (!table.GotoRecordAt(n, false))
        return;
    table.FRecord = r;
    table.Post();
}

// Which count of an entry a member list adds to.
enum class TSide { Cause, Effect, Uncounted };

// How many records each kind of member names from.
struct TMemberLimits {
    int64_t SubDevices = 0;
    int64_t Channels = 0;
    int64_t LocalIO = 0;
    int64_t Loops = 0;
    int64_t Groups = 0;
    int64_t Modules = 0;
};

// Slots holding neither the empty value nor a record number below `records`.
template <typename T, int N>
bool IsBadSlot(const TMemberList<T, N>& list, int i, int64_t records)
{
    const T v = list.Get(i);
    return v != EmptySlot<T>() && !(v >= 0 && int64_t(v) < records);
}

template <typename T, int N>
int BadSlots(const TMemberList<T, N>& list, int64_t records)
{
    int bad = 0;
    for (int i = 0; i < N; ++i)
        bad += IsBadSlot(list, i, records) ? 1 : 0;
    return bad;
}

// Empties the bad slots; gives how many of them a count took as members (those of 0 or more).
template <typename T, int N>
int EmptyBadSlots(TMemberList<T, N>& list, int64_t records)
{
    int counted = 0;
    for (int i = 0; i < N; ++i) {
        if (!IsBadSlot(list, i, records))
            continue;
        counted += list.Get(i) >= 0 ? 1 : 0;
        list.Set(i, EmptySlot<T>());
    }
    return counted;
}

// Every list of record numbers an entry holds, with the records it names from, the side that
// counts it and its name in the report. Zone lists hold zone numbers, not records: not listed.
template <typename Rec, typename Visit>
void CauseLists(Rec& r, const TMemberLimits& l, Visit& visit)
{
    visit(r.InputDevices, l.SubDevices, TSide::Cause, "cause devices");
    visit(r.InputChannels, l.Channels, TSide::Cause, "cause I/O channels");
    visit(r.InputLocalIO, l.LocalIO, TSide::Cause, "cause panel I/O");
}

// Tests and mode changes have causes alone.
template <typename Rec, typename Visit>
void MemberLists(Rec& r, const TMemberLimits& l, Visit visit)
{
    CauseLists(r, l, visit);
}

template <typename Visit>
void MemberLists(RActionRec& r, const TMemberLimits& l, Visit visit)
{
    CauseLists(r, l, visit);
    visit(r.OutputDevices, l.SubDevices, TSide::Effect, "effect devices");
    visit(r.OutputChannels, l.Channels, TSide::Effect, "effect I/O channels");
    visit(r.OutputLocalIO, l.LocalIO, TSide::Effect, "effect panel I/O");
}

template <typename Visit>
void MemberLists(RDisableRec& r, const TMemberLimits& l, Visit visit)
{
    CauseLists(r, l, visit);
    visit(r.DisabledLoopInputs, l.SubDevices, TSide::Effect, "disabled device inputs");
    visit(r.DisabledLoopOutputs, l.SubDevices, TSide::Effect, "disabled device outputs");
    visit(r.DisabledIOInputs, l.Channels, TSide::Effect, "disabled I/O channel inputs");
    visit(r.DisabledIOOutputs, l.Channels, TSide::Effect, "disabled I/O channel outputs");
    visit(r.DisabledLoops, l.Loops, TSide::Effect, "disabled loops");
    visit(r.DisabledLocalIO, l.LocalIO, TSide::Effect, "disabled panel I/O");
}

template <typename Visit>
void MemberLists(RGroupRec& r, const TMemberLimits& l, Visit visit)
{
    CauseLists(r, l, visit);
    // A group's count does not take its modules in.
    visit(r.InputModules, l.Modules, TSide::Uncounted, "cause I/O modules");
}

template <typename Visit>
void MemberLists(RAreaRec& r, const TMemberLimits& l, Visit visit)
{
    CauseLists(r, l, visit);
    visit(r.ActionGroups, l.Groups, TSide::Cause, "cause groups");
    visit(r.OutputDevices, l.SubDevices, TSide::Effect, "effect devices");
    visit(r.OutputChannels, l.Channels, TSide::Effect, "effect I/O channels");
    visit(r.OutputLocalIO, l.LocalIO, TSide::Effect, "effect panel I/O");
}

template <typename Rec>
void LowerSide(Rec& r, TSide side, int removed)
{
    if (side == TSide::Cause)
        LowerCount(r.InputCount, removed);
    // Mode changes have causes only.
    if constexpr (requires { r.OutputCount; }) {
        if (side == TSide::Effect)
            LowerCount(r.OutputCount, removed);
    }
}

QString SlotsText(int bad, const char* list)
{
    return bad == 1 ? QStringLiteral("one slot of its %1 names no record").arg(QLatin1String(list))
                    : QStringLiteral("%1 slots of its %2 name no record").arg(bad).arg(QLatin1String(list));
}

// Collects the findings; a fault that runs over consecutive records of a file is one finding.
class TDamageScan {
public:
    TDamageScan(TNetwork& net, bool setRight) : m_net(net), m_setRight(setRight) {}

    void Run()
    {
        if (!m_net.FNodes || !m_net.FNodes->IsOpen() || !m_net.FNodes->FLoops || !m_net.FNodes->FLoops->FDevices
            || !m_net.FNodes->FLoops->FDevices->FSubDevices || !m_net.FNodes->FIOModules
            || !m_net.FNodes->FIOModules->FChannels || !m_net.FNodes->FLocalIO)
            return;
        RecordsCutShort();
        PanelOwners();
        DeviceOwners();
        LoopDeviceCounts();
        PanelCounts();
        HeaderCounts();
        Members();
    }

    QList<TDamageFinding> Findings;
    bool Changed = false;

private:
    TNetNode& Nodes() { return *m_net.FNodes; }
    TLoop& Loops() { return *Nodes().FLoops; }
    TDevice& Devices() { return *Loops().FDevices; }
    TSubDevice& SubDevices() { return *Devices().FSubDevices; }
    TIOModule& Modules() { return *Nodes().FIOModules; }

    void Add(const QString& file, int record, const QString& what)
    {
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

    void CutShort(const QString& file, TRecordFile& f)
    {
        const qint64 extra = f.TrailingBytes();
        if (extra == 0)
            return;
        Add(file, int(f.Count()),
            QStringLiteral("cut short: %1 of its %2 bytes").arg(extra).arg(f.RecordSize()));
        // Nothing ever reads those bytes; dropping them leaves the file whole records.
        if (m_setRight && f.Truncate(f.Count()))
            Changed = true;
    }

    void RecordsCutShort()
    {
        TNetwork& n = m_net;
        CutShort(n.FNodeFile, Nodes().FFile);
        CutShort(n.FLoopFile, Loops().FFile);
        CutShort(n.FDeviceFile, Devices().FFile);
        CutShort(n.FSubDevFile, SubDevices().FFile);
        CutShort(n.FIOModFile, Modules().FFile);
        CutShort(n.FIOChanFile, Modules().FChannels->FFile);
        CutShort(n.FLIOFile, Nodes().FLocalIO->FFile);
        const auto cutShortIn = [this](const QString& file, auto& table) {
            if (table)
                CutShort(file, table->FFile);
        };
        cutShortIn(n.FActionFile, n.FActions);
        cutShortIn(n.FDisabFile, n.FDisablements);
        cutShortIn(n.FTestFile, n.FTests);
        cutShortIn(n.FGroupFile, n.FGroups);
        cutShortIn(n.FAreaFile, n.FAreas);
        if (n.FModes) {
            CutShort(n.FModeHdrFile, n.FModes->FHeaders.FFile);
            CutShort(n.FModeDevFile, n.FModes->FEntries.FFile);
        }
    }

    // Live records whose owner key lies beyond the owner's file. Nothing can say whose they were,
    // so they are only reported.
    template <typename Table, typename Key>
    void Owners(Table& table, const QString& file, Key key, int64_t owners, const QString& ownerFile,
                const char* ownerKind)
    {
        const QString what = QStringLiteral("owning %1 not in %2").arg(QLatin1String(ownerKind), ownerFile);
        // The key first: a sub-device's deleted flag lies in another cache line than its key, and
        // there are half a million of them.
        ForEachRecord(table, [&](int n, const auto& r) {
            if (int64_t(key(r)) >= owners && table.IsLive(r))
                Add(file, n, what);
        });
    }

    void PanelOwners()
    {
        TNetwork& n = m_net;
        const int64_t panels = Nodes().RecordCount();
        Owners(Loops(), n.FLoopFile, [](const RLoopRec& r) { return r.NodeKey; }, panels, n.FNodeFile, "panel");
        Owners(Modules(), n.FIOModFile, [](const RIOModuleRec& r) { return r.NodeKey; }, panels, n.FNodeFile,
               "panel");
        Owners(*Modules().FChannels, n.FIOChanFile, [](const RIOChannelRec& r) { return r.ModuleKey; },
               Modules().RecordCount(), n.FIOModFile, "module");
        Owners(*Nodes().FLocalIO, n.FLIOFile, [](const RLocalIORec& r) { return r.NodeKey; }, panels, n.FNodeFile,
               "panel");
        if (n.FModes)
            Owners(n.FModes->FEntries, n.FModeDevFile, [](const RModeEntryRec& r) { return r.ModeKey; },
                   n.FModes->FHeaders.RecordCount(), n.FModeHdrFile, "mode");
    }

    void DeviceOwners()
    {
        TNetwork& n = m_net;
        const TSubDevice& subs = SubDevices();
        Owners(Devices(), n.FDeviceFile, [](const RDeviceRec& r) { return r.LoopKey; }, Loops().RecordCount(),
               n.FLoopFile, "loop");
        // A device's points are its records from FirstSubDevice on: one, or one per sub-address.
        const QString missing = QStringLiteral("points not in %1").arg(n.FSubDevFile);
        ForEachLive(Devices(), [&](int d, const RDeviceRec& r) {
            const int64_t needed = IsOneRecordType(r.DeviceType) ? 1 : SubAddressesPerDevice;
            if (r.FirstSubDevice < 0 || int64_t(r.FirstSubDevice) + needed > subs.FCount)
                Add(n.FDeviceFile, d, missing);
        });
        Owners(subs, n.FSubDevFile, [](const RSubDeviceRec& r) { return r.DeviceKey; }, Devices().FCount,
               n.FDeviceFile, "device");
    }

    // A loop's device count is the number of live devices on it.
    void LoopDeviceCounts()
    {
        TLoop& loops = Loops();
        std::vector<int> found(size_t(std::max(loops.RecordCount(), 0)), 0);
        ForEachLive(Devices(), [&found](int, const RDeviceRec& d) {
            if (d.LoopKey < found.size())
                ++found[d.LoopKey];
        });
        ForEachLive(loops, [&](int n, const RLoopRec& r) {
            const int16_t count = int16_t(std::min(found[size_t(n)], int(INT16_MAX)));
            if (r.DeviceCount == count)
                return;
            Add(m_net.FLoopFile, n,
                QStringLiteral("device count %1, devices found %2").arg(r.DeviceCount).arg(found[size_t(n)]));
            if (m_setRight && loops.GotoRecord(n)) {
                loops.FRecord.DeviceCount = count;
                loops.Post();
                Changed = true;
            }
        });
    }

    // A panel's point count is what validation counts; its module count is its live modules. The
    // loop count is the panel's configuration (a panel may keep loop records beyond it), so it is
    // neither judged nor recounted here.
    void PanelCounts()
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
            RNodeRec r;
            if (!nodes.ReadRecord(panel, r))
                continue;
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
            if (m_setRight && nodes.GotoRecordAt(panel, false)) {
                nodes.FRecord.PointCount = pointCount;
                nodes.FRecord.IOModuleCount = moduleCount;
                nodes.Post();
                Changed = true;
            }
        }
    }

    // The header counts the live records of each table it names.
    void HeaderCounts()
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

    // Member slots naming no record are emptied, and the side that counted them lowered.
    template <typename Rec>
    void MembersOf(TFileTable<Rec>* table, const QString& file, const TMemberLimits& limits)
    {
        if (!table || !table->IsOpen())
            return;
        // The scan reads each record into its own copy, which is mended and written back.
        ForEachLive(*table, [&](int n, Rec& r) {
            bool emptied = false;
            MemberLists(r, limits, [&](auto& list, int64_t records, TSide side, const char* name) {
                const int bad = BadSlots(list, records);
                if (bad == 0)
                    return;
                Add(file, n, SlotsText(bad, name));
                if (m_setRight) {
                    LowerSide(r, side, EmptyBadSlots(list, records));
                    emptied = true;
                }
            });
            if constexpr (std::is_same_v<Rec, RActionRec>) {
                if (r.GroupRef != -1 && !(r.GroupRef >= 0 && r.GroupRef < limits.Groups)) {
                    Add(file, n, QStringLiteral("its group cause names no record"));
                    if (m_setRight) {
                        LowerSide(r, r.GroupRef >= 0 ? TSide::Cause : TSide::Uncounted, 1);
                        r.GroupRef = -1;
                        emptied = true;
                    }
                }
            }
            if (emptied) {
                PutBack(*table, n, r);
                Changed = true;
            }
        });
    }

    void Members()
    {
        TNetwork& n = m_net;
        TMemberLimits limits;
        limits.SubDevices = SubDevices().FCount;
        limits.Channels = Modules().FChannels->RecordCount();
        limits.LocalIO = Nodes().FLocalIO->RecordCount();
        limits.Loops = Loops().RecordCount();
        limits.Groups = n.FGroups ? n.FGroups->RecordCount() : 0;
        limits.Modules = Modules().RecordCount();
        MembersOf<RActionRec>(n.FActions.get(), n.FActionFile, limits);
        MembersOf<RDisableRec>(n.FDisablements.get(), n.FDisabFile, limits);
        MembersOf<RTestRec>(n.FTests.get(), n.FTestFile, limits);
        MembersOf<RGroupRec>(n.FGroups.get(), n.FGroupFile, limits);
        MembersOf<RAreaRec>(n.FAreas.get(), n.FAreaFile, limits);
        if (n.FModes)
            MembersOf<RModeHeaderRec>(&n.FModes->FHeaders, n.FModeHdrFile, limits);
    }

    TNetwork& m_net;
    bool m_setRight;
};

}  // namespace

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
    return scan.Changed;
}
