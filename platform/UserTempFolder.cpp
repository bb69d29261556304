/*
 * Tries three places in turn: the session's runtime folder, taken as it is when it is a directory,
 * then a fixed name holding the user id, then a random name.
 */
#include "platform/UserTempFolder.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

bool MakePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder fails the directory test.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // The mask also covers the set-id and sticky bits, so 01700 is reset too.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString UserTempFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);

    const QString base = QDir::cleanPath(QDir::tempPath());
    const QString own = base + QStringLiteral("/pellorin-%1").arg(::getuid());
    if (MakePrivateFolder(own))
        return own;
    // Someone else holds the usual name: use a fresh private folder for this run instead.
    static QString fallback;
    // Kept between calls so that one run stays with the same folder; a failed attempt is retried
    // on the next call.
    if (fallback.isEmpty()) {
        QByteArray pattern = QFile::encodeName(own + QStringLiteral("-XXXXXX"));
        if (::mkdtemp(pattern.data()))
            fallback = QFile::decodeName(pattern);
    }
    return fallback;
}
