/*
 * Sorts a request into one of three routes: an address goes to the desktop's URL handler, a file
 * with parameters starts as a detached program, and a file without them opens as a local-file URL.
 * The folder and the existence test play no part for addresses.
 */
#include "platform/ShellLaunch.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {
// "https://…", "mailto:…": an address, not a file name.
bool isAddress(const QString& text)
{
    // At least two characters must precede the colon, so "C:/a.txt" is not taken for an address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:(?!\\\\)"));
    return scheme.match(text).hasMatch() && !QFileInfo(text).isAbsolute();
}
}  // namespace

int ShellExecuteOpen(const QString& file, const QString& parameters, const QString& folder)
{
    if (file.isEmpty())
        return kShellFileNotFound;
    if (isAddress(file))
        return QDesktopServices::openUrl(QUrl(file)) ? kShellOpened : kShellNoAssociation;

    const QString path = QFileInfo(file).isAbsolute() || folder.isEmpty() ? file : QDir(folder).filePath(file);
    if (!QFileInfo::exists(path))
        return kShellFileNotFound;
    if (!parameters.isEmpty())
        return QProcess::startDetached(path, QProcess::splitCommand(parameters), folder) ? kShellOpened
                                                                                         : kShellNoAssociation;
    // A relative path would make a relative URL, hence the absolute form.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) ? kShellOpened
                                                                                             : kShellNoAssociation;
}
