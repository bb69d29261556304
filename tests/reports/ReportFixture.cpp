/*
 * Builds small projects through the network's own operations and hands back record numbers, so
 * that a test can fill a panel and then read what the report says of it. A test calls MakeProject
 * first, adds panels, and hangs devices and modules on the record numbers it got. The Edit helpers
 * move a table to a record, change its FRecord buffer and post it. Open drives the whole window
 * and Written runs one writer call into memory, both with the same fixed settings. The free
 * functions serve the export tests and compare bytes with golden files.
 */
#include "tests/reports/ReportFixture.h"

#include <QDir>
#include <QFile>

#include "model/TimeStamp.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/Dialogs.h"
#include "tests/support/FileBytes.h"

void ReportFixture::SetUp()
{
    gProductMode = 0;
    // The clock stands still for the test, so a time taken from it is the same on each run;
    // TearDown sets an empty function again.
    SetClockForTests([] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 30)); });
    labels.fill(kNoPanelLabel);
}

void ReportFixture::TearDown()
{
    // The window was set up on net, so it goes before the project is closed under it.
    form.reset();
    net.CloseProject();
    SetClockForTests({});
    gProductMode = 0;
}

void ReportFixture::MakeProject(uint8_t productMode, bool lite)
{
    gProductMode = productMode;
    net.Host().SetLiteProject(lite);
    const QString folder = dir.filePath(QStringLiteral("project"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), QStringLiteral("site & co.avl"),
                                       lite ? 1 : 0, QString()));
}

// Adds the panel, then sets its node number and loop count in the current record. Letters L and 0
// get no loops, others one loop in product mode 1 and two otherwise.
int ReportFixture::AddPanel(char letter, int nodeNumber, const QString& name)
{
    TNetNode& nodes = *net.FNodes;
    EXPECT_TRUE(net.AddNode(name, QString(QChar::fromLatin1(letter)), GetProductMode() == 1, false));
    // Kept here so that the table can be put back on the new panel after SetLoopCount, wherever
    // that leaves it.
    const int recNo = nodes.FRecNo;
    nodes.FRecord.NodeNumber = uint16_t(nodeNumber);
    const int loops = letter == 'L' || letter == '0' ? 0 : GetProductMode() == 1 ? 1 : 2;
    nodes.FRecord.LoopCount = uint16_t(loops);
    nodes.Post();
    nodes.SetLoopCount(0, letter);
    nodes.GotoRecord(recNo);
    // Labels are indexed by node number: node 2 named North gives "02 - North" at index 2.
    labels[size_t(nodeNumber)] = QString::asprintf("%.2d - ", nodeNumber) + name;
    return recNo;
}

// A failed ASSERT leaves this helper alone; the calling test runs on.
void ReportFixture::EditPanel(int recNo, const std::function<void(RNodeRec&)>& edit)
{
    ASSERT_TRUE(net.FNodes->GotoRecord(recNo));
    edit(net.FNodes->FRecord);
    ASSERT_TRUE(net.FNodes->Post());
}

int ReportFixture::LoopRecNo(int panelRecNo, int loopNumber)
{
    TLoop& loops = *net.FNodes->FLoops;
    EXPECT_TRUE(loops.FindLoop(panelRecNo, loopNumber));
    return loops.FRecNo;
}

int ReportFixture::AddDevice(int panelRecNo, int loopNumber, int type, int address)
{
    TNetNode& nodes = *net.FNodes;
    const int loop = LoopRecNo(panelRecNo, loopNumber);
    EXPECT_TRUE(nodes.AddDevice({panelRecNo}, {loop}, {type}, address, 1, QStringLiteral("Hall")));
    // Relies on AddDevice leaving the device table on the record it added.
    return nodes.FLoops->FDevices->FRecNo;
}

int ReportFixture::PointRecNo(int deviceRecNo, int subAddress)
{
    TSubDevice& points = *net.FNodes->FLoops->FDevices->FSubDevices;
    // Points are looked up by the device's RecNo field, read from the record at that position.
    EXPECT_TRUE(points.FindSubAddress(net.FNodes->FLoops->FDevices->At(deviceRecNo).RecNo, subAddress));
    return points.FRecNo;
}

void ReportFixture::EditPoint(int deviceRecNo, int subAddress, const std::function<void(RSubDeviceRec&)>& edit)
{
    TSubDevice& points = *net.FNodes->FLoops->FDevices->FSubDevices;
    ASSERT_TRUE(points.GotoRecord(PointRecNo(deviceRecNo, subAddress)));
    edit(points.FRecord);
    points.Post();
}

int ReportFixture::AddModule(int panelRecNo, const QString& name, int address, int type)
{
    TNetNode& nodes = *net.FNodes;
    EXPECT_TRUE(nodes.GotoRecord(panelRecNo));
    EXPECT_TRUE(nodes.AddIOModule(panelRecNo, name, address, type, false));
    return nodes.FIOModules->FRecord.RecNo;
}

void ReportFixture::EditChannel(int moduleRecNo, int number, const std::function<void(RIOChannelRec&)>& edit)
{
    TIOChannel& channels = *net.FNodes->FIOModules->FChannels;
    ASSERT_TRUE(channels.FindChannel(uint16_t(moduleRecNo), number));
    edit(channels.FRecord);
    ASSERT_TRUE(channels.Post());
}

TReportSettings ReportFixture::Settings()
{
    TReportSettings s;
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    return s;
}

TfrmPrint& ReportFixture::Open(int panelRecNo)
{
    // Replaces the window of an earlier call, so a reference returned by that call must not be
    // used again.
    form = std::make_unique<TfrmPrint>();
    form->FReportFolder = dir.path();
    form->FSettings = Settings();
    // Answers OK at once, so no test waits in a modal loop.
    form->FShowForm = [](QDialog*) { return int(mrOk); };
    form->SetupForPanel(net, panelRecNo);
    return *form;
}

QStringList ReportFixture::Written(const std::function<void(TReportWriter&)>& write)
{
    QByteArray bytes;
    {
        // The inner block ends the writer before its bytes are read.
        TReportWriter writer(net, Settings(), labels, bytes);
        write(writer);
    }
    return ReportLines(bytes);
}

bool MakeSiteProject(TNetwork& net, const QTemporaryDir& dir)
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gProductMode = 0;
    const QString folder = dir.filePath(QStringLiteral("site"));
    return dir.isValid() && QDir().mkpath(folder)
           && net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, "");
}

void ExpectExportFailuresKeepFiles(const QTemporaryDir& dir, const QString& suffix, qint64 room,
                                   const std::function<void()>& run, const std::function<void()>& afterMissingFolder)
{
    const QString bad = dir.filePath("no such folder/out." + suffix);
    {
        DialogScript script;
        script.File(TFileChoice::Save, bad).Message("Unable to write the file \"" + bad + "\".");
        run();
    }
    EXPECT_FALSE(QFile::exists(bad));
    if (afterMissingFolder)
        afterMissingFolder();

    const QString old = dir.filePath("old." + suffix);
    WriteBytes(old, "the old file");
    // Set up only after the old file is written, so that the limit meets the export and not this
    // preparation.
    TDiskFull full("old." + suffix, room);
    DialogScript script;
    script.File(TFileChoice::Save, old).Message("Unable to write the file \"" + old + "\".");
    run();
    EXPECT_EQ(ReadBytes(old), QByteArray("the old file"));
}

QStringList ReportLines(const QByteArray& bytes)
{
    // One byte becomes one character. Text ending in CR LF splits with an empty last piece, which
    // is dropped; empty input gives an empty list.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString GoldenPath(const char* name)
{
    return QStringLiteral(REPORTS_FIXTURE_DIR "/") + QString::fromLatin1(name);
}

void ExpectSameLines(const QByteArray& actual, const QString& goldenPath)
{
    const QByteArray golden = ReadBytes(goldenPath);
    ASSERT_FALSE(golden.isEmpty()) << goldenPath.toStdString();
    const QStringList want = ReportLines(golden);
    const QStringList got = ReportLines(actual);
    for (int i = 0; i < qMin(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
    // Catches what the lines cannot show: a missing final CR LF gives the same list of lines.
    EXPECT_EQ(actual, golden);
}
