// The points a device gets from its type: devices of every offered type added to a loop, saved,
// read back from the files, and compared with the layout each type must have.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WLoop.h"
#include "model/unBaseConsts.h"

namespace {

// Creates devices by type and checks the sub-address records that come with them. The layout table
// is spread into a map from type to layout, and the first test adds one device per type through
// TLoop, saves, reopens the files with a new TLoop and compares kinds and positions. The other two
// tests work on TDevice directly and read its open tables. FindSubAddress moves the cursor of the
// sub-device table, so its FRecord is valid for a point only after a successful find and until the
// next move.
struct RTypeLayout {
    std::vector<int> Types;
    std::vector<int> Kinds;  // kind per sub-address from 0; the rest of a device's 17 are empty
    bool OneRecord = false;  // the device owns sub-address 0 only
};

// Kinds: 1 Common, 2 Sensor, 3 Call Point, 4 Base, 5 Input, 6 Output, 7 Sounder.
const std::vector<RTypeLayout> kOfferedLayouts = {
    {{0, 27, 33, 44, 53, 54, 68, 86, 94, 122, 151}, {3}},
    {{1, 2}, {4}},
    {{3, 47, 48, 55, 98}, {5}},
    {{4, 5}, {1, 5, 5}},
    {{6, 7, 16, 52, 74, 75, 76, 77, 78, 81, 90, 97, 101, 112, 114, 124, 129, 146, 147, 149, 155}, {7}},
    {{49, 56, 123, 127, 154}, {6}},
    {{8}, {1, 6, 6, 5}},
    {{9}, {1, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6}},
    {{10}, {1, 6, 6, 5}},
    {{11, 12, 13, 14, 28, 29, 30, 31, 34, 35, 36, 37, 38, 39, 40, 41, 42, 60, 62, 63, 65, 66, 67, 73, 80, 91, 92,
      118, 119, 120, 121, 125, 150, 152, 153, 160, 164, 167},
     {2}},
    {{15, 158}, {1, 6, 5}},
    {{43, 45, 59, 70}, {1, 5}},
    {{46, 58}, {1, 5, 6}},
    {{50, 69}, {1, 6}},
    {{51, 115}, {1, 6, 5, 5}},
    {{57}, {1, 5, 6, 5, 6, 5, 6}},
    {{61}, {1, 5, 5, 6}},
    {{64, 79}, {1, 6, 5, 5, 6, 6, 5}},
    {{83, 84, 85, 107, 109}, {2, 6}},  // the output at 1, though the catalogue counts one point
    {{113, 116, 130}, {7, 7}},
    {{126}, {1, 5, 5, 5, 5, 6, 6, 6, 6}},
    {{148}, {1, 5, 6}},
    {{156, 157, 169}, {1}},
    {{159}, {1, 6, 5, 5, 6}},
    {{88, 96, 100}, {6}, true},
    {{89, 95}, {5}, true},
    {{117}, {1}, true},
};

TEST(SubDeviceLayouts, EveryOfferedTypeGetsItsPoints)
{
    // The pointers lead into kOfferedLayouts, which outlives the test. A type listed in two
    // layouts would silently keep the later one.
    std::map<int, const RTypeLayout*> expected;
    for (const RTypeLayout& layout : kOfferedLayouts)
        for (int type : layout.Types)
            expected[type] = &layout;

    // The table above covers exactly the types the device lists offer.
    std::set<int> offered;
    for (int type = 0; type <= MaxDeviceType; ++type) {
        RDeviceTemplateV2 entry;
        GetDeviceTemplate(type, entry);
        if (entry.Code != -1 && entry.USAOnly == 0)
            offered.insert(type);
    }
    std::set<int> covered;
    for (const auto& [type, layout] : expected)
        covered.insert(type);
    // Stops the test on a mismatch, because the loops below go through expected only: an offered
    // type absent from the table would otherwise never be checked.
    ASSERT_EQ(covered, offered);

    QTemporaryDir dir;
    const QString loopFile = dir.filePath("Loop.qdb"), deviceFile = dir.filePath("Device.qdb"),
                  subFile = dir.filePath("SubDev.qdb");
    // Record number of the device made for each type, needed after reopening to find it again.
    std::map<int, int> deviceOfType;
    {
        TLoop loops;
        ASSERT_TRUE(loops.CreateFile(loopFile, deviceFile, subFile));
        ASSERT_TRUE(loops.AppendRecord(0, "Loop 1", TProtocolLetter('H'), TLoopNumber(0)));
        int address = 1;
        for (const auto& [type, layout] : expected) {
            ASSERT_TRUE(loops.AddDevice(0, type, address++, 7, "Hall")) << "type " << type;
            // Adding leaves the device cursor on the new record, so its number has to be taken
            // before the next device is added.
            deviceOfType[type] = loops.FDevices->FRecNo;
        }
        EXPECT_EQ(loops.FRecord.DeviceCount, int(expected.size()));
        // The comparison below reads the files, so the in-memory records must be written before
        // the tables close.
        ASSERT_TRUE(loops.SaveFile());
        loops.CloseFile();
    }

    // A new object, so nothing can be left over from the tables that wrote the files.
    TLoop loops;
    ASSERT_TRUE(loops.OpenFile(loopFile, deviceFile, subFile));
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    for (const auto& [type, layout] : expected) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        const int d = deviceOfType[type];
        ASSERT_TRUE(devices.GotoRecord(d));
        EXPECT_EQ(devices.FRecord.DeviceType, type);
        const int points = layout->OneRecord ? 1 : 17;
        // Each device's points follow its sub-address 0 without a gap.
        const int next = d + 1 < devices.FCount ? devices.At(d + 1).FirstSubDevice : subs.FCount;
        // The range of a device ends where the next one starts, or at the record count for the
        // last device. With starts at 0 and 17, the first owns 17 records. A single-record type
        // such as 88 must be followed directly by the next device.
        EXPECT_EQ(next - devices.FRecord.FirstSubDevice, points);
        for (int k = 0; k < 17; ++k) {
            if (k >= points) {
                // For a single-record device the search must fail, not run on into the records of
                // the next device.
                EXPECT_FALSE(subs.FindSubAddress(d, k)) << "sub-address " << k;
                continue;
            }
            ASSERT_TRUE(subs.FindSubAddress(d, k)) << "sub-address " << k;
            // Finding a point by its key is not enough: it must also lie at the first record plus
            // its sub-address, so the 17 records are in order.
            EXPECT_EQ(subs.FRecNo, devices.FRecord.FirstSubDevice + k);
            EXPECT_EQ(subs.FRecord.SubAddress, k);
            EXPECT_EQ(subs.FRecord.Zone, 7);
            // Points beyond the listed kinds must exist with kind 0. Type 4 lists three kinds, so
            // its sub-addresses 3 to 16 are present but empty.
            const int kind = k < int(layout->Kinds.size()) ? layout->Kinds[size_t(k)] : 0;
            EXPECT_EQ(subs.FRecord.Kind, kind) << "sub-address " << k;
        }
    }
}

// Settings of single points that the kinds alone do not show.
TEST(SubDeviceLayouts, PointSettings)
{
    using Get = std::function<int(const RSubDeviceRec&)>;
// Expands to two initialisers, the field's name for the failure message and a function that reads
// it, so one FIELD fills both Field and Value of a Case. The cast to int lets fields of different
// widths share one signature.
#define FIELD(name) #name, [](const RSubDeviceRec& r) { return int(r.name); }
    struct Case {
        int Type;
        int SubAddress;
        const char* Field;
        Get Value;
        int Expected;
    };
    // Some types here, such as 19, 20 and 103, are not in kOfferedLayouts, so their points are
    // checked in this test only.
    const std::vector<Case> cases = {
        {0, 0, FIELD(InputAction), 1},
        {0, 0, FIELD(Latching), 1},
        {0, 0, FIELD(OutputDelayBypass), 1},
        {9, 1, FIELD(InputAction), 1},
        {9, 2, FIELD(InputAction), 2},
        {9, 8, FIELD(InputAction), 2},
        {9, 8, FIELD(Latching), 0},
        {9, 9, FIELD(Resettable), 1},
        {9, 16, FIELD(Resettable), 1},
        {9, 16, FIELD(DefRingMode), 1},
        {9, 16, FIELD(Evacuatable), 0},
        {84, 0, FIELD(DaySensitivity), 4},
        {84, 0, FIELD(NightSensitivity), 4},
        {84, 0, FIELD(PreAlarm), 1},
        {84, 0, FIELD(InputAction), 1},
        {84, 0, FIELD(Evacuatable), 0},
        {84, 1, FIELD(DefRingMode), 1},
        {84, 1, FIELD(Evacuatable), 1},
        {84, 1, FIELD(AlertAlarmOutput), 0},
        {84, 1, FIELD(Silenceable), 0},
        {6, 0, FIELD(Silenceable), 1},
        {6, 0, FIELD(AlertAlarmOutput), 1},  // follows Evacuatable
        {101, 0, FIELD(Evacuatable), 1},
        {101, 0, FIELD(AlertAlarmOutput), 0},
        {79, 2, FIELD(InputActionMsg), 24},  // actions from 13 on skip the user messages
        {79, 3, FIELD(InputActionMsg), 21},
        {79, 6, FIELD(InputActionMsg), 20},
        {4, 1, FIELD(InputActionMsg), 1},
        {20, 0, FIELD(Resettable), 1},  // set after the preset, and kept
        {19, 1, FIELD(Data1), 2},
        {28, 0, FIELD(FlashPollLed), 1},
        {28, 0, FIELD(Data1), 3},
        {28, 0, FIELD(Data2), 3},
        {28, 0, FIELD(DaySensitivity), 5500},
        {88, 0, FIELD(Evacuatable), 1},
        {88, 0, FIELD(AlertAlarmOutput), 0},
        {103, 0, FIELD(Kind), 1},
        {103, 0, FIELD(DaySensitivity), 160},
        {103, 0, FIELD(Data1), 9},
        {103, 0, FIELD(Data2), 18},
        {103, 1, FIELD(Kind), 5},
        {103, 1, FIELD(NightSensitivity), 80},
        {104, 0, FIELD(DelayStage1), 160},
        {115, 0, FIELD(DaySensitivity), 7},
        {115, 1, FIELD(Kind), 6},
        {115, 1, FIELD(InputAction), 1},
        {132, 0, FIELD(InputAction), 3},
        {132, 0, FIELD(Data1), 10},
        {134, 0, FIELD(InputAction), 4},
        {134, 0, FIELD(OutputDelayBypass), 1},
        {148, 0, FIELD(Kind), 1},
        {148, 1, FIELD(Data1), 21},
        {165, 0, FIELD(InputFlags), 16},
        {166, 0, FIELD(Latching), 0},
    };
#undef FIELD

    QTemporaryDir dir;
    TDevice devices;
    ASSERT_TRUE(devices.CreateFile(dir.filePath("Device.qdb"), dir.filePath("SubDev.qdb")));
    std::map<int, int> deviceOfType;
    for (const Case& c : cases) {
        // Several rows share a type, and one device serves them all.
        if (deviceOfType.count(c.Type))
            continue;
        // The map's size before the insertion gives the address, so addresses run 1, 2, 3 in the
        // order the types first appear.
        ASSERT_TRUE(devices.AppendRecord(0, c.Type, int(deviceOfType.size()) + 1, 3, "Lab"));
        deviceOfType[c.Type] = devices.FRecNo;
    }
    // A second pass, once all devices exist, so that adding a device which changed the points of
    // an earlier one would show.
    for (const Case& c : cases) {
        ASSERT_TRUE(devices.FSubDevices->FindSubAddress(deviceOfType[c.Type], c.SubAddress));
        EXPECT_EQ(c.Value(devices.FSubDevices->FRecord), c.Expected)
            << "type " << c.Type << " sub-address " << c.SubAddress << " " << c.Field;
    }
}

TEST(SubDeviceLayouts, NewPointsStartFromTheDefaults)
{
    QTemporaryDir dir;
    TDevice devices;
    ASSERT_TRUE(devices.CreateFile(dir.filePath("Device.qdb"), dir.filePath("SubDev.qdb")));
    // Five characters more than the Location field holds; the first 40 are kept. The text also
    // fills the first device's field completely, which gives the second device something to carry
    // over by mistake.
    const QString longText = QString(45, u'x');
    ASSERT_TRUE(devices.AppendRecord(2, 6, 10, 12, longText));
    ASSERT_TRUE(devices.AppendRecord(2, 6, 11, 13, "Stairs"));
    TSubDevice& subs = *devices.FSubDevices;

    ASSERT_TRUE(subs.FindSubAddress(0, 0));
    EXPECT_EQ(subs.FRecord.Location.str(), QString(40, u'x'));
    // Type 6 has a kind only at sub-address 0, so this is one of the empty points, where just the
    // defaults should show.
    ASSERT_TRUE(subs.FindSubAddress(1, 5));
    // Refers to the cursor's own record, so subs must not move while r is in use.
    const RSubDeviceRec& r = subs.FRecord;
    // The first device takes records 0 to 16, which puts sub-address 5 of the second at 22.
    EXPECT_EQ(r.RecNo, 17 + 5);
    EXPECT_EQ(r.DeviceKey, 1);
    EXPECT_EQ(r.Zone, 13);
    // An empty text tells nothing about the bytes behind it, since assigning a ShortString leaves
    // those past the new length alone. The whole field is therefore compared with zeros below.
    EXPECT_TRUE(r.Location.isEmpty());
    EXPECT_EQ(r.Kind, 0);
    // Evacuatable and Silenceable start at 1 even on a point of kind 0; they are defaults of the
    // record, not settings of a sounder.
    EXPECT_EQ(r.Evacuatable, 1);
    EXPECT_EQ(r.Silenceable, 1);
    EXPECT_EQ(r.Latching, 0);
    EXPECT_EQ(r.Data1, 0);
    // Nothing is carried over from the previous device's points but key and zone.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&r.Location), int(sizeof r.Location)),
              QByteArray(int(sizeof r.Location), '\0'));
}

}  // namespace
