// The loop emulator and loop calculator files: their date, the "A" files of a network and of a
// single-loop panel project byte for byte, the "H" file from both commands, the panel taken from
// the selected item's key, the refusals, and a file that cannot be written.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "tests/reports/ReportFixture.h"
#include "model/TimeStamp.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "reports/ZpLoopEmulatorFile.h"
#include "reports/ZpReportCommands.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

TEST(LoopFiles, DateIsYearMonthDayWithoutZerosAndA24HourTime)
{
    EXPECT_EQ(LoopFileDate(QDateTime(QDate(2024, 5, 7), QTime(14, 3, 22))), "2024-5-7 14:03:22");
    EXPECT_EQ(LoopFileDate(QDateTime(QDate(2025, 12, 25), QTime(9, 5, 0))), "2025-12-25 09:05:00");
}

// What a loop program reads of the file: its sections and their keys, in order. Every line must
// end with CR LF and be a comment, empty, a section or a key.
struct TLoopFileRead {
    QStringList Sections;
    QMap<QString, QStringList> Keys;  // "key=value" lines by section
    QStringList Problems;
};

TLoopFileRead readLoopFile(const QByteArray& file)
{
    TLoopFileRead r;
    if (!file.endsWith("\r\n"))
        r.Problems << "the file does not end with CR LF";
    const QList<QByteArray> lines = file.chopped(file.endsWith("\r\n") ? 2 : 0).split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (!line.endsWith('\r') && n + 1 < lines.size())
            r.Problems << QStringLiteral("line %1 ends with LF alone").arg(n + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']'))
            r.Sections << QString::fromLatin1(line.mid(1, line.size() - 2));
        else if (line.contains('=') && !r.Sections.isEmpty())
            r.Keys[r.Sections.last()] << QString::fromLatin1(line);
        else
            r.Problems << QStringLiteral("line %1 is no key: ").arg(n + 1) + QString::fromLatin1(line);
    }
    return r;
}

class LoopFileProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeSiteProject(net(), temp));
        SetClockForTests([] { return QDateTime(QDate(2024, 5, 7), QTime(14, 3, 22)); });
    }
    void TearDown() override
    {
        SetClockForTests({});
        gProductMode = 0;
        net().CloseProject();
    }
    TNetwork& net() { return context.network; }

    // A panel of that type letter with `loops` loops, numbered 0 up.
    int addPanel(const QString& protocol, int nodeNumber, int loops)
    {
        TNetNode& nodes = *net().FNodes;
        EXPECT_TRUE(net().AddNode(QStringLiteral("Panel %1").arg(nodeNumber), protocol, false, false));
        const int recNo = nodes.FRecNo;
        nodes.FRecord.NodeNumber = uint16_t(nodeNumber);
        nodes.FRecord.LoopCount = uint16_t(loops);
        nodes.Post();
        nodes.SetLoopCount(0, protocol.at(0).toLatin1());
        nodes.GotoRecord(recNo);
        return recNo;
    }
    int loopOf(int panel, int number)
    {
        TLoop& loops = *net().FNodes->FLoops;
        EXPECT_TRUE(loops.FindLoop(panel, number));
        return loops.FRecNo;
    }
    // Adds a device; `baseSounder` marks it as carrying one.
    void addDevice(int panel, int loop, int type, int address, bool baseSounder = false)
    {
        TNetNode& nodes = *net().FNodes;
        ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {type}, address, 1, QString())) << type;
        TDevice& devices = *nodes.FLoops->FDevices;
        devices.FRecord.HasBaseSounder = baseSounder ? 1 : 0;
        devices.Post();
    }
    QByteArray written(int panel, bool calculator)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteLoopEmulatorFile(net(), panel, calculator, buffer));
        return bytes;
    }
    // The "A" panel of the files below: on loop 0 a type-28 device at 5 without base sounder, the
    // same type with one at 6, a VEriviv-family device with one at 9, a device at a base-sounder
    // address, a type-61 device, a type the table leaves out, two ancillary and one VEriviv base
    // sounder; loop 1 with one device and nothing counted.
    int aPanel()
    {
        const int a = addPanel("A", 1, 2);
        const int loop0 = loopOf(a, 0);
        addDevice(a, loop0, 28, 5);
        addDevice(a, loop0, 74, 131);
        addDevice(a, loop0, 28, 6, true);
        addDevice(a, loop0, 65, 9, true);
        addDevice(a, loop0, 61, 10);
        addDevice(a, loop0, 116, 11);
        addDevice(a, loop0, 29, 130);
        addDevice(a, loop0, 74, 132);
        addDevice(a, loop0, 78, 135);
        addDevice(a, loopOf(a, 1), 31, 1);
        return a;
    }

    QTemporaryDir temp;
    FakeMainContext context;
};

QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

const QByteArray kLoopsA = R"(
[Loop1]
Device5=1,0
Device6=1,0,0+12,11,11,0
Device9=67,0,0+5,12,12,0
Device130=2,0,0+12,11,11,0
AncillarySounders=2
VErivivSounders=1

[Loop2]
Device1=4,0
)";

TEST_F(LoopFileProject, TheAEmulatorFileOfANetworkPanel)
{
    const int a = aPanel();
    net().FSiteName = QStringLiteral("Site");
    const QByteArray golden = crlf(R"(;Configuration data for Rurevu Dodedaziv SimSystem

[SimSys]
DataFormat=1
CreatedDate=2024-5-7 14:03:22
ModifiedDate=2024-5-7 14:03:22
)" + kLoopsA);
    const QByteArray file = written(a, false);
    EXPECT_EQ(file.toStdString(), golden.toStdString());
    const TLoopFileRead r = readLoopFile(file);
    EXPECT_TRUE(r.Problems.isEmpty()) << r.Problems.join('\n').toStdString();
    EXPECT_EQ(r.Sections, (QStringList{"SimSys", "Loop1", "Loop2"}));
}

// The calculator's two lines: the project kind and the site name (Windows-1252, a line break
// in it a blank, so that no line of the file is split, and a quote in it doubled, so that its
// quotes hold).
TEST_F(LoopFileProject, TheACalculatorFileNamesTheProjectKindAndTheSite)
{
    const int a = aPanel();
    net().FSiteName = QString::fromUtf8("Café \"Nord\"\r\nNorth");
    const QByteArray golden = crlf(QByteArray(";Configuration data for Rurevu Dodedaziv SimSystem\n"
                                              "\n"
                                              "[SimSys]\n"
                                              "DataFormat=1\n"
                                              "CreatedDate=2024-5-7 14:03:22\n"
                                              "ModifiedDate=2024-5-7 14:03:22\n"
                                              "PanelType=\"Arvel\"\n"
                                              "SiteName=\"Caf\xe9 \"\"Nord\"\" North\"\n")
                                   + kLoopsA);
    const QByteArray file = written(a, true);
    EXPECT_EQ(file.toStdString(), golden.toStdString());
    const TLoopFileRead r = readLoopFile(file);
    EXPECT_TRUE(r.Problems.isEmpty()) << r.Problems.join('\n').toStdString();
    EXPECT_EQ(r.Keys["SimSys"].mid(3), (QStringList{"PanelType=\"Arvel\"", QString::fromUtf8("SiteName=\"Café \"\"Nord\"\" North\"")}));

    gProductMode = 1;
    EXPECT_EQ(readLoopFile(written(a, true)).Keys["SimSys"][3], "PanelType=\"Yorv\"");
}

// The command: the panel comes from the selected item's key, whatever panel is current; Cancel,
// the "H" file from both commands, the refusals.
class LoopFileCommand : public LoopFileProject {
protected:
    void run(bool calculator, const QString& key, const QString& chosen)
    {
        context.listKey = key;
        DialogScript script;
        script.File(TFileChoice::Save, chosen);
        context.Reports().CreateLoopEmulatorFile(calculator);
    }
    void refused(bool calculator, const QString& key)
    {
        context.listKey = key;
        DialogScript script;
        script.Message(QStringLiteral("Cannot create export file, due to no Devices on Loops"));
        context.Reports().CreateLoopEmulatorFile(calculator);
    }
    QStringList files() const { return QDir(temp.path()).entryList(QDir::Files); }
};

TEST_F(LoopFileCommand, TheSelectedItemsPanelGetsTheFileWithTheKindsSuffix)
{
    const int a = aPanel();
    const int h = addPanel("H", 2, 1);
    addDevice(h, loopOf(h, 0), 0, 12);
    addDevice(h, loopOf(h, 0), 71, 13);  // a type the "H" table does not list

    // The "H" panel is current; a loop of the "A" panel is selected.
    ASSERT_TRUE(net().FNodes->GotoRecord(h));
    run(false, QStringLiteral("C%1").arg(loopOf(a, 1)), temp.filePath("a"));
    EXPECT_EQ(ReadBytes(temp.filePath("a.asy")), written(a, false));
    ASSERT_TRUE(net().FNodes->GotoRecord(h));
    run(true, QStringLiteral("B%1").arg(a), temp.filePath("a"));
    EXPECT_EQ(ReadBytes(temp.filePath("a.alc")), written(a, true));

    const QByteArray golden = crlf(R"(;Configuration data for Maviro True Loop Emulator

[LoopEmul]
DataFormat=1
CreatedDate=2024-5-7 14:03:22
ModifiedDate=2024-5-7 14:03:22
AutoOpen=
AutoRun=False

[Loop1]
Address12=5
Address13=0
)");
    ASSERT_TRUE(net().FNodes->GotoRecord(a));
    run(false, QStringLiteral("B%1").arg(h), temp.filePath("h1"));
    run(true, QStringLiteral("B%1").arg(h), temp.filePath("h2"));
    EXPECT_EQ(ReadBytes(temp.filePath("h1.mvx")).toStdString(), golden.toStdString());
    EXPECT_EQ(ReadBytes(temp.filePath("h2.mvx")).toStdString(), golden.toStdString());
    EXPECT_TRUE(readLoopFile(golden).Problems.isEmpty());

    run(false, QStringLiteral("B%1").arg(a), QString());  // Cancel
    EXPECT_EQ(files(), (QStringList{"a.alc", "a.asy", "h1.mvx", "h2.mvx"}));
    EXPECT_FALSE(context.modified);
}

TEST_F(LoopFileCommand, NoPointsOrNoLoopProtocolIsRefusedWithoutADialogOrFile)
{
    const int empty = addPanel("A", 1, 1);
    const int display = addPanel("L", 2, 0);
    TNetNode& nodes = *net().FNodes;
    ASSERT_TRUE(nodes.GotoRecord(display));
    nodes.FRecord.PointCount = 5;  // the letter alone refuses it
    ASSERT_TRUE(nodes.Post());
    const int h = addPanel("H", 3, 1);
    for (const bool calculator : {false, true}) {
        refused(calculator, QStringLiteral("B%1").arg(empty));
        refused(calculator, QStringLiteral("B%1").arg(display));
        refused(calculator, QStringLiteral("B%1").arg(h));
        refused(calculator, QStringLiteral("A0"));  // the site names no panel
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(LoopFileCommand, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
    const int a = aPanel();
    context.listKey = QStringLiteral("B%1").arg(a);
    ExpectExportFailuresKeepFiles(temp, QStringLiteral("asy"), 40, [this] { context.Reports().CreateLoopEmulatorFile(false); });
}

}  // namespace
