// The configuration records as a panel receives them: each builder against the golden files, the
// refusals of records that do not keep their layout, the volume codes and the comms-version rule.
#include <memory>
#include <set>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "comms/ZpPCRecords.h"
#include "model/TimeStamp.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/RecordFixtures.h"

namespace {

using Built = std::map<std::string, TPanelRecord>;

// Every case of the golden file is built, every built case is in the file, and each goes out
// byte for byte as the file has it.
void ExpectGolden(const QString& file, const Built& built)
{
    SCOPED_TRACE(file.toStdString());
    QString error;
    const auto golden = ReadRecordFixtures(file, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    std::set<std::string> goldenNames, builtNames;
    for (const auto& [name, _] : golden)
        goldenNames.insert(name);
    for (const auto& [name, _] : built)
        builtNames.insert(name);
    EXPECT_EQ(goldenNames, builtNames);
    for (const auto& [name, record] : built) {
        SCOPED_TRACE(name);
        const auto it = golden.find(name);
        if (it == golden.end())
            continue;
        EXPECT_FALSE(record.Refused()) << record.Refusal.toStdString();
        EXPECT_EQ(record.Prefix.toHex(' '), it->second.Prefix.toHex(' '));
        EXPECT_EQ(record.Text, it->second.Text);
    }
}

// A project with one "H" panel of the new-panel defaults, node 1.
class Records : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetwork net;

    void SetUp() override
    {
        gProtocolUEnabled = false;
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", false, false));
    }
    void TearDown() override { net.CloseProject(); }

    RNodeRec Panel() const { return net.FNodes->FRecord; }
};

constexpr int kHLoops = 256;
const TPanelSounders kNoBaseSounders{'H', false};

TEST_F(Records, PanelDataRecordsAtEachCommsVersion)
{
    const RNodeRec p = Panel();
    auto data = [&](const RNodeRec& r, double v) { return PanelDataRecord(r, TCommsVersion(v), kHLoops, kNoBaseSounders); };
    RNodeRec hotel = p;
    hotel.DefaultRingMode = 3;
    auto withText = [&](const QByteArray& text) {
        RNodeRec r = p;
        r.PanelText.setBytes(text);
        return r;
    };
    RNodeRec shortCode = p;
    shortCode.AccessCode2 = QStringLiteral("12");

    ExpectGolden("panel_data_5.0.rec", {{"new panel", data(p, 5.0)}});
    ExpectGolden("panel_data_4.9.rec", {{"hotel ring mode", data(hotel, 4.9)}});
    ExpectGolden("panel_data_4.5.rec", {{"hotel ring mode", data(hotel, 4.5)}});
    ExpectGolden("panel_data_4.0.rec", {{"new panel", data(p, 4.0)},
                                        {"panel text of 39", data(withText(QByteArray(39, 'A')), 4.0)},
                                        {"panel text of 40", data(withText(QByteArray(40, 'B')), 4.0)},
                                        {"panel text of 7", data(withText("Recepti"), 4.0)},
                                        {"access code 12", data(shortCode, 4.0)}});
    ExpectGolden("panel_data_3.5.rec", {{"new panel", data(p, 3.5)}});
    EXPECT_EQ(data(p, 5.0).Text.size(), 107);
    EXPECT_EQ(data(p, 4.0).Text.size(), 142);
    EXPECT_EQ(data(p, 3.5).Text.size(), 160);
}

TEST_F(Records, PanelOptionsSettingsAndNetworkInterface)
{
    RNodeRec standard = Panel();
    standard.ModemAttached = 1;
    standard.BypassDelays() = 1;
    standard.ResoundSameZone() = 1;
    standard.DelaysActiveOnInit() = 1;
    RNodeRec variant = standard;
    variant.VariantMarker = 0.1;
    variant.ResoundOtherZone() = 1;
    variant.DisplayInvert() = 1;
    variant.MarineMode() = 1;
    ExpectGolden("panel_options.rec", {{"standard panel", PanelOptionsRecord(standard, false)},
                                       {"variant panel", PanelOptionsRecord(variant, false)}});
    // While loop protocol "U" is in use the marine mode digit stays out.
    EXPECT_EQ(PanelOptionsRecord(variant, true).Text.size(), 21);

    RNodeRec node1 = Panel();
    node1.LoopOffset = 3;
    node1.NumericAccessCode2 = 48;
    node1.NumericAccessCode3 = 15;
    RNodeRec node2 = node1;
    node2.NodeNumber = 2;
    RNodeRec lastZones = node2;
    lastZones.NumericAccessCode2 = 96;
    lastZones.NumericAccessCode3 = 496;
    ExpectGolden("panel_settings.rec", {{"node 1", PanelSettingsRecord(node1)},
                                        {"node 2", PanelSettingsRecord(node2)},
                                        {"first zone 497", PanelSettingsRecord(lastZones)}});

    // Node 64's masks are the last word of each table; the words before them must not be taken.
    RNodeRec masks = Panel();
    for (int k = 0; k < 5; ++k) {
        masks.NetworkEvent(k, 63) = 9999;
        masks.NetworkEvent(k, 64) = quint16(100 * (k + 1) + 2 * k);
    }
    ExpectGolden("net_interface.rec",
                 {{"node 7", NetworkInterfaceRecord(Panel(), 7, 1)}, {"node 64", NetworkInterfaceRecord(masks, 64, 9)}});
}

TEST_F(Records, UserMessagesAreCutToFifteenInTheProjectAndPaddedInTheRecord)
{
    QStringList messages = TNetwork::DefaultUserMessages();
    messages[12] = QStringLiteral("Twenty-five characters!!!");
    ShortenUserMessages(messages);
    EXPECT_EQ(messages[12], QStringLiteral("Twenty-five cha"));
    EXPECT_EQ(messages.mid(0, 12), TNetwork::DefaultUserMessages().mid(0, 12));

    const QStringList twelve = TNetwork::DefaultUserMessages().mid(0, 12);
    ExpectGolden("user_messages.rec", {{"message of 25 characters at 12", UserMessagesRecord(messages)},
                                       {"twelve messages", UserMessagesRecord(twelve)}});
}

TEST_F(Records, PanelTextNameTimeStampAndClassB)
{
    RNodeRec p = Panel();
    RNodeRec withText = p;
    withText.PanelText = QStringLiteral("Reception");
    p.ChangeTime = DateTimeToStamp(QDateTime(QDate(2003, 12, 25), QTime(14, 30, 40)));
    ExpectGolden("panel_misc.rec", {{"panel text", PanelTextRecord(withText)},
                                    {"empty panel text", PanelTextRecord(p)},
                                    {"panel name", PanelNameRecord(p)},
                                    {"time stamp", TimeStampRecord(p)},
                                    {"class B", ClassBRecord(3, 9)}});
}

TEST_F(Records, LocalInputAndOutputRecords)
{
    RLocalIORec input{};
    input.Zone = 5;
    input.Location = QStringLiteral("Door");
    input.InputAction = 3;
    input.InputActionMsg = uint16_t(-1);
    input.InputDelay = 30;
    input.Latching = 1;
    ExpectGolden("local_input.rec", {{"message -1", LocalInputRecord(input, 3)}});

    RLocalIORec normal{};
    normal.Zone = 2;
    normal.DelayStage1 = 1.5f;
    normal.DelayStage2 = 0.5f;
    normal.Silenceable = 1;
    normal.DefRingMode = 1;
    normal.Evacuatable = 1;
    normal.PreAlarmOutput = 1;
    normal.LedColour = 2;
    normal.AlertAlarmOutput = 1;
    normal.SecurityAlarmOutput = 1;
    RLocalIORec aaf = normal;
    aaf.OutputType = 1;
    for (double v : {2.9, 3.0}) {
        ExpectGolden(QStringLiteral("local_output_%1.rec").arg(v, 0, 'f', 1),
                     {{"type 0, 1.5 min", LocalOutputRecord(normal, 4, TCommsVersion(v))},
                      {"type 1, 1.5", LocalOutputRecord(aaf, 4, TCommsVersion(v))}});
    }
}

// The points of the loop point golden files, on loop 1 of an "A" panel.
struct PointCase {
    const char* name;
    int type;
    int address;
    bool baseSounder;
    RSubDeviceRec point;
};

RSubDeviceRec Point(int sub, int kind, int zone, const char* location)
{
    RSubDeviceRec r{};
    r.SubAddress = int16_t(sub);
    r.Kind = uint16_t(kind);
    r.Zone = uint16_t(zone);
    r.Location = QString::fromLatin1(location);
    return r;
}

std::vector<PointCase> PointCases()
{
    std::vector<PointCase> cases;
    RSubDeviceRec sensor = Point(0, 2, 12, "Office 1");
    sensor.InputActionMsg = uint16_t(-1);
    sensor.InputDelay = 10;
    sensor.DaySensitivity = 250;
    sensor.NightSensitivity = 300;
    sensor.Data1 = 1;
    sensor.Data2 = 2;
    sensor.Data3 = uint16_t(-1);
    sensor.FlashPollLed = 1;
    sensor.Latching = 1;
    sensor.PreAlarm = 1;
    sensor.Evacuatable = 1;
    sensor.DefRingMode = 1;
    sensor.Silenceable = 1;
    sensor.FaultOutput = 1;
    sensor.TechAlarmOutput = 1;
    cases.push_back({"sensor", 29, 5, true, sensor});

    RSubDeviceRec output = Point(0, 6, 3, "Plant room");
    output.InputAction = 4;
    output.InputActionMsg = 2;
    output.DelayStage1 = 1.5f;
    output.DelayStage2 = 0.25f;
    output.Data1 = uint16_t(-1);
    output.Data2 = 3;
    output.Data3 = uint16_t(-1);
    output.OutputDelayBypass = 1;
    output.Evacuatable = 1;
    output.DefRingMode = 1;
    output.Silenceable = 1;
    output.PreAlarmOutput = 1;
    output.AlertAlarmOutput = 1;
    output.SecurityAlarmOutput = 1;
    cases.push_back({"output", 81, 6, false, output});
    RSubDeviceRec aaf = output;
    aaf.OutputType = 1;
    cases.push_back({"AAF output", 81, 6, false, aaf});

    RSubDeviceRec sounder = Point(0, 7, 4, "Base snd");
    sounder.Data1 = 85;
    sounder.Evacuatable = 1;
    sounder.DefRingMode = 1;
    cases.push_back({"type 112 sounder", 112, 133, false, sounder});

    RSubDeviceRec multi = Point(0, 2, 1, "Corridor");
    multi.InputAction = 2;
    multi.DaySensitivity = 250;
    multi.NightSensitivity = 250;
    multi.Data1 = 2;
    multi.Data2 = 1;
    multi.Data3 = 5;
    cases.push_back({"type 14 modes 2 and 1", 14, 7, false, multi});
    multi.Data1 = 1;
    multi.Data2 = 2;
    cases.push_back({"type 14 modes 1 and 2", 14, 7, false, multi});

    cases.push_back({"type 158 sub-address 0", 158, 8, false, Point(0, 1, 2, "Wireless")});
    RSubDeviceRec part = Point(1, 5, 2, "Wireless in");
    part.InputAction = 3;
    part.InputDelay = 20;
    part.DaySensitivity = 400;
    part.FlashPollLed = 1;
    part.Latching = 1;
    cases.push_back({"type 158 sub-address 1", 158, 8, false, part});
    return cases;
}

TEST_F(Records, LoopPointRecordsAtEachCommsVersion)
{
    RNodeRec panel = Panel();
    panel.Protocol = 'A';
    RLoopRec loop{};
    loop.LoopNumber = 0;
    for (double v : {2.9, 3.0, 4.0, 4.9}) {
        Built built;
        for (const PointCase& c : PointCases()) {
            RDeviceRec device{};
            device.DeviceType = int16_t(c.type);
            device.Address = uint16_t(c.address);
            device.HasBaseSounder = c.baseSounder;
            built[c.name] = LoopPointRecord(c.point, device, loop, panel, false, TCommsVersion(v));
        }
        ExpectGolden(QStringLiteral("loop_point_%1.rec").arg(v, 0, 'f', 1), built);
        // Every point of a further part waits before it goes, from 4.0 only.
        EXPECT_EQ(built["type 158 sub-address 1"].PauseBefore, v >= 4.0);
        EXPECT_FALSE(built["type 158 sub-address 0"].PauseBefore);
    }
}

// The settings a point record computes from the point, its type and the panel: sensitivities
// (H, N), first and second settings (F, P) and the third (U).
TEST_F(Records, PointSettingsByDeviceType)
{
    struct Case {
        const char* name;
        int type, kind, sub;
        char panelProtocol;
        bool protocolU;
        int day, night, data1, data2, data3, flash;
        int h, n, f, p, u;
    } cases[] = {
        {"type 11 tenths", 11, 2, 0, 'H', false, 250, 120, 4, 5, 0, 0, 25, 12, 4, 5, 0},
        {"type 125 tenths", 125, 2, 0, 'H', false, 99, 10, 0, 0, 0, 0, 9, 1, 0, 0, 0},
        {"type 12 hundredths", 12, 2, 0, 'H', false, 250, 350, 1, 2, 6, 0, 2, 3, 1, 2, 6},
        {"type 80 hundredths, modes + 3", 80, 2, 0, 'H', false, 250, 350, 1, 2, 6, 1, 2, 3, 4, 5, 1},
        {"type 167 by its modes", 167, 2, 0, 'H', false, 300, 300, 2, 0, 6, 0, 3, 30, 2, 0, 0},
        {"type 168 poll LED", 168, 2, 0, 'H', false, 0, 0, 0, 0, 6, 1, 0, 0, 0, 0, 1},
        {"type 135 poll LED", 135, 2, 0, 'H', false, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0},
        {"type 126 first part", 126, 1, 0, 'A', false, 0, 0, 5, 0, 0, 0, 0, 0, 1, 0, 0},
        {"type 126 further part", 126, 1, 1, 'A', false, 0, 0, 5, 0, 0, 0, 0, 0, 5, 0, 0},
        {"type 170 first part", 170, 1, 0, 'A', false, 0, 0, 5, 0, 0, 0, 0, 0, 1, 0, 0},
        {"type 128 first part", 128, 1, 0, 'A', false, 0, 0, 5, 0, 0, 0, 0, 0, 2, 0, 0},
        {"type 117", 117, 1, 0, 'A', false, 0, 0, 9, 0, 4, 0, 0, 0, 3, 0, 4},
        {"type 120", 120, 1, 0, 'A', false, 0, 0, 9, 0, 4, 0, 0, 0, 1, 0, 4},
        {"type 123", 123, 1, 0, 'A', false, 0, 0, 9, 0, 4, 0, 0, 0, 7, 0, 0},
        {"type 124", 124, 1, 0, 'A', false, 0, 0, 9, 0, 4, 0, 0, 0, 1, 0, 0},
        {"type 157", 157, 1, 0, 'A', false, 0, 0, 9, 0, 4, 0, 0, 0, 7, 0, 4},
        {"type 169", 169, 1, 0, 'A', false, 0, 0, 9, 0, 4, 0, 0, 0, 5, 0, 4},
        {"type 83 with protocol U", 83, 1, 0, 'U', true, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 1},
        {"type 83 without protocol U", 83, 1, 0, 'U', false, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 4},
        {"type 105", 105, 1, 0, 'H', false, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 128},
        {"type 136", 136, 1, 0, 'H', false, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 192},
        {"type 49 on an A panel", 49, 1, 0, 'A', false, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0},
        {"type 75 on an A panel", 75, 1, 0, 'A', false, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 1},
        {"type 52 on an A panel", 52, 1, 0, 'A', false, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 2},
        {"type 77 on an A panel", 77, 1, 0, 'A', false, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 4},
        {"type 127 on an A panel", 127, 1, 0, 'A', false, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 8},
        {"type 75 on an H panel", 75, 1, 0, 'H', false, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 9},
        {"A sensor: hundredths when set, poll LED", 29, 2, 0, 'A', false, 0, 150, 0, 0, 9, 1, 0, 1, 0, 0, 1},
        {"A output keeps its values", 49, 6, 0, 'H', false, 250, 150, 0, 0, 9, 1, 250, 150, 0, 0, 9},
        {"type 116 volume", 116, 7, 0, 'H', false, 0, 0, 74, 0, 0, 0, 0, 0, 3, 0, 0},
        {"type 114 volume not in its column", 114, 7, 0, 'H', false, 0, 0, 99, 0, 0, 0, 0, 0, 7, 0, 0},
        {"U of 255 goes as 0", 20, 1, 0, 'H', false, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0},
        {"values of -1 go as 0", 20, 1, 0, 'H', false, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0},
    };
    RLoopRec loop{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RNodeRec panel = Panel();
        panel.Protocol = c.panelProtocol;
        RDeviceRec device{};
        device.DeviceType = int16_t(c.type);
        device.Address = 9;
        RSubDeviceRec point = Point(c.sub, c.kind, 1, "");
        point.InputAction = 1;
        point.DaySensitivity = uint16_t(c.day);
        point.NightSensitivity = uint16_t(c.night);
        point.Data1 = uint16_t(c.data1);
        point.Data2 = uint16_t(c.data2);
        point.Data3 = uint16_t(c.data3);
        point.FlashPollLed = uint8_t(c.flash);
        const QByteArray text = LoopPointRecord(point, device, loop, panel, c.protocolU, TCommsVersion(4.0)).Text;
        EXPECT_EQ(text.mid(15, 15), QStringLiteral("%1%2%3%4%5")
                                        .arg(c.h, 3, 10, QLatin1Char('0'))
                                        .arg(c.n, 3, 10, QLatin1Char('0'))
                                        .arg(c.f, 3, 10, QLatin1Char('0'))
                                        .arg(c.p, 3, 10, QLatin1Char('0'))
                                        .arg(c.u, 3, 10, QLatin1Char('0'))
                                        .toLatin1());
    }
}

// Inputs count their delay in seconds; outputs hold minutes, except AAF outputs and the types that
// count seconds.
TEST_F(Records, PointDelaysByKindAndType)
{
    struct Case {
        const char* name;
        int type, kind, outputType, inputDelay;
        float stage1, stage2;
        const char* delays;
    } cases[] = {
        {"input", 20, 5, 0, 30, 1.5f, 1.5f, "030000"},
        {"sensor", 14, 2, 0, 12, 1.5f, 1.5f, "012000"},
        {"call point", 20, 3, 0, 7, 1.5f, 1.5f, "007000"},
        {"type 1 base", 1, 4, 0, 8, 1.5f, 1.5f, "008000"},
        {"type 2 base", 2, 4, 0, 9, 1.5f, 1.5f, "009000"},
        {"output in minutes", 81, 6, 0, 30, 0.5f, 2.0f, "030120"},
        {"AAF output in seconds", 81, 6, 1, 30, 2.7f, 3.9f, "002003"},
        {"type 103 in seconds", 103, 6, 0, 30, 45.0f, 10.0f, "045010"},
        {"type 104 in seconds", 104, 6, 0, 30, 45.0f, 10.0f, "045010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RDeviceRec device{};
        device.DeviceType = int16_t(c.type);
        RSubDeviceRec point = Point(0, c.kind, 1, "");
        point.InputAction = 1;
        point.OutputType = uint16_t(c.outputType);
        point.InputDelay = uint16_t(c.inputDelay);
        point.DelayStage1 = c.stage1;
        point.DelayStage2 = c.stage2;
        EXPECT_EQ(LoopPointRecord(point, device, RLoopRec{}, Panel(), false, TCommsVersion(4.0)).Text.mid(9, 6), c.delays);
    }
}

// What a layout has no place for is named on the record, the record going out all the same; what
// it does carry is not named.
TEST_F(Records, WhatALayoutLeavesOutIsNamed)
{
    const TCommsVersion v20(2.0), v35(3.5), v40(4.0), v49(4.9);
    const QStringList none;

    // Zone indicators are named by their count: from zone 1 on they are stored as 0.
    RNodeRec indicators = Panel();
    indicators.NodeNumber = 2;
    indicators.NumericAccessCode2 = 16;
    indicators.NumericAccessCode3 = 0;
    EXPECT_EQ(SettingsOnlyInPanelOptions(indicators), QStringList{"zone indicators"});
    indicators.NumericAccessCode2 = 0;
    indicators.NumericAccessCode3 = 120;
    EXPECT_EQ(SettingsOnlyInPanelOptions(indicators), none);
    // The first panel of a network has no loop offset to lose.
    RNodeRec offset = Panel();
    offset.LoopOffset = 3;
    EXPECT_EQ(SettingsOnlyInPanelOptions(offset), none);
    offset.NodeNumber = 2;
    EXPECT_EQ(SettingsOnlyInPanelOptions(offset), QStringList{"loop offset"});

    // Before 3.0 a point has no places for the alarm flags, but an AAF point keeps its alert and
    // technical alarm flags in places of its own.
    RDeviceRec device{};
    device.DeviceType = 6;
    struct FlagCase {
        int outputType;
        bool alert, tech, security;
        QStringList lost;
    } flagCases[] = {
        {0, true, true, true, {"alert output", "technical alarm output", "security output"}},
        {OutputTypeAAF, true, true, false, {}},
        {OutputTypeAAF, false, true, true, {"security output"}},
    };
    for (const FlagCase& c : flagCases) {
        RSubDeviceRec point = Point(0, DeviceKindSounder, 1, "");
        point.OutputType = uint16_t(c.outputType);
        point.AlertAlarmOutput = c.alert;
        point.TechAlarmOutput = c.tech;
        point.SecurityAlarmOutput = c.security;
        const TPanelRecord r = LoopPointRecord(point, device, RLoopRec{}, Panel(), false, v20);
        EXPECT_EQ(r.LeftOut, c.lost) << c.outputType;
        EXPECT_TRUE(LoopPointRecord(point, device, RLoopRec{}, Panel(), false, TCommsVersion(3.0)).LeftOut.isEmpty());
    }

    // A type that shares its code with an older one goes out as that one before 4.0, and the read
    // from 4.0 on tells it back by its extra setting.
    RLoopRec loop{};
    RDeviceRec twin{};
    twin.Address = 5;
    twin.DeviceType = 65;
    EXPECT_EQ(DeviceTypeRequest(loop, twin, v35).LeftOut,
              QStringList{"Photoelectric Monitor VEriviv, sent as Photoelectric Monitor RA95"});
    EXPECT_EQ(DeviceTypeRequest(loop, twin, v35).Data(), DeviceTypeRequest(loop, twin, v40).Data());
    EXPECT_EQ(DeviceTypeRequest(loop, twin, v40).LeftOut, none);
    twin.DeviceType = 35;
    EXPECT_EQ(DeviceTypeRequest(loop, twin, v35).LeftOut, none);
    const std::pair<int, int> twins[] = {{65, 35}, {66, 36}, {67, 37}, {68, 33}, {70, 43}};
    for (const auto& [newer, older] : twins) {
        SCOPED_TRACE(newer);
        EXPECT_EQ(OlderCodeTwin(newer), older);
        EXPECT_EQ(NewerCodeTwin(older), newer);
        EXPECT_EQ(OlderCodeTwin(older), -1);
        EXPECT_EQ(NewerCodeTwin(newer), -1);
        RDeviceTemplateV2 newerType, olderType;
        GetDeviceTemplate(newer, newerType);
        GetDeviceTemplate(older, olderType);
        twin.DeviceType = newer;
        EXPECT_EQ(DeviceTypeRequest(loop, twin, v35).LeftOut,
                  QStringList{newerType.LongName + QStringLiteral(", sent as ") + olderType.LongName});
        EXPECT_EQ(newerType.Code, olderType.Code);
    }

    // Before 4.9 the day times go out in place of the hour map: a map they do not give is named,
    // whichever day it differs on.
    RNodeRec hours = Panel();
    EXPECT_EQ(PanelDataRecord(hours, v40, kHLoops, kNoBaseSounders).LeftOut, none);
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        hours = Panel();
        hours.DayHours[day][0] ^= 0x81;
        EXPECT_EQ(PanelDataRecord(hours, v40, kHLoops, kNoBaseSounders).LeftOut, QStringList{"day/night hour map"});
        EXPECT_EQ(PanelDataRecord(hours, v49, kHLoops, kNoBaseSounders).LeftOut, none);
    }
}

// What a panel's replies do not carry of what its send wrote, version by version: one list for
// the panel record, one for an action, one for a mode change.
TEST(ReadNotes, SettingsThePanelDoesNotReportAtEachVersion)
{
    const QStringList panelTo35 = {"graphics", "bypass delays", "resound for fire in same zone", "display invert"};
    struct Case {
        double version;
        QStringList panel, action, mode;
    } cases[] = {
        {2.0, QStringList{"tones"} + panelTo35, {"duration"}, {}},
        {3.0, panelTo35, {"duration"}, {}},
        {3.5, {"bypass delays", "resound for fire in same zone", "display invert"}, {"duration"}, {}},
        {4.0, {}, {"duration"}, {}},
        {4.9, {"day/night hour map"}, {"delay", "duration", "tone", "device filter"}, {"duration", "day values"}},
        {5.0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const TCommsVersion v(c.version);
        EXPECT_EQ(PanelSettingsNotReported(v), c.panel);
        EXPECT_EQ(ActionSettingsNotReported(v, true), c.action);
        QStringList withoutFilter = c.action;
        withoutFilter.removeAll("device filter");
        EXPECT_EQ(ActionSettingsNotReported(v, false), withoutFilter);
        EXPECT_EQ(ModeChangeSettingsNotReported(v), c.mode);

        // Exactly the settings named are kept from the entry before the reply.
        auto before = std::make_unique<RActionRec>();
        before->DelayMinutes = 5;
        before->DurationMinutes = 30;
        before->Tone = 3;
        before->DeviceFilter = 2;
        auto read = std::make_unique<RActionRec>();
        read->Tone = 7;
        KeepActionSettingsNotReported(v, *before, *read);
        // Up to 4.9 a reply carries none of them, whether the send wrote them or not.
        const bool carried = c.version > 4.9;
        EXPECT_EQ(read->DelayMinutes == 5, !carried);
        EXPECT_EQ(read->DurationMinutes == 30, !carried);
        EXPECT_EQ(read->Tone == 3, !carried);
        EXPECT_EQ(read->DeviceFilter == 2, !carried);
        auto modeBefore = std::make_unique<RModeHeaderRec>();
        modeBefore->DurationHours = 8;
        auto modeRead = std::make_unique<RModeHeaderRec>();
        KeepModeChangeSettingsNotReported(v, *modeBefore, *modeRead);
        EXPECT_EQ(modeRead->DurationHours == 8, !carried);
    }
}

// What no record of a version writes into a panel: the alarm verification (unless the program's own),
// a disablement's or test mode's delay and duration; and what no reply brings back: a relay
// board's channels past the eighth, an AAF local output's ring mode and evacuate flag before 3.0.
TEST(ReadNotes, SettingsNoRecordOrReplyCarries)
{
    RNodeRec panel{};
    panel.AlarmVerification = 30;
    RNodeRec fresh{};
    fresh.AlarmVerification = NewPanelAlarmVerification;
    RNodeRec repaired{};
    repaired.AlarmVerification = RepairedAlarmVerification;
    RLocalIORec aaf{};
    aaf.IsOutput = 1;
    aaf.OutputType = OutputTypeAAF;
    RLocalIORec normal = aaf;
    normal.OutputType = 0;
    for (double version : {2.0, 2.9, 3.0, 4.0, 4.9, 5.0}) {
        SCOPED_TRACE(version);
        const TCommsVersion v(version);
        EXPECT_EQ(ClassBSettingsNotSent(v, panel), QStringList{"alarm verification"});
        EXPECT_EQ(ClassBSettingsNotSent(v, fresh), QStringList());
        EXPECT_EQ(ClassBSettingsNotSent(v, repaired), QStringList());
        EXPECT_EQ(TimedEntrySettingsNotSent(v, 0, 0), QStringList());
        EXPECT_EQ(TimedEntrySettingsNotSent(v, 5, 0), QStringList{"delay"});
        EXPECT_EQ(TimedEntrySettingsNotSent(v, 0, 90), QStringList{"duration"});
        EXPECT_EQ(TimedEntrySettingsNotSent(v, 65, 90), (QStringList{"delay", "duration"}));
        EXPECT_EQ(IOModuleSettingsNotReported(v, ModuleKind::RelayBoard), QStringList{"channels 9 to 16"});
        EXPECT_EQ(IOModuleSettingsNotReported(v, ModuleKind::NAC), QStringList());
        EXPECT_EQ(LocalOutputSettingsNotReported(v, aaf),
                  version < 3.0 ? (QStringList{"ring mode", "evacuate"}) : QStringList());
        EXPECT_EQ(LocalOutputSettingsNotReported(v, normal), QStringList());
    }
    EXPECT_EQ(IOChannelsReported(ModuleKind::RelayBoard), 8);
    EXPECT_EQ(IOChannelsReported(ModuleKind::Repeater), 0);
    EXPECT_EQ(IOChannelsReported(ModuleKind::NAC), TIOChannel::ChannelsPerModule);
}

TEST_F(Records, SensorWithoutFunctionIsSentAndStoredAsTheFirstFunction)
{
    RSubDeviceRec sensor = Point(0, 2, 1, "");
    sensor.Data3 = uint16_t(-1);
    ASSERT_TRUE(NormaliseSensorFunction(sensor));
    EXPECT_EQ(sensor.InputAction, 1);
    EXPECT_EQ(sensor.Data3, 0);
    EXPECT_FALSE(NormaliseSensorFunction(sensor));
    RSubDeviceRec input = Point(0, 5, 1, "");
    input.Data3 = uint16_t(-1);
    EXPECT_FALSE(NormaliseSensorFunction(input));
    EXPECT_EQ(input.InputAction, 0);
    EXPECT_EQ(input.Data3, uint16_t(-1));
}

RIOChannelRec Channel(int number, int zone, bool output, const char* location)
{
    RIOChannelRec c{};
    c.Number = uint16_t(number);
    c.Zone = uint16_t(zone);
    c.IsOutput = output;
    c.Location = QString::fromLatin1(location);
    return c;
}

RIOModuleRec Module(int type, int address, const char* name)
{
    RIOModuleRec m{};
    m.ModuleType = uint16_t(type);
    m.Address = uint16_t(address);
    m.Name = QString::fromLatin1(name);
    return m;
}

// An AAF output's layout has no place for some of the flags a normal one carries: each one set
// is named, at every version, beside the alarm flags a version before 3.0 has no place for.
TEST_F(Records, TheFlagsAnAAFLayoutLeavesOutAreNamed)
{
    RDeviceRec device{};
    device.DeviceType = 6;
    RSubDeviceRec point = Point(0, DeviceKindSounder, 1, "");
    point.OutputType = OutputTypeAAF;
    point.Latching = 1;
    point.PreAlarm = 1;
    point.SecurityAlarmOutput = 1;
    RLocalIORec output{};
    output.IsOutput = 1;
    output.OutputType = OutputTypeAAF;
    output.FaultOutput = 1;
    output.SecurityAlarmOutput = 1;
    RIOChannelRec channel = Channel(2, 3, true, "Bell");
    channel.ModuleSettings2 = OutputTypeAAF;
    channel.OutputDelayBypass = 1;
    channel.Silenceable = 1;
    channel.FaultOutput = 1;
    const RIOModuleRec module = Module(1, 2, "Outputs");
    for (double version : {2.0, 3.0, 5.0}) {
        SCOPED_TRACE(version);
        const TCommsVersion v(version);
        const TPanelRecord p = LoopPointRecord(point, device, RLoopRec{}, Panel(), false, v);
        EXPECT_EQ(p.LeftOut, version < 3.0 ? (QStringList{"security output", "latching", "pre-alarm"})
                                           : (QStringList{"latching", "pre-alarm"}));
        EXPECT_EQ(p.LeftOutKind, TLeftOut::AlarmOutputFlags);
        EXPECT_EQ(LocalOutputRecord(output, 2, v).LeftOut, (QStringList{"fault output", "security output"}));
        EXPECT_EQ(IOChannelRecord(module, channel, channel, false, v).LeftOut,
                  (QStringList{"output delay bypass", "silenceable", "fault output"}));
    }
    // Nothing set, nothing named.
    RSubDeviceRec plain = Point(0, DeviceKindSounder, 1, "");
    plain.OutputType = OutputTypeAAF;
    EXPECT_TRUE(LoopPointRecord(plain, device, RLoopRec{}, Panel(), false, TCommsVersion(5.0)).LeftOut.isEmpty());
}

TEST_F(Records, IOModuleAndChannelRecords)
{
    RIOChannelRec zorvik1 = Channel(1, 0, false, "");
    zorvik1.InputAction = 2;
    zorvik1.ModuleSettings = 5;
    zorvik1.ModuleSettings2 = 1;
    zorvik1.DischargeTime = 30;
    zorvik1.ReleaseDelay = 10;
    zorvik1.ReleaseTime = 120;
    ExpectGolden("io_module.rec", {{"relay board", IOModuleRecord(Module(4, 3, "Relays"), nullptr)},
                                   {"type 16", IOModuleRecord(Module(16, 4, "Zorvik"), &zorvik1)}});
    EXPECT_EQ(IOModuleRecord(Module(16, 4, "Zorvik"), nullptr).Refusal, QStringLiteral("Unable to program IO Module 4"));

    const RIOModuleRec zoneBoard = Module(5, 2, "Zones");
    RIOChannelRec zone9 = Channel(9, 3, false, "Zone 3 fire");
    zone9.InputAction = 1;
    zone9.InputDelay = 5;
    zone9.Latching = 1;
    RIOChannelRec fault10 = Channel(10, 7, false, "Fault ch");
    fault10.InputAction = 6;
    RIOChannelRec hold = Channel(10, 9, true, "Hold");
    hold.DelayStage1 = 0.5f;
    hold.DelayStage2 = 1.0f;
    hold.Silenceable = 1;
    hold.DefRingMode = 1;
    hold.Evacuatable = 1;
    RIOChannelRec mimic = Channel(1, 1, true, "Zone 01");
    mimic.DelayStage1 = 1.0f;
    mimic.DelayStage2 = 7.0f;
    mimic.ModuleSettings = 2;
    mimic.Silenceable = 1;
    mimic.DefRingMode = 1;
    mimic.Evacuatable = 1;
    const TCommsVersion v30(3.0);
    ExpectGolden("io_channel_3.0.rec",
                 {{"zone board channel 9", IOChannelRecord(zoneBoard, zone9, zone9, false, v30)},
                  {"zone board channel 10", IOChannelRecord(zoneBoard, fault10, zone9, false, v30)},
                  {"extinguishant channel 10", IOChannelRecord(Module(32, 6, "Gas"), hold, hold, true, v30)},
                  {"mimic channel 1", IOChannelRecord(Module(9, 7, "Mimic"), mimic, mimic, false, v30)}});
    // Without a fail-safe hold input the hold channel sends its own latching.
    EXPECT_EQ(IOChannelRecord(Module(32, 6, "Gas"), hold, hold, false, v30).Text.mid(63, 2), "00");

    RIOChannelRec solenoid = Channel(1, 10, true, "Solenoid");
    solenoid.DelayStage1 = 2.5f;
    solenoid.DelayStage2 = 1.9f;
    solenoid.ModuleSettings2 = 1;
    solenoid.DefRingMode = 1;
    solenoid.Evacuatable = 1;
    solenoid.AlertAlarmOutput = 1;
    solenoid.Latching = 1;  // not in the other field set
    const TCommsVersion v29(2.9);
    ExpectGolden("io_channel_2.9.rec",
                 {{"zone board channel 9", IOChannelRecord(zoneBoard, zone9, zone9, false, v29)},
                  {"other field set", IOChannelRecord(Module(1, 1, "IO"), solenoid, solenoid, false, v29)}});
}

TEST_F(Records, NACModuleRecords)
{
    const RIOModuleRec nac = Module(2, 5, "NAC 1");
    const char* names[] = {"NAC 1 Trouble", "NAC 2 Trouble", "NAC 3 Trouble", "NAC 4 Trouble", "NAC Power Supply Trouble"};
    Built built;
    for (int n = 5; n <= 9; ++n)
        built["name " + std::to_string(n)] = NACChannelNameRecord(nac, Channel(n, 0, false, names[n - 5]));
    RIOChannelRec settings[6];
    for (int i = 0; i < 6; ++i)
        settings[i] = Channel(10 + i, 0, false, "");
    settings[0].Latching = 1;           // channel 10
    settings[2].Latching = 2;           // channel 12
    settings[1].OutputDelayBypass = 3;  // channel 11
    settings[3].OutputDelayBypass = 4;  // channel 13
    settings[4].Latching = 5;           // channel 14
    settings[5].Latching = 6;           // channel 15
    built["settings"] = NACSettingsRecord(nac, settings);
    for (int n = 1; n <= 4; ++n) {
        RIOChannelRec out = Channel(n, n, true, qPrintable(QStringLiteral("NAC Output %1").arg(n)));
        out.DelayStage1 = 0.5f;
        out.Silenceable = 1;
        out.DefRingMode = 1;
        out.Evacuatable = 1;
        out.AlertAlarmOutput = 1;
        out.ModuleSettings2 = 1;  // a NAC output has one layout only
        built["output " + std::to_string(n)] = NACChannelRecord(nac, out, TCommsVersion(3.0));
    }
    RIOChannelRec inputs = Channel(14, 3, false, "Common Local Inputs");
    inputs.InputAction = 4;
    inputs.InputActionMsg = 12;
    inputs.InputDelay = 45;
    inputs.Latching = 1;
    built["input 14"] = NACChannelRecord(nac, inputs, TCommsVersion(3.0));
    ExpectGolden("nac_3.0.rec", built);
}

// A value wider than its field would shift every field after it: such a record is refused with a
// line that names it, whatever the layout.
TEST_F(Records, RecordsThatOutgrowTheirLayoutAreRefused)
{
    RLocalIORec output{};
    output.DelayStage1 = 20.0f;  // 1200 s
    RLocalIORec input{};
    input.Zone = 12345;
    RNodeRec panel = Panel();
    panel.NetworkEvent(0, 7) = 65535;
    RNodeRec settings = Panel();
    settings.NumericAccessCode3 = 1000;  // past every zone
    RLoopRec loop{};
    RDeviceRec device{};
    device.DeviceType = 14;
    device.Address = 5;
    RSubDeviceRec point = Point(2, 2, 12345, "");
    RIOChannelRec channel = Channel(3, 0, true, "");
    channel.DelayStage1 = std::numeric_limits<float>::quiet_NaN();
    RNodeRec undated = Panel();
    undated.ChangeTime = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* name;
        TPanelRecord record;
        const char* refusal;
    } cases[] = {
        {"local output 1200 s", LocalOutputRecord(output, 0, TCommsVersion(3.0)),
         "Incorrect Packet Length - Length is 33 at Local Output 1"},
        {"local input zone 12345", LocalInputRecord(input, 3), "Incorrect Packet Length - Length is 56 at Local Input 4"},
        {"loop point zone 12345", LoopPointRecord(point, device, loop, Panel(), false, TCommsVersion(4.0)),
         "Incorrect Packet Length - Length is 96 at Loop 1 Address 005.02"},
        {"network mask 65535", NetworkInterfaceRecord(panel, 7, 1),
         "Incorrect Packet Length - Length is 29 at Net Interface 7"},
        {"no such node", NetworkInterfaceRecord(panel, 65, 1), "Incorrect Packet Length - Length is 0 at Net Interface 65"},
        {"first indicator zone 1001", PanelSettingsRecord(settings),
         "Incorrect Packet Length - Length is 8 at Panel Settings"},
        {"channel delay no number", IOChannelRecord(Module(4, 3, "R"), channel, channel, false, TCommsVersion(3.0)),
         "Incorrect Packet Length - Length is 94 at IO Module 3 Channel 3"},
        {"time stamp of no date", TimeStampRecord(undated), "Incorrect Packet Length - Length is 0 at Time Stamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record.Refusal, QString::fromLatin1(c.refusal));
    }
}

TEST(PanelCommands, CodesOfTheRecordsAndTheClassBRead)
{
    EXPECT_EQ(PanelCmd::ReadClassB, 0x0A);
    EXPECT_EQ(PanelCmd::ClassB, 0x0B);
    EXPECT_EQ(PanelCmd::PanelData, 0x13);
    EXPECT_EQ(PanelCmd::LocalInput, 0x14);
    EXPECT_EQ(PanelCmd::LocalOutput, 0x15);
    EXPECT_EQ(PanelCmd::DeviceType, 0x16);
    EXPECT_EQ(PanelCmd::LoopPoint, 0x17);
    EXPECT_EQ(PanelCmd::TimeStamp, 0x18);
    EXPECT_EQ(PanelCmd::UserMessages, 0x19);
    EXPECT_EQ(PanelCmd::IOChannel, 0x28);
    EXPECT_EQ(PanelCmd::IOModule, 0x2A);
    EXPECT_EQ(PanelCmd::NetworkInterface, 0x2B);
    EXPECT_EQ(PanelCmd::NACChannelName, 0x52);
    EXPECT_EQ(PanelCmd::PanelOptions, 0x55);
    EXPECT_EQ(PanelCmd::PanelSettings, 0x72);
    EXPECT_EQ(PanelCmd::PanelText, 0xF1);
    EXPECT_EQ(PanelCmd::PanelName, 0xF5);
    EXPECT_EQ(MaxFrameData, 255);
}

// Each level with its own comparison: exact at 2.0, 3.0, 3.5 and 4.0; at 4.9 a send counts a
// reported 4.9 as reaching it, however it was read, while a read needs more than 4.9.
TEST(CommsVersion, EachLevelHasItsOwnComparison)
{
    using enum TCommsLevel;
    const double f49 = double(4.9f), text49 = StrToFloatLenient(QStringLiteral("4.9"));
    struct Case {
        double value;
        TCommsLevel level;
        bool reaches;
    } cases[] = {
        {2.0, From2_0, true},        {1.99, From2_0, false},        {3.0, From3_0, true},
        {2.99, From3_0, false},      {3.0, Above3_0, false},        {3.01, Above3_0, true},
        {3.5, Above3_5, false},      {3.51, Above3_5, true},        {4.0, From4_0, true},
        {3.99, From4_0, false},      {4.9, SendFrom4_9, true},      {f49, SendFrom4_9, true},
        {0.1 * 49 - 1e-12, SendFrom4_9, true}, {text49, SendFrom4_9, true}, {4.89, SendFrom4_9, false},
        {5.0, SendFrom4_9, true},    {4.9, ReadAbove4_9, false},    {f49, ReadAbove4_9, false},
        {text49, ReadAbove4_9, false}, {0.1 * 49 + 1e-12, ReadAbove4_9, false}, {4.91, ReadAbove4_9, true},
        {5.0, ReadAbove4_9, true},   {std::numeric_limits<double>::quiet_NaN(), From2_0, false},
        {std::numeric_limits<double>::quiet_NaN(), ReadAbove4_9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " level " << int(c.level));
        EXPECT_EQ(TCommsVersion(c.value).Reaches(c.level), c.reaches);
    }
    EXPECT_TRUE(TCommsVersion(3.5).IsExactly3_5());
    EXPECT_FALSE(TCommsVersion(3.51).IsExactly3_5());
}

TEST(VolumeCodes, EachColumnBothWays)
{
    struct Case {
        int type;
        TPanelSounders panel;
        int decibels;
        int code;
    } cases[] = {
        {114, {}, 90, 9},   {114, {}, 95, 10},  {114, {}, 98, 12},  {114, {}, 102, 11},
        {116, {}, 60, 1},   {116, {}, 70, 2},   {116, {}, 74, 3},   {116, {}, 78, 4},
        {116, {}, 82, 5},   {116, {}, 86, 6},   {116, {}, 92, 7},
        {112, {}, 50, 1},   {113, {}, 55, 2},   {129, {}, 60, 3},   {130, {}, 70, 5},
        {112, {}, 78, 6},   {112, {}, 80, 9},   {112, {}, 85, 10},  {112, {}, 88, 12},
        {112, {}, 90, 7},   {112, {}, 93, 11},  {112, {}, 94, 13},  {112, {}, 95, 14},  {112, {}, 98, 15},
        {6, {}, 70, 5},     {6, {}, 78, 6},     {7, {}, 80, 9},     {7, {}, 85, 10},    {7, {}, 88, 12},
        {7, {}, 90, 7},     {7, {}, 93, 11},    {7, {}, 94, 13},    {7, {}, 95, 14},    {7, {}, 98, 15},
        // The panel's default volume: by its protocol letter and base sounders.
        {255, {'A', true}, 86, 6},  {255, {'H', true}, 50, 0},  {255, {'H', true}, 70, 5},
        {255, {'H', false}, 50, 1}, {255, {'U', false}, 85, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.decibels << " dB");
        EXPECT_EQ(DecibelsToPanelVolume(c.decibels, c.type, c.panel), c.code);
        if (c.code != 0) {
            EXPECT_EQ(PanelVolumeToDecibels(c.code, c.type, c.panel), c.decibels);
        }
    }
    // What a column does not hold: 0 both ways, but type 114's loudest setting.
    EXPECT_EQ(DecibelsToPanelVolume(72, 112), 0);
    EXPECT_EQ(DecibelsToPanelVolume(0, 6), 0);
    EXPECT_EQ(PanelVolumeToDecibels(4, 6), 0);
    EXPECT_EQ(PanelVolumeToDecibels(8, 116), 0);
    EXPECT_EQ(DecibelsToPanelVolume(72, 114), 7);
    EXPECT_EQ(PanelVolumeToDecibels(3, 114), 100);
}

TEST_F(Records, DefaultVolumeTableFollowsThePanelsBaseSounders)
{
    TNetNode& nodes = *net.FNodes;
    nodes.FRecord.LoopCount = 2;
    nodes.Post();
    nodes.SetLoopCount(0, 'H');
    ASSERT_TRUE(nodes.GotoRecord(0));
    ASSERT_TRUE(nodes.FLoops->FindLoop(0, 1));
    const int loop = nodes.FLoops->FRecNo;
    ASSERT_TRUE(nodes.AddDevice({0}, {loop}, {14}, 1, 1, "Hall"));
    ASSERT_TRUE(nodes.GotoRecord(0));
    EXPECT_FALSE(PanelSoundersOf(nodes, nodes.FRecord).BaseSounders);
    ASSERT_TRUE(nodes.AddDevice({0}, {loop}, {6}, 10, 1, "Hall"));
    ASSERT_TRUE(nodes.GotoRecord(0));
    const int loopCursor = nodes.FLoops->FRecNo;
    const int deviceCursor = nodes.FLoops->FDevices->FRecNo;
    const TPanelSounders sounders = PanelSoundersOf(nodes, nodes.FRecord);
    EXPECT_TRUE(sounders.BaseSounders);
    EXPECT_EQ(sounders.Protocol, 'H');
    EXPECT_EQ(nodes.FLoops->FRecNo, loopCursor);  // no cursor moved
    EXPECT_EQ(nodes.FLoops->FDevices->FRecNo, deviceCursor);
    // A second panel's loops hold none.
    ASSERT_TRUE(net.AddNode("Panel 2", "H", false, false));
    EXPECT_FALSE(PanelSoundersOf(nodes, nodes.FRecord).BaseSounders);
}

}  // namespace

namespace {

TCEHeaderFields ActionHeader(bool tail)
{
    // Operator 1, output type 2, flags 4, duration 1 h 30, record 12; delay 15 min, tone 5.
    return {CEKind::Action, "Lobby doors", 1, 2, 4, 90, 12, tail, 15, 5};
}

RModeEntryRec FineRow()
{
    RModeEntryRec row{};
    row.Node = 3;
    row.Loop = 1;
    row.FirstAddress = 1;
    row.LastAddress = 2;
    row.DayMode = 2;
    row.DayValue = 150;
    row.NightMode = 1;
    row.NightValue = 75;
    return row;
}

}  // namespace

TEST(CERecords, GoldenHeadersAddressRecordsAndItems)
{
    const TCommsVersion v48(4.8), v49(4.9);
    // Zone words go through the model's reader: panel 64's words lie above 32767.
    const int32_t word1543 = ZoneWordToValue(ZoneValueToWord(1543));
    const int32_t word64 = ZoneWordToValue(ZoneValueToWord(64 * 512 + 7));
    const QByteArray twoDevices = CEMemberItem(0, 2, 0, 5, 1, v48).Text + CEMemberItem(0, 3, 1, 0, 0, v48).Text;
    RModeEntryRec row = FineRow();
    ExpectGolden("ce_entries.rec",
                 {{"action header 4.8", CEHeaderRecord(ActionHeader(false))},
                  {"action header 4.9", CEHeaderRecord(ActionHeader(true))},
                  {"mode header", CEHeaderRecord({CEKind::ModeChange, "Night mode", 2, 0, 0, 120, 3, true, 0, 0})},
                  {"address record of two devices", CEAddressRecord(CEKind::Action, 12, 2, twoDevices)},
                  {"device item 4.8", CEMemberItem(0, 2, 0, 5, 1, v48)},
                  {"device item 4.9", CEMemberItem(0, 2, 0, 5, 1, v49)},
                  {"zone word 1543", CEZoneRefItem(word1543 % 512, word1543 / 512, 0, v48)},
                  {"zone word of panel 64", CEZoneRefItem(word64 % 512, word64 / 512, 0, v48)},
                  {"zone 300", CEZoneItem(300, v48)},
                  {"zone range 4.8", CEZoneRangeItem(10, 20, 3, v48)},
                  {"zone range 4.9 filter 3", CEZoneRangeItem(10, 20, 3, v49)},
                  {"old zone encoding", CEOldZoneItem(5, 3.07)},
                  {"time item", CETimeItem(1, 8, 30)},
                  {"group item NOT", CEGroupItem(8, 12)},
                  {"group item", CEGroupItem(1, 12)},
                  {"mode time item", CEModeTimeItem(2, 7, 45)},
                  {"mode row fine to H", CEModeRowItem(row, 'H')},
                  {"mode row fine to A", CEModeRowItem(row, 'A')}});
}

// A field wider than its format refuses the header or item instead of shifting the fields after it.
TEST(CERecords, WideFieldsRefuse)
{
    RModeEntryRec row = FineRow();
    row.DayMode = 1;
    row.DayValue = 10000;
    TCEHeaderFields header = ActionHeader(false);
    header.A = 100;
    const struct {
        const char* what;
        TPanelRecord record;
    } cases[] = {
        {"day of 1000", CETimeItem(1000, 0, 0)},
        {"day value 10000 in tenths", CEModeRowItem(row, 'A')},
        {"group number 1000", CEGroupItem(1, 1000)},
        {"operator 100", CEHeaderRecord(header)},
        {"node field 1000", CEMemberItem(0, 1000, 0, 0, 0, TCommsVersion(4.9))},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.record.Refused()) << c.what << ": " << c.record.Text.toStdString();
    EXPECT_EQ(PadRightZeros("59012", 8), "59012000");
    EXPECT_EQ(PadRightZeros("5901234", 5), "59012");
}
