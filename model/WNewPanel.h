#pragma once
// What a new panel is given: the node numbers still free and its default name. The panel-adding
// commands and the panel editors share them.
#include <QString>
#include <QStringList>

class TNetwork;

// "1".."64" without the node number of any live panel; panel `panelRecNo` is current again after.
QStringList FreePanelNumbers(TNetwork& net, int panelRecNo);
// The node numbers of the live panels, ascending by number; the panel cursor is left where the
// walk ends.
QStringList PanelNumberList(TNetwork& net);
// The name a new panel gets by its protocol letter; `variant` gives the AS form ("Maviro AS").
QString DefaultPanelName(char protocol, bool variant = false);
