// The Vidi Dazizur export: its device type table, a small "A" project byte for byte, hostile names
// read back by an XML reader, the panel container of modules without panel points, missing
// channels, the command and the File menu's rule for offering it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "tests/reports/ReportFixture.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "reports/ZpReportCommands.h"
#include "reports/ZpVidiDazizurExport.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

TEST(VidiDazizur, DeviceTypeByCatalogueCode)
{
    // Several codes share one type: 0 and 223 both give 64. Codes 8, 254 and -1 all come out as
    // 256, so a code without a type of its own, a negative one included, still gets a value to
    // write.
    const struct {
        int code, type;
    } cases[] = {{0, 64},    {223, 64},  {1, 268},   {177, 268}, {3, 96},    {163, 96},  {4, 128},  {132, 128},
                 {5, 160},   {197, 160}, {6, 192},   {166, 192}, {7, 224},   {191, 224}, {140, 136}, {204, 136},
                 {157, 185}, {171, 105}, {179, 105}, {181, 184}, {189, 184}, {8, 256},   {254, 256}, {-1, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(VidiDazizurDeviceType(c.code), c.type) << c.code;
}

// One device of the file as a reader takes it.
struct TVidiDevice {
    QString Label, Type, TypeLabel, Address, Zone;
};

// Each list keeps document order, so the tests can compare whole lists and pick devices by
// position. Error stays empty when the reader got through the whole file.
struct TVidiRead {
    QStringList Panels;     // descriptions
    QStringList Zones;      // of the zone list
    QStringList Containers; // their addresses
    QList<TVidiDevice> Devices;
    QString Error;
};

// Joins the four parts with slashes, so the module at address 1 of panel 5 reads 5/0/65/0. An
// absent attribute leaves its part empty.
QString addressOf(const QXmlStreamAttributes& a)
{
    return a.value("SysPanel").toString() + u'/' + a.value("LoopZone").toString() + u'/' + a.value("Dev").toString()
           + u'/' + a.value("SubAddr").toString();
}

// Walks the tokens with a stack of open element names, because an element's meaning depends on its
// parent: a Zone under ZoneList is an entry of the zone list, one under Zones belongs to the last
// device. An AddressID inside a Zone or a Panel matches neither parent test and is passed over.
TVidiRead readVidi(const QByteArray& file)
{
    TVidiRead r;
    QXmlStreamReader x(file);
    QStringList path;
    // atEnd is also true after a parse error, so a broken file ends the loop with what was read up
    // to then.
    while (!x.atEnd()) {
        x.readNext();
        // The reader reports an element without content as a start and an end, so each name pushed
        // below is popped here and the stack stays level.
        if (x.isEndElement())
            path.removeLast();
        if (!x.isStartElement())
            continue;
        // Taken before the element's own name is pushed; after that, last() would be the element
        // itself.
        const QString parent = path.isEmpty() ? QString() : path.last();
        const QString name = x.name().toString();
        path << name;
        const QXmlStreamAttributes a = x.attributes();
        // A device's address and zone come in child elements, so its entry is added with both
        // empty and later branches fill in Devices.last().
        if (name == "Panel")
            r.Panels << a.value("Description").toString();
        else if (name == "Zone" && parent == "ZoneList")
            r.Zones << a.value("Description").toString();
        else if (name == "Device")
            r.Devices << TVidiDevice{a.value("Label").toString(), a.value("DeviceType").toString(),
                                     a.value("TypeLabel").toString(), {}, {}};
        else if (name == "AddressID" && parent == "Device")
            r.Devices.last().Address = addressOf(a);
        else if (name == "AddressID" && parent == "DeviceContainer")
            r.Containers << addressOf(a);
        else if (name == "Zone" && parent == "Zones")
            r.Devices.last().Zone = a.value("Description").toString();
    }
    if (x.hasError())
        r.Error = x.errorString();
    return r;
}

class VidiDazizurProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeSiteProject(net(), temp));
    }
    void TearDown() override { net().CloseProject(); }
    TNetwork& net() { return context.network; }

    // Adds a panel and returns its record number, the panel being current again on return. The
    // name is given as stored bytes, one for each character and not UTF-8: the byte E9 is the last
    // letter of "Café".
    int addPanel(const QString& protocol, int nodeNumber, int loops, const QByteArray& name)
    {
        TNetNode& nodes = *net().FNodes;
        EXPECT_TRUE(net().AddNode(QStringLiteral("Panel"), protocol, false, false));
        const int recNo = nodes.FRecNo;
        nodes.FRecord.NodeNumber = uint16_t(nodeNumber);
        nodes.FRecord.LoopCount = uint16_t(loops);
        nodes.FRecord.Name.setBytes(name);
        nodes.Post();
        nodes.SetLoopCount(0, protocol.at(0).toLatin1());
        nodes.GotoRecord(recNo);
        return recNo;
    }
    // Keeps of the panel's points only those of the listed types, with their zones; the others
    // are given to no panel.
    void keepPoints(int panel, const QMap<int, int>& zoneOfType)
    {
        TLocalIO& points = *net().FNodes->FLocalIO;
        // The record numbers are gathered before a record is changed, because a new NodeKey alters
        // the very key that FindNextOfNode walks by.
        QList<int> all;
        for (bool p = points.FindFirstOfNode(uint16_t(panel)); p; p = points.FindNextOfNode(uint16_t(panel)))
            all << points.FRecNo;
        for (const int n : all) {
            ASSERT_TRUE(points.GotoRecord(n));
            if (zoneOfType.contains(points.FRecord.LIOType))
                points.FRecord.Zone = uint16_t(zoneOfType[points.FRecord.LIOType]);
            else
                points.FRecord.NodeKey = 9999;
            points.Post();
        }
    }
    // Loops count from 0 here but from 1 in the file: loop 0 is LoopZone 1 in the expected text,
    // since LoopZone 0 is the container of the panel's own points and modules.
    int loopOf(int panel, int number)
    {
        TLoop& loops = *net().FNodes->FLoops;
        EXPECT_TRUE(loops.FindLoop(panel, number));
        return loops.FRecNo;
    }
    // AddDevice takes lists of panels, loops and types; one entry in each places a single device.
    // The loop goes in as its record number, not as its number on the panel.
    void addDevice(int panel, int type, int address, int zone, const QString& location)
    {
        ASSERT_TRUE(net().FNodes->AddDevice({panel}, {loopOf(panel, 0)}, {type}, address, zone, location)) << type;
    }
    QByteArray exported()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteVidiDazizurXML(net(), buffer));
        return bytes;
    }
    // The small project of the file below: panel 2 "Café" with an input of type 2 and an output
    // (zones 0), a module of type 6 at address 3, and on loop 0 a device of catalogue code 5 in
    // zone 1, one of two sub-addresses in zone 3 and one whose code the table leaves out.
    void smallProject()
    {
        const int a = addPanel("A", 2, 1, "Caf\xe9");
        // Only the point of type 2 has an entry in the expected file, at Dev 2; the output of type
        // 10 gives none.
        keepPoints(a, {{2, 0}, {10, 0}});
        // A module stands at 64 plus its address, so address 3 becomes Dev 67. This one has just
        // its own entry at SubAddr 0 and none for channels.
        ASSERT_TRUE(net().FNodes->AddIOModule(a, "Plant", 3, 6, false));
        addDevice(a, 41, 4, 1, QStringLiteral("Plant & <Boiler> \"1\""));
        addDevice(a, 45, 7, 3, QStringLiteral("Door"));  // the text goes to sub-address 0 alone
        addDevice(a, 74, 130, 3, QStringLiteral("Base"));
    }

    // Members are destroyed in reverse order, so the context with its project goes before the
    // folder holding the files.
    QTemporaryDir temp;
    FakeMainContext context;
};

// The label goes in as it is, so the caller passes it already escaped, and the address is ready
// attribute text. Lines end in a bare line feed because the test converts the whole expected text
// at once.
QByteArray device(const char* label, int type, const char* typeLabel, const char* address, int zone)
{
    return QByteArray("      <Device Label=\"") + label + "\" DeviceType=\"" + QByteArray::number(type)
           + "\" TypeLabel=\"" + typeLabel + "\">\n        <AddressID " + address
           + "/>\n        <Zones>\n          <Zone Description=\"Zone " + QByteArray::number(zone)
           + "\">\n            <AddressID SysPanel=\"65535\" LoopZone=\"" + QByteArray::number(zone)
           + "\" Dev=\"65535\" SubAddr=\"65535\"/>\n          </Zone>\n        </Zones>\n      </Device>\n";
}

QByteArray zoneEntry(int zone)
{
    return "      <Zone Description=\"Zone " + QByteArray::number(zone) + "\">\n        <AddressID SysPanel=\"65535\" LoopZone=\""
           + QByteArray::number(zone) + "\" Dev=\"65535\" SubAddr=\"65535\"/>\n      </Zone>\n";
}

TEST_F(VidiDazizurProject, ASmallProjectByteForByte)
{
    smallProject();
    // The space after "version=" and the empty ZoneList inside Panel belong to the expected bytes.
    // The zone list names each zone in use once, in rising order: 0, 1 and 3, although three
    // entries are in zone 3.
    QByteArray golden = QByteArray(R"(<?xml version= "1.0" encoding="utf-8"?>
<!DOCTYPE Interface SYSTEM "VidiDazizurXML.dtd">
<Interface MultiPanel="True" OrdIdxSupport="False">
  <Panels>
    <PanelList>
      <Panel Description="Café">
        <AddressID SysPanel="2" LoopZone="65535" Dev="65535" SubAddr="65535"/>
        <ZoneList/>
      </Panel>
    </PanelList>
    <ZoneList>
)") + zoneEntry(0) + zoneEntry(1) + zoneEntry(3)
                         + R"(    </ZoneList>
  </Panels>
  <DeviceContainers>
    <DeviceContainer>
      <AddressID SysPanel="2" LoopZone="0" Dev="65535" SubAddr="65535"/>
)" + device("Intermittent Input (INT)", 273, "Panel", R"(SysPanel="2" LoopZone="0" Dev="2" SubAddr="0")", 0)
                         + device("Plant", 272, "ModuleCard", R"(SysPanel="2" LoopZone="0" Dev="67" SubAddr="0")", 0)
                         + R"(    </DeviceContainer>
    <DeviceContainer>
      <AddressID SysPanel="2" LoopZone="1" Dev="65535" SubAddr="65535"/>
)" + device("Plant &amp; &lt;Boiler&gt; &quot;1&quot;", 160, "Photoelectric Monitor V90",
            R"(SysPanel="2" LoopZone="1" Dev="4" SubAddr="0")", 1)
                         + device("Door", 136, "Switch Monitor RA95", R"(SysPanel="2" LoopZone="1" Dev="7" SubAddr="0")", 3)
                         + device("", 136, "Switch Monitor RA95", R"(SysPanel="2" LoopZone="1" Dev="7" SubAddr="1")", 3)
                         + device("Base", 256, "Ancillary Base Sounder RA95",
                                  R"(SysPanel="2" LoopZone="1" Dev="130" SubAddr="0")", 3)
                         + R"(    </DeviceContainer>
  </DeviceContainers>
</Interface>
)";
    // Done once, after all parts are joined; a second pass would double the carriage returns.
    golden.replace("\n", "\r\n");
    const QByteArray file = exported();
    EXPECT_EQ(file.toStdString(), golden.toStdString());

    // A reader takes the names back as they were stored.
    const TVidiRead r = readVidi(file);
    EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_EQ(r.Panels, QStringList{QString::fromUtf8("Café")});
    // Guards the indexing below. The six are the input point, the module, the two devices with one
    // entry each and the two sub-addresses of "Door".
    ASSERT_EQ(r.Devices.size(), 6);
    EXPECT_EQ(r.Devices[2].Label, QStringLiteral("Plant & <Boiler> \"1\""));
    EXPECT_EQ(r.Zones, (QStringList{"Zone 0", "Zone 1", "Zone 3"}));
}

// Modules without panel points still stand in the panel's container; a channel the module lacks
// gives no entry and no zone; the zone list runs to zone 500; module types give their channel
// counts.
TEST_F(VidiDazizurProject, ModulesWithoutPanelPointsAndMissingChannels)
{
    const int a = addPanel("A", 5, 0, "North");
    keepPoints(a, {});
    TNetNode& nodes = *net().FNodes;
    ASSERT_TRUE(nodes.AddIOModule(a, "Relays", 1, 4, false));
    const int relays = nodes.FIOModules->FRecNo;
    ASSERT_TRUE(nodes.AddIOModule(a, "Sounders", 2, 3, false));
    TIOChannel& channels = *nodes.FIOModules->FChannels;
    for (bool c = channels.FindFirstOfModule(uint16_t(relays)); c; c = channels.FindNextOfModule(uint16_t(relays))) {
        // The top zone the list takes, and one above it.
        const QMap<int, int> zones{{2, 7}, {3, 9}, {4, 500}, {5, 501}};
        // Channels not in the map get zone 0. The walk must still reach channel 4 after channel 3
        // has been given to another module, or Zone 500 would be missing below.
        channels.FRecord.Zone = uint16_t(zones.value(channels.FRecord.Number, 0));
        if (channels.FRecord.Number == 3)
            channels.FRecord.ModuleKey = 9999;  // channel 3 is missing
        channels.Post();
    }

    const TVidiRead r = readVidi(exported());
    EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_EQ(r.Containers, QStringList{"5/0/65535/65535"});
    QStringList relayAddresses;
    int sounderEntries = 0;
    for (const TVidiDevice& d : r.Devices) {
        // The closing slash keeps the match to one module address; without it 5/0/65535 would
        // match too.
        if (d.Address.startsWith("5/0/65/"))
            relayAddresses << d.Address;
        sounderEntries += d.Address.startsWith("5/0/66/");
    }
    // SubAddr 0 is the module itself and 1 to 8 are its channels. The gap at 3 shows that later
    // channels keep their numbers instead of moving up.
    EXPECT_EQ(relayAddresses, (QStringList{"5/0/65/0", "5/0/65/1", "5/0/65/2", "5/0/65/4", "5/0/65/5", "5/0/65/6",
                                           "5/0/65/7", "5/0/65/8"}));
    EXPECT_EQ(sounderEntries, 1 + 10);
    // Zone 9 was set on the missing channel alone and 501 lies above the top of the list, so
    // neither appears.
    EXPECT_EQ(r.Zones, (QStringList{"Zone 0", "Zone 7", "Zone 500"}));
}

TEST_F(VidiDazizurProject, OfferedOnlyWithoutHOrUPanels)
{
    EXPECT_TRUE(VidiDazizurOffered(net()));
    addPanel("A", 1, 1, "A");
    addPanel("L", 2, 0, "L");
    EXPECT_TRUE(VidiDazizurOffered(net()));
    // One such panel withdraws the offer although 'A' and 'L' panels are there too. Deleting it
    // must bring the offer back, so the answer has to follow the panels the project has now.
    for (const char* letter : {"H", "U"}) {
        const int p = addPanel(letter, 3, 1, letter);
        EXPECT_FALSE(VidiDazizurOffered(net())) << letter;
        ASSERT_TRUE(net().DeleteNode(p));
        EXPECT_TRUE(VidiDazizurOffered(net())) << letter;
    }
}

TEST_F(VidiDazizurProject, TheCommandWritesTheChosenFileAndKeepsAnOldOneOnFailure)
{
    smallProject();
    {
        DialogScript script;
        // The name is chosen without an extension; the command adds it, as the read of bms.xml
        // below shows.
        script.File(TFileChoice::Save, temp.filePath("bms"));
        context.Reports().ExportVidiDazizurXML();
    }
    EXPECT_EQ(ReadBytes(temp.filePath("bms.xml")), exported());
    EXPECT_TRUE(context.calls.contains("wait Saving Project, Please Wait...")) << context.calls.join(", ").toStdString();

    ExpectExportFailuresKeepFiles(temp, QStringLiteral("xml"), 200, [this] { context.Reports().ExportVidiDazizurXML(); });
}

}  // namespace
