#pragma once
// The small helpers the point settings editor's source files share; the device-type sets its
// rules are written in are the catalogue's (model/DeviceKinds.h).
#include "model/DeviceKinds.h"

class QComboBox;

// The word value of a point that takes part in its zone's disablement (0: it does not).
inline constexpr int kZoneDisablementIncluded = 255;

// Chooses entry `index` of a list from code (no handler runs); an index the list lacks chooses none.
void SelectEntry(QComboBox* combo, int index);
