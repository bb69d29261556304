// Change Device Type: a loop device gets another type from the catalogue in place. It keeps its
// record and its address; its sub-addresses are made again for the new type. So a device that
// cause-and-effect entries still name, or that belongs to a base-sounder pair or to the radio
// system, is refused before anything changes.
#include <QComboBox>
#include <QGroupBox>
#include <QTreeWidgetItem>

#include "editors/ZpDevice.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "platform/ListView.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpWhereUsed.h"

namespace {
// One line of the refusal's list: where on the device the entry uses it, and the entry.
QString UseLine(TNetwork& net, const TWhereUsedFinding& finding)
{
    QString place = finding.Place;
    // A disablement's line has always read "Address12.00 - ", without the blank.
    if (KeyIs(finding.Key, 'F') && place.startsWith(QStringLiteral("Address ")))
        place.remove(7, 1);
    return place + TWhereUsed::EntryLine(net, finding.Key) + QStringLiteral("\r");
}
}  // namespace

bool TConfigCommands::DeviceTypeMayChange()
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    const RDeviceRec device = devices.FRecord;
    const int type = device.DeviceType;
    // The two types that only ever come with their host are passed over without a word.
    if (type == 71 || type == 72)
        return false;
    const auto refuse = [this](const QString& text) {
        m_context.Message(text, TMsgDlgType::mtInformation, mbOK);
        return false;
    };
    if (IsBaseSounderTypeEx(type, false))
        return refuse(QStringLiteral("Can not change device type for Base Sounders Use Sub Address 0 to edit settings"));
    if (device.HasBaseSounder)
        return refuse(QStringLiteral("Can not change device type for sensors that have base sounders installed"));
    if (IsRadioDeviceType(type))
        return refuse(QStringLiteral("Cannot change a radio device. Please delete from the configuration to change"));
    // A sensor mode change row that starts or ends at the device would lose its end with the
    // rebuilt sub-addresses.
    if (net.FModes && net.FModes->DeviceInAnyMode(nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber, device.Address)) {
        m_context.Message(QStringLiteral("The Device Cannot be completely deleted due to it being the last present in 1 "
                                         "or more Cause and Effects."),
                          TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    // A fresh search: the entries as they are now, each sub-address of the type in turn.
    TWhereUsed uses(net);
    QString text;
    for (const TWhereUsedFinding& finding : uses.Find(MakeKey('D', device.RecNo)))
        if (!finding.Place.isEmpty())  // the mode rows' ranges were judged above
            text += UseLine(net, finding);
    devices.GotoRecord(device.RecNo);
    if (!text.isEmpty())
        return refuse(QStringLiteral("The device you are trying to change is used\rin the following Cause and "
                                     "Effect\r\r") +
                      text + QStringLiteral("\r") +
                      QStringLiteral("Remove all Sub Addresses from Cause and Effect and try again."));
    return true;
}

void TConfigCommands::actChangeDevTypeExecute()
{
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return;
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    const TItemSelection item = SelectedItem();
    if (!KeyIs(item.Key, 'D') || !devices.GotoRecord(item.Number))
        return;
    const int device = item.Number;
    const int loop = devices.FRecord.LoopKey;
    if (!loops.GotoRecord(loop) || !nodes.GotoRecord(loops.FRecord.NodeKey))
        return;
    const int panel = nodes.FRecNo;
    const char protocol = nodes.FRecord.Protocol;
    if (!DeviceTypeMayChange())
        return;
    const int oldType = devices.FRecord.DeviceType;

    TfrmDevice& form = formOf(frmDevice, m_context);
    form.SetProject(&net, m_context.IsLiteProject(), m_context.Settings().FBoldFonts);
    form.cmbQty->setEnabled(false);
    // The device keeps its address: the list is not offered, and nothing chosen there is read.
    form.grpAddress->setVisible(false);
    form.SetLocationTexts(net.FLocationTexts);
    form.SetAddressList(FreeLoopAddresses(loop));
    form.SetProtocol(protocol);
    form.SetAddMode(false);
    nodes.GotoRecord(panel);
    form.LoadDevice(device);
    if (m_context.ShowForm(&form) != mrOk)
        return;
    const int newType = form.GetSelectedDeviceType();
    if (newType < 0)
        return;
    const bool gatePassed = protocol == 'U'   ? CheckRadioAddU(net, {panel}, {loop}, {newType})
                            : protocol == 'A' ? CheckRadioAddA(net, {panel}, {loop}, {newType})
                                              : true;
    if (!gatePassed)
        return;
    if (IsBaseSounderTypeEx(newType, false)) {
        m_context.Message(QStringLiteral("Can not change device type to base sounder\rUse New Device to add Base Sounders"),
                          TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (newType != oldType && nodes.GotoRecord(panel)) {
        // The panel's points count the old type's sub-addresses until the change: only the
        // difference has to fit.
        const int points = nodes.FRecord.PointCount - SubAddressCountOf(oldType);
        const int needed = SubAddressCountOf(newType);
        if (points + needed > PointBudget()) {
            m_context.Message(PointBudgetRefusal(needed, PointBudget() - points), TMsgDlgType::mtInformation, mbOK);
            return;
        }
    }
    const QString location = form.GetLocationText().left(40);
    const int zone = form.GetZone();
    bool changed = true;
    TEditEnding ending;
    ending.Steps = {TEditStep::Stamp, TEditStep::Modified, TEditStep::Write};
    ending.Panel = panel;
    ending.Write = [&] {
        if (newType != oldType) {
            nodes.ChangeDeviceType({panel}, {loop}, {newType}, {device});
            // The model refuses a change the sub-address table has no room for.
            changed = devices.GotoRecord(device) && devices.FRecord.DeviceType == newType;
            if (!changed)
                return;
            AdjustLoopSounderCurrent(net);
        }
        // A one-record device that grew was moved: its sub-address 0 is where the device now says.
        if (!devices.GotoRecord(device) || !subs.GotoRecord(devices.FRecord.FirstSubDevice))
            return;
        net.AddLocationText(location);
        subs.FRecord.Location = location;
        subs.FRecord.Zone = uint16_t(zone);
        subs.Post();
        devices.Post();
    };
    m_context.EndEdit(ending);
    if (!changed) {
        m_context.ShowMemoryDataError();
        return;
    }

    TNavigator& navigator = m_context.Navigator();
    TEditEnding shown;
    shown.Steps = {TEditStep::Rebuild};
    shown.Node = item.Holder;
    shown.Key = item.Key;
    shown.Build = [&navigator, device](TNavNode* holder) {
        navigator.AddDeviceNode(holder, device);
        navigator.AlphaSort(holder);
    };
    if (item.FromList) {
        shown.Steps.push_back(TEditStep::Row);
        shown.Row = [this, &item, device] {
            TRuzurodaList* list = m_context.RuzurodaListView();
            if (!list)
                return false;
            TListView& view = list->List();
            for (int i = 0; i < view.topLevelItemCount(); ++i)
                if (view.topLevelItem(i)->data(0, TRuzurodaList::KeyRole).toString() == item.Key) {
                    list->ReplaceRow(view.topLevelItem(i), [list, device] { list->AddDeviceListItem(device); });
                    return true;
                }
            return false;
        };
    }
    m_context.EndEdit(shown);
    devices.GotoRecord(device);
}
