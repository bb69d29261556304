// The single-panel text import: two hand-written files read record by record and reopened from the
// saved project; files refused whole, with their line, and nothing made of them; an existing
// project replaced only after a Yes; and the open commands acting on the import's answer.
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "reports/SinglePanelFile.h"
#include "tests/reports/SinglePanelFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProjectFacts.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// The whole text of the message, so a test that scripts it also checks the line number and the
// reason. The device at address 30 is the one device of the H file that is left out.
const QString kSkippedH = "Some devices were not imported:\r\r"
                          "Line 54: device at address 30 not imported: unknown device code 999";

// The device at an address of the project's one loop; its sub-address `sub` is then current.
const RDeviceRec& DeviceAt(TNetwork& net, int address, int sub = 0)
{
    // Both searches move the tables' current record, and the reference returned is to that record:
    // the next call changes what it shows, so a caller that needs two devices at once takes
    // copies. A failed search is reported, but the function still returns whatever record is
    // current then.
    TDevice& devices = *net.FNodes->FLoops->FDevices;
    EXPECT_TRUE(devices.FindAddress(0, address)) << address;
    EXPECT_TRUE(devices.FSubDevices->FindSubAddress(devices.FRecNo, sub)) << address << "~" << sub;
    return devices.FRecord;
}

// The point at a sub-address of a device. DeviceAt has already moved the sub-device table to it,
// so the current record is the answer, and it holds only until the next lookup.
const RSubDeviceRec& PointAt(TNetwork& net, int address, int sub)
{
    DeviceAt(net, address, sub);
    return net.FNodes->FLoops->FDevices->FSubDevices->FRecord;
}

// The record number of a point, which is what the member lists of actions and disablements hold in
// place of address and sub-address.
int PointRecNo(TNetwork& net, int address, int sub)
{
    DeviceAt(net, address, sub);
    return net.FNodes->FLoops->FDevices->FSubDevices->FRecNo;
}

// Every record the H file should give. It runs on the network just imported and again on the one
// reopened from disk, so it may depend on nothing but the records. A failed ASSERT leaves only
// this function, and the calling test goes on.
void ExpectHRecords(TNetwork& net)
{
    TNetNode& nodes = *net.FNodes;
    ASSERT_TRUE(nodes.GotoRecord(0));
    ASSERT_EQ(net.NodeCount(), 1);
    const RNodeRec& panel = nodes.FRecord;
    EXPECT_EQ(panel.Protocol, 'H');
    // The two escapes are the UTF-8 bytes of one accented letter; the second ends at the "o",
    // which is no hex digit. The text must come through as that one character, not as two.
    EXPECT_EQ(panel.PanelText.str(), QString::fromUtf8("Site \xc3\xa9one"));
    EXPECT_EQ(panel.AccessCode3.str(), "1234");
    EXPECT_EQ(panel.LoopCount, 1);
    EXPECT_EQ(panel.ToneFire, 3);
    EXPECT_EQ(panel.DefaultTone, 1);
    // The file counts a time in minutes of the day, the record keeps hours and minutes apart: 480
    // becomes 8 and 0, 1080 becomes 18 and 0.
    EXPECT_EQ(panel.DayNightTimes[0][0], 8);
    EXPECT_EQ(panel.DayNightTimes[0][1], 0);
    EXPECT_EQ(panel.DayNightTimes[0][2], 18);
    EXPECT_EQ(panel.DayNightTimes[0][3], 0);
    EXPECT_EQ(panel.DefaultRingMode, 1);
    EXPECT_EQ(panel.DefaultVolume, 85);
    // 1 + 1 + 1 + 1 + 3 points: the detector, its base, the sounder and the module.
    EXPECT_EQ(panel.PointCount, 6);

    // Channels are found through the record number of their module, so the module has to be made
    // current first.
    TIOModule& modules = *nodes.FIOModules;
    ASSERT_TRUE(modules.FindFirstOfNode(0));
    ASSERT_TRUE(modules.FChannels->FindChannel(modules.FRecord.RecNo, 1));
    EXPECT_EQ(modules.FChannels->FRecord.RepeaterFitted, 1);
    EXPECT_EQ(modules.FChannels->FRecord.Location.str(), "Reception");
    ASSERT_TRUE(modules.FChannels->FindChannel(modules.FRecord.RecNo, 2));
    EXPECT_EQ(modules.FChannels->FRecord.RepeaterFitted, 0);
    EXPECT_EQ(modules.FChannels->FRecord.Location.str(), "Zone 2");

    ASSERT_TRUE(nodes.FLocalIO->FindType(0, 0));
    const RLocalIORec& point = nodes.FLocalIO->FRecord;
    EXPECT_EQ(point.Zone, 2);
    EXPECT_EQ(point.Evacuatable, 1);
    EXPECT_EQ(point.OutputDelayBypass, 1);
    EXPECT_EQ(point.Silenceable, 0);
    EXPECT_EQ(point.IsOutput, 1);
    EXPECT_EQ(point.Location.str(), "Bells");

    // The four devices are those at 12, 139, 20 and 40. A base sounder counts as a device of its
    // own, and the one skipped at address 30 does not count.
    TLoop& loops = *nodes.FLoops;
    ASSERT_TRUE(loops.GotoRecord(0));
    EXPECT_EQ(loops.FRecord.Protocol, 'H');
    EXPECT_EQ(loops.FRecord.DeviceCount, 4);

    // A copy, because the lookup of the base sounder below moves the device table on while this
    // record is still needed for the link between the two.
    const RDeviceRec detector = DeviceAt(net, 12);
    EXPECT_EQ(detector.DeviceType, 11);
    EXPECT_EQ(detector.HasBaseSounder, 1);
    const RSubDeviceRec sensor = PointAt(net, 12, 0);
    EXPECT_EQ(sensor.Zone, 3);
    EXPECT_EQ(sensor.DaySensitivity, 50);
    EXPECT_EQ(sensor.PreAlarm, 1);
    EXPECT_EQ(sensor.InputAction, 1);
    EXPECT_EQ(sensor.Location.str(), "Reception");
    // A base sounder has its own address, 127 above its host's in this protocol: 12 + 127 = 139.
    const RDeviceRec base = DeviceAt(net, 139);
    EXPECT_EQ(base.DeviceType, 7);
    // The host points at its base sounder by record number, not by address.
    EXPECT_EQ(detector.BaseSounderRecNo, base.RecNo);
    EXPECT_EQ(PointAt(net, 139, 0).Data1, 81);
    // No line gives a base sounder its zone: it stands in zone 1, not in its host's.
    EXPECT_EQ(PointAt(net, 139, 0).Zone, 1);

    EXPECT_EQ(DeviceAt(net, 20).DeviceType, 6);
    const RSubDeviceRec sounder = PointAt(net, 20, 0);
    EXPECT_EQ(sounder.Data1, 85);
    EXPECT_EQ(sounder.OutputDelayBypass, 1);
    EXPECT_EQ(sounder.Silenceable, 1);
    EXPECT_EQ(sounder.Evacuatable, 1);
    EXPECT_EQ(sounder.InputAction, 2);
    EXPECT_EQ(sounder.Location.str(), "Stairs");

    // The device with the unknown code must leave no record at all, while the one after it in the
    // file is still read.
    EXPECT_FALSE(net.FNodes->FLoops->FDevices->FindAddress(0, 30));
    EXPECT_EQ(DeviceAt(net, 40).DeviceType, 15);
    EXPECT_EQ(DeviceAt(net, 40).HasBaseSounder, 0);
    // Sub-address 1 of the module is an output and 2 an input; the disablement below names them in
    // two different lists.
    const RSubDeviceRec relay = PointAt(net, 40, 1);
    EXPECT_EQ(relay.DefRingMode, 1);
    EXPECT_EQ(relay.Latching, 1);
    EXPECT_EQ(relay.Silenceable, 0);
    const RSubDeviceRec input = PointAt(net, 40, 2);
    EXPECT_EQ(input.DayNight, 1);
    EXPECT_EQ(input.InputAction, InputActionTransparent);
    EXPECT_EQ(input.Location.str(), "Plant input");

    ASSERT_EQ(net.ActionCount(), 1);
    TWAction& actions = *net.FActions;
    ASSERT_TRUE(actions.GotoRecord(0));
    // This reference stays good through the point lookups below, since they move only the device
    // and sub-device tables.
    const RActionRec& action = actions.FRecord;
    EXPECT_EQ(action.Name.str(), "Lobby");
    EXPECT_EQ(action.Operator, 1);
    EXPECT_EQ(action.OutputType, 2);
    EXPECT_EQ(action.InputCount, 2);
    EXPECT_EQ(action.OutputCount, 1);
    // The input lists share one numbering: input 0 is zone 3 and input 1 is the detector. Each
    // number is filled in the list of its kind and empty in the other, where an empty zone reads
    // as -1.
    EXPECT_EQ(action.InputZones.GetZone(0), 3);
    EXPECT_TRUE(action.InputDevices.IsEmpty(0));
    EXPECT_EQ(action.InputDevices.Get(1), PointRecNo(net, 12, 0));
    EXPECT_EQ(action.InputZones.GetZone(1), -1);
    EXPECT_EQ(action.OutputLocalIO.Get(0), 0);
    EXPECT_TRUE(action.OutputDevices.IsEmpty(0));

    ASSERT_EQ(net.DisablementCount(), 1);
    TDisable& disablements = *net.FDisablements;
    ASSERT_TRUE(disablements.GotoRecord(0));
    const RDisableRec& dis = disablements.FRecord;
    EXPECT_EQ(dis.Name.str(), "Works");
    EXPECT_EQ(dis.Operator, 2);
    EXPECT_EQ(dis.InputCount, 1);
    EXPECT_EQ(dis.OutputCount, 4);
    EXPECT_EQ(dis.InputDevices.Get(0), PointRecNo(net, 12, 0));
    // The four things disabled share one numbering over four lists: 0 is a zone, 1 a panel point,
    // 2 a loop output and 3 a loop input. Zones are floating-point values here, so an empty place
    // reads as -1.0.
    EXPECT_EQ(dis.DisabledZones.Get(0), 5.0);
    EXPECT_EQ(dis.DisabledLocalIO.Get(1), 3);
    EXPECT_EQ(dis.DisabledLoopOutputs.Get(2), PointRecNo(net, 40, 1));
    EXPECT_EQ(dis.DisabledLoopInputs.Get(3), PointRecNo(net, 40, 2));
    EXPECT_EQ(dis.DisabledZones.Get(1), -1.0);
    EXPECT_TRUE(dis.DisabledLoopInputs.IsEmpty(2));
}

// The same for the A file, which has the other loop protocol, no skipped device and no
// disablement.
void ExpectARecords(TNetwork& net)
{
    TNetNode& nodes = *net.FNodes;
    ASSERT_TRUE(nodes.GotoRecord(0));
    const RNodeRec& panel = nodes.FRecord;
    EXPECT_EQ(panel.Protocol, 'A');
    EXPECT_EQ(panel.PanelText.str(), "Site A");
    EXPECT_EQ(panel.AccessCode3.str(), "9876");
    EXPECT_EQ(panel.IntrinsicallySafe, 1);
    EXPECT_EQ(panel.ToneFire, 0);
    EXPECT_EQ(panel.DefaultTone, 0);
    // The two rows of times differ, 7 to 20 and 8 to 18, so rows read in the wrong order would
    // show.
    EXPECT_EQ(panel.DayNightTimes[0][0], 7);
    EXPECT_EQ(panel.DayNightTimes[0][2], 20);
    EXPECT_EQ(panel.DayNightTimes[1][0], 8);
    EXPECT_EQ(panel.DayNightTimes[1][2], 18);
    EXPECT_EQ(panel.DefaultRingMode, 2);
    EXPECT_EQ(panel.DefaultVolume, 70);

    const RDeviceRec sensor = DeviceAt(net, 7);
    EXPECT_EQ(sensor.DeviceType, 34);
    EXPECT_EQ(sensor.HasBaseSounder, 1);
    EXPECT_EQ(PointAt(net, 7, 0).Location.str(), "Corridor");
    EXPECT_EQ(PointAt(net, 7, 0).PulsedOutput, 0);
    // In this protocol the attached sounder stands 126 above its host, not 127: 7 + 126 = 133.
    const RDeviceRec attached = DeviceAt(net, 133);
    EXPECT_EQ(attached.DeviceType, 74);
    EXPECT_EQ(sensor.BaseSounderRecNo, attached.RecNo);
    // The two spaces before the 7 are part of the expected text.
    EXPECT_EQ(PointAt(net, 133, 0).Location.str(), "Attached to address  7");
    EXPECT_EQ(PointAt(net, 133, 0).Zone, 2);
    EXPECT_EQ(DeviceAt(net, 9).DeviceType, 33);
    EXPECT_EQ(PointAt(net, 9, 0).InputAction, InputActionDisablement);

    ASSERT_EQ(net.ActionCount(), 1);
    ASSERT_TRUE(net.FActions->GotoRecord(0));
    const RActionRec& action = net.FActions->FRecord;
    EXPECT_EQ(action.Name.str(), "Alarm");
    EXPECT_EQ(action.Operator, 1);
    EXPECT_EQ(action.OutputType, 1);
    EXPECT_EQ(action.InputDevices.Get(0), PointRecNo(net, 9, 0));
    // The sensor and the sounder attached to it are separate outputs of the action, each with its
    // own point record.
    EXPECT_EQ(action.OutputDevices.Get(0), PointRecNo(net, 7, 0));
    EXPECT_EQ(action.OutputDevices.Get(1), PointRecNo(net, 133, 0));
    EXPECT_EQ(net.DisablementCount(), 0);
}

// The bytes of every record file of the open project, by name.
std::map<QString, QByteArray> RecordFiles(const TNetwork& net)
{
    // The key is the name without its folder, so the maps of two networks open in different
    // folders are equal when their files hold the same bytes.
    std::map<QString, QByteArray> files;
    for (const QString& name : net.RecordFileNames())
        files[QFileInfo(name).fileName()] = ReadBytes(QDir(net.GetFolder()).filePath(QFileInfo(name).fileName()));
    return files;
}

TEST(SinglePanelImport, HandWrittenFilesBecomeTheirProjectsRecordByRecord)
{
    // An empty warning means that the import should show no message, and none is scripted for it.
    const struct {
        const char* name;
        QByteArray file;
        void (*expect)(TNetwork&);
        QString warning;
    } cases[] = {
        {"site", HandWrittenH(), ExpectHRecords, kSkippedH},
        {"alarm", HandWrittenA(), ExpectARecords, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TImportBench bench;
        const QString path = bench.Write(QString::fromLatin1(c.name) + ".drq", c.file);
        const QString project = bench.Dir.filePath(QString::fromLatin1(c.name) + ".yrv");
        // Kept outside the block below, as it is compared with the reopened project's files at the
        // end.
        std::map<QString, QByteArray> imported;
        {
            DialogScript script;
            if (!c.warning.isEmpty())
                script.Message(c.warning);
            ASSERT_TRUE(bench.Context->reports->ImportSinglePanelFile(path));
            EXPECT_TRUE(bench.Context->projectFiles->FProjectOpen);
            // The import saves the project itself, so nothing is left to be saved.
            EXPECT_FALSE(bench.Context->modified);
            c.expect(bench.Context->network);
            imported = RecordFiles(bench.Context->network);
        }
        // The project goes beside the text file, under the same name with its own extension.
        ASSERT_TRUE(QFileInfo::exists(project));

        TNetwork reopened;
        QTemporaryDir work;
        ASSERT_EQ(ReopenProject(project, reopened, work), orOpen);
        c.expect(reopened);
        EXPECT_EQ(BrokenProjectFacts(reopened).join(u'\n').toStdString(), "");
        EXPECT_TRUE(reopened.FindDamage().isEmpty());
        // The bytes also cover the fields that the record checks above do not look at.
        EXPECT_EQ(RecordFiles(reopened), imported);
        reopened.CloseProject();
    }
}

// The file's order stands: a base sounder's record follows its host's, before the next device.
TEST(SinglePanelImport, ABaseSounderFollowsItsHost)
{
    TImportBench bench;
    const QString path = bench.Write("site.drq", HandWrittenH());
    {
        DialogScript script;
        script.Message(kSkippedH);
        ASSERT_TRUE(bench.Context->reports->ImportSinglePanelFile(path));
    }
    TNetwork& net = bench.Context->network;
    // Taken as a number before the lookups that follow move the current record. The order should
    // be host, base sounder at host + 1, next device at host + 2.
    const int host = DeviceAt(net, 12).RecNo;
    EXPECT_EQ(DeviceAt(net, 12).BaseSounderRecNo, host + 1);
    EXPECT_EQ(DeviceAt(net, 139).RecNo, host + 1);
    EXPECT_EQ(DeviceAt(net, 20).RecNo, host + 2);
}

TEST(SinglePanelImport, RefusedFilesNameTheirLineAndMakeNoProject)
{
    const QStringList good = LinesOf(HandWrittenH());
    // Takes the line number as the message gives it, counted from 1, and changes a fresh copy of
    // the good file, so each case has only its own damage.
    const auto with = [&good](int lineNo, const QString& text) {
        QStringList lines = good;
        lines[lineNo - 1] = text;
        return FileOf(lines);
    };
    // A good file made too large by blank lines alone. The line expected for it is the one that
    // holds the first byte past 1 MB: the line feeds within the limit, plus one.
    const QByteArray big = FileOf(good) + QByteArray(1024 * 1024, '\n');
    // Most of the cases on a limit use the first value beyond it, such as 128 devices, 751 causes,
    // 1441 minutes or 1025 bytes, so a bound that is off by one shows. The truncated file is
    // refused at its last line, 62, where the missing causes should have followed.
    const struct {
        const char* what;
        QByteArray file;
        int line;
        const char* reason;
    } cases[] = {
        {"non-numeric zone", with(25, "x~9~Bells"), 25, "the zone \"x\" is not a number"},
        {"device count 128", with(49, "128"), 49, "the device count 128 is outside 0 to 127"},
        {"default volume 17", with(8, "17"), 8, "the default volume code 17"},
        {"loop protocol 2", with(2, "2"), 2, "the loop protocol is neither 0 nor 1"},
        {"oversized member count", with(61, "9~751~1~Lobby~"), 61, "the cause count 751 is outside 0 to 750"},
        {"action output 0~41", with(64, "0~41"), 64, "the panel output 41 is outside 17 to 40"},
        {"missing member address", with(63, "13~0"), 63, "no device of the file is at address 13"},
        {"sub-address the type lacks", with(63, "12~1"), 63, "the device at address 12 has no sub-address 1"},
        {"zone among disablement causes", with(67, "0~3"), 67, "a disablement's cause must be a loop device"},
        {"duplicate address", with(52, "12~94~10"), 52, "the address 12 is already taken"},
        {"truncated file", FileOf(good.mid(0, 62)), 62, "the file ends before the causes of an entry"},
        {"NUL byte", with(3, QStringLiteral("Site") + QChar(0) + "*"), 3, "the line holds a NUL byte"},
        {"overlong line", with(30, QString(1025, u'a')), 30, "the line is longer than 1,024 bytes"},
        {"too many actions", with(60, "41"), 60, "the action count 41 is outside 0 to 40"},
        {"too many disablements", with(65, "25"), 65, "the disablement count 25 is outside 0 to 24"},
        {"time past midnight", with(6, "480~1441"), 6, "the time 1441 is outside 0 to 1440"},
        {"flags beyond a byte", with(51, "3~256~5~Reception~"), 51, "the flags 256 is outside 0 to 255"},
        {"file over 1 MB", big, int(big.left(1024 * 1024).count('\n')) + 1, "the file is larger than 1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TImportBench bench;
        const QString path = bench.Write("site.drq", c.file);
        {
            DialogScript script;
            // Only the start of the message is compared, up to the reason, so a reason may go on
            // after the words given here.
            script.MessageContaining("Unable to import file:\r" + path + "\rLine " + QString::number(c.line) + ": "
                                     + QString::fromLatin1(c.reason));
            EXPECT_FALSE(bench.Context->reports->ImportSinglePanelFile(path));
        }
        EXPECT_FALSE(QFileInfo::exists(bench.Dir.filePath("site.yrv")));
        EXPECT_FALSE(bench.Context->projectFiles->FProjectOpen);
        // No node table means that the refusal came before anything was built in the network.
        EXPECT_EQ(bench.Context->network.FNodes, nullptr);
    }
}

TEST(SinglePanelImport, TheMostDevicesAFileMayHoldAreRead)
{
    QStringList lines = LinesOf(HandWrittenH()).mid(0, 48);
    lines << "127";
    // Two lines for each device, its own and that of its one point. The "x" in the third field
    // gives it no base sounder, so the 127 devices stay under the panel's 200 points.
    for (int address = 1; address <= 127; ++address)
        lines << QStringLiteral("%1~136~x").arg(address) << "1~0~5~Room~";
    // No actions and no disablements; both counts have to be there even when they are 0.
    lines << "0" << "0";
    const TSinglePanelParse parsed = ParseSinglePanelFile(FileOf(lines));
    ASSERT_TRUE(parsed.Accepted) << parsed.Line << ": " << parsed.Reason.toStdString();
    EXPECT_EQ(parsed.Config.Devices.size(), 127u);
}

TEST(SinglePanelImport, DevicesPastThePanelsPointsAreSkippedWithTheirLines)
{
    // A three-point module and 98 detectors with their base sounders take 199 points: the 100th
    // device fits without its base, the 101st not at all, and the lines after each still read.
    QStringList lines = LinesOf(HandWrittenH()).mid(0, 48);
    lines << "101" << "1~125~x" << "1~0~0~M~" << "1~0~0~M~" << "1~0~0~M~";
    // Addresses 2 to 99 take two points each, which with the module's 3 makes 199. Address 100
    // takes the last one. Its line is 54 + 2 * 98 = 250, and that of address 101 is 252.
    for (int address = 2; address <= 101; ++address)
        lines << QStringLiteral("%1~136~9").arg(address) << "1~0~5~Room~";
    // The action's cause is the last device that fitted. It is found only if the lines of the
    // skipped device were read past and not taken for the action count.
    lines << "1" << "1~1~1~Last~" << "100~0" << "0~17" << "0";
    const TSinglePanelParse parsed = ParseSinglePanelFile(FileOf(lines));
    ASSERT_TRUE(parsed.Accepted) << parsed.Line << ": " << parsed.Reason.toStdString();
    // The module and the detectors at 2 to 100.
    ASSERT_EQ(parsed.Config.Devices.size(), 100u);
    EXPECT_EQ(parsed.Config.Devices.back().Address, 100);
    ASSERT_EQ(parsed.Config.BaseSounders.size(), 98u);
    EXPECT_EQ(parsed.Config.BaseSounders.back().HostAddress, 99);  // none for 100
    EXPECT_EQ(parsed.Config.Actions.size(), 1u);
    EXPECT_EQ(parsed.Skipped.join(u'\n').toStdString(),
              "Line 250: no base sounder at address 227: the panel's 200 points are used\n"
              "Line 252: device at address 101 not imported: the panel's 200 points are used");
}

TEST(SinglePanelImport, AnExistingProjectIsReplacedOnlyAfterAYes)
{
    TImportBench bench;
    const QString path = bench.Write("site.drq", HandWrittenH());
    // The earlier file is no real project, only bytes that can be recognised afterwards.
    const QString project = bench.Write("site.yrv", "the earlier project");
    const QString question = "The project\r" + project + "\ralready exists.\r\rDo you want to replace it?";
    {
        DialogScript script;
        // The answer No makes the import return false, just as a refused file does.
        script.Message(question, mrNo);
        EXPECT_FALSE(bench.Context->reports->ImportSinglePanelFile(path));
    }
    EXPECT_EQ(ReadBytes(project), QByteArray("the earlier project"));
    EXPECT_FALSE(bench.Context->projectFiles->FProjectOpen);
    {
        DialogScript script;
        // The messages are expected in this order: the question comes first, and the skipped
        // devices are told only after the Yes.
        script.Message(question, mrYes).Message(kSkippedH);
        EXPECT_TRUE(bench.Context->reports->ImportSinglePanelFile(path));
    }
    // Read from disk into a network of its own, to show that the file itself was replaced and not
    // just the open project.
    TNetwork reopened;
    QTemporaryDir work;
    ASSERT_EQ(ReopenProject(project, reopened, work), orOpen);
    ExpectHRecords(reopened);
    reopened.CloseProject();
}

TEST(SinglePanelImport, OpeningARefusedFileLeavesNoProjectOpen)
{
    TImportBench bench;
    QStringList lines = LinesOf(HandWrittenH());
    lines[48] = "x";
    const QString broken = bench.Write("broken.drq", FileOf(lines));
    {
        DialogScript script;
        script.MessageContaining("\rLine 49: ");
        // Emptied so that the check below sees only the calls made by this open.
        bench.Context->calls.clear();
        bench.Context->projectFiles->OpenProject(broken, false);
    }
    EXPECT_FALSE(bench.Context->projectFiles->FProjectOpen);
    // The tree is refreshed only for a project that did open.
    EXPECT_FALSE(bench.Context->calls.contains("refresh tree"));

    // The same context then opens a good file, so the refused one must have left nothing behind
    // that stops the next.
    const QString good = bench.Write("good.drq", HandWrittenH());
    {
        DialogScript script;
        script.Message(kSkippedH);
        SetProductMode(1);
        bench.Context->projectFiles->OpenProject(good, false);
    }
    EXPECT_TRUE(bench.Context->projectFiles->FProjectOpen);
    // The calls were not emptied in between, but the refresh was missing after the refused file,
    // so it can come only from this open.
    EXPECT_TRUE(bench.Context->calls.contains("refresh tree"));
    ExpectHRecords(bench.Context->network);
}

}  // namespace
