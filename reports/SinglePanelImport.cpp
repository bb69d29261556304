#include "reports/SinglePanelImport.h"

#include <algorithm>
#include <iterator>

#include "model/SinglePanelApply.h"
#include "reports/SinglePanelFile.h"

namespace {
using B = TSinglePanelBounds;

TSinglePanelConfig DescriptionOf(const TSinglePanelFile& f)
{
    TSinglePanelConfig out;
    out.Protocol = f.Protocol;
    out.Text = f.PanelText;
    out.AccessCode = f.AccessCode;
    out.IntrinsicallySafe = f.IntrinsicallySafe ? 1 : 0;
    out.DelayStep = f.DelayStep;
    out.SoundersDelayed = f.SoundersDelayed ? 1 : 0;
    for (int minutes : f.Times)
        out.Times.push_back({minutes / 60, minutes % 60});
    out.RingMode = f.RingMode;
    out.DefaultVolume = f.DefaultVolume;
    for (int n = 0; n < B::Zones; ++n)
        out.Repeaters[n] = {f.Zones[size_t(n)].Repeater, f.Zones[size_t(n)].Name};
    for (int n = 0; n < B::Points; ++n)
        out.PanelPoints[n] = {f.Points[size_t(n)].Zone, f.Points[size_t(n)].Line, QString()};
    for (const TSinglePanelDevice& d : f.Devices) {
        TSinglePanelConfig::TDevice device{d.Address, d.Type, -1, -1, {}};
        for (const TSinglePanelSubAddress& sub : d.SubAddresses)
            device.Points.push_back({sub.Zone, sub.Line, QString(), {}, sub.AttachedAddress});
        // A sounder's volume is its own; any other device's is its base sounder's.
        if (d.Type == B::SounderType && !device.Points.empty())
            device.Points.front().Volume = d.Volume;
        out.Devices.push_back(std::move(device));
        if (d.BaseSounderAddress >= 0)
            out.BaseSounders.push_back({d.BaseSounderAddress, d.Address, std::nullopt, d.Volume, QString()});
    }
    // A file's entry counts its members as it lists them.
    const auto entry = [](const TSinglePanelEntry& e) {
        return TSinglePanelConfig::TEntry{e.Code, int(e.Inputs.size()), int(e.Outputs.size()), e.Name, e.Inputs,
                                          e.Outputs};
    };
    std::ranges::transform(f.Actions, std::back_inserter(out.Actions), entry);
    std::ranges::transform(f.Disablements, std::back_inserter(out.Disablements), entry);
    return out;
}
}  // namespace

bool ApplySinglePanelFile(TNetwork& network, const TSinglePanelFile& file)
{
    // A file's lines are read whole, its members start at slot 0 and each base sounder follows its
    // host, as the file lists them.
    return ApplySinglePanelConfig(network, DescriptionOf(file), TSinglePanelApplyOptions{});
}
