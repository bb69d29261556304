// The project archive layer: plain names only, sizes checked before anything is written, a failed
// unpack leaves nothing, a write replaces the old archive only when complete, and what a write cut
// short leaves is cleared by the next one, never a file the layer did not make.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/RecordFile.h"
#include "platform/ZipArchive.h"
#include "tests/support/DiskFull.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything in `dir`, hidden files too, sorted, as one readable line.
std::string Contents(const QString& dir)
{
    return QDir(dir)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(" | ")
        .toStdString();
}

// Installs a write hook for one scope, so that a failing test leaves none behind.
class WriteHook {
public:
    explicit WriteHook(TZipWriteHook hook) { SetZipWriteHook(std::move(hook)); }
    ~WriteHook() { SetZipWriteHook({}); }
};

TEST(ZipArchive, EntryNamesMustStayInTheFolder)
{
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"SiNode.qdb", true}, {"Notes.txt", true},  {"..x", true},     {"", false},
        {".", false},         {"..", false},        {"../x", false},   {"/etc/x", false},
        {"a/b", false},       {"..\\x", false},     {"C:x.qdb", false}, {"a\nb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainEntryName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

TEST(ZipArchive, WriteThenExtractGivesTheSameFilesInOrder)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    QDir().mkpath(src);
    WriteFile(src + "/B.qdb", QByteArray(100000, '\0') + "tail");
    WriteFile(src + "/A.qzp", "Pellorin\r\n");
    WriteFile(src + "/Empty.qdb", QByteArray());
    const QString archive = dir.filePath("Site.avl");
    ASSERT_EQ(WriteZip(archive, {{"B.qdb", src + "/B.qdb"}, {"A.qzp", src + "/A.qzp"}, {"Empty.qdb", src + "/Empty.qdb"}}),
              TZipResult::Ok);
    EXPECT_FALSE(QFile::exists(ZipTempPath(archive)));
    EXPECT_LT(QFileInfo(archive).size(), 2000);  // the zeros compress

    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    QList<TZipEntry> entries;
    ASSERT_EQ(ExtractZip(archive, out, &entries), TZipResult::Ok);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Name, "B.qdb");
    EXPECT_EQ(entries[1].Name, "A.qzp");
    for (const char* name : {"B.qdb", "A.qzp", "Empty.qdb"})
        EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(src + "/" + name)) << name;

    // A source that is missing fails the write and leaves the old archive.
    const QByteArray before = ReadFile(archive);
    EXPECT_EQ(WriteZip(archive, {{"A.qzp", src + "/A.qzp"}, {"Gone.qdb", src + "/Gone.qdb"}}),
              TZipResult::WriteFailed);
    EXPECT_EQ(ReadFile(archive), before);
    EXPECT_FALSE(QFile::exists(ZipTempPath(archive)));
    // So does a name with a folder part.
    EXPECT_EQ(WriteZip(archive, {{"../A.qzp", src + "/A.qzp"}}), TZipResult::UnsafeName);
    EXPECT_EQ(ReadFile(archive), before);
}

TEST(ZipArchive, DamagedArchivesLeaveTheFolderEmpty)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("A.qdb"), QByteArray(50000, 'a'));
    WriteFile(dir.filePath("B.qdb"), QByteArray(50000, 'b'));
    const QString archive = dir.filePath("Site.avl");
    ASSERT_EQ(WriteZip(archive, {{"A.qdb", dir.filePath("A.qdb")}, {"B.qdb", dir.filePath("B.qdb")}}), TZipResult::Ok);
    QByteArray bytes = ReadFile(archive);

    // The second entry's data corrupted: the first, already unpacked, is removed again.
    QByteArray corrupt = bytes;
    const qsizetype second = corrupt.indexOf("B.qdb");  // its local header's name
    corrupt[second + 20] = char(corrupt[second + 20] ^ 0x5a);
    const QString damaged = dir.filePath("Damaged.avl");
    WriteFile(damaged, corrupt);
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    EXPECT_NE(ExtractZip(damaged, out), TZipResult::Ok);
    EXPECT_TRUE(QDir(out).isEmpty());

    WriteFile(damaged, bytes.left(bytes.size() - 30));
    EXPECT_EQ(ExtractZip(damaged, out), TZipResult::NotAnArchive);
    WriteFile(damaged, "not a zip at all");
    EXPECT_EQ(ExtractZip(damaged, out), TZipResult::NotAnArchive);
    EXPECT_EQ(ExtractZip(dir.filePath("Missing.avl"), out), TZipResult::NotAnArchive);
    EXPECT_TRUE(QDir(out).isEmpty());
}

TEST(ZipArchive, AWriteCutShortLeavesOnlyItsOwnTemporaryAndTheNextWriteClearsIt)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    QDir().mkpath(src);
    WriteFile(src + "/A.qdb", QByteArray(300000, 'a'));
    WriteFile(src + "/B.qdb", QByteArray(5000, 'b'));
    const QList<TZipSource> files{{"A.qdb", src + "/A.qdb"}, {"B.qdb", src + "/B.qdb"}};
    const QString archive = dir.filePath("Site.avl");
    ASSERT_EQ(WriteZip(archive, files), TZipResult::Ok);
    const QByteArray before = ReadFile(archive);
    const std::string tempName = QFileInfo(ZipTempPath(archive)).fileName().toStdString();
    EXPECT_EQ(tempName, ".Site.avl." + std::to_string(::getpid()) + ".pellorin-saving");

    // Killed after the first block: the old archive is whole and the save's own temporary, partly
    // written, is the only file it made. While it wrote, nothing else appeared either.
    std::string seen;
    {
        WriteHook stop([&](quint64 written) {
            seen = Contents(dir.path());
            return written == 0;
        });
        EXPECT_EQ(WriteZip(archive, files), TZipResult::WriteFailed);
    }
    EXPECT_EQ(seen, tempName + " | Site.avl | src");
    EXPECT_EQ(ReadFile(archive), before);
    EXPECT_EQ(Contents(dir.path()), tempName + " | Site.avl | src");
    EXPECT_GT(QFileInfo(ZipTempPath(archive)).size(), 0);

    // One of an earlier run too; the next write clears both and makes only its own temporary.
    WriteFile(dir.filePath(".Site.avl.1.pellorin-saving"), before.left(100));
    seen.clear();
    {
        WriteHook watch([&](quint64) {
            if (seen.empty())
                seen = Contents(dir.path());
            return true;
        });
        ASSERT_EQ(WriteZip(archive, files), TZipResult::Ok);
    }
    EXPECT_EQ(seen, tempName + " | Site.avl | src");
    EXPECT_EQ(Contents(dir.path()), "Site.avl | src");
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    ASSERT_EQ(ExtractZip(archive, out), TZipResult::Ok);
    EXPECT_EQ(ReadFile(out + "/A.qdb"), ReadFile(src + "/A.qdb"));
}

TEST(ZipArchive, OnlyTheArchivesOwnTemporariesAreRemoved)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("Site.avl");
    WriteFile(archive, "the project");
    const struct {
        QString name;
        bool ours;
    } cases[] = {
        {QFileInfo(ZipTempPath(archive)).fileName(), true},
        {".Site.avl.1.pellorin-saving", true},
        {".Site.avl.4194304.pellorin-saving", true},
        {"Site.avl.saving", false},                // a name earlier saves deleted blindly
        {"Site.avl.saving.Ab12Cd", false},         // and libzip's own temporary for it
        {"Site.avl.12.pellorin-saving", false},    // not hidden
        {".Site.avl..pellorin-saving", false},     // no process
        {".Site.avl.12a.pellorin-saving", false},  // not a process number
        {".Site.avl.12.pellorin-saving~", false},
        {".site.avl.12.pellorin-saving", false},
        {".Other.avl.12.pellorin-saving", false},
        {".Site.avl.5.12.pellorin-saving", false},  // the project "Site.avl.5"
        {".Site.avl.12.pellorin-saving.bak", false},
    };
    for (const auto& c : cases)
        WriteFile(dir.filePath(c.name), "x");
    // A folder is never ours; a link is removed without its target.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(".Site.avl.13.pellorin-saving/inside")));
    WriteFile(dir.filePath("target"), "kept");
    ASSERT_TRUE(QFile::link(dir.filePath("target"), dir.filePath(".Site.avl.14.pellorin-saving")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath(".Site.avl.15.pellorin-saving")));

    RemoveZipTemporaries(archive);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.ours) << c.name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(".Site.avl.13.pellorin-saving/inside")));
    EXPECT_FALSE(QFileInfo(dir.filePath(".Site.avl.14.pellorin-saving")).isSymLink());
    EXPECT_FALSE(QFileInfo(dir.filePath(".Site.avl.15.pellorin-saving")).isSymLink());
    EXPECT_EQ(ReadFile(dir.filePath("target")), "kept");
    EXPECT_EQ(ReadFile(archive), "the project");
}

// Both ways a file is replaced whole: the project archive, and a file written in one piece.
struct TReplacer {
    const char* name;
    std::function<bool(const QString& path, const QString& source)> write;
    std::function<bool(const QString& path)> holdsNew;
};
const TReplacer kReplacers[] = {
    {"archive", [](const QString& path, const QString& source) { return WriteZip(path, {{"A.qdb", source}}) == TZipResult::Ok; },
     [](const QString& path) {
         QList<TZipEntry> entries;
         return ListZipEntries(path, entries) == TZipResult::Ok && entries.size() == 1 && entries[0].Name == "A.qdb";
     }},
    {"whole file", [](const QString& path, const QString& source) { return ReplaceFileContents(path, ReadFile(source)); },
     [](const QString& path) { return ReadFile(path) == "new content"; }},
};

int ModeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(ZipArchive, AReplacedFileKeepsItsPermissionsAndALinkStaysALink)
{
    for (const TReplacer& r : kReplacers) {
        SCOPED_TRACE(r.name);
        QTemporaryDir dir;
        const QString source = dir.filePath("A.qdb");
        WriteFile(source, "new content");
        // 0660 holds a bit that the usual mask of 022 takes from a new file.
        for (const int mode : {0600, 0660, 0604, 0640}) {
            SCOPED_TRACE(QString::number(mode, 8).toStdString());
            const QString path = dir.filePath("Site.avl");
            WriteFile(path, "the project");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
            ASSERT_TRUE(r.write(path, source));
            EXPECT_TRUE(r.holdsNew(path));
            EXPECT_EQ(ModeOf(path), mode);
        }
        // A link, and a link to a link, relative or absolute: each stays as it is and the file at the
        // end of them gets the new content; nothing is left beside either.
        const QString real = dir.filePath("real/Site.avl");
        ASSERT_TRUE(QDir().mkpath(dir.filePath("real")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("links")));
        WriteFile(real, "the project");
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
        ASSERT_EQ(::symlink("../real/Site.avl", QFile::encodeName(dir.filePath("links/Relative.avl")).constData()), 0);
        ASSERT_TRUE(QFile::link(dir.filePath("links/Relative.avl"), dir.filePath("links/Chained.avl")));
        for (const char* name : {"Relative.avl", "Chained.avl"}) {
            SCOPED_TRACE(name);
            WriteFile(real, "the project");
            const QString link = dir.filePath("links/") + name;
            ASSERT_TRUE(r.write(link, source));
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_TRUE(r.holdsNew(real));
            EXPECT_EQ(ModeOf(real), 0600);
            EXPECT_EQ(Contents(dir.filePath("links")), "Chained.avl | Relative.avl");
            EXPECT_EQ(Contents(dir.filePath("real")), "Site.avl");
        }
    }
}

TEST(ZipArchive, AnArchiveThatDoesNotReadBackAsMeantLeavesTheOldOne)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("SiDevice.qdb");
    const QString b = dir.filePath("SiNode.qdb");
    WriteFile(b, QByteArray(4000, 'b'));
    const QByteArray meant = QByteArray(20000, 'a') + "end";
    ASSERT_TRUE(ReplaceFileContents(a, meant));
    const QString archive = dir.filePath("Site.avl");
    ASSERT_EQ(WriteZip(archive, {{"SiNode.qdb", b}}), TZipResult::Ok);
    const QByteArray before = ReadFile(archive);
    const std::string beside = Contents(dir.path());

    const struct {
        const char* name;
        QByteArray working;  // what the working file holds when it is packed
        bool lyingDisk;      // the archive's bytes past its first block are lost, though every write succeeds
    } cases[] = {
        // The working file changed after its write, behind the writer's back, or was cut short.
        {"a working file not as written", QByteArray(20000, 'a') + "END", false},
        {"a working file cut short", QByteArray(20000, 'a'), false},
        {"an archive the disk did not keep", meant, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(a, c.working);
        std::optional<TDiskFull> lying;
        if (c.lyingDisk)
            lying.emplace("Site.avl", 200, true);
        EXPECT_EQ(WriteZip(archive, {{"SiNode.qdb", b}, {"SiDevice.qdb", a, WrittenFileDigest(a)}}),
                  TZipResult::WriteFailed);
        EXPECT_EQ(ReadFile(archive), before);
        EXPECT_EQ(Contents(dir.path()), beside);
    }
    // As written, it goes through.
    WriteFile(a, meant);
    ASSERT_EQ(WriteZip(archive, {{"SiNode.qdb", b}, {"SiDevice.qdb", a, WrittenFileDigest(a)}}), TZipResult::Ok);
}

}  // namespace
