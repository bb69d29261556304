#pragma once
// Two projects compared on what the panels hold of them: the project a configuration was sent
// from, and the project it was read back into. Panels are matched by node number, loops by
// number, devices and I/O modules by address, local points by their index, cause-and-effect
// entries by name; an entry's members are compared as sets of what they name on the panels
// (panel, loop, address and sub-address; module and channel; local point; zone), since record
// numbers differ between the two projects. Fields a panel does not hold are left out.
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

#include <QStringList>

#include "comms/ZpPCRecords.h"

class TNetwork;

// One line for every field that differs: where it is, the field's name, then the value sent and
// the value read. Empty when the projects agree on all that the panels `nodes` hold at the
// comms version `version`. The tables' cursors may be left anywhere.
QStringList PanelHeldDifferences(TNetwork& sent, TNetwork& read, const std::vector<int>& nodes,
                                 TCommsVersion version);

// What a record pair is compared in, for the conditions of the fields not held: the comms
// version, the types of the device or module that owns the record (-1 for other records), and of
// an array the element compared (-1 for other fields).
struct TPairContext {
    TCommsVersion Version;
    int SentDeviceType = -1;
    int ReadDeviceType = -1;
    int ModuleType = -1;
    int Element = -1;
};

// A field of one record type that the panels do not hold, with the reason; When, where given,
// narrows it to the record pairs it holds for.
struct TUnheldField {
    std::type_index Record;
    QString Field;
    QString Reason;
    std::function<bool(const void* sent, const void* read, const TPairContext&)> When;
};

template <class Rec>
TUnheldField Unheld(const char* field, const char* reason,
                    std::function<bool(const Rec& sent, const Rec& read, const TPairContext&)> when = {})
{
    TUnheldField u{typeid(Rec), QString::fromLatin1(field), QString::fromLatin1(reason), {}};
    if (when)
        u.When = [when](const void* s, const void* r, const TPairContext& c) {
            return when(*static_cast<const Rec*>(s), *static_cast<const Rec*>(r), c);
        };
    return u;
}

// The strict comparison: each record the panels hold, and each record an entry is, byte for byte,
// but the fields `unheld` names; record numbers are compared by what they name and member lists
// as sets of what they name. A name in `unheld` that no field has is a difference too.
QStringList PanelHeldDifferences(TNetwork& sent, TNetwork& read, const std::vector<int>& nodes,
                                 TCommsVersion version, const std::vector<TUnheldField>& unheld);

// The same for a site whose panels answer at versions of their own: each panel's records at the
// version of that panel (`versions`, by node number; its keys are the panels compared), the
// cause-and-effect entries, which every panel holds, at `entries`.
QStringList PanelHeldDifferences(TNetwork& sent, TNetwork& read, const std::map<int, TCommsVersion>& versions,
                                 TCommsVersion entries, const std::vector<TUnheldField>& unheld);
