#pragma once
// Saving, automatic saving and the command-state update ask whether the desktop's task bar is
// there. A Linux desktop has no such window to look for, and the answer must not stop a save.
bool IsTaskbarPresent();
