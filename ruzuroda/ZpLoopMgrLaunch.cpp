// The Loop Manager's launch from the main window, and the replacement of a device that its
// Convert To Wireless asks for: the same refusals as Change Device Type and the add dialog, then
// the one device deletion and a fresh device at the same address.
#include "editors/ZpLoopMgr.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"

void TConfigCommands::cmdLoopMgrClick()
{
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return;
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    const int loop = SelectedLoop();
    if (loop < 0 || !loops.GotoRecord(loop) || loops.FRecord.Deleted || loops.FRecord.DeviceCount <= 0)
        return;
    const int panel = loops.FRecord.NodeKey;
    if (!nodes.GotoRecord(panel))
        return;
    const int offset = nodes.FRecord.LoopOffset;

    TfrmLoops& form = formOf(frmLoops, m_context);
    form.SetContext(&m_context);
    form.ClearLoopChoices();
    for (bool found = loops.FindFirstOfNode(panel); found; found = loops.FindNextOfNode(panel))
        if (loops.FRecord.DeviceCount > 0)
            form.AddLoopChoice(QStringLiteral("Loop ") + QString::number(loops.FRecord.LoopNumber + offset + 1),
                               loops.FRecNo);
    loops.GotoRecord(loop);
    form.SelectLoopChoice(loop);
    form.FillLoop(&net, loop);
    // The whole tree is built again for what the manager changed; the user's open branches and
    // selection are kept.
    TNavigator& navigator = m_context.Navigator();
    const TTreeState state = navigator.TreeState();
    m_context.ShowWritingForm(&form);
    m_context.EndEdit({.Steps = {TEditStep::Tree}});
    navigator.RestoreTreeState(state);
}

int TConfigCommands::ReplaceLoopDevice(int deviceRecNo, int newType)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    TDevicePlace at;
    if (!PlaceDevice(deviceRecNo, at) || devices.FRecord.Deleted)
        return -1;
    // A device an entry names, or one carrying a base sounder, would leave them pointing at
    // nothing: it stays, told as Change Device Type tells it.
    if (!DeviceTypeMayChange() || !PlaceDevice(deviceRecNo, at))
        return -1;
    const RDeviceRec old = devices.FRecord;
    // The replacement must fit before the old device goes: none may be lost unseen.
    const int points = nodes.FRecord.PointCount - SubAddressCountOf(old.DeviceType);
    const int needed = SubAddressCountOf(newType);
    if (points + needed > PointBudget()) {
        m_context.Message(PointBudgetRefusal(needed, PointBudget() - points), TMsgDlgType::mtInformation, mbOK);
        return -1;
    }
    if (!devices.FSubDevices->HasRoom() || !DeleteLoopDevice(at.Panel, at.Loop, at.Device)) {
        m_context.ShowMemoryDataError();
        return -1;
    }
    if (!nodes.AddDevice({at.Panel}, {at.Loop}, {newType}, old.Address, 1, QString())) {
        m_context.ShowMemoryDataError();
        return -1;
    }
    const int added = devices.FRecNo;
    nodes.GotoRecord(at.Panel);
    LoopSounderCurrent(net, at.Loop, true);
    m_context.EndEdit({.Steps = {TEditStep::Stamp, TEditStep::Modified}, .Panel = at.Panel});
    devices.GotoRecord(added);
    return added;
}
