// The local I/O table: the 25 points of a panel with their defaults, lookups, the extinguishing
// settings and the upgrade of older files.
#include <cstring>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WLocalIO.h"

namespace {

// These tests run TLocalIO against a real file in a temporary directory, which SetUp creates
// before each test body. Most of them fill it through addPanel, so a point's record number is 25
// times its panel's place in the file plus its type, and then read it back through the table's
// cursor, FRecNo and FRecord. The layout tests close the table first and compare the raw bytes of
// its 93-byte records. The upgrade test leaves the fixture's table aside and writes a file of
// older records itself. gtest builds a new fixture per test, so no records carry over.
class LocalIO : public ::testing::Test {
protected:
    // Declared ahead of the table so that it is destroyed after it: the table goes before the
    // directory its file lies in is removed.
    QTemporaryDir dir;
    TLocalIO t;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void SetUp() override { ASSERT_TRUE(t.CreateFile(path("LIO.qdb"))); }

    // The panel table appends the points this way, types 0 to 24 in order.
    void addPanel(uint16_t node, bool singlePanel = false, bool variant = false)
    {
        // A failed ASSERT returns from this helper only; the calling test goes on with a panel cut
        // short.
        for (int type = 0; type < LocalIOPointsPerPanel; ++type)
            ASSERT_TRUE(t.AppendRecord(type, node, singlePanel, variant));
    }
    RLocalIORec point(uint16_t node, int type)
    {
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
        // find the cursor has not moved, so the copy returned is of the earlier record.
        EXPECT_TRUE(t.FindType(node, type)) << "type " << type;
        return t.FRecord;
    }
};

TEST_F(LocalIO, RecordsLieAtTheirOffsets)
{
    ASSERT_TRUE(t.AppendRecord(0, 2, false, false));
    ASSERT_TRUE(t.AppendRecord(22, 2, false, false));
    // AppendRecord leaves the new record current, so these edits and the Post go to the type 22
    // point, not to type 0.
    t.FRecord.OutputType = 1;
    t.FRecord.MaxZoneLeds = 48;
    t.FRecord.ReportFailureDelayed = 1;
    t.FRecord.Resettable = 1;
    t.Post();
    t.CloseFile();

    const QByteArray raw = bytesOf(path("LIO.qdb"));
    ASSERT_EQ(raw.size(), 2 * 93);
    // Dropping the first 93 bytes makes each index below the offset within the second record.
    // Numbers lie low byte first, so for these small values one byte is enough.
    const QByteArray led = raw.mid(93);
    EXPECT_EQ(uint8_t(led[0]), 1);    // RecNo
    EXPECT_EQ(uint8_t(led[2]), 2);    // NodeKey
    EXPECT_EQ(uint8_t(led[47]), 22);  // LIOType
    EXPECT_EQ(uint8_t(led[49]), 1);   // IsOutput
    EXPECT_EQ(uint8_t(led[77]), 1);   // LedColour
    EXPECT_EQ(uint8_t(led[82]), 1);   // OutputType
    EXPECT_EQ(uint8_t(led[86]), 48);  // MaxZoneLeds
    EXPECT_EQ(uint8_t(led[90]), 1);   // ReportFailureDelayed
    EXPECT_EQ(uint8_t(led[92]), 1);   // Resettable
    // Offset 50 of the first record, type 0, whose default action is 2 as in the table of
    // NetworkPanelDefaults.
    EXPECT_EQ(uint8_t(raw[50]), 2);   // the fault input's action
}

TEST_F(LocalIO, NetworkPanelDefaults)
{
    addPanel(0);
    addPanel(1, false, true);  // a variant panel
    // The variant flag chooses the panel: false reads node 0, true node 1. Type 8 appears on both
    // because it differs: action 10 without latching on the ordinary panel, action 5, latching and
    // evacuatable on the variant one.
    const struct {
        int type;
        bool variant;
        int output, action, msg, latching, evac, ring, silence, alert, fault, led;
    } cases[] = {
        // type var  out act msg lat evac ring sil alert fault led
        {0, false, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {1, false, 0, 9, 9, 0, 0, 0, 0, 0, 0, 0},
        {2, false, 0, 6, 6, 0, 0, 0, 0, 0, 0, 0},
        {3, false, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0},
        {4, false, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0},
        {5, false, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        {7, false, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        {8, false, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        {8, true, 0, 5, 5, 1, 1, 0, 0, 0, 0, 0},
        {9, true, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        {10, false, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0},
        {13, false, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0},
        {14, false, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {16, false, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0},
        {17, false, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0},
        {18, false, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0},
        {19, false, 1, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        {20, false, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {21, false, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {24, false, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const RLocalIORec r = point(c.variant ? 1 : 0, c.type);
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.variant ? " variant" : ""));
        EXPECT_EQ(r.IsOutput, c.output);
        EXPECT_EQ(r.InputAction, c.action);
        EXPECT_EQ(r.InputActionMsg, c.msg);
        EXPECT_EQ(r.Latching, c.latching);
        EXPECT_EQ(r.Evacuatable, c.evac);
        EXPECT_EQ(r.DefRingMode, c.ring);
        EXPECT_EQ(r.Silenceable, c.silence);
        EXPECT_EQ(r.AlertAlarmOutput, c.alert);
        EXPECT_EQ(r.FaultOutput, c.fault);
        EXPECT_EQ(r.LedColour, c.led);
        // Zone, reset flag and location have no column, as they are the same for every row.
        EXPECT_EQ(r.Zone, 0);
        EXPECT_EQ(r.Resettable, 0);
        EXPECT_TRUE(r.Location.isEmpty());
    }
}

TEST_F(LocalIO, SinglePanelPointsAreAllResettableOutputsOfZoneOne)
{
    addPanel(0, true);
    int count = 0;
    // FindNextOfNode goes on from the cursor, so nothing in the body may move it. The points were
    // appended in type order, so count is also the type expected.
    for (bool ok = t.FindFirstOfNode(0); ok; ok = t.FindNextOfNode(0), ++count) {
        const RLocalIORec& r = t.FRecord;
        SCOPED_TRACE(testing::Message() << "type " << r.LIOType);
        EXPECT_EQ(r.LIOType, count);
        EXPECT_EQ(r.IsOutput, 1);
        EXPECT_EQ(r.Zone, 1);
        EXPECT_EQ(r.Resettable, 1);
        EXPECT_EQ(r.InputAction, 10);
        EXPECT_EQ(r.InputActionMsg, 0);
        EXPECT_EQ(r.DefRingMode + r.Evacuatable + r.FaultOutput + r.LedColour, 0);
    }
    // Without this check a walk that found no point at all would pass.
    EXPECT_EQ(count, 25);
}

TEST_F(LocalIO, NewPointsStartZeroFilled)
{
    ASSERT_TRUE(t.AppendRecord(0, 0, false, false));
    // These values stay in FRecord after the Post. The next AppendRecord must clear them rather
    // than carry them into the new point.
    t.FRecord.MaxZoneLeds = 96;
    t.FRecord.ZoneLedOffset = 16;
    t.FRecord.OutputType = 1;
    t.FRecord.ReportFailureDelayed = 1;
    t.FRecord.Reserved91 = 9;
    t.FRecord.Resettable = 1;
    t.Post();
    ASSERT_TRUE(t.AppendRecord(1, 0, false, false));
    t.CloseFile();
    // Starts at offset 77 of the second record (byte 170 of the file) and covers its last 16
    // bytes, LedColour to Resettable.
    EXPECT_EQ(bytesOf(path("LIO.qdb")).mid(93 + 77), QByteArray(93 - 77, '\0'));
}

TEST_F(LocalIO, FindOperations)
{
    addPanel(0);
    addPanel(1);
    ASSERT_TRUE(t.FindFirstOfNode(0));
    EXPECT_EQ(t.FRecNo, 0);
    ASSERT_TRUE(t.FindType(0, 0));
    EXPECT_EQ(t.FRecNo, 0);
    ASSERT_TRUE(t.FindType(1, 17));
    // Node 1 was added second, so its type 17 is record 25 + 17 = 42.
    EXPECT_EQ(t.FRecNo, 25 + 17);
    EXPECT_FALSE(t.FindType(1, 25));
    EXPECT_FALSE(t.FindType(2, 0));  // a panel without points (protocol "L")
    EXPECT_FALSE(t.FindFirstOfNode(2));
    EXPECT_EQ(t.FRecNo, 25 + 17);  // failed finds leave the cursor where it was

    std::vector<int> records;
    for (bool ok = t.FindFirstOfNode(1); ok; ok = t.FindNextOfNode(1))
        records.push_back(t.FRecNo);
    ASSERT_EQ(records.size(), 25u);
    EXPECT_EQ(records.front(), 25);
    EXPECT_EQ(records.back(), 49);

    // Two panels make 50 records, numbered 0 to 49.
    EXPECT_TRUE(t.GotoRecord(49));
    EXPECT_FALSE(t.GotoRecord(50));
}

TEST_F(LocalIO, ExtinguishingDefaultsSetOneFlagOnEachOfSixOutputs)
{
    addPanel(0);
    addPanel(1);
    t.SetExtinguishingDefaults(1);
    const struct {
        int type;
        int outputType;
        // A pointer to member names the one flag that should be 1 on this output, so a single loop
        // can test them all.
        uint8_t RLocalIORec::*flag;
    } cases[] = {
        {16, 1, &RLocalIORec::DefRingMode},      {17, 1, &RLocalIORec::Evacuatable},
        {10, 1, &RLocalIORec::AlertAlarmOutput}, {11, 1, &RLocalIORec::PreAlarmOutput},
        {19, 1, &RLocalIORec::TechAlarmOutput},  {20, 0, &RLocalIORec::FaultOutput},
    };
    // SecurityAlarmOutput belongs to no row above, so it must be 0 on all six outputs.
    uint8_t RLocalIORec::*const flags[] = {&RLocalIORec::DefRingMode,     &RLocalIORec::Evacuatable,
                                           &RLocalIORec::AlertAlarmOutput, &RLocalIORec::PreAlarmOutput,
                                           &RLocalIORec::TechAlarmOutput, &RLocalIORec::FaultOutput,
                                           &RLocalIORec::SecurityAlarmOutput};
    for (const auto& c : cases) {
        const RLocalIORec r = point(1, c.type);
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        EXPECT_EQ(r.OutputType, c.outputType);
        for (auto f : flags)
            EXPECT_EQ(r.*f, f == c.flag ? 1 : 0);
    }
    EXPECT_EQ(point(1, 17).Silenceable, 1);  // not one of the seven flags
    EXPECT_EQ(point(1, 12).AlertAlarmOutput, 1);
    EXPECT_EQ(point(0, 17).OutputType, 0);  // the other panel is untouched

    // The whole file is compared, so a change to a point of either panel would show.
    const QByteArray before = bytesOf(path("LIO.qdb"));
    t.SetExtinguishingDefaults(5);  // a panel without points
    EXPECT_EQ(bytesOf(path("LIO.qdb")), before);
}

TEST_F(LocalIO, Upgrade90MovesFieldsAndDropsHighMessageNumbers)
{
    t.CloseFile();
    // One value at the limit of 10, one just above it and one that is negative when read as
    // signed; record i gets messages[i].
    const uint16_t messages[] = {10, 11, 0xFFFF};
    std::vector<RLocalIORec90> old(3);
    // Zero-filled so that a field not set below has a known value. The cast to void* tells the
    // compiler that filling a class type byte by byte is intended.
    std::memset(static_cast<void*>(old.data()), 0, old.size() * sizeof(RLocalIORec90));
    for (size_t i = 0; i < old.size(); ++i) {
        RLocalIORec90& o = old[i];
        o.RecNo = uint16_t(i);
        o.NodeKey = 7;
        o.Zone = 12;
        o.Location = QStringLiteral("Boiler house");
        o.LIOType = 17;
        o.IsOutput = 1;
        o.InputAction = 3;
        o.InputActionMsg = messages[i];
        o.InputDelay = 20;
        o.Evacuatable = 1;
        o.Silenceable = 1;
        o.BeamReset = 1;
        o.PulseTime = 0x0304;
        o.DelayStage1 = 1.25f;
        o.DelayStage2 = 3.5f;
        o.LedColour = 2;
        // From here to the end of the record each field moves up by 3 bytes: the old byte 76
        // becomes 79, and the words from 77 start at 80. The differing values show a field that
        // lands in the wrong place.
        o.Reserved76 = 0x76;
        o.Words77[0] = 0x8080;
        o.Words77[1] = 1;
        o.Words77[2] = 0x8484;
        o.Words77[3] = 96;
        o.Words77[4] = 32;
        o.Bytes87[0] = 1;
        o.Bytes87[1] = 0x91;
        o.Bytes87[2] = 1;
    }
    {
        // The inner block closes the file, and so writes it out, before the upgrade opens it.
        QFile f(path("lio90.qdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(old.data()), qint64(old.size() * sizeof(RLocalIORec90)));
    }
    ASSERT_TRUE(TLocalIO::Upgrade90(path("lio90.qdb")));
    const QByteArray raw = bytesOf(path("lio90.qdb"));
    ASSERT_EQ(raw.size(), 3 * 93);
    RLocalIORec n[3];
    // Works only while RLocalIORec has no padding and is exactly 93 bytes; otherwise n[1] and n[2]
    // would be read from the wrong offsets.
    std::memcpy(static_cast<void*>(n), raw.constData(), 3 * 93);

    EXPECT_EQ(n[0].InputActionMsg, 10);
    EXPECT_EQ(n[1].InputActionMsg, 0);
    EXPECT_EQ(n[2].InputActionMsg, 0xFFFF);  // compared signed: -1 is not above 10
    // The middle record is checked in full; its number, 1, can be told from a zero-filled field.
    const RLocalIORec& r = n[1];
    EXPECT_EQ(r.RecNo, 1);
    EXPECT_EQ(r.NodeKey, 7);
    EXPECT_EQ(r.Zone, 12);
    EXPECT_EQ(r.Location.str(), QStringLiteral("Boiler house"));
    EXPECT_EQ(r.LIOType, 17);
    EXPECT_EQ(r.IsOutput, 1);
    EXPECT_EQ(r.InputAction, 3);
    EXPECT_EQ(r.InputDelay, 20);
    EXPECT_EQ(r.Evacuatable, 1);
    EXPECT_EQ(r.Silenceable, 1);
    // No alert value was set in the old record above, so the upgrade itself has to supply this 1.
    EXPECT_EQ(r.AlertAlarmOutput, 1);
    EXPECT_EQ(r.TechAlarmOutput, 0);
    EXPECT_EQ(r.SecurityAlarmOutput, 0);
    EXPECT_EQ(r.BeamReset, 1);
    EXPECT_EQ(r.PulseTime, 0x0304);
    EXPECT_EQ(r.DelayStage1, 1.25f);
    EXPECT_EQ(r.DelayStage2, 3.5f);
    EXPECT_EQ(r.LedColour, 2);
    EXPECT_EQ(r.Reserved79, 0x76);
    EXPECT_EQ(r.Reserved80, 0x8080);
    EXPECT_EQ(r.OutputType, 1);
    EXPECT_EQ(r.Reserved84, 0x8484);
    EXPECT_EQ(r.MaxZoneLeds, 96);
    EXPECT_EQ(r.ZoneLedOffset, 32);
    EXPECT_EQ(r.ReportFailureDelayed, 1);
    EXPECT_EQ(r.Reserved91, 0x91);
    EXPECT_EQ(r.Resettable, 1);

    EXPECT_FALSE(TLocalIO::Upgrade90(path("absent.qdb")));
}

}  // namespace
