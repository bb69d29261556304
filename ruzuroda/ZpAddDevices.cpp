// Adding loop devices and base sounders: the one add routine, with its two front ends, New
// Device (the device dialog and the host picker) and the add bar (lowest free address, one at a
// time), and the free-address rules both ask.
#include <algorithm>

#include <QComboBox>

#include "editors/ZpDevice.h"
#include "editors/ZpEditDispatcher.h"
#include "editors/ZpHost.h"
#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"

namespace {
const QString kNoSensorsForBase =
    QStringLiteral("Can not add Base Sounder. There are no sensors available to host a Base Sounder");
const QString kTonesOutOfRange = QStringLiteral(
    "Sounder Tones are set outside of the range of the KMV-BS device\rAdjust tones within supported range before "
    "adding device");

constexpr int kLoopOverBudgetPicture = 26;

// The VEriviv monitors live in two halves of the loop: 65-67 below address 64, 68-70 from it.
bool LowBandOnly(int type) { return IsOneOf(type, {65, 66, 67}); }
bool HighBandOnly(int type) { return IsOneOf(type, {68, 69, 70}); }

QString AttachedText(int hostAddress)
{
    // Padded with zeros to three digits: host 7 gives "Attached to address 007".
    return QStringLiteral("Attached to address ") + QStringLiteral("%1").arg(hostAddress, 3, 10, QLatin1Char('0'));
}

// The device type of an add-bar key: everything after "!D" and the protocol letter.
int KeyDeviceType(const QString& key)
{
    // "!DA79" gives 79; a key with nothing or no number after the protocol letter gives -1, which
    // AddLoopDevice turns down.
    bool ok = false;
    const int type = key.mid(3).toInt(&ok);
    return ok ? type : -1;
}
}  // namespace

int TConfigCommands::PointBudget()
{
    return GetProductMode() == 1 ? TNetNode::kSinglePanelPointLimit : TNetNode::kPointLimit;
}

QString TConfigCommands::PointBudgetRefusal(int needed, int free)
{
    return QStringLiteral("Can not add Device.\rThe device you have selected requires ") + QString::number(needed) +
           QStringLiteral(" Sub Addresses.") + QStringLiteral("\r") + QStringLiteral("This Panel has ") +
           QString::number(free) + QStringLiteral(" Sub Addresses free.");
}

TConfigCommands::TDeviceAdd TConfigCommands::AddBarAdd(int panel, int loop, int type)
{
    // Units and Free are left for the caller to fill: hosts need only Units, while plain devices
    // need the free addresses too.
    TDeviceAdd add;
    add.Path = TAddPath::AddBar;
    add.Panel = panel;
    add.Loop = loop;
    add.Type = type;
    return add;
}

TConfigCommands::TDeviceUnit TConfigCommands::HostUnit(int hostRecNo)
{
    // A host number of 0 or more marks the unit as a base sounder. Its address, zone and location
    // are worked out later by PlaceOnHost.
    TDeviceUnit unit;
    unit.Host = hostRecNo;
    return unit;
}

// ---- Free addresses ----

QStringList TConfigCommands::FreeLoopAddresses(int loopRecNo)
{
    TLoop& loops = *m_context.Network().FNodes->FLoops;
    TDevice& devices = *loops.FDevices;
    QStringList free;
    if (!loops.GotoRecord(loopRecNo))
        return free;
    const int highest = loops.MaxAddress();
    // Indexed by the address itself, hence one slot more than the highest; slot 0 is unused.
    std::vector<bool> taken(size_t(highest) + 1, false);
    // The walk moves the shared device cursor, so its place is kept and restored for the caller.
    // The loop cursor is not restored: it stays on loopRecNo.
    const int kept = devices.FRecNo;
    // An address above the highest is passed over, as it would index outside the vector.
    for (bool found = devices.FindFirstOfLoop(loopRecNo); found; found = devices.FindNextOfLoop(loopRecNo))
        if (devices.FRecord.Address <= highest)
            taken[devices.FRecord.Address] = true;
    devices.GotoRaw(kept);
    for (int address = 1; address <= highest; ++address)
        if (!taken[size_t(address)])
            free << QString::number(address);
    return free;
}

bool TConfigCommands::IsBaseSounderAddressFree(int panelNumber, int loopNumber, int address)
{
    (void)panelNumber;
    (void)loopNumber;
    // Occupied base sounder addresses are looked up only when protocol 'U' is enabled; otherwise
    // each address counts as free.
    if (!gProtocolUEnabled)
        return true;
    // Only a device that is there takes the address: the list of base sounders placed is kept,
    // but an entry whose device was deleted since must not lock the address for good.
    TLoop& loops = *m_context.Network().FNodes->FLoops;
    TDevice& devices = *loops.FDevices;
    const int kept = devices.FRecNo;
    // The search runs on the loop under the cursor, not on the numbers passed in, so the caller
    // must have gone to the right loop first.
    const bool taken = devices.FindAddress(loops.FRecNo, address);
    devices.GotoRaw(kept);
    return !taken;
}

bool TConfigCommands::BaseSounderAddressAllowed(int address, bool checkHighest)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    // Judges by the panel under the cursor, and only 'U' panels are checked. A false result has
    // already been told to the user, so callers need no message of their own.
    if (nodes.FRecord.Protocol != 'U')
        return true;
    if (checkHighest && address > TLoop::MaxAddressOf('U')) {
        m_context.Message(QStringLiteral("Device exceeds maximum address allowed"), TMsgDlgType::mtCustom, mbOK);
        return false;
    }
    if (!IsBaseSounderAddressFree(nodes.FRecord.NodeNumber, nodes.FLoops->FRecord.LoopNumber + 1, address)) {
        m_context.Message(QStringLiteral("Address already in use. Please delete a device before adding this Base "
                                         "Sounder"),
                          TMsgDlgType::mtCustom, mbOK);
        return false;
    }
    return true;
}

// ---- The one add routine ----

TConfigCommands::TDeviceAddOutcome TConfigCommands::AddDevicesTo(const TDeviceAdd& add)
{
    // Units are handled in order, and a failure has one of two effects. A host that does not fit
    // or a failed radio check passes over that unit alone; too few points, an unusable address or
    // a failed add stops the run. Devices added before a stop remain, so the caller must look at
    // both Added and Stop.
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TNavigator& navigator = m_context.Navigator();
    TNavNode* loopNode = navigator.Model().FindKey(MakeKey('C', add.Loop));
    // A loop whose devices are not in the tree yet gets them all when it is first opened.
    const bool nodesShown = loopNode && !loopNode->Lazy;
    const bool dialog = add.Path == TAddPath::Dialog;
    // The same for each unit, since a request carries one device type.
    const int needed = SubAddressCountOf(add.Type);
    TDeviceAddOutcome outcome;
    int lastAdded = -1;
    QString location;
    // Taken by value: PlaceOnHost writes the address, zone and location into the copy, while the
    // request stays unchanged.
    for (TDeviceUnit unit : add.Units) {
        // Done again for each unit, because the steps below move the cursors and the point count
        // must include the devices just added.
        if (!nodes.GotoRecord(add.Panel) || !loops.GotoRecord(add.Loop)) {
            outcome.Stop = TAddStop::Refused;
            break;
        }
        const int points = nodes.FRecord.PointCount;
        const int budget = PointBudget();
        // A device must fit whole: with 2 points left, one that needs 3 is refused and none of its
        // points are used.
        if (points + needed > budget) {
            QString text;
            if (dialog)
                text = PointBudgetRefusal(needed, budget - points);
            else if (unit.Host >= 0)
                text = QStringLiteral("There are Not enough free Sub Addresses on this Loop");
            else
                text = QStringLiteral("There are Not enough Free Sub Addresses on this Loop to add that Device");
            m_context.Message(text, TMsgDlgType::mtInformation, mbOK);
            outcome.Stop = TAddStop::Refused;
            break;
        }
        if (unit.Host < 0) {
            const size_t at = size_t(std::max(unit.Address, 0));
            // Address 0, one beyond the table and one already taken stop the run without a
            // message. Three devices from address 5 with 6 taken therefore add only the one at 5.
            if (unit.Address <= 0 || at >= add.Free.size() || !add.Free[at]) {
                outcome.Stop = TAddStop::Refused;
                break;
            }
            const QString verb = dialog ? QStringLiteral("Cannot") : QStringLiteral("Can not");
            QString band;
            // The border lies between 63 and 64: types 65 to 67 are refused from 64 up, types 68
            // to 70 up to 63.
            if (LowBandOnly(add.Type) && unit.Address > 63)
                band = verb + QStringLiteral(" Add that Type of Device to Address 64 or above");
            else if (HighBandOnly(add.Type) && unit.Address < 64)
                band = verb + QStringLiteral(" Add that Type of Device to Address 63 or below");
            if (!band.isEmpty()) {
                m_context.Message(band, TMsgDlgType::mtError, mbOK);
                outcome.Stop = TAddStop::Refused;
                break;
            }
        } else if (!PlaceOnHost(add, unit)) {
            continue;
        }
        // Which of the two radio checks applies depends on the project's protocol setting, not on
        // this panel's letter.
        const bool gatePassed = gProtocolUEnabled ? CheckRadioAddU(net, {add.Panel}, {add.Loop}, {add.Type})
                                                  : CheckRadioAddA(net, {add.Panel}, {add.Loop}, {add.Type});
        if (!gatePassed)
            continue;
        if (!nodes.AddDevice({add.Panel}, {add.Loop}, {add.Type}, unit.Address, unit.Zone, unit.Location)) {
            m_context.ShowMemoryDataError();
            outcome.Stop = TAddStop::Failed;
            break;
        }
        // AddDevice is relied on to leave the device cursor on the new record; the number is read
        // before anything else can move it.
        const int added = devices.FRecNo;
        lastAdded = added;
        ++outcome.Added;
        if (unit.Host >= 0) {
            // Must follow the add directly, as it reads the new base sounder's points from the
            // device cursor.
            FitToHost(add, unit, added);
            if (nodesShown) {
                // The host's node is taken out and made anew, as its record has just changed. No
                // separate call adds a node for the base sounder.
                navigator.RemoveChildNodeByCode(loopNode, MakeKey('D', unit.Host));
                navigator.AddDeviceNode(loopNode, unit.Host);
            }
        } else {
            // Only a location that came with the request is passed on to the project's location
            // texts; the generated "Attached to address" text is not.
            location = unit.Location;
            if (nodesShown)
                navigator.AddDeviceNode(loopNode, added);
        }
    }
    // With nothing added there is nothing to recount, sort or mark as modified.
    if (outcome.Added == 0)
        return outcome;

    net.AddLocationText(location);
    // Within a batch only the place of the last device is noted. EndAddBatch then does the closing
    // work once, instead of after each device.
    if (FAddBatchDepth > 0) {
        FBatchPanel = add.Panel;
        FBatchLoop = add.Loop;
        FBatchDevice = lastAdded;
    } else {
        EndDeviceAdd(add.Panel, add.Loop, lastAdded);
    }
    // The closing work may have moved the cursor; the caller gets it back on the last device
    // added.
    devices.GotoRecord(lastAdded);
    return outcome;
}

void TConfigCommands::EndDeviceAdd(int panelRecNo, int loopRecNo, int deviceRecNo)
{
    TNetwork& net = m_context.Network();
    TNavigator& navigator = m_context.Navigator();
    // The stored figure is the recount, whatever the loop held before.
    net.FNodes->FLoops->FDevices->GotoRecord(deviceRecNo);
    // The recount is given no loop, so it depends on the cursor moved just above. Exactly 100
    // percent is still within budget.
    const bool overBudget = LoopCurrentPercent(AdjustLoopSounderCurrent(net)) > 100.0f;
    if (TNavNode* loopNode = navigator.Model().FindKey(MakeKey('C', loopRecNo))) {
        // Set in both cases, so a loop that is back within budget gets its ordinary picture again.
        navigator.Model().SetPicture(loopNode, overBudget ? kLoopOverBudgetPicture
                                                          : navigator.PictureOf(MakeKey('C', loopRecNo)));
        // Only the loop's nodes changed: the rest of the tree keeps its order.
        navigator.AlphaSort(loopNode);
    }
    // The list is refilled before the warning opens, so the user already sees the new device
    // behind the message.
    m_context.EndEdit({.Steps = {TEditStep::Stamp, TEditStep::Modified, TEditStep::List}, .Panel = panelRecNo});
    if (overBudget)
        m_context.Message(QStringLiteral("Warning! Loop Sounder Current Exceeded"), TMsgDlgType::mtWarning, mbOK);
    net.FNodes->FLoops->FDevices->GotoRecord(deviceRecNo);
}

void TConfigCommands::EndAddBatch()
{
    // The order of the tests matters. Outside a batch nothing is counted down; an inner end takes
    // the depth from 2 to 1 and returns; the outermost reaches 0 and goes on, unless no device was
    // added and the panel is still negative.
    if (FAddBatchDepth == 0 || --FAddBatchDepth > 0 || FBatchPanel < 0)
        return;
    const int panel = FBatchPanel;
    // Cleared before the closing work, so the next batch does not take over this one's place.
    FBatchPanel = -1;
    EndDeviceAdd(panel, FBatchLoop, FBatchDevice);
}

bool TConfigCommands::PlaceOnHost(const TDeviceAdd& add, TDeviceUnit& unit)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    if (!devices.GotoRecord(unit.Host))
        return false;
    // A copy, because the address check and the sub-address search below may move the cursor off
    // the host.
    const RDeviceRec host = devices.FRecord;
    // AddBaseSounder comes here without the picker's filter, so the host is tested again. This
    // also stops a host listed twice: after the first add its HasBaseSounder is set.
    if (host.LoopKey != add.Loop || host.HasBaseSounder || !CanMountOnBase(add.Type, host.DeviceType))
        return false;
    const char protocol = nodes.FRecord.Protocol;
    // A base sounder has no address of its own choosing: it is the host's plus an offset fixed by
    // the panel's protocol.
    const int address = host.Address + BaseSounderOffset(protocol);
    // The highest address is checked only for a host of type 83; whether the address is in use is
    // checked for other hosts as well.
    if (!BaseSounderAddressAllowed(address, host.DeviceType == 83))
        return false;
    TSubDevice& subs = *devices.FSubDevices;
    unit.Address = address;
    // The zone is that of the host's sub address 0, or 1 when the host has none.
    unit.Zone = subs.FindSubAddress(unit.Host, 0) ? subs.FRecord.Zone : 1;
    unit.Location = AttachedText(host.Address);
    devices.GotoRecord(unit.Host);
    return true;
}

void TConfigCommands::FitToHost(const TDeviceAdd& add, const TDeviceUnit& unit, int baseRecNo)
{
    // Expects the device cursor on the new base sounder, the panel and loop of the request, and a
    // unit already filled by PlaceOnHost.
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // Every point of the base sounder belongs to its host's place.
    const int first = devices.FRecord.FirstSubDevice;
    const int count = SubAddressCountOf(add.Type);
    // The points are consecutive records: with the first at 40 and a count of 2, records 40 and 41
    // are written. A missing record ends the walk.
    for (int k = 0; k < count; ++k) {
        if (!subs.GotoRecord(first + k))
            break;
        subs.FRecord.Zone = uint16_t(unit.Zone);
        subs.FRecord.Location = unit.Location;
        subs.Post();
    }
    // The host is marked only now that its base sounder exists.
    if (devices.GotoRecord(unit.Host)) {
        // From here on PlaceOnHost and PickHosts pass over this host. Marking it before the add
        // would leave it blocked if the add failed.
        devices.FRecord.HasBaseSounder = 1;
        devices.FRecord.BaseSounderRecNo = uint16_t(baseRecNo);
        devices.Post();
    }
    // Entered with the same panel number and loop number plus one that BaseSounderAddressAllowed
    // passes on.
    if (nodes.GotoRecord(add.Panel) && loops.GotoRecord(add.Loop))
        FBaseSounders.push_back({nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber + 1, unit.Address});
    devices.GotoRecord(baseRecNo);
}

// ---- What both front ends ask ----

bool TConfigCommands::SounderTonesRefused(int panelRecNo)
{
    TNetwork& net = m_context.Network();
    TfrmNode& panelEditor = m_context.Edits().PanelEditor();
    // The tone test belongs to the panel editor, which may not have been opened yet; it is given
    // the network so that it can read the panel without being shown.
    if (!panelEditor.FNetwork)
        panelEditor.FNetwork = &net;
    // The panel must be current before the tones are asked for. True means refused and already
    // told; a panel that cannot be found counts as not refused.
    if (!net.FNodes->GotoRecord(panelRecNo) || !panelEditor.TonesAboveSeven())
        return false;
    m_context.Message(kTonesOutOfRange, TMsgDlgType::mtWarning, mbOK);
    return true;
}

std::vector<int> TConfigCommands::PickHosts(int panelRecNo, int loopRecNo, int type, const QString& noHostText)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // Returned empty for a loop without devices, no suitable host, refused tones and a cancelled
    // picker alike. Callers can therefore take an empty list as the end of the add, without a
    // further message.
    std::vector<int> hosts;
    if (!loops.GotoRecord(loopRecNo) || loops.FRecord.DeviceCount == 0) {
        m_context.Message(kNoSensorsForBase, TMsgDlgType::mtInformation, mbOK);
        return hosts;
    }
    TfrmHost& picker = formOf(frmHost, m_context);
    picker.ClearSensors();
    int offered = 0;
    for (bool found = devices.FindFirstOfLoop(loopRecNo); found; found = devices.FindNextOfLoop(loopRecNo)) {
        // The copy keeps the device's fields at hand while the sub-device table is searched.
        const RDeviceRec d = devices.FRecord;
        if (d.HasBaseSounder != 0 || !CanMountOnBase(type, d.DeviceType))
            continue;
        int zone = 0;
        QString location;
        // A device without sub address 0 is still offered, with zone 0 and no location.
        if (subs.FindSubAddress(d.RecNo, 0)) {
            zone = subs.FRecord.Zone;
            location = subs.FRecord.Location.str();
        }
        RDeviceTemplateV2 t;
        GetDeviceTemplate(d.DeviceType, t);
        picker.AddSensor(type, d.DeviceType, d.Address, zone, t.LongName, location, d.RecNo);
        ++offered;
    }
    if (offered == 0) {
        m_context.Message(noHostText, TMsgDlgType::mtInformation, mbOK);
        return hosts;
    }
    // Asked only once a host is available, so a loop with none gets that message alone, and before
    // the picker, so no choice is made in vain.
    if (type == DeviceType::KMVBaseSounder && SounderTonesRefused(panelRecNo))
        return hosts;
    if (m_context.ShowForm(&picker) != mrOk)
        return hosts;
    // The picker numbers its ticked rows from 1, and each one yields the record number used as the
    // unit's host.
    for (int n = 1; n <= picker.CheckedCount(); ++n)
        hosts.push_back(picker.CheckedDevice(n));
    return hosts;
}

int TConfigCommands::SelectedLoop() const
{
    const QString key = m_context.SelectedKey();
    // A loop key gives its own number and a device key the loop the device is on, moving the
    // device cursor to it. Other selections give -1.
    const int n = KeyNumber(key);
    if (KeyIs(key, 'C'))
        return n;
    TDevice& devices = *m_context.Network().FNodes->FLoops->FDevices;
    if (KeyIs(key, 'D') && devices.GotoRecord(n))
        return devices.FRecord.LoopKey;
    return -1;
}

// ---- New Device ----

void TConfigCommands::actNewDeviceExecute()
{
    // Each pass sorts, refills and warns of the loop's current itself; nothing is left to do
    // after the last.
    while (AddLoopDevices()) {
    }
}

bool TConfigCommands::AddLoopDevices()
{
    // True asks actNewDeviceExecute for another pass, which opens the dialog again. A cancel, a
    // refusal, a run that stopped early and a full loop each give false and end that loop.
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen() || !KeyIs(m_context.SelectedKey(), 'C'))
        return false;
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    const int loop = KeyNumber(m_context.SelectedKey());
    if (!loops.GotoRecord(loop))
        return false;
    // Tested before the dialog opens, so the user does not fill it in for a loop that can take
    // nothing.
    if (loops.FRecord.DeviceCount >= loops.MaxDevices()) {
        m_context.Message(QStringLiteral("Can not add device. The maximum number of addresses are in use for this loop"),
                          TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    const int panel = loops.FRecord.NodeKey;
    if (!nodes.GotoRecord(panel))
        return false;
    const char protocol = nodes.FRecord.Protocol;

    TfrmDevice& form = formOf(frmDevice, m_context);
    form.SetProject(&net, m_context.IsLiteProject(), m_context.Settings().FBoldFonts);
    form.cmbQty->setEnabled(true);
    form.grpAddress->setVisible(true);
    form.SetProtocol(protocol);
    // Read once and used twice: the dialog offers these addresses, and the add is later checked
    // against the same list.
    const QStringList free = FreeLoopAddresses(loop);
    form.SetAddressList(free);
    form.SetLocationTexts(net.FLocationTexts);
    form.SetAddMode(true);
    form.cmbQty->clear();
    // The quantity runs up to the protocol's highest address, not to the number of free ones; a
    // run that is too long is stopped in AddDevicesTo.
    for (int n = 1; n <= TLoop::MaxAddressOf(protocol); ++n)
        form.cmbQty->addItem(QString::number(n));
    form.cmbQty->setCurrentIndex(0);
    nodes.GotoRecord(panel);
    if (m_context.ShowForm(&form) != mrOk)
        return false;

    const int type = form.GetSelectedDeviceType();
    // A negative type means that no device was chosen. Types 6 and 16 are subject to the same tone
    // limit that PickHosts checks for the KMV base sounder.
    if (type < 0 || (IsOneOf(type, {6, 16}) && SounderTonesRefused(panel)))
        return false;
    TDeviceAdd add;
    add.Path = TAddPath::Dialog;
    add.Panel = panel;
    add.Loop = loop;
    add.Type = type;
    // Base sounders take their addresses from their hosts, so the dialog's address and quantity
    // are not used for them.
    if (IsBaseSounderTypeEx(type, false)) {
        for (const int host : PickHosts(panel, loop, type,
                                        QStringLiteral("Can not add Base Sounder.\rThere are no devices available to "
                                                       "host a Base Sounder")))
            add.Units.push_back(HostUnit(host));
        if (add.Units.empty())
            return false;
    } else {
        // The table is sized by the protocol's highest loop address, the free list by the loop's
        // own limit; the bounds test below keeps a difference between the two harmless.
        add.Free.assign(size_t(HighestLoopAddress(protocol)) + 1, false);
        for (const QString& a : free)
            if (const int n = a.toInt(); n > 0 && n < int(add.Free.size()))
                add.Free[size_t(n)] = true;
        const int first = form.cmbAddress->currentText().toInt();
        const int quantity = form.cmbQty->currentIndex() + 1;
        // Addresses run on without gaps: 10 with a quantity of 3 asks for 10, 11 and 12. Taken
        // ones are not skipped; the run ends at the first.
        for (int n = 0; n < quantity; ++n) {
            TDeviceUnit unit;
            unit.Address = first + n;
            unit.Zone = form.GetZone();
            unit.Location = form.GetLocationText();
            add.Units.push_back(unit);
        }
    }
    const TDeviceAddOutcome outcome = AddDevicesTo(add);
    if (outcome.Added == 0 || outcome.Stop != TAddStop::None || !loops.GotoRecord(loop))
        return false;
    // Read after the add, with the loop's record fetched again, so the count includes the new
    // devices.
    return loops.FRecord.DeviceCount < loops.MaxDevices();
}

// ---- The add bar ----

bool TConfigCommands::AddLoopDevice(const QString& key, const QString& targetKey, const QString& targetIndex)
{
    (void)targetIndex;  // the dropped-on node is found by its key
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return false;
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    const int type = KeyDeviceType(key);
    if (type < 0)
        return false;
    // A drop selects its target first, because SelectedLoop reads the selection. Without a target,
    // as with a double click, the current selection decides.
    if (!targetKey.isEmpty())
        if (TNavNode* target = m_context.Navigator().Model().FindKey(targetKey))
            m_context.Navigator().SelectNode(target);
    const int loop = SelectedLoop();
    if (loop < 0 || !loops.GotoRecord(loop))
        return false;
    const int panel = loops.FRecord.NodeKey;
    if (!nodes.GotoRecord(panel))
        return false;
    if (IsOneOf(type, {6, 16}) && SounderTonesRefused(panel))
        return false;

    TDeviceAdd add = AddBarAdd(panel, loop, type);
    if (IsBaseSounderTypeEx(type, false)) {
        // Each ticked host is judged alone: one that is refused is told and passed over.
        for (const int host : PickHosts(panel, loop, type, kNoSensorsForBase))
            add.Units.push_back(HostUnit(host));
        // An empty choice returns false. Once hosts were chosen the call returns true, even if
        // each of them was passed over.
        if (add.Units.empty())
            return false;
        AddDevicesTo(add);
        return true;
    }

    // Which loops the key's devices may go on: its own letter, 'A' devices on 'U' panels, 'H'
    // devices on 'U' panels and, in a 'U' project, on 'A' panels.
    const char letter = key.size() > 2 ? char(key.at(2).toLatin1()) : '\0';
    const char panelLetter = nodes.FRecord.Protocol;
    if ((letter != panelLetter && letter != 'H' && letter != 'A') || (letter == 'A' && panelLetter == 'H') ||
        (letter == 'H' && panelLetter == 'A' && !gProtocolUEnabled))
        return false;
    // Base sounders have returned above, so what is left here is a device that needs an address of
    // its own and cannot sit on another device.
    if (KeyIs(targetKey, 'D'))
        return false;
    const int highest = HighestLoopAddress(panelLetter);
    add.Free.assign(size_t(highest) + 1, false);
    for (const QString& free : FreeLoopAddresses(loop))
        if (const int a = free.toInt(); a <= highest)
            add.Free[size_t(a)] = true;
    // 0 can stand for "none" because free addresses begin at 1. The search also ends at the
    // table's size, so the upper bound may lie beyond it.
    auto lowestFree = [&add](int from, int to) {
        for (int a = from; a <= to && a < int(add.Free.size()); ++a)
            if (add.Free[size_t(a)])
                return a;
        return 0;
    };
    // With 1 to 3 taken this gives 4. A full loop is told here, before the search in the upper
    // half.
    int address = lowestFree(1, highest);
    if (address == 0) {
        m_context.Message(QStringLiteral("There are No Free Addresses on this Loop"), TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    // The upper half's monitors go to the lowest free address of their half.
    if (HighBandOnly(type)) {
        // Types 65 to 67 need no search of their own: the lowest free address is already right for
        // them, and if it lies above 63 AddDevicesTo refuses it with a message.
        address = lowestFree(64, 126);
        if (address == 0) {
            m_context.Message(QStringLiteral("Can not Add that Type of Device to Address 63 or below"),
                              TMsgDlgType::mtError, mbOK);
            return false;
        }
    }
    // Zone and location keep the defaults of TDeviceUnit, as the add bar asks for neither.
    TDeviceUnit unit;
    unit.Address = address;
    add.Units.push_back(unit);
    // False on a refusal makes DispatchAddBarItem leave its batch, so the same message does not
    // come again for each remaining device.
    return AddDevicesTo(add).Stop != TAddStop::Refused;
}

bool TConfigCommands::AddBaseSounder(const QString& key, const QString& hostKey, const QString& targetIndex)
{
    (void)targetIndex;
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return false;
    if (!hostKey.isEmpty() && !KeyIs(hostKey, 'D'))
        return false;
    TLoop& loops = *net.FNodes->FLoops;
    TDevice& devices = *loops.FDevices;
    // Without a host key the device under the cursor is the host, so the caller must have placed
    // the cursor.
    const int host = hostKey.isEmpty() ? devices.FRecNo : KeyNumber(hostKey);
    if (!devices.GotoRecord(host) || !loops.GotoRecord(devices.FRecord.LoopKey))
        return false;
    // Panel and loop follow from the host's own record, so they cannot disagree with it;
    // PlaceOnHost then judges whether the host is suitable.
    TDeviceAdd add = AddBarAdd(loops.FRecord.NodeKey, loops.FRecNo, KeyDeviceType(key));
    add.Units.push_back(HostUnit(host));
    return AddDevicesTo(add).Added > 0;
}
