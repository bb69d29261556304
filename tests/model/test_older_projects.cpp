// Projects of earlier releases and headers that disagree with their files: each panel record an
// older format wrote comes out with every value its version's conversions give (built here from the
// old layouts byte by byte, not by the program's own conversion); a header of an older version
// beside files already current, or naming one file for two tables, the header or the notes, is
// refused with nothing written; a header's end naming no file for a table takes the table's own; a
// record an older file held cut short is told with the open after the upgrade.
#include <cstring>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"

namespace {

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void putWord(QByteArray& rec, int at, uint16_t v)
{
    rec[at] = char(v & 0xFF);
    rec[at + 1] = char(v >> 8);
}

void putInt(QByteArray& rec, int at, int32_t v)
{
    std::memcpy(rec.data() + at, &v, sizeof v);
}

// The offsets at which two records differ, for the failure message.
std::string differences(const QByteArray& actual, const QByteArray& expected)
{
    std::string out;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()) && shown < 12; ++i) {
        const int a = i < actual.size() ? uchar(actual[i]) : -1;
        const int e = i < expected.size() ? uchar(expected[i]) : -1;
        if (a != e) {
            out += " @" + std::to_string(i) + ": " + std::to_string(a) + " not " + std::to_string(e);
            ++shown;
        }
    }
    return out;
}

class OlderProjects : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProductMode = 0;
    }
    void TearDown() override { gProductMode = 0; }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Every file but the header holds what `files` says.
    void expectRecordFiles(const QMap<QString, QByteArray>& files) const
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!it.key().endsWith(".qzp")) {
                EXPECT_EQ(bytesOf(path(it.key())), it.value()) << it.key().toStdString();
            }
        }
    }

    // A header of `version` naming the "Ol" record files, with the lines its format has.
    void writeOldHeader(const QByteArray& version)
    {
        QByteArray header = "Pellorin\r\n5.0\r\n" + version +
                            "\r\nOld site\r\nOlNode.qdb\r\nOlLoop.qdb\r\nOlDevice.qdb\r\nOlSubDev.qdb\r\nOlIOMod.qdb\r\n"
                            "OlIOChan.qdb\r\nOlAction.qdb\r\nOlDisab.qdb\r\nOlTest.qdb\r\nOlLIO.qdb\r\n2\r\n0\r\n0\r\n0\r\n";
        header += "20\r\n";
        for (const QString& m : TNetwork::DefaultUserMessages())
            header += m.toLatin1() + "\r\n";
        header += "0\r\n";
        if (version > "1.19")
            header += "0\r\n";
        if (version == "1.99")
            header += "0\r\nOlGroup.qdb\r\n0\r\nOlArea.qdb\r\n";
        ASSERT_TRUE(writeFile(path("Old.qzp"), header));
        for (const char* f : {"OlLoop.qdb", "OlDevice.qdb", "OlSubDev.qdb", "OlIOMod.qdb", "OlIOChan.qdb",
                              "OlAction.qdb", "OlDisab.qdb", "OlTest.qdb", "OlLIO.qdb"})
            ASSERT_TRUE(writeFile(path(f), QByteArray()));
    }
};

// Every byte of an old record holds a value of its own, so that a byte taken from the wrong place
// shows.
QByteArray oldPanel(int size, int recNo)
{
    QByteArray rec(size, '\0');
    for (int i = 0; i < size; ++i)
        rec[i] = char((i * 31 + recNo * 17 + 5) % 251 + 1);
    putWord(rec, 0, uint16_t(recNo));
    return rec;
}

// What the conversions of `version` give a panel record `old` of `size` bytes, field by field as
// the layouts give them: the copies each step makes from the old places, then what the later steps
// of the chain set.
QByteArray expectedPanel(int size, const QByteArray& old)
{
    QByteArray n(1155, '\0');
    const auto copy = [&](int from, int to, int count) { n.replace(to, count, old.mid(from, count)); };
    const auto words = [&](int at, int count, uint16_t v) {
        for (int i = 0; i < count; ++i)
            putWord(n, at + 2 * i, v);
    };
    copy(0, 0, 147);  // RecNo to IntrinsicallySafe
    copy(149, 149, 6);  // loop, module and point counts
    switch (size) {
    case 169:
        words(155, 4 * 64, 7);  // the tables the 169-byte step made
        copy(155, 809, 1);      // deleted flag
        copy(158, 827, 2);      // the second and third of the five words
        copy(160, 829, 2);
        copy(168, 838, 1);      // the last of the three bytes: loop offset on
        break;
    case 681:
        copy(155, 155, 4 * 128);
        copy(667, 809, 1);
        copy(670, 827, 2);
        copy(672, 829, 2);
        copy(680, 838, 1);
        break;
    case 809:
        copy(155, 155, 4 * 128);
        copy(795, 809, 1);
        copy(798, 827, 2);
        copy(800, 829, 2);
        copy(808, 838, 1);
        break;
    case 823:
        copy(155, 155, 4 * 128);
        copy(795, 795, 14);  // the tones
        copy(809, 809, 1);
        copy(812, 827, 2);
        copy(814, 829, 2);
        break;
    case 838:
        copy(147, 147, 2);   // pattern
        copy(155, 155, 5 * 128);
        copy(795, 795, 14);
        copy(809, 809, 18);  // deleted flag, site number
        copy(827, 827, 6);
        copy(835, 835, 1);   // modem
        copy(836, 837, 1);   // graphics
        copy(837, 838, 1);   // loop offset on
        break;
    case 1102:
        copy(0, 0, 969);
        n[836] = 0;           // dialer fitted
        copy(993, 993, 12);   // rings, class B range
        copy(1010, 1009, 65);
        copy(1075, 1074, 17);
        copy(1092, 1091, 2);  // AC fail delay
        break;
    }
    if (size < 838) {
        words(155 + 4 * 128, 64, 7);  // the buzzer table
        // The tones the 809-byte step cleared, or a 0 the 823-byte step copied, become 1.
        for (int at = 795; at < 809; at += 2)
            if (n[at] == 0 && n[at + 1] == 0)
                putWord(n, at, 1);
        putInt(n, 993, 5);  // rings before answer, set by the 838-byte step
    }
    if (size == 838)
        putInt(n, 993, 5);
    putWord(n, 833, 1);  // alarm verification
    for (int day = 0; day < 7; ++day) {
        n[1101 + 3 * day] = char(128);
        n[1102 + 3 * day] = char(255);
        n[1103 + 3 * day] = 1;
    }
    putInt(n, 1122, 24);  // standby hours
    return n;
}

// A panel of each older format comes out of the upgrade with every value its version's chain
// gives: those of the older formats get the tones, day period, standby hours and rings before
// answer that the later steps set, and keep the loop offset choice their own step copied.
TEST_F(OlderProjects, PanelsOfEveryVersionGetEveryValueOfTheirChain)
{
    const struct {
        const char* version;
        int size;
    } cases[] = {{"1.15", 169}, {"1.16", 681}, {"1.17", 809}, {"1.18", 823}, {"1.19", 823}, {"1.21", 838},
                 {"1.22", 838}, {"1.23", 838}, {"1.24", 838}, {"1.25", 1102}, {"1.99", 1102}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        writeOldHeader(c.version);
        QByteArray file;
        QList<QByteArray> olds;
        for (int rec = 0; rec < 2; ++rec) {
            QByteArray old = oldPanel(c.size, rec);
            if (c.size == 823)
                putWord(old, 797, 0);  // a tone of 0
            olds << old;
            file += old;
        }
        ASSERT_TRUE(writeFile(path("OlNode.qdb"), file));
        TNetwork net;
        ASSERT_TRUE(net.UpgradeProject(path("Old.qzp")));
        const QByteArray converted = bytesOf(path("OlNode.qdb"));
        ASSERT_EQ(converted.size(), 2 * 1155);
        for (int rec = 0; rec < 2; ++rec) {
            const QByteArray expected = expectedPanel(c.size, olds[rec]);
            const QByteArray actual = converted.mid(rec * 1155, 1155);
            EXPECT_EQ(actual, expected) << "record " << rec << differences(actual, expected);
        }
        RNodeRec r;
        std::memcpy(&r, converted.constData() + 1155, sizeof r);
        EXPECT_EQ(r.RingsBeforeAnswer, c.size == 1102 ? r.RingsBeforeAnswer : 5);
        EXPECT_EQ(r.StandbyHours, 24);
        EXPECT_NE(r.ToneSecurity, 0);
    }
}

// A project of this release under a header of an older version: the sizes show that the files are
// not of that version, and nothing is converted; the user is told which file and why.
TEST_F(OlderProjects, AnOlderHeaderOverCurrentFilesIsRefusedWithNothingConverted)
{
    TNetwork net;
    const QString header = path("Plant.qzp");
    ASSERT_TRUE(net.CreateProjectFiles(header, "plant.avl", 0, ""));
    for (const char* name : {"One", "Two", "Three"})
        ASSERT_TRUE(net.AddNode(name, "H", false, false));
    ASSERT_TRUE(net.AddAction("Alarm"));
    net.FActions->Post();
    ASSERT_TRUE(net.SaveDevices());
    ASSERT_TRUE(net.WriteHeaderFile(0));
    net.CloseProject();
    const QByteArray current = bytesOf(header);
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        files[name] = bytesOf(path(name));
    ASSERT_EQ(files["PlNode.qdb"].size(), 3465);

    for (const char* version : {"1.15", "1.16", "1.17", "1.18", "1.19", "1.21", "1.22", "1.23", "1.24", "1.25",
                                "1.99"}) {
        SCOPED_TRACE(version);
        QByteArray older = current;
        older.replace("\r\n3.10\r\n", "\r\n" + QByteArray(version) + "\r\n");
        ASSERT_TRUE(writeFile(header, older));
        ASSERT_EQ(TNetwork::CheckProjectVersion(header), 1);
        TNetwork old;
        EXPECT_FALSE(old.UpgradeProject(header));
        EXPECT_TRUE(old.FUpgradeFault.contains(QStringLiteral("\"PlNode.qdb\" holds 3465 bytes: 3 records of this "
                                                              "release's 1155 bytes")))
            << old.FUpgradeFault.toStdString();
        EXPECT_TRUE(old.FUpgradeFault.contains(QStringLiteral("version %1").arg(version)));
        expectRecordFiles(files);
        EXPECT_EQ(bytesOf(header), older);
    }

    // An older header naming one file for two tables converts neither.
    QByteArray twice = current;
    twice.replace("\r\n3.10\r\n", "\r\n1.24\r\n").replace("\r\nPlLoop.qdb\r\n", "\r\nPlNode.qdb\r\n");
    ASSERT_TRUE(writeFile(header, twice));
    TNetwork old;
    EXPECT_FALSE(old.UpgradeProject(header));
    EXPECT_EQ(old.FUpgradeFault, "The project's header names \"PlNode.qdb\" as the file of both the panel and the loop "
                                 "records; one file cannot hold two tables.");
    EXPECT_EQ(bytesOf(path("PlNode.qdb")), files["PlNode.qdb"]);
}

// Panels of an older format, each byte 0 but the record number, a network number of its own and a
// kind without loops: nothing in them for an open to set right.
QByteArray plainOldPanels(int size, int count)
{
    QByteArray file;
    for (int rec = 0; rec < count; ++rec) {
        QByteArray r(size, '\0');
        putWord(r, 0, uint16_t(rec));
        putWord(r, 59, uint16_t(rec + 1));
        r[61] = '0';
        file += r;
    }
    return file;
}

// A file an older release wrote that ends inside a record: the upgrade keeps its whole records, and
// the open that follows tells the record cut short as it tells it in a current file, once.
TEST_F(OlderProjects, ARecordCutShortInAConvertedFileIsToldWithTheOpen)
{
    const struct {
        const char* version;
        int panelSize;
        const char* file;
        int recordSize;
        int wholeRecords;  // before the part
        int part;
    } cases[] = {
        {"1.15", 169, "OlNode.qdb", 169, 2, 100},
        {"1.15", 169, "OlIOMod.qdb", 23, 0, 10},
        {"1.17", 809, "OlIOChan.qdb", 88, 0, 40},
        {"1.19", 823, "OlLoop.qdb", 51, 0, 30},
        // Written again at its own size by the device type renumbering, not converted to another.
        {"1.19", 823, "OlDevice.qdb", 31, 0, 20},
        {"1.24", 838, "OlAction.qdb", 51324, 1, 30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.file);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        writeOldHeader(c.version);
        // The count the header gives is the records' the file held whole.
        QByteArray header = bytesOf(path("Old.qzp"));
        if (QByteArray(c.file) == "OlAction.qdb")
            header.replace("OlLIO.qdb\r\n2\r\n0\r\n", "OlLIO.qdb\r\n2\r\n2\r\n");
        ASSERT_TRUE(writeFile(path("Old.qzp"), header));
        QByteArray panels = plainOldPanels(c.panelSize, 2);
        if (QByteArray(c.file) == "OlNode.qdb")
            panels += QByteArray(c.part, '\x11');
        ASSERT_TRUE(writeFile(path("OlNode.qdb"), panels));
        if (QByteArray(c.file) != "OlNode.qdb") {
            QByteArray records(qsizetype(c.wholeRecords) * c.recordSize, '\0');
            ASSERT_TRUE(writeFile(path(c.file), records + QByteArray(c.part, '\x11')));
        }

        TNetwork net;
        ASSERT_TRUE(net.UpgradeProject(path("Old.qzp")));
        ASSERT_EQ(net.OpenProjectFiles(path("Old.qzp"), "old.avl", "", false), orOpen);
        const QString cut = QStringLiteral("%1, record %2: cut short: %3 of its %4 bytes")
                                .arg(QLatin1String(c.file))
                                .arg(c.wholeRecords)
                                .arg(c.part)
                                .arg(c.recordSize);
        QStringList lines;
        for (const TDamageFinding& f : net.FDamage)
            lines << f.Line();
        EXPECT_EQ(lines.filter("cut short"), QStringList{cut}) << lines.join('\n').toStdString();
        if (QByteArray(c.file) == "OlAction.qdb") {
            EXPECT_TRUE(lines.contains("Old.qzp: action count 2, action records found 1"))
                << lines.join('\n').toStdString();
        }
        net.CloseProject();

        // Told once: the files now hold whole records.
        ASSERT_EQ(net.OpenProjectFiles(path("Old.qzp"), "old.avl", "", false), orOpen);
        lines.clear();
        for (const TDamageFinding& f : net.FDamage)
            lines << f.Line();
        EXPECT_EQ(lines.filter("cut short"), QStringList()) << lines.join('\n').toStdString();
        net.CloseProject();
    }
}

// ---- Record file names the header gives ----

class HeaderNames : public OlderProjects {
protected:
    QString header;
    QByteArray good;
    QMap<QString, QByteArray> files;

    void SetUp() override
    {
        OlderProjects::SetUp();
        header = path("Plant.qzp");
        TNetwork net;
        ASSERT_TRUE(net.CreateProjectFiles(header, "plant.avl", 0, path("Notes.txt")));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", false, false));
        ASSERT_TRUE(net.AddAction("Alarm"));
        net.FActions->Post();
        ASSERT_TRUE(net.AddDisablement("Off"));
        net.FDisablements->Post();
        ASSERT_TRUE(net.AddTest("Walk"));
        net.FTests->Post();
        ASSERT_TRUE(net.AddGroup("Floor"));
        ASSERT_TRUE(net.AddArea("Store"));
        ASSERT_TRUE(net.AddMode("Night"));
        ASSERT_TRUE(net.SaveDevices());
        ASSERT_TRUE(net.WriteHeaderFile(0));
        net.CloseProject();
        ASSERT_TRUE(writeFile(path("Notes.txt"), "A note\r\n"));
        good = bytesOf(header);
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            files[name] = bytesOf(path(name));
    }
    // The header with the line naming `table` made `name`.
    QByteArray headerNaming(const QString& table, const QByteArray& name) const
    {
        QByteArray bytes = good;
        const QByteArray line = "\r\n" + table.toLatin1() + "\r\n";
        EXPECT_EQ(bytes.count(line), 1) << table.toStdString();
        return bytes.replace(line, "\r\n" + name + "\r\n");
    }
    QString findings(const TNetwork& net) const
    {
        QStringList lines;
        for (const TDamageFinding& f : net.FDamage)
            if (f.File == "Plant.qzp")
                lines << f.Line();
        return lines.join('\n');
    }
};

// The header names one file for two tables, or the header's or the notes' own file for a table:
// refused before any file is opened, naming the tables and the file, with every file as it was.
TEST_F(HeaderNames, OneFileForTwoTablesOrForTheHeaderOrNotesIsRefused)
{
    const QStringList tables = {"PlNode.qdb", "PlLoop.qdb",   "PlDevice.qdb", "PlSubDev.qdb", "PlIOMod.qdb",
                                "PlIOChan.qdb", "PlAction.qdb", "PlDisab.qdb", "PlTest.qdb",   "PlLIO.qdb",
                                "PlGroup.qdb", "PlArea.qdb", "PlModeHdr.qdb", "PlModeDev.qdb"};
    const QStringList kinds = {"panel", "loop", "device", "sub-device", "I/O module", "I/O channel", "action",
                               "disablement", "test", "local I/O", "group", "area", "mode change",
                               "mode change rows"};
    struct Case {
        QString table;
        QByteArray name;
        QString told;
    };
    QList<Case> cases;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        cases.append({tables[i], "Plant.qzp",
                      QStringLiteral("The project's header names its own file \"Plant.qzp\" as the file of the %1 "
                                     "records.")
                          .arg(kinds[i])});
        cases.append({tables[i], "Notes.txt",
                      QStringLiteral("The project's header names the notes file \"Notes.txt\" as the file of the %1 "
                                     "records.")
                          .arg(kinds[i])});
    }
    const auto both = [](const char* name, const char* first, const char* second) {
        return QStringLiteral("The project's header names \"%1\" as the file of both the %2 and the %3 records; one "
                              "file cannot hold two tables.")
            .arg(QLatin1String(name), QLatin1String(first), QLatin1String(second));
    };
    cases.append({"PlLoop.qdb", "PlNode.qdb", both("PlNode.qdb", "panel", "loop")});
    cases.append({"PlLoop.qdb", "plnode.QDB", both("plnode.QDB", "panel", "loop")});
    cases.append({"PlDevice.qdb", "PlSubDev.qdb", both("PlSubDev.qdb", "device", "sub-device")});
    cases.append({"PlDisab.qdb", "PlAction.qdb", both("PlAction.qdb", "action", "disablement")});
    cases.append({"PlTest.qdb", "PlDisab.qdb", both("PlDisab.qdb", "disablement", "test")});
    cases.append({"PlLIO.qdb", "PlModeDev.qdb", both("PlModeDev.qdb", "local I/O", "mode change rows")});

    for (const Case& c : cases) {
        SCOPED_TRACE((c.table + " as " + c.name).toStdString());
        const QByteArray bytes = headerNaming(c.table, c.name);
        ASSERT_TRUE(writeFile(header, bytes));
        TNetwork net;
        EXPECT_EQ(net.OpenProjectFiles(header, "plant.avl", path("Notes.txt"), false), orBadHeader);
        EXPECT_EQ(net.FRefusedNames.Fault, TRecordNameFault::Shared);
        EXPECT_EQ(net.FRefusedNames.What, c.told);
        net.CloseProject();
        expectRecordFiles(files);
        EXPECT_EQ(bytesOf(header), bytes);
    }

    // The header as this program writes it opens as before.
    ASSERT_TRUE(writeFile(header, good));
    TNetwork net;
    EXPECT_EQ(net.OpenProjectFiles(header, "plant.avl", path("Notes.txt"), false), orOpen);
    EXPECT_EQ(net.FRefusedNames.Fault, TRecordNameFault::None);
    EXPECT_EQ(findings(net), "");
    net.CloseProject();
}

// Two of the group, area and mode change lines naming one file of the project that is no table's own:
// nothing tells whose records it holds, and taking it for one table would make the other's file new
// and empty. Refused like two of the other tables on one file, naming the tables and the file, with
// every file as it was.
TEST_F(HeaderNames, TwoTailTablesOnOneFileThatIsNoTablesOwnAreRefused)
{
    const struct {
        const char* moved;  // the file renamed to the shared name
        const char* other;
        const char* first;
        const char* second;
    } cases[] = {
        {"PlGroup.qdb", "PlArea.qdb", "group", "area"},
        {"PlArea.qdb", "PlGroup.qdb", "group", "area"},
        {"PlArea.qdb", "PlModeHdr.qdb", "area", "mode change"},
        {"PlGroup.qdb", "PlModeDev.qdb", "group", "mode change rows"},
        {"PlModeHdr.qdb", "PlModeDev.qdb", "mode change", "mode change rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.moved) + " and " + c.other);
        QByteArray bytes = good;
        for (const char* table : {c.moved, c.other})
            bytes.replace("\r\n" + QByteArray(table) + "\r\n", "\r\nPlShared.qdb\r\n");
        ASSERT_TRUE(writeFile(header, bytes));
        ASSERT_TRUE(QFile::rename(path(c.moved), path("PlShared.qdb")));
        TNetwork net;
        EXPECT_EQ(net.OpenProjectFiles(header, "plant.avl", path("Notes.txt"), false), orBadHeader);
        EXPECT_EQ(net.FRefusedNames.Fault, TRecordNameFault::Shared);
        EXPECT_EQ(net.FRefusedNames.What,
                  QStringLiteral("The project's header names \"PlShared.qdb\" as the file of both the %1 and the %2 "
                                 "records; one file cannot hold two tables.")
                      .arg(QLatin1String(c.first), QLatin1String(c.second)));
        net.CloseProject();
        EXPECT_FALSE(QFile::exists(path(c.moved)));
        ASSERT_TRUE(QFile::rename(path("PlShared.qdb"), path(c.moved)));
        expectRecordFiles(files);
        EXPECT_EQ(bytesOf(header), bytes);
    }

    // A shared name the project holds no file of names nothing either table could lose: each takes
    // its own file, as before.
    QByteArray bytes = good;
    for (const char* table : {"PlGroup.qdb", "PlArea.qdb"})
        bytes.replace("\r\n" + QByteArray(table) + "\r\n", "\r\nPlGone.qdb\r\n");
    ASSERT_TRUE(writeFile(header, bytes));
    TNetwork net;
    ASSERT_EQ(net.OpenProjectFiles(header, "plant.avl", path("Notes.txt"), false), orOpen);
    EXPECT_EQ(net.FGroupFile, "PlGroup.qdb");
    EXPECT_EQ(net.FAreaFile, "PlArea.qdb");
    EXPECT_EQ(net.GroupCount(), 1);
    EXPECT_EQ(net.AreaCount(), 1);
    EXPECT_TRUE(net.FGroups->GotoRecord(0));
    EXPECT_TRUE(net.FAreas->GotoRecord(0));
    net.CloseProject();
}

// A line of the header's end that names no file of the folder (empty, or the file's name in other
// capitals) takes the table's own file, which the project holds, rather than making an empty one
// over it, and says so; the entries stay.
TEST_F(HeaderNames, AnEmptyOrRecapitalisedTailNameTakesTheTablesOwnFile)
{
    const struct {
        const char* table;
        QByteArray name;
        const char* told;
    } cases[] = {
        {"PlModeHdr.qdb", "", "Plant.qzp: the mode change file line empty; \"PlModeHdr.qdb\" taken, the project's own"},
        {"PlGroup.qdb", "", "Plant.qzp: the group file line empty; \"PlGroup.qdb\" taken, the project's own"},
        {"PlArea.qdb", "", "Plant.qzp: the area file line empty; \"PlArea.qdb\" taken, the project's own"},
        {"PlGroup.qdb", "plgroup.qdb",
         "Plant.qzp: the group file named \"plgroup.qdb\", a file the project lacks; \"PlGroup.qdb\" taken, the "
         "project's own"},
        {"PlArea.qdb", "PLAREA.QDB",
         "Plant.qzp: the area file named \"PLAREA.QDB\", a file the project lacks; \"PlArea.qdb\" taken, the "
         "project's own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        ASSERT_TRUE(writeFile(header, headerNaming(c.table, c.name)));
        TNetwork net;
        ASSERT_EQ(net.OpenProjectFiles(header, "plant.avl", path("Notes.txt"), false), orOpen);
        EXPECT_EQ(findings(net), c.told);
        EXPECT_EQ(net.GroupCount(), 1);
        EXPECT_EQ(net.AreaCount(), 1);
        EXPECT_EQ(net.ModeCount(), 1);
        EXPECT_EQ(net.FGroupFile, "PlGroup.qdb");
        EXPECT_EQ(net.FAreaFile, "PlArea.qdb");
        EXPECT_EQ(net.FModeHdrFile, "PlModeHdr.qdb");
        net.CloseProject();
        for (const char* file : {"PlGroup.qdb", "PlArea.qdb", "PlModeHdr.qdb", "PlModeDev.qdb"})
            EXPECT_EQ(bytesOf(path(file)), files[file]) << file;
    }
}

}  // namespace
