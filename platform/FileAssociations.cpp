/*
 * Registers the program with a freedesktop desktop as the opener of its project files. The desktop
 * entry and the MIME package are built as texts, written below the data folder and, if the caller
 * wants it, followed by the tool that refreshes the database of each file that changed. Both texts
 * take the type from ProjectMimeType(), the link between file patterns and program.
 */
#include "platform/FileAssociations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "model/RecordFile.h"

namespace {
const QString kDesktopFile = QStringLiteral("pellorin.desktop");
const QString kMimeFile = QStringLiteral("pellorin.xml");

// The program as the first word of an Exec line: quoted, with the characters the desktop entry
// format reserves inside quotes escaped, then every backslash doubled for the string value.
QString execProgram(const QString& programPath)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        // A single percent sign would start a field code such as %f.
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // Must follow the loop, so that the escapes are doubled too: a dollar sign in the path ends up
    // behind two backslashes, and a backslash becomes four.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return quoted;
}

// Only Changed calls for a refresh, and only Failed makes the registration fail.
enum class Written { Unchanged, Changed, Failed };

// Rewrites the file only when its text differs, so an unchanged start costs the desktop nothing.
Written writeWhole(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QFile current(path);
    // A file that is missing or unreadable counts as different and goes on to be written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
        return Written::Unchanged;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Written::Failed;
    return ReplaceFileContents(path, bytes) ? Written::Changed : Written::Failed;
}

void runTool(const QString& tool, const QString& folder)
{
    // A desktop without the tool is left unrefreshed. The tool runs detached, so start-up neither
    // waits for it nor learns its result.
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        QProcess::startDetached(program, {folder});
}
}  // namespace

QString ProjectMimeType()
{
    return QStringLiteral("application/x-zaphor-document");
}

QString DesktopEntryText(const QString& programPath)
{
    // A line break would end the Exec value early; the empty text makes the registration return
    // false.
    if (programPath.contains(u'\n') || programPath.contains(u'\r'))
        return {};
    const QString exec = execProgram(programPath);
    // Both values go into one arg() call, so a "%2" within the program path is not taken for a
    // place marker. %f has no digit and stays for the desktop to fill in.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Pellorin\n"
                          "Exec=%1 %f\n"
                          "MimeType=%2;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n"
                          "Actions=PreView;Synchronize;\n"
                          "\n"
                          "[Desktop Action PreView]\n"
                          "Name=Pre View\n"
                          "Exec=%1 %f P\n"
                          "\n"
                          "[Desktop Action Synchronize]\n"
                          "Name=Synchronize\n"
                          "Exec=%1 %f S\n")
        .arg(exec, ProjectMimeType());
}

QString MimePackageText()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Pellorin project</comment>\n"
                          "    <glob pattern=\"*.avl\"/>\n"
                          "    <glob pattern=\"*.mvq\"/>\n"
                          "    <glob pattern=\"*.avw\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(ProjectMimeType());
}

bool RegisterFileAssociations(const QString& programPath, const QString& dataHome, TDesktopRefresh refresh)
{
    const QString home =
        dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataHome;
    const QString entry = DesktopEntryText(programPath);
    if (home.isEmpty() || entry.isEmpty())
        return false;
    const QString applications = home + QStringLiteral("/applications");
    const QString mime = home + QStringLiteral("/mime");
    // Both files are tried even if the first fails, and both are written before a tool starts.
    const Written package = writeWhole(mime + QStringLiteral("/packages/") + kMimeFile, MimePackageText());
    const Written desktop = writeWhole(applications + u'/' + kDesktopFile, entry);
    // This tool takes the folder above "packages", not the package file.
    if (refresh == TDesktopRefresh::Run && package == Written::Changed)
        runTool(QStringLiteral("update-mime-database"), mime);
    if (refresh == TDesktopRefresh::Run && desktop == Written::Changed)
        runTool(QStringLiteral("update-desktop-database"), applications);
    return package != Written::Failed && desktop != Written::Failed;
}
