// The device and loop operations of the tree's popup: a loop's devices moved or copied to an
// empty loop of the same panel, a device copied to another address of its loop with its base
// sounder, a device given another address (also from the point editor's Change button), and the
// address picker two of them share.
#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include <QAction>
#include <QListWidget>
#include <QMenu>

#include "editors/ZpEdit.h"
#include "editors/ZpEditDispatcher.h"
#include "editors/ZpEditFill.h"
#include "editors/ZpSelNode.h"
#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"
#include "ui/ZpRuzurodaList.h"

namespace {
const QString kCanNotAddDevice = QStringLiteral("Can not add Device.");
const QString kDeviceUsed = QStringLiteral("The device you are trying to change is used");
constexpr int kLoopPicture = 32;

// A device's points by sub-address, as they were when saved.
using TSavedPoints = std::array<std::optional<RSubDeviceRec>, SubAddressesPerDevice>;

// Looks up each sub-address in turn. One the device lacks leaves its slot empty, which
// RestorePoints skips. The table's cursor stays where the last search left it.
TSavedPoints SavePoints(TSubDevice& subs, int deviceRecNo)
{
    TSavedPoints saved;
    for (int k = 0; k < SubAddressesPerDevice; ++k)
        if (subs.FindSubAddress(deviceRecNo, k))
            saved[size_t(k)] = subs.FRecord;
    return saved;
}

// Each point of the device takes the settings saved for its sub-address; it stays its own record
// of its own device.
void RestorePoints(TSubDevice& subs, int deviceRecNo, const TSavedPoints& saved)
{
    for (int k = 0; k < SubAddressesPerDevice; ++k) {
        // A slot with nothing saved, or a sub-address the target device lacks, leaves that point
        // with the values it already has.
        if (!saved[size_t(k)] || !subs.FindSubAddress(deviceRecNo, k))
            continue;
        // The assignment below overwrites the whole record, so the two fields that tie it to its
        // place are held back first. Otherwise a copy's point would carry the source's record
        // number and device.
        const int32_t recNo = subs.FRecord.RecNo;
        const uint16_t deviceKey = subs.FRecord.DeviceKey;
        subs.FRecord = *saved[size_t(k)];
        subs.FRecord.RecNo = recNo;
        subs.FRecord.DeviceKey = deviceKey;
        subs.Post();
    }
}

// The live devices of a loop, in address order.
std::vector<RDeviceRec> DevicesByAddress(TDevice& devices, int loopRecNo)
{
    // The records are copied out, so callers can move the device cursor or change a LoopKey
    // without disturbing the search that found them.
    std::vector<RDeviceRec> found;
    for (bool more = devices.FindFirstOfLoop(loopRecNo); more; more = devices.FindNextOfLoop(loopRecNo))
        found.push_back(devices.FRecord);
    // Devices that share an address keep the order in which the table gave them.
    std::stable_sort(found.begin(), found.end(),
                     [](const RDeviceRec& a, const RDeviceRec& b) { return a.Address < b.Address; });
    return found;
}

}  // namespace

// ---- The popup ----

void TConfigCommands::mnuPopTreeViewPopup(const TTreePopupItems& items)
{
    // Emptied at each popup, or the loops offered for an earlier selection would stay listed.
    // Either menu may be null.
    for (QMenu* menu : {items.MoveLoopToMenu, items.CopyLoopDevicesMenu})
        if (menu)
            menu->clear();
    const auto offerMenu = [](QAction* item, QMenu* menu) {
        // A null or empty menu is taken off the item, which then stands as a plain one.
        // mnuMoveLooptoClick holds the message for that case.
        if (item)
            item->setMenu(menu && !menu->isEmpty() ? menu : static_cast<QMenu*>(nullptr));
    };
    TNavNode* node = m_context.SelectedNode();
    if (node) {
        for (QAction* a : {items.FullExpand, items.FullContract})
            if (a)
                a->setEnabled(node->HasChildren());
        TNetwork& net = m_context.Network();
        TLoop& loops = *net.FNodes->FLoops;
        if (node->Kind == 'C' && loops.GotoRecord(node->Number)) {
            const int source = loops.FRecNo;
            const int panel = loops.FRecord.NodeKey;
            const int offset = net.FNodes->GotoRecord(panel) ? net.FNodes->FRecord.LoopOffset : 0;
            for (bool found = loops.FindFirstOfNode(panel); found; found = loops.FindNextOfNode(panel)) {
                const RLoopRec loop = loops.FRecord;
                // Only another loop that is empty and not deleted is offered, because a move sets
                // the destination's totals instead of adding to them.
                if (loop.RecNo == source || loop.DeviceCount != 0 || loop.Deleted)
                    continue;
                // LoopNumber counts from 0 within the panel: number 1 on a panel with offset 4 is
                // shown as Loop 6. If the panel cannot be made current, the offset counts as 0.
                const QString caption = QStringLiteral("Loop ") + QString::number(loop.LoopNumber + offset + 1);
                // The item names the loop that was empty when the popup opened.
                const int dest = loop.RecNo;
                const auto offer = [&](QMenu* menu, void (TConfigCommands::*handler)(int, int)) {
                    if (!menu)
                        return;
                    QAction* item = menu->addAction(TNavigatorView::Picture(kLoopPicture), caption);
                    // The handler and the two record numbers are captured by value because the
                    // click comes after these locals are gone. The source is not captured:
                    // SourceLoop takes it from the selection at the time of the click.
                    QObject::connect(item, &QAction::triggered, [this, handler, dest, panel] {
                        m_context.RunWriting([&] { (this->*handler)(dest, panel); });
                    });
                };
                offer(items.MoveLoopToMenu, &TConfigCommands::MoveLoopDevices);
                offer(items.CopyLoopDevicesMenu, &TConfigCommands::CopyLoopDevices);
            }
            // The search above may have left the loop cursor on another loop, so the selected
            // node's key is handed to the navigator again.
            m_context.Navigator().SelectRecordByCode(node->Key());
        }
    }
    offerMenu(items.MoveLoopTo, items.MoveLoopToMenu);
    offerMenu(items.CopyLoopDevices, items.CopyLoopDevicesMenu);
}

// Moves nothing itself: the submenu's own items start the move, and this only tells the user when
// there are none to pick.
void TConfigCommands::mnuMoveLooptoClick(const QMenu* submenu)
{
    if (!submenu || submenu->isEmpty())
        m_context.Message(QStringLiteral("There are no empty Loops available"), TMsgDlgType::mtWarning, mbOK);
}

// Both submenus are filled from the same candidates in the popup, so the same test and message
// serve here.
void TConfigCommands::mnuCopyLoopDevicesClick(const QMenu* submenu)
{
    mnuMoveLooptoClick(submenu);
}

// ---- Whole loops ----

int TConfigCommands::SourceLoop(int panelRecNo)
{
    // Takes the source from the tree's selection and answers -1 unless it is a loop of this panel
    // with at least one device. On success the panel and the loop are current in their tables, and
    // the callers read those records without looking them up again.
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    const QString key = m_context.SelectedKey();
    if (!nodes.GotoRecord(panelRecNo) || !KeyIs(key, 'C') || !loops.GotoRecord(KeyNumber(key)))
        return -1;
    if (loops.FRecord.NodeKey != panelRecNo || !loops.FDevices->FindFirstOfLoop(loops.FRecNo))
        return -1;
    return loops.FRecNo;
}

// Takes the panel's branch out of the tree and has the navigator add it again, then restores the
// open nodes with the wanted selection. Without a panel node in the tree only the state is
// restored.
void TConfigCommands::RebuildPanelNode(int panelRecNo, const QString& selectKey, const QString& fallbackKey)
{
    TNavigator& navigator = m_context.Navigator();
    // A branch built again comes back closed: the user's open nodes are opened again.
    TTreeState state = navigator.TreeState();
    const QString panelKey = MakeKey('B', panelRecNo);
    TNavNode* panelNode = navigator.Model().FindKey(panelKey);
    // The node may be filed under the panel's key with an N behind it. The removal below uses the
    // key of the node that was found, so both forms work.
    if (!panelNode)
        panelNode = navigator.Model().FindKey(panelKey + QLatin1Char('N'));
    if (panelNode && panelNode->Parent) {
        TNavNode* parent = panelNode->Parent;
        navigator.RemoveChildNodeByCode(parent, panelNode->Key());
        navigator.AddPanelNode(parent, panelRecNo);
        navigator.AlphaSort(parent);
    }
    // The fallback is tried only after the branch is back, since selectKey may have gone with the
    // old one. An empty fallback leaves selectKey in place.
    state.Selected = selectKey;
    if (!navigator.Model().FindKey(selectKey) && !fallbackKey.isEmpty())
        state.Selected = fallbackKey;
    navigator.RestoreTreeState(state);
}

// Works by rewriting each device's LoopKey. Every refusal comes before the first write, so a
// refused move leaves both loops as they were.
void TConfigCommands::MoveLoopDevices(int destLoopRecNo, int panelRecNo)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    const int source = SourceLoop(panelRecNo);
    if (source < 0)
        return;
    const QString selKey = m_context.SelectedKey();
    // A copy is needed because the source's totals are zeroed before the destination takes them
    // over: with 20 devices on the source, the source ends at 0 and the destination at 20.
    const RLoopRec src = loops.FRecord;
    const std::vector<RDeviceRec> moving = DevicesByAddress(devices, source);
    // A mode row names its ends by loop and address: the devices at them cannot leave the loop.
    for (const RDeviceRec& d : moving) {
        if (net.FModes && net.FModes->DeviceInAnyMode(nodes.FRecord.NodeNumber, src.LoopNumber, d.Address)) {
            m_context.Message(kDeviceUsed, TMsgDlgType::mtWarning, mbOK);
            return;
        }
    }
    // The submenu was filled when the popup opened, so the destination is checked again now: it
    // must belong to this panel and still be empty.
    if (!loops.GotoRecord(destLoopRecNo) || loops.FRecord.NodeKey != panelRecNo || loops.FRecord.DeviceCount != 0)
        return;
    // The same records change loop: their points and their places in cause-and-effect go along.
    for (const RDeviceRec& d : moving) {
        if (!devices.GotoRecord(d.RecNo))
            continue;
        // Record numbers do not change, so a host's BaseSounderRecNo still names its base sounder.
        // Addresses stay too, and cannot clash on an empty loop.
        devices.FRecord.LoopKey = uint16_t(destLoopRecNo);
        devices.Post();
    }
    loops.GotoRecord(source);
    loops.FRecord.DeviceCount = 0;
    loops.FRecord.SounderLoad = 0;
    loops.Post();
    loops.GotoRecord(destLoopRecNo);
    loops.FRecord.DeviceCount = src.DeviceCount;
    loops.FRecord.SounderLoad = src.SounderLoad;
    loops.Post();
    RebuildPanelNode(panelRecNo, selKey);
    m_context.EndEdit({.Steps = {TEditStep::Stamp, TEditStep::Modified, TEditStep::List}, .Panel = panelRecNo});
}

// Works in two passes: the first adds each device and gives it the source's point settings, the
// second joins the copied hosts to their copied base sounders.
void TConfigCommands::CopyLoopDevices(int destLoopRecNo, int panelRecNo)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    const int source = SourceLoop(panelRecNo);
    if (source < 0)
        return;
    const QString selKey = m_context.SelectedKey();
    if (!loops.GotoRecord(destLoopRecNo) || loops.FRecord.NodeKey != panelRecNo || loops.FRecord.DeviceCount != 0)
        return;
    const std::vector<RDeviceRec> copying = DevicesByAddress(devices, source);
    // The whole copy or nothing: a half-copied loop is worse than none.
    int needed = 0;
    for (const RDeviceRec& d : copying)
        needed += SubAddressCountOf(d.DeviceType);
    // Filling the budget exactly is allowed. Were it 12 with 10 points in use, a loop needing 2
    // would be copied and one needing 3 refused.
    if (!nodes.GotoRecord(panelRecNo) || nodes.FRecord.PointCount + needed > PointBudget()) {
        m_context.Message(kCanNotAddDevice, TMsgDlgType::mtError, mbOK);
        return;
    }
    // Source record -> its copy.
    std::vector<std::pair<int, int>> copies;
    for (const RDeviceRec& d : copying) {
        // The table has one cursor, so the source's points are held in memory while RestorePoints
        // moves it over the copy's.
        const TSavedPoints saved = SavePoints(subs, d.RecNo);
        if (!nodes.AddDevice({panelRecNo}, {destLoopRecNo}, {d.DeviceType}, d.Address, 0, QString())) {
            // What was copied so far is finished below as a whole copy would be.
            m_context.Message(kCanNotAddDevice, TMsgDlgType::mtError, mbOK);
            break;
        }
        // AddDevice leaves the new device current, and this is where its record number is learnt;
        // it must be read before the cursor moves on.
        const int copy = devices.FRecNo;
        devices.FRecord.HasBaseSounder = d.HasBaseSounder;
        devices.Post();
        RestorePoints(subs, copy, saved);
        copies.emplace_back(d.RecNo, copy);
    }
    if (copies.empty())
        return;
    // Each copied host carries the copy of its own base sounder; one whose base sounder was not
    // copied carries none.
    const auto copyOf = [&copies](int sourceRecNo) {
        // Answers -1 for a source that has no copy, which happens when the first pass broke off
        // early.
        for (const auto& [from, to] : copies)
            if (from == sourceRecNo)
                return to;
        return -1;
    };
    // A second pass, because in address order a base sounder can be copied after its host, whose
    // link could not yet be filled in.
    for (const RDeviceRec& d : copying) {
        const int copy = copyOf(d.RecNo);
        if (copy < 0 || !d.HasBaseSounder || !devices.GotoRecord(copy))
            continue;
        // If host 40 and its base sounder 41 were copied to 90 and 91, record 90 now gets 91. If
        // 41 was not reached, the answer is -1 and the flag copied in the first pass is cleared.
        const int base = copyOf(d.BaseSounderRecNo);
        devices.FRecord.HasBaseSounder = base >= 0 ? 1 : 0;
        devices.FRecord.BaseSounderRecNo = base >= 0 ? uint16_t(base) : 0;
        devices.Post();
    }
    RebuildPanelNode(panelRecNo, selKey);
    EndDeviceAdd(panelRecNo, destLoopRecNo, copies.back().second);
    // Puts the selection back on the loop chosen before the copy, if the tree still holds its
    // node.
    if (TNavNode* selected = m_context.Navigator().Model().FindKey(selKey))
        m_context.Navigator().SelectNode(selected);
}

// ---- One device ----

int TConfigCommands::SelectedDevice()
{
    // A point's key leads to its device through DeviceKey. On success the device, its loop and its
    // panel are current in their tables, which CopyDevice and mnuMoveDeviceClick rely on; -1 means
    // no device is selected or one of the three could not be made current.
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    const TItemSelection item = SelectedItem();
    int device = -1;
    if (KeyIs(item.Key, 'D'))
        device = item.Number;
    else if (KeyIs(item.Key, 'E') && devices.FSubDevices->GotoRecord(item.Number))
        device = devices.FSubDevices->FRecord.DeviceKey;
    if (device < 0 || !devices.GotoRecord(device) || !loops.GotoRecord(devices.FRecord.LoopKey)
        || !nodes.GotoRecord(loops.FRecord.NodeKey))
        return -1;
    // Made current once more at the end, so that callers can read the device record whatever the
    // loop and panel moves did to its cursor.
    devices.GotoRecord(device);
    return device;
}

// Offers the free addresses of the loop that is current in the loop table, so the caller must have
// set it. Answers -1 when none is free, the user cancels or nothing is chosen.
int TConfigCommands::SelectFreeAddress()
{
    TLoop& loops = *m_context.Network().FNodes->FLoops;
    TDevice& devices = *loops.FDevices;
    const int kept = devices.FRecNo;
    TfrmSelNode& picker = formOf(frmSelNode, m_context);
    picker.lstAddress->clear();
    for (const QString& free : FreeLoopAddresses(loops.FRecNo))
        picker.lstAddress->addItem(QStringLiteral("Address - ") + TRuzurodaList::ZeroPad(free.toInt(), 3));
    if (picker.lstAddress->count() == 0) {
        m_context.Message(QStringLiteral("There are Not enough free Sub Addresses on this Loop"), TMsgDlgType::mtError,
                          mbOK);
        devices.GotoRaw(kept);
        return -1;
    }
    picker.lstAddress->setCurrentRow(0);
    picker.ShowAddresses(true);
    const int answer = m_context.ShowForm(&picker);
    // The device cursor goes back before the answer is looked at, so a cancelled choice leaves it
    // in place as well.
    devices.GotoRaw(kept);
    const QListWidgetItem* chosen = picker.lstAddress->currentItem();
    if (answer == mrCancel || !chosen)
        return -1;
    bool ok = false;
    // The number is read back from the caption, which is why it is padded to three digits:
    // "Address - 007" gives "007" and so 7.
    const int address = chosen->text().right(3).toInt(&ok);
    return ok ? address : -1;
}

// Finds an address, makes the checks, then adds the device and after it the base sounder, if it
// has one. The link between the two is written last, when both record numbers are known.
void TConfigCommands::CopyDevice(bool nextFree)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    const int device = SelectedDevice();
    if (device < 0)
        return;
    const RDeviceRec d = devices.FRecord;
    if (IsBaseSounderType(d.DeviceType)) {
        m_context.Message(QStringLiteral("Can not add Base Sounder."), TMsgDlgType::mtError, mbOK);
        return;
    }
    const int panel = nodes.FRecNo;
    const int loop = loops.FRecNo;
    const char protocol = nodes.FRecord.Protocol;
    const int offset = BaseSounderOffset(protocol);
    int address = -1;
    // The search starts at the device's own address, which is taken, and goes upwards only: from
    // 5, with 6 in use and 7 free, it gives 7. Free addresses below are not considered, and if
    // none is found the command ends without a message.
    if (nextFree) {
        // Only as high as a host whose base sounder still fits on the loop.
        for (int a = d.Address; a <= offset && address < 0; ++a)
            if (!devices.FindAddress(loop, a))
                address = a;
    } else {
        address = SelectFreeAddress();
    }
    devices.GotoRecord(device);
    if (address < 0)
        return;

    // True only when the base sounder's record can also be made current; the next line reads its
    // type from there. Then the cursor returns to the host.
    const bool hasBase = d.HasBaseSounder != 0 && devices.GotoRecord(d.BaseSounderRecNo);
    const int baseType = hasBase ? devices.FRecord.DeviceType : -1;
    devices.GotoRecord(device);
    // Host and base sounder are budgeted together: 2 sub-addresses and 1 make 3 points to find
    // room for.
    const int needed = SubAddressCountOf(d.DeviceType) + (hasBase ? SubAddressCountOf(baseType) : 0);
    nodes.GotoRecord(panel);
    loops.GotoRecord(loop);
    if (nodes.FRecord.PointCount + needed > PointBudget()) {
        m_context.Message(kCanNotAddDevice, TMsgDlgType::mtError, mbOK);
        return;
    }
    // The base sounder's copy goes to the host's new address plus the offset. That place is
    // checked before anything is added, so a refusal leaves the loop unchanged.
    if (hasBase && !BaseSounderAddressAllowed(address + offset, true))
        return;
    if ((protocol == 'U' && !CheckRadioAddU(net, {panel}, {loop}, {d.DeviceType}))
        || (protocol == 'A' && !CheckRadioAddA(net, {panel}, {loop}, {d.DeviceType})))
        return;

    const TSavedPoints points = SavePoints(subs, device);
    if (!nodes.AddDevice({panel}, {loop}, {d.DeviceType}, address, 0, QString())) {
        m_context.Message(kCanNotAddDevice, TMsgDlgType::mtError, mbOK);
        return;
    }
    const int copy = devices.FRecNo;
    RestorePoints(subs, copy, points);
    // Stays -1 both without a base sounder and when adding it fails. In the second case the host's
    // copy is kept and marked as carrying none.
    int baseCopy = -1;
    if (hasBase) {
        const TSavedPoints basePoints = SavePoints(subs, d.BaseSounderRecNo);
        if (nodes.AddDevice({panel}, {loop}, {baseType}, address + offset, 0, QString())) {
            baseCopy = devices.FRecNo;
            RestorePoints(subs, baseCopy, basePoints);
        } else {
            m_context.Message(kCanNotAddDevice, TMsgDlgType::mtError, mbOK);
        }
    }
    // The copy is marked as carrying a base sounder only when its own was copied with it.
    if (devices.GotoRecord(copy)) {
        devices.FRecord.HasBaseSounder = baseCopy >= 0 ? 1 : 0;
        devices.FRecord.BaseSounderRecNo = baseCopy >= 0 ? uint16_t(baseCopy) : 0;
        devices.Post();
    }
    TNavigator& navigator = m_context.Navigator();
    TNavNode* loopNode = navigator.Model().FindKey(MakeKey('C', loop));
    // The device node is added only if the loop's node is in the tree and not marked Lazy.
    if (loopNode && !loopNode->Lazy)
        navigator.AddDeviceNode(loopNode, copy);
    EndDeviceAdd(panel, loop, copy);
}

// Gives the device its new address in the same record, so its points and its tree key remain. A
// base sounder follows its host.
void TConfigCommands::mnuMoveDeviceClick()
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // Noted before SelectedDevice, which moves this cursor when a point is selected. The point
    // editor's refresh at the end depends on it.
    const int keptPoint = subs.FRecNo;
    const int device = SelectedDevice();
    if (device < 0)
        return;
    const RDeviceRec d = devices.FRecord;
    if (IsBaseSounderType(d.DeviceType)) {
        m_context.Message(QStringLiteral("Can not move Base Sounder"), TMsgDlgType::mtError, mbOK);
        return;
    }
    // A mode row names its ends by address: moving one would change the row's range.
    if (net.FModes && net.FModes->DeviceInAnyMode(nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber, d.Address)) {
        m_context.Message(kDeviceUsed, TMsgDlgType::mtWarning, mbOK);
        return;
    }
    const int panel = nodes.FRecNo;
    const int loop = loops.FRecNo;
    const int offset = BaseSounderOffset(nodes.FRecord.Protocol);
    const int address = SelectFreeAddress();
    // Covers the -1 of a cancelled or impossible choice and turns away address 0 too.
    if (address <= 0)
        return;
    const bool hasBase = d.HasBaseSounder != 0;
    nodes.GotoRecord(panel);
    loops.GotoRecord(loop);
    if (hasBase && !BaseSounderAddressAllowed(address + offset, true))
        return;
    // Keeps the pair the same distance apart: were the offset 100, a host moved to 12 would take
    // its base sounder to 112. The cursor must then return to the host before its own address is
    // written.
    if (hasBase && devices.GotoRecord(d.BaseSounderRecNo)) {
        devices.FRecord.Address = uint16_t(address + offset);
        devices.Post();
    }
    if (!devices.GotoRecord(device))
        return;
    devices.FRecord.Address = uint16_t(address);
    devices.Post();

    TNavigator& navigator = m_context.Navigator();
    const QString selKey = m_context.SelectedKey();
    if (TNavNode* loopNode = navigator.Model().FindKey(MakeKey('C', loop)); loopNode && !loopNode->Lazy) {
        // The key is built from the record number, so the old node is found under it although the
        // address has changed. It is added afresh and the loop's children are sorted again.
        navigator.RemoveChildNodeByCode(loopNode, MakeKey('D', device));
        navigator.AddDeviceNode(loopNode, device);
        navigator.AlphaSort(loopNode);
    }
    if (TNavNode* selected = navigator.Model().FindKey(selKey))
        navigator.SelectNode(selected);
    m_context.EndEdit({.Steps = {TEditStep::Stamp, TEditStep::Modified, TEditStep::List}, .Panel = panel});
    // Put back before the editor is looked at: the test below compares the current point's device,
    // and another point left current would give the wrong answer.
    subs.GotoRecord(keptPoint);
    devices.GotoRecord(device);
    TfrmEdit& editor = m_context.Edits().PointEditor();
    // An open editor showing a point of this device would otherwise go on describing it by the old
    // address.
    if (editor.isVisible() && subs.FRecord.DeviceKey == device)
        editor.lblDescription->setText(TPointFill::LoopPointDescription(d.DeviceType, address, subs.FRecord.SubAddress));
}
