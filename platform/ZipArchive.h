#pragma once
// The project archive: a zip file whose entries are plain file names, unpacked into one folder and
// written back as a whole new archive. Whatever the archive says is checked before anything is
// written: names with a folder part, "..", or sizes no project can reach are refused.
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "model/FileWrite.h"

enum class TZipResult {
    Ok,
    NotAnArchive,  // not a zip file, or one cut short before its directory
    UnsafeName,    // an entry name with a folder or drive part, "..", or nothing at all
    TooLarge,      // more entries or more bytes than any project holds
    ReadFailed,    // an entry's data is damaged, cut short or not what its directory says
    WriteFailed,   // a file could not be written
};

struct TZipEntry {
    QString Name;
    quint64 Size = 0;  // unpacked, as the archive's directory states it
};

struct TZipSource {
    QString EntryName;  // the name in the archive, without folder
    QString FilePath;   // the file whose bytes go in
    // What the file was last written with, when known: the entry must hold exactly that.
    std::optional<TFileDigest> Written = std::nullopt;
};

// Far beyond the largest project (about 200 MB of record files at the largest capacity), so that
// only an archive built to fill the disk is refused.
constexpr quint64 kMaxUnpackedBytes = quint64(1) << 30;
constexpr int kMaxArchiveEntries = 1024;
// The compression used when saving: the files are mostly zero-filled records, which deflate
// shrinks almost as well at the fastest level as at the default one.
constexpr int kProjectCompressionLevel = 1;

// A name that unpacks into the folder itself: not empty, not "." or "..", no "/", "\" or ":".
bool IsPlainEntryName(const QString& name);

// The entries in archive order, each name and the total size checked.
TZipResult ListZipEntries(const QString& archive, QList<TZipEntry>& entries);

// Unpacks every entry into `folder`, which must exist. On any failure the files written so far are
// removed again, so the folder holds either the whole archive or nothing of it. `entries` receives
// the entries in archive order.
TZipResult ExtractZip(const QString& archive, const QString& folder, QList<TZipEntry>* entries = nullptr);

// The one temporary file a save of `archive` writes before it replaces the archive: a hidden file
// beside it, named after the archive and this process (ReplacementTempPath).
QString ZipTempPath(const QString& archive);

// Removes the temporaries that saves of `archive` left beside it (beside the file it names, for a
// link) when cut short, from this process or any other: only names exactly of ZipTempPath's pattern
// for this archive, and never a folder. A save that was killed never gets to remove its own.
void RemoveZipTemporaries(const QString& archive);

// Writes `files` as a new archive at `archive` (at the file it names, for a link, which stays a
// link): first the temporaries of earlier saves are removed, then the archive is written into
// ZipTempPath (made fresh with the old file's permissions, and the only file the save makes),
// flushed to disk, read back whole and checked against what each source was written with, and only
// then renamed over the old file. On failure the old file is untouched and the temporary one gone.
TZipResult WriteZip(const QString& archive, const QList<TZipSource>& files, int level = kProjectCompressionLevel);

// For tests: called before each block a save writes into its temporary file, with the bytes written
// so far. Answering false stops the save there as a kill would: the temporary file stays as it is
// and WriteZip fails. An empty function removes the hook.
using TZipWriteHook = std::function<bool(quint64 written)>;
void SetZipWriteHook(TZipWriteHook hook);
