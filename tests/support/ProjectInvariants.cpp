/*
 * Adds checks across tables to the facts of BrokenProjectFacts and turns the whole list into one
 * test result. It first takes a snapshot of the tables, and the member, point and base sounder
 * checks work on that copy. The last check recounts each loop's sounder current on the open
 * project itself, which moves the current panel and may touch a loop record. The stored value is
 * therefore put back after a mismatch, and the panel and loop positions at the end.
 */
#include "tests/support/ProjectInvariants.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QStringList>

#include "model/WDevice.h"
#include "model/WEntryMembers.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "tests/support/ProjectFacts.h"
#include "ui/ZpLoopCurrent.h"

namespace {

// Takes the record type from the table's own FRecord, so any table with that member and ReadRecord
// will do. Deleted records are copied too, which keeps index and record number the same.
template <typename Table>
auto AllRecords(Table& table)
{
    using Rec = std::remove_reference_t<decltype(table.FRecord)>;
    std::vector<Rec> all(size_t(std::max(table.RecordCount(), 0)));
    for (size_t n = 0; n < all.size(); ++n)
        table.ReadRecord(int(n), all[n]);
    return all;
}

// True for a number inside the table whose record is not deleted. The 64-bit parameter takes keys
// of different widths and lets an empty -1 fail the range test before any indexing.
template <typename Rec>
bool Live(const std::vector<Rec>& all, int64_t n)
{
    return n >= 0 && n < int64_t(all.size()) && all[size_t(n)].Deleted == 0;
}

// Whole tables, deleted records included, as keys index straight into them; Live and Names decide
// what counts as live.
struct TLiveRecords {
    std::vector<RNodeRec> Panels;
    std::vector<RLoopRec> Loops;
    std::vector<RDeviceRec> Devices;
    std::vector<RSubDeviceRec> Points;
    std::vector<RIOModuleRec> Modules;
    std::vector<RIOChannelRec> Channels;
    std::vector<RLocalIORec> LocalIO;
    std::vector<RGroupRec> Groups;

    // Whether a slot's record number names a live record of the kind.
    bool Names(TMemberKind kind, int64_t n) const
    {
        switch (kind) {
        case TMemberKind::Point:
            // A point needs both its own record and its device's to be live. Channels and panel
            // I/O are judged by their owner's flag instead.
            return Live(Points, n) && Live(Devices, Points[size_t(n)].DeviceKey);
        case TMemberKind::Channel:
            return n >= 0 && n < int64_t(Channels.size()) && Live(Modules, Channels[size_t(n)].ModuleKey);
        case TMemberKind::LocalIO:
            return n >= 0 && n < int64_t(LocalIO.size()) && Live(Panels, LocalIO[size_t(n)].NodeKey);
        case TMemberKind::Loop: return Live(Loops, n);
        case TMemberKind::Group: return Live(Groups, n);
        case TMemberKind::Module: return Live(Modules, n);
        // A zone is a plain number with no record behind it, so there is nothing to look up.
        case TMemberKind::Zone: return true;
        }
        return true;
    }
};

// Reports each filled slot of a live entry that names no live record. It covers all the kinds
// RecordNumberLists hands over, where the facts check looks at point lists alone.
template <typename Table>
void CheckMembers(Table* table, const char* kind, const TLiveRecords& live, QStringList& broken)
{
    if (!table || !table->IsOpen())
        return;
    for (const auto& r : AllRecords(*table)) {
        if (r.Deleted != 0)
            continue;
        RecordNumberLists(r, [&](const auto& list, const TMemberListInfo& info) {
            for (int i = 0; i < list.UsableSlots; ++i) {
                const int64_t v = int64_t(list.Get(i));
                if (v >= 0 && !live.Names(info.Kind, v))
                    broken << QStringLiteral("%1 \"%2\": %3 slot %4 names %5, no live record")
                                  .arg(QLatin1String(kind), r.Name.str(), QLatin1String(info.Name))
                                  .arg(i)
                                  .arg(v);
            }
        });
    }
}

}  // namespace

testing::AssertionResult ProjectInvariantsHold(TNetwork& net)
{
    QStringList broken = BrokenProjectFacts(net);
    TNetNode& panels = *net.FNodes;
    TLoop& loops = *panels.FLoops;
    TDevice& devices = *loops.FDevices;
    TLiveRecords live;
    live.Panels = AllRecords(panels);
    live.Loops = AllRecords(loops);
    live.Devices = std::vector<RDeviceRec>(devices.FRecords.get(), devices.FRecords.get() + devices.FCount);
    TSubDevice& points = *devices.FSubDevices;
    live.Points = std::vector<RSubDeviceRec>(points.FRecords.get(), points.FRecords.get() + points.FCount);
    live.Modules = AllRecords(*panels.FIOModules);
    live.Channels = AllRecords(*panels.FIOModules->FChannels);
    live.LocalIO = AllRecords(*panels.FLocalIO);
    // Groups stay empty when their table is missing or closed, so a slot that names a group is
    // then reported.
    if (net.FGroups && net.FGroups->IsOpen())
        live.Groups = AllRecords(*net.FGroups);

    // Goes from point to device, the opposite way to the walk in the facts check, and so finds
    // live points that no live device claims.
    for (const RSubDeviceRec& p : live.Points)
        if (p.Deleted == 0 && !Live(live.Devices, p.DeviceKey))
            broken << QStringLiteral("point %1: live, its device %2 is not").arg(p.RecNo).arg(p.DeviceKey);

    CheckMembers(net.FActions.get(), "action", live, broken);
    CheckMembers(net.FDisablements.get(), "disablement", live, broken);
    CheckMembers(net.FTests.get(), "test mode", live, broken);
    CheckMembers(net.FGroups.get(), "group", live, broken);
    CheckMembers(net.FAreas.get(), "area", live, broken);
    if (net.FModes)
        CheckMembers(&net.FModes->FHeaders, "mode change", live, broken);

    for (const RDeviceRec& d : live.Devices) {
        if (d.Deleted != 0 || d.HasBaseSounder == 0)
            continue;
        const int64_t base = d.BaseSounderRecNo;
        // Live comes first because the other two tests index with the same number. The base
        // sounder must also share the device's loop and be of a base sounder type.
        if (!Live(live.Devices, base) || live.Devices[size_t(base)].LoopKey != d.LoopKey
            || !IsBaseSounderTypeEx(live.Devices[size_t(base)].DeviceType, false))
            broken << QStringLiteral("device %1: its base sounder %2 is no live base sounder of its loop")
                          .arg(d.RecNo)
                          .arg(base);
    }

    // The stored sounder current of each live loop against a recount on its own panel.
    const int panelAt = panels.FRecNo;
    const int loopAt = loops.FRecNo;
    for (const RLoopRec& l : live.Loops) {
        // Makes the loop's own panel current before the recount; a loop without a live panel is
        // left out.
        if (l.Deleted != 0 || !Live(live.Panels, l.NodeKey) || !panels.GotoRecord(l.NodeKey))
            continue;
        const float stored = l.SounderLoad;
        if (stored == 0.0f)  // not counted yet: the first reader counts it
            continue;
        const float recount = LoopSounderCurrent(net, int(l.RecNo), true);
        // The tolerance absorbs float rounding: 12.500 against 12.505 passes, 12.500 against
        // 12.520 does not.
        if (std::fabs(recount - stored) > 0.01f) {
            broken << QStringLiteral("loop %1: stored current %2 mA, recount %3 mA").arg(l.RecNo).arg(stored).arg(recount);
            if (loops.GotoRecord(int(l.RecNo))) {
                // Writes the old value back, so that a recount which stored its own result does
                // not hide the difference from a later check.
                loops.FRecord.SounderLoad = stored;
                loops.Post();
            }
        }
    }
    // Returns both tables to the records that were current before the loop, as the caller may
    // still be working on them.
    panels.GotoRecord(panelAt);
    loops.GotoRecord(loopAt);

    if (broken.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << broken.join(QLatin1Char('\n')).toStdString();
}
