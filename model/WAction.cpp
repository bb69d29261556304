/*
 * Gives an action record its starting values, tells whether an action refers to a given member,
 * and brings files of older action records to the present layout. Both upgrades share one
 * conversion, which copies the slots and turns the zone lists into words.
 */
#include "model/WAction.h"

#include "model/RecordFile.h"
#include "model/WEntryMembers.h"

void TWAction::SetDefaults(RActionRec& r)
{
    r.Name = QStringLiteral(" ");
    ClearMemberLists(r);
    ClearLists(r.Reserved1, r.Reserved2);
    r.Operator = -1;
    r.OutputType = -1;
    r.Flags = 2;
    r.GroupRef = -1;
    r.Tone = 1;
}

bool TWAction::HoldsMember(const RActionRec& r, char kind, int32_t number)
{
    // The group is a single field, not a member list. A search for -1 matches an action without a
    // group.
    if (kind == 'y')
        return r.GroupRef == number;
    return MemberListsHold(r, kind, number);
}

namespace {
template <int Z>
void ConvertOldAction(const RActionOldRec<Z>& o, RActionRec& n)
{
    n.RecNo = o.RecNo;
    n.Name = o.Name;
    CopySlots(o.InputDevices, n.InputDevices);
    CopySlots(o.InputChannels, n.InputChannels);
    ConvertZonesToWords(o.InputZones, n.InputZones);
    CopySlots(o.InputLocalIO, n.InputLocalIO);
    CopySlots(o.OutputDevices, n.OutputDevices);
    CopySlots(o.OutputChannels, n.OutputChannels);
    ConvertZonesToWords(o.OutputZones, n.OutputZones);
    CopySlots(o.OutputLocalIO, n.OutputLocalIO);
    CopyEntryHeader(o, n);
    // Not taken from the old record; these are the values SetDefaults gives a new action.
    n.GroupRef = -1;
    n.Tone = 1;
}

template <typename Old>
bool UpgradeActions(const QString& fileName)
{
    return UpgradeRecords<Old, RActionRec>(fileName, [](const Old& o, RActionRec& n, int) { ConvertOldAction(o, n); });
}
}  // namespace

bool TWAction::Upgrade44924(const QString& fileName)
{
    return UpgradeActions<RAction44924Rec>(fileName);
}

bool TWAction::Upgrade51324(const QString& fileName)
{
    return UpgradeActions<RAction51324Rec>(fileName);
}

bool TWAction::ScaleZones(const QString& fileName)
{
    // Records are changed as the 44924 type, so the file must still hold that layout when this
    // runs.
    return ScaleZonesInPlace<RAction44924Rec>(fileName, [](RAction44924Rec& r) {
        ScaleZoneList(r.InputZones);
        ScaleZoneList(r.OutputZones);
    });
}
