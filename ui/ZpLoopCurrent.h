#pragma once
// The loop sounder current budget and the radio device count of a loop: the figures the list
// beside the tree shows on a panel's loop rows.
#include <vector>

#include <QString>

#include "model/WNetNode.h"

class TNetwork;
struct RLoopRec;

// Alarm current in mA of one sounder of the type at that volume (0 dB: the current panel's
// default volume); 0 when the current panel's default volume is 0 or the volume has no figure.
float SounderCurrentForVolume(const TNetwork& net, int volume, int deviceType);

// The sounder current of the loop table's current record, which the caller has positioned on
// `loopRecNo`. Recomputed over the loop's sounders and stored in the loop record when the stored
// figure is 0 or `recompute` is set; a loop without devices stores 0.
float LoopSounderCurrent(TNetwork& net, int loopRecNo, bool recompute);
// The same figure over the loop's live devices as the caller's index holds them (record numbers
// in record order), without a pass over the device table; the device cursor does not move. A
// number that is not a live device of the loop is passed over.
float LoopSounderCurrent(TNetwork& net, int loopRecNo, const std::vector<int>& loopDevices, bool recompute);
// True when LoopSounderCurrent sums the loop's devices for the loop record as it stands: the
// stored figure is 0 or `recompute` is set, and the loop counts devices. Otherwise it gives the
// stored figure back (0 for a loop without devices) and reads no device.
bool LoopSounderCurrentReadsDevices(const RLoopRec& loop, bool recompute);

// The current as a percentage of the loop budget: 390 mA, 180 mA in a single-panel project.
float LoopCurrentPercent(float milliamps);

// n + " Radio Devices Installed" for a loop with devices; empty when the panel or the loop cannot
// be read or the loop has no device.
void RadioDevicesText(TNetwork& net, int panelRecNo, int loopRecNo, QString& text);

// Stores the recount of the sounder current of the current device's loop and gives it back; run
// after a sounder was added to the loop or taken off it, so that the stored figure never depends
// on the order of earlier adds and deletes. The cursors stay where they were.
float AdjustLoopSounderCurrent(TNetwork& net);

// The highest free-standing device address of a loop of the protocol letter: 'A' 126, 'H' 127,
// 'U' 240, 128 for any other letter.
int HighestLoopAddress(char protocol);

// The radio gates asked before a device of `type` is added to the loop: CheckRadioAddU in a
// project that uses loop protocol 'U', CheckRadioAddA otherwise. False refuses the add; each
// shows its own message where it has one. The cursors stay where they were.
bool CheckRadioAddU(TNetwork& net, TPanelRecNo panel, TLoopRecNo loop, TDeviceType type);
bool CheckRadioAddA(TNetwork& net, TPanelRecNo panel, TLoopRecNo loop, TDeviceType type);
// Whether the current device, of `type`, may be deleted: a Radio Vidadave Master only while the
// masters left serve every radio device of the loop (32 each). Tells the user when not.
bool CanDeleteVidadaveMaster(TNetwork& net, TPanelRecNo panel, TLoopRecNo loop, TDeviceType type);
// The same answer without a word to the user.
bool VidadaveMasterDeletable(TNetwork& net, TPanelRecNo panel, TLoopRecNo loop, TDeviceType type);
