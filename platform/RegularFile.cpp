#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {
TFileRead classify(const struct stat& st, qint64 maxBytes)
{
    if (!S_ISREG(st.st_mode))
        return TFileRead::NotRegular;
    return st.st_size > maxBytes ? TFileRead::TooLarge : TFileRead::Read;
}
}  // namespace

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& data)
{
    data.clear();
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR || native.isEmpty() ? TFileRead::Missing : TFileRead::Failed;
    if (const TFileRead kind = classify(st, maxBytes); kind != TFileRead::Read)
        return kind;
    // Not blocking, in case the name was swapped for a pipe since it was looked at; what was
    // opened is looked at again.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TFileRead::Missing : TFileRead::Failed;
    TFileRead result = ::fstat(fd, &st) == 0 ? classify(st, maxBytes) : TFileRead::Failed;
    if (result == TFileRead::Read) {
        // One more byte than allowed, so that a file grown since it was looked at shows.
        data.resize(qsizetype(maxBytes) + 1);
        qsizetype done = 0;
        for (;;) {
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n > 0 && (done += n) < data.size())
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                result = TFileRead::Failed;
            break;
        }
        if (done > maxBytes)
            result = TFileRead::TooLarge;
        data.resize(result == TFileRead::Read ? done : 0);
    }
    ::close(fd);
    return result;
}
