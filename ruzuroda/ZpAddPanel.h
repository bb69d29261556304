#pragma once
// What the panel-adding commands share with the panel editor's callers: the node numbers still
// free and the default name of a new panel.
#include <QString>
#include <QStringList>

class TNetwork;

// "1".."64" without the node number of any live panel; panel `panelRecNo` is current again after.
QStringList FreePanelNumbers(TNetwork& net, int panelRecNo);
// The name a new panel gets by its protocol letter; `variant` gives the AS form ("Maviro AS").
QString DefaultPanelName(char protocol, bool variant = false);
