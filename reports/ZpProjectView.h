#pragma once
// The panel tables of the open project read once, each child indexed under its parent, for the
// exports that walk the whole project: the walk goes straight to its records, and the tables'
// cursors stay where they were.
#include <array>
#include <cstdint>
#include <vector>

#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"

class TNetwork;

// The tables read once, with each child indexed under its parent, so that the walk and every
// member lookup go straight to their records.
struct TProjectView {
    std::vector<RNodeRec> Panels;        // by record number
    std::vector<int> LivePanels;         // record numbers, in record order
    std::vector<RLoopRec> Loops;
    std::vector<std::vector<int>> LoopsOfPanel;
    std::vector<std::vector<int>> DevicesOfLoop;
    std::vector<RLocalIORec> LocalIO;
    std::vector<std::vector<int>> LocalIOOfPanel;
    std::vector<RIOModuleRec> Modules;
    std::vector<std::vector<int>> ModulesOfPanel;
    std::vector<RIOChannelRec> Channels;
    std::vector<std::array<int, 17>> ChannelOfModule;  // channel record by number 1 to 16, -1 none
    const TDevice* Devices = nullptr;
    const TSubDevice* Subs = nullptr;

    bool PanelLive(int n) const { return n >= 0 && n < int(Panels.size()) && Panels[size_t(n)].Deleted == 0; }
    bool LoopLive(int n) const
    {
        return n >= 0 && n < int(Loops.size()) && Loops[size_t(n)].Deleted == 0 && PanelLive(Loops[size_t(n)].NodeKey);
    }
    bool DeviceLive(int n) const
    {
        return Devices && n >= 0 && n < Devices->FCount && Devices->At(n).Deleted == 0 && LoopLive(Devices->At(n).LoopKey);
    }
    bool SubLive(int64_t n) const
    {
        return Subs && n >= 0 && n < Subs->FCount && Subs->At(int(n)).Deleted == 0 && DeviceLive(Subs->At(int(n)).DeviceKey);
    }
    bool ModuleLive(int n) const
    {
        return n >= 0 && n < int(Modules.size()) && Modules[size_t(n)].Deleted == 0
               && PanelLive(Modules[size_t(n)].NodeKey);
    }
    bool ChannelLive(int64_t n) const
    {
        return n >= 0 && n < int64_t(Channels.size()) && ModuleLive(Channels[size_t(n)].ModuleKey);
    }
    // The live sub-device of a device at that sub-address, -1 when there is none. A device keeps
    // sub-address k in the record k after its first (the open sets right any that does not), so
    // this is one look and no index of the hundreds of thousands of points is made.
    int SubAt(int deviceRecNo, int subAddress) const
    {
        if (!Devices || !Subs || deviceRecNo < 0 || deviceRecNo >= Devices->FCount || subAddress < 0)
            return -1;
        const int32_t first = Devices->At(deviceRecNo).FirstSubDevice;
        const int64_t n = int64_t(first) + subAddress;
        if (first < 0 || n >= Subs->FCount)
            return -1;
        const RSubDeviceRec& s = Subs->At(int(n));
        return s.DeviceKey == deviceRecNo && s.SubAddress == subAddress && s.Deleted == 0 ? int(n) : -1;
    }
    bool LocalIOLive(int64_t n) const
    {
        return n >= 0 && n < int64_t(LocalIO.size()) && PanelLive(LocalIO[size_t(n)].NodeKey);
    }
};

// With `onlyPanel`, for the files of one panel's loops: that panel's loops and devices alone are
// indexed (the lists of the others stay empty), and local I/O, modules and channels are not read.
TProjectView ProjectViewOf(TNetwork& network, int onlyPanel = -1);
// The panels and their modules alone, for what needs no more.
TProjectView PanelsAndModulesOf(TNetwork& network);
