// Builds a large project through the data model's own operations and writes its folder (header
// and record files), or, when the name given ends in ".avl", a project file packed as a save packs
// it, for the benchmarks and for tests that need a big project.
//
//   genproject --out DIR|NAME.avl [--panels N] [--loops 2|4] [--fill PERCENT] [--entries N] [--seed S]
//              [--every-field]
//   genproject --single --out DIR|NAME.yrv
//
// By default: 64 panels of mixed protocols, four loops each (their protocols take two or four),
// filled with a realistic mix of device types until each panel holds its 800 points or the
// sub-device table at the largest capacity is full, two I/O modules a panel, and 100 actions, disablements, tests,
// groups, extinguishant areas and sensor mode changes with members (--entries up to 500, the most of each kind).
// Up to 99 entries of each kind (a panel numbers its groups in two digits), all the entries together
// name no more causes and no more effects than a site holds, so that every wizard opens on them;
// above that they are as full as the benchmarks want them, beyond what the wizards take.
// Entries are stored as their editors store them (different members in the order their lists show
// them, each side counted), groups and sensor mode changes as a panel read gives them: a group's
// members are loop inputs marked as group inputs, a mode change's causes are among those its
// wizard lists, so that both wizards keep them at Finish. The project is opened once to prove
// that it opens as written, without any repair.
// With --every-field every field a send to the panels carries holds a value other than the one a
// new record starts with, wherever the field's editor offers another (every value is one the
// editors accept), so that a send and read back shows any field that goes astray: the panel
// records, local I/O, every loop point and I/O channel (one of each output kind as AAF), and
// besides the entries above an action for every operator and output mode with global, per-node
// and ranged zones, its tone, start, delay and duration and a group or NOT group; a disablement of
// every member kind with the panels' global-cause flag; silent and audible test modes including
// call points; and a sensor mode change with causes of every kind. Keep --entries at 90 or fewer
// with it, so that every group keeps a number a panel takes.
// With --single it builds a single-loop panel project at that panel's limits instead: 200 points
// (detectors, each with its base sounder), 40 actions and 24 disablements with 750 members in all,
// made the way the single-panel text import makes one.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <unordered_set>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "cause_effect/CESummary.h"
#include "comms/ZpPCRecords.h"
#include "model/DeviceKinds.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryCounts.h"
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
#include "model/SinglePanelApply.h"
#include "reports/SinglePanelImport.h"
#include "shell/ZpProjectArchive.h"

namespace {

struct Options {
    QString out;
    int panels = 64;
    int loops = 4;
    int fill = 100;
    int entries = 100;
    unsigned seed = 1;
    bool single = false;
    bool everyField = false;
    std::vector<int> nodes;  // node numbers of the panels in turn; none given: 1, 2, 3 ...
};

constexpr int kMaxEveryFieldEntries = 90;

bool parse(const QStringList& args, Options& o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--out" && hasValue)
            o.out = args.at(++i);
        else if (a == "--single")
            o.single = true;
        else if (a == "--every-field")
            o.everyField = true;
        else if (a == "--panels" && hasValue)
            o.panels = args.at(++i).toInt(&ok);
        else if (a == "--loops" && hasValue)
            o.loops = args.at(++i).toInt(&ok);
        else if (a == "--fill" && hasValue)
            o.fill = args.at(++i).toInt(&ok);
        else if (a == "--entries" && hasValue)
            o.entries = args.at(++i).toInt(&ok);
        else if (a == "--seed" && hasValue)
            o.seed = args.at(++i).toUInt(&ok);
        else if (a == "--nodes" && hasValue) {
            o.nodes.clear();
            for (const QString& n : args.at(++i).split(u','))
                if (const int node = n.toInt(&ok); ok && node >= 1 && node <= 64)
                    o.nodes.push_back(node);
                else
                    return false;
            o.panels = int(o.nodes.size());
        }
        else
            return false;
        if (!ok)
            return false;
    }
    // The panels are of protocols that take two or four loops; any other count would be damage the
    // open has to set right.
    // Every entry --every-field adds is sent: with its groups they stay within the panels' group numbers.
    if (o.everyField && (o.single || o.entries > kMaxEveryFieldEntries))
        return false;
    return !o.out.isEmpty() && o.panels >= 1 && o.panels <= 64 && (o.loops == 2 || o.loops == 4) && o.fill >= 0
           && o.fill <= 100 && o.entries >= 0 && o.entries <= TNetwork::kMaxEntries;
}

// The device types of a protocol that are offered, each with a weight: single-point detectors and
// call points are most of a real loop, multi-point modules the rest. A base sounder answers above
// the address of the device it sits under, never at an address of its own, so it is left out.
std::vector<std::pair<int, int>> weightedTypes(char protocol)
{
    std::vector<std::pair<int, int>> types;
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol != protocol || d.USAOnly || d.Kind == DeviceKindNone || d.Kind == DeviceKindBase ||
            IsBaseSounderType(t))
            continue;
        int weight = 1;
        if (d.Kind == DeviceKindSensor)
            weight = 12;
        else if (d.Kind == DeviceKindCallPoint)
            weight = 6;
        else if (d.Kind == DeviceKindSounder)
            weight = 4;
        types.emplace_back(t, weight);
    }
    return types;
}

int pick(const std::vector<std::pair<int, int>>& types, std::mt19937& rng)
{
    int total = 0;
    for (const auto& t : types)
        total += t.second;
    int r = std::uniform_int_distribution<int>(0, total - 1)(rng);
    for (const auto& t : types) {
        if (r < t.second)
            return t.first;
        r -= t.second;
    }
    return types.front().first;
}

// What an entry can name, each side apart, as the editors offer them: inputs on the cause side,
// outputs on the effect side.
struct TPool {
    std::vector<int> inputs;
    std::vector<int> outputs;
    void add(int recNo, bool isOutput) { (isOutput ? outputs : inputs).push_back(recNo); }
};

// A sensor whose mode a mode change can switch, as a row names it; `type` tells its kind of modes.
struct TModeSensor {
    int node, loop, address, type;
};

struct Collected {
    TPool points;    // sub-device records by their kind: inputs, and sounders and outputs
    TPool channels;  // I/O channel records
    TPool localIO;   // local I/O records
    std::vector<TModeSensor> sensors;
    // The members a panel gives the entries it holds, and the wizards offer again: a group's are
    // loop inputs (which the panel marks as group inputs), a mode change's causes call points,
    // bases and inputs, and the input channels of each panel's first module, a kind whose every
    // channel the wizards offer.
    std::vector<int> groupInputs;
    std::vector<int> modeCauses;
    std::vector<int> modeChannels;
};

// Disablement and test mode inputs serve their own entries: no group or mode change names them.
bool ownAction(int inputAction) { return inputAction == InputActionDisablement || inputAction == InputActionTestMode; }

// Every point of the device just added, by its kind; a point of neither side (a module's common
// record, a base) is named by no entry.
void collectPoints(const TDevice& devices, int type, Collected& members)
{
    RDeviceTemplateV2 d;
    GetDeviceTemplate(type, d);
    const TSubDevice& subs = *devices.FSubDevices;
    const int first = devices.FRecord.FirstSubDevice;
    for (int k = 0; k < d.SubAddressCount && first + k < subs.FCount; ++k) {
        const RSubDeviceRec& point = subs.At(first + k);
        const int kind = point.Kind;
        if (IsInputKind(kind)) {
            members.points.add(first + k, false);
            if (!ownAction(point.InputAction)) {
                members.groupInputs.push_back(first + k);
                if (kind != DeviceKindSensor)
                    members.modeCauses.push_back(first + k);
            }
        } else if (kind == DeviceKindOutput || kind == DeviceKindSounder) {
            members.points.add(first + k, true);
        }
    }
}

bool fillPanel(TNetwork& net, int panel, const Options& o, std::mt19937& rng, Collected& members, bool& tableFull)
{
    TNetNode& nodes = *net.FNodes;
    const char protocol = nodes.FRecord.Protocol;
    const auto types = weightedTypes(protocol);
    if (types.empty())
        return true;
    const int target = TNetNode::kPointLimit * o.fill / 100;
    TLoop& loops = *nodes.FLoops;
    for (int loopNumber = 0; loopNumber < o.loops && !tableFull; ++loopNumber) {
        if (!loops.FindLoop(panel, loopNumber))
            return false;
        const int loop = loops.FRecNo;
        const int maxAddress = loops.MaxAddress();
        const int perLoop = target / o.loops;
        int loopPoints = 0;
        for (int address = 1; address <= maxAddress && loopPoints < perLoop; ++address) {
            const int type = pick(types, rng);
            RDeviceTemplateV2 d;
            GetDeviceTemplate(type, d);
            if (!nodes.GotoRecord(panel))
                return false;
            if (nodes.FRecord.PointCount + d.SubAddressCount > target)
                break;
            if (!nodes.AddDevice({panel}, {loop}, {type}, address, 1 + address % 16,
                                 QStringLiteral("Room %1.%2").arg(loopNumber + 1).arg(address))) {
                tableFull = true;  // the sub-device table is full
                break;
            }
            loopPoints += d.SubAddressCount;
            collectPoints(*loops.FDevices, type, members);
            if (HasSensorModes(type))
                members.sensors.push_back({nodes.FRecord.NodeNumber, loopNumber, address, type});
        }
    }
    for (int m = 0; m < 2; ++m) {
        if (!nodes.GotoRecord(panel) || !nodes.AddIOModule(panel, QStringLiteral("Module %1").arg(m + 1), m + 1,
                                                           m == 0 ? 1 : 4, false))
            return false;
        const int module = nodes.FIOModules->FRecNo;
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        for (bool c = channels.FindFirstOfModule(module); c; c = channels.FindNextOfModule(module)) {
            const bool output = channels.FRecord.IsOutput != 0;
            members.channels.add(channels.FRecNo, output);
            if (m == 0 && !output && !ownAction(channels.FRecord.InputAction))
                members.modeChannels.push_back(channels.FRecNo);
        }
    }
    TLocalIO& local = *nodes.FLocalIO;
    for (bool l = local.FindFirstOfNode(panel); l; l = local.FindNextOfNode(panel))
        members.localIO.add(local.FRecNo, local.FRecord.IsOutput != 0);
    return true;
}

// Puts up to `count` different members drawn from `from` into the list from slot 0 on, as an
// editor writes the items ticked: in the order its list shows them, which is the order of the
// records; gives how many it put, which the entry counts on its side.
template <typename List>
int fillList(List& list, const std::vector<int>& from, int count, std::mt19937& rng)
{
    const size_t n = from.size();
    const size_t wanted = size_t(std::clamp(count, 0, std::min(int(n), List::UsableSlots)));
    // Floyd's choice of `wanted` different positions.
    std::unordered_set<size_t> taken;
    std::vector<int> chosen;
    for (size_t j = n - wanted; j < n; ++j) {
        size_t t = std::uniform_int_distribution<size_t>(0, j)(rng);
        if (!taken.insert(t).second) {
            t = j;
            taken.insert(j);
        }
        chosen.push_back(from[t]);
    }
    std::sort(chosen.begin(), chosen.end());
    int placed = 0;
    for (const int member : chosen)
        list.Set(placed++, member);
    return placed;
}

// A group's loop inputs, each marked as a group input as a read marks the members a panel reports:
// the group wizard offers only points so marked.
template <typename List>
int fillGroupInputs(TNetwork& net, List& list, const std::vector<int>& from, int count, std::mt19937& rng)
{
    const int placed = fillList(list, from, count, rng);
    TSubDevice& subs = *net.FNodes->FLoops->FDevices->FSubDevices;
    for (int slot = 0; slot < placed; ++slot) {
        if (!subs.GotoRecord(int(list.Get(slot))))
            continue;
        if (MarkGroupInput(subs.FRecord))
            subs.Post();
    }
    return placed;
}

// Zone words name a zone as node number * 512 + zone; the test modes' list holds plain zone numbers.
template <int N>
void putZone(TZoneWordList<N>& list, int slot, int zone)
{
    list.SetZone(slot, zone);
}
template <int N>
void putZone(TMemberList<double, N>& list, int slot, int zone)
{
    list.Set(slot, zone);
}

// `count` consecutive zones from `first`; gives the number put, for the entry's count.
template <typename List>
int fillZones(List& list, int first, int count)
{
    for (int z = 0; z < count; ++z)
        putZone(list, z, first + z);
    return count;
}

// How many members each kind of entry asks its pools for on each side (a pool with fewer gives
// fewer). An action's group, an area's action group, and the weekly start of an action, a
// disablement, a test mode and a mode change are one cause each besides, and a mode change's rows
// its effects.
struct TEntryShape {
    int GroupInputs;
    int ActionInputs, ActionZones, ActionLocalIn, ActionOutputs, ActionChannelsOut, ActionLocalOut;
    int DisableInputs, DisableLocalIn, DisabledInputs, DisabledOutputs, DisabledLocal;
    int TestInputs, TestLocalIn, TestZones;
    int AreaInputs, AreaChannelsIn, AreaLocalIn, AreaOutputs, AreaChannelsOut, AreaLocalOut;
    int ModeCauses, ModeZones;

    static constexpr int ModeRows = 2;
    // The most one entry of each kind adds to the site's totals of causes and effects.
    constexpr int Causes() const
    {
        return GroupInputs + ActionInputs + ActionZones + ActionLocalIn + 2 + DisableInputs + DisableLocalIn + 1
               + TestInputs + TestLocalIn + 1 + AreaInputs + AreaChannelsIn + AreaLocalIn + 1 + ModeCauses + ModeZones + 1;
    }
    constexpr int Effects() const
    {
        return ActionOutputs + ActionChannelsOut + ActionLocalOut + DisabledInputs + DisabledOutputs + DisabledLocal
               + TestZones + AreaOutputs + AreaChannelsOut + AreaLocalOut + ModeRows;
    }
};
// Entries full of members, for the benchmarks' load; and entries small enough for a site of the
// most entries a panel can be sent.
constexpr TEntryShape kFullEntries{20, 40, 10, 2, 40, 8, 2, 2, 1, 40, 20, 2, 2, 1, 4, 10, 2, 1, 10, 2, 1, 4, 2};
constexpr TEntryShape kSendableEntries{2, 2, 1, 1, 4, 1, 1, 1, 1, 2, 2, 1, 1, 1, 2, 0, 1, 0, 2, 1, 1, 1, 1};
// At most what the every-field entries name on either side; the generator checks the totals.
constexpr int kEveryFieldMembers = 80;
static_assert(MaxPanelGroupNumber * kSendableEntries.Causes() <= TNetwork::kMaxNetworkMembers
              && MaxPanelGroupNumber * kSendableEntries.Effects() <= TNetwork::kMaxNetworkMembers);
static_assert(kMaxEveryFieldEntries * kSendableEntries.Causes() + kEveryFieldMembers <= TNetwork::kMaxNetworkMembers
              && kMaxEveryFieldEntries * kSendableEntries.Effects() + kEveryFieldMembers <= TNetwork::kMaxNetworkMembers);

// A site whose entries could all be sent (its groups keep numbers a panel takes) keeps within the
// members its entries may name together, or their wizards would refuse to go on: full entries when
// they fit, else small ones. Beyond that the entries are full.
bool sendable(const Options& o) { return o.entries <= MaxPanelGroupNumber; }
const TEntryShape& entryShape(const Options& o)
{
    const int room = TNetwork::kMaxNetworkMembers - (o.everyField ? kEveryFieldMembers : 0);
    const bool fullFits = o.entries * kFullEntries.Causes() <= room
                          && o.entries * kFullEntries.Effects() <= room;
    return fullFits || !sendable(o) ? kFullEntries : kSendableEntries;
}

bool addModeChange(TNetwork& net, int i, std::mt19937& rng, const Collected& m, const TEntryShape& shape);

// Entry i's times, none of them zero, so that a send and read back shows a time that goes astray:
// a start day 1 to 8 (8 is every day), an hour and a minute, and a duration and delay each of
// hours and minutes within the day.
struct TTimes {
    int Day, Hour, Minute, DurationHours, DurationMinutes, DelayHours, DelayMinutes;
};
TTimes timesOf(int i)
{
    return {1 + i % 8, 1 + i % 23, 1 + (7 * i) % 59, 1 + i % 23, 1 + (11 * i) % 59, 1 + i % 5, 1 + (13 * i) % 59};
}
template <typename Rec>
void setTimes(Rec& r, int i)
{
    const TTimes t = timesOf(i);
    r.StartDay = t.Day;
    r.StartHour = t.Hour;
    r.StartMinute = t.Minute;
    r.DurationHours = t.DurationHours;
    r.DurationMinutes = t.DurationMinutes;
    if constexpr (requires { r.DelayHours; }) {
        r.DelayHours = t.DelayHours;
        r.DelayMinutes = t.DelayMinutes;
    }
}

// Each entry as its editor stores it: distinct members, and counts that are the members of each side.
bool addEntries(TNetwork& net, const Options& o, std::mt19937& rng, const Collected& m)
{
    const TEntryShape& shape = entryShape(o);
    for (int i = 0; i < o.entries; ++i) {
        // Groups are causes only, loop inputs as a panel keeps them: their effect side stays empty
        // and uncounted.
        if (!net.AddGroup(QStringLiteral("Group %1").arg(i + 1)))
            return false;
        const int group = net.FGroups->FRecNo;
        RGroupRec& g = net.FGroups->FRecord;
        // AND, OR and NOT in turn; the append gave the group its number.
        static constexpr int16_t kGroupOperators[] = {1, 2, 8};
        g.Operator = kGroupOperators[i % 3];
        g.InputCount = int16_t(fillGroupInputs(net, g.InputDevices, m.groupInputs, shape.GroupInputs, rng));
        net.FGroups->Post();

        if (!net.AddAction(QStringLiteral("Action %1").arg(i + 1)))
            return false;
        RActionRec& a = net.FActions->FRecord;
        a.GroupRef = group;  // the group is one more cause
        a.InputCount = int16_t(fillList(a.InputDevices, m.points.inputs, shape.ActionInputs, rng)
                               + fillZones(a.InputZones, (1 + i % o.panels) * 512 + 1, shape.ActionZones)
                               + fillList(a.InputLocalIO, m.localIO.inputs, shape.ActionLocalIn, rng) + 1);
        a.OutputCount = int16_t(fillList(a.OutputDevices, m.points.outputs, shape.ActionOutputs, rng)
                                + fillList(a.OutputChannels, m.channels.outputs, shape.ActionChannelsOut, rng)
                                + fillList(a.OutputLocalIO, m.localIO.outputs, shape.ActionLocalOut, rng));
        setTimes(a, i);
        a.InputCount = int16_t(a.InputCount + WeeklyStartCauses(a.StartDay));  // the start is one cause more
        net.FActions->Post();

        if (!net.AddDisablement(QStringLiteral("Disablement %1").arg(i + 1)))
            return false;
        RDisableRec& d = net.FDisablements->FRecord;
        d.InputCount = int16_t(fillList(d.InputDevices, m.points.inputs, shape.DisableInputs, rng)
                               + fillList(d.InputLocalIO, m.localIO.inputs, shape.DisableLocalIn, rng));
        d.OutputCount = int16_t(fillList(d.DisabledLoopInputs, m.points.inputs, shape.DisabledInputs, rng)
                                + fillList(d.DisabledLoopOutputs, m.points.outputs, shape.DisabledOutputs, rng)
                                + fillList(d.DisabledLocalIO, m.localIO.outputs, shape.DisabledLocal, rng));
        setTimes(d, i);
        d.InputCount = int16_t(d.InputCount + WeeklyStartCauses(d.StartDay));  // the start is one cause more
        net.FDisablements->Post();

        if (!net.AddTest(QStringLiteral("Test %1").arg(i + 1)))
            return false;
        RTestRec& t = net.FTests->FRecord;
        t.InputCount = int16_t(fillList(t.InputDevices, m.points.inputs, shape.TestInputs, rng)
                               + fillList(t.InputLocalIO, m.localIO.inputs, shape.TestLocalIn, rng));
        t.OutputCount = int16_t(fillZones(t.TestZones, 1 + i % 13, shape.TestZones));  // zones the devices are in
        setTimes(t, i);
        t.InputCount = int16_t(t.InputCount + WeeklyStartCauses(t.StartDay));  // the start is one cause more
        net.FTests->Post();

        if (!net.AddArea(QStringLiteral("Area %1").arg(i + 1)))
            return false;
        RAreaRec& ar = net.FAreas->FRecord;
        ar.Operator = 2;
        ar.ActionGroups.Set(0, group);
        ar.InputCount = int16_t(fillList(ar.InputDevices, m.points.inputs, shape.AreaInputs, rng)
                                + fillList(ar.InputChannels, m.channels.inputs, shape.AreaChannelsIn, rng)
                                + fillList(ar.InputLocalIO, m.localIO.inputs, shape.AreaLocalIn, rng) + 1);
        ar.OutputCount = int16_t(fillList(ar.OutputDevices, m.points.outputs, shape.AreaOutputs, rng)
                                 + fillList(ar.OutputChannels, m.channels.outputs, shape.AreaChannelsOut, rng)
                                 + fillList(ar.OutputLocalIO, m.localIO.outputs, shape.AreaLocalOut, rng));
        net.FAreas->Post();

        if (!addModeChange(net, i, rng, m, shape))
            return false;
    }
    return true;
}

// A mode change's row for the sensors from `s` to `lastAddress`: the mode and value by day and by night.
struct ModeSetting {
    int mode;
    int value;
};
bool appendModeRow(TNetwork& net, int mode, const TModeSensor& s, int lastAddress, ModeSetting day, ModeSetting night)
{
    RDeviceTemplateV2 d;
    GetDeviceTemplate(s.type, d);
    TCEMode& modes = *net.FModes;
    if (!modes.AppendEntry(mode))
        return false;
    RModeEntryRec& e = modes.FEntry;
    e.Node = s.node;
    e.Loop = s.loop;
    e.FirstAddress = s.address;
    e.LastAddress = lastAddress;
    e.DayMode = day.mode;
    e.NightMode = night.mode;
    // "A" panels take modes without values, and so do the sensors of numbered modes (a family).
    if (net.FNodes->ProtocolOfNode(s.node) != 'A' && d.Family == 0) {
        e.DayValue = day.value;
        e.NightValue = night.value;
    }
    return modes.Post(1);
}

// The last of the entries: a sensor mode change with a few causes, its times and, where the
// project has switching sensors, one row for a single sensor and one for a range from the next.
bool addModeChange(TNetwork& net, int i, std::mt19937& rng, const Collected& m, const TEntryShape& shape)
{
    if (!net.AddMode(QStringLiteral("Mode Change %1").arg(i + 1)))
        return false;
    TCEMode& modes = *net.FModes;
    const int mode = modes.FHeader.RecNo;
    RModeHeaderRec& h = modes.FHeader;
    h.Operator = 2;
    setTimes(h, i);
    h.InputCount = fillList(h.InputDevices, m.modeCauses, shape.ModeCauses, rng)
                   + fillZones(h.InputZones, 1 + i % 13, shape.ModeZones);
    const size_t n = m.sensors.size();
    h.RowCount = n == 0 ? 0 : TEntryShape::ModeRows;
    if (!modes.Post(0))
        return false;
    for (int r = 0; r < h.RowCount; ++r) {
        const TModeSensor& s = m.sensors[(size_t(2 * i) + size_t(r)) % n];
        if (!appendModeRow(net, mode, s, r == 0 ? s.address : s.address + 3, {1, 300}, {2, 6000}))
            return false;
    }
    return true;
}

// Every kind holds `entries` entries, and each mode change its rows as counted.
bool holdsEntries(TNetwork& net, int entries)
{
    if (net.ActionCount() != entries || net.DisablementCount() != entries || net.TestCount() != entries
        || net.GroupCount() != entries || net.AreaCount() != entries)
        return false;
    TCEMode& modes = *net.FModes;
    std::vector<int> modeKeys;
    for (bool more = modes.First(); more; more = modes.Next())
        modeKeys.push_back(modes.FHeader.RecNo);
    if (int(modeKeys.size()) != entries)
        return false;
    for (const int key : modeKeys)
        if (!modes.FindMode(key) || modes.EntryCount() != modes.FHeader.RowCount)
            return false;
    return true;
}

// A single-loop panel at its limits, as a single-panel file would describe it: every point taken by
// a detector and its base sounder, and the most entries and members the panel holds.
TSinglePanelConfig singlePanelAtLimits()
{
    using B = TSinglePanelBounds;
    TSinglePanelConfig f;
    f.Protocol = 'H';
    f.Text = QStringLiteral("Generated single panel");
    f.AccessCode = QStringLiteral("4827");
    f.IntrinsicallySafe = 0;
    f.Times = {{8, 0}, {18, 0}};
    f.DefaultVolume = 85;
    for (int n = 1; n <= B::Zones; ++n)
        f.Repeaters[n - 1].Text = QStringLiteral("Zone %1").arg(n);
    for (int n = 1; n <= B::Points; ++n)
        f.PanelPoints[n - 1].Line = QStringLiteral("0~0~Output %1").arg(n);
    constexpr int kDetector = 11;  // one point, and one more for its base sounder
    for (int address = 1; 2 * address <= TNetNode::kSinglePanelPointLimit; ++address) {
        const int zone = 1 + address % B::Zones;
        TSinglePanelConfig::TPoint point;
        point.Zone = zone;
        point.Line = QStringLiteral("%1~0~5~Room %2~").arg(zone).arg(address);
        f.Devices.push_back({address, kDetector, -1, -1, {point}});
        f.BaseSounders.push_back({address + B::BaseSounderOffset, address, std::nullopt, 85, QString()});
    }
    const int devices = int(f.Devices.size());
    const int entries = TNetwork::kMaxSinglePanelActions + TNetwork::kMaxSinglePanelDisablements;
    for (int i = 0; i < entries; ++i) {
        const bool action = i < TNetwork::kMaxSinglePanelActions;
        const int members = TNetwork::kMaxSinglePanelMembers / entries + (i < TNetwork::kMaxSinglePanelMembers % entries);
        TSinglePanelConfig::TEntry e;
        e.Code = action ? (i % 2 ? 9 : 1) : 1 + i % 2;
        e.Name = action ? QStringLiteral("Action %1").arg(i + 1) : QStringLiteral("Disablement %1").arg(i + 1 - TNetwork::kMaxSinglePanelActions);
        for (int k = 0; k < members / 2; ++k) {
            const int address = 1 + (i * 7 + k) % devices;
            // An action's causes take zones too; a disablement's are loop points only.
            e.Causes.push_back(action && k % 2 ? TSinglePanelConfig::TMember{0, 1 + k} : TSinglePanelConfig::TMember{address, 0});
        }
        for (int k = 0; k < members - members / 2; ++k) {
            const int address = 1 + (i * 11 + k) % devices;
            if (k % 3 == 0)
                e.Effects.push_back({address + B::BaseSounderOffset, 0});
            else if (k % 3 == 1)
                e.Effects.push_back({0, B::FirstOutput + k});
            else
                e.Effects.push_back({0, action ? B::FirstOutput + k : 1 + k});
        }
        e.InputCount = int(e.Causes.size());
        e.OutputCount = int(e.Effects.size());
        (action ? f.Actions : f.Disablements).push_back(e);
    }
    return f;
}

// ---------------------------------------------------------------------------------------------
// --every-field: every field a send carries away from the value a new record starts with.

constexpr int kZonesPerNode = 512;  // an action's zone word is node * 512 + zone

// A flag turned to the value a new record does not have.
void flip(uint8_t& flag) { flag = flag ? 0 : 1; }

// The panel's own records: settings, texts, access codes, tones, options, network rows, class B.
void setPanelFields(RNodeRec& n, int index, const std::vector<int>& projectNodes)
{
    n.Name = QStringLiteral("Site %1").arg(n.NodeNumber);
    n.PanelText = QStringLiteral("Plant room %1, east wing").arg(n.NodeNumber);
    for (int d = 0; d < 7; ++d) {
        const uint16_t times[4] = {uint16_t(6 + d % 3), uint16_t(15 + d), uint16_t(19 + d % 4), uint16_t(45 - d)};
        std::copy(std::begin(times), std::end(times), n.DayNightTimes[d]);
        for (int k = 0; k < 3; ++k)
            n.DayHours[d][k] = uint8_t(0x51 + 7 * d + k);
    }
    n.CalibrationHour = 3;
    // A level the panel's volume table has for this panel's sounders: 'A' panels count otherwise.
    n.DefaultVolume = n.Protocol == 'A' ? 82 : 85;
    // Only an 'A' panel's editor chooses a default tone; the others' keeps 1.
    n.DefaultTone = n.Protocol == 'A' ? 4 : 1;
    n.DefaultRingMode = 2;  // two stage; the hotel mode is unknown to panels before 4.9
    n.IntrinsicallySafe = 1;
    n.MasterNode() = index == 0 ? 1 : 0;
    n.AccessCode2 = QStringLiteral("1357");
    n.AccessCode3 = QStringLiteral("2468");
    uint16_t tone = 2;
    for (uint16_t* t : {&n.ToneFire, &n.ToneEvacuate, &n.ToneAlert, &n.TonePreAlarm, &n.ToneTechAlarm, &n.ToneFault,
                        &n.ToneSecurity})
        *t = tone++;
    n.ModemAttached = 1;
    n.GraphicsSystem = 1;
    n.BypassDelays() = 1;
    n.ResoundSameZone() = 1;
    n.ResoundOtherZone() = 1;
    n.DelaysActiveOnInit() = 1;
    n.HideDisablementForDelays() = 1;
    n.IgnoreGlobalCE() = 1;
    // The first panel of a network has no loop offset; a read derives the enable from the offset.
    // Alternate panels get an offset of one digit and of two, so that a slip in either shows.
    if (n.NodeNumber != 1) {
        n.LoopOffset = uint16_t(index % 2 == 0 ? 2 + index : 10 + index);
        n.LoopOffsetEnabled = 1;
    }
    n.NumericAccessCode2 = 48;   // zone indicator LEDs
    n.NumericAccessCode3 = 120;  // from zone 121
    for (int node : projectNodes)
        for (int k = 0; k < 5; ++k)
            n.NetworkEvent(k, node) = uint16_t(100 * (k + 1) + node);
    // The Global Class B pair names panels of the site, as the editor's lists offer them: its lowest
    // and highest node; a site of one panel has a last node only.
    const auto [lowest, highest] = std::minmax_element(projectNodes.begin(), projectNodes.end());
    n.NetworkStartNode = lowest == highest ? 0 : *lowest;
    n.NetworkEndNode = *highest;
}

// The panel's ten inputs and fifteen outputs; output type 12 is AAF, type 17 reports its failure
// delayed, the LED outputs get a colour.
bool setLocalIO(TLocalIO& local, int panelKey)
{
    constexpr int kAAFOutput = 12, kDelayedFailure = 17, kFirstLedOutput = 22;
    for (bool l = local.FindFirstOfNode(uint16_t(panelKey)); l; l = local.FindNextOfNode(uint16_t(panelKey))) {
        RLocalIORec& p = local.FRecord;
        const int t = p.LIOType;
        p.Zone = uint16_t(10 + t);
        if (!p.IsOutput) {
            p.Location = QStringLiteral("Panel input %1").arg(t + 1);
            p.InputAction = uint16_t(1 + t);
            p.InputActionMsg = uint16_t(10 + t);
            p.InputDelay = uint16_t(5 + t);
            flip(p.Latching);
            flip(p.OutputDelayBypass);
        } else {
            const bool aaf = t == kAAFOutput;
            p.OutputType = aaf ? 1 : 0;
            // Normal outputs keep minutes, AAF seconds.
            p.DelayStage1 = aaf ? 20 : 2;
            p.DelayStage2 = aaf ? 40 : 3;
            p.ReportFailureDelayed = t == kDelayedFailure ? 1 : 0;
            if (t >= kFirstLedOutput)
                p.LedColour = 2;
            for (uint8_t* f : {&p.Silenceable, &p.DefRingMode, &p.Evacuatable, &p.FaultOutput, &p.PreAlarmOutput,
                               &p.AlertAlarmOutput, &p.TechAlarmOutput, &p.SecurityAlarmOutput})
                flip(*f);
        }
        if (!local.Post())
            return false;
    }
    return true;
}

// Every point of the panel's loops; the panel's first output point is AAF.
bool setLoopPoints(TNetNode& nodes, int panelKey)
{
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    std::vector<int> loopKeys;
    for (bool l = loops.FindFirstOfNode(panelKey); l; l = loops.FindNextOfNode(panelKey))
        loopKeys.push_back(loops.FRecord.RecNo);
    bool aafGiven = false;
    for (int d = 0; d < devices.FCount; ++d) {
        const RDeviceRec device = devices.At(d);
        if (!TDevice::IsLive(device) || std::find(loopKeys.begin(), loopKeys.end(), device.LoopKey) == loopKeys.end())
            continue;
        RDeviceTemplateV2 tpl;
        GetDeviceTemplate(device.DeviceType, tpl);
        for (int k = 0; k < tpl.SubAddressCount; ++k) {
            if (!subs.GotoRecord(device.FirstSubDevice + k) || subs.FRecord.DeviceKey != device.RecNo)
                return false;
            RSubDeviceRec& s = subs.FRecord;
            const bool input = IsOneOf(int(s.Kind), {DeviceKindInput, DeviceKindSensor, DeviceKindCallPoint}) ||
                               IsAddressableBaseType(device.DeviceType);
            const bool output = s.Kind == DeviceKindOutput || s.Kind == DeviceKindSounder;
            s.Location = QStringLiteral("Point %1.%2").arg(device.Address).arg(k);
            s.Zone = uint16_t(1 + (device.Address + k) % 30);
            s.InputAction = uint16_t(1 + (device.Address + k) % 9);
            s.InputActionMsg = uint16_t(10 + (device.Address + k) % 10);
            s.DaySensitivity = 200;  // whole hundreds: every type's scale on the wire keeps them
            s.NightSensitivity = 300;
            // The night mode, or what a type keeps in its place; the day mode and the value field
            // go out by the types' own rules.
            s.Data2 = s.Data2 == 2 ? 1 : 2;
            for (uint8_t* f : {&s.Latching, &s.OutputDelayBypass, &s.PreAlarm, &s.DefRingMode, &s.PreAlarmOutput,
                               &s.FaultOutput, &s.AlertAlarmOutput, &s.TechAlarmOutput, &s.SecurityAlarmOutput})
                flip(*f);
            if (input) {
                s.InputDelay = uint16_t(10 + k);
            } else {
                const bool aaf = output && !aafGiven;
                aafGiven = aafGiven || aaf;
                if (aaf)
                    s.OutputType = 1;
                // AAF points and the types that count seconds keep seconds, the others minutes.
                const bool seconds = aaf || IsDROVModuleType(device.DeviceType);
                s.DelayStage1 = seconds ? 20 : 2;
                s.DelayStage2 = seconds ? 40 : 3;
            }
            if (output) {
                flip(s.Evacuatable);
                flip(s.Silenceable);
            }
            subs.Post();
        }
    }
    return true;
}

// Every channel of the panel's modules; the panel's first output channel is AAF.
bool setChannels(TIOModule& modules, int panelKey)
{
    TIOChannel& channels = *modules.FChannels;
    std::vector<uint16_t> moduleKeys;
    for (bool m = modules.FindFirstOfNode(uint16_t(panelKey)); m; m = modules.FindNextOfNode(uint16_t(panelKey)))
        moduleKeys.push_back(modules.FRecord.RecNo);
    bool aafGiven = false;
    for (const uint16_t module : moduleKeys) {
        for (bool c = channels.FindFirstOfModule(module); c; c = channels.FindNextOfModule(module)) {
            RIOChannelRec& ch = channels.FRecord;
            if (ch.NoChannel)
                continue;
            ch.Zone = uint16_t(100 + ch.Number);
            ch.Location = QStringLiteral("Channel %1").arg(ch.Number);
            ch.InputAction = uint16_t(1 + ch.Number % 9);
            ch.InputActionMsg = uint16_t(10 + ch.Number % 10);
            if (!ch.IsOutput) {
                ch.InputDelay = 15;
                ch.DelayStage2 = 1;
            } else {
                const bool aaf = !aafGiven;
                aafGiven = true;
                // The output type: an AAF channel keeps its delays in seconds.
                ch.ModuleSettings2 = aaf ? 1 : 0;
                ch.DelayStage1 = aaf ? 20 : 2;
                ch.DelayStage2 = aaf ? 40 : 3;
            }
            for (uint8_t* f : {&ch.Latching, &ch.OutputDelayBypass, &ch.Silenceable, &ch.DefRingMode, &ch.Evacuatable,
                               &ch.FaultOutput, &ch.PreAlarmOutput, &ch.AlertAlarmOutput, &ch.TechAlarmOutput,
                               &ch.SecurityAlarmOutput})
                flip(*f);
            // An AAF channel keeps these two in each other's places on the wire: unequal, a swap shows.
            if (ch.ModuleSettings2 != 0)
                ch.Evacuatable = ch.DefRingMode ? 0 : 1;
            if (!channels.Post())
                return false;
        }
    }
    return true;
}

// The cause lists of every entry kind but groups: loop inputs, input channels and a panel input.
template <typename Rec>
void fillCauses(Rec& r, const Collected& m, int devices, int channels, std::mt19937& rng)
{
    fillList(r.InputDevices, m.points.inputs, devices, rng);
    fillList(r.InputChannels, m.channels.inputs, channels, rng);
    fillList(r.InputLocalIO, m.localIO.inputs, 1, rng);
}

// The entries that name every member kind and set every option a panel keeps of an entry.
bool addEveryFieldEntries(TNetwork& net, std::mt19937& rng, const Collected& m, const std::vector<int>& nodes)
{
    const int first = nodes.front(), second = nodes.back();
    // Groups: one of each operator an action names, with loop inputs (all a panel keeps of a group).
    int groups[2] = {-1, -1};
    static constexpr int16_t kGroupOperators[] = {1, 8};
    for (int g = 0; g < 2; ++g) {
        if (!net.AddGroup(g == 0 ? QStringLiteral("Every field group") : QStringLiteral("Every field NOT group")))
            return false;
        groups[g] = net.FGroups->FRecNo;
        RGroupRec& r = net.FGroups->FRecord;
        r.Operator = kGroupOperators[g];
        r.Flags = 4;
        fillGroupInputs(net, r.InputDevices, m.groupInputs, 4, rng);
        CountMembers(r);
        if (!net.FGroups->Post())
            return false;
    }
    // Actions: every operator, every output mode; zone words global (the bare zone) and by node,
    // or a zone range with its device filter, on each side.
    static constexpr int16_t kOperators[] = {1, 2, 4, 8, 16, 48};
    for (int k = 0; k < int(std::size(kOperators)); ++k) {
        if (!net.AddAction(QStringLiteral("Every field action %1").arg(k + 1)))
            return false;
        RActionRec& a = net.FActions->FRecord;
        a.Operator = kOperators[k];
        a.OutputType = int16_t(OutputModeIntermittent() + k % 3);
        a.Flags = 4;
        a.Tone = 1 + k;
        setTimes(a, 30 + k);
        a.GroupRef = k < 2 ? groups[k] : -1;
        a.DeviceFilter = 1 + k % 3;
        fillCauses(a, m, 3, 2, rng);
        fillList(a.OutputDevices, m.points.outputs, 3, rng);
        fillList(a.OutputChannels, m.channels.outputs, 2, rng);
        fillList(a.OutputLocalIO, m.localIO.outputs, 1, rng);
        if (k % 2 == 0) {
            a.InputZones.SetZone(0, 4 + k);  // global
            a.InputZones.SetZone(1, first * kZonesPerNode + 5 + k);
            a.InputZones.SetZone(2, second * kZonesPerNode + 6 + k);
            a.OutputZones.SetZone(0, 7 + k);
            a.OutputZones.SetZone(1, second * kZonesPerNode + 8 + k);
        } else {
            a.InputZoneFrom = 10 + k;
            a.InputZoneTo = 14 + k;
            a.OutputZoneFrom = 20 + k;
            a.OutputZoneTo = 22 + k;
        }
        CountMembers(a);
        if (!net.FActions->Post())
            return false;
    }
    // A disablement of every member kind; the panels' global-cause flag goes out in its header.
    if (!net.AddDisablement(QStringLiteral("Every field disablement")))
        return false;
    RDisableRec& d = net.FDisablements->FRecord;
    d.Operator = 2;
    d.OutputType = 1;
    d.Flags = 4;
    setTimes(d, 40);
    fillCauses(d, m, 2, 1, rng);
    fillList(d.DisabledLoopInputs, m.points.inputs, 2, rng);
    fillList(d.DisabledLoopOutputs, m.points.outputs, 2, rng);
    fillList(d.DisabledIOInputs, m.channels.inputs, 1, rng);
    fillList(d.DisabledIOOutputs, m.channels.outputs, 1, rng);
    TLoop& loops = *net.FNodes->FLoops;
    if (!net.FNodes->FindNode(second) || !loops.FindLoop(net.FNodes->FRecord.RecNo, 1))
        return false;
    d.DisabledLoops.Set(0, loops.FRecord.RecNo);
    d.DisabledZones.Set(0, 3);
    d.DisabledZones.Set(1, 9);
    const int localIn = m.localIO.inputs.front(), localOut = m.localIO.outputs.back();
    d.DisabledLocalIO.Set(0, localIn);
    d.DisabledLocalIO.Set(1, localOut);
    CountMembers(d);
    if (!net.FDisablements->Post())
        return false;
    // Test modes, audible and silent, both including call points as the test-mode wizard
    // stores it: the byte and its flag.
    constexpr int16_t kAudible = 0x08, kIncludeCallPoints = 0x40, kSendToNetwork = 0x80;
    for (int t = 0; t < 2; ++t) {
        const bool audible = t == 0;
        if (!net.AddTest(audible ? QStringLiteral("Every field audible test") : QStringLiteral("Every field silent test")))
            return false;
        RTestRec& r = net.FTests->FRecord;
        r.Operator = audible ? 2 : 1;
        r.OutputType = audible ? 1 : 0;
        r.IncludeCallPoints = 1;
        r.Flags = int16_t((audible ? kAudible | kSendToNetwork : 0) | kIncludeCallPoints);
        setTimes(r, 50 + t);
        fillCauses(r, m, 2, 1, rng);
        fillZones(r.TestZones, 2 + t, 3);
        CountMembers(r);
        if (!net.FTests->Post())
            return false;
    }
    // A sensor mode change with causes of every kind the wizard offers, and its rows.
    if (!net.AddMode(QStringLiteral("Every field mode change")))
        return false;
    TCEMode& modes = *net.FModes;
    RModeHeaderRec& h = modes.FHeader;
    const int mode = h.RecNo;
    h.Operator = 4;
    setTimes(h, 60);
    fillList(h.InputDevices, m.modeCauses, 2, rng);
    fillList(h.InputChannels, m.modeChannels, 1, rng);
    fillList(h.InputLocalIO, m.localIO.inputs, 1, rng);
    fillZones(h.InputZones, 11, 2);
    const size_t sensors = std::min<size_t>(m.sensors.size(), 2);
    h.RowCount = int32_t(sensors);
    CountMembers(h);
    if (!modes.Post(0))
        return false;
    for (size_t r = 0; r < sensors; ++r) {
        const TModeSensor& s = m.sensors[m.sensors.size() - 1 - r];
        if (!appendModeRow(net, mode, s, s.address + int(r), {2, 500}, {1, 7000}))
            return false;
    }
    return true;
}

bool setEveryField(TNetwork& net, std::mt19937& rng, const Collected& m)
{
    TNetNode& nodes = *net.FNodes;
    std::vector<int> projectNodes;
    for (bool p = nodes.First(); p; p = nodes.Next(nodes.FRecNo))
        projectNodes.push_back(nodes.FRecord.NodeNumber);
    if (projectNodes.empty() || m.points.inputs.empty() || m.points.outputs.empty() || m.channels.inputs.empty() ||
        m.channels.outputs.empty() || m.localIO.inputs.empty() || m.localIO.outputs.empty())
        return false;
    for (size_t i = 0; i < projectNodes.size(); ++i) {
        if (!nodes.FindNode(projectNodes[i]))
            return false;
        const int panelKey = nodes.FRecord.RecNo;
        setPanelFields(nodes.FRecord, int(i), projectNodes);
        if (!nodes.Post() || !setLocalIO(*nodes.FLocalIO, panelKey) || !setLoopPoints(nodes, panelKey) ||
            !setChannels(*nodes.FIOModules, panelKey))
            return false;
    }
    // The panels keep user action messages 10 to 19, 15 characters each.
    QStringList& messages = net.FUserMessages;
    while (messages.size() < 20)
        messages.append(QString());
    for (int i = 10; i < 20; ++i)
        messages[i] = QStringLiteral("Message %1").arg(i);
    // An entry not yet edited holds -1 ("not set") in its operator and output mode.
    auto settle = [](auto& table) {
        for (bool e = table.First(); e; e = table.Next(table.FRecNo)) {
            auto& r = table.FRecord;
            r.Operator = r.Operator == -1 ? 2 : r.Operator;
            r.OutputType = r.OutputType == -1 ? 1 : r.OutputType;
            if (!table.Post())
                return false;
        }
        return true;
    };
    return settle(*net.FActions) && settle(*net.FDisablements) && settle(*net.FTests) &&
           addEveryFieldEntries(net, rng, m, projectNodes);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    if (!parse(app.arguments(), o)) {
        std::fprintf(stderr,
                     "usage: genproject --out DIR|NAME.avl [--panels N | --nodes N,N...] [--loops 2|4] [--fill PERCENT] [--entries N] "
                     "[--seed S] [--every-field]\n"
                     "       genproject --single --out DIR|NAME.yrv\n"
                     "--every-field gives every field a send carries a value other than a new record's (--entries 90 "
                     "or fewer).\n"
                     "Without options it makes the largest project, which Pellorin opens only after Tools > Options..., page "
                     "\"Misc\", \"Memory Management\" set to \"High (256 +)\" and a new start.\n");
        return 2;
    }
    PrepareBenchmarkProgram();
    if (o.single)
        SetProductMode(1);

    // A project file is built in a folder of its own beside it, then packed.
    const bool archive = LowerFileExt(o.out) == (o.single ? u".yrv" : u".avl");
    const QString projectFile = QFileInfo(o.out).absoluteFilePath();
    std::unique_ptr<QTemporaryDir> scratch;
    QString folder;
    QString headerName = QStringLiteral("Generated.qzp");
    if (archive) {
        scratch = std::make_unique<QTemporaryDir>(projectFile + QStringLiteral("-XXXXXX"));
        if (!scratch->isValid()) {
            std::fprintf(stderr, "genproject: cannot make a folder beside %s\n", qPrintable(projectFile));
            return 1;
        }
        folder = scratch->path();
        headerName = QFileInfo(projectFile).completeBaseName() + QStringLiteral(".qzp");
    } else {
        QDir().mkpath(o.out);
        folder = QDir(o.out).absolutePath();
    }
    const QString headerPath = folder + u'/' + headerName;
    TNetwork net;
    if (!net.CreateProjectFiles(headerPath, archive ? projectFile : folder + "/Generated.avl", 0,
                                folder + "/Notes.txt")) {
        std::fprintf(stderr, "genproject: cannot create the project in %s\n", qPrintable(folder));
        return 1;
    }
    std::mt19937 rng(o.seed);
    static const char protocols[] = {'H', 'A', 'H', 'U'};
    Collected members;
    bool tableFull = false;
    if (o.single && !ApplySinglePanelFile(net, singlePanelAtLimits())) {
        std::fprintf(stderr, "genproject: the single panel could not be built\n");
        return 1;
    }
    for (int p = 0; p < (o.single ? 0 : o.panels); ++p) {
        const char protocol = protocols[p % 4];
        if (!net.AddNode(QStringLiteral("Panel %1").arg(p + 1), QString(QChar::fromLatin1(protocol)), false, false)) {
            std::fprintf(stderr, "genproject: panel %d could not be added\n", p + 1);
            return 1;
        }
        TNetNode& nodes = *net.FNodes;
        const int panel = nodes.FRecNo;
        nodes.FRecord.NodeNumber = uint16_t(o.nodes.empty() ? p + 1 : o.nodes[size_t(p)]);
        nodes.FRecord.LoopCount = uint16_t(o.loops);
        nodes.Post();
        nodes.SetLoopCount(0, protocol);
        if (!tableFull && !fillPanel(net, panel, o, rng, members, tableFull)) {
            std::fprintf(stderr, "genproject: panel %d could not be filled\n", p + 1);
            return 1;
        }
    }
    if (!o.single && !addEntries(net, o, rng, members)) {
        std::fprintf(stderr, "genproject: the entries could not be added\n");
        return 1;
    }
    if (!o.single && !holdsEntries(net, o.entries)) {
        std::fprintf(stderr, "genproject: the project does not hold the entries as they were added\n");
        return 1;
    }
    if (o.everyField && !setEveryField(net, rng, members)) {
        std::fprintf(stderr, "genproject: the fields could not all be set\n");
        return 1;
    }
    net.TouchAllNodes();
    const bool saved = net.WriteHeaderFile(0) && net.SaveDevices() && !net.AnyWriteError();
    // The totals every cause-and-effect wizard counts its limits from.
    const TCETotals totals = ComputeCESummary(net, o.single).Totals;
    const int devices = net.FNodes->FLoops->FDevices->FCount;
    const int subDevices = net.FNodes->FLoops->FDevices->FSubDevices->FCount;
    net.CloseProject();
    if (!saved) {
        std::fprintf(stderr, "genproject: writing the project failed\n");
        return 1;
    }
    if (!o.single && sendable(o)
        && (totals.Inputs > TNetwork::kMaxNetworkMembers
            || totals.Outputs > TNetwork::kMaxNetworkMembers)) {
        std::fprintf(stderr, "genproject: the entries name %d causes and %d effects, more than the %d of each a site holds\n",
                     totals.Inputs, totals.Outputs, TNetwork::kMaxNetworkMembers);
        return 1;
    }
    // Prove the folder opens as a project, and as it was written: a project the open has to repair
    // would have the benchmarks time the repair.
    if (!OpensWithoutRepair("genproject", headerPath, archive ? projectFile : folder + "/Generated.avl"))
        return 1;
    if (archive && PackProjectFiles(net, projectFile) != TZipResult::Ok) {
        std::fprintf(stderr, "genproject: packing %s failed\n", qPrintable(projectFile));
        return 1;
    }
    if (o.single)
        std::printf("genproject: one single-loop panel, %d devices, %d sub-device records, %d actions, %d disablements in %s\n",
                    devices, subDevices, net.ActionCount(), net.DisablementCount(), qPrintable(archive ? projectFile : folder));
    else
        std::printf("genproject: %d panels, %d devices, %d sub-device records, %d entries of each kind in %s\n", o.panels,
                    devices, subDevices, o.entries, qPrintable(archive ? projectFile : folder));
    return 0;
}
