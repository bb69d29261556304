// The shared cursor of the file tables and the in-memory tables, on real files.
#include <cstddef>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/ShortString.h"
#include "model/TimeStamp.h"
#include "model/WTable.h"
#include "tests/support/DiskFull.h"

namespace {

#pragma pack(push, 1)
struct RSampleRec {
    uint16_t RecNo;
    uint16_t OwnerKey;
    uint8_t Deleted;
    ShortString<40> Name;
    double Stamp;
    double Value;
};
struct RWideRec {  // the same record after a format change: a wider name and a new field
    uint16_t RecNo;
    uint16_t OwnerKey;
    uint8_t Deleted;
    ShortString<60> Name;
    double Stamp;
    double Value;
    int32_t Extra;
};
struct RNoFlagRec {
    int32_t RecNo;
    uint16_t OwnerKey;
};
#pragma pack(pop)
static_assert(sizeof(RSampleRec) == 62);
static_assert(offsetof(RSampleRec, Stamp) == 46);

class TSample : public TFileTable<RSampleRec> {
public:
    bool CreateFile(const QString& path) { return CreateOwnFile(path); }
    bool OpenFile(const QString& path) { return OpenOwnFile(path); }
    bool AppendRecord(uint16_t owner, const QString& name)
    {
        BeginAppend();
        FRecord.OwnerKey = owner;
        FRecord.Name = name;
        FRecord.Value = 1.5;
        return Post();
    }
    bool GotoRecord(int n) { return GotoRecordAt(n, true); }
    bool FindFirstOfOwner(uint16_t key)
    {
        return ScanFrom(0, true, [key](const RSampleRec& r) { return r.OwnerKey == key; });
    }
    bool FindNextOfOwner(uint16_t key)
    {
        return ScanFrom(FRecNo + 1, true, [key](const RSampleRec& r) { return r.OwnerKey == key; });
    }
    void CloseFile() { CloseOwnFile(); }
};

class TMemSample : public TMemTable<RNoFlagRec> {
public:
    bool CreateFile(const QString& path, int capacity) { return CreateOwnFile(path, capacity); }
    bool OpenFile(const QString& path, int capacity) { return OpenOwnFile(path, capacity); }
    bool AppendRecord(uint16_t owner)
    {
        if (!BeginAppend())
            return false;
        FRecord.OwnerKey = owner;
        Post();
        return true;
    }
    bool GotoRecord(int n) { return GotoRecordAt(n, false); }
};

class RecordTables : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(RecordTables, RecordRoundTripsByteForByte)
{
    TSample t;
    ASSERT_TRUE(t.CreateFile(path("s.qdb")));
    ASSERT_TRUE(t.AppendRecord(7, QChar(0xE9) + QString(49, u'x')));  // 50 characters, a 40-character field
    const QDateTime when(QDate(2016, 3, 2), QTime(18, 0));
    t.FRecord.Stamp = DateTimeToStamp(when);
    t.FRecord.Value = -0.1;
    t.Post();
    t.CloseFile();

    const QByteArray raw = bytesOf(path("s.qdb"));
    ASSERT_EQ(raw.size(), 62);
    EXPECT_EQ(uint8_t(raw[0]), 0);     // RecNo
    EXPECT_EQ(uint8_t(raw[2]), 7);     // OwnerKey
    EXPECT_EQ(uint8_t(raw[4]), 0);     // Deleted
    EXPECT_EQ(uint8_t(raw[5]), 40);    // length byte: the first 40 characters kept
    EXPECT_EQ(uint8_t(raw[6]), 0xE9);  // e-acute in Windows-1252
    double stamp;
    std::memcpy(&stamp, raw.constData() + 46, 8);
    EXPECT_DOUBLE_EQ(stamp, 42431.75);  // days since 30 December 1899, 18:00 as three quarters

    TSample back;
    ASSERT_TRUE(back.OpenFile(path("s.qdb")));
    ASSERT_TRUE(back.GotoRecord(0));
    EXPECT_EQ(back.FRecord.Name.str().size(), 40);
    EXPECT_EQ(back.FRecord.Name.str().at(0), QChar(0xE9));
    EXPECT_EQ(StampFields(back.FRecord.Stamp), (TStampFields{when.date(), when.time()}));
    EXPECT_EQ(back.FRecord.Value, -0.1);
}

TEST_F(RecordTables, ShortStringClampsDamagedLengthAndKeepsTail)
{
    ShortString<4> s;
    std::memcpy(&s, "\x09" "abcd", 5);  // a stored length above the capacity
    EXPECT_EQ(s.str(), QStringLiteral("abcd"));
    s = QStringLiteral("xy");
    EXPECT_EQ(s.Len, 2);
    EXPECT_EQ(std::string(s.Data, 4), "xycd");  // bytes past the length stay as they were
    s = QStringLiteral("\u4e00z");              // not in Windows-1252
    EXPECT_EQ(s.str(), QStringLiteral("?z"));
}

TEST_F(RecordTables, EmptyFileAndBounds)
{
    TSample t;
    ASSERT_TRUE(t.CreateFile(path("e.qdb")));
    EXPECT_FALSE(t.First());
    EXPECT_FALSE(t.GotoRecord(0));
    EXPECT_FALSE(t.FindFirstOfOwner(0));
    ASSERT_TRUE(t.AppendRecord(1, "a"));
    EXPECT_EQ(t.FRecord.RecNo, 0);
    ASSERT_TRUE(t.AppendRecord(1, "b"));
    EXPECT_TRUE(t.GotoRecord(1));
    EXPECT_FALSE(t.GotoRecord(2));
    EXPECT_EQ(t.FRecNo, 1);  // a failed move leaves the cursor where it was
    EXPECT_EQ(t.FRecord.Name.str(), QStringLiteral("b"));
}

TEST_F(RecordTables, DeletedRecordsAreSkippedButKeepTheirNumbers)
{
    TSample t;
    ASSERT_TRUE(t.CreateFile(path("d.qdb")));
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_TRUE(t.AppendRecord(name[0] == 'c' ? 2 : 1, name));
    ASSERT_TRUE(t.GotoRecord(0));
    t.Delete();
    ASSERT_TRUE(t.GotoRecord(1));
    t.Delete();

    ASSERT_TRUE(t.First());
    EXPECT_EQ(t.FRecNo, 2);
    ASSERT_TRUE(t.Next(2));
    EXPECT_EQ(t.FRecNo, 3);
    EXPECT_FALSE(t.Next(3));
    EXPECT_FALSE(t.GotoRecord(1));  // deleted: refused where the table asks for live records

    ASSERT_TRUE(t.FindFirstOfOwner(1));
    EXPECT_EQ(t.FRecNo, 3);
    EXPECT_FALSE(t.FindNextOfOwner(1));
    EXPECT_EQ(t.FRecNo, 3);

    ASSERT_TRUE(t.AppendRecord(1, "e"));
    EXPECT_EQ(t.FRecord.RecNo, 4);  // the deleted numbers are not reused
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(RecordTables, ScanCanLeaveTheLastRecordExamined)
{
    TSample t;
    ASSERT_TRUE(t.CreateFile(path("l.qdb")));
    ASSERT_TRUE(t.AppendRecord(1, "a"));
    ASSERT_TRUE(t.AppendRecord(1, "b"));
    ASSERT_TRUE(t.GotoRecord(0));
    EXPECT_FALSE(t.ScanFrom(0, true, [](const RSampleRec&) { return false; }, OnMiss::LeaveLastRead));
    EXPECT_EQ(t.FRecNo, 1);
}

TEST_F(RecordTables, TrailingPartialRecordIsNotCountedAndIsOverwritten)
{
    {
        QFile f(path("p.qdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(62 + 10, 'z'));
    }
    TSample t;
    ASSERT_TRUE(t.OpenFile(path("p.qdb")));
    EXPECT_EQ(t.RecordCount(), 1);
    ASSERT_TRUE(t.AppendRecord(3, "n"));
    EXPECT_EQ(t.FRecNo, 1);
    t.CloseFile();
    EXPECT_EQ(bytesOf(path("p.qdb")).size(), 124);
}

TEST_F(RecordTables, OpenOfMissingFileFails)
{
    TSample t;
    EXPECT_FALSE(t.OpenFile(path("missing.qdb")));
    EXPECT_FALSE(QFile::exists(path("missing.qdb")));
    t.CloseFile();  // harmless on a table that never opened
}

TEST_F(RecordTables, FailedPostSetsTheStickyFlag)
{
    // Every write to this device fails with "no space left".
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    TSample t;
    ASSERT_TRUE(t.OpenFile(QStringLiteral("/dev/full")));
    EXPECT_FALSE(t.AppendRecord(1, "a"));
    EXPECT_TRUE(t.FWriteError);
}

// A write the disk refuses part-way, an append or one over a record, leaves the records as they
// were and no part of the refused record in the file. The flag it sets goes once the file is
// written whole from the records, and the table goes on in that file.
TEST_F(RecordTables, AWriteRefusedPartWayLeavesTheRecordsAndTheFileAsTheyWere)
{
    const struct {
        const char* what;
        bool over;  // over record 0, else an append
    } cases[] = {{"append", false}, {"over a record", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(c.over ? "over.qdb" : "append.qdb");
        const QString name = QFileInfo(file).fileName();
        TSample t;
        ASSERT_TRUE(t.CreateFile(file));
        ASSERT_TRUE(t.AppendRecord(1, "first"));
        ASSERT_TRUE(t.AppendRecord(2, "second"));
        const QByteArray before = bytesOf(file);
        const quint64 failures = RecordWriteFailureCount();
        {
            std::optional<TDiskFull> full;
            std::optional<TOneWriteRefused> refused;
            if (c.over) {
                refused.emplace(name, 10);
                ASSERT_TRUE(t.GotoRecord(0));
                t.FRecord.Name = QStringLiteral("changed");
                t.FRecord.Value = 9;
                EXPECT_FALSE(t.Post());
            } else {
                full.emplace(name, before.size() + 10);
                EXPECT_FALSE(t.AppendRecord(3, "third"));
            }
        }
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(t.RecordCount(), 2);
        RSampleRec r;
        ASSERT_TRUE(t.ReadRecord(0, r));
        EXPECT_EQ(r.Name.str(), QStringLiteral("first"));
        EXPECT_TRUE(t.FWriteError);
        EXPECT_EQ(RecordWriteFailureCount(), failures + 1);

        EXPECT_TRUE(t.CatchUpFile());
        EXPECT_FALSE(t.FWriteError);
        EXPECT_EQ(bytesOf(file), before);
        ASSERT_TRUE(t.AppendRecord(3, "third"));
        t.CloseFile();
        EXPECT_EQ(bytesOf(file).size(), 3 * 62);
    }
}

// A write error belongs to the file it was made in: the tables serve one project after another,
// and each open or creation starts clear.
TEST_F(RecordTables, EachOpenStartsWithoutTheWriteErrorOfTheFileBefore)
{
    TSample t;
    ASSERT_TRUE(t.CreateFile(path("f.qdb")));
    {
        const TDiskFull full(QStringLiteral("f.qdb"), 0);
        EXPECT_FALSE(t.AppendRecord(1, "a"));
    }
    ASSERT_TRUE(t.FWriteError);
    t.CloseFile();
    ASSERT_TRUE(t.OpenFile(path("f.qdb")));
    EXPECT_FALSE(t.FWriteError);
    t.FWriteError = true;
    ASSERT_TRUE(t.CreateFile(path("g.qdb")));
    EXPECT_FALSE(t.FWriteError);

    TMemSample m;
    ASSERT_TRUE(m.CreateFile(path("m.qdb"), 10));
    ASSERT_TRUE(m.AppendRecord(1));
    {
        const TDiskFull full(QStringLiteral("m.qdb"), 0);
        EXPECT_FALSE(m.SaveFile());
    }
    ASSERT_TRUE(m.FWriteError);
    ASSERT_TRUE(m.OpenFile(path("m.qdb"), 10));
    EXPECT_FALSE(m.FWriteError);
    m.FWriteError = true;
    ASSERT_TRUE(m.CreateFile(path("n.qdb"), 10));
    EXPECT_FALSE(m.FWriteError);
}

TEST_F(RecordTables, InMemoryTableSavesOnlyWhenDirty)
{
    TMemSample t;
    ASSERT_TRUE(t.CreateFile(path("m.qdb"), 10));
    ASSERT_TRUE(t.AppendRecord(5));
    ASSERT_TRUE(t.AppendRecord(6));
    EXPECT_EQ(bytesOf(path("m.qdb")).size(), 0);  // nothing reaches the file before a save
    ASSERT_TRUE(t.SaveFile());
    EXPECT_FALSE(t.FDirty);
    EXPECT_EQ(bytesOf(path("m.qdb")).size(), 12);

    // Unchanged: the file is not touched (its bytes changed behind our back survive).
    {
        QFile f(path("m.qdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4);
        f.write("\x63\x00", 2);
    }
    ASSERT_TRUE(t.SaveFile());
    EXPECT_EQ(uint8_t(bytesOf(path("m.qdb"))[4]), 0x63);

    // One post: the whole file is written again.
    ASSERT_TRUE(t.GotoRecord(1));
    t.FRecord.OwnerKey = 9;
    t.Post();
    ASSERT_TRUE(t.SaveFile());
    const QByteArray raw = bytesOf(path("m.qdb"));
    ASSERT_EQ(raw.size(), 12);
    EXPECT_EQ(uint8_t(raw[4]), 5);
    EXPECT_EQ(uint8_t(raw[10]), 9);

    TMemSample back;
    ASSERT_TRUE(back.OpenFile(path("m.qdb"), 10));
    EXPECT_EQ(back.FCount, 2);
    EXPECT_EQ(back.At(1).RecNo, 1);
    EXPECT_EQ(back.At(1).OwnerKey, 9);
}

TEST_F(RecordTables, InMemoryTableRefusesOverCapacity)
{
    TMemSample t;
    ASSERT_TRUE(t.CreateFile(path("c.qdb"), 3));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.AppendRecord(uint16_t(i)));
    EXPECT_FALSE(t.AppendRecord(9));
    EXPECT_EQ(t.FCount, 3);
    ASSERT_TRUE(t.SaveFile());

    TMemSample small;
    EXPECT_FALSE(small.OpenFile(path("c.qdb"), 2));  // the file holds more than fits
    EXPECT_EQ(small.FCount, 2);                       // what fits is loaded
    EXPECT_FALSE(small.GotoRecord(2));
}

TEST_F(RecordTables, UpgradeConvertsEveryRecordAndKeepsNumbers)
{
    {
        TSample t;
        ASSERT_TRUE(t.CreateFile(path("u.qdb")));
        ASSERT_TRUE(t.AppendRecord(1, "one"));
        ASSERT_TRUE(t.AppendRecord(2, "two"));
        t.Delete();
        ASSERT_TRUE(t.AppendRecord(3, "three"));
        t.CloseFile();
    }
    ASSERT_TRUE((UpgradeRecords<RSampleRec, RWideRec>(path("u.qdb"), [](const RSampleRec& o, RWideRec& n, int recNo) {
        n.RecNo = o.RecNo;
        n.OwnerKey = o.OwnerKey;
        n.Deleted = o.Deleted;
        n.Name.setBytes(o.Name.bytes());
        n.Value = o.Value;
        n.Extra = recNo * 10;
    })));
    const QByteArray raw = bytesOf(path("u.qdb"));
    ASSERT_EQ(raw.size(), 3 * int(sizeof(RWideRec)));
    RWideRec r[3];
    std::memcpy(r, raw.constData(), sizeof r);
    EXPECT_EQ(r[2].RecNo, 2);
    EXPECT_EQ(r[2].OwnerKey, 3);
    EXPECT_EQ(r[1].Deleted, 1);
    EXPECT_EQ(r[2].Name.str(), QStringLiteral("three"));
    EXPECT_EQ(r[2].Extra, 20);
    EXPECT_EQ(r[0].Stamp, 0.0);  // the new record starts zero-filled

    {
        QFile f(path("empty.qdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE((UpgradeRecords<RSampleRec, RWideRec>(path("empty.qdb"), [](const RSampleRec&, RWideRec&, int) {})));
    EXPECT_EQ(bytesOf(path("empty.qdb")).size(), 0);
    EXPECT_FALSE((UpgradeRecords<RSampleRec, RWideRec>(path("none.qdb"), [](const RSampleRec&, RWideRec&, int) {})));
}

// Root ignores the permission bits of a folder, so a write failure there is made by the folder
// giving way to something that cannot hold files.
TEST_F(RecordTables, FailedSaveKeepsTheOldFileAndTheDirtyFlag)
{
    const QString folder = path("ro");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/m.qdb");
    TMemSample t;
    ASSERT_TRUE(t.CreateFile(file, 10));
    ASSERT_TRUE(t.AppendRecord(1));
    ASSERT_TRUE(t.SaveFile());
    const QByteArray before = bytesOf(file);
    ASSERT_TRUE(t.AppendRecord(2));

    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);
    const bool rootIgnoresModes = geteuid() == 0;
    if (rootIgnoresModes) {
        ASSERT_TRUE(QDir().rename(folder, path("moved")));
        QFile blocker(folder);  // a plain file where the folder was
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    EXPECT_FALSE(t.SaveFile());
    EXPECT_TRUE(t.FWriteError);
    EXPECT_TRUE(t.FDirty);
    const QString kept = rootIgnoresModes ? path("moved") + QStringLiteral("/m.qdb") : file;
    EXPECT_EQ(bytesOf(kept), before);
    chmod(QFile::encodeName(rootIgnoresModes ? path("moved") : folder).constData(), 0700);
}

}  // namespace
