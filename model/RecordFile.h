#pragma once
// A file of fixed-size records with no header: record n lies at n * size. Every write goes
// straight to the file (unbuffered), so a posted record is on disk at once. Reads come from a copy
// of the file kept in step with every write, since the tables have no index and scan from the start.
#include <functional>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

class TRecordFile {
public:
    // An existing file is truncated. Without `mirror` reads go to the disk (the in-memory tables
    // read the whole file once into their own array).
    bool Create(const QString& path, int recordSize, bool mirror = true);
    bool Open(const QString& path, int recordSize, bool mirror = true);  // the file must exist
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    QString Path() const { return m_path; }
    int RecordSize() const { return m_recordSize; }
    // Whole records only: a trailing partial record is not counted (the next append overwrites it).
    qint64 Count() const;
    // Bytes after the last whole record: a record cut short.
    qint64 TrailingBytes() const;
    bool Read(qint64 n, void* buffer);
    // Record n in the copy, or null when the file is not mirrored or has no record n. Valid until
    // the next write, truncation or close.
    const char* InPlace(qint64 n) const;
    // Reads `size` bytes from `offset` within record n: the few fields a pass over a large table
    // needs, without copying whole records.
    bool ReadPart(qint64 n, int offset, int size, void* buffer);
    // False when the bytes did not all reach the file: the records are then as they were, and no
    // part of the refused record stays in the file unless taking it back failed too.
    bool Write(qint64 n, const void* buffer);
    // Reads the first `records` records in one read.
    bool ReadRecords(qint64 records, void* buffer);

    // Cuts the file back to its first `records` records, dropping whatever lies after them, for
    // taking back appends that could not be completed. A file no longer than that is left alone.
    bool Truncate(qint64 records);
    // Writes the copy as the whole file (beside it, then renamed over it) and goes on in the new
    // file: mends a file that a failed write may have left other than the records. False, with the
    // old file as it was, when it cannot be written; always false for a file read without a copy.
    bool Rewrite();

private:
    void TakeBackPart(qint64 at);

    QFile m_file;
    QString m_path;
    int m_recordSize = 0;
    bool m_mirrored = false;
    QByteArray m_mirror;  // the file's bytes, when mirrored
};

// Asks the system to back a large array of records with large memory pages, where it has them: a
// walk over hundreds of thousands of records that lie kilobytes apart otherwise spends most of its
// time finding their pages. Only pages not yet touched take it up.
void AskForLargePages(void* data, qint64 size);

// How many record writes the whole program has made so far: a command compares it before and
// after to tell whether it changed any record.
quint64 RecordChangeCount();
void NoteRecordChange();
// How many record writes have failed in the whole program: an operation that writes several
// records tells from it, once at its end, whether any of them failed.
quint64 RecordWriteFailureCount();
void NoteRecordWriteFailure();
class TWriteFailureWatch {
public:
    bool Failed() const { return RecordWriteFailureCount() != m_start; }

private:
    quint64 m_start = RecordWriteFailureCount();
};

// Writes `data` as the whole new content of `path`: into a file beside it, every byte checked and
// flushed to the disk, then renamed over it, so a failed write leaves the old file as it was. The
// replaced file keeps its permission bits, and a link keeps being a link: its target is replaced. A
// file written is noted with its digest (model/FileWrite.h).
bool ReplaceFileContents(const QString& path, const QByteArray& data);
bool ReplaceFileContents(const QString& path, const char* data, qint64 size);
// A file the program makes again whenever it is wanted (the report it shows): written beside and
// renamed over the old one like any whole file, so no reader sees half of it, but not flushed to the
// disk or read back, and not noted, since nothing packs it and a crash only costs a rebuild.
// With `between`, the bytes go a piece at a time and `between` runs after each (a window's events
// let through); false from it stops the write, and the old file stays as it was.
bool ReplaceScratchFileContents(const QString& path, const QByteArray& data,
                                const std::function<bool()>& between = {});
// A file made by a writer that puts its bytes out as it goes (an export of tens of megabytes): they
// go straight into the file beside, which is flushed to the disk and renamed over the old one only
// when `write` returned true and every byte was taken, so a failed or refused write leaves the old
// file as it was. Nothing is held whole or read back: the disk's own report of the flush stands for
// the bytes, and the file is not noted, since the program never reads it again.
bool ReplaceFileFromWriter(const QString& path, const std::function<bool(QIODevice&)>& write);

// Rewrites a record file written with an older record size: every record starts zero-filled in the
// new size and `convert` copies, moves or converts its fields. Record numbers stay as they were.
// The file is left closed. False when the old file cannot be read or the new one cannot be written;
// the old file is then untouched. Only whole records are converted: bytes after the last one (a
// record cut short) are dropped, and noted to the upgrade's watch when one is alive.
using RecordConverter = std::function<void(const char* oldRecord, char* newRecord, int recNo)>;
bool UpgradeRecordFile(const QString& path, int oldSize, int newSize, const RecordConverter& convert);

// A record an upgrade dropped because its file ended inside it: the file, the record's number, the
// bytes of it the file held and the record size it was written with.
struct TDroppedPartRecord {
    QString Path;
    qint64 Record = 0;
    qint64 Bytes = 0;
    int RecordSize = 0;
};
// While alive, collects what UpgradeRecordFile drops, so that the upgrade can tell it; watches
// nest, the newest taking the notes.
class TUpgradeDropWatch {
public:
    TUpgradeDropWatch();
    ~TUpgradeDropWatch();
    TUpgradeDropWatch(const TUpgradeDropWatch&) = delete;
    TUpgradeDropWatch& operator=(const TUpgradeDropWatch&) = delete;
    const QList<TDroppedPartRecord>& Dropped() const { return m_dropped; }
    void Note(const TDroppedPartRecord& dropped) { m_dropped.append(dropped); }

private:
    TUpgradeDropWatch* m_outer;
    QList<TDroppedPartRecord> m_dropped;
};

template <typename OldRec, typename NewRec, typename Convert>
bool UpgradeRecords(const QString& path, Convert convert)
{
    return UpgradeRecordFile(path, int(sizeof(OldRec)), int(sizeof(NewRec)),
                             [&](const char* o, char* n, int recNo) {
                                 convert(*reinterpret_cast<const OldRec*>(o), *reinterpret_cast<NewRec*>(n), recNo);
                             });
}
