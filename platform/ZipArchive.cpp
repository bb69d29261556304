#include "platform/ZipArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include "model/FileWrite.h"
#include "model/RecordFileNames.h"

namespace {

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

bool syncPath(const QString& path, int flags)
{
    TFileHandle fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

ZipPtr openForReading(const QString& archive)
{
    int error = 0;
    return ZipPtr(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
}

TZipResult listEntries(zip_t* za, QList<TZipEntry>& entries)
{
    entries.clear();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0)
        return TZipResult::NotAnArchive;
    if (count > kMaxArchiveEntries)
        return TZipResult::TooLarge;
    quint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            return TZipResult::ReadFailed;
        const QString name = QString::fromUtf8(st.name);
        if (!IsPlainEntryName(name))
            return TZipResult::UnsafeName;
        if (st.size > kMaxUnpackedBytes || total + st.size > kMaxUnpackedBytes)
            return TZipResult::TooLarge;
        total += st.size;
        entries.append({name, st.size});
    }
    return TZipResult::Ok;
}

// Unpacks entry `index` into `path`; never more bytes than the directory promised.
TZipResult extractEntry(zip_t* za, zip_uint64_t index, quint64 size, const QString& path, std::vector<char>& buffer)
{
    ZipFilePtr zf(zip_fopen_index(za, index, 0));
    if (!zf)
        return TZipResult::ReadFailed;
    TFileHandle out(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return TZipResult::WriteFailed;
    quint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buffer.data(), buffer.size());
        if (n < 0)
            return TZipResult::ReadFailed;
        if (n == 0)
            break;
        if (written + quint64(n) > size)
            return TZipResult::ReadFailed;
        if (!WriteFileAt(out.get(), path, qint64(written), buffer.data(), n))
            return TZipResult::WriteFailed;
        written += quint64(n);
    }
    if (written != size)
        return TZipResult::ReadFailed;
    return out.close() ? TZipResult::Ok : TZipResult::WriteFailed;
}

}  // namespace

bool IsPlainEntryName(const QString& name)
{
    if (!NamesFileInFolder(name) || name.size() > 255)
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

TZipResult ListZipEntries(const QString& archive, QList<TZipEntry>& entries)
{
    entries.clear();
    const ZipPtr za = openForReading(archive);
    return za ? listEntries(za.get(), entries) : TZipResult::NotAnArchive;
}

TZipResult ExtractZip(const QString& archive, const QString& folder, QList<TZipEntry>* entriesOut)
{
    const ZipPtr za = openForReading(archive);
    if (!za)
        return TZipResult::NotAnArchive;
    QList<TZipEntry> entries;
    TZipResult result = listEntries(za.get(), entries);
    QStringList written;
    std::vector<char> buffer(1 << 20);
    for (int i = 0; result == TZipResult::Ok && i < entries.size(); ++i) {
        const QString path = QDir(folder).filePath(entries.at(i).Name);
        written << path;
        result = extractEntry(za.get(), zip_uint64_t(i), entries.at(i).Size, path, buffer);
    }
    if (result != TZipResult::Ok) {
        for (const QString& path : written)
            QFile::remove(path);
        entries.clear();
    }
    if (entriesOut)
        *entriesOut = entries;
    return result;
}

namespace {

TZipWriteHook& writeHook()
{
    static TZipWriteHook hook;
    return hook;
}

// The new archive's one output: libzip writes straight into the file the save made, instead of
// into a temporary of its own beside it that a kill would leave under a name we could not know.
struct TArchiveOutput {
    TArchiveOutput(int fd, const QString& path) : Fd(fd), Path(path) { zip_error_init(&Error); }
    ~TArchiveOutput() { zip_error_fini(&Error); }
    TArchiveOutput(const TArchiveOutput&) = delete;
    TArchiveOutput& operator=(const TArchiveOutput&) = delete;

    zip_int64_t fail(int zipError, int systemError)
    {
        zip_error_set(&Error, zipError, systemError);
        return -1;
    }

    int Fd;
    QString Path;  // the archive the file is to replace
    quint64 Written = 0;
    bool Stopped = false;  // the test hook stopped the write as a kill would
    zip_error_t Error;
};

// Writes at the file's position and moves past what was written, as write(2) would.
bool writeHere(const TArchiveOutput& out, const char* data, qint64 size)
{
    const off_t at = ::lseek(out.Fd, 0, SEEK_CUR);
    return at >= 0 && WriteFileAt(out.Fd, out.Path, at, data, size) && ::lseek(out.Fd, at + size, SEEK_SET) >= 0;
}

zip_int64_t archiveOutput(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    TArchiveOutput& out = *static_cast<TArchiveOutput*>(state);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT:
        // A fresh file holds no archive: libzip takes a read error with ENOENT as "start a new one"
        // and never asks to read.
        return out.fail(ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&out.Error, data, len);
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:  // WriteZip removes the file
    case ZIP_SOURCE_FREE:            // WriteZip owns the state and the file
        return 0;
    case ZIP_SOURCE_WRITE:
        if (writeHook() && !writeHook()(out.Written)) {
            out.Stopped = true;
            return out.fail(ZIP_ER_WRITE, 0);
        }
        if (!writeHere(out, static_cast<const char*>(data), qint64(len)))
            return out.fail(ZIP_ER_WRITE, errno);
        out.Written += len;
        return zip_int64_t(len);
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &out.Error);
        if (!args)
            return -1;
        return ::lseek(out.Fd, off_t(args->offset), args->whence) < 0 ? out.fail(ZIP_ER_SEEK, errno) : 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(out.Fd, 0, SEEK_CUR);
        return at < 0 ? out.fail(ZIP_ER_TELL, errno) : zip_int64_t(at);
    }
    case ZIP_SOURCE_COMMIT_WRITE:
        // The bytes reach the disk before the rename can put them in the archive's place.
        return ::fsync(out.Fd) == 0 ? 0 : out.fail(ZIP_ER_WRITE, errno);
    default:
        // Reading, and removing the file for an archive with no entries, which WriteZip never asks.
        return out.fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

// Writes `files` as an archive into `out`, flushed to disk.
TZipResult writeArchive(TArchiveOutput& out, const QList<TZipSource>& files, int level)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(archiveOutput, &out, &error);
    zip_t* raw = source ? zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!raw) {
        zip_source_free(source);
        return TZipResult::WriteFailed;
    }
    ZipPtr za(raw);
    for (const TZipSource& file : files) {
        zip_source_t* data = zip_source_file(za.get(), QFile::encodeName(file.FilePath).constData(), 0, -1);
        if (!data)
            return TZipResult::WriteFailed;
        const zip_int64_t index =
            zip_file_add(za.get(), file.EntryName.toUtf8().constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return TZipResult::WriteFailed;
        }
        if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
            return TZipResult::WriteFailed;
    }
    // Closing writes the archive; on failure za must still be freed.
    if (zip_close(za.get()) != 0)
        return TZipResult::WriteFailed;
    (void)za.release();
    return TZipResult::Ok;
}

// The new archive as the disk gives it back, before it may replace the old one: the entries meant,
// in order, each read whole (libzip checks its checksum at the last byte), and each holding what its
// file was last written with, when that is known. The checksum the archive states for an entry is
// the one libzip took from the working file as it packed it, so a working file that the disk did not
// keep as written is caught here too.
TZipResult verifyArchive(const QString& path, const QList<TZipSource>& files)
{
    const ZipPtr za = openForReading(path);
    if (!za || zip_get_num_entries(za.get(), 0) != files.size())
        return TZipResult::WriteFailed;
    std::vector<char> buffer(1 << 20);
    for (qsizetype i = 0; i < files.size(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        const zip_uint64_t index = zip_uint64_t(i);
        if (zip_stat_index(za.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC)
            || !(st.valid & ZIP_STAT_NAME) || QString::fromUtf8(st.name) != files.at(i).EntryName)
            return TZipResult::WriteFailed;
        const std::optional<TFileDigest>& meant = files.at(i).Written;
        if (meant && (quint64(meant->Size) != st.size || meant->Crc != st.crc))
            return TZipResult::WriteFailed;
        ZipFilePtr zf(zip_fopen_index(za.get(), index, 0));
        if (!zf)
            return TZipResult::WriteFailed;
        quint64 read = 0;
        for (zip_int64_t n; (n = zip_fread(zf.get(), buffer.data(), buffer.size())) != 0; read += quint64(n))
            if (n < 0)
                return TZipResult::WriteFailed;
        if (read != st.size)
            return TZipResult::WriteFailed;
    }
    return TZipResult::Ok;
}

}  // namespace

QString ZipTempPath(const QString& archive)
{
    return ReplacementTempPath(archive);
}

void RemoveZipTemporaries(const QString& archive)
{
    // A save through a link writes beside the file the link names.
    const QFileInfo info(ReplacementTarget(archive));
    const QDir folder = info.dir();
    // System lists links whose target is gone; folders are never ours and stay.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsReplacementTempOf(name, info.fileName()))
            QFile::remove(folder.filePath(name));
}

void SetZipWriteHook(TZipWriteHook hook)
{
    writeHook() = std::move(hook);
}

TZipResult WriteZip(const QString& archive, const QList<TZipSource>& files, int level)
{
    for (const TZipSource& file : files)
        if (!IsPlainEntryName(file.EntryName))
            return TZipResult::UnsafeName;
    // A write that would leave no entries is no archive, and no save.
    if (files.isEmpty())
        return TZipResult::WriteFailed;
    // Through a link into the file it names: the link stays a link.
    const QString target = ReplacementTarget(archive);
    RemoveZipTemporaries(target);
    const QString temp = ZipTempPath(target);
    const QByteArray tempName = QFile::encodeName(temp);
    // Made here and only here, with the replaced file's permissions: whatever already stands at the
    // name is never written through.
    TFileHandle fd(CreateReplacementFile(temp, target));
    if (fd.get() < 0)
        return TZipResult::WriteFailed;
    TArchiveOutput out(fd.get(), target);
    TZipResult result = writeArchive(out, files, level);
    // Stopped as a kill would stop it: the file stays for the next open or save to clear.
    if (out.Stopped)
        return TZipResult::WriteFailed;
    if (result == TZipResult::Ok && !fd.close())
        result = TZipResult::WriteFailed;
    if (result == TZipResult::Ok)
        result = verifyArchive(temp, files);
    if (result == TZipResult::Ok && ::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
        result = TZipResult::WriteFailed;
    if (result != TZipResult::Ok) {
        ::unlink(tempName.constData());
        return result;
    }
    // The rename itself reaches the disk with the folder.
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return TZipResult::Ok;
}
