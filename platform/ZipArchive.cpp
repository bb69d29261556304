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

namespace {

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool syncPath(const QString& path, int flags)
{
    Fd fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC));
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
    Fd out(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return TZipResult::WriteFailed;
    quint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buffer.data(), buffer.size());
        if (n < 0)
            return TZipResult::ReadFailed;
        if (n == 0)
            break;
        written += quint64(n);
        if (written > size)
            return TZipResult::ReadFailed;
        if (!writeAll(out.get(), buffer.data(), n))
            return TZipResult::WriteFailed;
    }
    if (written != size)
        return TZipResult::ReadFailed;
    return out.close() ? TZipResult::Ok : TZipResult::WriteFailed;
}

}  // namespace

bool IsPlainEntryName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.size() > 255)
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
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

QString ZipTempPath(const QString& archive)
{
    return archive + QStringLiteral(".saving");
}

TZipResult WriteZip(const QString& archive, const QList<TZipSource>& files, int level)
{
    const QString temp = ZipTempPath(archive);
    const QByteArray tempName = QFile::encodeName(temp);
    // What a save cut short left behind is of no use: the old archive is still the project.
    QFile::remove(temp);
    int error = 0;
    zip_t* raw = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!raw)
        return TZipResult::WriteFailed;
    ZipPtr za(raw);
    for (const TZipSource& file : files) {
        if (!IsPlainEntryName(file.EntryName))
            return TZipResult::UnsafeName;
        zip_source_t* source = zip_source_file(za.get(), QFile::encodeName(file.FilePath).constData(), 0, -1);
        if (!source)
            return TZipResult::WriteFailed;
        const zip_int64_t index =
            zip_file_add(za.get(), file.EntryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return TZipResult::WriteFailed;
        }
        if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
            return TZipResult::WriteFailed;
    }
    // Closing writes the archive; on failure libzip leaves no file behind and za must still be freed.
    if (zip_close(za.get()) != 0) {
        QFile::remove(temp);
        return TZipResult::WriteFailed;
    }
    (void)za.release();
    const QByteArray target = QFile::encodeName(archive);
    const QString folder = QFileInfo(archive).absolutePath();
    if (!syncPath(temp, O_RDONLY) || ::rename(tempName.constData(), target.constData()) != 0) {
        QFile::remove(temp);
        return TZipResult::WriteFailed;
    }
    // The rename itself reaches the disk with the folder.
    syncPath(folder, O_RDONLY | O_DIRECTORY);
    return TZipResult::Ok;
}
