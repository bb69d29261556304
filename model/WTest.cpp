/*
 * Sets the starting values of a new test record, answers membership questions about it, and brings
 * files with older layouts to the current one. Both upgrades run through one template, which
 * copies field by field because the old zone list may be shorter.
 */
#include "model/WTest.h"

#include "model/WEntryMembers.h"

void TTest::SetDefaults(RTestRec& r)
{
    r.Name = QStringLiteral(" ");
    // Member lists and reserved lists are cleared by separate calls; a new list needs adding to
    // one of them.
    ClearMemberLists(r);
    ClearLists(r.Reserved1, r.Reserved2);
    r.Operator = -1;
    r.OutputType = -1;
    r.Flags = 2;
}

bool TTest::HoldsMember(const RTestRec& r, char kind, int32_t number)
{
    return MemberListsHold(r, kind, number);
}

namespace {
template <int Z>
void ConvertOldTest(const RTestOldRec<Z>& o, RTestRec& n)
{
    n.RecNo = o.RecNo;
    n.Name = o.Name;
    CopySlots(o.InputDevices, n.InputDevices);
    CopySlots(o.InputChannels, n.InputChannels);
    CopySlots(o.InputLocalIO, n.InputLocalIO);
    CopySlots(o.Reserved1, n.Reserved1);
    // Z is 101 or 501, while the new list has 501 slots.
    CopySlots(o.TestZones, n.TestZones);
    CopySlots(o.Reserved2, n.Reserved2);
    CopyEntryHeader(o, n);
    n.IncludeCallPoints = o.IncludeCallPoints;
}

template <typename Old>
bool UpgradeTests(const QString& fileName)
{
    return UpgradeRecords<Old, RTestRec>(fileName, [](const Old& o, RTestRec& n, int) { ConvertOldTest(o, n); });
}
}  // namespace

bool TTest::Upgrade24521(const QString& fileName)
{
    return UpgradeTests<RTest24521Rec>(fileName);
}

bool TTest::Upgrade27721(const QString& fileName)
{
    return UpgradeTests<RTest27721Rec>(fileName);
}

bool TTest::ScaleZones(const QString& fileName)
{
    return ScaleZonesInPlace<RTest24521Rec>(fileName, [](RTest24521Rec& r) { ScaleZoneList(r.TestZones); });
}
