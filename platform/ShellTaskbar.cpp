/*
 * Answers with a constant, so the result never depends on the desktop.
 */
#include "platform/ShellTaskbar.h"

bool IsTaskbarPresent()
{
    return true;
}
