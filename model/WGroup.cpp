#include "model/WGroup.h"

#include "model/WAction.h"
#include "model/WArea.h"

void TGroup::SetDefaults(RGroupRec& r)
{
    r.Name = QStringLiteral(" ");
    ClearLists(r.InputDevices, r.InputChannels, r.InputLocalIO, r.InputZones, r.InputModules);
    r.Operator = -1;
    r.GroupNumber = -1;
    r.Flags = 2;
}

bool TGroup::HoldsMember(const RGroupRec& r, char kind, int32_t number)
{
    return CauseListsHold(r, kind, number);
}

namespace {
void DropCountedInputs(int16_t& inputCount, int dropped)
{
    inputCount = int16_t(inputCount > dropped ? inputCount - dropped : 0);
}
}  // namespace

bool DeleteGroupAndReferences(TGroup& groups, int recNo, TWAction& actions, TArea& areas)
{
    if (!groups.GotoRecord(recNo))
        return false;

    const QString key = QStringLiteral("y%1").arg(recNo);
    for (bool found = actions.FindFirstMember(key); found; found = actions.FindNextMember(actions.FRecNo, key)) {
        actions.FRecord.GroupRef = -1;
        DropCountedInputs(actions.FRecord.InputCount, 1);
        actions.Post();
    }

    const auto namesGroup = [recNo](const RAreaRec& r) { return r.ActionGroups.Holds(recNo); };
    for (bool found = areas.ScanFrom(0, true, namesGroup); found;
         found = areas.ScanFrom(areas.FRecNo + 1, true, namesGroup)) {
        DropCountedInputs(areas.FRecord.InputCount, areas.FRecord.ActionGroups.RemoveAll(recNo));
        areas.Post();
    }

    groups.Delete();
    return true;
}
