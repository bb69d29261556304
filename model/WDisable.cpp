/*
 * Sets up new disablement records, searches their members and brings older files to the current
 * layout. Both old layouts go through one conversion template, since they differ only in their
 * zone slots. For files that need it, zone scaling runs first, because it reads and writes the
 * 63204-byte records that the upgrade replaces.
 */
#include "model/WDisable.h"

#include "model/WEntryMembers.h"

void TDisable::SetDefaults(RDisableRec& r)
{
    r.Name = QStringLiteral(" ");
    ClearMemberLists(r);
    // Reserved is not a member list, so ClearMemberLists does not reach it.
    r.Reserved.Clear();
    r.Operator = -1;
    r.Flags = 2;
}

bool TDisable::HoldsMember(const RDisableRec& r, char kind, int32_t number)
{
    return MemberListsHold(r, kind, number);
}

namespace {
// Z is 101 or 501 and affects DisabledZones alone; the current record has 501 zone slots, so
// either count fits.
template <int Z>
void ConvertOldDisable(const RDisableOldRec<Z>& o, RDisableRec& n)
{
    n.RecNo = o.RecNo;
    n.Name = o.Name;
    CopySlots(o.InputDevices, n.InputDevices);
    CopySlots(o.InputChannels, n.InputChannels);
    CopySlots(o.InputLocalIO, n.InputLocalIO);
    CopySlots(o.Reserved, n.Reserved);
    CopySlots(o.DisabledLoopInputs, n.DisabledLoopInputs);
    CopySlots(o.DisabledLoopOutputs, n.DisabledLoopOutputs);
    CopySlots(o.DisabledIOInputs, n.DisabledIOInputs);
    CopySlots(o.DisabledIOOutputs, n.DisabledIOOutputs);
    CopySlots(o.DisabledLoops, n.DisabledLoops);
    CopySlots(o.DisabledZones, n.DisabledZones);
    CopySlots(o.DisabledLocalIO, n.DisabledLocalIO);
    CopyEntryHeader(o, n);
}

template <typename Old>
bool UpgradeDisablements(const QString& fileName)
{
    return UpgradeRecords<Old, RDisableRec>(fileName,
                                            [](const Old& o, RDisableRec& n, int) { ConvertOldDisable(o, n); });
}
}  // namespace

bool TDisable::Upgrade63204(const QString& fileName)
{
    return UpgradeDisablements<RDisable63204Rec>(fileName);
}

bool TDisable::Upgrade66404(const QString& fileName)
{
    return UpgradeDisablements<RDisable66404Rec>(fileName);
}

bool TDisable::ScaleZones(const QString& fileName)
{
    return ScaleZonesInPlace<RDisable63204Rec>(fileName, [](RDisable63204Rec& r) { ScaleZoneList(r.DisabledZones); });
}
