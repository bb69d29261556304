// The damage scan's look at what ties the records together: the owner each record names, the
// numbers of a panel's loops and how many it has, the addresses of the devices on a loop, and the
// points each device names as its own.
#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <unordered_map>
#include <vector>

#include <QStringList>

#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetworkCounts.h"
#include "model/WNetworkDamageScan.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

using damage::ForEachRecord;
using damage::PutBack;

namespace {

constexpr int64_t kNoOwner = -1;

// How the records of a child table name their owner, and what tells apart the records one owner
// holds: a loop's number, a device's address, a channel's number. Rows without such an identity
// (Id unset) are never given to another owner.
template <typename Rec>
struct TChildRules {
    TChildRules(const char* ownerKind, const QString& ownerFile, int64_t owners)
        : OwnerKind(ownerKind), OwnerFile(ownerFile), Owners(owners)
    {
    }
    const char* OwnerKind;
    QString OwnerFile;
    int64_t Owners;
    std::function<int64_t(const Rec&)> Key;
    std::function<void(Rec&, int64_t)> SetKey;
    std::function<int64_t(const Rec&)> Id;
    std::function<QString(const Rec&)> IdText;
    // Whether the record fits an owner besides its identity; unset: any owner.
    std::function<bool(int64_t, const Rec&)> Fits;
    // What becomes of a record no owner takes, and the doing of it.
    std::function<QString(int, const Rec&)> DropText;
    std::function<void(int, Rec&)> Drop;
    // Records an owner holds numbered one after another (a module's channels, a panel's I/O): a
    // number held twice is given the one its place says, from FirstId on.
    std::function<void(Rec&, int64_t)> SetId;
    int64_t FirstId = 0;
    int64_t LastId = 0;
    // Whether an owner is live; a deleted owner's records are never read, whatever their numbers.
    std::function<bool(int64_t)> OwnerLive;
};

uint64_t HeldKey(int64_t owner, int64_t id)
{
    return (uint64_t(owner) << 32) ^ uint64_t(uint32_t(id));
}

bool HasLoops(char protocol)
{
    return protocol == 'A' || protocol == 'H' || protocol == 'U';
}


// The panel kinds: a loop protocol, a display repeater, a repeater without loops.
bool IsPanelProtocol(char protocol)
{
    return HasLoops(protocol) || protocol == 'L' || protocol == '0';
}

// As TNetNode::IsVariantPanel reads the marker of the current record.
bool IsVariantRecord(const RNodeRec& panel)
{
    return panel.VariantMarker == 0.1 || panel.VariantMarker == 1.0;
}

// The loop counts a panel may have: a variant panel one or two loops, any other two or four; none
// stands for a panel whose loops are all gone.
std::array<int, 3> AllowedLoopCounts(const RNodeRec& panel)
{
    return IsVariantRecord(panel) ? std::array<int, 3>{0, 1, 2} : std::array<int, 3>{0, 2, 4};
}

QString AllowedText(const std::array<int, 3>& allowed)
{
    return QStringLiteral("%1, %2 or %3").arg(allowed[0]).arg(allowed[1]).arg(allowed[2]);
}

}  // namespace

// A record whose owner key names no owner, or that its owner holds twice or cannot hold, goes to
// the owner of the records on either side of it when that owner lacks it: records are appended
// owner by owner, so that is where it came from. One that no owner takes and whose key names
// nothing is dropped. Records an owner numbers (a module's channels, a panel's I/O) that it still
// holds twice or under a number it cannot have then take the numbers it lacks, and what is left
// over goes to a deleted owner: no owner holds more than its numbers.
template <typename Table, typename Rules>
void TDamageScan::Adopt(Table& table, const QString& file, const Rules& rules)
{
    struct RChild {
        int64_t Key;
        int64_t Id;
        bool Live;
    };
    std::vector<RChild> all;
    if constexpr (requires { table.FCount; })
        all.reserve(size_t(std::max(table.FCount, 0)));
    else
        all.reserve(size_t(std::max(table.RecordCount(), 0)));
    damage::ForEachRecordInPlace(table, [&](int, const auto& r) {
        all.push_back({rules.Key(r), rules.Id ? rules.Id(r) : 0, table.IsLive(r)});
    });
    std::unordered_map<uint64_t, int> held;
    if (rules.Id) {
        // Sized once: a table of tens of thousands of devices otherwise grows it many times.
        held.reserve(all.size());
        for (const RChild& c : all)
            if (c.Live && c.Key < rules.Owners)
                ++held[HeldKey(c.Key, c.Id)];
    }
    const auto holds = [&held](int64_t owner, int64_t id) {
        const auto it = held.find(HeldKey(owner, id));
        return it == held.end() ? 0 : it->second;
    };
    const auto numbered = [&rules](int64_t id) { return id >= rules.FirstId && id <= rules.LastId; };
    // An owner that numbers its records and lacks one of its numbers.
    const auto lacksOne = [&](int64_t owner) {
        for (int64_t id = rules.FirstId; id <= rules.LastId; ++id)
            if (holds(owner, id) == 0)
                return true;
        return false;
    };
    // Records a finding names already, which the last look below passes over when nothing is set
    // right (the records then stay as they were read).
    std::vector<bool> told(all.size(), false);
    // Told, and when setting right, dropped (rules.Drop): whatever became of it, it is judged no
    // more, nor judges those beside it.
    const auto drop = [&](int p, RChild& c, auto& r, const QString& what) {
        told[size_t(p)] = true;
        Add(file, p, what);
        if (!m_setRight)
            return;
        rules.Drop(p, r);
        c.Live = false;
        PutBack(table, p, r);
        Changed = true;
    };
    // The owner of the nearest live record on one side, or none.
    const auto beside = [&all, &rules](int p, int step) {
        for (int q = p + step; q >= 0 && q < int(all.size()); q += step)
            if (all[size_t(q)].Live)
                return all[size_t(q)].Key < rules.Owners ? all[size_t(q)].Key : kNoOwner;
        return kNoOwner;
    };
    const QString ownerText = QLatin1String(rules.OwnerKind);
    // A record is judged by those beside it: when they are set right after it, a second sweep
    // judges it again by what they became.
    const int sweeps = m_setRight ? 2 : 1;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        for (int p = 0; p < int(all.size()); ++p) {
            RChild& c = all[size_t(p)];
            if (!c.Live)
                continue;
            auto r = damage::ReadCopy(table, p);
            const bool named = c.Key < rules.Owners;
            const bool judged = named && (!rules.OwnerLive || rules.OwnerLive(c.Key));
            const bool twice = judged && rules.Id && holds(c.Key, c.Id) > 1;
            const bool misfit = judged && rules.Fits && !rules.Fits(c.Key, r);
            const bool misnumbered = judged && rules.SetId && (c.Id < rules.FirstId || c.Id > rules.LastId);
            if (named && !twice && !misfit && !misnumbered)
                continue;
            int64_t to = kNoOwner;
            bool ambiguous = false;
            // A number its owner cannot have says nothing about which owner it came from.
            if (rules.Id && !misnumbered) {
                for (const int64_t candidate : {beside(p, -1), beside(p, +1)}) {
                    if (candidate == kNoOwner || candidate == c.Key || candidate == to || holds(candidate, c.Id) > 0
                        || (rules.Fits && !rules.Fits(candidate, r))
                        || (rules.SetId && !numbered(c.Id) && !lacksOne(candidate)))
                        continue;
                    ambiguous = to != kNoOwner;
                    to = candidate;
                }
            }
            QString why;
            if (!named)
                why = QStringLiteral("owning %1 not in %2").arg(ownerText, rules.OwnerFile);
            else if (misnumbered)
                why = QStringLiteral("%1 outside %2 to %3").arg(rules.IdText(r)).arg(rules.FirstId).arg(rules.LastId);
            else if (twice)
                why = QStringLiteral("%1 held twice by %2 record %3").arg(rules.IdText(r), ownerText).arg(c.Key);
            else
                why = QStringLiteral("%1 beyond what %2 record %3 holds").arg(rules.IdText(r), ownerText).arg(c.Key);
            if (to != kNoOwner && !ambiguous) {
                told[size_t(p)] = true;
                Add(file, p,
                    why + QStringLiteral("; given to %1 record %2, whose records stand beside it: check it there")
                              .arg(ownerText)
                              .arg(to));
                if (!m_setRight)
                    continue;
                if (named)
                    --held[HeldKey(c.Key, c.Id)];
                ++held[HeldKey(to, c.Id)];
                c.Key = to;
                rules.SetKey(r, to);
                PutBack(table, p, r);
                Changed = true;
                // Its number is judged again under the owner it went to.
                if (!rules.SetId || (rules.OwnerLive && !rules.OwnerLive(c.Key))
                    || (c.Id >= rules.FirstId && c.Id <= rules.LastId && holds(c.Key, c.Id) == 1))
                    continue;
                why = QStringLiteral("%1 not a number %2 record %3 can hold").arg(rules.IdText(r), ownerText).arg(c.Key);
            } else if (!named) {
                drop(p, c, r, why + QStringLiteral("; ") + rules.DropText(p, r));
                continue;
            }
            if (!rules.SetId || !(twice || misnumbered || c.Key == to))
                continue;
            // The number the records beside it say it has, when its owner lacks that one.
            int64_t id = kNoOwner;
            if (p > 0 && all[size_t(p - 1)].Key == c.Key)
                id = all[size_t(p - 1)].Id + 1;
            if ((id < rules.FirstId || id > rules.LastId || holds(c.Key, id) > 0) && p + 1 < int(all.size())
                && all[size_t(p + 1)].Key == c.Key)
                id = all[size_t(p + 1)].Id - 1;
            if (id < rules.FirstId || id > rules.LastId || holds(c.Key, id) > 0)
                continue;
            told[size_t(p)] = true;
            Add(file, p, why + QStringLiteral("; numbered %1, as the records beside it are: check it").arg(id));
            if (!m_setRight)
                continue;
            --held[HeldKey(c.Key, c.Id)];
            ++held[HeldKey(c.Key, id)];
            c.Id = id;
            rules.SetId(r, id);
            PutBack(table, p, r);
            Changed = true;
        }
    }
    if (!rules.SetId)
        return;

    // What is left on a live owner beyond one record of each of its numbers: the first record of a
    // number keeps it, the others take the numbers the owner lacks in record order, and those
    // left over go to a deleted owner. A channel the send never reaches (it takes the first record
    // of each number) must not stay in the lists and reports as if it would.
    std::unordered_map<int64_t, std::vector<bool>> taken;
    std::vector<int> extra;
    for (int p = 0; p < int(all.size()); ++p) {
        const RChild& c = all[size_t(p)];
        if (!c.Live || c.Key >= rules.Owners || (rules.OwnerLive && !rules.OwnerLive(c.Key)))
            continue;
        std::vector<bool>& own = taken[c.Key];
        own.resize(size_t(rules.LastId - rules.FirstId + 1), false);
        if (numbered(c.Id) && !own[size_t(c.Id - rules.FirstId)])
            own[size_t(c.Id - rules.FirstId)] = true;
        else
            extra.push_back(p);
    }
    for (const int p : extra) {
        RChild& c = all[size_t(p)];
        std::vector<bool>& own = taken[c.Key];
        const auto free = std::find(own.begin(), own.end(), false);
        const int64_t id = free == own.end() ? kNoOwner : rules.FirstId + int64_t(free - own.begin());
        if (free != own.end())
            *free = true;
        if (!m_setRight && told[size_t(p)])
            continue;
        auto r = damage::ReadCopy(table, p);
        const QString why =
            numbered(c.Id)
                ? QStringLiteral("%1 held twice by %2 record %3").arg(rules.IdText(r), ownerText).arg(c.Key)
                : QStringLiteral("%1 outside %2 to %3").arg(rules.IdText(r)).arg(rules.FirstId).arg(rules.LastId);
        if (id == kNoOwner) {
            drop(p, c, r,
                 why + QStringLiteral("; every number of %1 record %2 taken: kept by a deleted %1, where nothing reads it")
                           .arg(ownerText)
                           .arg(c.Key));
            continue;
        }
        Add(file, p, why + QStringLiteral("; numbered %1, a number its %2 lacks: check it").arg(id).arg(ownerText));
        if (!m_setRight)
            continue;
        c.Id = id;
        rules.SetId(r, id);
        PutBack(table, p, r);
        Changed = true;
    }
}

// A loop dropped takes the devices on it along: nothing could show or send them.
int TDamageScan::DropLoop(int loop, RLoopRec& r)
{
    r.Deleted = 1;
    int dropped = 0;
    TDevice& devices = Devices();
    for (int d = 0; d < devices.FCount; ++d) {
        RDeviceRec& device = devices.At(d);
        if (device.Deleted == 0 && device.LoopKey == loop) {
            device.Deleted = 1;
            devices.FDirty = true;
            ++dropped;
        }
    }
    return dropped;
}

int TDamageScan::LiveDevicesOn(int loop)
{
    int count = 0;
    TDevice& devices = Devices();
    for (int d = 0; d < devices.FCount; ++d)
        count += devices.At(d).Deleted == 0 && devices.At(d).LoopKey == loop ? 1 : 0;
    return count;
}

// A record that must be kept although no owner takes it (channels and panel I/O have no deleted
// flag) goes to a deleted owner, where nothing reads it; a blank deleted owner is added when the
// table has none.
template <typename Table>
int TDamageScan::DeletedOwner(Table& owners)
{
    int found = -1;
    ForEachRecord(owners, [&found](int n, const auto& r) {
        if (found < 0 && r.Deleted != 0)
            found = n;
    });
    if (found >= 0)
        return found;
    owners.BeginAppend();
    owners.FRecord.Deleted = 1;
    owners.Post();
    return owners.FRecNo;
}

// A live panel whose protocol is none of the panel kinds takes that of its loops; without a loop of
// a protocol it is a panel with loops ("H") when its loop count says so, else one without ("0").
void TDamageScan::PanelProtocols()
{
    TNetNode& nodes = Nodes();
    std::vector<char> loopProtocol(size_t(std::max(nodes.RecordCount(), 0)), 0);
    ForEachRecord(Loops(), [&loopProtocol](int, const RLoopRec& r) {
        if (r.Deleted == 0 && r.NodeKey < loopProtocol.size() && loopProtocol[r.NodeKey] == 0 && HasLoops(r.Protocol))
            loopProtocol[r.NodeKey] = r.Protocol;
    });
    ForEachRecord(nodes, [&](int panel, RNodeRec& r) {
        if (r.Deleted != 0 || IsPanelProtocol(r.Protocol))
            return;
        const char own = loopProtocol[size_t(panel)];
        const char protocol = own != 0 ? own : r.LoopCount > 0 ? 'H' : '0';
        Add(m_net.FNodeFile, panel,
            QStringLiteral("protocol code %1, which no panel has; set to %2%3")
                .arg(int(uint8_t(r.Protocol)))
                .arg(QChar::fromLatin1(protocol))
                .arg(own != 0 ? QStringLiteral(", its loops'") : QString()));
        if (m_setRight) {
            r.Protocol = protocol;
            PutBack(nodes, panel, r);
            Changed = true;
        }
    });
}

// A panel's network number is its own and one a panel can have; the open gives a panel that lacks
// such a number the lowest free one, as validation would, and says so.
void TDamageScan::PanelNumbers()
{
    TNetNode& nodes = Nodes();
    std::vector<int> panels;
    ForEachRecord(nodes, [&panels](int n, const RNodeRec& r) {
        if (TNetNode::IsLive(r))
            panels.push_back(n);
    });
    for (const TNodeRenumbering& c : NodeRenumberings(nodes, panels)) {
        const QString found =
            c.HeldBy < 0 ? QStringLiteral("network number %1 outside 1 to %2").arg(c.Found).arg(TNetwork::kMaxNodes)
                         : QStringLiteral("network number %1 also held by panel record %2").arg(c.Found).arg(c.HeldBy);
        const QString given = c.Given == 0 ? QStringLiteral("kept, as every number is held")
                                           : QStringLiteral("set to %1, the lowest no panel holds: check it against "
                                                            "the panel fitted")
                                                 .arg(c.Given);
        Add(m_net.FNodeFile, c.Panel, found + QStringLiteral("; ") + given);
        if (m_setRight && c.Given != 0) {
            RNodeRec r = damage::ReadCopy(nodes, c.Panel);
            r.NodeNumber = uint16_t(c.Given);
            PutBack(nodes, c.Panel, r);
            Changed = true;
        }
    }
}

void TDamageScan::OwnerKeys()
{
    TNetwork& net = m_net;
    TNetNode& nodes = Nodes();
    std::vector<RNodeRec> panels;
    ForEachRecord(nodes, [&panels](int, const RNodeRec& r) { panels.push_back(r); });
    const int64_t panelCount = int64_t(panels.size());
    const auto dropped = [](const char* again) {
        return [again](int, const auto&) { return QStringLiteral("dropped: add it again%1").arg(QLatin1String(again)); };
    };
    const auto flagDeleted = [](int, auto& r) { r.Deleted = 1; };

    TChildRules<RLoopRec> loops{"panel", net.FNodeFile, panelCount};
    loops.Key = [](const RLoopRec& r) { return int64_t(r.NodeKey); };
    loops.SetKey = [](RLoopRec& r, int64_t k) { r.NodeKey = uint16_t(k); };
    loops.Id = [](const RLoopRec& r) { return int64_t(r.LoopNumber); };
    loops.IdText = [](const RLoopRec& r) { return QStringLiteral("loop number %1").arg(r.LoopNumber); };
    // A panel with loops numbers them below its loop count.
    loops.Fits = [&panels](int64_t panel, const RLoopRec& r) {
        const RNodeRec& p = panels[size_t(panel)];
        return !HasLoops(p.Protocol) || r.LoopNumber < p.LoopCount;
    };
    loops.DropText = [this](int n, const RLoopRec&) {
        const int devices = LiveDevicesOn(n);
        return devices == 0 ? QStringLiteral("dropped, with no device on it")
                            : QStringLiteral("dropped with its %1 devices: add them again on a loop of their panel")
                                  .arg(devices);
    };
    loops.Drop = [this](int n, RLoopRec& r) { DropLoop(n, r); };
    Adopt(Loops(), net.FLoopFile, loops);

    TChildRules<RDeviceRec> devices{"loop", net.FLoopFile, Loops().RecordCount()};
    devices.Key = [](const RDeviceRec& r) { return int64_t(r.LoopKey); };
    devices.SetKey = [](RDeviceRec& r, int64_t k) { r.LoopKey = uint16_t(k); };
    devices.Id = [](const RDeviceRec& r) { return int64_t(r.Address); };
    devices.IdText = [](const RDeviceRec& r) { return QStringLiteral("address %1").arg(r.Address); };
    devices.DropText = dropped(" on its loop");
    devices.Drop = flagDeleted;
    Adopt(Devices(), net.FDeviceFile, devices);

    TChildRules<RIOModuleRec> modules{"panel", net.FNodeFile, panelCount};
    modules.Key = [](const RIOModuleRec& r) { return int64_t(r.NodeKey); };
    modules.SetKey = [](RIOModuleRec& r, int64_t k) { r.NodeKey = uint16_t(k); };
    modules.Id = [](const RIOModuleRec& r) { return int64_t(r.Address); };
    modules.IdText = [](const RIOModuleRec& r) { return QStringLiteral("module address %1").arg(r.Address); };
    modules.DropText = dropped(" on its panel");
    modules.Drop = flagDeleted;
    Adopt(Modules(), net.FIOModFile, modules);

    TChildRules<RIOChannelRec> channels{"module", net.FIOModFile, Modules().RecordCount()};
    channels.Key = [](const RIOChannelRec& r) { return int64_t(r.ModuleKey); };
    channels.SetKey = [](RIOChannelRec& r, int64_t k) { r.ModuleKey = uint16_t(k); };
    channels.Id = [](const RIOChannelRec& r) { return int64_t(r.Number); };
    channels.IdText = [](const RIOChannelRec& r) { return QStringLiteral("channel %1").arg(r.Number); };
    channels.DropText = [](int, const RIOChannelRec&) {
        return QStringLiteral("no module lacks it: kept by a deleted module, where nothing reads it");
    };
    channels.Drop = [this](int, RIOChannelRec& r) { r.ModuleKey = uint16_t(DeletedOwner(Modules())); };
    std::vector<bool> liveModules;
    ForEachRecord(Modules(), [&liveModules](int, const RIOModuleRec& r) { liveModules.push_back(r.Deleted == 0); });
    channels.OwnerLive = [liveModules](int64_t m) { return m < int64_t(liveModules.size()) && liveModules[size_t(m)]; };
    channels.SetId = [](RIOChannelRec& r, int64_t id) { r.Number = uint16_t(id); };
    channels.FirstId = 1;
    channels.LastId = TIOChannel::ChannelsPerModule;
    Adopt(Channels(), net.FIOChanFile, channels);

    TChildRules<RLocalIORec> local{"panel", net.FNodeFile, panelCount};
    local.Key = [](const RLocalIORec& r) { return int64_t(r.NodeKey); };
    local.SetKey = [](RLocalIORec& r, int64_t k) { r.NodeKey = uint16_t(k); };
    local.Id = [](const RLocalIORec& r) { return int64_t(r.LIOType); };
    local.IdText = [](const RLocalIORec& r) { return QStringLiteral("panel I/O type %1").arg(r.LIOType); };
    local.DropText = [](int, const RLocalIORec&) {
        return QStringLiteral("no panel lacks it: kept by a deleted panel, where nothing reads it");
    };
    local.Drop = [this](int, RLocalIORec& r) { r.NodeKey = uint16_t(DeletedOwner(Nodes())); };
    local.OwnerLive = [&panels](int64_t p) { return p < int64_t(panels.size()) && panels[size_t(p)].Deleted == 0; };
    local.SetId = [](RLocalIORec& r, int64_t id) { r.LIOType = uint16_t(id); };
    local.FirstId = 0;
    local.LastId = LocalIOPointsPerPanel - 1;
    Adopt(LocalIO(), net.FLIOFile, local);

    if (net.FModes && net.FModes->FEntries.IsOpen()) {
        TChildRules<RModeEntryRec> rows{"mode", net.FModeHdrFile, net.FModes->FHeaders.RecordCount()};
        rows.Key = [](const RModeEntryRec& r) { return int64_t(r.ModeKey); };
        rows.SetKey = [](RModeEntryRec& r, int64_t k) { r.ModeKey = uint16_t(k); };
        rows.DropText = dropped(" in its sensor mode change");
        rows.Drop = flagDeleted;
        Adopt(net.FModes->FEntries, net.FModeDevFile, rows);
    }
}

// Every live module has its 16 channels: the numbers it still lacks once its stray channels have
// taken theirs (OwnerKeys), as a file cut short leaves them, are laid out again as the module's
// type has them.
void TDamageScan::ModuleChannels()
{
    TIOModule& modules = Modules();
    TIOChannel& channels = Channels();
    constexpr int kChannels = TIOChannel::ChannelsPerModule;
    std::vector<std::vector<bool>> has(size_t(std::max(modules.RecordCount(), 0)));
    ForEachRecord(channels, [&](int, const RIOChannelRec& c) {
        if (c.ModuleKey >= has.size())
            return;
        has[c.ModuleKey].resize(kChannels + 1, false);
        if (c.Number >= 1 && c.Number <= kChannels)
            has[c.ModuleKey][c.Number] = true;
    });
    ForEachRecord(modules, [&](int m, const RIOModuleRec& r) {
        if (r.Deleted != 0)
            return;
        has[size_t(m)].resize(kChannels + 1, false);
        std::vector<int> missing;
        for (int n = 1; n <= kChannels; ++n)
            if (!has[size_t(m)][size_t(n)])
                missing.push_back(n);
        if (missing.empty())
            return;
        QStringList added;
        for (const int n : missing)
            added << QString::number(n);
        Add(m_net.FIOModFile, m,
            QStringLiteral("channels %1 missing; laid out again from its type: check their settings")
                .arg(added.join(QStringLiteral(", "))));
        if (!m_setRight)
            return;
        for (const int n : missing) {
            channels.AppendRecord(uint16_t(m), QString(), 0, n);
            channels.ApplyTemplate(r.ModuleType, uint16_t(m), n);
        }
        Changed = true;
    });
}

// Every live panel but a display repeater has its panel I/O points, one of each type: those a file
// cut short took are laid out again as a new panel gets them.
void TDamageScan::PanelLocalIO()
{
    TNetNode& nodes = Nodes();
    TLocalIO& points = LocalIO();
    std::vector<std::bitset<LocalIOPointsPerPanel>> has(size_t(std::max(nodes.RecordCount(), 0)));
    ForEachRecord(points, [&has](int, const RLocalIORec& r) {
        if (r.NodeKey < has.size() && r.LIOType < LocalIOPointsPerPanel)
            has[r.NodeKey].set(r.LIOType);
    });
    ForEachRecord(nodes, [&](int panel, const RNodeRec& r) {
        const std::bitset<LocalIOPointsPerPanel>& own = has[size_t(panel)];
        if (r.Deleted != 0 || r.Protocol == 'L' || own.all())
            return;
        QStringList missing;
        for (int type = 0; type < LocalIOPointsPerPanel; ++type)
            if (!own.test(size_t(type)))
                missing << QString::number(type);
        Add(m_net.FNodeFile, panel,
            own.none() ? QStringLiteral("its panel I/O points missing; laid out again as a new panel has them: give "
                                        "them their zone, text and settings again")
                       : QStringLiteral("panel I/O types %1 missing; laid out again as a new panel has them: check "
                                        "their settings")
                             .arg(missing.join(QStringLiteral(", "))));
        if (!m_setRight)
            return;
        for (int type = 0; type < LocalIOPointsPerPanel; ++type)
            if (!own.test(size_t(type)))
                points.AppendRecord(type, uint16_t(panel), GetProductMode() == 1, IsVariantRecord(r));
        Changed = true;
    });
}

// Each panel with loops has a loop count its kind allows, as many live loops as that, and numbers
// them from 0. Single-panel projects are left to validation, which gives their panel one loop.
void TDamageScan::PanelLoops()
{
    if (GetProductMode() == 1)
        return;
    TNetNode& nodes = Nodes();
    TLoop& loops = Loops();
    std::vector<std::vector<int>> loopsOf(size_t(std::max(nodes.RecordCount(), 0)));
    ForEachRecord(loops, [&loopsOf](int n, const RLoopRec& r) {
        if (r.Deleted == 0 && r.NodeKey < loopsOf.size())
            loopsOf[r.NodeKey].push_back(n);
    });
    ForEachRecord(nodes, [&](int panel, RNodeRec& r) {
        if (r.Deleted != 0 || !HasLoops(r.Protocol))
            return;
        const std::array<int, 3> allowed = AllowedLoopCounts(r);
        std::vector<int>& own = loopsOf[size_t(panel)];
        // More loops than the panel takes: those carrying devices are kept first.
        if (int(own.size()) > allowed.back()) {
            std::stable_sort(own.begin(), own.end(),
                             [this](int a, int b) { return LiveDevicesOn(a) > 0 && LiveDevicesOn(b) == 0; });
            for (size_t i = size_t(allowed.back()); i < own.size(); ++i) {
                RLoopRec loop = damage::ReadCopy(loops, own[i]);
                Add(m_net.FLoopFile, own[i],
                    QStringLiteral("one loop more than panel record %1 can have; %2").arg(panel).arg(
                        LiveDevicesOn(own[i]) == 0 ? QStringLiteral("dropped, with no device on it")
                                                   : QStringLiteral("dropped with its devices: add them again")));
                if (m_setRight) {
                    DropLoop(own[i], loop);
                    PutBack(loops, own[i], loop);
                    Changed = true;
                }
            }
            own.resize(size_t(allowed.back()));
            std::sort(own.begin(), own.end());
        }
        const int live = int(own.size());
        // A loop of no protocol shows none of its devices and takes none: it carries its panel's.
        for (int loop : own) {
            RLoopRec l = damage::ReadCopy(loops, loop);
            if (HasLoops(l.Protocol))
                continue;
            Add(m_net.FLoopFile, loop,
                QStringLiteral("protocol code %1, which no loop has; set to %2, its panel's")
                    .arg(int(uint8_t(l.Protocol)))
                    .arg(QChar::fromLatin1(r.Protocol)));
            if (m_setRight) {
                l.Protocol = r.Protocol;
                PutBack(loops, loop, l);
                Changed = true;
            }
        }
        // Numbers 0 to live - 1: a loop keeps its number when it is one of them and no loop
        // before it has it; the others take the numbers left, in order.
        std::vector<bool> taken(size_t(live), false);
        std::vector<int> renumber;
        for (int loop : own) {
            const int number = damage::ReadCopy(loops, loop).LoopNumber;
            if (number < live && !taken[size_t(number)])
                taken[size_t(number)] = true;
            else
                renumber.push_back(loop);
        }
        int next = 0;
        for (int loop : renumber) {
            while (taken[size_t(next)])
                ++next;
            taken[size_t(next)] = true;
            RLoopRec l = damage::ReadCopy(loops, loop);
            const QString why =
                l.LoopNumber < live
                    ? QStringLiteral("loop number %1 taken by another loop of panel record %2").arg(l.LoopNumber).arg(panel)
                    : QStringLiteral("loop number %1 beyond the %2 loops of panel record %3")
                          .arg(l.LoopNumber)
                          .arg(live)
                          .arg(panel);
            Add(m_net.FLoopFile, loop, why + QStringLiteral("; numbered %1").arg(next));
            if (m_setRight) {
                l.LoopNumber = uint16_t(next);
                PutBack(loops, loop, l);
                Changed = true;
            }
        }
        const int target = *std::find_if(allowed.begin(), allowed.end(), [live](int a) { return a >= live; });
        if (r.LoopCount == target && target == live)
            return;
        QString what = QStringLiteral("loop count %1 with %2 live loops").arg(r.LoopCount).arg(live);
        if (target == live)
            what += QStringLiteral("; set to %1").arg(target);
        else if (r.LoopCount == target)
            what += QStringLiteral("; the loops missing added empty");
        else
            what += QStringLiteral(", where a panel of its kind has %1 loops; set to %2, the loops missing added empty")
                        .arg(AllowedText(allowed))
                        .arg(target);
        Add(m_net.FNodeFile, panel, what);
        if (!m_setRight)
            return;
        for (int number = live; number < target; ++number)
            loops.AppendRecord(uint16_t(panel), QStringLiteral("Loop %1").arg(number + 1), TProtocolLetter(r.Protocol),
                               TLoopNumber(number));
        r.LoopCount = uint16_t(target);
        PutBack(nodes, panel, r);
        Changed = true;
    });
}

// Every live device of a loop stands at an address of the loop's protocol that no other device of
// the loop has: a device address, or above them that of a base sounder its host names. A device
// at any other address goes where its host puts it, or to the first free device address.
void TDamageScan::DeviceAddresses()
{
    TLoop& loops = Loops();
    TDevice& devices = Devices();
    std::vector<std::vector<int>> devicesOf(size_t(std::max(loops.RecordCount(), 0)));
    std::unordered_map<int, int> hostOf;  // base sounder to the device that names it
    for (int d = 0; d < devices.FCount; ++d) {
        const RDeviceRec& r = devices.At(d);
        if (r.Deleted != 0 || r.LoopKey >= devicesOf.size())
            continue;
        devicesOf[r.LoopKey].push_back(d);
        if (r.HasBaseSounder)
            hostOf[r.BaseSounderRecNo] = d;
    }
    for (int loop = 0; loop < int(devicesOf.size()); ++loop) {
        if (devicesOf[size_t(loop)].empty() || !loops.GotoRecordAt(loop, false))
            continue;
        const int own = loops.MaxAddress();
        const int highest = TLoop::HighestAddressOf(loops.FRecord.Protocol);
        if (own == 0)
            continue;  // a loop of no protocol shows no device at all; nothing to judge them by
        const auto hostAt = [&](int d) -> const RDeviceRec* {
            const auto it = hostOf.find(d);
            if (it == hostOf.end() || !IsBaseSounderType(devices.At(d).DeviceType))
                return nullptr;
            const RDeviceRec& host = devices.At(it->second);
            return host.LoopKey == loop ? &host : nullptr;
        };
        std::vector<int> holder(size_t(highest) + 1, -1);
        std::vector<int> moving;
        for (int d : devicesOf[size_t(loop)]) {
            const int address = devices.At(d).Address;
            const bool fits = address >= 1 && (address <= own || (address <= highest && hostAt(d)));
            if (fits && holder[size_t(address)] < 0)
                holder[size_t(address)] = d;
            else
                moving.push_back(d);
        }
        for (int d : moving) {
            RDeviceRec& r = devices.At(d);
            const int address = r.Address;
            QString what = address >= 1 && address <= highest && holder[size_t(address)] >= 0
                               ? QStringLiteral("address %1 also held by device record %2")
                                     .arg(address)
                                     .arg(holder[size_t(address)])
                               : QStringLiteral("address %1 outside the addresses of its %2 loop")
                                     .arg(address)
                                     .arg(QChar::fromLatin1(loops.FRecord.Protocol));
            int to = -1;
            if (const RDeviceRec* host = hostAt(d)) {
                const int wanted = host->Address + BaseSounderOffset(loops.FRecord.Protocol);
                if (wanted <= highest && holder[size_t(wanted)] < 0)
                    to = wanted;
            }
            for (int a = 1; to < 0 && a <= own; ++a)
                if (holder[size_t(a)] < 0)
                    to = a;
            if (to < 0) {
                Add(m_net.FDeviceFile, d, what + QStringLiteral("; no address of its loop is free: dropped, add it again"));
                if (m_setRight) {
                    r.Deleted = 1;
                    devices.FDirty = true;
                    Changed = true;
                }
                continue;
            }
            Add(m_net.FDeviceFile, d,
                what + QStringLiteral("; moved to address %1: check it against the device fitted").arg(to));
            holder[size_t(to)] = d;
            if (m_setRight) {
                r.Address = uint16_t(to);
                devices.FDirty = true;
                Changed = true;
            }
        }
    }
}

// Each live device names its points by its first one: records first to first + n - 1 carry the
// device's number and sub-addresses 0 to n - 1, n being 1 or 17 by its type. A device whose points
// are not there has them looked for by the number they carry; points found are numbered again,
// points lost are laid out afresh from the type, and records claiming a live device whose points
// they are not are dropped.
void TDamageScan::DevicePoints()
{
    TDevice& devices = Devices();
    TSubDevice& subs = SubDevices();
    const int count = subs.FCount;
    std::vector<int> owner(size_t(count), -1);
    const auto stored = [this](int d) {
        return d < int(m_storedDeviceNumbers.size()) ? int(m_storedDeviceNumbers[size_t(d)]) : d;
    };
    const auto names = [&](const RSubDeviceRec& s, int d) { return s.DeviceKey == d || s.DeviceKey == stored(d); };
    const auto needed = [](const RDeviceRec& r) { return IsOneRecordType(r.DeviceType) ? 1 : SubAddressesPerDevice; };
    const auto isPoint = [&](int64_t i, int d, int k) {
        if (i < 0 || i >= count || owner[size_t(i)] >= 0)
            return false;
        const RSubDeviceRec& s = subs.At(int(i));
        return names(s, d) && s.SubAddress == k && s.Deleted == 0;
    };
    const auto claim = [&](int d, int64_t first, int n) {
        for (int k = 0; k < n; ++k)
            owner[size_t(first + k)] = d;
        // A device of a one-record type keeps the points it had before its type was changed.
        for (int k = n; k < SubAddressesPerDevice && isPoint(first + k, d, k); ++k)
            owner[size_t(first + k)] = d;
    };

    // The devices whose points are where they say.
    std::vector<int> unsettled;
    for (int d = 0; d < devices.FCount; ++d) {
        const RDeviceRec& r = devices.At(d);
        if (r.Deleted != 0)
            continue;
        const int n = needed(r);
        int k = 0;
        while (k < n && isPoint(int64_t(r.FirstSubDevice) + k, d, k))
            ++k;
        if (k == n)
            claim(d, r.FirstSubDevice, n);
        else
            unsettled.push_back(d);
    }

    // The others: where records carrying the device's number start, and where it says.
    std::unordered_map<int, std::vector<int64_t>> starts;
    if (!unsettled.empty()) {
        std::vector<int> wanted(65536, -1);  // by the number a point carries
        for (int d : unsettled) {
            wanted[size_t(d)] = d;
            wanted[size_t(stored(d))] = d;
        }
        for (int i = 0; i < count; ++i) {
            const RSubDeviceRec& s = subs.At(i);
            const int d = wanted[s.DeviceKey];
            if (d >= 0 && owner[size_t(i)] < 0)
                starts[d].push_back(i - std::clamp<int>(s.SubAddress, 0, SubAddressesPerDevice - 1));
        }
    }
    for (int d : unsettled) {
        RDeviceRec& r = devices.At(d);
        const int n = needed(r);
        // Records carrying the device's number count twice; records of no live device that sit
        // at the right sub-address once.
        const auto score = [&](int64_t first) {
            if (first < 0 || first + n > count)
                return -1;
            int s = 0;
            for (int k = 0; k < n; ++k) {
                if (owner[size_t(first + k)] >= 0)
                    return -1;
                const RSubDeviceRec& p = subs.At(int(first + k));
                if (names(p, d))
                    s += 2;
                else if (p.SubAddress == k && !(p.DeviceKey < devices.FCount && devices.At(p.DeviceKey).Deleted == 0))
                    s += 1;
            }
            return s;
        };
        int64_t best = r.FirstSubDevice;
        int bestScore = score(best);
        for (int64_t first : starts[d])
            if (const int s = score(first); s > bestScore) {
                best = first;
                bestScore = s;
            }
        if (bestScore >= n) {
            if (best != r.FirstSubDevice) {
                Add(m_net.FDeviceFile, d,
                    QStringLiteral("names its points at record %1 but they stand at record %2; named again")
                        .arg(r.FirstSubDevice)
                        .arg(best));
                if (m_setRight) {
                    r.FirstSubDevice = int32_t(best);
                    devices.FDirty = true;
                    Changed = true;
                }
            }
            for (int k = 0; k < n; ++k) {
                RSubDeviceRec& p = subs.At(int(best + k));
                if (p.DeviceKey == d && p.SubAddress == k && p.Deleted == 0)
                    continue;
                Add(m_net.FSubDevFile, int(best + k),
                    p.DeviceKey == d && p.SubAddress == k
                        ? QStringLiteral("a point of device record %1 flagged deleted; live again").arg(d)
                        : QStringLiteral("a point of device record %1 numbered as another; numbered again").arg(d));
                if (m_setRight) {
                    p.DeviceKey = uint16_t(d);
                    p.SubAddress = int16_t(k);
                    p.Deleted = 0;
                    subs.FDirty = true;
                    Changed = true;
                }
            }
            claim(d, best, n);
            continue;
        }
        // Lost: laid out afresh at the end, keeping those of its first points that were found.
        int found = 0;
        while (found < n && isPoint(int64_t(r.FirstSubDevice) + found, d, found))
            ++found;
        const bool room = int64_t(count) + SubAddressesPerDevice <= subs.Capacity();
        Add(m_net.FDeviceFile, d,
            found > 0 ? QStringLiteral("%1 of its %2 points missing").arg(n - found).arg(n)
                          + (room ? QStringLiteral("; laid out again from its type: check their settings")
                                  : QStringLiteral("; the point table is full: dropped, add it again"))
                      : QStringLiteral("its points missing")
                          + (room ? QStringLiteral("; laid out again from its type: give them their zone, text and "
                                                   "settings again")
                                  : QStringLiteral("; the point table is full: dropped, add it again")));
        if (!m_setRight)
            continue;
        Changed = true;
        const int first = room ? subs.AppendDevice(d, r.DeviceType, QString(), 1) : -1;
        if (first < 0) {
            r.Deleted = 1;
            devices.FDirty = true;
            continue;
        }
        owner.resize(size_t(subs.FCount), -1);
        for (int k = 0; k < found; ++k) {
            RSubDeviceRec& old = subs.At(r.FirstSubDevice + k);
            RSubDeviceRec kept = old;
            kept.RecNo = first + k;
            subs.At(first + k) = kept;
            old.Deleted = 1;
            m_movedPoints[r.FirstSubDevice + k] = first + k;
        }
        subs.FDirty = true;
        r.FirstSubDevice = first;
        devices.FDirty = true;
        claim(d, first, n);
    }

    // Records claiming a live device, or a device the table does not have, that are none of its
    // points. A deleted device's points keep its number and are left as they are.
    for (int i = 0; i < count; ++i) {
        RSubDeviceRec& s = subs.At(i);
        if (owner[size_t(i)] >= 0 || s.Deleted == 1)
            continue;
        QString what;
        if (s.Deleted > 1)
            what = QStringLiteral("deleted flag neither 0 nor 1; taken as deleted");
        else if (s.DeviceKey >= devices.FCount)
            what = QStringLiteral("owning device not in %1; dropped").arg(m_net.FDeviceFile);
        else if (devices.At(s.DeviceKey).Deleted == 0)
            what = QStringLiteral("claims device record %1, which has its points elsewhere; dropped").arg(s.DeviceKey);
        else
            continue;
        Add(m_net.FSubDevFile, i, what);
        if (m_setRight) {
            s.Deleted = 1;
            subs.FDirty = true;
            Changed = true;
        }
    }
    m_livePoints.assign(size_t(subs.FCount), false);
    for (size_t i = 0; i < owner.size() && i < m_livePoints.size(); ++i)
        m_livePoints[i] = owner[i] >= 0;
    m_pointsKnown = true;
}

// What a live device is and the base sounder it names. A type the catalogue has no row for is
// told, as nothing can say which device was meant; a base sounder link naming no device record is
// cleared, since the device later added at that record would become the base sounder.
void TDamageScan::DeviceTypesAndBaseSounders()
{
    TDevice& devices = Devices();
    for (int d = 0; d < devices.FCount; ++d) {
        RDeviceRec& r = devices.At(d);
        if (r.Deleted != 0)
            continue;
        if (!IsCatalogueDeviceType(r.DeviceType))
            Add(m_net.FDeviceFile, d,
                QStringLiteral("device type %1, which no device has; kept: change it to the type of the device fitted")
                    .arg(r.DeviceType));
        if (r.HasBaseSounder == 0 || r.BaseSounderRecNo < devices.FCount)
            continue;
        Add(m_net.FDeviceFile, d,
            QStringLiteral("base sounder device record %1 not in %2; link cleared: add the base sounder again")
                .arg(r.BaseSounderRecNo)
                .arg(m_net.FDeviceFile));
        if (m_setRight) {
            r.HasBaseSounder = 0;
            r.BaseSounderRecNo = 0;
            devices.FDirty = true;
            Changed = true;
        }
    }
}
