// The edit dispatcher's panel cases: 'B' (a panel) and 'r' (a repeater panel on an I/O channel,
// edited at the panel editor's repeaters page). Placeholders until the panel editor exists: they
// open nothing.
#include "editors/ZpEditDispatcher.h"

void TEditDispatcher::EditPanel(const QString&, int, TNavNode*) {}

void TEditDispatcher::EditRepeater(int, TNavNode*) {}
