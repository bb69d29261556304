// Record files damaged with random bytes: opening, validating, setting right the damage found,
// building the navigator, selecting every node and filling the list beside it must never crash or
// hang, whatever the bytes; and what the open set right must leave nothing to find. A sound project
// opens with nothing to set right and is saved as it was.
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/TimeStamp.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ListView.h"
#include "shell/ZpProjectArchive.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpNavigator.h"
#include "tests/support/ProjectFacts.h"

namespace {

// Answers everything quietly: only what the code does with the data is under test here.
class QuietHost : public INavigatorHost, public IRuzurodaHost {
public:
    TNetwork* net = nullptr;
    TNavigator* nav = nullptr;
    TRuzurodaList* list = nullptr;
    int errors = 0;
    void SetModified(bool) override {}
    void SetStatusPath(const QString&) override {}
    bool IsLiteProject() const override { return false; }
    bool ShortDeviceNames() const override { return false; }
    void ShowError(const QString&) override { ++errors; }
    void ShowRepairReport(const QString&, const QStringList&) override {}
    void FillRuzurodaList(bool columnsChanged) override
    {
        if (list)
            list->FillRuzurodaList(columnsChanged);
    }
    double LoopSounderCurrent(int loopRecNo, bool recompute) override
    {
        return ::LoopSounderCurrent(*net, loopRecNo, recompute);
    }
    TNetwork& Network() override { return *net; }
    QString SelectedKey() const override { return nav ? nav->SelectedKey() : QStringLiteral("0"); }
    void ShowMemoryDataError() override { ++errors; }
    void RadioDevicesText(int panelRecNo, int loopRecNo, QString& text) override
    {
        ::RadioDevicesText(*net, panelRecNo, loopRecNo, text);
    }
};

// A small project of every kind of record, saved and closed.
void buildProject(const QString& folder)
{
    TNetwork net;
    ASSERT_TRUE(net.CreateProjectFiles(folder + "/Site.qzp", "site.avl", 0, ""));
    for (int p = 0; p < 2; ++p) {
        ASSERT_TRUE(net.AddNode(QStringLiteral("Panel %1").arg(p + 1), p ? "A" : "H", false, false));
        TNetNode& nodes = *net.FNodes;
        const int panel = nodes.FRecNo;
        nodes.FRecord.NodeNumber = uint16_t(p + 1);
        nodes.FRecord.LoopCount = 2;
        nodes.FRecord.AlarmVerification = 5;  // the least the first panel takes
        nodes.Post();
        nodes.SetLoopCount(0, p ? 'A' : 'H');
        ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
        const int loop = nodes.FLoops->FRecNo;
        int address = 1;
        for (int t = 0; t <= MaxDeviceType && address < 30; ++t) {
            RDeviceTemplateV2 d;
            GetDeviceTemplate(t, d);
            if (d.Kind != DeviceKindNone && !d.USAOnly && d.Protocol == (p ? 'A' : 'H')) {
                nodes.AddDevice({panel}, {loop}, {t}, address, 1, QStringLiteral("Room %1").arg(address));
                ++address;
            }
        }
        ASSERT_TRUE(nodes.GotoRecord(panel));
        ASSERT_TRUE(nodes.AddIOModule(panel, "Relays", 1, 4, false));
    }
    ASSERT_TRUE(net.AddAction("Fire"));
    net.FActions->FRecord.InputDevices.Set(0, 0);
    net.FActions->FRecord.OutputDevices.Set(0, 17);
    net.FActions->FRecord.InputCount = 1;
    net.FActions->FRecord.OutputCount = 1;
    net.FActions->Post();
    ASSERT_TRUE(net.SaveDevices());
    net.CloseProject();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Panels of the two kinds without loops beside one with them: a repeater without loops and a
// display repeater, which has no panel I/O points; and a mode change whose row runs to 254, the
// last address a loop has (above an "H" loop's last device, a base sounder's). Saved and closed.
void buildRepeaterProject(const QString& folder)
{
    TNetwork net;
    ASSERT_TRUE(net.CreateProjectFiles(folder + "/Site.qzp", "site.avl", 0, ""));
    const struct {
        const char* name;
        const char* protocol;
        int loops;
    } panels[] = {{"Panel", "H", 2}, {"Repeater", "0", 0}, {"Display", "L", 0}};
    for (int p = 0; p < 3; ++p) {
        ASSERT_TRUE(net.AddNode(panels[p].name, panels[p].protocol, false, false));
        TNetNode& nodes = *net.FNodes;
        nodes.FRecord.NodeNumber = uint16_t(p + 1);
        nodes.FRecord.LoopCount = uint16_t(panels[p].loops);
        nodes.FRecord.AlarmVerification = 5;  // the least the first panel takes
        nodes.Post();
        nodes.SetLoopCount(0, panels[p].protocol[0]);
    }
    ASSERT_TRUE(net.AddMode("Night"));
    TCEMode& modes = *net.FModes;
    const int mode = modes.FHeader.RecNo;
    modes.FHeader.RowCount = 1;
    ASSERT_TRUE(modes.Post(0));
    ASSERT_TRUE(modes.AppendEntry(mode));
    modes.FEntry.Node = 1;
    modes.FEntry.Loop = 1;
    modes.FEntry.FirstAddress = 254;
    modes.FEntry.LastAddress = 254;
    ASSERT_TRUE(modes.Post(1));
    ASSERT_TRUE(net.SaveDevices());
    net.CloseProject();
}

// What the open told the program besides its findings.
class RecordingNetworkHost : public INetworkHost {
public:
    QStringList Said;
    bool IsLiteProject() const override { return false; }
    void SetLiteProject(bool) override {}
    void ShowWarning(const QString& text) override { Said << "warning: " + text; }
    void SetModified() override { Said << QStringLiteral("marked modified"); }
    void SaveProjectAfterOpen() override { Said << QStringLiteral("save after the open"); }
    void ShowValidationReport(const QString& text) override { Said << "validation report: " + text; }
};

std::map<QString, QByteArray> filesIn(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = readAll(folder + u'/' + name);
    return files;
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Overwrites a few stretches of the file with random bytes; sometimes cuts it short.
QByteArray damage(QByteArray bytes, QRandomGenerator& rng)
{
    if (bytes.isEmpty())
        return bytes;
    const int stretches = 1 + int(rng.bounded(6));
    for (int s = 0; s < stretches; ++s) {
        const qsizetype at = qsizetype(rng.bounded(quint64(bytes.size())));
        const qsizetype len = std::min<qsizetype>(bytes.size() - at, 1 + qsizetype(rng.bounded(64)));
        for (qsizetype i = 0; i < len; ++i)
            bytes[at + i] = char(rng.bounded(256));
    }
    if (rng.bounded(4) == 0)
        bytes.truncate(qsizetype(rng.bounded(quint64(bytes.size()))));
    return bytes;
}

void visit(TNavNode* node, QStringList& keys)
{
    for (TNavNode* child : node->Children) {
        keys << child->Key();
        visit(child, keys);
    }
}

TEST(DamagedProjects, RandomBytesInRecordFilesNeverCrash)
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    const int savedCapacity = gCapacityMode;
    gCapacityMode = 0;
    QTemporaryDir pristine;
    buildProject(pristine.path());
    const QStringList files = {"SiNode.qdb", "SiLoop.qdb", "SiDevice.qdb", "SiSubDev.qdb", "SiIOMod.qdb",
                               "SiIOChan.qdb", "SiLIO.qdb", "SiAction.qdb"};
    QRandomGenerator rng(20261212);
    for (int round = 0; round < 40; ++round) {
        QTemporaryDir work;
        for (const QString& name : QDir(pristine.path()).entryList(QDir::Files))
            QFile::copy(pristine.filePath(name), work.filePath(name));
        const QString victim = files.at(round % files.size());
        writeAll(work.filePath(victim), damage(readAll(work.filePath(victim)), rng));
        SCOPED_TRACE(victim.toStdString() + " round " + std::to_string(round));

        TNetwork net;
        QuietHost host;
        host.net = &net;
        const int code = net.OpenProjectFiles(work.filePath("Site.qzp"), "site.avl", "", false);
        if (code == orOpen) {
            // What the open found it has set right: nothing is left to find but what it keeps and
            // told (a device type no catalogue row has), and the project holds what a sound project
            // holds.
            QStringList told;
            for (const TDamageFinding& f : net.FDamage)
                told << f.Line();
            QStringList left;
            for (const TDamageFinding& f : net.FindDamage())
                if (!told.contains(f.Line()) || !f.What.contains(QStringLiteral("which no device has; kept")))
                    left << f.Line();
            EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
            const QStringList broken = BrokenProjectFacts(net);
            EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
            TNavigator nav(net, host);
            host.nav = &nav;
            TListView view;
            std::array<QProgressBar*, 4> bars{};
            for (QProgressBar*& bar : bars)
                bar = new QProgressBar(view.viewport());
            TRuzurodaList list(view, bars, host);
            host.list = &list;
            nav.BuildNavigator();
            QStringList keys;
            visit(nav.Model().InvisibleRoot(), keys);
            for (const QString& key : keys)
                if (TNavNode* node = nav.Model().FindKey(key))
                    nav.SelectNode(node);
            host.list = nullptr;
        }
        net.CloseProject();
    }
    gCapacityMode = savedCapacity;
}

// A sound project opens with no finding and nothing set right, and a save writes every file back
// byte for byte as it was (the panels' change time is the clock's, held still).
TEST(DamagedProjects, ASoundProjectOpensWithNoFindingAndSavesByteForByteAsItWas)
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gProductMode = 0;
    SetClockForTests([] { return QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)); });
    struct RealClockAfter {
        ~RealClockAfter() { SetClockForTests({}); }
    } realClockAfter;
    const struct {
        const char* name;
        void (*build)(const QString&);
    } cases[] = {{"every kind of record", buildProject},
                 {"repeaters and a mode change row at the last address", buildRepeaterProject}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        c.build(dir.path());
        // The notes file, which a project always carries, is the user's: nothing here reads it.
        const QString notes = dir.filePath("Notes.txt");
        writeAll(notes, "Notes");
        const std::map<QString, QByteArray> before = filesIn(dir.path());
        TNetwork net;
        RecordingNetworkHost host;
        net.SetHost(&host);
        const QString header = dir.filePath("Site.qzp");
        const QString archive = dir.filePath("Site.avl");
        ASSERT_EQ(net.OpenProjectFiles(header, archive, notes, false), orOpen);
        QStringList found;
        for (const TDamageFinding& f : net.FDamage)
            found << f.Line();
        EXPECT_EQ(found, QStringList());
        EXPECT_EQ(host.Said, QStringList());

        ASSERT_TRUE(SaveProjectFiles(net, false, false));
        net.CloseProject();
        std::map<QString, QByteArray> after = filesIn(dir.path());
        EXPECT_TRUE(after.erase(QFileInfo(archive).fileName()));
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name) && after[name] == bytes) << name.toStdString();
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name)) << "new: " << name.toStdString();
    }
}

// The generator's panels take two or four loops: any other count it refuses, rather than write a
// project whose panels the open has to mend.
TEST(DamagedProjects, TheGeneratorRefusesLoopCountsItsPanelsCannotHave)
{
    QTemporaryDir dir;
    const auto generate = [&](const QString& loops) {
        return QProcess::execute(QStringLiteral(GENPROJECT_EXE), {"--out", dir.filePath("P" + loops + ".avl"),
                                                                  "--panels", "2", "--loops", loops, "--fill", "5",
                                                                  "--entries", "2"});
    };
    for (const char* loops : {"0", "1", "3", "5"}) {
        EXPECT_EQ(generate(QString::fromLatin1(loops)), 2) << loops;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("P%1.avl").arg(QLatin1String(loops))))) << loops;
    }
    EXPECT_EQ(generate("2"), 0);
    EXPECT_EQ(generate("4"), 0);
}

}  // namespace
