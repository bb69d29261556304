// The I/O channel table's own operations: names and zones from the editors, the defaults of one
// channel, the zone board captions and record positioning.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WIOChan.h"

namespace {

// Builds a channel file with two modules of sixteen channels, module 1 in records 0 to 15 and
// module 3 in records 16 to 31, and runs the table's operations on it. The operations take a
// module key and a channel number and write to the file. Finding a channel loads it into the
// shared buffer FRecord and sets FRecNo, so the tests find the channel again after an operation to
// check what was stored, not what was left in memory.
class IOChannels : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TIOChannel t;
    static constexpr uint16_t Module = 3;

    QString file() const { return dir.filePath(QStringLiteral("IOChan.qdb")); }
    QByteArray bytes() const
    {
        // Reads through a handle of its own, so the result is what has reached the file and not
        // the table's buffer.
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void SetUp() override
    {
        ASSERT_TRUE(t.CreateFile(file()));
        // Another module's channels first, so that lookups have to pass them.
        for (uint16_t key : {uint16_t(1), Module})
            for (int n = 1; n <= 16; ++n)
                ASSERT_TRUE(t.AppendRecord(key, QStringLiteral("Channel"), 0, n));
    }
};

TEST_F(IOChannels, SetNameAndZoneStoresAZoneOutsideTheRangeAsNone)
{
    // Zones 1 to 500 are kept. 65536 + 5 would turn into 5 if it were cut to 16 bits before the
    // range check, so the check has to see the full int.
    const struct {
        int zone;
        int stored;
    } cases[] = {{0, 0}, {16, 16}, {500, 500}, {501, 0}, {-1, 0}, {65536 + 5, 0}};
    for (const auto& c : cases) {
        t.SetNameAndZone(Module, 4, c.zone, QStringLiteral("Kitchen"));
        ASSERT_TRUE(t.FindChannel(Module, 4));
        EXPECT_EQ(t.FRecord.Zone, c.stored) << "zone " << c.zone;
    }
    // Sixteen records of module 1 come first, and channel 4 is the fourth after them: record 19
    // counted from 0.
    EXPECT_EQ(t.FRecNo, 16 + 3);
    EXPECT_EQ(t.FRecord.Location.str(), QStringLiteral("Kitchen"));

    // The location holds 40 characters; the last ten of these 50 are cut off.
    t.SetNameAndZone(Module, 4, 1, QString(50, u'k'));
    ASSERT_TRUE(t.FindChannel(Module, 4));
    EXPECT_EQ(t.FRecord.Location.str(), QString(40, u'k'));
    ASSERT_TRUE(t.FindChannel(1, 4));
    EXPECT_EQ(t.FRecord.Zone, 0);  // the other module's channel 4 is untouched
}

TEST_F(IOChannels, OperationsOnAMissingChannelOrAnUnknownTypeWriteNothing)
{
    const QByteArray before = bytes();
    t.SetNameAndZone(Module, 17, 3, QStringLiteral("x"));
    t.SetInputDefaults(1, 9, 1);
    t.SetOutputDefaults(1, Module, 0);
    // Channel 1 of this module exists, so here it is the type alone that prevents the write.
    for (int type : {6, 10, 15, 16, 33})
        t.SetOutputDefaults(type, Module, 1);
    EXPECT_EQ(bytes(), before);
    // A channel that is not found does not count as a failed write.
    EXPECT_FALSE(t.FWriteError);
}

TEST_F(IOChannels, InputDefaultsClearOutputSettingsAndKeepModuleSettingsButForTheExtinguishingModule)
{
    // Type 8 has to come first: it must leave the name "Channel" from SetUp in place, and type 16
    // renames the channel.
    for (int type : {8, 16}) {
        ASSERT_TRUE(t.FindChannel(Module, 1));
        // A reference to the table's own buffer: the values set through it are what Post writes,
        // and after the next FindChannel it shows the record read back.
        RIOChannelRec& r = t.FRecord;
        r.IsOutput = 1;
        r.Silenceable = 1;
        r.SecurityAlarmOutput = 1;
        r.PulseTime = 5;
        r.DelayStage2 = 7;
        r.RepeaterFitted = 1;
        r.NoChannel = 1;
        r.ModuleSettings = 3;
        r.ReleaseTime = 120;
        t.Post();

        t.SetInputDefaults(type, Module, 1);
        ASSERT_TRUE(t.FindChannel(Module, 1));
        SCOPED_TRACE(testing::Message() << "type " << type);
        EXPECT_EQ(r.IsOutput, 0);
        EXPECT_EQ(r.Silenceable, 0);
        EXPECT_EQ(r.SecurityAlarmOutput, 0);
        EXPECT_EQ(r.PulseTime, 0);
        EXPECT_EQ(r.DelayStage2, 0.0f);
        EXPECT_EQ(r.RepeaterFitted, 0);
        EXPECT_EQ(r.NoChannel, 0);
        EXPECT_EQ(r.ModuleSettings, type == 16 ? 0 : 3);
        EXPECT_EQ(r.ReleaseTime, type == 16 ? 0 : 120);
        EXPECT_EQ(r.Location.str(), type == 16 ? QStringLiteral("Zorvik") : QStringLiteral("Channel"));
    }
}

TEST_F(IOChannels, ZoneBoardChannelNames)
{
    // From channel 9 on, channels pair up by zone: channel 15 is zone (15 - 9) / 2 + 1 = 4, and so
    // is 16. The long form adds "Fire" to the odd one and "Fault" to the even one.
    const struct {
        int n;
        bool longForm;
        const char* text;
    } cases[] = {
        {1, false, "Sounder 01"},
        {2, true, "Sounder Fault 01"},
        {4, false, "Sounder Fault 02"},
        {7, true, "Reset"},
        {7, false, "Reset"},
        {8, false, "Power Fault"},
        {9, true, "Detection Zone 01 - Fire"},
        {10, true, "Detection Zone 01 - Fault"},
        {12, false, "Detection Zone 02"},
        {15, false, "Detection Zone 04"},
        {16, true, "Detection Zone 04 - Fault"},
        {17, true, "unchanged"},
        {0, false, "unchanged"},
    };
    for (const auto& c : cases) {
        // Numbers outside 1 to 16 must leave the caller's text as it was, which this preset makes
        // visible.
        QString text = QStringLiteral("unchanged");
        TIOChannel::ZoneBoardChannelName(c.n, c.longForm, text);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.n << (c.longForm ? " long" : " short");
    }
}

TEST_F(IOChannels, GotoRecordAndModuleScan)
{
    EXPECT_TRUE(t.GotoRecord(31));
    EXPECT_EQ(t.FRecord.ModuleKey, Module);
    EXPECT_EQ(t.FRecord.Number, 16);
    // Record 31 is the last of 32. A failed move must keep the cursor there, as the check of
    // FRecNo below shows.
    EXPECT_FALSE(t.GotoRecord(32));
    EXPECT_FALSE(t.GotoRecord(-1));
    EXPECT_EQ(t.FRecNo, 31);

    int count = 0;
    // Comparing with the running count proves the order as well as the number of channels; the
    // total afterwards catches a scan that stops early or finds nothing.
    for (bool ok = t.FindFirstOfModule(Module); ok; ok = t.FindNextOfModule(Module))
        EXPECT_EQ(t.FRecord.Number, ++count);
    EXPECT_EQ(count, 16);
    EXPECT_FALSE(t.FindFirstOfModule(2));
}

}  // namespace
