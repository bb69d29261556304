#include "cause_effect/ZpCECommands.h"

#include "ui/ZpMainContext.h"

// Placeholders until the cause-and-effect wizards and summary exist.
void TCauseEffectCommands::actNewCEExecute() {}
void TCauseEffectCommands::RemoveDeviceFromAllCE(int, int) {}
