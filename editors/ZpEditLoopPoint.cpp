// The edit dispatcher's loop point case: 'D' (a loop device, edited through its sub-address 0)
// and 'E' (one sub-address of a loop device). It positions the device and sub-device from the
// key, has the point settings editor filled for the sub-address (ZpEditFillLoop.cpp), shows it
// and on OK writes the editor's values into the in-memory sub-device record, keeps an attached
// base sounder in step and puts the edited list row back.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "editors/ZpEditDispatcher.h"
#include "editors/ZpEditFill.h"
#include "editors/ZpEditFieldMap.h"
#include "editors/ZpEditRules.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"

// The device and sub-device the key names, with their loop and panel, become current; false
// (nothing opened) when any of them cannot be read, is deleted, or does not belong together.
bool TEditDispatcher::PositionLoopPoint(char letter, int n)
{
    TNetNode& nodes = *Network().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (letter == 'D') {
        if (!devices.GotoRecord(n) || !subs.GotoRecordAt(devices.FRecord.FirstSubDevice, true))
            return false;
        if (subs.FRecord.DeviceKey != devices.FRecNo)
            return false;
    } else {
        if (!subs.GotoRecordAt(n, true) || !devices.GotoRecord(subs.FRecord.DeviceKey))
            return false;
        if (devices.FRecNo != subs.FRecord.DeviceKey)
            return false;
    }
    return loops.GotoRecord(devices.FRecord.LoopKey) && nodes.GotoRecord(loops.FRecord.NodeKey);
}

void TEditDispatcher::EditLoopPoint(char letter, int n)
{
    TNetwork& net = Network();
    if (!net.FNodes || !net.FNodes->IsOpen() || !PositionLoopPoint(letter, n))
        return;
    TDevice& devices = *net.FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    TfrmEdit& f = PointEditor();
    RSubDeviceRec& point = subs.FRecord;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(devices.FRecord.DeviceType, tmpl);
    // A kind no device has: put right from the catalogue, nothing opened.
    if (point.Kind > DeviceKindSounder) {
        m_context.Message(QStringLiteral("The device is invalid, it will be repaired"), TMsgDlgType::mtError, mbOK);
        point.Kind = uint16_t(tmpl.Kind);
        subs.Post();
        devices.Post();
        MarkModified();
        return;
    }
    TPointFill fill(f, net);
    const bool shown = fill.FillLoopPoint();
    if (fill.Corrected)
        MarkModified();
    if (!shown)
        return;

    const QString key = MakeKey(letter, n);
    const int recNo = subs.FRecNo;
    TakeFilledValues([&](TFieldMap& map) { fill.LoopPointFields(map, point); });
    m_editedKey = key;
    const int result = m_context.ShowForm(&f);
    m_editedKey.clear();
    if (result != mrOk)
        return;
    // The point as the form left it: the fill's corrections and the values its OK wrote.
    if (subs.FRecNo != recNo && !subs.GotoRecordAt(recNo, true))
        return;
    WriteLoopPoint(key, subs.FRecord);
}

// A point edit changes no cause-and-effect member: a modified project keeps its where-used index.
void TEditDispatcher::MarkModified()
{
    m_context.EndEdit({.Steps = {TEditStep::ModifiedKeepIndex}});
}

void TEditDispatcher::TakeFilledValues(const std::function<void(TFieldMap&)>& fields)
{
    TFieldMap map;
    fields(map);
    m_filled = map.Values();
    m_filledLocation = PointEditor().cmbLocation->currentText();
}

void TEditDispatcher::WriteChangedValues(ShortString<40>& location, const std::function<void(TFieldMap&)>& fields)
{
    TfrmEdit& f = PointEditor();
    m_context.EndEdit({.Steps = {TEditStep::Stamp, TEditStep::ModifiedKeepIndex}, .Panel = Network().FNodes->FRecNo});
    // The location text as typed, at most 40 characters; the recent texts learn it when it can be typed.
    const QString text = f.cmbLocation->currentText().left(40);
    if (f.cmbLocation->currentText() != m_filledLocation)
        location = text;
    if (f.cmbLocation->isEnabled())
        Network().AddLocationText(text);
    TFieldMap map;
    fields(map);
    map.WriteChanged(m_filled);
}

void TEditDispatcher::WriteLoopPoint(const QString& key, const RSubDeviceRec& edited)
{
    TNetwork& net = Network();
    TNetNode& nodes = *net.FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    const RSubDeviceRec point0 = edited;
    const int recNo = subs.FRecNo;
    // 1. The refill moves the cursors; the key puts them back on the edited point.
    m_context.EndEdit({.Steps = {TEditStep::List}});
    m_context.Navigator().SelectRecordByCode(key);
    if ((subs.FRecNo != recNo && !subs.GotoRecordAt(recNo, true)) || !devices.GotoRecord(point0.DeviceKey))
        return;
    subs.FRecord = point0;
    RSubDeviceRec& point = subs.FRecord;
    const int type = devices.FRecord.DeviceType;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(type, tmpl);
    // 2-4.
    const uint16_t includedBefore = point.DaySensitivity;
    TPointFill fill(PointEditor(), net);
    WriteChangedValues(point.Location, [&](TFieldMap& map) { fill.LoopPointFields(map, point); });
    // Type 80 in heat mode 2 works at a fixed level.
    if (type == 80 && point.Kind == DeviceKindSensor && nodes.FRecord.Protocol != 'U') {
        if (point.Data1 == 2)
            point.DaySensitivity = 3000;
        if (point.Data2 == 2)
            point.NightSensitivity = 3000;
    }
    // 5.
    subs.Post();
    // Sub-address 0 left out of the zone's disablement takes its inputs out with it.
    if (point.Kind == DeviceKindCommon && IsZoneDisablementType(type) && point.SubAddress == 0
        && includedBefore == kZoneDisablementIncluded && point.DaySensitivity == 0)
        ClearInputInclusions(devices.FRecNo, tmpl.SubAddressCount);
    // 6.
    UpdateBaseSounder(point);
    // 7.
    RebuildListRow(key, nullptr);
}

void TEditDispatcher::ClearInputInclusions(int deviceRecNo, int subAddressCount)
{
    TSubDevice& subs = *Network().FNodes->FLoops->FDevices->FSubDevices;
    const int recNo = subs.FRecNo;
    for (int k = 1; k < subAddressCount && k < SubAddressesPerDevice; ++k)
        if (subs.FindSubAddress(deviceRecNo, k) && subs.FRecord.Kind == DeviceKindInput) {
            subs.FRecord.DaySensitivity = 0;
            subs.Post();
        }
    subs.GotoRecordAt(recNo, false);
}

void TEditDispatcher::UpdateBaseSounder(const RSubDeviceRec& edited)
{
    // A copy: the cursor below moves off the edited point.
    const RSubDeviceRec point = edited;
    TDevice& devices = *Network().FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!devices.FRecord.HasBaseSounder)
        return;
    const int deviceRecNo = devices.FRecNo;
    const int subRecNo = subs.FRecNo;
    if (devices.GotoRecord(devices.FRecord.BaseSounderRecNo) && IsBaseSounderTypeEx(devices.FRecord.DeviceType, false)) {
        const int soundersubAddresses = devices.FRecord.DeviceType == DeviceType::VQDBaseSounderBeacon ? 2 : 1;
        for (int k = 0; k < soundersubAddresses; ++k)
            if (subs.GotoRecordAt(devices.FRecord.FirstSubDevice + k, true)) {
                subs.FRecord.Zone = point.Zone;
                subs.FRecord.Location = point.Location;
                subs.Post();
            }
    }
    devices.GotoRecord(deviceRecNo);
    subs.GotoRecordAt(subRecNo, false);
}

void TEditDispatcher::RebuildListRow(const QString& key, QTreeWidgetItem* item)
{
    m_context.EndEdit({.Steps = {TEditStep::Row}, .Row = [&] { return ReplaceListRow(key, item); }});
}

bool TEditDispatcher::ReplaceListRow(const QString& key, QTreeWidgetItem* item)
{
    TRuzurodaList* list = m_context.RuzurodaListView();
    if (!list)
        return false;
    QTreeWidget& view = list->List();
    if (item && (m_listGuard.isNull() || view.indexOfTopLevelItem(item) < 0))
        item = nullptr;
    if (!item && (KeyIs(key, 'D') || KeyIs(key, 'E')))
        for (int i = 0; i < view.topLevelItemCount() && !item; ++i)
            if (view.topLevelItem(i)->data(0, TRuzurodaList::KeyRole).toString() == key)
                item = view.topLevelItem(i);
    if (!item)
        return false;
    const int n = KeyNumber(key);
    const QString selected = m_context.SelectedKey();
    list->ReplaceRow(item, [list, key, n, &selected] {
        switch (KeyKind(key).unicode()) {
        case 'D': list->AddDeviceListItem(n); break;
        case 'E': list->AddSubDeviceListItem(n); break;
        case 'I': list->AddIOChannelListItem(n, KeyIs(selected, 'H')); break;
        case 'p': list->AddLocalIOListItem(n, KeyIs(selected, 'o')); break;
        default: break;
        }
    });
    return true;
}
