// Deleting loop devices and I/O modules: Delete on one of them, the list window's Delete button
// after its where-used list, and Delete All Devices on Loop. Every path deletes a device through
// DeleteLoopDevice, and asks the same refusals before anything is changed.
#include <algorithm>
#include <cmath>
#include <memory>

#include <QPushButton>

#include "cause_effect/ZpCECommands.h"
#include "model/WDevice.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpStrings.h"
#include "ui/ZpWhereUsed.h"

namespace {

const QString kModeRowEnd = QStringLiteral(
    "The Device Cannot be completely deleted due to it being the last present in 1 or more Cause and Effects.");
constexpr uint8_t kDeleteModule = 0;
constexpr uint8_t kDeleteDevice = 1;

// The findings on the item's own points or channels: a sensor mode change whose range only covers
// a device names no member of it, and the range stays right without it.
QList<TWhereUsedFinding> MemberUses(IMainContext& context, const QString& key)
{
    QList<TWhereUsedFinding> uses = context.CauseEffect().FindUses(key);
    uses.removeIf([](const TWhereUsedFinding& f) { return f.Number < 0; });
    return uses;
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// ---- Loop devices ----

bool TConfigCommands::DeleteLoopDevice(int panelRecNo, int loopRecNo, int deviceRecNo)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!nodes.GotoRecord(panelRecNo) || !loops.GotoRecord(loopRecNo) || loops.FRecord.NodeKey != panelRecNo
        || !devices.GotoRecord(deviceRecNo) || devices.FRecord.LoopKey != loopRecNo)
        return false;
    const std::vector<int> points = subs.OwnedRecords(deviceRecNo, devices.FRecord.FirstSubDevice);
    if (nodes.DeleteDevice({panelRecNo}, {loopRecNo}, {deviceRecNo}) || devices.GotoRecord(deviceRecNo))
        return false;
    // The points go with their device: none may stay behind for a search or a send to find.
    for (const int point : points) {
        if (subs.GotoRecord(point)) {
            subs.FRecord.Deleted = 1;
            subs.Post();
        }
    }
    nodes.GotoRecord(panelRecNo);
    LoopSounderCurrent(net, loopRecNo, true);
    return true;
}

bool TConfigCommands::PlaceDevice(int deviceRecNo, TDevicePlace& at)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    if (!devices.GotoRecord(deviceRecNo) || !loops.GotoRecord(devices.FRecord.LoopKey)
        || !nodes.GotoRecord(loops.FRecord.NodeKey))
        return false;
    at.Panel = nodes.FRecNo;
    at.Loop = loops.FRecNo;
    at.Device = deviceRecNo;
    return true;
}

bool TConfigCommands::DeviceDeletionRefused(const TDevicePlace& at, bool master)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    const RDeviceRec device = loops.FDevices->FRecord;
    if (device.HasBaseSounder != 0) {
        m_context.Message(
            QStringLiteral("Can not delete device with base sounder attached delete base sounder and try again."),
            TMsgDlgType::mtWarning, mbOK);
        return true;
    }
    // A mode row names its ends by address, and no removal can take them out of it: said before
    // any list, so that the list's Delete never takes the device out of its entries in vain.
    if (net.FModes->DeviceInAnyMode(nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber, device.Address)) {
        m_context.Message(kModeRowEnd, TMsgDlgType::mtWarning, mbOK);
        return true;
    }
    return master && !CanDeleteVidadaveMaster(net, {at.Panel}, {at.Loop}, {device.DeviceType});
}

bool TConfigCommands::DeviceStillUsed(const TDevicePlace& at)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    const int address = loops.FDevices->FRecord.Address;
    const bool used = !MemberUses(m_context, MakeKey('D', at.Device)).isEmpty()
                      || net.FModes->DeviceInAnyMode(nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber, address);
    TDevicePlace again;
    PlaceDevice(at.Device, again);
    return used;
}

int TConfigCommands::HostOfBaseSounder(int loopRecNo, int baseRecNo)
{
    TDevice& devices = *m_context.Network().FNodes->FLoops->FDevices;
    for (int n = 0; n < devices.FCount; ++n) {
        const RDeviceRec& d = devices.At(n);
        if (d.Deleted == 0 && d.LoopKey == loopRecNo && d.HasBaseSounder != 0 && d.BaseSounderRecNo == baseRecNo)
            return n;
    }
    return -1;
}

void TConfigCommands::ForgetDeletedDevice(const TDevicePlace& at, int address, int host)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    if (host >= 0 && devices.GotoRecord(host)) {
        devices.FRecord.HasBaseSounder = 0;
        devices.Post();
    }
    if (!nodes.GotoRecord(at.Panel) || !loops.GotoRecord(at.Loop))
        return;
    const TDeviceItem placed{nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber + 1, address};
    const auto it = std::find(FBaseSounders.begin(), FBaseSounders.end(), placed);
    if (it != FBaseSounders.end())
        FBaseSounders.erase(it);
}

void TConfigCommands::DeleteDeviceItem(const TItemSelection& item)
{
    TNetwork& net = m_context.Network();
    ListWindow(m_context).SetDeleteKind(kDeleteDevice);
    TDevicePlace at;
    if (!PlaceDevice(item.Number, at) || DeviceDeletionRefused(at, false))
        return;
    const RDeviceRec device = net.FNodes->FLoops->FDevices->FRecord;
    const QList<TWhereUsedFinding> uses = MemberUses(m_context, MakeKey('D', at.Device));
    PlaceDevice(at.Device, at);
    const TPanelRecNo panelRec{at.Panel};
    const TLoopRecNo loopRec{at.Loop};
    const TDeviceType type{device.DeviceType};
    if (!uses.isEmpty()) {
        QStringList lines;
        bool inArea = false;
        for (const TWhereUsedFinding& f : uses) {
            inArea = inArea || KeyIs(f.Key, 'x');
            // The disablement's line has always been written without the blank.
            const QString dash = KeyIs(f.Key, 'F') ? QStringLiteral("- ") : QStringLiteral(" - ");
            lines << QStringLiteral("Address ") + QString::number(device.Address) + QStringLiteral(".")
                         + TwoDigits(f.Number) + dash + TWhereUsed::EntryLine(net, f.Key);
        }
        // A radio master that must stay is said after its list, which then offers no Delete: the
        // device would leave its entries for a deletion that cannot follow.
        const bool masterStays = !VidadaveMasterDeletable(net, panelRec, loopRec, type);
        ShowDeletionUses(kDeleteDevice,
                         QStringLiteral("Are you sure you want to permanently delete device which is used in the "
                                        "following Cause and Effects?:-"),
                         lines, inArea || masterStays);
        if (masterStays && PlaceDevice(at.Device, at))
            CanDeleteVidadaveMaster(net, panelRec, loopRec, type);
        return;
    }
    if (!CanDeleteVidadaveMaster(net, panelRec, loopRec, type))
        return;
    PlaceDevice(at.Device, at);
    RDeviceTemplateV2 t;
    GetDeviceTemplate(device.DeviceType, t);
    const RNodeRec& panel = net.FNodes->FRecord;
    const int loopNumber = net.FNodes->FLoops->FRecord.LoopNumber + panel.LoopOffset + 1;
    const QString text = QStringLiteral("Are you sure you want to permanently delete device\r") + t.LongName
                         + QStringLiteral("\rPanel= ") + panel.Name.str() + QStringLiteral("\rLoop= Loop ")
                         + QString::number(loopNumber) + QStringLiteral("\r")
                         + QStringLiteral("Address=  %1").arg(device.Address, 3, 10, QLatin1Char('0'));
    if (m_context.Message(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    FinishDeviceDeletion(item, at);
}

void TConfigCommands::DeleteSelectedDevice()
{
    const TItemSelection item = SelectedItem();
    TDevicePlace at;
    if (!KeyIs(item.Key, 'D') || !PlaceDevice(item.Number, at) || DeviceDeletionRefused(at))
        return;
    // The list's Delete took the device out of every entry it could leave; one it could not leave
    // keeps it (the user was told).
    if (DeviceStillUsed(at))
        return;
    FinishDeviceDeletion(item, at);
}

void TConfigCommands::FinishDeviceDeletion(const TItemSelection& item, const TDevicePlace& at)
{
    TNetwork& net = m_context.Network();
    TDevice& devices = *net.FNodes->FLoops->FDevices;
    if (!devices.GotoRecord(at.Device))
        return;
    const RDeviceRec device = devices.FRecord;
    const int host = IsBaseSounderTypeEx(device.DeviceType, false) ? HostOfBaseSounder(at.Loop, at.Device) : -1;
    if (!DeleteLoopDevice(at.Panel, at.Loop, at.Device))
        return;
    ForgetDeletedDevice(at, device.Address, host);

    TNavigator& navigator = m_context.Navigator();
    RemoveSelectedItem(item);
    // The host's node is built again without its base sounder, wherever the tree shows it.
    if (host >= 0) {
        const QString hostKey = MakeKey('D', host);
        if (TNavNode* hostNode = navigator.Model().FindKey(hostKey)) {
            TNavNode* parent = hostNode->Parent;
            navigator.RemoveChildNodeByCode(parent, hostKey);
            navigator.AddDeviceNode(parent, host);
        }
    }
    const QString loopKey = MakeKey('C', at.Loop);
    if (TNavNode* loopNode = navigator.Model().FindKey(loopKey)) {
        navigator.Model().SetPicture(loopNode, navigator.PictureOf(loopKey));
        navigator.AlphaSort(loopNode);
    }
    m_context.EndEdit({.Steps = {TEditStep::Modified}});
}

// ---- I/O modules ----

std::vector<int> TConfigCommands::ModulesDeletedWith(int moduleRecNo)
{
    TIOModule& modules = *m_context.Network().FNodes->FIOModules;
    std::vector<int> set;
    if (!modules.FindRecNo(moduleRecNo) || modules.FRecord.Deleted != 0)
        return set;
    if (modules.FRecord.ModuleType != ModuleKind::Tobric) {
        set.push_back(moduleRecNo);
        return set;
    }
    // A linked heat unit spans all the panel's modules of its type: they go together.
    const uint16_t panel = modules.FRecord.NodeKey;
    for (bool found = modules.FindFirstOfNode(panel); found; found = modules.FindNextOfNode(panel))
        if (modules.FRecord.ModuleType == ModuleKind::Tobric)
            set.push_back(modules.FRecNo);
    modules.FindRecNo(moduleRecNo);
    return set;
}

bool TConfigCommands::MimicAttachmentRefused(const std::vector<int>& set)
{
    TIOModule& modules = *m_context.Network().FNodes->FIOModules;
    TIOChannel& channels = *modules.FChannels;
    QStringList lines;
    for (const int module : set) {
        if (!modules.FindRecNo(module) || modules.FRecord.ModuleType != ModuleKind::Mimic8)
            continue;
        const int address = modules.FRecord.Address;
        const uint16_t panel = modules.FRecord.NodeKey;
        for (bool found = modules.FindFirstOfNode(panel); found; found = modules.FindNextOfNode(panel)) {
            if (modules.FRecord.ModuleType != ModuleKind::Mimic16)
                continue;
            const int follower = modules.FRecord.Address;
            // Channel 1 of a 16-zone mimic holds the address of the 8-zone mimic it follows.
            if (channels.FindChannel(uint16_t(modules.FRecNo), 1)
                && std::lround(double(channels.FRecord.DelayStage2)) == address)
                lines << QStringLiteral("I/O Module ") + TwoDigits(follower);
        }
    }
    if (!set.empty())
        modules.FindRecNo(set.front());
    if (lines.isEmpty())
        return false;
    ShowDeletionUses(kDeleteModule,
                     QStringLiteral("Cannot delete this module. There are the following module(s) attached"), lines,
                     true);
    return true;
}

QStringList TConfigCommands::ModuleUseLines(const std::vector<int>& set, bool& closeOnly)
{
    TNetwork& net = m_context.Network();
    QStringList lines;
    closeOnly = false;
    // A group's module list is no member list the removal takes anything out of: while one names
    // the module, the module stays.
    TGroup& groups = *net.FGroups;
    auto group = std::make_unique<RGroupRec>();
    for (int n = 0; n < groups.RecordCount(); ++n) {
        if (!groups.ReadRecord(n, *group) || !TGroup::IsLive(*group))
            continue;
        for (const int module : set) {
            if (group->InputModules.Holds(module)) {
                lines << QStringLiteral("Group - ") + group->Name.str();
                closeOnly = true;
                break;
            }
        }
    }
    for (const int module : set) {
        for (const TWhereUsedFinding& f : MemberUses(m_context, MakeKey('H', module))) {
            closeOnly = closeOnly || KeyIs(f.Key, 'x');
            lines << QStringLiteral("Channel  ") + TwoDigits(f.Number) + QStringLiteral(" - ")
                         + TWhereUsed::EntryLine(net, f.Key);
        }
    }
    return lines;
}

void TConfigCommands::DeleteIOModuleItem(const TItemSelection& item)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TIOModule& modules = *nodes.FIOModules;
    ListWindow(m_context).SetDeleteKind(kDeleteModule);
    const std::vector<int> set = ModulesDeletedWith(item.Number);
    if (set.empty() || MimicAttachmentRefused(set))
        return;
    bool closeOnly = false;
    const QStringList lines = ModuleUseLines(set, closeOnly);
    if (!lines.isEmpty()) {
        ShowDeletionUses(kDeleteModule,
                         QStringLiteral("Are you sure you want to permanently delete I/O Modulewhich has I/O Channels "
                                        "used in the following Cause and Effects?:-"),
                         lines, closeOnly);
        return;
    }
    if (!modules.FindRecNo(item.Number) || !nodes.GotoRecord(modules.FRecord.NodeKey))
        return;
    const int panel = nodes.FRecNo;
    const QString text = QStringLiteral("Are you sure you want to permanently delete I/O Module\r")
                         + modules.FRecord.Name.str() + QStringLiteral("\rPanel= ") + nodes.FRecord.Name.str();
    if (m_context.Message(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    FinishModuleDeletion(item, panel, set);
}

void TConfigCommands::DeleteSelectedIOModule()
{
    const TItemSelection item = SelectedItem();
    if (!KeyIs(item.Key, 'H'))
        return;
    TNetNode& nodes = *m_context.Network().FNodes;
    TIOModule& modules = *nodes.FIOModules;
    const std::vector<int> set = ModulesDeletedWith(item.Number);
    if (set.empty() || MimicAttachmentRefused(set))
        return;
    // The list's Delete took the selected module out of the entries; the rest of its set go too.
    for (const int module : set)
        if (module != item.Number)
            m_context.CauseEffect().RemoveItemFromAllCE(MakeKey('H', module));
    bool closeOnly = false;
    if (!ModuleUseLines(set, closeOnly).isEmpty() || !modules.FindRecNo(item.Number)
        || !nodes.GotoRecord(modules.FRecord.NodeKey))
        return;
    FinishModuleDeletion(item, nodes.FRecNo, set);
}

void TConfigCommands::FinishModuleDeletion(const TItemSelection& item, int panelRecNo, const std::vector<int>& set)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    if (!nodes.GotoRecord(panelRecNo))
        return;
    for (const int module : set)
        nodes.DeleteIOModule(module);
    RemoveSelectedItem(item);
    // Exactly the set's nodes leave the tree, wherever they are.
    TNavigator& navigator = m_context.Navigator();
    for (const int module : set) {
        const QString key = MakeKey('H', module);
        if (TNavNode* node = navigator.Model().FindKey(key))
            navigator.RemoveChildNodeByCode(node->Parent, key);
    }
    m_context.EndEdit({.Steps = {TEditStep::Modified}});
    // The list showed the set's other modules as well.
    if (item.FromList && set.size() > 1)
        m_context.RefreshList(false);
}

// ---- What both share ----

void TConfigCommands::ShowDeletionUses(uint8_t deleteKind, const QString& heading, const QStringList& lines,
                                       bool closeOnly)
{
    TfrmStrings& list = ListWindow(m_context);
    list.Clear();
    list.SetDeleteKind(deleteKind);
    list.SetMessage(heading);
    list.rtfStrings->setPlainText(lines.join(u'\n'));
    list.cmdRemove->setVisible(!closeOnly);
    list.cmdcancel->setVisible(!closeOnly);
    list.cmdOK->setVisible(closeOnly);
    m_context.ShowForm(&list);
    // Whoever shows the window next sees a list to read and close.
    list.cmdRemove->hide();
    list.cmdcancel->hide();
    list.cmdOK->show();
}

// ---- Delete All Devices on Loop ----

void TConfigCommands::mnuClearLoopClick()
{
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    if (!m_context.SelectedNode())
        return;
    const QString selectKey = m_context.SelectedKey();
    const int loop = SelectedLoop();
    if (loop < 0 || !loops.GotoRecord(loop))
        return;
    const int panel = loops.FRecord.NodeKey;
    // Base sounders first, so that a host whose base sounder goes can go after it.
    std::vector<int> bases;
    std::vector<int> others;
    for (bool found = devices.FindFirstOfLoop(loop); found; found = devices.FindNextOfLoop(loop))
        (IsBaseSounderTypeEx(devices.FRecord.DeviceType, false) ? bases : others).push_back(devices.FRecNo);
    if (bases.empty() && others.empty())
        return;
    if (m_context.Message(QStringLiteral("Are you sure you want to Delete All the devices on this Loop?"),
                          TMsgDlgType::mtConfirmation, mbOK | mbCancel)
        != mrOk)
        return;
    std::vector<int> order = bases;
    order.insert(order.end(), others.begin(), others.end());
    for (const int device : order) {
        TDevicePlace at;
        // A host whose base sounder stayed keeps it, and stays with it.
        if (!PlaceDevice(device, at) || devices.FRecord.HasBaseSounder != 0)
            continue;
        const RDeviceRec d = devices.FRecord;
        const int host = IsBaseSounderTypeEx(d.DeviceType, false) ? HostOfBaseSounder(loop, device) : -1;
        m_context.RemoveDeviceFromAllCE(device);
        // It goes only when a search made now finds nothing left naming it.
        if (!PlaceDevice(device, at) || DeviceStillUsed(at))
            continue;
        if (DeleteLoopDevice(panel, loop, device))
            ForgetDeletedDevice(at, d.Address, host);
    }
    // A device that went leaves its loop selected.
    RebuildPanelNode(panel, selectKey, MakeKey('C', loop));
    m_context.EndEdit({.Steps = {TEditStep::Modified}});
}
