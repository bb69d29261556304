/*
 * Hands out panel numbers to groups and deletes groups along with the references to them. Number
 * lookups read each record into a local buffer and mark a table indexed by number, from which the
 * lowest free number is taken. NumberGroups and the deletion instead move the cursor, edit FRecord
 * and post it. Deletion works from the outside in: actions, then areas, then the group record.
 */
#include "model/WGroup.h"

#include <vector>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WEntryMembers.h"

void TGroup::SetDefaults(RGroupRec& r)
{
    r.Name = QStringLiteral(" ");
    ClearMemberLists(r);
    r.Operator = -1;
    r.GroupNumber = -1;
    r.Flags = 2;
}

bool TGroup::HoldsMember(const RGroupRec& r, char kind, int32_t number)
{
    return MemberListsHold(r, kind, number);
}

namespace {
// Which group numbers the live groups hold, leaving record `exceptRecNo` out.
std::vector<bool> UsedGroupNumbers(TGroup& groups, int exceptRecNo)
{
    // One slot more than the highest number, so that a number is its own index; slot 0 is never
    // marked.
    std::vector<bool> used(kLastGroupNumber + 1, false);
    RGroupRec r;
    for (int n = 0; n < groups.RecordCount(); ++n)
        if (n != exceptRecNo && groups.ReadRecord(n, r) && TGroup::IsLive(r) && IsGroupNumber(r.GroupNumber))
            used[std::size_t(r.GroupNumber)] = true;
    return used;
}

int LowestFree(const std::vector<bool>& used)
{
    for (int number = kFirstGroupNumber; number <= kLastGroupNumber; ++number)
        if (!used[std::size_t(number)])
            return number;
    return -1;
}

// The count stops at zero: 3 less 1 leaves 2, but 1 less 2 leaves 0.
void DropCountedInputs(int16_t& inputCount, int dropped)
{
    inputCount = int16_t(inputCount > dropped ? inputCount - dropped : 0);
}
}  // namespace

int FreeGroupNumber(TGroup& groups, int exceptRecNo)
{
    return LowestFree(UsedGroupNumbers(groups, exceptRecNo));
}

bool GroupNumberTaken(TGroup& groups, int number, int exceptRecNo)
{
    // The range test comes first because it guards the index: -1 or 1000 gives false without a
    // lookup.
    return IsGroupNumber(number) && UsedGroupNumbers(groups, exceptRecNo)[std::size_t(number)];
}

bool NumberGroups(TGroup& groups)
{
    // Numbers are claimed before any is handed out, so a group whose number was its own keeps it.
    std::vector<bool> used(kLastGroupNumber + 1, false);
    // Records still to be numbered, in file order. With numbers 5, 5 and -1, the first keeps 5 and
    // the other two get 1 and 2.
    std::vector<int> needing;
    RGroupRec r;
    for (int n = 0; n < groups.RecordCount(); ++n) {
        if (!groups.ReadRecord(n, r) || !TGroup::IsLive(r))
            continue;
        if (IsGroupNumber(r.GroupNumber) && !used[std::size_t(r.GroupNumber)])
            used[std::size_t(r.GroupNumber)] = true;
        else
            needing.push_back(n);
    }
    bool changed = false;
    for (int n : needing) {
        const int number = LowestFree(used);
        if (number < 0)
            break;  // more live groups than numbers: the rest keep what they hold
        // The first pass read into r, so the record must be loaded into FRecord before it is
        // changed. A record that cannot be loaded uses up no number.
        if (!groups.GotoRecord(n))
            continue;
        used[std::size_t(number)] = true;
        groups.FRecord.GroupNumber = int16_t(number);
        groups.Post();
        changed = true;
    }
    return changed;
}

bool DeleteGroupAndReferences(TGroup& groups, int recNo, TWAction& actions, TArea& areas)
{
    // A group that cannot be loaded ends the call before any action or area is touched.
    if (!groups.GotoRecord(recNo))
        return false;

    // The key holds the record number, not the panel number: record 12 is searched for as "y12".
    const QString key = QStringLiteral("y%1").arg(recNo);
    for (bool found = actions.FindFirstMember(key); found; found = actions.FindNextMember(actions.FRecNo, key)) {
        actions.FRecord.GroupRef = -1;
        DropCountedInputs(actions.FRecord.InputCount, 1);
        actions.Post();
    }

    const auto namesGroup = [recNo](const RAreaRec& r) { return r.ActionGroups.Holds(recNo); };
    for (bool found = areas.ScanFrom(0, true, namesGroup); found;
         found = areas.ScanFrom(areas.FRecNo + 1, true, namesGroup)) {
        // RemoveAll gives the number of entries it took out, so an area listing the group twice
        // loses two inputs.
        DropCountedInputs(areas.FRecord.InputCount, areas.FRecord.ActionGroups.RemoveAll(recNo));
        areas.Post();
    }

    return groups.Delete();
}
