// Stand-ins until the other branch lands; the lead deletes this file on merge.
#include "ruzuroda/ZpConfigCommands.h"

void TConfigCommands::DeleteDeviceItem(const TItemSelection&) {}
void TConfigCommands::DeleteIOModuleItem(const TItemSelection&) {}
void TConfigCommands::UpdateLoopOffsets() {}
void TConfigCommands::RefreshLoopCaptions() {}
