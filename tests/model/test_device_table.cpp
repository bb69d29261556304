// The device table: appends, type changes and the points they need, positioning, saving and the
// conversions of older device files, on real files.
#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WDevice.h"
#include "model/unWTGeneralUtils.h"

namespace {

// Sets the global gCapacityMode for one scope and puts the earlier value back on destruction. A
// failed ASSERT returns from the test early, and the destructor still runs then, so the mode
// cannot leak into later tests.
class ScopedCapacityMode {
public:
    explicit ScopedCapacityMode(int32_t mode) : m_saved(gCapacityMode) { gCapacityMode = mode; }
    ~ScopedCapacityMode() { gCapacityMode = m_saved; }

private:
    int32_t m_saved;
};

// The test framework builds a new fixture for each test, so every test starts with its own
// directory and empty tables. `dir` is declared before `devices` and so is destroyed after it: the
// directory outlives the table whose files lie in it.
class DeviceTable : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TDevice devices;

    QString deviceFile() const { return dir.filePath("Device.qdb"); }
    QString subFile() const { return dir.filePath("SubDev.qdb"); }
    // A fatal failure here keeps the test body from running on tables that were not created.
    void SetUp() override { ASSERT_TRUE(devices.CreateFile(deviceFile(), subFile())); }
    TSubDevice& subs() { return *devices.FSubDevices; }

    // A file that cannot be opened gives the same empty array as an empty file, so tests that need
    // content check the size as well.
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed ASSERT returns only from this helper: the test is marked as failed but its body
    // runs on. The data is flushed when `f` goes out of scope, so a read after the call sees it.
    static void writeFile(const QString& file, const QByteArray& data)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }
    // The in-memory bytes of records first .. first + count - 1.
    QByteArray subBytes(int first, int count)
    {
        // Reads straight across `count` neighbouring records, so they must lie contiguously and
        // all exist. The array is a deep copy and stays valid as a snapshot when the table grows
        // later.
        return QByteArray(reinterpret_cast<const char*>(&subs().At(first)), count * int(sizeof(RSubDeviceRec)));
    }
    // Gives -1 when the point is not found, which no expected kind equals. A hit also moves the
    // sub-device cursor, so FRecord and FRecNo change under the caller.
    int kindAt(int device, int subAddress)
    {
        return subs().FindSubAddress(device, subAddress) ? subs().FRecord.Kind : -1;
    }
};

TEST_F(DeviceTable, OneRecordDeviceGetsItsPointsAtTheEndWithoutTouchingOthers)
{
    // The arguments are loop, type, address, zone and location. Type 117 takes one sub-device
    // record and type 6 takes 17, so the table holds 1 + 17 + 1 = 19 records.
    ASSERT_TRUE(devices.AppendRecord(0, 117, 1, 4, "Plant room"));  // device 0: record 0 only
    ASSERT_TRUE(devices.AppendRecord(0, 6, 2, 5, "Corridor"));      // device 1: records 1 to 17
    ASSERT_TRUE(devices.AppendRecord(0, 117, 3, 6, "Roof"));        // device 2: record 18, the last
    ASSERT_EQ(subs().FCount, 19);
    const QByteArray neighbour = subBytes(1, 17);

    // The last device grows in place: its sub-address 0 keeps its number.
    ASSERT_TRUE(devices.ChangeType(2, 13));
    EXPECT_EQ(devices.At(2).FirstSubDevice, 18);
    EXPECT_EQ(devices.At(2).DeviceType, 13);
    // Record 18 is kept and 16 are added behind it, 19 to 34, which makes 19 + 16 = 35.
    EXPECT_EQ(subs().FCount, 35);
    EXPECT_EQ(kindAt(2, 0), 2);
    EXPECT_EQ(kindAt(2, 16), 0);
    const QByteArray grown = subBytes(18, 17);

    // The first device's points cannot grow where they are: all 17 go to the end.
    ASSERT_TRUE(devices.ChangeType(0, 9));
    EXPECT_EQ(devices.At(0).FirstSubDevice, 35);
    // All 17 points are new records, 35 to 51. Record 0 is only flagged and still counts, so 35 +
    // 17 = 52.
    EXPECT_EQ(subs().FCount, 52);
    EXPECT_EQ(subBytes(1, 17), neighbour);
    EXPECT_EQ(subBytes(18, 17), grown);
    EXPECT_EQ(subs().At(0).Deleted, 1);  // the old place is left, flagged
    // The search goes through the device's new FirstSubDevice and loads the point found, which the
    // next three checks read.
    ASSERT_TRUE(subs().FindSubAddress(0, 0));
    EXPECT_EQ(subs().FRecNo, 35);
    EXPECT_EQ(subs().FRecord.Zone, 4);
    EXPECT_EQ(subs().FRecord.Location.str(), QStringLiteral("Plant room"));
    for (int k = 1; k <= 16; ++k) {
        ASSERT_TRUE(subs().FindSubAddress(0, k));
        // A point lies its sub-address behind the device's first record: sub-address 8 is record
        // 43, of kind 5, and sub-address 9 is record 44, of kind 6. The zone comes from the
        // device's old point.
        EXPECT_EQ(subs().FRecNo, 35 + k);
        EXPECT_EQ(subs().FRecord.Kind, k <= 8 ? 5 : 6);
        EXPECT_EQ(subs().FRecord.Zone, 4);
    }

    // The same on disk after saving.
    ASSERT_TRUE(devices.SaveFile());
    const QByteArray file = bytesOf(subFile());
    // The file is the bare records without a header, the deleted one included, so record n starts
    // at byte n * 106.
    ASSERT_EQ(file.size(), 52 * 106);
    EXPECT_EQ(file.mid(1 * 106, 17 * 106), neighbour);
    EXPECT_EQ(file.mid(18 * 106, 17 * 106), grown);
}

TEST_F(DeviceTable, TypeChangeWithoutRoomChangesNothing)
{
    ScopedCapacityMode mode(0);
    // SetUp made the tables before the mode was changed, so they are made again under mode 0.
    ASSERT_TRUE(devices.CreateFile(deviceFile(), subFile()));
    // This device must come first: with other devices' records behind its only one, it cannot grow
    // in place and needs 17 new records at the end.
    ASSERT_TRUE(devices.AppendRecord(0, 117, 1, 0, ""));
    while (subs().HasRoom())
        ASSERT_TRUE(devices.AppendRecord(1, 6, 1, 0, ""));
    const int count = subs().FCount;

    EXPECT_FALSE(devices.ChangeType(0, 9));
    EXPECT_EQ(devices.At(0).DeviceType, 117);
    EXPECT_EQ(devices.At(0).FirstSubDevice, 0);
    EXPECT_EQ(subs().FCount, count);
    // The old point must not be flagged when the move is refused, or the device would be left
    // without a live point.
    EXPECT_EQ(subs().At(0).Deleted, 0);
    // A change that needs no new records still works.
    EXPECT_TRUE(devices.ChangeType(0, 88));
    EXPECT_EQ(kindAt(0, 0), 6);
}

TEST_F(DeviceTable, TypeChangeRebuildsPointsInPlace)
{
    ASSERT_TRUE(devices.AppendRecord(0, 6, 1, 9, "Lobby"));
    // An edit takes three steps: the search loads the point into FRecord, the field is changed
    // there, and Post writes it back to the table.
    subs().FindSubAddress(0, 3);
    subs().FRecord.Kind = 5;  // a stale point that a one-record type leaves alone
    subs().Post();

    // Type 13 uses all 17 points, so each is built anew: the stale kind 5 at sub-address 3 goes
    // back to 0, while zone and location are kept.
    ASSERT_TRUE(devices.ChangeType(0, 13));
    ASSERT_TRUE(subs().FindSubAddress(0, 0));
    EXPECT_EQ(subs().FRecord.Kind, 2);
    EXPECT_EQ(subs().FRecord.DaySensitivity, 28);
    EXPECT_EQ(subs().FRecord.Zone, 9);
    EXPECT_EQ(subs().FRecord.Location.str(), QStringLiteral("Lobby"));
    EXPECT_EQ(kindAt(0, 3), 0);

    subs().FindSubAddress(0, 3);
    subs().FRecord.Kind = 5;
    subs().Post();
    ASSERT_TRUE(devices.ChangeType(0, 96));  // one record: the other points stay as they are
    EXPECT_EQ(kindAt(0, 0), 6);
    EXPECT_EQ(kindAt(0, 3), 5);

    ASSERT_TRUE(devices.ChangeType(0, 8));  // and are used again, without new records
    // The device still owns the 17 records it got as type 6, though type 96 used just one of them.
    EXPECT_EQ(subs().FCount, 17);
    EXPECT_EQ(kindAt(0, 1), 6);
    EXPECT_EQ(kindAt(0, 3), 5);
    EXPECT_EQ(kindAt(0, 4), 0);
}

TEST_F(DeviceTable, DamagedFirstSubDeviceIsNeverFollowed)
{
    ASSERT_TRUE(devices.AppendRecord(0, 6, 1, 0, ""));
    ASSERT_TRUE(devices.AppendRecord(0, 6, 2, 0, ""));
    ASSERT_TRUE(devices.SaveFile());
    devices.CloseFile();

    QByteArray raw = bytesOf(deviceFile());
    const int32_t pastTheEnd = 1 << 30, negative = -5;
    // FirstSubDevice is the four bytes at offset 8 of a 31-byte record. Device 0 gets a number far
    // past the end and device 1, at byte 31 + 8 = 39, one below zero, so both bounds are tried.
    std::memcpy(raw.data() + 8, &pastTheEnd, 4);
    std::memcpy(raw.data() + 31 + 8, &negative, 4);
    writeFile(deviceFile(), raw);

    TDevice reopened;
    ASSERT_TRUE(reopened.OpenFile(deviceFile(), subFile()));
    for (int d = 0; d < 2; ++d) {
        EXPECT_FALSE(reopened.FSubDevices->FindSubAddress(d, 0));
        EXPECT_FALSE(reopened.FSubDevices->FindSubAddress(d, 16));
        EXPECT_FALSE(reopened.ChangeType(d, 9));
    }
    // Device 1's points claimed by device 0's number are not device 0's.
    std::memcpy(raw.data() + 8, "\x11\x00\x00\x00", 4);
    writeFile(deviceFile(), raw);
    ASSERT_TRUE(reopened.OpenFile(deviceFile(), subFile()));
    EXPECT_FALSE(reopened.FSubDevices->FindSubAddress(0, 0));
}

TEST_F(DeviceTable, FullTableRefusesAndStaysAsItWas)
{
    ScopedCapacityMode mode(1);
    ASSERT_TRUE(devices.CreateFile(deviceFile(), subFile()));
    // Dividing by 250 gives each device its own loop and address: the last, 65534, is address 34
    // on loop 262. With one point per device, both tables reach 65535 together.
    for (int i = 0; i < TDevice::DeviceCapacity; ++i)
        ASSERT_TRUE(devices.AppendRecord(i / 250, 117, i % 250, 0, "")) << i;
    // The cursor is put on a record in the middle, so that a refused append which moved it or
    // overwrote FRecord would show.
    ASSERT_TRUE(devices.GotoRecord(100));
    const RDeviceRec current = devices.FRecord;

    EXPECT_FALSE(devices.AppendRecord(0, 117, 1, 0, ""));
    EXPECT_EQ(devices.FCount, 65535);
    EXPECT_EQ(subs().FCount, 65535);
    EXPECT_EQ(devices.FRecNo, 100);
    EXPECT_EQ(std::memcmp(&devices.FRecord, &current, sizeof current), 0);
}

TEST_F(DeviceTable, SubDeviceTableFullRefusesTheDevice)
{
    ScopedCapacityMode mode(0);
    ASSERT_TRUE(devices.CreateFile(deviceFile(), subFile()));
    while (subs().HasRoom())
        ASSERT_TRUE(devices.AppendRecord(0, 6, 1, 0, ""));
    const int count = devices.FCount;
    EXPECT_FALSE(devices.AppendRecord(0, 117, 1, 0, ""));  // a one-record type is refused as well
    EXPECT_EQ(devices.FCount, count);
}

TEST_F(DeviceTable, Positioning)
{
    ASSERT_TRUE(devices.AppendRecord(3, 6, 10, 0, ""));  // 0
    ASSERT_TRUE(devices.AppendRecord(4, 6, 10, 0, ""));  // 1, another loop
    ASSERT_TRUE(devices.AppendRecord(3, 6, 11, 0, ""));  // 2
    ASSERT_TRUE(devices.AppendRecord(3, 6, 11, 0, ""));  // 3, the same address again
    ASSERT_TRUE(devices.GotoRecord(2));
    // Delete flags the record and leaves it in its place, so the later records keep their numbers.
    devices.Delete();

    ASSERT_TRUE(devices.GotoRecord(1));
    // Record 2 exists but is deleted, and record 4 is one past the last; GotoRecord refuses both,
    // while GotoRaw reaches the deleted one.
    EXPECT_FALSE(devices.GotoRecord(2));
    EXPECT_FALSE(devices.GotoRecord(4));
    EXPECT_EQ(devices.FRecNo, 1);  // a failed move leaves the cursor where it was
    EXPECT_EQ(devices.FRecord.LoopKey, 4);
    EXPECT_TRUE(devices.GotoRaw(2));
    EXPECT_EQ(devices.FRecord.Deleted, 1);

    ASSERT_TRUE(devices.FindAddress(3, 11));  // the deleted device at 11 is passed over
    EXPECT_EQ(devices.FRecNo, 3);
    EXPECT_FALSE(devices.FindAddress(4, 11));
    EXPECT_EQ(devices.FRecNo, 3);
    ASSERT_TRUE(devices.LocateAddress(3, 10));
    EXPECT_EQ(devices.FRecNo, 0);

    ASSERT_TRUE(devices.FindFirstOfLoop(3));
    EXPECT_EQ(devices.FRecNo, 0);
    // The step from 0 to 3 passes over record 1, which is on loop 4, and record 2, which is
    // deleted.
    ASSERT_TRUE(devices.FindNextOfLoop(3));
    EXPECT_EQ(devices.FRecNo, 3);
    EXPECT_FALSE(devices.FindNextOfLoop(3));
    EXPECT_EQ(devices.FRecNo, 3);

    ASSERT_TRUE(devices.FirstRaw());
    int seen = 1;
    while (devices.NextRaw())
        ++seen;
    // The raw walk counts the deleted record too, and its failed last step leaves the cursor on
    // record 3.
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(devices.FRecNo, 3);
}

TEST_F(DeviceTable, SavesOnlyWhatChanged)
{
    ASSERT_TRUE(devices.AppendRecord(0, 6, 1, 2, "Hall"));
    ASSERT_TRUE(devices.SaveFile());
    EXPECT_EQ(bytesOf(deviceFile()).size(), 31);
    EXPECT_EQ(bytesOf(subFile()).size(), 17 * 106);
    devices.CloseFile();
    ASSERT_TRUE(devices.OpenFile(deviceFile(), subFile()));
    EXPECT_FALSE(devices.FDirty);

    // Unchanged tables leave their files alone (a marker written behind their back survives).
    writeFile(deviceFile(), bytesOf(deviceFile()) + "marker");
    ASSERT_TRUE(devices.SaveFile());
    EXPECT_TRUE(bytesOf(deviceFile()).endsWith("marker"));

    // A changed point saves the sub-device file but not the device file.
    ASSERT_TRUE(subs().FindSubAddress(0, 0));
    subs().FRecord.Zone = 44;
    subs().Post();
    ASSERT_TRUE(devices.SaveFile());
    EXPECT_TRUE(bytesOf(deviceFile()).endsWith("marker"));
    // Zone is at byte 6 of a sub-device record, and this is record 0.
    EXPECT_EQ(uint8_t(bytesOf(subFile())[6]), 44);
    EXPECT_FALSE(subs().FDirty);

    // A changed device rewrites the device file whole.
    ASSERT_TRUE(devices.GotoRecord(0));
    devices.FRecord.Address = 0x0102;
    devices.Post();
    ASSERT_TRUE(devices.SaveFile());
    const QByteArray raw = bytesOf(deviceFile());
    // The file was 31 bytes plus the six of the marker; the size shows that the rewrite also cut
    // off the old tail.
    ASSERT_EQ(raw.size(), 31);
    // The address is stored low byte first, at bytes 6 and 7.
    EXPECT_EQ(raw[6], 0x02);
    EXPECT_EQ(raw[7], 0x01);
}

TEST_F(DeviceTable, FileOverCapacityIsRefused)
{
    devices.CloseFile();
    writeFile(deviceFile(), QByteArray((TDevice::DeviceCapacity + 1) * 31, '\0'));
    TDevice reopened;
    EXPECT_FALSE(reopened.OpenFile(deviceFile(), subFile()));
    // The refused open still leaves a count, held at the capacity of 65535 and not at the 65536
    // records in the file.
    EXPECT_EQ(reopened.FCount, TDevice::DeviceCapacity);
}

TEST_F(DeviceTable, Upgrade29WidensTheFirstSubDevice)
{
    devices.CloseFile();
    QByteArray old;
    for (int i = 0; i < 2; ++i) {
        RDeviceRec29 r;
        std::memset(&r, 0, sizeof r);
        r.RecNo = uint16_t(i);
        r.LoopKey = 7;
        r.DeviceType = int16_t(30 + i);
        r.Address = uint16_t(100 + i);
        // 40000 does not fit a signed 16-bit number: widened with its sign it would come out as
        // -25536. It must be widened as unsigned.
        r.FirstSubDevice = i == 0 ? 40000 : 17;
        r.HasBaseSounder = 1;
        r.BaseSounderRecNo = 0x1234;
        // Device 1 is marked deleted, to show that deleted records are converted and keep their
        // place.
        r.Deleted = uint8_t(i);
        r.Reserved14[0] = -1;
        r.Reserved14[2] = 0x01020304;
        r.Reserved26[2] = 0xAB;
        old.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    writeFile(deviceFile(), old + QByteArray(5, 'x'));  // a trailing partial record is dropped
    ASSERT_TRUE(TDevice::Upgrade29(deviceFile()));

    const QByteArray raw = bytesOf(deviceFile());
    ASSERT_EQ(raw.size(), 2 * 31);
    RDeviceRec r[2];
    std::memcpy(r, raw.constData(), sizeof r);
    EXPECT_EQ(r[0].FirstSubDevice, 40000);
    EXPECT_EQ(r[1].FirstSubDevice, 17);
    EXPECT_EQ(r[1].RecNo, 1);
    EXPECT_EQ(r[0].LoopKey, 7);
    EXPECT_EQ(r[1].DeviceType, 31);
    EXPECT_EQ(r[1].Address, 101);
    EXPECT_EQ(r[0].HasBaseSounder, 1);
    EXPECT_EQ(r[0].BaseSounderRecNo, 0x1234);
    EXPECT_EQ(r[0].Deleted, 0);
    EXPECT_EQ(r[1].Deleted, 1);
    EXPECT_EQ(r[0].Reserved16[0], -1);
    EXPECT_EQ(r[0].Reserved16[2], 0x01020304);
    EXPECT_EQ(r[0].Reserved28[2], 0xAB);

    // An empty file converts successfully to an empty file; a missing one is a failure.
    writeFile(deviceFile(), QByteArray());
    EXPECT_TRUE(TDevice::Upgrade29(deviceFile()));
    EXPECT_TRUE(bytesOf(deviceFile()).isEmpty());
    EXPECT_FALSE(TDevice::Upgrade29(dir.filePath("missing.qdb")));
}

TEST_F(DeviceTable, RenumberTypes)
{
    struct Case {
        bool SkipNodes, Step;
        int Old, New;
    };
    // Without SkipNodes, types from 16 move up by 10; with it, types from 63 move by 1. Step adds
    // 1 from type 25, so 25 becomes 36 when both shifts apply. With both flags set, 63 still moves
    // by just 1, to 64.
    const Case cases[] = {
        {false, false, 15, 15}, {false, false, 16, 26}, {true, false, 62, 62}, {true, false, 63, 64},
        {true, true, 24, 24},   {true, true, 25, 26},   {true, true, 63, 64},  {false, true, 25, 36},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDevice::RenumberedType(c.Old, c.SkipNodes, c.Step), c.New)
            << c.SkipNodes << c.Step << " " << c.Old;

    // On a file: only the type changes.
    ASSERT_TRUE(devices.AppendRecord(2, 15, 1, 0, "a"));
    ASSERT_TRUE(devices.AppendRecord(2, 16, 2, 0, "b"));
    ASSERT_TRUE(devices.SaveFile());
    devices.CloseFile();
    const QByteArray before = bytesOf(deviceFile());
    ASSERT_TRUE(TDevice::RenumberTypes(deviceFile(), false, false));
    QByteArray expected = before;
    // The type is at byte 4 of a record, here of the second one. 16 becomes 26 in the low byte
    // alone, and comparing the whole file shows that no other byte changed.
    expected[31 + 4] = 26;
    EXPECT_EQ(bytesOf(deviceFile()), expected);
}

}  // namespace
