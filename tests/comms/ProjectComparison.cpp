#include "tests/comms/ProjectComparison.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>
#include <set>
#include <type_traits>

#include "model/TimeStamp.h"
#include "model/WAction.h"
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
#include "tests/comms/RecordFields.h"

namespace {

constexpr int kLocalInputs = 10;
constexpr int kLocalOutputs = 15;
constexpr int kFirstLocalOutputType = 10;
constexpr int kZonesPerNode = 512;
constexpr int kRelayBoard = 4;
constexpr int kRepeaterModule = 6;
constexpr int kSettingsModule = 16;
constexpr int kExtinguishant = 32;
constexpr int kFirstPanelMessage = 10;
constexpr int kPanelMessages = 10;

template <typename T>
QString Shown(const T& v)
{
    if constexpr (std::is_same_v<T, QString>)
        return QLatin1Char('"') + v + QLatin1Char('"');
    else if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(v));
    else
        return QString::number(qlonglong(v));
}

QString Shown(const std::set<QString>& items)
{
    return QStringList(items.begin(), items.end()).join(QStringLiteral(", "));
}

// The differing fields of one pair of records, each a line of the result.
class TFields {
public:
    TFields(QStringList& out, QString where) : m_out(out), m_where(std::move(where)) {}

    template <typename T>
    void Same(const QString& name, const T& sent, const T& read)
    {
        if (!(sent == read))
            Line(QStringLiteral("%1 sent %2, read %3").arg(name, Shown(sent), Shown(read)));
    }
    template <int N>
    void Same(const QString& name, const ShortString<N>& sent, const ShortString<N>& read)
    {
        Same(name, sent.str(), read.str());
    }
    // Member lists, as sets of what their members name.
    void Same(const QString& name, const std::set<QString>& sent, const std::set<QString>& read)
    {
        std::set<QString> onlySent, onlyRead;
        std::set_difference(sent.begin(), sent.end(), read.begin(), read.end(),
                            std::inserter(onlySent, onlySent.end()));
        std::set_difference(read.begin(), read.end(), sent.begin(), sent.end(),
                            std::inserter(onlyRead, onlyRead.end()));
        if (!onlySent.empty() || !onlyRead.empty())
            Line(QStringLiteral("%1 sent only [%2], read only [%3]").arg(name, Shown(onlySent), Shown(onlyRead)));
    }
    void Line(const QString& text) { m_out << m_where + QStringLiteral(": ") + text; }
    int Lines() const { return int(m_out.size()); }

private:
    QStringList& m_out;
    QString m_where;
};

// Field f of the sent record s and the read record r, under its own name.
#define SAME(f) fields.Same(QString::fromLatin1(#f), s.f, r.f)
// Member list f of s and r, each member named by sn and rn with `kind`.
#define SAME_MEMBERS(f, kind) fields.Same(QString::fromLatin1(#f), sn.kind(s.f), rn.kind(r.f))

// A delay as the panel keeps it, in whole seconds: the project keeps normal outputs' in minutes,
// and the others as they are.
long long Delay(float stored, bool inMinutes)
{
    return static_cast<long long>(std::trunc(double(stored) * (inMinutes ? 60.0 : 1.0)));
}
#define SAME_DELAY(f, inMinutes) \
    fields.Same(QString::fromLatin1(#f), Delay(s.f, inMinutes), Delay(r.f, inMinutes))
// A message index of -1 (none) goes out as 0.
int Message(uint16_t stored) { return std::max(0, int(int16_t(stored))); }
#define SAME_MESSAGE() \
    fields.Same(QStringLiteral("InputActionMsg"), Message(s.InputActionMsg), Message(r.InputActionMsg))
// An entry not yet edited holds -1 in its operator and output mode; the panel is given 0.
int Setting(int value) { return value == -1 ? 0 : value; }
QString Minute(double stamp)
{
    const TStampFields at = StampFields(stamp);
    return at.Date.toString(u"yyyyMMdd") + at.Time.toString(u"HHmm");
}

template <typename Table, typename Visit>
void ForEachLive(Table& table, Visit visit)
{
    typename std::remove_reference_t<decltype(table.FRecord)> r;
    for (int n = 0; n < table.RecordCount(); ++n)
        if (table.ReadRecord(n, r) && table.IsLive(r))
            visit(r);
}

// What the members of entries name in one project, independent of its record numbers.
class TNames {
public:
    explicit TNames(TNetwork& net) : m_net(net) {}

    template <typename T, int N>
    std::set<QString> Points(const TMemberList<T, N>& list) { return Each(list, &TNames::Point); }
    template <int N>
    std::set<QString> Channels(const TMemberList<int32_t, N>& list) { return Each(list, &TNames::Channel); }
    template <int N>
    std::set<QString> LocalPoints(const TMemberList<int32_t, N>& list) { return Each(list, &TNames::LocalPoint); }
    template <int N>
    std::set<QString> Loops(const TMemberList<int32_t, N>& list) { return Each(list, &TNames::Loop); }
    // Plain zone numbers.
    template <typename T, int N>
    static std::set<QString> Zones(const TMemberList<T, N>& list)
    {
        std::set<QString> out;
        for (int i = 0; i < list.UsableSlots; ++i)
            if (list.Get(i) > T(-1))
                out.insert(QString::number(double(list.Get(i))));
        return out;
    }
    // An action's zone words: node and zone.
    template <int N>
    static std::set<QString> Zones(const TZoneWordList<N>& list)
    {
        std::set<QString> out;
        for (int i = 0; i < N - 1; ++i)
            if (const int32_t w = list.GetZone(i); w > 0)
                out.insert(QStringLiteral("node %1 zone %2").arg(w / kZonesPerNode).arg(w % kZonesPerNode));
        return out;
    }
    // Any member list, by the kind of what it names.
    template <typename List>
    std::set<QString> Named(const List& list, TMemberKind kind)
    {
        if constexpr (IsZoneWordList<List>) {
            return Zones(list);
        } else {
            switch (kind) {
            case TMemberKind::Point: return Each(list, &TNames::Point);
            case TMemberKind::Channel: return Each(list, &TNames::Channel);
            case TMemberKind::LocalIO: return Each(list, &TNames::LocalPoint);
            case TMemberKind::Loop: return Each(list, &TNames::Loop);
            case TMemberKind::Zone: return Zones(list);
            case TMemberKind::Group: return Each(list, &TNames::GroupOf);
            case TMemberKind::Module: return Each(list, &TNames::Module);
            }
            return {};
        }
    }
    QString Group(int groupRecNo)
    {
        RGroupRec g;
        if (groupRecNo < 0)
            return QStringLiteral("none");
        if (!m_net.FGroups->ReadRecord(groupRecNo, g) || !TGroup::IsLive(g))
            return QStringLiteral("group record %1").arg(groupRecNo);
        return g.Name.str();
    }

private:
    TNetNode& Nodes() { return *m_net.FNodes; }
    QString GroupOf(int64_t groupRecNo) { return Group(int(groupRecNo)); }
    QString Module(int64_t moduleRecNo)
    {
        RIOModuleRec m;
        if (!Nodes().FIOModules->ReadRecord(int(moduleRecNo), m))
            return QStringLiteral("module record %1").arg(moduleRecNo);
        return Panel(m.NodeKey) + QStringLiteral(" module %1").arg(m.Address);
    }

    template <typename T, int N>
    std::set<QString> Each(const TMemberList<T, N>& list, QString (TNames::*name)(int64_t))
    {
        std::set<QString> out;
        for (int i = 0; i < list.UsableSlots; ++i)
            if (!list.IsEmpty(i))
                out.insert((this->*name)(int64_t(list.Get(i))));
        return out;
    }
    QString Panel(int64_t panelRecNo)
    {
        RNodeRec p;
        if (!Nodes().ReadRecord(int(panelRecNo), p))
            return QStringLiteral("panel record %1").arg(panelRecNo);
        return QStringLiteral("panel %1").arg(p.NodeNumber);
    }
    QString Loop(int64_t loopRecNo)
    {
        RLoopRec l;
        if (!Nodes().FLoops->ReadRecord(int(loopRecNo), l))
            return QStringLiteral("loop record %1").arg(loopRecNo);
        return Panel(l.NodeKey) + QStringLiteral(" loop %1").arg(l.LoopNumber + 1);
    }
    QString Point(int64_t subDeviceRecNo)
    {
        const TDevice& devices = *Nodes().FLoops->FDevices;
        const TSubDevice& subs = *devices.FSubDevices;
        const bool known = subDeviceRecNo >= 0 && subDeviceRecNo < subs.FCount;
        if (!known || subs.At(int(subDeviceRecNo)).DeviceKey >= devices.FCount)
            return QStringLiteral("sub-device record %1").arg(subDeviceRecNo);
        const RSubDeviceRec& s = subs.At(int(subDeviceRecNo));
        const RDeviceRec& d = devices.At(s.DeviceKey);
        return Loop(d.LoopKey) + QStringLiteral(" address %1.%2").arg(d.Address).arg(s.SubAddress);
    }
    QString Channel(int64_t channelRecNo)
    {
        TIOModule& modules = *Nodes().FIOModules;
        RIOChannelRec c;
        RIOModuleRec m;
        if (!modules.FChannels->ReadRecord(int(channelRecNo), c) || !modules.ReadRecord(c.ModuleKey, m))
            return QStringLiteral("channel record %1").arg(channelRecNo);
        return Panel(m.NodeKey) + QStringLiteral(" module %1 channel %2").arg(m.Address).arg(c.Number);
    }
    QString LocalPoint(int64_t localIORecNo)
    {
        RLocalIORec p;
        if (!Nodes().FLocalIO->ReadRecord(int(localIORecNo), p))
            return QStringLiteral("local I/O record %1").arg(localIORecNo);
        if (p.IsOutput)
            return Panel(p.NodeKey) + QStringLiteral(" local output %1").arg(p.LIOType - kFirstLocalOutputType + 1);
        return Panel(p.NodeKey) + QStringLiteral(" local input %1").arg(p.LIOType + 1);
    }

    TNetwork& m_net;
};

// The keys of both maps, in order.
template <typename Key, typename Value>
std::set<Key> KeysOfEither(const std::map<Key, Value>& a, const std::map<Key, Value>& b)
{
    std::set<Key> keys;
    for (const auto& [k, v] : a)
        keys.insert(k);
    for (const auto& [k, v] : b)
        keys.insert(k);
    return keys;
}

// ---------------------------------------------------------------------------------------------
// The strict comparison: records byte for byte, but record numbers, member lists and the fields
// the caller says the panels do not hold.

struct TStrict {
    const std::vector<TUnheldField>& Unheld;

    template <class Rec>
    bool Skips(const QString& field, const Rec& s, const Rec& r, const TPairContext& c) const
    {
        for (const TUnheldField& u : Unheld)
            if (u.Record == std::type_index(typeid(Rec)) && u.Field == field && (!u.When || u.When(&s, &r, c)))
                return true;
        return false;
    }
};

// Listed as not held for an entry type, the entries of that kind themselves are not sent.
const QString kEntryPresence = QStringLiteral("present");

template <class Rec>
constexpr bool IsEntry = std::is_same_v<Rec, RActionRec> || std::is_same_v<Rec, RDisableRec> ||
                         std::is_same_v<Rec, RTestRec> || std::is_same_v<Rec, RGroupRec> ||
                         std::is_same_v<Rec, RModeHeaderRec>;

template <class Rec>
size_t OffsetIn(const Rec& r, const void* field)
{
    return size_t(static_cast<const char*>(field) - reinterpret_cast<const char*>(&r));
}

// Every byte of the pair, field by field, but record numbers, member lists and the fields not
// held; a text is compared as the text it holds, not the bytes past its length.
template <class Rec>
void SameBytes(const Rec& s, const Rec& r, const TPairContext& c, const TStrict& strict, TFields& fields)
{
    const std::vector<TField>& table = FieldsOf<Rec>();
    const char* sb = reinterpret_cast<const char*>(&s);
    QByteArray rb(reinterpret_cast<const char*>(&r), sizeof r);
    auto keep = [&](size_t offset, size_t size) { std::memcpy(rb.data() + offset, sb + offset, size); };
    for (const TField& f : table)
        if (f.Key)
            keep(f.Offset, f.Size);
    if constexpr (IsEntry<Rec>)
        MemberLists(s, [&](const auto& list, const TMemberListInfo&) { keep(OffsetIn(s, &list), sizeof list); });
    for (const TField& f : table) {
        for (size_t at = f.Offset; at < f.Offset + f.Size; at += f.Element) {
            TPairContext element = c;
            element.Element = f.Element == f.Size ? -1 : int((at - f.Offset) / f.Element);
            if (strict.Skips(QLatin1String(f.Name), s, r, element))
                continue;
            const QString sent = f.Show(sb + at), read = f.Show(rb.constData() + at);
            const bool same = f.Text ? sent == read : std::memcmp(sb + at, rb.constData() + at, f.Element) == 0;
            if (same)
                continue;
            const QString name = element.Element < 0
                                     ? QString::fromLatin1(f.Name)
                                     : QStringLiteral("%1[%2]").arg(QLatin1String(f.Name)).arg(element.Element);
            fields.Line(QStringLiteral("%1 sent %2, read %3").arg(name, sent, read));
        }
    }
}

// Every member list of an entry pair as the set of what it names, but the lists not held.
template <class Rec>
void SameMemberLists(const Rec& s, const Rec& r, const TPairContext& c, const TStrict& strict, TNames& sn,
                     TNames& rn, TFields& fields)
{
    std::vector<std::pair<QString, std::set<QString>>> sent;
    std::vector<std::set<QString>> read;
    MemberLists(s, [&](const auto& list, const TMemberListInfo& info) {
        const TField* f = FieldAt(FieldsOf<Rec>(), OffsetIn(s, &list));
        sent.emplace_back(f ? QString::fromLatin1(f->Name) : QString::fromLatin1(info.Name), sn.Named(list, info.Kind));
    });
    MemberLists(r, [&](const auto& list, const TMemberListInfo& info) { read.push_back(rn.Named(list, info.Kind)); });
    for (size_t i = 0; i < sent.size() && i < read.size(); ++i)
        if (!strict.Skips(sent[i].first, s, r, c))
            fields.Same(sent[i].first, sent[i].second, read[i]);
}

// The record types the strict comparison walks: each table must cover its record, and each
// field not held must be one of them.
template <class Rec>
void CheckTable(const TStrict& strict, QStringList& out)
{
    const std::vector<TField>& table = FieldsOf<Rec>();
    for (const QString& line : Tiling(table, sizeof(Rec)))
        out << QStringLiteral("Field table of %1: %2").arg(QLatin1String(typeid(Rec).name()), line);
    for (const TUnheldField& u : strict.Unheld)
        if (u.Record == std::type_index(typeid(Rec)) && !FieldNamed(table, u.Field) &&
            !(IsEntry<Rec> && u.Field == kEntryPresence))
            out << QStringLiteral("Unheld field %1 is no field of %2").arg(u.Field, QLatin1String(typeid(Rec).name()));
}

void CheckTables(const TStrict& strict, QStringList& out)
{
    CheckTable<RNodeRec>(strict, out);
    CheckTable<RLocalIORec>(strict, out);
    CheckTable<RLoopRec>(strict, out);
    CheckTable<RDeviceRec>(strict, out);
    CheckTable<RSubDeviceRec>(strict, out);
    CheckTable<RIOModuleRec>(strict, out);
    CheckTable<RIOChannelRec>(strict, out);
    CheckTable<RActionRec>(strict, out);
    CheckTable<RDisableRec>(strict, out);
    CheckTable<RTestRec>(strict, out);
    CheckTable<RGroupRec>(strict, out);
    CheckTable<RModeHeaderRec>(strict, out);
    CheckTable<RModeEntryRec>(strict, out);
}

// ---------------------------------------------------------------------------------------------
// The panel's own record

void ComparePanel(const RNodeRec& s, const RNodeRec& r, TCommsVersion v, const std::vector<int>& projectNodes,
                  TFields& fields)
{
    SAME(Name);
    SAME(PanelText);
    // The time stamp a panel keeps counts whole minutes.
    fields.Same(QStringLiteral("ChangeTime"), Minute(s.ChangeTime), Minute(r.ChangeTime));
    // Above 4.9 a panel keeps an hour mask a day, before 4.9 the day and night start times. At 4.9
    // itself the send gives the masks and the read takes the times: neither comes back.
    for (int d = 0; d < 7; ++d) {
        if (v.Reaches(TCommsLevel::ReadAbove4_9)) {
            for (int k = 0; k < 3; ++k)
                fields.Same(QStringLiteral("DayHours[%1][%2]").arg(d).arg(k), s.DayHours[d][k], r.DayHours[d][k]);
        } else if (!v.Reaches(TCommsLevel::SendFrom4_9)) {
            for (int k = 0; k < 4; ++k)
                fields.Same(QStringLiteral("DayNightTimes[%1][%2]").arg(d).arg(k), s.DayNightTimes[d][k],
                            r.DayNightTimes[d][k]);
        }
    }
    SAME(CalibrationHour);
    SAME(DefaultVolume);
    SAME(DefaultTone);
    // Panels before 4.9 know no hotel mode: it goes out as 0.
    if (v.Reaches(TCommsLevel::SendFrom4_9) || s.DefaultRingMode != RingModeHotel)
        SAME(DefaultRingMode);
    SAME(Protocol);
    SAME(IntrinsicallySafe);
    SAME(MasterNode());
    SAME(LoopCount);
    SAME(IOModuleCount);
    SAME(PointCount);
    SAME(AccessCode2);
    SAME(AccessCode3);
    SAME(NetworkStartNode);
    SAME(NetworkEndNode);
    if (v.Reaches(TCommsLevel::From3_0)) {
        SAME(ToneFire);
        SAME(ToneEvacuate);
        SAME(ToneAlert);
        SAME(TonePreAlarm);
        SAME(ToneTechAlarm);
        SAME(ToneFault);
        SAME(ToneSecurity);
    }
    if (v.Reaches(TCommsLevel::Above3_5)) {
        // The options and settings records.
        SAME(ModemAttached);
        SAME(GraphicsSystem);
        SAME(BypassDelays());
        SAME(ResoundSameZone());
        SAME(ResoundOtherZone());
        SAME(DelaysActiveOnInit());
        SAME(HideDisablementForDelays());
        // Only the variant panel keeps the display inversion. Its marine mode is left out: a read
        // takes it only from panels whose code is newer than 5.233.
        if (s.VariantMarker != 0)
            SAME(DisplayInvert());
        // The first panel of a network has no loop offset.
        if (s.NodeNumber != 1)
            SAME(LoopOffset);
        SAME(NumericAccessCode2);
        SAME(NumericAccessCode3);
    }
    // Carried as a flag of every disablement's header.
    SAME(IgnoreGlobalCE());
    // A panel keeps the network rows of the nodes the project has panels for; no other row is sent.
    if (v.Reaches(TCommsLevel::From2_0))
        for (int node : projectNodes)
            for (int k = 0; k < 5; ++k)
                fields.Same(QStringLiteral("NetworkEvent(%1, %2)").arg(k).arg(node), s.NetworkEvent(k, node),
                            r.NetworkEvent(k, node));
    // Not held by a panel: the record number; CalibrationMinute, as the panel data carries the
    // hour only; LoopOffsetEnabled, which a read derives from the offset; AlarmVerification,
    // which the class B record does not carry; VariantMarker, which is the panel's type and not
    // its configuration; the virtual-node mark, which goes out only as a node status of the
    // network rows, which a read does not keep; HMMode, the site number, the dialer's settings,
    // the daylight saving, the report options, the AC fail delay, the power figures and the
    // reserved bytes, which no record carries.
}

void CompareLocalIO(TNetNode& sentNodes, TNetNode& readNodes, const RNodeRec& sp, const RNodeRec& rp, TCommsVersion v,
                    const TStrict* strict, QStringList& out)
{
    auto point = [](TNetNode& nodes, const RNodeRec& panel, int type, RLocalIORec& into) {
        if (!nodes.FLocalIO->FindType(panel.RecNo, type))
            return false;
        into = nodes.FLocalIO->FRecord;
        return true;
    };
    for (int type = 0; type < kLocalInputs + kLocalOutputs; ++type) {
        const bool input = type < kLocalInputs;
        const QString what = input ? QStringLiteral("local input %1").arg(type + 1)
                                   : QStringLiteral("local output %1").arg(type - kFirstLocalOutputType + 1);
        TFields fields(out, QStringLiteral("Node %1 ").arg(sp.NodeNumber) + what);
        RLocalIORec s{}, r{};
        const bool haveSent = point(sentNodes, sp, type, s), haveRead = point(readNodes, rp, type, r);
        fields.Same(QStringLiteral("present"), haveSent, haveRead);
        if (!haveSent || !haveRead)
            continue;
        if (strict) {
            SameBytes(s, r, {v}, *strict, fields);
            continue;
        }
        SAME(Zone);
        if (input) {
            SAME(Location);
            SAME(InputAction);
            SAME_MESSAGE();
            SAME(InputDelay);
            SAME(Latching);
            SAME(OutputDelayBypass);
            // Not held: an input's output settings, which are not sent.
            continue;
        }
        SAME(OutputType);
        const bool normal = s.OutputType == 0;
        SAME_DELAY(DelayStage1, normal);
        SAME_DELAY(DelayStage2, normal);
        SAME(ReportFailureDelayed);
        SAME(Silenceable);
        SAME(DefRingMode);
        SAME(Evacuatable);
        SAME(FaultOutput);
        SAME(PreAlarmOutput);
        SAME(LedColour);
        if (v.Reaches(TCommsLevel::From3_0)) {
            SAME(AlertAlarmOutput);
            SAME(TechAlarmOutput);
            SAME(SecurityAlarmOutput);
        }
        // Not held: an output's location text, which is not sent; PulseTime, a number a panel
        // keeps only below 2.0; BeamReset, and the zone indicator values, which the panel's
        // settings record carries instead.
    }
}

// ---------------------------------------------------------------------------------------------
// Loops, devices and their points

std::map<int, RDeviceRec> DevicesOfLoop(const TDevice& devices, int loopKey)
{
    std::map<int, RDeviceRec> out;
    for (int n = 0; n < devices.FCount; ++n)
        if (TDevice::IsLive(devices.At(n)) && devices.At(n).LoopKey == loopKey)
            out[devices.At(n).Address] = devices.At(n);
    return out;
}

// What a loop point record is built from besides the point.
struct TPointOwners {
    const RDeviceRec& Device;
    const RLoopRec& Loop;
    const RNodeRec& Panel;
};

// The loop point record of `point`: its prefix in hexadecimal, then its text.
QString PointOnPanel(const RSubDeviceRec& point, const TPointOwners& owners, TCommsVersion v)
{
    const TPanelRecord r = LoopPointRecord(point, owners.Device, owners.Loop, owners.Panel, gProtocolUEnabled, v);
    return QString::fromLatin1(r.Prefix.toHex(' ') + " | " + r.Text);
}

// A point's values go out in forms that depend on its type: a volume as a code, sensitivities
// in tens or hundreds, flags folded into the value field, a function the type fixes. So a point
// is compared field by field only when the records a panel keeps of the two differ: equal
// records are the same point to the panel, whatever the fields say.
void ComparePoint(const RSubDeviceRec& s, const RSubDeviceRec& r, const TPointOwners& sentOwners,
                  const TPointOwners& readOwners, TCommsVersion v, TFields& fields)
{
    const QString sentRecord = PointOnPanel(s, sentOwners, v), readRecord = PointOnPanel(r, readOwners, v);
    if (sentRecord == readRecord)
        return;
    const int before = fields.Lines();
    const int type = sentOwners.Device.DeviceType;
    SAME(Zone);
    SAME(Kind);
    SAME(InputAction);
    SAME_MESSAGE();
    const bool input = s.Kind == DeviceKindSensor || s.Kind == DeviceKindCallPoint || s.Kind == DeviceKindInput ||
                       type == 1 || type == 2;
    if (input) {
        SAME(InputDelay);
    } else {
        // Outputs keep minutes, unless AAF or of a type that counts seconds.
        const bool minutes = s.OutputType == 0 && type != 103 && type != 104;
        SAME_DELAY(DelayStage1, minutes);
        SAME_DELAY(DelayStage2, minutes);
    }
    SAME(DaySensitivity);
    SAME(NightSensitivity);
    SAME(Data1);
    SAME(Data2);
    SAME(Data3);
    SAME(OutputType);
    SAME(Latching);
    SAME(OutputDelayBypass);
    SAME(PreAlarm);
    SAME(DefRingMode);
    SAME(PreAlarmOutput);
    SAME(FaultOutput);
    // Only outputs and sounders send these two.
    if (s.Kind == DeviceKindOutput || s.Kind == DeviceKindSounder) {
        SAME(Evacuatable);
        SAME(Silenceable);
    }
    if (v.Reaches(TCommsLevel::From3_0)) {
        SAME(AlertAlarmOutput);
        SAME(TechAlarmOutput);
        SAME(SecurityAlarmOutput);
    }
    SAME(Location);
    // Not held: FlashPollLed, which some types send in the value field and a read takes from it;
    // InputFlags, the project's own marks of a point, which no record carries (a panel reports
    // the part of the device the point is in that place, which names the type, and the type is
    // compared); PulsedOutput, VerifyAlarm, DayNight and
    // Resettable, which no record carries.
    if (fields.Lines() == before)
        fields.Same(QStringLiteral("record"), sentRecord, readRecord);
}

void CompareDevice(const QString& where, const RDeviceRec& s, const RDeviceRec& r, const TPointOwners& sentOwners,
                   const TPointOwners& readOwners, TSubDevice& sentPoints, TSubDevice& readPoints, TCommsVersion v,
                   const TStrict* strict, QStringList& out)
{
    RDeviceTemplateV2 st, rt;
    GetDeviceTemplate(s.DeviceType, st);
    GetDeviceTemplate(r.DeviceType, rt);
    struct TPair {
        bool Present[2];
        RSubDeviceRec Point[2];
    };
    std::vector<TPair> points(size_t(std::max(0, st.SubAddressCount)));
    bool samePoints = st.SubAddressCount == rt.SubAddressCount;
    for (int k = 0; k < st.SubAddressCount; ++k) {
        TPair& p = points[size_t(k)];
        p.Present[0] = sentPoints.FindSubAddress(s.RecNo, k);
        p.Point[0] = sentPoints.FRecord;
        p.Present[1] = readPoints.FindSubAddress(r.RecNo, k);
        p.Point[1] = readPoints.FRecord;
        samePoints = samePoints && p.Present[0] && p.Present[1] &&
                     PointOnPanel(p.Point[0], sentOwners, v) == PointOnPanel(p.Point[1], readOwners, v);
    }
    TFields fields(out, where);
    const TPairContext context{v, s.DeviceType, r.DeviceType};
    if (strict) {
        SameBytes(s, r, context, *strict, fields);
        for (int k = 0; k < st.SubAddressCount; ++k) {
            const TPair& p = points[size_t(k)];
            TFields pointFields(out, where + QStringLiteral(".%1 (type %2)").arg(k).arg(s.DeviceType));
            pointFields.Same(QStringLiteral("present"), p.Present[0], p.Present[1]);
            if (p.Present[0] && p.Present[1])
                SameBytes(p.Point[0], p.Point[1], context, *strict, pointFields);
        }
        return;
    }
    // Types that share a panel code are one device to a panel unless what it keeps of the
    // device's points tells them apart; a read into a project that does not have the device yet
    // then takes the type the code gives.
    const bool oneToPanel = st.Protocol == rt.Protocol && st.Code == rt.Code && samePoints;
    if (!oneToPanel)
        SAME(DeviceType);
    SAME(HasBaseSounder);
    // Not held: the base sounder's record number (the base sounder is compared at its address).
    for (int k = 0; k < st.SubAddressCount; ++k) {
        const TPair& p = points[size_t(k)];
        TFields pointFields(out, where + QStringLiteral(".%1 (type %2)").arg(k).arg(s.DeviceType));
        pointFields.Same(QStringLiteral("present"), p.Present[0], p.Present[1]);
        if (p.Present[0] && p.Present[1])
            ComparePoint(p.Point[0], p.Point[1], sentOwners, readOwners, v, pointFields);
    }
}

void CompareLoops(TNetNode& sentNodes, TNetNode& readNodes, const RNodeRec& sp, const RNodeRec& rp, TCommsVersion v,
                  const TStrict* strict, QStringList& out)
{
    TDevice& sentDevices = *sentNodes.FLoops->FDevices;
    TDevice& readDevices = *readNodes.FLoops->FDevices;
    for (int l = 0; l < sp.LoopCount; ++l) {
        const QString where = QStringLiteral("Node %1 loop %2").arg(sp.NodeNumber).arg(l + 1);
        TFields fields(out, where);
        const bool haveSent = sentNodes.FLoops->FindLoop(sp.RecNo, l);
        const RLoopRec s = sentNodes.FLoops->FRecord;
        const bool haveRead = readNodes.FLoops->FindLoop(rp.RecNo, l);
        const RLoopRec r = readNodes.FLoops->FRecord;
        fields.Same(QStringLiteral("present"), haveSent, haveRead);
        if (!haveSent || !haveRead)
            continue;
        if (strict)
            SameBytes(s, r, {v}, *strict, fields);
        else
            SAME(Protocol);
        // Not held: the loop's name and its sounder load.
        const std::map<int, RDeviceRec> sentOnLoop = DevicesOfLoop(sentDevices, s.RecNo);
        const std::map<int, RDeviceRec> readOnLoop = DevicesOfLoop(readDevices, r.RecNo);
        for (int a : KeysOfEither(sentOnLoop, readOnLoop)) {
            const QString device = where + QStringLiteral(" address %1").arg(a);
            const auto si = sentOnLoop.find(a), ri = readOnLoop.find(a);
            TFields(out, device).Same(QStringLiteral("present"), si != sentOnLoop.end(), ri != readOnLoop.end());
            if (si != sentOnLoop.end() && ri != readOnLoop.end())
                CompareDevice(device, si->second, ri->second, {si->second, s, sp}, {ri->second, r, rp},
                              *sentDevices.FSubDevices, *readDevices.FSubDevices, v, strict, out);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// I/O modules and channels

std::map<int, RIOModuleRec> ModulesOf(TIOModule& modules, int panelRecNo)
{
    std::map<int, RIOModuleRec> out;
    ForEachLive(modules, [&](const RIOModuleRec& m) {
        if (m.NodeKey == panelRecNo)
            out[m.Address] = m;
    });
    return out;
}

bool IsMimic(int type) { return type == 8 || type == 9; }

void CompareChannel(const RIOChannelRec& s, const RIOChannelRec& r, int type, TCommsVersion v, TFields& fields)
{
    if (type == kSettingsModule) {
        // A type-16 module keeps its settings on channel 1 and reports no channel.
        if (s.Number == 1) {
            SAME(InputAction);
            SAME(ModuleSettings);
            SAME(ModuleSettings2);
            SAME(DischargeTime);
            SAME(ReleaseDelay);
            SAME(ReleaseTime);
        }
        return;
    }
    // The extinguishant's channels go out without a zone; a zone board's fault channels repeat
    // the zone and text of the channel before them.
    const bool faultChannel = IsZoneBoardFaultChannel(type, s.Number);
    if (type != kExtinguishant && !faultChannel)
        SAME(Zone);
    if (!faultChannel)
        SAME(Location);
    SAME(IsOutput);
    SAME(InputAction);
    SAME_MESSAGE();
    // A channel with the second option set keeps its delays as they are; channel 1 of a mimic
    // keeps in its second delay the address of the mimic it follows.
    const bool asStored = s.ModuleSettings2 != 0;
    if (s.IsOutput)
        SAME_DELAY(DelayStage1, !asStored);
    else
        SAME(InputDelay);
    const bool mimicFirst = IsMimic(type) && s.Number == 1;
    SAME_DELAY(DelayStage2, !asStored && !mimicFirst);
    if (mimicFirst)
        SAME(ModuleSettings);
    SAME(ModuleSettings2);
    SAME(Latching);
    SAME(OutputDelayBypass);
    SAME(Silenceable);
    SAME(DefRingMode);
    SAME(Evacuatable);
    SAME(FaultOutput);
    SAME(PreAlarmOutput);
    if (v.Reaches(TCommsLevel::From3_0)) {
        SAME(AlertAlarmOutput);
        SAME(TechAlarmOutput);
        SAME(SecurityAlarmOutput);
    }
    // Not held: PulseTime (a read writes 0), BeamReset, and the settings of a type-16 module on
    // other modules' channels.
}

void CompareModules(TNetNode& sentNodes, TNetNode& readNodes, const RNodeRec& sp, const RNodeRec& rp, TCommsVersion v,
                    const TStrict* strict, QStringList& out)
{
    TIOChannel& sentChannels = *sentNodes.FIOModules->FChannels;
    TIOChannel& readChannels = *readNodes.FIOModules->FChannels;
    const std::map<int, RIOModuleRec> sentModules = ModulesOf(*sentNodes.FIOModules, sp.RecNo);
    const std::map<int, RIOModuleRec> readModules = ModulesOf(*readNodes.FIOModules, rp.RecNo);
    for (int a : KeysOfEither(sentModules, readModules)) {
        const QString where = QStringLiteral("Node %1 I/O module %2").arg(sp.NodeNumber).arg(a);
        TFields fields(out, where);
        const auto si = sentModules.find(a), ri = readModules.find(a);
        fields.Same(QStringLiteral("present"), si != sentModules.end(), ri != readModules.end());
        if (si == sentModules.end() || ri == readModules.end())
            continue;
        const RIOModuleRec &s = si->second, &r = ri->second;
        if (strict) {
            SameBytes(s, r, {v}, *strict, fields);
        } else {
            SAME(Name);
            SAME(ModuleType);
        }
        // A repeater has no channels; a relay board reports eight.
        const int type = s.ModuleType;
        const int channels = type == kRepeaterModule ? 0 : type == kRelayBoard ? 8 : TIOChannel::ChannelsPerModule;
        for (int c = 1; c <= channels; ++c) {
            TFields channelFields(out, where + QStringLiteral(" channel %1").arg(c));
            const bool haveSent = sentChannels.FindChannel(s.RecNo, c);
            const RIOChannelRec sentRec = sentChannels.FRecord;
            const bool haveRead = readChannels.FindChannel(r.RecNo, c);
            const RIOChannelRec readRec = readChannels.FRecord;
            channelFields.Same(QStringLiteral("present"), haveSent, haveRead);
            if (haveSent && haveRead && strict)
                SameBytes(sentRec, readRec, {v, -1, -1, type}, *strict, channelFields);
            else if (haveSent && haveRead)
                CompareChannel(sentRec, readRec, type, v, channelFields);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Cause-and-effect entries

// The live entries of a table by name.
template <typename Table>
auto EntriesByName(Table& table)
{
    std::map<QString, std::remove_reference_t<decltype(table.FRecord)>> out;
    ForEachLive(table, [&](const auto& r) { out.emplace(r.Name.str(), r); });
    return out;
}

// The entries of either table, matched by name; `compare` gets the pairs both have.
template <typename Table, typename Compare>
void CompareEntries(Table& sentTable, Table& readTable, const QString& kind, QStringList& out, Compare compare)
{
    const auto sent = EntriesByName(sentTable);
    const auto read = EntriesByName(readTable);
    for (const QString& name : KeysOfEither(sent, read)) {
        TFields fields(out, kind + QStringLiteral(" \"") + name + QLatin1Char('"'));
        const auto si = sent.find(name), ri = read.find(name);
        fields.Same(QStringLiteral("present"), si != sent.end(), ri != read.end());
        if (si != sent.end() && ri != read.end())
            compare(si->second, ri->second, fields);
    }
}

// The header fields actions, disablements and tests share, and from 4.9 their time of day.
template <typename Rec>
void SameHeader(const Rec& s, const Rec& r, TCommsVersion v, TFields& fields)
{
    fields.Same(QStringLiteral("Operator"), Setting(s.Operator), Setting(r.Operator));
    fields.Same(QStringLiteral("OutputType"), Setting(s.OutputType), Setting(r.OutputType));
    SAME(Flags);
    SAME(AbsentCount);
    if (v.Reaches(TCommsLevel::SendFrom4_9)) {
        SAME(StartDay);
        SAME(StartHour);
        SAME(StartMinute);
    }
}

// The cause lists actions, disablements, tests and sensor mode changes share.
template <typename Rec>
void SameCauseLists(const Rec& s, const Rec& r, TNames& sn, TNames& rn, TFields& fields)
{
    SAME_MEMBERS(InputDevices, Points);
    SAME_MEMBERS(InputChannels, Channels);
    SAME_MEMBERS(InputLocalIO, LocalPoints);
}

// Minutes of a duration or delay kept as hours and minutes.
#define SAME_MINUTES(what, hours, minutes) \
    fields.Same(QStringLiteral(what), 60 * s.hours + s.minutes, 60 * r.hours + r.minutes)

// A mode's rows, each as the range and settings it names.
// A day value not held shows as "-".
std::set<QString> ModeRows(TCEMode& modes, int modeKey, bool dayValueHeld)
{
    std::set<QString> out;
    ForEachLive(modes.FEntries, [&](const RModeEntryRec& e) {
        if (e.ModeKey == modeKey)
            out.insert(QStringLiteral("panel %1 loop %2 addresses %3-%4 day %5/%6 night %7/%8")
                           .arg(e.Node)
                           .arg(e.Loop + 1)
                           .arg(e.FirstAddress)
                           .arg(e.LastAddress)
                           .arg(e.DayMode)
                           .arg(dayValueHeld ? QString::number(e.DayValue) : QStringLiteral("-"))
                           .arg(e.NightMode)
                           .arg(e.NightValue));
    });
    return out;
}

// Every entry byte for byte, its members and its group by what they name, a mode change's rows
// as the ranges and settings they name.
void StrictEntriesOf(TNetwork& sent, TNetwork& read, TCommsVersion v, const TStrict& strict, QStringList& out)
{
    TNames sn(sent), rn(read);
    const TPairContext context{v};
    auto entry = [&](const auto& s, const auto& r, TFields& fields) {
        SameBytes(s, r, context, strict, fields);
        SameMemberLists(s, r, context, strict, sn, rn, fields);
    };
    CompareEntries(*sent.FActions, *read.FActions, QStringLiteral("Action"), out,
                   [&](const RActionRec& s, const RActionRec& r, TFields& fields) {
                       entry(s, r, fields);
                       if (!strict.Skips(QStringLiteral("GroupRef"), s, r, context))
                           fields.Same(QStringLiteral("GroupRef"), sn.Group(s.GroupRef), rn.Group(r.GroupRef));
                   });
    CompareEntries(*sent.FDisablements, *read.FDisablements, QStringLiteral("Disablement"), out, entry);
    CompareEntries(*sent.FTests, *read.FTests, QStringLiteral("Test"), out, entry);
    // A kind the panels do not hold at all is listed as unheld by its presence.
    if (!strict.Skips(kEntryPresence, RGroupRec{}, RGroupRec{}, context))
        CompareEntries(*sent.FGroups, *read.FGroups, QStringLiteral("Group"), out, entry);
    if (!strict.Skips(kEntryPresence, RModeHeaderRec{}, RModeHeaderRec{}, context))
        CompareEntries(sent.FModes->FHeaders, read.FModes->FHeaders, QStringLiteral("Mode change"), out,
                   [&](const RModeHeaderRec& s, const RModeHeaderRec& r, TFields& fields) {
                       entry(s, r, fields);
                       const bool dayValues = !strict.Skips(QStringLiteral("DayValue"), RModeEntryRec{}, RModeEntryRec{}, context);
                       fields.Same(QStringLiteral("rows"), ModeRows(*sent.FModes, s.RecNo, dayValues),
                                   ModeRows(*read.FModes, r.RecNo, dayValues));
                   });
}

void CompareEntriesOf(TNetwork& sent, TNetwork& read, TCommsVersion v, QStringList& out)
{
    TNames sn(sent), rn(read);
    const bool from49 = v.Reaches(TCommsLevel::SendFrom4_9);
    // An entry reply carries an action's delay and duration, and a mode change's duration, only
    // above 4.9.
    const bool timesRead = v.Reaches(TCommsLevel::ReadAbove4_9);
    // Not held by any entry: its record number; its counts, which a read makes from the members
    // it stores; the reserved lists.
    CompareEntries(*sent.FActions, *read.FActions, QStringLiteral("Action"), out,
                   [&](const RActionRec& s, const RActionRec& r, TFields& fields) {
                       SameHeader(s, r, v, fields);
                       if (timesRead) {
                           SAME_MINUTES("Duration", DurationHours, DurationMinutes);
                           SAME_MINUTES("Delay", DelayHours, DelayMinutes);
                       }
                       SameCauseLists(s, r, sn, rn, fields);
                       SAME_MEMBERS(OutputDevices, Points);
                       SAME_MEMBERS(OutputChannels, Channels);
                       SAME_MEMBERS(OutputLocalIO, LocalPoints);
                       SAME_MEMBERS(InputZones, Zones);
                       SAME_MEMBERS(OutputZones, Zones);
                       SAME(InputZoneFrom);
                       SAME(InputZoneTo);
                       SAME(OutputZoneFrom);
                       SAME(OutputZoneTo);
                       if (!from49)
                           return;  // the tone, filter and group came with 4.9
                       fields.Same(QStringLiteral("GroupRef"), sn.Group(s.GroupRef), rn.Group(r.GroupRef));
                       if (!timesRead)
                           return;  // a reply carries the tone and filter only above 4.9
                       SAME(Tone);
                       // The device filter goes out with the cause zones only.
                       if (s.InputZoneFrom > 0 || !TNames::Zones(s.InputZones).empty())
                           SAME(DeviceFilter);
                   });
    CompareEntries(*sent.FDisablements, *read.FDisablements, QStringLiteral("Disablement"), out,
                   [&](const RDisableRec& s, const RDisableRec& r, TFields& fields) {
                       SameHeader(s, r, v, fields);
                       SameCauseLists(s, r, sn, rn, fields);
                       SAME_MEMBERS(DisabledLoopInputs, Points);
                       SAME_MEMBERS(DisabledLoopOutputs, Points);
                       SAME_MEMBERS(DisabledIOInputs, Channels);
                       SAME_MEMBERS(DisabledIOOutputs, Channels);
                       SAME_MEMBERS(DisabledLoops, Loops);
                       SAME_MEMBERS(DisabledZones, Zones);
                       SAME_MEMBERS(DisabledLocalIO, LocalPoints);
                       // Not held: the duration and delay; the header's fourth field carries the
                       // absent count instead.
                   });
    CompareEntries(*sent.FTests, *read.FTests, QStringLiteral("Test"), out,
                   [&](const RTestRec& s, const RTestRec& r, TFields& fields) {
                       SameHeader(s, r, v, fields);
                       SameCauseLists(s, r, sn, rn, fields);
                       SAME_MEMBERS(TestZones, Zones);
                       // Not held: IncludeCallPoints, the duration and the delay, which no record
                       // carries.
                   });
    if (!from49)
        return;  // groups and sensor mode changes are sent from 4.9 on
    CompareEntries(*sent.FGroups, *read.FGroups, QStringLiteral("Group"), out,
                   [&](const RGroupRec& s, const RGroupRec& r, TFields& fields) {
                       SAME(Operator);
                       SAME(GroupNumber);
                       SAME(Flags);
                       SAME(AbsentCount);
                       SAME_MEMBERS(InputDevices, Points);
                       // Not held: a group's channels, local points, zones and modules, which are
                       // not sent.
                   });
    CompareEntries(sent.FModes->FHeaders, read.FModes->FHeaders, QStringLiteral("Mode change"), out,
                   [&](const RModeHeaderRec& s, const RModeHeaderRec& r, TFields& fields) {
                       SAME(Operator);
                       SAME(AbsentCount);
                       if (timesRead)
                           SAME_MINUTES("Duration", DurationHours, DurationMinutes);
                       SAME(StartDay);
                       SAME(StartHour);
                       SAME(StartMinute);
                       SameCauseLists(s, r, sn, rn, fields);
                       SAME_MEMBERS(InputZones, Zones);
                       // A mode row's day value comes back only above 4.9.
                       fields.Same(QStringLiteral("rows"), ModeRows(*sent.FModes, s.RecNo, timesRead),
                                   ModeRows(*read.FModes, r.RecNo, timesRead));
                       SAME(RowCount);
                   });
    // Extinguishant areas are never sent.
}

}  // namespace

namespace {

QStringList Differences(TNetwork& sent, TNetwork& read, const std::map<int, TCommsVersion>& versions,
                        TCommsVersion entryVersion, const TStrict* strict)
{
    QStringList out;
    if (strict)
        CheckTables(*strict, out);
    std::vector<int> projectNodes;
    ForEachLive(*sent.FNodes, [&](const RNodeRec& p) { projectNodes.push_back(p.NodeNumber); });
    for (const auto& [node, version] : versions) {
        TFields fields(out, QStringLiteral("Node %1").arg(node));
        const bool haveSent = sent.FNodes->FindNode(node);
        const RNodeRec sp = sent.FNodes->FRecord;
        const bool haveRead = read.FNodes->FindNode(node);
        const RNodeRec rp = read.FNodes->FRecord;
        fields.Same(QStringLiteral("present"), haveSent, haveRead);
        if (!haveSent || !haveRead)
            continue;
        if (strict)
            SameBytes(sp, rp, {version}, *strict, fields);
        else
            ComparePanel(sp, rp, version, projectNodes, fields);
        CompareLocalIO(*sent.FNodes, *read.FNodes, sp, rp, version, strict, out);
        CompareLoops(*sent.FNodes, *read.FNodes, sp, rp, version, strict, out);
        CompareModules(*sent.FNodes, *read.FNodes, sp, rp, version, strict, out);
    }
    TFields site(out, QStringLiteral("Site"));
    // The panels keep user action messages 10 to 19; a send cuts the project's to what they keep.
    for (int i = kFirstPanelMessage; i < kFirstPanelMessage + kPanelMessages; ++i)
        site.Same(QStringLiteral("user message %1").arg(i), sent.FUserMessages.value(i), read.FUserMessages.value(i));
    if (strict)
        StrictEntriesOf(sent, read, entryVersion, *strict, out);
    else
        CompareEntriesOf(sent, read, entryVersion, out);
    return out;
}

std::map<int, TCommsVersion> AllAt(const std::vector<int>& nodes, TCommsVersion version)
{
    std::map<int, TCommsVersion> out;
    for (int node : nodes)
        out.emplace(node, version);
    return out;
}

}  // namespace

QStringList PanelHeldDifferences(TNetwork& sent, TNetwork& read, const std::vector<int>& nodes, TCommsVersion version)
{
    return Differences(sent, read, AllAt(nodes, version), version, nullptr);
}

QStringList PanelHeldDifferences(TNetwork& sent, TNetwork& read, const std::vector<int>& nodes, TCommsVersion version,
                                 const std::vector<TUnheldField>& unheld)
{
    const TStrict strict{unheld};
    return Differences(sent, read, AllAt(nodes, version), version, &strict);
}

QStringList PanelHeldDifferences(TNetwork& sent, TNetwork& read, const std::map<int, TCommsVersion>& versions,
                                 TCommsVersion entries, const std::vector<TUnheldField>& unheld)
{
    const TStrict strict{unheld};
    return Differences(sent, read, versions, entries, &strict);
}
