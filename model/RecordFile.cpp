#include "model/RecordFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QFileInfo>

#include "model/FileWrite.h"

void AskForLargePages(void* data, qint64 size)
{
    constexpr quintptr kLargePage = quintptr(2) << 20;
    if (!data || size < qint64(2 * kLargePage))
        return;
    // Whole large pages inside the array only: the advice is given by whole pages.
    const quintptr from = (quintptr(data) + kLargePage - 1) & ~(kLargePage - 1);
    const quintptr to = (quintptr(data) + quintptr(size)) & ~(kLargePage - 1);
    if (to > from)
        (void)::madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_HUGEPAGE);
}

bool TRecordFile::Create(const QString& path, int recordSize, bool mirror)
{
    Close();
    m_path = path;
    m_recordSize = recordSize;
    m_file.setFileName(path);
    m_mirrored = mirror;
    DropWrittenFile(path);
    return m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool TRecordFile::Open(const QString& path, int recordSize, bool mirror)
{
    Close();
    m_path = path;
    m_recordSize = recordSize;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    // Only a plain file is copied: a device may never end.
    m_mirrored = mirror && QFileInfo(path).isFile();
    if (m_mirrored) {
        // Noted again at the close, from the copy every write keeps in step.
        DropWrittenFile(path);
        // Read into memory asked for in large pages: the copy of a file of some megabytes is made
        // anew at each open, and faulting it in one small page at a time costs more than the read.
        const qint64 size = m_file.size();
        m_mirror = QByteArray(size, Qt::Uninitialized);
        AskForLargePages(m_mirror.data(), size);
        if (size > 0 && m_file.read(m_mirror.data(), size) != size) {
            Close();
            return false;
        }
    }
    return true;
}

void TRecordFile::Close()
{
    // What the file holds is the copy: whoever packs it can tell whether the disk kept every write.
    if (m_file.isOpen() && m_mirrored)
        NoteWrittenFile(m_path, DigestOf(m_mirror.constData(), m_mirror.size()));
    if (m_file.isOpen())
        m_file.close();
    m_mirror.clear();
    m_mirrored = false;
}

qint64 TRecordFile::Count() const
{
    if (!m_file.isOpen() || m_recordSize <= 0)
        return 0;
    return (m_mirrored ? m_mirror.size() : m_file.size()) / m_recordSize;
}

qint64 TRecordFile::TrailingBytes() const
{
    if (!m_file.isOpen() || m_recordSize <= 0)
        return 0;
    return (m_mirrored ? m_mirror.size() : m_file.size()) % m_recordSize;
}

bool TRecordFile::Read(qint64 n, void* buffer)
{
    if (n < 0 || n >= Count())
        return false;
    if (m_mirrored) {
        std::memcpy(buffer, m_mirror.constData() + n * m_recordSize, size_t(m_recordSize));
        return true;
    }
    return m_file.seek(n * m_recordSize) && m_file.read(static_cast<char*>(buffer), m_recordSize) == m_recordSize;
}

const char* TRecordFile::InPlace(qint64 n) const
{
    return m_mirrored && n >= 0 && n < Count() ? m_mirror.constData() + n * m_recordSize : nullptr;
}

bool TRecordFile::ReadPart(qint64 n, int offset, int size, void* buffer)
{
    if (n < 0 || n >= Count() || offset < 0 || size < 0 || offset + size > m_recordSize)
        return false;
    const qint64 at = n * m_recordSize + offset;
    if (m_mirrored) {
        std::memcpy(buffer, m_mirror.constData() + at, size_t(size));
        return true;
    }
    return m_file.seek(at) && m_file.read(static_cast<char*>(buffer), size) == size;
}

namespace {
quint64 g_recordChanges = 0;
quint64 g_writeFailures = 0;
}  // namespace

quint64 RecordChangeCount()
{
    return g_recordChanges;
}

void NoteRecordChange()
{
    ++g_recordChanges;
}

quint64 RecordWriteFailureCount()
{
    return g_writeFailures;
}

void NoteRecordWriteFailure()
{
    ++g_writeFailures;
}

bool TRecordFile::Write(qint64 n, const void* buffer)
{
    if (!m_file.isOpen() || n < 0) {
        NoteRecordWriteFailure();
        return false;
    }
    if (!m_mirrored)
        DropWrittenFile(m_path);
    const qint64 at = n * m_recordSize;
    if (WriteFileAt(m_file.handle(), m_path, at, static_cast<const char*>(buffer), m_recordSize)) {
        if (m_mirrored) {
            // Only what reached the file enters the copy, so both hold the same records.
            const qint64 end = at + m_recordSize;
            if (m_mirror.size() < end)
                m_mirror.resize(end);
            std::memcpy(m_mirror.data() + at, buffer, size_t(m_recordSize));
        }
        NoteRecordChange();
        return true;
    }
    NoteRecordWriteFailure();
    if (m_mirrored)
        TakeBackPart(at);
    return false;
}

void TRecordFile::TakeBackPart(qint64 at)
{
    // The bytes of the records there were go back over what part of the refused record reached
    // the file, and what it added goes again. Either may fail too: the table's write error then
    // has its save write the file whole.
    if (at < m_mirror.size())
        WriteFileAt(m_file.handle(), m_path, at, m_mirror.constData() + at,
                    qMin(qint64(m_recordSize), m_mirror.size() - at));
    if (m_file.size() > m_mirror.size())
        m_file.resize(m_mirror.size());
}

bool TRecordFile::ReadRecords(qint64 records, void* buffer)
{
    if (records < 0 || records > Count())
        return false;
    const qint64 bytes = records * m_recordSize;
    if (m_mirrored) {
        std::memcpy(buffer, m_mirror.constData(), size_t(bytes));
        return true;
    }
    return m_file.seek(0) && m_file.read(static_cast<char*>(buffer), bytes) == bytes;
}

bool TRecordFile::Truncate(qint64 records)
{
    if (!m_file.isOpen() || records < 0)
        return false;
    const qint64 bytes = records * m_recordSize;
    if (m_mirrored && m_mirror.size() > bytes)
        m_mirror.truncate(bytes);
    // The file's own size, not the copy's: a write cut short may leave bytes only the file holds.
    if (m_file.size() <= bytes)
        return true;
    if (!m_mirrored)
        DropWrittenFile(m_path);
    if (!m_file.resize(bytes)) {
        NoteRecordWriteFailure();
        return false;
    }
    return true;
}

bool TRecordFile::Rewrite()
{
    if (!m_file.isOpen() || !m_mirrored || !ReplaceFileContents(m_path, m_mirror))
        return false;
    // The name now stands for the new file: ours goes on in it, with the records as they are.
    m_file.close();
    return m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered);
}

namespace {
// The file beside `path` that `fill` writes through its handle, renamed over the target when `fill`
// succeeded; false, and the old file as it was, otherwise. The target, or "" when it may not be
// replaced, goes to `fill` for the write hook.
bool ReplaceThroughTemp(const QString& path, const std::function<bool(int fd, const QString& target)>& fill,
                        QString* replaced = nullptr)
{
    const QString target = ReplacementTarget(path);
    const QFileInfo existing(target);
    // A file the user made read-only, or a folder, is not replaced.
    if (existing.exists() && (existing.isDir() || !existing.isWritable()))
        return false;
    const QString temp = ReplacementTempPath(target);
    TFileHandle out(CreateReplacementFile(temp, target));
    if (out.get() < 0)
        return false;
    const bool written = fill(out.get(), target) && out.close();
    if (!written || ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(QFile::encodeName(temp).constData());
        return false;
    }
    if (replaced)
        *replaced = target;
    return true;
}

// The bytes from the file's start: at once, or in pieces with `between` asked after each whether
// to go on.
bool WritePieces(int fd, const QString& path, const char* data, qint64 size, const std::function<bool()>& between)
{
    if (!between)
        return WriteFileAt(fd, path, 0, data, size);
    constexpr qint64 kPiece = qint64(4) << 20;
    for (qint64 at = 0; at < size; at += kPiece)
        if (!WriteFileAt(fd, path, at, data + at, std::min(kPiece, size - at)) || !between())
            return false;
    return true;
}

bool ReplaceWholeFile(const QString& path, const char* data, qint64 size, bool durable,
                      const std::function<bool()>& between = {})
{
    QString target;
    // Every byte must be on the disk, and read back as written, before the old file goes: a disk that
    // fills up reports it at one of these steps, and the old file then stays as it was.
    const bool replaced = ReplaceThroughTemp(
        path,
        [&](int fd, const QString& to) {
            return WritePieces(fd, to, data, size, between)
                   && (!durable || (::fsync(fd) == 0 && FileReadsBackAs(fd, data, size)));
        },
        &target);
    if (!replaced)
        return false;
    if (durable)
        NoteWrittenFile(target, DigestOf(data, size));
    else
        DropWrittenFile(target);
    return true;
}

// The writer's bytes straight into a file handle, at the write hook's word.
class TFileSink : public QIODevice {
public:
    TFileSink(int fd, const QString& target) : m_fd(fd), m_target(target) { open(WriteOnly | Unbuffered); }
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed || !WriteFileAt(m_fd, m_target, m_offset, data, size)) {
            m_failed = true;
            return -1;
        }
        m_offset += size;
        return size;
    }

private:
    int m_fd;
    QString m_target;
    qint64 m_offset = 0;
    bool m_failed = false;
};
}  // namespace

bool ReplaceFileFromWriter(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QString target;
    const bool replaced = ReplaceThroughTemp(
        path,
        [&write](int fd, const QString& to) {
            TFileSink sink(fd, to);
            const bool made = write(sink) && !sink.Failed();
            return made && ::fsync(fd) == 0;
        },
        &target);
    if (replaced)
        DropWrittenFile(target);
    return replaced;
}

bool ReplaceFileContents(const QString& path, const char* data, qint64 size)
{
    return ReplaceWholeFile(path, data, size, true);
}

bool ReplaceScratchFileContents(const QString& path, const QByteArray& data, const std::function<bool()>& between)
{
    return ReplaceWholeFile(path, data.constData(), data.size(), false, between);
}

bool ReplaceFileContents(const QString& path, const QByteArray& data)
{
    return ReplaceFileContents(path, data.constData(), data.size());
}

namespace {
TUpgradeDropWatch* g_dropWatch = nullptr;
}  // namespace

TUpgradeDropWatch::TUpgradeDropWatch() : m_outer(g_dropWatch)
{
    g_dropWatch = this;
}

TUpgradeDropWatch::~TUpgradeDropWatch()
{
    g_dropWatch = m_outer;
}

bool UpgradeRecordFile(const QString& path, int oldSize, int newSize, const RecordConverter& convert)
{
    if (oldSize <= 0 || newSize <= 0)
        return false;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray old = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();

    const qint64 count = old.size() / oldSize;
    QByteArray fresh(count * newSize, '\0');
    for (qint64 i = 0; i < count; ++i)
        convert(old.constData() + i * oldSize, fresh.data() + i * newSize, int(i));
    if (!ReplaceFileContents(path, fresh))
        return false;
    if (const qint64 part = old.size() % oldSize; part != 0 && g_dropWatch)
        g_dropWatch->Note({path, count, part, oldSize});
    return true;
}
