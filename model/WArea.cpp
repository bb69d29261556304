#include "model/WArea.h"

void TArea::SetDefaults(RAreaRec& r)
{
    r.Name = QStringLiteral(" ");
    ClearLists(r.InputDevices, r.InputLocalIO, r.InputChannels, r.ActionGroups);
    ClearLists(r.OutputDevices, r.OutputLocalIO, r.OutputChannels);
    r.Operator = 2;
    r.Flags = 2;
}

bool TArea::HoldsMember(const RAreaRec& r, char kind, int32_t number)
{
    return CauseListsHold(r, kind, number) || EffectListsHold(r, kind, number);
}
