// Stand-ins until the other branch lands; the lead deletes this file on merge.
#include "ruzuroda/ZpConfigCommands.h"

void TConfigCommands::UpdateLoopOffsets() {}
void TConfigCommands::RefreshLoopCaptions() {}
