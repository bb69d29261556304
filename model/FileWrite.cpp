/*
 * Writes bytes at offsets through file descriptors, checks them by reading back, and remembers
 * size and checksum per file. The notes sit in one process-wide table keyed by the link-free path
 * that ReplacementTarget gives, so a link and its target share a note. A replacement runs in
 * order: resolve the target, derive the temporary name beside it, create that file, then write
 * through WriteFileAt, where a hook may cut the write short. Renaming and noting the result are
 * left to the caller.
 */
#include "model/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Slicing by eight: the checksum is taken over every file a save writes, up to the largest project.
struct TCrcTables {
    // T[0] steps the checksum by one byte; T[s][i] is the effect of byte i once s zero bytes have
    // followed it. Each row is built from the one before, so row 0 must be complete first.
    quint32 T[8][256];
    constexpr TCrcTables() : T{}
    {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            T[0][i] = c;
        }
        for (int s = 1; s < 8; ++s)
            for (int i = 0; i < 256; ++i)
                T[s][i] = (T[s - 1][i] >> 8) ^ T[0][T[s - 1][i] & 0xFF];
    }
};
constexpr TCrcTables kCrc;

QHash<QString, TFileDigest>& writtenFiles()
{
    static QHash<QString, TFileDigest> files;
    return files;
}

TFileWriteHook& writeHook()
{
    static TFileWriteHook hook;
    return hook;
}

bool pwriteAll(int fd, qint64 offset, const char* data, qint64 size)
{
    while (size > 0) {
        // pwrite may take fewer bytes than asked, so the loop moves on by what was taken. It
        // leaves the descriptor's own file position alone.
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure too; retrying it could loop forever.
        if (n <= 0)
            return false;
        data += n;
        offset += n;
        size -= n;
    }
    return true;
}

const QString kTempSuffix = QStringLiteral(".pellorin-saving");

}  // namespace

quint32 Crc32(const char* data, qint64 size, quint32 crc)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const auto& t = kCrc.T;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    // Undoes the inversion made on return, so a finished checksum can be passed in to go on:
    // Crc32(b, nb, Crc32(a, na)) equals the checksum of a followed by b.
    crc = ~crc;
    for (; size >= 8; size -= 8, p += 8) {
        quint32 lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= crc;
        // The first of the eight bytes has seven after it and so uses T[7]; the last has none and
        // uses T[0]. This needs the first byte in the low bits of `lo`, hence the byte order
        // assertion.
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF]
              ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; size > 0; --size)
        crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

TFileDigest DigestOf(const char* data, qint64 size)
{
    return {size, Crc32(data, size)};
}

std::optional<TFileDigest> WrittenFileDigest(const QString& path)
{
    const auto& files = writtenFiles();
    const auto it = files.constFind(ReplacementTarget(path));
    return it == files.cend() ? std::nullopt : std::optional<TFileDigest>(*it);
}

void NoteWrittenFile(const QString& path, const TFileDigest& digest)
{
    writtenFiles().insert(ReplacementTarget(path), digest);
}

void DropWrittenFile(const QString& path)
{
    writtenFiles().remove(ReplacementTarget(path));
}

void ForgetWrittenFiles(const QString& folder)
{
    // The closing slash keeps a sibling out: "/a/work/" does not match "/a/work2/x".
    const QString prefix = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    writtenFiles().removeIf([&prefix](const auto& entry) { return entry.key().startsWith(prefix); });
}

TFileHandle::~TFileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TFileHandle::close()
{
    const int fd = m_fd;
    // Cleared before closing, even if the close fails: the destructor must not close a number the
    // system may have given to another file.
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
}

bool WriteFileAt(int fd, const QString& path, qint64 offset, const char* data, qint64 size)
{
    qint64 reaching = size;
    bool silent = false;
    if (writeHook()) {
        struct stat st;
        const qint64 length = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
        if (const std::optional<TWriteLimit> limit = writeHook()(path, length, offset, size)) {
            reaching = qBound(qint64(0), limit->Reaching, size);
            silent = limit->Silent;
        }
    }
    // With a limit set, the part that fits is really written before the failure is reported, so
    // the caller meets a half-written file.
    if (!pwriteAll(fd, offset, data, reaching))
        return false;
    if (reaching == size)
        return true;
    if (!silent) {
        errno = ENOSPC;
        return false;
    }
    // The lost bytes still count in the file's length, as a cache would have reported them.
    struct stat st;
    // Only ever lengthens the file. Writing 50 bytes at offset 100 with 20 reaching ends at 120;
    // the length becomes 150 and bytes 120 to 149 read as zeros.
    if (::fstat(fd, &st) == 0 && st.st_size < offset + size)
        return ::ftruncate(fd, off_t(offset + size)) == 0;
    return true;
}

bool FileReadsBackAs(int fd, const char* data, qint64 size)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || qint64(st.st_size) != size)
        return false;
    std::vector<char> chunk(size_t(qMin(size, qint64(1) << 20)));
    for (qint64 at = 0; at < size;) {
        const ssize_t n = ::pread(fd, chunk.data(), size_t(qMin(size - at, qint64(chunk.size()))), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        // Reading 0 bytes here means the file became shorter after the size check.
        if (n <= 0 || std::memcmp(chunk.data(), data + at, size_t(n)) != 0)
            return false;
        at += n;
    }
    return true;
}

QString ReplacementTarget(const QString& path)
{
    QFileInfo info(path);
    // A loop of links ends somewhere: the name as given is then replaced.
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // Still a link after 40 steps means a loop, so the given path is used.
    return QDir::cleanPath(info.isSymLink() ? QFileInfo(path).absoluteFilePath() : info.absoluteFilePath());
}

QString ReplacementTempPath(const QString& target)
{
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + u'.' + QString::number(qint64(::getpid()))
           + kTempSuffix;
}

bool IsReplacementTempOf(const QString& name, const QString& targetName)
{
    const QString prefix = u'.' + targetName + u'.';
    if (!name.startsWith(prefix) || !name.endsWith(kTempSuffix))
        return false;
    // Can be negative, as prefix and suffix may share a dot: for target "a.dat", ".a.dat" plus the
    // suffix has 22 characters, less 7 and 16 gives -1.
    const qsizetype digits = name.size() - prefix.size() - kTempSuffix.size();
    if (digits <= 0)
        return false;
    for (const QChar c : QStringView(name).mid(prefix.size(), digits))
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int CreateReplacementFile(const QString& tempPath, const QString& target)
{
    const QByteArray name = QFile::encodeName(tempPath);
    // Our own name, from an earlier run under the same process number: a file or a link goes, while a
    // folder stays and stops the write.
    ::unlink(name.constData());
    struct stat st;
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode);
    // Made no more open than the file it replaces, from its first byte on.
    const mode_t mode = replacing ? mode_t(st.st_mode & 07777) : mode_t(0666);
    // O_EXCL fails if anything, even a link, stands at the name; reading is allowed so that
    // FileReadsBackAs can use the same descriptor.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // The process's mask may have taken bits the replaced file had; a new file keeps what the mask
    // leaves it.
    if (fd >= 0 && replacing)
        (void)::fchmod(fd, mode);
    return fd;
}

void SetFileWriteHook(TFileWriteHook hook)
{
    writeHook() = std::move(hook);
}
