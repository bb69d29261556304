// The damage an open finds in the stored files: each kind reported once, with its file and record,
// what can be set right set right in the files, and the rest found again at the next open.
#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {

// A multi-record sensor of the "H" protocol: 17 sub-device records and one point.
int SensorType()
{
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol == 'H' && d.Kind == DeviceKindSensor && !d.USAOnly && !IsOneRecordType(t)
            && d.SubAddressCount == 1)
            return t;
    }
    return -1;
}

QStringList LinesOf(const QList<TDamageFinding>& findings)
{
    QStringList lines;
    for (const TDamageFinding& f : findings)
        lines << f.Line();
    return lines;
}

// One panel of two loops: three sensors on loop 1 (records 0 to 2), two on loop 2 (records 3
// and 4), an I/O module, and an action, a disablement and a group with members; saved and closed.
class DamagedProject {
public:
    DamagedProject()
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProductMode = 0;
        Build();
    }
    ~DamagedProject() { net.CloseProject(); }

    QString Header() const { return dir.filePath("Plant.qzp"); }
    QString File(const QString& name) const { return dir.filePath(name); }
    int Open()
    {
        net.CloseProject();
        return net.OpenProjectFiles(Header(), "plant.avl", "", false);
    }
    // Opens, lets `change` alter the tables, and writes and closes them again.
    void Change(const std::function<void(TNetwork&)>& change)
    {
        ASSERT_EQ(Open(), orOpen);
        change(net);
        ASSERT_TRUE(net.SaveDevices());
        net.CloseProject();
    }
    void Resize(const QString& name, qint64 size)
    {
        QFile f(File(name));
        ASSERT_TRUE(f.resize(size));
    }
    qint64 SizeOf(const QString& name) const { return QFileInfo(File(name)).size(); }

    QTemporaryDir dir;
    TNetwork net;

private:
    void Build()
    {
        ASSERT_TRUE(net.CreateProjectFiles(Header(), "plant.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", false, false));
        TNetNode& nodes = *net.FNodes;
        const int panel = nodes.FRecNo;
        nodes.FRecord.NodeNumber = 1;
        nodes.FRecord.LoopCount = 2;
        nodes.FRecord.AlarmVerification = 5;
        nodes.Post();
        nodes.SetLoopCount(0, 'H');
        const int type = SensorType();
        ASSERT_GE(type, 0);
        for (int loopNumber = 0; loopNumber < 2; ++loopNumber) {
            ASSERT_TRUE(nodes.FLoops->FindLoop(panel, loopNumber));
            const int loop = nodes.FLoops->FRecNo;
            for (int address = 1; address <= 3 - loopNumber; ++address)
                ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {type}, address, 1, QString()));
        }
        ASSERT_TRUE(nodes.GotoRecord(panel));
        ASSERT_TRUE(nodes.AddIOModule(panel, "Relays", 1, 4, false));

        ASSERT_TRUE(net.AddAction("Fire"));
        RActionRec& a = net.FActions->FRecord;
        a.InputDevices.Set(0, 0);
        a.InputChannels.Set(0, 2);
        a.OutputDevices.Set(0, 3 * SubAddressesPerDevice);
        a.InputCount = 2;
        a.OutputCount = 1;
        net.FActions->Post();
        ASSERT_TRUE(net.AddDisablement("Night"));
        RDisableRec& d = net.FDisablements->FRecord;
        d.InputDevices.Set(0, SubAddressesPerDevice);
        d.DisabledLoops.Set(0, 1);
        d.InputCount = 1;
        d.OutputCount = 1;
        net.FDisablements->Post();
        ASSERT_TRUE(net.AddGroup("Stairs"));
        net.FGroups->FRecord.InputDevices.Set(0, 2 * SubAddressesPerDevice);
        net.FGroups->FRecord.InputCount = 1;
        net.FGroups->Post();
        ASSERT_TRUE(net.SaveDevices());
        net.CloseProject();
    }
};

TEST(DamageFound, EachFaultOnceWithItsFileAndWhatCanBeSetRightSetRight)
{
    const qint64 deviceSize = TDevice::RecordSize;
    const struct Case {
        const char* name;
        std::function<void(DamagedProject&)> damage;
        QStringList found;  // the open's list
        QStringList left;   // found again once what could be set right was (and at the next open)
        std::function<void(TNetwork&)> check;  // the records set right, at the next open
    } cases[] = {
        {"sound project", [](DamagedProject&) {}, {}, {}, nullptr},
        {"device file cut after two devices",
         [&](DamagedProject& p) { p.Resize("PlDevice.qdb", 2 * deviceSize); },
         {"PlSubDev.qdb, records 34 to 84: owning device not in PlDevice.qdb",
          "PlLoop.qdb, record 0: device count 3, devices found 2",
          "PlLoop.qdb, record 1: device count 2, devices found 0",
          "PlNode.qdb, record 0: point count 5, points found 2"},
         {"PlSubDev.qdb, records 34 to 84: owning device not in PlDevice.qdb"},
         [](TNetwork& net) {
             RLoopRec loop;
             ASSERT_TRUE(net.FNodes->FLoops->ReadRecord(1, loop));
             EXPECT_EQ(loop.DeviceCount, 0);
             RNodeRec panel;
             ASSERT_TRUE(net.FNodes->ReadRecord(0, panel));
             EXPECT_EQ(panel.PointCount, 2);
         }},
        {"device file ending in part of a record",
         [&](DamagedProject& p) { p.Resize("PlDevice.qdb", 5 * deviceSize + 12); },
         {"PlDevice.qdb, record 5: cut short: 12 of its 31 bytes"},
         {},
         nullptr},
        {"sub-device file cut inside the last device's points",
         [](DamagedProject& p) { p.Resize("PlSubDev.qdb", (4 * 17 + 5) * qint64(TSubDevice::RecordSize)); },
         {"PlDevice.qdb, record 4: points not in PlSubDev.qdb"},
         {"PlDevice.qdb, record 4: points not in PlSubDev.qdb"},
         nullptr},
        {"loop device count",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->FLoops->GotoRecord(1));
                 net.FNodes->FLoops->FRecord.DeviceCount = 9;
                 net.FNodes->FLoops->Post();
             });
         },
         {"PlLoop.qdb, record 1: device count 9, devices found 2"},
         {},
         [](TNetwork& net) {
             RLoopRec loop;
             ASSERT_TRUE(net.FNodes->FLoops->ReadRecord(1, loop));
             EXPECT_EQ(loop.DeviceCount, 2);
         }},
        {"panel point and module counts",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->GotoRecord(0));
                 net.FNodes->FRecord.PointCount = 500;
                 net.FNodes->FRecord.IOModuleCount = 3;
                 net.FNodes->Post();
             });
         },
         {"PlNode.qdb, record 0: point count 500, points found 5",
          "PlNode.qdb, record 0: I/O module count 3, modules found 1"},
         {},
         [](TNetwork& net) {
             RNodeRec panel;
             ASSERT_TRUE(net.FNodes->ReadRecord(0, panel));
             EXPECT_EQ(panel.PointCount, 5);
             EXPECT_EQ(panel.IOModuleCount, 1);
         }},
        {"header entry counts",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 net.FActionCount = 3;
                 net.FGroupCount = 0;
                 net.WriteHeaderFile(0);
             });
         },
         {"Plant.qzp: action count 3, action records found 1", "Plant.qzp: group count 0, group records found 1"},
         {},
         [](TNetwork& net) {
             EXPECT_EQ(net.ActionCount(), 1);
             EXPECT_EQ(net.GroupCount(), 1);
         }},
        {"I/O channel of a module the module file lacks",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 TIOChannel& channels = *net.FNodes->FIOModules->FChannels;
                 ASSERT_TRUE(channels.GotoRecord(3));
                 channels.FRecord.ModuleKey = 77;
                 channels.Post();
             });
         },
         {"PlIOChan.qdb, record 3: owning module not in PlIOMod.qdb"},
         {"PlIOChan.qdb, record 3: owning module not in PlIOMod.qdb"},
         nullptr},
        {"member slots naming no record",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FActions->GotoRecord(0));
                 net.FActions->FRecord.InputDevices.Set(1, 99999);
                 net.FActions->FRecord.InputDevices.Set(2, -7);
                 net.FActions->FRecord.InputCount = 3;
                 net.FActions->Post();
                 ASSERT_TRUE(net.FDisablements->GotoRecord(0));
                 net.FDisablements->FRecord.DisabledLoops.Set(1, 2);
                 net.FDisablements->FRecord.OutputCount = 2;
                 net.FDisablements->Post();
             });
         },
         {"PlAction.qdb, record 0: 2 slots of its cause devices name no record",
          "PlDisab.qdb, record 0: one slot of its disabled loops names no record"},
         {},
         [](TNetwork& net) {
             RActionRec& a = net.FActions->FRecord;
             ASSERT_TRUE(net.FActions->GotoRecord(0));
             EXPECT_EQ(a.InputDevices.Get(0), 0);
             EXPECT_TRUE(a.InputDevices.IsEmpty(1));
             EXPECT_TRUE(a.InputDevices.IsEmpty(2));
             // -7 was never counted as a member; 99999 was.
             EXPECT_EQ(a.InputCount, 2);
             ASSERT_TRUE(net.FDisablements->GotoRecord(0));
             EXPECT_TRUE(net.FDisablements->FRecord.DisabledLoops.IsEmpty(1));
             EXPECT_EQ(net.FDisablements->FRecord.OutputCount, 1);
         }},
        {"group cause naming no group",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FActions->GotoRecord(0));
                 net.FActions->FRecord.GroupRef = 4;
                 net.FActions->FRecord.InputCount = 3;
                 net.FActions->Post();
             });
         },
         {"PlAction.qdb, record 0: its group cause names no record"},
         {},
         [](TNetwork& net) {
             ASSERT_TRUE(net.FActions->GotoRecord(0));
             EXPECT_EQ(net.FActions->FRecord.GroupRef, -1);
             EXPECT_EQ(net.FActions->FRecord.InputCount, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamagedProject project;
        c.damage(project);
        ASSERT_EQ(project.Open(), orOpen);
        TNetwork& net = project.net;
        EXPECT_EQ(LinesOf(net.FDamage), c.found);

        EXPECT_EQ(net.RepairDamage(), c.found != c.left);
        EXPECT_EQ(LinesOf(net.FindDamage()), c.left);
        ASSERT_TRUE(net.SaveDevices());
        ASSERT_EQ(project.Open(), orOpen);
        EXPECT_EQ(LinesOf(net.FDamage), c.left);
        if (c.check)
            c.check(net);
    }
}

TEST(DamageFound, APartialRecordIsDroppedFromTheFile)
{
    DamagedProject project;
    const qint64 whole = project.SizeOf("PlLoop.qdb");
    QFile loops(project.File("PlLoop.qdb"));
    ASSERT_TRUE(loops.open(QIODevice::Append));
    loops.write("partial");
    loops.close();
    ASSERT_EQ(project.Open(), orOpen);
    EXPECT_EQ(LinesOf(project.net.FDamage), QStringList{"PlLoop.qdb, record 2: cut short: 7 of its 60 bytes"});
    EXPECT_TRUE(project.net.RepairDamage());
    EXPECT_EQ(project.SizeOf("PlLoop.qdb"), whole);
}

TEST(DamageFound, AFailedOpenKeepsNoFindings)
{
    DamagedProject project;
    project.Resize("PlLoop.qdb", 7);
    ASSERT_EQ(project.Open(), orOpen);
    EXPECT_FALSE(project.net.FDamage.isEmpty());
    // Every panel gone: the open fails, and what it found belongs to no open project.
    project.Resize("PlNode.qdb", 0);
    EXPECT_NE(project.Open(), orOpen);
    EXPECT_TRUE(project.net.FDamage.isEmpty());
}

}  // namespace
