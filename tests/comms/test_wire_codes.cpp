// The wire codes and widths the senders and readers share, each pinned to the panel's number, and
// the I/O channel layout both directions take: a field written at its position is read from it.
#include <gtest/gtest.h>

#include "comms/ZpPCRecords.h"
#include "comms/ZpPCReplyCursor.h"
#include "model/DeviceKinds.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"

namespace {

struct TCode {
    const char* Name;
    int Value;
    int Wire;
};

TEST(WireCodes, EachCodeAndWidthIsThePanels)
{
    const TCode codes[] = {
        {"ack", PanelCmd::Ack, 0x01},
        {"attached node request", PanelCmd::AttachedNodeRequest, 0x6B},
        {"I/O channel record", PanelCmd::IOChannel, 0x28},
        {"I/O module record", PanelCmd::IOModule, 0x2A},
        {"NAC channel name record", PanelCmd::NACChannelName, 0x52},
        {"location width", LocationWidth, 40},
        {"panel and module name width", NameWidth, 15},
        {"entry name width", CENameWidth, 40},
        {"user message width", MessageWidth, 15},
        {"first panel message", FirstPanelMessage, 10},
        {"panel messages", PanelMessages, 10},
        {"local inputs", LocalInputs, 10},
        {"local outputs", LocalOutputs, 15},
        {"first local output type", FirstLocalOutputType, 10},
        {"highest loop address", HighestLoopAddress, 254},
        {"module addresses", ModuleAddresses, 32},
        {"zones per node", ZonesPerNode, 512},
        {"AAF output type", OutputTypeAAF, 1},
        {"I/O module", ModuleKind::IOModule, 1},
        {"NAC module", ModuleKind::NAC, 2},
        {"sounder board", ModuleKind::SounderBoard, 3},
        {"relay board", ModuleKind::RelayBoard, 4},
        {"zone board", ModuleKind::ZoneBoard, 5},
        {"repeater", ModuleKind::Repeater, 6},
        {"8-zone mimic", ModuleKind::Mimic8, 8},
        {"16-zone mimic", ModuleKind::Mimic16, 9},
        {"FOP panel", ModuleKind::FOP, 15},
        {"extinguishant control module", ModuleKind::Zorvik, 16},
        {"extinguishant module", ModuleKind::Extinguishant, 32},
        {"channel: location", IOChannelField::Location, 12},
        {"channel: input action", IOChannelField::Action, 52},
        {"channel: mimic mode", IOChannelField::Mimic, 62},
        {"channel: first flag", IOChannelField::Flags, 64},
        {"channel: short length", IOChannelField::ShortLength, 79},
        {"channel: length", IOChannelField::Length, 85},
    };
    for (const TCode& c : codes)
        EXPECT_EQ(c.Value, c.Wire) << c.Name;
    // The module templates are indexed by the same numbers the panels use.
    for (int type : {ModuleKind::IOModule, ModuleKind::NAC, ModuleKind::Mimic8, ModuleKind::Mimic16, ModuleKind::FOP,
                     ModuleKind::Extinguishant})
        EXPECT_EQ(IOTemplateOf(type).Number, type);
    EXPECT_TRUE(IsMimicModule(8) && IsMimicModule(9));
    EXPECT_FALSE(IsMimicModule(16) || IsMimicModule(32));
}

// A channel record as sent gives back, at the shared positions, what went in: zone, name, action,
// delays, the mimic mode and the output type in the fifth flag's place.
TEST(WireCodes, ChannelRecordFieldsSitWhereTheReplyReadsThem)
{
    RIOModuleRec module{};
    module.Address = 7;
    module.ModuleType = ModuleKind::Mimic16;
    RIOChannelRec channel{};
    channel.Number = 1;
    channel.Zone = 123;
    channel.IsOutput = 1;
    channel.Location = QStringLiteral("Plant Room");
    channel.InputAction = 4;
    channel.InputActionMsg = 12;
    channel.DelayStage1 = 1;
    channel.DelayStage2 = 5;
    channel.ModuleSettings = 3;
    channel.ModuleSettings2 = OutputTypeAAF;
    const TPanelRecord r = IOChannelRecord(module, channel, channel, false, TCommsVersion(4.0));
    ASSERT_FALSE(r.Refused()) << r.Refusal.toStdString();
    ASSERT_EQ(r.Text.size(), IOChannelField::Length);

    using namespace IOChannelField;
    TReplyCursor c(r.Text);
    EXPECT_EQ(c.Num(ZoneWidth), 123);
    EXPECT_EQ(c.Num(OutputWidth), 1);
    c.Pos = Location;
    EXPECT_EQ(c.Text(LocationWidth), QStringLiteral("Plant Room"));
    EXPECT_EQ(c.Pos, Action);
    EXPECT_EQ(c.Num(CodeWidth), 4);
    EXPECT_EQ(c.Num(CodeWidth), 12);
    EXPECT_EQ(c.Num(DelayWidth), 1);
    EXPECT_EQ(c.Num(DelayWidth), 5);
    EXPECT_EQ(c.Pos, Mimic);
    EXPECT_EQ(c.Num(CodeWidth), 3);
    c.Pos = Flags + OutputTypeFlag * CodeWidth;
    EXPECT_EQ(c.Num(CodeWidth), OutputTypeAAF);
    EXPECT_TRUE(c.Ok);
}

// The catalogue's sets the senders and the editors share, pinned where a sent field depends on them.
TEST(WireCodes, DeviceSetsTheRecordsDependOn)
{
    for (int type : {6, 7, 112, 113, 114, 116, 129, 130})
        EXPECT_TRUE(IsVolumeSounderType(type)) << type;
    for (int type : {112, 113, 129, 130})
        EXPECT_TRUE(IsVQDSounderType(type)) << type;
    for (int type : {6, 7, 16})
        EXPECT_TRUE(IsKMVSounderType(type)) << type;
    for (int type : {0, 16, 52, 115, 128})
        EXPECT_FALSE(IsVolumeSounderType(type)) << type;
}

}  // namespace
