// Where used, and taking members out of cause-and-effect entries: one member from one list of the
// current entry (a member row's Delete), or a loop device or I/O module from every entry before it
// is deleted. An entry side never becomes empty through a removal: its last member stays.
#include <iterator>

#include "cause_effect/ZpCECommands.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryMembers.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpStrings.h"
#include "ui/ZpWhereUsed.h"

namespace {

// use(table) on the entry table of the kind letter ("G", "F", "g", "y", "x", "1").
template <typename Use>
void WithEntryTable(TNetwork& net, char entry, Use use)
{
    switch (entry) {
    case 'G': use(*net.FActions); break;
    case 'F': use(*net.FDisablements); break;
    case 'g': use(*net.FTests); break;
    case 'y': use(*net.FGroups); break;
    case 'x': use(*net.FAreas); break;
    case '1': use(net.FModes->FHeaders); break;
    default: break;
    }
}

// Takes `id` out of one list of the current entry of the kind; the record is written at once when
// a slot changed. A table that stands on no live record changes nothing.
TMemberRemoval RemoveFromCurrent(TNetwork& net, char entry, TMemberSide side, TMemberKind kind, int nth, int64_t id)
{
    TMemberRemoval result;
    WithEntryTable(net, entry, [&](auto& table) {
        using Table = std::remove_reference_t<decltype(table)>;
        if (table.FRecNo < 0 || table.FRecNo >= table.RecordCount() || !Table::IsLive(table.FRecord))
            return;
        result = RemoveMember(table.FRecord, side, kind, nth, id);
        // An entry the disk refused keeps the member, here as in its table.
        if (result.Removed > 0 && !table.Post()) {
            table.GotoRecordAt(table.FRecNo, false);
            result.Removed = 0;
        }
    });
    return result;
}

// One list an item's removal takes it out of.
struct TRemovalList {
    TMemberSide Side;
    int Nth;
};

// The lists of one kind of entry a whole item is taken out of, in order.
struct TRemovalPlan {
    char Entry;
    int Count;
    TRemovalList Lists[3];
};

constexpr TMemberSide kCause = TMemberSide::Cause;
constexpr TMemberSide kEffect = TMemberSide::Effect;

// A device's sub-addresses: an action's inputs then outputs, a disablement's inputs, disabled
// outputs and disabled inputs. Within one entry a refusal stops the rest of its lists.
constexpr TRemovalPlan kDevicePlan[] = {
    {'G', 2, {{kCause, 0}, {kEffect, 0}}}, {'y', 1, {{kCause, 0}}},
    {'F', 3, {{kCause, 0}, {kEffect, 1}, {kEffect, 0}}}, {'g', 1, {{kCause, 0}}},
    {'1', 1, {{kCause, 0}}}, {'x', 2, {{kCause, 0}, {kEffect, 0}}},
};
// A module's channels: every list of the entry whatever the others gave.
constexpr TRemovalPlan kModulePlan[] = {
    {'G', 2, {{kCause, 0}, {kEffect, 0}}}, {'F', 3, {{kCause, 0}, {kEffect, 1}, {kEffect, 0}}},
    {'g', 1, {{kCause, 0}}}, {'1', 1, {{kCause, 0}}}, {'y', 1, {{kCause, 0}}},
    {'x', 2, {{kCause, 0}, {kEffect, 0}}},
};

struct TItemRemoval {
    bool Found = false;
    bool Refused = false;
    bool Changed = false;
};

// Takes the member `id` of that kind out of every entry holding it, by the plan.
void RemoveFromEntries(TNetwork& net, TMemberKind kind, int64_t id, const TRemovalPlan* plan, int steps,
                       bool stopAtRefusal, TItemRemoval& removal)
{
    const QString memberKey = MakeKey(MemberKeyLetter(kind), int(id));
    for (int s = 0; s < steps; ++s) {
        const TRemovalPlan& p = plan[s];
        WithEntryTable(net, p.Entry, [&](auto& table) {
            for (bool found = table.FindFirstMember(memberKey); found;
                 found = table.FindNextMember(table.FRecNo, memberKey)) {
                removal.Found = true;
                for (int l = 0; l < p.Count; ++l) {
                    const TRemovalList& list = p.Lists[l];
                    const TMemberRemoval r = RemoveFromCurrent(net, p.Entry, list.Side, kind, list.Nth, id);
                    removal.Changed = removal.Changed || r.Removed > 0;
                    removal.Refused = removal.Refused || r.Refused;
                    if (r.Refused && stopAtRefusal)
                        break;
                }
            }
        });
    }
}

// The key of the list's selected item, else of the tree's.
QString SelectedItemKey(IMainContext& context)
{
    const QString listKey = context.ListSelectedKey();
    return listKey.isEmpty() ? context.SelectedKey() : listKey;
}

}  // namespace

// ---- Where used ------------------------------------------------------------------------------

QList<TWhereUsedFinding> TCauseEffectCommands::FindUses(const QString& key)
{
    // The list's index is built once and kept until the entries change.
    if (TRuzurodaList* list = m_context.RuzurodaListView())
        return list->WhereUsed().Find(key);
    return TWhereUsed(m_context.Network()).Find(key);
}

bool TCauseEffectCommands::ShowWhereUsed(bool show)
{
    return ShowWhereUsedOf(SelectedItemKey(m_context), show);
}

bool TCauseEffectCommands::ShowWhereUsedOf(const QString& key, bool show)
{
    FWhereUsedKeys.clear();
    TNetwork& net = m_context.Network();
    if (key.size() < 2 || !net.FNodes || !net.FActions)
        return false;
    const QChar kind = KeyKind(key);
    if (kind != u'D' && kind != u'E' && kind != u'I' && kind != u'p' && kind != u'H')
        return false;
    TLoop& loops = *net.FNodes->FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    const int loopRecNo = loops.FRecNo;
    const int deviceRecNo = devices.FRecNo;
    const int subRecNo = subs.FRecNo;
    m_context.Navigator().SelectRecordByCode(key);

    const QList<TWhereUsedFinding> findings = FindUses(key);
    for (const TWhereUsedFinding& f : findings)
        FWhereUsedKeys << f.Key;
    const bool found = !findings.isEmpty();
    if (found)
        TWhereUsed::FillReport(ListWindow(m_context), net, kind, findings);

    if (kind == u'D') {
        loops.GotoRecord(loopRecNo);
        devices.GotoRecord(deviceRecNo);
        subs.GotoRecord(subRecNo);
    }
    if (found && show)
        m_context.ShowForm(&ListWindow(m_context));
    return found;
}

// ---- Removal ---------------------------------------------------------------------------------

bool TCauseEffectCommands::RemoveMemberFromList(char list, int64_t id)
{
    const TMemberRowList* l = MemberRowList(list);
    if (!l)
        return false;
    return RemoveFromCurrent(m_context.Network(), l->Entry, l->Side, l->Kind, l->Nth, id).Refused;
}

void TCauseEffectCommands::DeleteCEEntryByList(const QString& key)
{
    if (key.size() < 2)
        return;
    bool ok = false;
    const int64_t id = key.mid(1).toLongLong(&ok);
    const TMemberRowList* l = MemberRowList(key.at(0).toLatin1());
    if (!ok || !l)
        return;
    TNetwork& net = m_context.Network();
    const TMemberRemoval r = RemoveFromCurrent(net, l->Entry, l->Side, l->Kind, l->Nth, id);
    if (r.Refused)
        m_context.Message(QStringLiteral("You Cannot Delete the Last entry in a Cause and Effect"),
                          TMsgDlgType::mtWarning, mbOK);
    // Duplicates may have gone before the last one was refused: what changed is saved all the same.
    if (r.Removed > 0) {
        net.TouchAllNodes();
        m_context.EndEdit({.Steps = {TEditStep::Modified, TEditStep::List}});
        ShowCESummary();
    }
}

bool TCauseEffectCommands::RemoveDeviceFromAllCE(int64_t id)
{
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FActions)
        return false;
    QString key;
    if (id < 0) {
        key = SelectedItemKey(m_context);
        if (key.size() < 2)
            return false;
        m_context.Navigator().SelectRecordByCode(key);
    } else {
        if (id > 0x7FFFFFFF || !net.FNodes->FLoops->FDevices->GotoRecord(int(id)))
            return false;
        key = MakeKey('D', int(id));
    }
    return RemoveItemFromAllCE(key);
}

bool TCauseEffectCommands::RemoveItemFromAllCE(const QString& key)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TItemRemoval removal;
    const QChar kind = KeyKind(key);
    if (kind == u'D') {
        if (devices.FRecNo != KeyNumber(key))
            return false;  // no such live device
        const RDeviceRec device = devices.FRecord;
        // Every point the device owns, not only those its type counts now: none may be left in
        // an entry once the device is gone.
        // An index made now tells which points any entry holds: reading every entry once per
        // point (17 for most devices) made clearing a loop of a large project take many seconds.
        // The removals only take members away, so the index never misses a point still held.
        TWhereUsed index(net);
        for (const int point : devices.FSubDevices->OwnedRecords(devices.FRecNo, device.FirstSubDevice))
            if (index.CountIndexed('E', point, TWhereUsed::kAllTables) > 0)
                RemoveFromEntries(net, TMemberKind::Point, point, kDevicePlan, int(std::size(kDevicePlan)), true, removal);
        // A mode row that starts or ends at the device names it by address: it stays, but the
        // device counts as used.
        if (net.FModes->DeviceInAnyMode(nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber, device.Address))
            removal.Found = true;
    } else if (kind == u'H') {
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        const int moduleRecNo = KeyNumber(key);
        for (int n = 1; n <= TIOChannel::ChannelsPerModule && moduleRecNo >= 0; ++n)
            if (channels.FindChannel(uint16_t(moduleRecNo), n))
                RemoveFromEntries(net, TMemberKind::Channel, channels.FRecNo, kModulePlan, int(std::size(kModulePlan)),
                                  false, removal);
    } else if (kind == u'E' || kind == u'I' || kind == u'p') {
        // A single point is never taken out here: the list window shows what uses it.
        if (!FindUses(key).isEmpty())
            m_context.ShowForm(&ListWindow(m_context));
        return false;
    } else {
        return false;
    }

    if (removal.Refused) {
        m_context.Message(QStringLiteral("The Device Cannot be completely deleted due to it being the last present in "
                                         "1 or more Cause and Effects."),
                          TMsgDlgType::mtWarning, mbOK);
        if (frmStrings)
            frmStrings->SetDeleteAllowed(0);
    }
    if (removal.Changed) {
        net.TouchAllNodes();
        m_context.EndEdit({.Steps = {TEditStep::Modified}});
        ShowCESummary();
    }
    if (removal.Found && frmStrings)
        frmStrings->setResult(mrOk);
    return !removal.Found;
}
