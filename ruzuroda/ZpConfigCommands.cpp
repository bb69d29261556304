#include "ruzuroda/ZpConfigCommands.h"

#include "shell/ZpMainContext.h"

// Placeholders until the creation and editing commands exist.
void TConfigCommands::actNewPanelExecute() {}
void TConfigCommands::actNewIOModuleExecute() {}
void TConfigCommands::actNewRepeaterExecute() {}
void TConfigCommands::actNewDeviceExecute() {}
void TConfigCommands::actDeleteExecute() {}
void TConfigCommands::DeleteSelectedDevice() {}
void TConfigCommands::DeleteSelectedIOModule() {}
// Placeholder until the add bar exists: the family's devices are not listed.
void TConfigCommands::cmdlstDiscoClick() {}
// Placeholder until the quick loop grid exists.
void TConfigCommands::StoreQuickConfig(bool) {}
