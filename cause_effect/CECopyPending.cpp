/*
 * Gives these copy commands bodies that ignore the record number and return false, and the New
 * commands without parameters bodies that do nothing.
 */
#include "cause_effect/ZpCECommands.h"

// Placeholders until the copy and New commands exist.
bool TCauseEffectCommands::CopyActionCE(int) { return false; }
bool TCauseEffectCommands::CopyDisableCE(int) { return false; }
bool TCauseEffectCommands::CopyTestCE(int) { return false; }
bool TCauseEffectCommands::CopyModeCE(int) { return false; }
bool TCauseEffectCommands::CopyGroupCE(int) { return false; }
void TCauseEffectCommands::NewAction() {}
void TCauseEffectCommands::NewDisablement() {}
void TCauseEffectCommands::NewTestMode() {}
