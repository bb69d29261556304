#include "model/WEntryCounts.h"

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
#include "model/WTest.h"

namespace {
template <typename Rec>
bool StoreCounts(Rec& r, int in, int out)
{
    const bool changed = r.InputCount != in || r.OutputCount != out;
    r.InputCount = int16_t(in);
    r.OutputCount = int16_t(out);
    return changed;
}
}  // namespace

bool CountMembers(RActionRec& r)
{
    const int in = UsedIn(r.InputDevices, r.InputChannels, r.InputZones, r.InputLocalIO) + (r.InputZoneFrom > 0)
                   + (r.GroupRef >= 0);
    const int out = UsedIn(r.OutputDevices, r.OutputChannels, r.OutputZones, r.OutputLocalIO) + (r.OutputZoneFrom > 0);
    return StoreCounts(r, in, out);
}

bool CountMembers(RDisableRec& r)
{
    const int in = UsedIn(r.InputDevices, r.InputChannels, r.InputLocalIO);
    const int out = UsedIn(r.DisabledLoopInputs, r.DisabledLoopOutputs, r.DisabledIOInputs, r.DisabledIOOutputs,
                           r.DisabledLoops, r.DisabledZones, r.DisabledLocalIO);
    return StoreCounts(r, in, out);
}

bool CountMembers(RTestRec& r)
{
    return StoreCounts(r, UsedIn(r.InputDevices, r.InputChannels, r.InputLocalIO), UsedIn(r.TestZones));
}

bool CountMembers(RGroupRec& r)
{
    return StoreCounts(r, UsedIn(r.InputDevices, r.InputChannels, r.InputZones, r.InputLocalIO), 0);
}

bool CountMembers(RAreaRec& r)
{
    return StoreCounts(r, UsedIn(r.InputDevices, r.InputChannels, r.InputLocalIO, r.ActionGroups),
                       UsedIn(r.OutputDevices, r.OutputChannels, r.OutputLocalIO));
}

bool CountMembers(RModeHeaderRec& r)
{
    const int in = UsedIn(r.InputDevices, r.InputChannels, r.InputZones, r.InputLocalIO);
    const bool changed = r.InputCount != in;
    r.InputCount = in;
    return changed;
}
