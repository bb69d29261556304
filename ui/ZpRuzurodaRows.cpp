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
#include "ui/ZpLoopDevices.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpKeys.h"

namespace {

// The highest input action with a name; a stored action above it is out of range.
constexpr int kLastInputAction = 17;
constexpr int kLastStoredMessage = 25;
constexpr int kLongestInputDelay = 180;

bool IsNetworkProject()
{
    return GetProductMode() != 1;
}

QString YesNo(int flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString ZoneText(int zone)
{
    return zone == 0 ? QStringLiteral("None") : QString::number(zone);
}

QString SecondsText(int seconds)
{
    return QString::asprintf("%d Seconds", seconds);
}

QString ActionName(int action)
{
    QString name;
    GetInputActionName(action, name);
    return name;
}

// The two output delay stages, in seconds or in minutes.
void AddDelayStages(float stage1, float stage2, bool seconds, QStringList& cells)
{
    const char* format = seconds ? "%.1f Seconds" : "%.1f Minute(s)";
    cells << QString::asprintf(format, double(stage1)) << QString::asprintf(format, double(stage2));
}

void AddEmptyCells(int count, QStringList& cells)
{
    for (int i = 0; i < count; ++i)
        cells << QString();
}

// A decimal number as the list shows sensitivities: no trailing zeros.
QString DecimalText(double value)
{
    return QString::number(value, 'g', 15);
}

// The user action message a point names. An index past the last message is set to the last one
// and `corrected` is raised; with no messages at all nothing is shown or changed.
QString ActionMessage(const QStringList& messages, uint16_t& index, bool& corrected)
{
    if (messages.isEmpty())
        return {};
    const int last = int(messages.size()) - 1;
    if (index > last) {
        index = uint16_t(last);
        corrected = true;
    }
    return messages.at(index);
}

// The input cells channels and panel I/O points share: zone, action, message, delay, latch, and
// in the view of the whole module or folder empty cells under the output columns. A message index
// put right is posted in the table's current record; true when that happened.
template <typename Table>
bool AddInputPointCells(Table& table, const QStringList& messages, bool whole, QStringList& cells)
{
    auto& r = table.FRecord;
    bool corrected = false;
    cells << ZoneText(r.Zone) << ActionName(r.InputAction) << ActionMessage(messages, r.InputActionMsg, corrected)
          << SecondsText(r.InputDelay) << YesNo(r.Latching);
    if (whole)
        AddEmptyCells(7, cells);
    if (corrected)
        table.Post();
    return corrected;
}

struct TWhereUsedRowKind {
    char Entry;
    char PointRow;    // row key letter under a sub-address
    char ChannelRow;  // row key letter under a channel or panel I/O point
    int Image;
};
constexpr TWhereUsedRowKind kWhereUsedRows[] = {
    {'G', 's', 's', 13}, {'F', 't', 't', 14}, {'g', 'u', 'u', 20},
    {'y', '}', 'y', 54}, {'x', '#', 'x', 52}, {'1', '{', '1', 59},
};

}  // namespace

// ---- Loop devices --------------------------------------------------------------------------

int TRuzurodaList::DeviceTypeAtAddress(int loopRecNo, int address)
{
    const TDevice& devices = *Net().FNodes->FLoops->FDevices;
    // A row put back after an edit has no fill's index: its own loop's pass is enough for one row.
    const int device = m_loopDevices && m_loopDevices->Covers(loopRecNo)
                           ? m_loopDevices->DeviceAt(loopRecNo, address)
                           : TLoopDeviceIndex(devices, {loopRecNo}).DeviceAt(loopRecNo, address);
    return device >= 0 ? devices.At(device).DeviceType : -1;
}

int TRuzurodaList::DeviceImage(const RDeviceRec& device) const
{
    const int type = device.DeviceType;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(type, tmpl);
    if (m_style == TListViewStyle::LargeIcon)
        return tmpl.ImageIndex;
    int image = -1;
    if (type == 76 || type == 77 || type == 146)
        image = 51;
    else if (type == 149)
        image = 67;
    switch (tmpl.Kind) {
    case 2:
    case 4: image = 7; break;
    case 3: image = 8; break;
    case 7: image = 9; break;
    case 1:
    case 5:
    case 6: image = 6; break;
    default: break;
    }
    switch (type) {
    case 16: image = 32; break;
    case 43:
    case 99: image = 68; break;
    case 44:
    case 26:
    case 103:
    case 104: image = 6; break;
    case 114: image = 75; break;
    case 18:
    case 138:
    case 139:
    case 140:
    case 141: image = 45; break;
    case 76:
    case 77:
    case 146: image = 51; break;
    case 81:
    case 149: image = 67; break;
    case 116:
    case 124:
    case 130:
    case 147: image = 74; break;
    case 127: image = 9; break;
    default: break;
    }
    return image;
}

void TRuzurodaList::AddDeviceListItem(int deviceRecNo)
{
    TDevice& devices = *Net().FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!devices.GotoRecord(deviceRecNo))
        return;
    const RDeviceRec device = devices.FRecord;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(device.DeviceType, tmpl);
    const bool hasFirst = subs.GotoRecord(device.FirstSubDevice);
    TRuzurodaRow row{MakeKey('D', deviceRecNo), ZeroPad(device.Address, 3), {}, DeviceImage(device)};
    row.Cells << tmpl.LongName << (hasFirst ? ZoneText(subs.FRecord.Zone) : QString())
              << (hasFirst ? subs.FRecord.Location.str() : QString());
    if (m_style != TListViewStyle::LargeIcon && device.HasBaseSounder) {
        row.Image = 11;
        if (IsBaseBeaconType(device.DeviceType))
            row.Image = 58;
        else if (device.DeviceType == DeviceType::KMVRemoteIndicator)
            row.Image = 67;
        else if (device.DeviceType == DeviceType::PlatformSounder)
            row.Image = 6;
        const int beacon = DeviceTypeAtAddress(device.LoopKey, device.Address + BaseSounderOffset('H'));
        if (IsVQDSounderBeaconType(beacon))
            row.Image = 72;
    }
    AddRow(row);
}

// ---- Sub-addresses -------------------------------------------------------------------------

bool TRuzurodaList::PositionDeviceOwners(int deviceRecNo)
{
    TNetNode& nodes = *Net().FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    if (!devices.GotoRecord(deviceRecNo))
        return false;
    if (loops.GotoRecord(devices.FRecord.LoopKey))
        nodes.GotoRecord(loops.FRecord.NodeKey);
    return true;
}

void TRuzurodaList::AddSubDeviceCells(RSubDeviceRec& sub, bool severalSubAddresses, TRuzurodaRow& row)
{
    const bool network = IsNetworkProject();
    const int kind = sub.Kind;
    if (severalSubAddresses && !network && kind >= 2 && kind <= 7)
        return;
    QStringList& cells = row.Cells;
    switch (kind) {
    case DeviceKindSensor:
    case DeviceKindBase: {
        if (network)
            cells << SecondsText(sub.InputDelay);
        cells << YesNo(sub.Latching);
        const char protocol = Net().FNodes->FRecord.Protocol;
        RDeviceTemplateV2 tmpl;
        GetDeviceTemplate(Net().FNodes->FLoops->FDevices->FRecord.DeviceType, tmpl);
        if (protocol == 'H') {
            cells << DecimalText(sub.DaySensitivity / 100.0);
            if (network)
                cells << DecimalText(sub.NightSensitivity / 100.0);
        } else if (protocol == 'A') {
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
            AddEmptyCells(2, cells);
        }
        cells << YesNo(sub.PreAlarm);
        break;
    }
    case DeviceKindCallPoint:
    case DeviceKindInput: {
        // Values no editor can give are put right in the record the row shows, and only there.
        bool corrected = false;
        if (sub.InputAction > kLastInputAction) {
            sub.InputAction = 2;
            corrected = true;
        }
        if (sub.InputActionMsg > kLastStoredMessage) {
            sub.InputActionMsg = 1;
            corrected = true;
        }
        if (sub.InputDelay > kLongestInputDelay) {
            sub.InputDelay = 0;
            corrected = true;
        }
        cells << ActionName(sub.InputAction);
        const QString message = ActionMessage(Net().FUserMessages, sub.InputActionMsg, corrected);
        if (corrected) {
            Net().FNodes->FLoops->FDevices->FSubDevices->Post();
            m_host.SetModified(true);
        }
        if (network)
            cells << message << SecondsText(sub.InputDelay);
        cells << YesNo(sub.Latching);
        break;
    }
    case DeviceKindOutput:
    case DeviceKindSounder:
        cells << YesNo(sub.DefRingMode) << YesNo(sub.Evacuatable);
        if (network)
            cells << YesNo(sub.PreAlarmOutput) << YesNo(sub.FaultOutput);
        cells << YesNo(sub.Silenceable);
        AddDelayStages(sub.DelayStage1, sub.DelayStage2, sub.OutputType != 0, cells);
        if (sub.PulsedOutput)
            cells << QStringLiteral("Yes") << QString::asprintf("%.1d Seconds", int(sub.Reserved72));
        else
            cells << QStringLiteral("No") << QString();
        break;
    default:
        break;
    }
}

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
    const bool several = KeyIs(selectedKey, 'D') && tmpl.SubAddressCount > 1;

    TRuzurodaRow row{MakeKey('E', subDeviceRecNo), ZeroPad(sub.SubAddress, 2) + QStringLiteral(" - ") + QStringLiteral("Sub Addr"),
                     {}, 44};
    const int kind = sub.Kind;
    if (kind == DeviceKindCommon)
        row.Image = 10;
    else if (kind == DeviceKindSensor || kind == DeviceKindCallPoint || kind == DeviceKindInput)
        row.Image = 45;
    QString type;
    if ((kind >= DeviceKindCommon && kind <= DeviceKindBase) || kind == DeviceKindSounder)
        type = tmpl.LongName;
    else if (kind == DeviceKindInput)
        type = QStringLiteral("Input");
    else if (kind == DeviceKindOutput)
        type = QStringLiteral("Output");
    row.Cells << type << sub.Location.str() << ZoneText(sub.Zone);
    AddSubDeviceCells(sub, several, row);
    AddRow(row);
    if (tmpl.SubAddressCount == 1 || KeyIs(selectedKey, 'E'))
        AddWhereUsedRows(false);
}

void TRuzurodaList::SetSubDeviceColumns(bool severalSubAddresses)
{
    const bool network = IsNetworkProject();
    const int kind = Net().FNodes->FLoops->FDevices->FSubDevices->FRecord.Kind;
    AddColumns({{QStringLiteral("Item"), 140}, {QStringLiteral("Type"), 170}, {QStringLiteral("Location Text"), 250},
                {QStringLiteral("Zone"), 45}});
    if (kind == DeviceKindCommon || severalSubAddresses)
        return;
    switch (kind) {
    case DeviceKindCallPoint:
    case DeviceKindInput:
        AddColumn(QStringLiteral("Action"), 75);
        if (network)
            AddColumns({{QStringLiteral("Action Msg"), 85}, {QStringLiteral("Input Delay"), 85},
                        {QStringLiteral("Latch"), 50}});
        break;
    case DeviceKindOutput:
    case DeviceKindSounder:
        AddColumns({{GetRingModeName(), 70}, {GetEvacuateShortName(), 50}});
        if (network)
            AddColumns({{QStringLiteral("Pre Al"), 50}, {QStringLiteral("Fault"), 50}});
        AddColumn(QStringLiteral("Silenceable"), 80);
        if (network)
            AddColumns({{QStringLiteral("Delay Stage 1"), 100}, {QStringLiteral("Delay Stage 2"), 100}});
        break;
    case DeviceKindSensor:
    case DeviceKindBase:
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
    const QList<QTreeWidgetItem*> selected = m_list.selectedItems();
    const QString key = selected.isEmpty() ? m_host.SelectedKey() : selected.first()->data(0, KeyRole).toString();
    TNetwork& net = Net();
    for (const QString& entry : m_whereUsed.ShowWhereUsed(key)) {
        const char letter = entry.at(0).toLatin1();
        const int recNo = KeyNumber(entry);
        QString caption;
        if (!TWhereUsed::EntryName(net, entry, caption))
            continue;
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
    case SounderBoard: return number < 9 || number > 14;
    case ZoneBoard:
        return !(number == 2 || number == 4 || number == 7 || number == 8 || number == 10 || number == 12
                 || number == 14 || number == 16);
    default: return true;
    }
}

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

QString NacSetting(const RIOChannelRec& c)
{
    const int n = c.Number;
    if (n < 5)
        return QStringLiteral("Zone ") + QString::number(c.Zone);
    if (n <= 8)
        return QStringLiteral("Fault Input");
    if (n == 10 || n == 12)
        return c.Latching == 1 ? QStringLiteral("Class A Wiring")
                               : c.Latching == 0 ? QStringLiteral("Class B Wiring") : QString();
    if (n == 11 || n == 13)
        return c.OutputDelayBypass == 1 ? QStringLiteral("Temporal")
                                        : c.OutputDelayBypass == 0 ? QStringLiteral("Continuious") : QString();
    if (n == 14)
        return c.Latching == 1 ? QStringLiteral("YES") : QStringLiteral("NO");
    if (n == 15)
        return c.Latching == 1 ? QStringLiteral("Always ON") : QStringLiteral("OFF Upon Mains Fail");
    return {};
}

}  // namespace

void TRuzurodaList::AddIOChannelListItem(int channelRecNo, bool wholeModule)
{
    TIOModule& modules = *Net().FNodes->FIOModules;
    TIOChannel& channels = *modules.FChannels;
    if (!channels.GotoRecord(channelRecNo) || !modules.FindRecNo(channels.FRecord.ModuleKey))
        return;
    RIOChannelRec& c = channels.FRecord;
    int type = modules.FRecord.ModuleType;
    const int number = c.Number;
    if (type == ModuleKind::Extinguishant) {
        if (number <= 1)
            AddRow({QString(), modules.FRecord.Name.str(), {QStringLiteral("Yes")}, 29});
        return;
    }
    if (!ChannelListed(type, number))
        return;
    if (type == 0) {
        modules.FRecord.ModuleType = ModuleKind::IOModule;
        modules.Post();
        m_host.SetModified(true);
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
        TIOChannel::ZoneBoardChannelName(number, false, name);
        row.Caption = ZeroPad(number, 2) + QStringLiteral(" - ") + name;
        break;
    }
    case Tobric: {
        const int address = modules.FRecord.Address;
        if (address == 32 && number > 6)
            return;
        const int position = number + 16 * (address - 20);
        row.Caption = (address == 20 && number < 10 ? QStringLiteral("Channel  - 0") : QStringLiteral("Channel  - "))
                      + QString::number(position);
        break;
    }
    default: break;
    }

    QStringList& cells = row.Cells;
    if (type == NAC) {
        row.Image = 33;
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
            if (wholeModule)
                AddEmptyCells(4, cells);
            cells << YesNo(c.Evacuatable) << YesNo(c.DefRingMode) << YesNo(c.Silenceable);
            AddDelayStages(c.DelayStage1, c.DelayStage2, c.ModuleSettings2 != 0, cells);
        } else {
            row.Image = 40;
            cells << QStringLiteral("Input");
            if (AddInputPointCells(channels, Net().FUserMessages, wholeModule, cells))
                m_host.SetModified(true);
        }
        AddRow(row);
    }
    if (KeyIs(m_host.SelectedKey(), 'I'))
        AddWhereUsedRows(true);
}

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
    if (t == Mimic8 || t == Mimic16 || t == Zorvik) {
        AddColumn(QStringLiteral("Name"), 200);
        return;
    }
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
    const bool variant = nodes.GotoRecord(p.NodeKey) && nodes.IsVariantPanel();
    TRuzurodaRow row{MakeKey('p', localIORecNo), {}, {p.Location.str()}, -1};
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
        if (!network)
            cells << YesNo(p.OutputDelayBypass);
        cells << YesNo(p.Evacuatable) << YesNo(p.DefRingMode) << YesNo(p.Silenceable);
        if (network)
            AddDelayStages(p.DelayStage1, p.DelayStage2, p.OutputType != 0, cells);
        cells << QString();
    } else {
        row.Image = p.LIOType == 8 || p.LIOType == 9 ? 69 : 39;
        if (AddInputPointCells(points, Net().FUserMessages, wholeFolder, cells))
            m_host.SetModified(true);
    }
    AddRow(row);
    if (KeyIs(m_host.SelectedKey(), 'p'))
        AddWhereUsedRows(true);
}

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
    if (ColumnCount() > 2)
        for (const auto& phone : nodes.FRecord.DialerPhone)
            row.Cells << phone.str();
    AddRow(row);
}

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
