/*
 * Sorts protocol letters into device ranges and finds a project's range by folding the ranges of
 * its live panels. The project file's extension decides when no panel supplies a range. The
 * resulting range can then be written to the global protocol switches, which other code reads.
 */
#include "model/WLoopRange.h"

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"

TLoopRange LoopRangeOf(char protocol)
{
    switch (protocol) {
    case 'A':
    case 'H': return TLoopRange::AH;
    case 'U': return TLoopRange::U;
    default: return TLoopRange::None;
    }
}

TLoopRange LoopRangeOfProjectFile(const QString& path)
{
    return LowerFileExt(path) == u".avw" ? TLoopRange::U : TLoopRange::None;
}

TLoopRange NetworkLoopRange(TNetwork& net, int exceptRecNo)
{
    TLoopRange range = TLoopRange::None;
    if (TNetNode* nodes = net.FNodes.get(); nodes && nodes->IsOpen()) {
        RNodeRec r;
        // Mixed cannot change back, so the scan ends there: after 'A' and 'U' a third panel is not
        // read.
        for (int n = 0; n < nodes->RecordCount() && range != TLoopRange::Mixed; ++n) {
            if (n == exceptRecNo || !nodes->ReadRecord(n, r) || !TNetNode::IsLive(r))
                continue;
            const TLoopRange panel = LoopRangeOf(r.Protocol);
            if (range == TLoopRange::None)
                range = panel;
            else if (panel != TLoopRange::None && panel != range)
                range = TLoopRange::Mixed;
        }
    }
    return range == TLoopRange::None ? LoopRangeOfProjectFile(net.GetProjectFileName()) : range;
}

bool LoopRangesFit(TLoopRange network, TLoopRange panel)
{
    // Mixed equals neither AH nor U, so a mixed project refuses panels of both.
    return network == TLoopRange::None || panel == TLoopRange::None || network == panel;
}

void SetProtocolSwitches(TLoopRange range)
{
    if (range != TLoopRange::AH && range != TLoopRange::U)
        return;
    gProtocolUEnabled = range == TLoopRange::U;
    gProtocolAEnabled = gProtocolHEnabled = !gProtocolUEnabled;
}
