/*
 * Checks a project by copying its tables into vectors and comparing the records with each other,
 * adding one line of text for each fact that fails. A record's place in its vector is its record
 * number, so keys are used directly as indexes, after a range check. The order matters: the walk
 * over the devices gathers the live points and the counts per loop and panel, which the later
 * count and member checks read. Helper templates cover what several tables share: record headers,
 * member lists, zone lists and last slots.
 */
#include "tests/support/ProjectFacts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryMembers.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {

// Copies the whole table, deleted records included, so that the index in the vector stays the
// record number. A negative record count is taken as 0, since cast to size_t it would ask for a
// huge vector.
template <typename Rec>
std::vector<Rec> Records(TFileTable<Rec>& table)
{
    std::vector<Rec> all(size_t(std::max(table.RecordCount(), 0)));
    for (size_t n = 0; n < all.size(); ++n)
        table.ReadRecord(int(n), all[n]);
    return all;
}

// The same copy for a table held in memory, taken straight from its array; overload resolution
// picks the version that fits the table.
template <typename Rec>
std::vector<Rec> Records(TMemTable<Rec>& table)
{
    return std::vector<Rec>(table.FRecords.get(), table.FRecords.get() + table.FCount);
}

// The number of points the type's template gives a device, which is what a panel's point count
// adds up.
int SubAddressCount(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t.SubAddressCount;
}

// Record numbers, deleted flags and the length of one text of every record of a table.
template <typename Rec, typename Text>
void Fields(const std::vector<Rec>& all, const char* table, Text text, QStringList& broken)
{
    for (size_t n = 0; n < all.size(); ++n) {
        const Rec& r = all[n];
        const QString at = QStringLiteral("%1 %2: ").arg(QLatin1String(table)).arg(n);
        // Record types differ in their members, so the requires tests drop a check at compile time
        // where the type has no such field. Both sides are widened to 64 bits, which keeps a
        // signed or narrow number from matching by conversion.
        if constexpr (requires { r.RecNo; })
            if (int64_t(r.RecNo) != int64_t(n))
                broken << at + QStringLiteral("record number %1").arg(r.RecNo);
        if constexpr (requires { r.Deleted; })
            if (r.Deleted > 1)
                broken << at + QStringLiteral("deleted flag %1").arg(r.Deleted);
        const auto& t = text(r);
        // A length equal to the buffer's size still passes; one more would make a reader run past
        // Data.
        if (t.Len > sizeof(t.Data))
            broken << at + QStringLiteral("text length %1").arg(t.Len);
    }
}

// Checks the point lists of live entries against the record numbers the device walk collected.
// Negative slots are skipped as empty, and so are lists of other kinds. A table that is null or
// not open has nothing to check.
template <typename Rec>
void LiveMembers(TFileTable<Rec>* table, const char* kind, const std::set<int64_t>& points, QStringList& broken)
{
    if (!table || !table->IsOpen())
        return;
    for (const Rec& r : Records(*table)) {
        if (r.Deleted != 0)
            continue;
        const auto check = [&](const auto& list) {
            for (int i = 0; i < list.UsableSlots; ++i)
                if (const int64_t v = int64_t(list.Get(i)); v >= 0 && !points.count(v))
                    broken << QStringLiteral("%1 %2: member %3 is no point of a live device")
                                  .arg(QLatin1String(kind), r.Name.str())
                                  .arg(v);
        };
        RecordNumberLists(r, [&check](const auto& list, const TMemberListInfo& info) {
            if (info.Kind == TMemberKind::Point)
                check(list);
        });
    }
}

// Zone lists of numbers hold the empty -1 or a whole zone a zone word carries.
template <typename Rec>
void ZoneMembers(TFileTable<Rec>* table, const char* kind, QStringList& broken)
{
    if (!table || !table->IsOpen())
        return;
    for (const Rec& r : Records(*table)) {
        if (r.Deleted != 0)
            continue;
        MemberLists(r, [&](const auto& list, const TMemberListInfo& info) {
            // Zone word lists pack a panel number with the zone and are left out at compile time;
            // those of actions go through ActionZoneWords.
            if constexpr (!IsZoneWordList<std::remove_cvref_t<decltype(list)>>) {
                if (info.Kind != TMemberKind::Zone)
                    return;
                for (int i = 0; i < list.SlotCount; ++i) {
                    const double v = double(list.Get(i));
                    // A slot passes when it is exactly -1 or lies from 0 up to but not including
                    // 65535; NaN and infinities fail.
                    if (v != -1.0 && !(std::isfinite(v) && v >= 0 && v < 65535))
                        broken << QStringLiteral("%1 %2: zone slot %3").arg(QLatin1String(kind), r.Name.str()).arg(v);
                }
            }
        });
    }
}

// An action's zone words name a zone of a panel of the network (nodes 1 to 64), or of every panel
// (node 0).
void ActionZoneWords(TFileTable<RActionRec>* table, QStringList& broken)
{
    if (!table || !table->IsOpen())
        return;
    for (const RActionRec& r : Records(*table)) {
        if (r.Deleted != 0)
            continue;
        for (const auto* list : {&r.InputZones, &r.OutputZones})
            for (int i = 0; i < list->SlotCount; ++i)
                if (const int32_t v = list->GetZone(i); v != -1 && v / 512 > 64)
                    broken << QStringLiteral("action %1: zone word %2").arg(r.Name.str()).arg(v);
    }
}

// No entry, live or deleted, holds anything in the last slot of a list.
template <typename Rec>
void LastSlots(TFileTable<Rec>* table, const char* kind, QStringList& broken)
{
    if (!table || !table->IsOpen())
        return;
    // Deleted records are looked at too, unlike in the other member checks, so a finding names the
    // record number instead of the entry's name.
    const auto all = Records(*table);
    for (size_t n = 0; n < all.size(); ++n) {
        MemberLists(all[n], [&](const auto& list, const TMemberListInfo& info) {
            const int last = list.SlotCount - 1;
            bool held = false;
            // The two list families mark an empty slot differently: a zone word list by the word
            // -1, the others through their own IsEmpty.
            if constexpr (IsZoneWordList<std::remove_cvref_t<decltype(list)>>)
                held = list.GetZone(last) != -1;
            else
                held = !list.IsEmpty(last);
            if (held)
                broken << QStringLiteral("%1 %2: the last slot of its %3 held")
                              .arg(QLatin1String(kind))
                              .arg(n)
                              .arg(QLatin1String(info.Name));
        });
    }
}

}  // namespace

// The tables for panels, loops, devices, points, modules, channels and panel I/O are used without
// a null test, so the project must be open. The entry tables may be missing or closed, and their
// checks then pass over them.
QStringList BrokenProjectFacts(TNetwork& net)
{
    QStringList broken;
    TNetNode& nodeTable = *net.FNodes;
    const auto nodes = Records(nodeTable);
    const auto loops = Records(*nodeTable.FLoops);
    const auto devices = Records(*nodeTable.FLoops->FDevices);
    const auto subs = Records(*nodeTable.FLoops->FDevices->FSubDevices);
    const auto modules = Records(*nodeTable.FIOModules);
    const auto channels = Records(*nodeTable.FIOModules->FChannels);
    const auto local = Records(*nodeTable.FLocalIO);

    Fields(nodes, "panel", [](const RNodeRec& r) -> const auto& { return r.PanelText; }, broken);
    Fields(loops, "loop", [](const RLoopRec& r) -> const auto& { return r.Name; }, broken);
    Fields(subs, "point", [](const RSubDeviceRec& r) -> const auto& { return r.Location; }, broken);
    Fields(modules, "module", [](const RIOModuleRec& r) -> const auto& { return r.Name; }, broken);
    Fields(channels, "channel", [](const RIOChannelRec& r) -> const auto& { return r.Location; }, broken);
    Fields(local, "panel I/O", [](const RLocalIORec& r) -> const auto& { return r.Location; }, broken);
    // Each live panel has a network number of 1 to 64 of its own.
    std::set<int> nodeNumbers;
    // The range is tested before the insert, so a number out of range is never stored as taken.
    // Deleted panels are skipped and leave their number free for a live one.
    for (size_t p = 0; p < nodes.size(); ++p)
        if (nodes[p].Deleted == 0
            && (nodes[p].NodeNumber < 1 || nodes[p].NodeNumber > 64 || !nodeNumbers.insert(nodes[p].NodeNumber).second))
            broken << QStringLiteral("panel %1: network number %2").arg(p).arg(nodes[p].NodeNumber);
    // Covers the number and the flag as Fields does for the other tables, but without a text to
    // measure.
    for (size_t n = 0; n < devices.size(); ++n) {
        if (devices[n].RecNo != n || devices[n].Deleted > 1)
            broken << QStringLiteral("device %1: number %2, deleted flag %3").arg(n).arg(devices[n].RecNo).arg(
                          devices[n].Deleted);
        // A device added later at that record would become the base sounder.
        if (devices[n].Deleted == 0 && devices[n].HasBaseSounder != 0 && devices[n].BaseSounderRecNo >= devices.size())
            broken << QStringLiteral("device %1: base sounder at record %2, past the last").arg(n).arg(
                          devices[n].BaseSounderRecNo);
    }

    // Loops: a panel with loops has as many live ones as its count says, a count its kind takes,
    // numbered from 0.
    std::map<int, std::vector<int>> loopNumbers;
    // Collects the numbers of the live loops under each panel. A loop whose panel key lies past
    // the last panel is reported here and joins no list, so it cannot fill a gap in a panel's
    // numbering.
    for (const RLoopRec& l : loops) {
        if (l.Deleted != 0)
            continue;
        if (l.NodeKey >= nodes.size())
            broken << QStringLiteral("loop %1: panel %2 missing").arg(l.RecNo).arg(l.NodeKey);
        else
            loopNumbers[l.NodeKey].push_back(l.LoopNumber);
    }
    for (size_t p = 0; p < nodes.size(); ++p) {
        const RNodeRec& r = nodes[p];
        if (r.Deleted != 0 || !(r.Protocol == 'A' || r.Protocol == 'H' || r.Protocol == 'U'))
            continue;
        // Indexing the map gives an empty list for a panel without loops, which matches a loop
        // count of 0.
        std::vector<int> numbers = loopNumbers[int(p)];
        std::sort(numbers.begin(), numbers.end());
        // Builds 0 to LoopCount - 1 and compares it with the sorted numbers, so one test finds
        // gaps, duplicates and a wrong count. With a count of 2, loops 1 and 0 pass, while loops 0
        // and 2 fail although there are two of them.
        std::vector<int> expected(r.LoopCount);
        for (int k = 0; k < r.LoopCount; ++k)
            expected[size_t(k)] = k;
        // The marker matters only when the product mode is not 1, as that mode is tested first and
        // allows 0 or 1. Otherwise a count of 1 needs the marker, a count of 4 needs it absent,
        // and 0 and 2 pass either way.
        const bool variant = r.VariantMarker == 0.1;
        // A single-loop panel has its one loop.
        const std::set<int> allowed = GetProductMode() == 1 ? std::set<int>{0, 1}
                                      : variant              ? std::set<int>{0, 1, 2}
                                                             : std::set<int>{0, 2, 4};
        if (numbers != expected || !allowed.count(r.LoopCount))
            broken << QStringLiteral("panel %1: loop count %2, %3 live loops").arg(p).arg(r.LoopCount).arg(numbers.size());
    }

    // Devices: on a live loop, at a free address of its protocol, with their points where they
    // say; and the counts that follow from them.
    std::map<int, std::set<int>> addresses;
    // Record numbers of points found in their right place under a live device on a live loop.
    // LiveMembers reads the set further down, so it has to be complete by then.
    std::set<int64_t> points;
    std::vector<int> onLoop(loops.size(), 0);
    std::vector<int64_t> pointsOf(nodes.size(), 0);
    for (size_t d = 0; d < devices.size(); ++d) {
        const RDeviceRec& r = devices[d];
        if (r.Deleted != 0)
            continue;
        const QString at = QStringLiteral("device %1: ").arg(d);
        if (r.LoopKey >= loops.size() || loops[r.LoopKey].Deleted != 0) {
            broken << at + QStringLiteral("loop %1 missing").arg(r.LoopKey);
            // Nothing more is checked for a device without a live loop, and its points stay out of
            // the set, so an entry that names one of them is reported as well.
            continue;
        }
        const RLoopRec& loop = loops[r.LoopKey];
        ++onLoop[r.LoopKey];
        // The panel's count takes the points of the type's template, which is a separate figure
        // from the number of point records looked up below.
        if (loop.NodeKey < nodes.size() && nodes[loop.NodeKey].Deleted == 0)
            pointsOf[loop.NodeKey] += SubAddressCount(r.DeviceType);
        // The highest address depends on the loop's protocol: 252 for A, 254 for H and 240 for the
        // rest. Addresses are kept by loop, so the same one may appear on two loops but not twice
        // on one.
        const int highest = loop.Protocol == 'A' ? 252 : loop.Protocol == 'H' ? 254 : 240;
        if (r.Address < 1 || r.Address > highest || !addresses[r.LoopKey].insert(r.Address).second)
            broken << at + QStringLiteral("address %1").arg(r.Address);
        const int needed = IsOneRecordType(r.DeviceType) ? 1 : SubAddressesPerDevice;
        for (int k = 0; k < needed; ++k) {
            // The points of a device lie in consecutive records: with a first record of 40,
            // sub-address 2 must be at 42 and name this device. The 64-bit sum cannot wrap, and
            // the range test comes before any indexing.
            const int64_t i = int64_t(r.FirstSubDevice) + k;
            if (i < 0 || i >= int64_t(subs.size()) || subs[size_t(i)].DeviceKey != d || subs[size_t(i)].SubAddress != k
                || subs[size_t(i)].Deleted != 0) {
                broken << at + QStringLiteral("point %1 not at record %2").arg(k).arg(i);
                // One finding per device is enough, as a wrong first record usually puts the
                // following ones out too. The points not reached stay out of the set.
                break;
            }
            points.insert(i);
            if (subs[size_t(i)].Zone > 500)
                broken << at + QStringLiteral("point %1 in zone %2").arg(k).arg(subs[size_t(i)].Zone);
        }
    }
    // The stored counts are compared only now, when every device has been added up. Deleted loops
    // and panels may keep an old count.
    for (size_t l = 0; l < loops.size(); ++l)
        if (loops[l].Deleted == 0 && loops[l].DeviceCount != onLoop[l])
            broken << QStringLiteral("loop %1: device count %2, %3 devices").arg(l).arg(loops[l].DeviceCount).arg(onLoop[l]);
    for (size_t p = 0; p < nodes.size(); ++p)
        if (nodes[p].Deleted == 0 && nodes[p].PointCount != pointsOf[p])
            broken << QStringLiteral("panel %1: point count %2, %3 points").arg(p).arg(nodes[p].PointCount).arg(pointsOf[p]);

    // Live modules hold channels 1 to 16, live panels their panel I/O types, once each; a deleted
    // owner keeps whatever it held.
    std::map<int, std::set<int>> channelsOf;
    for (const RIOChannelRec& c : channels) {
        // The key is tested first because it is used as an index next. The insert runs only for a
        // live module, so it fails exactly when that module already has the number.
        if (c.ModuleKey >= modules.size()
            || (modules[c.ModuleKey].Deleted == 0 && !channelsOf[c.ModuleKey].insert(c.Number).second))
            broken << QStringLiteral("channel %1: module %2, number %3").arg(c.RecNo).arg(c.ModuleKey).arg(c.Number);
        if (c.Zone > 500)
            broken << QStringLiteral("channel %1: zone %2").arg(c.RecNo).arg(c.Zone);
    }
    std::map<int, std::set<int>> typesOf;
    for (const RLocalIORec& r : local) {
        if (r.NodeKey >= nodes.size()
            || (nodes[r.NodeKey].Deleted == 0
                && (r.LIOType >= LocalIOPointsPerPanel || !typesOf[r.NodeKey].insert(r.LIOType).second)))
            broken << QStringLiteral("panel I/O %1: panel %2, type %3").arg(r.RecNo).arg(r.NodeKey).arg(r.LIOType);
        if (r.Zone > 500)
            broken << QStringLiteral("panel I/O %1: zone %2").arg(r.RecNo).arg(r.Zone);
    }
    // The set holds distinct numbers, so its size is the number of different channels; a live
    // module with none is reported with 0.
    for (size_t m = 0; m < modules.size(); ++m)
        if (modules[m].Deleted == 0 && channelsOf[int(m)].size() != size_t(TIOChannel::ChannelsPerModule))
            broken << QStringLiteral("module %1: %2 channels").arg(m).arg(channelsOf[int(m)].size());

    // From here on the entries are checked. The point lists need the finished set from the device
    // walk, while the slot and zone checks rest on the entry records alone.
    LiveMembers(net.FActions.get(), "action", points, broken);
    LiveMembers(net.FDisablements.get(), "disablement", points, broken);
    LiveMembers(net.FGroups.get(), "group", points, broken);
    LastSlots(net.FActions.get(), "action", broken);
    LastSlots(net.FDisablements.get(), "disablement", broken);
    LastSlots(net.FTests.get(), "test", broken);
    LastSlots(net.FGroups.get(), "group", broken);
    LastSlots(net.FAreas.get(), "area", broken);
    if (net.FModes)
        LastSlots(&net.FModes->FHeaders, "mode change", broken);
    ActionZoneWords(net.FActions.get(), broken);
    ZoneMembers(net.FDisablements.get(), "disablement", broken);
    ZoneMembers(net.FTests.get(), "test", broken);
    if (net.FModes) {
        ZoneMembers(&net.FModes->FHeaders, "mode change", broken);
        // A deleted mode change is a cleared header without rows.
        const auto rows = Records(net.FModes->FEntries);
        const auto headers = Records(net.FModes->FHeaders);
        for (size_t h = 0; h < headers.size(); ++h) {
            // A row counts as left only if it is itself live and names this header, so deleted
            // rows may stay in the table.
            const bool rowsLeft = std::any_of(rows.begin(), rows.end(), [h](const RModeEntryRec& row) {
                return row.Deleted == 0 && row.ModeKey == h;
            });
            if (headers[h].Deleted != 0 && (headers[h].Name.Len > 0 || rowsLeft))
                broken << QStringLiteral("mode change %1: deleted with its name or rows").arg(h);
        }
    }

    // Loops carry a loop protocol; a panel's first point a zone LED count a panel has.
    for (const RLoopRec& l : loops)
        if (l.Deleted == 0 && !(l.Protocol == 'A' || l.Protocol == 'H' || l.Protocol == 'U'))
            broken << QStringLiteral("loop %1: protocol code %2").arg(l.RecNo).arg(int(uint8_t(l.Protocol)));
    std::set<int> firstSeen;
    // The insert succeeds just for the first record of each panel, in table order, so the LED
    // count of later records is not looked at. It comes first in the condition to mark the panel
    // as seen even when the other tests fail.
    for (const RLocalIORec& r : local)
        if (firstSeen.insert(r.NodeKey).second && r.NodeKey < nodes.size() && nodes[r.NodeKey].Deleted == 0
            && !std::set<int>{0, 16, 48, 96}.count(r.MaxZoneLeds))
            broken << QStringLiteral("panel I/O %1: zone LED count %2").arg(r.RecNo).arg(r.MaxZoneLeds);

    // Every table on a file of its own.
    const QStringList files = net.RecordFileNames();
    // An empty name stands for no file and is passed over. A name used by two tables gives two
    // lines, one for each place in the list.
    for (const QString& file : files)
        if (!file.isEmpty() && files.count(file) > 1)
            broken << QStringLiteral("record file %1 named twice").arg(file);
    return broken;
}
