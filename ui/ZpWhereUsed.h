#pragma once
// Where a configuration item is used in the cause-and-effect entries, as the list beside the tree
// needs it: the keys of the entries ("G" action, "F" disablement, "g" test mode, "y" group, "x"
// area, "1" sensor mode change, each followed by the record number) in the order the search
// finds them.
//
// A search reads an index of the entries' members built in one pass over the six tables, so a
// fill of the list does not read every entry. Each hit is checked against its entry before it
// is reported, so an entry changed or deleted since the index was built never shows up; an entry
// that gained a member is found once the index is rebuilt: call Invalidate whenever entries
// change (the main window does so when the project is marked modified, opened or closed). A
// table whose record count or file changed is re-indexed on its own.
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

class TNetwork;
class TfrmStrings;

// One entry that uses the item: its entry key, and where on the item it is used ("Address 12.01 - "
// for a sub-address of a device, "Channel 03 - " for a channel of an I/O module, else empty).
struct TWhereUsedFinding {
    QString Key;
    QString Place;
    // The sub-address or channel number the finding is on; -1 for a sensor mode change row whose
    // address range covers the device, and for a finding on a single point.
    int Number = -1;
};

class TWhereUsed {
public:
    // The letters of the six entry tables: actions, disablements, test modes, groups, areas and
    // sensor mode changes.
    static constexpr std::string_view kAllTables = "GFgyx1";
    explicit TWhereUsed(TNetwork& net) : m_net(net) {}

    void Invalidate();

    // The entry keys for the item a key names: "E" a sub-address, "I" an I/O channel, "p" a panel
    // I/O point, "D" every sub-address record a loop device owns (and the sensor mode change rows
    // whose address range covers it; the device's panel and loop must be the current ones), "H"
    // every channel of an I/O module. Any other key finds nothing.
    QStringList ShowWhereUsed(const QString& key);
    // The same search, each finding with where on the item it is used, in the order found.
    QList<TWhereUsedFinding> Find(const QString& key);

    // "Channel 03 - ": where a finding on a channel of an I/O module is.
    static QString ChannelPlace(int channelNumber);
    // "Action - " and the entry's name; empty when the key names no live entry.
    static QString EntryLine(TNetwork& net, const QString& entryKey);
    // The entry's name; false when the key names no live entry.
    static bool EntryName(TNetwork& net, const QString& entryKey, QString& name);
    // The list window made ready to show what uses the item of kind `kind` ("D", "E", "I", "p" or
    // "H"): its heading, one line per finding and the buttons of that kind of search.
    static void FillReport(TfrmStrings& list, TNetwork& net, QChar kind, const QList<TWhereUsedFinding>& findings);

    // How many entries of the tables whose letters `tables` lists hold the member ("E", "I" or "p"
    // `kind` and its record number), read from the index alone: for a caller that rebuilt the index
    // (Invalidate) and lets no entry change while it counts, and asks for many members at once.
    int CountIndexed(char kind, int64_t number, std::string_view tables);
    // The same count for every member that any of those entries holds, from one pass over the
    // index: for a count of every item of a project.
    class TMemberCounts {
    public:
        int Of(char kind, int64_t number) const
        {
            const auto it = m_counts.find(MemberKey(kind, number));
            return it == m_counts.end() ? 0 : it->second;
        }

    private:
        friend class TWhereUsed;
        std::unordered_map<int64_t, int> m_counts;
    };
    TMemberCounts CountAllIndexed(std::string_view tables);

private:
    // The six entry tables in the order their letters appear in kTableLetters.
    static constexpr int kTables = 6;
    struct TTableIndex {
        bool Built = false;
        int RecordCount = -1;
        QString Path;
        // member key (kind, number) -> entries holding it, ascending record numbers
        std::unordered_map<int64_t, std::vector<int>> Members;
    };
    struct TModeRange {
        int First;
        int Last;
        int ModeRecNo;
        int RowRecNo;
    };

    static int64_t MemberKey(char kind, int64_t number);
    static int TableSlot(char table);
    TTableIndex& Fresh(char table);
    void BuildTable(char table, TTableIndex& index);
    bool EntryHolds(char table, int recNo, const QString& memberKey);
    void AddEntries(char table, const QString& memberKey, const QString& place, QList<TWhereUsedFinding>& found);
    void AddModeRanges(int node, int loop, int address, QList<TWhereUsedFinding>& found);
    void BuildModeRanges();

    TNetwork& m_net;
    std::array<TTableIndex, kTables> m_tables;
    bool m_rangesBuilt = false;
    int m_rangeRowCount = -1;
    QString m_rangePath;
    std::unordered_map<int64_t, std::vector<TModeRange>> m_ranges;  // (node, loop) -> rows
};
