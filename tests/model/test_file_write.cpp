// Whole files written beside the file they replace: a disk that fills up part-way leaves the old
// file as it was, and what was written is noted so that a file the disk did not keep can be told.
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/FileWrite.h"
#include "model/RecordFile.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FileBytes.h"

namespace {

// The process may write no file past `bytes` while the object lives, as a full disk allows no more:
// the kernel refuses the write (EFBIG) wherever it is made, also inside a library's own buffering.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldSignal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    sighandler_t m_oldSignal{};
};

QByteArray Pattern(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('A' + i % 23);
    return bytes;
}

TEST(FileWrite, TheChecksumIsTheZipOne)
{
    const QByteArray digits("123456789");
    EXPECT_EQ(Crc32(digits.constData(), digits.size()), 0xCBF43926u);
    const QByteArray fox("The quick brown fox jumps over the lazy dog");
    EXPECT_EQ(Crc32(fox.constData(), fox.size()), 0x414FA339u);
    // Taken in pieces of any length, it comes to the same.
    const QByteArray long_ = Pattern(10007);
    const quint32 whole = Crc32(long_.constData(), long_.size());
    quint32 pieces = 0;
    for (qint64 at = 0, step = 1; at < long_.size(); at += step, step = step * 3 % 997 + 1)
        pieces = Crc32(long_.constData() + at, qMin(step, long_.size() - at), pieces);
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(DigestOf(long_.constData(), long_.size()), (TFileDigest{10007, whole}));
}

// The sizes a save writes whole: a header, a table that fits the 16 KB a library would buffer, one
// just past it, and a large one.
TEST(FileWrite, ADiskThatFillsUpLeavesTheReplacedFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SiDevice.qdb");
    const QByteArray old("the old table");
    for (const qint64 size : {700, 16384, 16385, 200000}) {
        SCOPED_TRACE(size);
        WriteBytes(path, old);
        const QByteArray fresh = Pattern(size);
        {
            const TFileSizeLimit full(512);
            EXPECT_FALSE(ReplaceFileContents(path, fresh));
        }
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"SiDevice.qdb"});

        // With room again the same write goes through, and is noted as written.
        ASSERT_TRUE(ReplaceFileContents(path, fresh));
        EXPECT_EQ(ReadBytes(path), fresh);
        EXPECT_EQ(WrittenFileDigest(path), DigestOf(fresh.constData(), fresh.size()));
    }
}

TEST(FileWrite, AWriteTheDiskDidNotKeepIsCaughtAndWhatWasWrittenIsNoted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Site.qzp");
    WriteBytes(path, "the old header");
    const QByteArray fresh = Pattern(3000);
    {
        // Every write reports success, yet what lies past byte 1000 never reached the disk.
        const TDiskFull lying("Site.qzp", 1000, true);
        EXPECT_FALSE(ReplaceFileContents(path, fresh));
    }
    EXPECT_EQ(ReadBytes(path), "the old header");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Site.qzp"});

    ASSERT_TRUE(ReplaceFileContents(path, fresh));
    EXPECT_EQ(WrittenFileDigest(path), DigestOf(fresh.constData(), fresh.size()));
    // A record file written in part since is no longer held to the note.
    TRecordFile records;
    ASSERT_TRUE(records.Open(path, 100, false));
    ASSERT_TRUE(records.Write(0, fresh.constData() + 100));
    records.Close();
    EXPECT_EQ(WrittenFileDigest(path), std::nullopt);
    // One kept in step with a copy is noted from the copy as it closes.
    ASSERT_TRUE(records.Open(path, 100));
    ASSERT_TRUE(records.Write(30, fresh.constData()));
    records.Close();
    const QByteArray now = ReadBytes(path);
    EXPECT_EQ(now.size(), 3100);
    EXPECT_EQ(WrittenFileDigest(path), DigestOf(now.constData(), now.size()));
}

// A file made by a writer as it goes: its bytes in order whatever the pieces, in place only when
// the writer succeeded and the disk took them all; otherwise the old file stays and nothing beside it.
TEST(FileWrite, AFileMadeAsItGoesReplacesTheOldOneOnlyWhenWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Site.pn9");
    const QByteArray old("the old export");
    const QByteArray fresh = Pattern(300000);
    const auto inPieces = [&fresh](QIODevice& out) {
        for (qint64 at = 0, step = 1; at < fresh.size(); at += step, step = step * 7 % 70001 + 1)
            if (out.write(fresh.constData() + at, qMin(step, fresh.size() - at)) < 0)
                return false;
        return true;
    };
    const auto onlyTheFile = [&] {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Site.pn9"});
    };

    WriteBytes(path, old);
    EXPECT_FALSE(ReplaceFileFromWriter(path, [&](QIODevice& out) { return inPieces(out) && false; }));
    EXPECT_EQ(ReadBytes(path), old);
    onlyTheFile();
    {
        // A disk that fills up part-way.
        const TDiskFull full("Site.pn9", 5000);
        EXPECT_FALSE(ReplaceFileFromWriter(path, inPieces));
    }
    EXPECT_EQ(ReadBytes(path), old);
    onlyTheFile();

    ASSERT_TRUE(ReplaceFileFromWriter(path, inPieces));
    EXPECT_EQ(ReadBytes(path), fresh);
    onlyTheFile();
    // The program never reads an export again: it is not held to a note.
    EXPECT_EQ(WrittenFileDigest(path), std::nullopt);
}

}  // namespace
