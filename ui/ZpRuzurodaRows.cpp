// The row builders of the list beside the tree: loop devices, sub-addresses, I/O channels, panel
// I/O points, modem, dialer and repeater rows, their column sets, and the where-used rows under a
// point seen on its own.
#include <QTreeWidgetItem>

#include "model/DeviceKinds.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpLoopDevices.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpKeys.h"

namespace {

// The highest input action with a name; a stored action above it is out of range.
constexpr int kLastInputAction = 17;
// Stored message indexes above this are reset by AddSubDeviceCells before the list of messages is
// looked at. It is a fixed limit on the stored number, separate from how many messages the project
// really has, which ActionMessage checks afterwards.
constexpr int kLastStoredMessage = 25;
// In seconds. 180 itself is accepted; a stored delay of 181 or more on a call point or input is
// put back to 0 by AddSubDeviceCells.
constexpr int kLongestInputDelay = 180;

// Product mode 1 is the one mode that gives the reduced views. The cell builders and the column
// setters both branch on this, so a cell added or dropped under this test needs the same change in
// the matching column set, or the later cells slide under the wrong captions.
bool IsNetworkProject()
{
    return GetProductMode() != 1;
}

QString YesNo(int flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Zone 0 means that no zone is assigned, so it is shown as a word and not as a number.
QString ZoneText(int zone)
{
    return zone == 0 ? QStringLiteral("None") : QString::number(zone);
}

QString SecondsText(int seconds)
{
    return QString::asprintf("%d Seconds", seconds);
}

// The lookup hands its result back through a reference; this wrapper makes it usable inside a
// chain of cells.
QString ActionName(int action)
{
    QString name;
    GetInputActionName(action, name);
    return name;
}

// The two output delay stages, in seconds or in minutes.
void AddDelayStages(float stage1, float stage2, bool seconds, QStringList& cells)
{
    // One format serves both stages, so they share a unit and one decimal: 30 and 60 with
    // `seconds` set give "30.0 Seconds" and "60.0 Seconds". The values are not converted; the flag
    // only picks the word behind them.
    const char* format = seconds ? "%.1f Seconds" : "%.1f Minute(s)";
    cells << QString::asprintf(format, double(stage1)) << QString::asprintf(format, double(stage2));
}

// Keeps later cells under their captions when a row has nothing to say for some columns in
// between.
void AddEmptyCells(int count, QStringList& cells)
{
    for (int i = 0; i < count; ++i)
        cells << QString();
}

// A decimal number as the list shows sensitivities: no trailing zeros.
QString DecimalText(double value)
{
    // Fifteen significant digits are few enough to hide the binary rounding of a quotient: 235 /
    // 100.0 shows as "2.35", and 300 / 100.0 as "3".
    return QString::number(value, 'g', 15);
}

// The user action message a point names. An index past the last message is set to the last one
// and `corrected` is raised; with no messages at all nothing is shown or changed.
QString ActionMessage(const QStringList& messages, uint16_t& index, bool& corrected)
{
    // Returning before the index is looked at matters: with an empty list the last index would be
    // -1, and storing that as unsigned would wreck the point's message number.
    if (messages.isEmpty())
        return {};
    const int last = int(messages.size()) - 1;
    // With 10 messages the last index is 9, so a stored 12 becomes 9 and the row shows that
    // message. The change is made through the reference, in the caller's record; writing it to the
    // table is left to the caller.
    if (index > last) {
        index = uint16_t(last);
        corrected = true;
    }
    // The index is within the list here, whatever was stored.
    return messages.at(index);
}

// The input cells channels and panel I/O points share: zone, action, message, delay, latch, and
// in the view of the whole module or folder empty cells under the output columns. A message index
// put right is posted in the table's current record; true when that happened.
template <typename Table>
bool AddInputPointCells(Table& table, const QStringList& messages, bool whole, QStringList& cells)
{
    // A reference to the table's current record, so the index ActionMessage corrects is the very
    // one Post writes. The caller must have positioned the table on the point whose row is being
    // built.
    auto& r = table.FRecord;
    bool corrected = false;
    cells << ZoneText(r.Zone) << ActionName(r.InputAction) << ActionMessage(messages, r.InputActionMsg, corrected)
          << SecondsText(r.InputDelay) << YesNo(r.Latching);
    if (whole)
        AddEmptyCells(7, cells);
    // The post waits until the cells are built, because ActionMessage raises `corrected` while
    // they are being put together.
    if (corrected)
        table.Post();
    // The caller passes this on to RecordRepaired, since a free function has no access to the
    // host.
    return corrected;
}

// Ties the letter of a cause-and-effect entry to the letter and picture of its where-used row. The
// two row letters differ for some entries: an entry 'y' is listed with '}' under a sub-address but
// with 'y' under a channel or panel I/O point.
struct TWhereUsedRowKind {
    char Entry;
    char PointRow;    // row key letter under a sub-address
    char ChannelRow;  // row key letter under a channel or panel I/O point
    int Image;
};
// AddWhereUsedRows scans this table for the entry's letter; an entry whose letter is absent gets
// no row, so a new kind of entry has to be added here to show up.
constexpr TWhereUsedRowKind kWhereUsedRows[] = {
    {'G', 's', 's', 13}, {'F', 't', 't', 14}, {'g', 'u', 'u', 20},
    {'y', '}', 'y', 54}, {'x', '#', 'x', 52}, {'1', '{', '1', 59},
};

}  // namespace

// ---- Loop devices --------------------------------------------------------------------------

int TRuzurodaList::DeviceTypeAtAddress(int loopRecNo, int address)
{
    // Finds the device through an index by loop and address and returns its type. The fill's
    // shared index is used when it covers the loop; otherwise a temporary one is built for that
    // loop alone, which costs a pass over the devices but happens for a single row.
    const TDevice& devices = *Net().FNodes->FLoops->FDevices;
    // A row put back after an edit has no fill's index: its own loop's pass is enough for one row.
    const int device = m_loopDevices && m_loopDevices->Covers(loopRecNo)
                           ? m_loopDevices->DeviceAt(loopRecNo, address)
                           : TLoopDeviceIndex(devices, {loopRecNo}).DeviceAt(loopRecNo, address);
    // The index answers with a negative number when nothing sits at the address, and -1 is then
    // returned in place of a type.
    return device >= 0 ? devices.At(device).DeviceType : -1;
}

// The plain picture of the device type. AddDeviceListItem may replace it when the device has a
// base sounder.
int TRuzurodaList::DeviceImage(const RDeviceRec& device) const
{
    return TNavigator::DeviceTypePicture(device.DeviceType);
}

// Adds the row of a loop device: the address padded to three digits as caption, then the type's
// long name and the zone and location of its first sub-address. It moves the device and sub-device
// cursors, and adds nothing when the record does not exist.
void TRuzurodaList::AddDeviceListItem(int deviceRecNo)
{
    TDevice& devices = *Net().FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!devices.GotoRecord(deviceRecNo))
        return;
    // A copy, so that the values used further down stay those of this device whatever the later
    // lookups do with the table's cursor.
    const RDeviceRec device = devices.FRecord;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(device.DeviceType, tmpl);
    // A device may have no first sub-address to go to. The zone and location cells are then added
    // empty rather than left out, so the row keeps its full set of cells.
    const bool hasFirst = subs.GotoRecord(device.FirstSubDevice);
    TRuzurodaRow row{MakeKey('D', deviceRecNo), ZeroPad(device.Address, 3), {}, DeviceImage(device)};
    row.Cells << tmpl.LongName << (hasFirst ? ZoneText(subs.FRecord.Zone) : QString())
              << (hasFirst ? subs.FRecord.Location.str() : QString());
    // A device with a base sounder gets a combined picture, except in the large icon style, which
    // keeps the picture of the device type. 11 is the general case and the tests below refine it
    // for particular types.
    if (m_style != TListViewStyle::LargeIcon && device.HasBaseSounder) {
        row.Image = 11;
        if (IsBaseBeaconType(device.DeviceType))
            row.Image = 58;
        else if (device.DeviceType == DeviceType::KMVRemoteIndicator)
            row.Image = 67;
        else if (device.DeviceType == DeviceType::PlatformSounder)
            row.Image = 6;
        // The sounder base answers at an address of its own, a fixed offset above the device's. If
        // a sounder beacon of the tested kind is found there, its picture wins over those chosen
        // above, so this test has to come last.
        const int beacon = DeviceTypeAtAddress(device.LoopKey, device.Address + BaseSounderOffset('H'));
        if (IsVQDSounderBeaconType(beacon))
            row.Image = 72;
    }
    AddRow(row);
}

// ---- Sub-addresses -------------------------------------------------------------------------

bool TRuzurodaList::PositionDeviceOwners(int deviceRecNo)
{
    // Walks upwards from a device to its loop and then its panel, each step using the key in the
    // record the previous step reached. Row builders depend on these cursors afterwards, for the
    // device type, the loop number and the panel's protocol.
    TNetNode& nodes = *Net().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    if (!devices.GotoRecord(deviceRecNo))
        return false;
    // A loop or panel that cannot be found is not reported: the result speaks for the device
    // alone.
    if (loops.GotoRecord(devices.FRecord.LoopKey))
        nodes.GotoRecord(loops.FRecord.NodeKey);
    return true;
}

// Adds the cells that depend on the point's kind, behind type, location and zone. The device and
// panel cursors must already stand on the point's owners, and `sub` must be the current record of
// the sub-device table, because a corrected value is posted from there. The order of the cells
// mirrors SetSubDeviceColumns.
void TRuzurodaList::AddSubDeviceCells(RSubDeviceRec& sub, bool severalSubAddresses, TRuzurodaRow& row)
{
    const bool network = IsNetworkProject();
    const int kind = sub.Kind;
    // When a device with several sub-addresses is listed outside a network project, points of
    // these kinds stop at the common cells; that view has just the four common columns.
    if (severalSubAddresses && !network && kind >= 2 && kind <= 7)
        return;
    QStringList& cells = row.Cells;
    switch (kind) {
    case DeviceKindSensor:
    case DeviceKindBase: {
        // The input delay has a column in network projects alone, and there it comes before the
        // latch.
        if (network)
            cells << SecondsText(sub.InputDelay);
        cells << YesNo(sub.Latching);
        // The protocol decides how sensitivity is stored and shown, so it is read from the panel
        // that PositionDeviceOwners reached.
        const char protocol = Net().FNodes->FRecord.Protocol;
        RDeviceTemplateV2 tmpl;
        GetDeviceTemplate(Net().FNodes->FLoops->FDevices->FRecord.DeviceType, tmpl);
        // Sensitivities are held in hundredths: a stored 250 shows as "2.5". The night value
        // follows in network projects, which have a column for it.
        if (protocol == 'H') {
            cells << DecimalText(sub.DaySensitivity / 100.0);
            if (network)
                cells << DecimalText(sub.NightSensitivity / 100.0);
        } else if (protocol == 'A') {
            // Devices of this family work by numbered modes, so the day and night cells show the
            // mode numbers from Data1 and Data2 instead of a sensitivity.
            if (tmpl.Family == 1) {
                cells << QStringLiteral("Mode ") + QString::number(sub.Data1);
                if (network)
                    cells << QStringLiteral("Mode ") + QString::number(sub.Data2);
            } else {
                cells << QString::number(sub.DaySensitivity / 100);
                if (network)
                    cells << QString::number(sub.NightSensitivity / 100);
            }
        } else {
            // For other protocols the sensitivity cells stay blank but are still added, so that in
            // a network project the pre-alarm cell keeps its place.
            AddEmptyCells(2, cells);
        }
        // Outside a network project no column is laid out for this cell, so it is kept with the
        // row but not shown.
        cells << YesNo(sub.PreAlarm);
        break;
    }
    case DeviceKindCallPoint:
    case DeviceKindInput: {
        // Values no editor can give are put right in the record the row shows, and only there.
        bool corrected = false;
        // An action above 17 has no name to show; it is replaced by action 2.
        if (sub.InputAction > kLastInputAction) {
            sub.InputAction = 2;
            corrected = true;
        }
        // This limit works on the stored number alone, before ActionMessage applies the real
        // count. With 10 messages, a stored 30 becomes 1 here and stays 1, while a stored 20
        // passes here and is lowered to 9 there.
        if (sub.InputActionMsg > kLastStoredMessage) {
            sub.InputActionMsg = 1;
            corrected = true;
        }
        if (sub.InputDelay > kLongestInputDelay) {
            sub.InputDelay = 0;
            corrected = true;
        }
        cells << ActionName(sub.InputAction);
        // Called before `corrected` is tested, since it may raise the flag itself. It also runs
        // when the project has no message column, so an index out of range is put right there too.
        const QString message = ActionMessage(Net().FUserMessages, sub.InputActionMsg, corrected);
        if (corrected) {
            // `sub` refers to the table's current record, so one post writes all the corrections
            // made above.
            Net().FNodes->FLoops->FDevices->FSubDevices->Post();
            RecordRepaired();
        }
        if (network)
            cells << message << SecondsText(sub.InputDelay);
        cells << YesNo(sub.Latching);
        break;
    }
    case DeviceKindOutput:
    case DeviceKindSounder:
        // Ring mode comes before evacuation here, as in SetSubDeviceColumns. Channel and panel I/O
        // rows have the two the other way round.
        cells << YesNo(sub.DefRingMode) << YesNo(sub.Evacuatable);
        if (network)
            cells << YesNo(sub.PreAlarmOutput) << YesNo(sub.FaultOutput);
        cells << YesNo(sub.Silenceable);
        // A non-zero output type means the stages are in seconds, zero that they are in minutes.
        // Outside a network project these two cells lie past the last column.
        AddDelayStages(sub.DelayStage1, sub.DelayStage2, sub.OutputType != 0, cells);
        // The two pulse cells follow the delay stages and lie past the columns SetSubDeviceColumns
        // lays out for outputs; they travel with the row without being shown.
        if (sub.PulsedOutput)
            cells << QStringLiteral("Yes") << QString::asprintf("%.1d Seconds", int(sub.Reserved72));
        else
            cells << QStringLiteral("No") << QString();
        break;
    default:
        break;
    }
}

// Adds the row of one sub-address, and under it the entries that use the point when it is seen on
// its own. The owners are positioned first, because the type name, the protocol and the device
// template are all read through their cursors. Nothing is added when the point or its device is
// missing.
void TRuzurodaList::AddSubDeviceListItem(int subDeviceRecNo)
{
    TSubDevice& subs = *Net().FNodes->FLoops->FDevices->FSubDevices;
    if (!subs.GotoRecord(subDeviceRecNo) || !PositionDeviceOwners(subs.FRecord.DeviceKey))
        return;
    // Positioning the owners does not move the sub-device cursor: FRecord is this point.
    RSubDeviceRec& sub = subs.FRecord;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(Net().FNodes->FLoops->FDevices->FRecord.DeviceType, tmpl);
    const QString selectedKey = m_host.SelectedKey();
    // True while the list shows a device with more than one sub-address, where points of different
    // kinds share one column set.
    const bool several = KeyIs(selectedKey, 'D') && tmpl.SubAddressCount > 1;

    // Sub-address 3 gives "03 - Sub Addr". Picture 44 holds for the kinds not singled out below.
    TRuzurodaRow row{MakeKey('E', subDeviceRecNo), ZeroPad(sub.SubAddress, 2) + QStringLiteral(" - ") + QStringLiteral("Sub Addr"),
                     {}, 44};
    const int kind = sub.Kind;
    if (kind == DeviceKindCommon)
        row.Image = 10;
    else if (kind == DeviceKindSensor || kind == DeviceKindCallPoint || kind == DeviceKindInput)
        row.Image = 45;
    QString type;
    // The range test relies on the numeric order of the kind constants: a kind numbered between
    // the common and the base kind takes the device's own name. A kind that matches none of the
    // branches leaves the type cell blank.
    if ((kind >= DeviceKindCommon && kind <= DeviceKindBase) || kind == DeviceKindSounder)
        type = tmpl.LongName;
    else if (kind == DeviceKindInput)
        type = QStringLiteral("Input");
    else if (kind == DeviceKindOutput)
        type = QStringLiteral("Output");
    row.Cells << type << sub.Location.str() << ZoneText(sub.Zone);
    AddSubDeviceCells(sub, several, row);
    AddRow(row);
    // With a single sub-address the device's view is also the point's view, so the entries are
    // listed there as well. For a device with several, they appear only once the sub-address
    // itself is selected; otherwise they would be mixed in between its points.
    if (tmpl.SubAddressCount == 1 || KeyIs(selectedKey, 'E'))
        AddWhereUsedRows(false);
}

// Adds the columns for the kind of the current sub-device record, so the table must be positioned
// on the point before the call. Unlike the column setters for modules and panel I/O points it does
// not clear the pending set itself; that is up to the caller.
void TRuzurodaList::SetSubDeviceColumns(bool severalSubAddresses)
{
    const bool network = IsNetworkProject();
    const int kind = Net().FNodes->FLoops->FDevices->FSubDevices->FRecord.Kind;
    AddColumns({{QStringLiteral("Item"), 140}, {QStringLiteral("Type"), 170}, {QStringLiteral("Location Text"), 250},
                {QStringLiteral("Zone"), 45}});
    // Points of several kinds have only the first four columns in common, so nothing specific to
    // one kind is added for them.
    if (kind == DeviceKindCommon || severalSubAddresses)
        return;
    switch (kind) {
    case DeviceKindCallPoint:
    case DeviceKindInput:
        AddColumn(QStringLiteral("Action"), 75);
        // Message and delay exist as cells in network projects only, so their columns depend on
        // the same test as in AddSubDeviceCells.
        if (network)
            AddColumns({{QStringLiteral("Action Msg"), 85}, {QStringLiteral("Input Delay"), 85},
                        {QStringLiteral("Latch"), 50}});
        break;
    case DeviceKindOutput:
    case DeviceKindSounder:
        // These captions come from functions rather than literals, because the names of the ring
        // mode and of evacuation are not fixed here.
        AddColumns({{GetRingModeName(), 70}, {GetEvacuateShortName(), 50}});
        if (network)
            AddColumns({{QStringLiteral("Pre Al"), 50}, {QStringLiteral("Fault"), 50}});
        AddColumn(QStringLiteral("Silenceable"), 80);
        if (network)
            AddColumns({{QStringLiteral("Delay Stage 1"), 100}, {QStringLiteral("Delay Stage 2"), 100}});
        break;
    case DeviceKindSensor:
    case DeviceKindBase:
        // Network projects have separate day and night sensitivities. The others have one
        // sensitivity, filled from the day value, and neither an input delay nor a pre-alarm
        // column.
        if (network)
            AddColumns({{QStringLiteral("Input Delay"), 85}, {QStringLiteral("Latch"), 50},
                        {QStringLiteral("Day Sens"), 80}, {QStringLiteral("Night Sens"), 85},
                        {QStringLiteral("Pre Alarm"), 60}});
        else
            AddColumns({{QStringLiteral("Latch"), 50}, {QStringLiteral("Sensitivity"), 80}});
        break;
    default:
        break;
    }
}

// ---- Where-used rows -----------------------------------------------------------------------

void TRuzurodaList::AddWhereUsedRows(bool ownEntryKeys)
{
    // A selected row takes precedence over the tree's node. The key is settled once, before any
    // row is added, so the additions below cannot change which item is being looked up.
    const QList<QTreeWidgetItem*> selected = m_list.selectedItems();
    const QString key = selected.isEmpty() ? m_host.SelectedKey() : selected.first()->data(0, KeyRole).toString();
    TNetwork& net = Net();
    for (const QString& entry : m_whereUsed.ShowWhereUsed(key)) {
        const char letter = entry.at(0).toLatin1();
        const int recNo = KeyNumber(entry);
        QString caption;
        // An entry whose name cannot be fetched is passed over, so the list holds no nameless
        // where-used row.
        if (!TWhereUsed::EntryName(net, entry, caption))
            continue;
        // Each letter occurs once in the table, so an entry yields at most one row.
        for (const TWhereUsedRowKind& k : kWhereUsedRows)
            if (k.Entry == letter)
                AddRow({MakeKey(ownEntryKeys ? k.ChannelRow : k.PointRow, recNo), caption, {}, k.Image});
    }
}

// ---- I/O channels --------------------------------------------------------------------------

namespace {

// Channels a module type does not list.
bool ChannelListed(int type, int number)
{
    using namespace ModuleKind;
    switch (type) {
    case FOP:
    case Zorvik: return false;
    case RelayBoard:
    case Mimic8: return number <= 8;
    // Channels 9 to 14 are left out, which leaves 1 to 8 and the two inputs, 15 and 16.
    case SounderBoard: return number < 9 || number > 14;
    case ZoneBoard:
        // What remains of the first sixteen is 1, 3, 5, 6, 9, 11, 13 and 15.
        return !(number == 2 || number == 4 || number == 7 || number == 8 || number == 10 || number == 12
                 || number == 14 || number == 16);
    default: return true;
    }
}

// The board's outputs and inputs are numbered from 1 in their captions although they sit at
// channels 7, 8, 15 and 16. The other channels keep their own number, so channel 3 reads "03 -
// Sounder".
QString SounderBoardCaption(int number)
{
    switch (number) {
    case 7: return QStringLiteral("Output 01");
    case 8: return QStringLiteral("Output 02");
    case 15: return QStringLiteral("Input 01");
    case 16: return QStringLiteral("Input 02");
    default: return TRuzurodaList::ZeroPad(number, 2) + QStringLiteral(" - ") + QStringLiteral("Sounder");
    }
}

// Turns a channel of this module type into the text of its setting, where the channel number
// decides which stored field carries the meaning. An empty result tells the caller to add no
// setting cell.
QString NacSetting(const RIOChannelRec& c)
{
    const int n = c.Number;
    if (n < 5)
        return QStringLiteral("Zone ") + QString::number(c.Zone);
    if (n <= 8)
        return QStringLiteral("Fault Input");
    // Latching is reused here for the wiring class. A value other than 0 or 1 gives no text.
    if (n == 10 || n == 12)
        return c.Latching == 1 ? QStringLiteral("Class A Wiring")
                               : c.Latching == 0 ? QStringLiteral("Class B Wiring") : QString();
    // Here the delay bypass field carries the choice, under the same rule: only 0 and 1 have a
    // text.
    if (n == 11 || n == 13)
        return c.OutputDelayBypass == 1 ? QStringLiteral("Temporal")
                                        : c.OutputDelayBypass == 0 ? QStringLiteral("Continuious") : QString();
    if (n == 14)
        return c.Latching == 1 ? QStringLiteral("YES") : QStringLiteral("NO");
    if (n == 15)
        return c.Latching == 1 ? QStringLiteral("Always ON") : QStringLiteral("OFF Upon Mains Fail");
    // Reached by channel 9 and by numbers above 15.
    return {};
}

}  // namespace

// Adds the row of one channel. The module cursor is moved to the channel's owner first, as the
// module's type decides whether the channel is listed, its caption and its cells. `wholeModule`
// says that the columns of inputs and outputs are both present, so an output row must skip those
// of the inputs. With a channel selected in the tree, the entries using it follow.
void TRuzurodaList::AddIOChannelListItem(int channelRecNo, bool wholeModule)
{
    TIOModule& modules = *Net().FNodes->FIOModules;
    TIOChannel& channels = *modules.FChannels;
    if (!channels.GotoRecord(channelRecNo) || !modules.FindRecNo(channels.FRecord.ModuleKey))
        return;
    RIOChannelRec& c = channels.FRecord;
    int type = modules.FRecord.ModuleType;
    const int number = c.Number;
    // This module is shown as one row for the module itself, hung on its first channel; the
    // remaining channels add nothing. The row has an empty key, so it leads to no node.
    if (type == ModuleKind::Extinguishant) {
        if (number <= 1)
            AddRow({QString(), modules.FRecord.Name.str(), {QStringLiteral("Yes")}, 29});
        return;
    }
    if (!ChannelListed(type, number))
        return;
    // A module stored without a type is treated as a plain I/O module, and the table is corrected
    // along the way. This must happen before the captions are chosen, since they depend on the
    // type; `type` is updated too, so the rest of this call sees the new value.
    if (type == 0) {
        modules.FRecord.ModuleType = ModuleKind::IOModule;
        modules.Post();
        RecordRepaired();
        type = ModuleKind::IOModule;
    }
    TRuzurodaRow row{MakeKey('I', channelRecNo), {}, {}, -1};
    using namespace ModuleKind;
    switch (type) {
    case IOModule:
    case Mimic8:
    case Mimic16: row.Caption = ZeroPad(number, 2) + QStringLiteral(" - ") + QStringLiteral("Channel "); break;
    case SounderBoard: row.Caption = SounderBoardCaption(number); break;
    case RelayBoard: row.Caption = QStringLiteral("Relay ") + ZeroPad(number, 2); break;
    case ZoneBoard: {
        QString name;
        // The name comes back through the last argument and stands behind the padded channel
        // number.
        TIOChannel::ZoneBoardChannelName(number, false, name);
        row.Caption = ZeroPad(number, 2) + QStringLiteral(" - ") + name;
        break;
    }
    case Tobric: {
        const int address = modules.FRecord.Address;
        // The last address has six channels to show; the others are dropped.
        if (address == 32 && number > 6)
            return;
        // Numbers the channels through all addresses, 16 to each, starting at address 20. Channel
        // 1 at address 20 is 1, channel 1 at address 21 is 17, and channel 6 at address 32 is 6 +
        // 16 * 12 = 198.
        const int position = number + 16 * (address - 20);
        // Only positions 1 to 9, all at address 20, need the leading zero; from address 21 on the
        // position is at least 17.
        row.Caption = (address == 20 && number < 10 ? QStringLiteral("Channel  - 0") : QStringLiteral("Channel  - "))
                      + QString::number(position);
        break;
    }
    default: break;
    }

    QStringList& cells = row.Cells;
    if (type == NAC) {
        row.Image = 33;
        // The location serves as caption here, because this type's columns begin with a wide item
        // column and have none for a location.
        row.Caption = c.Location.str();
        cells << (c.IsOutput == 1 ? QStringLiteral("Output") : QStringLiteral("Input"));
        const QString setting = NacSetting(c);
        if (!setting.isEmpty())
            cells << setting;
        AddRow(row);
    } else {
        cells << c.Location.str();
        if (c.IsOutput) {
            row.Image = 41;
            cells << QStringLiteral("Output") << ZoneText(c.Zone);
            // Skips the four input columns: action, message, delay and latch. Without
            // `wholeModule` an output's view has no such columns and the cells follow on directly.
            if (wholeModule)
                AddEmptyCells(4, cells);
            // Evacuation stands before ring mode, matching the column order in SetIOModuleColumns.
            cells << YesNo(c.Evacuatable) << YesNo(c.DefRingMode) << YesNo(c.Silenceable);
            AddDelayStages(c.DelayStage1, c.DelayStage2, c.ModuleSettings2 != 0, cells);
        } else {
            row.Image = 40;
            cells << QStringLiteral("Input");
            // The channel cursor still stands on this channel, so a message index put right is
            // posted to the correct record.
            if (AddInputPointCells(channels, Net().FUserMessages, wholeModule, cells))
                RecordRepaired();
        }
        AddRow(row);
    }
    if (KeyIs(m_host.SelectedKey(), 'I'))
        AddWhereUsedRows(true);
}

// Replaces the column set for a module, or for one channel of it. When a single channel is shown,
// the choice between input and output columns is read from the current channel record, so that
// cursor must be positioned beforehand.
void TRuzurodaList::SetIOModuleColumns(bool wholeModule, int moduleType)
{
    ClearColumns();
    const int t = moduleType;
    using namespace ModuleKind;
    if (t == Extinguishant) {
        AddColumn(QStringLiteral("Details"), 140);
        return;
    }
    if (t == Repeater) {
        AddColumn(QStringLiteral("Name"), 250);
        return;
    }
    // These types show a name column alone; further cells their rows may have are kept but not
    // displayed.
    if (t == Mimic8 || t == Mimic16 || t == Zorvik) {
        AddColumn(QStringLiteral("Name"), 200);
        return;
    }
    // Matters only when one channel is shown; for a whole module both groups of columns are added
    // below.
    const bool output = Net().FNodes->FIOModules->FChannels->FRecord.IsOutput != 0;
    if (t != NAC)
        AddColumn(QStringLiteral("Item"), 140);
    if (t == IOModule)
        AddColumn(QStringLiteral("Name"), 200);
    if (t == NAC)
        AddColumn(QStringLiteral("Item"), 250);
    if (t == IOModule || t == NAC)
        AddColumn(QStringLiteral("Type"), 75);
    else
        AddColumns({{QStringLiteral("Location Text"), 200}, {QStringLiteral("Type"), 75}});
    if (t == NAC) {
        AddColumn(QStringLiteral("Setting"), 120);
        return;
    }
    AddColumn(QStringLiteral("Zone"), 45);
    // The input group comes before the output group. AddIOChannelListItem counts on this order
    // when it puts empty cells under the group that does not apply to a channel.
    if (wholeModule || !output)
        AddColumns({{QStringLiteral("Action"), 75}, {QStringLiteral("Action Msg"), 85},
                    {QStringLiteral("Input Delay"), 85}, {QStringLiteral("Latch"), 50}});
    if (wholeModule || output)
        AddColumns({{GetEvacuateShortName(), 50}, {GetRingModeName(), 70}, {QStringLiteral("Silenceable"), 85},
                    {QStringLiteral("Delay Stage 1"), 100}, {QStringLiteral("Delay Stage 2"), 100}});
}

// ---- Panel I/O points ----------------------------------------------------------------------

void TRuzurodaList::AddLocalIOListItem(int localIORecNo, bool wholeFolder)
{
    TNetNode& nodes = *Net().FNodes;
    TLocalIO& points = *nodes.FLocalIO;
    if (!points.GotoRecord(localIORecNo))
        return;
    RLocalIORec& p = points.FRecord;
    const bool network = IsNetworkProject();
    // The panel has to be reached before it can be asked whether it is a variant, so the order of
    // the two tests matters. If it cannot be reached, the ordinary names are used.
    const bool variant = nodes.GotoRecord(p.NodeKey) && nodes.IsVariantPanel();
    TRuzurodaRow row{MakeKey('p', localIORecNo), {}, {p.Location.str()}, -1};
    // Outside network projects the names come from a fixed table; a type past its end leaves the
    // caption blank instead of reading beyond the table.
    if (network)
        row.Caption = GetLocalIOName(p.LIOType, variant);
    else if (p.LIOType < LocalOutputNames.size())
        row.Caption = QString::fromLatin1(LocalOutputNames[p.LIOType]);
    QStringList& cells = row.Cells;
    if (p.IsOutput) {
        row.Image = 38;
        cells << ZoneText(p.Zone);
        if (wholeFolder && network)
            AddEmptyCells(4, cells);
        // The cell for the delayed output column, which exists only outside network projects and
        // comes directly after the zone.
        if (!network)
            cells << YesNo(p.OutputDelayBypass);
        cells << YesNo(p.Evacuatable) << YesNo(p.DefRingMode) << YesNo(p.Silenceable);
        if (network)
            AddDelayStages(p.DelayStage1, p.DelayStage2, p.OutputType != 0, cells);
        cells << QString();
    } else {
        row.Image = p.LIOType == 8 || p.LIOType == 9 ? 69 : 39;
        // As with channels, a corrected message index is posted by the helper; only the save state
        // is left to do here.
        if (AddInputPointCells(points, Net().FUserMessages, wholeFolder, cells))
            RecordRepaired();
    }
    AddRow(row);
    if (KeyIs(m_host.SelectedKey(), 'p'))
        AddWhereUsedRows(true);
}

// Replaces the column set for panel I/O points. For a single point its direction is read from the
// current record, so the table must already stand on that point; for the whole folder the
// direction plays no part.
void TRuzurodaList::SetLocalIOColumns(bool wholeFolder)
{
    ClearColumns();
    const bool network = IsNetworkProject();
    const bool output = Net().FNodes->FLocalIO->FRecord.IsOutput != 0;
    AddColumns({{QStringLiteral("Item"), 140}, {QStringLiteral("Location Text"), 250}, {QStringLiteral("Zone"), 45}});
    if (network && (wholeFolder || !output))
        AddColumns({{QStringLiteral("Action"), 80}, {QStringLiteral("Action Msg"), 85},
                    {QStringLiteral("Input Delay"), 85}, {QStringLiteral("Latch"), 50}});
    if (!network)
        AddColumn(QStringLiteral("Delayed Output"), 90);
    // The delay stages are tied to network projects, just as AddLocalIOListItem adds those cells
    // only there.
    if (wholeFolder || output) {
        AddColumns({{GetEvacuateShortName(), 50}, {GetRingModeName(), 70}, {QStringLiteral("Silenceable"), 85}});
        if (network)
            AddColumns({{QStringLiteral("Delay Stage 1"), 100}, {QStringLiteral("Delay Stage 2"), 100}});
    }
}

// ---- Modem, dialer and repeater ------------------------------------------------------------

void TRuzurodaList::AddModemListItem()
{
    const TNetNode& nodes = *Net().FNodes;
    AddRow({MakeKey('q', nodes.FRecNo), QStringLiteral("Modem"), {nodes.FRecord.SiteNumber.str()}, 28});
}

void TRuzurodaList::AddDialerListItem()
{
    const TNetNode& nodes = *Net().FNodes;
    TRuzurodaRow row{MakeKey('v', nodes.FRecNo), QStringLiteral("Dialer"), {}, 50};
    // The phone numbers are added only when the view has columns for them, so the column set has
    // to be in place before this row is built.
    if (ColumnCount() > 2)
        for (const auto& phone : nodes.FRecord.DialerPhone)
            row.Cells << phone.str();
    AddRow(row);
}

// Adds a repeater's row from the channel record that stands for it, captioned with the padded
// channel number and its location. A missing record adds nothing.
void TRuzurodaList::AddRepeaterListItem(int channelRecNo)
{
    TNetNode& nodes = *Net().FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    modules.FindFirstOfNode(uint16_t(nodes.FRecNo));
    if (!channels.GotoRecord(channelRecNo))
        return;
    AddRow({MakeKey('r', channelRecNo), ZeroPad(channels.FRecord.Number, 2) + QStringLiteral(" - ") + channels.FRecord.Location.str(),
            {}, 25});
}

// ---- Cause-and-effect views ----------------------------------------------------------------

namespace {

// The list's words for an operator.
QString OperatorName(int op)
{
    QString text;
    LogicText(op, text);
    return text;
}

// Gives -1, no picture, for a mode that is none of the three.
int OutputModePicture(int mode)
{
    if (mode == OutputModeContinuous())
        return 19;
    if (mode == OutputModeMarch())
        return 48;
    return mode == OutputModeIntermittent() ? 18 : -1;
}

QString PanelCell(const RNodeRec& panel)
{
    return TRuzurodaList::ZeroPad(panel.NodeNumber, 2) + QStringLiteral(" - ") + panel.Name.str();
}

// Loop numbers are stored from 0 and shown from 1, shifted by the panel's offset: stored loop 1 on
// a panel with offset 4 is shown as loop 6.
int ShownLoopNumber(const RNodeRec& panel, const RLoopRec& loop)
{
    return loop.LoopNumber + panel.LoopOffset + 1;
}

QString FilterName(int filter)
{
    QString name;
    GetDeviceFilterName(filter, name);
    return name;
}

// Rows of a member list whose slots hold record numbers: every slot, the empty ones (negative)
// skipped.
template <typename List, typename Add>
void EachMember(const List& list, Add add)
{
    // The whole list is walked rather than stopping at the first empty slot, because a gap may be
    // followed by further members.
    for (int i = 0; i < List::SlotCount; ++i) {
        const auto v = list.Get(i);
        if (v >= 0)
            add(int(v));
    }
}

// Plain zone numbers kept as doubles, truncated; a negative value is an empty slot.
template <typename List, typename Add>
void EachZoneNumber(const List& list, Add add)
{
    // Passes the slot index along with the zone, so that callers can build row keys from the slot.
    // A zone value of 0 is not treated as empty here, unlike in the zone words of an action.
    for (int i = 0; i < List::SlotCount; ++i) {
        const int32_t zone = TruncatedZoneValue(double(list.Get(i)));
        if (zone >= 0)
            add(i, zone);
    }
}

QString ZoneCaption(int zone)
{
    return QStringLiteral("Zone ") + TRuzurodaList::ZeroPad(zone, 3);
}

}  // namespace

// Chooses the rows by the key's letter. The letter of a whole entry, such as 'G' or 'F', gives a
// cause row and an effect row carrying the same record number under the letters of the two sides.
// A side's letter lists that side's members, each kind of member through its own row builder. An
// entry that cannot be found adds nothing.
void TRuzurodaList::FillCauseEffectRows(QChar letter, int recNo)
{
    TNetwork& net = Net();
    // Adds one side of an entry. The row's key joins the side's letter with the entry's own record
    // number, so selecting it comes back here for the members of that side.
    const auto side = [this](const QString& caption, QChar key, int recNo, int image, const QString& type,
                             const QString& description) {
        AddRow({MakeKey(key.toLatin1(), recNo), caption, {type, description}, image});
    };
    const QString cause = QStringLiteral("Cause");
    const QString effect = QStringLiteral("Effect");
    switch (letter.unicode()) {
    case 'J':
        FillCEFolderRows();
        return;
    case 'G':
    case 'K':
    case 'P': {
        if (!net.FActions->GotoRecord(recNo))
            return;
        const RActionRec& r = net.FActions->FRecord;
        const int op = r.Operator;
        if (letter == u'G') {
            side(cause, u'K', recNo, InputLogicPicture(op), OperatorName(op),
                 QStringLiteral("The inputs used to cause the Action"));
            side(effect, u'P', recNo, OutputModePicture(r.OutputType), GetOutputModeName(r.OutputType),
                 QStringLiteral("The outputs operated by the Action"));
            return;
        }
        // The member rows move the action cursor's neighbours only; a copy keeps the lists safe.
        const auto a = std::make_unique<RActionRec>(r);
        // 'K' lists the inputs and 'P' the outputs; the two share the handling of zones, and
        // `text` fills the last cell of the member rows, with the operator for inputs and the
        // output mode for outputs.
        const bool inputs = letter == u'K';
        const QString text = inputs ? OperatorName(op) : GetOutputModeName(a->OutputType);
        const auto& zones = inputs ? a->InputZones : a->OutputZones;
        const auto zoneRows = [&] {
            for (int i = 0; i < zones.SlotCount; ++i) {
                // Read unsigned, so that panel 64's zones show; 0 names no zone.
                const int32_t value = zones.GetZone(i);
                if (value <= 0)
                    continue;
                // A zone word holds a panel number and a zone number together. Node 0 names no
                // particular panel, so a filter name takes the place of the number.
                const int node = ZoneWordNode(value);
                QString panel = QString::number(node);
                if (node == 0)
                    panel = FilterName(8);
                // The key is numbered by slot, counting from 1, not by zone. Two slots naming
                // zones with the same number on different panels therefore still get different
                // keys.
                AddRow({MakeKey(inputs ? 'N' : 'S', i + 1), ZoneCaption(ZoneWordZone(value)), {panel, QString(), text}, 24});
            }
        };
        if (inputs) {
            AddStartTimeRow(u'9', a->StartDay, a->StartMinute, a->StartHour, op, recNo);
            EachMember(a->InputDevices, [&](int m) { AddCEDeviceRow(u'L', text, m); });
            EachMember(a->InputLocalIO, [&](int m) { AddCELocalIORow(u'O', text, m); });
            EachMember(a->InputChannels, [&](int m) { AddCEChannelRow(u'M', text, m); });
            // A negative reference means that no group is attached.
            if (a->GroupRef >= 0)
                AddCEGroupRow(a->GroupRef, u'~');
            // A range replaces the single zones: once a first zone is set, the zone slots are not
            // listed.
            if (a->InputZoneFrom != 0)
                AddZoneRangeRow(a->InputZoneFrom, a->DeviceFilter, a->InputZoneTo, op);
            else
                zoneRows();
        } else {
            EachMember(a->OutputDevices, [&](int m) { AddCEDeviceRow(u'Q', text, m); });
            EachMember(a->OutputChannels, [&](int m) { AddCEChannelRow(u'R', text, m); });
            if (a->OutputZoneTo != 0)
                AddZoneRangeRow(a->OutputZoneFrom, 0, a->OutputZoneTo, op);
            else
                zoneRows();
            EachMember(a->OutputLocalIO, [&](int m) { AddCELocalIORow(u'T', text, m); });
        }
        return;
    }
    case 'F':
    case 'U':
    case 'Y': {
        if (!net.FDisablements->GotoRecord(recNo))
            return;
        const int op = net.FDisablements->FRecord.Operator;
        if (letter == u'F') {
            side(cause, u'U', recNo, InputLogicPicture(op), OperatorName(op),
                 QStringLiteral("The inputs used to cause the Disablement"));
            side(effect, u'Y', recNo, 14, QStringLiteral("Disable"), QStringLiteral("The outputs isolated by the Disablement"));
            return;
        }
        // Copied before the member rows are built, as for an action, because those builders move
        // table cursors.
        const auto d = std::make_unique<RDisableRec>(net.FDisablements->FRecord);
        if (letter == u'U') {
            const QString text = OperatorName(op);
            AddStartTimeRow(u'9', d->StartDay, d->StartMinute, d->StartHour, op, recNo);
            EachMember(d->InputDevices, [&](int m) { AddCEDeviceRow(u'V', text, m); });
            EachMember(d->InputLocalIO, [&](int m) { AddCELocalIORow(u'X', text, m); });
            EachMember(d->InputChannels, [&](int m) { AddCEChannelRow(u'W', text, m); });
            return;
        }
        const QString text = QStringLiteral("Disable");
        // Each of the lists has its own key letter, so a row's key tells which list of the
        // disablement the member belongs to, even when inputs and outputs come from the same
        // table.
        EachMember(d->DisabledLoopInputs, [&](int m) { AddCEDeviceRow(u'Z', text, m); });
        EachMember(d->DisabledLoopOutputs, [&](int m) { AddCEDeviceRow(u'a', text, m); });
        EachMember(d->DisabledIOInputs, [&](int m) { AddCEChannelRow(u'b', text, m); });
        EachMember(d->DisabledIOOutputs, [&](int m) { AddCEChannelRow(u'c', text, m); });
        EachMember(d->DisabledLoops, [&](int m) { AddDisabledLoopRow(m); });
        EachZoneNumber(d->DisabledZones, [&](int i, int zone) {
            AddRow({MakeKey('e', i + 1), ZoneCaption(zone), {QString(), QString(), text}, 24});
        });
        EachMember(d->DisabledLocalIO, [&](int m) { AddCELocalIORow(u'f', text, m); });
        return;
    }
    case 'g':
    case 'h':
    case 'l': {
        if (!net.FTests->GotoRecord(recNo))
            return;
        const RTestRec& t = net.FTests->FRecord;
        const int op = t.Operator;
        // An output type of 1 is the audible test; other values count as silent.
        const QString testType = t.OutputType == 1 ? QStringLiteral("Audible") : QStringLiteral("Silent");
        if (letter == u'g') {
            side(cause, u'h', recNo, InputLogicPicture(op), OperatorName(op),
                 QStringLiteral("The inputs used to start the Test Mode"));
            // Built without `side`, since this row has a third cell saying whether call points
            // take part, and its picture depends on the type of test.
            AddRow({MakeKey('l', recNo), effect,
                    {testType, QStringLiteral("The areas put into Test Mode"),
                     t.IncludeCallPoints ? QStringLiteral("Call Points included in Test")
                                         : QStringLiteral("Call Points NOT included in Test")},
                    t.OutputType == 1 ? 22 : 21});
            return;
        }
        const auto copy = std::make_unique<RTestRec>(t);
        if (letter == u'h') {
            const QString text = OperatorName(op);
            EachMember(copy->InputDevices, [&](int m) { AddCEDeviceRow(u'i', text, m); });
            EachMember(copy->InputChannels, [&](int m) { AddCEChannelRow(u'j', text, m); });
            EachMember(copy->InputLocalIO, [&](int m) { AddCELocalIORow(u'k', text, m); });
            return;
        }
        // The test type stands in the zone rows' last cell; keys are numbered by slot from 1.
        EachZoneNumber(copy->TestZones, [&](int i, int zone) {
            AddRow({MakeKey('m', i + 1), ZoneCaption(zone), {QString(), testType}, 24});
        });
        return;
    }
    case 'y':
    case 'z': {
        if (!net.FGroups->GotoRecord(recNo))
            return;
        const int op = net.FGroups->FRecord.Operator;
        if (letter == u'y') {
            // Operator 8 has a picture of its own here; the others use the common logic pictures.
            side(cause, u'z', recNo, op == 8 ? 62 : InputLogicPicture(op), OperatorName(op),
                 QStringLiteral("The inputs used to cause the AAF/HM Group"));
            side(QStringLiteral("AAF/HM Outputs"), u'(', recNo, 19, QStringLiteral("Continuous"),
                 QStringLiteral("The outputs operated by the AAF/HM Group"));
            return;
        }
        const auto g = std::make_unique<RGroupRec>(net.FGroups->FRecord);
        const QString text = OperatorName(op);
        EachMember(g->InputDevices, [&](int m) { AddCEDeviceRow(u'+', text, m); });
        return;
    }
    case 'x':
    case '*':
    case '^': {
        if (!net.FAreas->GotoRecord(recNo))
            return;
        if (letter == u'x') {
            AddRow({MakeKey('*', recNo), QStringLiteral("Area Inputs"), {QStringLiteral("The inputs used to cause the Action")}, 55});
            AddRow({MakeKey('^', recNo), QStringLiteral("Area Outputs"), {QStringLiteral("The outputs operated by the Area")}, 56});
            return;
        }
        const auto a = std::make_unique<RAreaRec>(net.FAreas->FRecord);
        // Member rows of an area keep the letter of the side being shown. Unlike with actions, the
        // letter therefore does not reveal whether the number belongs to a device, a panel I/O
        // point, a channel or a group.
        const QChar key = letter;
        if (letter == u'*') {
            const QString text = OperatorName(a->Operator);
            EachMember(a->InputDevices, [&](int m) { AddCEDeviceRow(key, text, m); });
            EachMember(a->InputLocalIO, [&](int m) { AddCELocalIORow(key, text, m); });
            EachMember(a->InputChannels, [&](int m) { AddCEChannelRow(key, text, m); });
            EachMember(a->ActionGroups, [&](int m) { AddCEGroupRow(m, key); });
        } else {
            const QString text = GetOutputModeName(a->OutputType);
            EachMember(a->OutputDevices, [&](int m) { AddCEDeviceRow(key, text, m); });
            EachMember(a->OutputChannels, [&](int m) { AddCEChannelRow(key, text, m); });
            EachMember(a->OutputLocalIO, [&](int m) { AddCELocalIORow(key, text, m); });
        }
        return;
    }
    case '1':
        AddModeListItem(recNo);
        return;
    case '2':
    case '3': {
        TCEMode& modes = *net.FModes;
        if (!modes.FindMode(recNo))
            return;
        if (letter == u'3') {
            // Moves from entry to entry by the current entry's record number. AddModeEntryRow
            // reads the current entry and moves only node, loop and device cursors; if it moved
            // the mode table, this walk would lose its place.
            for (bool found = modes.FindFirstEntry(recNo); found; found = modes.FindNextEntry(recNo, modes.FEntryRecNo))
                AddModeEntryRow();
            return;
        }
        // The header is copied for the same reason as the other entries: the list must stay intact
        // while rows are built from it.
        const auto h = std::make_unique<RModeHeaderRec>(modes.FHeader);
        const QString text = OperatorName(h->Operator);
        // The start time row of a mode has the letter '8', where actions and disablements use '9'.
        AddStartTimeRow(u'8', h->StartDay, h->StartMinute, h->StartHour, h->Operator, recNo);
        EachMember(h->InputDevices, [&](int m) { AddCEDeviceRow(u'4', text, m); });
        EachMember(h->InputChannels, [&](int m) { AddCEChannelRow(u'5', text, m); });
        EachMember(h->InputLocalIO, [&](int m) { AddCELocalIORow(u'7', text, m); });
        EachZoneNumber(h->InputZones, [&](int i, int zone) {
            AddRow({MakeKey('6', i + 1), ZoneCaption(zone), {QString(), QString(), text}, 24});
        });
        return;
    }
    default:
        return;
    }
}

// Lists all entries of the project by kind: actions, disablements, test modes, groups and sensor
// mode changes. It walks the tables with their cursors, which are left wherever the walk ends.
void TRuzurodaList::FillCEFolderRows()
{
    TNetwork& net = Net();
    const auto rows = [this](auto& table, char key, const QString& caption, int image) {
        int previous = -1;
        // The walk also ends when the step forward yields the record just handled; without this
        // comparison such a table would keep the loop running for ever.
        for (bool found = table.First(); found && table.FRecNo != previous; found = table.Next(table.FRecNo)) {
            previous = table.FRecNo;
            AddRow({MakeKey(key, table.FRecNo), caption, {table.FRecord.Name.str()}, image});
        }
    };
    rows(*net.FActions, 'G', QStringLiteral("Action"), 13);
    rows(*net.FDisablements, 'F', QStringLiteral("Disablement"), 14);
    rows(*net.FTests, 'g', QStringLiteral("Test Mode"), 20);
    rows(*net.FGroups, 'y', QStringLiteral("AAF/HM Group"), 54);
    TCEMode& modes = *net.FModes;
    int previous = -1;
    // Modes need their own loop because the table keeps a header cursor under different member
    // names; the stop rule is the same.
    for (bool found = modes.First(); found && modes.FHeaderRecNo != previous; found = modes.Next()) {
        previous = modes.FHeaderRecNo;
        // The key carries the RecNo field of the header, as in AddModeListItem, and not the cursor
        // position the loop compares.
        AddRow({MakeKey('1', modes.FHeader.RecNo), QStringLiteral("Mode"), {modes.FHeader.Name.str()}, 59});
    }
}

// Adds the row of a loop point named by an entry, with panel, location and `text` as cells. A row
// appears even when the point no longer exists, with its key but no texts, so the slot stays
// visible and can still be selected. The sub-device, device, loop and panel cursors are moved.
void TRuzurodaList::AddCEDeviceRow(QChar prefix, const QString& text, int subRecNo)
{
    TNetNode& nodes = *Net().FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    TRuzurodaRow row{MakeKey(prefix.toLatin1(), subRecNo), QString(), {}, -1};
    if (subs.GotoRecord(subRecNo)) {
        const RSubDeviceRec sub = subs.FRecord;
        // The point exists but its device does not. The user is told once; further such members
        // still get rows, without a message.
        if (!PositionDeviceOwners(sub.DeviceKey)) {
            if (!m_invalidEntryWarned) {
                m_invalidEntryWarned = true;
                MessageDlg(QStringLiteral("Warning! This Cause and Effect Entry is invalid, Consider ReWriting it."),
                           TMsgDlgType::mtError, TMsgDlgBtn::mbOK, m_list.window());
            }
        } else {
            const RDeviceRec& device = devices.FRecord;
            RDeviceTemplateV2 tmpl;
            GetDeviceTemplate(device.DeviceType, tmpl);
            // A device whose template is a sounder is pictured as one whatever the kind of the
            // single sub-address; otherwise the sub-address decides.
            row.Image = TNavigator::DeviceImageIndex(tmpl.Kind == DeviceKindSounder ? DeviceKindSounder : sub.Kind,
                                                     device.DeviceType);
            // Loop 1, address 5, sub-address 1 reads "Loop 1 005.01" followed by the short type
            // name.
            row.Caption = QStringLiteral("Loop ") + QString::number(ShownLoopNumber(nodes.FRecord, nodes.FLoops->FRecord))
                          + QStringLiteral(" ") + ZeroPad(device.Address, 3) + QStringLiteral(".")
                          + ZeroPad(sub.SubAddress, 2) + QStringLiteral(" ") + tmpl.ShortName;
            row.Cells << PanelCell(nodes.FRecord);
        }
        // When the device is lost the panel cell is missing; an empty one takes its place so that
        // location and text stay in their columns.
        if (row.Cells.isEmpty())
            row.Cells << QString();
        row.Cells << sub.Location.str() << text;
    }
    AddRow(row);
}

// Adds the row of an I/O channel named by an entry, going from the channel to its module and on to
// the panel. If the channel or module is gone, the row holds just its key and picture.
void TRuzurodaList::AddCEChannelRow(QChar prefix, const QString& text, int channelRecNo)
{
    TNetNode& nodes = *Net().FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    TRuzurodaRow row{MakeKey(prefix.toLatin1(), channelRecNo), QString(), {}, 3};
    if (channels.GotoRecord(channelRecNo) && modules.FindRecNo(channels.FRecord.ModuleKey)) {
        nodes.GotoRecord(modules.FRecord.NodeKey);
        if (modules.FRecord.ModuleType == 32)
            row.Image = 29;
        row.Caption = modules.FRecord.Name.str() + QStringLiteral(" Channel ") + ZeroPad(channels.FRecord.Number, 2);
        row.Cells << PanelCell(nodes.FRecord) << channels.FRecord.Location.str() << text;
    }
    AddRow(row);
}

void TRuzurodaList::AddCELocalIORow(QChar prefix, const QString& text, int localIORecNo)
{
    TNetNode& nodes = *Net().FNodes;
    TLocalIO& points = *nodes.FLocalIO;
    TRuzurodaRow row{MakeKey(prefix.toLatin1(), localIORecNo), QString(), {}, 23};
    if (points.GotoRecord(localIORecNo)) {
        nodes.GotoRecord(points.FRecord.NodeKey);
        const int type = points.FRecord.LIOType;
        // The panel was positioned just before, since the variant test applies to the current
        // panel.
        if (IsNetworkProject())
            row.Caption = GetLocalIOName(type, nodes.IsVariantPanel());
        else if (size_t(type) < LocalOutputNames.size())
            row.Caption = QString::fromLatin1(LocalOutputNames[size_t(type)]);
        row.Cells << PanelCell(nodes.FRecord) << points.FRecord.Location.str() << text;
    }
    AddRow(row);
}

// A group that no longer exists still gets a row, with an empty caption.
void TRuzurodaList::AddCEGroupRow(int groupRecNo, QChar prefix)
{
    TGroup& groups = *Net().FGroups;
    const QString name = groups.GotoRecord(groupRecNo) ? groups.FRecord.Name.str() : QString();
    AddRow({MakeKey(prefix.toLatin1(), groupRecNo), name, {QString()}, 54});
}

// Adds the row of a loop that a disablement switches off. The picture shows the loop's state: 27
// without devices, 2 with devices, and 26 when the sounder current exceeds 100 percent, which
// overrides the other two.
void TRuzurodaList::AddDisabledLoopRow(int loopRecNo)
{
    TNetNode& nodes = *Net().FNodes;
    TLoop& loops = *nodes.FLoops;
    TRuzurodaRow row{MakeKey('d', loopRecNo), QString(), {}, -1};
    if (loops.GotoRecord(loopRecNo) && nodes.GotoRecord(loops.FRecord.NodeKey)) {
        row.Image = loops.FRecord.DeviceCount == 0 ? 27 : 2;
        if (LoopCurrentPercent(float(m_host.LoopSounderCurrent(loopRecNo, GetProductMode() != 0))) > 100.0f)
            row.Image = 26;
        // Computing the current may leave the loop cursor elsewhere, and the caption reads the
        // loop number from the current record, so the loop is positioned again.
        loops.GotoRecord(loopRecNo);
        row.Caption = QStringLiteral("Loop ") + QString::number(ShownLoopNumber(nodes.FRecord, loops.FRecord));
        row.Cells << PanelCell(nodes.FRecord) << QString() << QStringLiteral("Disable");
    }
    AddRow(row);
}

void TRuzurodaList::AddStartTimeRow(QChar prefix, int day, int minute, int hour, int op, int recNo)
{
    if (day == 0)
        return;
    // Hour and minute are padded to two digits, so 8 and 5 read "08:05".
    const QString caption = QStringLiteral("Start Time - ") + GetWeekdayName(day) + QStringLiteral(" ")
                            + ZeroPad(hour, 2) + QStringLiteral(":") + ZeroPad(minute, 2);
    AddRow({MakeKey(prefix.toLatin1(), recNo), caption, {QString(), QString(), OperatorName(op)}, 64});
}

void TRuzurodaList::AddZoneRangeRow(int firstZone, int filter, int lastZone, int op)
{
    if (firstZone == 0)
        return;
    const QString caption = QStringLiteral("Zones ") + ZeroPad(firstZone, 3) + QStringLiteral(" - ") + ZeroPad(lastZone, 3);
    // The key is empty because a range stands for many zones and has no single slot to name. Zones
    // 1 to 16 read "Zones 001 - 016".
    AddRow({QString(), caption, {FilterName(filter), QString(), OperatorName(op)}, 24});
}

// Adds the summary row of a sensor mode change: the number of its device entries and its duration,
// as in "2 Hr 30 Min". An unknown mode adds nothing.
void TRuzurodaList::AddModeListItem(int modeRecNo)
{
    TCEMode& modes = *Net().FModes;
    if (!modes.FindMode(modeRecNo))
        return;
    const int hours = modes.FHeader.DurationHours;
    const int minutes = modes.FHeader.DurationMinutes;
    const int count = modes.EntryCount();
    AddRow({MakeKey('1', modes.FHeader.RecNo), QStringLiteral("Sensor Mode Change"),
            {QString::number(count),
             QString::number(hours) + QStringLiteral(" Hr ") + QString::number(minutes) + QStringLiteral(" Min")},
            60});
}

// Shows the current entry of the mode table: an address or address range with its panel, its loop
// and its day and night modes. Panel, loop and device are looked up one after another, each step
// running only if the previous one succeeded, because it searches under the record just reached.
// The row is added even when a lookup fails.
void TRuzurodaList::AddModeEntryRow()
{
    TNetNode& nodes = *Net().FNodes;
    const RModeEntryRec e = Net().FModes->FEntry;
    const bool panel = nodes.GotoRecord(nodes.RecNoOfNode(e.Node));
    const bool loop = panel && nodes.FLoops->FindLoop(nodes.FRecNo, e.Loop);
    const bool device = loop && nodes.FLoops->FDevices->LocateAddress(nodes.FLoops->FRecNo, e.FirstAddress);
    TRuzurodaRow row;
    // A last address of 0, or one equal to the first, means a single device. Both ends count in a
    // range: 10 to 14 is 14 - 10 + 1 = 5 devices.
    if (e.FirstAddress != e.LastAddress && e.LastAddress != 0) {
        row.Caption = QStringLiteral("Address / Range (") + QString::number(e.LastAddress - e.FirstAddress + 1)
                      + QStringLiteral(" Devices)");
        row.Cells << QStringLiteral("Addresses ") + QString::number(e.FirstAddress) + QStringLiteral(" - ")
                         + QString::number(e.LastAddress);
        row.Image = 60;
    } else {
        // The caption stays empty when no device is found at the address; the address cell is
        // filled either way.
        if (device) {
            RDeviceTemplateV2 tmpl;
            GetDeviceTemplate(nodes.FLoops->FDevices->FRecord.DeviceType, tmpl);
            row.Caption = tmpl.LongName;
        }
        row.Cells << QString::number(e.FirstAddress) + QStringLiteral(".0");
        row.Image = 7;
    }
    // Panels with this protocol name their modes differently and have no value to show, so the
    // value cell stays empty for them. On other panels the value is in hundredths: 250 shows as
    // "2.5".
    const bool numbered = panel && nodes.FRecord.Protocol == 'A';
    const auto mode = [&](int m, int value) {
        QString name;
        GetSensorModeName(m, numbered, name);
        row.Cells << name << (numbered ? QString() : DecimalText(value / 100.0));
    };
    // The loop is stored from 0 and shown from 1 with the panel's offset added. If the panel was
    // not found the offset counts as 0, as the node cursor cannot be relied on then.
    row.Cells << QString::number(e.Node)
              << QString::number(e.Loop + (panel ? nodes.FRecord.LoopOffset : 0) + 1);
    mode(e.DayMode, e.DayValue);
    mode(e.NightMode, e.NightValue);
    AddRow(row);
}

void TRuzurodaList::RecordRepaired()
{
    // Not an edit: nothing the user sees changes, only the file must be written again, so this is
    // the save state alone.
    m_host.SetModified(true);
}
