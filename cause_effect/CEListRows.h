#pragma once
// The texts the group and area wizards show in their rows: the laid-out caption of a loop point
// under its one-column header, a channel's number as its module type shows it, a module's name
// and a panel I/O point's name.
#include <QString>

#include "model/WDevice.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WNetNodeRec.h"

class QTreeWidget;
class TNetwork;

// The header of the first column of a loop list; the caption lays its four values out under it.
QString LoopPointHeader();
// "    01        Loop 1       005.00           02": panel, loop, address.sub-address and zone.
QString LoopPointCaption(const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub, int zone);
// "%.2d" of the number; none on a type 2 module, and a type 3 module's inputs 15 and 16 read 01 and 02.
QString ChannelNumberText(int moduleType, int number);
// "3 - Relays": the module's address and name.
QString ModuleCaption(const RIOModuleRec& module);
// The name of a panel I/O point of the type on the panel the panel table stands on.
QString LocalIOItemName(TNetwork& net, int lioType);
// Widens each column of the list to show its whole header; the first also leaves room for the
// check box before its caption.
void FitColumnsToHeaders(QTreeWidget* list);
