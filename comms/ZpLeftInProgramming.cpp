/*
 * Stores one change time a node number; a later Note for the same node replaces the earlier one,
 * and each call opens and closes the key itself.
 */
#include "comms/ZpLeftInProgramming.h"

#include "platform/Registry.h"

namespace LeftInProgramming {
namespace {
QString valueName(int node) { return QString::number(node); }
}  // namespace

QString Key() { return QStringLiteral("Software\\Dorvant\\Zaphor\\Settings\\LeftInProgramming"); }

void Note(int node, double changeTime)
{
    TRegistry reg;
    if (!reg.OpenKey(Key(), true))
        return;
    reg.WriteFloat(valueName(node), changeTime);
    reg.CloseKey();
}

void Forget(int node)
{
    TRegistry reg;
    if (!reg.OpenKey(Key(), false))
        return;
    if (reg.ValueExists(valueName(node)))
        reg.DeleteValue(valueName(node));
    reg.CloseKey();
}

bool Holds(int node, double changeTime)
{
    TRegistry reg;
    if (!reg.OpenKey(Key(), false))
        return false;
    bool ok = false;
    const double kept = reg.ReadFloat(valueName(node), 0, &ok);
    reg.CloseKey();
    // Without ok, a change time of 0 would match the default of a missing value.
    return ok && kept == changeTime;
}
}  // namespace LeftInProgramming
