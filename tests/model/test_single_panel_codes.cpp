// The single-panel encodings: field parsers, volume and logic codes, and the panel point and
// sub-address bytes, each read back into what it was written from.
#include <gtest/gtest.h>

#include "model/SinglePanelCodes.h"
#include "model/WLocalIO.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"

namespace {

// Runs the single-panel encodings in both directions: tilde-separated text and numeric codes are
// decoded into values or point records, then flags and codes are built again and compared with
// what went in. A record's Kind has to be set before a line is read or flags are built, since it
// decides what the high bit 0x80 and the third field mean; OutputPoint gives a zeroed record
// already marked as an output. Where a code cannot survive the round trip, such as an unknown
// volume, the tests fix the fallback instead.
RSubDeviceRec OutputPoint()
{
    RSubDeviceRec r{};
    r.Kind = DeviceKindOutput;
    return r;
}

TEST(SinglePanelCodes, FieldParsersOnLinesWithNoneOneOrTwoTildes)
{
    // A missing field falls back instead of coming out empty. Without a tilde all four parsers
    // return the whole line, and with one tilde the third field is the first again: "a~b" gives
    // "a". A trailing tilde does end an empty last field, so "a~b~c~d~" gives "" for the last text
    // and still "c" for the third.
    const struct {
        const char* line;
        const char* first;
        const char* second;
        const char* third;
        const char* last;
    } cases[] = {
        {"abc", "abc", "abc", "abc", "abc"},
        {"a~b", "a", "b", "a", "b"},
        {"a~b~c", "a", "b", "c", "c"},
        {"a~b~c~d~", "a", "b", "c", ""},
        {"~~", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FirstField(c.line), c.first);
        EXPECT_EQ(SecondField(c.line), c.second);
        EXPECT_EQ(ThirdField(c.line), c.third);
        EXPECT_EQ(TextAfterLastTilde(c.line), c.last);
    }
}

TEST(SinglePanelCodes, WholeNumbersAreStrictDecimals)
{
    EXPECT_EQ(ParseWholeNumber("0"), 0);
    EXPECT_EQ(ParseWholeNumber("-1"), -1);
    EXPECT_EQ(ParseWholeNumber("2147483647"), 2147483647);
    // The whole text must be the number: spaces on either side, a lone sign, a hex prefix and a
    // fraction are all refused. 99999999999 does not fit an int and gives no value, not a clamped
    // one.
    for (const char* bad : {"", "-", "x", "1x", " 1", "1 ", "99999999999", "0x10", "1.5"})
        EXPECT_FALSE(ParseWholeNumber(bad).has_value()) << bad;
}

TEST(SinglePanelCodes, VolumeCodesBothWays)
{
    const struct {
        const char* code;
        int decibels;
    } table[] = {{"5", 70}, {"6", 78}, {"9", 81}, {"10", 85}, {"12", 88},
                 {"7", 91}, {"11", 93}, {"13", 94}, {"14", 95}, {"15", 98}};
    for (const auto& row : table) {
        EXPECT_EQ(VolumeCodeToDecibels(row.code), row.decibels) << row.code;
        // No level in the table is 0, so the default of 85 passed here must have no effect on the
        // result.
        EXPECT_EQ(DecibelsToVolumeCode(row.decibels, 85), row.code) << row.decibels;
    }
    // Codes outside the table do not come back: "17" reads as 0 and "8" or an empty code as 255,
    // and 255 is written as "10".
    EXPECT_EQ(VolumeCodeToDecibels("17"), 0);
    EXPECT_EQ(VolumeCodeToDecibels("8"), 255);
    EXPECT_EQ(VolumeCodeToDecibels(""), 255);
    // 0 dB is the panel's default volume; no default and unknown levels fall back to "10".
    EXPECT_EQ(DecibelsToVolumeCode(0, 78), "6");
    EXPECT_EQ(DecibelsToVolumeCode(0, 0), "10");
    EXPECT_EQ(DecibelsToVolumeCode(72, 85), "10");
    EXPECT_EQ(DecibelsToVolumeCode(255, 85), "10");
}

TEST(SinglePanelCodes, LogicCodesDecodeAndEncode)
{
    // A valid code is the operator 1, 2 or 4, plus 8 for output type 2: 12 is operator 4 with type
    // 2. Anything else, such as 3 or 16, decodes to 0 for both parts.
    const struct {
        int code;
        int op;
        int type;
    } table[] = {{1, 1, 1}, {2, 2, 1}, {4, 4, 1}, {9, 1, 2}, {10, 2, 2}, {12, 4, 2},
                 {0, 0, 0}, {3, 0, 0}, {8, 0, 0}, {11, 0, 0}, {16, 0, 0}, {-7, 0, 0}};
    for (const auto& row : table) {
        EXPECT_EQ(ConvertLogicCode(row.code, TLogicWhich::Operator), row.op) << row.code;
        EXPECT_EQ(ConvertLogicCode(row.code, TLogicWhich::OutputType), row.type) << row.code;
        // Refused codes have no operator to build from, so only the valid rows are encoded again.
        if (row.op == 0)
            continue;
        // Built again from what was read: a continuous output is the form 0.
        const TIntermittent form{row.type == 1 ? 1 : 0};
        // The form is not the decoded type: type 1 goes in as form 1, but type 2 as form 0.
        // Operator 1 with type 2 therefore gives 9, while a form of 2 is refused with 0, as
        // checked below.
        EXPECT_EQ(ConvertLogicCode(row.op, TLogicWhich::Operator, TLogicMode::Encode, form), row.code);
    }
    EXPECT_EQ(ConvertLogicCode(3, TLogicWhich::Operator, TLogicMode::Encode, TIntermittent{1}), 0);
    EXPECT_EQ(ConvertLogicCode(1, TLogicWhich::Operator, TLogicMode::Encode, TIntermittent{2}), 0);
}

TEST(SinglePanelCodes, PanelPointFlagsRoundTrip)
{
    RLocalIORec written{};
    written.Evacuatable = 1;
    written.OutputDelayBypass = 1;
    EXPECT_EQ(LocalIOFlags(written), 9);

    RLocalIORec read{};
    // Both fields start at 1, so the read begins with old values in the record, yet the flags
    // afterwards must be exactly the 9 of the line.
    read.Latching = read.PreAlarmOutput = 1;
    ASSERT_TRUE(ReadLocalIOLine(read, "3~9~Bells", TLineForm::Whole));
    EXPECT_EQ(LocalIOFlags(read), 9);
    EXPECT_EQ(read.Zone, 3);
    EXPECT_EQ(read.Location.str(), "Bells");
    EXPECT_EQ(read.IsOutput, 1);

    // Every flag bit alone, and the two bits no field keeps.
    for (int bit : {0x01, 0x02, 0x04, 0x08, 0x40, 0x80}) {
        RLocalIORec r{};
        ASSERT_TRUE(ReadLocalIOLine(r, QString::number(bit), TLineForm::FlagsOnly));
        EXPECT_EQ(LocalIOFlags(r), bit);
    }
    // 48 is 0x10 plus 0x20. The line is accepted and the two bits are dropped, so they cannot be
    // written back.
    RLocalIORec ignored{};
    ASSERT_TRUE(ReadLocalIOLine(ignored, "0~48~x", TLineForm::Whole));
    EXPECT_EQ(LocalIOFlags(ignored), 0);

    RLocalIORec untouched{};
    untouched.Zone = 7;
    EXPECT_FALSE(ReadLocalIOLine(untouched, "x~9~Bells", TLineForm::Whole));
    // The zone 1 is valid here and only the flags overflow a byte. Zone must still be 7
    // afterwards, so nothing may be stored until the whole line has parsed.
    EXPECT_FALSE(ReadLocalIOLine(untouched, "1~256~Bells", TLineForm::Whole));
    EXPECT_EQ(untouched.Zone, 7);
    EXPECT_EQ(untouched.IsOutput, 0);
}

TEST(SinglePanelCodes, SubAddressFlags)
{
    // The bit 0x02 is not a field of its own. Pulsed output (0x80) and delay (0x01) bring it along
    // when the point is not silenceable, giving 0x82 and 0x03, while a silenceable pulsed output
    // gives 0x84 with 0x04 in its place.
    const struct {
        const char* what;
        void (*set)(RSubDeviceRec&);
        int flags;
        int readBack;  // an output reads the high bit as a pulsed output
    } cases[] = {
        {"day/night modes only", [](RSubDeviceRec& r) { r.DayNight = 1; }, 0x10, 0x10},
        // On an output the extended setting goes in the code alone, never as the pulsed bit.
        {"extended setting only", [](RSubDeviceRec& r) { r.FlashPollLed = 1; }, 0x00, 0x00},
        {"extended setting and day/night modes", [](RSubDeviceRec& r) { r.FlashPollLed = r.DayNight = 1; }, 0x10, 0x10},
        {"extended setting, silenceable", [](RSubDeviceRec& r) { r.FlashPollLed = r.Silenceable = 1; }, 0x04, 0x04},
        {"pulsed only", [](RSubDeviceRec& r) { r.PulsedOutput = 1; }, 0x82, 0x82},
        {"silenceable and evacuate", [](RSubDeviceRec& r) { r.Silenceable = r.Evacuatable = 1; }, 0x0C, 0x0C},
        {"delayed, not silenceable", [](RSubDeviceRec& r) { r.OutputDelayBypass = 1; }, 0x03, 0x03},
        {"both high-bit sources", [](RSubDeviceRec& r) { r.PulsedOutput = r.FlashPollLed = r.Silenceable = 1; }, 0x84, 0x84},
        {"pre-alarm and ring mode", [](RSubDeviceRec& r) { r.PreAlarm = r.DefRingMode = r.Silenceable = 1; }, 0x64, 0x64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RSubDeviceRec written = OutputPoint();
        c.set(written);
        EXPECT_EQ(SubDeviceFlags(written), c.flags);
        RSubDeviceRec read = OutputPoint();
        // Starts true so that the read itself has to turn it off for an output.
        bool attach = true;
        ASSERT_TRUE(ReadSubDeviceLine(read, 49, 'H', QString::number(c.flags), TLineForm::FlagsOnly, attach));
        EXPECT_FALSE(attach);
        EXPECT_EQ(read.FlashPollLed, 0);  // the action code's to set, not the flags'
        EXPECT_EQ(SubDeviceFlags(read), c.readBack);
    }
    // On an input the high bit reads as nothing, and the extended setting sets it as it always has.
    RSubDeviceRec callPoint{};
    callPoint.Kind = DeviceKindCallPoint;
    callPoint.FlashPollLed = 1;
    EXPECT_EQ(SubDeviceFlags(callPoint), 0x80);
    // The delay adds 0x03 on an input as well, so 0x80 becomes 0x83.
    callPoint.OutputDelayBypass = 1;
    EXPECT_EQ(SubDeviceFlags(callPoint), 0x83);

    // 0x02 clears the silenceable output, a later 0x04 sets it again; latching stays.
    RSubDeviceRec both = OutputPoint();
    bool attach = false;
    // 6 is 0x02 and 0x04 together. Handled in the other order, the output would end up not
    // silenceable.
    ASSERT_TRUE(ReadSubDeviceLine(both, 49, 'H', "6", TLineForm::FlagsOnly, attach));
    EXPECT_EQ(both.Latching, 1);
    EXPECT_EQ(both.Silenceable, 1);
    RSubDeviceRec latching = OutputPoint();
    ASSERT_TRUE(ReadSubDeviceLine(latching, 49, 'H', "2", TLineForm::FlagsOnly, attach));
    EXPECT_EQ(latching.Latching, 1);
    EXPECT_EQ(latching.Silenceable, 0);
}

TEST(SinglePanelCodes, SensorHighBitAsksForTheAttachedBaseOnlyOnA)
{
    // The same line is read under both protocols. The high bit of 128 only raises the attach
    // request on A, and on neither does it become a pulsed output, because the point is a sensor.
    for (const char protocol : {'A', 'H'}) {
        RSubDeviceRec sensor{};
        sensor.Kind = DeviceKindSensor;
        bool attach = false;
        ASSERT_TRUE(ReadSubDeviceLine(sensor, 34, protocol, "2~128~0~Corridor~", TLineForm::Whole, attach));
        EXPECT_EQ(attach, protocol == 'A');
        EXPECT_EQ(sensor.PulsedOutput, 0);
    }
}

TEST(SinglePanelCodes, ActionCodesRoundTripWithTheExtendedSetting)
{
    // Codes and actions do not run in step: 0, 1 and 2 are one below their action, but 5 stands
    // for action 4, since 3 and 4 are taken by two special actions.
    const struct {
        int code;
        int action;
    } table[] = {{0, 1}, {1, 2}, {2, 3}, {3, InputActionTransparent}, {4, InputActionDisablement}, {5, 4}};
    for (const auto& row : table) {
        RSubDeviceRec r = OutputPoint();
        bool attach = false;
        ASSERT_TRUE(ReadSubDeviceLine(r, 49, 'H', QStringLiteral("1~0~%1~Hall~").arg(row.code), TLineForm::Whole, attach));
        EXPECT_EQ(r.InputAction, row.action);
        EXPECT_EQ(SubDeviceActionCode(r), row.code);
    }
    // 129: the action stays, the poll LED flash and both modes are set, and 129 comes back.
    RSubDeviceRec r = OutputPoint();
    // Action 2 would be sent as 1 by itself. With the extended setting on, 129 is sent in its
    // place, so the action does not reach the line.
    r.InputAction = 2;
    bool attach = false;
    ASSERT_TRUE(ReadSubDeviceLine(r, 49, 'H', "1~0~129~Hall~", TLineForm::Whole, attach));
    EXPECT_EQ(r.InputAction, 2);
    EXPECT_EQ(r.FlashPollLed, 1);
    EXPECT_EQ(r.Data1, 1);
    EXPECT_EQ(r.Data2, 1);
    EXPECT_EQ(r.Location.str(), "Hall");
    EXPECT_EQ(SubDeviceActionCode(r), 129);
    // Codes 6 to 128 leave the action as it was; an action without a code is sent as 0.
    r.FlashPollLed = 0;
    ASSERT_TRUE(ReadSubDeviceLine(r, 49, 'H', "1~0~77~Hall~", TLineForm::Whole, attach));
    EXPECT_EQ(r.InputAction, 2);
    // The extended setting was cleared above, so the code comes from the action again, and this
    // one has none.
    r.InputAction = InputActionTestMode;
    EXPECT_EQ(SubDeviceActionCode(r), 0);
}

TEST(SinglePanelCodes, SensorValueIsItsSensitivityNotAnAction)
{
    // The third field is scaled by type: 5 becomes 50 for type 11 and 500 for type 12.
    const struct {
        int type;
        int sensitivity;
    } cases[] = {{11, 50}, {12, 500}};
    for (const auto& c : cases) {
        RSubDeviceRec r{};
        r.Kind = DeviceKindSensor;
        // Set beforehand to show that the value is not also taken as an action: code 5 would turn
        // this into 4. The 32 in the line is 0x20, the pre-alarm bit.
        r.InputAction = 1;
        bool attach = false;
        ASSERT_TRUE(ReadSubDeviceLine(r, c.type, 'H', "3~32~5~Reception~", TLineForm::Whole, attach));
        EXPECT_EQ(r.DaySensitivity, c.sensitivity);
        EXPECT_EQ(r.InputAction, 1);
        EXPECT_EQ(r.PreAlarm, 1);
        EXPECT_EQ(r.Zone, 3);
    }
}

TEST(SinglePanelCodes, DeviceTypeFromTheSecondField)
{
    EXPECT_EQ(ParseDeviceType("12~136~9", false, 'H'), 11);
    // With true the text is the type code alone; with false the code is the second field of a
    // whole line. Both give type 11 for 136, and an unknown or non-numeric code gives -1.
    EXPECT_EQ(ParseDeviceType("136", true, 'H'), 11);
    EXPECT_EQ(ParseDeviceType("7~131~x", false, 'A'), 34);
    EXPECT_EQ(ParseDeviceType("12~999~9", false, 'H'), -1);
    EXPECT_EQ(ParseDeviceType("12~x~9", false, 'H'), -1);
}

}  // namespace
