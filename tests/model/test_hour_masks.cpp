// The switch to the newer panel code: day periods as hour masks, and the network's code-version
// text, kept in the project's header file.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WHourMasks.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"


namespace {

TEST(HourMasks, DayPeriodsAsMasks)
{
    const struct {
        int start, end;
        std::array<uint8_t, 3> mask;
    } cases[] = {
        {8, 18, {0x80, 0xFF, 0x01}},  // hours 7 to 16
        {0, 24, {0xFF, 0xFF, 0x7F}},  // hour -1 sets nothing
        {9, 10, {0x00, 0x01, 0x00}},
        {22, 6, {0, 0, 0}},           // over midnight
        {12, 12, {0, 0, 0}},
        {23, 40, {0, 0, 0xC0}},       // hours past 23 set nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        EXPECT_EQ(DayHourMask(c.start, c.end), c.mask);
    }
    EXPECT_EQ(HourBit(9, 0x01, 1), 0x03);
    EXPECT_EQ(HourBit(9, 0x01, 0), 0x01);  // hour 9 lies in byte 1
    EXPECT_EQ(HourBit(24, 0x00, 3), 0x00);
}

TEST(HourMasks, UpgradeWritesEveryLivePanelAndTheTextIsKept)
{
    QTemporaryDir dir;
    const QString header = dir.filePath("Site.qzp");
    {
        TNetwork net;
        ASSERT_TRUE(net.CreateProjectFiles(header, "site.avl", 0, ""));
        for (const char* name : {"One", "Two", "Gone"}) {
            ASSERT_TRUE(net.AddNode(name, "H", false, false));
            for (int d = 0; d < 7; ++d) {
                net.FNodes->FRecord.DayNightTimes[d][0] = uint16_t(8 + (d == 6));
                net.FNodes->FRecord.DayNightTimes[d][2] = 18;
                for (int b = 0; b < 3; ++b)
                    net.FNodes->FRecord.DayHours[d][b] = 0x55;
            }
            ASSERT_TRUE(net.FNodes->Post());
        }
        ASSERT_TRUE(net.DeleteNode(2));
        UpgradePanelsToHourMasks(net);
        EXPECT_EQ(net.FCodeVersionText, "6-");
        for (int p = 0; p < 2; ++p) {
            ASSERT_TRUE(net.FNodes->GotoRecord(p));
            const RNodeRec& r = net.FNodes->FRecord;
            EXPECT_EQ(r.DayHours[0][0], 0x80);
            EXPECT_EQ(r.DayHours[0][1], 0xFF);
            EXPECT_EQ(r.DayHours[0][2], 0x01);
            EXPECT_EQ(r.DayHours[6][0], 0x00);  // Saturday starts at 9
        }
        ASSERT_TRUE(net.FNodes->GotoRecordAt(2, false));
        EXPECT_EQ(net.FNodes->FRecord.DayHours[0][1], 0x55);  // a deleted panel is left alone
        ASSERT_TRUE(net.WriteHeaderFile(0));
        net.CloseProject();
    }
    // The text is the header file's last line.
    QFile f(header);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("\r\n6-\r\n"));
}

}  // namespace
