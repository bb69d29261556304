// The project container: the header file, creating and opening a project with its result codes,
// the upgrade of older projects, entries, counts, unique names and recent texts.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/TextCodec.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WTest.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/DiskFull.h"
#include "tests/support/PeakMemory.h"

namespace {

class RecordingHost : public INetworkHost {
public:
    bool lite = false;
    QStringList warnings;
    bool IsLiteProject() const override { return lite; }
    void SetLiteProject(bool l) override { lite = l; }
    void ShowWarning(const QString& text) override { warnings << text; }
};

class Network : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetwork net;
    RecordingHost host;

    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProductMode = 0;
        net.SetHost(&host);
    }
    void TearDown() override
    {
        net.CloseProject();
        gProductMode = 0;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A project with one panel of two loops, closed again.
    void makeProject(const QString& header = "Plant.qzp")
    {
        ASSERT_TRUE(net.CreateProjectFiles(path(header), "plant.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", false, false));
        net.FNodes->FRecord.LoopCount = 2;
        net.FNodes->Post();
        net.FNodes->SetLoopCount(0, 'H');
        ASSERT_TRUE(net.SaveDevices());
        net.CloseProject();
    }
};

TEST_F(Network, NewProjectHeaderByteForByte)
{
    ASSERT_TRUE(net.CreateProjectFiles(path("Plant.qzp"), "/home/u/plant.avl", 0, path("Notes.txt")));
    QByteArray expected =
        "Pellorin\r\n6.0082\r\n3.10\r\nPlant\r\nPlNode.qdb\r\nPlLoop.qdb\r\nPlDevice.qdb\r\nPlSubDev.qdb\r\n"
        "PlIOMod.qdb\r\nPlIOChan.qdb\r\nPlAction.qdb\r\nPlDisab.qdb\r\nPlTest.qdb\r\nPlLIO.qdb\r\n0\r\n0\r\n0\r\n0\r\n"
        "20\r\n<None>\r\nFire\r\nFault\r\nPre Alarm\r\nTech Alarm\r\nEvacuate\r\nAlert\r\nSecurity\r\nSilence\r\n"
        "Reset\r\n";
    for (int n = 1; n <= 10; ++n)
        expected += QStringLiteral("User Message%1\r\n").arg(n, 2, 10, QChar('0')).toLatin1();
    expected += "0\r\n0\r\n0\r\nPlGroup.qdb\r\n0\r\nPlArea.qdb\r\nPlModeHdr.qdb\r\nPlModeDev.qdb\r\n\r\n";
    EXPECT_EQ(bytesOf(path("Plant.qzp")), expected);
    for (const QString& name : net.RecordFileNames())
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
    EXPECT_EQ(net.RecordFileNames().size(), 14);

    // A one-character name gives the character and the dot as the prefix; a Lite project its own line.
    TNetwork other;
    ASSERT_TRUE(other.CreateProjectFiles(path("sub/A.qzp"), "a.avl", 1, ""));
    EXPECT_EQ(other.FNodeFile, "A.Node.qdb");
    EXPECT_TRUE(bytesOf(path("sub/A.qzp")).startsWith("Pellorin Lite\r\n"));
    other.CloseProject();
}

TEST_F(Network, HeaderTextIsWindows1252)
{
    ASSERT_TRUE(net.CreateProjectFiles(path("Site.qzp"), "s.avl", 0, ""));
    net.FSiteName = QString::fromUtf8("Caf\u00e9 \u20ac");
    ASSERT_TRUE(net.WriteHeaderFile(0));
    EXPECT_TRUE(bytesOf(path("Site.qzp")).contains("Caf\xe9 \x80\r\n"));
    net.CloseProject();
    ASSERT_EQ(net.OpenProjectFiles(path("Site.qzp"), "s.avl", "", false), orNoPanel);
    EXPECT_EQ(net.FSiteName, QString::fromUtf8("Caf\u00e9 \u20ac"));
}

TEST_F(Network, OpenResultCodes)
{
    makeProject();
    const QString header = path("Plant.qzp");
    const QByteArray good = bytesOf(header);
    EXPECT_EQ(net.OpenProjectFiles(header, "plant.avl", "", false), orOpen);
    net.CloseProject();

    struct Case {
        const char* what;
        std::function<void()> damage;
        int expected;
    };
    const auto replaceLine = [&](int line, const QByteArray& text) {
        QList<QByteArray> lines = good.split('\n');
        lines[line - 1] = text + "\r";
        writeFile(header, lines.join('\n'));
    };
    const Case cases[] = {
        {"missing header", [&] { QFile::remove(header); }, orBadHeader},
        {"unknown product", [&] { replaceLine(1, "USA Pellorin"); }, orBadHeader},
        {"old version", [&] { replaceLine(3, "1.99"); }, orBadHeader},
        {"counter not a number", [&] { replaceLine(16, "x"); }, orBadCounters},
        {"counter no project can have", [&] { replaceLine(15, "65"); }, orBadCounters},
        {"header cut short", [&] { writeFile(header, good.left(good.indexOf("PlLIO.qdb"))); }, orBadCounters},
        {"panel file missing", [&] { QFile::remove(path("PlNode.qdb")); }, orNodeFiles},
        {"device file missing", [&] { QFile::remove(path("PlDevice.qdb")); }, orNodeFiles},
        {"action file missing", [&] { QFile::remove(path("PlAction.qdb")); }, orActionFile},
        {"disablement file missing", [&] { QFile::remove(path("PlDisab.qdb")); }, orDisableFile},
        {"test file missing", [&] { QFile::remove(path("PlTest.qdb")); }, orTestFile},
        {"mode change file missing", [&] { QFile::remove(path("PlModeHdr.qdb")); }, orNodeFiles},
        {"group file a folder", [&] { QFile::remove(path("PlGroup.qdb")); QDir().mkdir(path("PlGroup.qdb")); }, orGroupFile},
        {"no live panel", [&] { writeFile(path("PlNode.qdb"), QByteArray()); }, orNoPanel},
    };
    for (const Case& c : cases) {
        // Start each case from the good project.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        makeProject();
        c.damage();
        EXPECT_EQ(net.OpenProjectFiles(header, "plant.avl", "", false), c.expected) << c.what;
        net.CloseProject();
    }
}

// Earlier saves named a record file by a prefix the header could not hold: "?lNode.qdb" for
// "ŞlNode.qdb". The one file that name can stand for is taken, under a name the header holds; two
// files that differ only where the header has '?' leave nothing to tell which was meant, and the
// project is refused with both files left as they were.
TEST_F(Network, AHeaderNameWithAQuestionMarkOpensOnlyTheOneFileItCanMean)
{
    const QString first = QString::fromUtf8("ŞlNode.qdb");
    const QString second = QString::fromUtf8("ĞlNode.qdb");
    for (const bool twoFiles : {false, true}) {
        SCOPED_TRACE(twoFiles ? "two files" : "one file");
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        makeProject();
        QByteArray header = bytesOf(path("Plant.qzp"));
        header.replace("\r\nPlNode.qdb\r\n", "\r\n?lNode.qdb\r\n");
        writeFile(path("Plant.qzp"), header);
        ASSERT_TRUE(QFile::rename(path("PlNode.qdb"), path(first)));
        if (twoFiles) {
            ASSERT_TRUE(QFile::copy(path(first), path(second)));
        }
        EXPECT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), twoFiles ? orNodeFiles : orOpen);
        if (twoFiles) {
            EXPECT_TRUE(QFile::exists(path(first)));
            EXPECT_TRUE(QFile::exists(path(second)));
        } else {
            EXPECT_EQ(net.FNodeFile, "SlNode.qdb");
            EXPECT_EQ(net.NodeCount(), 1);
        }
        net.CloseProject();
    }
}

TEST_F(Network, CapacityOverflowIsReported)
{
    makeProject();
    const int saved = gCapacityMode;
    gCapacityMode = 0;
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    ASSERT_TRUE(net.FNodes->First());
    net.FNodes->FRecord.PointCount = 30000;
    net.FNodes->Post();
    ASSERT_TRUE(net.AddNode("Two", "H", false, false));
    net.FNodes->FRecord.PointCount = 30000;
    net.FNodes->Post();
    // Validation judges the counts stored; an open would first have set them to the points found.
    EXPECT_EQ(net.ValidateProject(true), orCapacity);
    gCapacityMode = saved;
}

// A header that names no group or mode change file gets new ones; an area file it names and the
// project lacks is made too, as its count says whether areas are gone.
TEST_F(Network, MissingGroupAreaAndModeFilesAreMadeAndNotesCreated)
{
    makeProject();
    for (const char* f : {"PlGroup.qdb", "PlArea.qdb", "PlModeHdr.qdb", "PlModeDev.qdb"})
        QFile::remove(path(f));
    QByteArray header = bytesOf(path("Plant.qzp"));
    header.replace("PlGroup.qdb", "");
    header.replace("PlModeHdr.qdb", "");
    header.replace("PlModeDev.qdb", "");
    header.replace("\r\n3\r\n", "\r\n");  // no-op guard: keep counts
    writeFile(path("Plant.qzp"), header);
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    EXPECT_EQ(net.FGroupFile, "PlGroup.qdb");
    for (const char* f : {"PlGroup.qdb", "PlArea.qdb", "PlModeHdr.qdb", "PlModeDev.qdb", "Notes.txt"})
        EXPECT_TRUE(QFile::exists(path(f))) << f;
}

// The notes are the notes pane's to read: opening a project leaves them alone, however large.
TEST_F(Network, OpeningTheProjectDoesNotReadTheNotes)
{
    makeProject();
    const qint64 size = 16 * 1024 * 1024;
    writeFile(path("Notes.txt"), QByteArray(size, '\n'));
    const PeakMemory peak;
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", path("Notes.txt"), false), orOpen);
    if (peak.Growth() >= 0) {
        EXPECT_LT(peak.Growth(), size / 2);
    }
    EXPECT_EQ(QFileInfo(path("Notes.txt")).size(), size);
}

TEST_F(Network, UnreadableHeaderEndDoesNotReplaceExistingFiles)
{
    makeProject();
    QByteArray header = bytesOf(path("Plant.qzp"));
    header.replace("\r\n20\r\n", "\r\nx\r\n");  // the message count
    writeFile(path("Plant.qzp"), header);
    const QByteArray groups = bytesOf(path("PlGroup.qdb"));
    EXPECT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orGroupFile);
    EXPECT_EQ(bytesOf(path("PlGroup.qdb")), groups);
}

TEST_F(Network, DialInChoiceOutOfRangeOpensAsZero)
{
    makeProject();
    QByteArray header = bytesOf(path("Plant.qzp"));
    header.replace("\r\n0\r\n0\r\nPlGroup.qdb", "\r\n7\r\n0\r\nPlGroup.qdb");
    writeFile(path("Plant.qzp"), header);
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    EXPECT_EQ(net.FDialInTimeout, 0);
}

TEST_F(Network, VersionCheck)
{
    const std::pair<const char*, int> cases[] = {{"3.10", 0}, {"1.19", 1}, {"1.21", 1}, {"1.99", 1}, {"1.15", 1},
                                                 {"1.20", 2}, {"3.00", 2}, {"2.00", 2}, {"", 2}, {"3.1", 2}};
    for (auto [version, expected] : cases) {
        writeFile(path("v.qzp"), QByteArray("Pellorin\r\n6.0082\r\n") + version + "\r\nSite\r\n");
        EXPECT_EQ(TNetwork::CheckProjectVersion(path("v.qzp")), expected) << version;
    }
    EXPECT_EQ(TNetwork::CheckProjectVersion(path("none.qzp")), 2);
    writeFile(path("short.qzp"), "Pellorin\r\n6.0082\r\n");
    EXPECT_EQ(TNetwork::CheckProjectVersion(path("short.qzp")), 2);
}

// ---- Older projects ----

struct OldProject {
    const char* version;
    int panelSize;
    int loopSize;
    int deviceSize;
    int subDeviceSize;
};

// The record sizes `version` wrote.
OldProject olderProject(const char* version)
{
    const std::string v = version;
    const int panel = v == "1.15"   ? 169
                      : v == "1.16" ? 681
                      : v == "1.17" ? 809
                      : v < "1.21"  ? 823
                      : v < "1.25"  ? 838
                                    : 1102;
    return {version, panel, v < "1.23" ? 51 : 60, v < "1.19" ? 29 : 31, panel < 823 ? 103 : 106};
}

// Writes a project as the given version stored it into `folder`, its header "Old.qzp": one panel
// (node 3) with one loop holding two call points, each with its 17 sub-device records; `messages`
// user messages "Message 0" on and the one location text "Boiler room".
void writeOldProject(const QString& folder, const OldProject& p, int messages = 20)
{
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QByteArray panel(p.panelSize, '\0');
    panel[2] = 3;
    panel.replace(3, 3, "Old");
    panel[59] = 3;
    panel[61] = 'H';
    panel[149] = 1;  // loops
    panel[153] = 2;  // points
    put("OlNode.qdb", panel);

    QByteArray loop(p.loopSize, '\0');
    loop[6] = 6;
    loop.replace(7, 6, "Loop 1");
    loop[47] = 2;  // devices
    loop[49] = 'H';
    put("OlLoop.qdb", loop);

    QByteArray devices;
    for (int d = 0; d < 2; ++d) {
        QByteArray rec(p.deviceSize, '\0');
        rec[0] = char(d);
        rec[6] = char(d + 1);   // address; type 0 and loop 0 stay zero
        rec[8] = char(17 * d);  // first sub-device
        devices += rec;
    }
    put("OlDevice.qdb", devices);

    QByteArray subs;
    for (int s = 0; s < 34; ++s) {
        QByteArray rec(p.subDeviceSize, '\0');
        rec[0] = char(s);
        rec[4] = char(s / 17);
        rec[8] = char(s % 17);
        subs += rec;
    }
    put("OlSubDev.qdb", subs);
    for (const char* f : {"OlIOMod.qdb", "OlIOChan.qdb", "OlAction.qdb", "OlDisab.qdb", "OlTest.qdb", "OlLIO.qdb"})
        put(f, QByteArray());

    QByteArray header = "Pellorin\r\n5.0\r\n" + QByteArray(p.version) +
                        "\r\nOld site\r\nOlNode.qdb\r\nOlLoop.qdb\r\nOlDevice.qdb\r\nOlSubDev.qdb\r\nOlIOMod.qdb\r\n"
                        "OlIOChan.qdb\r\nOlAction.qdb\r\nOlDisab.qdb\r\nOlTest.qdb\r\nOlLIO.qdb\r\n1\r\n0\r\n0\r\n0\r\n";
    header += QByteArray::number(messages) + "\r\n";
    for (int m = 0; m < messages; ++m)
        header += "Message " + QByteArray::number(m) + "\r\n";
    header += "1\r\nBoiler room\r\n";
    const QString v = QString::fromLatin1(p.version);
    if (v > "1.19")
        header += "2\r\n";
    if (v == "1.99") {
        put("OlGroup.qdb", QByteArray());
        header += "0\r\nOlGroup.qdb\r\n0\r\nOlArea.qdb\r\n";
    }
    put("Old.qzp", header);
}

TEST_F(Network, OlderProjectsUpgradeAndOpenIntact)
{
    const OldProject cases[] = {
        {"1.15", 169, 51, 29, 103}, {"1.16", 681, 51, 29, 103}, {"1.19", 823, 51, 31, 106},
        {"1.22", 838, 51, 31, 106}, {"1.24", 838, 60, 31, 106}, {"1.25", 1102, 60, 31, 106},
        {"1.99", 1102, 60, 31, 106},
    };
    for (const OldProject& p : cases) {
        SCOPED_TRACE(p.version);
        QTemporaryDir folder;
        writeOldProject(folder.path(), p);
        const QString header = folder.filePath("Old.qzp");
        ASSERT_EQ(TNetwork::CheckProjectVersion(header), 1);
        TNetwork old;
        old.SetHost(&host);
        ASSERT_TRUE(old.UpgradeProject(header));
        ASSERT_EQ(TNetwork::CheckProjectVersion(header), 0);
        ASSERT_EQ(bytesOf(folder.filePath("OlNode.qdb")).size(), 1155) << bytesOf(header).toStdString();
        ASSERT_EQ(old.OpenProjectFiles(header, "old.avl", "", false), orOpen);
        EXPECT_EQ(old.FSiteName, "Old site");
        EXPECT_EQ(old.FLocationTexts, QStringList({"Boiler room"}));
        EXPECT_EQ(old.FDialInTimeout, QString(p.version) > "1.19" ? 2 : 0);
        EXPECT_EQ(old.NodeCount(), 1);
        TNetNode& nodes = *old.FNodes;
        ASSERT_TRUE(nodes.FindNode(3));
        EXPECT_EQ(nodes.FRecord.Name.str(), "Old");
        EXPECT_EQ(nodes.FRecord.PointCount, 2);
        ASSERT_TRUE(nodes.FLoops->FindLoop(nodes.FRecNo, 0));
        EXPECT_EQ(nodes.FLoops->FRecord.Name.str(), "Loop 1");
        EXPECT_EQ(nodes.FLoops->FRecord.DeviceCount, 2);
        TDevice& devices = *nodes.FLoops->FDevices;
        ASSERT_EQ(devices.FCount, 2);
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(devices.At(d).Address, d + 1);
            EXPECT_EQ(devices.At(d).DeviceType, 0);
            EXPECT_EQ(devices.At(d).FirstSubDevice, 17 * d);
        }
        TSubDevice& subs = *devices.FSubDevices;
        ASSERT_EQ(subs.FCount, 34);
        EXPECT_EQ(subs.At(20).DeviceKey, 1);
        EXPECT_EQ(subs.At(20).SubAddress, 3);
        EXPECT_EQ(old.FUserMessages.size(), 20);
        old.CloseProject();
    }
    EXPECT_TRUE(host.warnings.isEmpty());
}

TEST_F(Network, TooFewMessagesAreRecreatedWithAWarning)
{
    QTemporaryDir folder;
    writeOldProject(folder.path(), {"1.22", 838, 51, 31, 106}, 12);
    const QString header = folder.filePath("Old.qzp");
    TNetwork old;
    old.SetHost(&host);
    ASSERT_TRUE(old.UpgradeProject(header));
    EXPECT_EQ(host.warnings, QStringList({"The User Action Messages were found to be invalid, and were recreated. "
                                          "You may need to re-add them."}));
    EXPECT_EQ(old.FUserMessages.size(), 21);
    EXPECT_EQ(old.FUserMessages.last(), "User Message10");
    EXPECT_EQ(old.FUserMessages.at(10), "User Message0");
    EXPECT_EQ(old.FLocationTexts, QStringList({"Boiler room"}));
    const QByteArray text = bytesOf(header);
    EXPECT_TRUE(text.contains("\r\nBoiler room\r\n2\r\n0\r\n\r\n0\r\n\r\n")) << text.toStdString();
}

// Every refusal of the upgrade names its cause: the line of the header, the count, the file. The
// header and every record file are left as they were.
TEST_F(Network, UpgradeRefusesStrangeHeadersSayingWhy)
{
    const struct Case {
        const char* version;
        QByteArray line, becomes;  // a line of the header as written, and what it is made; or
        const char* removed;       // a record file taken away
        const char* damagedBy;     // a file that cannot be written
        const char* why;
    } cases[] = {
        {"1.24", "Pellorin", "Something else", nullptr, nullptr,
         "The header's first line, \"Something else\", is not that of a project of this program."},
        {"1.24", "20", "900", nullptr, nullptr, "The header ends before line 43, the user message 24."},
        {"1.17", "1\r\n0\r\n0", "70\r\n0\r\n0", nullptr, nullptr,
         "Line 15 of the header gives the panel count as 70, over the limit of 64."},
        {"1.99", "1\r\n0\r\n0", "1\r\nsome\r\n0", nullptr, nullptr,
         "Line 16 of the header, the action count, reads \"some\", which is not a count."},
        {"1.99", "0\r\nOlArea.qdb", "600\r\nOlArea.qdb", nullptr, nullptr,
         "Line 45 of the header gives the area count as 600, over the limit of 500."},
        // A break the lines cannot be read around: a 1.99 header's group file line is empty.
        {"1.99", "Boiler room\r\n2\r\n0\r\nOlGroup.qdb", "Boiler\r\nroom\r\n2\r\n0\r\n", nullptr, nullptr,
         "Line 42 of the header, the dial-in time-out choice, reads \"room\", which is not a count."},
        {"1.24", "Boiler room\r\n2", "Boiler\r\nroom\r\nx", nullptr, nullptr,
         "Line 42 of the header, the dial-in time-out choice, reads \"room\", which is not a count."},
        {"1.15", "", "", "OlLoop.qdb", nullptr, "The record file \"OlLoop.qdb\" is missing from it."},
        {"1.19", "", "", "OlDevice.qdb", nullptr, "The record file \"OlDevice.qdb\" is missing from it."},
        {"1.24", "", "", "OlAction.qdb", nullptr, "The record file \"OlAction.qdb\" is missing from it."},
        {"1.24", "OlTest.qdb", "", nullptr, nullptr, "The header names no file for the test records."},
        {"1.22", "", "", nullptr, "OlLoop.qdb",
         "The record file \"OlLoop.qdb\" could not be converted: the disk may be full or write protected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir folder;
        writeOldProject(folder.path(), olderProject(c.version));
        const QString header = folder.filePath("Old.qzp");
        QByteArray text = bytesOf(header);
        if (!c.line.isEmpty()) {
            // Each line framed by line ends, the first one's too.
            QByteArray framed = "\r\n" + text;
            ASSERT_EQ(framed.count("\r\n" + c.line + "\r\n"), 1);
            text = framed.replace("\r\n" + c.line + "\r\n", "\r\n" + c.becomes + "\r\n").mid(2);
            writeFile(header, text);
        }
        if (c.removed) {
            ASSERT_TRUE(QFile::remove(folder.filePath(c.removed)));
        }
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
            files[name] = bytesOf(folder.filePath(name));
        TNetwork old;
        {
            std::unique_ptr<TDiskFull> full(c.damagedBy ? new TDiskFull(c.damagedBy, 0) : nullptr);
            EXPECT_FALSE(old.UpgradeProject(header));
        }
        EXPECT_EQ(old.FUpgradeFault, c.why);
        EXPECT_EQ(bytesOf(header), text);
        // What a refusal before the conversion leaves: every file as it was.
        for (const auto& [name, bytes] : files) {
            if (!c.damagedBy) {
                EXPECT_EQ(bytesOf(folder.filePath(name)), bytes) << name.toStdString();
            }
        }
    }

    QTemporaryDir folder;
    writeOldProject(folder.path(), {"1.24", 838, 60, 31, 106});
    const QString header = folder.filePath("Old.qzp");
    writeFile(header, bytesOf(header).replace("Pellorin\r\n", "USA Pellorin\r\n"));
    TNetwork old;
    EXPECT_TRUE(old.UpgradeProject(header));
    EXPECT_EQ(old.FUpgradeFault, "");
    EXPECT_TRUE(bytesOf(header).startsWith("Pellorin\r\n6.0082\r\n3.10\r\n"));
}

// An older header written with a line break inside a value, as releases 1.15 to 1.99 wrote one
// typed there: the upgrade mends it as the open mends a current header, and the open after it
// tells what was joined. A header of every format, its lists to their end, and a break in the site
// name, an action's own message, a user's message, the one location text and one of two.
TEST_F(Network, AnOlderHeaderWithABreakInAValueIsMendedAndTold)
{
    const QStringList defaults = TNetwork::DefaultUserMessages();
    QStringList userSplit = defaults.mid(0, 14);
    userSplit << "User" << "Message05" << defaults.mid(15, 3) << defaults.at(18) + " " + defaults.at(19);
    const struct Case {
        const char* what;
        QByteArray line, broken;
        QStringList locations;  // the header's location texts, before the break
        const char* site;
        QStringList messages, locationsAfter;
        const char* told;
    } cases[] = {
        {"the one location text", "Gate lodge", "Gate\r\nlodge", {"Gate lodge"}, "Old site", defaults,
         {"Gate lodge"}, "the location texts"},
        {"the first of two location texts", "Gate lodge", "Gate\r\nlodge", {"Gate lodge", "Boiler room"}, "Old site",
         defaults, {"Gate", "lodge Boiler room"},
         "the location texts (one line more than 2, joined to the last; which location text held the break is not "
         "known: location texts 1 to 2 may each hold another's text)"},
        // A line feed alone: the file's own line ends tell the lines apart.
        {"the last of two location texts", "Boiler room", "Boiler\nroom", {"Gate lodge", "Boiler room"}, "Old site",
         defaults, {"Gate lodge", "Boiler room"}, "the location texts"},
        {"an action's own message", "Tech Alarm", "Tech\r\nAlarm", {"Gate lodge"}, "Old site", defaults,
         {"Gate lodge"}, "the user messages"},
        {"a user's message", "User Message05", "User\r\nMessage05", {"Gate lodge"}, "Old site", userSplit,
         {"Gate lodge"},
         "the user messages (one line more than 20, joined to the last; which message held the break is not known: "
         "messages 11 to 20 may each hold another's text)"},
        {"the site name", "Old site", "Old\r\nsite", {"Gate lodge"}, "Old site", defaults, {"Gate lodge"},
         "the site name"},
    };
    for (const char* version : {"1.15", "1.17", "1.19", "1.21", "1.24", "1.99"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(version) + ", " + c.what);
            QTemporaryDir folder;
            const QString v = QString::fromLatin1(version);
            writeOldProject(folder.path(), olderProject(version));
            const QString header = folder.filePath("Old.qzp");
            // The header as the older release wrote it, the break typed into the value.
            QByteArray text = bytesOf(header);
            const qsizetype messagesAt = text.indexOf("\r\n20\r\n") + 2;
            const qsizetype locationsEnd = text.indexOf("Boiler room\r\n") + 13;
            QByteArray lists = "20\r\n";
            for (const QString& m : defaults)
                lists += m.toLatin1() + "\r\n";
            lists += QByteArray::number(c.locations.size()) + "\r\n";
            for (const QString& l : c.locations)
                lists += l.toLatin1() + "\r\n";
            text.replace(messagesAt, locationsEnd - messagesAt, lists);
            ASSERT_EQ(text.count("\r\n" + c.line + "\r\n"), 1);
            text.replace("\r\n" + c.line + "\r\n", "\r\n" + c.broken + "\r\n");
            writeFile(header, text);

            TNetwork old;
            old.SetHost(&host);
            ASSERT_TRUE(old.UpgradeProject(header)) << old.FUpgradeFault.toStdString();
            ASSERT_EQ(bytesOf(folder.filePath("OlNode.qdb")).size(), 1155);
            ASSERT_EQ(old.OpenProjectFiles(header, "old.avl", "", false), orOpen);
            EXPECT_EQ(old.FSiteName, c.site);
            EXPECT_EQ(old.FUserMessages, c.messages);
            EXPECT_EQ(old.FLocationTexts, c.locationsAfter);
            EXPECT_EQ(old.FDialInTimeout, v > "1.19" ? 2 : 0);
            EXPECT_EQ(old.NodeCount(), 1);
            ASSERT_FALSE(old.FDamage.isEmpty());
            EXPECT_EQ(old.FDamage.front().Line(),
                      QStringLiteral("Old.qzp: a line break inside %1; joined with a blank").arg(c.told));
            // Told once: the header is written one value a line.
            old.CloseProject();
            ASSERT_EQ(old.OpenProjectFiles(header, "old.avl", "", false), orOpen);
            EXPECT_TRUE(old.FDamage.isEmpty() || !old.FDamage.front().Line().startsWith("Old.qzp"))
                << old.FDamage.front().Line().toStdString();
            EXPECT_EQ(old.FUserMessages, c.messages);
            EXPECT_EQ(old.FLocationTexts, c.locationsAfter);
            old.CloseProject();
        }
    }
    EXPECT_TRUE(host.warnings.isEmpty());
}

// Lines after an older header's last count or file name that no break explains: the values are
// read as written, and the open tells what was dropped. (Up to 1.19 the location texts end the
// header, and a line after them reads as a break inside the last.)
TEST_F(Network, LinesAfterAnOlderHeadersLastValueAreDroppedAndTold)
{
    for (const char* version : {"1.24", "1.99"}) {
        SCOPED_TRACE(version);
        QTemporaryDir folder;
        writeOldProject(folder.path(), olderProject(version));
        const QString header = folder.filePath("Old.qzp");
        writeFile(header, bytesOf(header) + "Stray\r\n");
        TNetwork old;
        old.SetHost(&host);
        ASSERT_TRUE(old.UpgradeProject(header)) << old.FUpgradeFault.toStdString();
        ASSERT_EQ(old.OpenProjectFiles(header, "old.avl", "", false), orOpen);
        EXPECT_EQ(old.FLocationTexts, QStringList{"Boiler room"});
        ASSERT_FALSE(old.FDamage.isEmpty());
        EXPECT_EQ(old.FDamage.front().Line(), "Old.qzp: one line after its last line; dropped");
        old.CloseProject();
    }
}

// ---- Entries ----

TEST_F(Network, UniqueNamesLimitsAndDeletes)
{
    makeProject();
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    ASSERT_TRUE(net.AddAction("Zone A"));
    net.FActions->Post();
    ASSERT_TRUE(net.AddAction("ZONE A(1)"));
    net.FActions->Post();
    ASSERT_TRUE(net.AddAction("Zone A"));
    EXPECT_EQ(net.FActions->FRecord.Name.str(), "Zone A(2)");
    net.FActions->Post();
    EXPECT_EQ(net.ActionCount(), 3);
    EXPECT_TRUE(bytesOf(path("Plant.qzp")).contains("\r\n1\r\n3\r\n0\r\n0\r\n20\r\n"));

    const QString forty(40, 'N');
    ASSERT_TRUE(net.AddTest(forty));
    net.FTests->Post();
    ASSERT_TRUE(net.AddTest(forty));
    EXPECT_EQ(net.FTests->FRecord.Name.str(), QString(37, 'N') + "(1)");
    net.FTests->Post();

    ASSERT_TRUE(net.AddMode("Night"));
    ASSERT_TRUE(net.AddMode("Night"));
    EXPECT_EQ(net.ModeCount(), 2);

    EXPECT_TRUE(net.DeleteAction(0));
    EXPECT_FALSE(net.DeleteAction(0));
    EXPECT_EQ(net.ActionCount(), 2);
    EXPECT_FALSE(net.ActionNameExists("zone a"));
    EXPECT_TRUE(net.ActionNameExists("zone a(2)"));

    net.FDisablementCount = 500;
    EXPECT_FALSE(net.AddDisablement("Full"));
    EXPECT_EQ(net.FDisablements->RecordCount(), 0);
}

TEST_F(Network, AllFortyNamesTakenKeepsTheName)
{
    makeProject();
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    ASSERT_TRUE(net.AddGroup("G"));
    net.FGroups->Post();
    for (int n = 1; n <= 40; ++n) {
        ASSERT_TRUE(net.AddGroup(QStringLiteral("G(%1)").arg(n)));
        net.FGroups->Post();
    }
    ASSERT_TRUE(net.AddGroup("g"));
    EXPECT_EQ(net.FGroups->FRecord.Name.str(), "g");
}

// Every group appended gets the lowest number 1 to 999 that no live group holds, stored with it:
// a deleted group's number is free again, and numbers held out of order (999 included) or out of
// range leave the lower numbers to the next groups.
TEST_F(Network, AppendedGroupsTakeTheLowestFreeNumber)
{
    makeProject();
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    TGroup& groups = *net.FGroups;
    const auto add = [&](const QString& name) {
        EXPECT_TRUE(net.AddGroup(name));
        return int(groups.FRecord.GroupNumber);
    };
    const auto stored = [&](int recNo) {
        RGroupRec r;
        EXPECT_TRUE(groups.ReadRecord(recNo, r));
        return int(r.GroupNumber);
    };
    const auto setNumber = [&](int recNo, int number) {
        ASSERT_TRUE(groups.GotoRecord(recNo));
        groups.FRecord.GroupNumber = int16_t(number);
        groups.Post();
    };
    EXPECT_EQ(add("A"), 1);
    EXPECT_EQ(add("B"), 2);
    EXPECT_EQ(add("C"), 3);
    EXPECT_EQ(stored(2), 3);
    ASSERT_TRUE(net.DeleteGroup(1));
    EXPECT_EQ(add("D"), 2);
    EXPECT_EQ(stored(3), 2);

    setNumber(0, 999);
    setNumber(2, 1000);
    EXPECT_EQ(add("E"), 1);
    EXPECT_EQ(add("F"), 3);
    setNumber(3, 0);
    EXPECT_EQ(add("G"), 2);
    EXPECT_EQ(add("H"), 4);
    EXPECT_EQ(stored(0), 999);
}

// At the top: a number past the panels' 99 only once 1 to 99 are all held, and the last number
// only once every other is held, after which a group gets none.
TEST_F(Network, GroupNumbersAtTheTop)
{
    makeProject();
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    TGroup& groups = *net.FGroups;
    for (int n = 1; n <= 98; ++n) {
        ASSERT_TRUE(net.AddGroup(QStringLiteral("G%1").arg(n)));
        ASSERT_EQ(groups.FRecord.GroupNumber, n);
    }
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Ninety-nine")));
    EXPECT_EQ(groups.FRecord.GroupNumber, 99);
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Hundred")));
    EXPECT_EQ(groups.FRecord.GroupNumber, 100);

    // Past the project's entry limit, straight into the table: every number to 998, then 999.
    for (int n = 101; n <= kLastGroupNumber - 1; ++n) {
        ASSERT_TRUE(groups.AppendRecord());
        groups.FRecord.GroupNumber = int16_t(n);
        groups.Post();
    }
    EXPECT_EQ(FreeGroupNumber(groups, -1), kLastGroupNumber);
    ASSERT_TRUE(groups.AppendRecord());
    groups.FRecord.GroupNumber = int16_t(kLastGroupNumber);
    groups.Post();
    EXPECT_EQ(FreeGroupNumber(groups, -1), -1);
    // The last group's own number is free to itself.
    EXPECT_EQ(FreeGroupNumber(groups, groups.FRecNo), kLastGroupNumber);
}

TEST_F(Network, PanelLimitAndCount)
{
    makeProject();
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    EXPECT_EQ(net.NodeCount(), 1);
    ASSERT_TRUE(net.AddNode("Two", "A", false, false));
    EXPECT_EQ(net.NodeCount(), 2);
    EXPECT_EQ(net.FNodeCount, 2);
    const QByteArray before = bytesOf(path("Plant.qzp"));
    net.FNodeCount = 64;
    EXPECT_FALSE(net.AddNode("Too many", "A", false, false));
    EXPECT_EQ(bytesOf(path("Plant.qzp")), before);
    net.FNodeCount = 2;
    EXPECT_TRUE(net.DeleteNode(1));
    EXPECT_FALSE(net.DeleteNode(1));
    EXPECT_EQ(net.NodeCount(), 1);
    net.CloseProject();
    EXPECT_EQ(net.NodeCount(), 0);
}

// The current record of a table with its number, for seeing that a cursor did not move.
template <typename Table>
QByteArray cursorOf(const Table& t)
{
    return QByteArray::number(t.FRecNo) + ':' + QByteArray(reinterpret_cast<const char*>(&t.FRecord), sizeof t.FRecord);
}

// A panel whose records cannot all be written leaves nothing of itself behind: not its record,
// not the points or module already written; counts and cursors stay as they were.
TEST_F(Network, FailedPanelAppendTakesBackWhatItWrote)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    struct Case {
        const char* what;
        uint8_t product;
        bool channelsRefuse;  // else the local I/O file refuses
    };
    const Case cases[] = {
        {"network panel: its first point is refused", 0, false},
        {"single-panel: the module's channels are refused after the points and the module", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir scratch;
        gProductMode = c.product;
        const bool single = c.product == 1;
        ASSERT_TRUE(net.CreateProjectFiles(scratch.filePath("Plant.qzp"), "plant.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", single, false));
        TNetNode& nodes = *net.FNodes;
        TIOModule& modules = *nodes.FIOModules;
        const QStringList files = {scratch.filePath("Plant.qzp"), nodes.FFile.Path(), nodes.FLocalIO->FFile.Path(),
                                   modules.FFile.Path(), modules.FChannels->FFile.Path()};
        QList<QByteArray> before;
        for (const QString& f : files)
            before << bytesOf(f);

        // Every write to this device fails with "no space left"; the file it stands in for keeps
        // its bytes, so the rest of the test can compare them.
        if (c.channelsRefuse)
            ASSERT_TRUE(modules.FChannels->OpenFile(QStringLiteral("/dev/full")));
        else
            ASSERT_TRUE(nodes.FLocalIO->OpenFile(QStringLiteral("/dev/full")));
        const QByteArray panelCursor = cursorOf(nodes);
        const QByteArray pointCursor = cursorOf(*nodes.FLocalIO);
        const QByteArray moduleCursor = cursorOf(modules);

        EXPECT_FALSE(net.AddNode("Panel 2", "H", single, false));
        EXPECT_EQ(net.FNodeCount, 1);
        EXPECT_EQ(net.NodeCount(), 1);
        EXPECT_EQ(nodes.RecordCount(), 1);
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(bytesOf(files[i]), before[i]) << qPrintable(files[i]);
        EXPECT_EQ(cursorOf(nodes), panelCursor);
        EXPECT_EQ(cursorOf(*nodes.FLocalIO), pointCursor);
        EXPECT_EQ(cursorOf(modules), moduleCursor);
        net.CloseProject();
    }
}

// An operation of several records, or of a record and its counts, whose file runs out of room
// part-way leaves the files and counts as they were. The write error it leaves is mended by the
// next save of the tables once there is room again.
TEST_F(Network, AnOperationWithoutRoomLeavesNothingAndTheNextSaveMendsIt)
{
    struct Case {
        const char* what;
        QString TNetwork::*file;  // the file that runs out of room
        qint64 room;              // bytes past its end it still takes
        std::function<bool()> run;
        std::function<void()> check;
    };
    const int channelSize = int(sizeof(RIOChannelRec));
    const Case cases[] = {
        {"a module whose fourth channel finds no room", &TNetwork::FIOChanFile, 3 * channelSize + 10,
         [this] { return net.FNodes->AddIOModule(net.FNodes->FRecNo, "Module", 1, 1, false); },
         [this] {
             EXPECT_EQ(net.FNodes->FRecord.IOModuleCount, 0);
             EXPECT_FALSE(net.FNodes->FIOModules->First());
         }},
        {"two more loops with room for one", &TNetwork::FLoopFile, qint64(sizeof(RLoopRec)),
         [this] {
             net.FNodes->FRecord.LoopCount = 4;
             net.FNodes->Post();
             return net.FNodes->SetLoopCount(2, 'H');
         },
         [this] {
             EXPECT_EQ(net.FNodes->FRecord.LoopCount, 2);
             RNodeRec stored;
             ASSERT_TRUE(net.FNodes->ReadRecord(net.FNodes->FRecNo, stored));
             EXPECT_EQ(stored.LoopCount, 2);
             EXPECT_FALSE(net.FNodes->FLoops->FindLoop(net.FNodes->FRecNo, 2));
         }},
        {"a copy of an action cut short", &TNetwork::FActionFile, 2584,
         [this] { return net.CopyAction(0, "Evacuate"); }, [this] { EXPECT_EQ(net.ActionCount(), 1); }},
        {"a group", &TNetwork::FGroupFile, 0, [this] { return net.AddGroup("Stairs"); },
         [this] {
             EXPECT_EQ(net.GroupCount(), 0);
             EXPECT_FALSE(net.FGroups->First());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir scratch;
        ASSERT_TRUE(net.CreateProjectFiles(scratch.filePath("Plant.qzp"), "plant.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", false, false));
        net.FNodes->FRecord.LoopCount = 2;
        ASSERT_TRUE(net.FNodes->Post());
        ASSERT_TRUE(net.FNodes->SetLoopCount(0, 'H'));
        ASSERT_TRUE(net.AddAction("Evacuate"));
        QList<QByteArray> before;
        for (const QString& name : net.RecordFileNames())
            before << bytesOf(net.GetFolder() + name);
        const QString name = net.*c.file;
        {
            const TDiskFull full(name, qint64(QFileInfo(net.GetFolder() + name).size()) + c.room);
            EXPECT_FALSE(c.run());
            c.check();
            EXPECT_TRUE(net.AnyWriteError());
        }
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(bytesOf(net.GetFolder() + net.RecordFileNames()[i]), before[i]) << qPrintable(net.RecordFileNames()[i]);
        EXPECT_TRUE(net.SaveTables());
        EXPECT_FALSE(net.AnyWriteError());
        c.check();
        net.CloseProject();
    }
}

// A line break in a value of the header: the writer keeps each value on its line, and a header an
// earlier release wrote with the break in it opens with every value, list and file kept. The
// project has areas and mode changes, which a header whose end was lost would cost.
class HeaderLineBreaks : public Network {
protected:
    QString header;

    void SetUp() override
    {
        Network::SetUp();
        header = path("Plant.qzp");
        ASSERT_TRUE(net.CreateProjectFiles(header, "plant.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", false, false));
        ASSERT_TRUE(net.AddArea("Store"));
        ASSERT_TRUE(net.AddArea("Plant room"));
        ASSERT_TRUE(net.AddMode("Night"));
        ASSERT_TRUE(net.AddMode("Weekend"));
        for (const char* text : {"North", "South", "West"})
            net.AddLocationText(text);
        ASSERT_TRUE(net.SaveDevices());
        ASSERT_TRUE(net.WriteHeaderFile(0));
        net.CloseProject();
    }
    QByteArray headerBytes() const { return bytesOf(header); }
    void writeHeader(const QByteArray& bytes) const { writeFile(header, bytes); }
    int open() { return net.OpenProjectFiles(header, "plant.avl", "", false); }
    QString headerFindings() const
    {
        QStringList lines;
        for (const TDamageFinding& f : net.FDamage)
            if (f.File == "Plant.qzp")
                lines << f.Line();
        return lines.join('\n');
    }
};

// Each value of the header the writer is given with a break ends up on one line, the break a blank;
// the file has exactly the lines of its format and opens as written.
TEST_F(HeaderLineBreaks, WriterKeepsEveryValueOnItsLine)
{
    ASSERT_EQ(open(), orOpen);
    const int lines = headerBytes().count("\r\n");
    net.FSiteName = "Hall\nEast";
    net.FUserMessages[11] = "Dis\r\nable";
    net.FUserMessages[12] = "Bell\r";
    net.FLocationTexts[1] = "Stair\u2028well\t2";
    net.FCodeVersionText = "6-\n";
    ASSERT_TRUE(net.WriteHeaderFile(0));
    const QByteArray bytes = headerBytes();
    EXPECT_EQ(bytes.count("\r\n"), lines);
    EXPECT_EQ(bytes.count('\n'), lines);
    EXPECT_EQ(bytes.count('\r'), lines);
    EXPECT_TRUE(bytes.contains("\r\nHall East\r\nPlNode.qdb\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nDis able\r\nBell \r\n"));
    EXPECT_TRUE(bytes.contains("\r\nStair well 2\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n6- \r\n"));

    net.CloseProject();
    ASSERT_EQ(open(), orOpen);
    EXPECT_EQ(net.FSiteName, "Hall East");
    EXPECT_EQ(net.FUserMessages.size(), 20);
    EXPECT_EQ(net.FUserMessages[11], "Dis able");
    EXPECT_EQ(net.FLocationTexts, QStringList({"West", "Stair well 2", "North"}));
    EXPECT_EQ(net.AreaCount(), 2);
    EXPECT_EQ(net.ModeCount(), 2);
    EXPECT_EQ(headerFindings(), "");

    // A header file named with a line break names its record files without one, and opens.
    TNetwork other;
    const QString named = path("sub/A\nB.qzp");
    ASSERT_TRUE(other.CreateProjectFiles(named, "a.avl", 0, ""));
    EXPECT_EQ(other.FNodeFile, "A_Node.qdb");
    other.CloseProject();
    EXPECT_EQ(other.OpenProjectFiles(named, "a.avl", "", false), orNoPanel);
    EXPECT_EQ(other.FSiteName, "A B");
    other.CloseProject();
}

// Headers as an earlier release wrote them, a typed break inside a value: the open keeps every
// value in its place, the areas and the mode changes, says what it joined, and the next header
// written is one value a line.
TEST_F(HeaderLineBreaks, EarlierHeaderWithABreakOpensWithNothingLost)
{
    const QByteArray good = headerBytes();
    QStringList messages = TNetwork::DefaultUserMessages();
    struct Case {
        const char* what;
        QList<std::pair<QByteArray, QByteArray>> edits;  // a line of the good header, and what it became
        QString site;
        QStringList messages;
        QStringList locations;
        const char* joined;
    };
    QStringList withDisable = messages;
    withDisable[11] = "Dis able";
    QStringList withTwo = withDisable;
    withTwo[14] = "Call  Hall";
    const QStringList locations = {"West", "South", "North"};
    const QStringList brokenSouth = {"West", "So uth", "North"};
    const QStringList brokenLast = {"West", "South", "No rth"};
    const auto withLast = [&messages](const QString& last) {
        QStringList changed = messages;
        changed.last() = last;
        return changed;
    };
    // Each message from the third on holds the line before it; the last two lines are joined.
    QStringList brokenFault = messages.mid(0, 2);
    brokenFault << "Fa" << "ult" << messages.mid(3, 15) << messages.at(18) + " " + messages.at(19);
    const Case cases[] = {
        {"site name, line feed", {{"Plant", "Hall\nEast"}}, "Hall East", messages, locations, "the site name"},
        {"site name, two line ends", {{"Plant", "Hall\r\n\r\nEast"}}, "Hall  East", messages, locations,
         "the site name"},
        {"site name, line end looking like a file", {{"Plant", "Hall\r\nPlNode.qdb"}}, "Hall PlNode.qdb", messages,
         locations, "the site name"},
        {"user message, line feed", {{"User Message02", "Dis\nable"}}, "Plant", withDisable, locations,
         "the user messages"},
        {"two user messages", {{"User Message02", "Dis\nable"}, {"User Message05", "Call\n\nHall"}}, "Plant",
         withTwo, locations, "the user messages"},
        {"location text, line feed", {{"South", "So\nuth"}}, "Plant", messages, brokenSouth, "the location texts"},
        {"last location text, line end", {{"North", "No\r\nrth"}}, "Plant", messages, brokenLast,
         "the location texts (one line more than 3, joined to the last; which location text held the break is not "
         "known: location texts 1 to 3 may each hold another's text)"},
        // A message's second line that reads as a number is no location count: the count is the
        // line followed by as many lines as it says.
        {"last message ends in a number", {{"User Message10", "Call point\r\n3"}}, "Plant", withLast("Call point 3"),
         locations, "the user messages (one line more than 20, joined to the last; which message held the break is not "
         "known: messages 11 to 20 may each hold another's text)"},
        {"last message ends in a smaller number", {{"User Message10", "Call point\r\n2"}}, "Plant",
         withLast("Call point 2"), locations, "the user messages (one line more than 20, joined to the last; which "
         "message held the break is not known: messages 11 to 20 may each hold another's text)"},
        // A message the program always writes as it is shows where a break inside it was.
        {"an action's own message, line end for its blank", {{"Tech Alarm", "Tech\r\nAlarm"}}, "Plant", messages,
         locations, "the user messages"},
        {"an action's own message, line end inside a word", {{"Fault", "Fa\r\nult"}}, "Plant", brokenFault,
         locations, "the user messages (one line more than 20, joined to the last; which message held the break is "
         "not known: messages 3 to 20 may each hold another's text)"},
        {"every kind at once",
         {{"Plant", "Hall\nEast"}, {"User Message02", "Dis\nable"}, {"South", "So\nuth"}},
         "Hall East", withDisable, brokenSouth, "the site name and the user messages and the location texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        for (const auto& [line, broken] : c.edits) {
            ASSERT_TRUE(bytes.contains("\r\n" + line + "\r\n"));
            bytes.replace("\r\n" + line + "\r\n", "\r\n" + broken + "\r\n");
        }
        writeHeader(bytes);
        ASSERT_EQ(open(), orOpen);
        EXPECT_EQ(net.FSiteName, c.site);
        EXPECT_EQ(net.FUserMessages, c.messages);
        EXPECT_EQ(net.FLocationTexts, c.locations);
        EXPECT_EQ(net.AreaCount(), 2);
        EXPECT_EQ(net.ModeCount(), 2);
        EXPECT_EQ(net.FGroupFile, "PlGroup.qdb");
        EXPECT_EQ(net.FModeDevFile, "PlModeDev.qdb");
        EXPECT_EQ(headerFindings(), QStringLiteral("Plant.qzp: a line break inside %1; joined with a blank").arg(c.joined));
        // The open wrote the header right again.
        const QByteArray mended = headerBytes();
        EXPECT_EQ(mended.count('\n'), good.count('\n'));
        EXPECT_EQ(mended.count("\r\n"), good.count("\r\n"));
        net.CloseProject();
        ASSERT_EQ(open(), orOpen);
        EXPECT_EQ(headerFindings(), "");
        EXPECT_EQ(net.FUserMessages, c.messages);
        net.CloseProject();
    }
}

// The user reworded the first ten messages (an earlier message editor let them) and a location text
// reads as a number. A header whose lines agree with its counts is read as written, whatever its
// messages hold, and the open tells nothing and writes nothing. One whose lines do not agree (a
// break in a location text) is mended by the reading the known texts explain, none of them here:
// the lines too many are the location texts', the messages stay as written.
TEST_F(HeaderLineBreaks, AHeaderWhoseLinesAgreeWithItsCountsIsReadAsWritten)
{
    const QByteArray good = headerBytes();
    const QStringList defaults = TNetwork::DefaultUserMessages();
    QStringList reworded = defaults;
    QList<std::pair<QByteArray, QByteArray>> rewording;
    for (int i = 0; i < TNetwork::FixedUserMessages; ++i) {
        reworded[i] = QStringLiteral("Cause %1").arg(i);
        rewording.append({defaults.at(i).toLatin1(), reworded.at(i).toLatin1()});
    }
    // An action's own message in two lines and a last message that reads as the location count
    // plus one: the lines agree with the counts as they stand.
    QStringList techSplit = defaults.mid(0, 4);
    techSplit << "Tech" << "Alarm" << defaults.mid(5, 14);
    struct Case {
        const char* what;
        QList<std::pair<QByteArray, QByteArray>> edits;  // a line of the good header, and what it became
        QStringList messages;
        QStringList locations;
        const char* told;  // the header's finding; empty when the header is read as written
    };
    const auto plus = [](QList<std::pair<QByteArray, QByteArray>> edits,
                         const QList<std::pair<QByteArray, QByteArray>>& more) { return edits << more; };
    const Case cases[] = {
        {"a location text 1 near the end", plus(rewording, {{"South", "1"}}), reworded, {"West", "1", "North"}, ""},
        {"a location text 0 last", plus(rewording, {{"North", "0"}}), reworded, {"West", "South", "0"}, ""},
        {"an action's own message in two lines, the last message the location count plus one",
         {{"Tech Alarm", "Tech\r\nAlarm"}, {"User Message10", "4"}}, techSplit, {"3", "West", "South", "North"}, ""},
        {"a location text 1 near the end, another broken", plus(rewording, {{"West", "Gate\r\nlodge"}, {"South", "1"}}),
         reworded, {"Gate", "lodge", "1 North"},
         "Plant.qzp: a line break inside the location texts (one line more than 3, joined to the last; which location "
         "text held the break is not known: location texts 1 to 3 may each hold another's text); joined with a blank"},
        {"a location text 0 last, another broken", plus(rewording, {{"South", "So\r\nuth"}, {"North", "0"}}),
         reworded, {"West", "So", "uth 0"},
         "Plant.qzp: a line break inside the location texts (one line more than 3, joined to the last; which location "
         "text held the break is not known: location texts 1 to 3 may each hold another's text); joined with a blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        for (const auto& [line, value] : c.edits) {
            ASSERT_EQ(bytes.count("\r\n" + line + "\r\n"), 1) << line.constData();
            bytes.replace("\r\n" + line + "\r\n", "\r\n" + value + "\r\n");
        }
        writeHeader(bytes);
        ASSERT_EQ(open(), orOpen);
        EXPECT_EQ(net.FUserMessages, c.messages);
        EXPECT_EQ(net.FLocationTexts, c.locations);
        EXPECT_EQ(headerFindings(), QString::fromLatin1(c.told));
        EXPECT_EQ(net.AreaCount(), 2);
        EXPECT_EQ(net.ModeCount(), 2);
        if (!*c.told) {
            EXPECT_EQ(headerBytes(), bytes);
        }
        net.CloseProject();
        ASSERT_EQ(open(), orOpen);
        EXPECT_EQ(net.FUserMessages, c.messages);
        EXPECT_EQ(net.FLocationTexts, c.locations);
        EXPECT_EQ(headerFindings(), "");
        net.CloseProject();
    }
}

// A control character an earlier release kept in a value (a carriage return alone, a tab, a NUL,
// DEL, a byte the code page has no letter for): the open makes it the blank the next header write
// would make it, says so, and writes the header so.
TEST_F(HeaderLineBreaks, AControlCharacterKeptInAValueIsMadeABlankAtTheOpenAndTold)
{
    const QByteArray good = headerBytes();
    const QByteArray kinds[] = {"\r", "\t", QByteArray(1, '\0'), "\x7f", "\x81", "\x9d"};
    const struct Place {
        QByteArray line;
        int at;  // where in the line the character goes
        const char* what;
    } places[] = {{"Plant", 3, "the site name"}, {"User Message02", 4, "user message 12"},
                  {"South", 5, "location text 2"}};
    for (const QByteArray& kind : kinds) {
        for (const Place& place : places) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(uchar(kind.at(0)), 2, 16, QChar(u'0')).arg(place.what).toStdString());
            QByteArray value = place.line;
            value.insert(place.at, kind);
            QByteArray bytes = good;
            ASSERT_TRUE(bytes.contains("\r\n" + place.line + "\r\n"));
            bytes.replace("\r\n" + place.line + "\r\n", "\r\n" + value + "\r\n");
            writeHeader(bytes);
            ASSERT_EQ(open(), orOpen);
            QString blanked = QString::fromLatin1(place.line);
            blanked.insert(place.at, u' ');
            const QStringList values = QStringList{net.FSiteName} << net.FUserMessages << net.FLocationTexts;
            EXPECT_TRUE(values.contains(blanked));
            EXPECT_EQ(headerFindings(), QStringLiteral("Plant.qzp: a control character inside %1; made a blank").arg(place.what));
            EXPECT_EQ(net.AreaCount(), 2);
            EXPECT_EQ(net.ModeCount(), 2);
            // The header the open wrote holds the blank.
            QByteArray expected = good;
            expected.replace("\r\n" + place.line + "\r\n", "\r\n" + blanked.toLatin1() + "\r\n");
            EXPECT_EQ(headerBytes(), expected);
            net.CloseProject();
            ASSERT_EQ(open(), orOpen);
            EXPECT_EQ(headerFindings(), "");
            net.CloseProject();
        }
    }
}

// Files that open today read as they do: one written with bare line feeds, and one whose message
// count is unreadable (which still refuses rather than guess the lists).
TEST_F(HeaderLineBreaks, HeadersWithoutABrokenValueReadAsBefore)
{
    const QByteArray good = headerBytes();
    QByteArray lf = good;
    lf.replace("\r\n", "\n");
    writeHeader(lf);
    ASSERT_EQ(open(), orOpen);
    EXPECT_EQ(net.FSiteName, "Plant");
    EXPECT_EQ(net.FUserMessages, TNetwork::DefaultUserMessages());
    EXPECT_EQ(headerFindings(), "");
    net.CloseProject();

    QByteArray unreadable = good;
    unreadable.replace("\r\n20\r\n", "\r\nx\r\n");
    writeHeader(unreadable);
    EXPECT_EQ(open(), orGroupFile);
}

TEST_F(Network, RecentTexts)
{
    makeProject();
    ASSERT_EQ(net.OpenProjectFiles(path("Plant.qzp"), "plant.avl", "", false), orOpen);
    net.AddLocationText("  Room 12 ");
    EXPECT_EQ(net.FLocationTexts.first(), "Room 12");
    net.AddLocationText("room 12");
    net.AddLocationText("   ");
    EXPECT_EQ(net.FLocationTexts.size(), 1);
    for (int i = 1; i <= 15; ++i)
        net.AddLocationText(QStringLiteral("Text %1").arg(i));
    EXPECT_EQ(net.FLocationTexts.size(), 15);
    EXPECT_EQ(net.FLocationTexts.first(), "Text 15");
    EXPECT_FALSE(net.FLocationTexts.contains("Room 12"));
    EXPECT_TRUE(bytesOf(path("Plant.qzp")).contains("\r\n15\r\nText 15\r\n"));
}

}  // namespace
