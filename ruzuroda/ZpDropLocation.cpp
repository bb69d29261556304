// A location text dragged from the notes onto a navigator node: it becomes that object's text or
// name. The tables' cursors are left where they were, as the views expect them.
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/RecordFile.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpStoredText.h"

namespace {
constexpr int kTextLength = 40;

// Writes `text` into record `recNo` of the table and puts the record that was current back.
// False when the text holds characters a panel cannot store (the user is told which, as every box
// tells them), the record cannot be made current or the disk refused the write: the record is then
// as it was.
template <typename Table, typename Field>
bool WriteField(Table& table, int recNo, Field field, const QString& text)
{
    if (!StoredTextFits(text))
        return false;
    const int previous = table.FRecNo;
    if (!table.GotoRecordAt(recNo, true))
        return false;
    const TWriteFailureWatch writes;
    (table.FRecord.*field) = text;
    table.Post();
    table.GotoRecordAt(previous, false);
    return !writes.Failed();
}

// The panel a record of these kinds belongs to; -1 when its owners cannot be read.
int PanelOfLoop(TNetNode& nodes, int loopRecNo)
{
    RLoopRec loop;
    return nodes.FLoops->ReadRecord(loopRecNo, loop) ? loop.NodeKey : -1;
}
}  // namespace

void TConfigCommands::DropLocationText(const QString& key, const QString& targetKey, const QString& targetIndex)
{
    (void)targetIndex;  // the node is found by its key
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen() || targetKey.isEmpty())
        return;
    TNetNode& nodes = *net.FNodes;
    const QString text = key.mid(1).left(kTextLength);
    const int recNo = KeyNumber(targetKey);
    std::vector<int> stamped;  // the panels whose configuration changed
    bool rebuild = false;
    switch (targetKey.at(0).toLatin1()) {
    case 'B':
        if (WriteField(nodes, recNo, &RNodeRec::PanelText, text))
            stamped.push_back(recNo);
        break;
    case 'D':
    case 'E': {
        TDevice& devices = *nodes.FLoops->FDevices;
        TSubDevice& subs = *devices.FSubDevices;
        int sub = recNo;
        if (targetKey.at(0) == u'D') {
            // A device's text is its sub-address 0's.
            const int previous = subs.FRecNo;
            const bool found = subs.FindSubAddress(recNo, 0);
            sub = subs.FRecNo;
            subs.GotoRecordAt(previous, false);
            if (!found)
                break;
        }
        if (sub < 0 || sub >= subs.FCount)
            break;
        const int device = subs.At(sub).DeviceKey;
        if (!WriteField(subs, sub, &RSubDeviceRec::Location, text))
            break;
        if (device >= 0 && device < devices.FCount)
            stamped.push_back(PanelOfLoop(nodes, devices.At(device).LoopKey));
        break;
    }
    case 'I': {
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        RIOChannelRec channel;
        if (!channels.ReadRecord(recNo, channel) || !WriteField(channels, recNo, &RIOChannelRec::Location, text))
            break;
        RIOModuleRec module;
        if (nodes.FIOModules->ReadRecord(channel.ModuleKey, module))
            stamped.push_back(module.NodeKey);
        break;
    }
    case 'p': {
        RLocalIORec point;
        if (nodes.FLocalIO->ReadRecord(recNo, point) && WriteField(*nodes.FLocalIO, recNo, &RLocalIORec::Location, text))
            stamped.push_back(point.NodeKey);
        break;
    }
    case 'G': rebuild = WriteField(*net.FActions, recNo, &RActionRec::Name, text); break;
    case 'F': rebuild = WriteField(*net.FDisablements, recNo, &RDisableRec::Name, text); break;
    case 'g': rebuild = WriteField(*net.FTests, recNo, &RTestRec::Name, text); break;
    default: break;
    }
    if (rebuild) {
        // Entries go to every panel.
        RNodeRec panel;
        for (int n = 0; n < nodes.RecordCount(); ++n)
            if (nodes.ReadRecord(n, panel) && TNetNode::IsLive(panel))
                stamped.push_back(n);
    }
    if (stamped.empty() && !rebuild)
        return;
    const auto stamp = [&] {
        const int current = nodes.FRecNo;
        for (const int panel : stamped)
            if (panel >= 0)
                m_context.StampPanel(panel);
        nodes.GotoRecordAt(current, false);
    };
    if (!rebuild) {
        m_context.EndEdit({.Steps = {TEditStep::Write, TEditStep::Modified, TEditStep::List}, .Write = stamp});
        return;
    }
    // An entry's new name shows in the tree, built again with the user's open branches kept.
    TNavigator& navigator = m_context.Navigator();
    const TTreeState state = navigator.TreeState();
    m_context.EndEdit({.Steps = {TEditStep::Write, TEditStep::Tree, TEditStep::Modified, TEditStep::List}, .Write = stamp});
    navigator.RestoreTreeState(state);
}
