// The project archive layer: plain names only, sizes checked before anything is written, a failed
// unpack leaves nothing, and a write replaces the old archive only when complete.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ZipArchive.h"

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

}  // namespace
