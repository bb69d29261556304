#pragma once
// The panels a send put into programming mode and never saw leave it (no acknowledged restart).
// Such a panel keeps the configuration date it had, which a send again of the same project finds
// equal to the project's: neither the panel nor the project can tell the compare that it holds
// part of a configuration. They are kept in the user's settings, so that a later compare, in this
// run of the program or the next, still knows them. Each is kept with the change time of the
// project's panel that was being sent: a panel of that number in another project is not taken
// for it.
#include <QString>

namespace LeftInProgramming {
// The settings key they are kept under, one value a node number.
QString Key();
// Panel `node` was put into programming mode by a send of the project's panel changed at `changeTime`.
void Note(int node, double changeTime);
// Panel `node` acknowledged the end of programming.
void Forget(int node);
// Panel `node` was left in programming mode by a send of the project's panel changed at `changeTime`.
bool Holds(int node, double changeTime);
}  // namespace LeftInProgramming
