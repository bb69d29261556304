#include "shell/ZpProjectArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "model/FileWrite.h"
#include "model/RecordFileNames.h"
#include "model/TextCodec.h"
#include "model/WModeCh.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/UserTempFolder.h"

QString WorkingRootPath()
{
    const QString temp = UserTempFolder();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("/Pellorin");
}

void EmptyWorkingFolder(const QString& root)
{
    if (root.isEmpty())
        return;
    // A link planted in place of the root would have its target emptied: only the link goes.
    if (QFileInfo(root).isSymLink())
        QFile::remove(root);
    QDir dir(root);
    if (dir.exists()) {
        // Links are left alone: only folders this program made are emptied.
        const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo& sub : subs) {
            if (sub.fileName().startsWith(u'.'))
                continue;
            const QString path = sub.absoluteFilePath();
            if (dir.rmdir(path))
                continue;
            const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QFileInfo& file : files)
                QFile::remove(file.absoluteFilePath());
            dir.rmdir(path);
        }
        QDir().rmdir(root);
    }
    MakePrivateFolder(root);
}

QString ChangeFileExt(const QString& path, const QString& ext)
{
    const QString current = LowerFileExt(path);
    return path.left(path.size() - current.size()) + ext;
}

namespace {

QString entryWithExt(const QList<TZipEntry>& entries, const QString& ext)
{
    for (const TZipEntry& e : entries)
        if (LowerFileExt(e.Name) == ext)
            return e.Name;
    return QString();
}

// The working folder's own files, by the names the project gives: header, notes, record files.
QStringList projectFileNames(const TNetwork& net)
{
    QStringList names{QFileInfo(net.FHeaderFileName).fileName(), QFileInfo(net.FNotesFileName).fileName()};
    names << net.RecordFileNames();
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}
}  // namespace

QString MakeProjectFolder(const QString& root)
{
    if (root.isEmpty())
        return QString();
    const double dayFraction = QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
    // The same name in every language: no decimal comma, no digits of another script.
    const QString base = root + QStringLiteral("/Pellorin-") + QString::number(dayFraction, 'g', 15);
    // Two projects opened within the same millisecond still get folders of their own.
    for (int n = 1; n < 1000; ++n) {
        const QString folder = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        if (QDir().mkdir(folder)) {
            // A folder of an earlier project may have had this name: what was written there is gone.
            ForgetWrittenFiles(folder);
            return folder;
        }
        if (!QFileInfo::exists(folder))
            return QString();
    }
    return QString();
}

namespace {
// The record file names a header of an earlier format gives, at the lines the upgrade reads them. A
// "3.10" header's names are checked where the open takes them, after mending (OpenProjectFiles).
QStringList olderHeaderNames(const QString& headerPath)
{
    QFile f(headerPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};  // the version check refuses it
    // What the file holds: a read of the unpack's limit would ask for that much memory first.
    QString text = FromWin1252(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n');
    const auto line = [&lines](qsizetype n) { return n < lines.size() ? lines.at(n) : QString(); };
    // Lines 5 to 14: the ten record files every format names.
    QStringList names = lines.mid(4, 10);
    // After the messages and location texts: the dial-in line, then (newer formats) the group and
    // area counts and files and the two mode files. A count that does not read stops the reading
    // there, as it stops the upgrade.
    int32_t m = 0;
    if (!TryStrToInt32(line(18), m) || m < 0 || m > lines.size())
        return names;
    int32_t k = 0;
    if (!TryStrToInt32(line(19 + m), k) || k < 0 || k > lines.size())
        return names;
    const qsizetype tail = 20 + m + k;
    for (const qsizetype n : {tail + 2, tail + 4, tail + 5, tail + 6})
        names << line(n);
    return names;
}
}  // namespace

QString UnheldNameText(const QString& name)
{
    QStringList points;
    for (const QChar c : name)
        if (StorableText(QString(c)) != QString(c))
            points << QStringLiteral("U+") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    points.removeDuplicates();
    return QStringLiteral("The record file name \"") + StorableText(name)
           + QStringLiteral("\" holds a control character (") + points.join(QStringLiteral(", "))
           + QStringLiteral("), which the project's header cannot keep.");
}

TZipResult UnpackProjectFile(const QString& path, const QString& folder, TUnpackedProject& out)
{
    out = TUnpackedProject{folder, QString(), QString(), QString()};
    QList<TZipEntry> entries;
    const TZipResult result = ExtractZip(path, folder, &entries);
    if (result != TZipResult::Ok)
        return result;
    const QString header = entryWithExt(entries, QStringLiteral(".qzp"));
    const QString notes = entryWithExt(entries, QStringLiteral(".txt"));
    if (!header.isEmpty())
        out.HeaderPath = folder + u'/' + header;
    if (!notes.isEmpty())
        out.NotesPath = folder + u'/' + notes;
    const TRecordNameCheck names = out.HeaderPath.isEmpty() || TNetwork::CheckProjectVersion(out.HeaderPath) == 0
                                       ? TRecordNameCheck()
                                       : CheckRecordFileNames(olderHeaderNames(out.HeaderPath));
    if (names.Fault != TRecordNameFault::None) {
        if (names.Fault == TRecordNameFault::Unheld)
            out.UnheldName = names.Name;
        for (const TZipEntry& e : entries)
            QFile::remove(folder + u'/' + e.Name);
        out.HeaderPath.clear();
        out.NotesPath.clear();
        return TZipResult::UnsafeName;
    }
    return TZipResult::Ok;
}

TZipResult PackProjectFiles(const TNetwork& net, const QString& archive)
{
    QList<TZipSource> files;
    for (const QString& name : projectFileNames(net)) {
        const QString path = net.GetFolder() + name;
        files.append({name, path, WrittenFileDigest(path)});
    }
    return WriteZip(archive, files);
}

bool SaveProjectFiles(TNetwork& net, bool lite, bool quickLoad)
{
    // The header would name a file otherwise than it is packed: the project saved would not open
    // again as it was.
    if (CheckRecordFileNames(net.RecordFileNames()).Fault != TRecordNameFault::None)
        return false;
    net.TouchAllNodes();
    net.WriteHeaderFile(lite ? 1 : 0);
    // A record that never reached its file must not be packed as if it had. A file that could not
    // be written still holds its older content while the tables hold the changes: nothing is closed
    // and read back from the files then, so that the next save writes them all again.
    if (!net.SaveTables())
        return false;
    net.CloseProject();
    const QString archive = net.GetProjectFileName();
    const bool packed = PackProjectFiles(net, archive) == TZipResult::Ok;
    const QString header = net.FHeaderFileName;
    const QString notes = net.FNotesFileName;
    net.OpenProjectFiles(header, archive, notes, quickLoad);
    return packed;
}

