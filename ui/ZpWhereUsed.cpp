/*
 * Finds the cause-and-effect entries that use an item and turns them into lines for the list
 * window. Find splits an item into its points, looks each up in a per-table index from member to
 * entry numbers, and tests each hit against the entry itself. Devices also use a second index,
 * from node and loop to the address ranges of sensor mode rows. Both indexes are built on first
 * use and rebuilt after Invalidate or when a record count or file path differs. The counting
 * functions trust the member index alone. Searches and name lookups move the tables' current
 * records.
 */
#include "ui/ZpWhereUsed.h"

#include <memory>
#include <string_view>

#include <QPlainTextEdit>
#include <QPushButton>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryMembers.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "ui/ZpKeys.h"
#include "ui/ZpStrings.h"

namespace {

// A letter's position here is its slot in m_tables, so 'G' is slot 0 and 'y' slot 3. Adding a
// letter means raising kTables and extending each switch on the table letter, whose default branch
// takes '1'.
constexpr std::string_view kTableLetters = TWhereUsed::kAllTables;
// The order a sub-address, channel or panel I/O point is searched in, and the order each
// sub-address of a device and each channel of an I/O module is.
constexpr std::string_view kPointOrder = "GyxFg1";
constexpr std::string_view kDeviceOrder = "GFg1yx";


template <typename T, int N, typename Add>
void IndexList(const TMemberList<T, N>& list, char kind, Add& add)
{
    for (int i = 0; i < TMemberList<T, N>::UsableSlots; ++i) {
        const T v = list.Get(i);
        // A negative value marks a slot without a member, while 0 is a valid record number and is
        // indexed.
        if (v >= 0)
            add(kind, int64_t(v));
    }
}

// The lists each table's member search looks at, kind by kind.
template <typename Rec, typename Add>
void IndexMembers(const Rec& r, Add& add)
{
    // A list whose kind has no key letter cannot be asked for by a member key, so it is left out
    // of the index.
    RecordNumberLists(r, [&add](const auto& list, const TMemberListInfo& info) {
        if (const char letter = MemberKeyLetter(info.Kind))
            IndexList(list, letter, add);
    });
}

template <typename Rec, typename Add>
void IndexTable(TFileTable<Rec>& table, Add add)
{
    // Entry records run to tens of kilobytes: one buffer on the heap for the whole pass.
    auto rec = std::make_unique<Rec>();
    const int count = table.RecordCount();
    for (int n = 0; n < count; ++n) {
        // Deleted and unreadable records are passed over, but n still counts them, so it stays the
        // true record number. The rising order of n is what BuildTable's test for repeats depends
        // on.
        if (!table.ReadRecord(n, *rec) || !TFileTable<Rec>::IsLive(*rec))
            continue;
        auto addMember = [&add, n](char kind, int64_t number) { add(kind, number, n); };
        IndexMembers(*rec, addMember);
    }
}

int64_t RangeKey(int node, int loop)
{
    // The node fills the upper 32 bits and the loop the lower: node 3, loop 2 gives 3 * 2^32 + 2.
    // The casts to uint32_t keep a negative loop from spreading its sign bits over the node.
    return (int64_t(uint32_t(node)) << 32) | uint32_t(loop);
}

}  // namespace

void TWhereUsed::Invalidate()
{
    // The old contents stay in memory until the next search or count that needs them, which clears
    // and refills them.
    for (TTableIndex& t : m_tables)
        t.Built = false;
    m_rangesBuilt = false;
}

int64_t TWhereUsed::MemberKey(char kind, int64_t number)
{
    // The kind sits in the top byte, so record 5 of kind 'E' (0x45) becomes 0x4500000000000005.
    // Keys stay distinct while numbers are not negative and fit in 56 bits.
    return (int64_t(uint8_t(kind)) << 56) ^ number;
}

int TWhereUsed::TableSlot(char table)
{
    // An unknown letter gives -1, from npos narrowed to int. Fresh uses the result as an array
    // index without a test, so letters that come from a caller must be checked first.
    return int(kTableLetters.find(table));
}

namespace {
// The record file behind an entry table, for the staleness test.
const TRecordFile& EntryFile(TNetwork& net, char table)
{
    // For '1' the file is that of the mode headers, because a mode's members are held there. Its
    // address rows are in FEntries, which the range index watches separately.
    switch (table) {
    case 'G': return net.FActions->FFile;
    case 'F': return net.FDisablements->FFile;
    case 'g': return net.FTests->FFile;
    case 'y': return net.FGroups->FFile;
    case 'x': return net.FAreas->FFile;
    default: return net.FModes->FHeaders.FFile;
    }
}
}  // namespace

TWhereUsed::TTableIndex& TWhereUsed::Fresh(char table)
{
    TTableIndex& index = m_tables[size_t(TableSlot(table))];
    const TRecordFile& file = EntryFile(m_net, table);
    // This notices added records and another project's file, but not an edit that leaves the count
    // unchanged; that needs Invalidate. The reference returned stays valid, though a later rebuild
    // replaces its contents.
    if (!index.Built || index.RecordCount != int(file.Count()) || index.Path != file.Path())
        BuildTable(table, index);
    return index;
}

void TWhereUsed::BuildTable(char table, TTableIndex& index)
{
    index.Members.clear();
    auto add = [&index](char kind, int64_t number, int recNo) {
        std::vector<int>& entries = index.Members[MemberKey(kind, number)];
        // An entry may name the same member twice. Records arrive in ascending order, so a repeat
        // can only match the last number stored: if entry 7 lists a point twice, the second call
        // finds 7 at the back and adds nothing. CountIndexed relies on this to count entries and
        // not mentions.
        if (entries.empty() || entries.back() != recNo)
            entries.push_back(recNo);
    };
    switch (table) {
    case 'G': IndexTable(*m_net.FActions, add); break;
    case 'F': IndexTable(*m_net.FDisablements, add); break;
    case 'g': IndexTable(*m_net.FTests, add); break;
    case 'y': IndexTable(*m_net.FGroups, add); break;
    case 'x': IndexTable(*m_net.FAreas, add); break;
    default: IndexTable(m_net.FModes->FHeaders, add); break;
    }
    const TRecordFile& file = EntryFile(m_net, table);
    index.RecordCount = int(file.Count());
    index.Path = file.Path();
    index.Built = true;
}

bool TWhereUsed::EntryHolds(char table, int recNo, const QString& memberKey)
{
    // HasMember looks at the table's current record, so GotoRecord must come first and succeed.
    // The table is left on recNo afterwards, which matters to a caller that was using its
    // position.
    switch (table) {
    case 'G': return m_net.FActions->GotoRecord(recNo) && m_net.FActions->HasMember(memberKey);
    case 'F': return m_net.FDisablements->GotoRecord(recNo) && m_net.FDisablements->HasMember(memberKey);
    case 'g': return m_net.FTests->GotoRecord(recNo) && m_net.FTests->HasMember(memberKey);
    case 'y': return m_net.FGroups->GotoRecord(recNo) && m_net.FGroups->HasMember(memberKey);
    case 'x': return m_net.FAreas->GotoRecord(recNo) && m_net.FAreas->HasMember(memberKey);
    default: return m_net.FModes->FHeaders.GotoRecord(recNo) && m_net.FModes->HasMember(memberKey);
    }
}

void TWhereUsed::AddEntries(char table, const QString& memberKey, const QString& place,
                            QList<TWhereUsedFinding>& found)
{
    // The parsed form finds the index key, while the original text is still needed for HasMember.
    // A key that does not parse adds no findings.
    const TMemberKey k = ParseMemberQuery(memberKey);
    if (!k.Valid)
        return;
    const TTableIndex& index = Fresh(table);
    const auto it = index.Members.find(MemberKey(k.Kind, k.Number));
    if (it == index.Members.end())
        return;
    // The index only proposes candidates. One that has since been deleted or has lost the member
    // fails this test and is dropped.
    for (const int recNo : it->second)
        if (EntryHolds(table, recNo, memberKey))
            found.append(TWhereUsedFinding{MakeKey(table, recNo), place});
}

int TWhereUsed::CountIndexed(char kind, int64_t number, std::string_view tables)
{
    int count = 0;
    for (const char table : tables) {
        if (TableSlot(table) < 0)
            continue;
        const TTableIndex& index = Fresh(table);
        const auto it = index.Members.find(MemberKey(kind, number));
        // Each table adds its own entries: a member held by two actions and one group counts 3 for
        // "Gy". Letters that name no table are skipped, and a letter given twice is counted twice.
        if (it != index.Members.end())
            count += int(it->second.size());
    }
    return count;
}

TWhereUsed::TMemberCounts TWhereUsed::CountAllIndexed(std::string_view tables)
{
    TMemberCounts counts;
    for (const char table : tables) {
        if (TableSlot(table) < 0)
            continue;
        // The keys are those of MemberKey, which Of uses for its lookup. The result is a copy that
        // does not follow later changes to the index.
        for (const auto& [key, entries] : Fresh(table).Members)
            counts.m_counts[key] += int(entries.size());
    }
    return counts;
}

void TWhereUsed::BuildModeRanges()
{
    m_ranges.clear();
    TCEMode& modes = *m_net.FModes;
    // Rows are first gathered by the mode they belong to, so that the pass over the headers can
    // pick them up without searching the row file once per mode.
    std::unordered_map<int, std::vector<std::pair<int, RModeEntryRec>>> rowsOfMode;
    const int rowCount = modes.FEntries.RecordCount();
    RModeEntryRec row{};
    for (int n = 0; n < rowCount; ++n)
        if (modes.FEntries.ReadRecord(n, row) && row.Deleted == 0)
            rowsOfMode[row.ModeKey].emplace_back(n, row);
    // Modes in header order, each with its rows in file order: the order the search reports them.
    auto header = std::make_unique<RModeHeaderRec>();
    const int headerCount = modes.FHeaders.RecordCount();
    for (int h = 0; h < headerCount; ++h) {
        if (!modes.FHeaders.ReadRecord(h, *header) || header->Deleted != 0)
            continue;
        // The join is on the header's own RecNo, not on the loop position h. Rows whose mode has
        // no live header are never picked up and so stay out of the index.
        const auto rows = rowsOfMode.find(header->RecNo);
        if (rows == rowsOfMode.end())
            continue;
        for (const auto& [rowNo, r] : rows->second)
            m_ranges[RangeKey(r.Node, r.Loop)].push_back({r.FirstAddress, r.LastAddress, int(header->RecNo), rowNo});
    }
    m_rangeRowCount = rowCount;
    m_rangePath = modes.FEntries.FFile.Path();
    m_rangesBuilt = true;
}

void TWhereUsed::AddModeRanges(int node, int loop, int address, QList<TWhereUsedFinding>& found)
{
    TCEMode& modes = *m_net.FModes;
    if (!m_rangesBuilt || m_rangeRowCount != modes.FEntries.RecordCount()
        || m_rangePath != modes.FEntries.FFile.Path())
        BuildModeRanges();
    const auto it = m_ranges.find(RangeKey(node, loop));
    if (it == m_ranges.end())
        return;
    const auto covers = [address](int first, int last) {
        // The second test lets a row whose last address is below its first stand for the first
        // alone: 12 to 0 covers 12, while 5 to 9 covers 5 through 9.
        return (first <= address && address <= last) || first == address;
    };
    for (const TModeRange& range : it->second) {
        // Checked against the row and its mode as they are now.
        RModeEntryRec row{};
        // The indexed range is tested first, so that only rows likely to match are read from the
        // file. A mode is reported once for each of its rows that covers the address.
        if (!covers(range.First, range.Last) || !modes.FEntries.ReadRecord(range.RowRecNo, row) || row.Deleted != 0
            || row.Node != node || row.Loop != loop || !covers(row.FirstAddress, row.LastAddress)
            || !modes.FindMode(range.ModeRecNo))
            continue;
        found.append(TWhereUsedFinding{MakeKey('1', range.ModeRecNo), QString()});
    }
}

QStringList TWhereUsed::ShowWhereUsed(const QString& key)
{
    QStringList keys;
    for (const TWhereUsedFinding& f : Find(key))
        keys << f.Key;
    return keys;
}

QList<TWhereUsedFinding> TWhereUsed::Find(const QString& key)
{
    QList<TWhereUsedFinding> found;
    // A key needs its letter and at least one more character.
    if (key.size() < 2 || !m_net.FActions || !m_net.FModes || !m_net.FNodes)
        return found;
    const QChar kind = KeyKind(key);
    // These keys name a single point, so their findings carry no place and keep Number at -1.
    if (kind == u'E' || kind == u'I' || kind == u'p') {
        for (const char table : kPointOrder)
            AddEntries(table, key, QString(), found);
        return found;
    }
    TNetNode& nodes = *m_net.FNodes;
    if (kind == u'H') {
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        const int moduleRecNo = KeyNumber(key);
        // The range is checked before the cast to uint16_t below, which would otherwise turn 65537
        // into 1 and report another module's channels.
        if (moduleRecNo < 0 || moduleRecNo > 0xFFFF)
            return found;
        for (int n = 1; n <= TIOChannel::ChannelsPerModule; ++n) {
            if (!channels.FindChannel(uint16_t(moduleRecNo), n))
                continue;
            // FRecNo is the record that FindChannel has just moved to, so it must be read before
            // the next call.
            const QString memberKey = MakeKey('I', channels.FRecNo);
            const QString place = ChannelPlace(n);
            // Marks where this channel's findings begin, so the loop below numbers those and
            // leaves earlier channels' findings alone.
            const qsizetype from = found.size();
            for (const char table : kDeviceOrder)
                AddEntries(table, memberKey, place, found);
            for (qsizetype i = from; i < found.size(); ++i)
                found[i].Number = n;
        }
        return found;
    }
    if (kind != u'D')
        return found;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    const int deviceRecNo = KeyNumber(key);
    // At needs a number below FCount, so a key for a device outside the table ends here with an
    // empty list.
    if (deviceRecNo < 0 || deviceRecNo >= devices.FCount)
        return found;
    const RDeviceRec& device = devices.At(deviceRecNo);
    const TSubDevice& subs = *devices.FSubDevices;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(device.DeviceType, tmpl);
    // Entries may name any point the device owns; the mode rows are reported once for each point
    // its type counts, as they always were.
    for (const int point : subs.OwnedRecords(deviceRecNo, device.FirstSubDevice)) {
        const int subAddress = subs.At(point).SubAddress;
        const QString memberKey = MakeKey('E', point);
        const QString place =
            QStringLiteral("Address %1.%2 - ").arg(device.Address).arg(subAddress, 2, 10, QLatin1Char('0'));
        const qsizetype from = found.size();
        for (const char table : kDeviceOrder)
            AddEntries(table, memberKey, place, found);
        for (qsizetype i = from; i < found.size(); ++i)
            found[i].Number = subAddress;
        // With a SubAddressCount of 3, sub-addresses 0 to 2 pass and 3 does not. This runs after
        // the numbering loop, so the mode rows keep their Number of -1.
        if (subAddress < tmpl.SubAddressCount)
            AddModeRanges(nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber, device.Address, found);
    }
    return found;
}

QString TWhereUsed::ChannelPlace(int channelNumber)
{
    return QStringLiteral("Channel %1 - ").arg(channelNumber, 2, 10, QLatin1Char('0'));
}

bool TWhereUsed::EntryName(TNetwork& net, const QString& entryKey, QString& name)
{
    if (entryKey.size() < 2 || !net.FActions || !net.FModes)
        return false;
    const int recNo = KeyNumber(entryKey);
    bool found = false;
    // The name is copied even when the record was not found, and is then whatever the table held;
    // the clear below keeps that from reaching the caller.
    switch (entryKey.at(0).toLatin1()) {
    case 'G': found = net.FActions->GotoRecord(recNo); name = net.FActions->FRecord.Name.str(); break;
    case 'F': found = net.FDisablements->GotoRecord(recNo); name = net.FDisablements->FRecord.Name.str(); break;
    case 'g': found = net.FTests->GotoRecord(recNo); name = net.FTests->FRecord.Name.str(); break;
    case 'y': found = net.FGroups->GotoRecord(recNo); name = net.FGroups->FRecord.Name.str(); break;
    case 'x': found = net.FAreas->GotoRecord(recNo); name = net.FAreas->FRecord.Name.str(); break;
    case '1': found = net.FModes->FindMode(recNo); name = net.FModes->FHeader.Name.str(); break;
    default: break;
    }
    if (!found)
        name.clear();
    return found;
}

QString TWhereUsed::EntryLine(TNetwork& net, const QString& entryKey)
{
    QString name;
    if (!EntryName(net, entryKey, name))
        return QString();
    QString word;
    switch (entryKey.at(0).toLatin1()) {
    case 'G': word = QStringLiteral("Action"); break;
    case 'F': word = QStringLiteral("Disablement"); break;
    case 'g': word = QStringLiteral("Test Mode"); break;
    case 'y': word = QStringLiteral("Group"); break;
    case 'x': word = QStringLiteral("Area"); break;
    // Only '1' can arrive here, since EntryName has already refused letters outside the six
    // tables.
    default: word = QStringLiteral("Mode"); break;
    }
    return word + QStringLiteral(" - ") + name;
}

void TWhereUsed::FillReport(TfrmStrings& list, TNetwork& net, QChar kind, const QList<TWhereUsedFinding>& findings)
{
    list.Clear();
    // The window is shared and keeps the buttons of its last use, so the other kinds of search set
    // all three again.
    if (kind == u'H') {
        // The module's search leaves the buttons as its caller set them.
        list.SetMessage(QStringLiteral("This I/O Module has I/O Channels used in the following Cause and Effect:-"));
    } else {
        list.cmdRemove->hide();
        list.cmdcancel->hide();
        list.cmdOK->show();
        list.SetMessage(QStringLiteral("The selected item is used in the following Cause and Effect:-"));
    }
    QStringList lines;
    for (const TWhereUsedFinding& f : findings) {
        // An entry deleted since the search gives an empty line and is left out, so the window may
        // show fewer lines than there are findings.
        const QString line = EntryLine(net, f.Key);
        if (!line.isEmpty())
            lines << f.Place + line;
    }
    // In one go: a device of many sub-addresses in many entries lists many lines.
    list.rtfStrings->setPlainText(lines.join(u'\n'));
}
