#pragma once
// The one way bytes reach a file: every write checked to its last byte, whole files written beside
// the file they replace and renamed over it, and a note of what each file written whole should now
// hold, so that whoever packs the files can tell one that the disk did not keep.
#include <functional>
#include <optional>

#include <QString>

// The zip format's checksum (CRC-32 as zlib computes it), so that a note can be held against what an
// archive states for its entry.
quint32 Crc32(const char* data, qint64 size, quint32 crc = 0);

struct TFileDigest {
    qint64 Size = 0;
    quint32 Crc = 0;
    bool operator==(const TFileDigest&) const = default;
};
TFileDigest DigestOf(const char* data, qint64 size);

// What this program last wrote as the whole of `path`; nothing when it never did, or changed the file
// in part since (a record file open for writing).
std::optional<TFileDigest> WrittenFileDigest(const QString& path);
void NoteWrittenFile(const QString& path, const TFileDigest& digest);
void DropWrittenFile(const QString& path);
// Forgets the notes of every file in `folder` (a working folder made afresh or removed).
void ForgetWrittenFiles(const QString& folder);

// An open file descriptor, closed when it goes out of scope.
class TFileHandle {
public:
    explicit TFileHandle(int fd) : m_fd(fd) {}
    ~TFileHandle();
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int get() const { return m_fd; }
    // Closes now; false when the close reported an error (a write the system could not complete).
    bool close();

private:
    int m_fd;
};

// Writes all of `data` at `offset` of the open file `fd`, which is `path`. False when any byte did not
// reach the file (errno tells why).
bool WriteFileAt(int fd, const QString& path, qint64 offset, const char* data, qint64 size);
// True when the open file `fd` reads back as exactly `data`.
bool FileReadsBackAs(int fd, const char* data, qint64 size);

// The file a replacement of `path` writes: links are followed to the file they name, so that a link
// stays a link and its target gets the new content.
QString ReplacementTarget(const QString& path);
// The one temporary file a replacement of `target` writes, beside it: ".<name>.<pid>.pellorin-saving",
// no name a user's own file would carry, and one a later run knows as litter of its own.
QString ReplacementTempPath(const QString& target);
// True when `name` is ReplacementTempPath's file name for a target named `targetName`, from any process.
bool IsReplacementTempOf(const QString& name, const QString& targetName);
// Makes the temporary file afresh (never writing through whatever stood at its name), open to be
// written and read back, with the permission bits of `target`, or those of a new file when there is
// no target yet. The descriptor, or -1 when the file cannot be made.
int CreateReplacementFile(const QString& tempPath, const QString& target);

// For tests: a disk that fills up. Before each write into a file, the hook gets the file's path (the
// file replaced, for a replacement), its present length, the offset the write starts at and its
// size, and may answer how many of the bytes reach the disk. The rest fail as on a full disk
// (ENOSPC), or with `Silent` are lost while the write reports success, as a cache that never reached
// the disk would lose them: the file then reads zeros there.
struct TWriteLimit {
    qint64 Reaching = 0;
    bool Silent = false;
};
using TFileWriteHook =
    std::function<std::optional<TWriteLimit>(const QString& path, qint64 length, qint64 offset, qint64 size)>;
// An empty function removes the hook.
void SetFileWriteHook(TFileWriteHook hook);
