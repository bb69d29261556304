/*
 * Builds a project in a temporary folder and puts panels, points, modules and channels into it
 * through the model's own tables. MakeProject has to run before the Add and Set calls, since these
 * work on the tables of the open project. Those calls move the cursors of shared tables and hand
 * back record numbers, by which a test finds the row again in a wizard list. The product mode is a
 * global, so it is set to 0 both before and after each test. The free functions at the end read
 * and tick list rows by key.
 */
#include "tests/cause_effect/CEProjectFixture.h"

#include <QDir>
#include <QFile>
#include <QTreeWidgetItem>

#include "cause_effect/CEWizardKit.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/FileBytes.h"

namespace {

// A catalogue type of one point for loops of the protocol.
int OnePointType(char protocol)
{
    // Takes the first of the catalogue types 0 to 511 that fits, so one protocol gives the same
    // type on each call; -1 means that none fits.
    for (int type = 0; type < 512; ++type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        if (t.Protocol == protocol && t.SubAddressCount == 1 && t.USAOnly == 0)
            return type;
    }
    return -1;
}

}  // namespace

void CEProjectFixture::SetUp()
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gProductMode = 0;
}

void CEProjectFixture::TearDown()
{
    // The project is closed while its folder still exists: the temporary directory goes when the
    // fixture is destroyed, which is after this call.
    net.CloseProject();
    gProductMode = 0;
}

void CEProjectFixture::MakeProject(uint8_t productMode)
{
    gProductMode = productMode;
    const QString folder = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
}

int CEProjectFixture::AddPanel(const QString& protocol, int nodeNumber, int loops)
{
    TNetNode& nodes = *net.FNodes;
    EXPECT_TRUE(net.AddNode(QStringLiteral("Panel %1").arg(nodeNumber), protocol, GetProductMode() == 1, false));
    // Taken while the new panel is the current record; the cursor is put back on it below, after
    // the post and the creation of the loop records.
    const int recNo = nodes.FRecNo;
    nodes.FRecord.NodeNumber = uint16_t(nodeNumber);
    nodes.FRecord.LoopCount = uint16_t(protocol == QStringLiteral("0") ? 0 : loops);
    nodes.Post();
    nodes.SetLoopCount(0, protocol.at(0).toLatin1());  // a new panel has no loop records yet
    nodes.GotoRecord(recNo);
    return recNo;
}

int CEProjectFixture::AddPoint(int panelRecNo, int loopNumber, int address, int kind, int inputAction, int zone,
                               const QString& text)
{
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    EXPECT_TRUE(nodes.GotoRecord(panelRecNo));
    const int type = OnePointType(nodes.FRecord.Protocol);
    EXPECT_GE(type, 0);
    EXPECT_TRUE(loops.FindLoop(panelRecNo, loopNumber));
    EXPECT_TRUE(nodes.AddDevice({panelRecNo}, {loops.FRecNo}, {type}, address, zone, text));
    TDevice& devices = *loops.FDevices;
    // The chosen type has a single point, so the first sub-device is the whole device. The
    // reference changes that record in place.
    const int sub = devices.FRecord.FirstSubDevice;
    RSubDeviceRec& point = devices.FSubDevices->At(sub);
    point.Kind = uint16_t(kind);
    point.InputAction = uint16_t(inputAction);
    return sub;
}

int CEProjectFixture::AddModule(int panelRecNo, int address, int moduleType)
{
    TNetNode& nodes = *net.FNodes;
    EXPECT_TRUE(nodes.AddIOModule(panelRecNo, QStringLiteral("Mod %1").arg(address), address, moduleType, false));
    return nodes.FIOModules->FRecNo;
}

int CEProjectFixture::SetChannel(int moduleRecNo, int number, bool output, int inputAction, uint8_t noChannel)
{
    TIOChannel& channels = *net.FNodes->FIOModules->FChannels;
    // The search moves the table's own cursor, so the matching channel is the current record when
    // it is changed and posted.
    for (bool c = channels.FindFirstOfModule(uint16_t(moduleRecNo)); c; c = channels.FindNextOfModule(uint16_t(moduleRecNo)))
        if (channels.FRecord.Number == number) {
            channels.FRecord.IsOutput = output ? 1 : 0;
            channels.FRecord.InputAction = uint16_t(inputAction);
            channels.FRecord.NoChannel = noChannel;
            EXPECT_TRUE(channels.Post());
            return channels.FRecNo;
        }
    ADD_FAILURE() << "no channel " << number << " on module " << moduleRecNo;
    return -1;
}

int CEProjectFixture::SetPanelPoint(int panelRecNo, int lioType, int inputAction)
{
    TLocalIO& points = *net.FNodes->FLocalIO;
    EXPECT_TRUE(points.FindType(uint16_t(panelRecNo), lioType)) << "panel I/O type " << lioType;
    points.FRecord.InputAction = uint16_t(inputAction);
    EXPECT_TRUE(points.Post());
    return points.FRecNo;
}

QList<QByteArray> CEProjectFixture::RecordFiles() const
{
    // The files are read in the order of the name list with the header file last, so two snapshots
    // can be compared with ==.
    QList<QByteArray> files;
    QStringList names;
    for (const QString& name : net.RecordFileNames())
        names << net.GetFolder() + name;
    names << net.FHeaderFileName;
    for (const QString& name : names) {
        EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
        files.append(ReadBytes(name));
    }
    return files;
}

void ExpectListed(std::initializer_list<TListCase> cases)
{
    for (const TListCase& c : cases)
        EXPECT_EQ(c.Listed, ListHolds(*c.List, c.Key)) << c.What;
}

bool ListHolds(const TCheckList& list, qint64 key)
{
    return list.RowOfKey(key) != nullptr;
}

QStringList RowTexts(const TCheckList& list, qint64 key)
{
    // An unknown key gives an empty list. Calling value(n) on that yields an empty string, so a
    // test fails on the comparison instead of reading out of bounds.
    QStringList texts;
    if (const QTreeWidgetItem* row = list.RowOfKey(key))
        for (int c = 0; c < row->columnCount(); ++c)
            texts << row->text(c);
    return texts;
}

bool Ticked(const TCheckList& list, qint64 key)
{
    const QTreeWidgetItem* row = list.RowOfKey(key);
    return row && row->checkState(0) == Qt::Checked;
}

void Tick(TCheckList& list, qint64 key, bool on)
{
    QTreeWidgetItem* row = list.RowOfKey(key);
    // A missing row ends this helper alone; the calling test goes on with the failure recorded.
    ASSERT_NE(nullptr, row) << "no row " << key;
    row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}
