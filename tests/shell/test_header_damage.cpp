// Project files whose header arrives damaged as an earlier release or another tool could leave it: a
// line break or a control character inside a value, record file names that leave the working
// folder or hold a control character. Each is opened through the program's own open, saved and
// opened again.
#include <map>
#include <regex>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "platform/ApplicationObject.h"
#include "platform/ZipArchive.h"
#include "shell/ZpProjectArchive.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

const QString kCorrupt = "The file may be corrupt or incompatible";
const QString kDamagedSave = "This project was opened with damage (see the list shown when it opened). Saving will "
                             "replace the previous file. Save anyway?";

// The editable user messages and the location texts of the project, all different, so that a
// value that moved shows.
const QStringList kLocations = {"Stair 2", "Plant room", "Roof void", "Loading bay", "Reception"};

class HeaderDamage : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        site = temp.filePath("Site.avl");
        BuildProject();
        TNetwork& net = main->Network();
        for (const char* area : {"Store", "Plant", "Office", "Lab"})
            ASSERT_TRUE(net.AddArea(area));
        for (const char* mode : {"Night", "Weekend"})
            ASSERT_TRUE(net.AddMode(mode));
        for (int i = TNetwork::FixedUserMessages; i < net.FUserMessages.size(); ++i)
            net.FUserMessages[i] = QStringLiteral("Zone %1 call").arg(i + 1);
        for (qsizetype i = kLocations.size() - 1; i >= 0; --i)
            net.AddLocationText(kLocations.at(i));
        ASSERT_EQ(net.FLocationTexts, kLocations);
        main->SetModified(true);
        ASSERT_TRUE(main->actSaveExecute());
        messages = net.FUserMessages;
        main->CloseProject();
        QTemporaryDir unpacked;
        QList<TZipEntry> list;
        ASSERT_EQ(ExtractZip(site, unpacked.path(), &list), TZipResult::Ok);
        for (const TZipEntry& e : list)
            entries[e.Name] = ReadBytes(unpacked.filePath(e.Name));
        ASSERT_TRUE(entries.count("Site.qzp"));
        header = entries["Site.qzp"].split('\n');
        for (QByteArray& line : header)
            line.chop(1);  // the carriage return
        header.removeLast();
    }

    // The project file again, its header's lines `lines` and its files renamed as `renamed` says.
    void writeProject(const QList<QByteArray>& lines, const std::map<QString, QString>& renamed = {})
    {
        QTemporaryDir files;
        QList<TZipSource> sources;
        for (const auto& [name, bytes] : entries) {
            const QString entry = renamed.count(name) ? renamed.at(name) : name;
            WriteBytes(files.filePath(entry), name == "Site.qzp" ? lines.join("\r\n") + "\r\n" : bytes);
            sources.append({entry, files.filePath(entry)});
        }
        ASSERT_EQ(WriteZip(site, sources), TZipResult::Ok);
    }

    // The line index of a value of the sound header.
    int lineOf(const QByteArray& value) const
    {
        const int at = int(header.indexOf(value));
        EXPECT_GE(at, 0) << value.constData();
        return at;
    }

    // Opens; the damage list, when one is shown, is read into `listed`.
    bool open(QStringList* listed = nullptr)
    {
        DialogScript script;
        if (listed)
            script.Form("frmStrings", [listed](QDialog* form) {
                *listed = static_cast<TfrmStrings*>(form)->Lines();
                static_cast<TfrmStrings*>(form)->cmdOK->click();
            });
        main->OpenProject(site, false);
        EXPECT_TRUE(script.Done());
        return main->ProjectFiles().FProjectOpen;
    }

    // The open refuses the file with `why`, and leaves nothing of it in the working root.
    void expectRefused(const QString& why, const QStringList& rootHolds = {})
    {
        DialogScript script;
        script.Message("Unable to open file:\r" + site + "\r" + why);
        main->OpenProject(site, false);
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(main->ProjectFiles().FProjectOpen);
        EXPECT_EQ(QDir(WorkingRootPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  rootHolds);
    }

    QString site;
    std::map<QString, QByteArray> entries;
    QList<QByteArray> header;  // the sound header's lines
    QStringList messages;      // the project's user messages
};

// The header names a record file outside the working folder (or a plain one) on the line the open
// takes it from, whatever a break earlier in the header did to the lines: refused before anything is
// read or written. A break that only looks like a folder ("Unit 3/4" in the site name) opens.
TEST_F(HeaderDamage, RecordFileNamesAreCheckedWhereTheOpenTakesThem)
{
    const struct Case {
        const char* what;
        QByteArray file;     // the table the name is given to
        QByteArray breakAt;  // the value broken with a line end, or empty
    } cases[] = {
        {"group file, site name broken", "SiGroup.qdb", "Site"},
        {"local I/O file, site name broken", "SiLIO.qdb", "Site"},
        {"area file, a message broken", "SiArea.qdb", "Zone 14 call"},
        {"mode change rows, a location broken", "SiModeDev.qdb", "Roof void"},
        {"panel file, nothing broken", "SiNode.qdb", ""},
        {"group file, nothing broken", "SiGroup.qdb", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file outside the folder, of the table's own name, as a name leaving it would find one.
        const QByteArray outside = "outside" + c.file.mid(2);
        const QString bait = WorkingRootPath() + "/" + outside;
        const QByteArray baitBytes(39204, 'x');
        WriteBytes(bait, baitBytes);
        QList<QByteArray> lines = header;
        lines[lineOf(c.file)] = "../" + outside;
        if (!c.breakAt.isEmpty()) {
            QByteArray& value = lines[lineOf(c.breakAt)];
            value.insert(value.size() / 2, "\r\n");
        }
        writeProject(lines);
        expectRefused(kCorrupt, {outside});
        EXPECT_EQ(ReadBytes(bait), baitBytes);
        QFile::remove(bait);
    }

    // A site name whose second line holds a "/" is no file name.
    QList<QByteArray> lines = header;
    lines[lineOf("Site")] = "Harbour\r\nUnit 3/4";
    writeProject(lines);
    QStringList listed;
    ASSERT_TRUE(open(&listed));
    EXPECT_EQ(listed, QStringList{"Site.qzp: a line break inside the site name; joined with a blank"});
    EXPECT_EQ(main->Network().FSiteName, "Harbour Unit 3/4");
    EXPECT_EQ(main->Network().AreaCount(), 4);
    EXPECT_EQ(main->Network().FGroupFile, "SiGroup.qdb");
}

// A record file name with a control character in it: a save would write the name into the header
// with a blank and pack the file under its own, and the project would lose the file. No save of
// this program writes such a name: the open refuses it and says which character; a save of a
// project holding one writes nothing and says so.
TEST_F(HeaderDamage, ARecordFileNameHoldingAControlCharacterIsRefused)
{
    const struct Case {
        const char* file;
        QByteArray named;   // the name in the header, in its code page
        QString entry;      // the same name in the archive
        const char* told;
    } cases[] = {
        {"SiArea.qdb", "Si\x7f" "Area.qdb", QString("Si\x7f" "Area.qdb"), "\"Si Area.qdb\" holds a control character (U+007F)"},
        {"SiModeHdr.qdb", "Si\x81ModeHdr.qdb", QString::fromUtf16(u"Si\u0081ModeHdr.qdb"),
         "\"Si ModeHdr.qdb\" holds a control character (U+0081)"},
        {"SiGroup.qdb", "SiGroup\x9d.qdb", QString::fromUtf16(u"SiGroup\u009d.qdb"),
         "\"SiGroup .qdb\" holds a control character (U+009D)"},
        {"SiDevice.qdb", "Si\tDevice.qdb", QString(), "\"Si Device.qdb\" holds a control character (U+0009)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QList<QByteArray> lines = header;
        lines[lineOf(c.file)] = c.named;
        // A name the archive cannot hold stays as it was there.
        writeProject(lines, c.entry.isEmpty() ? std::map<QString, QString>{} : std::map<QString, QString>{{c.file, c.entry}});
        expectRefused(QStringLiteral("The record file name %1, which the project's header cannot keep.").arg(c.told));
    }

    // The project holds such a name however it came to: the save writes nothing.
    writeProject(header);
    ASSERT_TRUE(open());
    TNetwork& net = main->Network();
    const QByteArray before = ReadBytes(site);
    const QString held = QString("Si\x7f" "Area.qdb");
    ASSERT_TRUE(QFile::rename(net.GetFolder() + net.FAreaFile, net.GetFolder() + held));
    net.FAreaFile = held;
    DialogScript script;
    script.Message("Unable to save file:\r" + site + "\rThe record file name \"Si Area.qdb\" holds a control character "
                   "(U+007F), which the project's header cannot keep. The file was left as it was.");
    main->SetModified(true);
    EXPECT_FALSE(main->actSaveExecute());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site), before);
}

// A header of an earlier format has its record file names checked by the unpack, before the
// upgrade rewrites any file it names: each of the ten record files (the local I/O file last), the
// group and area files and the two mode files. A name leaving the folder is refused; a name holding
// a control character is refused naming that character.
TEST_F(HeaderDamage, AnEarlierFormatsRecordFileNamesAreCheckedBeforeTheUpgrade)
{
    const QByteArray files[] = {"SiNode.qdb",  "SiLoop.qdb",   "SiDevice.qdb", "SiSubDev.qdb",  "SiIOMod.qdb",
                                "SiIOChan.qdb", "SiAction.qdb", "SiDisab.qdb",  "SiTest.qdb",    "SiLIO.qdb",
                                "SiGroup.qdb",  "SiArea.qdb",   "SiModeHdr.qdb", "SiModeDev.qdb"};
    for (const char* version : {"1.17", "1.99"}) {
        for (const QByteArray& file : files) {
            SCOPED_TRACE(version + (" " + file.toStdString()));
            QList<QByteArray> lines = header;
            lines[lineOf("3.10")] = version;
            lines[lineOf(file)] = "../" + file;
            writeProject(lines);
            expectRefused(kCorrupt);
        }
    }
    QList<QByteArray> lines = header;
    lines[lineOf("3.10")] = "1.17";
    lines[lineOf("SiLIO.qdb")] = "Si\x7fLIO.qdb";
    writeProject(lines);
    expectRefused("The record file name \"Si LIO.qdb\" holds a control character (U+007F), which the project's header "
                  "cannot keep.");
}

// The ranges of values a damage list says may have moved, for a list named `items` ("messages",
// "location texts"): each from its first to its last number.
QList<std::pair<int, int>> toldMoves(const QStringList& listed, const std::string& items)
{
    QList<std::pair<int, int>> told;
    const std::regex range(items + " (\\d+) to (\\d+) may each hold another's text");
    for (const QString& line : listed) {
        const std::string text = line.toStdString();
        for (std::sregex_iterator it(text.begin(), text.end(), range), end; it != end; ++it)
            told.append({std::stoi((*it)[1]), std::stoi((*it)[2])});
    }
    return told;
}

// Each value of `got` is the one `want` has at its place, or its place is told as one whose value
// may have moved.
void expectInPlaceOrTold(const QStringList& got, const QStringList& want, const QList<std::pair<int, int>>& told,
                         const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (int i = 0; i < got.size(); ++i) {
        bool covered = false;
        for (const auto& [from, to] : told)
            covered = covered || (i + 1 >= from && i + 1 <= to);
        if (!covered) {
            EXPECT_EQ(got.at(i).toStdString(), want.at(i).toStdString()) << what << " " << i + 1;
        }
    }
}

// Every kind of break and control character at every kind of place in the header's values, each
// opened, saved and opened again: nothing refused, every area and mode change kept, every message
// and location text in its place or its place told, the damage list saying what was made of it,
// and the header saved one value a line, opening again with nothing to tell.
TEST_F(HeaderDamage, EveryBreakAndControlCharacterInEveryValueOpensSavesAndOpensAgain)
{
    const struct Kind {
        const char* what;
        QByteArray bytes;
    } kinds[] = {
        {"line end", "\r\n"},     {"line feed", "\n"}, {"carriage return", "\r"}, {"tab", "\t"},
        {"NUL", QByteArray(1, '\0')}, {"DEL", "\x7f"}, {"byte 81", "\x81"},       {"byte 9D", "\x9d"},
    };
    const struct Place {
        const char* what;
        QByteArray value;
        int at;            // where in the value; -1 in place of its blank
    } places[] = {
        {"site name", "Site", 2},
        {"first message", "<None>", 3},
        {"an action's message", "Tech Alarm", 6},
        {"an action's message, its blank", "Tech Alarm", -1},
        {"first editable message", "Zone 11 call", 5},
        {"last message", "Zone 20 call", 6},
        {"first location text", "Stair 2", 3},
        {"middle location text", "Roof void", 4},
        {"last location text", "Reception", 5},
    };
    std::map<QString, QByteArray> kept;
    for (const char* file : {"SiArea.qdb", "SiModeHdr.qdb", "SiModeDev.qdb"})
        kept[file] = entries[file];
    for (const Kind& kind : kinds) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(kind.what) + " in " + place.what);
            QByteArray damaged = place.value;
            QString expected = QString::fromLatin1(place.value);
            if (place.at < 0) {
                const int blank = int(damaged.indexOf(' '));
                damaged.replace(blank, 1, kind.bytes);
            } else {
                damaged.insert(place.at, kind.bytes);
                expected.insert(place.at, u' ');
            }
            QList<QByteArray> lines = header;
            lines[lineOf(place.value)] = damaged;
            writeProject(lines);

            QStringList listed;
            ASSERT_TRUE(open(&listed));
            EXPECT_FALSE(listed.isEmpty());
            TNetwork& net = main->Network();
            QStringList wantMessages = messages;
            QStringList wantLocations = kLocations;
            for (QStringList* list : {&wantMessages, &wantLocations})
                for (QString& value : *list)
                    if (value == QString::fromLatin1(place.value))
                        value = expected;
            EXPECT_EQ(net.FSiteName, place.value == "Site" ? expected : QString("Site"));
            expectInPlaceOrTold(net.FUserMessages, wantMessages, toldMoves(listed, "messages"), "message");
            expectInPlaceOrTold(net.FLocationTexts, wantLocations, toldMoves(listed, "location texts"), "location text");
            EXPECT_EQ(net.AreaCount(), 4);
            EXPECT_EQ(net.ModeCount(), 2);
            for (const auto& [file, bytes] : kept)
                EXPECT_EQ(ReadBytes(net.GetFolder() + file), bytes) << file.toStdString();
            const QString site1 = net.FSiteName;
            const QStringList messages1 = net.FUserMessages, locations1 = net.FLocationTexts;

            {
                DialogScript script;
                script.Message(kDamagedSave, mrYes);
                EXPECT_TRUE(main->actSaveExecute());
                EXPECT_TRUE(script.Done());
            }
            main->CloseProject();
            // The header saved: one value a line, as many lines as the sound one, no control
            // character left in a value.
            QTemporaryDir saved;
            ASSERT_EQ(ExtractZip(site, saved.path()), TZipResult::Ok);
            const QByteArray written = ReadBytes(saved.filePath("Site.qzp"));
            EXPECT_EQ(written.count("\r\n"), header.size());
            EXPECT_EQ(written.count('\n'), header.size());
            EXPECT_EQ(written.count('\r'), header.size());
            for (const QByteArray& line : written.split('\n')) {
                const QString text = FromWin1252(line.endsWith('\r') ? line.chopped(1) : line);
                EXPECT_EQ(StorableText(text), text);
            }

            ASSERT_TRUE(open());
            EXPECT_EQ(net.FSiteName, site1);
            EXPECT_EQ(net.FUserMessages, messages1);
            EXPECT_EQ(net.FLocationTexts, locations1);
            EXPECT_EQ(net.AreaCount(), 4);
            EXPECT_EQ(net.ModeCount(), 2);
            main->CloseProject();
        }
    }
}

// A header that disagrees with its files: one naming one file for two tables, and one of an older
// version beside files this release wrote. The open refuses each saying why, with nothing kept.
TEST_F(HeaderDamage, AHeaderThatDisagreesWithItsFilesIsRefusedSayingWhy)
{
    QList<QByteArray> lines = header;
    lines[lineOf("SiLoop.qdb")] = "SiNode.qdb";
    writeProject(lines);
    expectRefused("The project's header names \"SiNode.qdb\" as the file of both the panel and the loop records; one "
                  "file cannot hold two tables.");

    lines = header;
    lines[2] = "1.24";
    writeProject(lines);
    const qsizetype size = entries["SiNode.qdb"].size();
    DialogScript script;
    script.Message("The file: \"" + site + "\" was created with an earlier version of " + ApplicationTitle()
                       + "\r\rWould you like to upgrade the file to the latest version ?\rnote: This may render the "
                         "file incompatible with previous versions of " + ApplicationTitle(),
                   mrYes);
    script.Message(QStringLiteral("Unable to upgrade file:\r%1\rThe header gives version 1.24, but \"SiNode.qdb\" "
                                  "holds %2 bytes: %3 records of this release's 1155 bytes, and no whole number of "
                                  "the 838-byte records of version 1.24. The header does not match its files; "
                                  "nothing was converted.")
                       .arg(site)
                       .arg(size)
                       .arg(size / 1155));
    main->OpenProject(site, false);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(main->ProjectFiles().FProjectOpen);
}

// The unpack checks the record file names of an earlier format's header by reading the header as
// it is, not a buffer of the unpack's limit: with memory far short of that limit it still opens.
TEST_F(HeaderDamage, AnEarlierHeaderIsCheckedWithTheMemoryItsSizeNeeds)
{
    QList<QByteArray> lines = header;
    lines[2] = "1.24";
    writeProject(lines);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBoundedChild([&] {
                    // Room for what the unpack of a small project needs, far below the limit.
                    const qint64 used = ProcessStatusBytes("VmSize");
                    const rlimit room{rlim_t(used + (qint64(1) << 30)), rlim_t(used + (qint64(1) << 30))};
                    if (used <= 0 || setrlimit(RLIMIT_AS, &room) != 0)
                        return QStringList{"the address space could not be bounded"};
                    QTemporaryDir folder;
                    TUnpackedProject out;
                    const TZipResult result = UnpackProjectFile(site, folder.path(), out);
                    return result == TZipResult::Ok && !out.HeaderPath.isEmpty()
                               ? QStringList()
                               : QStringList{"the project was refused"};
                }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
