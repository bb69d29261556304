// Reading a panel's cause-and-effect entries into the project: each entry is merged by name, its
// members resolved to the project's records. A reply is taken apart whole before anything of it is
// stored; a bad entry or member is its own line and the read goes on with the next one.
#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <type_traits>
#include <utility>

#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "comms/ZpPCReplyCursor.h"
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
#include "model/WSubDev.h"
#include "model/WTest.h"

namespace {
constexpr int kMaxMemberIndex = 0xFFFF;  // the request carries it in two bytes
constexpr int kMemberKeyWidth = 15;      // a member reply's type and the four fields that name it
constexpr int kAreaOperator = 2;

enum TKind { kAction = 1, kDisable = 2, kTest = 3, kGroupCauses = 4, kArea = 5, kMode = 6, kGroup = 7, kGroupCauses2 = 8 };
enum TMember { kDevice = 0, kZone = 4, kLoop = 5, kLocalInput = 6, kLocalOutput = 7, kChannel = 8,
               kModePanel1 = 13, kModePanel2 = 14, kGroupRef = 57, kStartTime = 58, kGroupNotRef = 59 };

bool IsGroup(int kind) { return kind == kGroupCauses || kind == kGroup || kind == kGroupCauses2; }

// The created-entry list of a kind; groups share one. -1 for a kind that is not read.
int CreatedSlot(int kind)
{
    switch (kind) {
    case kAction: return 0;
    case kDisable: return 1;
    case kTest: return 2;
    case kGroupCauses:
    case kGroup:
    case kGroupCauses2: return 3;
    case kArea: return 4;
    case kMode: return 5;
    default: return -1;
    }
}

// The record number of the current entry of that kind, as the name lookups give it.
int CurrentRecNo(TNetwork& net, int kind)
{
    switch (kind) {
    case kAction: return net.FActions->FRecNo;
    case kDisable: return net.FDisablements->FRecNo;
    case kTest: return net.FTests->FRecNo;
    case kArea: return net.FAreas->FRecNo;
    case kMode: return net.FModes->FHeaderRecNo;
    default: return net.FGroups->FRecNo;
    }
}

// The first live entry of the table with that name, ignoring case, or -1. The panel holds a name
// padded to its width and gives it back without the blanks around it, so a name the project keeps
// with blanks around it is matched without them too.
template <typename Table>
int FindByName(Table& table, const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    for (bool found = table.First(); found; found = table.Next(table.FRecNo))
        if (table.FRecord.Name.str().trimmed().toUpper() == upper)
            return table.FRecNo;
    return -1;
}

// Puts the key in the list's first empty slot unless the list holds it already; false when full.
template <typename T, int N>
bool StoreKey(TMemberList<T, N>& list, int64_t key)
{
    for (int i = 0; i < list.UsableSlots; ++i)
        if (!list.IsEmpty(i) && list.Get(i) == T(key))
            return true;
    for (int i = 0; i < list.UsableSlots; ++i)
        if (list.IsEmpty(i))
            return list.Set(i, T(key));
    return false;
}

// A zone list of plain zone numbers: a zone it holds already is not stored again and counts as
// absent, unless `heldIsPresent`.
template <typename T, int N>
bool StoreNewZone(TMemberList<T, N>& list, int zone, bool heldIsPresent)
{
    for (int i = 0; i < list.UsableSlots; ++i)
        if (!list.IsEmpty(i) && list.Get(i) == T(zone))
            return heldIsPresent;
    return StoreKey(list, zone);
}

// The key, with the check, in the entry's `nth` list of that side and kind; false when the entry
// has no such list.
template <typename Rec>
bool StoreIn(Rec& r, TMemberSide side, TMemberKind kind, int64_t key, int nth = 0)
{
    return WithMemberList(r, side, kind, nth, [key](auto& list) {
        if constexpr (IsZoneWordList<std::remove_cvref_t<decltype(list)>>)
            return false;
        else
            return StoreKey(list, key);
    });
}

// A zone in the entry's zone list of that side, unless the list holds it already.
template <typename Rec>
bool StoreZoneIn(Rec& r, TMemberSide side, int zone, bool heldIsPresent)
{
    return WithMemberList(r, side, TMemberKind::Zone, 0, [zone, heldIsPresent](auto& list) {
        if constexpr (IsZoneWordList<std::remove_cvref_t<decltype(list)>>)
            return false;
        else
            return StoreNewZone(list, zone, heldIsPresent);
    });
}

// An action's zone word; a word holding the zone alone counts as present.
template <int N>
bool StoreZoneWord(TZoneWordList<N>& list, int word, int zone)
{
    for (int i = 0; i < N - 1; ++i) {
        const int32_t v = list.GetZone(i);
        if (v >= 0 && (v == word || v == zone))
            return true;
    }
    for (int i = 0; i < N - 1; ++i)
        if (list.GetZone(i) < 0)
            return list.SetZone(i, word);
    return false;
}

}  // namespace

// One member reply taken apart. Each member type needs only its own fields; a reply that stops
// before them, or carries one that is no number, is unreadable.
struct TCEMemberReply {
    int Type = 0, F1 = 0, F2 = 0, F3 = 0, F4 = 0, F5 = 0;
    int DayValue = 0, NightValue = 0, DayMode = 0, NightMode = 0;  // sensor mode rows only
    bool Parse(const QByteArray& text, bool modeRow, bool long49)
    {
        TReplyCursor c(text);
        Type = c.Num(3);
        if (!c.Ok)
            return false;
        int* const fields[] = {&F1, &F2, &F3, &F4, &F5};
        const int needed = FieldsOf(long49);
        for (int k = 0; k < needed && k < 5; ++k)
            *fields[k] = c.Num(3);
        // An action's zone range carries its last zone in f3 and f4; older replies may stop before.
        if (Type == kZone && !long49 && c.Ok && text.size() >= 15)
            F4 = c.Num(3);
        if (F1 > CEGlobalNodeOffset)
            F1 -= CEGlobalNodeOffset;
        if (modeRow && Type == kDevice) {
            c.Pos = 16;
            DayValue = long49 ? c.Num(3) : 0;
            c.Pos = 19;
            NightValue = c.Num(3);
            DayMode = c.Num(3);
            NightMode = c.Num(3);
        }
        return c.Ok;
    }

private:
    int FieldsOf(bool long49) const
    {
        switch (Type) {
        case kDevice: return 4;
        case kZone: return long49 ? 5 : 3;
        case kLoop:
        case kLocalInput:
        case kLocalOutput: return 2;
        case kChannel:
        case kStartTime: return 3;
        default: return 1;
        }
    }
};

namespace {

// The entry reply's header fields.
struct TEntryReply {
    int Kind = 0, A = 0, B = 0, C = 0, D1 = 0, Identity = 0, FirstCause = 0, LastCause = 0, FirstEffect = 0,
        LastEffect = 0, D2 = 0, E = 0;
    QString Name;
    bool Parse(const QByteArray& text, bool long49)
    {
        TReplyCursor c(text);
        Kind = c.Num(2);
        Name = c.Text(CENameWidth);
        A = c.Num(2);
        B = c.Num(2);
        C = c.Num(6);
        D1 = c.Num(6);
        Identity = c.Num(6);
        FirstCause = c.Num(6);
        LastCause = c.Num(6);
        FirstEffect = c.Num(6);
        LastEffect = c.Num(6);
        if (long49) {
            D2 = c.Num(6);
            E = c.Num(2);
        } else {
            D1 = 0;
        }
        // A member index the request cannot carry makes the whole entry unreadable.
        const bool indexesFit = std::max({FirstCause, LastCause, FirstEffect, LastEffect}) <= kMaxMemberIndex;
        return c.Ok && indexesFit;
    }
};

// A range of zones on an action's side (a zone word never has f4): stored when the side holds no
// zones yet or this very range; a range would hide zone words the side already lists.
bool StoreZoneRange(RActionRec& r, bool cause, const TCEMemberReply& m)
{
    const int from = m.F1 * 256 + m.F2;
    const int to = m.F3 * 256 + m.F4;
    int32_t& zoneFrom = cause ? r.InputZoneFrom : r.OutputZoneFrom;
    int32_t& zoneTo = cause ? r.InputZoneTo : r.OutputZoneTo;
    const bool noZones = zoneFrom <= 0 && UsedSlots(cause ? r.InputZones : r.OutputZones) == 0;
    if (from <= 0 || to < from || to >= ZonesPerNode || !(noZones || (zoneFrom == from && zoneTo == to)))
        return false;
    zoneFrom = from;
    zoneTo = to;
    if (cause)
        r.DeviceFilter = m.F5;
    return true;
}

template <typename Rec>
void SetStartTime(Rec& r, const TCEMemberReply& m)
{
    r.StartDay = m.F1;
    r.StartHour = m.F2;
    r.StartMinute = m.F3;
}

// The panel reports a time in seconds; the record keeps it as hours and minutes, as the editors
// and the sender do.
void SetTime(int32_t& hours, int32_t& minutes, int seconds)
{
    hours = seconds / 3600;
    minutes = seconds / 60 % 60;
}

// The timed entries' settings every entry reply carries.
template <typename Rec>
void SetTimedFields(Rec& r, const TEntryReply& e)
{
    r.Operator = int16_t(e.A);
    r.OutputType = int16_t(e.B);
    r.Flags = int16_t(e.C);
    r.AbsentCount = 0;
    r.Deleted = 0;
}

// The settings only an entry reply above 4.9 carries, into the current entry of its kind: a timed
// entry's first time is its delay, its second the duration; a mode change has one time, its
// duration, and the panel gives it first.
void GiveHeaderSettings(TNetwork& net, const TEntryReply& e)
{
    auto times = [&e](auto& r) {
        SetTime(r.DelayHours, r.DelayMinutes, e.D1);
        SetTime(r.DurationHours, r.DurationMinutes, e.D2);
    };
    switch (e.Kind) {
    case kAction:
        times(net.FActions->FRecord);
        net.FActions->FRecord.Tone = e.E;
        break;
    case kDisable: times(net.FDisablements->FRecord); break;
    case kTest: times(net.FTests->FRecord); break;
    case kMode: SetTime(net.FModes->FHeader.DurationHours, net.FModes->FHeader.DurationMinutes, e.D1); break;
    default: break;
    }
}
// The live rows of a mode change.
std::vector<RModeEntryRec> ModeRows(TCEMode& modes, int modeKey)
{
    std::vector<RModeEntryRec> rows;
    for (bool found = modes.FindFirstEntry(modeKey); found; found = modes.FindNextEntry(modeKey, modes.FEntryRecNo))
        rows.push_back(modes.FEntry);
    return rows;
}
}  // namespace

void TfrmPC::PutBackEntry(int kind, int recNo, const std::vector<RModeEntryRec>& rows)
{
    TNetwork& net = *FNetwork;
    switch (kind) {
    case kAction: net.FActions->GotoRecord(recNo); break;
    case kDisable: net.FDisablements->GotoRecord(recNo); break;
    case kTest: net.FTests->GotoRecord(recNo); break;
    case kArea: net.FAreas->GotoRecord(recNo); break;
    case kMode:
        // Its rows are stored as they come: they go back to the rows it had.
        if (net.FModes->FHeaders.GotoRecord(recNo))
            net.FModes->ReplaceEntries(net.FModes->FHeader.RecNo, rows);
        break;
    default: net.FGroups->GotoRecord(recNo); break;
    }
}

void TfrmPC::DropCreatedEntry(int slot, int kind, int recNo)
{
    TNetwork& net = *FNetwork;
    switch (kind) {
    case kAction: net.DeleteAction(recNo); break;
    case kDisable: net.DeleteDisablement(recNo); break;
    case kTest: net.DeleteTest(recNo); break;
    case kArea: net.DeleteArea(recNo); break;
    case kMode: net.FModes->Delete(recNo); break;
    default: net.DeleteGroup(recNo); break;
    }
    // A later panel of the run that holds the entry creates it again.
    std::vector<int>& recNos = FCreatedRecNos[std::size_t(slot)];
    const auto made = std::find(recNos.begin(), recNos.end(), recNo);
    if (made != recNos.end()) {
        std::vector<int>& created = FCreatedEntries[std::size_t(slot)];
        created.erase(created.begin() + (made - recNos.begin()));
        recNos.erase(made);
    }
    std::erase_if(FAwaitingSettings[std::size_t(slot)], [recNo](const TEntryAwaitingSettings& a) { return a.RecNo == recNo; });
}

void TfrmPC::ClearCreatedEntries()
{
    for (auto& list : FCreatedEntries)
        list.clear();
    for (auto& list : FCreatedRecNos)
        list.clear();
    for (auto& list : FAwaitingSettings)
        list.clear();
    FUnresolvedMembers.clear();
    FPendingStamps.clear();
    FMadeByRead.clear();
}

void TfrmPC::WithdrawNotReported(const TEntryAwaitingSettings& entry)
{
    if (entry.Item.isEmpty())
        return;
    // An item is the entry's name and its settings in brackets: the whole name must match, so that
    // "Action Doors" does not take "Action Doors (East)" with it.
    auto rewrite = [&](QStringList& items) {
        items.removeIf([&entry](const QString& item) {
            return item.endsWith(u')') && item.left(item.lastIndexOf(QStringLiteral(" ("))) == entry.Item;
        });
    };
    // The notes of the panels read before this one, and this panel's own so far.
    rewrite(FNotReported[0]);
    for (TPanelNote& note : FNotes)
        if (note.Verb == QLatin1String(kNotReportedVerb))
            rewrite(note.Items);
    FNotes.erase(std::remove_if(FNotes.begin(), FNotes.end(),
                                [](const TPanelNote& n) {
                                    return n.Verb == QLatin1String(kNotReportedVerb) && n.Items.isEmpty();
                                }),
                 FNotes.end());
}

void TfrmPC::ReadCauseEffect(int node, int index, double protocolVersion)
{
    TNetNode* nodes = Nodes();
    if (!nodes || !FNetwork)
        return;
    const bool long49 = TCommsVersion(protocolVersion).Reaches(TCommsLevel::ReadAbove4_9);
    const QByteArray text = ReadCERecord(node, index);
    if (text.isEmpty()) {
        AddFailureLine(QStringLiteral("Node %1 CE %2. No data sent from panel").arg(node).arg(index));
        return;
    }
    TEntryReply e;
    if (!e.Parse(text, long49)) {
        AddFailureLine(NodeHead(node) + QStringLiteral("Cause & Effect %1. Invalid data from panel").arg(index));
        return;
    }
    const int slot = CreatedSlot(e.Kind);
    if (slot < 0)
        return;
    if ((e.C & CEGlobalCauseFlag) != 0 && nodes->FindNode(node)) {
        nodes->FRecord.IgnoreGlobalCE() = 1;
        nodes->Post();
    }
    SetTransferStatus(QStringLiteral("C&E : ") + e.Name);

    TNetwork& net = *FNetwork;
    int found = -1;  // the entry of that name, current in its table
    switch (e.Kind) {
    case kAction: found = FindByName(*net.FActions, e.Name); break;
    case kDisable: found = FindByName(*net.FDisablements, e.Name); break;
    case kTest: found = FindByName(*net.FTests, e.Name); break;
    case kArea: found = FindByName(*net.FAreas, e.Name); break;
    case kMode: found = FindByName(net.FModes->FHeaders, e.Name); break;
    default: found = FindByName(*net.FGroups, e.Name); break;
    }
    const bool existing = found >= 0;
    // An entry this run created, met again on a later panel, still holds no setting of the
    // project's own: what its replies do not carry is a new entry's defaults.
    const std::vector<int>& madeByRun = FCreatedRecNos[std::size_t(slot)];
    const bool heldBefore = existing && std::find(madeByRun.begin(), madeByRun.end(), found) == madeByRun.end();
    // An entry created from a panel that could not report its times or tone has none of its own:
    // the first panel that reports them gives them.
    std::vector<TEntryAwaitingSettings>& awaiting = FAwaitingSettings[std::size_t(slot)];
    const auto awaited = std::find_if(awaiting.begin(), awaiting.end(),
                                      [found](const TEntryAwaitingSettings& a) { return a.RecNo == found; });
    const bool awaitsSettings = existing && !heldBefore && awaited != awaiting.end();
    // What the reply does not carry of an action or a mode change stays as the entry held it
    // before the reply: as the project had it, or as a new entry's defaults.
    const TCommsVersion version(protocolVersion);
    const bool givesSettings = awaitsSettings && long49;
    if (givesSettings)
        GiveHeaderSettings(net, e);
    std::unique_ptr<RActionRec> actionBefore;
    std::unique_ptr<RModeHeaderRec> modeBefore;
    if (existing && e.Kind == kAction)
        actionBefore = std::make_unique<RActionRec>(net.FActions->FRecord);
    if (existing && e.Kind == kMode)
        modeBefore = std::make_unique<RModeHeaderRec>(net.FModes->FHeader);
    if (!existing) {
        std::vector<int>& created = FCreatedEntries[std::size_t(slot)];
        if (std::find(created.begin(), created.end(), e.Identity) != created.end())
            return;
        bool added = false;
        switch (e.Kind) {
        case kAction: added = net.AddAction(e.Name); break;
        case kDisable: added = net.AddDisablement(e.Name); break;
        case kTest: added = net.AddTest(e.Name); break;
        case kArea: added = net.AddArea(e.Name); break;
        case kMode: added = net.AddMode(e.Name); break;
        default: added = net.AddGroup(e.Name); break;
        }
        if (!added) {
            // Nothing read may land in another entry.
            AddFailureLine(NodeHead(node) +
                           QStringLiteral("Cause & Effect %1. No room for another entry, not read").arg(index));
            return;
        }
        created.push_back(e.Identity);
        FCreatedRecNos[std::size_t(slot)].push_back(CurrentRecNo(net, e.Kind));
        switch (e.Kind) {
        case kAction: {
            RActionRec& r = net.FActions->FRecord;
            actionBefore = std::make_unique<RActionRec>(r);
            r.Name = e.Name;
            SetTimedFields(r, e);
            break;
        }
        case kDisable: {
            RDisableRec& r = net.FDisablements->FRecord;
            r.Name = e.Name;
            SetTimedFields(r, e);
            // The global-cause bit is the panel's, kept in its own flag; the send adds it again.
            r.Flags = int16_t(r.Flags & ~CEGlobalCauseFlag);
            break;
        }
        case kTest: {
            RTestRec& r = net.FTests->FRecord;
            r.Name = e.Name;
            SetTimedFields(r, e);
            // The editors show the call points from their own byte; the panel keeps them as a flag.
            r.IncludeCallPoints = (r.Flags & TestFlagIncludeCallPoints) != 0 ? 1 : 0;
            break;
        }
        case kArea: {
            RAreaRec& r = net.FAreas->FRecord;
            r.Name = e.Name;
            r.Operator = kAreaOperator;
            r.OutputType = int16_t(e.B);
            r.Flags = int16_t(e.C);
            r.AbsentCount = 0;
            r.Deleted = 0;
            break;
        }
        case kMode: {
            RModeHeaderRec& r = net.FModes->FHeader;
            modeBefore = std::make_unique<RModeHeaderRec>(r);
            r.Name = e.Name;
            r.Operator = e.A;
            r.AbsentCount = 0;
            r.Deleted = 0;
            r.StartDay = r.StartHour = r.StartMinute = 0;
            break;
        }
        default: {
            RGroupRec& r = net.FGroups->FRecord;
            r.Name = e.Name;
            r.Operator = int16_t(e.A);
            // The panel's number, unless another group of the project holds it already: that
            // group keeps it and this one keeps the number its append gave it. The actions read
            // find it by the panel's number all the same.
            if (IsGroupNumber(e.B) && !GroupNumberTaken(*net.FGroups, e.B, r.RecNo))
                r.GroupNumber = int16_t(e.B);
            r.Flags = int16_t(e.C);
            r.AbsentCount = 0;
            r.Deleted = 0;
            break;
        }
        }
        GiveHeaderSettings(net, e);
        if (!long49 && (e.Kind == kAction || e.Kind == kDisable || e.Kind == kTest || e.Kind == kMode)) {
            const QString item = e.Kind == kAction ? EntryNoteItem(QStringLiteral("Action"), e.Name)
                                 : e.Kind == kMode ? EntryNoteItem(QStringLiteral("Mode Change"), e.Name)
                                                   : QString();
            awaiting.push_back({CurrentRecNo(net, e.Kind), item});
        }
    }
    // Members land in the entry table's current record: resolving them moves other cursors only.
    // A member that names what the project does not hold yet is kept, to be resolved again once
    // the run has read every panel: it may sit on a panel read later. What this copy of the entry
    // keeps joins what earlier copies kept, as the members stored at once join the entry.
    const int recNo = CurrentRecNo(net, e.Kind);
    const std::pair<int, int> key{slot, recNo};
    const bool keptBefore = FUnresolvedMembers.count(key) > 0;
    TUnresolvedEntry& kept = FUnresolvedMembers[key];
    // As the entry stood before this copy: a read that does not get through its members puts it
    // back (the record itself is stored only at the end; a mode change's rows as they come).
    const TUnresolvedEntry keptEarlier = kept;
    const std::size_t groupActionsEarlier = FGroupNumberActions.size();
    std::vector<RModeEntryRec> rowsEarlier;
    if (existing && e.Kind == kMode)
        rowsEarlier = ModeRows(*net.FModes, net.FModes->FHeader.RecNo);
    kept.Kind = e.Kind;
    if (std::find(kept.Readers.begin(), kept.Readers.end(), node) == kept.Readers.end())
        kept.Readers.push_back(node);
    // Cut: a way out ended the read before the entry's last member, or while it was asked.
    bool cut = false;
    auto readSide = [&](TCESide side, int first, int last) {
        for (int m = first; m <= last && !cut; ++m) {
            if (!ReadGoesOn()) {
                cut = true;
                break;
            }
            QByteArray reply;
            switch (ReadMember(node, e.Kind, existing, protocolVersion, side, m, reply)) {
            case TMemberRead::Stored: break;
            case TMemberRead::Unresolved: KeepMember(kept, {side, reply, node, protocolVersion, existing}); break;
            case TMemberRead::Unreadable:
                if (kept.Unreadable++ == 0)
                    kept.UnreadableNode = node;
                break;
            }
        }
    };
    // The rows of a mode change given its settings here take their day values from this panel too.
    FGiveModeRowDayValues = e.Kind == kMode && givesSettings;
    readSide(TCESide::Cause, e.FirstCause, e.LastCause);
    if (e.Kind != kGroupCauses && e.Kind != kGroupCauses2)
        readSide(TCESide::Effect, e.FirstEffect, e.LastEffect);
    FGiveModeRowDayValues = false;
    if (cut) {
        // Half its members would leave the entry counting the rest absent, so that it could be
        // neither edited nor sent: it stays as it was before this copy, or is not added at all.
        FGroupNumberActions.resize(groupActionsEarlier);
        if (existing) {
            kept = keptEarlier;
            PutBackEntry(e.Kind, recNo, rowsEarlier);
        } else {
            FUnresolvedMembers.erase(key);
            DropCreatedEntry(slot, e.Kind, recNo);
        }
        if (existing && !keptBefore)
            FUnresolvedMembers.erase(key);
        AddFailureLine(NodeHead(node) + CEEntryName(e.Kind, e.Name) +
                       (existing ? QStringLiteral(": members not read to the end; kept as it was")
                                 : QStringLiteral(": members not read to the end; not added")));
        return;
    }
    if (givesSettings) {
        const TEntryAwaitingSettings given = *awaited;
        awaiting.erase(awaited);
        WithdrawNotReported(given);
    }
    // What no panel of this run has reported of an entry it created is named; what one gave is not.
    const bool nameUnreported =
        heldBefore || std::any_of(awaiting.begin(), awaiting.end(), [recNo](const TEntryAwaitingSettings& a) {
            return a.RecNo == recNo;
        });
    const int absent = kept.Absent();
    // The counts follow the lists: the navigator drops an entry whose counts say a side is empty.
    auto finish = [absent](auto& table, auto& r) {
        r.AbsentCount = decltype(r.AbsentCount)(absent);
        CountMembers(r);
        table.Post();
    };
    switch (e.Kind) {
    case kAction: {
        RActionRec& r = net.FActions->FRecord;
        KeepActionSettingsNotReported(version, *actionBefore, r);
        if (nameUnreported)
            NoteNotReported(heldBefore, EntryNoteItem(QStringLiteral("Action"), r.Name.str()),
                            ActionSettingsNotReported(version, HasZoneCause(r)));
        finish(*net.FActions, r);
        break;
    }
    case kDisable: finish(*net.FDisablements, net.FDisablements->FRecord); break;
    case kTest: finish(*net.FTests, net.FTests->FRecord); break;
    case kArea: finish(*net.FAreas, net.FAreas->FRecord); break;
    case kMode: {
        RModeHeaderRec& r = net.FModes->FHeader;
        KeepModeChangeSettingsNotReported(version, *modeBefore, r);
        if (nameUnreported)
            NoteNotReported(heldBefore, EntryNoteItem(QStringLiteral("Mode Change"), r.Name.str()),
                            ModeChangeSettingsNotReported(version));
        r.AbsentCount = absent;
        CountMembers(r);
        // The rows read, and any the mode held before, as the editor counts them.
        r.RowCount = net.FModes->EntryCount();
        net.FModes->Post(0);
        break;
    }
    default:
        finish(*net.FGroups, net.FGroups->FRecord);
        FPanelGroups[e.B] = net.FGroups->FRecNo;
        break;
    }
}

void TfrmPC::KeepMember(TUnresolvedEntry& entry, TUnresolvedMember member)
{
    // The same member named by several copies is one member. The copy whose reply carries more (a
    // row's day value, above 4.9) is the one kept.
    const auto long49 = [](const TUnresolvedMember& k) {
        return TCommsVersion(k.ProtocolVersion).Reaches(TCommsLevel::ReadAbove4_9);
    };
    for (TUnresolvedMember& before : entry.Members)
        if (before.Side == member.Side && before.Reply.left(kMemberKeyWidth) == member.Reply.left(kMemberKeyWidth)) {
            if (long49(member) && !long49(before))
                before = std::move(member);
            return;
        }
    entry.Members.push_back(std::move(member));
}

bool TfrmPC::ReadCauseEffectMembers(int node, int kind, bool existing, double protocolVersion, TCESide side,
                                    int memberIndex)
{
    QByteArray reply;
    return ReadMember(node, kind, existing, protocolVersion, side, memberIndex, reply) == TMemberRead::Stored;
}

TfrmPC::TMemberRead TfrmPC::ReadMember(int node, int kind, bool existing, double protocolVersion, TCESide side,
                                       int memberIndex, QByteArray& reply)
{
    if (!Nodes() || !FNetwork || memberIndex < 0 || memberIndex > kMaxMemberIndex)
        return TMemberRead::Unreadable;
    const bool long49 = TCommsVersion(protocolVersion).Reaches(TCommsLevel::ReadAbove4_9);
    const QByteArray text = ReadCEAddresses(node, memberIndex, side == TCESide::Cause ? 0x25 : 0x26);
    if (text.isEmpty()) {
        AddFailureLine(NodeHead(node) + QStringLiteral("No data sent from panel"));
        return TMemberRead::Unreadable;
    }
    TCEMemberReply m;
    if (!m.Parse(text, kind == kMode && side == TCESide::Effect, long49)) {
        AddFailureLine(QStringLiteral("Invalid CE Address data sent from panel."));
        return TMemberRead::Unreadable;
    }
    if (StoreCauseEffectMember(node, kind, existing, protocolVersion, side, m))
        return TMemberRead::Stored;
    reply = text;
    return TMemberRead::Unresolved;
}

bool TfrmPC::StoreCauseEffectMember(int node, int kind, bool existing, double protocolVersion, TCESide side,
                                    const TCEMemberReply& m)
{
    TNetNode* nodes = Nodes();
    const bool cause = side == TCESide::Cause;
    TNetwork& net = *FNetwork;

    // Resolution to the project's records; each gives -1 when a step fails.
    auto panel = [&]() -> int { return nodes->FindNode(m.F1) ? nodes->FRecord.RecNo : -1; };
    auto loop = [&]() -> int {
        const int p = panel();
        return p >= 0 && nodes->FLoops->FindLoop(p, m.F2) ? nodes->FLoops->FRecord.RecNo : -1;
    };
    int subKind = 0;
    auto subDevice = [&]() -> int64_t {
        const int l = loop();
        TDevice& devices = *nodes->FLoops->FDevices;
        if (l < 0 || !devices.FindAddress(l, m.F3))
            return -1;
        TSubDevice& subs = *devices.FSubDevices;
        if (!subs.FindSubAddress(devices.FRecord.RecNo, m.F4))
            return -1;
        subKind = subs.FRecord.Kind;
        return subs.FRecord.RecNo;
    };
    auto localIO = [&](int type) -> int {
        const int p = panel();
        return p >= 0 && nodes->FLocalIO->FindType(uint16_t(p), type) ? nodes->FLocalIO->FRecord.RecNo : -1;
    };
    bool channelOutput = false;
    auto channel = [&]() -> int {
        const int p = panel();
        TIOModule& modules = *nodes->FIOModules;
        if (p < 0 || !modules.FindAddress(uint16_t(p), m.F2))
            return -1;
        TIOChannel& channels = *modules.FChannels;
        if (!channels.FindChannel(modules.FRecord.RecNo, m.F3))
            return -1;
        channelOutput = channels.FRecord.IsOutput != 0;
        return channels.FRecord.RecNo;
    };
    // The zone of a zone member, or -1 when it or its node is outside what a zone word can hold.
    int zoneNode = 0;
    auto zone = [&]() -> int {
        int z = 0;
        if (TCommsVersion(protocolVersion).Reaches(TCommsLevel::From2_0)) {
            z = m.F1 * 256 + m.F2;
            zoneNode = m.F3;
        } else {
            if (panel() < 0)
                return -1;
            z = m.F2;
            zoneNode = m.F1;
        }
        return z < ZonesPerNode ? z : -1;
    };
    // A resolved key in the entry's `nth` list of that side and kind.
    auto put = [](auto& r, TMemberSide in, TMemberKind kind, int64_t key, int nth = 0) {
        return key >= 0 && StoreIn(r, in, kind, key, nth);
    };
    using enum TMemberKind;
    constexpr TMemberSide Cause = TMemberSide::Cause, Effect = TMemberSide::Effect;
    const TMemberSide sideOf = cause ? Cause : Effect;

    switch (kind) {
    case kAction: {
        RActionRec& r = net.FActions->FRecord;
        switch (m.Type) {
        case kDevice:
            return put(r, sideOf, Point, subDevice());
        case kZone: {
            if (TCommsVersion(protocolVersion).Reaches(TCommsLevel::From2_0) && m.F4 != 0)
                return StoreZoneRange(r, cause, m) || existing;
            const int z = zone();
            // Node 0 is a global zone, whose word is the zone alone; any other node must be one a
            // zone word can hold.
            const bool ok = z >= 0 && zoneNode >= 0 && zoneNode <= TNetwork::kMaxNodes &&
                            StoreZoneWord(cause ? r.InputZones : r.OutputZones, zoneNode * ZonesPerNode + z, z);
            if (ok && cause)
                r.DeviceFilter = m.F5;
            return ok || existing;
        }
        case kLocalInput: return put(r, Cause, LocalIO, localIO(m.F2));
        case kLocalOutput:
            return put(r, Effect, LocalIO, localIO(m.F2 + FirstLocalOutputType));
        case kChannel:
            return put(r, sideOf, Channel, channel());
        case kGroupRef:
        case kGroupNotRef:
            r.GroupRef = m.F1;
            if (std::find(FGroupNumberActions.begin(), FGroupNumberActions.end(), r.RecNo) == FGroupNumberActions.end())
                FGroupNumberActions.push_back(r.RecNo);
            return true;
        case kStartTime: SetStartTime(r, m); return true;
        default: return false;
        }
    }
    case kDisable: {
        RDisableRec& r = net.FDisablements->FRecord;
        switch (m.Type) {
        case kDevice: {
            const int64_t k = subDevice();
            const bool second = !cause && (subKind == 6 || subKind == 7);
            return put(r, sideOf, Point, k, second ? 1 : 0);
        }
        case kZone: {
            const int z = zone();
            return (z >= 0 && StoreZoneIn(r, Effect, z, FResolvingKept)) || existing;
        }
        case kLoop: return put(r, Effect, Loop, loop());
        case kLocalInput:
            return put(r, sideOf, LocalIO, localIO(m.F2));
        case kLocalOutput:
            return put(r, Effect, LocalIO, localIO(m.F2 + FirstLocalOutputType));
        case kChannel: {
            const int64_t k = channel();
            return put(r, sideOf, Channel, k, !cause && channelOutput ? 1 : 0);
        }
        case kStartTime: SetStartTime(r, m); return true;
        default: return false;
        }
    }
    case kTest: {
        RTestRec& r = net.FTests->FRecord;
        switch (m.Type) {
        case kDevice: return cause && put(r, Cause, Point, subDevice());
        case kZone: {
            const int z = zone();
            return (z >= 0 && StoreZoneIn(r, Effect, z, FResolvingKept)) || existing;
        }
        case kLocalInput: return put(r, Cause, LocalIO, localIO(m.F2));
        case kChannel: return put(r, Cause, Channel, channel());
        case kStartTime: SetStartTime(r, m); return true;
        default: return false;
        }
    }
    case kArea: {
        RAreaRec& r = net.FAreas->FRecord;
        switch (m.Type) {
        case kDevice:
            return put(r, sideOf, Point, subDevice());
        case kLocalInput: return put(r, Cause, LocalIO, localIO(m.F2));
        case kLocalOutput:
            return put(r, Effect, LocalIO, localIO(m.F2 + FirstLocalOutputType));
        case kChannel:
            return put(r, sideOf, Channel, channel());
        default: return false;
        }
    }
    case kMode: {
        TCEMode& modes = *net.FModes;
        RModeHeaderRec& r = modes.FHeader;
        switch (m.Type) {
        case kDevice: {
            if (cause)
                return put(r, Cause, Point, subDevice());
            // The values are as the panel that holds the entry keeps them, whichever panel the
            // row names: that panel's letter scales them, as it did when the row was sent to it.
            const char holder = nodes->FindNode(node) ? nodes->FRecord.Protocol : '\0';
            // A row names a range of addresses on one loop: f4 is its last address.
            if (loop() < 0)
                return false;
            if (modes.FindEntry(r.RecNo, m.F1, m.F2, m.F3, m.F4)) {
                if (FGiveModeRowDayValues && modes.FEntry.DayMode == m.DayMode) {
                    modes.FEntry.DayValue = ModeRowStoredValue(holder, m.DayMode, m.DayValue);
                    modes.Post(1);
                }
                return true;
            }
            if (!modes.AppendEntry(r.RecNo))
                return false;
            RModeEntryRec& row = modes.FEntry;
            row.Node = m.F1;
            row.Loop = m.F2;
            row.FirstAddress = m.F3;
            row.LastAddress = m.F4;
            row.DayMode = m.DayMode;
            row.DayValue = ModeRowStoredValue(holder, m.DayMode, m.DayValue);
            row.NightMode = m.NightMode;
            row.NightValue = ModeRowStoredValue(holder, m.NightMode, m.NightValue);
            modes.Post(1);
            return true;
        }
        case kZone: {
            const int z = cause ? zone() : -1;
            return (z >= 0 && StoreZoneIn(r, Cause, z, FResolvingKept)) || existing;
        }
        case kLocalInput: return put(r, Cause, LocalIO, localIO(m.F2));
        case kChannel: return cause && put(r, Cause, Channel, channel());
        case kModePanel1:
        case kModePanel2: panel(); return false;
        case kStartTime: SetStartTime(r, m); return true;
        default: return false;
        }
    }
    default: {
        if (!IsGroup(kind))
            return false;
        RGroupRec& r = net.FGroups->FRecord;
        const bool causesOnly = kind != kGroup;
        // A group has no effect side: effect members are never stored.
        if (!cause)
            return m.Type == kZone && existing;
        switch (m.Type) {
        // Loop devices are all a group's causes the sender gives a panel, whatever the kind.
        // A point the panel holds in a group is a group input: marked so, the group wizard
        // offers it and the group can be edited.
        case kDevice: {
            if (!put(r, Cause, Point, subDevice()))
                return false;
            TSubDevice& subs = *nodes->FLoops->FDevices->FSubDevices;
            if (MarkGroupInput(subs.FRecord))
                subs.Post();
            return true;
        }
        case kZone: {
            const int z = causesOnly ? zone() : -1;
            return (z >= 0 && StoreZoneIn(r, Cause, z, FResolvingKept)) || existing;
        }
        case kLocalInput: return put(r, Cause, LocalIO, localIO(m.F2));
        case kChannel: return put(r, Cause, Channel, channel());
        default: return false;
        }
    }
    }
}

void TfrmPC::LinkActionGroups()
{
    if (!FNetwork)
        return;
    TWAction& actions = *FNetwork->FActions;
    TGroup& groups = *FNetwork->FGroups;
    for (const int recNo : FGroupNumberActions) {
        if (!actions.GotoRecord(recNo) || actions.FRecord.Deleted)
            continue;
        const int number = actions.FRecord.GroupRef;
        // The group this panel gave that number, whatever its number in the project; else the
        // project's group of that number.
        const auto read = FPanelGroups.find(number);
        int match = read != FPanelGroups.end() && groups.GotoRecord(read->second) ? read->second : -1;
        for (bool found = match < 0 && groups.First(); found; found = groups.Next(groups.FRecNo))
            if (groups.FRecord.GroupNumber == number) {
                match = groups.FRecNo;
                break;
            }
        if (match < 0)
            AddFailureLine(QStringLiteral("Action ") + actions.FRecord.Name.str() +
                           QStringLiteral(": no group %1 in the project").arg(number));
        actions.FRecord.GroupRef = match;
        CountMembers(actions.FRecord);
        actions.Post();
    }
    FGroupNumberActions.clear();
    FPanelGroups.clear();
}

void TfrmPC::ResolveUnresolvedMembers()
{
    std::map<std::pair<int, int>, TUnresolvedEntry> kept = std::exchange(FUnresolvedMembers, {});
    if (!FNetwork || !Nodes()) {
        FPendingStamps.clear();
        FMadeByRead.clear();
        return;
    }
    TNetwork& net = *FNetwork;
    // Resolving moves the panel cursor; the caller's panel stays current.
    TNetNode& nodes = *Nodes();
    const int panelRecNo = nodes.FRecNo;
    struct TRestore {
        TNetNode& Nodes;
        int RecNo;
        ~TRestore()
        {
            if (RecNo >= 0)
                Nodes.GotoRecord(RecNo);
        }
    } restore{nodes, panelRecNo};
    std::set<int> incomplete;  // panels that gave an entry left with absent members
    for (auto& [key, entry] : kept) {
        if (entry.Absent() == 0)
            continue;
        const int recNo = key.second;
        // The entry current in its table, as the read left it; one deleted since is no more.
        bool live = false;
        switch (entry.Kind) {
        case kAction: live = net.FActions->GotoRecord(recNo) && !net.FActions->FRecord.Deleted; break;
        case kDisable: live = net.FDisablements->GotoRecord(recNo) && !net.FDisablements->FRecord.Deleted; break;
        case kTest: live = net.FTests->GotoRecord(recNo) && !net.FTests->FRecord.Deleted; break;
        case kArea: live = net.FAreas->GotoRecord(recNo) && !net.FAreas->FRecord.Deleted; break;
        case kMode: live = net.FModes->FHeaders.GotoRecord(recNo) && !net.FModes->FHeader.Deleted; break;
        default: live = net.FGroups->GotoRecord(recNo) && !net.FGroups->FRecord.Deleted; break;
        }
        if (!live)
            continue;
        int notInProject = 0;
        int namedBy = entry.Unreadable > 0 ? entry.UnreadableNode : 0;
        FResolvingKept = true;
        for (const TUnresolvedMember& member : entry.Members) {
            TCEMemberReply m;
            // Each reply parsed when it was read.
            m.Parse(member.Reply, entry.Kind == kMode && member.Side == TCESide::Effect,
                    TCommsVersion(member.ProtocolVersion).Reaches(TCommsLevel::ReadAbove4_9));
            if (!StoreCauseEffectMember(member.Node, entry.Kind, member.Existing, member.ProtocolVersion, member.Side,
                                        m)) {
                ++notInProject;
                if (namedBy == 0)
                    namedBy = member.Node;
            }
        }
        FResolvingKept = false;
        const int absent = notInProject + entry.Unreadable;
        QString name;
        auto finish = [&](auto& table, auto& r) {
            name = r.Name.str();
            r.AbsentCount = decltype(r.AbsentCount)(absent);
            CountMembers(r);
            table.Post();
        };
        switch (entry.Kind) {
        case kAction: finish(*net.FActions, net.FActions->FRecord); break;
        case kDisable: finish(*net.FDisablements, net.FDisablements->FRecord); break;
        case kTest: finish(*net.FTests, net.FTests->FRecord); break;
        case kArea: finish(*net.FAreas, net.FAreas->FRecord); break;
        case kMode: {
            RModeHeaderRec& r = net.FModes->FHeader;
            name = r.Name.str();
            r.AbsentCount = absent;
            CountMembers(r);
            r.RowCount = net.FModes->EntryCount();
            net.FModes->Post(0);
            break;
        }
        default: finish(*net.FGroups, net.FGroups->FRecord); break;
        }
        if (absent == 0)
            continue;
        incomplete.insert(entry.Readers.begin(), entry.Readers.end());
        // What the rest of the program will neither edit nor send is said now, not at the send.
        QStringList why;
        if (notInProject > 0)
            why << AbsentMembersText(notInProject);
        if (entry.Unreadable > 0)
            why << UnreadableMembersText(entry.Unreadable);
        AddFailureLine(NodeHead(namedBy) + CEEntryName(entry.Kind, name) + QStringLiteral(": ") +
                       why.join(QStringLiteral(", ")) + QStringLiteral("; it can be neither edited nor sent"));
    }
    StampWholePanels(incomplete);
}

void TfrmPC::StampWholePanels(const std::set<int>& incomplete)
{
    TNetNode& nodes = *Nodes();
    const std::set<int> made = std::exchange(FMadeByRead, {});
    for (const auto& [node, clock] : std::exchange(FPendingStamps, {})) {
        if (!nodes.FindNode(node))
            continue;
        if (!incomplete.count(node))
            nodes.FRecord.ChangeTime = clock;
        else if (made.count(node))
            nodes.FRecord.ChangeTime = NeverReadWhole;
        else
            continue;
        nodes.Post();
    }
}
