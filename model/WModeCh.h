#pragma once
// Sensor mode changes: when the causes combine by the operator, ranges of loop devices switch
// their detection mode and sensitivity by day and by night. Two files: "ModeHdr.qdb" holds one
// header per mode change (name, settings, causes), "ModeDev.qdb" its rows, one per device range,
// each naming its mode by the header's RecNo.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/ShortString.h"
#include "model/WMemberList.h"

#pragma pack(push, 1)
struct RModeHeaderRec {
    uint16_t RecNo;  // rows name their mode by it
    ShortString<40> Name;
    int32_t StartDay;
    int32_t StartHour;
    int32_t StartMinute;
    int32_t DurationHours;
    int32_t DurationMinutes;  // with DurationHours: both 0 for a mode change without an end
    int32_t AbsentCount;
    uint8_t Deleted;
    int32_t Operator;  // 1 AND, 2 OR, 4 Coincidence
    int32_t InputCount;
    int32_t RowCount;  // rows the editor saved for the mode
    TMemberList<int64_t, 2001> InputDevices;  // sub-device record numbers
    TMemberList<int32_t, 513> InputChannels;
    TMemberList<double, 501> InputZones;  // zone numbers
    TMemberList<int32_t, 641> InputLocalIO;
};

struct RModeEntryRec {
    uint16_t ModeKey;  // RecNo of the mode's header
    int32_t Node;
    int32_t Loop;
    int32_t FirstAddress;
    int32_t LastAddress;
    int32_t DayMode;
    int32_t DayValue;  // sensitivity times 100
    int32_t NightMode;
    int32_t NightValue;
    uint8_t Deleted;
};
#pragma pack(pop)
static_assert(sizeof(RModeHeaderRec) == 24712);
static_assert(offsetof(RModeHeaderRec, StartDay) == 43);
static_assert(offsetof(RModeHeaderRec, DurationHours) == 55);
static_assert(offsetof(RModeHeaderRec, DurationMinutes) == 59);
static_assert(offsetof(RModeHeaderRec, AbsentCount) == 63);
static_assert(offsetof(RModeHeaderRec, Deleted) == 67);
static_assert(offsetof(RModeHeaderRec, Operator) == 68);
static_assert(offsetof(RModeHeaderRec, RowCount) == 76);
static_assert(offsetof(RModeHeaderRec, InputDevices) == 80);
static_assert(offsetof(RModeHeaderRec, InputChannels) == 16088);
static_assert(offsetof(RModeHeaderRec, InputZones) == 18140);
static_assert(offsetof(RModeHeaderRec, InputLocalIO) == 22148);
static_assert(sizeof(RModeEntryRec) == 35);
static_assert(offsetof(RModeEntryRec, Node) == 2);
static_assert(offsetof(RModeEntryRec, DayMode) == 18);
static_assert(offsetof(RModeEntryRec, NightValue) == 30);
static_assert(offsetof(RModeEntryRec, Deleted) == 34);

// The header file: the shared cause-and-effect cursor, though its file is never emptied.
class TModeHeaderFile : public TCETable<RModeHeaderRec, TModeHeaderFile> {
public:
    static void SetDefaults(RModeHeaderRec& r);
    // Zones are never searched.
    static bool HoldsMember(const RModeHeaderRec& r, char kind, int32_t number);
};

class TModeEntryFile : public TFileTable<RModeEntryRec> {
public:
    using TFileTable::CreateOwnFile;
    using TFileTable::OpenOwnFile;
};

// Used causes of a mode: its time of day counts as one.
int ModeCauseCount(const RModeHeaderRec& r);

class TCEMode {
public:
    TModeHeaderFile FHeaders;
    TModeEntryFile FEntries;
    int& FHeaderRecNo = FHeaders.FRecNo;
    RModeHeaderRec& FHeader = FHeaders.FRecord;  // the current header
    int& FEntryRecNo = FEntries.FRecNo;
    RModeEntryRec& FEntry = FEntries.FRecord;  // the current row
    QString FEntryFileName;

    TCEMode() = default;
    TCEMode(const TCEMode&) = delete;
    TCEMode& operator=(const TCEMode&) = delete;

    // Both files; False when either fails (the cursors and FEntryFileName are set in any case).
    bool CreateFile(const QString& headerFileName, const QString& entryFileName);
    bool OpenFile(const QString& headerFileName, const QString& entryFileName);
    void CloseFile();
    // A compaction still owed counts: the save must not pass over it.
    bool WriteError() const { return FHeaders.FWriteError || FEntries.FWriteError || FCompactionOwed; }

    bool AppendRecord(const QString& name);
    void ClearRecord() { FHeaders.ClearRecord(); }
    // which: 0 the current header, 1 the current row.
    bool Post(int which);
    bool First() { return FHeaders.First(); }
    bool Next() { return FHeaders.Next(FHeaderRecNo); }
    bool FindMode(int modeRecNo);

    bool AppendEntry(int modeRecNo);
    // Appends a copy of `row` under another mode without moving the row cursor, so a caller can
    // copy the rows of one mode while walking them.
    bool AppendEntryCopy(int modeRecNo, const RModeEntryRec& row);
    // Appends copies of `rows` under the mode, all or none: False, with the row file as it was,
    // when one could not be written.
    bool AppendEntryCopies(int modeRecNo, const std::vector<RModeEntryRec>& rows);
    // The mode's rows become `rows`, in one write of the whole row file: False, with every row as
    // it was, when it cannot be written.
    bool ReplaceEntries(int modeRecNo, const std::vector<RModeEntryRec>& rows);
    void ClearEntry();
    bool FindFirstEntry(int modeRecNo);
    bool FindNextEntry(int modeRecNo, int fromEntryNo);
    bool FindEntry(int modeRecNo, int node, int loop, int firstAddress, int lastAddress);
    // Live rows of the current header (0 when it is deleted); row 0 is current afterwards.
    int EntryCount();
    // True when a row of a live mode starts or ends at the address (an address inside a range
    // does not count).
    bool DeviceInAnyMode(int node, int loop, int address);
    // Used causes of one mode (its time of day counting as one), or with a negative number of
    // every live mode without the time term; the second form leaves the cursor where it was.
    int CountMembers(int modeRecNo);

    bool HasMember(const QString& key) const { return FHeaders.HasMember(key); }
    bool FindFirstMember(const QString& key) { return FHeaders.FindFirstMember(key); }
    bool FindNextMember(const QString& key) { return FHeaders.FindNextMember(FHeaderRecNo, key); }

    // Clears and flags every row of the mode; False when a row could not be written.
    bool DeleteEntries(int modeRecNo);
    // Deletes a live mode and its rows: the header keeps its place and number but is cleared and
    // flagged; the row file is compacted. False, with nothing changed, when no live mode has that
    // number or its header could not be written; False too when a row or the compaction failed.
    bool Delete(int modeRecNo);
    // Rewrites the row file without its deleted rows (beside it, then renamed over it). On failure
    // the old rows stay and the result is False; a rewrite that could not be written (the rows
    // flagged deleted are still in the file, nothing is lost) stays owed until SaveFile completes it.
    bool CompactEntries();
    // Completes a compaction still owed; True when none is.
    bool SaveFile() { return !FCompactionOwed || CompactEntries(); }

private:
    bool ReadAllEntries(std::vector<RModeEntryRec>& rows);
    // The row file written whole as `rows`, and opened again; False, with the file as it was, when
    // it cannot be written.
    bool WriteAllEntries(const std::vector<RModeEntryRec>& rows);
    bool FCompactionOwed = false;
};
