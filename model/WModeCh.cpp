/*
 * Keeps mode changes in a header file and a row file, joined by the header's RecNo, which each row
 * stores in ModeKey. Each file has its own cursor, and FHeader and FEntry are references to the
 * records under those cursors, so a search replaces what they show. Single rows are posted in
 * place, while replacement and compaction read the whole row file, filter it in memory and write
 * it back in one piece. A compaction that cannot be written is remembered and counts as a write
 * error until a later rewrite succeeds or the files are opened anew.
 */
#include "model/WModeCh.h"

#include <memory>

#include "model/RecordFile.h"
#include "model/WEntryCounts.h"
#include "model/WEntryMembers.h"

void TModeHeaderFile::SetDefaults(RModeHeaderRec& r)
{
    ClearMemberLists(r);
}

bool TModeHeaderFile::HoldsMember(const RModeHeaderRec& r, char kind, int32_t number)
{
    return MemberListsHold(r, kind, number);
}

bool TCEMode::CreateFile(const QString& headerFileName, const QString& entryFileName)
{
    FEntryFileName = entryFileName;
    FCompactionOwed = false;
    // Both results are taken before they are combined, so a failure with the header file does not
    // short-circuit the row file.
    const bool headers = FHeaders.CreateFile(headerFileName);
    const bool entries = FEntries.CreateOwnFile(entryFileName);
    return headers && entries;
}

bool TCEMode::OpenFile(const QString& headerFileName, const QString& entryFileName)
{
    FEntryFileName = entryFileName;
    FCompactionOwed = false;
    const bool headers = FHeaders.OpenFile(headerFileName);
    const bool entries = FEntries.OpenOwnFile(entryFileName);
    return headers && entries;
}

void TCEMode::CloseFile()
{
    FHeaders.CloseFile();
    FEntries.CloseOwnFile();
}

bool TCEMode::AppendRecord(const QString& name)
{
    FHeaders.BeginAppend();
    FHeaders.ClearRecord();
    // Set after ClearRecord, which would zero it.
    FHeader.Name = name;
    return FHeaders.Post();
}

bool TCEMode::Post(int which)
{
    switch (which) {
    case 0:
        return FHeaders.Post();
    case 1:
        return FEntries.Post();
    default:
        return false;
    }
}

bool TCEMode::FindMode(int modeRecNo)
{
    return FHeaders.ScanFrom(0, true, [modeRecNo](const RModeHeaderRec& r) { return r.RecNo == modeRecNo; });
}

bool TCEMode::AppendEntry(int modeRecNo)
{
    // The record count is the index one past the last row, so the post below appends: with three
    // rows in the file the new one is number 3.
    FEntryRecNo = FEntries.RecordCount();
    std::memset(static_cast<void*>(&FEntry), 0, sizeof FEntry);
    FEntry.ModeKey = uint16_t(modeRecNo);
    return FEntries.Post();
}

bool TCEMode::AppendEntryCopy(int modeRecNo, const RModeEntryRec& row)
{
    RModeEntryRec copy = row;
    copy.ModeKey = uint16_t(modeRecNo);
    // Written straight to the file, because posting would need the row in FEntry and the cursor on
    // it. The failure flag is therefore raised here by hand.
    if (FEntries.FFile.Write(FEntries.RecordCount(), &copy))
        return true;
    FEntries.FWriteError = true;
    return false;
}

bool TCEMode::AppendEntryCopies(int modeRecNo, const std::vector<RModeEntryRec>& rows)
{
    const auto mark = FEntries.MarkAppend();
    for (const RModeEntryRec& row : rows)
        if (!AppendEntryCopy(modeRecNo, row)) {
            FEntries.TakeBackAppends(mark);
            return false;
        }
    return true;
}

bool TCEMode::ReplaceEntries(int modeRecNo, const std::vector<RModeEntryRec>& rows)
{
    std::vector<RModeEntryRec> all;
    if (!ReadAllEntries(all))
        return false;
    // One whole file of the other modes' rows and the new ones: written, or the rows stay as they
    // were. The rows flagged deleted go with it, as a compaction takes them.
    std::erase_if(all, [modeRecNo](const RModeEntryRec& r) { return r.Deleted != 0 || r.ModeKey == modeRecNo; });
    for (RModeEntryRec row : rows) {
        row.ModeKey = uint16_t(modeRecNo);
        all.push_back(row);
    }
    if (!WriteAllEntries(all)) {
        NoteRecordWriteFailure();
        return false;
    }
    // The file just written holds no deleted rows, which is all an owed compaction would have
    // achieved.
    FCompactionOwed = false;
    return true;
}

void TCEMode::ClearEntry()
{
    // The key outlives the clearing, so a row that DeleteEntries flags still names its mode.
    const uint16_t key = FEntry.ModeKey;
    std::memset(static_cast<void*>(&FEntry), 0, sizeof FEntry);
    FEntry.ModeKey = key;
}

bool TCEMode::FindFirstEntry(int modeRecNo)
{
    return FindNextEntry(modeRecNo, -1);
}

bool TCEMode::FindNextEntry(int modeRecNo, int fromEntryNo)
{
    return FEntries.ScanFrom(fromEntryNo + 1, true,
                             [modeRecNo](const RModeEntryRec& r) { return r.ModeKey == modeRecNo; });
}

bool TCEMode::FindEntry(int modeRecNo, int node, int loop, int firstAddress, int lastAddress)
{
    return FEntries.ScanFrom(0, true, [&](const RModeEntryRec& r) {
        return r.ModeKey == modeRecNo && r.Node == node && r.Loop == loop && r.FirstAddress == firstAddress &&
               r.LastAddress == lastAddress;
    });
}

bool TCEMode::ReadAllEntries(std::vector<RModeEntryRec>& rows)
{
    rows.resize(size_t(FEntries.RecordCount()));
    // An empty row file counts as read, without a read of zero records.
    return rows.empty() || FEntries.FFile.ReadRecords(qint64(rows.size()), rows.data());
}

int TCEMode::EntryCount()
{
    int count = 0;
    std::vector<RModeEntryRec> rows;
    if (FHeader.Deleted == 0 && ReadAllEntries(rows)) {
        for (const RModeEntryRec& r : rows)
            count += r.Deleted == 0 && r.ModeKey == FHeader.RecNo ? 1 : 0;
    }
    if (!FEntries.GotoRecordAt(0, false))
        FEntryRecNo = 0;
    return count;
}

bool TCEMode::DeviceInAnyMode(int node, int loop, int address)
{
    std::vector<RModeEntryRec> rows;
    if (!ReadAllEntries(rows))
        return false;
    // A header record takes 24712 bytes, so it is kept on the heap instead of the stack.
    auto header = std::make_unique<RModeHeaderRec>();
    const auto liveMode = [&](int modeRecNo) {
        for (int n = 0; n < FHeaders.RecordCount(); ++n)
            if (FHeaders.ReadRecord(n, *header) && header->Deleted == 0 && header->RecNo == modeRecNo)
                return true;
        return false;
    };
    for (const RModeEntryRec& r : rows) {
        // The header lookup stands last because it scans the header file; it runs just for live
        // rows whose address already matches.
        if (r.Deleted == 0 && r.Node == node && r.Loop == loop &&
            (r.FirstAddress == address || r.LastAddress == address) && liveMode(r.ModeKey))
            return true;
    }
    return false;
}

int TCEMode::CountMembers(int modeRecNo)
{
    // This form moves the header cursor to the mode it finds.
    if (modeRecNo >= 0)
        return FindMode(modeRecNo) ? ModeCauseCount(FHeader) : 0;

    // Read beside the cursor, so the current header stays as it was.
    auto header = std::make_unique<RModeHeaderRec>();
    int total = 0;
    for (int n = 0; n < FHeaders.RecordCount(); ++n)
        if (FHeaders.ReadRecord(n, *header) && header->Deleted == 0)
            total += UsedSlotsOn(*header, TMemberSide::Cause);
    return total;
}

int ModeCauseCount(const RModeHeaderRec& r)
{
    // A StartDay above 0 adds one however the hour and minute are set: StartDay 3 with two used
    // causes gives 3.
    return (r.StartDay > 0 ? 1 : 0) + UsedSlotsOn(r, TMemberSide::Cause);
}

bool TCEMode::DeleteEntries(int modeRecNo)
{
    FindMode(modeRecNo);
    bool posted = true;
    for (bool found = FindFirstEntry(modeRecNo); found; found = FindNextEntry(modeRecNo, FEntryRecNo)) {
        ClearEntry();
        FEntry.Deleted = 1;
        // Post comes first in the expression, so later rows are still written after one has
        // failed, while posted stays false.
        posted = FEntries.Post() && posted;
    }
    return posted;
}

bool TCEMode::Delete(int modeRecNo)
{
    // Without this check a failed search would clear whichever header happened to be current.
    if (!FindMode(modeRecNo))
        return false;
    // The header first: a mode whose header the disk refused keeps its rows as well.
    const int header = FHeaderRecNo;
    // ClearRecord keeps RecNo, so the flagged header still carries its number.
    ClearRecord();
    FHeader.Deleted = 1;
    if (!FHeaders.Post()) {
        FHeaders.GotoRecordAt(header, false);
        return false;
    }
    const bool rowsPosted = DeleteEntries(modeRecNo);
    // DeleteEntries searches the headers again, so the cursor is put back on the deleted one.
    FHeaders.GotoRecordAt(header, false);
    const bool compacted = CompactEntries();
    return rowsPosted && compacted;
}

bool TCEMode::CompactEntries()
{
    std::vector<RModeEntryRec> rows;
    if (!ReadAllEntries(rows)) {
        FEntries.FWriteError = true;
        return false;
    }
    std::erase_if(rows, [](const RModeEntryRec& r) { return r.Deleted != 0; });
    // The flag follows the outcome, so a success also settles a compaction owed from before.
    FCompactionOwed = !WriteAllEntries(rows);
    return !FCompactionOwed;
}

bool TCEMode::WriteAllEntries(const std::vector<RModeEntryRec>& rows)
{
    // The records are packed, so the vector's bytes are the file's layout: ten rows of 35 bytes
    // make 350 bytes.
    if (!ReplaceFileContents(FEntryFileName, reinterpret_cast<const char*>(rows.data()),
                             qint64(rows.size()) * qint64(sizeof(RModeEntryRec))))
        return false;
    // The name now stands for the new file: reopen on it.
    if (!FEntries.OpenOwnFile(FEntryFileName))
        FEntries.FWriteError = true;
    // The rows are on disk even if the reopening failed, so the result is True and WriteError
    // reports the failure.
    return true;
}
