/*
 * Turns the project's tables into the navigator tree and keeps the tables' cursors in step with
 * the selected node. BuildNavigator walks the panels and then the cause-and-effect tables, and the
 * adders position a record, choose caption and picture and hang the node in m_model. During a
 * build, owner lists made in advance replace a table scan per owner. Some adders and picture
 * lookups also repair the record they read and mark the project as modified. A selection goes
 * through TreeViewChange, which moves the cursors first because the status path and the lazy
 * loading read the current records.
 */
#include "ui/ZpNavigator.h"

#include <utility>
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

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
#include "ui/ZpKeys.h"

double INavigatorHost::LoopCurrentPercent(double milliamps)
{
    // The value that counts as 100 percent is 180 mA in product mode 1 and 390 mA otherwise, so
    // 195 mA gives 50 percent in the second case. PictureOf changes a loop's picture once the
    // result exceeds 100.
    return milliamps * 100.0 / (GetProductMode() == 1 ? 180.0 : 390.0);
}

namespace {

const QString kRepairHeading =
    QStringLiteral("The following Cause and effects have been repaired by either setting zone input or zone output to 0");
const QString kLazyLoopCaption = QStringLiteral("Click to Load Loop");

// printf's "%.Nd": at least `width` digits, zero-filled.
QString ZeroPad(int value, int width)
{
    // The sign does not count towards the width: -5 at width 2 gives "-05". The value is widened
    // before the minus because the lowest int has no positive counterpart. Longer numbers are not
    // cut, so 123 at width 2 stays "123".
    if (value < 0)
        return QLatin1Char('-') + QString::number(-qint64(value)).rightJustified(width, QLatin1Char('0'));
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Sub-address captions repeat hundreds of thousands of times: share them.
const QString& SubAddressCaption(int subAddress)
{
    // Captions "00" to "16" are made on the first call. A QString copy shares its buffer, so nodes
    // with the same sub-address hold one text between them.
    static const std::array<QString, 17> captions = [] {
        std::array<QString, 17> c;
        for (int i = 0; i < 17; ++i)
            c[size_t(i)] = ZeroPad(i, 2);
        return c;
    }();
    // For a number outside the table the returned reference points at this one string, which the
    // next such call on the same thread overwrites. Callers must copy the text before asking
    // again.
    static thread_local QString other;
    if (subAddress >= 0 && subAddress < 17)
        return captions[size_t(subAddress)];
    other = ZeroPad(subAddress, 2);
    return other;
}

// The catalogue, read once: a build asks for the same few types tens of thousands of times.
const RDeviceTemplateV2& Template(int deviceType)
{
    static const std::array<RDeviceTemplateV2, MaxDeviceType + 1> catalogue = [] {
        std::array<RDeviceTemplateV2, MaxDeviceType + 1> c;
        for (int t = 0; t <= MaxDeviceType; ++t)
            GetDeviceTemplate(t, c[size_t(t)]);
        return c;
    }();
    static const RDeviceTemplateV2 none;
    // A type outside the catalogue gets an empty template instead of a read past the array, so
    // callers need no range check of their own.
    return deviceType >= 0 && deviceType <= MaxDeviceType ? catalogue[size_t(deviceType)] : none;
}

int SubDevicePicture(const TSubDevice& subs, int n)
{
    return n >= 0 && n < subs.FCount && subs.At(n).Kind == DeviceKindInput ? 45 : 44;
}

}  // namespace

int InputLogicPicture(int op)
{
    // The operator picture is shared by the causes of actions, disablements, tests, groups and
    // mode changes. CEEntryPicture deals with a group's operator 8 before it comes here, where it
    // would get the OR picture.
    switch (op) {
    case 1: return 16;   // AND
    case 4:              // Coincidence
    case 16:
    case 48: return 17;  // Coincidence by device
    default: return 15;  // OR and anything else
    }
}

namespace {

// The record type is taken from the table's own FRecord member, so the scan helpers below work for
// any file table without being told its type.
template <typename Table>
using RecordOf = std::remove_reference_t<decltype(std::declval<Table&>().FRecord)>;

// Visits every record of a file table in record order (deleted ones only when asked), without
// moving its cursor.
template <typename Table, typename Visit>
void ForEachRecord(Table& table, bool liveOnly, Visit visit)
{
    if (!table.IsOpen())
        return;
    // One buffer is reused for the whole pass, so a visitor must copy what it wants to keep. A
    // record that cannot be read ends the pass, and those after it are not visited.
    RecordOf<Table> r;
    const int count = table.RecordCount();
    for (int n = 0; n < count; ++n) {
        if (!table.ReadRecord(n, r))
            break;
        if (liveOnly && !table.IsLive(r))
            continue;
        visit(n, r);
    }
}

// The records of one owner, or of every owner at once (a whole build), in record order.
template <typename Table, typename OwnerOf, typename ValueOf>
std::vector<int> RecordsOf(Table& table, bool liveOnly, int owner, OwnerOf ownerOf, ValueOf valueOf)
{
    // valueOf decides what is collected, the record's position or a number stored in it, because
    // the tables do not all name their records the same way.
    std::vector<int> out;
    ForEachRecord(table, liveOnly, [&](int n, const RecordOf<Table>& r) {
        if (ownerOf(r) == owner)
            out.push_back(valueOf(n, r));
    });
    return out;
}
template <typename Table, typename OwnerOf, typename ValueOf>
std::vector<std::vector<int>> BucketRecords(Table& table, bool liveOnly, OwnerOf ownerOf, ValueOf valueOf)
{
    // The outer index is the owner. Records 0, 1 and 2 with owners 2, 0 and 2 give the lists {1},
    // {} and {0, 2}; an owner without records below the highest one has an empty list.
    std::vector<std::vector<int>> out;
    ForEachRecord(table, liveOnly, [&](int n, const RecordOf<Table>& r) {
        const size_t owner = size_t(ownerOf(r));
        if (owner >= out.size())
            out.resize(owner + 1);
        out[owner].push_back(valueOf(n, r));
    });
    return out;
}

const std::vector<int>& Bucket(const std::vector<std::vector<int>>& buckets, int owner)
{
    // The outer vector ends at the highest owner that has a record, so a later owner simply has
    // none. The reference returned lives as long as the buckets do.
    static const std::vector<int> none;
    return owner >= 0 && size_t(owner) < buckets.size() ? buckets[size_t(owner)] : none;
}

// Loops, channels and panel points are named by their position in the table. Modules are named by
// the RecNo stored in them, so the two value functions must not be swapped: the numbers end up in
// node keys.
const auto kPosition = [](int n, const auto&) { return n; };
const auto kLoopOwner = [](const RLoopRec& r) { return int(r.NodeKey); };
const auto kModuleOwner = [](const RIOModuleRec& r) { return int(r.NodeKey); };
const auto kModuleRecNo = [](int, const RIOModuleRec& r) { return int(r.RecNo); };
const auto kChannelOwner = [](const RIOChannelRec& r) { return int(r.ModuleKey); };
const auto kLocalIOOwner = [](const RLocalIORec& r) { return int(r.NodeKey); };

// Sibling order: the group a kind belongs to below its parent, then caption (or number).
int SortRank(char kind)
{
    // Ranks are compared between siblings only, which is why the values start again at 0 for each
    // kind of parent. 'H' and 'r' share a rank, as modules and repeaters take the same place below
    // a panel.
    switch (kind) {
    // below the root
    case 'B': return 0;
    case 'J': return 1;
    case 'w': return 2;
    // below a panel
    case 'C': return 0;
    case 'o': return 1;
    case 'q': return 2;
    case 'H':
    case 'r': return 3;
    case 'v': return 4;
    // in the cause-and-effect folder
    case 'G': return 0;
    case 'F': return 1;
    case 'g': return 2;
    case '1': return 3;
    case 'y': return 4;
    default: return 0;
    }
}

bool NodeLess(const TNavNode* a, const TNavNode* b)
{
    const int ra = SortRank(a->Kind);
    const int rb = SortRank(b->Kind);
    if (ra != rb)
        return ra < rb;
    // Panel points keep the order of their record numbers, whatever their captions say.
    if (a->Kind == 'p' && b->Kind == 'p')
        return a->Number < b->Number;
    // Entries are read by name: "Action 2" before "Action 10".
    if (a->Kind == b->Kind && IsCauseEffectKind(QChar(a->Kind)))
        return NaturalCompare(a->Caption, b->Caption) < 0;
    // A plain text comparison puts numbers in order because they are zero-filled in the captions:
    // "02 - " comes before "10 - ". FormatLoopCaption exists for the same reason.
    return a->Caption < b->Caption;
}

}  // namespace

// Owner lists of the whole project, made once per build so that no panel, loop or module scans
// the tables again.
struct TNavigator::TBuildIndex {
    // In these four lists the outer index is the owner's number. The inner values are table
    // positions, except in modulesOfPanel, which holds the modules' stored RecNo.
    std::vector<std::vector<int>> loopsOfPanel;
    std::vector<std::vector<int>> modulesOfPanel;
    std::vector<std::vector<int>> channelsOfModule;
    std::vector<std::vector<int>> localIOOfPanel;
};

TNavigator::TNavigator(TNetwork& network, INavigatorHost& host) : m_net(network), m_host(host) {}

// TBuildIndex is complete only in this file, and the owning pointer to it needs the full type to
// delete it, so the destructor has to be defined here, even though it is empty.
TNavigator::~TNavigator() = default;

bool TNavigator::TablesReady() const
{
    // The tests run from owner to owned table, so each pointer is checked before it is followed.
    // Methods that follow the whole chain without checks of their own count on a true result from
    // here.
    const TNetNode* nodes = m_net.FNodes.get();
    return nodes && nodes->FLoops && nodes->FLoops->FDevices && nodes->FLoops->FDevices->FSubDevices
           && nodes->FIOModules && nodes->FIOModules->FChannels && nodes->FLocalIO && m_net.FActions
           && m_net.FDisablements && m_net.FTests && m_net.FGroups && m_net.FAreas && m_net.FModes;
}

// ---- the tables' owner lists ----

std::vector<int> TNavigator::LoopsOfPanel(int panelRecNo) const
{
    // While a build runs, the answer comes from the list made at its start. At other times the
    // table is read again, so the result includes whatever has been edited since.
    if (m_index)
        return Bucket(m_index->loopsOfPanel, panelRecNo);
    return RecordsOf(*m_net.FNodes->FLoops, true, panelRecNo, kLoopOwner, kPosition);
}

std::vector<int> TNavigator::DevicesOfLoop(int loopRecNo) const
{
    if (m_loopDevices && m_loopDevices->Covers(loopRecNo))
        return m_loopDevices->DevicesOf(loopRecNo);
    // The temporary index covers just this loop. The list is returned by value, so it outlives the
    // index.
    return TLoopDeviceIndex(*m_net.FNodes->FLoops->FDevices, {loopRecNo}).DevicesOf(loopRecNo);
}

std::vector<int> TNavigator::ModulesOfPanel(int panelRecNo) const
{
    if (m_index)
        return Bucket(m_index->modulesOfPanel, panelRecNo);
    return RecordsOf(*m_net.FNodes->FIOModules, true, panelRecNo, kModuleOwner, kModuleRecNo);
}

std::vector<int> TNavigator::ChannelsOfModule(int moduleRecNo) const
{
    if (m_index)
        return Bucket(m_index->channelsOfModule, moduleRecNo);
    // Deleted records are not filtered out for channels, nor for the panel points in
    // LocalIOOfPanel, whereas loops and modules are taken only when live.
    return RecordsOf(*m_net.FNodes->FIOModules->FChannels, false, moduleRecNo, kChannelOwner, kPosition);
}

std::vector<int> TNavigator::LocalIOOfPanel(int panelRecNo) const
{
    if (m_index)
        return Bucket(m_index->localIOOfPanel, panelRecNo);
    return RecordsOf(*m_net.FNodes->FLocalIO, false, panelRecNo, kLocalIOOwner, kPosition);
}

// The first live device of the loop at that address, in array order; -1 when there is none.
int TNavigator::DeviceAtAddress(int loopRecNo, int address) const
{
    if (m_loopDevices && m_loopDevices->Covers(loopRecNo))
        return m_loopDevices->DeviceAt(loopRecNo, address);
    return TLoopDeviceIndex(*m_net.FNodes->FLoops->FDevices, {loopRecNo}).DeviceAt(loopRecNo, address);
}

// The loop's sounder current from the host, given the loop's devices when an index holds them.
double TNavigator::LoopSounderCurrent(int loopRecNo, bool recompute)
{
    // When an index already holds the loop's devices they are handed to the host, which spares it
    // from collecting them. The result is used for the loop's picture.
    if (m_loopDevices && m_loopDevices->Covers(loopRecNo))
        return m_host.LoopSounderCurrentOf(loopRecNo, m_loopDevices->DevicesOf(loopRecNo), recompute);
    return m_host.LoopSounderCurrent(loopRecNo, recompute);
}

// ---- pictures ----

int TNavigator::DeviceImageIndex(int kind, int deviceType)
{
    // This gives the general picture of a kind, and DevicePicture comes here for types without one
    // of their own. Among the sounders five types have a separate picture: type 113 gives 74,
    // while an unlisted sounder gives 9.
    switch (kind) {
    case DeviceKindSensor:
    case DeviceKindBase: return 7;
    case DeviceKindCallPoint: return 8;
    case DeviceKindSounder:
        switch (deviceType) {
        case 113: case 116: case 124: case 130: case 147: return 74;
        default: return 9;
        }
    default: return 6;
    }
}

int TNavigator::DeviceTypePicture(int deviceType)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(deviceType, t);
    // The kind gives a first picture and the type table below may replace it. A result of -1 means
    // that neither knows the type. Type 127 always gives 9, whatever its template's kind.
    int picture = -1;
    switch (t.Kind) {
    case DeviceKindSensor:
    case DeviceKindBase: picture = 7; break;
    case DeviceKindCallPoint: picture = 8; break;
    case DeviceKindSounder: picture = 9; break;
    case DeviceKindCommon:
    case DeviceKindInput:
    case DeviceKindOutput: picture = 6; break;
    default: break;
    }
    switch (deviceType) {
    case 16: return 32;
    case 43:
    case 99: return 68;
    case 26:
    case 44:
    case 103:
    case 104: return 6;
    case 114: return 75;
    case 18:
    case 138:
    case 139:
    case 140:
    case 141: return 45;
    case 76:
    case 77:
    case 146: return 51;
    case 81:
    case 149: return 67;
    case 116:
    case 124:
    case 130:
    case 147: return 74;
    case 127: return 9;
    default: return picture;
    }
}

int TNavigator::DevicePicture(int deviceRecNo)
{
    const TDevice& devices = *m_net.FNodes->FLoops->FDevices;
    // A record number outside the table or a deleted device gives picture 0, so a stale key does
    // not lead to a read past the array.
    if (deviceRecNo < 0 || deviceRecNo >= devices.FCount || devices.At(deviceRecNo).Deleted != 0)
        return 0;
    const RDeviceRec& d = devices.At(deviceRecNo);
    const int type = d.DeviceType;
    if (d.HasBaseSounder) {
        int picture = IsBaseBeaconType(type) ? 58 : 11;
        // The base sounder sits on the same loop at the host's address plus a fixed offset. If the
        // device found there is of a sounder-beacon type, picture 72 replaces 58 or 11; if nothing
        // is there, the first choice stands.
        const int other = DeviceAtAddress(d.LoopKey, d.Address + BaseSounderOffset('H'));
        if (other >= 0 && IsVQDSounderBeaconType(devices.At(other).DeviceType))
            picture = 72;
        return picture;
    }
    // Types with a picture of their own are settled here, before the general rule by kind. A new
    // type needs an entry here only if its kind's picture does not suit it.
    switch (type) {
    case 16: return 32;
    case 114: return 75;
    case 76: case 77: case 146: return 51;
    case 18: case 138: case 139: case 140: case 141: return 45;
    case 26: return 6;
    case 99: return 68;
    case 81: return 67;
    case 101: return 71;
    case 149: return 67;
    case 127: return 9;
    case 132: return 78;
    case 133: return 77;
    case 134: return 79;
    case 128: return 80;
    case 43: return 68;
    case 44: return 6;
    default: return DeviceImageIndex(Template(type).Kind, type);
    }
}

int TNavigator::PanelPicture(int panelRecNo)
{
    TNetNode& nodes = *m_net.FNodes;
    // The panel becomes the current node record and stays so on return. AddPanelNode depends on
    // that: it reads the protocol and loop count only after its picture has been chosen.
    if (nodes.FRecNo != panelRecNo && !nodes.GotoRecord(panelRecNo))
        return 0;
    RNodeRec& r = nodes.FRecord;
    if (r.Protocol == 0) {
        // A panel saved without its letter: a loop panel becomes "H", one without loops "0".
        bool hasLoop1 = false;
        bool hasLoop3 = false;
        ForEachRecord(*nodes.FLoops, true, [&](int, const RLoopRec& l) {
            if (l.NodeKey == panelRecNo) {
                hasLoop1 = hasLoop1 || l.LoopNumber == 1;
                hasLoop3 = hasLoop3 || l.LoopNumber == 3;
            }
        });
        // An existing loop count or a live loop numbered 1 makes it an 'H' panel. With loops 1 and
        // 3 present the count becomes 4, with loop 1 alone it becomes 2.
        r.Protocol = (r.LoopCount > 0 || hasLoop1) ? 'H' : '0';
        // Only a loop panel gets a loop count: a panel without loops keeps none.
        if (r.Protocol == 'H')
            r.LoopCount = hasLoop3 ? 4 : 2;
        // The repair is written at once, so the next look at this panel finds a protocol and does
        // not scan the loops again.
        nodes.Post();
        RecordRepaired();
    }
    return PanelKindPicture(char(r.Protocol), r.LoopCount, nodes.IsVariantPanel());
}

int TNavigator::PanelKindPicture(char protocol, int loopCount, bool variant)
{
    // The order of the tests matters: a variant panel gets 70 whatever its protocol, 'L' wins over
    // the product mode, and the loop count is looked at last. An 'H' panel with 2 loops gives 1,
    // with 4 loops 34; an 'A' panel with 4 loops gives 35.
    if (variant)
        return 70;
    if (protocol == 'L')
        return 25;
    if (GetProductMode() == 1)
        return 43;
    switch (loopCount) {
    case 0: return 37;
    case 1:
        if (protocol == 'H')
            return 1;
        return protocol == 'A' ? 36 : 0;
    case 2:
        if (protocol == 'A')
            return 36;
        return protocol == 'H' || protocol == 'U' ? 1 : 0;
    case 4:
        if (protocol == 'A')
            return 35;
        return protocol == 'H' || protocol == 'U' ? 34 : 0;
    default: return 0;
    }
}

int TNavigator::ModuleTypePicture(int moduleType)
{
    using namespace ModuleKind;
    switch (moduleType) {
    case IOModule: return 3;
    case NAC: case Mimic8: case Mimic16: case Extinguishant: return 29;
    case SounderBoard: return 46;
    case RelayBoard: case FOP: return 47;
    case ZoneBoard: return 49;
    case Repeater: return 57;
    case Tobric: return 76;
    case Zorvik: return 53;
    default: return 0;
    }
}

int TNavigator::KindPicture(QChar kind)
{
    // These kinds have one fixed picture. Kinds whose picture depends on a record are handled in
    // PictureOf and CEEntryPicture. Here -1 stands for an unknown kind, which PictureOf turns into
    // 0.
    switch (kind.unicode()) {
    case 'A': return 0;
    case 'F':
    case 'Y': return 14;
    case 'G': return 13;
    case 'J': return 12;
    case 'g': return 20;
    case 'y': return 54;
    case '1': return 59;
    case '3': return 60;
    case 'o': return 23;
    case 'q': return 28;
    case 'r': return 25;
    case 'v': return 50;
    case 'w': return 53;
    case 'x': return 52;
    case '*': return 55;
    case '^': return 56;
    default: return -1;
    }
}

template <typename Table>
static bool PositionEntry(Table& table, int recNo)
{
    // A live record that is already current is not fetched again, so the picture follows the
    // values in memory, including a change that has not been posted. Otherwise the cursor moves to
    // the entry and stays there.
    return (table.FRecNo == recNo && table.IsLive(table.FRecord)) || table.GotoRecord(recNo);
}

int TNavigator::CEEntryPicture(char kind, int recNo)
{
    switch (kind) {
    case 'K':
        return PositionEntry(*m_net.FActions, recNo) ? InputLogicPicture(m_net.FActions->FRecord.Operator) : 0;
    case 'P': {
        if (!PositionEntry(*m_net.FActions, recNo))
            return 0;
        // An action's effect is drawn by how its output runs: 19 for continuous, 48 for march, 18
        // for the rest.
        switch (m_net.FActions->FRecord.OutputType) {
        case OutputModeContinuous(): return 19;
        case OutputModeMarch(): return 48;
        default: return 18;
        }
    }
    case 'U':
        return PositionEntry(*m_net.FDisablements, recNo) ? InputLogicPicture(m_net.FDisablements->FRecord.Operator)
                                                          : 0;
    case 'h': return PositionEntry(*m_net.FTests, recNo) ? InputLogicPicture(m_net.FTests->FRecord.Operator) : 0;
    case 'l':
        if (!PositionEntry(*m_net.FTests, recNo))
            return 0;
        return m_net.FTests->FRecord.OutputType == 1 ? 22 : 21;  // audible or silent tests
    case 'z': {
        if (!PositionEntry(*m_net.FGroups, recNo))
            return 0;
        const int op = m_net.FGroups->FRecord.Operator;
        return op == 8 ? 62 : InputLogicPicture(op);  // 8: NOT
    }
    case '(': return PositionEntry(*m_net.FGroups, recNo) ? 19 : 0;
    case '2': {
        TCEMode& modes = *m_net.FModes;
        // The mode header in memory is used when it is the right one and not deleted; otherwise
        // FindMode looks it up. If that fails, the result is 60, the picture KindPicture gives the
        // effect side.
        const bool current = modes.FHeaderRecNo >= 0 && modes.FHeader.RecNo == recNo && modes.FHeader.Deleted == 0;
        return (current || modes.FindMode(recNo)) ? InputLogicPicture(modes.FHeader.Operator) : 60;
    }
    default: return 0;
    }
}

int TNavigator::PictureOf(const QString& key)
{
    // Asking for a picture is not free of side effects. Several cases move a table's cursor to the
    // record, and an incomplete panel or module record is completed and posted on the way.
    const int n = KeyNumber(key);
    switch (key.isEmpty() ? 0 : key.at(0).unicode()) {
    case 'B': return PanelPicture(n);
    case 'C': {
        TLoop& loops = *m_net.FNodes->FLoops;
        if (loops.FRecNo != n && !loops.GotoRecord(n))
            return 0;
        // 27 marks a loop without devices and 2 one with devices. A sounder current above 100
        // percent replaces either with 26.
        int picture = loops.FRecord.DeviceCount == 0 ? 27 : 2;
        if (m_host.LoopCurrentPercent(LoopSounderCurrent(n, GetProductMode() != 0)) > 100.0)
            picture = 26;
        return picture;
    }
    case 'D': return DevicePicture(n);
    case 'E': return SubDevicePicture(*m_net.FNodes->FLoops->FDevices->FSubDevices, n);
    case 'H': {
        TIOModule& modules = *m_net.FNodes->FIOModules;
        // Both the cursor and the stored RecNo must match before the current module is reused,
        // since a module's position and its RecNo can differ.
        if (!(modules.FRecord.RecNo == n && modules.FRecNo == n) && !modules.FindRecNo(n))
            return 0;
        // A module saved without a type is taken as a plain I/O module. This is written back once,
        // so the picture and the channel captions agree on the type.
        if (modules.FRecord.ModuleType == 0) {
            modules.FRecord.ModuleType = ModuleKind::IOModule;
            modules.Post();
            RecordRepaired();
        }
        return ModuleTypePicture(modules.FRecord.ModuleType);
    }
    case 'I': {
        RIOChannelRec ch;
        if (!m_net.FNodes->FIOModules->FChannels->ReadRecord(n, ch))
            return 0;
        // The type is read from the current module, not looked up from the channel, so the caller
        // must have the cursor on the owning module. AddIOModuleNode does this before it adds
        // channels.
        if (m_net.FNodes->FIOModules->FRecord.ModuleType == ModuleKind::NAC)
            return 33;
        return ch.IsOutput ? 41 : 40;
    }
    case 'p': {
        RLocalIORec p;
        if (!m_net.FNodes->FLocalIO->ReadRecord(n, p))
            return 0;
        if (p.LIOType == 8 || p.LIOType == 9)
            return 69;
        return p.IsOutput ? 38 : 39;
    }
    case 'K': case 'P': case 'U': case 'h': case 'l': case 'z': case '(': case '2':
        return CEEntryPicture(char(key.at(0).unicode()), n);
    default: return key.isEmpty() ? 0 : std::max(0, KindPicture(key.at(0)));
    }
}

void TNavigator::RecordRepaired()
{
    // Not an edit: the tree shows the repaired value already, only the file must be written again,
    // so this is the save state alone.
    m_host.SetModified(true);
}

// ---- builders ----

TNavNode* TNavigator::AddNavigatorNode(TNavNode* parent, const QString& key, const QString& caption)
{
    if (!parent || key.isEmpty())
        return nullptr;
    // The picture comes first because finding it may repair the record. A caption passed in was
    // made before that, so it must not depend on a field that PictureOf can change.
    const int picture = PictureOf(key);
    TNavNode* node = m_model.AddChild(parent, key, caption, picture);
    if (!node)
        showError(
            QStringLiteral("Memory Allocation Error - Please Restart Pellorin. This maybe due to Low Memory"));
    return node;
}

TNavNode* TNavigator::AddPanelNode(TNavNode* parent, int panelRecNo)
{
    TNetNode& nodes = *m_net.FNodes;
    if (!parent || !nodes.GotoRecord(panelRecNo))
        return nullptr;
    // A panel numbered 0 is deleted instead of shown, so a null result does not always mean a
    // failure. WalkEntries goes on from the record number and is not upset by the deletion.
    if (nodes.FRecord.NodeNumber == 0) {
        m_net.DeleteNode(panelRecNo);
        RecordRepaired();
        return nullptr;
    }
    // The flag is kept for AddPanelIONodes, which chooses the points and their names by it.
    m_currentPanelVariant = nodes.IsVariantPanel();
    QString caption = ZeroPad(nodes.FRecord.NodeNumber, 2) + QStringLiteral(" - ") + nodes.FRecord.Name.str();
    if (m_host.IsLiteProject())
        caption += QStringLiteral(" Lite");
    TNavNode* node = AddNavigatorNode(parent, PanelNodeKey(panelRecNo, m_currentPanelVariant), caption);
    if (!node)
        return nullptr;
    // The picture may have repaired the record; the rest is built from it as it is now.
    const char protocol = nodes.FRecord.Protocol;
    const int loopCount = nodes.FRecord.LoopCount;
    const bool modem = nodes.FRecord.ModemAttached == 1;
    const bool dialer = nodes.FRecord.DialerFitted == 1;

    // An 'L' panel gets neither loop nodes nor a panel I/O folder.
    if (protocol != 'L') {
        int added = 0;
        // Loading a loop may leave the node cursor on another panel, and the loop captions read
        // LoopOffset and LoopCount from the current one, so the cursor is put back before each
        // loop.
        for (int loop : LoopsOfPanel(panelRecNo)) {
            if (nodes.FRecNo != panelRecNo)
                nodes.GotoRecord(panelRecNo);
            AddLoopNode(node, loop, FQuickLoad);
            // Loop records beyond the panel's count are left out: with a LoopCount of 2 the walk
            // ends after the second node, even if a third record exists.
            if (++added == loopCount)
                break;
        }
    }
    if (modem)
        AddModemNode(node, panelRecNo);
    if (dialer)
        AddDialerNode(node, panelRecNo);
    if (protocol != 'L' && !AddPanelIONodes(node, panelRecNo)) {
        // The panel's point records cannot be read: say so and leave its I/O folder out, but keep
        // the project open with the rest of the panel.
        showError(QStringLiteral("Error! "));
        RemoveChildNodeByCode(node, MakeKey('o', panelRecNo));
    }
    const std::vector<int> modules = ModulesOfPanel(panelRecNo);
    // In product mode 0 each module gets a node. In the other modes only the first module's
    // channels matter, and they appear directly below the panel as repeaters.
    if (GetProductMode() == 0) {
        for (int module : modules)
            AddIOModuleNode(node, module);
    } else if (!modules.empty()) {
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        // AddRepeaterNode reads the current channel record, so a channel is shown only if the
        // cursor could be moved to it.
        for (int channel : ChannelsOfModule(modules.front()))
            if (channels.GotoRecord(channel))
                AddRepeaterNode(node, channel);
    }
    // The panel is made current again, as the steps above may have moved the cursor.
    if (nodes.FRecNo != panelRecNo)
        nodes.GotoRecord(panelRecNo);
    // A whole build sorts once at its end.
    if (!m_building)
        AlphaSort();
    return node;
}

bool TNavigator::AddPanelIONodes(TNavNode* panelNode, int panelRecNo)
{
    const std::vector<int> points = LocalIOOfPanel(panelRecNo);
    // A panel without point records gets no folder at all, and that counts as success. False is
    // kept for a record that cannot be read, which makes AddPanelNode report an error and remove
    // the folder.
    if (points.empty() || !panelNode)
        return true;
    const bool singlePanel = GetProductMode() == 1;
    TNavNode* folder = AddNavigatorNode(panelNode, MakeKey('o', panelRecNo),
                                        singlePanel ? QStringLiteral("Local Outputs") : QStringLiteral("Panel I/O"));
    const char protocol = m_net.FNodes->FRecord.Protocol;
    const bool variant = m_currentPanelVariant;
    const bool lite = m_host.IsLiteProject();
    TLocalIO& localIO = *m_net.FNodes->FLocalIO;
    for (int point : points) {
        RLocalIORec r;
        if (!localIO.ReadRecord(point, r))
            return false;
        const int t = r.LIOType;
        bool show = false;
        QString caption;
        // The first rule that fits decides which points are shown. A lite project limits a normal
        // panel to its own outputs, protocol '0' allows a fixed set of types, and otherwise a
        // variant panel shows only the points of the compact one.
        if (!variant && lite) {
            show = t > 7 && IsLitePanelLocalOutput(t);
            caption = GetLocalIOName(t, false);
        } else if (protocol == '0') {
            show = t == 8 || t == 9 || t == 14 || t == 15 || t == 17 || t == 20 || t == 22 || t == 23 || t == 24;
            caption = GetLocalIOName(t, variant);
        } else if (!singlePanel) {
            show = !variant || IsCompactPanelLocalIO(t);
            caption = GetLocalIOName(t, variant);
        } else {
            // In product mode 1 the type doubles as the output's number, counted from 0: type 0 is
            // "Output 01" and type 23 is "Output 24". Higher types are not shown.
            show = t < 24;
            caption = QStringLiteral("Output ") + ZeroPad(t + 1, 2);
        }
        if (show && folder)
            AddNavigatorNode(folder, MakeKey('p', point), caption);
    }
    return true;
}

int TNavigator::DisplayedLoopNumber() const
{
    // Both numbers come from the current records, so loop and panel must be selected first. Stored
    // numbers start at 0: loop 3 of a panel with offset 6 is shown as loop 10.
    return m_net.FNodes->FLoops->FRecord.LoopNumber + m_net.FNodes->FRecord.LoopOffset + 1;
}

QString TNavigator::FormatLoopCaption(const QString& caption) const
{
    const RNodeRec& panel = m_net.FNodes->FRecord;
    // Captions are sorted as text, so "Loop 9" would come after "Loop 10". A panel with offset 6
    // and 4 loops reaches 10, so its loops read "Loop 07", "Loop 08", "Loop 09" and "Loop 10".
    if (panel.LoopCount + panel.LoopOffset >= 10
        && (caption == u"Loop 7" || caption == u"Loop 8" || caption == u"Loop 9"))
        return QStringLiteral("Loop 0") + caption.right(1);
    // The same is done at the step to three digits: with offset 96, "Loop 97" becomes "Loop 097"
    // and sorts before "Loop 100".
    if (panel.LoopOffset >= 96 && (caption == u"Loop 97" || caption == u"Loop 98" || caption == u"Loop 99"))
        return QStringLiteral("Loop 0") + caption.right(2);
    return caption;
}

void TNavigator::AddLoopNode(TNavNode* panelNode, int loopRecNo, bool lazy)
{
    TLoop& loops = *m_net.FNodes->FLoops;
    if (!panelNode || !loops.GotoRecord(loopRecNo))
        return;
    const QString number = QString::number(DisplayedLoopNumber());
    // A loop with devices gets only a placeholder node in quick-load mode, and LoadLazyLoop fills
    // it when it is selected. An empty loop has nothing to put off, so it gets its final caption
    // at once.
    if (loops.FRecord.DeviceCount > 0 && lazy) {
        TNavNode* node = AddNavigatorNode(panelNode, MakeKey('C', loopRecNo),
                                          FormatLoopCaption(kLazyLoopCaption + QLatin1Char(' ') + number));
        if (node)
            node->Lazy = true;
        return;
    }
    TNavNode* node =
        AddNavigatorNode(panelNode, MakeKey('C', loopRecNo), FormatLoopCaption(QStringLiteral("Loop ") + number));
    if (node)
        AddLoopDevices(node, loopRecNo);
}

void TNavigator::AddLoopDevices(TNavNode* loopNode, int loopRecNo)
{
    TLoop& loops = *m_net.FNodes->FLoops;
    // Choosing the loop node's picture may have moved the loop cursor, and MaxAddress belongs to
    // the current loop, so the record is checked again here.
    if (loops.FRecNo != loopRecNo && !loops.GotoRecord(loopRecNo))
        return;
    const int maxAddress = loops.MaxAddress();
    const TDevice& devices = *loops.FDevices;
    // Outside a build (a lazy loop, a loop added later) the loop gets an index of its own, so
    // that its base-sounder hosts find their beacons without a pass over the table each.
    const bool ownIndex = !m_loopDevices;
    if (ownIndex)
        m_loopDevices = std::make_unique<TLoopDeviceIndex>(devices, std::vector<int>{loopRecNo});
    // Devices above the highest address are base sounders, and type 101 is shown the same way:
    // both appear below the device that carries them.
    for (int n : DevicesOfLoop(loopRecNo)) {
        const RDeviceRec& d = devices.At(n);
        if (d.Address <= maxAddress && d.DeviceType != DeviceType::PlatformSounder)
            AddDeviceNode(loopNode, n);
    }
    // The private index is dropped straight away. It is a snapshot of the devices, and if it
    // stayed, later calls would answer from it after an edit.
    if (ownIndex)
        m_loopDevices.reset();
}

QString TNavigator::DeviceName(int deviceType) const
{
    // The option for short names is asked for on each call, so captions made after a change use
    // the new form while existing nodes keep theirs.
    const RDeviceTemplateV2& t = Template(deviceType);
    return m_host.ShortDeviceNames() ? t.ShortName : t.LongName;
}

void TNavigator::AddDeviceNode(TNavNode* parent, int deviceRecNo)
{
    TDevice& devices = *m_net.FNodes->FLoops->FDevices;
    if (!parent || !devices.GotoRecord(deviceRecNo))
        return;
    // A copy is needed, not a reference: adding the base sounder moves the device cursor, and
    // FRecord then holds another device.
    const RDeviceRec d = devices.FRecord;
    const QString caption = ZeroPad(d.Address, 3) + QStringLiteral(" - ") + DeviceName(d.DeviceType);
    // The node goes straight to the model with the picture already worked out, which saves
    // decoding the key again for each of many devices.
    TNavNode* node = m_model.AddChild(parent, MakeKey('D', deviceRecNo), caption, DevicePicture(deviceRecNo));
    if (!node)
        return;
    const TSubDevice& subs = *devices.FSubDevices;
    const int first = d.FirstSubDevice;
    if (first >= 0 && first < subs.FCount) {
        const int points = Template(d.DeviceType).SubAddressCount;
        // Counting starts at 1, so the first sub-device gets no node; it stands for the device
        // itself. A type with 3 sub-addresses gets nodes for first + 1 and first + 2, and one with
        // a single sub-address gets none.
        for (int i = 1; i < points; ++i)
            AddSubDeviceNode(node, first + i);
    }
    if (d.HasBaseSounder) {
        const int base = d.BaseSounderRecNo;
        // A base sounder that names its own host (directly or round a chain) would never end.
        bool onChain = base == deviceRecNo;
        // The host and the device nodes above it are compared with the base sounder's number. If
        // it is already among them the sounder is not added, which ends the recursion.
        for (const TNavNode* up = parent; up && up->Kind == 'D' && !onChain; up = up->Parent)
            onChain = up->Number == base;
        if (!onChain && devices.GotoRecord(base)) {
            if (IsBaseSounderType(devices.FRecord.DeviceType)) {
                AddDeviceNode(node, base);
            } else if (devices.GotoRecord(deviceRecNo)) {
                // The link leads to a device that is not a base sounder, so it is cleared in the
                // host's record. The cursor had to return to the host first, or Post would write
                // the wrong device. The node's picture was chosen with the link in place, hence
                // the change to 7.
                devices.FRecord.HasBaseSounder = 0;
                devices.Post();
                RecordRepaired();
                m_model.SetPicture(node, 7);
            }
        }
    }
    // The cursor returns to this device on the way out, because the recursion for a base sounder
    // leaves it elsewhere.
    devices.GotoRecord(deviceRecNo);
}

void TNavigator::AddSubDeviceNode(TNavNode* deviceNode, int subDeviceRecNo)
{
    const TSubDevice& subs = *m_net.FNodes->FLoops->FDevices->FSubDevices;
    // Sub-device numbers are computed from the type's count, not read from a list, so they may run
    // past the end of the table; such a number is passed over.
    if (!deviceNode || subDeviceRecNo < 0 || subDeviceRecNo >= subs.FCount)
        return;
    const RSubDeviceRec& s = subs.At(subDeviceRecNo);
    m_model.AddChild(deviceNode, MakeKey('E', subDeviceRecNo), SubAddressCaption(s.SubAddress),
                     SubDevicePicture(subs, subDeviceRecNo));
}

void TNavigator::AddModemNode(TNavNode* panelNode, int panelRecNo)
{
    AddNavigatorNode(panelNode, MakeKey('q', panelRecNo), QStringLiteral("Modem"));
}

void TNavigator::AddDialerNode(TNavNode* panelNode, int panelRecNo)
{
    AddNavigatorNode(panelNode, MakeKey('v', panelRecNo), QStringLiteral("Dialer"));
}

TNavNode* TNavigator::AddIOModuleNode(TNavNode* panelNode, int moduleRecNo)
{
    TIOModule& modules = *m_net.FNodes->FIOModules;
    // The number is tried as a position first, which is quick, and counts only if the record there
    // carries the same RecNo. Otherwise FindRecNo has to find the module. Either way the module is
    // now current, and the channel nodes below read its type and address.
    const bool direct = modules.GotoRecordAt(moduleRecNo, false) && modules.FRecord.RecNo == moduleRecNo;
    if (!panelNode || (!direct && !modules.FindRecNo(moduleRecNo)))
        return nullptr;
    const QString caption = ZeroPad(modules.FRecord.Address, 2) + QStringLiteral(" - ") + modules.FRecord.Name.str();
    TNavNode* node = AddNavigatorNode(panelNode, MakeKey('H', moduleRecNo), caption);
    if (!node)
        return nullptr;
    for (int channel : ChannelsOfModule(moduleRecNo))
        AddIOChannelNode(node, channel);
    return node;
}

void TNavigator::AddIOChannelNode(TNavNode* moduleNode, int channelRecNo)
{
    TIOModule& modules = *m_net.FNodes->FIOModules;
    TIOChannel& channels = *modules.FChannels;
    if (!moduleNode || !channels.GotoRecord(channelRecNo))
        return;
    const int c = channels.FRecord.Number;
    const int address = modules.FRecord.Address;
    bool show = true;
    QString caption;
    using namespace ModuleKind;
    switch (modules.FRecord.ModuleType) {
    case IOModule: caption = ZeroPad(c, 2); break;
    case NAC: case Repeater: case FOP: case Zorvik: case Extinguishant: show = false; break;
    case SounderBoard:
        // The board's channels fall into three ranges with their own numbering: 7 is "Output 01",
        // 8 is "Output 02" and 15 is "Input 01". Channels 9 to 14 get no node.
        if (c >= 1 && c <= 6)
            caption = QStringLiteral("Sounder ") + ZeroPad(c, 2);
        else if (c == 7 || c == 8)
            caption = QStringLiteral("Output ") + ZeroPad(c - 6, 2);
        else if (c == 15 || c == 16)
            caption = QStringLiteral("Input ") + ZeroPad(c - 14, 2);
        else
            show = false;
        break;
    case RelayBoard:
        show = c >= 1 && c <= 8;
        caption = QStringLiteral("Relay ") + ZeroPad(c, 2);
        break;
    case ZoneBoard:
        show = c == 1 || c == 3 || c == 5 || c == 6 || c == 9 || c == 11 || c == 13 || c == 15;
        TIOChannel::ZoneBoardChannelName(c, true, caption);
        break;
    case Tobric: {
        // Numbers run on across the modules, 16 to each, starting at address 20. Channel 3 at
        // address 20 is "Tobric 03" and channel 1 at address 21 is "Tobric 17". At address 32
        // channel 6 gives 198, and the channels after it are left out.
        show = !(c > 6 && address == 32);
        const int n = c + (address - 20) * 16;
        caption = (n <= 9 ? QStringLiteral("Tobric 0") : QStringLiteral("Tobric ")) + QString::number(n);
        break;
    }
    case Mimic8:
        show = c >= 1 && c <= 8;
        caption = QStringLiteral("Channel  ") + ZeroPad(c, 2);
        break;
    case Mimic16: caption = QStringLiteral("Channel  ") + ZeroPad(c, 2); break;
    default: break;
    }
    if (show)
        AddNavigatorNode(moduleNode, MakeKey('I', channelRecNo), caption);
}

void TNavigator::AddRepeaterNode(TNavNode* panelNode, int channelRecNo)
{
    // The fields come from the current channel record and channelRecNo goes only into the key, so
    // the caller must have moved the cursor to that channel.
    const RIOChannelRec& ch = m_net.FNodes->FIOModules->FChannels->FRecord;
    if (ch.RepeaterFitted != 1)
        return;
    AddNavigatorNode(panelNode, MakeKey('r', channelRecNo),
                     ZeroPad(ch.Number, 2) + QStringLiteral(" - ") + ch.Location.str());
}

namespace {
QString EntryCaption(const QString& name, int absent)
{
    // An entry with absent items says so in its caption: "Action 2" with a count of 3 reads
    // "Action 2 [Absent : 3]".
    return absent > 0 ? name + QStringLiteral(" [") + QStringLiteral("Absent") + QStringLiteral(" : ")
                            + QString::number(absent) + QStringLiteral("]")
                      : name;
}
}  // namespace

// One cause-and-effect entry's node with its Cause and Effect children, below the folder.
void TNavigator::AddEntryNodes(TNavNode* folder, char entry, char cause, char effect, int recNo, const QString& caption)
{
    // The three nodes share the record number and differ only in the letter, so selecting any of
    // them leads SelectRecordByCode to the same record.
    if (TNavNode* e = AddNavigatorNode(folder, MakeKey(entry, recNo), caption)) {
        AddNavigatorNode(e, MakeKey(cause, recNo), QStringLiteral("Cause"));
        AddNavigatorNode(e, MakeKey(effect, recNo), QStringLiteral("Effect"));
    }
}

template <typename Table>
void TNavigator::AddCEEntry(Table* table, int recNo, char entry, char cause, char effect)
{
    // Nothing is added until the Cause & Effect folder exists, which is why BuildNavigator creates
    // it before it walks the entries. The caption is taken from the record that GotoRecord has
    // just made current.
    if (FCEFolderNode && table && table->GotoRecord(recNo))
        AddEntryNodes(FCEFolderNode, entry, cause, effect, recNo,
                      EntryCaption(table->FRecord.Name.str(), table->FRecord.AbsentCount));
}

void TNavigator::AddActionCENode(int recNo)
{
    AddCEEntry(m_net.FActions.get(), recNo, 'G', 'K', 'P');
}

void TNavigator::AddDisableCENode(int recNo)
{
    AddCEEntry(m_net.FDisablements.get(), recNo, 'F', 'U', 'Y');
}

void TNavigator::AddTestCENode(int recNo)
{
    AddCEEntry(m_net.FTests.get(), recNo, 'g', 'h', 'l');
}

void TNavigator::AddGroupCENode(int recNo)
{
    AddCEEntry(m_net.FGroups.get(), recNo, 'y', 'z', '(');
}

void TNavigator::AddModeCENode(int recNo)
{
    // Sensor mode changes never show an absent count.
    if (FCEFolderNode && m_net.FModes && m_net.FModes->FindMode(recNo))
        AddEntryNodes(FCEFolderNode, '1', '2', '3', recNo, m_net.FModes->FHeader.Name.str());
}

void TNavigator::AddAreaCENode(int recNo)
{
    if (FAreasFolderNode && m_net.FAreas && m_net.FAreas->GotoRecord(recNo))
        AddEntryNodes(FAreasFolderNode, 'x', '*', '^', recNo, m_net.FAreas->FRecord.Name.str());
}

void TNavigator::RemoveChildNodeByCode(TNavNode* parent, const QString& key)
{
    if (!parent)
        return;
    for (TNavNode* child : parent->Children) {
        if (child->Key() != key)
            continue;
        bool selectionInside = false;
        // The climb goes from the selected node towards the root, so its cost is the depth of the
        // selection, however large the branch to be removed is.
        for (const TNavNode* n = m_selected; n && !selectionInside; n = n->Parent)
            selectionInside = n == child;
        if (!selectionInside) {
            m_model.RemoveChild(parent, child->Row);
            return;
        }
        // The selection leaves the branch before it goes, so that it never names a freed node, and
        // the selection handler (which may load a loop) never runs inside the removal.
        TNavNode* target = parent == m_model.InvisibleRoot() ? nullptr : parent;
        const bool connected = m_viewConnected;
        setViewConnected(false);
        m_selected = target;
        if (m_view && target)
            m_view->SelectNode(target);
        m_model.RemoveChild(parent, child->Row);
        setViewConnected(connected);
        // The change handler was cut off above, so it is run here once, after the branch has gone.
        // A build skips this because it makes its own selection at the end.
        if (!m_building)
            TreeViewChange(target);
        return;
    }
}

void TNavigator::setViewConnected(bool connected)
{
    // The state is remembered even without a view, so that RemoveChildNodeByCode can restore what
    // it found.
    m_viewConnected = connected;
    if (m_view)
        m_view->SetChangeConnected(connected);
}

void TNavigator::showError(const QString& text)
{
    // A box during a rebuild would run the event loop over a model the view cannot read yet.
    if (m_model.InBulk()) {
        // The same message may come up for many nodes in one build; it is kept once, and
        // BuildNavigator shows the list after the model is readable again.
        if (!m_pendingErrors.contains(text))
            m_pendingErrors << text;
        return;
    }
    m_host.ShowError(text);
}

void TNavigator::AlphaSort()
{
    m_model.SortChildren(m_model.InvisibleRoot(), true, NodeLess);
}

void TNavigator::AlphaSort(TNavNode* node)
{
    if (node)
        m_model.SortChildren(node, true, NodeLess);
}

// ---- the whole tree ----

// Walks the live records in record order; stops should the same record come twice in a row.
template <typename Table, typename Status, typename Adder>
void TNavigator::WalkEntries(Table& table, Status statusOf, Adder add)
{
    // The record number is noted before add() runs, because add() may delete the record or leave
    // the cursor elsewhere, and the walk continues from that number.
    int previous = -1;
    for (bool found = table.First(); found;) {
        const int recNo = table.FRecNo;
        if (recNo == previous)
            break;
        previous = recNo;
        const QString status = statusOf(table.FRecord);
        if (!status.isEmpty())
            m_host.SetWaitStatus(status);
        add(recNo);  // may delete the record and move the cursor: go on from its number
        found = table.Next(recNo);
    }
}

void TNavigator::BuildNavigator()
{
    m_host.UpdateNavigatorCaption();
    if (!TablesReady()) {
        ClearNavigator();
        return;
    }
    TNetNode& nodes = *m_net.FNodes;
    // While this is set, AddPanelNode leaves out its own sort and RemoveChildNodeByCode does not
    // run the selection handler. It must be cleared after the last adder.
    m_building = true;
    // The lists are made before the first panel is added, so each table is scanned once here
    // instead of once per panel, loop or module.
    m_index = std::make_unique<TBuildIndex>();
    m_index->loopsOfPanel = BucketRecords(*nodes.FLoops, true, kLoopOwner, kPosition);
    m_loopDevices = std::make_unique<TLoopDeviceIndex>(*nodes.FLoops->FDevices);
    m_index->modulesOfPanel = BucketRecords(*nodes.FIOModules, true, kModuleOwner, kModuleRecNo);
    m_index->channelsOfModule = BucketRecords(*nodes.FIOModules->FChannels, false, kChannelOwner, kPosition);
    m_index->localIOOfPanel = BucketRecords(*nodes.FLocalIO, false, kLocalIOOwner, kPosition);

    // The view is cut off before the model is reset, or a selection change during the rebuild
    // could reach TreeViewChange while nodes are missing.
    setViewConnected(false);
    m_model.BeginBulk();
    m_model.Clear();
    // A device's and a point's key is its record number: the largest sites number hundreds of
    // thousands of points.
    m_model.ReserveIndex('D', nodes.FLoops->FDevices->FCount);
    m_model.ReserveIndex('E', nodes.FLoops->FDevices->FSubDevices->FCount);
    // Clear has destroyed the nodes these pointers named, so they are reset before anything can
    // follow them.
    m_selected = nullptr;
    FCEFolderNode = nullptr;
    FAreasFolderNode = nullptr;
    m_root = m_model.AddChild(m_model.InvisibleRoot(), QStringLiteral("A0"), m_net.FSiteName, 0);
    m_host.ShowWait(QStringLiteral("Please Wait..."));
    m_selected = m_root;

    if (nodes.IsOpen()) {
        WalkEntries(
            nodes,
            [](const RNodeRec& r) {
                return QStringLiteral("Loading Node: ") + r.Name.str() + QStringLiteral(" - ")
                       + QString::number(r.NodeNumber);
            },
            [&](int recNo) { AddPanelNode(m_root, recNo); });
    }

    // The folder has to exist before the entry walks below, as the entry adders do nothing without
    // it.
    FCEFolderNode = AddNavigatorNode(m_root, QStringLiteral("J0"), QStringLiteral("Cause & Effect"));
    m_host.BuildAddToCEMenus();

    // The wait window's status line for an entry: the prefix and its name; none without a prefix.
    const auto statusPrefix = [](const QString& prefix) {
        return [prefix](const auto& r) { return prefix.isEmpty() ? QString() : prefix + r.Name.str(); };
    };
    QStringList report;
    bool repaired = false;
    if (m_net.FActions && m_net.FActions->IsOpen()) {
        TWAction& actions = *m_net.FActions;
        WalkEntries(actions, statusPrefix(QStringLiteral("Loading Action: ")), [&](int recNo) {
            RActionRec& a = actions.FRecord;
            // An entry with absent items is left alone even if a side is empty; only one without
            // any is repaired.
            if (a.AbsentCount <= 0 && (a.InputCount == 0 || a.OutputCount == 0)) {
                // An action without a side cannot be sent: give it zone 1 on the missing side.
                report << a.Name.str();
                if (a.InputCount == 0) {
                    a.InputZones.SetZone(0, 1);
                    a.InputCount = 1;
                } else {
                    a.OutputZones.SetZone(0, 1);
                    a.OutputCount = 1;
                }
                actions.Post();
                repaired = true;
                RecordRepaired();
            }
            AddActionCENode(recNo);
        });
    }
    // Disablements, tests and groups without a side are dropped. A group has no effect side at
    // all: it needs inputs only. The header's counts are written once for the whole pass: a
    // project with hundreds of such entries would otherwise rewrite its header for each.
    bool countsChanged = false;
    const auto dropOrAdd = [&](auto& table, const QString& status, bool needsEffect, int& counter, auto drop,
                               auto addNode) {
        if (!table.IsOpen())
            return;
        WalkEntries(table, statusPrefix(status), [&](int recNo) {
            const auto& r = table.FRecord;
            // An entry with absent items is kept as it is. Otherwise inputs are required, and
            // outputs too when needsEffect is set: with 2 inputs and no outputs a group stays and
            // a test is dropped.
            if (r.AbsentCount > 0 || (r.InputCount > 0 && (!needsEffect || r.OutputCount > 0))) {
                (this->*addNode)(recNo);
                return;
            }
            report << r.Name.str();
            // The header count goes down only if the record was really deleted, while the name
            // goes into the report either way.
            if (drop(recNo)) {
                --counter;
                countsChanged = true;
            }
            repaired = true;
            RecordRepaired();
        });
    };
    const auto deleteRecord = [](auto& table) {
        return [&table](int recNo) {
            return table.GotoRecord(recNo) && table.Delete();
        };
    };
    if (m_net.FDisablements)
        dropOrAdd(*m_net.FDisablements, QStringLiteral("Loading Disablement: "), true, m_net.FDisablementCount,
                  deleteRecord(*m_net.FDisablements), &TNavigator::AddDisableCENode);
    if (m_net.FTests)
        dropOrAdd(*m_net.FTests, QStringLiteral("Loading Test Mode: "), true, m_net.FTestCount,
                  deleteRecord(*m_net.FTests), &TNavigator::AddTestCENode);
    if (m_net.FGroups)
        dropOrAdd(*m_net.FGroups, QString(), false, m_net.FGroupCount,
                  [this](int recNo) {
                      // Actions and areas must not go on naming a group number a later group reuses.
                      return DeleteGroupAndReferences(*m_net.FGroups, recNo, *m_net.FActions, *m_net.FAreas);
                  },
                  &TNavigator::AddGroupCENode);
    // This comes after the three passes because each of them may lower its own count.
    if (countsChanged)
        m_net.WriteHeaderFile(m_net.Host().IsLiteProject() ? 1 : 0);
    if (m_net.FModes && m_net.FModes->FHeaders.IsOpen()) {
        TModeHeaderFile& headers = m_net.FModes->FHeaders;
        // A mode is looked up by the RecNo stored in its header, not by the position the walk
        // supplies, so the argument is ignored.
        WalkEntries(headers, statusPrefix(QString()), [&](int) { AddModeCENode(headers.FRecord.RecNo); });
    }

    // Sorting inside the bulk run sends no layout signals; views learn of the finished order
    // through the single reset in EndBulk.
    AlphaSort();
    m_model.EndBulk();
    // The lists describe the tables as they were when the build began. They are dropped here so
    // that later calls read the tables and see edits.
    m_index.reset();
    m_loopDevices.reset();
    m_building = false;

    // The waiting messages are taken out of the member before the first is shown, so the list is
    // already empty for the next build. They come after EndBulk because a message box runs the
    // event loop and views may then read the model.
    const QStringList errors = std::exchange(m_pendingErrors, {});
    for (const QString& error : errors)
        m_host.ShowError(error);
    if (repaired)
        m_host.ShowRepairReport(kRepairHeading, report);
    // The view is still disconnected while the root is expanded and selected, so the handler runs
    // once, through the direct call below.
    if (m_view) {
        m_view->ExpandNode(m_root);
        m_view->SelectNode(m_root);
    }
    setViewConnected(true);
    TreeViewChange(m_root);
    m_host.CloseWait();
}

void TNavigator::ClearNavigator()
{
    // The model destroys its nodes here, so the pointers into it are set to null before the
    // handler runs. Passing it null puts the selection back to the key "0".
    m_model.Clear();
    m_root = nullptr;
    FCEFolderNode = nullptr;
    FAreasFolderNode = nullptr;
    m_selected = nullptr;
    m_statusPathKey.clear();
    TreeViewChange(nullptr);
}

// ---- selection ----

void TNavigator::SelectRecordByCode(const QString& key)
{
    if (key.isEmpty() || !TablesReady())
        return;
    const int n = KeyNumber(key);
    TNetNode& nodes = *m_net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    // A key names one record, and the records that own it are found step by step upwards: a
    // sub-device leads to its device, then the loop, then the panel. Each step reads the record
    // the previous one made current, so the order must not change.
    switch (key.at(0).unicode()) {
    case 'B': case 'o': case 'q': case 'v': nodes.GotoRecord(n); break;
    case 'C':
        loops.GotoRecord(n);
        nodes.GotoRecord(loops.FRecord.NodeKey);
        break;
    case 'D':
        devices.GotoRecord(n);
        loops.GotoRecord(devices.FRecord.LoopKey);
        nodes.GotoRecord(loops.FRecord.NodeKey);
        subs.GotoRecord(devices.FRecord.FirstSubDevice);
        break;
    case 'E':
        subs.GotoRecord(n);
        devices.GotoRecord(subs.FRecord.DeviceKey);
        loops.GotoRecord(devices.FRecord.LoopKey);
        nodes.GotoRecord(loops.FRecord.NodeKey);
        break;
    case 'H':
        modules.FindRecNo(n);
        nodes.GotoRecord(modules.FRecord.NodeKey);
        break;
    case 'I':
        channels.GotoRecord(n);
        modules.FindRecNo(channels.FRecord.ModuleKey);
        nodes.GotoRecord(modules.FRecord.NodeKey);
        break;
    case 'p':
        nodes.FLocalIO->GotoRecord(n);
        nodes.GotoRecord(nodes.FLocalIO->FRecord.NodeKey);
        break;
    case 'r':
        // The repeater's panel stays current.
        modules.FindFirstOfNode(uint16_t(nodes.FRecNo));
        channels.GotoRecord(n);
        break;
    case 'G': case 'K': case 'P': m_net.FActions->GotoRecord(n); break;
    case 'F': case 'U': case 'Y': m_net.FDisablements->GotoRecord(n); break;
    case 'g': case 'h': case 'l': m_net.FTests->GotoRecord(n); break;
    case 'y': case 'z': case '(': m_net.FGroups->GotoRecord(n); break;
    case 'x': case '*': case '^': m_net.FAreas->GotoRecord(n); break;
    case '1': case '2': case '3': m_net.FModes->FindMode(n); break;
    default: break;
    }
}

QString TNavigator::StatusPathText(const QString& key) const
{
    if (key.isEmpty() || !TablesReady())
        return QString();
    const QString bs = QStringLiteral("\\");
    // The text is made from the records that are current now; the key only selects which of them
    // are used. Call SelectRecordByCode for the same key first, or the path will name another
    // record.
    const TNetNode& nodes = *m_net.FNodes;
    const QString site = m_net.FSiteName + bs;
    const QString panel = site + nodes.FRecord.Name.str() + bs;
    // Loop numbers are shown from 1 with the panel's offset, as in the tree. Site "S", panel "P",
    // stored loop 0 without offset and device address 5 give "S\P\Loop 1\005", and its sub-address
    // 2 adds ".02".
    const QString loop = panel + QStringLiteral("Loop") + QLatin1Char(' ')
                         + QString::number(nodes.FLoops->FRecord.LoopNumber + nodes.FRecord.LoopOffset + 1) + bs;
    const QString module = panel + nodes.FIOModules->FRecord.Name.str() + bs;
    const QString ce = m_net.FSiteName + QStringLiteral("\\C&E\\");
    const RDeviceRec& device = nodes.FLoops->FDevices->FRecord;
    switch (key.at(0).unicode()) {
    case 'A': return site;
    case 'B': return panel;
    case 'C': return loop;
    case 'D': return loop + ZeroPad(device.Address, 3);
    case 'E':
        return loop + ZeroPad(device.Address, 3) + QLatin1Char('.')
               + ZeroPad(nodes.FLoops->FDevices->FSubDevices->FRecord.SubAddress, 2);
    case 'H': return module;
    case 'I': return module + ZeroPad(nodes.FIOModules->FChannels->FRecord.Number, 2);
    case 'o':
    case 'p':
        return panel + (GetProductMode() == 1 ? QStringLiteral("Local Outputs") : QStringLiteral("Panel I/O")) + bs;
    case 'q': return panel + QStringLiteral("Modem") + bs;
    case 'v': return panel + QStringLiteral("Dialer") + bs;
    case 'J': return ce;
    case 'G': case 'K': case 'P': return ce + QStringLiteral("Action") + bs + m_net.FActions->FRecord.Name.str();
    case 'F': case 'U': case 'Y':
        return ce + QStringLiteral("Disablement") + bs + m_net.FDisablements->FRecord.Name.str();
    case 'g': case 'h': case 'l': return ce + QStringLiteral("Test Mode") + bs + m_net.FTests->FRecord.Name.str();
    case 'y': case 'z': case '(': return ce + QStringLiteral("Group") + bs + m_net.FGroups->FRecord.Name.str();
    case 'x': case '*': case '^': return ce + QStringLiteral("Area") + bs + m_net.FAreas->FRecord.Name.str();
    case '1': case '2': case '3': return ce + QStringLiteral("Mode") + bs + m_net.FModes->FHeader.Name.str();
    case 'w': return m_net.FSiteName + QStringLiteral("\\Ext\\");
    default: return QString();  // the status bar keeps its text
    }
}

void TNavigator::ShowStatusPath(const QString& key)
{
    const QString text = StatusPathText(key);
    // A null text means that the kind has no path. The bar then keeps its text, and
    // m_statusPathKey keeps the key that text belongs to.
    if (text.isNull())
        return;
    m_statusPathKey = key;
    m_host.SetStatusPath(text);
}

void TNavigator::RefreshStatusPath()
{
    if (m_statusPathKey.isEmpty() || !TablesReady())
        return;
    // The path reads the current records: they are put on the key's record first.
    SelectRecordByCode(m_statusPathKey);
    ShowStatusPath(m_statusPathKey);
}

bool TNavigator::LoadLazyLoop(TNavNode* loopNode)
{
    TLoop& loops = *m_net.FNodes->FLoops;
    // The number comes from the current loop and panel, so the loop must already be selected;
    // TreeViewChange sees to that before it calls.
    const QString number = QString::number(DisplayedLoopNumber());
    bool loaded = false;
    // The placeholder caption and the lack of children mark a loop that has not been loaded. Later
    // selections fail this test, so devices are not added twice.
    if (loopNode->Caption.contains(kLazyLoopCaption) && !loopNode->HasChildren() && loops.FRecord.DeviceCount > 0) {
        m_host.ShowWait(QStringLiteral("Loading Loop ") + number + QStringLiteral("..."));
        m_host.SetWaitStatus(QStringLiteral("Please Wait..."));
        AddLoopDevices(loopNode, loopNode->Number);
        // The model is not in a bulk run here, so this sort announces the new order to the view.
        m_model.SortChildren(loopNode, true, NodeLess);
        m_host.CloseWait();
        loaded = true;
    }
    // This part also runs for a loop that was not loaded just now: its caption is set to the
    // normal form, and SetCaption does nothing if it is already right.
    loopNode->Lazy = false;
    m_model.SetCaption(loopNode, FormatLoopCaption(QStringLiteral("Loop ") + number));
    return loaded;
}

// The list beside the tree writes its edits of a panel point into the current local I/O record
// and relies on the next selection to post it. Only a record that exists is written back: in a
// project without panels the cursor stands on no record, and posting it would make one up.
void TNavigator::PostLocalIOIfHeld()
{
    TLocalIO& localIO = *m_net.FNodes->FLocalIO;
    RLocalIORec stored;
    // Reading the stored copy serves two ends: it proves that the record exists, and it gives the
    // bytes to compare with the one in memory.
    if (!localIO.IsOpen() || !localIO.ReadRecord(localIO.FRecNo, stored))
        return;
    // An open or a save leaves the cursor on record 0 without reading it: its blank record is
    // nobody's edit, and written back it would wipe that point.
    static const RLocalIORec blank{};
    if (std::memcmp(&blank, &localIO.FRecord, sizeof blank) == 0)
        return;
    // Only a record that differs from its stored copy is written, so moving through the tree does
    // not rewrite the file each time.
    if (std::memcmp(&stored, &localIO.FRecord, sizeof stored) != 0)
        localIO.Post();
}

void TNavigator::TreeViewChange(TNavNode* node)
{
    if (!node || m_model.IsEmpty() || !TablesReady()) {
        // The key "0" stands for no selection; its letter matches none of the node kinds.
        FSelectedKey = QStringLiteral("0");
        FSelectedRecNo = 0;
        m_selected = nullptr;
        return;
    }
    m_host.ClearAddList();
    TDevice& devices = *m_net.FNodes->FLoops->FDevices;
    TIOChannel& channels = *m_net.FNodes->FIOModules->FChannels;
    // What was selected before must be read now: SelectRecordByCode below moves the cursors, and
    // the old device, sub-device or channel is then no longer current.
    const QChar previousLetter = KeyKind(FSelectedKey);
    int previousKind = 0;
    if (previousLetter == u'D')
        previousKind = Template(devices.FRecord.DeviceType).Kind;
    else if (previousLetter == u'E')
        previousKind = devices.FSubDevices->FRecord.Kind;
    else if (previousLetter == u'I')
        previousKind = channels.FRecord.IsOutput;

    m_selected = node;
    FSelectedKey = node->Key();
    FSelectedRecNo = KeyNumber(FSelectedKey);
    // From here on the current records belong to the new node. The status path, the lazy loading
    // and the column check below all read them.
    SelectRecordByCode(FSelectedKey);
    ShowStatusPath(FSelectedKey);
    m_host.UpdateCommandState();

    const QChar letter = node->Kind;
    if (letter == u'C')
        LoadLazyLoop(node);

    bool columnsChanged = false;
    // A loop always asks for new columns. Devices and sub-devices do so only when the kind
    // differs, so going from one input device to another keeps them.
    if (letter == u'C')
        columnsChanged = true;
    else if (letter == u'D')
        columnsChanged = Template(devices.FRecord.DeviceType).Kind != previousKind;
    else if (letter == u'E')
        columnsChanged = devices.FSubDevices->FRecord.Kind != previousKind;
    else if (letter == u'I')
        columnsChanged = previousLetter != u'I' || channels.FRecord.IsOutput != previousKind;
    else
        columnsChanged = previousLetter != letter;

    PostLocalIOIfHeld();
    // The list is filled last, when a lazy loop has its devices and the cursors stand on the new
    // selection.
    m_host.FillRuzurodaList(columnsChanged);
}

void TNavigator::TreeViewClick()
{
    m_host.ClearListSelection();
    if (!m_model.IsEmpty())
        m_host.UpdateCommandState();
}

void TNavigator::ListViewChange(const QString& selectedItemKey)
{
    if (selectedItemKey.isEmpty())
        return;
    // Selecting a list item moves the records, the status path and the commands to that item, but
    // the tree's selection and FSelectedKey stay as they were.
    SelectRecordByCode(selectedItemKey);
    ShowStatusPath(selectedItemKey);
    m_host.UpdateCommandState();
}

void TNavigator::ListViewDblClick(const QString& key, const QString& caption)
{
    // Without a project there is no panel record, and 0 is passed as the protocol. A recent
    // project is opened by its caption and the other actions work from the key or the selection.
    const char protocol = m_net.FNodes ? m_net.FNodes->FRecord.Protocol : 0;
    switch (ListDoubleClickAction(key, protocol)) {
    case TListDoubleClick::OpenRecentProject: m_host.OpenProject(caption, false); break;
    case TListDoubleClick::Edit: m_host.EditSelectedFromList(); break;
    case TListDoubleClick::Explore: mnuMainExploreClick(key); break;
    case TListDoubleClick::Nothing: break;
    }
}

void TNavigator::ExploreSelectedItem(const QString& listItemKey)
{
    if (listItemKey.isEmpty())
        return;
    // The list item's key is first turned into the key of a tree entry. If the tree has no such
    // node, the selection stays where it is.
    if (TNavNode* node = m_model.FindKey(WhereUsedEntryKey(listItemKey)))
        SelectNode(node);
}

void TNavigator::mnuUpClick()
{
    // The site node is the highest one that can be selected, so the command stops there and does
    // not reach the invisible root.
    if (m_model.IsEmpty() || !m_selected || m_selected == m_root || !m_selected->Parent
        || m_selected->Parent == m_model.InvisibleRoot())
        return;
    SelectNode(m_selected->Parent);
}

void TNavigator::SelectNode(TNavNode* node)
{
    // With a view the selection is made there; without one the change handler is called directly,
    // so the model can be used with no tree on screen.
    if (m_view)
        m_view->SelectNode(node);
    else
        TreeViewChange(node);
}

TTreeState TNavigator::TreeState() const
{
    TTreeState state{FSelectedKey, {}};
    if (!m_view)
        return state;
    // Only open nodes are walked into: their count is what the user opened, not the tree's size.
    std::vector<const TNavNode*> open{m_model.InvisibleRoot()};
    while (!open.empty()) {
        const TNavNode* node = open.back();
        open.pop_back();
        for (const TNavNode* child : node->Children)
            if (!child->Children.empty() && m_view->IsExpanded(child)) {
                // A parent's key is always stored before those of its children, so
                // RestoreTreeState opens the branches from the top down.
                state.Expanded << child->Key();
                open.push_back(child);
            }
    }
    return state;
}

void TNavigator::RestoreTreeState(const TTreeState& state)
{
    // The state holds keys and not pointers, so it can be applied after a rebuild has replaced the
    // nodes. A key that no longer exists is passed over.
    if (m_view)
        for (const QString& key : state.Expanded)
            if (TNavNode* node = m_model.FindKey(key))
                m_view->ExpandNode(node);
    TNavNode* selected = m_model.FindKey(state.Selected);
    // If the old selection has gone, the present one is kept, or the root is taken when there is
    // none. Nothing is selected again if it is already current, which spares a second fill of the
    // list.
    if (!selected)
        selected = m_selected ? m_selected : m_root;
    if (selected && selected != m_selected)
        SelectNode(selected);
}
