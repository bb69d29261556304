#pragma once
// The cursor every table shares: one file of fixed-size records, the number of the current record
// and the current record itself. A table class adds its record, defaults, keys and own operations.
#include <cstring>
#include <memory>
#include <type_traits>

#include <QtGlobal>

#include "model/RecordFile.h"

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "record files are little-endian, read and written as laid out in memory");

template <typename Rec>
concept HasDeletedFlag = requires(const Rec& r) { r.Deleted; };

// How a scan that finds nothing leaves the cursor.
enum class OnMiss {
    KeepCursor,    // FRecNo and FRecord stay as they were
    LeaveLastRead  // the last record examined is current (for the few callers that rely on it)
};

template <typename Rec>
class TFileTable {
    static_assert(std::is_trivially_copyable_v<Rec>, "a record is plain bytes");

public:
    static constexpr int RecordSize = int(sizeof(Rec));

    TRecordFile FFile;
    int FRecNo = 0;
    Rec FRecord{};
    // Set by a failed write: the file may hold other than the records. Whoever saves checks it,
    // and CatchUpFile clears it by writing the file whole; each open starts it clear.
    bool FWriteError = false;

    TFileTable() = default;
    TFileTable(const TFileTable&) = delete;
    TFileTable& operator=(const TFileTable&) = delete;
    virtual ~TFileTable() = default;

    bool IsOpen() const { return FFile.IsOpen(); }
    int RecordCount() const { return int(FFile.Count()); }

    // Reads record n into `out` without touching the cursor.
    bool ReadRecord(int n, Rec& out) { return FFile.Read(n, &out); }
    // Record n where the file's copy in memory holds it, for a look that copies nothing; null when
    // there is no such copy or no record n. Valid until the table next changes.
    const Rec* InPlace(int n) const
    {
        const char* at = FFile.InPlace(n);
        return at && quintptr(at) % alignof(Rec) == 0 ? reinterpret_cast<const Rec*>(at) : nullptr;
    }

    static bool IsLive(const Rec& r)
    {
        if constexpr (HasDeletedFlag<Rec>)
            return r.Deleted == 0;
        else
            return true;
    }

    // Record n becomes current; with liveOnly a deleted record is refused. On failure the cursor
    // stays as it was.
    bool GotoRecordAt(int n, bool liveOnly)
    {
        Rec scratch;
        if (!FFile.Read(n, &scratch) || (liveOnly && !IsLive(scratch)))
            return false;
        FRecord = scratch;
        FRecNo = n;
        return true;
    }

    // The first record from `start` on that `match` accepts becomes current. With liveOnly,
    // deleted records are passed over. Tables have no index: this is a plain scan in record order.
    template <typename Pred>
    bool ScanFrom(int start, bool liveOnly, Pred match, OnMiss miss = OnMiss::KeepCursor)
    {
        const int count = RecordCount();
        Rec scratch;
        int last = -1;
        for (int n = start < 0 ? 0 : start; n < count; ++n) {
            // Records are up to tens of kilobytes: one the file's copy holds is judged where it
            // lies, and only the one taken is copied.
            const Rec* r = InPlace(n);
            if (!r) {
                if (!FFile.Read(n, &scratch))
                    break;
                r = &scratch;
            }
            last = n;
            if ((liveOnly && !IsLive(*r)) || !match(*r))
                continue;
            // Taken from the copy again: nothing the match did may leave it pointing elsewhere.
            if (r == &scratch)
                FRecord = scratch;
            else if (!FFile.Read(n, &FRecord))
                return false;
            FRecNo = n;
            return true;
        }
        if (miss == OnMiss::LeaveLastRead && last >= 0)
            GotoRecordAt(last, false);
        return false;
    }

    bool First()
    {
        return ScanFrom(0, true, [](const Rec&) { return true; });
    }
    bool Next(int from)
    {
        return ScanFrom(from + 1, true, [](const Rec&) { return true; });
    }

    // Starts an append: the new record is the one after the last, zero-filled, carrying its
    // own number. The table fills its defaults and keys and then posts it.
    void BeginAppend()
    {
        FRecNo = RecordCount();
        std::memset(static_cast<void*>(&FRecord), 0, sizeof(Rec));
        FRecord.RecNo = static_cast<decltype(FRecord.RecNo)>(FRecNo);
    }

    // Writes the current record in place. False (and the flag) when the write failed: the records
    // are then as they were, an appended one not there.
    bool Post()
    {
        if (FFile.Write(FRecNo, &FRecord))
            return true;
        FWriteError = true;
        return false;
    }

    // Where the table stood before appends that may have to be taken back together.
    struct TAppendMark {
        int Count;
        int RecNo;
        Rec Record;
    };
    TAppendMark MarkAppend() const { return {RecordCount(), FRecNo, FRecord}; }

    // Takes back every record appended since `mark` and puts the cursor back where it was. A file
    // that cannot be cut back sets the flag.
    void TakeBackAppends(const TAppendMark& mark)
    {
        if (!FFile.Truncate(mark.Count))
            FWriteError = true;
        FRecNo = mark.RecNo;
        FRecord = mark.Record;
    }

    void Delete()
    {
        if constexpr (HasDeletedFlag<Rec>) {
            FRecord.Deleted = 1;
            Post();
        }
    }

    void CloseOwnFile() { FFile.Close(); }

    // Writes the file whole from the records when a failed write may have left it other than
    // them; true when the file holds the records.
    bool CatchUpFile()
    {
        if (FWriteError && FFile.Rewrite())
            FWriteError = false;
        return !FWriteError;
    }

protected:
    bool CreateOwnFile(const QString& path)
    {
        FRecNo = 0;
        std::memset(static_cast<void*>(&FRecord), 0, sizeof(Rec));
        FWriteError = false;
        return FFile.Create(path, RecordSize);
    }
    bool OpenOwnFile(const QString& path)
    {
        FRecNo = 0;
        std::memset(static_cast<void*>(&FRecord), 0, sizeof(Rec));
        FWriteError = false;
        return FFile.Open(path, RecordSize);
    }
};

// The two largest tables are held whole in memory and written to their file only on save.
template <typename Rec>
class TMemTable {
    static_assert(std::is_trivially_copyable_v<Rec>, "a record is plain bytes");

public:
    static constexpr int RecordSize = int(sizeof(Rec));

    TRecordFile FFile;
    int FRecNo = 0;
    Rec FRecord{};
    std::unique_ptr<Rec[]> FRecords;
    int FCapacity = 0;
    int FCount = 0;
    bool FDirty = false;
    // The last save failed (the file holds an older table), checked by whoever saves; each open
    // starts it clear.
    bool FWriteError = false;

    TMemTable() = default;
    TMemTable(const TMemTable&) = delete;
    TMemTable& operator=(const TMemTable&) = delete;
    virtual ~TMemTable() = default;

    bool IsOpen() const { return FFile.IsOpen(); }
    int Capacity() const { return FCapacity; }

    // Direct access for the fast paths (tree building, validation); n must be below FCount.
    const Rec& At(int n) const { return FRecords[n]; }
    Rec& At(int n) { return FRecords[n]; }

    static bool IsLive(const Rec& r)
    {
        if constexpr (HasDeletedFlag<Rec>)
            return r.Deleted == 0;
        else
            return true;
    }

    bool GotoRecordAt(int n, bool liveOnly)
    {
        if (n < 0 || n >= FCount || (liveOnly && !IsLive(FRecords[n])))
            return false;
        FRecord = FRecords[n];
        FRecNo = n;
        return true;
    }

    template <typename Pred>
    bool ScanFrom(int start, bool liveOnly, Pred match, OnMiss miss = OnMiss::KeepCursor)
    {
        int last = -1;
        for (int n = start < 0 ? 0 : start; n < FCount; ++n) {
            last = n;
            const Rec& r = FRecords[n];
            if ((liveOnly && !IsLive(r)) || !match(r))
                continue;
            FRecord = r;
            FRecNo = n;
            return true;
        }
        if (miss == OnMiss::LeaveLastRead && last >= 0) {
            FRecord = FRecords[last];
            FRecNo = last;
        }
        return false;
    }

    // Copies the current record into the array; nothing reaches the file before SaveFile.
    void Post()
    {
        if (FRecNo < 0 || FRecNo >= FCount)
            return;
        FRecords[FRecNo] = FRecord;
        FDirty = true;
        NoteRecordChange();
    }

    // Starts an append: False when the table is full. The new entry starts zero-filled with its
    // own number; the table fills its defaults and posts it.
    bool BeginAppend()
    {
        if (!FRecords || FCount >= FCapacity)
            return false;
        FRecNo = FCount;
        ++FCount;
        std::memset(static_cast<void*>(&FRecord), 0, sizeof(Rec));
        FRecord.RecNo = static_cast<decltype(FRecord.RecNo)>(FRecNo);
        FRecords[FRecNo] = FRecord;
        return true;
    }

    // Takes back the append just begun, when the caller could not complete it.
    void CancelAppend()
    {
        if (FCount > 0 && FRecNo == FCount - 1)
            --FCount;
    }

    // Writes the whole table, in one write, beside the old file and renames it over; only when dirty.
    bool SaveFile()
    {
        if (!FDirty)
            return true;
        const QString path = FFile.Path();
        if (path.isEmpty() || !ReplaceFileContents(path, reinterpret_cast<const char*>(FRecords.get()),
                                                   qint64(FCount) * RecordSize)) {
            FWriteError = true;
            return false;
        }
        // The whole table is on the disk: a save that failed before it is mended.
        FWriteError = false;
        FDirty = false;
        // The name now stands for the new file: keep ours open on it.
        FFile.Open(path, RecordSize, false);
        return true;
    }

    void CloseOwnFile() { FFile.Close(); }

    // A project done with lets go of its records, the array with them, rather than keep them
    // resident until the next open; that open makes the array again at the size first given.
    void ReleaseRecords()
    {
        FRecords.reset();
        FCount = 0;
        FRecNo = 0;
        FDirty = false;
        std::memset(static_cast<void*>(&FRecord), 0, sizeof(Rec));
    }

protected:
    bool CreateOwnFile(const QString& path, int capacity)
    {
        Allocate(capacity);
        FCount = 0;
        FRecNo = 0;
        FDirty = false;
        FWriteError = false;
        std::memset(static_cast<void*>(&FRecord), 0, sizeof(Rec));
        return FFile.Create(path, RecordSize, false);
    }

    // False when the file cannot be opened or read, or holds more records than the capacity (the
    // records up to the capacity are then loaded).
    bool OpenOwnFile(const QString& path, int capacity)
    {
        Allocate(capacity);
        FCount = 0;
        FRecNo = 0;
        FDirty = false;
        FWriteError = false;
        std::memset(static_cast<void*>(&FRecord), 0, sizeof(Rec));
        if (!FFile.Open(path, RecordSize, false))
            return false;
        const qint64 inFile = FFile.Count();
        const qint64 load = inFile > FCapacity ? FCapacity : inFile;
        if (!FFile.ReadRecords(load, FRecords.get()))
            return false;
        FCount = int(load);
        return inFile <= FCapacity;
    }

    // Gives the array another capacity, dropping its records; for a table whose creation takes the
    // capacity setting as it is now. Keeps the array when the size is already right.
    void Reallocate(int capacity)
    {
        if (FRecords && FCapacity == capacity)
            return;
        FRecords.reset();
        FCount = 0;
        m_sized = false;
        Allocate(capacity);
    }

private:
    // The array takes the size it is first given; a later open keeps that size (it changes only at
    // the next start), also where the records of the project before were let go.
    void Allocate(int capacity)
    {
        if (FRecords)
            return;
        if (!m_sized)
            FCapacity = capacity < 0 ? 0 : capacity;
        m_sized = true;
        FRecords.reset(new Rec[size_t(FCapacity)]);
        AskForLargePages(FRecords.get(), qint64(sizeof(Rec)) * FCapacity);
    }

    bool m_sized = false;
};
