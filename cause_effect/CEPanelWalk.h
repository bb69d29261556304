#pragma once
// The walk over the open project that fills a wizard's lists: every live panel in record order, its
// panel I/O points, its I/O modules' channels, its loops and the points of each loop device, with
// the progress window telling which part is being read. Each wizard decides which list a point
// goes to; the walk only hands the records over.
#include <functional>

#include <QApplication>
#include <QString>

#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNodeRec.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"

class TNetwork;

// How the progress window names the part of a panel being read: each wizard words it its own way.
enum class TWalkTexts {
    Plain,           // "Plant Panel I/O...", "Plant Relays...", "Plant Loop 2..."
    Numbered,        // "3 Plant Panel I/O", "Plant Relays...", "3 Plant Loop 2...": the panel's record number + 1 first
    NumberedJoined,  // as Numbered, with no blank before "Panel I/O"
    NumberedCut,     // as Numbered, the module's text cut to the window's 34 characters
    Silent,          // the progress window keeps what the caller put there
};

struct TPanelWalk {
    TWalkTexts Texts = TWalkTexts::Plain;
    std::function<void(const RNodeRec& panel, const RLocalIORec& point)> LocalIO;
    std::function<void(const RNodeRec& panel, const RIOModuleRec& module, const RIOChannelRec& channel)> Channel;
    // Every loop of the panel, with devices or without.
    std::function<void(const RNodeRec& panel, const RLoopRec& loop)> Loop;
    // Sub-address `sub` of a live device on a loop that has devices.
    std::function<void(const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub,
                       const RSubDeviceRec& point, const RDeviceTemplateV2& type)>
        Point;
};

// Walks the project; false (and nothing visited) when it has no live panel. The handlers must not
// move the cursors of the panel, module, channel, loop or device tables.
bool WalkPanels(TNetwork& net, const TPanelWalk& walk);

// The progress window while the zone rows are added: the current panel's name, " Zones...", and
// the range 1 to `zones`; `numbered` puts the panel's record number + 1 first and runs "Zones..."
// on after the name. Nothing happens when the program has no progress window.
void ShowZoneProgress(TNetwork& net, int zones, bool numbered = false);
// The progress window with `message` and the range 1 to `max`.
void ShowFillProgress(const QString& message, int max);
void SetFillProgress(int position);
void HideFillProgress();

// "07 - Plant": the panel's node number in two digits, then its name.
QString PanelCaption(const RNodeRec& panel);
// The loop number users see: counted from 1, after the panel's loop offset.
int DisplayedLoopNumber(const RNodeRec& panel, const RLoopRec& loop);
// "005.01": a device address in three digits and the sub-address in two.
QString PointAddressText(int address, int sub);
// "Zone 007".
QString ZoneCaption(int zone);

// The hourglass pointer while a list is filled or ticked.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
