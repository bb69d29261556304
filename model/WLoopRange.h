#pragma once
// A network's loop panels are of one device range: the Vore range, whose loops speak protocol 'U',
// or the range of protocols 'A' and 'H'. The protocol switches, the device lists, the tone list,
// the point editors and the project's file (".avw" for the Vore range) all follow the one range,
// so a project never holds panels of both.
#include <QString>

class TNetwork;

enum class TLoopRange {
    None,   // no loop panel (repeaters only, or no panel)
    AH,     // 'A' and 'H' panels
    U,      // 'U' panels: the Vore range
    Mixed,  // both, as no project should be
};

// The range of a panel of that protocol letter; a repeater ('0', 'L') has none.
TLoopRange LoopRangeOf(char protocol);
// The range a project file stands for by its extension: ".avw" the Vore range, any other none.
TLoopRange LoopRangeOfProjectFile(const QString& path);
// The range of the live panels of `net`, the one at `exceptRecNo` left out; a project without
// loop panels has its file's range. The panel table's cursor stays where it is.
TLoopRange NetworkLoopRange(TNetwork& net, int exceptRecNo = -1);
// Whether a panel of `panel`'s range may join a project of `network`'s.
bool LoopRangesFit(TLoopRange network, TLoopRange panel);
// Sets the protocol switches for a project of that range: 'U' alone for the Vore range, 'A' and
// 'H' for theirs. A project of no range, or of both, leaves them as they are.
void SetProtocolSwitches(TLoopRange range);
