#include "reports/ZpProjectView.h"

#include <cstring>

#include "model/WNetwork.h"

namespace {

template <typename Table, typename Rec>
void readAll(Table* table, std::vector<Rec>& out)
{
    out.clear();
    if (!table || !table->IsOpen())
        return;
    out.resize(size_t(table->RecordCount()));
    for (int n = 0; n < int(out.size()); ++n)
        if (!table->ReadRecord(n, out[size_t(n)]))
            std::memset(static_cast<void*>(&out[size_t(n)]), 0xFF, sizeof(Rec));  // unreadable: deleted
}

}  // namespace

TProjectView ProjectViewOf(TNetwork& network, int onlyPanel)
{
    TProjectView v;
    TNetNode* nodes = network.FNodes.get();
    if (!nodes)
        return v;
    readAll(nodes, v.Panels);
    const auto wanted = [onlyPanel](int panel) { return onlyPanel < 0 || panel == onlyPanel; };
    for (int n = 0; n < int(v.Panels.size()); ++n)
        if (v.PanelLive(n))
            v.LivePanels.push_back(n);
    v.LoopsOfPanel.resize(v.Panels.size());
    v.LocalIOOfPanel.resize(v.Panels.size());
    v.ModulesOfPanel.resize(v.Panels.size());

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
        if (v.LocalIOLive(n) && wanted(v.LocalIO[size_t(n)].NodeKey))
            v.LocalIOOfPanel[v.LocalIO[size_t(n)].NodeKey].push_back(n);

    readAll(nodes->FIOModules.get(), v.Modules);
    for (int n = 0; n < int(v.Modules.size()); ++n)
        if (v.ModuleLive(n) && wanted(v.Modules[size_t(n)].NodeKey))
            v.ModulesOfPanel[v.Modules[size_t(n)].NodeKey].push_back(n);
    v.ChannelOfModule.assign(v.Modules.size(), {});
    for (auto& byNumber : v.ChannelOfModule)
        byNumber.fill(-1);
    if (nodes->FIOModules)
        readAll(nodes->FIOModules->FChannels.get(), v.Channels);
    for (int n = 0; n < int(v.Channels.size()); ++n) {
        const RIOChannelRec& c = v.Channels[size_t(n)];
        if (v.ChannelLive(n) && c.Number >= 1 && c.Number <= 16 && v.ChannelOfModule[c.ModuleKey][c.Number] < 0)
            v.ChannelOfModule[c.ModuleKey][c.Number] = n;
    }
    return v;
}

// Out of line on purpose: inlined into a walk, the compiler dropped the prefetch requests.
void PrefetchPoints(const TProjectView& v, int deviceRecNo)
{
    if (v.Devices && v.Subs && deviceRecNo >= 0 && deviceRecNo < v.Devices->FCount) {
        const int first = v.Devices->At(deviceRecNo).FirstSubDevice;
        if (first >= 0 && first < v.Subs->FCount) {
            // A record spans two lines of the cache: both are asked for.
            const char* record = reinterpret_cast<const char*>(&v.Subs->At(first));
            __builtin_prefetch(record);
            __builtin_prefetch(record + sizeof(RSubDeviceRec) - 1);
        }
    }
}
