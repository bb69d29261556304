// The conversion file: its checksums and code tables, the file of an empty project byte for byte,
// a small network read back line by line, and the command's save, cancel and failure paths.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpReportCommands.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Pn9Checker.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// The sum adds each byte as an unsigned value: "abc" is 97 + 98 + 99 = 294. The single byte 233
// guards the sign, since a signed char would add it as -23. In "ab\0cd" the bytes after the NUL
// don't count, so only 97 + 98 = 195 is left.
TEST(ConversionExport, ChecksumsSumTheStoredBytesUpToTheFirstNul)
{
    // The explicit length 5 is needed for the last text. Built from the bare literal, the array
    // would end at the NUL and the row would no longer test the cut.
    const struct {
        QByteArray text;
        int64_t sum;
    } cases[] = {
        {"abc", 294}, {"1.0", 143}, {"true", 448}, {"false", 523}, {"000", 144}, {"", 0},
        {QByteArray(1, char(233)), 233}, {QByteArray("ab\0cd", 5), 195},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextChecksum(c.text), c.sum) << c.text.toHex().constData();
        // The string form carries its own double quotes, so it can be set straight after cs= as an
        // attribute value.
        EXPECT_EQ(ConvertStringtoCsum(c.text), u'"' + QString::number(c.sum) + u'"');
    }
    // A text ends at its NUL; control characters, CR and LF become blanks.
    EXPECT_EQ(ConversionText(QByteArray("a\r\nb\tc\0d", 8)), QByteArray("a  b c"));
}

// The type letter and the variant flag together choose the node type and subtype, while the
// protocol code follows from the letter alone. That is why both "A" rows expect 512 although their
// node types are 8 and 1.
TEST(ConversionExport, PanelTypeAndProtocolCodes)
{
    // The 'L' rows differ only in the flag and expect the same codes, so a display repeater must
    // ignore it. The 'U' rows show that the flag can change the subtype too: 10 with it, 12
    // without.
    const struct {
        char type;
        bool variant;
        int nodeType, subtype, protocol;
    } cases[] = {
        {'L', false, 3, 0, 0}, {'L', true, 3, 0, 0}, {'0', true, 1, 11, 0},  {'A', true, 8, 5, 512},
        {'H', true, 8, 5, 256}, {'U', true, 8, 10, 1024}, {'A', false, 1, 5, 512}, {'H', false, 1, 5, 256},
        {'U', false, 1, 12, 1024},
    };
    for (const auto& c : cases) {
        const TConversionPanelType t = ConversionPanelType(c.type, c.variant);
        EXPECT_EQ(t.NodeType, c.nodeType) << c.type << c.variant;
        EXPECT_EQ(t.NodeSubtype, c.subtype) << c.type << c.variant;
        EXPECT_EQ(ConversionProtocol(c.type), c.protocol) << c.type;
    }
    // Interface items: variant first, then the display repeater, then a virtual node.
    EXPECT_EQ(ConversionInterfaceType('L', true, true), 8);
    // The arguments after the letter are the variant flag and the virtual flag. 'L' with only the
    // virtual flag stays 3, which fixes the order of the tests: asking for virtual before the
    // repeater would give 9 here.
    EXPECT_EQ(ConversionInterfaceType('L', false, true), 3);
    EXPECT_EQ(ConversionInterfaceType('H', false, true), 9);
    EXPECT_EQ(ConversionInterfaceType('H', false, false), 1);
}

TEST(ConversionExport, NumberTextsSensitivitiesDelaysAndChannels)
{
    // Event numbers are padded to at least four digits but never cut, so 12 becomes 0012 and the
    // five digits of 65535 stay whole.
    EXPECT_EQ(ConversionEventText(0), "0000");
    EXPECT_EQ(ConversionEventText(12), "0012");
    EXPECT_EQ(ConversionEventText(65535), "65535");

    // Scaled values lose their fraction and are not rounded: 259 in tenths gives 25 and 199 in
    // hundredths gives 1. The -1 row has a scaled code as well, yet has to come out as -1, where a
    // plain integer division by 100 would give 0.
    const struct {
        int16_t stored;
        int code, written;
    } sensitivities[] = {{250, 40, 250}, {0, 136, 0}, {-1, 131, -1}, {259, 250, 25}, {199, 197, 1}};
    for (const auto& s : sensitivities)
        EXPECT_EQ(ConversionSensitivity(s.stored, s.code), s.written) << s.stored << " code " << s.code;
    // Every code of each scaled row, and the codes either side of them, which are written as stored.
    const int tenths[] = {136, 137, 216, 247, 248, 250};
    const int hundredths[] = {131, 133, 134, 141, 142, 149, 152, 153, 157, 171, 179, 196, 197};
    for (const int code : tenths)
        EXPECT_EQ(ConversionSensitivity(259, code), 25) << "code " << code;
    for (const int code : hundredths)
        EXPECT_EQ(ConversionSensitivity(259, code), 2) << "code " << code;
    // These codes border the scaled rows or fall in gaps between them, so a table written as
    // ranges instead of single codes would fail here.
    for (const int code : {130, 132, 135, 138, 198, 215, 217, 246, 249, 251})
        EXPECT_EQ(ConversionSensitivity(259, code), 259) << "code " << code;

    // Delays are held in minutes and written in whole seconds: 1.5 * 60 = 90.
    EXPECT_EQ(ConversionDelaySeconds(1.5f), 90);
    // The product must be formed in more than single precision before the fraction is dropped.
    // 0.7f is about 0.69999999, and times 60 that is 41.9999993, which cuts to 41; a float product
    // would round up to 42 first.
    EXPECT_EQ(ConversionDelaySeconds(0.7f), 41);  // single precision holds 0.7 just below it
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(ConversionDelaySeconds(std::numeric_limits<float>::quiet_NaN()), 0);

    // The channel table holds each id plus one, with 0 for an unused place. Dropping the zeros and
    // subtracting one gives the ids as they appear in the iochannel elements, so an entry of 1
    // stands for channel 0.
    const auto ids = [](int moduleType) {
        QList<int> list;
        for (const int n : ConversionChannels(moduleType))
            if (n)
                list << n - 1;
        return list;
    };
    EXPECT_EQ(ids(4), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ids(8), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Type 3 has a gap: after 0 to 7 it goes on with 14 and 15. An export that wrote a simple
    // count of ten channels would number the last two wrongly.
    EXPECT_EQ(ids(3), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 14, 15}));
    EXPECT_TRUE(ids(6).isEmpty());
    EXPECT_TRUE(ids(16).isEmpty());
    EXPECT_TRUE(ids(32).isEmpty());
    EXPECT_EQ(ids(1).size(), 16);
}

// Fixture with an open project in a temporary folder. The helpers return record numbers, not the
// panel or channel numbers seen in the file, and most of them move the current record of the table
// they use. The folder is declared before the network, so the network is destroyed first, while
// its files still exist.
class ConversionProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeSiteProject(net, dir));
        // The exported messages are entries 10 to 19 of this list. Entry 11 stays empty on
        // purpose, so that message 1 shows the form of an empty text with a checksum of 0.
        net.FUserMessages = QStringList(20, QString());
        net.FUserMessages[10] = QStringLiteral("Fire");
        for (int i = 2; i < 10; ++i)
            net.FUserMessages[10 + i] = QStringLiteral("M%1").arg(i);
    }
    void TearDown() override { net.CloseProject(); }

    // Runs the export into memory. It uses EXPECT because the ASSERT macros return without a value
    // and so can't stand in a function that returns one; after a failed export the caller still
    // gets whatever was written.
    QByteArray exported()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteConversionXML(net, buffer));
        return bytes;
    }

    // Adds a panel and leaves it as the current node. The result is its record number, which the
    // loop, module and point calls take, whereas nodeNumber is what the file shows as node[n].
    int addPanel(const QString& protocol, int nodeNumber, bool variant, int loops)
    {
        TNetNode& nodes = *net.FNodes;
        EXPECT_TRUE(net.AddNode(QStringLiteral("Panel %1").arg(nodeNumber), protocol, false, variant));
        const int recNo = nodes.FRecNo;
        nodes.FRecord.NodeNumber = uint16_t(nodeNumber);
        nodes.FRecord.LoopCount = uint16_t(loops);
        nodes.FRecord.Protocol = protocol.at(0).toLatin1();  // a new panel may take another loop protocol
        // The count and protocol are posted before the loops are set up, and the record is
        // selected again afterwards, so callers can go on editing this panel wherever SetLoopCount
        // left the table.
        nodes.Post();
        nodes.SetLoopCount(0, protocol.at(0).toLatin1());
        nodes.GotoRecord(recNo);
        return recNo;
    }

    // An action with zones 1029 and 7, a device, a module channel in a slot and a panel output; a
    // disablement with zone 12.0, a loop, two panel points and a module input (-1: none); a test.
    void addEntries(int point, int loop, int input, int output, std::pair<int, int> actionChannel,
                    int disabledInput)
    {
        // A failed ASSERT leaves only this helper; the test that called it carries on with
        // incomplete entries.
        ASSERT_TRUE(net.AddAction("Evacuate"));
        RActionRec& action = net.FActions->FRecord;
        // A zone value packs the panel and the zone as panel * 512 + zone: 1029 = 2 * 512 + 5 is
        // zone 5 of panel 2. The 7 below has no panel part, so its item is written without a node
        // address. Position 3 leaves a gap, which shows that an item's id is its slot and not a
        // running count.
        action.InputZones.SetZone(0, 1029);
        action.InputZones.SetZone(3, 7);
        action.InputDevices.Set(0, point);
        action.OutputChannels.Set(actionChannel.first, actionChannel.second);
        action.OutputLocalIO.Set(0, output);
        // The counts are set by hand and must agree with the members above: two zones and a device
        // make 3 inputs, a channel and a panel output make 2 outputs.
        action.InputCount = 3, action.OutputCount = 2;
        // One hour and 30 minutes are read back from the file as a single delay of 90.
        action.DelayHours = 1, action.DelayMinutes = 30;
        ASSERT_TRUE(net.FActions->Post());
        ASSERT_TRUE(net.AddDisablement("Isolate"));
        RDisableRec& disable = net.FDisablements->FRecord;
        disable.DisabledZones.Set(0, 12.0);
        disable.DisabledLoops.Set(0, loop);
        disable.DisabledLocalIO.Set(0, input);
        disable.DisabledLocalIO.Set(1, output);
        // A negative record number leaves the slot untouched, so the disablement gets no input at
        // all.
        if (disabledInput >= 0)
            disable.InputChannels.Set(0, disabledInput);
        // Four outputs: the zone, the loop and the two panel points. The module input is not part
        // of this count.
        disable.OutputCount = 4;
        ASSERT_TRUE(net.FDisablements->Post());
        ASSERT_TRUE(net.AddTest("Weekly"));
        ASSERT_TRUE(net.FTests->Post());
    }

    QTemporaryDir dir;
    TNetwork net;
};

// Read from the tables of the file frame and the action messages.
TEST_F(ConversionProject, AnEmptyProjectGivesTheFrameAndTheTenMessages)
{
    // The checksums can be followed by hand: "Fire" is 70 + 105 + 114 + 101 = 390, "M2" is 77 + 50
    // = 127, and the digit 0 is 48.
    QByteArray golden = R"re(<?xml version= "1.0" encoding="utf-8"?>
<!DOCTYPE Interface SYSTEM "network.dtd">
<network>
  <configfileversion cs="143">1.0</configfileversion>
  <numberofnodes cs="48">0</numberofnodes>
  <master_clock_node cs="48">0</master_clock_node>
  <nodes>
  </nodes>
    <cause_effects/>
    <action_messages>
      <action_message id="0">
        <message cs="390">
          <![CDATA[Fire]]>
        </message>
      </action_message>
      <action_message id="1">
        <message cs="0">
          <![CDATA[]]>
        </message>
      </action_message>
      <action_message id="2">
        <message cs="127">
          <![CDATA[M2]]>
        </message>
      </action_message>
      <action_message id="3">
        <message cs="128">
          <![CDATA[M3]]>
        </message>
      </action_message>
      <action_message id="4">
        <message cs="129">
          <![CDATA[M4]]>
        </message>
      </action_message>
      <action_message id="5">
        <message cs="130">
          <![CDATA[M5]]>
        </message>
      </action_message>
      <action_message id="6">
        <message cs="131">
          <![CDATA[M6]]>
        </message>
      </action_message>
      <action_message id="7">
        <message cs="132">
          <![CDATA[M7]]>
        </message>
      </action_message>
      <action_message id="8">
        <message cs="133">
          <![CDATA[M8]]>
        </message>
      </action_message>
      <action_message id="9">
        <message cs="134">
          <![CDATA[M9]]>
        </message>
      </action_message>
    </action_messages>
    <zones/>
    <groups/>
    <timers/>
    <gui/>
</network>
)re";
    // The literal is typed with bare LF, while the exported file ends its lines with CR LF.
    golden.replace("\n", "\r\n");
    const QByteArray file = exported();
    // Compared as std::string, a mismatch makes gtest print a line-by-line difference of the two
    // texts.
    EXPECT_EQ(file.toStdString(), golden.toStdString());
    EXPECT_TRUE(CheckPn9(file).Problems.isEmpty()) << CheckPn9(file).Problems.join('\n').toStdString();
    // A list shorter than the ten user messages gives empty ones.
    net.FUserMessages = QStringList(11, QStringLiteral("x"));
    // The list now ends at index 10, so only message 0 has a text and the other nine must be
    // filled in without reading past the end.
    const TPn9Check shortList = CheckPn9(exported());
    EXPECT_EQ(shortList.ValuesOf("/message"),
              (QStringList{"x", "", "", "", "", "", "", "", "", ""}));
}

// A catalogue type of the protocol with that many sub-addresses.
int typeWith(char protocol, int subAddresses)
{
    // The search returns the lowest matching type and passes over those marked USAOnly. The
    // template is declared inside the loop so that nothing is carried from one type to the next.
    // Callers must check for -1 before adding a device.
    for (int type = 0; type < 512; ++type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        if (t.Protocol == protocol && t.SubAddressCount == subAddresses && t.USAOnly == 0)
            return type;
    }
    return -1;
}

int localIO(TNetwork& net, int panel, int lioType)
{
    // FindType also makes the point current, and the golden project relies on that: it edits
    // FRecord straight after this call.
    TLocalIO& points = *net.FNodes->FLocalIO;
    EXPECT_TRUE(points.FindType(uint16_t(panel), lioType)) << lioType;
    return points.FRecNo;
}

int channelOf(TNetwork& net, int module, int number)
{
    // Walks the module's channels and returns the record number of the one whose Number matches.
    // When none does, the -1 comes with a recorded failure, because addEntries would otherwise
    // take it as "no input" without complaint.
    TIOChannel& channels = *net.FNodes->FIOModules->FChannels;
    for (bool c = channels.FindFirstOfModule(uint16_t(module)); c; c = channels.FindNextOfModule(uint16_t(module)))
        if (channels.FRecord.Number == number)
            return channels.FRecNo;
    ADD_FAILURE() << "no channel " << number;
    return -1;
}

// A network of a variant "A" panel, a display repeater and a virtual "H" panel, with hostile texts,
// read back line by line: every line form, indent and checksum, and the values that tell the
// tables apart.
TEST_F(ConversionProject, ASmallNetworkReadsBackLineByLine)
{
    // Panel numbers 1, 2 and 5 leave a gap, so an export that wrote positions in place of node
    // numbers would be found out.
    const int a = addPanel("A", 1, true, 1);
    const int l = addPanel("L", 2, false, 0);
    const int h = addPanel("H", 5, false, 1);
    TNetNode& nodes = *net.FNodes;
    ASSERT_TRUE(nodes.GotoRecord(h));
    nodes.FRecord.VirtualNode() = 1;
    ASSERT_TRUE(nodes.Post());
    // The table has one edit buffer, so the virtual panel is posted before the first panel is
    // selected for its texts.
    ASSERT_TRUE(nodes.GotoRecord(a));
    // The text holds the CDATA end mark ]]>, which would close the section early if written as it
    // is, and markup characters. The bytes E9 and 80 are é and € in Windows-1252 and must reach
    // the file as UTF-8.
    nodes.FRecord.PanelText.setBytes("Plant & <Boiler> a]]>b Caf\xe9 \x80");
    nodes.FRecord.Name.setBytes(QByteArray("line\r\nbreak\x01", 12));
    nodes.FRecord.NetworkEvent(0, 2) = 12;
    nodes.FRecord.AccessCode2.setBytes("1&<2");
    ASSERT_TRUE(nodes.Post());

    TLoop& loops = *nodes.FLoops;
    ASSERT_TRUE(loops.FindLoop(a, 0));
    const int loopA = loops.FRecNo;
    const int threePoint = typeWith('A', 3);
    ASSERT_GE(threePoint, 0);
    ASSERT_TRUE(nodes.AddDevice({a}, {loopA}, {threePoint}, 7, 3, QString(40, u'x')));
    TDevice& devices = *loops.FDevices;
    const int first = devices.FRecord.FirstSubDevice;
    // The middle sub-address is marked deleted but keeps its place: the device still reports three
    // sub-devices and the last one keeps id 2, while nothing is written for id 1.
    devices.FSubDevices->At(first + 1).Deleted = 1;
    devices.FSubDevices->At(first + 2).Location.setBytes("Caf\xe9\tend");

    ASSERT_TRUE(nodes.AddIOModule(a, "Sounders", 1, 3, false));
    // The record number is taken at once, since adding the next module makes that one current.
    const int sounders = nodes.FIOModules->FRecNo;
    ASSERT_TRUE(nodes.AddIOModule(a, "Relays", 2, 4, false));
    const int relays = nodes.FIOModules->FRecNo;
    ASSERT_TRUE(nodes.AddIOModule(a, "Repeater", 3, 6, false));

    // The plain panel has both points (a variant panel has no type 12).
    const int input3 = localIO(net, h, 3);
    const int output12 = localIO(net, h, 12);
    addEntries(first, loopA, input3, output12, {0, channelOf(net, relays, 1)}, channelOf(net, sounders, 15));
    (void)l;

    const QByteArray file = exported();
    const TPn9Check c = CheckPn9(file);
    // Stops here on a malformed file, because the values looked up below mean little if the
    // structure is broken.
    ASSERT_TRUE(c.Problems.isEmpty()) << c.Problems.join('\n').toStdString();

    EXPECT_EQ(c.Value("network/numberofnodes"), "3");
    EXPECT_EQ(c.Value("network/master_clock_node"), "1");
    EXPECT_EQ(c.ValuesOf("nodes/node[1]/master_node"), QStringList{"true"});
    EXPECT_EQ(c.ValuesOf("nodes/node[5]/master_node"), QStringList{"false"});
    const struct {
        const char* node;
        const char* type;
        const char* subtype;
        const char* protocol;
    } panels[] = {{"node[1]", "8", "5", "512"}, {"node[2]", "3", "0", "000"}, {"node[5]", "1", "5", "256"}};
    for (const auto& p : panels) {
        const QString at = QStringLiteral("nodes/") + p.node + u'/';
        EXPECT_EQ(c.Value(at + "node_type"), p.type) << p.node;
        EXPECT_EQ(c.Value(at + "node_subtype"), p.subtype) << p.node;
        EXPECT_EQ(c.Value(at + "protocol"), p.protocol) << p.node;
        // Every panel lists every panel's interface, by the type table.
        EXPECT_EQ(c.ValuesOf(at + "net_interface_items/net_interface_item[1]/node_type"), QStringList{"8"});
        EXPECT_EQ(c.ValuesOf(at + "net_interface_items/net_interface_item[2]/node_type"), QStringList{"3"});
        EXPECT_EQ(c.ValuesOf(at + "net_interface_items/net_interface_item[5]/node_type"), QStringList{"9"});
    }
    // This is the event set above with NetworkEvent(0, 2): the second index is the number of the
    // panel that the interface item describes.
    EXPECT_EQ(c.Value("node[1]/net_interface_items/net_interface_item[2]/event_process"), "0012");
    EXPECT_NE(file.indexOf("\r\n      <loops/>\r\n"), -1);  // the display repeater
    EXPECT_EQ(c.Value("node[1]/loops/loop[0]/protocol"), "512");

    // Hostile texts come back as stored, control characters as blanks.
    EXPECT_EQ(c.Value("node[1]/node_text"), QString::fromUtf8("Plant & <Boiler> a]]>b Café €"));
    EXPECT_EQ(c.Value("node[1]/node_name"), "line  break ");
    EXPECT_EQ(c.Value("node[1]/access_level_2"), "1&<2");
    EXPECT_EQ(c.Value("loopsubdevice[0]/locationtext"), QString(40, u'x'));
    EXPECT_EQ(c.Value("loopsubdevice[2]/locationtext"), QString::fromUtf8("Café end"));

    // Sub-addresses 0 and 2 of three; the channels each module type writes.
    EXPECT_EQ(c.Value("loopdevice[7]/numberofsubdevices"), "3");
    EXPECT_EQ(c.ValuesOf("loopsubdevices/loopsubdevice[1]/zone").size(), 0);
    EXPECT_EQ(c.ValuesOf("loopsubdevices/loopsubdevice[2]/xpflag"), QStringList{"false"});
    EXPECT_EQ(c.ValuesOf("iomodule[1]/name"), QStringList{"Sounders"});
    EXPECT_EQ(c.ValuesOf("iomodule[1]/iochannels/iochannel[8]/iotype").size(), 0);
    EXPECT_EQ(c.ValuesOf("iomodule[1]/iochannels/iochannel[14]/iotype").size(), 1);
    EXPECT_EQ(c.ValuesOf("iomodule[2]/iochannels/iochannel[7]/iotype").size(), 1);
    EXPECT_EQ(c.ValuesOf("iomodule[2]/iochannels/iochannel[8]/iotype").size(), 0);
    EXPECT_EQ(c.ValuesOf("iomodule[3]/type"), QStringList{"6"});
    // A module of type 6 has no channels, yet its list is written as an opening and a closing line
    // and not in the short form that a panel without loops gets.
    EXPECT_NE(file.indexOf("\r\n          <iochannels>\r\n          </iochannels>\r\n      </iomodule>\r\n"), -1);

    // The entries: an action's zones by node, its device, channel and panel output; a
    // disablement's zone, loop and panel points; a test with no members.
    const QString act = QStringLiteral("cause_effects/cause_effect[0]/");
    // Each kind of entry numbers from 0 again, so this path matches the action, the disablement
    // and the test, and their values come back in file order.
    EXPECT_EQ(c.ValuesOf(act + "type"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(c.ValuesOf(act + "delay"), (QStringList{"90", "0", "0"}));
    // The path isn't tied to one entry and also collects from several lists, each with its own
    // slot 0. The order of the values is therefore part of the check: the action's device, its
    // zone, then the disablement's module channel.
    EXPECT_EQ(c.ValuesOf("cause_item[0]/node_address"), (QStringList{"1", "2", "1"}));  // device, zone 1029, channel
    EXPECT_EQ(c.ValuesOf("cause_item[0]/zone_number"), QStringList{"5"});
    EXPECT_EQ(c.ValuesOf("cause_item[3]/zone_number"), QStringList{"7"});
    EXPECT_TRUE(c.ValuesOf("cause_item[3]/node_address").isEmpty());
    // Loop numbers in items count from 1, although the same loop is loop[0] under its panel.
    EXPECT_EQ(c.ValuesOf("cause_item[0]/loop_number"), QStringList{"1"});
    EXPECT_EQ(c.ValuesOf("cause_item[0]/device_address"), QStringList{"7"});
    EXPECT_EQ(c.ValuesOf("cause_item[0]/io_channel_number"), QStringList{"15"});
    EXPECT_EQ(c.ValuesOf("effect_item[0]/io_module_number"), QStringList{"2"});
    // The action comes first with its module channel, 8, and its panel output, 7; the other three
    // belong to the disablement. The item at slot 1 below holds the output point alone and
    // confirms the 7.
    EXPECT_EQ(c.ValuesOf("effect_item[0]/address_type"), (QStringList{"8", "7", "5", "4", "6"}));
    EXPECT_EQ(c.ValuesOf("effect_item[0]/pio_index"), (QStringList{"2", "3"}));
    EXPECT_EQ(c.ValuesOf("effect_item[1]/address_type"), QStringList{"7"});
    EXPECT_EQ(c.ValuesOf("effect_item[1]/pio_index"), QStringList{"2"});
    EXPECT_EQ(c.ValuesOf("effect_item[0]/zone_number"), QStringList{"12"});
    EXPECT_EQ(c.ValuesOf("effect_item[0]/loop_number"), QStringList{"1"});
}

// A project whose entries are all groups writes the empty line; a zone of panel 64 is written.
TEST_F(ConversionProject, GroupsAloneGiveNoEntriesAndPanel64ZonesAreWritten)
{
    addPanel("H", 1, false, 1);
    ASSERT_TRUE(net.AddGroup("Group"));
    ASSERT_TRUE(net.FGroups->Post());
    // The group is on record, so this shows that the short form depends on the entries that are
    // written and not on whether the table is empty.
    EXPECT_NE(exported().indexOf("\r\n    <cause_effects/>\r\n"), -1);

    ASSERT_TRUE(net.AddAction("Far"));
    // 64 * 512 + 3 = 32771, just above the largest signed 16-bit number, so the value would turn
    // negative if it were handled as one.
    net.FActions->FRecord.OutputZones.SetZone(0, 64 * 512 + 3);
    ASSERT_TRUE(net.FActions->Post());
    const TPn9Check c = CheckPn9(exported());
    ASSERT_TRUE(c.Problems.isEmpty()) << c.Problems.join('\n').toStdString();
    EXPECT_EQ(c.ValuesOf("effect_item[0]/node_address"), QStringList{"64"});
    EXPECT_EQ(c.ValuesOf("effect_item[0]/zone_number"), QStringList{"3"});
}

// The small network of the golden file: a variant "A" panel with a loop, a display repeater and a
// virtual "H" panel; a device whose type has three sub-addresses with 0 and 2 on record; modules
// of types 3, 4 and 6; an action, a disablement and a test whose members reach every item form.
class ConversionGolden : public ConversionProject {
protected:
    // Fills the project and keeps the record numbers in the members. A failed ASSERT ends only
    // this function, so the comparison would still run on a partial project.
    void Build()
    {
        const int a = addPanel("A", 1, true, 1);
        addPanel("L", 2, false, 0);
        const int h = addPanel("H", 5, false, 0);
        TNetNode& nodes = *net.FNodes;
        ASSERT_TRUE(nodes.GotoRecord(h));
        nodes.FRecord.VirtualNode() = 1;
        nodes.FRecord.Name.setBytes("Annex");
        nodes.FRecord.NetworkEvent(4, 1) = 0;
        // The widest event text, five digits, goes into the same file as the padded 0000 and 0012.
        nodes.FRecord.NetworkEvent(0, 5) = 65535;
        ASSERT_TRUE(nodes.Post());
        ASSERT_TRUE(nodes.GotoRecord(a));
        nodes.FRecord.PanelText.setBytes("Main building");
        nodes.FRecord.CalibrationHour = 2, nodes.FRecord.CalibrationMinute = 30;
        nodes.FRecord.MarineMode() = 1;
        nodes.FRecord.HideDisablementForDelays() = 1;
        nodes.FRecord.NetworkEvent(0, 2) = 12;
        // Two different panels, so neither field can stand in for the other.
        nodes.FRecord.NetworkStartNode = 3, nodes.FRecord.NetworkEndNode = 9;
        ASSERT_TRUE(nodes.Post());

        TLoop& loops = *nodes.FLoops;
        ASSERT_TRUE(loops.FindLoop(a, 0));
        loopA = loops.FRecNo;
        const int threePoint = typeWith('A', 3);
        ASSERT_GE(threePoint, 0);
        ASSERT_TRUE(nodes.AddDevice({a}, {loopA}, {threePoint}, 7, 3, QStringLiteral("Plant room")));
        TDevice& devices = *loops.FDevices;
        firstPoint = devices.FRecord.FirstSubDevice;
        TSubDevice& points = *devices.FSubDevices;
        // At gives a reference to the stored record, so these sub-address edits take effect
        // without a Post, unlike the panel and point edits.
        points.At(firstPoint + 1).Deleted = 1;
        RSubDeviceRec& s0 = points.At(firstPoint);
        // -1 cast to 16 bits is held as 65535, the same bit pattern as the signed -1 that the
        // sensitivity table test expects back unchanged.
        s0.DaySensitivity = 250, s0.NightSensitivity = uint16_t(-1);
        // The same two delays as in the number test, where they give 41 and 90 seconds.
        s0.DelayStage1 = 0.7f, s0.DelayStage2 = 1.5f;
        s0.Latching = 1;
        points.At(firstPoint + 2).Location.setBytes("Boiler");

        ASSERT_TRUE(nodes.AddIOModule(a, "Sounders", 1, 3, false));
        ASSERT_TRUE(nodes.AddIOModule(a, "Relays", 2, 4, false));
        relays = nodes.FIOModules->FRecNo;
        ASSERT_TRUE(nodes.AddIOModule(a, "Repeater", 3, 6, false));

        TLocalIO& io = *nodes.FLocalIO;
        // localIO leaves this point current for the edit that follows. Its changes must be posted
        // before the next localIO call moves to the other point.
        input3 = localIO(net, h, 3);
        io.FRecord.Zone = 4, io.FRecord.Latching = 1;
        ASSERT_TRUE(io.Post());
        output12 = localIO(net, h, 12);
        io.FRecord.Zone = 65535, io.FRecord.DelayStage1 = 1.5f, io.FRecord.LedColour = 2;
        ASSERT_TRUE(io.Post());

        // The channel goes into slot 1 with slot 0 left empty, and -1 leaves the disablement
        // without a module input; the other small network covers the opposite cases.
        addEntries(firstPoint, loopA, input3, output12, {1, channelOf(net, relays, 3)}, -1);
    }
    int loopA = -1, firstPoint = -1, relays = -1, input3 = -1, output12 = -1;
};

// The expected file was written line by line from the tables of the line forms, with the values
// the records hold; the checker and an XML parser accept it as it stands.
TEST_F(ConversionGolden, ASmallNetworkGivesItsGoldenFileByteForByte)
{
    Build();
    const QString golden = GoldenPath("small_conversion.pn9");
    // The golden file is checked before the export is compared with it, so a damaged golden file
    // shows up as such and not just as a difference.
    const TPn9Check check = CheckPn9(ReadBytes(golden));
    EXPECT_TRUE(check.Problems.isEmpty()) << check.Problems.join('\n').toStdString();
    ExpectSameLines(exported(), golden);
}

// The command: the chooser's suffix, Cancel, a folder that cannot be written and a disk that
// fills halfway.
class ConversionCommand : public ::testing::Test {
protected:
    // The project lives in a subfolder, which keeps the top of the temporary folder free for
    // exported files.
    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        ASSERT_TRUE(temp.isValid());
        const QString folder = temp.filePath(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(context.network.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
    }
    void TearDown() override { context.network.CloseProject(); }

    QTemporaryDir temp;
    FakeMainContext context;
};

TEST_F(ConversionCommand, WritesTheChosenFileWithItsSuffixUnderTheWaitWindow)
{
    const QString out = temp.filePath("export");
    {
        // The script is in place only while the command runs; its block ends before the file is
        // examined.
        DialogScript script;
        script.File(TFileChoice::Save, out);
        context.Reports().ExportConversionXML();
    }
    // The scripted name had no suffix, so finding the file here proves that the command added
    // .pn9.
    const QByteArray file = ReadBytes(out + ".pn9");
    EXPECT_TRUE(file.startsWith("<?xml version= \"1.0\""));
    EXPECT_TRUE(CheckPn9(file).Problems.isEmpty());
    EXPECT_TRUE(context.calls.contains("wait Saving Project, Please Wait...")) << context.calls.join(", ").toStdString();
    // Exporting only reads the project, so it must not be marked as changed.
    EXPECT_FALSE(context.modified);
}

TEST_F(ConversionCommand, CancelWritesNothing)
{
    const QStringList before = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    DialogScript script;
    // An empty file name is how the script answers Cancel.
    script.File(TFileChoice::Save, QString());
    context.Reports().ExportConversionXML();
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The wait window must not open before a file has been chosen.
    EXPECT_FALSE(context.calls.join(' ').contains("wait"));
}

TEST_F(ConversionCommand, AFailureIsReportedAndLeavesNoFileOrTheOldOne)
{
    // The helper runs the command through the first lambda and the check in the second looks at
    // what it left behind: closing the wait window has to be the last call even when the export
    // fails, or the window would stay open.
    ExpectExportFailuresKeepFiles(temp, QStringLiteral("pn9"), 100, [this] { context.Reports().ExportConversionXML(); },
                                  [this] { EXPECT_EQ(context.calls.last(), "wait closed"); });
}

}  // namespace
