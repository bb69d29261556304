#pragma once
// The panel tables of the open project read once, each child indexed under its parent, for the
// exports that walk the whole project: the walk goes straight to its records, and the tables'
// cursors stay where they were.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"

class TNetwork;

// Lists of record numbers under each parent record, held in one array: a project at the limits has
// hundreds of thousands of parents, and a list apiece would cost an allocation each.
class TChildLists {
public:
    // `parentOf(n)` for each child n from 0 below `children`: its parent's number, or -1 for none.
    template <typename ParentOf>
    void Build(int parents, int children, ParentOf parentOf)
    {
        m_starts.assign(size_t(parents) + 1, 0);
        for (int n = 0; n < children; ++n)
            if (const int p = parentOf(n); p >= 0)
                ++m_starts[size_t(p) + 1];
        for (size_t p = 1; p < m_starts.size(); ++p)
            m_starts[p] += m_starts[p - 1];
        m_children.resize(size_t(m_starts.back()));
        std::vector<int> next(m_starts.begin(), m_starts.end() - 1);
        for (int n = 0; n < children; ++n)
            if (const int p = parentOf(n); p >= 0)
                m_children[size_t(next[size_t(p)]++)] = n;
    }
    std::span<const int> operator[](size_t parent) const
    {
        return std::span<const int>(m_children).subspan(size_t(m_starts[parent]),
                                                        size_t(m_starts[parent + 1] - m_starts[parent]));
    }
    size_t size() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }

private:
    std::vector<int> m_starts;
    std::vector<int> m_children;
};

// The tables read once, with each child indexed under its parent, so that the walk and every
// member lookup go straight to their records.
struct TProjectView {
    std::vector<RNodeRec> Panels;        // by record number
    std::vector<int> LivePanels;         // record numbers, in record order
    std::vector<RLoopRec> Loops;
    std::vector<std::vector<int>> LoopsOfPanel;
    std::vector<std::vector<int>> DevicesOfLoop;
    TChildLists SubsOfDevice;  // live sub-devices, record order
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
    // The live sub-device of a device at that sub-address, -1 when there is none.
    int SubAt(int deviceRecNo, int subAddress) const;
    bool LocalIOLive(int64_t n) const
    {
        return n >= 0 && n < int64_t(LocalIO.size()) && PanelLive(LocalIO[size_t(n)].NodeKey);
    }
};

// Without `subDevices` the sub-devices are left unindexed (SubsOfDevice empty), for the files that
// list devices only: indexing them is most of the view's cost on a large project.
TProjectView ProjectViewOf(TNetwork& network, bool subDevices = true);
