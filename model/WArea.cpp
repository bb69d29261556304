/*
 * Gives a new area record its starting values and answers member searches through the shared list
 * walkers.
 */
#include "model/WArea.h"

#include "model/WEntryMembers.h"

void TArea::SetDefaults(RAreaRec& r)
{
    r.Name = QStringLiteral(" ");
    ClearMemberLists(r);
    r.Operator = 2;
    r.Flags = 2;
}

bool TArea::HoldsMember(const RAreaRec& r, char kind, int32_t number)
{
    return MemberListsHold(r, kind, number);
}
