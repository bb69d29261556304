// The sub-device table on its own: capacity by the memory-size setting, failed appends, lookups of
// a table without a device table, and the conversion of older sub-device files.
#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WDevice.h"
#include "model/unWTGeneralUtils.h"

namespace {

// Puts the global gCapacityMode back when it goes out of scope. A failed ASSERT returns early from
// a test, so a plain assignment at the test's end could be skipped and the changed setting would
// reach later tests.
class CapacityModeGuard {
public:
    CapacityModeGuard() : m_saved(gCapacityMode) {}
    ~CapacityModeGuard() { gCapacityMode = m_saved; }

private:
    int32_t m_saved;
};

class SubDeviceTable : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CapacityModeGuard guard;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static void writeFile(const QString& file, const QByteArray& data)
    {
        // The ASSERTs leave just this function, which must therefore return void. After a failure
        // the calling test goes on with a missing or short file.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }
};

TEST_F(SubDeviceTable, FileOverCapacityIsRefused)
{
    gCapacityMode = 0;
    // One zeroed 106-byte record more than the 58519 that mode 0 holds. OpenFile reports failure
    // for it, yet the table is not left empty.
    writeFile(path("SubDev.qdb"), QByteArray(58520 * 106, '\0'));
    TSubDevice over;
    EXPECT_FALSE(over.OpenFile(path("SubDev.qdb")));
    EXPECT_EQ(over.FCount, 58519);  // the records up to the capacity are loaded

    writeFile(path("SubDev.qdb"), QByteArray(58519 * 106, '\0'));
    TSubDevice full;
    EXPECT_TRUE(full.OpenFile(path("SubDev.qdb")));
    EXPECT_EQ(full.FCount, 58519);
    // Exactly full is still a good open; the table merely has no place for a further record.
    EXPECT_FALSE(full.HasRoom());
}

TEST_F(SubDeviceTable, LargestCapacityLoadsWholeAndFindsPointsDirectly)
{
    gCapacityMode = 2;
    // The last device's 17 points fill the array to its end: records 552687 to 552703.
    const int capacity = 552704, first = capacity - 17;
    QByteArray subs(qsizetype(capacity) * 106, '\0');
    for (int k = 0; k < 17; ++k) {
        RSubDeviceRec r;
        std::memset(&r, 0, sizeof r);
        r.RecNo = first + k;
        r.DeviceKey = 1;
        r.SubAddress = int16_t(k);
        r.Zone = uint16_t(100 + k);
        std::memcpy(subs.data() + qsizetype(first + k) * 106, &r, sizeof r);
    }
    writeFile(path("SubDev.qdb"), subs);
    // Device 0 stays zeroed. Device 1 points at record 552687, so its sub-address 16 is expected
    // at 552687 + 16 = 552703, with zone 100 + 16 = 116.
    RDeviceRec devs[2];
    std::memset(devs, 0, sizeof devs);
    devs[1].RecNo = 1;
    devs[1].FirstSubDevice = first;
    writeFile(path("Device.qdb"), QByteArray(reinterpret_cast<const char*>(devs), sizeof devs));

    TDevice devices;
    ASSERT_TRUE(devices.OpenFile(path("Device.qdb"), path("SubDev.qdb")));
    EXPECT_EQ(devices.FSubDevices->FCount, capacity);
    ASSERT_TRUE(devices.FSubDevices->FindSubAddress(1, 16));
    EXPECT_EQ(devices.FSubDevices->FRecNo, capacity - 1);
    EXPECT_EQ(devices.FSubDevices->FRecord.Zone, 116);
}

TEST_F(SubDeviceTable, CreateTakesTheCapacitySettingOpenKeepsTheArray)
{
    gCapacityMode = 0;
    TSubDevice subs;
    ASSERT_TRUE(subs.CreateFile(path("SubDev.qdb")));
    EXPECT_EQ(subs.Capacity(), 58519);
    // The setting changes while the table already has its array. An open keeps that array at 58519
    // records; the next create makes one of 103632.
    gCapacityMode = 1;
    ASSERT_TRUE(subs.OpenFile(path("SubDev.qdb")));
    EXPECT_EQ(subs.Capacity(), 58519);
    ASSERT_TRUE(subs.CreateFile(path("SubDev.qdb")));
    EXPECT_EQ(subs.Capacity(), 103632);
}

// A closed project's records are let go, array and all; the next open makes the array again at
// the size the table was first given, whatever the setting says now.
TEST_F(SubDeviceTable, ReleasedRecordsGoAndTheNextOpenKeepsTheSizeFirstGiven)
{
    gCapacityMode = 1;
    TSubDevice subs;
    ASSERT_TRUE(subs.CreateFile(path("SubDev.qdb")));
    const int first = subs.AppendDevice(7, 6, "Hall", 3);
    ASSERT_GE(first, 0);
    // Read before the release, which sets FCount to 0.
    const int count = subs.FCount;
    ASSERT_TRUE(subs.SaveFile());
    subs.CloseFile();
    subs.ReleaseRecords();
    EXPECT_EQ(subs.FRecords, nullptr);
    EXPECT_EQ(subs.FCount, 0);
    EXPECT_FALSE(subs.GotoRecord(first));

    // A different setting from the one at creation: had the open read it again, the capacity would
    // come out as 58519 and not 103632.
    gCapacityMode = 0;
    ASSERT_TRUE(subs.OpenFile(path("SubDev.qdb")));
    EXPECT_EQ(subs.Capacity(), 103632);
    EXPECT_EQ(subs.FCount, count);
    ASSERT_TRUE(subs.GotoRecord(first));
    EXPECT_EQ(subs.FRecord.DeviceKey, 7);
    EXPECT_EQ(subs.FRecord.Zone, 3);
}

TEST_F(SubDeviceTable, AppendThatRunsOutOfRoomIsTakenBack)
{
    gCapacityMode = 0;
    TSubDevice subs;
    ASSERT_TRUE(subs.CreateFile(path("SubDev.qdb")));
    // A device of type 6 takes 17 records. 3442 devices fill 58514 of the 58519, so the loop ends
    // with five records free.
    while (subs.FCount + 17 <= subs.Capacity())
        ASSERT_GE(subs.AppendDevice(subs.FCount, 6, "", 0), 0);
    // Gives the cursor a known place, sub-address 5 of the first device, so the failed append can
    // be seen to put it back.
    ASSERT_TRUE(subs.GotoRecord(5));
    const int count = subs.FCount;

    EXPECT_EQ(subs.AppendDevice(9999, 6, "", 0), -1);  // room for sub-address 0, not for all 17
    EXPECT_EQ(subs.FCount, count);
    EXPECT_EQ(subs.FRecNo, 5);
    EXPECT_EQ(subs.FRecord.SubAddress, 5);
    // Type 117 takes a single record, which goes to 58514, the number where the failed device
    // would have begun. That also shows nothing of the failed append stayed behind.
    EXPECT_EQ(subs.AppendDevice(9999, 117, "", 0), count);  // one record still fits
}

TEST_F(SubDeviceTable, WithoutDeviceTableLookupsStepOrScan)
{
    TSubDevice subs;
    ASSERT_TRUE(subs.CreateFile(path("SubDev.qdb")));
    // Device 0 gets records 0 to 16 and device 1 starts at 17. The keys match the order of
    // appending, but no device table is there to look up a first record.
    ASSERT_EQ(subs.AppendDevice(0, 6, "a", 1), 0);
    ASSERT_EQ(subs.AppendDevice(1, 9, "b", 2), 17);

    ASSERT_TRUE(subs.FindSubAddress(0, 4));  // from a point of device 1: a scan
    EXPECT_EQ(subs.FRecNo, 4);
    ASSERT_TRUE(subs.FindSubAddress(0, 16));  // then one step
    EXPECT_EQ(subs.FRecNo, 16);
    // Sub-addresses end at 16. A failed lookup leaves the cursor on the record it had.
    EXPECT_FALSE(subs.FindSubAddress(0, 17));
    EXPECT_EQ(subs.FRecNo, 16);

    // Action messages: the user messages sit between 12 and 13.
    subs.SetInput(5, 12, false, false, false, false, false, false, 0);
    EXPECT_EQ(subs.FRecord.InputActionMsg, 12);
    subs.SetInput(5, 13, false, false, false, false, false, false, 0);
    EXPECT_EQ(subs.FRecord.InputActionMsg, 20);
    // At() reads the table's array, FRecord is the cursor's copy; the value in both shows that
    // SetInput wrote the record back.
    EXPECT_EQ(subs.At(16).InputActionMsg, 20);  // posted
}

TEST_F(SubDeviceTable, Upgrade103MovesEveryField)
{
    RSubDeviceRec103 o;
    // Byte i holds i + 1, so a value of 69 found in the new record came from old offset 68. The
    // values run to 103 and do not repeat.
    for (size_t i = 0; i < sizeof o; ++i)
        reinterpret_cast<uint8_t*>(&o)[i] = uint8_t(i + 1);  // every byte tells where it came from
    o.Head[63] = 1;  // Evacuatable
    o.DelayStage1 = 2.5f;
    o.DelayStage2 = -1.0f;
    // Three equal records; the checks read the last, so a wrong record length on reading or
    // writing would show as shifted bytes.
    writeFile(path("SubDev.qdb"), QByteArray(reinterpret_cast<const char*>(&o), sizeof o).repeated(3));
    ASSERT_TRUE(TSubDevice::Upgrade103(path("SubDev.qdb")));

    QFile f(path("SubDev.qdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    ASSERT_EQ(raw.size(), 3 * 106);
    const auto at = [&](int offset) { return uint8_t(raw[2 * 106 + offset]); };
    for (int i = 0; i < 68; ++i)
        ASSERT_EQ(at(i), i == 63 ? 1 : i + 1) << i;
    // Three bytes are put in at 68 to 70, the first a copy of byte 63. What follows moves up by
    // three, apart from the pair that changes places below.
    EXPECT_EQ(at(68), 1);  // AlertAlarmOutput := Evacuatable
    EXPECT_EQ(at(69), 0);
    EXPECT_EQ(at(70), 0);
    EXPECT_EQ(at(71), 69);  // PulsedOutput from 68
    EXPECT_EQ(at(72), 70);  // reserved word from 69
    EXPECT_EQ(at(73), 71);
    RSubDeviceRec n;
    std::memcpy(&n, raw.constData() + 2 * 106, sizeof n);
    EXPECT_EQ(n.DelayStage1, 2.5f);
    EXPECT_EQ(n.DelayStage2, -1.0f);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(at(82 + i), 80 + i) << i;  // five words from 79
    EXPECT_EQ(at(92), 90);                    // Deleted from 89
    // OutputType and InputFlags swap their order: old 90 goes to 95, old 92 goes to 93.
    EXPECT_EQ(at(95), 91);                    // OutputType from 90
    EXPECT_EQ(at(96), 92);
    EXPECT_EQ(at(93), 93);                    // InputFlags from 92
    EXPECT_EQ(at(94), 94);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at(97 + i), 95 + i) << i;  // three words from 94
    EXPECT_EQ(at(103), 101);
    EXPECT_EQ(at(105), 103);
}

}  // namespace
