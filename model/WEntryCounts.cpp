/*
 * Recomputes an entry's stored member counts from its lists, adding the causes and effects kept in
 * plain fields.
 */
#include "model/WEntryCounts.h"

namespace {
// The counts from the lists feeding each, plus the causes and effects held outside the lists.
template <typename Rec>
bool CountSides(Rec& r, int otherCauses = 0, int otherEffects = 0)
{
    const int in = UsedSlotsOn(r, TMemberSide::Cause) + otherCauses;
    const int out = UsedSlotsOn(r, TMemberSide::Effect) + otherEffects;
    // Compared before the counts are overwritten, and as int, so the result tells whether the
    // record differs from what was stored.
    const bool changed = r.InputCount != in || r.OutputCount != out;
    r.InputCount = int16_t(in);
    r.OutputCount = int16_t(out);
    return changed;
}
}  // namespace

// Group record 0 is a valid cause, hence the test against 0 inclusive. Three used cause slots, a
// zone range from 5, group 0 and start day 1 give 3 + 1 + 1 + 1 = 6.
bool CountMembers(RActionRec& r)
{
    return CountSides(r, (r.InputZoneFrom > 0) + (r.GroupRef >= 0) + WeeklyStartCauses(r.StartDay),
                      r.OutputZoneFrom > 0);
}

bool CountMembers(RDisableRec& r) { return CountSides(r, WeeklyStartCauses(r.StartDay)); }
bool CountMembers(RTestRec& r) { return CountSides(r, WeeklyStartCauses(r.StartDay)); }
bool CountMembers(RGroupRec& r) { return CountSides(r); }
bool CountMembers(RAreaRec& r) { return CountSides(r); }

bool CountMembers(RModeHeaderRec& r)
{
    const int in = UsedSlotsOn(r, TMemberSide::Cause);
    const bool changed = r.InputCount != in;
    r.InputCount = in;
    return changed;
}
