// The bridge between the project and the quick loop grid: which panel, the grid filled from its
// loop devices, and the grid's zones and location texts written back into their points.
#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QSignalBlocker>

#include "editors/ZpQConf.h"
#include "editors/ZpSelNode.h"
#include "model/DeviceKinds.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/unBaseConsts.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"

namespace {
// A point's location, as its record holds it.
constexpr qsizetype kLocationChars = qsizetype(sizeof(RSubDeviceRec::Location.Data));

// The grid has four loop tabs.
constexpr int kGridLoops = 4;

// The panel's live loops by loop number (record order among equal numbers), so that the fill and
// the store agree on which tab is which loop whatever order the loops were added in.
std::vector<int> LoopsInNumberOrder(TLoop& loops, int panelRecNo)
{
    std::vector<std::pair<int, int>> found;  // loop number, record
    for (bool ok = loops.FindFirstOfNode(panelRecNo); ok; ok = loops.FindNextOfNode(panelRecNo))
        found.emplace_back(loops.FRecord.LoopNumber, loops.FRecNo);
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> records;
    for (const auto& [number, recNo] : found)
        records.push_back(recNo);
    if (records.size() > size_t(kGridLoops))
        records.resize(kGridLoops);
    return records;
}

// Devices at or above this address (the base sounders of 'A' and 'U' loops) have no rows.
int AddressBound(char protocol)
{
    const int highest = TLoop::MaxAddressOf(protocol);
    return (highest > 0 ? highest : TLoop::MaxAddressOf('H')) + 1;
}

// The host's last point's zone and text onto each point of its base sounder; the host is the
// current device again after.
void FollowHostOnBaseSounder(TDevice& devices, const RDeviceRec& host)
{
    TSubDevice& subs = *devices.FSubDevices;
    const int last = SubAddressCountOf(host.DeviceType) - 1;
    if (last < 0 || !subs.GotoRecord(host.FirstSubDevice + last))
        return;
    const QString text = subs.FRecord.Location.str();
    const uint16_t zone = subs.FRecord.Zone;
    if (devices.GotoRecord(host.BaseSounderRecNo) && IsBaseSounderTypeEx(devices.FRecord.DeviceType, true)) {
        const RDeviceRec base = devices.FRecord;
        for (int s = 0; s < SubAddressCountOf(base.DeviceType); ++s) {
            if (!subs.GotoRecord(base.FirstSubDevice + s))
                break;
            subs.FRecord.Location = text;
            subs.FRecord.Zone = zone;
            subs.Post();
        }
    }
    // The walk of the loop goes on from the host.
    devices.GotoRaw(host.RecNo);
}

QString PanelChoiceText(const RNodeRec& panel)
{
    return QString::asprintf("%.2d", int(panel.NodeNumber)) + QStringLiteral(" - ") + panel.Name.str();
}

}  // namespace

void TConfigCommands::actQuickConfigExecute()
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    const TItemSelection item = SelectedItem();
    int panel = item.Number;
    if (!KeyIs(item.Key, 'B')) {
        if (net.NodeCount() < 2) {
            // The project's one panel, whatever is selected.
            if (!nodes.First())
                return;
            panel = nodes.FRecNo;
        } else {
            TfrmSelNode& picker = formOf(frmSelNode, m_context);
            picker.FillPanels(net, false);
            if (m_context.ShowForm(&picker) == mrCancel)
                return;
            panel = picker.SelectedPanel();
        }
    }
    if (!nodes.GotoRecord(panel) || !nodes.FLoops->FindFirstOfNode(panel))
        return;

    TfrmQConf& grid = formOf(frmQConf, m_context);
    {
        const QSignalBlocker quiet(grid.cmbPanel);
        grid.cmbPanel->clear();
        for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo)) {
            const char protocol = nodes.FRecord.Protocol;
            if (protocol != 'A' && protocol != 'H' && protocol != 'U')
                continue;
            grid.cmbPanel->addItem(PanelChoiceText(nodes.FRecord));
            if (nodes.FRecNo == panel)
                grid.cmbPanel->setCurrentIndex(grid.cmbPanel->count() - 1);
        }
    }
    grid.OnPanelChange = [this](int nodeNumber) { SwitchQuickConfigPanel(nodeNumber); };
    nodes.GotoRecord(panel);
    RunQuickConfig();
}

void TConfigCommands::RunQuickConfig()
{
    TfrmQConf& grid = formOf(frmQConf, m_context);
    grid.ClearGrids();
    FillQuickConfig(m_context.Network().FNodes->FRecord.NodeNumber);
    m_context.ShowForm(&grid);
    if (grid.IsModified())
        StoreQuickConfig(true);
}

void TConfigCommands::SwitchQuickConfigPanel(int nodeNumber)
{
    TfrmQConf& grid = formOf(frmQConf, m_context);
    StoreQuickConfig(true);
    // The grid shows the rows itself once they are in.
    grid.ClearGrids();
    FillQuickConfig(nodeNumber);
}

void TConfigCommands::FillQuickConfig(int nodeNumber)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    TfrmQConf& grid = formOf(frmQConf, m_context);
    FQuickConfigPanel = -1;
    if (!nodes.GotoRecord(nodes.RecNoOfNode(nodeNumber)))
        return;
    // The store goes back to this panel, whatever is current by then.
    FQuickConfigPanel = nodes.FRecNo;
    const RNodeRec panel = nodes.FRecord;
    grid.SetPanel(panel.Name.str(), panel.LoopCount);
    const int bound = AddressBound(panel.Protocol);

    RDeviceTemplateV2 tmpl;
    int tmplType = -1;
    QString kindNames[8];
    for (int kind = 0; kind < 8; ++kind)
        GetDeviceKindName(kind, kindNames[kind]);
    int tab = 0;
    for (const int loopRecNo : LoopsInNumberOrder(loops, FQuickConfigPanel)) {
        loops.GotoRecord(loopRecNo);
        const int loopNumber = loops.FRecord.LoopNumber;
        for (bool found = devices.FindFirstOfLoop(loopRecNo); found; found = devices.FindNextOfLoop(loopRecNo)) {
            const RDeviceRec& device = devices.FRecord;
            if (device.Address >= bound)
                continue;
            if (device.DeviceType != tmplType) {
                tmplType = device.DeviceType;
                GetDeviceTemplate(tmplType, tmpl);
            }
            const int count = device.DeviceType == DeviceType::AddressableStatusUnit ? 1 : tmpl.SubAddressCount;
            for (int s = 0; s < count; ++s) {
                if (!subs.GotoRecord(device.FirstSubDevice + s))
                    break;
                const RSubDeviceRec& point = subs.FRecord;
                QString kindName;
                if (point.Kind < 8)
                    kindName = kindNames[point.Kind];
                else
                    GetDeviceKindName(point.Kind, kindName);
                grid.AddLoopDevice(tab, device.Address, point.SubAddress, point.Zone, tmpl.LongName, kindName,
                                   point.Location.str(), point.RecNo);
            }
        }
        grid.SetLoopTabCaption(tab, QStringLiteral("Loop ") + QString::number(loopNumber + panel.LoopOffset + 1));
        ++tab;
    }
}

void TConfigCommands::StoreQuickConfig(bool)
{
    // Without a grid there is nothing to store (a run whose grid was never opened).
    if (!frmQConf || !frmQConf->IsModified() || FQuickConfigPanel < 0)
        return;
    TfrmQConf& grid = *frmQConf;
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!nodes.GotoRecord(FQuickConfigPanel))
        return;
    const int panelRecNo = FQuickConfigPanel;
    const auto write = [&] {
        int tab = 0;
        for (const int loopRecNo : LoopsInNumberOrder(loops, panelRecNo)) {
            for (bool found = devices.FindFirstOfLoop(loopRecNo); found;
                 found = devices.FindNextOfLoop(loopRecNo)) {
                const RDeviceRec device = devices.FRecord;
                const int count = SubAddressCountOf(device.DeviceType);
                if (!IsBaseSounderTypeEx(device.DeviceType, true)) {
                    for (int s = 0; s < count; ++s) {
                        if (!subs.GotoRecord(device.FirstSubDevice + s))
                            break;
                        // Points without a row (a status unit's others, a device past the
                        // address bound) keep what they hold.
                        const RLoopDevice* row = grid.StoredRow(tab, subs.FRecord.RecNo);
                        if (!row)
                            continue;
                        subs.FRecord.Zone = uint16_t(grid.StoredZone(*row));
                        if (row->LocationText.size() > kLocationChars)
                            subs.FRecord.Location = row->LocationText.left(kLocationChars);
                        else
                            subs.FRecord.Location = row->LocationText;
                        subs.Post();
                    }
                }
                if (device.HasBaseSounder)
                    FollowHostOnBaseSounder(devices, device);
            }
            ++tab;
        }
    };
    m_context.EndEdit({.Steps = {TEditStep::Stamp, TEditStep::Modified, TEditStep::Write, TEditStep::List},
                       .Panel = panelRecNo,
                       .Write = write});
}
