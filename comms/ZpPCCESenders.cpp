// The senders of the panel connection window that write cause-and-effect entries into a panel:
// one header record per entry, then its members as items, up to five to an address record, the
// causes with command CECauses and the effects with CEEffects.
#include <memory>
#include <set>
#include <type_traits>

#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "comms/ZpPCReplyCursor.h"
#include "model/WAction.h"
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
#include "model/WTest.h"

namespace {
constexpr int kItemsPerRecord = 5;
constexpr int kNoRange = -1;
constexpr int kDeviceItem = 0, kZoneItem = 4, kLoopItem = 5, kLocalInputItem = 6, kLocalOutputItem = 7,
              kChannelItem = 8;

int Minutes(int hours, int minutes) { return 60 * hours + minutes; }

// An entry the user has not edited yet holds -1 ("not set") in its operator and output mode; the
// panel is given 0 for it, as for a header field that carries nothing (a new mode change's
// operator is 0 from the start).
constexpr int kNotSet = -1;
int SettingOrNone(int value) { return value == kNotSet ? 0 : value; }

// The group item of an action; a group without a number the panel takes refuses it, so that the
// action never names a group the panel cannot hold.
TCEItemResult GroupItemOf(TGroup& groups, int groupRef, const QString& actionName)
{
    if (!groups.GotoRecord(groupRef))
        return std::nullopt;
    const RGroupRec& g = groups.FRecord;
    TPanelRecord item = CEGroupItem(g.Operator, g.GroupNumber);
    if (!PanelTakesGroupNumber(g.GroupNumber))
        item.Refusal = QStringLiteral("Failure programming Action %1: group %2 has number %3, not 1 to %4")
                           .arg(actionName, g.Name.str())
                           .arg(g.GroupNumber)
                           .arg(MaxPanelGroupNumber);
    return item;
}
}  // namespace

// The items of one entry, collected side by side and sent five to a record. Once Cancel stopped
// a record nothing more of the entry is sent.
class TCEBatch {
public:
    TCEBatch(TfrmPC& pc, int node, int kind, int recNo, const QString& name, const QString& kindWord)
        : m_pc(pc), m_node(node), m_kind(kind), m_recNo(recNo), m_name(name), m_kindWord(kindWord)
    {
    }

    // Sends what is pending of the side before and starts the other.
    void Side(quint8 cmd)
    {
        Flush();
        m_cmd = cmd;
    }

    void Add(const TCEItemResult& item)
    {
        if (m_cancelled)
            return;
        if (!item) {
            // A member the project no longer resolves is left out, so counts match the items.
            if (!m_missingReported)
                m_pc.AddFailureLine(QStringLiteral("Node %1 %2 %3 member not found").arg(m_node).arg(m_kindWord, m_name));
            m_missingReported = true;
            m_failed = true;
            return;
        }
        if (item->Refused() && m_refusal.isEmpty())
            m_refusal = item->Refusal;
        m_text += item->Text;
        if (++m_count == kItemsPerRecord)
            Flush();
    }

    // Time and group items go in a record of their own; a zone range closes the record it joins.
    void Alone(const TCEItemResult& item)
    {
        Flush();
        Add(item);
        Flush();
    }

    template <typename T, int N, typename Make>
    void Each(const TMemberList<T, N>& list, Make make)
    {
        for (int i = 0; i < N && !m_cancelled; ++i) {
            if constexpr (std::is_integral_v<T>) {
                // Wide device lists hold record numbers in their low 32 bits.
                const int32_t v = int32_t(list.Get(i));
                if (v >= 0)
                    Add(make(v));
            } else {
                const double v = list.Get(i);
                if (v > -1.0)
                    Add(make(v));
            }
        }
    }

    template <int N, typename Make>
    void EachZoneWord(const TZoneWordList<N>& list, Make make)
    {
        for (int i = 0; i < N && !m_cancelled; ++i) {
            const int32_t v = list.GetZone(i);
            if (v > 0)
                Add(make(v));
        }
    }

    void Flush()
    {
        if (m_count > 0 && !m_cancelled) {
            TSendResult r;
            if (!m_refusal.isEmpty())
                r = m_pc.Fail(m_node, m_refusal);
            else
                r = m_pc.SendAddressRecord(m_node, m_cmd, m_recNo, m_kind, m_count, m_text, m_name);
            m_cancelled = r == TSendResult::Cancelled;
            m_failed = m_failed || r == TSendResult::Failed;
        }
        m_text.clear();
        m_count = 0;
        m_refusal.clear();
    }

    TSendResult Finish()
    {
        Flush();
        if (m_cancelled)
            return TSendResult::Cancelled;
        return m_failed ? TSendResult::Failed : TSendResult::Sent;
    }

private:
    TfrmPC& m_pc;
    int m_node;
    int m_kind;
    int m_recNo;
    QString m_name;
    QString m_kindWord;
    quint8 m_cmd = PanelCmd::CECauses;
    QByteArray m_text;
    int m_count = 0;
    QString m_refusal;
    bool m_cancelled = false;
    bool m_failed = false;
    bool m_missingReported = false;
};

QString TfrmPC::GroupNumberRefusal()
{
    if (!FNetwork || !FNetwork->FGroups || !FNetwork->FActions)
        return {};
    // A group goes out as an entry unless it has absent members, and as the group cause of every
    // action that goes out.
    std::set<int> named;
    TWAction& actions = *FNetwork->FActions;
    for (bool a = actions.First(); a; a = actions.Next(actions.FRecNo))
        if (actions.FRecord.AbsentCount == 0 && actions.FRecord.GroupRef >= 0)
            named.insert(actions.FRecord.GroupRef);
    QStringList unsendable;
    TGroup& groups = *FNetwork->FGroups;
    for (bool g = groups.First(); g; g = groups.Next(groups.FRecNo)) {
        const RGroupRec& r = groups.FRecord;
        if (!PanelTakesGroupNumber(r.GroupNumber) && (r.AbsentCount == 0 || named.count(groups.FRecNo) > 0))
            unsendable << QStringLiteral("%1 (%2)").arg(r.Name.str()).arg(r.GroupNumber);
    }
    if (unsendable.isEmpty())
        return {};
    return QStringLiteral("Configuration not sent to any panel: a panel takes group numbers 1 to %1 only, "
                          "and these groups have other numbers: %2")
        .arg(MaxPanelGroupNumber)
        .arg(unsendable.join(QStringLiteral(", ")));
}

// The panel would be left without the entry while the send went on as if whole: the entry is
// named, and the panel is not stamped as holding the project.
TSendResult TfrmPC::LeaveOutEntry(int node, int kind, const QString& name, int absent)
{
    const QString line =
        NodeHead(node) + CEEntryName(kind, name) + QStringLiteral(" not sent: ") + AbsentMembersText(absent);
    AddFailureLine(line);
    if (FSilence && FSilence->Records > 0)
        FSilence->LeftOut << line;
    return TSendResult::Skipped;
}

// ---------------------------------------------------------------------------------------------
// Records

TSendResult TfrmPC::SendCEHeader(int node, const TCEHeaderFields& header, const TRetryPattern& pattern,
                                 const QString& failure)
{
    return SendRecord(node, PanelCmd::CEHeader, CEHeaderRecord(header), pattern, failure);
}

TSendResult TfrmPC::SendAddressRecord(int node, quint8 command, int recNo, int kind, int count,
                                      const QByteArray& items, const QString& name)
{
    return SendRecord(node, command, CEAddressRecord(kind, recNo, count, items),
                      TRetryPattern::Plain(MatchedTries, Timeouts.Reply),
                      QStringLiteral("Failure programming Address %1 %2").arg(count).arg(name));
}

// ---------------------------------------------------------------------------------------------
// Items

TCEItemResult TfrmPC::MemberItem(int code, int memberNode, int f2, int f3, int f4, int node, TMemberFlags flags,
                                 double commsVersion)
{
    if (flags.ClearMark && memberNode == node)
        FGlobalCauses = false;
    return CEMemberItem(code, memberNode + (flags.Offset ? CEGlobalNodeOffset : 0), f2, f3, f4,
                        TCommsVersion(commsVersion));
}

TCEItemResult TfrmPC::FormatDeviceItem(int subDeviceRecNo, int node, TMemberFlags flags, double commsVersion)
{
    TNetNode* nodes = Nodes();
    TLoop& loops = *nodes->FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!subs.GotoRecord(subDeviceRecNo) || subs.FRecord.Deleted || !devices.GotoRecord(subs.FRecord.DeviceKey) ||
        !loops.GotoRecord(devices.FRecord.LoopKey) || loops.FRecord.Deleted ||
        !nodes->GotoRecord(loops.FRecord.NodeKey))
        return std::nullopt;
    return MemberItem(kDeviceItem, nodes->FRecord.NodeNumber, loops.FRecord.LoopNumber, devices.FRecord.Address,
                      subs.FRecord.SubAddress, node, flags, commsVersion);
}

TCEItemResult TfrmPC::FormatIOItem(int channelRecNo, int node, TMemberFlags flags, double commsVersion)
{
    TNetNode* nodes = Nodes();
    TIOModule& modules = *nodes->FIOModules;
    TIOChannel& channels = *modules.FChannels;
    if (!channels.GotoRecord(channelRecNo) || !modules.FindRecNo(channels.FRecord.ModuleKey) ||
        modules.FRecord.Deleted || !nodes->GotoRecord(modules.FRecord.NodeKey))
        return std::nullopt;
    return MemberItem(kChannelItem, nodes->FRecord.NodeNumber, modules.FRecord.Address, channels.FRecord.Number, 0,
                      node, flags, commsVersion);
}

TCEItemResult TfrmPC::FormatLocalIOItem(int localIORecNo, int node, TMemberFlags flags, double commsVersion)
{
    TNetNode* nodes = Nodes();
    TLocalIO& points = *nodes->FLocalIO;
    if (!points.GotoRecord(localIORecNo) || !nodes->GotoRecord(points.FRecord.NodeKey))
        return std::nullopt;
    const RLocalIORec& p = points.FRecord;
    const bool output = p.IsOutput != 0;
    return MemberItem(output ? kLocalOutputItem : kLocalInputItem, nodes->FRecord.NodeNumber,
                      output ? p.LIOType - FirstLocalOutputType : p.LIOType, 0, 0, node, flags, commsVersion);
}

TCEItemResult TfrmPC::FormatLoopItem(int loopRecNo, int node, TMemberFlags flags, double commsVersion)
{
    TNetNode* nodes = Nodes();
    TLoop& loops = *nodes->FLoops;
    if (!loops.GotoRecord(loopRecNo) || loops.FRecord.Deleted || !nodes->GotoRecord(loops.FRecord.NodeKey))
        return std::nullopt;
    return MemberItem(kLoopItem, nodes->FRecord.NodeNumber, loops.FRecord.LoopNumber, 0, 0, node, flags,
                      commsVersion);
}

// Panels before 2.0 name a zone by the panel's record number with the zone in hundredths.
TCEItemResult TfrmPC::OldZoneItem(double value)
{
    const int32_t panel = TruncatedZoneValue(value);
    if (panel < 0 || !Nodes()->GotoRecord(panel))
        return std::nullopt;
    return CEOldZoneItem(Nodes()->FRecord.NodeNumber, value);
}

TCEItemResult TfrmPC::FormatZoneItem(bool withFilter, double first, double second, double filter,
                                     double commsVersion)
{
    const TCommsVersion version(commsVersion);
    if (!version.Reaches(TCommsLevel::From2_0))
        return OldZoneItem(first);
    const int32_t from = TruncatedZoneValue(first);
    if (from < 0)
        return std::nullopt;
    if (second < 0)
        return CEZoneItem(from, version);
    return CEZoneRangeItem(from, TruncatedZoneValue(second), withFilter ? TruncatedZoneValue(filter) : 0, version);
}

TCEItemResult TfrmPC::FormatZoneRefItem(bool withFilter, double zone, double node, double filter,
                                        double commsVersion)
{
    const TCommsVersion version(commsVersion);
    if (!version.Reaches(TCommsLevel::From2_0))
        return OldZoneItem(zone);
    return CEZoneRefItem(TruncatedZoneValue(zone), TruncatedZoneValue(node), withFilter ? TruncatedZoneValue(filter) : 0,
                         version);
}

TPanelRecord TfrmPC::FormatTimeItem(int day, int hour, int minute) { return CETimeItem(day, hour, minute); }

// ---------------------------------------------------------------------------------------------
// Entries

namespace {
// The entry's members through the formatters of one window, by list kind.
struct TMembers {
    TfrmPC& pc;
    int node;
    double version;
    auto Devices(TfrmPC::TMemberFlags f) const
    {
        return [this, f](int32_t n) { return pc.FormatDeviceItem(n, node, f, version); };
    }
    auto Channels(TfrmPC::TMemberFlags f) const
    {
        return [this, f](int32_t n) { return pc.FormatIOItem(n, node, f, version); };
    }
    auto LocalIO(TfrmPC::TMemberFlags f) const
    {
        return [this, f](int32_t n) { return pc.FormatLocalIOItem(n, node, f, version); };
    }
    auto Loops(TfrmPC::TMemberFlags f) const
    {
        return [this, f](int32_t n) { return pc.FormatLoopItem(n, node, f, version); };
    }
    auto Zones() const
    {
        return [this](double v) { return pc.FormatZoneItem(false, v, kNoRange, 0, version); };
    }

    // The items of one list of the entry, by what its slots name; an action's zone words are
    // the action's own business.
    template <typename List>
    void Send(TCEBatch& batch, const List& list, TMemberKind kind, TfrmPC::TMemberFlags f) const
    {
        if constexpr (!IsZoneWordList<List>) {
            switch (kind) {
            case TMemberKind::Point: batch.Each(list, Devices(f)); break;
            case TMemberKind::Channel: batch.Each(list, Channels(f)); break;
            case TMemberKind::LocalIO: batch.Each(list, LocalIO(f)); break;
            case TMemberKind::Loop: batch.Each(list, Loops(f)); break;
            case TMemberKind::Zone: batch.Each(list, Zones()); break;
            default: break;
            }
        }
    }

    // Every list of one side of the entry, in the entry's order.
    template <typename Rec>
    void SendSide(TCEBatch& batch, const Rec& r, TMemberSide side, TfrmPC::TMemberFlags f) const
    {
        MemberLists(r, [&](const auto& list, const TMemberListInfo& info) {
            if (info.Side == side)
                Send(batch, list, info.Kind, f);
        });
    }
};

// What an entry holds of the settings a panel before 4.9 has no place for: its start time (a time
// item), and an action's delay and tone (the long header), device filter (the zone items' last
// field) and group condition (a group item).
template <class Rec>
QStringList StartTimeOf(const Rec& r)
{
    if (r.StartDay == 0 && r.StartHour == 0 && r.StartMinute == 0)
        return {};
    return {QStringLiteral("start time")};
}

// A disablement's or test mode's: its start time before 4.9, and its delay and duration, which
// no header has a place for.
template <class Rec>
QStringList TimedSettingsLeftOut(const Rec& r, TCommsVersion version)
{
    QStringList out = version.Reaches(TCommsLevel::SendFrom4_9) ? QStringList() : StartTimeOf(r);
    out += TimedEntrySettingsNotSent(version, Minutes(r.DelayHours, r.DelayMinutes),
                                     Minutes(r.DurationHours, r.DurationMinutes));
    return out;
}

QStringList ActionSettingsBefore49(const RActionRec& a)
{
    QStringList out = StartTimeOf(a);
    if (a.DelayHours != 0 || a.DelayMinutes != 0)
        out << QStringLiteral("delay");
    // A tone nobody chose is no loss: the panel sounds its own.
    static const int defaultTone = [] {
        auto fresh = std::make_unique<RActionRec>();
        TWAction::SetDefaults(*fresh);
        return fresh->Tone;
    }();
    if (a.Tone != defaultTone)
        out << QStringLiteral("tone");
    // The filter goes out with the cause zones only.
    if (a.DeviceFilter != 0 && HasZoneCause(a))
        out << QStringLiteral("device filter");
    if (a.GroupRef >= 0)
        out << QStringLiteral("group condition");
    return out;
}

TRetryPattern HeaderPattern(int waitMs) { return TRetryPattern::Plain(TfrmPC::MatchedTries, waitMs); }
// Disablement and test headers: a panel that is still storing the entry answers late.
TRetryPattern SlowHeaderPattern(int waitMs) { return TRetryPattern::WithSecondWait(TfrmPC::MatchedTries, waitMs); }
}  // namespace

TSendResult TfrmPC::SendAction(int node, int recNo, double commsVersion)
{
    if (!FNetwork || !FNetwork->FActions->GotoRecord(recNo) || !Nodes()->FindNode(node))
        return TSendResult::Skipped;
    if (const RActionRec& r = FNetwork->FActions->FRecord; r.AbsentCount != 0)
        return LeaveOutEntry(node, CEKind::Action, r.Name.str(), r.AbsentCount);
    const RActionRec& a = FNetwork->FActions->FRecord;
    const QString name = a.Name.str();
    const TCommsVersion version(commsVersion);
    const bool from49 = version.Reaches(TCommsLevel::SendFrom4_9);
    if (const QStringList lost = from49 ? QStringList() : ActionSettingsBefore49(a); !lost.isEmpty())
        NoteLeftOut(TLeftOut::EntrySettings, EntryNoteItem(QStringLiteral("Action"), name), lost);
    TCEHeaderFields h{CEKind::Action, a.Name.bytes(), SettingOrNone(a.Operator), SettingOrNone(a.OutputType),
                      a.Flags, Minutes(a.DurationHours, a.DurationMinutes), a.RecNo, from49,
                      Minutes(a.DelayHours, a.DelayMinutes), a.Tone};
    const TSendResult header = SendCEHeader(node, h, HeaderPattern(Timeouts.Reply),
                                            QStringLiteral("Failure programming Action ") + name);
    if (header != TSendResult::Sent)
        return header;
    const TMembers m{*this, node, commsVersion};
    TCEBatch batch(*this, node, CEKind::Action, a.RecNo, name, QStringLiteral("Action"));
    batch.Side(PanelCmd::CECauses);
    if (from49) {
        batch.Alone(FormatTimeItem(a.StartDay, a.StartHour, a.StartMinute));
        if (a.GroupRef >= 0)
            batch.Alone(GroupItemOf(*FNetwork->FGroups, a.GroupRef, name));
    }
    // One side's devices, channels, zones (a range, or the zone words) and local I/O.
    auto side = [&](quint8 cmd, TMemberSide sideOf, int zoneFrom, int zoneTo) {
        const bool causes = cmd == PanelCmd::CECauses;
        batch.Side(cmd);
        MemberLists(a, [&](const auto& list, const TMemberListInfo& info) {
            if (info.Side != sideOf)
                return;
            if constexpr (!IsZoneWordList<std::remove_cvref_t<decltype(list)>>) {
                m.Send(batch, list, info.Kind, {});
            } else if (zoneFrom > 0) {
                batch.Add(FormatZoneItem(causes, zoneFrom, zoneTo, a.DeviceFilter, commsVersion));
                batch.Flush();
            } else {
                batch.EachZoneWord(list, [&](int32_t w) {
                    return FormatZoneRefItem(causes, w % ZonesPerNode, w / ZonesPerNode, a.DeviceFilter,
                                             commsVersion);
                });
            }
        });
    };
    side(PanelCmd::CECauses, TMemberSide::Cause, a.InputZoneFrom, a.InputZoneTo);
    side(PanelCmd::CEEffects, TMemberSide::Effect, a.OutputZoneFrom, a.OutputZoneTo);
    return batch.Finish();
}

TSendResult TfrmPC::SendDisablement(int node, int recNo, double commsVersion)
{
    if (!FNetwork || !FNetwork->FDisablements->GotoRecord(recNo) || !Nodes()->FindNode(node))
        return TSendResult::Skipped;
    if (const RDisableRec& r = FNetwork->FDisablements->FRecord; r.AbsentCount != 0)
        return LeaveOutEntry(node, CEKind::Disablement, r.Name.str(), r.AbsentCount);
    const RDisableRec& d = FNetwork->FDisablements->FRecord;
    const QString name = d.Name.str();
    if (const QStringList lost = TimedSettingsLeftOut(d, TCommsVersion(commsVersion)); !lost.isEmpty())
        NoteLeftOut(TLeftOut::EntrySettings, EntryNoteItem(QStringLiteral("Disablement"), name), lost);
    FGlobalCauses = Nodes()->FRecord.IgnoreGlobalCE() != 0;
    TCEHeaderFields h{CEKind::Disablement, d.Name.bytes(), SettingOrNone(d.Operator), SettingOrNone(d.OutputType),
                      d.Flags | (FGlobalCauses ? CEGlobalCauseFlag : 0), d.AbsentCount, d.RecNo, false, 0, 0};
    const TSendResult header = SendCEHeader(node, h, SlowHeaderPattern(Timeouts.Reply),
                                            QStringLiteral("Failure programming Disablement ") + name);
    if (header != TSendResult::Sent)
        return header;
    const TMembers m{*this, node, commsVersion};
    const TMemberFlags clear{false, true};
    TCEBatch batch(*this, node, CEKind::Disablement, d.RecNo, name, QStringLiteral("Disablement"));
    batch.Side(PanelCmd::CEEffects);
    m.SendSide(batch, d, TMemberSide::Effect, clear);
    batch.Side(PanelCmd::CECauses);
    if (TCommsVersion(commsVersion).Reaches(TCommsLevel::SendFrom4_9))
        batch.Alone(FormatTimeItem(d.StartDay, d.StartHour, d.StartMinute));
    // Read once the effects are sent: a member of the receiving panel among them clears the mark.
    const TMemberFlags mark{FGlobalCauses, false};
    m.SendSide(batch, d, TMemberSide::Cause, mark);
    return batch.Finish();
}

TSendResult TfrmPC::SendTest(int node, int recNo, double commsVersion)
{
    if (!FNetwork || !FNetwork->FTests->GotoRecord(recNo) || !Nodes()->FindNode(node))
        return TSendResult::Skipped;
    if (const RTestRec& r = FNetwork->FTests->FRecord; r.AbsentCount != 0)
        return LeaveOutEntry(node, CEKind::Test, r.Name.str(), r.AbsentCount);
    const RTestRec& t = FNetwork->FTests->FRecord;
    const QString name = t.Name.str();
    if (const QStringList lost = TimedSettingsLeftOut(t, TCommsVersion(commsVersion)); !lost.isEmpty())
        NoteLeftOut(TLeftOut::EntrySettings, EntryNoteItem(QStringLiteral("Test Mode"), name), lost);
    TCEHeaderFields h{CEKind::Test, t.Name.bytes(), SettingOrNone(t.Operator), SettingOrNone(t.OutputType),
                      t.Flags, t.AbsentCount, t.RecNo, false, 0, 0};
    const TSendResult header = SendCEHeader(node, h, SlowHeaderPattern(Timeouts.Reply),
                                            QStringLiteral("Failure programming Test Mode  ") + name);
    if (header != TSendResult::Sent)
        return header;
    const TMembers m{*this, node, commsVersion};
    TCEBatch batch(*this, node, CEKind::Test, t.RecNo, name, QStringLiteral("Test Mode"));
    batch.Side(PanelCmd::CECauses);
    if (TCommsVersion(commsVersion).Reaches(TCommsLevel::SendFrom4_9))
        batch.Alone(FormatTimeItem(t.StartDay, t.StartHour, t.StartMinute));
    m.SendSide(batch, t, TMemberSide::Cause, {});
    batch.Side(PanelCmd::CEEffects);
    m.SendSide(batch, t, TMemberSide::Effect, {});
    return batch.Finish();
}

TSendResult TfrmPC::SendGroup(int node, int recNo, double commsVersion)
{
    if (!FNetwork || !FNetwork->FGroups->GotoRecord(recNo) || !Nodes()->FindNode(node))
        return TSendResult::Skipped;
    if (const RGroupRec& r = FNetwork->FGroups->FRecord; r.AbsentCount != 0)
        return LeaveOutEntry(node, CEKind::Group, r.Name.str(), r.AbsentCount);
    const RGroupRec& g = FNetwork->FGroups->FRecord;
    const QString name = g.Name.str();
    // The header holds the number in two digits: any other number would make it too long.
    if (!PanelTakesGroupNumber(g.GroupNumber))
        return Fail(node, QStringLiteral("Failure programming Group %1: group number %2 is not 1 to %3")
                              .arg(name)
                              .arg(g.GroupNumber)
                              .arg(MaxPanelGroupNumber));
    TCEHeaderFields h{CEKind::Group, g.Name.bytes(), SettingOrNone(g.Operator), g.GroupNumber, g.Flags, 0, g.RecNo,
                      false, 0, 0};
    const TSendResult header = SendCEHeader(node, h, HeaderPattern(Timeouts.Reply),
                                            QStringLiteral("Failure programming Group ") + name);
    if (header != TSendResult::Sent)
        return header;
    // A panel takes a group's loop devices only; it has no effect side.
    QStringList lost;
    const std::pair<bool, const char*> others[] = {{g.InputZones.CountUsed() > 0, "zone members"},
                                                   {g.InputChannels.CountUsed() > 0, "I/O channel members"},
                                                   {g.InputLocalIO.CountUsed() > 0, "local I/O members"},
                                                   {g.InputModules.CountUsed() > 0, "module members"}};
    for (const auto& [held, what] : others)
        if (held)
            lost << QString::fromLatin1(what);
    if (!lost.isEmpty())
        NoteLeftOut(TLeftOut::GroupMembers, EntryNoteItem(QStringLiteral("Group"), name), lost);
    const TMembers m{*this, node, commsVersion};
    TCEBatch batch(*this, node, CEKind::Group, g.RecNo, name, QStringLiteral("Group"));
    batch.Side(PanelCmd::CECauses);
    batch.Each(g.InputDevices, m.Devices({}));
    return batch.Finish();
}

TSendResult TfrmPC::SendModeChange(int node, int modeRecNo, double commsVersion)
{
    if (!FNetwork || !FNetwork->FModes->FindMode(modeRecNo) || !Nodes()->FindNode(node))
        return TSendResult::Skipped;
    if (const RModeHeaderRec& r = FNetwork->FModes->FHeader; r.AbsentCount != 0)
        return LeaveOutEntry(node, CEKind::ModeChange, r.Name.str(), r.AbsentCount);
    TCEMode& modes = *FNetwork->FModes;
    // Read now: the member items move the panel cursor away from the receiving panel.
    const char protocol = Nodes()->FRecord.Protocol;
    const RModeHeaderRec& mode = modes.FHeader;
    const QString name = mode.Name.str();
    TCEHeaderFields h{CEKind::ModeChange, mode.Name.bytes(), mode.Operator, 0, 0,
                      Minutes(mode.DurationHours, mode.DurationMinutes), mode.RecNo, true, 0, 0};
    const TSendResult header = SendCEHeader(node, h, HeaderPattern(Timeouts.Reply),
                                            QStringLiteral("Failure programming Mode Change ") + name);
    if (header != TSendResult::Sent)
        return header;
    const TMembers m{*this, node, commsVersion};
    TCEBatch batch(*this, node, CEKind::ModeChange, mode.RecNo, name, QStringLiteral("Mode Change"));
    batch.Side(PanelCmd::CECauses);
    batch.Alone(CEModeTimeItem(mode.StartDay, mode.StartHour, mode.StartMinute));
    m.SendSide(batch, mode, TMemberSide::Cause, {});
    batch.Side(PanelCmd::CEEffects);
    for (bool row = modes.FindFirstEntry(mode.RecNo); row; row = modes.FindNextEntry(mode.RecNo, modes.FEntryRecNo))
        batch.Add(CEModeRowItem(modes.FEntry, protocol));
    return batch.Finish();
}
