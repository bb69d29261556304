/*
 * Copies the panel, loop, local I/O, module and channel tables into vectors whose index is the
 * record number, then lists live children under their parents. Parents are read before children,
 * because a child counts as live only if its parent does. Devices and sub-devices are not copied:
 * the view points into the network's own tables, so it must not outlive them.
 */
#include "reports/ZpProjectView.h"

#include <cstring>

#include "model/WNetwork.h"

namespace {

// A null or closed table leaves `out` empty, so the live checks then find no record in it.
template <typename Table, typename Rec>
void readAll(Table* table, std::vector<Rec>& out)
{
    out.clear();
    if (!table || !table->IsOpen())
        return;
    out.resize(size_t(table->RecordCount()));
    if (table->FFile.ReadRecords(qint64(out.size()), out.data()))
        return;
    // Record by record, so that one unreadable record costs only itself.
    for (int n = 0; n < int(out.size()); ++n)
        if (!table->ReadRecord(n, out[size_t(n)]))
            std::memset(static_cast<void*>(&out[size_t(n)]), 0xFF, sizeof(Rec));  // unreadable: deleted
}

// The panels, each live one listed.
bool readPanels(TNetwork& network, TProjectView& v)
{
    TNetNode* nodes = network.FNodes.get();
    if (!nodes)
        return false;
    readAll(nodes, v.Panels);
    for (int n = 0; n < int(v.Panels.size()); ++n)
        if (v.PanelLive(n))
            v.LivePanels.push_back(n);
    v.LoopsOfPanel.resize(v.Panels.size());
    v.LocalIOOfPanel.resize(v.Panels.size());
    v.ModulesOfPanel.resize(v.Panels.size());
    return true;
}

// Needs readPanels first: ModuleLive looks up the panel, and that same check keeps NodeKey within
// ModulesOfPanel.
void readModules(TNetNode& nodes, TProjectView& v)
{
    readAll(nodes.FIOModules.get(), v.Modules);
    for (int n = 0; n < int(v.Modules.size()); ++n)
        if (v.ModuleLive(n))
            v.ModulesOfPanel[v.Modules[size_t(n)].NodeKey].push_back(n);
}

}  // namespace

TProjectView ProjectViewOf(TNetwork& network, int onlyPanel)
{
    TProjectView v;
    if (!readPanels(network, v))
        return v;
    TNetNode* nodes = network.FNodes.get();
    const auto wanted = [onlyPanel](int panel) { return onlyPanel < 0 || panel == onlyPanel; };

    // Every loop is read even for one panel, since a device's LoopKey is a record number in the
    // whole table; only the indexing is narrowed.
    readAll(nodes->FLoops.get(), v.Loops);
    for (int n = 0; n < int(v.Loops.size()); ++n)
        if (v.LoopLive(n) && wanted(v.Loops[size_t(n)].NodeKey))
            v.LoopsOfPanel[v.Loops[size_t(n)].NodeKey].push_back(n);
    v.DevicesOfLoop.resize(v.Loops.size());
    if (nodes->FLoops && nodes->FLoops->FDevices) {
        v.Devices = nodes->FLoops->FDevices.get();
        v.Subs = v.Devices->FSubDevices.get();
    }
    if (v.Devices)
        for (int n = 0; n < v.Devices->FCount; ++n)
            if (v.DeviceLive(n) && wanted(v.Loops[v.Devices->At(n).LoopKey].NodeKey))
                v.DevicesOfLoop[v.Devices->At(n).LoopKey].push_back(n);
    if (onlyPanel >= 0)
        return v;

    readAll(nodes->FLocalIO.get(), v.LocalIO);
    for (int n = 0; n < int(v.LocalIO.size()); ++n)
        if (v.LocalIOLive(n))
            v.LocalIOOfPanel[v.LocalIO[size_t(n)].NodeKey].push_back(n);

    readModules(*nodes, v);
    v.ChannelOfModule.assign(v.Modules.size(), {});
    for (auto& byNumber : v.ChannelOfModule)
        byNumber.fill(-1);
    if (nodes->FIOModules)
        readAll(nodes->FIOModules->FChannels.get(), v.Channels);
    // The first live record keeps a number: if records 5 and 9 are both channel 3 of module 2,
    // [2][3] stays 5. Slot 0 stays -1.
    for (int n = 0; n < int(v.Channels.size()); ++n) {
        const RIOChannelRec& c = v.Channels[size_t(n)];
        if (v.ChannelLive(n) && c.Number >= 1 && c.Number <= 16 && v.ChannelOfModule[c.ModuleKey][c.Number] < 0)
            v.ChannelOfModule[c.ModuleKey][c.Number] = n;
    }
    return v;
}

// Loops, devices, local I/O and channels stay empty here, so their live checks return false.
TProjectView PanelsAndModulesOf(TNetwork& network)
{
    TProjectView v;
    if (readPanels(network, v))
        readModules(*network.FNodes, v);
    return v;
}
