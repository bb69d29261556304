// The single-loop panel's retrieval dialogue, reply by reply: what it asks for, what it keeps and
// which reply ends it with which message.
#include <gtest/gtest.h>

#include <QStringList>

#include "comms/YorvRetrieve.h"
#include "tests/comms/YorvDialogues.h"
#include "model/WNetworkCounts.h"

namespace {

// Runs a whole retrieval of a 1.9 "H" panel from canned replies, without a port, then checks the
// collected configuration field by field. The "e1.9H~3" reply announces three device lines, which
// come out as two entries in Devices and one in BaseSounders, so the announced count covers both
// lists.
TEST(YorvRetrieve, ExamplePanelIsCollectedWhole)
{
    TYorvRetrieval retrieval;
    const QStringList replies = ExampleDialogue();
    // Answer gives the number of replies the retrieval accepted. Equality with the list's size
    // means that no reply was refused and that the retrieval did not stop early; the tests below
    // use the same count to locate the reply that ended a failed one.
    EXPECT_EQ(Answer(retrieval, replies), replies.size());
    ASSERT_TRUE(retrieval.Done());
    // A finished retrieval has no letter left to ask for, which it reports as 0.
    EXPECT_EQ(retrieval.NextRequest(), 0);
    EXPECT_EQ(retrieval.Progress(), 100);
    const TSinglePanelConfig& c = retrieval.Config();
    EXPECT_TRUE(c.Protocol19);
    EXPECT_EQ(c.Protocol, 'H');
    EXPECT_EQ(c.Text, QStringLiteral("Main entrance"));
    EXPECT_EQ(c.AccessCode, QStringLiteral("1234"));
    EXPECT_EQ(c.DelayStep, 3);
    EXPECT_EQ(c.SoundersDelayed, 1);
    ASSERT_EQ(c.Times.size(), 14u);  // day k's start at 2k, its night at 2k + 1
    EXPECT_EQ(c.Times[0].Hour, 8);
    EXPECT_EQ(c.Times[10].Hour, 0);  // midnight is a time like any other
    // The times arrive as minutes of the day. The seventh value of the "y" reply is 1439 = 23 * 60
    // + 59, and as the start of day 6 it lands at index 12. The "n" reply fills the odd indexes,
    // so its first value, 1080, becomes 18:00 at index 1.
    EXPECT_EQ(c.Times[12].Hour, 23);
    EXPECT_EQ(c.Times[12].Minute, 59);
    EXPECT_EQ(c.Times[1].Hour, 18);
    EXPECT_EQ(c.RingMode, 2);
    EXPECT_EQ(c.DefaultVolume, 85);
    EXPECT_TRUE(c.Repeaters[0].Fitted);
    EXPECT_FALSE(c.Repeaters[1].Fitted);
    // Index 15 here and index 23 below are the far ends of their lists, where a collection that
    // stopped one reply short would show.
    EXPECT_EQ(c.Repeaters[15].Text, QStringLiteral("Spare"));
    EXPECT_EQ(c.PanelPoints[23].Zone, 3);
    ASSERT_EQ(c.Devices.size(), 2u);
    EXPECT_EQ(c.Devices[1].Address, 3);
    EXPECT_EQ(c.Devices[1].Type, kSensorType);
    ASSERT_EQ(int(c.Devices[1].Points.size()), SubAddressCountOf(kSensorType));
    EXPECT_EQ(c.Devices[1].Points[0].Value, 75);
    EXPECT_EQ(c.Devices[1].Points[0].Location, QStringLiteral("Office"));
    ASSERT_EQ(c.BaseSounders.size(), 1u);
    // The base sounder's line gives its own address, 130, and the host follows from it: 130 - 127
    // = 3.
    EXPECT_EQ(c.BaseSounders[0].HostAddress, 3);
    EXPECT_EQ(c.BaseSounders[0].Volume, 85);  // code 10
    EXPECT_TRUE(c.Actions.empty());
}

// Covers the two ways this dialogue differs from the first test's: the loop letter "A", which
// brings the safety flag, and version 1.8, whose point lines are shorter. "s1~0~7~Hall" has three
// numbers before the text, and the third is what ends up in Value.
TEST(YorvRetrieve, AnAPanelIsAskedForItsSafetyFlagAndNoVolume)
{
    QStringList replies = APanelSettings(QStringLiteral("e1.8A~1"));
    // Code 131 is read as type 34, and the type decides how many "s" replies must follow the "d"
    // reply. One too many or too few would put a wrong letter where the next request expects its
    // answer.
    replies << QStringLiteral("d5~131") << Repeat(QStringLiteral("s1~0~7~Hall"), SubAddressCountOf(34))
            << QStringLiteral("b0~0");
    TYorvRetrieval retrieval;
    EXPECT_EQ(Answer(retrieval, replies), replies.size());
    ASSERT_TRUE(retrieval.Done());
    EXPECT_EQ(retrieval.Config().IntrinsicallySafe, 1);
    EXPECT_FALSE(retrieval.Config().Protocol19);
    EXPECT_EQ(retrieval.Config().Devices[0].Points[0].Value, 7);  // a 1.8 line's value is its code
}

// 127 is the loop's last device address, not a base sounder's: a device there reads whole on
// either loop.
TEST(YorvRetrieve, ADeviceAtTheLastLoopAddressComesBackWhole)
{
    // Base sounder addresses start at 128, the one belonging to device 1. A limit set one too low
    // would treat 127 as a base sounder and look for its host at 127 - 127 = 0, where no device
    // stands.
    const struct {
        char Protocol;
        QString Device;  // the device line of address 1 and 127
        QString Point;
        int Type;
    } cases[] = {
        {'H', kSensor, QStringLiteral("s2~16~0~75~0~0~0~Office"), kSensorType},
        {'A', QStringLiteral("131"), QStringLiteral("s6~32~0~55~0~Store"), 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Protocol);
        QStringList replies = c.Protocol == 'H' ? PanelSettings(QStringLiteral("e1.9H~2"))
                                                : APanelSettings(QStringLiteral("e1.9A~2"));
        // Address 1 comes first so that 127 is read as the second and last announced device, with
        // the "b" reply straight after its points.
        for (const int address : {1, 127})
            replies << QStringLiteral("d%1~%2").arg(address).arg(c.Device) << Repeat(c.Point, SubAddressCountOf(c.Type));
        replies << QStringLiteral("b0~0");
        TYorvRetrieval retrieval;
        EXPECT_EQ(Answer(retrieval, replies), replies.size());
        ASSERT_TRUE(retrieval.Done()) << retrieval.Message().toStdString();
        ASSERT_EQ(retrieval.Config().Devices.size(), 2u);
        const TSinglePanelConfig::TDevice& last = retrieval.Config().Devices.back();
        EXPECT_EQ(last.Address, 127);
        EXPECT_EQ(last.Type, c.Type);
        EXPECT_EQ(int(last.Points.size()), SubAddressCountOf(c.Type));
        EXPECT_TRUE(retrieval.Config().BaseSounders.empty());
    }
}

// Above 127 an "A" panel holds only the base sounder of a device it has listed, at that device's
// address + 127; any other address there ends the retrieval.
TEST(YorvRetrieve, AnAPanelsBaseSounderStandsAtItsHostPlus127)
{
    const QStringList sounderAt10 = {QStringLiteral("d10~129"), QStringLiteral("s4~76~0~0~0~Canteen")};
    const QStringList sensorAt11 = {QStringLiteral("d11~131"), QStringLiteral("s6~160~0~55~0~Store")};  // attached base at 137
    const QString base = QStringLiteral("d137~94");
    const QString baseLine = QStringLiteral("s1~77~9~0~0~0~0~");
    // Each refusal falls on a particular reply. Address 200 would need a host at 73 and 255 one at
    // 128, so both stop at their "d" line after the two replies of the sounder at 10. A base
    // listed before its host stops at once, so the order of the lines matters. In the last two
    // cases two devices claim 137: the later one loses, at the "d" line if it is the base sounder,
    // but only at the "s" line if it is the sensor, hence 5 and not 4.
    const struct {
        const char* Name;
        QStringList Devices;
        int Taken;  // device replies taken; all of them when the retrieval ends well
    } cases[] = {
        {"the base sounder of 10", sounderAt10 + QStringList{base, baseLine}, 4},
        {"no host at 73", sounderAt10 + QStringList{QStringLiteral("d200~94"), baseLine}, 2},
        {"its host listed after it", QStringList{base, baseLine} + sounderAt10, 0},
        {"past 127 + 127", sounderAt10 + QStringList{QStringLiteral("d255~94"), baseLine}, 2},
        {"where an attached base stands", sounderAt10 + sensorAt11 + QStringList{base, baseLine}, 4},
        {"an attached base where a base sounder stands",
         sounderAt10 + QStringList{base, baseLine, QStringLiteral("d11~131"), QStringLiteral("s6~160~0~55~0~Store")}, 5},
    };
    for (const auto& c : cases) {
        // The "e" reply must announce the number of "d" lines, base sounders included, or the
        // retrieval would ask for "b" too early or for a device that is not there.
        int lines = 0;
        for (const QString& reply : c.Devices)
            lines += reply.startsWith(u'd');
        const QStringList settings = APanelSettings(QStringLiteral("e1.9A~%1").arg(lines));
        const QStringList replies = settings + c.Devices + QStringList{QStringLiteral("b0~0")};
        TYorvRetrieval retrieval;
        const bool good = c.Taken == int(c.Devices.size());
        // A good case also takes the closing "b0~0", hence the extra one. The first case takes the
        // settings, four device replies and that one.
        EXPECT_EQ(Answer(retrieval, replies), settings.size() + c.Taken + (good ? 1 : 0)) << c.Name;
        EXPECT_EQ(retrieval.Done(), good) << c.Name;
        if (!good) {
            // The settings have been read by then, so the message in force is the transfer error
            // and no longer one about the link or the version.
            EXPECT_EQ(retrieval.Message(), kYorvTransferErrorMessage) << c.Name;
            continue;
        }
        ASSERT_EQ(retrieval.Config().BaseSounders.size(), 1u) << c.Name;
        EXPECT_EQ(retrieval.Config().BaseSounders[0].Address, 137);
        EXPECT_EQ(retrieval.Config().BaseSounders[0].HostAddress, 10);
        EXPECT_EQ(retrieval.Config().BaseSounders[0].Flags, 77);
        EXPECT_EQ(retrieval.Config().BaseSounders[0].Volume, 81);  // code 9
    }
}

// A second line for a base sounder reads its "s" line again rather than adding another device at
// that address.
TEST(YorvRetrieve, ARepeatedBaseSounderLineReplacesItsPoint)
{
    // Both "d128~0" lines count towards the three announced, along with the sensor at 1 that hosts
    // them (128 - 127 = 1). The two "s" lines differ in flags and volume code, so the checks can
    // tell which one was kept.
    const QStringList replies = PanelSettings(QStringLiteral("e1.9H~3")) + SensorAt(1)
                                + QStringList{QStringLiteral("d128~0"), QStringLiteral("s4~1~10"),
                                              QStringLiteral("d128~0"), QStringLiteral("s4~4~12"),
                                              QStringLiteral("b0~0")};
    TYorvRetrieval retrieval;
    EXPECT_EQ(Answer(retrieval, replies), replies.size());
    ASSERT_TRUE(retrieval.Done());
    ASSERT_EQ(retrieval.Config().BaseSounders.size(), 1u);
    EXPECT_EQ(retrieval.Config().BaseSounders[0].Flags, 4);
    EXPECT_EQ(retrieval.Config().BaseSounders[0].Volume, 88);  // code 12
}

// A device becomes its extended twin from the first line with the extended code on, and its lines
// run to the twin's points: the four-point unit's twin has two, so a third line with the code
// fits neither and ends the retrieval.
TEST(YorvRetrieve, AnExtendedLineMakesTheDeviceItsTwinWithTheTwinsPoints)
{
    // The third number holds the action code with 128 added when the extended code is on: 129 is
    // action code 1 extended, and 128 is action code 0 extended.
    const QString plain = QStringLiteral("s1~0~1~0~0~Lobby");
    const QString extended = QStringLiteral("s1~0~129~0~0~Lobby");
    const QString extendedAlone = QStringLiteral("s1~0~128~0~0~Lobby");  // the extended code on action code 0
    const struct {
        const char* Name;
        QStringList Lines;  // the unit's "s" lines
        int Type;           // what it is read as; -1: the retrieval ends at the last line
    } cases[] = {
        {"extended from the first line", {extended, extended}, 69},
        {"extended from the second line", {plain, extended}, 69},
        {"the extended code alone", {extendedAlone, extendedAlone}, 69},
        {"never extended", {plain, plain, plain, plain}, 51},
        {"extended past the twin's points", {plain, plain, extended}, -1},
    };
    for (const auto& c : cases) {
        const QStringList replies = APanelSettings(QStringLiteral("e1.9A~2")) + QStringList{QStringLiteral("d64~130")}
                                    + c.Lines + QStringList{QStringLiteral("d1~131"), plain, QStringLiteral("b0~0")};
        TYorvRetrieval retrieval;
        const int taken = Answer(retrieval, replies);
        if (c.Type < 0) {
            // The index of the "d64" reply equals the number of replies before it. Adding the "d"
            // line itself and every "s" line except the refused last one gives index + 1 + (3 -
            // 1), which is the index plus the number of lines.
            EXPECT_EQ(taken, replies.indexOf(QStringLiteral("d64~130")) + int(c.Lines.size())) << c.Name;
            EXPECT_FALSE(retrieval.Done()) << c.Name;
            continue;
        }
        EXPECT_EQ(taken, replies.size()) << c.Name;
        ASSERT_TRUE(retrieval.Done()) << c.Name;
        const TSinglePanelConfig::TDevice& unit = retrieval.Config().Devices.front();
        // ExtendedType stays below zero for a device that was not extended. Type is kept beside
        // it, so whoever reads the configuration has to look at ExtendedType first.
        EXPECT_EQ(unit.ExtendedType < 0 ? unit.Type : unit.ExtendedType, c.Type) << c.Name;
        EXPECT_EQ(int(unit.Points.size()), SubAddressCountOf(c.Type)) << c.Name;
        // With a wrong number of points for the unit, the "d1~131" reply would arrive while
        // another "s" was expected, or the other way round.
        EXPECT_EQ(retrieval.Config().Devices.back().Address, 1) << c.Name;  // the next device reads whole
    }
}

// Address 131 would belong to a device at 4, but only the sensor at 1 is listed. On an "H" loop
// this is passed over, whereas an "A" panel's base sounder without a host ends the retrieval. The
// skipped device still counts as one of the two announced, and no "s" line is requested for it, so
// "b0~0" comes next.
TEST(YorvRetrieve, BaseSounderWithoutHostIsSkippedWithoutItsLine)
{
    QStringList replies = PanelSettings(QStringLiteral("e1.9H~2")) + SensorAt(1)
                          + QStringList{QStringLiteral("d131~0"), QStringLiteral("b0~0")};
    TYorvRetrieval retrieval;
    EXPECT_EQ(Answer(retrieval, replies), replies.size());
    EXPECT_TRUE(retrieval.Done());
    EXPECT_TRUE(retrieval.Config().BaseSounders.empty());
}

// "b1~1" announces one action and one disablement. In "k9~2~1~Doors" the numbers are the code, the
// count of causes and the count of effects; that many "c" replies follow, causes first. Only these
// counts separate the two lists: "c1~0" and "c0~5" become causes, "c0~18" the effect.
TEST(YorvRetrieve, ActionsAndDisablementsKeepTheirMembersInOrder)
{
    const QStringList tail = {QStringLiteral("b1~1"), QStringLiteral("k9~2~1~Doors"), QStringLiteral("c1~0"),
                              QStringLiteral("c0~5"), QStringLiteral("c0~18"), QStringLiteral("j1~1~1~Night"),
                              QStringLiteral("c3~0"), QStringLiteral("c0~7")};
    TYorvRetrieval retrieval;
    const QStringList replies = ExampleDialogue(tail);
    EXPECT_EQ(Answer(retrieval, replies), replies.size());
    ASSERT_TRUE(retrieval.Done());
    const TSinglePanelConfig::TEntry& action = retrieval.Config().Actions.at(0);
    EXPECT_EQ(action.Code, 9);
    EXPECT_EQ(action.Name, QStringLiteral("Doors"));
    ASSERT_EQ(action.Causes.size(), 2u);
    EXPECT_EQ(action.Causes[1].Sub, 5);
    ASSERT_EQ(action.Effects.size(), 1u);
    EXPECT_EQ(action.Effects[0].Sub, 18);
    EXPECT_EQ(retrieval.Config().Disablements.at(0).Effects.at(0).Sub, 7);
}

// Each reply ends the retrieval where it comes, with the message then in force.
TEST(YorvRetrieve, BadRepliesEndWithTheMessageInForce)
{
    const QString settingsLine = QStringLiteral("lMain entrance");
    // The message depends on how far the dialogue got: no link for a wrong first letter,
    // incompatible for a version it does not know, no devices or corrupt for a bad count in the
    // first reply, and the transfer error for whatever fails later. Many rows sit just past a
    // limit: 41 characters of text, minute 1440 = 24 * 60, 41 actions, 25 disablements.
    const struct {
        const char* Name;
        QString From;  // the good reply replaced ("" to replace the first)
        QString By;
        QString Message;
    } cases[] = {
        {"wrong letter first", QStringLiteral("e1.9H~3"), QStringLiteral("x"), kYorvNoLinkMessage},
        {"unknown version", QStringLiteral("e1.9H~3"), QStringLiteral("e2.0H~3"), kYorvIncompatibleMessage},
        {"version with trailing text", QStringLiteral("e1.9H~3"), QStringLiteral("e1.9Hx~3"),
         kYorvIncompatibleMessage},
        {"no devices", QStringLiteral("e1.9H~3"), QStringLiteral("e1.9H~0"), kYorvNoDevicesMessage},
        {"too many devices", QStringLiteral("e1.9H~3"), QStringLiteral("e1.9H~257"), kYorvCorruptMessage},
        {"negative count", QStringLiteral("e1.9H~3"), QStringLiteral("e1.9H~-1"), kYorvCorruptMessage},
        {"text too long", settingsLine, QStringLiteral("l") + QString(41, u'x'), kYorvTransferErrorMessage},
        {"reply past its limit", settingsLine, QStringLiteral("l") + QString(100, u'x'),
         kYorvTransferErrorMessage},
        {"sounders flag", QStringLiteral("g1"), QStringLiteral("g2"), kYorvTransferErrorMessage},
        {"minute of day too high", QStringLiteral("y480~480~480~480~480~0~1439~"),
         QStringLiteral("y480~480~480~480~480~0~1440~"), kYorvTransferErrorMessage},
        {"six times", QStringLiteral("n1080~1080~1080~1080~1080~0~0~"), QStringLiteral("n1080~1080~1080~1080~1080~0~"),
         kYorvTransferErrorMessage},
        {"device code of no type", QStringLiteral("d3~136"), QStringLiteral("d3~999"), kYorvTransferErrorMessage},
        {"address past an H loop", QStringLiteral("d3~136"), QStringLiteral("d257~136"), kYorvTransferErrorMessage},
        {"41 actions", QStringLiteral("b0~0"), QStringLiteral("b41~0"), kYorvTransferErrorMessage},
        {"25 disablements", QStringLiteral("b0~0"), QStringLiteral("b0~25"), kYorvTransferErrorMessage},
        {"zone 0 on a point", QStringLiteral("s4~1~10"), QStringLiteral("s0~1~10"), kYorvTransferErrorMessage},
    };
    for (const auto& c : cases) {
        QStringList replies = ExampleDialogue();
        const int at = int(replies.indexOf(c.From));
        // Stops the test if a row's good reply is no longer in the example dialogue; the index
        // would be -1 and the replacement below would fall outside the list.
        ASSERT_GE(at, 0) << c.Name;
        replies[at] = c.By;
        TYorvRetrieval retrieval;
        // The replies before the bad one are all accepted and the bad one is not counted, so the
        // number taken equals its index.
        EXPECT_EQ(Answer(retrieval, replies), at) << c.Name;
        // Failed and Done are checked separately because a retrieval still waiting for a reply is
        // neither.
        EXPECT_TRUE(retrieval.Failed()) << c.Name;
        EXPECT_FALSE(retrieval.Done()) << c.Name;
        EXPECT_EQ(retrieval.Message(), c.Message) << c.Name;
    }
}

TEST(YorvRetrieve, MembersMustNameWhatTheProjectCanHold)
{
    // A member is "c", an address and a sub-address. Address 0 is the panel itself, where the
    // sub-address is a zone or, from 17 on, an output: 40 - 16 = 24 is the last output and 41 is
    // refused. What is allowed depends on the side and the kind of entry: "c0~3" is good as a
    // disablement's effect but not as its cause, nor as an action's effect. Sub-addresses of a
    // device count from 0, so the type's point count is already one too high.
    const struct {
        const char* Name;
        QStringList Tail;
        bool Good;
    } cases[] = {
        {"device cause", {"b1~0", "k1~1~0~A", "c3~0"}, true},
        {"base sounder effect", {"b1~0", "k1~0~1~A", "c130~0"}, true},
        {"no device at the address", {"b1~0", "k1~1~0~A", "c2~0"}, false},
        {"no such sub-address", {"b1~0", "k1~1~0~A", QStringLiteral("c3~%1").arg(SubAddressCountOf(kSensorType))},
         false},
        {"zone 17 as a cause is not stored", {"b1~0", "k1~1~0~A", "c0~17"}, true},
        {"zone 0", {"b1~0", "k1~1~0~A", "c0~0"}, false},
        {"panel output 24 is the last", {"b1~0", "k1~0~1~A", "c0~40"}, true},
        {"panel output past the last", {"b1~0", "k1~0~1~A", "c0~41"}, false},
        {"action effect below the outputs", {"b1~0", "k1~0~1~A", "c0~3"}, false},
        {"disablement cause on the panel", {"b0~1", "j1~1~0~D", "c0~3"}, false},
        {"disablement zone effect", {"b0~1", "j1~0~1~D", "c0~3"}, true},
    };
    for (const auto& c : cases) {
        const QStringList replies = ExampleDialogue(c.Tail);
        TYorvRetrieval retrieval;
        Answer(retrieval, replies);
        EXPECT_EQ(retrieval.Done(), c.Good) << c.Name;
        // A case that merely ran out of replies would be neither done nor failed, and this check
        // would catch it.
        EXPECT_EQ(retrieval.Failed(), !c.Good) << c.Name;
    }
}

// Pins the capacity of an action's zone causes from both sides: 499 fit and 500 do not.
TEST(YorvRetrieve, MembersPastTheLastSlotEndTheRetrieval)
{
    // 500 zone causes: slot 500 is the zone list's last, which stays empty.
    for (const int zones : {499, 500}) {
        // The "k" line announces exactly as many causes as follow, so the 500 case can fail only
        // on the room for them and not on a miscount. All of them name zone 1, which shows that a
        // repeated zone takes a slot each time.
        const QStringList replies = ExampleDialogue(QStringList{QStringLiteral("b1~0"),
                                                                QStringLiteral("k1~%1~0~A").arg(zones)}
                                                    + Repeat(QStringLiteral("c0~1"), zones));
        TYorvRetrieval retrieval;
        Answer(retrieval, replies);
        EXPECT_EQ(retrieval.Done(), zones == 499) << zones;
    }
}

}  // namespace
