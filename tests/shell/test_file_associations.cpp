// The desktop's file associations: what the entry and the MIME package say, how the program's
// path is quoted, and that a folder or a disk that cannot take them only makes the call answer false.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/FileAssociations.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/DiskFull.h"

namespace {

// Registers the program into a temporary data folder, then reads back the desktop entry under
// applications and the MIME package under mime/packages. The quoting cases leave the disk out and
// look at the text from DesktopEntryText alone. The failure cases check the call's answer and,
// where an entry was already there, that its text survived.
TEST(FileAssociations, EntryOpensPreviewsAndSynchronizesTheThreeProjectTypes)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(RegisterFileAssociations("/opt/pellorin/pellorin", home.path(), TDesktopRefresh::Skip));
    const QString entry = ReadTextFile(home.filePath("applications/pellorin.desktop"));
    EXPECT_TRUE(entry.contains("Exec=\"/opt/pellorin/pellorin\" %f\n"));
    EXPECT_TRUE(entry.contains("[Desktop Action PreView]\nName=Pre View\nExec=\"/opt/pellorin/pellorin\" %f P\n"));
    EXPECT_TRUE(entry.contains("[Desktop Action Synchronize]\nName=Synchronize\nExec=\"/opt/pellorin/pellorin\" %f S\n"));
    EXPECT_TRUE(entry.contains("MimeType=" + ProjectMimeType() + ";\n"));
    const QString package = ReadTextFile(home.filePath("mime/packages/pellorin.xml"));
    for (const char* glob : {"*.avl", "*.avw", "*.mvq"})
        EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"%1\"/>").arg(glob))) << glob;
    EXPECT_FALSE(package.contains("*.yrv"));
    EXPECT_FALSE(package.contains("*.drq"));
}

TEST(FileAssociations, ProgramPathIsQuotedForTheDesktop)
{
    // Two escapings stack in the Exec line: inside the quoted argument a quote, dollar or
    // backslash gets a backslash before it, then the entry's string value doubles each backslash.
    // One backslash in the path thus becomes two, then four. A percent sign is doubled instead,
    // since a single one would start a field code such as %f.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/My Tools/pellorin", "Exec=\"/opt/My Tools/pellorin\" %f\n"},
        {"/opt/a\"b/pellorin", "Exec=\"/opt/a\\\\\"b/pellorin\" %f\n"},
        {"/opt/$HOME/pellorin", "Exec=\"/opt/\\\\$HOME/pellorin\" %f\n"},
        {"/opt/back\\slash/pellorin", "Exec=\"/opt/back\\\\\\\\slash/pellorin\" %f\n"},
        {"/opt/100%/pellorin", "Exec=\"/opt/100%%/pellorin\" %f\n"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(DesktopEntryText(c.path).contains(c.exec)) << c.path << "\n" << DesktopEntryText(c.path).toStdString();
    EXPECT_TRUE(DesktopEntryText("/opt/two\nlines").isEmpty());
}

TEST(FileAssociations, AFolderThatCannotBeWrittenIsReportedNotFatal)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile blocker(home.filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(RegisterFileAssociations("/opt/pellorin/pellorin", home.filePath("data"), TDesktopRefresh::Skip));
    // Nothing blocks this folder; the line break in the program path is what makes the call fail.
    EXPECT_FALSE(RegisterFileAssociations("/opt/two\nlines", home.filePath("other"), TDesktopRefresh::Skip));
}

// A disk that cannot take the new entry, wholly or silently, leaves the one there whole.
TEST(FileAssociations, ADiskThatCannotTakeTheEntryLeavesTheOldOneWhole)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "bytes lost silently" : "a full disk");
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(RegisterFileAssociations("/opt/pellorin/pellorin", home.path(), TDesktopRefresh::Skip));
        const QString entry = ReadTextFile(home.filePath("applications/pellorin.desktop"));
        // Set up only after the first registration and the reading of its entry, so just the
        // second write meets the failure. The other program path makes a replaced entry differ
        // from the old text.
        TDiskFull full("pellorin.desktop", 16, silent);
        EXPECT_FALSE(RegisterFileAssociations("/opt/other/pellorin", home.path(), TDesktopRefresh::Skip));
        EXPECT_EQ(ReadTextFile(home.filePath("applications/pellorin.desktop")), entry);
        // Hidden files are listed too, so a temporary file left beside the entry also fails the
        // check.
        EXPECT_EQ(QDir(home.filePath("applications")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"pellorin.desktop"});
    }
}

}  // namespace
