// The loop table: its record on disk, positioning, the device counts kept with every device added
// or removed, the protocol limits and the conversion of 51-byte loop files.
#include <cstring>
#include <type_traits>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WLoop.h"
#include "model/unWTGeneralUtils.h"

namespace {

// The protocol letter and the loop number cannot trade places.
static_assert(std::is_invocable_v<decltype(&TLoop::AppendRecord), TLoop&, uint16_t, QString, TProtocolLetter,
                                  TLoopNumber>);
static_assert(!std::is_invocable_v<decltype(&TLoop::AppendRecord), TLoop&, uint16_t, QString, TLoopNumber,
                                   TProtocolLetter>);
// Plain char and int must not convert silently either; a caller has to write out
// TProtocolLetter('A') and TLoopNumber(0).
static_assert(!std::is_invocable_v<decltype(&TLoop::AppendRecord), TLoop&, uint16_t, QString, char, int>);

// Gives each test an empty loop table with its device and sub-device files in a temporary
// directory. Tests edit through the cursor record, loops.FRecord, and check the result in the file
// through loopBytes or storedCount.
class LoopTable : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TLoop loops;

    QString loopFile() const { return dir.filePath("Loop.qdb"); }
    void SetUp() override
    {
        ASSERT_TRUE(loops.CreateFile(loopFile(), dir.filePath("Device.qdb"), dir.filePath("SubDev.qdb")));
    }
    QByteArray loopBytes() const
    {
        QFile f(loopFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads into a record of its own, so it gives the count as posted, not an edit still waiting
    // in loops.FRecord. A failed read gives -99, which no test expects.
    int storedCount(int loop)
    {
        RLoopRec r;
        return loops.ReadRecord(loop, r) ? r.DeviceCount : -99;
    }
};

TEST_F(LoopTable, AppendedRecordOnDisk)
{
    ASSERT_TRUE(loops.AppendRecord(3, "Loop 1", TProtocolLetter('A'), TLoopNumber(0)));
    // Each argument tests a rule: 0x0102 shows the byte order, 50 letters the cut of the name, and
    // "Hx" that only one protocol character is kept.
    ASSERT_TRUE(loops.AppendRecord(0x0102, QString(50, u'n'), TProtocolLetter(QStringLiteral("Hx")), TLoopNumber(5)));
    const QByteArray raw = loopBytes();
    ASSERT_EQ(raw.size(), 120);
    const char* second = raw.constData() + 60;
    EXPECT_EQ(second[0], 1);  // RecNo
    EXPECT_EQ(second[2], 0x02);
    EXPECT_EQ(second[3], 0x01);  // NodeKey
    EXPECT_EQ(second[4], 5);     // LoopNumber
    // The name is a length byte at 6 and up to 40 characters from 7, so a full name ends right
    // before DeviceCount at 47.
    EXPECT_EQ(second[6], 40);    // the name keeps its first 40 characters
    EXPECT_EQ(second[7], 'n');
    EXPECT_EQ(second[47], 0);    // DeviceCount
    EXPECT_EQ(second[49], 'H');  // first character of the protocol text
    EXPECT_EQ(second[50], 0);    // Deleted
    EXPECT_EQ(QByteArray(second + 51, 9), QByteArray(9, '\0'));
    // The length byte 6 and then the text, 7 bytes in all.
    EXPECT_EQ(raw.mid(6, 7), QByteArray("\x06Loop 1"));
    EXPECT_EQ(raw[49], 'A');
}

TEST_F(LoopTable, Positioning)
{
    ASSERT_TRUE(loops.AppendRecord(1, "Loop 1", TProtocolLetter('A'), TLoopNumber(0)));  // 0
    ASSERT_TRUE(loops.AppendRecord(2, "Loop 1", TProtocolLetter('H'), TLoopNumber(0)));  // 1
    ASSERT_TRUE(loops.AppendRecord(1, "Loop 2", TProtocolLetter('A'), TLoopNumber(1)));  // 2
    ASSERT_TRUE(loops.AppendRecord(1, "Loop 3", TProtocolLetter('A'), TLoopNumber(2)));  // 3
    ASSERT_TRUE(loops.GotoRecord(2));
    // Delete acts on the current record, hence the GotoRecord before it. It marks loop number 1 of
    // node 1, record 2.
    loops.Delete();

    ASSERT_TRUE(loops.FindFirstOfNode(1));
    EXPECT_EQ(loops.FRecNo, 0);
    ASSERT_TRUE(loops.FindNextOfNode(1));
    EXPECT_EQ(loops.FRecNo, 3);  // the deleted loop is passed over
    EXPECT_FALSE(loops.FindNextOfNode(1));
    EXPECT_FALSE(loops.FindLoop(1, 1));
    // Number 3 was never given to a loop of this node; it is only a record number. Loop number 2
    // lies in record 3.
    EXPECT_FALSE(loops.FindLoop(1, 3));
    ASSERT_TRUE(loops.FindLoop(1, 2));
    EXPECT_EQ(loops.FRecNo, 3);
    ASSERT_TRUE(loops.GotoRecord(2));  // still read by number
    EXPECT_EQ(loops.FRecord.Deleted, 1);
    EXPECT_FALSE(loops.GotoRecord(4));
    EXPECT_EQ(loops.FRecNo, 2);
}

TEST_F(LoopTable, ProtocolLimits)
{
    struct Case {
        char Protocol;
        int MaxAddress, MaxDevices;
    };
    // MaxDevices is twice MaxAddress for 'A' (2 * 126 = 252) and 'H' (2 * 127 = 254), but equal to
    // it for 'U'. Other letters, the null character included, allow nothing.
    const Case cases[] = {{'A', 126, 252}, {'H', 127, 254}, {'U', 240, 240}, {'L', 0, 0}, {'0', 0, 0}, {'\0', 0, 0}};
    for (const Case& c : cases) {
        // The limits are those of the current record, which after an append is the new loop.
        ASSERT_TRUE(loops.AppendRecord(0, "", TProtocolLetter(c.Protocol), TLoopNumber(0)));
        EXPECT_EQ(loops.MaxAddress(), c.MaxAddress) << c.Protocol;
        EXPECT_EQ(loops.MaxDevices(), c.MaxDevices) << c.Protocol;
    }
}

TEST_F(LoopTable, DeviceCountFollowsAddAndRemove)
{
    ASSERT_TRUE(loops.AppendRecord(0, "Loop 1", TProtocolLetter('A'), TLoopNumber(0)));
    ASSERT_TRUE(loops.AppendRecord(0, "Loop 2", TProtocolLetter('A'), TLoopNumber(1)));
    // These become device records 0, 1 and 2: the first on loop 0, the other two on loop 1.
    ASSERT_TRUE(loops.AddDevice(0, 6, 1, 0, ""));
    ASSERT_TRUE(loops.AddDevice(1, 6, 1, 0, ""));
    ASSERT_TRUE(loops.AddDevice(1, 6, 2, 0, ""));
    EXPECT_EQ(storedCount(0), 1);
    EXPECT_EQ(storedCount(1), 2);
    EXPECT_EQ(loops.FDevices->FRecord.LoopKey, 1);  // the new device is current

    // The count goes to the device's own loop, wherever the cursor stands.
    ASSERT_TRUE(loops.GotoRecord(0));
    ASSERT_TRUE(loops.RemoveDevice(2));
    EXPECT_EQ(storedCount(0), 1);
    EXPECT_EQ(storedCount(1), 1);
    // Unlike a deleted loop, which GotoRecord still reads, a deleted device cannot be reached.
    EXPECT_FALSE(loops.FDevices->GotoRecord(2));

    // A device that is gone or never was changes nothing.
    EXPECT_FALSE(loops.RemoveDevice(2));
    EXPECT_FALSE(loops.RemoveDevice(77));
    EXPECT_EQ(storedCount(1), 1);

    // A count already at 0 stays there; the device is still deleted.
    ASSERT_TRUE(loops.GotoRecord(0));
    loops.FRecord.DeviceCount = 0;
    loops.Post();
    ASSERT_TRUE(loops.RemoveDevice(0));
    EXPECT_EQ(storedCount(0), 0);
    EXPECT_FALSE(loops.FDevices->GotoRecord(0));

    // A negative count starts again from 0.
    loops.FRecord.DeviceCount = -3;
    loops.Post();
    // Adding one to -3 would give -2; the count is taken as 0 first, so 1 is stored.
    ASSERT_TRUE(loops.AddDevice(0, 6, 5, 0, ""));
    EXPECT_EQ(storedCount(0), 1);
}

TEST_F(LoopTable, RefusedDeviceLeavesTheCount)
{
    // gCapacityMode is global. The destructor puts it back even when a failed ASSERT leaves the
    // test early, so later tests are not affected.
    struct RestoreMode {
        int32_t Saved = gCapacityMode;
        ~RestoreMode() { gCapacityMode = Saved; }
    } restore;
    gCapacityMode = 0;
    // Made again because SetUp created its files before the mode was set.
    ASSERT_TRUE(loops.CreateFile(loopFile(), dir.filePath("Device.qdb"), dir.filePath("SubDev.qdb")));
    ASSERT_TRUE(loops.AppendRecord(0, "Loop 1", TProtocolLetter('H'), TLoopNumber(0)));
    int added = 0;
    // Fills the sub-device table until it has no room, counting the devices accepted; the number
    // itself is not fixed here.
    while (loops.FDevices->FSubDevices->HasRoom()) {
        ASSERT_TRUE(loops.AddDevice(0, 9, 1, 0, ""));
        ++added;
    }

    EXPECT_FALSE(loops.AddDevice(0, 9, 1, 0, ""));
    // Both the loop's count and the device table must stay at the number added: a refused device
    // may leave neither a record nor a raised count.
    EXPECT_EQ(storedCount(0), added);
    EXPECT_EQ(loops.FDevices->FCount, added);

    // A loop that does not exist takes no device.
    EXPECT_FALSE(loops.AddDevice(5, 117, 1, 0, ""));
    EXPECT_EQ(loops.FDevices->FCount, added);
}

TEST_F(LoopTable, Upgrade51)
{
    // The test overwrites this file itself, so the table must let go of it first.
    loops.CloseFile();
    QByteArray old;
    for (int i = 0; i < 3; ++i) {
        RLoopRec r;
        std::memset(&r, 0, sizeof r);
        r.RecNo = uint16_t(i);
        r.NodeKey = uint16_t(10 + i);
        r.LoopNumber = uint16_t(i);
        r.Name = QStringLiteral("Loop %1").arg(i + 1);
        // Gives -1, 99 and 199, so a negative count has to come through the conversion unchanged.
        r.DeviceCount = int16_t(-1 + 100 * i);
        r.Protocol = "AHU"[i];
        r.Deleted = uint8_t(i == 1);
        // The old record is the first 51 bytes of today's, up to and including Deleted, so cutting
        // the current structure there gives the old format.
        old.append(reinterpret_cast<const char*>(&r), 51);
    }
    {
        QFile f(loopFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(old);
    }
    ASSERT_TRUE(TLoop::Upgrade51(loopFile()));

    const QByteArray raw = loopBytes();
    ASSERT_EQ(raw.size(), 180);
    for (int i = 0; i < 3; ++i) {
        // Record i moves from byte 51 * i to 60 * i with its old bytes unchanged; the 9 bytes
        // added after them are zero.
        EXPECT_EQ(raw.mid(i * 60, 51), old.mid(i * 51, 51)) << i;
        EXPECT_EQ(raw.mid(i * 60 + 51, 9), QByteArray(9, '\0')) << i;
    }
    ASSERT_TRUE(loops.OpenFile(loopFile(), dir.filePath("Device.qdb"), dir.filePath("SubDev.qdb")));
    ASSERT_TRUE(loops.GotoRecord(2));
    EXPECT_EQ(loops.FRecord.Name.str(), QStringLiteral("Loop 3"));
    EXPECT_EQ(loops.FRecord.DeviceCount, 199);
    EXPECT_EQ(loops.FRecord.Protocol, 'U');
    // SounderLoad lies in the added bytes, and zero bytes read as 0.0.
    EXPECT_EQ(loops.FRecord.SounderLoad, 0.0f);
}

}  // namespace
