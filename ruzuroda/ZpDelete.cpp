// The Delete command: what the selected item is decides what goes, what refuses it and what is
// asked first. Loop devices and I/O modules have their own unit; here are the rest.
#include <algorithm>
#include <string_view>
#include <vector>

#include "cause_effect/ZpCECommands.h"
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
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpStrings.h"
#include "ui/ZpWhereUsed.h"

namespace {

// The order the panel's refusal lists its panel I/O uses in: by kind of entry.
constexpr std::string_view kEntryOrder = "GFgyx1";

// An entry's rank is the position of its key's kind letter in kEntryOrder, so 'G' gives 0 and 'x'
// gives 4. A letter that is not listed gives 6, the string's length, and so sorts after the listed
// ones.
int EntryRank(const QString& entryKey)
{
    const size_t at = kEntryOrder.find(KeyKind(entryKey).toLatin1());
    return at == std::string_view::npos ? int(kEntryOrder.size()) : int(at);
}

// The member list a use row takes the listed item out of: the row names the entry ("s" action,
// "t" disablement, "u" test mode), the item its kind and whether it is an input. A disablement
// holds a disabling input as a cause and any other input as its first list of the kind, an output
// as its second where it keeps one; a test mode holds inputs alone. Null: the row names no list.
const TMemberRowList* UseRowList(char row, TMemberKind kind, bool input, bool disables)
{
    // The three values set here are what the search below matches on. As they stand they fit an
    // action: an input is looked for among its causes and an output among its effects, in the
    // first list of that kind.
    char entry = 0;
    TMemberSide side = input ? TMemberSide::Cause : TMemberSide::Effect;
    int nth = 0;
    switch (row) {
    case 's': entry = 'G'; break;
    case 't':
        entry = 'F';
        // A disabling input keeps the Cause side and place 0 set above. Any other input becomes
        // Effect with place 0, and an output becomes Effect with place 1, so the two kinds of
        // effect do not fall into the same list.
        if (!(input && disables)) {
            side = TMemberSide::Effect;
            nth = input ? 0 : 1;
        }
        break;
    case 'u':
        if (!input)
            return nullptr;
        entry = 'g';
        break;
    default: return nullptr;
    }
    // The fallback matters only when place 1 is wanted, that is, for an output in a disablement.
    // Where the table has no second list for the kind, its first one is returned; when place 0 is
    // wanted, the exact match returns before the fallback is set.
    const TMemberRowList* fallback = nullptr;
    for (const TMemberRowList& l : kMemberRowLists) {
        if (l.Entry != entry || l.Side != side || l.Kind != kind)
            continue;
        if (l.Nth == nth)
            return &l;
        if (l.Nth == 0)
            fallback = &l;
    }
    return fallback;
}

}  // namespace

void TConfigCommands::actDeleteExecute()
{
    // Without a node table there is no record to delete, and the handlers below dereference FNodes
    // without testing it again.
    if (!m_context.Network().FNodes)
        return;
    const TItemSelection item = SelectedItem();
    if (item.Key.isEmpty())
        return;
    // The number is kept before the handlers run, since they remove nodes and can change the
    // selection.
    FDeleteRecNo = item.Number;
    // A record the disk refused to change stays as it was; the user hears of it once the deletion
    // has ended.
    m_context.RunWriting([&] { DeleteItem(item); });
}

// The kind letter of the key picks the handler, and the handler takes the record number from
// item.Number. Refusals, questions and the refresh afterwards belong to the handlers, because they
// differ by kind.
void TConfigCommands::DeleteItem(const TItemSelection& item)
{
    const char kind = KeyKind(item.Key).toLatin1();
    switch (kind) {
    case 'C':
        m_context.Message(QStringLiteral("Loops can not be deleted. Change the number of Loops via panel settings."),
                          TMsgDlgType::mtInformation, mbOK);
        return;
    case 'E':
        m_context.Message(QStringLiteral("Individual Sub Devices can not be deleted."), TMsgDlgType::mtInformation,
                          mbOK);
        return;
    case 'B': DeletePanelItem(item); return;
    case 'H': DeleteIOModuleItem(item); return;
    case 'D': DeleteDeviceItem(item); return;
    case 'q': RemoveModemItem(item); return;
    case 'v': RemoveDialerItem(item); return;
    case 'r': RemoveRepeaterItem(item); return;
    case 'G':
    case 'F':
    case 'g':
    case 'x':
    case '1': DeleteEntryItem(item); return;
    case 'y': DeleteGroupItem(item); return;
    case 's':
    case 't':
    case 'u': DeleteUseRow(item); return;
    default:
        // What remains are the member rows inside an entry. Their letter has to belong to a member
        // list; a key of some other kind is ignored without a message.
        if (MemberRowList(kind))
            m_context.CauseEffect().DeleteCEEntryByList(item.Key);
        return;
    }
}

// Only an explicit Yes counts. Any other result leaves the caller to return with nothing changed.
bool TConfigCommands::Confirmed(const QString& text)
{
    return m_context.Message(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

// True means that something was listed and the caller must stop. An empty list shows no window and
// returns false, so callers can gather their lines and pass them on without testing them first.
bool TConfigCommands::ShowRefusalList(const QString& heading, const QStringList& lines)
{
    if (lines.isEmpty())
        return false;
    TfrmStrings& list = ListWindow(m_context);
    list.SetReport(heading, lines);
    // The same window also serves lists that offer to go on with a deletion, so the buttons are
    // set each time: a refusal can only be read and closed.
    list.cmdRemove->hide();
    list.cmdcancel->hide();
    list.cmdOK->show();
    m_context.ShowForm(&list);
    return true;
}

// ---- Panels --------------------------------------------------------------------------------

void TConfigCommands::DeletePanelItem(const TItemSelection& item)
{
    // The refusals run before the question, so the user is never asked to confirm a deletion that
    // would then be turned down. The panel is made current first because the checks read its
    // record.
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    const int panel = item.Number;
    if (!nodes.GotoRecord(panel))
        return;
    // In this product mode a panel is never deleted, whatever it holds, so this test comes before
    // those that look at its contents.
    if (GetProductMode() == 1) {
        m_context.Message(QStringLiteral("Please Create a New Project if a New Panel Protocol is required"),
                          TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (nodes.FIOModules->FindFirstOfNode(uint16_t(panel))) {
        m_context.Message(QStringLiteral("The panel you are trying to delete still has\rI/O Modules installed\rDelete all "
                                         "I/O Modules from this panel and try again."),
                          TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // The loops are checked first, and a refusal there skips the search of the panel I/O, so at
    // most one of the two refusals is shown.
    if (PanelLoopsInUse(panel) || PanelIOInUse(panel))
        return;
    const QString name = nodes.FRecord.Name.str();
    if (!Confirmed(QStringLiteral("Are you sure you want to permanently delete Network Node\r") + name))
        return;
    // When the node could not be deleted, the tree, the offsets and the modified state are left as
    // they were.
    if (!net.DeleteNode(panel))
        return;
    m_context.EndEdit({.Steps = {TEditStep::Modified}});
    RemoveSelectedItem(item);
    // The loop numbers shown to the user include their panel's LoopOffset, so the offsets are
    // brought up to date before the captions are refreshed.
    UpdateLoopOffsets();
    RefreshLoopCaptions();
}

// Returns true once the user has been told why the panel must stay. The panel must be the current
// node record on entry, because its LoopOffset is read from there.
bool TConfigCommands::PanelLoopsInUse(int panelRecNo)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDisable& disablements = *net.FDisablements;
    const int offset = nodes.FRecord.LoopOffset;
    // Lines gathered for earlier loops are dropped if a later loop turns out to have devices,
    // since the device message returns at once.
    QStringList lines;
    for (bool found = loops.FindFirstOfNode(panelRecNo); found; found = loops.FindNextOfNode(panelRecNo)) {
        if (loops.FRecord.DeviceCount > 0) {
            // Devices anywhere on the panel come first: its disablements need not be looked at.
            m_context.Message(QStringLiteral("The panel you are trying to delete still has\rdevices installed to 1 or "
                                             "more of it's loops.\rDelete all devices from loops attached to this "
                                             "panel and try again."),
                              TMsgDlgType::mtInformation, mbOK);
            return true;
        }
        // Disablements hold loops by record number, while the user knows them by a number that
        // runs across panels. With LoopNumber 1 and an offset of 4, the line says Loop 6.
        const int loop = loops.FRecNo;
        const QString loopText = QStringLiteral(" - Loop %1").arg(loops.FRecord.LoopNumber + offset + 1);
        for (bool d = disablements.First(); d; d = disablements.Next(disablements.FRecNo)) {
            const auto& disabled = disablements.FRecord.DisabledLoops;
            // Every slot is looked at, as the loop may stand in any of them. A disablement that
            // names two of the panel's loops gets a line for each.
            for (int i = 0; i < decltype(RDisableRec::DisabledLoops)::SlotCount; ++i)
                if (disabled.Get(i) == loop)
                    lines << QStringLiteral("Disablement - ") + disablements.FRecord.Name.str() + loopText;
        }
    }
    return ShowRefusalList(
        QStringLiteral("You cannot delete the panel because the Loops are used in the following Disablements :-"), lines);
}

bool TConfigCommands::PanelIOInUse(int panelRecNo)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLocalIO& points = *nodes.FLocalIO;
    const bool variant = nodes.IsVariantPanel();
    struct TPoint {
        int RecNo;
        int Type;
    };
    // The points are copied out before any uses are searched for, so that FindNextOfNode does not
    // depend on the table's current record staying put while FindUses runs.
    std::vector<TPoint> found;
    for (bool f = points.FindFirstOfNode(uint16_t(panelRecNo)); f; f = points.FindNextOfNode(uint16_t(panelRecNo)))
        found.push_back({points.FRecNo, points.FRecord.LIOType});
    QStringList lines;
    for (const TPoint& p : found) {
        QList<TWhereUsedFinding> uses = m_context.CauseEffect().FindUses(MakeKey('p', p.RecNo));
        // The sort is stable, so entries of one kind keep the order in which FindUses gave them.
        // Uses of kinds 'x', 'G' and 'y' rank 4, 0 and 3 and are listed as 'G', 'y', 'x'.
        std::stable_sort(uses.begin(), uses.end(), [](const TWhereUsedFinding& a, const TWhereUsedFinding& b) {
            return EntryRank(a.Key) < EntryRank(b.Key);
        });
        const QString pointName = GetLocalIOName(p.Type, variant);
        for (const TWhereUsedFinding& use : uses) {
            const QString line = TWhereUsed::EntryLine(net, use.Key);
            // A use for which no text can be made is left out; if that holds for all of them, the
            // list is empty and nothing is refused.
            if (!line.isEmpty())
                lines << line + QStringLiteral(" - ") + pointName;
        }
    }
    return ShowRefusalList(
        QStringLiteral("You can not delete the panel because the Local IO is used in the following Cause and Effect:-"),
        lines);
}

// ---- A panel's modem, dialer and repeaters ---------------------------------------------------

void TConfigCommands::RemoveModemItem(const TItemSelection& item)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    // For this row item.Number is the panel's record number. The record is found before the
    // question is asked, so a panel that cannot be found ends the command silently.
    if (!nodes.GotoRecord(item.Number)
        || !Confirmed(QStringLiteral("Are you sure you want to remove the Modem from this Panel?")))
        return;
    nodes.FRecord.ModemAttached = 0;
    nodes.FRecord.SiteNumber = QString();
    // The fields above have changed only in the current record until Post succeeds. If it fails,
    // neither the tree nor the modified state is touched.
    if (!nodes.Post())
        return;
    m_context.EndEdit({.Steps = {TEditStep::Tree, TEditStep::Modified}});
}

void TConfigCommands::RemoveDialerItem(const TItemSelection& item)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    if (!nodes.GotoRecord(item.Number)
        || !Confirmed(QStringLiteral("Are you sure you want to remove the Dialer from this Panel?")))
        return;
    // This clears the dialer fields in the current node record only; the Post that follows is what
    // stores them.
    TNetNode::ClearDialerSettings(nodes.FRecord);
    if (!nodes.Post())
        return;
    m_context.EndEdit({.Steps = {TEditStep::Tree, TEditStep::Modified}});
}

void TConfigCommands::RemoveRepeaterItem(const TItemSelection& item)
{
    // Here item.Number is a channel record, not a panel, and the repeater is removed without a
    // question.
    TIOChannel& channels = *m_context.Network().FNodes->FIOModules->FChannels;
    if (!channels.GotoRecord(item.Number))
        return;
    // The channel stays on its module: only its repeater goes.
    channels.FRecord.RepeaterFitted = 0;
    channels.FRecord.Location = QString();
    if (!channels.Post())
        return;
    RemoveSelectedItem(item);
    m_context.EndEdit({.Steps = {TEditStep::Modified}});
}

// ---- Cause-and-effect entries ----------------------------------------------------------------

void TConfigCommands::EndEntryDeletion(const TItemSelection& item)
{
    // Shared by entries and groups, and called only once the deletion has succeeded. The menus are
    // rebuilt last, when the entry is already gone from the tables.
    m_context.EndEdit({.Steps = {TEditStep::Modified}});
    RemoveSelectedItem(item);
    m_context.CauseEffect().BuildAddToCEMenus();
}

// The name is looked up first, both for the question and as a test that the entry exists: if there
// is none, nothing is asked or deleted.
void TConfigCommands::DeleteEntryItem(const TItemSelection& item)
{
    TNetwork& net = m_context.Network();
    QString name;
    if (!TWhereUsed::EntryName(net, item.Key, name))
        return;
    const char kind = KeyKind(item.Key).toLatin1();
    // This wording serves actions, areas and modes alike; only disablements and test modes replace
    // it.
    QString question = QStringLiteral("Are you sure you want to permanently delete Cause and Effect \r");
    if (kind == 'F')
        question = QStringLiteral("Are you sure you want to permanently delete Disablement\r");
    else if (kind == 'g')
        question = QStringLiteral("Are you sure you want to permanently delete Test Mode\r");
    if (!Confirmed(question + name))
        return;
    const int n = item.Number;
    bool deleted = true;
    switch (kind) {
    case 'G': deleted = net.DeleteAction(n); break;
    case 'F': deleted = net.DeleteDisablement(n); break;
    case 'g': deleted = net.DeleteTest(n); break;
    case 'x': deleted = net.DeleteArea(n); break;
    // DeleteItem passes on just five kinds, so what reaches this branch is '1'. Success is judged
    // by whether the mode can still be found, not by what Delete returns.
    default:
        // A mode whose header went but whose rows could not be compacted yet is gone all the
        // same: the save completes the compaction.
        net.FModes->Delete(n);
        deleted = !net.FModes->FindMode(n);
        m_context.RefreshList(false);
        break;
    }
    if (!deleted)
        return;
    EndEntryDeletion(item);
    if (kind == '1')
        m_context.CauseEffect().ShowCESummary();
}

void TConfigCommands::DeleteGroupItem(const TItemSelection& item)
{
    TNetwork& net = m_context.Network();
    const int group = item.Number;
    if (!net.FGroups->GotoRecord(group))
        return;
    // The name is copied now, for the question asked after the actions and areas have been
    // searched.
    const QString name = net.FGroups->FRecord.Name.str();
    // A group an action or an area names as a cause stays until it is taken out of them: deleting
    // it would silently empty a cause that the engineer set.
    QStringList users;
    TWAction& actions = *net.FActions;
    const QString groupKey = MakeKey('y', group);
    // Each search goes on from the record just found, so an action is listed once even if it names
    // the group in several places.
    for (bool f = actions.FindFirstMember(groupKey); f; f = actions.FindNextMember(actions.FRecNo, groupKey))
        users << TWhereUsed::EntryLine(net, MakeKey('G', actions.FRecNo));
    TArea& areas = *net.FAreas;
    const auto namesGroup = [group](const RAreaRec& r) { return r.ActionGroups.Holds(group); };
    // ScanFrom can return the record it starts at, so the next scan begins one past the last hit;
    // starting at FRecNo itself would find the same area again and never end.
    for (bool f = areas.ScanFrom(0, true, namesGroup); f; f = areas.ScanFrom(areas.FRecNo + 1, true, namesGroup))
        users << TWhereUsed::EntryLine(net, MakeKey('x', areas.FRecNo));
    if (ShowRefusalList(QStringLiteral("The Group is used in a Cause And Effect. Remove it from the Cause and Effects, "
                                       "and try again.:-"),
                        users))
        return;
    if (!Confirmed(QStringLiteral("Are you sure you want to permanently delete Cause and Effect \r") + name))
        return;
    if (!net.DeleteGroup(group))
        return;
    EndEntryDeletion(item);
}

// Takes the item selected in the tree out of the one entry that the row stands for. The row gives
// the entry and the tree node gives the member, and both are needed to find the list.
void TConfigCommands::DeleteUseRow(const TItemSelection& item)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    const char row = KeyKind(item.Key).toLatin1();
    const int entry = item.Number;
    // The entry has to be made current here, because the key passed on at the end holds only a
    // list and a member and does not say which entry is meant. The last branch is 'u', the only
    // other row kind that DeleteItem sends.
    const bool current = row == 's' ? net.FActions->GotoRecord(entry)
                         : row == 't' ? net.FDisablements->GotoRecord(entry)
                                      : net.FTests->GotoRecord(entry);
    TNavNode* node = m_context.SelectedNode();
    if (!current || !node)
        return;
    // The item whose uses the list shows, and what kind of member it is.
    const QString itemKey = node->Key();
    const int itemNumber = KeyNumber(itemKey);
    // Sub-addresses are the starting case, and channels and panel I/O set their own kind below. A
    // value of -1 means that no member record has been found.
    TMemberKind kind = TMemberKind::Point;
    int value = -1;
    bool input = false;
    int inputAction = 0;
    switch (KeyKind(itemKey).toLatin1()) {
    case 'D':
    case 'E': {
        TDevice& devices = *nodes.FLoops->FDevices;
        TSubDevice& subs = *devices.FSubDevices;
        // A device lists its uses when it has one sub-address: that one.
        if (KeyIs(itemKey, 'D'))
            value = devices.GotoRecord(itemNumber) ? int(devices.FRecord.FirstSubDevice) : -1;
        else
            value = itemNumber;
        // This stops both a device that could not be found and one without a first sub-address.
        // The record must also be current, as the next lines read its kind and input action.
        if (value < 0 || !subs.GotoRecord(value))
            return;
        input = IsInputKind(subs.FRecord.Kind);
        inputAction = subs.FRecord.InputAction;
        break;
    }
    case 'I': {
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        if (!channels.GotoRecord(itemNumber))
            return;
        kind = TMemberKind::Channel;
        value = itemNumber;
        // Channels and panel I/O store their direction as a flag, whereas a sub-address has it
        // worked out from its kind.
        input = channels.FRecord.IsOutput == 0;
        inputAction = channels.FRecord.InputAction;
        break;
    }
    case 'p': {
        TLocalIO& points = *nodes.FLocalIO;
        if (!points.GotoRecord(itemNumber))
            return;
        kind = TMemberKind::LocalIO;
        value = itemNumber;
        input = points.FRecord.IsOutput == 0;
        inputAction = points.FRecord.InputAction;
        break;
    }
    default: return;
    }
    // An input set to disable is held as a cause in a disablement, so the input action helps
    // choose the list. It plays no part for rows of actions and test modes.
    const TMemberRowList* list = UseRowList(row, kind, input, inputAction == InputActionDisablement);
    if (!list)
        return;
    // The key has the form of a member row's own key, the list's letter followed by the member's
    // record number, so value 57 gives the letter and then 57. The removal thus takes the same
    // path as deleting that row inside the entry.
    m_context.CauseEffect().DeleteCEEntryByList(QString(QChar::fromLatin1(list->Letter)) + QString::number(value));
    m_context.RefreshList(false);
}
